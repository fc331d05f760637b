/*
 * Finds the units standing on hexes an asker needs and hands them one shared request to step
 * aside. The public clearing functions each build a hex list with the reference hex first and pass
 * it to ask_all, which calls ask_to_clear_hex for the hexes after it. The request is created when
 * the first unit can take it, and each further unit is added as a holder. Units that cannot be
 * asked go to report_blocker instead.
 */
#include "sim/clear_way.hpp"

#include <vector>

#include "platform/error.hpp"
#include "world/task_list.hpp"
#include "world/def_buildings.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/shape.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

void (*mc_report_blocker)(int32_t mc_id, pjednotka unit, pjednotka blocker) = nullptr;

namespace {

using thexvector = std::vector<std::pair<int32_t, int32_t>>;

int32_t wrap6(int32_t d) { return ((d % 6) + 6) % 6; }

// The row comes first in hex_rows. A null result lets the ring walks skip hexes off the map.
const thex* cell(int32_t col, int32_t row) { return hex_outside_map(col, row) ? nullptr : &hex_rows[row][col]; }

bool is_head_target(pjednotka asker, pjednotka unit) { return asker->tasks && asker->tasks->target == unit; }

// Silent unless the blocker is in state 4, the asker belongs to a group command and the hook is
// installed.
void report_blocker(pjednotka asker, pjednotka blocker) {
    if (blocker->state == 4 && asker->mc_id != 0 && mc_report_blocker) mc_report_blocker(asker->mc_id, asker, blocker);
}

// Callers must make sure the unit serves no request yet: serve_for is overwritten, and holders has
// to equal the number of units pointing at the request.
void hand_request(pjednotka asker, pjednotka unit, thexlist hexes, tclearwayrequest*& request) {
    if (!request) {
        request = new_request(asker);
        // The record holds the reference hex and at most 30 hexes after it.
        const size_t n = hexes.size() < request_hex_limit + 1 ? hexes.size() : request_hex_limit + 1;
        // The hexes are copied because the list belongs to the caller. From a list of 40 pairs the
        // request keeps 31, though ask_all still goes through all 40.
        request->values.assign(hexes.begin(), hexes.begin() + static_cast<std::ptrdiff_t>(n));
    }
    ++request->holders;
    unit->serve_for = request;
}

// A unit covering a hex next to the asked one (a big asker covers more than one hex).
void ask_ring_unit(pjednotka asker, pjednotka unit, thexlist hexes, tclearwayrequest*& request) {
    // Stricter than the asked hex itself: a ring unit must be in state 3, with no exception for
    // nation 0 or for a building that asks.
    if (!unit || unit == asker) return;
    if (unit->state == 3 && !unit->serve_for && !is_enemy_of(unit, asker)) {
        hand_request(asker, unit, hexes, request);
    } else {
        report_blocker(asker, unit);
    }
}

void ask_ring_of(pjednotka asker, int32_t col, int32_t row, thexlist hexes, tclearwayrequest*& request) {
    const thex* h = cell(col, row);
    if (!h) return;
    for (size_t i = 0; i < 6; ++i) {
        // Bit i stands for the neighbour in direction i; directions without the bit are skipped
        // without a lookup.
        if ((h->occupied_dirs & (1u << i)) == 0) continue;
        ask_ring_unit(asker, unit_on_hex(col + hex_dx[i], row + hex_dy[i]), hexes, request);
    }
}

void ask_all(pjednotka asker, const thexvector& list, bool nature_too) {
    tclearwayrequest* request = nullptr;
    // Starts at 1 because entry 0 is the reference hex, not one to be cleared.
    for (size_t i = 1; i < list.size(); ++i) {
        ask_to_clear_hex(asker, list[i].first, list[i].second, nature_too, list, request);
    }
}

}  // namespace

void ask_to_clear_hex(pjednotka asker, int32_t col, int32_t row, bool nature_too, thexlist hexes,
                      tclearwayrequest*& request) {
    // A blocked hex ends the call at once, so its ring is not asked either.
    if (!asker || hex_blocked(col, row)) return;
    const pjednotka r = unit_on_hex(col, row);
    if (r && r != asker) {
        const bool state_ok = r->state == 3 || (is_building(asker) && r->state == 4);
        // With nature_too, a unit of nation 0 passes whatever its state or enmity. Others must be
        // friendly and in state 3, or also state 4 when a building asks.
        const bool may_ask = (nature_too && r->nation == 0) || (!is_enemy_of(r, asker) && state_ok);
        // A unit covering two listed hexes is met twice; the second time serve_for is set, so it
        // is not counted as a holder again. The asker's own head target is not asked to move.
        if (!may_ask || r->serve_for || is_head_target(asker, r)) {
            report_blocker(asker, r);
        } else {
            hand_request(asker, r, hexes, request);
        }
    }
    if (asker->footprint_kind == 3 || asker->footprint_kind == 4) {
        ask_ring_of(asker, col, row, hexes, request);
    } else if (asker->footprint_kind == 5) {
        // Footprint 5 reaches one hex farther: the rings of all six neighbours are searched,
        // skipping neighbours with nothing around them.
        for (size_t d = 0; d < 6; ++d) {
            const int32_t nx = col + hex_dx[d], ny = row + hex_dy[d];
            const thex* n = cell(nx, ny);
            if (n && n->occupied_dirs != 0) ask_ring_of(asker, nx, ny, hexes, request);
        }
    }
}

void clear_path_ahead(pjednotka unit) {
    if (!unit) return;
    thexvector list{{unit->x, unit->y}};
    int32_t x = unit->x, y = unit->y;
    // Unsigned, so that the shifts bring in zeros and the loops end. Steps sit four bits each,
    // lowest first: 0x21 means code 1, then code 2.
    auto plan = static_cast<uint32_t>(unit->plan);
    if (unit->footprint_kind == 1 || unit->footprint_kind == 2) {
        for (; plan != 0; plan >>= 4) {
            const int32_t code = static_cast<int32_t>(plan & 15);
            if (code < 1 || code > 6) continue;
            x += hex_dx[static_cast<size_t>(code - 1)];
            y += hex_dy[static_cast<size_t>(code - 1)];
            list.emplace_back(x, y);
        }
    } else if (unit->footprint_kind >= 3 && unit->footprint_kind <= 5) {
        // The big footprints plan heading changes: 1..3 forward left, straight, right, facing the
        // way they move; 4..6 the backward ones, after which the unit faces away from its move;
        // 7 and 8 turn in place (left, right) without a hex.
        int32_t heading = unit->dir % 6;
        for (; plan != 0; plan >>= 4) {
            const int32_t code = static_cast<int32_t>(plan & 15);
            if (code == 7 || code == 8) {
                heading = wrap6(heading + (code == 7 ? 5 : 1));
                continue;
            }
            if (code < 1 || code > 6) continue;
            // With heading 0, codes 1, 2 and 3 move in directions 5, 0 and 1. Code 5 moves in
            // direction 3 and leaves the heading at 0, while code 4 moves in direction 2 and
            // leaves it at 5.
            const int32_t move = wrap6(heading + code - 2);
            x += hex_dx[static_cast<size_t>(move)];
            y += hex_dy[static_cast<size_t>(move)];
            list.emplace_back(x, y);
            heading = code >= 4 ? wrap6(move + 3) : move;
        }
    }
    ask_all(unit, list, false);
}

// For a person inside, the asker stays the person, so units in state 4 are not asked as they would
// be for a building, unless they are of nation 0.
void clear_entrances(pjednotka unit) {
    if (!unit) return;
    if (is_vehicle(unit)) throw Exception("Vehicle not supported in 'vyklidit_vstupy'");
    const pjednotka building = is_building(unit) ? unit : unit->inside;
    if (!is_building(building) || !building->entrances) return;
    thexvector list{{building->x, building->y}};
    for (const tshapeitem& e : building->entrances->items) list.emplace_back(building->x + e.x, building->y + e.y);
    ask_all(unit, list, true);
}

void clear_exit_lane(pjednotka building, int32_t length) {
    if (!is_building(building)) throw Exception("Nikdo jiny nez budova nema vyjezd, aby ho vyklidil");
    const int32_t d = building->dir % 6;
    const auto v = [](int32_t dir) { return std::pair{hex_dx[static_cast<size_t>(wrap6(dir))], hex_dy[static_cast<size_t>(wrap6(dir))]}; };
    const auto [fx, fy] = v(d);
    thexvector list{{building->x, building->y}};
    // The value -1 marks the middle lane, which starts from the building's own hex. The outer
    // lanes start one step diagonally back, which puts them beside the middle one.
    for (const int32_t side : {d + 4, -1, d + 2}) {
        int32_t sx = building->x, sy = building->y;
        if (side >= 0) {
            sx += v(side).first;
            sy += v(side).second;
        }
        // Length 3 gives k = 2, 3 and 4 in each lane, 9 hexes in all. Lengths above 10 exceed the
        // 30 hexes a request can hold.
        for (int32_t k = 2; k <= length + 1; ++k) list.emplace_back(sx + k * fx, sy + k * fy);
    }
    ask_all(building, list, true);
}

void clear_building_site(pjednotka unit, const ttasknode& order) {
    if (!unit) return;
    const int32_t btype = order.param1;
    // An order with an unknown building type is ignored without an error.
    if (btype < 1 || btype > def_buildings_max || btype >= static_cast<int32_t>(def_buildings.buildings.size())) return;
    const pshape shape = rotate_shape(def_buildings.buildings[static_cast<size_t>(btype)].shape, wrap6(order.param2));
    if (!shape) return;
    thexvector list{{order.x, order.y}};
    for (const tshapeitem& s : shape->items) {
        // The list includes the reference hex, so it stops at 31 entries; every hex asked about
        // here also fits into the request.
        if (static_cast<int32_t>(list.size()) > request_hex_limit) break;
        list.emplace_back(order.x + s.x, order.y + s.y);
    }
    ask_all(unit, list, true);
}

}  // namespace vnta
