#include "sim/sight.hpp"

namespace vnta {

// The sight counters are not kept yet: sight spreading joins these bodies. Until then no unit
// adds sight, so every hex stays unseen by every side and `seen_by` holds only the own side's
// mark that placement sets.
void unit_sight(pjednotka /*unit*/, bool /*adding*/) {}

void unit_sight_both_hexes(pjednotka unit, bool adding) {
    at_both_positions(unit, [&] { unit_sight(unit, adding); });
}

void refresh_sight_source_radii() {}

}  // namespace vnta
