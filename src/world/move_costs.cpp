/*
 * Works out what a step onto a hex costs people and vehicles, where 0 means impassable and -1
 * means a unit is in the way. Two tables are filled from the constants on first use, and the small
 * entry functions guard their ranges. The terrain functions combine those entries with the cell's
 * blocking bits, closed flag, ground and objects. The unit functions on top add the occupancy test
 * or choose the rule by the unit's footprint. Person costs describe the hex passed in, while
 * vehicle costs describe its neighbour in the given direction.
 */
#include "world/move_costs.hpp"

#include <array>
#include <cmath>

#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"

namespace vnta {

namespace {

constexpr std::array<int32_t, 20> ground_multipliers{4, 1, 1, 0, 0, 2, 0, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Slope factors F[slope class 0..6][relative direction 0..3].
constexpr std::array<std::array<int32_t, 4>, 7> slope_factors{{
    {10, 10, 10, 10}, {13, 12, 10, 7}, {16, 14, 12, 9}, {20, 18, 14, 12}, {24, 21, 16, 14}, {0, 0, 0, 0}, {0, 0, 0, 0},
}};

// C[movement type 1..7][slope index 0..18].
constexpr std::array<int32_t, 19> wheeled_costs{100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0};
// Row 0 is empty so that the movement type can be the index directly. A 0 stays 0 at every ground
// factor, which makes that slope impassable for the type; slope indices 9 and 18 are 0 in every
// row. Row 4 differs from row 2 only at index 7, 170 against 200.
constexpr std::array<std::array<int32_t, 19>, 8> climb_costs{{
    {},
    wheeled_costs,
    {100, 110, 130, 130, 150, 150, 200, 200, 250, 0, 90, 120, 80, 130, 90, 150, 110, 180, 0},
    wheeled_costs,
    {100, 110, 130, 130, 150, 150, 200, 170, 250, 0, 90, 120, 80, 130, 90, 150, 110, 180, 0},
    wheeled_costs,
    {130, 150, 170, 170, 200, 200, 270, 270, 330, 0, 120, 160, 110, 170, 120, 200, 150, 240, 0},
    {100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0},
}};

// Both tables start zeroed, and whatever the constructor does not fill keeps meaning impassable:
// ground mix 64, slope directions 6 and 7, movement type 0 and ground factor 0.
struct tcosttables {
    std::array<std::array<std::array<int16_t, 65>, 54>, 6> person{};
    std::array<std::array<std::array<int16_t, 21>, 19>, 8> vehicle{};

    tcosttables() {
        for (size_t i = 0; i < 6; ++i) {
            for (int32_t j = 0; j <= 6; ++j) {
                for (int32_t k = 0; k <= 5; ++k) {
                    const int32_t s = j * 8 + k;
                    if (s > 53) continue;
                    // The angle between the move and the slope, in sixths of a turn. Left and
                    // right cost the same, so 5 folds onto 1 and 4 onto 2: direction 0 on slope
                    // direction 5 gives 1.
                    int32_t b = (static_cast<int32_t>(i) - k + 6) % 6;
                    if (b == 4) b = 2;
                    if (b == 5) b = 1;
                    const int32_t f = slope_factors[static_cast<size_t>(j)][static_cast<size_t>(b)];
                    for (int32_t mix = 0; mix < ground_mix_impassable; ++mix) {
                        const int32_t l = mix % 16;
                        const int32_t m = mix / 16;
                        const long double up = 100 + 6 * l;
                        const long double down = 100 + 2 * l;
                        // The uprightness m (0..3) blends from the flattened cost to the upright
                        // one. Mix 35 is l = 3, m = 2: up 118, down 106, g = 2 * 12 / 3 + 106 =
                        // 114. On slope class 0 that makes 28.5, stored as 28 because halves go to
                        // the even number.
                        const long double g = m * (up - down) / 3 + down;
                        const long double t = g * f / 10 * 0.25L;
                        person[i][static_cast<size_t>(s)][static_cast<size_t>(mix)] = static_cast<int16_t>(std::nearbyint(t));
                    }
                }
            }
        }
        for (size_t t = 1; t <= 7; ++t) {
            for (size_t s = 0; s <= 18; ++s) {
                for (int32_t g = 1; g <= 20; ++g) {
                    // A climb cost of 100 at ground factor 2 gives 12.5, stored as 12; at factor
                    // 20 it gives 125.
                    const long double v = climb_costs[t][s] * 0.25L * g / 4;
                    vehicle[t][s][static_cast<size_t>(g)] = static_cast<int16_t>(std::nearbyint(v));
                }
            }
        }
    }
};

// The tables are built at the first call and are constant from then on.
const tcosttables& tables() {
    static const tcosttables t;
    return t;
}

// Null off the map, so callers must test the result before reading the cell.
const thex* cell(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

// Edge bits left by a neighbouring unit count as well as a unit on the hex itself. A hex off the
// map is not occupied; its cost has to rule it out.
bool occupied(int32_t x, int32_t y) {
    const thex* h = cell(x, y);
    return h && (h->occupant || h->occupied_dirs != 0);
}

int32_t clamp_dir(int32_t dir) { return dir < 0 || dir > 6 ? 6 : dir; }

// The range test guards the element lookup; an object whose set lies outside it counts as
// indestructible.
bool destructible(const tenvironment_object& obj) {
    return obj.set >= 1 && obj.set <= def_enviroments_last && def_enviroments.elements[obj.set].destroy;
}

// The shared body of the crushing and walker variants; `beside_cost` < 0 picks 35 / 50 by the
// facing.
int32_t object_crossing_cost(int32_t col, int32_t row, int32_t move_type, int32_t facing, int32_t dir, int32_t beside_cost) {
    // Any direction outside 0..6 becomes 6, so below it also counts as staying in place and gets
    // the cheaper 35.
    dir = clamp_dir(dir);
    const int32_t dx = col + hex_dx[static_cast<size_t>(dir)];
    const int32_t dy = row + hex_dy[static_cast<size_t>(dir)];
    const thex* d = cell(dx, dy);
    if (!d || d->closed || d->hex_kind < 1 || d->hex_kind > 3) return 0;
    // Without vehicle blocking bits no object matters and the ordinary table cost applies, which
    // can itself be 0.
    if ((d->blocking_flags & 3) == 0) return vehicle_index_cost(move_type, d->vehicle_terrain[static_cast<size_t>(dir)]);
    if (d->env_object) return destructible(*d->env_object) ? 25 : 0;
    int32_t cost = 0;
    // The hex is blocked but holds no object, so the objects round it are taken as the cause. The
    // scan must visit all six neighbours, because one indestructible object forbids the step even
    // after a destructible one has set the cost. Costs are not added up: three destructible
    // neighbours still cost 35, 50 or 75.
    for (size_t k = 0; k < 6; ++k) {
        const int32_t nx = dx + hex_dx[k];
        const int32_t ny = dy + hex_dy[k];
        if (hex_blocked(nx, ny)) continue;
        const tenvironment_object* obj = hex_rows[ny][nx].env_object;
        if (!obj) continue;
        if (!destructible(*obj)) return 0;
        cost = beside_cost >= 0 ? beside_cost : (dir == 6 || dir == facing) ? 35 : 50;
    }
    // With no object found the cost is still 0, so a hex blocked for another reason stays
    // impassable.
    return d->ground_mix != ground_mix_impassable ? cost : 0;
}

}  // namespace

int32_t ground_multiplier(int32_t ground_type) {
    if (ground_type < 0 || ground_type >= static_cast<int32_t>(ground_multipliers.size())) return 1;
    return ground_multipliers[static_cast<size_t>(ground_type)];
}

bool water_ground(int32_t ground_type) { return ground_type == 4 || ground_type == 5 || ground_type == 8; }

int16_t person_cost_entry(int32_t dir, int32_t slope, int32_t ground_mix) {
    if (dir < 0 || dir > 5 || slope < 0 || slope > 53 || ground_mix < 0 || ground_mix > 64) return 0;
    return tables().person[static_cast<size_t>(dir)][static_cast<size_t>(slope)][static_cast<size_t>(ground_mix)];
}

int16_t vehicle_cost_entry(int32_t move_type, int32_t slope_index, int32_t ground_factor) {
    if (move_type < 1 || move_type > 7 || slope_index < 0 || slope_index > 18 || ground_factor < 1 || ground_factor > 20) {
        return 0;
    }
    return tables().vehicle[static_cast<size_t>(move_type)][static_cast<size_t>(slope_index)][static_cast<size_t>(ground_factor)];
}

int16_t vehicle_index_cost(int32_t move_type, int32_t index) {
    // Unpacking 130 gives slope index 2 and ground factor 2, for wheels 160 * 0.25 * 2 / 4 = 20.
    // The blocked value 1216 is 19 * 64, one past the last slope index.
    if (index == vehicle_index_blocked || index < 0) return 0;
    return vehicle_cost_entry(move_type, index / 64, index % 64);
}

// Direction 6 is not resolved here and would give 0 from the table; callers turn it into the slope
// direction first.
int32_t hex_terrain_cost(int32_t col, int32_t row, int32_t dir) {
    const thex* h = cell(col, row);
    if (!h || (h->blocking_flags & 12) != 0 || h->closed) return 0;
    const int32_t cost = person_cost_entry(dir, h->slope, h->ground_mix) * ground_multiplier(h->ground_type);
    return static_cast<int16_t>(cost);
}

int32_t hex_move_cost(int32_t col, int32_t row, int32_t dir) {
    const thex* h = cell(col, row);
    if (!h) return 0;
    // The low three bits of the slope hold its direction, so slope 19 is class 2, direction 3.
    // Using that direction makes the folded angle 0, the straight uphill factor.
    if (dir == 6) dir = (h->slope % 8) % 6;
    if (h->occupant) return -1;
    return hex_terrain_cost(col, row, dir);
}

int32_t vehicle_terrain_cost(int32_t col, int32_t row, int32_t dir, int32_t move_type) {
    dir = clamp_dir(dir);
    const int32_t dx = col + hex_dx[static_cast<size_t>(dir)];
    const int32_t dy = row + hex_dy[static_cast<size_t>(dir)];
    const thex* d = cell(dx, dy);
    if (!d || (d->blocking_flags & 3) != 0 || d->closed) return 0;
    // Must come before the table lookup, since water is entered at a flat 25 whatever the hex's
    // index says.
    if (move_type == move_hover && water_ground(d->ground_type)) return 25;
    const int32_t cost = vehicle_index_cost(move_type, d->vehicle_terrain[static_cast<size_t>(dir)]);
    if (cost != 0 || move_type != move_hover) return cost;
    int32_t bank = 0;
    // Only a hovercraft with no table cost gets here. The loop runs on after finding water,
    // because a unit or object on a later neighbour still turns the result into 0.
    for (size_t k = 0; k < 6; ++k) {
        const thex* n = cell(dx + hex_dx[k], dy + hex_dy[k]);
        if (!n) continue;
        if (n->occupant || n->env_object) return 0;
        if (water_ground(n->ground_type)) bank = 50;
    }
    return bank;
}

int32_t crushing_terrain_cost(pjednotka /*unit*/, int32_t col, int32_t row, int32_t move_type, int32_t facing, int32_t dir) {
    return object_crossing_cost(col, row, move_type, facing, dir, -1);
}

int32_t walker_terrain_cost(pjednotka /*unit*/, int32_t col, int32_t row, int32_t move_type, int32_t dir) {
    return object_crossing_cost(col, row, move_type, -1, dir, 75);
}

int32_t unit_hex_move_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t test_col, int32_t test_row) {
    if (hex_outside_map(col, row)) return 0;
    // The hex tested for units is separate from the one the move starts at, so a caller can probe
    // another part of the footprint. Occupancy is reported before the terrain is looked at.
    if (occupied(test_col, test_row)) return -1;
    // Without a unit the movement type is 0, which has no table entries, so the cost is 0.
    return vehicle_terrain_cost(col, row, dir, unit ? unit->move_class : 0);
}

int32_t unit_hex_move_cost_long(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t test_col, int32_t test_row) {
    if (hex_outside_map(col, row)) return 0;
    if (occupied(test_col, test_row)) return -1;
    return walker_terrain_cost(unit, col, row, unit ? unit->move_class : 0, dir);
}

int32_t wide_unit_area_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t test_col, int32_t test_row) {
    bool any_occupied = false;
    int32_t largest = 0;
    for (size_t k = 0; k < 7; ++k) {
        const int32_t cost = unit_hex_move_cost(unit, col + hex_dx[k], row + hex_dy[k], dir, test_col + hex_dx[k], test_row + hex_dy[k]);
        // Impassable outranks occupied: a 0 ends the scan at once, while a -1 is only remembered
        // in case a later hex gives 0. Costs 25, -1, 50 and no 0 yield -1.
        if (cost == 0) return 0;
        if (cost < 0) {
            any_occupied = true;
        } else if (cost > largest) {
            largest = cost;
        }
    }
    return any_occupied ? -1 : largest;
}

// A bulldozer: a vehicle of fire kind 12 (weapon number 12 is a cargo bay).
bool crushes_objects(const tclovek& unit) { return unit.kind == kind_vehicle && unit.fire_kind == 12; }

// Does not look at units on the hex. For footprints 1 and 2 (col, row) is the hex being entered,
// but for 3 to 5 it is the hex being left, so the two must not be mixed up by callers.
int32_t unit_terrain_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir) {
    if (!unit) return 0;
    switch (unit->footprint_kind) {
        case 1:
        case 2: {
            if (dir == 6) {
                const thex* h = cell(col, row);
                if (!h) return 0;
                dir = (h->slope % 8) % 6;
            }
            return hex_terrain_cost(col, row, dir);
        }
        case 3:
        case 4:
        case 5:
            // Crushing is tested before the vehicle type, so it wins for a unit that meets both
            // conditions.
            if (crushes_objects(*unit)) return crushing_terrain_cost(unit, col, row, unit->move_class, unit->dir, dir);
            if (unit->vehicle_type == vehicle_type_behemoth) return walker_terrain_cost(unit, col, row, unit->move_class, dir);
            return vehicle_terrain_cost(col, row, dir, unit->move_class);
        default:
            return 0;
    }
}

bool crate_hex_free(int32_t col, int32_t row) {
    const thex* h = cell(col, row);
    if (!h || h->env_object || h->occupant) return false;
    // While a world state is loading, the terrain cost is not asked for; the object and unit tests
    // above still hold.
    return world_loading || hex_terrain_cost(col, row, (h->slope % 8) % 6) != 0;
}

int32_t step_duration(int32_t speed, int32_t cost) {
    const uint16_t a = static_cast<uint16_t>(speed);
    const uint16_t b = static_cast<uint16_t>(cost);
    if (a == 0) return 0xFFFF;
    // Subtracting 1 before dividing and adding 1 after rounds up: speed 10 and cost 25 give 174 /
    // 10 + 1 = 18, and speed 25 gives exactly 7. The cost must be at least 1, as 0 wraps the
    // numerator to 65535.
    const uint16_t num = static_cast<uint16_t>(7 * b - 1);
    return static_cast<uint16_t>(num / a + 1);
}

}  // namespace vnta
