#pragma once
// The unit's own reactions between orders, run by the action choice for an idle unit: workers
// heal, repair, help build and carry crates next to them, soldiers attack the target the weapon
// logic found, units in unit mode look for targets and go back to their guard post or follow
// their leader, units asked to make way step aside, and idle people and creatures move about now
// and then. All draws use random stream 6. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Guard weights by hex distance 0..7 (0 from 8 hexes on).
inline constexpr int32_t guard_weight(int32_t distance) { return distance >= 0 && distance < 8 ? 128 >> distance : 0; }

// The unit's AI step (the action choice calls it before carrying out the head task).
void ai_step(pjednotka unit);
// Reactions of a unit without tasks: the look for targets in unit mode (every 20 ticks of
// progress), otherwise the class reactions (every 15).
void idle_reaction(pjednotka unit);
void class_reactions(pjednotka unit);
void person_reactions(pjednotka person);
void cargo_bay_reactions(pjednotka vehicle);
// The way back to the guard post, or after the followed unit, after DELAY checks away.
void guard_return(pjednotka unit);
// The idle moves of a person (every fourth tick); creatures follow their own rules.
void person_idle(pjednotka person);
// A step to a neighbour chosen by the guard weights of its distance to the guard post.
void wander_near_guard(pjednotka person);

// Neighbour finders: the match in the highest direction of the six neighbours, or nil.
pjednotka find_adjacent_patient(pjednotka unit);
pjednotka find_adjacent_damaged_vehicle(pjednotka unit);
pjednotka find_adjacent_building_to_repair(pjednotka unit);
pjednotka find_adjacent_unfinished_building(pjednotka unit);
// These two look further out for the big vehicles (two or three hexes straight out).
pjednotka find_adjacent_crate(pjednotka unit);
pjednotka find_adjacent_depot(pjednotka unit);

// Installs the AI step and the clear-way services in the action choice and the journeys.
void install_unit_ai();

}  // namespace vnta
