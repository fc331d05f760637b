#pragma once
// Reduction of 16-bit layers by a whole factor with a box filter, and the small pixel conversions
// of the face code.
//
// The shrinks read and write raw pixels (the scroll origin is not used) in the display's current
// format: each channel of a block is summed in place (the pixel ANDed with its channel mask) and
// shifted right by s, then masked again. The result is the exact mean only where f * f = 2^s; for
// other factors a bright block overflows its field and the colour wraps, as the face pictures were
// made with it.
#include <cstdint>
#include <string>

#include "gfx/layer.hpp"
#include "gfx/rect.hpp"

namespace vnta {

// (source width div f) x (source height div f) pixels to the destination's top-left, s = f.
// Nothing when f < 1, a layer is nil, or the destination is narrower or lower than the output.
void shrink_by_factor(int32_t f, const tlayer* source, tlayer* destination);
// As shrink_by_factor with s = 4 for f 4, 5 for 6, 6 for 8 and 2 for every other factor.
void shrink_layer(int32_t f, const tlayer* source, tlayer* destination);
// The blocks of block columns left div f .. left div f + W - 1 and block rows top div f ..
// top div f + H - 1 (W = (right - left) div f, H = (bottom - top) div f) row by row from the
// destination's raw (0, 0); s = 4 for f 4, 6 for 8, 2 otherwise. Only the blocks that lie wholly in
// the source and the output pixels that lie in the destination are done.
void shrink_layer_rect(int32_t f, const trect& rect, const tlayer* source, tlayer* destination);

// Pixels of a fixed format to bytes (low bits 0) and back (low bits dropped).
void unpack555(uint16_t pixel, uint8_t& r, uint8_t& g, uint8_t& b);
void unpack565(uint16_t pixel, uint8_t& r, uint8_t& g, uint8_t& b);
uint16_t pack555(uint8_t r, uint8_t g, uint8_t b);
uint16_t pack565(uint8_t r, uint8_t g, uint8_t b);
// pack565 or pack555 by display_565.
uint16_t pack_rgb16(uint8_t r, uint8_t g, uint8_t b);
// A 24-bit colour value: red in bits 0-7, green 8-15, blue 16-23.
void unpack_rgb24(int32_t colour, uint8_t& r, uint8_t& g, uint8_t& b);
int32_t pack_rgb24(uint8_t r, uint8_t g, uint8_t b);

// The text with "\\" appended unless it already ends with one (an empty text gives "\\").
std::string with_trailing_backslash(std::string text);

}  // namespace vnta
