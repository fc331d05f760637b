#include "sim/sight.hpp"

namespace vnta {

// The sight counters are not kept yet: sight spreading joins these bodies. Until then no unit
// adds sight, so every hex stays unseen by every side and `seen_by` holds only the own side's
// mark that placement sets.
void unit_sight(pjednotka /*unit*/, bool /*adding*/) {}

void unit_sight_both_hexes(pjednotka unit, bool adding) {
    if (!unit) return;
    unit_sight(unit, adding);
    if (!unit->moving) return;
    const int32_t x = unit->x, y = unit->y;
    const uint8_t dir = unit->dir;
    unit->x = unit->move_x;
    unit->y = unit->move_y;
    unit->dir = unit->move_dir;
    unit_sight(unit, adding);
    unit->x = x;
    unit->y = y;
    unit->dir = dir;
}

void refresh_sight_source_radii() {}

}  // namespace vnta
