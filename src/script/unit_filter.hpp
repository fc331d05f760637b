#pragma once
// The unit filter language: a filter is a nested script list of f_ keywords and their
// parameters, tested against one unit at a time. The shape of the list is the grammar:
//   []                       every unit
//   [f_and, item, ...]       all items hold (no items: true)
//   [f_or, item, ...]        one item holds (no items: false)
//   [item, ...]              as f_and when the first element is a list or f_not
//   [keyword, parameter...]  one condition
// where an item is any number of f_not followed by one sub-filter (a list); an odd number of
// f_not negates it. Malformed places report "Filter error: ...  Result set to false" to the
// calling thread and make the filter false there. Main thread only.
#include <cstdint>
#include <functional>
#include <string_view>

#include "zuve/script_value.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t f_and = 1;
inline constexpr int32_t f_or = 2;
inline constexpr int32_t f_not = 3;
inline constexpr int32_t f_type = 21;
inline constexpr int32_t f_side = 22;
inline constexpr int32_t f_nation = 23;
inline constexpr int32_t f_lives = 24;
inline constexpr int32_t f_class = 25;
inline constexpr int32_t f_sex = 26;
inline constexpr int32_t f_minskill = 28;
inline constexpr int32_t f_maxskill = 29;
inline constexpr int32_t f_btype = 30;
inline constexpr int32_t f_chassis = 31;
inline constexpr int32_t f_engine = 32;
inline constexpr int32_t f_control = 33;
inline constexpr int32_t f_weapon = 34;
inline constexpr int32_t f_bweapon = 35;
inline constexpr int32_t f_ok = 50;
inline constexpr int32_t f_alive = 51;
inline constexpr int32_t f_placed = 52;
inline constexpr int32_t f_ready = 53;
inline constexpr int32_t f_inside = 54;
inline constexpr int32_t f_driving = 55;
inline constexpr int32_t f_outside = 56;
inline constexpr int32_t f_constructed = 57;
inline constexpr int32_t f_empty = 58;
inline constexpr int32_t f_occupied = 59;
inline constexpr int32_t f_hastask = 60;
inline constexpr int32_t f_linked = 61;
inline constexpr int32_t f_enemy = 81;
inline constexpr int32_t f_ally = 82;
inline constexpr int32_t f_neutral = 83;
inline constexpr int32_t f_dist = 91;
inline constexpr int32_t f_distxy = 92;
inline constexpr int32_t f_inarea = 95;
inline constexpr int32_t f_exceptarea = 96;
inline constexpr int32_t f_see = 101;

// Sub-filters nested deeper than this are reported as malformed ("nesting too deep"), so a
// script cannot exhaust the stack with a list wrapped a million times.
inline constexpr int32_t max_filter_depth = 200;

// Whether the unit matches the filter whose first element is `filter` (nil: the empty list).
bool unit_matches_filter(const tclovek& unit, const tzuvelistitem* filter);
// Whether unit number n (1..2000, existing and placed) stands in scenario area a; a person
// inside a vehicle or building counts at its container's hex.
bool unit_in_area(int32_t n, int32_t area);
// The placed units 1..jednotky_max_id that match the filter, in ascending number.
void filter_all_units(const tzuvelistitem* filter, const std::function<void(pjednotka)>& found);
// The units standing at a hex of area n that match the filter, in map order (row by row from
// the top, each row from the left); a unit covering several hexes counts once, at its own hex.
// Nothing for an unknown area. People inside others are not on the map and are not found.
void filter_units_in_area(int32_t area, const tzuvelistitem* filter, const std::function<void(pjednotka)>& found);
// Reports "Filter error: " + text + "  Result set to false" as a runtime error of the calling
// thread.
void report_filter_error(std::string_view text);

}  // namespace vnta
