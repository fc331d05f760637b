#pragma once
// Moving the map view: the glide to a unit or hex that a script or a click asked for, and
// otherwise the scrolling by the scroll keys, by the mouse at the screen edges and by the mouse
// wheel; and the first stage of the game screen's keyboard and mouse handling. None of it
// touches the simulated world, so it may differ between the participants of a multiplayer game.
// The view record is `view` (base/game_globals.hpp). Main thread only.
#include <cstdint>

#include "sim/unit_placement.hpp"

namespace vnta {

// The unit the view is to glide to; 0 none.
extern int32_t scroll_to_unit;
// The hex the view is to glide to; column -1 none.
extern thexpos scroll_to_hex;
// Distance glided since the last jump (pixels).
extern int32_t scroll_travelled;
// Set by the scroll keys of the input side: -2..2 each (2 with Ctrl, twice as fast).
extern int32_t scroll_keys_x;
extern int32_t scroll_keys_y;
// Set from the mouse position at the screen edges: -1, 0 or 1 each.
extern int32_t edge_scroll_x;
extern int32_t edge_scroll_y;
// Wheel movement not yet turned into scrolling, -24..24.
extern int32_t wheel_accumulator;

// The start values: no request, nothing travelled, no key, edge or wheel scrolling. Called by
// init_game_state.
void init_view_scroll();

// One glide step of the view towards centring the map pixel (x, y), about 500 pixels a second
// with a jump to 40 pixels short of a far target; true when the view did not move.
bool glide_view_to(int32_t x, int32_t y);
// The glide towards a requested unit or hex (clearing the request on arrival); false when there
// is no request.
bool follow_scroll_request();
// The scrolling of one tick of `tick_ms` milliseconds.
void scroll_view(int32_t tick_ms);
// edge_scroll_x and edge_scroll_y from the mouse position; nothing without a map.
void update_edge_scroll();
// The game screen's key entries: Enter stops the speech, Backspace stops it and skips the
// dialogue; the key then goes to the input side, and a key it used becomes 0.
void game_key_down(uint16_t& key, uint32_t shift);
void game_key_up(uint16_t& key, uint32_t shift);
// The game window's mouse entry: the wheel delta (120 a notch) feeds the accumulator; the event
// then goes to the input side's mouse handler.
void nudge_view_by_wheel(uint32_t flags, int32_t x, int32_t y, int32_t delta);

}  // namespace vnta
