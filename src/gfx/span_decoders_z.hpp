#pragma once
// Depth-tested span decoders. The z-plane holds one 16-bit depth word per pixel, at
// zbuffer_offset bytes after the pixel; bits 14 and 15 of a word mark a place covered by water.
//
// Depth rules (v = depth byte of a 'Z' pixel + z, + extra for the dither members, 16-bit):
//   span_z          drawn when low byte of v >= low byte of the word; word := v, pixel := palette[i]
//   span_z_behind   as span_z, the word is left alone
//   span_z_water    as span_z; a hidden pixel over a water word becomes mix_half(palette[i],
//                   water_colour), the word is left alone
//   span_z_dither   as span_z for the pixels the mode lets through (layer column c, row r):
//                   mode 1 passes over (r odd, c even), 2 over r + c odd, 3 over r odd and c odd
//   span_z_measure  as span_z_water, counting drawn (and mixed) and hidden pixels; the counts are
//                   written only when some of the frame is inside the clip
//   span_z_wrap     as span_z on a wrap-around layer
//   span_a_z        d(r) = z - hot y - (r + 1), 0 when (z - hot y) mod 65536 < r + 1; drawn when
//                   d(r) >= the word; the word is left alone
//   span_a_z_behind d = z; drawn when low byte of d >= low byte of the word; word left alone
//   span_s_z, span_s_wrap  d(r) = z + (-hot y - (r + 1)) when r + 1 <= -hot y (unsigned 16-bit),
//                   else z; drawn when d(r) >= the word: pixel halved, word := word and 0x00FF
// r is the frame row (0 the top one). The 'A' and 'S' members place and clip as the plain decoders
// do; the 'Z' members clip without the 32768 limit. The wrap members take the layer's scroll
// origin and size and address raw ((px + scroll x) mod W, (py + scroll y) mod H) for the logical
// pixel (px, py); the clip is logical and must be at most W by H.
#include <cstdint>

#include "gfx/span_decoders.hpp"

namespace vnta {

// The colour hidden 'Z' pixels over water are mixed with, in the display's format; the world-state
// reader sets it.
extern uint16_t water_colour;

template <class F>
void span_a_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x, int32_t y,
              uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
              uint16_t clip_width, uint16_t clip_height, uint16_t z);
template <class F>
void span_a_z_behind(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x,
                     int32_t y, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left,
                     uint16_t clip_top, uint16_t clip_width, uint16_t clip_height, uint16_t z);
template <class F>
void span_s_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x, int32_t y,
              uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
              uint16_t clip_width, uint16_t clip_height, uint16_t z);
// Masks of display_565 at the call.
void span_s_wrap(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x, int32_t y,
                 uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left,
                 uint16_t clip_top, uint16_t clip_width, uint16_t clip_height, uint16_t z, int32_t scroll_x,
                 int32_t scroll_y, int32_t layer_width, int32_t layer_height);

void span_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, const uint16_t* palette,
            int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left,
            uint16_t clip_top, uint16_t clip_width, uint16_t clip_height, uint16_t z);
void span_z_behind(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                   const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                   int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                   uint16_t z);
// Masks of display_565 at the call.
void span_z_water(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                  const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                  int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                  uint16_t z);
// Mode 1, 2 or 3.
template <int Mode>
void span_z_dither(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                   const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                   int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                   uint16_t z, uint16_t extra);
// Masks of display_565 at the call.
void span_z_measure(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                    const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                    int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                    uint16_t z, int32_t& drawn, int32_t& hidden);
void span_z_wrap(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                 const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                 int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                 uint16_t z, int32_t scroll_x, int32_t scroll_y, int32_t layer_width, int32_t layer_height);

#define VNTA_SPAN_AZ_ARGS                                                                                       \
    const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t, uint16_t, uint16_t, int16_t, int16_t, uint16_t, \
        uint16_t, uint16_t, uint16_t, uint16_t
extern template void span_a_z<pix565>(VNTA_SPAN_AZ_ARGS);
extern template void span_a_z<pix555>(VNTA_SPAN_AZ_ARGS);
extern template void span_a_z_behind<pix565>(VNTA_SPAN_AZ_ARGS);
extern template void span_a_z_behind<pix555>(VNTA_SPAN_AZ_ARGS);
extern template void span_s_z<pix565>(VNTA_SPAN_AZ_ARGS);
extern template void span_s_z<pix555>(VNTA_SPAN_AZ_ARGS);
#undef VNTA_SPAN_AZ_ARGS
#define VNTA_SPAN_DITHER_ARGS                                                                                  \
    const uint8_t*, uint16_t*, int32_t, int32_t, const uint16_t*, int32_t, int32_t, uint16_t, uint16_t, int16_t, \
        int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t
extern template void span_z_dither<1>(VNTA_SPAN_DITHER_ARGS);
extern template void span_z_dither<2>(VNTA_SPAN_DITHER_ARGS);
extern template void span_z_dither<3>(VNTA_SPAN_DITHER_ARGS);
#undef VNTA_SPAN_DITHER_ARGS

}  // namespace vnta
