#pragma once
// The unit-identifier list: every map unit's script identifier with its unit number, sorted
// without regard to letter case. The lexer turns these identifiers into integer constants.
#include <cstdint>
#include <optional>
#include <string_view>

#include "zuve/sorted_name_list.hpp"

namespace vnta {

// Absent until built (or read from a saved game); freed before a game or mission is loaded.
extern std::optional<SortedNameList> unit_identifiers;

// Builds the list from the world's units in unit-number order, so that of two units with the
// same identifier the lower number remains.
void build_unit_identifiers();
void free_unit_identifiers();
bool find_unit_identifier(std::string_view name, int32_t& unit);

}  // namespace vnta
