/*
 * Converts between hexes and ground nodes, measures directions and distances, and tells where one
 * unit stands relative to another. The placement tests mostly share one path: step moves from a
 * unit's hex along the offset tables, and stands_on asks unit_on_hex who is recorded there, so the
 * answers are as current as the occupants in hex_rows. Steps may leave the map, because
 * unit_on_hex checks the bounds before it indexes. Nothing here writes to the map or the units.
 */
#include "world/hex_geometry.hpp"

#include <cmath>
#include <limits>

#include "platform/error.hpp"
#include "world/map_geometry.hpp"
#include "world/sim_globals.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

// The bounds test has to come first: it also covers the case of no map, and x and y index hex_rows
// directly.
pjednotka unit_on_hex(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return nullptr;
    return hex_rows[y][x].occupant;
}

namespace {

constexpr long double pi_l = 3.141592653589793238462643383279502884L;

// The editor checks its callers; the game and server go on with a fallback.
bool editor_checks() { return program_profile() == ProgramProfile::editor; }

constexpr int32_t opposite(int32_t dir) { return (dir + 3) % 6; }
// Both arguments must be non-negative, or the remainder could be negative and index outside the
// offset tables. One step back is therefore written as by = 5: from direction 0 it gives 5.
constexpr int32_t turned(int32_t dir, int32_t by) { return (dir + by) % 6; }

// Off the map unit_on_hex gives nullptr, which would equal a null unit, so callers reject null
// units before they ask.
bool stands_on(pjednotka unit, int32_t x, int32_t y) { return unit_on_hex(x, y) == unit; }

struct hexpos {
    int32_t x;
    int32_t y;
};

hexpos step(hexpos p, int32_t dir, int32_t count = 1) {
    return hexpos{p.x + hex_dx[dir] * count, p.y + hex_dy[dir] * count};
}

// Steps from a long vehicle's hex to the hex behind its rear: 2 for unit size 3, 3 for size 4,
// 0 for other sizes.
int32_t rear_distance(const tclovek& vehicle) {
    return vehicle.footprint_kind == 3 ? 2 : vehicle.footprint_kind == 4 ? 3 : 0;
}

// A crate counts only from its arrival_tick on; until then the searches pass over it.
bool usable_crate(pjednotka u) {
    return u && u->kind == kind_crate && u->arrival_tick <= game_tick;
}

}  // namespace

// Zero is handled first because log2(0) is minus infinity, and multiplying that by exponent 0
// would give NaN. A negative base does give NaN.
long double float_power(long double base, long double exponent) {
    if (base == 0) return 0;
    return std::exp2(exponent * std::log2(base));
}

void hex_to_node_with_dir(int32_t x, int32_t y, int32_t dir, int32_t& nx, int32_t& ny) {
    if (dir < 0 || dir > 6) {
        if (editor_checks()) throw Exception(" hex_to_node_with_dir: sm not in [0..6]!");
        // Direction 6 has offset (0, 0), so the result is the centre node and the index stays
        // inside the seven table entries.
        dir = 6;
    }
    hex_to_node(x, y, nx, ny);
    nx = static_cast<int32_t>(int64_t(nx) + hex_dx[dir]);
    ny = static_cast<int32_t>(int64_t(ny) + hex_dy[dir]);
}

// Hex (4, 2) has centre node (7, 7), and back again x = (7 + 7 - 2) / 3 = 4 and y = (14 - 7 - 1) /
// 3 = 2.
void node_to_hex(int32_t nx, int32_t ny, int32_t& x, int32_t& y) {
    if (editor_checks() && !node_outside_map(nx, ny) && node_rows[ny][nx].kind != node_centre) {
        throw Exception("Assertion failure");
    }
    x = static_cast<int32_t>((int64_t(nx) + ny - 2) / 3);
    y = static_cast<int32_t>((2 * int64_t(ny) - nx - 1) / 3);
}

void node_to_hex_rounded(int32_t nx, int32_t ny, int32_t& x, int32_t& y) {
    // x = nearest((nx + ny - 2) / 3) and y = nearest(ny - (nx + ny - 2) / 3 - 1). A third is
    // never a half, so no tie arises and the nearest integer of s / 3 is floor((s + 1) / 3).
    const int64_t s = int64_t(nx) + ny - 2;
    // Integer division truncates toward zero, so the negative branch builds the floor by hand: s +
    // 1 = -1 gives -((1 + 2) / 3) = -1, where plain division would give 0.
    const int64_t q = s + 1 >= 0 ? (s + 1) / 3 : -((-(s + 1) + 2) / 3);
    x = static_cast<int32_t>(q);
    y = static_cast<int32_t>(int64_t(ny) - q - 1);
}

// Vectors pointing to lower x are mirrored through the origin, so only dx >= 0 needs sorting into
// directions 0 to 3; adding 3 turns the result back. For (3, 1), lo = 1 is less than hi - lo = 2
// and dx is the larger, so the base is 1; (-3, -1) gives 4. For (2, 1), lo = 1 reaches hi - lo = 1
// and the base is 2.
int32_t hex_direction_to(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // 64-bit differences: coordinates from scripts may be anything.
    const bool mirrored = int64_t(x2) - x1 < 0;
    const int64_t dx = mirrored ? int64_t(x1) - x2 : int64_t(x2) - x1;
    const int64_t dy = mirrored ? int64_t(y1) - y2 : int64_t(y2) - y1;
    int32_t base = 0;
    if (dy < 0) {
        base = -dy < dx ? 1 : 0;
    } else {
        const int64_t hi = dx > dy ? dx : dy;
        const int64_t lo = dx < dy ? dx : dy;
        base = lo >= hi - lo ? 2 : dx < dy ? 3 : 1;
    }
    return (base + (mirrored ? 3 : 0)) % 6;
}

// The angle runs clockwise from straight up (negative v), and 36 - 3 shifts it by three steps so
// that 0 lies 30 degrees clockwise of up. Straight right gives 9 + 33 = 42, which wraps to 6. A
// zero vector takes the same branch and also gives 6.
int32_t direction36_of_vector(long double h, long double v) {
    const long double hp = 0.866L * h;
    long double a = 0;
    if (v == 0) {
        a = hp >= 0 ? pi_l / 2 : 3 * pi_l / 2;
    } else {
        a = std::atan(hp / -v);
        // atan covers only the upper half turn, so vectors pointing down need another half turn.
        if (v > 0) a += pi_l;
    }
    const long long steps = std::llrint(a * 18 / pi_l + 36 - 3);
    return static_cast<int32_t>(((steps % 36) + 36) % 36);
}

// Each row shifts half a column (10 of 20), so the six neighbours fall on multiples of 6:
// direction 0 is (0, -1), giving h = 10, v = -15 and result 0, and direction 1 gives 6.
int32_t hex_direction36(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t dx = int64_t(x2) - x1;
    const int64_t dy = int64_t(y2) - y1;
    return direction36_of_vector(static_cast<long double>(20 * dx - 10 * dy),
                                 static_cast<long double>(15 * dy));
}

// Measures between the units' own hexes; the rest of a long vehicle's footprint does not count.
int32_t unit_distance(const tclovek& a, const tclovek& b) { return hex_distance(a.x, a.y, b.x, b.y); }

// A row is 75 units high (5625 = 75 * 75) and shifts by 43, so (1, 0) gives 86 and (0, 1) gives
// sqrt(7474), rounded to 86 as well. Results too large for int32_t stop at its maximum.
int32_t hex_euclid_distance(int32_t dx, int32_t dy) {
    const long double a = 86.0L * dx - 43.0L * dy;
    const long double b = static_cast<long double>(dy);
    const long double len = std::sqrt(a * a + 5625.0L * b * b);
    const long double r = std::nearbyint(len);
    return r > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                   : static_cast<int32_t>(r);
}

bool hex_blocked(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return true;
    const uint8_t kind = hex_rows[y][x].hex_kind;
    return kind < 1 || kind > 3;
}

void clamp_hex_to_map(int32_t& x, int32_t& y) {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    // The row must be clamped before the column, since y indexes the column limits on the next
    // line.
    y = imax(m->first_hex_row, imin(y, m->last_hex_row));
    x = imax(m->hex_first_col[y], imin(x, m->hex_last_col[y]));
}

bool unit_on_hex_beside(pjednotka unit, pjednotka other) {
    if (!unit || !other) return false;
    for (int32_t d = 0; d < 6; ++d) {
        if (stands_on(other, unit->x + hex_dx[d], unit->y + hex_dy[d])) return true;
    }
    return false;
}

bool unit_beside_person_or_rear(pjednotka unit, pjednotka other) {
    if (!unit || !other) return false;
    if (unit->kind == kind_person) return unit_on_hex_beside(unit, other);
    if (unit->kind == kind_vehicle) {
        const int32_t k = unit->footprint_kind == 3 ? 2 : unit->footprint_kind == 4 ? 3 : 1;
        const hexpos rear = step({unit->x, unit->y}, opposite(unit->dir % 6), k);
        return stands_on(other, rear.x, rear.y);
    }
    return false;
}

// Walks closed rings around the vehicle's own hex: radius 2 for size 3, radii 2 and 3 for other
// sizes. Each ring starts r hexes out in direction 4 and takes r steps in each of the six
// directions, so radius 2 visits 12 hexes. Radius 1 is not tested.
bool unit_in_vehicle_ring(pjednotka vehicle, pjednotka other) {
    if (!vehicle || !other || vehicle->kind != kind_vehicle) return false;
    const int32_t last_radius = vehicle->footprint_kind == 3 ? 2 : 3;
    for (int32_t r = 2; r <= last_radius; ++r) {
        hexpos p = step({vehicle->x, vehicle->y}, 4, r);
        for (int32_t d = 0; d < 6; ++d) {
            for (int32_t i = 0; i < r; ++i) {
                if (stands_on(other, p.x, p.y)) return true;
                p = step(p, d);
            }
        }
    }
    return false;
}

bool unit_beside_unit(pjednotka unit, pjednotka other) {
    if (!unit) return false;
    if (unit->kind == kind_person) return unit_beside_person_or_rear(unit, other);
    if (unit->kind == kind_vehicle) return unit_in_vehicle_ring(unit, other);
    return false;
}

// A person gets the first usable crate of the wanted material, scanning from facing - 1, or else
// the last usable one seen, whatever it holds. A long vehicle's search ignores material.
pjednotka find_crate_beside(pjednotka unit, int32_t material) {
    if (!unit) return nullptr;
    const int32_t facing = unit->dir % 6;
    if (unit->kind == kind_person) {
        pjednotka last = nullptr;
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t d = (facing + 5 + i) % 6;  // facing - 1, facing, ..., facing + 4
            const pjednotka u = unit_on_hex(unit->x + hex_dx[d], unit->y + hex_dy[d]);
            if (!usable_crate(u)) continue;
            if (material == 0 || u->crate_type == material) return u;
            last = u;
        }
        return last;
    }
    if (unit->kind == kind_vehicle && (unit->footprint_kind == 3 || unit->footprint_kind == 4)) {
        const int32_t a = unit->footprint_kind == 3 ? 1 : 2;
        const int32_t back = opposite(facing);
        const hexpos rear = step({unit->x, unit->y}, back, a);
        // For a size 3 vehicle at (10, 10) facing 0, the rear is (10, 11) and the probes are (10,
        // 12), (11, 12) and (9, 11), the same hexes je_za tests.
        const hexpos probes[3] = {step(rear, back), step(rear, turned(facing, 2)),
                                  step(rear, turned(facing, 4))};
        for (const hexpos& p : probes) {
            const pjednotka u = unit_on_hex(p.x, p.y);
            if (usable_crate(u)) return u;
        }
    }
    return nullptr;
}

bool je_za(pjednotka unit, pjednotka vehicle) {
    if (!unit || !vehicle) return false;
    const int32_t k = rear_distance(*vehicle);
    if (k == 0) {
        if (editor_checks()) throw Exception("Unit type error in je_za");
        return false;
    }
    const int32_t facing = vehicle->dir % 6;
    const hexpos b = step({vehicle->x, vehicle->y}, opposite(facing), k);
    const hexpos right = step(b, turned(facing, 1));
    const hexpos left = step(b, turned(facing, 5));
    return stands_on(unit, b.x, b.y) || stands_on(unit, right.x, right.y) ||
           stands_on(unit, left.x, left.y);
}

bool je_presne_za(pjednotka unit, pjednotka vehicle) {
    if (!unit || !vehicle) return false;
    const int32_t k = rear_distance(*vehicle);
    hexpos b{0, 0};
    if (k == 0) {
        if (editor_checks()) throw Exception("Unit type error in je_presne_za");
    } else {
        b = step({vehicle->x, vehicle->y}, opposite(vehicle->dir % 6), k);
    }
    return stands_on(unit, b.x, b.y);
}

bool je_ve_vchodu(pjednotka unit, pjednotka building) {
    if (!unit || !building) return false;
    hexpos ref{0, 0};
    if (unit->kind == kind_person) {
        ref = {unit->x, unit->y};
    } else if (unit->kind == kind_vehicle) {
        // This is the rear hex itself, one less than rear_distance, which gives the hex behind it.
        const int32_t behind = unit->footprint_kind == 3 ? 1 : unit->footprint_kind == 4 ? 2 : 0;
        if (behind > 0) ref = step({unit->x, unit->y}, opposite(unit->dir % 6), behind);
    } else if (editor_checks()) {
        throw Exception("Error in je_ve_vchodu");
    }
    // Shape items are offsets from the building's hex: a person at (11, 12) and a building at (10,
    // 10) look for item (1, 2).
    const int64_t dx = int64_t(ref.x) - building->x;
    const int64_t dy = int64_t(ref.y) - building->y;
    if (dx > 32 || dx < -32 || dy > 32 || dy < -32) return false;
    const tshape* list = building->entrances && building->entrances->count() > 0
                             ? building->entrances.get()
                             : building->shape.get();
    if (!list) return false;
    for (const tshapeitem& item : list->items) {
        if (item.x == dx && item.y == dy) return true;
    }
    return false;
}

// Scans ids upward, so the lowest id wins if several buildings match; empty slots are skipped.
pjednotka building_entrance_under(pjednotka unit) {
    const int32_t last = imin(jednotky_max_id, max_units);
    for (int32_t id = 1; id <= last; ++id) {
        const pjednotka b = Jednotky[id];
        if (b && b->kind == kind_building && je_ve_vchodu(unit, b)) return b;
    }
    return nullptr;
}

}  // namespace vnta
