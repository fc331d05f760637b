#pragma once
// Derived unit values: speed, armour, sight range, hiding level, attack values and fire ranges,
// recomputed whenever something they depend on changes; and the crew and remote-control upkeep
// around them. Main thread only.
#include "world/unit_record.hpp"

namespace vnta {

// Recomputes the unit's derived values from its definitions, crew, state and side.
void update_unit_stats(pjednotka unit);
// For a remote operator: remote_count := the placed vehicles he controls (true); otherwise 0
// (false). When the count changed or is not 0, each of his vehicles is taken off the map,
// recomputed and entered again; with a count of 0 their remote_driver is cleared.
bool count_remote_vehicles(pjednotka person);

}  // namespace vnta
