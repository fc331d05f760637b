/*
 * Reads and writes the lists of script modules and libraries, kept in zuve_module_lists as plain
 * strings. Module entries are marked, carrying "+" or "-" in front for enabled or disabled, while
 * library entries are bare names. Reading and writing must use the same marking for a list,
 * because the writer strips the first character of a marked entry.
 */
#include "save/mission_sources.hpp"

#include "platform/paths.hpp"
#include "save/mission_loader.hpp"
#include "zuve/lexer.hpp"

namespace vnta {

// Expects the opening SOURCE_CODES to be consumed already and appends to the list without clearing
// it. It serves both list files and the block inside a mission description; file_name is used only
// in the error text.
void read_source_code_entries(tsoubor& f, std::string_view file_name, bool marked, std::vector<std::string>& list) {
    for (;;) {
        std::string word = soubor_read_word(f);
        if (word == "ENABLED" || word == "DISABLED") {
            std::string name = soubor_read_word(f);
            if (is_end_word(name)) name.clear();
            // The names become source paths of the mission folder.
            platform::require_plain_relative_name(name, "script module");
            // "DISABLED ai" is stored as "-ai" in a marked list and as "ai" in an unmarked one.
            list.push_back(marked ? (word == "ENABLED" ? "+" : "-") + name : name);
        } else if (word == "END_OF_SOURCE_CODES") {
            return;
        } else {
            // A text that ends early reports an empty word here instead of looping on.
            if (is_end_word(word)) word.clear();
            throw EMissionLoadError(std::string(file_name) + ":" + std::to_string(f.word_line) +
                                    ": END_OF_SOURCE_CODES expected but '" + word + "' found");
        }
    }
}

namespace {

void read_list(std::string_view file_name, bool marked, std::vector<std::string>& list) {
    list.clear();
    tsoubor f;
    soubor_open(f, file_name);
    // A list that cannot be read would leave the mission without its script.
    if (f.not_found) throw EMissionLoadError(std::string(file_name) + " not found");
    std::string word = soubor_read_word(f);
    if (word == "SOURCE_CODES") {
        read_source_code_entries(f, file_name, marked, list);
    } else if (!is_end_word(word)) {  // an empty file is an empty list
        // The quoted word is cut to 40 characters to keep the message short.
        throw EMissionLoadError(std::string(file_name) + ":" + std::to_string(f.word_line) +
                                ": SOURCE_CODES expected but '" + word.substr(0, 40) + "' found");
    }
    soubor_close(f);
}

}  // namespace

void read_module_list(std::string_view file_name) { read_list(file_name, true, zuve_module_lists.modules); }

void read_library_list(std::string_view file_name) { read_list(file_name, false, zuve_module_lists.libraries); }

namespace {

void write_list(std::string_view file_name, const std::vector<std::string>& list, bool marked) {
    tsoubor f;
    soubor_create(f, file_name);
    soubor_write_line(f, "SOURCE_CODES");
    soubor_indent(f, 2);
    for (const std::string& entry : list) {
        // Unmarked entries are written as ENABLED; a marked one needs its "+", so "-ai" becomes
        // "DISABLED ai".
        const bool enabled = !marked || (!entry.empty() && entry[0] == '+');
        soubor_write_word(f, enabled ? "ENABLED" : "DISABLED");
        soubor_write_line(f, marked && !entry.empty() ? std::string_view(entry).substr(1) : std::string_view(entry));
    }
    soubor_unindent(f, 2);
    soubor_write_line(f, "END_OF_SOURCE_CODES");
    soubor_close(f);
}

}  // namespace

void write_sources_list(std::string_view folder) {
    write_list(std::string(folder) + "sources.txt", zuve_module_lists.modules, true);
}

void write_library_list(std::string_view folder) {
    write_list(std::string(folder) + "libarysources.txt", zuve_module_lists.libraries, false);
}

}  // namespace vnta
