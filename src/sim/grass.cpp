/*
 * Changes the grass, uprightness and bump bytes of ground nodes when units tread them, buildings
 * cover them or hex effects hit them, and lets trodden grass rise again. Callers mostly pass hex
 * positions; these become node positions, ground_node drops the ones off the grid, and the packing
 * helpers of the header rewrite the bytes. The trampling paths change the nodes first and call
 * ring_grass_effect last, so that the terrain is recomputed from the finished grass. Redraws go
 * through grass_display_hooks, which may be empty. Random streams 1 and 14 are drawn here, so an
 * added, dropped or reordered draw shifts their later results.
 */
#include "sim/grass.hpp"

#include <vector>

#include "base/random_streams.hpp"
#include "sim/terrain_data.hpp"
#include "sim/unit_placement.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {

tgrassdisplayhooks grass_display_hooks;

namespace {

int32_t clamp_bump(int32_t v) { return imax(-3, imin(3, v)); }

void refresh_node(int32_t nx, int32_t ny) {
    if (grass_display_hooks.refresh_node_cell) grass_display_hooks.refresh_node_cell(nx, ny);
}

void refresh_hex(int32_t x, int32_t y) {
    if (grass_display_hooks.refresh_hex_nodes) grass_display_hooks.refresh_hex_nodes(x, y);
}

// The dirty bit is set before the hook runs, so the display already finds the node marked as
// changed.
void changed(tnode& n, int32_t nx, int32_t ny) {
    mark_node_dirty(n);
    refresh_node(nx, ny);
}

// Calls op(nx, ny) for the centre node of the hex and its node neighbours in node directions 0
// and 1.
template <class Op>
void three_nodes(int32_t x, int32_t y, Op op) {
    for (int32_t k : {6, 0, 1}) {
        int32_t nx = 0, ny = 0;
        hex_to_node_with_dir(x, y, k, nx, ny);
        op(nx, ny);
    }
}

// The bounds test must come first, because hex_rows is indexed right after it. A hex outside the
// map counts as free.
bool unit_on(int32_t x, int32_t y) { return !hex_outside_map(x, y) && hex_rows[y][x].occupant; }

// A node and its six node neighbours: the losses of a treading foot or wheel.
void tread_node(int32_t nx, int32_t ny, int32_t grass, int32_t upright, int32_t cap, int32_t centre_factor) {
    // The hex direction offsets serve as node offsets here too. Adjacent cells of a vehicle
    // pattern share nodes, so one trample_vehicle call can lower the same node several times.
    lower_node_grass(nx, ny, centre_factor * grass);
    lower_node_uprightness(nx, ny, centre_factor * upright, cap);
    for (size_t k = 0; k < 6; ++k) {
        lower_node_grass(nx + hex_dx[k], ny + hex_dy[k], grass);
        lower_node_uprightness(nx + hex_dx[k], ny + hex_dy[k], upright, cap);
    }
}

void trample_vehicle(pjednotka unit, int32_t col, int32_t row, int32_t dir) {
    // Chassis ids start at 1. An id of 0 or past the table gives null, which skips the pattern,
    // while the ring recomputations below still run.
    const tdefchassis* chassis =
        unit->chassis >= 1 && unit->chassis <= def_chassis_last ? &def_vehicles.chassis[unit->chassis] : nullptr;
    if (chassis) {
        // 19 is the size of the largest pattern, trample type 4, which fills the array exactly.
        ttramplecell cells[19];
        const int32_t count = trample_pattern(chassis->trample_type, col, row, dir, cells);
        for (int32_t i = 0; i < count; ++i) {
            const bool strong = cells[i].strength == 2;
            // The record keeps the TRAMPLE values a, b, c, d in the order a, c, b, d.
            const int32_t grass = strong ? chassis->trample[1] : chassis->trample[0];
            const int32_t upright = strong ? chassis->trample[3] : chassis->trample[2];
            int32_t nx = 0, ny = 0;
            hex_to_node(cells[i].x, cells[i].y, nx, ny);
            tread_node(nx, ny, grass, upright, 15, 3);
        }
    }
    if (unit->footprint_kind == 3) ring_grass_effect(col, row, 2);
    if (unit->footprint_kind == 4 || unit->footprint_kind == 5) ring_grass_effect(col, row, 3);
}

void wear_node(int32_t nx, int32_t ny) {
    tnode* n = ground_node(nx, ny);
    if (!n) return;
    int32_t g = node_grass_amount(*n);
    // Amounts of 66 and more all end at 40, for instance 100 becomes 70 and then 40, while 65 ends
    // at 35 and 31 at 1. The display is not told here; trample_building refreshes the whole hex
    // afterwards.
    if (g > 65) g = 70;
    set_node_grass_amount(*n, g <= 30 ? 0 : g - 30);
    mark_node_dirty(*n);
}

void trample_building(pjednotka unit, int32_t col, int32_t row, int32_t dir) {
    for (const thexpos& p : footprint_hexes(*unit, col, row, dir)) flatten_node_under_hex(p.x, p.y);
    if (unit->surroundings) {
        for (const tshapeitem& item : unit->surroundings->items) {
            const int32_t bx = col + item.x;
            const int32_t by = row + item.y;
            // The direction is taken from the border hex towards the building's own hex, so the
            // bare node lies on the side facing the building.
            const int32_t d = hex_direction_to(bx, by, col, row);
            int32_t cx = 0, cy = 0;
            hex_to_node(bx, by, cx, cy);
            if (tnode* n = ground_node(cx + hex_dx[static_cast<size_t>(d)], cy + hex_dy[static_cast<size_t>(d)])) {
                n->grass1 = 0;
                n->grass2 = 0;
                mark_node_dirty(*n);
            }
            // d + 5 is d - 1 written so that the remainder stays in 0..5. With d = 0 the worn
            // neighbours are 1 and 5.
            for (int32_t k : {(d + 1) % 6, (d + 5) % 6}) wear_node(cx + hex_dx[static_cast<size_t>(k)], cy + hex_dy[static_cast<size_t>(k)]);
            wear_node(cx, cy);
            refresh_hex(bx, by);
        }
    }
    // Centred on the building: the costs around it change with its border.
    ring_grass_effect(col, row, 6);
}

// One regrowth step of the node (nx, ny) of hex (col, row).
void regrow_node(int32_t col, int32_t row, int32_t nx, int32_t ny) {
    tnode* n = ground_node(nx, ny);
    // Grass amounts below 8 have level 0 and do not rise. This also leaves flattened ground alone,
    // whose grass1 is 0.
    if (!n || node_grass_level(*n) == 0 || node_uprightness(*n) == 31) return;
    const int32_t u = node_uprightness(*n) + 1;
    set_node_uprightness(*n, u);
    refresh_node(nx, ny);
    // The uprightness level changes at 8, 16 and 24, for instance from 0 to 1 when 7 becomes 8.
    // The other steps are redrawn without the dirty bit and without the costly terrain
    // recomputation.
    if (u % 8 != 0) return;
    changed(*n, nx, ny);
    compute_hex_ground_rings(col, row, 2, 2);
}

void regrow_hex(int32_t col, int32_t row) {
    if (unit_on(col, row)) return;
    int32_t cx = 0, cy = 0;
    hex_to_node(col, row, cx, cy);
    regrow_node(col, row, cx, cy);
    const tmapgeometry* m = map_geometry;
    // The first row and the first column of a row skip the two corner nodes. The caller has
    // checked that the hex is inside the map, so the row index is valid here.
    if (row <= m->first_hex_row || col <= m->hex_first_col[static_cast<size_t>(row)]) return;
    // This corner also touches the hexes up-left and above, the next one the hexes up-left and
    // left. A unit on either keeps the corner down; the hex itself was found free above.
    if (!unit_on(col - 1, row - 1) && !unit_on(col, row - 1)) regrow_node(col, row, cx - 1, cy - 1);
    if (!unit_on(col - 1, row - 1) && !unit_on(col - 1, row)) regrow_node(col, row, cx, cy - 1);
}

}  // namespace

tnode* ground_node(int32_t nx, int32_t ny) { return node_outside_map(nx, ny) ? nullptr : &node_rows[ny][nx]; }

void lower_node_grass(int32_t nx, int32_t ny, int32_t amount) {
    tnode* n = ground_node(nx, ny);
    if (!n) return;
    set_node_grass_amount(*n, imax(0, node_grass_amount(*n) - amount));
    changed(*n, nx, ny);
}

void lower_node_uprightness(int32_t nx, int32_t ny, int32_t amount, int32_t cap) {
    tnode* n = ground_node(nx, ny);
    if (!n) return;
    // With cap 15 and a loss of 3, an uprightness of 31 gives 28 and is cut to 15, 17 gives 14 and
    // drops to 13, and 16 gives 13 and stays there.
    int32_t u = imax(0, node_uprightness(*n) - amount);
    if (u > cap) {
        u = cap;
    } else if (u > cap - 2) {
        // The inner maximum keeps a cap below 2 from giving a negative value, which the 5-bit
        // packing would wrap to a high uprightness.
        u = imax(0, cap - 2);
    }
    set_node_uprightness(*n, u);
    changed(*n, nx, ny);
}

void set_node_bump(int32_t nx, int32_t ny, int32_t value) {
    tnode* n = ground_node(nx, ny);
    if (!n) return;
    // Division truncates towards 0, so -250 gives -2 and a rest of 50: the bump becomes -3 in
    // about half of the draws and -2 otherwise.
    int32_t bump = value / 100;
    const int32_t rest = value < 0 ? -(value % 100) : value % 100;
    // The draw is made even when the rest is 0, so the stream advances by one for a node on the
    // grid whatever the value is.
    if (random_stream_14(100) < rest) bump += value < 0 ? -1 : 1;
    n->bump = static_cast<int8_t>(clamp_bump(bump));
    changed(*n, nx, ny);
}

void deepen_node_bump(int32_t nx, int32_t ny, int32_t value) {
    tnode* n = ground_node(nx, ny);
    if (!n) return;
    const int32_t w = value / 100;
    // A dent that is already as deep as the blow stays as it is. From bump 0 a value of -250 gives
    // w = -2 and bump -2, and a second such blow changes nothing.
    if (w >= n->bump) return;
    n->bump = static_cast<int8_t>(clamp_bump(n->bump + w));
    // Values between -99 and 99 give w = 0.
    changed(*n, nx, ny);
}

void hex_grass_effect_a(int32_t x, int32_t y, int32_t amount) {
    three_nodes(x, y, [amount](int32_t nx, int32_t ny) { lower_node_grass(nx, ny, amount); });
}

void hex_grass_effect_b(int32_t x, int32_t y, int32_t value) {
    three_nodes(x, y, [value](int32_t nx, int32_t ny) { deepen_node_bump(nx, ny, value); });
}

void hex_grass_effect_c(int32_t x, int32_t y, int32_t value) {
    three_nodes(x, y, [value](int32_t nx, int32_t ny) { set_node_bump(nx, ny, value); });
}

void graze_hex(int32_t x, int32_t y) {
    int32_t nx = 0, ny = 0;
    hex_to_node(x, y, nx, ny);
    lower_node_grass(nx, ny, 9);
    for (size_t k = 0; k < 6; ++k) lower_node_grass(nx + hex_dx[k], ny + hex_dy[k], 3);
}

void flatten_node_under_hex(int32_t x, int32_t y) {
    for (int32_t k = 0; k <= 6; ++k) {
        int32_t nx = 0, ny = 0;
        hex_to_node_with_dir(x, y, k, nx, ny);
        if (tnode* n = ground_node(nx, ny)) {
            n->grass1 = 0;
            // 255 packs uprightness 31 with a grass rest of 7. Together with level 0 above,
            // regrow_node has nothing to raise here.
            n->grass2 = 255;
            mark_node_dirty(*n);
        }
    }
    refresh_hex(x, y);
}

void ring_grass_effect(int32_t x, int32_t y, int32_t rings) { compute_hex_ground_rings(x, y, rings, rings + 1); }

int32_t trample_pattern(int32_t trample_type, int32_t x, int32_t y, int32_t d, ttramplecell (&cells)[19]) {
    int32_t count = 0;
    // The cell at a * delta(k) + b * delta(j) from (x, y), k and j turned by the facing.
    auto add = [&](int32_t strength, int32_t a, int32_t k, int32_t b = 0, int32_t j = 0) {
        const size_t dk = static_cast<size_t>((d + k) % 6);
        const size_t dj = static_cast<size_t>((d + j) % 6);
        // k and j must not be negative, since a negative remainder would become a huge index after
        // the cast. Steps backwards are written with negative factors a and b instead. There is no
        // bounds check on cells, so a new pattern must stay within 19 calls.
        cells[count++] = {x + a * hex_dx[dk] + b * hex_dx[dj], y + a * hex_dy[dk] + b * hex_dy[dj], strength};
    };
    // The lambda holds d by reference, so this must run before the first add. It maps any facing
    // into 0..5, for instance -1 to 5.
    d = ((d % 6) + 6) % 6;
    switch (trample_type) {
        case 1:  // Trike
            add(1, 1, 0), add(1, 1, 2), add(1, 1, 4), add(2, 1, 3), add(2, 0, 0);
            break;
        case 2:  // Small
        case 3:  // Big
            add(2, 1, 0), add(1, 1, 1), add(1, 1, 2), add(2, 1, 3), add(1, 1, 4), add(1, 1, 5), add(2, 0, 0);
            // The larger type adds three cells to the seven above: the one two steps behind the
            // unit, and the neighbours 2 and 4 moved one step back.
            if (trample_type == 3) add(2, -2, 0), add(1, 1, 2, -1, 0), add(1, 1, 4, -1, 0);
            break;
        case 4:  // Behemoth
            // The rows along the facing hold 5 strong cells in the middle, 4 weak ones on either
            // side and 3 weak ones outside them: 5 + 8 + 6 = 19, the hexagon of radius 2.
            for (int32_t a = -2; a <= 2; ++a) add(2, a, 0);
            for (int32_t k = -2; k <= 1; ++k) add(1, 1, 1, k, 0), add(1, 1, 5, k, 0);
            for (int32_t k = 0; k <= 2; ++k) add(1, 2, 1, -k, 0), add(1, 2, 5, -k, 0);
            break;
        case 5:  // Hover
            for (int32_t k = 0; k < 6; ++k) add(2, 1, k);
            add(2, 0, 0);
            break;
        case 6:  // Mastodont
            add(1, 1, 0), add(2, 1, 1), add(2, 1, 2), add(1, 1, 3), add(2, 1, 4), add(2, 1, 5), add(1, 0, 0);
            break;
        default:
            break;
    }
    return count;
}

void trample_grass_under_unit(pjednotka unit, int32_t col, int32_t row, int32_t dir) {
    if (!unit) return;
    switch (unit->kind) {
        case kind_person:
        case kind_crate: {
            int32_t nx = 0, ny = 0;
            hex_to_node(col, row, nx, ny);
            tread_node(nx, ny, 1, 3, 25, 3);
            ring_grass_effect(col, row, 1);
            break;
        }
        case kind_vehicle:
            trample_vehicle(unit, col, row, dir);
            break;
        case kind_building:
            trample_building(unit, col, row, dir);
            break;
        default:
            break;
    }
}

void regrow_grass() {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    // The stride is 60..99 and the start lies below it, so a position has a chance of 1 in a to be
    // visited. The stride is drawn first because it bounds the second draw.
    const int32_t a = 60 + random_stream_1(40);
    const int32_t n = random_stream_1(a);
    int32_t x = 0;
    int32_t y = 0;
    // Moves the walk `by` positions along the rows (columns 0 .. the row's last column).
    auto advance = [&](int32_t by) {
        x += by;
        // The row is tested before it indexes hex_last_col. With a last column of 49, x = 70 in
        // row 0 becomes x = 20 in row 1; one advance may cross several short rows.
        while (y <= m->last_hex_row && x > m->hex_last_col[static_cast<size_t>(y)]) {
            x -= m->hex_last_col[static_cast<size_t>(y)] + 1;
            ++y;
        }
    };
    advance(n);
    while (y <= m->last_hex_row) {
        // Columns before a row's first hex count as steps of the walk but are skipped here.
        if (!hex_outside_map(x, y)) regrow_hex(x, y);
        advance(a);
    }
}

}  // namespace vnta
