#pragma once
// Map-to-screen geometry: where the nodes and hexes of the current map lie in map pixels, with
// each node's height lifting it; moves between map pixels and view pixels; map membership of
// hexes and nodes. Hex (col, row) has its centre at (col*28 - row*14, row*18) on flat ground,
// node (col, row) lies at (col*14 - 14, row*12 - col*6 - 6). Main thread only.
#include <cstdint>
#include <string_view>

#include "gfx/rect.hpp"

namespace vnta {

// The block of nodes a rectangle can touch: columns first_col..end_col - 1; in column c the
// rows first_row + (c - first_col) / 2 .. end_row + (c - first_col) / 2 - 1. Nodes outside the
// map (node_in_map) are to be skipped by the caller.
struct tnodebounds {
    int32_t first_col = 0;
    int32_t first_row = 0;
    int32_t end_col = 0;
    int32_t end_row = 0;
};

// The editor's flat view: hex2rect takes every node height as 0. Off in the game and server.
extern bool flat_view;

// View conversions against the shared `view` record.
void rect_map_to_view(const trect& r, trect& out);
void rect_to_view(trect& r);
void rect_view_to_map(const trect& r, trect& out);
void rect_to_map(trect& r);
bool rect_in_view(const trect& r);
void clip_rect_to_view(trect& r);

// Screen positions. The height-reading ones take nodes and hexes inside the current map.
constexpr int32_t node_screen_x(int32_t col, int32_t /*row*/) { return col * 14 - 14; }
int32_t node_screen_y(int32_t col, int32_t row);
void node_screen_xy(int32_t col, int32_t row, int32_t& x, int32_t& y);
constexpr void hex_center_node(int32_t col, int32_t row, int32_t& ncol, int32_t& nrow) {
    ncol = 2 * col - row + 1;
    nrow = col + row + 1;
}
void hex_screen_xy(int32_t col, int32_t row, int32_t& x, int32_t& y);
constexpr void hex_screen_xy_flat(int32_t col, int32_t row, int32_t& x, int32_t& y) {
    x = col * 28 - row * 14;
    y = row * 18;
}

// Screen box of a node: (x - 30, y - 45, x + 30, y + 20) around its lifted position. A node
// outside the map leaves empty_rect in out and raises vnta::Exception "node2rect, bad node!".
void node2rect(int16_t col, int16_t row, trect& out);
// Screen bounding box of a hex from its six lifted corners.
void hex2rect(int16_t col, int16_t row, trect& out);
// hex2rect_checked moved by minus the view origin: the hex's box in view pixels.
trect hex_view_rect(int32_t col, int32_t row);
// Checked forms of hex_screen_xy and hex2rect for coordinates from outside input (scripts,
// saves): a hex off the map, or any hex while no map exists, gives the flat position or box
// (every height 0) and false; a hex of the map gives what the plain forms give and true.
bool hex_screen_xy_checked(int32_t col, int32_t row, int32_t& x, int32_t& y);
bool hex2rect_checked(int32_t col, int32_t row, trect& out);
// The node block a map-pixel rectangle can touch (16-bit intermediate values, as stored).
void rect_to_node_bounds(const trect& r, tnodebounds& out);

// Map membership; false when no map exists.
bool hex_in_map(int32_t col, int32_t row);
bool node_in_map(int32_t col, int32_t row);
// Whether a node lies on the map border, by its kind (see create_map).
bool node_is_edge(int32_t col, int32_t row);

// True when fog is off, or the local side and the given side share one sight group.
bool shares_your_sight(int32_t side);

// Positions stored on the small grid (9-pixel node columns, 8-pixel node rows) to the full
// grid: x * 14 / 9 and y * 12 / 8, truncating, when small is set.
void upscale_small_position(int32_t& x, int32_t& y, bool small);

// An internal inconsistency that does not stop the game: ignored in the game and server; the
// editor asks Abort or Ignore and ends the program on Abort.
void report_inconsistency(std::string_view text);

}  // namespace vnta
