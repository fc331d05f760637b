#pragma once
// Putting an existing unit onto the map and taking it off again the way the scripts' built-ins do
// it: with the arrival of people announced in advance, the materialisation, the bases of
// buildings, the grass and the time stamp; and off the map with its passengers and occupants.
// Both work on every peer alike (the arrival draws come from random stream 15). Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Puts the unit at its current position onto the map. Nothing for a unit that is placed or a
// person inside a vehicle or building. With `materialize`, a person while human prediction is on
// is not placed now: he arrives 525 ticks later (the game tick places him) and his arrival offset
// is drawn; any other unit materialises (action 21 for 30 ticks). Without, the unit stands idle.
void place_unit_on_map(pjednotka unit, bool materialize);
// Takes a placed unit off the map and keeps its record: its tasks go, a person leaves his vehicle
// or building, a vehicle's driver and a building's occupants stay inside and become unplaced, a
// building loses its base. Nothing for nil or an unplaced unit.
void remove_unit_from_map(pjednotka unit);

}  // namespace vnta
