/*
 * Turns the one height stored in each hex into node heights, slope bytes and node shading.
 * update_terrain_heights runs the steps in their required order: slopes are first written as
 * undecided, the direction step then settles them by elimination and votes, shading reads the
 * finished node heights, and the hex terrain that depends on slopes comes last. The steps share no
 * state but the map tables themselves and do nothing without a map.
 */
#include "sim/terrain_heights.hpp"

#include <algorithm>
#include <vector>

#include "sim/terrain_data.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

namespace {

// Calls op(x, y, hex) for every hex of the map, rows first to last.
template <class Op>
void each_hex(Op op) {
    // Dereferenced untested, so every caller checks map_geometry first.
    const tmapgeometry& m = *map_geometry;
    for (int32_t y = m.first_hex_row; y <= m.last_hex_row; ++y) {
        for (int32_t x = m.hex_first_col[size_t(y)]; x <= m.hex_last_col[size_t(y)]; ++x) op(x, y, hex_rows[y][x]);
    }
}

// The neighbour of (x, y) in direction d, nil when it lies outside the map.
thex* neighbour(int32_t x, int32_t y, int32_t d) {
    const int32_t nx = x + hex_dx[size_t(d)], ny = y + hex_dy[size_t(d)];
    return hex_outside_map(nx, ny) ? nullptr : &hex_rows[ny][nx];
}

tnode* node_at(int32_t c, int32_t r) { return node_outside_map(c, r) ? nullptr : &node_rows[r][c]; }

// Starts from the hex's own height, so the result is never below h, and equal to h means that no
// neighbour rises above it.
int32_t highest_around(int32_t x, int32_t y, int32_t h) {
    int32_t hi = h;
    for (int32_t d = 0; d < 6; ++d) {
        if (const thex* n = neighbour(x, y, d)) hi = std::max<int32_t>(hi, n->height);
    }
    return hi;
}

// The slope byte is rise * 8 + direction: 26 is rise 3, direction 2.
int32_t rise_of(const thex& h) { return h.slope >> 3; }
int32_t direction_of(const thex& h) { return h.slope & 7; }
constexpr int32_t undecided = 6;

}  // namespace

void compute_node_heights() {
    if (!map_geometry) return;
    each_hex([](int32_t x, int32_t y, thex& hex) {
        const int32_t h = hex.height;
        int32_t lo = h, hi = h;
        for (int32_t d = 0; d < 6; ++d) {
            if (const thex* n = neighbour(x, y, d)) {
                lo = std::min<int32_t>(lo, n->height);
                hi = std::max<int32_t>(hi, n->height);
            }
        }
        int32_t cx = 0, cy = 0;
        hex_to_node(x, y, cx, cy);
        // Node heights use twice the hex scale, so the middle between lowest and highest needs no
        // fraction: h 5, lo 4, hi 8 gives max(10, 12) = 12. The byte holds hex heights up to 127.
        if (tnode* centre = node_at(cx, cy)) centre->height = uint8_t(std::max(2 * h, lo + hi));
        for (int32_t j = 0; j < 6; ++j) {
            // Corner j lies between directions j - 1 and j. Hexes sharing a corner take the
            // maximum of the same heights, so it does not matter which of them writes the node
            // last.
            int32_t corner = h;
            if (const thex* a = neighbour(x, y, (j + 5) % 6)) corner = std::max<int32_t>(corner, a->height);
            if (const thex* b = neighbour(x, y, j)) corner = std::max<int32_t>(corner, b->height);
            if (tnode* n = node_at(cx + hex_dx[size_t(j)], cy + hex_dy[size_t(j)])) n->height = uint8_t(2 * corner);
        }
    });
}

// Overwrites directions found earlier, so compute_slope_directions has to follow. Height 3 beside
// a highest neighbour of 5 gives 2 * 8 + 6 = 22; the byte has room for rises up to 31.
void compute_hex_slopes() {
    if (!map_geometry) return;
    each_hex([](int32_t x, int32_t y, thex& hex) {
        const int32_t h = hex.height;
        const int32_t hi = highest_around(x, y, h);
        hex.slope = h == hi ? uint8_t(0) : uint8_t((hi - h) * 8 + undecided);
    });
}

void compute_slope_directions() {
    if (!map_geometry) return;
    // One vote per hex and direction; the votes of a hex add up over the passes.
    std::vector<uint8_t> votes(size_t(map_hex_rows) * map_hex_columns * 6, 0);
    auto votes_of = [&](int32_t x, int32_t y) { return &votes[(size_t(y) * map_hex_columns + size_t(x)) * 6]; };

    each_hex([&](int32_t x, int32_t y, thex& hex) {
        const int32_t d = rise_of(hex);
        if (d <= 0) return;
        const int32_t h = hex.height;
        uint8_t* v = votes_of(x, y);
        int32_t candidates = 0, chosen = 0;
        for (int32_t l = 0; l < 6; ++l) {
            const thex* n = neighbour(x, y, l);
            const thex* o = neighbour(x, y, (l + 3) % 6);
            // Direction l qualifies if its neighbour is one of the highest and nothing around the
            // opposite hex rises above this one. At height 3, an opposite hex of height 2 and rise
            // 1 passes (3 <= 3), one of rise 2 fails.
            const bool candidate = n && int32_t(n->height) - h == d && (!o || int32_t(o->height) + rise_of(*o) <= h);
            v[l] = candidate ? 1 : 0;
            if (candidate) {
                ++candidates;
                chosen = l;
            }
        }
        // Writing during the walk is harmless here, since the test reads only heights and rises.
        // With no candidate or several, the hex stays undecided and its candidates keep one vote
        // each.
        if (candidates == 1) hex.slope = uint8_t(d * 8 + chosen);
    });

    // Every pass decides at least one hex for good, so the passes end.
    for (bool changed = true; changed;) {
        changed = false;
        // Directions are written in place, so a hex decided early in a pass already votes for
        // later ones; changing the walk order can change the result.
        each_hex([&](int32_t x, int32_t y, thex& hex) {
            const int32_t d = rise_of(hex);
            if (d <= 0 || direction_of(hex) != undecided) return;
            uint8_t* v = votes_of(x, y);
            for (int32_t l = 0; l < 6; ++l) {
                const thex* n = neighbour(x, y, l);
                // A flat hex has slope byte 0, whose direction bits read 0. Without the rise test
                // it would vote for direction 0.
                if (n && rise_of(*n) > 0 && direction_of(*n) < undecided) {
                    uint8_t& vote = v[direction_of(*n)];
                    if (vote < 255) ++vote;
                }
            }
            // Starting at 2 demands at least two votes: one as a candidate plus one decided
            // neighbour is enough. On a tie the lowest direction wins, so votes 0, 3, 1, 3, 0, 0
            // give direction 1.
            int32_t best = 2, k = 0;
            for (int32_t l = 0; l < 6; ++l) {
                if (v[l] > best) {
                    best = v[l];
                    k = 1;
                } else if (v[l] == best) {
                    ++k;
                }
            }
            if (k == 0) return;
            for (int32_t l = 0; l < 6; ++l) {
                if (v[l] == best) {
                    hex.slope = uint8_t(d * 8 + l);
                    break;
                }
            }
            changed = true;
        });
    }

    // The cap must wait until now, because the candidate test compares full rises with height
    // differences. Rise 8, direction 2 goes from 66 to 50.
    each_hex([](int32_t, int32_t, thex& hex) {
        if (rise_of(hex) > 6) hex.slope = uint8_t(6 * 8 + direction_of(hex));
    });
}

void compute_node_shading() {
    if (!map_geometry) return;
    // Opposite directions carry opposite weights, so level ground gives 0 and the sign tells which
    // way the node leans. If only the direction 4 neighbour is lower, by 3, g is 3 * 2 = 6 and the
    // slope 3.
    static constexpr int32_t weights[6] = {-1, -2, -1, 1, 2, 1};
    const tmapgeometry& m = *map_geometry;
    for (int32_t r = m.first_node_row; r <= m.last_node_row; ++r) {
        for (int32_t c = m.node_first_col[size_t(r)]; c <= m.node_last_col[size_t(r)]; ++c) {
            tnode& n = node_rows[r][c];
            const int32_t f = n.height;
            int32_t g = 0;
            for (int32_t j = 0; j < 6; ++j) {
                if (const tnode* o = node_at(c + hex_dx[size_t(j)], r + hex_dy[size_t(j)])) g += (f - o->height) * weights[j];
            }
            // The shading value wraps while the slope is clamped from the full g: 200 is stored as
            // -56 here, but as 3 below.
            n.view_value = int8_t(uint8_t(g & 0xFF));
            n.byte6 = uint8_t(int8_t(std::clamp(g / 2, -3, 3)));
        }
    }
}

void clear_negative_node_shades() {
    if (!map_geometry) return;
    const tmapgeometry& m = *map_geometry;
    for (int32_t r = m.first_node_row; r <= m.last_node_row; ++r) {
        tnode* row = m.node_rows[size_t(r)];
        if (!row) continue;
        for (int32_t c = m.node_first_col[size_t(r)]; c <= m.node_last_col[size_t(r)]; ++c) {
            if (row[c].bump < 0) row[c].bump = 0;
        }
    }
}

void update_terrain_heights() {
    if (!map_geometry) return;
    compute_node_heights();
    compute_hex_slopes();
    compute_slope_directions();
    compute_node_shading();
    // Comes last because the vehicle indices read the final slope bytes.
    prepare_map_terrain();
}

int8_t node_shading_value(int32_t col, int32_t row) {
    const tnode* n = node_at(col, row);
    return n ? int8_t(n->view_value) : int8_t(0);
}

// byte6 is an unsigned field, so the cast restores the sign: 253 reads as -3. Off the map the
// result is 0.
int8_t node_slope(int32_t col, int32_t row) {
    const tnode* n = node_at(col, row);
    return n ? int8_t(n->byte6) : int8_t(0);
}

}  // namespace vnta
