#pragma once
// What the Defend, Repair and Withdraw group commands share: giving a unit one task (alone or at
// the end of its list), a move to a place, and the small pieces of their save blocks. Main thread
// only.
#include <cstdint>

#include "groups/group_command_helpers.hpp"
#include "world/unit_record.hpp"

namespace vnta {

struct ttasknode;

// A task with the letter and target: with `single` it replaces the unit's whole list
// (set_single_task), else it is appended. Plan 0, as the commands' own tasks.
ttasknode* give_task(pjednotka unit, uint8_t letter, pjednotka target, bool single);
// A move 'M' to the place: a named area goes into the task's area field at position (0, 0), a
// circle gives its centre hex. Nothing (nil) for a place of kind none.
ttasknode* give_move_to_place(pjednotka unit, const tplace& place, pjednotka target, bool single);

}  // namespace vnta
