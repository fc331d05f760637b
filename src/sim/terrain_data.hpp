#pragma once
// The derived terrain of the hexes: edge kinds, blocking flags, ground mix and the vehicle
// terrain indices (thex fields, sim/map_geometry.hpp) from the loaded map's ground types,
// slopes, grass and environment objects; and the debug values of the map view. The costs built
// on them are in world/move_costs.hpp. Main thread only.
//
// - Edge kind (`hex_kind`): 4 on the first and last row and the first and last column of a row,
//   2 one hex further in, 1 elsewhere; an inner hex of kind 3 or 5 (withdraw zones) keeps it.
// - Blocking flags: by edge kind 1 -> 0, 2 -> 2, 3 -> 1, 4 -> 10, 5 -> 5 (other kinds 0); an
//   environment object on the hex sets bits 1 and 3, one on a neighbour bit 1.
// - Ground mix: 64 where the ground multiplier is 0; else l = (3 * centre + the six node
//   neighbours' grass levels) div 9, m likewise over the uprightness levels, mix = l + 16 m.
// - Vehicle terrain index for direction i (0..6): 1216 when the vehicle blocking bits are set or
//   the hex or a neighbour has mix 64. g = 4 * (sum of the ground multipliers of the hex and its
//   neighbours in the map) div their number. Direction 6: d = the largest 2c - 1 over the
//   neighbours of slope class c >= 1, index g + min(d, 9) * 64. Directions 0..5: over the hex
//   and its neighbours of class c >= 1, with r = (slope direction - i + 6) mod 6: r 0 raises the
//   climb e to 2c - 1, r 1 and 5 e to 2c, r 2 and 4 the descent d to 2c, r 3 d to 2c - 1; index
//   g + 64 * (e >= d ? min(e, 9) : min(9 + d, 18)).
#include <cstdint>

namespace vnta {

// The edge kinds of every hex of the current map.
void compute_all_hex_edge_kinds();

// Blocking flags: one hex, the square |dx|, |dy| <= radius around (x, y), the whole map.
void compute_hex_passability(int32_t x, int32_t y);
void compute_square_hex_passability(int32_t x, int32_t y, int32_t radius);
void compute_all_hex_passability();

// Ground mix and the seven vehicle indices: one hex, a square, the whole map (the mixes of the
// square or map first, then the indices).
void compute_hex_ground_mix(int32_t x, int32_t y);
void compute_hex_vehicle_terrain(int32_t x, int32_t y);
void compute_hex_ground(int32_t x, int32_t y);
void compute_square_hex_ground(int32_t x, int32_t y, int32_t radius);
void compute_all_hex_ground();
// Mixes of the hexes within mix_rings of (x, y), then the indices within index_rings.
void compute_hex_ground_rings(int32_t x, int32_t y, int32_t mix_rings, int32_t index_rings);

// At the start of a game and whenever the terrain heights change: edge kinds, passability,
// ground, then the display's grass state is saved.
void prepare_map_terrain();

// The map view's debug display: fills every hex's debug value for the mode (0..18; -1 repeats
// the last mode) and the direction (0..6; the layer for mode 6):
//  0 blocking flags, 1 ground mix, 2 slope index of the vehicle index for dir, 3 height,
//  4 the unit's id (negated on its own hex) or 16 * element + picture of the environment
//  object, 5 plain search state, 6 oriented search state (mode 1; layer 6: the least over the
//  seven layers), 7 person cost for dir (6: the slope direction), 8 vehicle cost of movement
//  type 5 for dir, 9 edge bits, 10 ground type, 11 slope, 12 anchor flags (the objects' drawing
//  anchors), 13 the seen kind byte of the player's fog side, 14 plain goal - 1, 15 least
//  oriented goal - 1, 16 fog byte, 17 edge kind, 18 the ground spot byte (`object_ground`).
// "Nothing" (an empty hex, no search state) leaves 0.
// Search states: goal g (255 none), best b (32767 unreached): reached and no goal b; reached
// goal -b - 5g; unreached goal -5g - 1.
void compute_hex_debug_values(int32_t mode, int32_t dir);
int32_t last_hex_debug_mode();

}  // namespace vnta
