#pragma once
// The four selection tools of the map view: the hand (a path of hexes walked towards the mouse),
// the lasso (the hexes whose centres lie inside a polygon), the magic wand (hexes similar to the
// pressed one on the current layer, connected or all over the map) and the move tool (shifts the
// selection and, with a key held, copies, bulldozes and pastes what it covers through the map
// operations' clipboard). x and y are map pixels; shift is the event's shift state. The map view
// records the undo step of each tool before it calls the press. Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "editor/core/selection.hpp"

namespace vnta::editor {

inline constexpr size_t lasso_point_capacity = 10'000;

// The tools' working state beside the edit state.
struct tselectiontools {
    int32_t mode = selection_replace;  // the hand's and the lasso's, taken at the press
    int32_t hand_x = 0, hand_y = 0;    // the hand's current hex
    std::vector<std::pair<int32_t, int32_t>> lasso;  // the polygon; points after the 10,000th are ignored
    int32_t move_pixel_x = 0, move_pixel_y = 0;      // the move's start pixel
    int32_t move_start_x = 0, move_start_y = 0;      // its start hex
    int32_t move_x = 0, move_y = 0;                  // its current hex
};
extern tselectiontools selection_tools;

// The hex under a map pixel (the nearest centre); a pixel off the map gives a hex off the map.
void pixel_to_hex(int32_t x, int32_t y, int32_t& column, int32_t& row);

// Press (continuing false) and drag (continuing true) of the hand tool. The press takes the mode
// (replace clears the selection) and selects the hex under the pixel; a drag walks from the
// current hex towards the pixel, one neighbour at a time, selecting every hex it enters, and stops
// when the current hex is nearest or the next step would go straight back. A press off the map
// selects nothing, nor do the drags that follow it.
void hand_select(int32_t x, int32_t y, tshiftstate shift, bool continuing);

void lasso_begin(int32_t x, int32_t y, tshiftstate shift);
void lasso_add_point(int32_t x, int32_t y);
// Every hex of the map whose centre lies inside the polygon or on its border gets the mode.
void lasso_finish();
// The polygon test: a point on an edge is inside, else the crossings to its left decide.
bool point_in_lasso(const std::vector<std::pair<int32_t, int32_t>>& polygon, int32_t px, int32_t py);

// Similarity to the pressed hex by the current layer: 1 heights (always with check_height off;
// with check_slopes also the slope classes), 2 ground types, 6 the selection's bit 0, 7 water
// levels; layers 3, 4 and 5 never. With all_hexes every similar hex of the map takes the mode,
// else the connected ones from the pressed hex, which is always taken.
void magic_wand_select(int32_t x, int32_t y, tshiftstate shift, bool all_hexes, bool check_height, bool check_slopes);

// The move tool. Begin: with Shift, Alt or Ctrl the selection is copied into the clipboard; with
// Alt its terrain is then bulldozed. Drag: the selection moves by the hexes the mouse moved (hexes
// pushed off the map are lost). End: with Shift, Alt or Ctrl the clipboard is pasted at its origin
// moved by the same offset: with Ctrl units, objects and sources only, else with the terrain.
void move_selection_begin(int32_t x, int32_t y, tshiftstate shift);
void move_selection_drag(int32_t x, int32_t y);
void move_selection_end(int32_t x, int32_t y, tshiftstate shift);

}  // namespace vnta::editor
