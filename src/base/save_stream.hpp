#pragma once
// The save stream: the one channel through which world states are written and read. Callers write
// and read a sequence of typed values; `save_binary_mode`, as it stands when the stream is opened,
// chooses the encoding:
//   - binary: little-endian bytes (keyword byte, int32, IEEE double, boolean byte, short string
//     with a length byte); the stream ends with the byte 255;
//   - keyword text: blank-separated words through `tsoubor`, one keyword with its values a line,
//     indented by nesting; the end of the file is the end of the stream.
//
// One stream is open at a time (its state is process-wide, main thread only). Every damaged or
// truncated stream raises ESaveStreamError with the position, never reads past the data's end.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bin_files.hpp"

namespace vnta {

// Cleared: keyword text; set: binary. Set by a caller for one write or read, cleared afterwards.
extern bool save_binary_mode;

// Keyword numbers without a word: an unknown word (a reading result only) and the end of the
// stream.
inline constexpr uint8_t keyword_unknown = 0;
inline constexpr uint8_t keyword_end = 255;
inline constexpr uint8_t keyword_count = 245;

// The keyword words, numbered 1 to 244; the numbers are the binary form and never change.
inline constexpr std::array<std::string_view, keyword_count + 1> keyword_table = {
    "", "MAIN_DEFINITIONS", "END_OF_MAIN_DEFINITIONS", "SIZE", "TICK", "HEXES", "END_OF_HEXES",
    "LINE", "NODES", "END_OF_NODES", "ENVIROMENT", "END_OF_ENVIROMENT", "ON_HEX", "SET", "TREE",
    "UNITS", "END_OF_UNITS", "UNIT", "POS", "SIDE", "HP", "SPEED", "ACTION", "STATE", "PLAN",
    "ATTACK", "SELECTION", "TASKS", "END_OF_TASKS", "TASK", "DRAW", "FROM_TO_POS", "FROM_TO_XY",
    "LAST_ACTION", "TYPE", "MOVE", "HUMAN", "NAME", "ATTR", "SKILLS", "INSIDE", "COLORS", "SEQ",
    "VEHICLE", "NATION", "DRIVER", "WEAPON_DEST_DIR", "ANIM", "LEAN", "SMOKE_INTENSITY",
    "SMOKE_ELEMENTS", "USER_INTERFACE", "END_OF_USER_INTERFACE", "ACTIVE_UNIT", "NUMBERED_GROUP",
    "VIEW", "DEFINITION", "END_OF_DEFINITION", "GAME_STATE", "END_OF_GAME_STATE", "BUILDING",
    "COLOR_CODE", "SEQ_REC", "IS_DRIVER", "IS_LAKE", "MOUSE_TEXTS", "PLAYER_NUMBER", "GRASS_COLOR",
    "RANDOMS", "END_OF_RANDOMS", "RANDOM_SEED", "WIND_TIME", "WIND_STRENGTH", "WIND_SCATTER",
    "FACE", "GROUND_BMP", "MAP_GBI", "WATER_BINIMAGE", "WATERFALL", "EAGLES", "WAVES", "NEW_UNITS",
    "END_OF_NEW_UNITS", "UNITMODE", "WEAPON_LOADING", "ANIM_STATES", "DYING", "CLASS", "SEX",
    "CHASSIS", "COMBINATION", "ANIM_BODY", "ANIM_LEGS", "BLOOD", "WATER_COLORS", "MUCHY_RECT",
    "ANIMGROUND", "END_OF_ANIMGROUND", "EXTERNAL_NODES", "LEVEL", "IS_MASON", "IS_INSIDE", "BASES",
    "END_OF_BASES", "BASE", "CANS", "OIL", "XENORIUM", "POOL", "POOL_NUM", "PARAMS", "TECHS",
    "END_OF_TECHS", "AREAS", "END_OF_AREAS", "AREA", "COLOR", "SHORTCUT", "DATA", "ACTIVE",
    "VISIBLE", "ATTITUDES", "END_OF_ATTITUDES", "SPECS", "END_OF_SPECS", "UNPLACED", "IDENT",
    "LAST", "GALERY", "BUILDRETRIES", "IS_REMOTE_DRIVER", "REMOTECOUNT", "COLDMEAT",
    "END_OF_COLDMEAT", "MEAT_DEF", "END_OF_MEAT_DEF", "TASKDELAY", "AGGRESSIVITY", "APEMAN_PARAMS",
    "CRATE", "BSKILLS", "EXPERIENCES", "REQUEST", "SERVE_FOR", "FUEL", "TURRET_WEAPON", "CHARGE",
    "SPEAKER", "CRAWL", "CARGO", "CONSTRUCT", "RESEARCH", "SUSPEND", "FOG_TYPE", "RESTRICTS",
    "END_OF_RESTRICTS", "TRANSPORT", "IMPORTANCE", "EXTERNAL_SECTORS", "LINES", "LIMITS",
    "TELEPORT_EXIT", "ACTION_PARAMS", "PATROL", "REMEMBER", "LAST_MISSION", "FOGSIDES", "SEE_AREA",
    "END_OF_SEE_AREA", "NEW_FUEL", "CRATE_TYPE", "MISSION_OBJECTIVES", "MISSION_OBJECTIVES_FULL",
    "COLOR_MINIMAP", "FOGOBJ", "END_OF_FOGOBJ", "FOG_BUILDING", "FOG_CRATE", "END_OF_FOG_CRATE",
    "END_OF_FOG_BUILDING", "FOG_SHAPE", "MISSILES", "END_OF_MISSILES", "ONE_MISSILE",
    "END_OF_ONE_MISSILE", "EXPLOSIONS", "END_OF_EXPLOSIONS", "CRATERS", "END_OF_CRATERS",
    "ACTION_PARAMS2", "LAPSER_EFECTS", "END_OF_LAPSER_EFECTS", "TAMER", "ACTIVE_ATTACK",
    "LASER_EFECTS", "END_OF_LASER_EFECTS", "ATTACKS", "END_OF_ATTACKS", "SMALL_VERSION", "VOICE",
    "MC_COMMANDS", "END_OF_MC_COMMANDS", "UNSUITABLE", "MICROLOGIC", "REGID", "AREA_DONT_LEAVE",
    "AREA_TO_GUARD", "AREA_TO_PROTECT", "AREA_RETREAT_PEOPLE", "AREA_RETREAT_VEHICLES",
    "REFRESH_TIME", "UNITS_TO_PROTECT", "EXPIRE_STOPS_TO_ATTACK", "EXPIRE_LEAVES_AREA",
    "IGNORE_FOG", "ONLY_IMPORTANT", "ADVANTAGE", "CHANGE_TO_SOLDIERS", "CHANGE_TO_MECHANICS",
    "RETREAT_LIVES_PEOPLE", "RETREAT_LIVES_VEHICLES", "OUT_OF_FUEL", "DISTANCE", "ARTIFACT", "CEFF",
    "REFF", "SUM", "STRENGTH", "ENOUGH", "DEFEND", "FLAG", "PATH", "DEBRIEFING",
    "END_OF_DEBRIEFING", "COPY", "NOSTOP", "HIT", "OTHER", "DEADUNIT", "SORTNUM", "NERLA_FLAG",
    "DISMANTLE", "CRATERS_NEW", "END_OF_CRATERS_NEW", "LOADED", "RUN_STATE",
};

// The number of a keyword word, checked when compiled: save_keyword(kw("HEXES")).
consteval uint8_t kw(std::string_view word) {
    for (size_t i = 1; i < keyword_table.size(); ++i)
        if (keyword_table[i] == word) return static_cast<uint8_t>(i);
    throw "not a keyword";  // not a constant expression: the call does not compile
}

// Case-insensitive lookup in `keyword_list`: the keyword's number, or 0 for any other word.
uint8_t keyword_number(std::string_view word);
// The word of keyword n; empty for numbers without a word.
std::string_view keyword_word(uint8_t n);

// Writing. `name` is a data name; the file goes to its on-disk place (local_data_path).
void save_open(std::string_view name);
void save_close();  // binary: end byte 255, then the file is stored in one piece
// Ends a write that failed: nothing of it is stored, the file keeps what it held before.
void save_discard();
void save_keyword(uint8_t n);
void save_keyword_line(uint8_t n);
void save_newline();
void save_indent();
void save_unindent();
void save_int(int32_t value);
void save_hex(int32_t value, int32_t min_digits);
void save_real(double value);
void save_bool(bool value);
void save_string(std::string_view text);

// Reading. An absent text file reads as an empty stream; an absent binary file is an error.
void load_open(std::string_view name);
void load_open_data(std::string data);  // reads a stream held in memory
void load_close();
// load_keyword: 0 for an unknown word (binary: a byte 246..254 or 0), 255 at the end; it,
// load_int and load_bool are inline below.
int32_t load_hex();
double load_real();
char load_char();
std::string load_string();

namespace save_stream_detail {
// The reader of the stream while a binary stream is open for reading, nil otherwise: a saved
// world is read a few bytes at a time, so the binary reads of keywords, integers and booleans
// are inline. Everything else (the text form, no stream open) goes through the functions.
extern BinReader* binary_reader;
uint8_t load_keyword_other();
int32_t load_int_other();
bool load_bool_other();
}  // namespace save_stream_detail

inline uint8_t load_keyword() {
    if (BinReader* r = save_stream_detail::binary_reader) {
        const uint8_t n = r->read_byte();
        return n > keyword_count + 1 && n != keyword_end ? keyword_unknown : n;
    }
    return save_stream_detail::load_keyword_other();
}
inline int32_t load_int() {
    if (BinReader* r = save_stream_detail::binary_reader) return r->read_int();
    return save_stream_detail::load_int_other();
}
inline bool load_bool() {
    if (BinReader* r = save_stream_detail::binary_reader) return r->read_bool();
    return save_stream_detail::load_bool_other();
}

// Where reading stands, for error texts: " at line N" (text) or " at byte N" (binary).
std::string load_position_text();

// Load errors: the text followed by the position, as ESaveStreamError.
[[noreturn]] void raise_load_error(std::string_view text);
[[noreturn]] void raise_unknown_keyword();
[[noreturn]] void raise_unexpected_keyword(uint8_t n);
[[noreturn]] void raise_keyword_expected(std::string_view word);
// Reads a keyword and raises "Keyword '<word>' expected" unless it is n.
void load_expect_keyword(uint8_t n);

// Packed text: short records of letters and one-character values carried as one string.
inline constexpr size_t packed_text_capacity = 200;
void packed_text_clear();
void packed_text_add_value(uint8_t value);
void packed_text_add_field(char letter, uint8_t value);
void packed_text_add_char(char letter);
std::string_view packed_text();
void save_packed_text();
void load_packed_text();
char packed_text_next_char();       // NUL past the end
uint8_t packed_text_next_value();   // 0 past the end
bool packed_text_at_end();

}  // namespace vnta
