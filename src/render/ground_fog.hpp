#pragma once
// The fog of war on the ground: when the objects pass redraws an object rectangle it first copies
// the ground of that rectangle from the ground layer into the object layer, in sight unchanged,
// seen before dimmed, never seen black. Where hexes of different fog states meet the boundary is
// a soft shape: every ground node has a small fog cell whose mask, for each combination of the
// fog states of the three hexes around the node, says per pixel which look applies. Cells of
// equal shape share one descriptor (at most 1000) with its 24 masks, built at every game start
// from the node heights of that moment. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/rect.hpp"

namespace vnta {

struct tground_tile;

inline constexpr int32_t fog_cell_limit = 1000;
inline constexpr int32_t fog_mask_columns = 15;  // x from -7 to +7 relative to the node
inline constexpr int32_t fog_mask_rows = 41;     // y from -20 to +20
inline constexpr int32_t fog_mask_bytes = fog_mask_columns * fog_mask_rows;  // column by column

struct fog_cell_point {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(const fog_cell_point&, const fog_cell_point&) = default;
};

struct fog_cell_descriptor {
    int32_t node_col = 0;  // the node it was first built for
    int32_t node_row = 0;
    uint8_t type = 0;      // 1, 2, 4 (hex centre), 8 (1 on the map edge), 16 (2 on the map edge)
    trect rect;            // relative to the node's screen point (right and bottom exclusive)
    std::array<fog_cell_point, 4> points{};  // P0..P3, relative likewise
    // [first][second][third] fog value; nil for the uniform combinations (and before the build).
    std::array<std::unique_ptr<uint8_t[]>, 27> masks;
};

// The table; its count is its size.
const std::vector<fog_cell_descriptor>& fog_cell_descriptors();
// The descriptor index of a node, -1 for none (a node off the map, one without a kind, one that
// found the table full, or no table).
int32_t fog_cell_of(int32_t col, int32_t row);
// The mask byte of a mask slot at (x, y) relative to its node (x -7..7, y -20..20).
inline size_t fog_mask_index(int32_t x, int32_t y) { return size_t(x + 7) * fog_mask_rows + size_t(y + 20); }
inline size_t fog_mask_slot(int32_t first, int32_t second, int32_t third) {
    return size_t(first * 9 + second * 3 + third);
}

// Frees the old table, gives every node of the map its descriptor and builds all masks. A map
// needing more than 1000 shapes leaves the rest of its nodes without one (their cells stay black)
// and logs one warning.
void build_fog_cell_descriptors();
void free_fog_cell_descriptors();
// The descriptor index for a node's shape (found or appended without masks), -1 for a node
// without a kind or when the table is full; only while build_fog_cell_descriptors runs.
int32_t fog_cell_of_node(int32_t col, int32_t row);
// The 24 masks of a descriptor: every combination of fog values but the three uniform ones.
void build_fog_cell_masks(fog_cell_descriptor& d);
// The descriptor of a node's shape from the geometry table (relative to the node's point), and
// the fog states (0 in sight, 1 seen before, 2 never seen) of its three hexes, first to third; a
// node outside the map counts as never seen.
fog_cell_descriptor fog_cell_shape_of_node(int32_t col, int32_t row);
std::array<int32_t, 3> fog_states_around_node(int32_t col, int32_t row, uint8_t type);
// Shapes one mask of a descriptor (types 8 and 16 as 1 and 2): 615 bytes, column by column.
void shape_fog_mask(const fog_cell_descriptor& d, int32_t first, int32_t second, int32_t third, uint8_t* mask);
// Shapes a cell shaper's work record by the code first * 100 + second * 10 + third: one value
// different paints it towards its hex over the common one; all different gives a grey cell, in
// sight towards the hex in sight and black towards the hex never seen.
void shape_by_fog_code(tground_tile& tile, int32_t code);

// The per-pixel fog mask of a map rectangle: every byte 2, then the cell of every node of the
// map the rectangle touches pasted over it (later nodes overwrite). One byte per pixel, row by row.
void build_fog_mask(const trect& r, std::vector<uint8_t>& buffer);
void paste_fog_cell(std::vector<uint8_t>& buffer, const trect& r, int32_t col, int32_t row);
// The buffer build_fog_mask fills for the copies below; it grows and is never shrunk.
std::vector<uint8_t>& fog_mask_buffer();

// The ground of the map rectangle (clipped to the view) from the ground layer into the same
// place of the layer with the local player's fog. A mixed rectangle more than 150 pixels wide
// and high is split once into its quarters.
void copy_ground_with_fog(trect r, tlayer* layer);
// One rectangle with a fog value set: 1 plain, 2 dimmed, 4 black with the z plane copied,
// anything else through the mask. Colour and z plane are always copied.
void copy_ground_rect_fogged(const trect& r, tlayer* layer, uint8_t fog);

// Counts of the copies made, for the tests and benchmarks.
struct tgroundfogstats {
    int64_t plain = 0;
    int64_t dimmed = 0;
    int64_t black = 0;
    int64_t masked = 0;
    int64_t splits = 0;
};
extern tgroundfogstats ground_fog_stats;

}  // namespace vnta
