#pragma once
// The game-definition loader: the 22 definition files of "data\gameinit\", their shared grammar,
// the error reporting and the small readers that several sections share.
//
// A definition file is a keyword text file (base/text_file.hpp). Any text may stand before the
// word GAMEINIT; then section keywords follow until END_OF_GAMEINIT. Each known keyword hands the
// file to its section reader (definition_sections(), world/definition_sections.cpp), which reads
// up to and including its end word. An unknown keyword X is skipped with everything up to the word
// "END_OF_" + X. Words after END_OF_GAMEINIT are never read. A file without GAMEINIT, or one that
// does not exist, adds nothing.
//
// All section readers take their words from the one reader `gameinit_file`, so its line counter is
// the line that errors report: definition_error closes the file and raises EReadException with
// " (at line N)" appended, N being the count just after the offending word was read.
//
// Tables are indexed by their entry numbers: a table of entries 1 to N is an array of N + 1 with
// element 0 unused, one of entries 0 to N an array of N + 1. Every entry number and count that a
// file gives is checked against its table before anything is stored (a definition error naming
// the keyword, the number and the section).
//
// Main thread only, during set-up; the shared reader makes the loader non-reentrant.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/read_exception.hpp"
#include "base/text_file.hpp"
#include "world/shape.hpp"

namespace vnta {

// The definition files, read in this order, each as "data\gameinit\" + name + ".txt".
inline constexpr std::array<std::string_view, 22> definition_file_names = {
    "objects",      "sides",          "grounds",          "grass",  "nations",
    "buildings",    "people",         "vehicles",         "env_shapes", "environments",
    "micrologic",   "technologies",   "buildings_anim",   "buildings_efects",
    "shapes",       "bio",            "upgrades",         "explosions",
    "exclamations", "voices",         "music",            "game"};

// The one reader of the definition file being read.
extern tsoubor gameinit_file;

// Shows the loading phase of a language-text number (and an extra text) while the game is set up.
// Does nothing until the loading screen installs its own procedure.
using loading_phase_fn = void (*)(int32_t text_number, std::u16string_view text);
extern loading_phase_fn loading_phase_hook;
void no_loading_phase(int32_t text_number, std::u16string_view text);

// Reads the 22 definition files in order, then the six translated text lists (world/def_texts.hpp).
// Raises whatever a reader raises; tables already filled are not reset.
void load_game_definitions();

// Every definition table and counter back to its state at program start (before a reload with
// other data, and between tests).
void clear_game_definitions();
// The same for what the loader filled since the last clear: the tables of the families whose
// sections were read, and the text lists. Cheap after a short file (the fuzz target clears
// between inputs); tables filled by other code need clear_game_definitions.
void clear_read_game_definitions();

// One line naming the highest numbers of the loaded tables, for start-up reports and logs.
std::string definition_summary();

// Reads "data\gameinit\" + name + ".txt" through the data-file layer by the grammar above.
void read_game_definition_file(std::string_view name);
// The same over a text in memory (the file contents).
void read_game_definition_text(std::string text);

// Closes the definition file and raises EReadException(message + " (at line " + line + ")").
[[noreturn]] void definition_error(std::string_view message, int32_t line);
// definition_error("Unexpected identifier " + word + " in " + context) at the current line.
[[noreturn]] void unexpected_identifier(std::string_view word, std::string_view context);
// A word as error messages show it: the end word (a NUL character) becomes "<end of file>".
std::string shown_word(std::string_view word);

// Words of the definition file being read.
inline std::string gameinit_word() { return soubor_read_word(gameinit_file); }
inline int32_t gameinit_int() { return soubor_read_int(gameinit_file); }
inline int32_t gameinit_hex() { return soubor_read_hex(gameinit_file); }

// Reads an integer and checks that it lies in low..high; otherwise a definition error
// keyword + " " + value + " out of range in " + section.
int32_t read_checked_int(std::string_view keyword, std::string_view section, int32_t low, int32_t high);
// The same check for a value already read.
void check_def_range(int32_t value, std::string_view keyword, std::string_view section, int32_t low,
                     int32_t high);

// One attack of a person class, a building or a vehicle weapon. Damages, effects and animations
// are numbered 1 to 3 and frequencies 1 to 2 (element 0 unused).
struct tdefattack {
    int32_t min_range = 0;
    int32_t max_range = 0;
    std::array<int32_t, 4> damage{};
    std::array<int32_t, 4> eff{};
    std::array<int32_t, 3> frequency{};
    std::array<uint8_t, 4> anim{};
};

// Reads an attack block up to END_OF_ATTACK into the row. The two ranges and animations 1 and 2
// are set to 0 first; the other values keep what the row held. An unknown word fails with
// "Unexpected identifier " + word + " in " + context + " ATTACK".
void read_attack_row(tdefattack& row, std::string_view context);

// Reads a count n and n pairs of hex offsets (each kept as a signed 16-bit value) into the list,
// replacing what it held; a count of 0 or less gives an empty list.
void read_hex_list(tshape& list);

// Reads a nation word and returns the nation's number. Before any nation is defined the word must
// be "American", "Arabian", "Russian" or "Nature"; afterwards a word of the digits 1 to 7 is the
// number itself, else the first nation whose bracketed name (E(Americans)) equals the word, or the
// word + "s", ignoring case. Exception "unknown nation " + word when nothing matches. A number
// beyond the nation table fails as a definition error.
uint8_t read_nation_word();

// The part of a definition name that pictures and palettes are named by: the text inside the
// first "E(...)", else inside the first "(...)", else the whole name. A missing ")" takes the
// rest of the name.
std::string bracketed_def_name(std::string_view name);

// The section readers. Each is called just after its keyword was read and reads up to and
// including its end word.
using section_reader_fn = void (*)();
using section_clear_fn = void (*)();
struct tdefsection {
    std::string_view keyword;  // compared with exact case
    section_reader_fn read;
    section_clear_fn clear;    // clears every table the reader may fill (and others of its family)
};
// Every section keyword the loader knows (world/definition_sections.cpp).
std::span<const tdefsection> definition_sections();
// Records that the section's reader ran, for clear_read_game_definitions.
void note_definition_section_read(const tdefsection& section);

}  // namespace vnta
