/*
 * Converts between hexes, nodes, map pixels and view pixels, and answers which hexes and nodes lie
 * on the map. Positions are first formed in map pixels, with terrain height lifting a point up the
 * screen, and the view's origin is subtracted afterwards. Plain variants read node heights
 * directly and need coordinates on the map; the checked ones accept any and fall back to height 0.
 * The map geometry and node rows must be loaded before the plain variants are used.
 */
#include "world/screen_geometry.hpp"

#include <algorithm>
#include <cstdint>

#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "world/map_geometry.hpp"
#include "world/sim_globals.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

// Only the hex rectangles obey this flag; node positions and hex centres keep their height while
// it is set.
bool flat_view = false;

namespace {

// No range check: the node must be on the map.
inline int32_t node_height(int32_t col, int32_t row) { return node_rows[row][col].height; }

// The height of a node, 0 for a node off the map (or with no map).
inline int32_t node_height_or_0(int32_t col, int32_t row) { return node_in_map(col, row) ? node_height(col, row) : 0; }

// hex2rect with a given height function.
// Computed in 64 bits, keeping the low 32 bits, so that any coordinates are safe.
template <class Height>
void hex_rect_with(int32_t col, int32_t row, trect& out, Height h) {
    // (c, r) is the hex's first corner node, and the other five are offsets from it. Hex (3, 2)
    // starts at node (4, 5) with its centre at x 56, y 36, so on flat ground the rectangle is 42,
    // 24, 70, 48.
    const int64_t c = 2 * int64_t(col) - row;
    const int64_t r = int64_t(col) + row;
    const int64_t cx = int64_t(col) * 28 - int64_t(row) * 14;
    const int64_t y0 = int64_t(row) * 18;
    auto node = [&h](int64_t nc, int64_t nr) -> int64_t {
        return h(static_cast<int32_t>(nc), static_cast<int32_t>(nr));
    };
    out.left = static_cast<int32_t>(cx - 14);
    out.right = static_cast<int32_t>(cx + 14);
    // Each corner is lifted by its own height, so any of the three upper ones may end up highest.
    // Raising node (4, 5) by 10 in that example moves the top from 24 to 20.
    out.top = static_cast<int32_t>(
        std::min({y0 - 6 - node(c, r), y0 - 12 - node(c + 1, r), y0 - 6 - node(c + 2, r + 1)}));
    out.bottom = static_cast<int32_t>(
        std::max({y0 + 6 - node(c, r + 1), y0 + 12 - node(c + 1, r + 2), y0 + 6 - node(c + 2, r + 2)}));
}

}  // namespace

void rect_map_to_view(const trect& r, trect& out) { rect_offset_to(r, -view.x, -view.y, out); }
void rect_to_view(trect& r) { rect_offset(r, -view.x, -view.y); }
void rect_view_to_map(const trect& r, trect& out) { rect_offset_to(r, view.x, view.y, out); }
void rect_to_map(trect& r) { rect_offset(r, view.x, view.y); }

bool rect_in_view(const trect& r) {
    trect v;
    get_view_rect(v);
    return rects_overlap(r, v);
}

void clip_rect_to_view(trect& r) {
    trect v;
    get_view_rect(v);
    rect_clip_to(r, v);
}

int32_t node_screen_y(int32_t col, int32_t row) {
    // On level ground one row down adds 12 pixels and one column right takes off 6;
    // rect_to_node_bounds inverts this relation.
    return row * 12 - col * 6 - node_height(col, row) - 6;
}

void node_screen_xy(int32_t col, int32_t row, int32_t& x, int32_t& y) {
    x = node_screen_x(col, row);
    y = node_screen_y(col, row);
}

void hex_screen_xy(int32_t col, int32_t row, int32_t& x, int32_t& y) {
    int32_t nc = 0;
    int32_t nr = 0;
    hex_center_node(col, row, nc, nr);
    x = col * 28 - row * 14;
    // The height is that of the hex's centre node, not an average of its corners.
    y = row * 18 - node_height(nc, nr);
}

void node2rect(int16_t col, int16_t row, trect& out) {
    // Cleared before the check, so a caller that catches the exception finds an empty rectangle.
    out = empty_rect;
    if (!node_in_map(col, row)) throw Exception("node2rect, bad node!");
    int32_t x = 0;
    int32_t y = 0;
    node_screen_xy(col, row, x, y);
    out = trect{x - 30, y - 45, x + 30, y + 20};
}

void hex2rect(int16_t col, int16_t row, trect& out) {
    // The corner nodes are read unchecked unless the view is flat; use hex2rect_checked for a hex
    // that may be off the map.
    hex_rect_with(col, row, out, [](int32_t nc, int32_t nr) { return flat_view ? 0 : node_height(nc, nr); });
}

bool hex_screen_xy_checked(int32_t col, int32_t row, int32_t& x, int32_t& y) {
    // x and y are set even when the result is false: a hex off the map gets its position at height
    // 0.
    x = static_cast<int32_t>(int64_t(col) * 28 - int64_t(row) * 14);
    y = static_cast<int32_t>(int64_t(row) * 18);
    if (!hex_in_map(col, row)) return false;
    int32_t nc = 0;
    int32_t nr = 0;
    hex_center_node(col, row, nc, nr);
    y -= node_height_or_0(nc, nr);
    return true;
}

bool hex2rect_checked(int32_t col, int32_t row, trect& out) {
    if (!hex_in_map(col, row)) {
        hex_rect_with(col, row, out, [](int32_t, int32_t) { return 0; });
        return false;
    }
    // Looking up heights with the checked function also covers a corner node that is missing from
    // the map.
    hex_rect_with(col, row, out, [](int32_t nc, int32_t nr) { return flat_view ? 0 : node_height_or_0(nc, nr); });
    return true;
}

trect hex_view_rect(int32_t col, int32_t row) {
    trect r;
    // The result is ignored on purpose of the fallback: a hex off the map still yields its flat
    // rectangle.
    hex2rect_checked(col, row, r);
    rect_to_view(r);
    return r;
}

void rect_to_node_bounds(const trect& r, tnodebounds& out) {
    // The column, the row and the row count are held in 16 bits, wrapping like the stored form.
    // Sums are formed in 64 bits so that no rectangle overflows before the narrowing.
    const int16_t a = static_cast<int16_t>((int64_t(r.left) + 14) / 14);
    // The row depends on the column because node rows slant. The rectangle 0, 0, 280, 180 gives a
    // = 1, b = 1 and rows = 11, hence columns 0 to 24 and rows -1 to 31. Heights are not
    // considered and nothing is clipped to the map, so callers must expect nodes outside it.
    const int16_t b = static_cast<int16_t>((int64_t(r.top) + 6 + a * 6) / 12);
    const int16_t rows = static_cast<int16_t>((int64_t(r.bottom) - r.top) / 18 + 1);
    out.first_col = a - 1;
    out.first_row = b - 2;
    out.end_col = static_cast<int32_t>((int64_t(r.right) + 14) / 14 + 3);
    out.end_row = b + 2 * rows + 8;
}

bool hex_in_map(int32_t col, int32_t row) {
    const tmapgeometry* m = map_geometry;
    // The row must be checked first, since it indexes the per-row column limits. Without a loaded
    // map no hex is inside.
    if (!m || row < m->first_hex_row || row > m->last_hex_row) return false;
    return col >= m->hex_first_col[row] && col <= m->hex_last_col[row];
}

bool node_in_map(int32_t col, int32_t row) {
    const tmapgeometry* m = map_geometry;
    if (!m || col < m->first_node_col || col > m->last_node_col) return false;
    if (row < m->first_node_row || row > m->last_node_row) return false;
    return col >= m->node_first_col[row] && col <= m->node_last_col[row];
}

bool node_is_edge(int32_t col, int32_t row) {
    // node_outside_map is node_in_map's inline negation: the map's preparation asks this of
    // every corner node.
    const auto in = [](int32_t c, int32_t r) { return !node_outside_map(c, r); };
    if (!in(col, row)) return false;
    // A corner node has three neighbours, in opposite directions for the two corner kinds, and
    // lies on the edge as soon as one of them is off the map. Nodes of the two edge kinds always
    // count.
    switch (node_rows[row][col].kind) {
        case node_corner_1:
            return !(in(col, row - 1) && in(col - 1, row) && in(col + 1, row + 1));
        case node_corner_2:
            return !(in(col - 1, row - 1) && in(col, row + 1) && in(col + 1, row));
        case node_edge_1:
        case node_edge_2:
            return true;
        default:
            return false;
    }
}

bool shares_your_sight(int32_t side) {
    // Tested before the range check, so in this mode even an invalid side number gives true.
    if (fog_mode == 2) return true;
    if (side < 0 || side >= static_cast<int32_t>(side_fog.size()) || your_side >= side_fog.size()) {
        return false;
    }
    return side_fog[your_side] == side_fog[side];
}

void upscale_small_position(int32_t& x, int32_t& y, bool small) {
    if (!small) return;
    // Positions come from files: scale in 64 bits and keep the result in range.
    auto scale = [](int32_t v, int64_t mul, int64_t div) {
        // Multiplying before dividing keeps the precision: x 10 becomes 140 / 9 = 15, and y 80
        // becomes 120. Fractions are cut towards zero.
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) * mul / div, INT32_MIN, INT32_MAX));
    };
    x = scale(x, 14, 9);
    y = scale(y, 12, 8);
}

void report_inconsistency(std::string_view text) {
    // Outside the editor the report is dropped silently, and in the editor any answer but Abort
    // returns, so callers must be able to carry on after the call.
    if (program_profile() != ProgramProfile::editor) return;
    const int answer = platform::ask_query(platform::ansi_to_wide(text), u"Error", {u"Abort", u"Ignore"}, 1);
    if (answer == 0) platform::exit_process(1);
}

}  // namespace vnta
