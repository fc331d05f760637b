#pragma once
// Curved ground boundary masks: where ground kinds meet at a node, the map view's ground tile
// carries a byte grid saying which kind shows at each pixel, and the boundaries in it are cubic
// Bezier curves. build_boundary_mask rasterises one curved side into the 14 x 26 mask;
// apply_boundary_masks fills a tile's grid with two values and stamps the masks of its boundary
// sides into it. The mask is shared scratch state: main thread only.
#include <array>
#include <cstdint>
#include <span>

#include "gfx/rect.hpp"

namespace vnta {

inline constexpr int32_t boundary_mask_rows = 14;     // X from -7 to 6
inline constexpr int32_t boundary_mask_columns = 26;  // Y from -13 to 12
inline constexpr uint8_t boundary_mask_outside = 255;
inline constexpr uint8_t boundary_mask_inside = 0;

// Cell (X, Y) at row X + 7, column Y + 13.
extern std::array<uint8_t, boundary_mask_rows * boundary_mask_columns> boundary_mask;
uint8_t boundary_mask_at(int32_t x, int32_t y);  // 255 outside the table

// A tile of the map view's ground-tile builder, as far as the masks read and write it.
struct tground_tile {
    uint8_t kind = 0;                // 1, 2 or 4 (border kinds 8 and 16 given as 1 and 2)
    std::array<uint8_t, 6> sides{};  // boundary flags of sides 0..5
    trect rect;                      // the cells of the grid
    int32_t c = 0;                   // reference value of the tile's centre
    int32_t n1 = 0, n2 = 0, n3 = 0;  // and of its three neighbours below
    std::span<uint8_t> grid;         // cell (X, Y) at (X - Left) * 51 + (Y - Top)
};
inline constexpr int32_t ground_tile_stride = 51;

// Fills the mask with the region of one curved side of type 0..5: a and b are the y coordinates
// of the curve's start and end. Types 0 and 3 run from row -7, the others from row 0, all to row
// 6; each row is filled upwards from the curve point while the type's bound holds.
void build_boundary_mask(int32_t a, int32_t b, int32_t type);

// (X, Y) inside the tile rectangle: m = 0 writes the inside value, m = 255 the outside value when
// fill is on, anything else nothing. An address outside the tile's grid is not written.
void apply_mask_cell(tground_tile& tile, int32_t x, int32_t y, uint8_t m, uint8_t inside, uint8_t outside, bool fill);

// Moves a kind-2 tile's side flags 0..2 to 3..5 (other kinds lose 3..5), passes the rectangle
// through apply_mask_cell with 255, and unless the tile is of kind 4 stamps the mask of every
// flagged side in the order 4, 5, 3, 0, 1, 2, later sides overwriting earlier ones.
void apply_boundary_masks(tground_tile& tile, uint8_t inside, uint8_t outside, bool fill);

}  // namespace vnta
