#include "sim/tick_steps.hpp"

namespace vnta {

void StepAllUnits() {}
void update_charges() {}
void process_pending_hits() {}
void update_health() {}
void age_corpses() {}
void decay_side_contacts() {}
void process_dead_units() {}
int32_t check_mission_end() { return 0; }
void end_mission() {}
void mc_step_all() {}

}  // namespace vnta
