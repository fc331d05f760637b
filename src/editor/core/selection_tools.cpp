/*
 * Turns presses and drags on the map view into selection changes. What must last between events is
 * kept in selection_tools, so a drag, a lasso point or a finish builds on the begin or press
 * before it. Pixels become hexes through pixel_to_hex, set_hex_selection applies the mode, and
 * mirror_selection_to_nodes then carries the result to the nodes. The move tool shifts the
 * selection bits itself during the drag and reaches the clipboard through editor_entries at its
 * begin and end.
 */
#include "editor/core/selection_tools.hpp"

#include <deque>

#include "editor/core/edit_state.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_state.hpp"
#include "screen/map_pointer.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta::editor {

// The hand and the lasso share the mode field, so a press of either replaces the mode of the
// other. The wand keeps its mode in a local.
tselectiontools selection_tools;

namespace {

// The squares are formed in 64 bits: a distance of 50,000 pixels already gives 2,500,000,000, more
// than an int32_t holds.
int64_t squared_distance(int32_t col, int32_t row, int32_t x, int32_t y) {
    int32_t sx = 0, sy = 0;
    hex_screen_xy(col, row, sx, sy);
    const int64_t dx = int64_t(sx) - x, dy = int64_t(sy) - y;
    return dx * dx + dy * dy;
}

// Whether hex (x, y) of the map is like the pressed one (start) on the current layer.
bool similar(const thex& h, const thex& start, bool check_height, bool check_slopes) {
    switch (editor_state.current_layer) {
        case layer_height:
            if (check_height && h.height != start.height) return false;
            // Slopes are compared by groups of eight: 9 and 15 both give 1 and match, 16 gives 2
            // and does not.
            return !check_slopes || h.slope / 8 == start.slope / 8;
        case layer_terrain: return h.ground_type == start.ground_type;
        case layer_info: return (h.selection & 1) == (start.selection & 1);
        case layer_water: return h.water_level == start.water_level;
        default: return false;
    }
}

bool row_of_map(int32_t y) { return map_geometry && y >= map_geometry->first_hex_row && y <= map_geometry->last_hex_row; }

}  // namespace

void pixel_to_hex(int32_t x, int32_t y, int32_t& column, int32_t& row) { map_pixel_to_hex(x, y, column, row); }

void hand_select(int32_t x, int32_t y, tshiftstate shift, bool continuing) {
    tselectiontools& t = selection_tools;
    if (!continuing) {
        t.mode = selection_mode_from_shift(shift);
        if (t.mode == selection_replace) clear_selection();
        pixel_to_hex(x, y, t.hand_x, t.hand_y);
        set_hex_selection(t.hand_x, t.hand_y, t.mode);
        mirror_selection_to_nodes();
        return;
    }
    // The walk stays on the map: it starts only from a hex of the map and steps to neighbours of it.
    // It takes at most the steps of a walk across the largest map, so that hexes at equal
    // distances (heights can make them) never keep it going round.
    int32_t last = -1;
    for (int32_t steps = 0; steps < map_hex_rows + map_hex_columns && !hex_outside_map(t.hand_x, t.hand_y); ++steps) {
        // Directions 0 to 5, then the hex itself (6). Of equal distances a later candidate wins
        // only when its column + row is less than the current hex's.
        int32_t best = -1;
        int64_t best_distance = 0;
        for (int32_t d = 0; d <= 6; ++d) {
            const int32_t cx = t.hand_x + hex_dx[static_cast<size_t>(d)];
            const int32_t cy = t.hand_y + hex_dy[static_cast<size_t>(d)];
            if (d < 6 && hex_outside_map(cx, cy)) continue;
            const int64_t distance = squared_distance(cx, cy, x, y);
            // The hex itself is tried last and its sum is not less than itself, so it loses every
            // tie: the walk moves on to a neighbour that is just as near. That is why the
            // step-back test and the step limit below are needed.
            if (best < 0 || distance < best_distance ||
                (distance == best_distance && cx + cy < t.hand_x + t.hand_y)) {
                best = d;
                best_distance = distance;
            }
        }
        // Opposite directions are 3 apart: after a step in direction 4, direction (4 + 3) % 6 = 1
        // would lead straight back.
        if (best == 6 || (last >= 0 && best == (last + 3) % 6)) break;
        t.hand_x += hex_dx[static_cast<size_t>(best)];
        t.hand_y += hex_dy[static_cast<size_t>(best)];
        last = best;
        set_hex_selection(t.hand_x, t.hand_y, t.mode);
    }
    mirror_selection_to_nodes();
}

// For replace the hexes are cleared at once, but the node copies follow only with the mirror in
// lasso_finish.
void lasso_begin(int32_t x, int32_t y, tshiftstate shift) {
    tselectiontools& t = selection_tools;
    t.mode = selection_mode_from_shift(shift);
    if (t.mode == selection_replace) clear_selection();
    t.lasso.clear();
    t.lasso.emplace_back(x, y);
}

void lasso_add_point(int32_t x, int32_t y) {
    if (selection_tools.lasso.size() < lasso_point_capacity) selection_tools.lasso.emplace_back(x, y);
}

// Counts the edges crossed to the left of the point; an odd number means inside. In the square (0,
// 0), (10, 0), (10, 10), (0, 10) the point (4, 5) has only the edge at x = 0 on its left, so it is
// inside. The index (i + 1) % n closes the polygon, and an empty one contains nothing.
bool point_in_lasso(const std::vector<std::pair<int32_t, int32_t>>& polygon, int32_t px, int32_t py) {
    bool odd = false;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        auto [x1, y1] = polygon[i];
        auto [x2, y2] = polygon[(i + 1) % n];
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // The upper end is left out so that a corner where the outline runs on up or down counts
        // for one of its two edges, not both. A horizontal edge never passes, which also keeps the
        // divisor below from being 0.
        if (!(y1 <= py && py < y2)) continue;
        const double cx = double(py - y1) / double(y2 - y1) * double(x2 - x1) + double(x1);
        if (cx == double(px)) return true;  // on the border
        if (cx < double(px)) odd = !odd;
    }
    return odd;
}

// The hexes are tested by their screen positions, the same pixel space as the lasso points. Each
// hex is visited once, so toggle flips it once. A lasso of a single point selects nothing, since
// its only edge has no height.
void lasso_finish() {
    const tselectiontools& t = selection_tools;
    for_each_hex_xy([&](int32_t x, int32_t y, thex&) {
        int32_t sx = 0, sy = 0;
        hex_screen_xy(x, y, sx, sy);
        if (point_in_lasso(t.lasso, sx, sy)) set_hex_selection(x, y, t.mode);
    });
    mirror_selection_to_nodes();
}

void magic_wand_select(int32_t x, int32_t y, tshiftstate shift, bool all_hexes, bool check_height, bool check_slopes) {
    const int32_t mode = selection_mode_from_shift(shift);
    if (mode == selection_replace) clear_selection();
    int32_t sx = 0, sy = 0;
    pixel_to_hex(x, y, sx, sy);
    // The mirror runs even for a press off the map, because replace has already cleared the hexes
    // and the nodes must follow.
    if (hex_outside_map(sx, sy)) {
        mirror_selection_to_nodes();
        return;
    }
    // A copy, not a reference: on the info layer the walk below changes selection bits as it goes,
    // and once the pressed hex itself was flipped the rest would be compared with the wrong value.
    const thex start = hex_rows[sy][sx];
    if (all_hexes) {
        for_each_hex_xy([&](int32_t hx, int32_t hy, thex& h) {
            if (similar(h, start, check_height, check_slopes)) set_hex_selection(hx, hy, mode);
        });
        mirror_selection_to_nodes();
        return;
    }
    // A first-in-first-out queue that grows as it must; bit 1 marks a hex queued (or looked at),
    // bit 2 a hex reached.
    std::deque<std::pair<int32_t, int32_t>> queue;
    std::vector<std::pair<int32_t, int32_t>> reached;
    hex_rows[sy][sx].selection = static_cast<uint8_t>(hex_rows[sy][sx].selection | 2);
    queue.emplace_back(sx, sy);
    while (!queue.empty()) {
        const auto [hx, hy] = queue.front();
        queue.pop_front();
        hex_rows[hy][hx].selection = static_cast<uint8_t>(hex_rows[hy][hx].selection | 4);
        reached.emplace_back(hx, hy);
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = hx + hex_dx[static_cast<size_t>(d)], ny = hy + hex_dy[static_cast<size_t>(d)];
            if (hex_outside_map(nx, ny)) continue;
            thex& n = hex_rows[ny][nx];
            if (n.selection & 2) continue;
            // The mark is set before the comparison, so a dissimilar hex is looked at once too and
            // a similar one enters the queue once.
            n.selection = static_cast<uint8_t>(n.selection | 2);
            if (similar(n, start, check_height, check_slopes)) queue.emplace_back(nx, ny);
        }
    }
    // The marks are taken off before the mode is applied, because set_hex_selection touches bit 0
    // alone and would leave them. The mode waits until the fill is over, since similar reads bit 0
    // on the info layer.
    for_each_hex_xy([](int32_t, int32_t, thex& h) { h.selection = static_cast<uint8_t>(h.selection & 1); });
    for (const auto& [hx, hy] : reached) set_hex_selection(hx, hy, mode);
    mirror_selection_to_nodes();
}

void move_selection_begin(int32_t x, int32_t y, tshiftstate shift) {
    tselectiontools& t = selection_tools;
    t.move_pixel_x = x;
    t.move_pixel_y = y;
    pixel_to_hex(x, y, t.move_start_x, t.move_start_y);
    t.move_x = t.move_start_x;
    t.move_y = t.move_start_y;
    if (shift & (shift_key | shift_alt | shift_ctrl)) {
        // The origin stays (-1, -1) when no copy entry is set; move_selection_end then finds it
        // off the map and pastes nothing.
        int32_t ox = -1, oy = -1;
        if (editor_entries.copy_selection_to_clipboard) editor_entries.copy_selection_to_clipboard(ox, oy);
        edit_state.clipboard_origin_x = ox;
        edit_state.clipboard_origin_y = oy;
        // The bulldozing must follow the copy, so that the clipboard holds the terrain as it was.
        if (shift & shift_alt) call_entry(editor_entries.bulldoze_selection);
    }
}

void move_selection_drag(int32_t x, int32_t y) {
    tselectiontools& t = selection_tools;
    int32_t hx = 0, hy = 0;
    pixel_to_hex(x, y, hx, hy);
    // A pixel below the last row leaves move_x and move_y alone, so the next drag back on the map
    // makes up the whole offset at once.
    if (!map_geometry || hy > map_geometry->last_hex_row) return;
    const int32_t dx = hx - t.move_x, dy = hy - t.move_y;
    if (dx != 0 || dy != 0) {
        // Each hex looks back at the one it takes its state from: with dx 2 and dy 0, hex (7, 4)
        // reads hex (5, 4). The result goes into bit 1, as later hexes still need the old bit 0.
        for_each_hex_xy([dx, dy](int32_t tx, int32_t ty, thex& h) {
            const int32_t fx = tx - dx, fy = ty - dy;
            if (!hex_outside_map(fx, fy) && (hex_rows[fy][fx].selection & 1))
                h.selection = static_cast<uint8_t>(h.selection | 2);
        });
        // Bit 1 becomes the selection and the old bit 0 drops out: 2 and 3 give 1, 1 gives 0.
        for_each_hex_xy([](int32_t, int32_t, thex& h) { h.selection = static_cast<uint8_t>(h.selection >> 1); });
        t.move_x = hx;
        t.move_y = hy;
    }
    mirror_selection_to_nodes();
}

void move_selection_end(int32_t x, int32_t y, tshiftstate shift) {
    const tselectiontools& t = selection_tools;
    int32_t ex = 0, ey = 0;
    pixel_to_hex(x, y, ex, ey);
    if (!map_geometry || ey > map_geometry->last_hex_row) return;
    if (!(shift & (shift_key | shift_alt | shift_ctrl))) return;
    if (hex_outside_map(ex, ey) || hex_outside_map(t.move_start_x, t.move_start_y)) return;
    const auto first_col = [](int32_t row) { return int32_t{map_geometry->hex_first_col[static_cast<size_t>(row)]}; };
    const int32_t dy = ey - t.move_start_y;
    // Columns are counted from the first column of their row, since rows may start at different
    // columns. From (5, 10) in a row starting at 2 to (9, 14) in a row starting at 4, dx is (9 -
    // 4) - (5 - 2) = 2.
    const int32_t dx = (ex - first_col(ey)) - (t.move_start_x - first_col(t.move_start_y));
    const int32_t ox = edit_state.clipboard_origin_x, oy = edit_state.clipboard_origin_y;
    if (hex_outside_map(ox, oy)) return;
    const int32_t row = oy + dy;
    // The row must be known to lie on the map before first_col uses it as an index.
    if (row < 0 || !row_of_map(row)) return;
    // The inverse of the count above: origin column 6 in a row starting at 2, moved by dx 2 into a
    // row starting at 5, gives 6 + 2 + 5 - 2 = 11, six columns into its row instead of four.
    const int32_t column = ox + dx + first_col(row) - first_col(oy);
    if (!editor_entries.paste_clipboard) return;
    if (shift & shift_ctrl) {
        // Units, objects and sources only; they move along for this paste whatever the setting.
        const bool copy_units = edit_state.copy_units;
        edit_state.copy_units = true;
        editor_entries.paste_clipboard(column, row, false);
        edit_state.copy_units = copy_units;
    } else {
        editor_entries.paste_clipboard(column, row, true);
    }
}

}  // namespace vnta::editor
