#pragma once
// The script state file `zuve.txt` of a saved game: the values of the script's variables and of
// the writable engine variables, the code fingerprints, the enabled flags of the triggers and
// event handlers, the running threads with their stacks and waits, and the unit tags. A text file
// of CR LF lines; it comes back with a saved game, so reading it checks every count, depth and
// position and raises EInOutError on a violation.
//
// Values: "-" none; "i" integer; "r" real (15 significant digits, "." separator, ".0" added to a
// whole number, "E" and the exponent below 0.00001 or beyond 15 digits); "a" scope and index of a
// reference; '"' and the string's bytes to the end of the line; "l" count, the elements, then
// "]". A string holding CR or LF is written as "'" and its bytes with "\" doubled, CR as "\r" and
// LF as "\n"; every other string is written unchanged after its '"'.
#include <filesystem>
#include <string>
#include <string_view>

#include "zuve/script_value.hpp"

namespace vnta {

// The message shown when the saved script's instructions differ from the loaded script's.
inline constexpr std::string_view zuve_state_mismatch_message =
    "Saved game will load, but mission script will NOT RUN. Reason: this version of the game "
    "contains different mission script, incompatible with your saved game.";

// The file's text for the script held ("NOT_COMPILED" alone when none is loaded).
std::string zuve_state_text();
// Writes the file at a path on disk (a temporary file renamed on success).
void save_zuve_state(const std::filesystem::path& path);

// Restores the state from the file's text into the loaded script.
void load_zuve_state_text(std::string_view text);
// Reads the file through the data-file layer; EInOutError when it is missing.
void load_zuve_state(std::string_view name);

// One value's lines, each ended by CR LF.
void write_zuve_value(std::string& out, const tzuvevalue& value);
// The text of a real as the file holds it, without its "r".
std::string zuve_real_text(double x);

}  // namespace vnta
