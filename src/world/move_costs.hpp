#pragma once
// Movement costs of a hex: the person cost table and the vehicle cost table (built once from
// fixed constants) applied to the per-hex terrain values of the map cells (blocking flags,
// ground mix, vehicle terrain indices, slope, ground type; sim/terrain_data.hpp derives them).
// 0 means impassable. Main thread only.
//
// Person table T[direction 0..5][slope 0..53][ground mix 0..64]: slope = class j * 8 +
// direction k (k 0..5; the entries of k 6 and 7 stay 0), mix = uprightness m * 16 + grass level
// l, entry 64 is 0. With b = (i - k + 6) mod 6 folded 4 -> 2, 5 -> 1 (0: straight up the slope),
// the slope factor F[j][b] and the grass cost G = m (U - D) / 3 + D, U = 100 + 6 l, D = 100 + 2 l:
// T = G * F / 10 * 0.25 in long double, rounded halves to even.
// Vehicle table V[movement type 1..7][slope index 0..18][ground factor 1..20] = C[t][s] * 0.25 *
// g / 4, rounded alike. A vehicle terrain index packs slope index * 64 + ground factor; 1216 is
// blocked.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t vehicle_index_blocked = 1216;
inline constexpr int32_t ground_mix_impassable = 64;

// Movement types of vehicles (the chassis MOVEMENT_TYPE).
inline constexpr int32_t move_wheeled = 1;
inline constexpr int32_t move_tracked = 2;
inline constexpr int32_t move_halftracked = 3;
inline constexpr int32_t move_foot = 4;
inline constexpr int32_t move_special_wheel = 5;
inline constexpr int32_t move_special_tracks = 6;
inline constexpr int32_t move_hover = 7;

// Ground multiplier of ground type g: 4 1 1 0 0 2 0 1 3 for types 0..8, 1 for the others.
// 0 makes the ground impassable for everybody but hovercraft.
int32_t ground_multiplier(int32_t ground_type);
// Ground types 4, 5 and 8 (water for hovercraft).
bool water_ground(int32_t ground_type);
// Person cost table entry; 0 outside the ranges.
int16_t person_cost_entry(int32_t dir, int32_t slope, int32_t ground_mix);
// Vehicle cost table entry; 0 outside the ranges.
int16_t vehicle_cost_entry(int32_t move_type, int32_t slope_index, int32_t ground_factor);
// V for a packed vehicle terrain index; 0 for 1216 and for indices outside the table.
int16_t vehicle_index_cost(int32_t move_type, int32_t index);

// Person terrain cost of entering the hex moving in direction dir (0..5): 0 when the hex's
// person blocking bits (2, 3) or its closed flag are set, else T * the ground multiplier (kept
// to 16 bits). 0 outside the map.
int32_t hex_terrain_cost(int32_t col, int32_t row, int32_t dir);
// 0 outside the map; direction 6 means the hex's own slope direction; -1 when a unit stands on
// the hex; else hex_terrain_cost.
int32_t hex_move_cost(int32_t col, int32_t row, int32_t dir);

// Vehicle terrain cost of moving from the hex to its neighbour D in direction dir (6: the hex
// itself) for the movement type: 0 when D is off the map, its vehicle blocking bits (0, 1) or
// its closed flag are set. A hovercraft entering water pays 25. Else V of D's index for dir;
// when that is 0 for a hovercraft, D's six neighbours in the map decide: a unit or an
// environment object on any gives 0, water on any gives 50 (the bank beside water).
int32_t vehicle_terrain_cost(int32_t col, int32_t row, int32_t dir, int32_t move_type);
// The crushing variant (vehicles with weapon 12) and the walker variant (behemoths), for the
// destination D as above: 0 off the map, when D is closed or its hex kind is not 1..3. With D's
// vehicle blocking bits clear, V of D's index. Otherwise only environment objects may be
// crushed: an object on D with DESTROY costs 25; without an object on D, each neighbour of D
// (not blocked) holding an object decides: a non-destructible one makes the step 0, a
// destructible one costs 35 for dir 6 or dir = facing, else 50 (walker: always 75); that cost
// counts only when D's ground mix is not 64.
int32_t crushing_terrain_cost(pjednotka unit, int32_t col, int32_t row, int32_t move_type, int32_t facing, int32_t dir);
int32_t walker_terrain_cost(pjednotka unit, int32_t col, int32_t row, int32_t move_type, int32_t dir);

// 0 when (col, row) is outside the map; -1 when the test hex holds a unit or edge bits; else the
// vehicle terrain cost for the unit's movement type (`_long`: the walker variant, used for the
// ten-hex footprint).
int32_t unit_hex_move_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t test_col, int32_t test_row);
int32_t unit_hex_move_cost_long(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t test_col, int32_t test_row);
// The nineteen-hex footprint: unit_hex_move_cost for the hex and its six neighbours (the test
// hex shifted alike); 0 when any is 0, -1 when any is occupied, else the largest cost.
int32_t wide_unit_area_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t test_col, int32_t test_row);

// Terrain cost for the unit by its size class: 1 and 2 the person cost (direction 6: the hex's
// slope direction); 3 to 5 the crushing (weapon 12), walker (behemoth) or plain vehicle cost
// with the unit's facing; others 0.
int32_t unit_terrain_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir);
// A vehicle that crushes environment objects (weapon 12).
bool crushes_objects(const tclovek& unit);

// Crate placement test: inside the map, no environment object, no unit and, unless a world state
// is being loaded (`world_loading`), a person cost other than 0 for the hex's slope direction.
bool crate_hex_free(int32_t col, int32_t row);

// Rounded ratio ((7 b - 1) div a) + 1 on unsigned 16-bit values: the ceiling of 7 b / a for
// b >= 1 (the duration of a step of cost b at speed a). Speed 0 gives 65535.
int32_t step_duration(int32_t speed, int32_t cost);

}  // namespace vnta
