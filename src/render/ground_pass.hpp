#pragma once
// The ground pass of the map view: the ground layer, a wrapping 16-bit layer of the view's drawn
// size (logical pixel (X, Y) shows map pixel (view.x + X, view.y + Y)), into which every ground
// rectangle of the frame is redrawn: from the map's ground image (render/terrain_sectors.hpp)
// when one is loaded, else from the plain ground, an 8-bit picture of the whole map rendered
// from the ground types and node heights; then the grass marks of the ground-grid nodes and the
// animated ground items. Every redrawn rectangle goes on to the objects pass (the object
// rectangle pool). Main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "gfx/rect.hpp"

namespace vnta {

extern std::unique_ptr<tlayer> ground_layer;  // "ground"; its z-plane is cleared to 32
// The plain ground: the map's pixel bounds in 8 bits (pixel (0, 0) is the bounds' top-left
// corner), with a 512-entry palette (16 shades of each of the ground types 1..16, then their
// dimmed forms) registered as "Terrain". Nil until rendered.
extern std::unique_ptr<tlayer256> plain_ground_image;
extern tpalette16 plain_ground_palette;
extern bool plain_ground_mode;       // draw the plain ground (else black where no ground image)
extern bool plain_ground_automatic;  // rendered because the map had no ground image

// One entry of the grass mark table: picture set (1 standing, 2 trampled) and frame.
struct tgrassmark {
    int32_t set = 1;
    int32_t frame = 1;
};
// Indexed by 3 - trample level (0..3) and grass type 1..15 (element 0 unused).
extern const std::array<std::array<tgrassmark, 16>, 4> grass_mark_table;

// One vertex of a plain-ground triangle: image pixel and shading value.
struct tgroundvertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t shade = 0;
};

// The pass: the ground image's variant when one is loaded; else the plain ground (or black),
// each ground rectangle overlapping the view redrawn and handed to the object pool.
void redraw_ground_layer();
void redraw_ground_from_image();
// The map rectangle, clipped to the view, from the plain ground (at the view origin moved by
// the image's corner) or black and then handed to map_view_passes.textured_ground_rect, its
// z-plane 32, then its grass marks.
void draw_plain_ground_rect(trect r);
// Slot 0..8: nothing without frames; frame (game_tick div 7) mod count, pasted at the item's map
// position through the terrain palette when it overlaps the view and the ground image is
// loaded; its grass marks; the rectangle goes to the object pool.
void draw_animated_ground(int32_t slot);
// The grass marks of the nodes whose boxes overlap the map rectangle r.
void draw_grass_marks_in_rect(const trect& r);
// The grass mark of one node at view position (x, y) (its screen point with height, less the
// view origin), drawn only where it overlaps the view rectangle clip.
void draw_grass_mark(int32_t node_col, int32_t node_row, int32_t x, int32_t y, const trect& clip);

// Renders plain_ground_image and its palette from the map (draws random stream 2, two draws per
// pixel, rows top-down, left to right) and switches plain_ground_mode on. Nothing without a map.
void render_dummy_ground();
// Fills one triangle of the image in ground type `type` (1..16).
void fill_plain_ground_triangle(tlayer256* image, int32_t type, tgroundvertex a, tgroundvertex b, tgroundvertex c);
void set_dummy_ground_mode(bool on);

// Set-up and tear-down (see the map view).
void recreate_ground_layer();
void init_ground_layers();
void begin_ground();
void clear_ground_selection();
void close_ground();
bool no_ground_image();
// The view rectangle as one ground rectangle.
void redraw_whole_ground();
// A node's grass changed: its box (x - 15, y - 30, x + 15, y + 10) around its screen point as a
// ground rectangle, when it overlaps the view.
void mark_node_ground_dirty(int32_t node_col, int32_t node_row);

}  // namespace vnta
