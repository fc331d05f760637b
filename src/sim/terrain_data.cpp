/*
 * Derives each hex's terrain fields from its ground type, slope, grass and environment objects,
 * and writes them back into hex_rows. The layers build on each other: edge kinds feed the blocking
 * flags, and those together with the ground mixes feed the vehicle indices. prepare_map_terrain
 * runs the whole chain, while the hex, square and ring functions redo parts of it after a local
 * change and rely on the earlier layers being current. The debug values are a separate reader of
 * the finished fields and of the search hooks; the last debug mode is the only state kept here.
 */
#include "sim/terrain_data.hpp"

#include <array>

#include "path/search_state.hpp"
#include "world/game_globals.hpp"
#include "sim/grass.hpp"
#include "world/move_costs.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

namespace {

// The mode of the last compute_hex_debug_values call, which a mode of -1 repeats. It starts at 0,
// so a -1 before any other mode shows the blocking flags.
int32_t debug_mode = 0;

// Rows come first in hex_rows, so the index is [y][x]. Off the map the result is nil, and callers
// use that to skip missing neighbours.
thex* cell(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

// Calls op(x, y) for every hex of the map.
template <class Op>
void each_hex(Op op) {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        // Each row has its own first and last column, both inclusive, so a plain rectangle would
        // leave the map.
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) op(x, y);
    }
}

// Calls op(x, y) for the hexes of the map in the square |dx|, |dy| <= radius.
template <class Op>
void each_hex_in_square(int32_t x, int32_t y, int32_t radius, Op op) {
    for (int32_t yy = y - radius; yy <= y + radius; ++yy) {
        for (int32_t xx = x - radius; xx <= x + radius; ++xx) {
            if (!hex_outside_map(xx, yy)) op(xx, yy);
        }
    }
}

// Calls op(x, y) for the hexes of the map within `rings` of (x, y).
template <class Op>
void each_hex_within(int32_t x, int32_t y, int32_t rings, Op op) {
    each_hex_in_square(x, y, rings, [&](int32_t xx, int32_t yy) {
        if (hex_distance(x, y, xx, yy) <= rings) op(xx, yy);
    });
}

// Kinds 2, 3, 4 and 5 all set bit 0 or bit 1, the two bits compute_hex_vehicle_terrain tests, so
// the edge alone leaves only kind 1 and unlisted kinds open to vehicles.
int32_t edge_kind_blocking(uint8_t kind) {
    switch (kind) {
        case 1: return 0;
        case 2: return 2;
        case 3: return 1;
        case 4: return 10;
        case 5: return 5;
        default: return 0;
    }
}

// Folds goal and best into one number whose sign tells goals from plain hexes. Goal 3 reached at
// best 40 gives -40 - 15 = -55, the same goal unreached gives -16, and a reached hex without a
// goal gives 40.
int32_t search_state_value(int32_t goal, int32_t best) {
    const bool reached = best != 32767;
    if (goal == 255) return reached ? best : 0;
    return reached ? -best - 5 * goal : -5 * goal - 1;
}

int32_t debug_value(const thex& h, int32_t x, int32_t y, int32_t mode, int32_t dir) {
    // A direction outside 0..6 becomes 6, which keeps the index within the seven vehicle terrain
    // entries.
    const size_t d = static_cast<size_t>(dir < 0 || dir > 6 ? 6 : dir);
    switch (mode) {
        case 0: return h.blocking_flags;
        case 1: return h.ground_mix;
        // Dividing by 64 drops the ground part g as long as that is below 64. Slope indices run
        // 0..18, so a blocked hex, 1216, stands out as 19.
        case 2: return h.vehicle_terrain[d] / 64;
        case 3: return h.height;
        case 4:
            if (h.occupant) return h.occupant->x == x && h.occupant->y == y ? -h.occupant->id : h.occupant->id;
            if (h.env_object) return 16 * h.env_object->set + h.env_object->variant;
            return 0;
        case 5:
            if (!search_debug_hooks.plain_goal || !search_debug_hooks.plain_best) return 0;
            return search_state_value(search_debug_hooks.plain_goal(x, y), search_debug_hooks.plain_best(x, y));
        case 6: {
            if (!search_debug_hooks.oriented_goal || !search_debug_hooks.oriented_best) return 0;
            if (d != 6) return search_state_value(search_debug_hooks.oriented_goal(x, y, static_cast<int32_t>(d)),
                                                  search_debug_hooks.oriented_best(x, y, static_cast<int32_t>(d), 1));
            // 255 and 32767 are the "no goal" and "unreached" values, so layers without a search
            // state never win the minimum. The least goal and the least best may come from
            // different layers.
            int32_t goal = 255;
            int32_t best = 32767;
            for (int32_t layer = 0; layer <= 6; ++layer) {
                goal = imin(goal, search_debug_hooks.oriented_goal(x, y, layer));
                best = imin(best, search_debug_hooks.oriented_best(x, y, layer, 1));
            }
            return search_state_value(goal, best);
        }
        // An undecided slope has direction 6, and the second modulo turns it into 0: slope byte 14
        // gives 14 % 8 = 6, then 0.
        case 7: return hex_terrain_cost(x, y, d == 6 ? (h.slope % 8) % 6 : static_cast<int32_t>(d));
        case 8: return vehicle_terrain_cost(x, y, static_cast<int32_t>(d), move_special_wheel);
        case 9: return h.occupied_dirs;
        case 10: return h.ground_type;
        case 11: return h.slope;
        case 12: return h.anchor_flags;
        case 13: {
            // A side above 8 has no entry in side_fog. It is passed on unchanged and fails the
            // range test below, which gives 0.
            const int32_t side = your_side <= 8 ? side_fog[your_side] : your_side;
            return side >= 0 && side <= 8 ? hex_seen_kind(x, y, static_cast<size_t>(side)) : 0;
        }
        case 14: {
            if (!search_debug_hooks.plain_goal) return 0;
            const int32_t g = search_debug_hooks.plain_goal(x, y);
            return g == 255 ? 0 : g - 1;
        }
        case 15: {
            if (!search_debug_hooks.oriented_goal) return 0;
            int32_t g = 255;
            for (int32_t layer = 0; layer <= 6; ++layer) g = imin(g, search_debug_hooks.oriented_goal(x, y, layer));
            return g == 255 || g == 127 ? 0 : g - 1;
        }
        case 16: return h.fog;
        case 17: return h.hex_kind;
        case 18: return h.object_ground;
        default: return 0;
    }
}

}  // namespace

void compute_all_hex_edge_kinds() {
    // May be nil here: each_hex then returns before the lambda reads it.
    const tmapgeometry* m = map_geometry;
    each_hex([m](int32_t x, int32_t y) {
        const size_t r = static_cast<size_t>(y);
        // Steps to the nearest border, counted along the column of rows and along the hex's own
        // row. A hex in the third row but second in its row has min(2, 1) = 1 and becomes kind 2,
        // even if it was 3 or 5 before.
        const int32_t depth = imin(imin(y - m->first_hex_row, m->last_hex_row - y),
                                   imin(x - m->hex_first_col[r], m->hex_last_col[r] - x));
        thex& h = hex_rows[y][x];
        if (depth == 0) {
            h.hex_kind = 4;
        } else if (depth == 1) {
            h.hex_kind = 2;
        } else if (h.hex_kind != 3 && h.hex_kind != 5) {
            h.hex_kind = 1;
        }
    });
}

// Rebuilds the flags from nothing, so a removed object's bits vanish. Since neighbours read this
// hex's env_object, an object that comes or goes needs the hexes around it recomputed as well.
// Example: kind 3 beside an object gives 1 | 2 = 3.
void compute_hex_passability(int32_t x, int32_t y) {
    thex* h = cell(x, y);
    if (!h) return;
    int32_t flags = edge_kind_blocking(h->hex_kind);
    if (h->env_object) flags |= 10;
    for (size_t k = 0; k < 6; ++k) {
        const thex* n = cell(x + hex_dx[k], y + hex_dy[k]);
        if (n && n->env_object) flags |= 2;
    }
    h->blocking_flags = static_cast<uint8_t>(flags);
}

void compute_square_hex_passability(int32_t x, int32_t y, int32_t radius) {
    each_hex_in_square(x, y, radius, compute_hex_passability);
}

void compute_all_hex_passability() { each_hex(compute_hex_passability); }

void compute_hex_ground_mix(int32_t x, int32_t y) {
    thex* h = cell(x, y);
    if (!h) return;
    // This marker also blocks the vehicle index of the hex and of its neighbours, so it has to be
    // written before compute_hex_vehicle_terrain runs on them.
    if (ground_multiplier(h->ground_type) <= 0) {
        h->ground_mix = ground_mix_impassable;
        return;
    }
    int32_t grass = 0;
    int32_t upright = 0;
    for (int32_t k = 0; k <= 6; ++k) {
        int32_t nx = 0, ny = 0;
        hex_to_node_with_dir(x, y, k, nx, ny);
        const tnode* n = ground_node(nx, ny);
        // A node off the map adds nothing while the divisor below stays 9, so hexes there come out
        // lower.
        if (!n) continue;
        const int32_t weight = k == 6 ? 3 : 1;
        grass += weight * node_grass_level(*n);
        upright += weight * node_uprightness_level(*n);
    }
    // The weights sum to 3 + 6 = 9. With centre grass 4, six neighbours at 2 and uprightness 1
    // throughout, grass is 24 / 9 = 2, uprightness 9 / 9 = 1, and the mix 2 + 16 = 18.
    h->ground_mix = static_cast<uint8_t>(grass / 9 + 16 * (upright / 9));
}

// Reads the hex's own blocking flags but the mix, ground type and slope of all seven hexes, so
// those must be up to date around it, not just on it.
void compute_hex_vehicle_terrain(int32_t x, int32_t y) {
    thex* h = cell(x, y);
    if (!h) return;
    bool blocked = (h->blocking_flags & 3) != 0 || h->ground_mix == ground_mix_impassable;
    int32_t multipliers = 0;
    int32_t count = 0;
    int32_t largest_descent = 0;  // over the neighbours, for direction 6
    // Slope class and direction of the hexes of the neighbourhood that slope.
    int32_t slopes = 0;
    std::array<int32_t, 7> classes{};
    std::array<int32_t, 7> directions{};
    for (size_t k = 0; k < 7; ++k) {
        const thex* n = cell(x + hex_dx[k], y + hex_dy[k]);
        if (!n) continue;
        if (n->ground_mix == ground_mix_impassable) blocked = true;
        multipliers += ground_multiplier(n->ground_type);
        ++count;
        const int32_t c = n->slope / 8;
        if (c < 1) continue;
        if (k < 6) largest_descent = imax(largest_descent, 2 * c - 1);
        classes[static_cast<size_t>(slopes)] = c;
        directions[static_cast<size_t>(slopes)] = n->slope % 8;
        ++slopes;
    }
    if (blocked) {
        h->vehicle_terrain.fill(static_cast<int16_t>(vehicle_index_blocked));
        return;
    }
    // count is at least 1, as the hex itself takes part. Multiplying by 4 before the division
    // keeps quarter steps: a sum of 17 over 7 hexes gives 68 / 7 = 9, where 4 * (17 / 7) would
    // give 8.
    const int32_t g = 4 * multipliers / count;
    h->vehicle_terrain[6] = static_cast<int16_t>(g + imin(largest_descent, 9) * 64);
    for (int32_t i = 0; i < 6; ++i) {
        int32_t e = 0;
        int32_t d = 0;
        for (size_t j = 0; j < static_cast<size_t>(slopes); ++j) {
            const int32_t c = classes[j];
            // Compares the slope's uphill direction with the travel direction i. For i = 1, a
            // class 2 slope facing 3 gives r = 2 and d = 4; with no climb, s = 13 and the index is
            // g + 832. An undecided direction 6 counts like 0.
            switch ((directions[j] - i + 6) % 6) {
                case 0: e = imax(e, 2 * c - 1); break;
                case 1:
                case 5: e = imax(e, 2 * c); break;
                case 2:
                case 4: d = imax(d, 2 * c); break;
                default: d = imax(d, 2 * c - 1); break;
            }
        }
        // Climbs take 0..9 and descents 10..18, so the ranges never overlap; a tie counts as a
        // climb.
        const int32_t s = e >= d ? imin(e, 9) : imin(9 + d, 18);
        h->vehicle_terrain[static_cast<size_t>(i)] = static_cast<int16_t>(g + s * 64);
    }
}

// Refreshes this hex alone; the neighbours' indices, which also read its mix, keep their values.
void compute_hex_ground(int32_t x, int32_t y) {
    compute_hex_ground_mix(x, y);
    compute_hex_vehicle_terrain(x, y);
}

void compute_square_hex_ground(int32_t x, int32_t y, int32_t radius) {
    // All mixes come first because an index reads its neighbours' mixes; a single combined walk
    // would use stale ones for hexes not yet reached.
    each_hex_in_square(x, y, radius, compute_hex_ground_mix);
    each_hex_in_square(x, y, radius, compute_hex_vehicle_terrain);
}

void compute_all_hex_ground() {
    each_hex(compute_hex_ground_mix);
    each_hex(compute_hex_vehicle_terrain);
}

// A changed mix reaches indices one ring further out, so index_rings must be at least mix_rings +
// 1 to refresh every index that depends on it.
void compute_hex_ground_rings(int32_t x, int32_t y, int32_t mix_rings, int32_t index_rings) {
    each_hex_within(x, y, mix_rings, compute_hex_ground_mix);
    each_hex_within(x, y, index_rings, compute_hex_vehicle_terrain);
}

void prepare_map_terrain() {
    // The order matters: passability reads the edge kinds, and the ground step reads the blocking
    // flags.
    compute_all_hex_edge_kinds();
    compute_all_hex_passability();
    compute_all_hex_ground();
    if (grass_display_hooks.save_grass_state) grass_display_hooks.save_grass_state();
}

void compute_hex_debug_values(int32_t mode, int32_t dir) {
    if (mode == -1) mode = debug_mode;
    debug_mode = mode;
    each_hex([&](int32_t x, int32_t y) {
        thex& h = hex_rows[y][x];
        h.debug_value = debug_value(h, x, y, mode, dir);
    });
}

int32_t last_hex_debug_mode() { return debug_mode; }

}  // namespace vnta
