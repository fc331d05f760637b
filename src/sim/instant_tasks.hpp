#pragma once
// The instant tasks of the action choice: tasks carried out at once when they come to the head
// of an idle unit's list (a wait, an animation, a mode switch, a link, a research or production
// order, a rebuild or upgrade, lying down, getting out ...), after which the task is gone (or,
// for a repeating task, moved to the end of the list). Called by choose_unit_action only. Main
// thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Carries out the unit's head task when its letter is an instant task; false (nothing done)
// for any other letter.
bool run_instant_task(pjednotka unit);

// The person's placed charge goes off at the next count-up of the charges when it still waits;
// the head task is dropped and the person's charge number cleared.
void fire_charge(pjednotka person);

// Language texts of the refusals.
inline constexpr int32_t text_cannot_pay = 455;
inline constexpr int32_t text_computer_limit = 411;
inline constexpr int32_t text_computer_limit_top = 412;
inline constexpr int32_t text_remote_limit = 413;
inline constexpr int32_t text_remote_limit_top = 414;

}  // namespace vnta
