#pragma once
// Per-pixel colour tables of the map view, read by the layer copies: `dim_table` (a darker, less
// saturated version of every 16-bit pixel) and `grey_table` (a grey of half the pixel's
// luminance), and `false_colour_table` (the colour that shows each 16-bit depth value when a
// surface shows a layer's z-plane). Each points at a static table of 65,536 pixels from program start; the map view's
// set-up fills them.
#include <cstdint>

namespace vnta {

extern uint16_t* dim_table;
extern uint16_t* grey_table;
extern uint16_t* false_colour_table;

// The colours of the tables, in 8-bit channels: the false colour of a byte v (above 111 counts as
// 111; 0..31 black, 32..47 blue, 48..79 blue to green, 80..111 green to yellow); the dimmed
// colour (grey = (4r + 5g + b) div 10, each channel grey div 3 + channel div 4); the grey colour
// (each channel grey div 2).
void false_colour_of(uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b);
void dimmed_colour_of(uint8_t& r, uint8_t& g, uint8_t& b);
void grey_colour_of(uint8_t& r, uint8_t& g, uint8_t& b);
// Fills the three tables for the display's pixel format (display_565): entry i of the
// false-colour table from its low byte, entries of the others from the pixel i.
void build_view_colour_tables();

}  // namespace vnta
