#pragma once
// Terrain height tables: what the drawing and the movement rules derive from the one height a
// hex stores. The ground-grid nodes get heights (the ground's triangles, grass marks and fog
// cells hang on them), a shading value and a slope; every hex gets its slope byte (bits 3..7 the
// rise to its highest neighbour, 0..6, bits 0..2 the direction 0..5 of that neighbour, as
// hex_dx/hex_dy number them; 6 while undecided; 0 for a hex no neighbour rises above).
//
// Node fields written: `height` (twice the hex height scale), `view_value` (the shading value,
// a signed byte), `byte6` (the node slope, -3..3 as a signed byte). The node's `bump` is its
// shade, levelled by clear_negative_node_shades. All of it is computed from the hex heights
// alone, so every program derives the same tables. Main thread only.
#include <cstdint>

namespace vnta {

// At every game start: node heights, hex slopes, slope directions, node shading, then the
// terrain preparation (prepare_map_terrain). Nothing without a map.
void update_terrain_heights();
// Centre node of each hex: max(2h, lo + hi) over the hex and its neighbours in the map; each of
// its six corner nodes: twice the highest of the hex and the two neighbours beside the corner.
// Also run by the world-state reader after the hexes' heights are read.
void compute_node_heights();
// Slope byte := 0 for a hex as high as its highest neighbour, else (hi - h) * 8 + 6.
void compute_hex_slopes();
// Gives each rising hex its direction: a single candidate neighbour first, then by the votes
// of decided neighbours, pass after pass until nothing changes; rises above 6 end as 6.
void compute_slope_directions();
// Per node: g = sum of (f - neighbour height) * (-1, -2, -1, 1, 2, 1) over its neighbours in
// the map; shading value := g (low 8 bits), slope := g / 2 toward zero, clamped to -3..3.
void compute_node_shading();
// Every negative node shade (`bump`) becomes 0: the dents of the last game's explosions.
void clear_negative_node_shades();

// The node fields as this module stores them.
int8_t node_shading_value(int32_t col, int32_t row);
int8_t node_slope(int32_t col, int32_t row);

}  // namespace vnta
