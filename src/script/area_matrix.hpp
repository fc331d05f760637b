#pragma once
// Area matrices: a scenario area turned into a small graph of nodes (hexes deep inside the area)
// and links (ways a unit can walk inside the area between two nodes), kept by scripts as the list
// [nodes, rows]: nodes the points [column, row] in map coordinates, node 1 first; rows, for node
// m = 2 .. count, the list of m - 1 link flags of m with the nodes 1 .. m - 1 (1 linked, 0 not).
// Routes through a matrix are the fewest links between chosen nodes; their random choices draw
// from random stream 14. Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "zuve/script_value.hpp"

namespace vnta {

inline constexpr int32_t max_matrix_nodes = 30;
inline constexpr int32_t max_matrix_link_starts = 180;

// The node table and the link matrix that area_to_matrix builds and load_area_matrix fills.
struct tareamatrix {
    int32_t node_count = 0;
    std::array<int32_t, max_matrix_nodes + 1> node_x{};  // 1-based
    std::array<int32_t, max_matrix_nodes + 1> node_y{};
    std::array<std::array<uint8_t, max_matrix_nodes + 1>, max_matrix_nodes + 1> links{};
};
extern tareamatrix area_matrix;

// The path search's result: the nodes after the start, ending with the target.
struct tmatrixpath {
    int32_t length = 0;
    std::array<int32_t, max_matrix_nodes + 1> nodes{};  // nodes[1..length]
};
extern tmatrixpath best_matrix_path;

// The cells of an area's rectangle while a matrix is built: 0 outside the area, 1 a free area
// cell, k + 1 a cell of the ring of node k, 255 a cell already walked by a link search.
struct tmatrixgrid {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> cells;

    bool inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t& at(int32_t x, int32_t y) { return cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// The matrix of area a as the list [nodes, rows] in `result`; the empty list when a is not an
// area. At most 30 nodes (later candidates are left out) and 180 link starts are used.
void area_to_matrix(int32_t a, tzuvevalue& result);
// The link search from cell (x, y) of the grid for node n, entered in direction d: the number of
// the node whose ring it reaches first, or 0. Walks on an explicit stack, so a long corridor
// costs memory of the heap, not of the call stack.
int32_t walk_area_link(tmatrixgrid& grid, int32_t x, int32_t y, int32_t n, int32_t d);
// Fills area_matrix from a matrix value: up to 30 nodes; link flags a row lacks count as 0.
// Anything but a list where a list belongs counts as an empty list.
void load_area_matrix(const tzuvevalue& matrix);
// Whether area_matrix links `from` to `to` by some path; the shortest one (among equals the one
// that stream 14 picks) is left in best_matrix_path.
bool shortest_matrix_path(int32_t from, int32_t to);
// The waypoints from a matrix to a list of targets as a list of points in `result`.
void waypoints_from_matrix(const tzuvevalue& matrix, const tzuvevalue& targets, tzuvevalue& result);

}  // namespace vnta
