#pragma once
// The pointer over the map window: it turns presses, releases, drags and double clicks into
// selections (sim/selection.hpp) and into the orders of the command kinds, chooses every 50 ms
// the cursor that tells what a click would do, keeps the building being placed and draws the
// cursor, the drag box and the formation's targets. Its state, and the hooks through which it and
// the drawing reach each other (`map_pointer_hooks`, `pointer_overlay_hook`), are
// world/input_state.hpp, so the core and the drawing read them without this file. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/layer.hpp"
#include "world/input_state.hpp"
#include "world/unit_record.hpp"

namespace vnta {

struct tenvironment_object;


// ---- Events ----
// A pointer event of the map window at (x, y) of the window with the event's flags.
void map_pointer_event(int32_t x, int32_t y, uint32_t flags);
// The view moved by (dx, dy) map pixels: the pointer and the box start move along.
void pointer_view_scrolled(int32_t dx, int32_t dy);
// Encodes and queues the order of a command kind at the unit (0 none) or the hex, with its
// click marker; nothing while a video plays. True when an order went out.
bool issue_command(int32_t kind, int32_t unit_id, int32_t x, int32_t y);
// The same for a unit record, which also reaches crates (unlisted, without an id).
bool issue_command_at(int32_t kind, pjednotka unit, int32_t x, int32_t y);
// In mode 2: the pending command tested against the target and issued.
void command_at_target(int32_t unit_id, int32_t x, int32_t y);
void command_at_target_unit(pjednotka unit, int32_t x, int32_t y);
// A click on a unit from the map window or from a panel (face panel, unit lists).
void click_unit(pjednotka unit, uint32_t flags);
// For the face panel: 0 no command pending that takes a unit, 2 the command applies to the unit,
// 1 it does not.
int32_t command_target_state(pjednotka unit);
// At the start of a game: mode 1, the plain cursor, no buttons, no drag, no chosen teleport.
void reset_pointer_state();
// Mode 2 with kind 5: the building of that kind follows the pointer.
void start_building_placement(int32_t building_kind);

// ---- The cursor ----
void update_mouse_cursor();
// Every frame (the map view's overlay pass): the drag box, the formation's targets and the cursor
// picture into the layer.
void draw_mouse_cursor();
// The plain default cursor into the cursor layer; installed as the toolkit's draw_cursor_layer
// (ui/modal_loop.hpp), which the modal loop and the in-game screen call.
void draw_plain_cursor();
// The 64 x 64 layer "mouse" that holds the cursor picture (game set-up), with the plain cursor
// drawn into it; freed with the game.
void create_cursor_layer();
void free_cursor_layer();
const tlayer* cursor_layer();
// The letters of the held modifiers and buttons as the debug text (s c a L R D); a right click
// shows them while the world state's mouse-texts switch is on.
void show_input_flags();

// ---- Picking ----
// The unit a click at the map pixel (x, y) would hit; hex_x, hex_y: the pointer's hex (a crate
// found below moves it). Nil for none.
pjednotka unit_under_pointer(int32_t x, int32_t y, int32_t& hex_x, int32_t& hex_y);
// The environment object on a hex; nil outside the map. (The unit on a hex is unit_on_hex.)
tenvironment_object* object_at_hex(int32_t x, int32_t y);
// The hex whose screen sector holds the map pixel; false and (0, last row + 1) outside.
bool map_pixel_to_hex(int32_t x, int32_t y, int32_t& col, int32_t& row);
// That hex and the nearest of its seven grid nodes: 0 the centre, 1..6 the corners.
bool map_pixel_to_corner(int32_t x, int32_t y, int32_t& col, int32_t& row, int32_t& node);

// Installs the pointer into the presentation hooks, the plain cursor into draw_cursor_layer, the
// input's overlay into the map view's overlay pass while no pass is installed, and the selection
// into the core's hooks (chaining what is installed already); the game's and the editor's
// start-up call it.
void install_map_pointer_hooks();
void clear_map_pointer_hooks();

}  // namespace vnta
