#pragma once
// The module list and the library list of a mission folder: two keyword text files naming the
// script modules and libraries that the compiler takes, in order.
//
//   SOURCE_CODES
//     ENABLED main
//     DISABLED old_tests
//   END_OF_SOURCE_CODES
//
// The readers fill the compiler's lists (zuve_module_lists, zuve/lexer.hpp): a module entry as
// "+" or "-" followed by its name, a library entry by its name alone; the writers store them
// back. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.hpp"

namespace vnta {

// Empties the module list and fills it from the file (a data name). An empty file gives an empty
// list; a missing file ("<file> not found") or one that begins with another word than
// "SOURCE_CODES" raises EMissionLoadError. A word other than "ENABLED", "DISABLED" or
// "END_OF_SOURCE_CODES" inside the list (the end of the file too) raises EMissionLoadError
// "<file>:<line>: END_OF_SOURCE_CODES expected but '<word>' found"; a name that is no plain
// relative name raises EPathError.
void read_module_list(std::string_view file_name);
// The same for the library list.
void read_library_list(std::string_view file_name);

// Reads the entries after "SOURCE_CODES" up to "END_OF_SOURCE_CODES" from an open file and appends
// them to `list`, each with its "+" or "-" mark when `marked`, else the name alone. `file_name`
// names the file in the errors.
void read_source_code_entries(tsoubor& f, std::string_view file_name, bool marked, std::vector<std::string>& list);

// Writes "sources.txt" into the mission folder (a data folder name ending in a separator) from
// the module list: each entry "ENABLED" when it begins with "+", else "DISABLED", then its name
// without the mark. A name that holds a blank is written quoted.
void write_sources_list(std::string_view folder);
// Writes "libarysources.txt" into the folder from the library list, every entry "ENABLED".
void write_library_list(std::string_view folder);

}  // namespace vnta
