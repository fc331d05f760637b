#pragma once
// The minimap image: a 256 x 200 picture of the whole map in 16-bit pixels, which the in-game
// screen's MiniMap control shows. Every hex becomes a small pattern of pixels in the colour of a
// unit the local player may see there, of a crate, or of its terrain (ground, grass, relief),
// halved where the hex is only remembered and black where it was never seen. Over the hexes go
// the remembered fog objects, the deposit and detection markers and the pulsing rings of
// arriving crates and people and of xenorite explosions.
//
// Everything here is the local player's: nothing is read by tick code and no synced random
// stream is drawn. The unit records' detection bytes and hit stamps written here are
// presentation fields (neither saved nor in the checksum). Main thread only.
//
// Every time here is a tick_count, compared by unsigned difference.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/layer.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t minimap_width = 256;
inline constexpr int32_t minimap_height = 200;

// Pixels written since the last reset; the empty bounds are (1000, 1000, -1000, -1000).
struct tminimapbounds {
    int32_t min_x = 1000;
    int32_t min_y = 1000;
    int32_t max_x = -1000;
    int32_t max_y = -1000;
    bool empty() const { return min_x > max_x || min_y > max_y; }
};

// The fixed colours in the display's format, converted by init_minimap.
struct tminimapcolors {
    uint16_t detection_red = 0;
    uint16_t pale_green = 0;
    uint16_t cream = 0;
    uint16_t pale_blue = 0;
    uint16_t white = 0;
    uint16_t olive = 0;
    uint16_t yellow = 0;
    uint16_t magenta = 0;
    uint16_t person_ring_green = 0;
    uint16_t explosion_ring_green = 0;
    uint16_t hit_red = 0;
    uint16_t forest = 0;
    uint16_t rock_grey = 0;
};

struct tminimapstate {
    std::unique_ptr<tlayer> layer;  // "minimap"
    tminimapbounds bounds;
    int32_t scale = 0;  // 1..8; 0 before the first reset (nothing drawn)
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    int32_t columns = 0;  // of the map's first hex row
    int32_t rows = 0;
    bool marker_mode = false;
    bool blink = false;
    uint32_t last_recolor = 0;
    uint32_t last_redraw = 0;
    int32_t ring_tick = 0;
    tminimapcolors colors;
    std::array<uint16_t, 9> side_colors{};
    // The terrain colour of every hex, [row * map_hex_columns + column]; written only by
    // recolor_minimap_terrain.
    std::vector<uint16_t> terrain;
};
extern tminimapstate minimap;

// The relief brightness in per cent of slope directions 0..5 (direction 6 is unshaded).
inline constexpr std::array<int32_t, 6> minimap_relief{160, 130, 80, 60, 80, 130};

// A hit stamp older than this no longer shows.
inline constexpr uint32_t minimap_hit_show_ms = 2000;

// The layer, empty bounds, time stamps, ring tick 0 and the colours. Again: the colours only.
void init_minimap();
// The scale from the map and the "Minimap" area, empty bounds, origin 0, a black image; nothing
// without a map.
void reset_minimap();
// True when the image changed (the MiniMap control was invalidated through the hook).
bool update_minimap(bool force);
// radius 0 redraws the whole image, another radius the hexes around (x, y).
void redraw_minimap(int32_t x, int32_t y, int32_t radius);
void hex_to_minimap(int32_t x, int32_t y, int32_t& px, int32_t& py);
// colour 0 draws the hex in its own colour; a fixed colour is drawn at every scale.
void plot_minimap_hex(int32_t x, int32_t y, uint16_t colour);
// One pixel; a pixel outside 256 x 200 is neither written nor counted in the bounds.
void minimap_plot(int32_t px, int32_t py, uint16_t colour);
struct tminimaphexcolor {
    uint16_t colour = 0;
    bool shown = false;  // a unit is shown
};
tminimaphexcolor minimap_hex_color(int32_t x, int32_t y);
void recolor_minimap_terrain();
// A button press at image position (px, py).
void minimap_click(int32_t px, int32_t py, bool left, uint32_t flags);

// Markers and rings.
struct tminimapring {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t colour = 0;
    double radius = 0;  // in hex rows
};
// The rings of the last draw_minimap_rings call (at most 30), in drawing order.
const std::vector<tminimapring>& last_minimap_rings();
void draw_minimap_fog_objects();
void draw_minimap_markers();
void draw_minimap_rings(bool& changed);
void add_minimap_ring(int32_t x, int32_t y, uint16_t colour, double radius);
void draw_minimap_ring(int32_t x, int32_t y, uint16_t colour, double radius);

// The crate colour of crate kind 1..4; 0 for another kind.
uint16_t minimap_crate_color(int32_t crate_kind);

// The MiniMap control's repaint, installed by the in-game screen's panels.
extern std::function<void()> minimap_invalidate_hook;

// init_minimap, reset_minimap and update_minimap in the game start's and the map view's hooks
// (chained after what is installed), and the hit stamp in the hits' hook.
void install_minimap_hooks();
void clear_minimap_hooks();

}  // namespace vnta
