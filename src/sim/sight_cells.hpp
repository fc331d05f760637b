#pragma once
// The fields of the map's hexes that a sight spread reads are kept packed beside the hex records
// (sim/sight.cpp). Heights follow the map's serial (world/hex_heights.hpp); the unit placement
// reports the rest where it writes it.
#include <cstdint>

namespace vnta {

// A building that sight does not pass (building_blocks_sight) now covers the hex, or no longer
// does; outside the map nothing happens.
void set_hex_sight_blocker(int32_t x, int32_t y, bool blocks);
// The hex's environment object was written (one or none).
void note_hex_env_object(int32_t x, int32_t y);

}  // namespace vnta
