#pragma once
// The step of one unit (step_unit): its counters, the completion of its current action when the
// progress has reached the duration, the choice of the next action for an idle unit and the
// per-tick work of the action. Called by the step of all units for placed units only. Main
// thread only. What it shows and sounds goes through unit_step_hooks (sim/step_setup.hpp).
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t idle_warning_ticks = 4200;
inline constexpr int32_t last_action_code = 60;
inline constexpr int32_t fuel_per_resource_unit = 3334;
inline constexpr int32_t last_attacker_memory = 350;

void step_unit(pjednotka unit);
// Ends the current action (progress = duration) and carries out what its completion does.
void finish_unit_action(pjednotka unit);

}  // namespace vnta
