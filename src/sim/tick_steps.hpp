#pragma once
// The steps of the game tick that belong to rules not built yet. Each is declared under its
// owner's name with an empty body in tick_steps.cpp; the owner fills it in (moving the body to
// its own file and its declaration to its own header), so GameTick needs no change:
//   StepAllUnits                              the step of all units
//   update_charges, process_pending_hits      charges and queued hits
//   update_health, age_corpses                health, bleeding and dying; ageing of wrecks
//   decay_side_contacts                       side contacts
//   process_dead_units                        destruction of dead units
//   check_mission_end, end_mission            the end-of-mission check and acting on its result
//   mc_step_all                               the step of every active group command
// The timed sight sources expire in sim/sight.hpp. Main thread only.
#include <cstdint>

#include "sim/sight.hpp"

namespace vnta {

void StepAllUnits();
void update_charges();
void process_pending_hits();
void update_health();
void age_corpses();
void decay_side_contacts();
void process_dead_units();
// The mission's end state (0 while it runs).
int32_t check_mission_end();
void end_mission();
void mc_step_all();

}  // namespace vnta
