/*
 * Writes values through the stream's global save_ calls, reads them back through the matching
 * load_ calls, and checks the exact bytes, the error messages and the refusals. The global
 * save_binary_mode picks the text or the binary form, and Mode holds it for the length of a test.
 * write_all_kinds and read_all_kinds are a pair shared by the round trips and the truncation test.
 * Packed text goes through one shared buffer that is filled, saved, loaded and then consumed from
 * the front. The last tests cover the keyword table and the wide strings, which use their own
 * reader and writer.
 */
#include "base/save_stream.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

using test::TempDir;

// Sets the stream's form for one test and clears it again, as the callers do.
struct Mode {
    explicit Mode(bool binary) { save_binary_mode = binary; }
    // Runs even when a failed assertion or an exception ends the test early, so an open load
    // stream and a set flag do not reach the next test. Where a test has a TempDir, it is declared
    // before Mode, so this destructor runs while the directory object still exists.
    ~Mode() {
        load_close();
        save_binary_mode = false;
    }
};

// An absent file gives the text "<missing>", so a comparison fails with a readable value instead
// of touching an empty optional.
std::string file_bytes(const TempDir& dir, const std::string& name) {
    return platform::read_file(dir.path() / name).value_or("<missing>");
}

// One value of every kind, written in the order read_all_kinds reads it back.
void write_all_kinds() {
    save_keyword(kw("MAIN_DEFINITIONS"));
    save_newline();
    save_indent();
    save_keyword(kw("SIZE"));
    save_int(0);
    save_int(-1);
    save_int(INT_MIN);
    save_int(INT_MAX);
    save_newline();
    save_keyword(kw("COLOR"));
    save_hex(255, 4);
    // A width of 1 must not cut the value: -2 has to come back as -2 from both forms.
    save_hex(-2, 1);
    save_newline();
    save_keyword(kw("WIND_STRENGTH"));
    save_real(3.0);
    // -0.1 has no exact binary fraction and is compared with plain equality on reading, so the
    // text form must write enough digits to restore the same double. The next two values do the
    // same for very large and very small exponents.
    save_real(-0.1);
    save_real(1e300);
    save_real(2.5e-300);
    save_newline();
    save_keyword(kw("ACTIVE"));
    save_bool(true);
    save_bool(false);
    save_newline();
    save_keyword(kw("NAME"));
    // An empty string still has to take up a place in the stream, or the next load_string would
    // return "plain" instead.
    save_string("");
    save_string("plain");
    save_string("two \"quoted\" words");
    save_string("x");  // read back with load_char
    save_newline();
    // The packed text buffer is global and keeps its earlier content, so it is cleared before the
    // fields are added. The values sit on the edges of the encoding: 61 is the last that fits one
    // character (z), 62 the first that needs the long form (#3E).
    packed_text_clear();
    packed_text_add_field('a', 0);
    packed_text_add_field('b', 61);
    packed_text_add_field('c', 62);
    packed_text_add_char('F');
    packed_text_add_field('d', 255);
    save_keyword(kw("DATA"));
    save_packed_text();
    save_newline();
    save_unindent();
    save_keyword_line(kw("END_OF_MAIN_DEFINITIONS"));
    save_keyword_line(kw("LOADED"));
}

// Must ask for the same kinds in the same order as write_all_kinds, since the binary form stores
// bare values without a type mark. Line ends and indentation need no matching call here.
void read_all_kinds() {
    EXPECT_EQ(load_keyword(), kw("MAIN_DEFINITIONS"));
    EXPECT_EQ(load_keyword(), kw("SIZE"));
    EXPECT_EQ(load_int(), 0);
    EXPECT_EQ(load_int(), -1);
    EXPECT_EQ(load_int(), INT_MIN);
    EXPECT_EQ(load_int(), INT_MAX);
    EXPECT_EQ(load_keyword(), kw("COLOR"));
    EXPECT_EQ(load_hex(), 255);
    EXPECT_EQ(load_hex(), -2);
    EXPECT_EQ(load_keyword(), kw("WIND_STRENGTH"));
    EXPECT_EQ(load_real(), 3.0);
    EXPECT_EQ(load_real(), -0.1);
    EXPECT_EQ(load_real(), 1e300);
    EXPECT_EQ(load_real(), 2.5e-300);
    EXPECT_EQ(load_keyword(), kw("ACTIVE"));
    EXPECT_TRUE(load_bool());
    EXPECT_FALSE(load_bool());
    EXPECT_EQ(load_keyword(), kw("NAME"));
    EXPECT_EQ(load_string(), "");
    EXPECT_EQ(load_string(), "plain");
    EXPECT_EQ(load_string(), "two \"quoted\" words");
    EXPECT_EQ(load_char(), 'x');
    EXPECT_EQ(load_keyword(), kw("DATA"));
    load_packed_text();
    std::string fields;
    while (!packed_text_at_end()) {
        const char letter = packed_text_next_char();
        fields += letter;
        // F was added as a character without a value. Asking for one here would consume the
        // following d as a digit and shift every field after it.
        if (letter != 'F') fields += std::to_string(packed_text_next_value());
        fields += ' ';
    }
    EXPECT_EQ(fields, "a0 b61 c62 F d255 ");
    EXPECT_EQ(load_keyword(), kw("END_OF_MAIN_DEFINITIONS"));
    EXPECT_EQ(load_keyword(), kw("LOADED"));
    // In the binary form this reads the end byte that save_close adds. The truncation test depends
    // on it: a stream that lacks just its last byte fails at this call and nowhere earlier.
    EXPECT_EQ(load_keyword(), keyword_end);
}

class BothForms : public testing::TestWithParam<bool> {};

TEST_P(BothForms, EveryValueKindRoundTripsThroughAFile) {
    TempDir dir(true);
    Mode mode(GetParam());
    // The name is given with backslashes, looked up on disk with forward slashes and opened again
    // in another letter case, so both the separators and the case must be resolved by the stream.
    save_open("Missions\\Test\\map.dat");
    write_all_kinds();
    save_close();
    ASSERT_TRUE(platform::file_exists(dir.path() / "Missions/Test/map.dat"));
    load_open("missions\\test\\MAP.DAT");
    read_all_kinds();
    load_close();
}

INSTANTIATE_TEST_SUITE_P(SaveStream, BothForms, testing::Bool(),
                         [](const auto& info) { return info.param ? "binary" : "text"; });

// Each indent level puts two spaces before the first word of a line, and words are parted by one
// space. 255 with width 4 becomes 00FF, the whole number 3 keeps its fraction as 3.0, and a quote
// inside a string is written as &" so that it does not end the string.
TEST(SaveStreamText, WritesIndentedKeywordLinesWithQuotedWords) {
    TempDir dir(true);
    Mode mode(false);
    save_open("map.txt");
    save_keyword_line(kw("HEXES"));
    save_indent();
    save_keyword(kw("LINE"));
    save_hex(255, 4);
    save_real(3);
    save_bool(true);
    save_string("");
    save_string("a \"b\"");
    save_newline();
    save_unindent();
    save_unindent();  // never below zero
    save_keyword_line(kw("END_OF_HEXES"));
    save_close();
    EXPECT_EQ(file_bytes(dir, "map.txt"),
              "HEXES\r\n  LINE 00FF 3.0 T \"\" \"a &\"b&\"\"\r\nEND_OF_HEXES\r\n");
}

TEST(SaveStreamText, ReadsWordsAsTheTokenizerDefines) {
    Mode mode(false);
    // The part in braces is skipped as a comment, so the word after NOT_A_KEYWORD is 00ff, read as
    // 255. A comma works as the decimal sign, 0 counts as false just like F, and load_char takes
    // the first letter of abc.
    load_open_data("hexes HeXeS NOT_A_KEYWORD {a comment} 00ff 2,5 t 0 F abc\r\n");
    EXPECT_EQ(load_keyword(), kw("HEXES"));
    EXPECT_EQ(load_keyword(), kw("HEXES"));
    EXPECT_EQ(load_keyword(), keyword_unknown);
    EXPECT_EQ(load_hex(), 255);
    EXPECT_EQ(load_real(), 2.5);
    EXPECT_TRUE(load_bool());
    EXPECT_FALSE(load_bool());
    EXPECT_FALSE(load_bool());
    EXPECT_EQ(load_char(), 'a');
    EXPECT_EQ(load_keyword(), keyword_end);
    // The end of a text stream can be read repeatedly; a binary stream throws once its end byte
    // has been consumed.
    EXPECT_EQ(load_keyword(), keyword_end);
}

TEST(SaveStreamText, BadValuesNameTheLine) {
    Mode mode(false);
    struct Case {
        const char* text;
        void (*read)();
        const char* message;
    };
    const Case cases[] = {
        {"1\r\n2\r\nx7", [] { load_int(), load_int(), load_int(); }, "'x7' is not a valid integer value at line 3"},
        // A word that ends a line is named by the line it stands on, not the next one.
        {"x7\r\n", [] { load_int(); }, "'x7' is not a valid integer value at line 1"},
        {"1\r\n  x7\r\n\r\n", [] { load_int(), load_int(); }, "'x7' is not a valid integer value at line 2"},
        {"TICK\r\n", [] { load_expect_keyword(kw("SIZE")); }, "Keyword 'SIZE' expected at line 1"},
        {"1.5.2", [] { load_real(); }, "'1.5.2' is not a valid floating point value at line 1"},
        {"\"\"", [] { load_bool(); }, "Char expected  at line 1"},
        {"", [] { load_char(); }, "Char expected  at line 1"},
        {"", [] { load_string(); }, "Unexpected end of file at line 1"},
        {"\r\n\r\n", [] { load_hex(); }, "Unexpected end of file at line 3"},
        {"TICK", [] { load_expect_keyword(kw("SIZE")); }, "Keyword 'SIZE' expected at line 1"},
    };
    for (const Case& c : cases) {
        // Opening new data replaces the stream of the previous case and starts the line count at 1
        // again, so no close is needed between cases.
        load_open_data(c.text);
        try {
            c.read();
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ESaveStreamError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(SaveStreamText, RefusesValuesThatWouldNotReadBack) {
    TempDir dir(true);
    Mode mode(false);
    save_open("map.txt");
    // These texts hold characters that would upset the tokenizer, such as a final & that would
    // escape the closing quote. They are refused on writing, before a file exists that cannot be
    // read back.
    for (const char* text : {"tab\there", "two\r\nlines", "brace{", "ends with &", "eof\x1A"})
        EXPECT_THROW(save_string(text), ESaveStreamError) << text;
    // The explicit length 3 keeps the zero character inside the string; without it the string
    // would end after a.
    EXPECT_THROW(save_string(std::string("a\0b", 3)), ESaveStreamError);
    // A closed pair of braces and an & in the middle are accepted, so neither character is banned
    // outright. The call also shows that the earlier refusals left the stream open and usable.
    EXPECT_NO_THROW(save_string("a {quoted} brace&x"));
    // Writing is stricter than reading here: number 246 is refused, although the binary reader
    // hands back a byte 246 unchanged.
    EXPECT_THROW(save_keyword(keyword_count + 1), ESaveStreamError);
    EXPECT_THROW(save_keyword(0), ESaveStreamError);
    EXPECT_THROW(save_real(1.0 / 0.0), ESaveStreamError);
    save_close();
}

TEST(SaveStreamText, AbsentFileReadsAsAnEmptyStream) {
    TempDir dir(true);
    Mode mode(false);
    // Opening an absent file is no error in the text form, while the binary form throws on it.
    load_open("Missions\\None\\map.txt");
    EXPECT_EQ(load_keyword(), keyword_end);
}

TEST(SaveStreamBinary, EveryTruncationIsRefused) {
    TempDir dir(true);
    Mode mode(true);
    save_open("s.bin");
    write_all_kinds();
    save_close();
    const std::string full = file_bytes(dir, "s.bin");
    // Runs over every length from 0 to one byte short of the whole; the full stream is left out
    // because it reads without error. A short read must therefore throw and may not be filled up
    // with a default value.
    for (size_t n = 0; n < full.size(); ++n) {
        load_open_data(full.substr(0, n));
        EXPECT_THROW(read_all_kinds(), ESaveStreamError) << "prefix " << n;
    }
}

TEST(SaveStreamBinary, LayoutIsLittleEndianWithLengthBytesAndAnEndByte) {
    TempDir dir(true);
    Mode mode(true);
    save_open("map.bin");
    save_keyword(245);
    save_newline();
    save_indent();
    save_int(0x01020304);
    save_hex(255, 4);
    save_bool(true);
    save_string("");
    save_string("ab");
    save_real(1.0);
    save_close();
    // The bytes in order: keyword F5, four bytes of the integer with the lowest first, four of the
    // hex value, one for the bool, length 0, length 2 with ab, eight of the double and the end
    // byte FF, 23 in all. The newline and the indent leave no byte. The literal is split before ab
    // because those letters would otherwise be read as part of the hex escape.
    EXPECT_EQ(file_bytes(dir, "map.bin"), std::string("\xF5\x04\x03\x02\x01\xFF\0\0\0\x01\0\x02"
                                                      "ab\0\0\0\0\0\0\xF0\x3F\xFF",
                                                      23));
}

TEST(SaveStreamBinary, DamagedStreamsAreRefused) {
    Mode mode(true);
    // A length byte larger than the rest of the data.
    load_open_data(std::string("\xC8xyz", 4));
    // The length byte C8 announces 200 characters, but only three follow.
    EXPECT_THROW(load_string(), ESaveStreamError);
    // A wrong keyword where a section must begin.
    load_open_data("\x05");
    try {
        load_expect_keyword(kw("MAIN_DEFINITIONS"));
        ADD_FAILURE();
    } catch (const ESaveStreamError& e) {
        // Binary errors give a byte position where text errors give a line.
        EXPECT_STREQ(e.what(), "Keyword 'MAIN_DEFINITIONS' expected at byte 1");
    }
    // Bytes that are no keyword number read as unknown; the one after the last keyword and the end
    // byte are kept.
    static_assert(keyword_count == 245);
    load_open_data(std::string("\0\xF6\xF7\xFE\xFF", 5));
    EXPECT_EQ(load_keyword(), keyword_unknown);
    EXPECT_EQ(load_keyword(), 246);
    EXPECT_EQ(load_keyword(), keyword_unknown);
    EXPECT_EQ(load_keyword(), keyword_unknown);
    EXPECT_EQ(load_keyword(), keyword_end);
    EXPECT_THROW(load_keyword(), ESaveStreamError);  // nothing after the end byte
    // A packed text longer than its buffer keeps its first 200 characters.
    load_open_data("\xC9" + std::string(200, 'a') + "b");
    // The length byte C9 announces 201 characters, 200 times a and one b. The surplus b is dropped
    // without an error.
    load_packed_text();
    EXPECT_EQ(packed_text(), std::string(200, 'a'));
    // An empty string has no character.
    load_open_data(std::string(1, '\0'));
    EXPECT_THROW(load_char(), ESaveStreamError);
}

TEST(SaveStreamBinary, AbsentFileAndLongStringsAreErrors) {
    TempDir dir(true);
    Mode mode(true);
    // No empty stream is made up here as in the text form: the open itself throws.
    EXPECT_THROW(load_open("nothing.bin"), ESaveStreamError);
    save_open("long.bin");
    // The length is stored in one byte, so 255 characters are the most that fit.
    EXPECT_NO_THROW(save_string(std::string(255, 's')));
    EXPECT_THROW(save_string(std::string(256, 's')), ESaveStreamError);
    save_close();
}

TEST(SaveStream, UseWithoutOpenStreamIsRefused) {
    Mode mode(true);
    save_open("x");  // a stream left open by a failed save is dropped by the next open
    load_open_data("");
    EXPECT_THROW(save_int(1), ESaveStreamError);
    load_close();
    EXPECT_THROW(load_int(), ESaveStreamError);
    // A binary stream with bytes left is no longer read once it is closed or another stream is
    // opened: not for writing, and a text stream reads its own words.
    for (int next = 0; next < 3; ++next) {
        // Set again on each pass, as the last way of ending the stream switches to the text form.
        save_binary_mode = true;
        // After one keyword 15 bytes are left, enough for the keyword, integer and bool reads
        // below to succeed if the old data were still reachable.
        load_open_data(std::string(16, '\x01'));
        EXPECT_EQ(load_keyword(), 1);
        if (next == 0) load_close();
        if (next == 1) save_open("y");
        if (next == 2) {
            save_binary_mode = false;
            load_open_data("7 T 9");
            EXPECT_EQ(load_int(), 7);
            EXPECT_TRUE(load_bool());
            EXPECT_EQ(load_keyword(), keyword_unknown);
            EXPECT_EQ(load_keyword(), keyword_end);
            load_close();
        }
        EXPECT_THROW(load_keyword(), ESaveStreamError) << next;
        EXPECT_THROW(load_int(), ESaveStreamError) << next;
        EXPECT_THROW(load_bool(), ESaveStreamError) << next;
        load_open_data("");  // drops the stream opened for writing
        load_close();
    }
}

TEST(PackedText, ValueDigitsAndCapacity) {
    packed_text_clear();
    // The values are the edges of each range: 0 to 9 are digits, 10 to 35 capitals, 36 to 61 small
    // letters, and from 62 on a # with two hex digits.
    for (int v : {0, 9, 10, 35, 36, 61, 62, 255}) packed_text_add_value(static_cast<uint8_t>(v));
    EXPECT_EQ(packed_text(), "09AZaz#3E#FF");
    packed_text_clear();
    for (int i = 0; i < 200; ++i) packed_text_add_char('x');
    packed_text_add_field('y', 255);  // beyond the 200 characters: dropped
    EXPECT_EQ(packed_text(), std::string(200, 'x'));
}

TEST(PackedText, LongerTextsKeepTheirFirst200Characters) {
    for (bool binary : {true, false}) {
        Mode mode(binary);
        std::string text = std::string(199, 'a') + "bcd";
        // The binary form needs the length in front, here 199 + 3 = 202. In the text form the same
        // characters are a bare word.
        if (binary) text = std::string(1, static_cast<char>(text.size())) + text;
        load_open_data(text);
        load_packed_text();
        EXPECT_EQ(packed_text(), std::string(199, 'a') + "b") << binary;
        load_close();
    }
}

TEST(SaveStreamText, HexOfZeroHasOneDigit) {
    TempDir dir(true);
    Mode mode(false);
    save_open("map.txt");
    // The width is only a minimum: zero with width 0 still gives one digit, since an empty word
    // could not be read back. 10 with width 0 gives A.
    save_hex(0, 0);
    save_hex(0, 3);
    save_hex(10, 0);
    save_close();
    EXPECT_EQ(file_bytes(dir, "map.txt"), "0 000 A");
    load_open("map.txt");
    EXPECT_EQ(load_hex(), 0);
    EXPECT_EQ(load_hex(), 0);
    EXPECT_EQ(load_hex(), 10);
    EXPECT_EQ(load_keyword(), keyword_end);
}

TEST(PackedText, ReadingPastTheEndAndStrayCharacters) {
    Mode mode(true);
    // The literal is split after the length byte so that the a is not taken into the hex escape.
    load_open_data("\x04" "a#Z!");
    load_packed_text();
    EXPECT_EQ(packed_text_next_char(), 'a');
    // # takes the next two characters as hex digits without checking their range: Z counts 35 and
    // ! counts 0, so 35 * 16 = 560, which leaves 48 in a byte.
    EXPECT_EQ(packed_text_next_value(), (35 * 16 + 0) % 256);  // "#Z!" : 35 and a stray 0
    EXPECT_TRUE(packed_text_at_end());
    // Reading past the end gives zero values and does not throw, so loops must test
    // packed_text_at_end.
    EXPECT_EQ(packed_text_next_char(), '\0');
    EXPECT_EQ(packed_text_next_value(), 0);
}

TEST(Keywords, TableAndCaseInsensitiveLookup) {
    EXPECT_EQ(kw("MAIN_DEFINITIONS"), 1);
    EXPECT_EQ(kw("LOADED"), 244);
    EXPECT_EQ(kw("RUN_STATE"), 245);  // our own, after the older words
    EXPECT_EQ(kw("END_OF_CRATERS_NEW"), 243);
    for (int n = 1; n <= keyword_count; ++n) {
        std::string lower(keyword_word(static_cast<uint8_t>(n)));
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(keyword_number(lower), n);
    }
    EXPECT_EQ(keyword_number(""), keyword_unknown);
    // A keyword with one letter added must not match by its beginning.
    EXPECT_EQ(keyword_number("HEXESS"), keyword_unknown);
    EXPECT_EQ(keyword_word(keyword_count + 1), "");
}

// The numbers are the binary form of every saved game and mission: the whole table is pinned,
// and each keyword must come back from both forms under its own number.
TEST(Keywords, WholeTableIsPinnedAndRoundTrips) {
    // Index i holds keyword i + 1, so SIZE at index 2 is number 3. The array takes its length from
    // keyword_count: a surplus word does not compile, and a missing one leaves an empty entry at
    // the end that fails the comparison.
    static constexpr std::string_view expected[keyword_count] = {
        "MAIN_DEFINITIONS", "END_OF_MAIN_DEFINITIONS", "SIZE", "TICK", "HEXES", "END_OF_HEXES", "LINE",
        "NODES", "END_OF_NODES", "ENVIROMENT", "END_OF_ENVIROMENT", "ON_HEX", "SET", "TREE", "UNITS",
        "END_OF_UNITS", "UNIT", "POS", "SIDE", "HP", "SPEED", "ACTION", "STATE", "PLAN", "ATTACK", "SELECTION",
        "TASKS", "END_OF_TASKS", "TASK", "DRAW", "FROM_TO_POS", "FROM_TO_XY", "LAST_ACTION", "TYPE", "MOVE",
        "HUMAN", "NAME", "ATTR", "SKILLS", "INSIDE", "COLORS", "SEQ", "VEHICLE", "NATION", "DRIVER",
        "WEAPON_DEST_DIR", "ANIM", "LEAN", "SMOKE_INTENSITY", "SMOKE_ELEMENTS", "USER_INTERFACE",
        "END_OF_USER_INTERFACE", "ACTIVE_UNIT", "NUMBERED_GROUP", "VIEW", "DEFINITION", "END_OF_DEFINITION",
        "GAME_STATE", "END_OF_GAME_STATE", "BUILDING", "COLOR_CODE", "SEQ_REC", "IS_DRIVER", "IS_LAKE",
        "MOUSE_TEXTS", "PLAYER_NUMBER", "GRASS_COLOR", "RANDOMS", "END_OF_RANDOMS", "RANDOM_SEED", "WIND_TIME",
        "WIND_STRENGTH", "WIND_SCATTER", "FACE", "GROUND_BMP", "MAP_GBI", "WATER_BINIMAGE", "WATERFALL",
        "EAGLES", "WAVES", "NEW_UNITS", "END_OF_NEW_UNITS", "UNITMODE", "WEAPON_LOADING", "ANIM_STATES",
        "DYING", "CLASS", "SEX", "CHASSIS", "COMBINATION", "ANIM_BODY", "ANIM_LEGS", "BLOOD", "WATER_COLORS",
        "MUCHY_RECT", "ANIMGROUND", "END_OF_ANIMGROUND", "EXTERNAL_NODES", "LEVEL", "IS_MASON", "IS_INSIDE",
        "BASES", "END_OF_BASES", "BASE", "CANS", "OIL", "XENORIUM", "POOL", "POOL_NUM", "PARAMS", "TECHS",
        "END_OF_TECHS", "AREAS", "END_OF_AREAS", "AREA", "COLOR", "SHORTCUT", "DATA", "ACTIVE", "VISIBLE",
        "ATTITUDES", "END_OF_ATTITUDES", "SPECS", "END_OF_SPECS", "UNPLACED", "IDENT", "LAST", "GALERY",
        "BUILDRETRIES", "IS_REMOTE_DRIVER", "REMOTECOUNT", "COLDMEAT", "END_OF_COLDMEAT", "MEAT_DEF",
        "END_OF_MEAT_DEF", "TASKDELAY", "AGGRESSIVITY", "APEMAN_PARAMS", "CRATE", "BSKILLS", "EXPERIENCES",
        "REQUEST", "SERVE_FOR", "FUEL", "TURRET_WEAPON", "CHARGE", "SPEAKER", "CRAWL", "CARGO", "CONSTRUCT",
        "RESEARCH", "SUSPEND", "FOG_TYPE", "RESTRICTS", "END_OF_RESTRICTS", "TRANSPORT", "IMPORTANCE",
        "EXTERNAL_SECTORS", "LINES", "LIMITS", "TELEPORT_EXIT", "ACTION_PARAMS", "PATROL", "REMEMBER",
        "LAST_MISSION", "FOGSIDES", "SEE_AREA", "END_OF_SEE_AREA", "NEW_FUEL", "CRATE_TYPE",
        "MISSION_OBJECTIVES", "MISSION_OBJECTIVES_FULL", "COLOR_MINIMAP", "FOGOBJ", "END_OF_FOGOBJ",
        "FOG_BUILDING", "FOG_CRATE", "END_OF_FOG_CRATE", "END_OF_FOG_BUILDING", "FOG_SHAPE", "MISSILES",
        "END_OF_MISSILES", "ONE_MISSILE", "END_OF_ONE_MISSILE", "EXPLOSIONS", "END_OF_EXPLOSIONS", "CRATERS",
        "END_OF_CRATERS", "ACTION_PARAMS2", "LAPSER_EFECTS", "END_OF_LAPSER_EFECTS", "TAMER", "ACTIVE_ATTACK",
        "LASER_EFECTS", "END_OF_LASER_EFECTS", "ATTACKS", "END_OF_ATTACKS", "SMALL_VERSION", "VOICE",
        "MC_COMMANDS", "END_OF_MC_COMMANDS", "UNSUITABLE", "MICROLOGIC", "REGID", "AREA_DONT_LEAVE",
        "AREA_TO_GUARD", "AREA_TO_PROTECT", "AREA_RETREAT_PEOPLE", "AREA_RETREAT_VEHICLES", "REFRESH_TIME",
        "UNITS_TO_PROTECT", "EXPIRE_STOPS_TO_ATTACK", "EXPIRE_LEAVES_AREA", "IGNORE_FOG", "ONLY_IMPORTANT",
        "ADVANTAGE", "CHANGE_TO_SOLDIERS", "CHANGE_TO_MECHANICS", "RETREAT_LIVES_PEOPLE",
        "RETREAT_LIVES_VEHICLES", "OUT_OF_FUEL", "DISTANCE", "ARTIFACT", "CEFF", "REFF", "SUM", "STRENGTH",
        "ENOUGH", "DEFEND", "FLAG", "PATH", "DEBRIEFING", "END_OF_DEBRIEFING", "COPY", "NOSTOP", "HIT",
        "OTHER", "DEADUNIT", "SORTNUM", "NERLA_FLAG", "DISMANTLE", "CRATERS_NEW", "END_OF_CRATERS_NEW",
        "LOADED", "RUN_STATE",
    };
    for (int n = 1; n <= keyword_count; ++n) {
        EXPECT_EQ(keyword_word(static_cast<uint8_t>(n)), expected[n - 1]) << n;
        EXPECT_EQ(keyword_number(expected[n - 1]), n) << expected[n - 1];
    }
    for (bool binary : {true, false}) {
        TempDir dir(true);
        Mode mode(binary);
        save_open("keys");
        for (int n = 1; n <= keyword_count; ++n) save_keyword_line(static_cast<uint8_t>(n));
        save_close();
        if (binary) {
            const std::string bytes = file_bytes(dir, "keys");
            // One byte for each keyword and one end byte, 246 in all; the line ends add nothing.
            // It is an ASSERT because the lines below index into the bytes.
            ASSERT_EQ(bytes.size(), size_t(keyword_count) + 1);
            for (int n = 1; n <= keyword_count; ++n) EXPECT_EQ(static_cast<uint8_t>(bytes[size_t(n - 1)]), n);
            EXPECT_EQ(static_cast<uint8_t>(bytes.back()), keyword_end);
        }
        load_open("keys");
        for (int n = 1; n <= keyword_count; ++n) EXPECT_EQ(load_keyword(), n) << n << (binary ? " binary" : " text");
        EXPECT_EQ(load_keyword(), keyword_end);
    }
}

TEST(WideStrings, RoundTripAndTruncation) {
    BinWriter w;
    bin_write_wide_string(w, u"Zprávy \u20AC");
    bin_write_wide_string(w, u"");
    // The prefix is a two-byte count of bytes, not characters: the text has 8 UTF-16 units, so 16,
    // or 0x10, with the low byte first.
    EXPECT_EQ(w.data().substr(0, 4), std::string("\x10\0Z\0", 4));
    BinReader r(w.data());
    EXPECT_EQ(bin_read_wide_string(r), u"Zprávy \u20AC");
    EXPECT_EQ(bin_read_wide_string(r), u"");
    EXPECT_TRUE(r.at_end());
    BinReader odd(std::string("\x03\0a\0b", 5));
    // An odd count of 3 gives one whole unit; the leftover byte is consumed but dropped, so the
    // reader still ends up behind the string.
    EXPECT_EQ(bin_read_wide_string(odd), u"a");
    EXPECT_TRUE(odd.at_end());
    // Keeps the prefix and 8 of the 16 bytes it announces.
    BinReader cut(w.data().substr(0, 10));
    EXPECT_THROW(bin_read_wide_string(cut), ESaveStreamError);
    // 0x8000 units are 65536 bytes, one more than the two-byte count can hold.
    EXPECT_THROW(bin_write_wide_string(w, std::u16string(0x8000, u'x')), ESaveStreamError);
}

}  // namespace
}  // namespace vnta
