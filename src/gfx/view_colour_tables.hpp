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

}  // namespace vnta
