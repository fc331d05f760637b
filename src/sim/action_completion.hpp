#pragma once
// What the completion of each action does (finish_unit_action in sim/unit_step.hpp calls
// complete_unit_action), a finished vehicle leaving its factory and the parts of a multi-part
// vehicle following it. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Carries out the completion of the unit's action (progress = duration). True when the unit's
// step ends with it (a vehicle finished in its factory).
bool complete_unit_action(pjednotka unit);

// A factory in action 24 lets its finished vehicle out 4 or 5 hexes in front of it, with a driver
// from its occupants for a manually driven one. False when the vehicle cannot be made there.
bool release_built_vehicle(pjednotka factory);

// Places the nine part records of a multi-part vehicle (vehicle type 2) around it: each part's
// two offsets (sixteenths of a hex backwards, halves of a hex sideways) are turned by the
// vehicle's direction; the parts copy its direction and weapon direction.
void move_behemoth_parts(pjednotka vehicle);

// The chassis of the behemoth a building of kind 37 turns into: the first chassis definition of
// vehicle type 2; 0 when there is none.
int32_t behemoth_chassis(int32_t nation);

// A person marked contaminated by action 47 (the marker byte `spare_byte_32` holds it).
inline constexpr uint8_t contaminated_mark = 127;

}  // namespace vnta
