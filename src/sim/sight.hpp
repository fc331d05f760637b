#pragma once
// Sight and fog of war: what the placement rules call. Each unit with sight adds to the per-side
// sight counters (`thex::sight_count`) of the hexes it sees and takes the amount back when it
// moves, dies or leaves the map. Main thread only.
#include "world/unit_record.hpp"

namespace vnta {

// Adds (or removes) the unit's sight for the fog side of its side from its hex; nothing for a
// sight range of -1. The counts are up to date when it returns.
void unit_sight(pjednotka unit, bool adding);
// unit_sight at the unit's hex and, while it is between two hexes, again at its second hex with
// the second direction.
void unit_sight_both_hexes(pjednotka unit, bool adding);
// Every permanent sight source without the fixed flag takes its radius anew from its side.
void refresh_sight_source_radii();

}  // namespace vnta
