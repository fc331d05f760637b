#pragma once
// Health (`hp`, 0..1000) over time: the per-tick health step of every placed unit (regeneration,
// getting up, bleeding and dying of persons; damage and burning of vehicles and buildings), the
// ageing of corpses and one healing step. A person at 250 or below lies on the ground and bleeds
// unless stimulation drugs hold him up; a vehicle or building at 250 or below is damaged, stops
// working and burns down until it is repaired above 250 or reaches 0. `dying` keeps the state:
// 0 able or working, above 0 ticks since the fall or damage, below 0 dead or destroyed (the
// destruction of dead units removes it). Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t corpse_lifetime = 11000;

void update_health();
// At most one corpse, the first one old enough, goes per tick.
void age_corpses();
void heal_unit(pjednotka healer, pjednotka patient);
// Moves the unit one hex back (direction + 4) when that hex is free for it, else leaves it where
// it is; in both cases it leaves the map and enters it again. The direction used (6 for none)
// becomes its move step.
void step_back(pjednotka unit);

}  // namespace vnta
