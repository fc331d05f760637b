/*
 * Fills the definition tables by running each file through one shared reader, gameinit_file. The
 * grammar loop skips to GAMEINIT, looks each following word up in the section table and lets the
 * matching reader consume its section from that same reader. Failures travel as exceptions: the
 * grammar loop closes the file, and the by-name entry point adds where the text came from. The
 * small readers at the end take words from the same stream, so they work only while a file is
 * open.
 */
#include "world/definition_loader.hpp"

#include <algorithm>
#include <typeinfo>

#include "base/data_files.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/def_techs.hpp"
#include "world/def_texts.hpp"
#include "world/def_vehicles.hpp"

namespace vnta {

tsoubor gameinit_file;

// Gives the hook a valid target from the start, so it can be called without a null test.
void no_loading_phase(int32_t, std::u16string_view) {}
loading_phase_fn loading_phase_hook = no_loading_phase;

namespace {

// Returns the address of the table element itself, not of a copy: note_definition_section_read
// turns that address into an index by subtracting the start of the table.
const tdefsection* find_section(std::string_view keyword) {
    for (const tdefsection& section : definition_sections())
        if (section.keyword == keyword) return &section;
    return nullptr;
}

// Skips an unknown section X up to its word "END_OF_" + X.
void skip_unknown_section(const std::string& keyword) {
    // Taken before the skipping starts, so a missing end word is reported at the unknown keyword
    // and not at the end of the file.
    const int32_t line = gameinit_file.line;
    const std::string end = "END_OF_" + keyword;
    for (;;) {
        std::string word = gameinit_word();
        if (word == end) return;
        if (is_end_word(word)) definition_error("Unknown identifier " + shown_word(keyword), line);
    }
}

// Reads the open definition file by the grammar and closes it.
void read_definition_grammar() {
    try {
        for (;;) {
            std::string word = gameinit_word();
            // The file ended before GAMEINIT appeared: it adds nothing and is no error.
            if (is_end_word(word)) {
                soubor_close(gameinit_file);
                return;
            }
            if (word == "GAMEINIT") break;
        }
        for (;;) {
            std::string word = gameinit_word();
            // Unlike the loop above, the end of the file is not accepted here: the end word
            // matches no section, goes to skip_unknown_section and ends in an error.
            if (word == "END_OF_GAMEINIT") break;
            if (const tdefsection* section = find_section(word)) {
                // Noted before the reader runs, so that tables left half filled by a failing
                // section are still cleared by clear_read_game_definitions.
                note_definition_section_read(*section);
                section->read();
            } else
                skip_unknown_section(word);
        }
    } catch (...) {
        // Errors that do not come through definition_error leave the file open; nothing reads
        // it after an error, so it is released here.
        soubor_close(gameinit_file);
        // Rethrows the same object with its type intact; read_game_definition_file chooses its
        // wording by that type.
        throw;
    }
    soubor_close(gameinit_file);
}

}  // namespace

// The order of the names matters: read_nation_word changes its rules once nations are defined, so
// "nations" comes before "buildings", "people" and "vehicles".
void load_game_definitions() {
    for (std::string_view name : definition_file_names) read_game_definition_file(name);
    for (std::string_view list : definition_text_list_names) read_definition_texts(list);
}

// Sides and nations count from 0, the other tables from 1, so an empty table of the latter kind
// shows as "1..0".
std::string definition_summary() {
    auto range = [](const char* what, int32_t first, int32_t last) {
        return std::string(what) + " " + std::to_string(first) + ".." + std::to_string(last);
    };
    return range("sides", 0, def_sides_max) + ", " + range("grounds", 1, def_grounds_max) + ", " +
           range("grass types", 1, def_grass_max) + ", " + range("nations", 0, def_nations_max) + ", " +
           range("classes", 1, def_classes_max) + ", " + range("buildings", 1, def_buildings_max) + ", " +
           range("chassis", 1, def_chassis_max) + ", " + range("weapons", 1, def_weapons_max) + ", " +
           range("environments", 1, def_enviroments_max) + ", " + range("technologies", 1, def_techs_max) +
           ", " + range("upgrades", 1, def_upgrades_max) + ", " + std::to_string(def_exclamation_texts.size()) +
           " exclamation texts";
}

void read_game_definition_file(std::string_view name) {
    std::string path = "data\\gameinit\\";
    path += name;
    path += ".txt";
    soubor_open(gameinit_file, path);
    // Errors name the file and where it came from (a pak, or a loose file); a conversion error
    // also gets the line it was found on.
    auto where = [&path] {
        // Three cases: no known origin gives the path alone, an origin ending in ".vtp" gives the
        // path and the pak, and a loose file gives its origin instead of the path.
        const std::string origin = data_file_origin(path);
        return origin.empty() ? " in " + path
               : origin.ends_with(".vtp") ? " in " + path + " of " + origin
                                          : " in " + origin;
    };
    const std::string at_line = " (at line ";
    try {
        read_definition_grammar();
    } catch (const EReadException& e) {
        // No line is added here, because definition_error has already put one into the message.
        throw EReadException(e.what() + where());
    } catch (const EConvertError& e) {
        // The file is closed by now, so this relies on the line counter keeping its value after
        // soubor_close.
        throw EConvertError(e.what() + at_line + std::to_string(gameinit_file.line) + ")" + where());
    } catch (const Exception& e) {
        // The handler also catches classes derived from Exception; they pass on unchanged, since
        // rebuilding them below would lose their type. Plain ones, such as the unknown nation of
        // read_nation_word, get line and file.
        if (typeid(e) != typeid(Exception)) throw;
        throw Exception(e.what() + at_line + std::to_string(gameinit_file.line) + ")" + where());
    }
    gameinit_file.not_found = false;
}

// Errors leave here without a file name, and conversion errors also without a line, as the
// wrapping is done only for named files.
void read_game_definition_text(std::string text) {
    soubor_open_text(gameinit_file, std::move(text));
    read_definition_grammar();
}

void definition_error(std::string_view message, int32_t line) {
    soubor_close(gameinit_file);
    throw EReadException(std::string(message) + " (at line " + std::to_string(line) + ")");
}

void unexpected_identifier(std::string_view word, std::string_view context) {
    definition_error("Unexpected identifier " + shown_word(word) + " in " + std::string(context),
                     gameinit_file.line);
}

std::string shown_word(std::string_view word) {
    return is_end_word(word) ? std::string("<end of file>") : std::string(word);
}

void check_def_range(int32_t value, std::string_view keyword, std::string_view section, int32_t low,
                     int32_t high) {
    // Both bounds are allowed values.
    if (value < low || value > high)
        definition_error(std::string(keyword) + " " + std::to_string(value) + " out of range in " +
                             std::string(section),
                         gameinit_file.line);
}

int32_t read_checked_int(std::string_view keyword, std::string_view section, int32_t low, int32_t high) {
    int32_t value = gameinit_int();
    check_def_range(value, keyword, section, low, high);
    return value;
}

void read_attack_row(tdefattack& row, std::string_view context) {
    row.min_range = 0;
    row.max_range = 0;
    row.anim[1] = 0;
    row.anim[2] = 0;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_ATTACK") return;
        if (word == "DAMAGE") {
            for (int i = 1; i <= 3; ++i) row.damage[i] = gameinit_int();
        } else if (word == "EFF") {
            for (int i = 1; i <= 3; ++i) row.eff[i] = gameinit_int();
        } else if (word == "FREQUENCY") {
            for (int i = 1; i <= 2; ++i) row.frequency[i] = gameinit_int();
        } else if (word == "ANIM") {
            for (int i = 1; i <= 3; ++i) row.anim[i] = static_cast<uint8_t>(gameinit_int());
        } else if (word == "RANGE") {
            // Leaves the minimum alone: it is 0 unless a MINMAX_RANGE came earlier in the same
            // block.
            row.max_range = gameinit_int();
        } else if (word == "MINMAX_RANGE") {
            row.min_range = gameinit_int();
            row.max_range = gameinit_int();
        } else {
            unexpected_identifier(word, std::string(context) + " ATTACK");
        }
    }
}

void read_hex_list(tshape& list) {
    const int32_t count = gameinit_int();
    list.items.clear();
    // Pairs are added as they are read: a count larger than the file holds ends at the end word
    // with the integer reader's error, never with a large allocation.
    for (int32_t i = 0; i < count; ++i) {
        tshapeitem item;
        // The cast wraps to 16 bits, so 65535 is stored as -1.
        item.x = static_cast<int16_t>(gameinit_int());
        item.y = static_cast<int16_t>(gameinit_int());
        list.items.push_back(item);
    }
}

uint8_t read_nation_word() {
    const std::string word = gameinit_word();
    if (def_nations_max < 1) {
        if (word == "American") return 1;
        if (word == "Arabian") return 2;
        if (word == "Russian") return 3;
        if (word == "Nature") return 0;
        throw Exception("unknown nation " + shown_word(word));
    }
    const std::string lower = platform::ascii_lower(word);
    // The empty test is needed because all_of is true for an empty word. "12" passes as digits and
    // then fails on its length; "0" and "8" are not taken as numbers and go on to the name search.
    // The bound is the table size, not the count of nations defined so far.
    if (!lower.empty() && std::all_of(lower.begin(), lower.end(), [](char c) { return c >= '1' && c <= '7'; })) {
        // A nation number; anything beyond the nation table would index past it.
        if (lower.size() > 1 || lower[0] - '0' > def_nations_last)
            definition_error("nation " + word + " out of range", gameinit_file.line);
        return static_cast<uint8_t>(lower[0] - '0');
    }
    for (int32_t n = 0; n <= def_nations_max; ++n) {
        const std::string& name = def_nations.nations[static_cast<size_t>(n)].name;
        // Drops the two characters "E(" and cuts at ")": "E(Americans)" becomes "americans", which
        // the word "American" matches through the added "s".
        std::string part = name.size() > 2 ? name.substr(2) : std::string();
        if (size_t close = part.find(')'); close != std::string::npos) part.resize(close);
        part = platform::ascii_lower(part);
        if (part == lower || part == lower + "s") return static_cast<uint8_t>(n);
    }
    throw Exception("unknown nation " + shown_word(word));
}

std::string bracketed_def_name(std::string_view name) {
    auto inside = [name](size_t start) {
        size_t close = name.find(')', start);
        return std::string(name.substr(start, close == std::string_view::npos ? std::string_view::npos
                                                                               : close - start));
    };
    // Tried first so that an "E(" part wins over an earlier bracket: "D(Wagen)E(Car)" gives "Car",
    // while "D(Wagen)" alone gives "Wagen".
    if (size_t open = name.find("E("); open != std::string_view::npos) return inside(open + 2);
    if (size_t open = name.find('('); open != std::string_view::npos) return inside(open + 1);
    return std::string(name);
}

}  // namespace vnta
