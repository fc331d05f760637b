#include "world/unit_stats.hpp"

#include "sim/unit_placement.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// The derived values are not computed yet: the tables that turn definitions, skills and upgrades
// into them join this body. Until then a unit keeps the values its creator or a test gave it.
void update_unit_stats(pjednotka /*unit*/) {}

bool count_remote_vehicles(pjednotka person) {
    if (!person) return false;
    const bool operator_ok = is_remote_operator(person);
    const uint8_t before = person->remote_count;
    int32_t count = 0;
    if (operator_ok) {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka v = Jednotky[static_cast<size_t>(id)];
            if (v && v->kind == kind_vehicle && v->placed && v->remote_driver == person) ++count;
        }
    }
    person->remote_count = static_cast<uint8_t>(count > 255 ? 255 : count);
    if (person->remote_count != before || person->remote_count != 0) {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka v = Jednotky[static_cast<size_t>(id)];
            if (!v || v->kind != kind_vehicle || v->remote_driver != person) continue;
            if (person->remote_count == 0) v->remote_driver = nullptr;
            if (!v->placed) continue;
            vacate_unit_hexes(v, true);
            update_unit_stats(v);
            occupy_unit_hexes(v, true);
        }
    }
    return operator_ok;
}

}  // namespace vnta
