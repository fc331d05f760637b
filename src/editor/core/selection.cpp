/*
 * Edits and copies the selection, height, ground type and grass bytes of the loaded map in place.
 * Each walk takes its bounds from map_geometry, so without a map it visits nothing. The grow,
 * shrink and select-all operations finish with mirror_selection_to_nodes, which brings the node
 * copies up to date and then asks for the redraw; set_hex_selection, clear_selection and
 * restore_selection change the hexes alone and leave the mirror to their caller. Snapshots and
 * restores meet in thexmask, whose cells lie row by row from (left, top).
 */
#include "editor/core/selection.hpp"

#include <algorithm>

#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_view_state.hpp"
#include "world/hex_geometry.hpp"

namespace vnta::editor {

namespace {

// Calls op(x, y, cell byte) for every cell of the mask whose hex lies on the map. A mask whose data
// does not cover its box is passed over.
template <class Op>
void for_each_mask_cell_on_map(const thexmask& mask, Op op) {
    const tmapgeometry* m = map_geometry;
    if (!m || mask.width <= 0 || mask.height <= 0) return;
    // The product is taken in 64 bits so that a large box cannot wrap to a small number and pass;
    // the row pointers below rely on this test.
    if (mask.data.size() < uint64_t(mask.width) * uint64_t(mask.height)) return;
    const int64_t first_row = std::max<int64_t>(mask.top, m->first_hex_row);
    const int64_t last_row = std::min<int64_t>(int64_t(mask.top) + mask.height - 1, m->last_hex_row);
    for (int64_t y = first_row; y <= last_row; ++y) {
        const size_t r = static_cast<size_t>(y);
        // The box is cut to the row's span. A mask with left 10 and width 5 on a row spanning 12
        // to 40 visits x 12 to 14, which are bytes 2 to 4 of its line.
        const int64_t first = std::max<int64_t>(mask.left, m->hex_first_col[r]);
        const int64_t last = std::min<int64_t>(int64_t(mask.left) + mask.width - 1, m->hex_last_col[r]);
        const uint8_t* line = mask.data.data() + uint64_t(y - mask.top) * uint64_t(mask.width);
        for (int64_t x = first; x <= last; ++x)
            op(static_cast<int32_t>(x), static_cast<int32_t>(y), line[static_cast<size_t>(x - mask.left)]);
    }
}

// The box of the whole map: (0, 0) to the last column of the widest row and the last row.
void whole_map_box(thexmask& out) {
    // The mask is emptied first, so without a map or without rows the caller finds empty data and
    // stops there.
    out = thexmask{};
    const tmapgeometry* m = map_geometry;
    if (!m || m->last_hex_row < m->first_hex_row) return;
    int32_t last_col = -1;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y)
        last_col = std::max<int32_t>(last_col, m->hex_last_col[static_cast<size_t>(y)]);
    // The box starts at column 0 and row 0 even when the map's spans start later, so a hex's cell
    // is simply y x width + x. Cells off the map keep 0, and the restores pass over them.
    out.width = last_col + 1;
    out.height = m->last_hex_row + 1;
    out.data.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
}

template <class Field>
void snapshot_whole_map(thexmask& out, Field field) {
    whole_map_box(out);
    if (out.data.empty()) return;
    for_each_hex_xy([&](int32_t x, int32_t y, thex& h) {
        out.data[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = field(h);
    });
}

// Walks every node of the ground grid in node-row order.
template <class Op>
void for_each_grid_node(Op op) {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        tnode* row = m->node_rows[static_cast<size_t>(r)];
        if (!row) continue;
        const int32_t last = m->node_last_col[static_cast<size_t>(r)];
        // A false from op ends the whole walk, not just this row; restore_grass uses that when its
        // bytes run out.
        for (int32_t c = m->node_first_col[static_cast<size_t>(r)]; c <= last; ++c)
            if (!op(row[c])) return;
    }
}

// Nodes off the map are dropped here, so copy_selection_to_nodes can pass all three nodes of an
// edge hex unchecked.
void copy_to_node(int32_t nx, int32_t ny, uint8_t value) {
    if (node_outside_map(nx, ny)) return;
    node_rows[ny][nx].selection = value;
}

}  // namespace

// The order of the tests settles combinations: Shift with Ctrl (1 + 4 = 5) gives add. The mouse
// button bits play no part, so Ctrl with the left button (4 + 8 = 12) still toggles.
int32_t selection_mode_from_shift(tshiftstate shift) {
    if (shift & shift_key) return selection_add;
    if (shift & shift_alt) return selection_subtract;
    if (shift & shift_ctrl) return selection_toggle;
    return selection_replace;
}

// Replace acts like add on a single hex: clearing the old selection is the caller's step, done
// once before the first hex. An unknown mode changes nothing.
void set_hex_selection(int32_t x, int32_t y, int32_t mode) {
    if (hex_outside_map(x, y)) return;
    uint8_t& s = hex_rows[y][x].selection;
    switch (mode) {
        case selection_replace:
        case selection_add: s = static_cast<uint8_t>(s | 1); break;
        case selection_subtract: s = static_cast<uint8_t>(s & ~1u); break;
        case selection_toggle: s = static_cast<uint8_t>(s ^ 1); break;
        default: break;
    }
}

void clear_selection() {
    for_each_hex_xy([](int32_t, int32_t, thex& h) { h.selection = 0; });
}

// Replace needs no clear here, because every hex is set anyway.
void select_all_hexes(int32_t mode) {
    for_each_hex_xy([mode](int32_t x, int32_t y, thex&) { set_hex_selection(x, y, mode); });
    mirror_selection_to_nodes();
}

// New hexes get bit 1, not bit 0. Were they given bit 0, hexes visited later in the same walk
// would take them for selected and the growth would run on past one ring.
void expand_selection() {
    for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
        if (!(h.selection & 1)) return;
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = x + hex_dx[static_cast<size_t>(d)], ny = y + hex_dy[static_cast<size_t>(d)];
            if (!hex_outside_map(nx, ny)) hex_rows[ny][nx].selection = static_cast<uint8_t>(hex_rows[ny][nx].selection | 2);
        }
    });
    // Old hexes now hold 1 or 3 and new ones 2; all become 1.
    for_each_hex_xy([](int32_t, int32_t, thex& h) {
        if (h.selection != 0) h.selection = 1;
    });
    mirror_selection_to_nodes();
}

// A border hex becomes 3 and keeps bit 0 during the walk, so its later neighbours still see it as
// selected and only one ring is lost.
void contract_selection() {
    for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
        if (!(h.selection & 1)) return;
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = x + hex_dx[static_cast<size_t>(d)], ny = y + hex_dy[static_cast<size_t>(d)];
            if (!hex_outside_map(nx, ny) && !(hex_rows[ny][nx].selection & 1)) {
                h.selection = static_cast<uint8_t>(h.selection | 2);
                return;
            }
        }
    });
    // Only the marked hexes are above 1; inner ones hold 1 and stay.
    for_each_hex_xy([](int32_t, int32_t, thex& h) {
        if (h.selection > 1) h.selection = 0;
    });
    mirror_selection_to_nodes();
}

void copy_selection_to_nodes() {
    for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
        int32_t c = 0, r = 0;
        hex_to_node(x, y, c, r);
        copy_to_node(c, r, h.selection);
        copy_to_node(c, r + 1, h.selection);
        copy_to_node(c + 1, r + 1, h.selection);
    });
}

// The copy comes first, so that the after-edit hook finds the new bytes in the nodes.
void mirror_selection_to_nodes() {
    copy_selection_to_nodes();
    request_editor_overlay_redraw();
    call_entry(editor_entries.after_edit);
}

// The first walk finds the box, the second fills it. Selected hexes (3, 5) and (7, 6) give left 3,
// top 5, width 5 and height 2.
void snapshot_selection(thexmask& out) {
    out = thexmask{};
    int32_t left = 0, right = -1, top = 0, bottom = -1;
    bool any = false;
    for_each_hex_xy([&](int32_t x, int32_t y, thex& h) {
        if (!(h.selection & 1)) return;
        if (!any) {
            left = right = x;
            top = bottom = y;
            any = true;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::max(bottom, y);  // rows come in order: top is the first one found
    });
    if (!any) return;
    out.left = left;
    out.top = top;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.data.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    // The fresh mask is walked only for its on-map cells; the byte handed over is still 0 and is
    // ignored.
    for_each_mask_cell_on_map(out, [&](int32_t x, int32_t y, uint8_t) {
        out.data[static_cast<size_t>(y - top) * static_cast<size_t>(out.width) + static_cast<size_t>(x - left)] =
            hex_rows[y][x].selection;
    });
}

// The clear is needed because hexes outside the mask's box are not visited below. An empty mask
// therefore restores an empty selection.
void restore_selection(const thexmask& mask) {
    clear_selection();
    for_each_mask_cell_on_map(mask, [](int32_t x, int32_t y, uint8_t byte) { hex_rows[y][x].selection = byte; });
}

void snapshot_heights(thexmask& out) {
    snapshot_whole_map(out, [](const thex& h) { return h.height; });
}

void snapshot_ground_types(thexmask& out) {
    snapshot_whole_map(out, [](const thex& h) { return h.ground_type; });
}

// Every byte is written back, 255 too: it is a height the raise tool reaches.
void restore_heights(const thexmask& mask) {
    for_each_mask_cell_on_map(mask, [](int32_t x, int32_t y, uint8_t byte) { hex_rows[y][x].height = byte; });
}

void restore_ground_types(const thexmask& mask) {
    for_each_mask_cell_on_map(mask, [](int32_t x, int32_t y, uint8_t byte) { hex_rows[y][x].ground_type = byte; });
}

// The bytes carry no coordinates or node count, so the order of the walk is the only link between
// a node and its three bytes.
void snapshot_grass(tgrasssnapshot& out) {
    out.bytes.clear();
    for_each_grid_node([&](const tnode& n) {
        out.bytes.push_back(n.grass1);
        out.bytes.push_back(n.grass2);
        out.bytes.push_back(n.grass_flags);
        return true;
    });
}

void restore_grass(const tgrasssnapshot& snapshot) {
    size_t at = 0;
    for_each_grid_node([&](tnode& n) {
        // A node is written only when its three bytes are all there: from 7 bytes two nodes are
        // restored, and the third stops the walk.
        if (at + 3 > snapshot.bytes.size()) return false;
        n.grass1 = snapshot.bytes[at];
        n.grass2 = snapshot.bytes[at + 1];
        n.grass_flags = snapshot.bytes[at + 2];
        at += 3;
        return true;
    });
}

}  // namespace vnta::editor
