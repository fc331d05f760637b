#pragma once
// The editor's hex selection on the loaded map: bit 0 of every hex's selection byte (`thex::
// selection`, saved with the map) marks a selected hex; bits 1 and 2 are scratch marks of a running
// operation, so between operations every byte is 0 or 1. The three nodes a hex owns carry a copy
// of its byte (`tnode::selection`), which the grass operations test. Also the masks that save and
// restore the selection, the heights, the ground types and the grass of the whole map for undo.
// "Every hex of the map" means rows first to last, each row's columns of its span. Operations on
// a hex off the map change nothing. Main thread only.
#include <cstdint>
#include <vector>

#include "world/hex_mask.hpp"
#include "world/map_geometry.hpp"

namespace vnta::editor {

// How a selection operation combines with the selection it finds.
enum selection_mode : int32_t {
    selection_replace = 1,   // the selection is cleared first, then hexes are set
    selection_add = 2,       // hexes are set
    selection_subtract = 3,  // hexes are cleared
    selection_toggle = 4,    // hexes are flipped
};

// The keys and buttons held during a mouse or key event.
enum shift_flag : uint8_t {
    shift_key = 1,
    shift_alt = 2,
    shift_ctrl = 4,
    shift_left = 8,
    shift_right = 16,
    shift_middle = 32,
    shift_double = 64,
};
using tshiftstate = uint8_t;

// Shift held gives add, else Alt subtract, else Ctrl toggle, else replace.
int32_t selection_mode_from_shift(tshiftstate shift);

// Modes 1 and 2 set bit 0 of the hex's byte, 3 clears it, 4 flips it; the other bits stay.
void set_hex_selection(int32_t x, int32_t y, int32_t mode);
// Every hex of the map gets byte 0.
void clear_selection();
// set_hex_selection on every hex of the map, then the mirror: 2 "&All", 3 "&None", 4 "&Invert".
void select_all_hexes(int32_t mode);
// Grows the selection by the on-map neighbours of its hexes / shrinks it by the hexes with an
// unselected neighbour on the map (neighbours off the map do not count); then the mirror.
void expand_selection();
void contract_selection();
// Every hex's byte into its three nodes (hex_to_node's node (c, r), (c, r + 1) and (c + 1, r + 1)),
// then the overlay's rebuild request and the after-edit hook.
void mirror_selection_to_nodes();
// The node copies alone, without the requests (after a map is loaded).
void copy_selection_to_nodes();

// The selection's bounding box (smallest box holding every hex with bit 0 set), each cell the
// hex's byte, 0 for a cell off the map; an empty selection gives an all-zero mask without data.
void snapshot_selection(thexmask& out);
// clear_selection, then every cell of the box whose hex is on the map gives the hex its byte.
void restore_selection(const thexmask& mask);
// The box (0, 0) to the last column and the last row of the map; every hex of the map writes its
// height (ground type) into its cell.
void snapshot_heights(thexmask& out);
void snapshot_ground_types(thexmask& out);
// Every cell of the box whose hex is on the map gives the hex its height (ground type).
void restore_heights(const thexmask& mask);
void restore_ground_types(const thexmask& mask);

// The grass of the ground grid: grass1, grass2 and grass_flags of every node in node-row order
// (first to last node row, each row's nodes left to right), three bytes a node.
struct tgrasssnapshot {
    std::vector<uint8_t> bytes;
};
void snapshot_grass(tgrasssnapshot& out);
// Writes the bytes back into the nodes in the same order; a map with more nodes than the snapshot
// covers keeps the grass of the nodes beyond its end.
void restore_grass(const tgrasssnapshot& snapshot);

// Calls op(x, y, hex) on every hex of the map, row by row (nothing without a map).
template <class Op>
void for_each_hex_xy(Op op) {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        thex* row = m->hex_rows[static_cast<size_t>(y)];
        if (!row) continue;
        const int32_t last = m->hex_last_col[static_cast<size_t>(y)];
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= last; ++x) op(x, y, row[x]);
    }
}

}  // namespace vnta::editor
