/*
 * Draws the frames of the plain (not depth-tested) span types. The stream types share one pattern:
 * place clips the frame, a reader wraps the coded data, a small op struct holds the pixel rule,
 * and stream_walk brings the three together, so a new blend needs only a new op. span_e and span_t
 * walk their data themselves, the first because a pixel is always one byte, the second because
 * each row has its own offset. When clipping leaves nothing, a decoder returns before it touches
 * data or pixels.
 */
#include "gfx/span_decoders.hpp"

#include <algorithm>

#include "gfx/layer.hpp"
#include "gfx/span_walk.hpp"

namespace vnta {

using namespace span_walk;

namespace {

// The colour is added as it stands, so the data must hold it already weighted for its level. Level
// 3 keeps 5 eighths of the old pixel, level 8 keeps none and replaces it, level 0 keeps it whole
// and adds the colour on top.
template <class F> struct a_op {
    void row(uint32_t) {}
    void operator()(uint16_t* d, uint16_t colour, uint8_t level) {
        *d = static_cast<uint16_t>(colour + keep_eighths<F>(*d, static_cast<uint8_t>(8 - level)));
    }
};

// The result depends on what is already there, so overlapping shadows add up: a pixel covered
// twice falls to about a quarter.
template <class F> struct s_op {
    void row(uint32_t) {}
    void operator()(uint16_t* d) { *d = pixel_half<F>(*d); }
};

struct x_op {
    const uint16_t* palette;
    void row(uint32_t) {}
    void operator()(uint16_t* d, uint8_t index) { *d = palette[index]; }
    // A fill run has one index, so a single palette lookup serves all n pixels. x_half_op has no
    // counterpart because its result differs with each destination pixel.
    void fill(uint16_t* d, uint32_t n, uint8_t index) { std::fill_n(d, n, palette[index]); }
};

template <class F> struct x_half_op {
    const uint16_t* palette;
    void row(uint32_t) {}
    void operator()(uint16_t* d, uint8_t index) { *d = mix_half<F>(palette[index], *d); }
};

}  // namespace

template <class F>
void span_a(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t x, int32_t y, uint16_t width,
            uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height) {
    tplacement pl;
    if (!place(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, pl)) return;
    a_reader rd{data};
    a_op<F> op;
    stream_walk(rd, pl, pixels, pitch, op);
}

template <class F>
void span_e(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, int32_t x, int32_t y,
            uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height) {
    tplacement pl;
    if (!place(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, pl)) return;
    // One byte per pixel lets the clipped pixel counts serve directly as byte offsets into the
    // data.
    const uint8_t* p = data + pl.skip_before;
    const uint32_t n = pl.drawn_width();
    for (uint32_t r = pl.r0;; ++r) {
        uint16_t* d = pixel_row(pixels, pitch, r) + pl.c0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t b = p[i];
            // The top three bits of the index set how much of the old pixel stays: index 69 (69 >>
            // 5 = 2) keeps 5 eighths, indices 224 to 255 keep nothing. The palette must therefore
            // be ordered in bands of 32, with colours already weighted to match.
            if (b) d[i] = static_cast<uint16_t>(palette[b] + keep_eighths<F>(d[i], static_cast<uint8_t>(7 - (b >> 5))));
        }
        // The test stands before the advance so that p is not moved past the last drawn row.
        if (r == pl.r1) break;
        p += n + pl.skip_between;
    }
}

template <class F>
void span_s(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t x, int32_t y, uint16_t width,
            uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height) {
    tplacement pl;
    if (!place(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, pl)) return;
    s_reader rd{data};
    s_op<F> op;
    stream_walk(rd, pl, pixels, pitch, op);
}

// Needs no pixel format parameter: palette entries are copied whole and no channel is split.
void span_x(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, int32_t x, int32_t y,
            uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height) {
    tplacement pl;
    if (!place(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, pl)) return;
    x_reader rd{data};
    x_op op{palette};
    stream_walk(rd, pl, pixels, pitch, op);
}

template <class F>
void span_x_half(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, int32_t x,
                 int32_t y, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left,
                 uint16_t clip_top, uint16_t clip_width, uint16_t clip_height) {
    tplacement pl;
    if (!place(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, pl)) return;
    x_reader rd{data};
    x_half_op<F> op{palette};
    stream_walk(rd, pl, pixels, pitch, op);
}

void span_t(const uint8_t* data, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, int32_t x,
            int32_t y, const trect& rect, tlayer* layer, const uint16_t* table) {
    if (!width || !height) return;
    // 64-bit sums keep a far-off position plus hot spot from overflowing. The bounds below are
    // frame columns and rows, ends exclusive: X = -5, width 20 and a rectangle from 0 to 10 give
    // columns 5 to 14.
    const int64_t X = int64_t(x) + hot_x, Y = int64_t(y) + hot_y;
    const int64_t fc0 = std::max<int64_t>(0, rect.left - X), fc1 = std::min<int64_t>(width, rect.right - X);
    const int64_t fr0 = std::max<int64_t>(0, rect.top - Y), fr1 = std::min<int64_t>(height, rect.bottom - Y);
    if (fc0 >= fc1 || fr0 >= fr1) return;
    const uint32_t skip = static_cast<uint32_t>(fc0), n = static_cast<uint32_t>(fc1 - fc0);
    for (int64_t fr = fr0; fr < fr1; ++fr) {
        // Rows are found through the offset table, so rows clipped at the top are never decoded.
        const uint8_t* items = data + load_u32le(data + 4 * fr);
        uint16_t* d = pixel_row(layer->pixels, layer->pitch, static_cast<uint32_t>(Y + fr)) + (X + fc0);
        uint32_t col = 0, left = skip;
        // Uses up the columns left of the rectangle. A transparent run that crosses the edge
        // carries its rest into the visible part: with 5 columns to skip, a run of 8 starts
        // drawing at col 3. A colour word always counts for one column.
        while (left) {
            const uint16_t w = load_u16le(items);
            items += 2;
            if (w >= 0xFF00) {
                const uint32_t run = w & 0xFF;
                if (run > left) {
                    col = run - left;
                    left = 0;
                } else {
                    left -= run;
                }
            } else {
                --left;
            }
        }
        // A transparent run may carry col past n, which simply ends the row; the unread words do
        // not matter because the next row starts from its own offset.
        while (col < n) {
            const uint16_t w = load_u16le(items);
            items += 2;
            if (w >= 0xFF00) {
                col += w & 0xFF;
            } else {
                // w can be anything up to 0xFEFF here, so the table must cover every index the
                // data uses.
                d[col] = table[w];
                ++col;
            }
        }
    }
}

// The template bodies are visible only in this file, so each format used elsewhere must be
// instantiated here; these lines pair with the extern declarations of the header.
template void span_a<pix565>(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, uint16_t, uint16_t, int16_t,
                             int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
template void span_a<pix555>(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, uint16_t, uint16_t, int16_t,
                             int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
template void span_e<pix565>(const uint8_t*, uint16_t*, int32_t, const uint16_t*, int32_t, int32_t, uint16_t,
                             uint16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
template void span_e<pix555>(const uint8_t*, uint16_t*, int32_t, const uint16_t*, int32_t, int32_t, uint16_t,
                             uint16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
template void span_s<pix565>(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, uint16_t, uint16_t, int16_t,
                             int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
template void span_s<pix555>(const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, uint16_t, uint16_t, int16_t,
                             int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
template void span_x_half<pix565>(const uint8_t*, uint16_t*, int32_t, const uint16_t*, int32_t, int32_t, uint16_t,
                                  uint16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);
template void span_x_half<pix555>(const uint8_t*, uint16_t*, int32_t, const uint16_t*, int32_t, int32_t, uint16_t,
                                  uint16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t);

}  // namespace vnta
