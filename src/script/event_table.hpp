#pragma once
// The 62 script events: their names, which the lexer turns into event tokens, and the number of
// parameters that a handler of each declares. Both are part of the compiled language.
#include <array>
#include <cstdint>
#include <string_view>

namespace vnta {

inline constexpr int32_t zuve_event_count = 62;

// Entry n - 1 belongs to event n.
extern const std::array<std::string_view, zuve_event_count> zuve_event_names;
extern const std::array<int32_t, zuve_event_count> zuve_event_param_counts;

// The number 1 to 62 of the event with this name (any letter case).
bool find_event_name(std::string_view name, int32_t& number);

}  // namespace vnta
