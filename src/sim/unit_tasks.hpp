#pragma once
// Task operations of the unit step that go beyond the list operations: sending a loaded carrier
// to unload, walking near a task's target first, fleeing from a hex, teleporting, being thrown
// and a driver getting out. Teleport and throw draw from random stream 6. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// A loaded carrier (a person carrying material other than an artefact, a vehicle with a cargo
// total of 100 or more; with `force` any carrier) gets a front task 'V' to the hex of its side's
// nearest depot. False when the unit carries nothing by nature, or (after pushing and removing
// it again) when its side has no depot; true otherwise, also when nothing was pushed.
bool push_unload_task(pjednotka unit, bool force);
// A unit more than two hexes from the goal of its first task (the task's target, else its hex)
// gets a front task 'P' to that hex; false when it has no tasks or is near enough.
bool push_approach_task(pjednotka unit);
// The unit and the friendly persons and vehicles in free mode standing within `radius` rings
// of (col, row) get a front flee task '+' (x, y := the hex, param1 := radius); a unit whose
// first task is 'M' or 'p' gets none.
void push_flee_tasks(pjednotka unit, int32_t col, int32_t row, int32_t radius);
// Starts the teleport action (45) of a person or vehicle to (col, row) or, with a spread, to up
// to 100 random hexes near it. The unit keeps its place until the action moves it. False for nil,
// a zero column or row, no health, or no hex that fits.
bool start_teleport(pjednotka unit, int32_t col, int32_t row, int32_t spread);
// Throws a person or vehicle about `strength` hexes in direction `dir`, scattered sideways.
void throw_unit(pjednotka unit, int32_t strength, int32_t dir);
// The driver of the vehicle gets out onto a free hex next to it.
void eject_driver(pjednotka vehicle);

}  // namespace vnta
