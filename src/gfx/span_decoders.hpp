#pragma once
// Span decoders: draw one frame of a picture set straight from its coded data into 16-bit pixel
// memory, placed by its hot spot and clipped once against a clip rectangle. The type letters:
//   'A' stream: 0x00 = 128 transparent pixels, 0x01..0x7F that many, 0x80..0xFF one pixel of
//       level L (low 4 bits) and a colour word C: C + keep_eighths(d, 8 - L);
//   'E' one byte per pixel: 0 transparent, else palette[i] + keep_eighths(d, 7 - i shr 5);
//   'S' stream of runs: bit 7 shadow (d halved), bits 0-6 the count;
//   'X' stream: 0x00..0x7F transparent, 0x80..0xBF fill run and its index, 0xC0..0xFF literal run;
//   'Z' row table: height 32-bit offsets, then per row 16-bit words: low byte the palette index and
//       high byte the depth, or low byte 0 and high byte that many transparent pixels;
//   'T' row table: height 32-bit offsets from the start of the data, then per row 16-bit words:
//       0xFF00..0xFFFF (low byte) transparent pixels, others the index of a colour of the table.
// The stream runs continue from row to row. Frames are drawn at (x, y) + (hot x, hot y); the clip
// rectangle is given as left, top, width, height (right and bottom exclusive) and must lie inside
// the pixel memory. The decoders trust the coded data (the picture sets check it at load) and read
// nothing after the last drawn row.
//
// The blending decoders exist once per pixel format (pix565, pix555), with constant masks.
#include <cstdint>

#include "gfx/rect.hpp"

namespace vnta {

struct tlayer;

// Channel masks: a pixel shifted right by n keeps its channels apart when the low n bits of each
// channel are cleared first.
struct pix565 {
    static constexpr uint16_t mask1 = 0xF7DE, mask2 = 0xE79C, mask3 = 0xC718;
};
struct pix555 {
    static constexpr uint16_t mask1 = 0x7BDE, mask2 = 0x739C, mask3 = 0x6318;
};

template <class F> constexpr uint16_t pixel_half(uint16_t d) { return static_cast<uint16_t>((d & F::mask1) >> 1); }
template <class F> constexpr uint16_t pixel_quarter(uint16_t d) { return static_cast<uint16_t>((d & F::mask2) >> 2); }
template <class F> constexpr uint16_t pixel_eighth(uint16_t d) { return static_cast<uint16_t>((d & F::mask3) >> 3); }

// k eighths of the pixel d; k = 8 keeps d, any other k is taken modulo 8.
template <class F> constexpr uint16_t keep_eighths(uint16_t d, uint32_t k) {
    if (k == 8) return d;
    switch (k & 7) {
        case 0: return 0;
        case 1: return pixel_eighth<F>(d);
        case 2: return pixel_quarter<F>(d);
        case 3: return static_cast<uint16_t>(pixel_eighth<F>(d) + pixel_quarter<F>(d));
        case 4: return pixel_half<F>(d);
        case 5: return static_cast<uint16_t>(pixel_eighth<F>(d) + pixel_half<F>(d));
        case 6: return static_cast<uint16_t>(pixel_quarter<F>(d) + pixel_half<F>(d));
        default: return static_cast<uint16_t>(d - pixel_eighth<F>(d));
    }
}

// The 50% mix of two pixels.
template <class F> constexpr uint16_t mix_half(uint16_t c, uint16_t d) {
    return static_cast<uint16_t>(pixel_half<F>(c) + pixel_half<F>(d));
}
// The same in the format the flag names (565 when set).
constexpr uint16_t mix_half(uint16_t c, uint16_t d, bool is_565) {
    return is_565 ? mix_half<pix565>(c, d) : mix_half<pix555>(c, d);
}

// Arguments: data; destination pixels and the pitch in bytes; palette (256 colours, the palette
// types only); x, y; frame width and height; hot x, hot y; clip left, top, width, height.
template <class F>
void span_a(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t x, int32_t y, uint16_t width,
            uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height);
template <class F>
void span_e(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, int32_t x, int32_t y,
            uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height);
template <class F>
void span_s(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t x, int32_t y, uint16_t width,
            uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height);
void span_x(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, int32_t x, int32_t y,
            uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height);
template <class F>
void span_x_half(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, int32_t x,
                 int32_t y, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left,
                 uint16_t clip_top, uint16_t clip_width, uint16_t clip_height);

// 'T': draws the frame at (x, y) inside the rectangle (right and bottom exclusive, raw layer
// coordinates) into the layer's pixels; every pixel word picks table[word]. Nothing when the
// width or height is 0 or the rectangle leaves no frame pixel.
void span_t(const uint8_t* data, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, int32_t x,
            int32_t y, const trect& rect, tlayer* layer, const uint16_t* table);

extern template void span_a<pix565>(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, uint16_t, uint16_t,
                                    int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
extern template void span_a<pix555>(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, uint16_t, uint16_t,
                                    int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
extern template void span_e<pix565>(const uint8_t*, uint16_t*, int32_t, const uint16_t*, int32_t, int32_t,
                                    uint16_t, uint16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
extern template void span_e<pix555>(const uint8_t*, uint16_t*, int32_t, const uint16_t*, int32_t, int32_t,
                                    uint16_t, uint16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
extern template void span_s<pix565>(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, uint16_t, uint16_t,
                                    int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
extern template void span_s<pix555>(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, uint16_t, uint16_t,
                                    int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
extern template void span_x_half<pix565>(const uint8_t*, uint16_t*, int32_t, const uint16_t*, int32_t, int32_t,
                                         uint16_t, uint16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t,
                                         uint16_t);
extern template void span_x_half<pix555>(const uint8_t*, uint16_t*, int32_t, const uint16_t*, int32_t, int32_t,
                                         uint16_t, uint16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t,
                                         uint16_t);

}  // namespace vnta
