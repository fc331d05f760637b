/*
 * Tests contact reach and looks for environment objects near a vehicle. Every search steps out
 * from the unit's hex along its facing, and the reach test compares each hex through reaches,
 * which can also match a large target by its occupant. The reach test is not purely a question: it
 * can turn a tiger around.
 */
#include "sim/close_range.hpp"

#include <algorithm>

#include "base/random_streams.hpp"
#include "sim/unit_placement.hpp"
#include "world/def_environment.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/sight_tables.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

thex* cell(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

const tdefenviroment* env_def(const tenvironment_object* obj) {
    if (!obj || obj->set < 1 || obj->set > def_enviroments_last) return nullptr;
    return &def_enviroments.elements[obj->set];
}

struct thexstep {
    int32_t x;
    int32_t y;
};

// Accepts directions outside 0..5, so callers can pass facing - 1 at facing 0 and get direction 5.
thexstep ahead(thexstep p, int32_t dir, int32_t count = 1) {
    const size_t d = static_cast<size_t>(((dir % 6) + 6) % 6);
    return {p.x + hex_dx[d] * count, p.y + hex_dy[d] * count};
}

// The target counts as reached on a reach hex: (x, y) itself, or (with `through_unit` only) a
// hex the unit standing on (x, y) also covers.
bool reaches(thexstep reach, int32_t x, int32_t y, bool through_unit) {
    const thex* h = cell(reach.x, reach.y);
    if (!h) return false;
    // With through_unit an exact match is not enough: the target hex must have an occupant that
    // also covers the reach hex, so empty ground fails.
    if (!through_unit && reach.x == x && reach.y == y) return true;
    const thex* target = cell(x, y);
    return target && target->occupant && h->occupant == target->occupant;
}

}  // namespace

bool in_close_reach(pjednotka unit, int32_t x, int32_t y) {
    if (!unit) return false;
    switch (unit->action) {
        case 0: case 9: case 11: case 32: case 39: case 40: case 50:
            break;
        default:
            return false;
    }
    const thexstep own{unit->x, unit->y};
    const int32_t f = unit->dir % 6;
    if (unit->kind == kind_person) {
        if (is_tiger(unit)) {
            // At facing 0 these are directions 4, 5, 0 and 1; the tiger's own hex is not among
            // them.
            for (int32_t k : {-2, -1, 0, 1}) {
                if (reaches(ahead(own, f + k), x, y, false)) return true;
            }
            const thexstep side = ahead(own, f + 2);
            if (side.x == x && side.y == y && (unit->action == 0 || unit->action == 9)) {
                // The hexes are given up under the old action and taken again under the new one,
                // so the change must stay between the two calls. Facing 0 gives action 4 and
                // facing 4 gives action 2, the opposite direction counted from 1. The answer is
                // still false for this call.
                vacate_unit_hexes(unit, true);
                unit->action = (f + 3) % 6 + 1;
                occupy_unit_hexes(unit, true);
                unit->action_progress = 1;
            }
            return false;
        }
        if (reaches(own, x, y, false)) return true;
        for (int32_t k = 0; k < 6; ++k) {
            if (reaches(ahead(own, k), x, y, false)) return true;
        }
        return false;
    }
    if (unit->kind != kind_vehicle) return false;
    // A single hex two steps ahead, with nothing nearer tested.
    if (is_mastodont(unit)) return reaches(ahead(own, f, 2), x, y, false);
    const thexstep front = ahead(own, f);
    if (has_chassis_look_12(unit)) {
        return reaches(own, x, y, false) || reaches(ahead(front, f - 1), x, y, false) ||
               reaches(ahead(front, f), x, y, false) || reaches(ahead(front, f + 1), x, y, false);
    }
    if (reaches(own, x, y, false)) return true;
    // For other vehicles, the front hex and the ring around it count only through an occupant;
    // their own hex also counts when empty.
    if (reaches(front, x, y, true)) return true;
    for (int32_t k = 0; k < 6; ++k) {
        if (reaches(ahead(front, k), x, y, true)) return true;
    }
    return false;
}

tenvironment_object* object_in_front(pjednotka vehicle) {
    if (!vehicle) return nullptr;
    const int32_t f = vehicle->dir % 6;
    const thexstep front = ahead({vehicle->x, vehicle->y}, f);
    for (int32_t k : {-1, 0, 1}) {
        const thexstep p = ahead(front, f + k);
        if (const thex* h = cell(p.x, p.y); h && h->env_object) return h->env_object;
    }
    return nullptr;
}

tenvironment_object* random_object_nearby(pjednotka vehicle, int32_t radius) {
    if (!vehicle) return nullptr;
    const tsighttables& t = sight_tables();
    const int32_t last = std::min(radius, sight_max_ring);
    // Ring 1 is left out, and a radius below 2 searches nothing and draws nothing.
    for (int32_t j = ring_start(2); j < ring_start(last + 1); ++j) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
        const thex* h = cell(vehicle->x + c.dx, vehicle->y + c.dy);
        if (!h || !h->env_object) continue;
        const tdefenviroment* def = env_def(h->env_object);
        // The draw comes last, so only destroyable objects use up stream 6; reordering the
        // conditions would change later draws.
        if (def && def->destroy && random_stream_6(100) > 70) return h->env_object;
    }
    return nullptr;
}

}  // namespace vnta
