#pragma once
// The local player's view of the fog: whose sight they see, the fog byte of every hex made anew
// from the sight counters, and the grass as last drawn. Nothing here feeds back into the
// simulation. Main thread only.
#include <cstdint>

#include "world/map_geometry.hpp"

namespace vnta {

// The fog byte of a hex (thex::fog): open, seen before (grey) or never seen (black), with the
// redraw bit set when it changed.
inline constexpr uint8_t fog_open = 1;
inline constexpr uint8_t fog_grey = 2;
inline constexpr uint8_t fog_black = 4;
inline constexpr uint8_t fog_redraw = 0x80;

// Explored mask of a side: sides 1..7 bits 1..7, side 8 bit 0, side 0 none.
constexpr uint8_t explored_mask(int32_t side) {
    return side >= 1 && side <= 7 ? static_cast<uint8_t>(1u << side) : side == 8 ? uint8_t{1} : uint8_t{0};
}

// The map view's store of a fog byte (its set_hex_fog_state: the redraw bit marks the screen
// sectors showing the hex, the byte keeps the state). Called by store_hex_fog after the byte was
// written, with the value written; nil in the server and the tests, where the byte keeps the bit.
extern void (*hex_fog_state_hook)(int32_t x, int32_t y, uint8_t value);
// The one writer of the local fog byte: hex (x, y) of the map := value, then the hook.
void store_hex_fog(int32_t x, int32_t y, uint8_t value);

// The sight group whose fog the local player sees: side_fog of your_side.
int32_t your_fog_side();
// Every hex's fog byte from the counters and explored bits of your_fog_side, with redraw.
void redraw_fog_all();
// The local player's fog at a hex: 0 open, 1 seen before, 2 never seen (also off the map).
int32_t hex_fog_state(int32_t x, int32_t y);
// Every node's drawn copy := its grass bytes.
void save_grass_state();

// Calls op on every hex of the map, row by row.
template <class Op>
void for_each_map_hex(Op op) {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            op(hex_rows[y][x]);
        }
    }
}

}  // namespace vnta
