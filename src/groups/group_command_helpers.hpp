#pragma once
// The small types and operations the group-command kinds share: integer lists kept in script
// list chains, fixed integer lists of 200, places (none, a named area or a circle), strength
// records that sum the fighting power of units by unit class, the comparison of two strength
// records, and the save-stream forms of all of them. Main thread only.
#include <array>
#include <cstdint>

#include "zuve/script_value.hpp"
#include "sim/value_previews.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// ---- Integer lists in script list chains (a nil head is the empty list) ----
int32_t list_length(const tzuvelistitem* head);
// Releases each element's value and frees it; the head becomes nil.
void free_list_elements(tzuvelistitem*& head);
bool list_contains_int(int32_t value, const tzuvelistitem* head);
// The most elements a list of a group command holds (as many as there can be units), so that
// every list the commands build reads back from a saved game.
inline constexpr int32_t list_capacity = max_units;
// Frees the target's elements, then builds a chain of integer elements holding the integer views
// of the source's elements, in order; no more than list_capacity of them.
void copy_list_as_ints(const tzuvelistitem* source, tzuvelistitem*& target);
// Puts a new integer element in front.
void list_push_int(int32_t value, tzuvelistitem*& head);
// Removes and frees the first element whose stored integer equals the value.
void list_remove_int(int32_t value, tzuvelistitem*& head);
bool list_remove_int_found(int32_t value, tzuvelistitem*& head);
// The count, then the integer views (line breaks as save_intlist).
void save_list(const tzuvelistitem* head);
// Reads a count (0..list_capacity, else a load error) and that many integers into a new chain;
// the old chain is freed first.
void load_list(tzuvelistitem*& head);

// ---- Fixed integer lists ----
inline constexpr int32_t intlist_capacity = 200;
struct tintlist {
    int32_t count = 0;
    std::array<int32_t, intlist_capacity + 1> values{};  // 1..count used, index 0 unused
};
// Appends when the count is below 200, else nothing.
void intlist_add(tintlist& list, int32_t value);
bool intlist_contains(int32_t value, const tintlist& list);
// Removes the first entry equal to the value, closing the gap; false when absent.
bool intlist_remove(int32_t value, tintlist& list);
// True when already present; otherwise appends while there is room and answers false.
bool intlist_add_unique(int32_t value, tintlist& list);
// False at once when the count is above 200, else as intlist_add_unique.
bool intlist_add_unique_bounded(int32_t value, tintlist& list);
// Deletes the entry at a 1-based position, closing the gap; false outside 1..count.
bool intlist_delete_at(int32_t position, tintlist& list);
void intlist_clear(tintlist& list);
void save_intlist(const tintlist& list);
// A count outside 0..200 fails the load.
void load_intlist(tintlist& list);

// ---- Optional values ----
// 0 for a negative value, else 1 and the value.
void save_opt_value(int32_t value);
// Flag 0 gives -1, flag 1 reads the value; any other flag leaves the target and reads no more,
// except in the editor, where it raises the load error "Load error.".
void load_opt_value(int32_t& target);

// ---- Places ----
inline constexpr uint8_t place_none = 0;
inline constexpr uint8_t place_area = 1;
inline constexpr uint8_t place_circle = 2;
struct tplace {
    uint8_t kind = place_none;
    int32_t area = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t radius = 0;
};
// A list gives no place, or a circle [x, y, radius] when it has at least three elements; any other
// value names an area by its integer view.
void place_from_var(tplace& place, const tzuvevalue& value);
// A person inside a vehicle or building is taken at its container's hex. An area that does not
// exist holds nothing.
bool unit_in_place(const tclovek* unit, const tplace& place);
void save_place(const tplace& place);
void save_place_kw(uint8_t keyword, const tplace& place);
// A kind other than 0..2 fails the load.
void load_place(tplace& place);

// ---- Kind blocks ----

// A keyword line with one integer.
void save_int_line(uint8_t keyword, int32_t value);
// A keyword line with one boolean.
void save_bool_line(uint8_t keyword, bool value);
// The load error for a keyword that has no place in a kind block: unknown, the end of the data,
// or out of place.
[[noreturn]] void refuse_specs_keyword(uint8_t keyword);
// Reads an integer that must lie in lo..hi; else the load error names `what` and the value.
int32_t load_int_within(const char* what, int32_t lo, int32_t hi);
// Reads an integer that must fit 16 bits.
int16_t load_int16_value();

// ---- Strength ----
// reff[row][column]: row = unit class of the counted units (1 persons and mastodons, 2 other
// vehicles, 3 buildings), column = target class 1..3; indices 0..2 here.
struct tstrength {
    std::array<std::array<int32_t, 3>, 3> reff{};
    std::array<int32_t, 3> ceff{};  // row sums
    int32_t sum = 0;
};
// Where the unit properties come from: the unit's derived values (get_unit_properties); tests put
// their own. Nil gives zeros (a unit adds no strength).
extern tunitproperties (*unit_properties_hook)(pjednotka unit);

void clear_strength(tstrength& s);
// The three components (weight times the attack value against each target class).
std::array<int32_t, 3> strength_components(int32_t health, const tunitproperties& p);
std::array<int32_t, 3> unit_strength(pjednotka unit);
// Adds the components to the row of the class (1..3 only), their sum to the row's ceff and to sum.
void add_strength(tstrength& s, int32_t unit_class, const std::array<int32_t, 3>& components);
void add_unit_strength(tstrength& s, pjednotka unit);
// How strong A is against B. A full comparison starts W1 at a third each; the two weight vectors
// keep their values after the call (one pair for the program, left alone by the early results),
// and the Attack command reads W2 as the last full call left it.
double strength_ratio(const tstrength& a, const tstrength& b);
extern std::array<double, 3> strength_w1;
extern std::array<double, 3> strength_w2;
// Puts both weight vectors back to their start (W1 a third each, W2 zero).
void reset_strength_weights();
void save_strength(const tstrength& s);
// After "STRENGTH" has been read: keywords up to "END_OF_DEFINITION"; others are skipped.
void load_strength(tstrength& s);

}  // namespace vnta
