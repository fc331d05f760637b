#pragma once
// The editor's textured ground preview: while the terrain layer is shown and the map has no
// ground picture, the map view's ground pass paints every hex of a redrawn rectangle as a hexagon
// bent by the heights of its six corner nodes and filled with the texture of its centre node
// (`tnode::texture`, a slot of the texture bank), its z values 32. Textures tile across hexes
// because their coordinates are map pixels.
//
// The target is a layer like the map view's ground layer: logical pixel (X, Y) shows map pixel
// (view.x + X, view.y + Y) and is stored at the layer's wrapped raw place; drawing stays inside
// the layer's clip rectangle (limited to the layer). Main thread only.
#include <cstdint>

#include "gfx/layer.hpp"
#include "gfx/rect.hpp"

namespace vnta::editor {

// The layer painted into; nil (the start value) paints nothing.
void set_textured_ground_layer(tlayer* layer);
tlayer* textured_ground_layer();

// Every hex whose cells can touch the map rectangle: rows from top div 18, (bottom - top) div 18
// + 5 more, and in each row (right - left) div 28 + 2 columns from (row + 1) div 2 + left div 28.
void render_textured_ground_rect(const trect& rect);
// One hex, when it lies on the map and its centre node has a texture of the bank.
void draw_textured_hex(int32_t column, int32_t row);
// The hexagon of hex (column, row) with its left side at layer column `left` and its top corner
// at layer row `top` (before the heights), in the current texture: two halves 14 pixels wide,
// each an upper triangle, a band and a lower triangle. Nothing when the terrain layer is hidden;
// flat when the heights layer is hidden.
void fill_textured_hex(int32_t left, int32_t top, int32_t column, int32_t row);
// The pixels [min(xa, xb), max(xa, xb)) of layer row y in the current texture. Unless the whole
// hex lies inside the clip, the span is cut to the clip rectangle (a row outside it, or a span
// that keeps no pixel, draws nothing).
void textured_span(int32_t xa, int32_t xb, int32_t y);

// The texture fill_textured_hex and textured_span use (draw_textured_hex sets it); nil draws
// nothing. And whether the next spans skip the clip test (draw_textured_hex sets it per hex).
void set_current_ground_texture(int32_t slot);
void set_textured_clip_mode(bool whole_hex_inside);

}  // namespace vnta::editor
