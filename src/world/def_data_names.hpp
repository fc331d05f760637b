#pragma once
// Definition words that become parts of data names (picture sets, sounds, music files). The
// definition files may come from a mod, so each such word must keep the name inside the data: it
// is refused unless it is empty or a plain relative name (no root, drive or ".." component).
#include <string>
#include <string_view>

namespace vnta {

// A definition error "<keyword> <word> is no plain data name in <section>" for a word that is
// neither empty, nor the end word (which the next read reports), nor a plain relative name.
void check_data_name_word(std::string_view word, std::string_view keyword, std::string_view section);

// Reads a word of the definition file and checks it as above.
std::string read_data_name_word(std::string_view keyword, std::string_view section);

}  // namespace vnta
