#pragma once
// The fields of the map's hexes that a sight spread reads are kept packed beside the hex records
// (sim/sight.cpp). Heights follow the map's serial (world/hex_heights.hpp); the unit placement
// and the world-state reader report the rest where they write it.
#include <cstdint>

namespace vnta {

// The hex's occupant was written: whether a unit covers it, and whether that is a building sight
// does not pass (building_blocks_sight); outside the map nothing happens.
void note_hex_occupant(int32_t x, int32_t y);
// The hex's environment object was written (one or none), or its element changed in place.
void note_hex_env_object(int32_t x, int32_t y);

}  // namespace vnta
