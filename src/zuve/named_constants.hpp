#pragma once
// The named constants of the script language: 403 (name, value) pairs built into the program,
// sorted without regard to letter case. They name the game's enumerations (unit kinds, classes,
// building kinds, technologies, filter keywords, options ...). The data file
// "ZUVE\Constants.dat" lists the same pairs for script writers; its date takes part in the
// validity test of compiled-code caches.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zuve/sorted_name_list.hpp"

namespace vnta {

inline constexpr int32_t zuve_named_constant_count = 403;
inline constexpr std::string_view zuve_constants_file_name = "ZUVE\\Constants.dat";

// The sorted list, built on first use.
const SortedNameList& zuve_named_constants();
bool find_named_constant(std::string_view name, int32_t& value);

// The built-in pairs in the order of their groups (as the constants file lists them).
const std::vector<std::pair<std::string_view, int32_t>>& named_constant_table();

// Reads a constants file through the data-file layer: words in pairs, a name (a letter or "_",
// then letters, digits and "_") and a decimal value; brace comments are skipped. Throws
// EInOutError when the file is absent or malformed, naming the file and the line.
std::vector<std::pair<std::string, int32_t>> load_named_constants_file(std::string_view name);

}  // namespace vnta
