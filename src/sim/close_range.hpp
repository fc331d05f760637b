#pragma once
// Close range: what a unit reaches from where it stands (the contact weapons' reach test) and the
// objects in front of and around a vehicle that it may run over or aim at. Main thread only.
#include <cstdint>

#include "world/environment_objects.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Whether the unit reaches (x, y) (or the unit standing there) from where it stands, by its
// kind; only while its action is 0, 9, 11, 32, 39, 40 or 50. An idle tiger turns around towards
// a target at facing + 2.
bool in_close_reach(pjednotka unit, int32_t x, int32_t y);
// The environment object on the first of the hexes ahead-left, ahead and ahead-right of the
// hex in front of the vehicle; nil when none.
tenvironment_object* object_in_front(pjednotka vehicle);
// Rings 2..radius about the vehicle: the first target object for which a draw from random
// stream 6 (of 100) exceeds 70; one draw per such object met. Nil when none.
tenvironment_object* random_object_nearby(pjednotka vehicle, int32_t radius);

}  // namespace vnta
