#pragma once
// Grass on the ground grid: units tread it down, buildings clear it under their footprint and
// wear paths along their border, explosions scorch and dent the ground, and trodden grass stands
// up again slowly. The grass enters the ground mix of the hexes (sim/terrain_data.hpp), so the
// changes also refresh the derived terrain around them. Main thread only.
//
// Grass bytes of a node (`tnode`, sim/map_geometry.hpp):
//   grass1 (byte 3)      bits 0..3: grass level = grass amount div 8; bits 4..7 kept unless a
//                        rule says otherwise (flattening clears them)
//   grass2 (byte 4)      bits 0..2: grass amount mod 8; bits 3..7: uprightness 0 (flat) .. 31
//                        (standing); uprightness div 8 (bits 6, 7) is the uprightness level
//   bump (byte 2)        signed dent or bump, -3..3
//   grass_flags (byte 5) bit 0: dirty, the node changed since it was last drawn
// So the grass amount (0..127) is (grass1 & 15) * 8 + (grass2 & 7). Every change marks the node
// dirty (except a regrowth step within one uprightness level) and hands it to the node refresh
// of the display (grass_display_hooks), which compares the bytes with what it drew last.
#include <cstdint>

#include "world/map_geometry.hpp"

namespace vnta {

// Packing of the grass bytes.
constexpr int32_t node_grass_amount(const tnode& n) { return (n.grass1 & 15) * 8 + (n.grass2 & 7); }
constexpr int32_t node_grass_level(const tnode& n) { return n.grass1 & 15; }
constexpr int32_t node_uprightness(const tnode& n) { return n.grass2 >> 3; }
constexpr int32_t node_uprightness_level(const tnode& n) { return n.grass2 >> 6; }
constexpr bool node_dirty(const tnode& n) { return (n.grass_flags & 1) != 0; }
// amount 0..127 and uprightness 0..31; the other bits stay.
constexpr void set_node_grass_amount(tnode& n, int32_t amount) {
    n.grass1 = static_cast<uint8_t>((n.grass1 & 0xF0) | ((amount >> 3) & 15));
    n.grass2 = static_cast<uint8_t>((n.grass2 & 0xF8) | (amount & 7));
}
constexpr void set_node_uprightness(tnode& n, int32_t u) {
    n.grass2 = static_cast<uint8_t>((n.grass2 & 7) | ((u & 31) << 3));
}
constexpr void mark_node_dirty(tnode& n) { n.grass_flags = static_cast<uint8_t>(n.grass_flags | 1); }

// The display side of the grass, installed by the sight and fog code; each is skipped while
// empty (the server and the tests run without them).
struct tgrassdisplayhooks {
    // A node's grass bytes changed: redraw it when the player can see its hex.
    void (*refresh_node_cell)(int32_t nx, int32_t ny) = nullptr;
    // The seven nodes of the hex changed.
    void (*refresh_hex_nodes)(int32_t x, int32_t y) = nullptr;
    // Every node's grass bytes become the drawn state.
    void (*save_grass_state)() = nullptr;
};
extern tgrassdisplayhooks grass_display_hooks;

// The node of the ground grid, nil outside it.
tnode* ground_node(int32_t nx, int32_t ny);

// Node operations; nothing outside the ground grid. Each marks the node dirty and refreshes it.
// Grass loss: amount := max(0, amount - a).
void lower_node_grass(int32_t nx, int32_t ny, int32_t amount);
// Uprightness loss with a cap c: u := max(0, u - a); then u > c gives c, else u > c - 2 gives
// c - 2 (so a node landing on c - 1 or c ends at c - 2).
void lower_node_uprightness(int32_t nx, int32_t ny, int32_t amount, int32_t cap);
// Bump set: v div 100, one more away from 0 when a draw of random stream 14 below 100 is less
// than |v| mod 100 (one draw per node on the grid), clamped to -3..3.
void set_node_bump(int32_t nx, int32_t ny, int32_t value);
// Bump deepen: with w = v div 100, only when w is below the bump: bump + w, clamped to -3..3.
void deepen_node_bump(int32_t nx, int32_t ny, int32_t value);

// Hex forms on the hex's centre node and its node neighbours in node directions 0 and 1.
void hex_grass_effect_a(int32_t x, int32_t y, int32_t amount);  // grass loss
void hex_grass_effect_b(int32_t x, int32_t y, int32_t value);   // bump deepen
void hex_grass_effect_c(int32_t x, int32_t y, int32_t value);   // bump set
// Grazing: the centre node loses 9 grass, its six node neighbours 3.
void graze_hex(int32_t x, int32_t y);
// The hex's seven nodes: grass1 := 0, grass2 := 255, dirty; then the hex's nodes are refreshed.
void flatten_node_under_hex(int32_t x, int32_t y);
// Recomputes the ground mix of the hexes within `rings` of (x, y) and the vehicle terrain
// indices of the hexes within rings + 1.
void ring_grass_effect(int32_t x, int32_t y, int32_t rings);

// Treads the ground under a unit standing at (col, row) facing dir:
// - person or crate: the centre node loses 3 grass and 9 uprightness (cap 25), its six node
//   neighbours 1 and 3 (cap 25); then ring_grass_effect of 1 ring;
// - vehicle: the cells of its chassis's TRAMPLE pattern; a cell's centre node loses 3 times the
//   grass and uprightness loss of the cell's strength (cap 15), its six node neighbours the
//   single amounts (cap 15); then 2 rings for size class 3, 3 rings for size classes 4 and 5;
// - building: the footprint is flattened; each border hex B, with D the direction from B to the
//   building's hex, loses all grass in its node neighbour D (grass1 and grass2 := 0), and its
//   node neighbours D + 1, D + 5 and its centre node lose 30 grass (an amount above 65 counts
//   as 70, 30 or less becomes 0); then the terrain within 6 rings of the building is refreshed.
void trample_grass_under_unit(pjednotka unit, int32_t col, int32_t row, int32_t dir);

// One visit of the regrowth (the tick calls it every 5th tick): a = 60 + random(40) and
// n = random(a) from random stream 1; the walk goes row by row over columns 0 .. the row's last
// column, n positions first and then a at a time. At each position inside the map a node whose
// grass level is above 0 and whose uprightness is below 31 stands up one step, unless a unit
// stands on the hex (the centre node; from the second row and column on also the corner nodes
// (-1, -1) and (0, -1) from it, skipped when a unit stands on the hexes that share them). When
// the uprightness reaches a multiple of 8 the node is marked dirty and the terrain within 2
// rings of the hex is recomputed.
void regrow_grass();

// The trample pattern of a vehicle at (x, y) facing d: up to 19 cells with a strength each
// (1 weak, 2 strong). Returns the number of cells.
struct ttramplecell {
    int32_t x = 0;
    int32_t y = 0;
    int32_t strength = 0;
};
int32_t trample_pattern(int32_t trample_type, int32_t x, int32_t y, int32_t d, ttramplecell (&cells)[19]);

}  // namespace vnta
