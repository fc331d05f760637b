/*
 * Reads definition words that become parts of data names and reports those that
 * platform::is_plain_relative_name rejects.
 */
#include "world/def_data_names.hpp"

#include "platform/paths.hpp"
#include "world/definition_loader.hpp"

namespace vnta {

void check_data_name_word(std::string_view word, std::string_view keyword, std::string_view section) {
    if (word.empty() || is_end_word(word) || platform::is_plain_relative_name(word)) return;
    definition_error(std::string(keyword) + " " + std::string(word) + " is no plain data name in " +
                         std::string(section),
                     gameinit_file.line);
}

// Returns the word unchanged; it may be empty, since the check lets an empty word through.
std::string read_data_name_word(std::string_view keyword, std::string_view section) {
    std::string word = gameinit_word();
    check_data_name_word(word, keyword, section);
    return word;
}

}  // namespace vnta
