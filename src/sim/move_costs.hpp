#pragma once
// Movement costs of a hex: the person cost table and the vehicle cost table (built once from
// fixed constants) applied to the per-hex terrain values of the map cells (blocking flags,
// ground mix, vehicle terrain indices, slope, ground type). 0 means impassable. The per-hex
// values themselves are derived when a map's terrain is prepared. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Ground multiplier of ground type g (0..19; other types 1).
int32_t ground_multiplier(int32_t ground_type);
// Person cost table entry T[direction 0..5][slope 0..53][ground mix 0..64].
int16_t person_cost_entry(int32_t dir, int32_t slope, int32_t ground_mix);
// Vehicle cost table entry V[movement type 1..7][slope index 0..18][ground factor 1..20]; 0
// outside these ranges.
int16_t vehicle_cost_entry(int32_t move_type, int32_t slope_index, int32_t ground_factor);

// Person terrain cost of entering the hex moving in direction dir (0..5); 0 when blocked for
// persons or closed.
int32_t hex_terrain_cost(int32_t col, int32_t row, int32_t dir);
// 0 outside the map; -1 when a unit stands on the hex; else hex_terrain_cost (direction 6: the
// hex's own slope direction).
int32_t hex_move_cost(int32_t col, int32_t row, int32_t dir);
// Vehicle terrain cost of moving from the hex in direction dir (6: the hex itself) for the
// movement type.
int32_t vehicle_terrain_cost(int32_t col, int32_t row, int32_t dir, int32_t move_type);
// 0 when (col, row) is outside the map; -1 when the test hex holds a unit or a ring bit; else the
// vehicle terrain cost for the unit's movement type.
int32_t unit_hex_move_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t test_col, int32_t test_row);
// The radius-2 footprint: the hex and its six neighbours (the test hex shifted alike); 0 when
// any is impassable, -1 when any is occupied, else the largest cost.
int32_t wide_unit_area_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t test_col, int32_t test_row);

}  // namespace vnta
