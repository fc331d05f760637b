#include "sim/weapon_links.hpp"

namespace vnta {

// Beams and slowing fields are not laid yet: their rules join these bodies. Until then no unit
// has a beam or a field, so there is nothing to take back.
bool unlink_double_laser(pjednotka /*unit*/, pjednotka /*other*/, bool /*hide*/) { return false; }

void apply_time_lapser_field(pjednotka /*unit*/) {}

void remove_time_lapser_field(pjednotka unit) {
    if (!unit) return;
    unit->lapser_field_x = 0;
    unit->lapser_field_y = 0;
}

void rebuild_time_lapser_fields() {}

}  // namespace vnta
