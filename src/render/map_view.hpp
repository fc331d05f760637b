#pragma once
// The map view frame: once per frame it decides what of the view must be redrawn (a resize, a
// jump, a scroll's uncovered strips, a requested full redraw, changed options), lets the ground,
// objects and overlay passes redraw it, hands the scroll to the change list and updates the
// minimap. Also the effect options' comparison, the view's per-tick picture step, the set-up and
// tear-down of the view for a game, the time meters and the time-demo statistics.
//
// The passes this unit does not draw itself (objects, overlay, minimap, click markers, the
// people's and vehicles' pictures) are entries of `map_view_passes`, installed by their own
// units; an empty entry is skipped. While no objects pass is installed the frame empties the
// object rectangle pool itself, so that it never fills. Main thread only.
#include <cstdint>
#include <memory>

#include "gfx/layer.hpp"
#include "gfx/time_meter.hpp"
#include "render/draw_people.hpp"
#include "render/registered_pictures.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Display switches the view's passes read; only the editor's layer display sets them, in the
// game they stay off. The flat-terrain switch is `flat_view` (world/screen_geometry.hpp).
struct tviewswitches {
    bool no_ground_image = false;  // the ground layer is cleared in place of the ground
    bool no_grass = false;
    bool hide_units = false;  // and battle flags
    bool hide_environment = false;
};
extern tviewswitches view_switches;

// The frame writes view_scroll_delta (render/registered_pictures.hpp): previous origin minus new
// origin (a view moving right gives a negative dx), scrolled when the layers are shifted in
// place of a full redraw.
// The frame advances animation_frame_counter (render/draw_people.hpp), except while the game is
// paused or the script stops the action.

// The view frame's meter and that of the present (one column a frame: series 1 the milliseconds
// the last desktop render took, `present_render_ms`, which the display sets). The tick meter is
// the game session's (`tick_meter`). init_map_view makes all three when they are missing.
extern std::unique_ptr<TMeter> graphics_meter;
extern std::unique_ptr<TMeter> present_meter;
extern int32_t present_render_ms;
// The three time meters' layers are hidden (the start-up hides them; the overlay shows the layers
// unless hidden).
extern bool meters_hidden;

// The parts of the frame other units draw.
struct tmapviewpasses {
    void (*objects_pass)() = nullptr;
    void (*overlay_pass)() = nullptr;
    // Restores the background under last frame's overlay items, shifted by view_scroll_delta.
    void (*restore_overlay_background)() = nullptr;
    void (*recreate_object_layer)() = nullptr;  // at the drawn size
    void (*clear_overlay_register)() = nullptr;
    tlayer* (*object_layer)() = nullptr;
    void (*click_marker_step)() = nullptr;
    void (*update_minimap)(bool force) = nullptr;
    // The per-tick map effects (water flow, flies, birds and the others).
    void (*overlay_tick_effects)() = nullptr;
    void (*person_animation_step)(pjednotka person) = nullptr;
    void (*vehicle_animation_step)(pjednotka vehicle) = nullptr;
    // Set-up, game start, clearing and close of the objects, overlay, explosions, click markers
    // and fog objects.
    void (*init_passes)() = nullptr;
    void (*begin_passes)() = nullptr;
    void (*clear_passes)() = nullptr;
    void (*close_passes)() = nullptr;
    // The editor's entries; empty in the game and the server. The ground pass hands it every map
    // rectangle it would leave black (no ground image, the plain ground off or hidden), after
    // clearing it, with the ground layer's clip set to it: the editor's textured ground preview.
    void (*textured_ground_rect)(const trect& r) = nullptr;
    // The frame's last step (the editor's hex overlay); `full_redraw` tells that a full view
    // redraw was requested for this frame.
    void (*end_of_frame)(bool full_redraw) = nullptr;
};
extern tmapviewpasses map_view_passes;

// One frame.
void render_map_view();
// The next frame redraws the whole view.
void request_view_redraw();
// Program-level set-up before any game: option copy, drawn size, change list and object drawing
// area, ground layer, meters, colour tables, no catch-up.
void init_map_view();
void begin_map_view();
void clear_map_view_state();
void close_map_view();
// Per simulation tick: the pictures of the placed people and vehicles in id order, then the
// per-tick map effects.
void view_tick_step();
tlayer* map_view_object_layer();
// Four lines on channel 12: ticks, average and summed times of the view and the tick, frames per
// second when the averages are positive.
void log_view_statistics();

// The map view in the core's and the world-state reader's hooks, and the game start's (chained
// after what is installed): the frame, the tick step, the grass redraw, the local fog store, the
// screen sectors, and the view's set-up, start, clearing and close; then the objects pass with
// the fog of war and the fog objects (render/objects_pass.hpp). The game and the editor call it;
// the server does not.
void install_map_view_hooks();
void clear_map_view_hooks();

}  // namespace vnta
