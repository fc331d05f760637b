#pragma once
// The overlay pass of the map view: everything drawn over the ground and the objects without
// becoming part of them (markers, logos, status bars, the input's box and cursor), registered in
// one background register over the object layer, drawn at the end of the pass and taken away at
// the start of the next frame. Also the per-tick map effects and their start and clearing.
// Installed through install_map_view_hooks (the game and the editor, never the server). Main
// thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <memory>
#include <string_view>

#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "gfx/rect.hpp"
#include "render/registered_pictures.hpp"
#include "world/unit_record.hpp"

namespace vnta {

struct tgraphicset;

extern std::unique_ptr<TRegBack> overlay_register;
extern tlayer* overlay_layer;  // the object layer of the current pass

// ---- Registration (view coordinates: map pixels minus the view origin) ----
// Nothing for a nil or unloaded picture, an empty text or a line of one point.
void overlay_picture(int32_t x, int32_t y, const TPicSet* picture, const uint16_t* palette, int32_t frame);
void overlay_picture_at_depth(int32_t x, int32_t y, int32_t depth, const uint16_t* palette, int32_t frame,
                              const TPicSet* picture);
void overlay_set_frame(int32_t x, int32_t y, const tgraphicset* set, int32_t frame);
void overlay_set_frame_palette(int32_t x, int32_t y, const tgraphicset* set, const uint16_t* palette, int32_t frame);
void overlay_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour);
void overlay_text(int32_t x, int32_t y, uint16_t colour, std::u16string_view text);
// A running water wave (slot 1..) over its rectangle (water_wave_rect), drawn by draw_water_wave
// through the register's animation item; nothing without a rectangle.
void overlay_water_item(int32_t slot);
// A picture of the game's shared sets through its own palette; nothing when it is not loaded.
void overlay_named(int32_t x, int32_t y, std::string_view name, int32_t frame, int32_t depth = -1);
// The frame count of a shared set, 0 when it is not loaded.
int32_t overlay_frames(std::string_view name);

// ---- Area markers ----
struct tareastyle {
    int32_t marker = 0;  // "misc\loga\logo_area_" + (marker - 1)
    bool border_only = false;
};
// Styles 1..11 (entry 0 unused); an area's style is its display value (tarea::minimap).
extern const std::array<tareastyle, 12> area_styles;
// Every shown area overlapping the view rectangle (map pixels): its marker on each of its map
// hexes, or on its border hexes only (a neighbour off the map or outside the area), frame
// (game_tick div 4) mod frames + 1, at the hex centre with y made even.
void draw_area_markers(const trect& view_rect);

// ---- Map marks ----
struct tmarkpicture {
    std::string_view name;  // below "misc\loga\"
    int32_t frame = 0;
    int32_t raise = 0;      // pixels above the hex centre
};
// The picture of a mark kind (as a signed byte) at a tick for a picture of `frames` frames;
// false for the kinds that show nothing (14..127, -128..-102).
bool map_mark_picture(int32_t kind, int32_t tick, int32_t frames, tmarkpicture& out);
// The first map_mark_count marks seen by the local fog side (or all without fog); deposits,
// mines and gauges (kinds 2 and below) are left out under an oil or xenorite mine.
void draw_map_marks();

// ---- Status bars ----
// The bars, frames, markers and digits of one unit at its screen point (render/status_bars.hpp;
// the definitions carry no bar offsets yet, so P is the screen point). Shown while selected.
void draw_unit_status_bars(pjednotka unit);
// Every unit standing at its own hex in the view's scan range.
void draw_status_bars_in_view();
// A unit's extras: the detection logo of a unit found under fog ("misc\loga\logo_biodetect" or
// "logo_sibdetect", 10 pixels up); for a placed vehicle the local player sees, its flames
// ("efects\ohen\plamen", 45 pixels up, while burning at 250 or less, not for chassis class 3)
// and its smoke; for a building, the 'A' items of its picture the objects pass left out.
void draw_unit_extras(const tclovek& unit);
// Every unit standing at its own hex in the wider scan range.
void draw_unit_extras_in_view();

// ---- Text layers ----
// The in-game screen's text layers the pass writes: group 0 the 15 script text layers, group 1
// the 7 title layers; an empty text with shown false hides the layer. Installed by the screen that
// owns the layers; nil writes nothing.
inline constexpr int32_t script_text_layers = 15;
inline constexpr int32_t title_text_layers = 7;
extern std::function<void(int32_t group, int32_t layer, bool shown, const std::u16string& text)> overlay_text_layer_hook;
// Group 2: the in-game screen's four hint lines, as the scripts' timed hint lines last set them
// (hint_line_hook, installed with the overlay's hooks).
inline constexpr int32_t hint_text_layers = 4;
struct thintline {
    bool shown = false;
    std::u16string text;
};
extern std::array<thintline, hint_text_layers> overlay_hint_lines;
// The face layer of the speech title: shown with the portrait of `unit` (an existing person)
// and its three face values, with radio noise (add_radio_noise) when the title comes over the
// radio; else hidden. Installed by the screen that owns the layer; nil draws nothing.
struct tfacelayer {
    bool shown = false;
    int32_t unit = 0;
    int32_t face_a = 0;
    int32_t face_b = 0;
    int32_t mouth = 0;
    bool radio = false;
};
extern std::function<void(const tfacelayer& face)> overlay_face_layer_hook;
// Radio noise over a 16-bit picture (pitch in pixels), from random stream 18 (local): with
// probability 1/100 a shift s = 2 + random(3), else 0; every row moved left by s + random(4)
// pixels; then along each row runs of noise: outside a run a pixel starts one with probability
// 5/100, covering it and the next random(4) + random(4) pixels; a noise pixel is (e + random(16),
// e + random(16), e + random(16)) with e = 80 + random(64) drawn for each pixel.
void add_radio_noise(uint16_t* pixels, int32_t width, int32_t height, int32_t pitch);
// The three meter layers of the in-game screen shown (true) or hidden; installed by the screen
// that owns them; nil does nothing.
extern std::function<void(bool shown)> overlay_meter_layers_hook;
// Lays the lines out on `count` layers: a non-empty line, after the prefix, is split at
// `max_width` pixels of the message font (split_text_at_width) over as many layers as it needs;
// an empty line hides one layer; layers left over are hidden. Returns the texts of the shown
// layers, an empty text for a hidden one.
std::vector<std::u16string> lay_out_text_layers(const std::vector<std::u16string>& lines, std::u16string_view prefix,
                                                int32_t max_width, int32_t count);
// The speech title's two lines (speaker and text, 550 px, 7 layers), the face layer, the
// script's lines (display_lines, "^FFFFFF", 400 px, 15 layers) and the hint lines written to the
// layers.
void draw_text_layers();

// ---- Task path and input echo ----
// The task path (task_path, task_path_count, task_path_own_count): the other units' runs first,
// green for a selected unit's, grey for another's, a run whose unit is gone leaving out its units'
// positions; then the command unit's own from its position in white. A line from the previous
// point to each point's hex centre and the flag "misc\vlajka" at it, frame
// (animation_frame_counter div 4) mod frames + 1.
void draw_task_path();
// The input echo (the pointer's debug text): its letters for `ticks` frames at a point that moves
// 1 pixel right and 2 up each frame.
struct tinputecho {
    std::string text;
    int32_t ticks = 0;
    int32_t x = 0;  // map pixels
    int32_t y = 0;
};
extern tinputecho input_echo;
// The "misc\textiky" frame of a letter: L 1, D 2, R 3, s 4, c 5, a 6, any other the previous.
int32_t input_echo_frame(char letter, int32_t previous);
// While the echo's count is above 0: one less, the point moved, its letters from the last to the
// first, each 10 pixels above the one before.
void draw_input_echo();

// ---- Schedule ----
// Program set-up (after the map view's, through game_start_hooks.init_presentation): the register
// and the tick meter's series colours white, (0, 180, 20), (210, 20, 100), (0, 100, 250); the map
// effects set up (render/map_effects.hpp).
void init_overlay();
// A game's preparation, before its world state is read (game_start_hooks.prepare_presentation):
// every unit's smoke gone, so that a saved game's smoke survives its start.
void prepare_overlay();
// Game start: the waves reset and the map's water values taken over (the count "WAVES"; of
// "WATER_COLORS" the second colour as the waves' colour and the first number as their divisor);
// the map effects' areas and bird settings.
void begin_overlay();
// Game clearing: the waves stop, the map effects are emptied.
void clear_overlay_effects();
// Once per simulation tick: the water waves while the water option is on, the flyers while the
// flies option is, the vehicles' smoke, the sparkles, the double-laser links, the birds while
// the birds option is on.
void overlay_effects_step();
// Once per frame, after the objects pass (the map view restores the background before it): the
// register emptied and retargeted, unit extras, links and sparkles, area markers, birds, click
// markers, map marks, status bars, the input's overlay
// (draw_mouse_cursor, screen/map_pointer.hpp), then the background saved and every item drawn.
void overlay_pass();
void restore_overlay_background();
int32_t overlay_item_count();

// Put behind the map view's overlay slots, the game start's hooks, the ground image's water
// block and the map pointer's box lines, with the map effects' hooks (install_map_effects_hooks);
// install_map_view_hooks calls them.
void install_overlay_hooks();
void clear_overlay_hooks();

}  // namespace vnta
