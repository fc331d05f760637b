#include "save/mission_sources.hpp"

#include "platform/paths.hpp"
#include "zuve/lexer.hpp"

namespace vnta {

void read_source_code_entries(tsoubor& f, bool marked, std::vector<std::string>& list) {
    for (;;) {
        std::string word = soubor_read_word(f);
        if (word == "ENABLED" || word == "DISABLED") {
            std::string name = soubor_read_word(f);
            if (is_end_word(name)) name.clear();
            // The names become source paths of the mission folder.
            platform::require_plain_relative_name(name, "script module");
            list.push_back(marked ? (word == "ENABLED" ? "+" : "-") + name : name);
        } else if (word == "END_OF_SOURCE_CODES") {
            return;
        } else {
            if (is_end_word(word)) word.clear();
            raise_compile_error("DESCRIPTION: END_OF_SOURCE_CODES expected but '" + word + "' found at " +
                                std::to_string(f.line));
        }
    }
}

namespace {

void read_list(std::string_view file_name, bool marked, std::vector<std::string>& list) {
    list.clear();
    tsoubor f;
    soubor_open(f, file_name);
    if (soubor_read_word(f) == "SOURCE_CODES") read_source_code_entries(f, marked, list);
    soubor_close(f);
}

}  // namespace

void read_module_list(std::string_view file_name) { read_list(file_name, true, zuve_module_lists.modules); }

void read_library_list(std::string_view file_name) { read_list(file_name, false, zuve_module_lists.libraries); }

}  // namespace vnta
