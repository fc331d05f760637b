/*
 * Draws span frames against a depth buffer whose word for a pixel is reached from the pixel's own
 * address by zbuffer_offset. The 'A' and 'S' types go through place, a reader and stream_walk; the
 * 'Z' type goes through place_rows and z_row, mostly by way of z_walk. In each case an op struct
 * decides pixel by pixel whether to draw and whether to change the depth word. A higher depth is
 * nearer and equal depths draw, so among equals the later frame wins. The two wrap functions split
 * a row where it crosses the right edge of a scrolled layer's raw image.
 */
#include "gfx/span_decoders_z.hpp"

#include "gfx/colour_packing.hpp"
#include "gfx/span_walk.hpp"

namespace vnta {

using namespace span_walk;

// Mixed into covered pixels by the water branch of z_op. It must be in the display's current pixel
// format, because mix_half halves it with that format's masks; while it is 0 the mix is just the
// frame's colour at half brightness.
uint16_t water_colour = 0;

namespace {

// Depth of an 'A' row on a z-tested draw.
inline uint16_t a_row_depth(uint16_t z, int16_t hot_y, uint32_t r) {
    // Depth falls by one per row: z = 100 and hot_y = -30 give 129 for row 0, 100 for row 29 and 0
    // from row 129 on. Without the clamp the 16-bit subtraction would wrap to a huge depth and the
    // lowest rows would cover everything.
    const uint16_t base = static_cast<uint16_t>(z - hot_y);
    return base < r + 1 ? 0 : static_cast<uint16_t>(base - (r + 1));
}

// Depth of an 'S' row.
inline uint16_t s_row_depth(uint16_t z, int16_t hot_y, uint32_t r) {
    // Rows above the hot spot slope down to z and the rest stay level: z = 100 and hot_y = -30
    // give 129 for row 0, 100 for row 29 and 100 for every row below.
    const uint16_t above = static_cast<uint16_t>(-hot_y);
    return static_cast<uint16_t>(r + 1) <= above ? static_cast<uint16_t>(z + above - (r + 1)) : z;
}

// d belongs to the current row, so row() has to run before that row's pixels. The test uses the
// whole depth word, and the word is left unchanged: a translucent pixel does not block what is
// drawn after it.
template <class F> struct a_z_op {
    int32_t zoff;
    uint16_t z;
    int16_t hot_y;
    uint16_t d = 0;
    void row(uint32_t r) { d = a_row_depth(z, hot_y, r); }
    void operator()(uint16_t* px, uint16_t colour, uint8_t level) {
        if (d >= zword(px, zoff))
            *px = static_cast<uint16_t>(colour + keep_eighths<F>(*px, static_cast<uint8_t>(8 - level)));
    }
};

// One depth serves the whole frame, and only low bytes are compared, so flags in the high byte do
// not hide the frame: against a depth word of 0x4012 a depth of 0x20 passes here but fails in
// a_z_op.
template <class F> struct a_z_behind_op {
    int32_t zoff;
    uint8_t d;
    void row(uint32_t) {}
    void operator()(uint16_t* px, uint16_t colour, uint8_t level) {
        if (d >= static_cast<uint8_t>(zword(px, zoff)))
            *px = static_cast<uint16_t>(colour + keep_eighths<F>(*px, static_cast<uint8_t>(8 - level)));
    }
};

template <class F> struct s_z_op {
    int32_t zoff;
    uint16_t z;
    int16_t hot_y;
    uint16_t d = 0;
    void row(uint32_t r) { d = s_row_depth(z, hot_y, r); }
    void operator()(uint16_t* px) {
        uint16_t& w = zword(px, zoff);
        if (d >= w) {
            *px = pixel_half<F>(*px);
            // Clearing the high byte also removes the 0xC000 bits, so a shadowed pixel no longer
            // takes the water branch of z_op.
            w &= 0x00FF;
        }
    }
};

// The 'Z' members' pixel rules; the template flags choose the behaviour of each member.
template <class F, bool Write, bool Water, bool Count> struct z_op {
    const uint16_t* palette;
    int32_t zoff;
    uint16_t z;
    // Both counters start at 0 for each op object, and so for each draw; they change only when
    // Count is set.
    int32_t drawn = 0, hidden = 0;
    void row(uint32_t, uint32_t) {}
    void operator()(uint16_t* px, uint32_t, uint16_t word) {
        // The sum keeps all 16 bits although the test looks at the low byte alone. With z = 0x4010
        // and a pixel depth of 5, v is 0x4015: 0x15 is compared, and the stored word carries the
        // 0x40 that the water branch later looks for.
        const uint16_t v = static_cast<uint16_t>((word >> 8) + z);
        uint16_t& w = zword(px, zoff);
        if (static_cast<uint8_t>(v) >= static_cast<uint8_t>(w)) {
            if constexpr (Write) w = v;
            *px = palette[word & 0xFF];
            if constexpr (Count) ++drawn;
        } else if constexpr (Water) {
            // The pixel lies behind what is there, but either of the top two bits of the depth
            // word lets it show through, mixed half and half with water_colour. The depth word
            // stays, so further frames behind the same surface are treated alike.
            if (w & 0xC000) {
                *px = mix_half<F>(palette[word & 0xFF], water_colour);
                if constexpr (Count) ++drawn;
            } else if constexpr (Count) {
                // hidden is counted inside the water branch only; a variant with Count but without
                // Water would leave it at 0.
                ++hidden;
            }
        }
    }
};

template <int Mode> struct z_dither_op {
    const uint16_t* palette;
    int32_t zoff;
    uint16_t z;
    uint32_t layer_row = 0, first_column = 0;
    // Must run before the pixels of each row: the pattern is taken from layer coordinates, not
    // frame coordinates, so it stays fixed on the layer while the frame moves.
    void row(uint32_t r, uint32_t c) {
        layer_row = r;
        first_column = c;
    }
    void operator()(uint16_t* px, uint32_t col, uint16_t word) {
        const uint32_t c = first_column + col;
        // In each 2 x 2 cell mode 1 draws three pixels (all but the even column of the odd row),
        // mode 2 two in a checkerboard, and any other mode one. A pixel left out returns before
        // the depth test, so its depth word also stays and things farther back can still be drawn
        // in the gaps.
        if constexpr (Mode == 1) {
            if ((layer_row & 1) && !(c & 1)) return;
        } else if constexpr (Mode == 2) {
            if ((layer_row + c) & 1) return;
        } else {
            if ((layer_row & 1) || (c & 1)) return;
        }
        const uint16_t v = static_cast<uint16_t>((word >> 8) + z);
        uint16_t& w = zword(px, zoff);
        if (static_cast<uint8_t>(v) >= static_cast<uint8_t>(w)) {
            w = v;
            *px = palette[word & 0xFF];
        }
    }
};

// The row walk of the 'Z' members; false when nothing of the frame is inside the clip.
template <class Op>
bool z_walk(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t x, int32_t y, uint16_t width,
            uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width,
            uint16_t clip_height, Op& op) {
    trowbox b;
    if (!place_rows(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, b)) return false;
    // b.X may be negative when the frame begins left of the clip, so the sum is made in 64 bits
    // before the cast: X = -5 with left = 5 gives layer column 0.
    const uint32_t first_column = static_cast<uint32_t>(b.X + int64_t(b.left));
    for (uint32_t i = 0; i < b.rows; ++i) {
        const uint32_t fr = b.top + i;
        const uint32_t row = static_cast<uint32_t>(b.Y + int64_t(fr));
        op.row(row, first_column);
        // Every row is looked up on its own, so rows above the clip cost nothing. The op is passed
        // by reference, which leaves its counters readable for the caller afterwards.
        z_row(z_row_items(data, height, fr), b.left, b.width, pixel_row(pixels, pitch, row) + first_column, op);
    }
    return true;
}

template <class F>
void s_wrap(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x, int32_t y,
            uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
            uint16_t clip_width, uint16_t clip_height, uint16_t z, int32_t scroll_x, int32_t scroll_y,
            int32_t layer_width, int32_t layer_height) {
    // Also guards the remainders below, which divide by both sizes.
    if (layer_width <= 0 || layer_height <= 0) return;
    tplacement pl;
    // Frame and clip are shifted by the same scroll, so the clipping comes out as on screen while
    // the result is in unwrapped raw coordinates. The unsigned additions wrap where signed ones
    // would be undefined.
    if (!place(static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(scroll_x)),
               static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(scroll_y)), width, height, hot_x,
               hot_y, static_cast<uint16_t>(clip_left + scroll_x), static_cast<uint16_t>(clip_top + scroll_y),
               clip_width, clip_height, pl))
        return;
    const uint32_t W = static_cast<uint32_t>(layer_width), H = static_cast<uint32_t>(layer_height);
    // With W = 640 and drawn columns 600 to 679, first is 600 and last is 39: 40 pixels go to the
    // end of the row and 40 to its start. This split relies on the drawn width being at most W.
    const uint32_t first = pl.c0 % W, last = pl.c1 % W;
    // Columns first.. of the raw row, then (when the frame crosses the raw image's right edge)
    // columns 0..last.
    const uint32_t n1 = last < first ? W - first : pl.drawn_width();
    const uint32_t n2 = pl.drawn_width() - n1;
    s_reader rd{data};
    s_z_op<F> op{zbuffer_offset, z, hot_y};
    stream_skip(rd, pl.skip_before);
    uint32_t raw_row = pl.r0 % H;
    for (uint32_t r = pl.r0;; ++r) {
        // The depth follows the frame's own row, not the raw row, so the slope goes on unbroken
        // when the picture wraps to the top of the image.
        op.row(static_cast<uint32_t>(int64_t(r) - pl.Y));
        uint16_t* row = pixel_row(pixels, pitch, raw_row);
        // Both parts draw from one reader because runs may continue across the split. The order
        // therefore matters: right part, left part, then the skip to the next row.
        stream_draw(rd, row + first, n1, op);
        if (n2) stream_draw(rd, row, n2, op);
        if (r == pl.r1) break;
        stream_skip(rd, pl.skip_between);
        if (++raw_row == H) raw_row = 0;
    }
}

}  // namespace

template <class F>
void span_a_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x, int32_t y,
              uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
              uint16_t clip_width, uint16_t clip_height, uint16_t z) {
    tplacement pl;
    if (!place(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, pl)) return;
    a_reader rd{data};
    a_z_op<F> op{zbuffer_offset, z, hot_y};
    stream_walk(rd, pl, pixels, pitch, op);
}

template <class F>
void span_a_z_behind(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x,
                     int32_t y, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left,
                     uint16_t clip_top, uint16_t clip_width, uint16_t clip_height, uint16_t z) {
    tplacement pl;
    if (!place(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, pl)) return;
    a_reader rd{data};
    // The cast keeps the low byte of z, the only part this op compares.
    a_z_behind_op<F> op{zbuffer_offset, static_cast<uint8_t>(z)};
    stream_walk(rd, pl, pixels, pitch, op);
}

template <class F>
void span_s_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x, int32_t y,
              uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left, uint16_t clip_top,
              uint16_t clip_width, uint16_t clip_height, uint16_t z) {
    tplacement pl;
    if (!place(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, pl)) return;
    s_reader rd{data};
    s_z_op<F> op{zbuffer_offset, z, hot_y};
    stream_walk(rd, pl, pixels, pitch, op);
}

void span_s_wrap(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, int32_t x, int32_t y,
                 uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left,
                 uint16_t clip_top, uint16_t clip_width, uint16_t clip_height, uint16_t z, int32_t scroll_x,
                 int32_t scroll_y, int32_t layer_width, int32_t layer_height) {
    // The format is chosen once per call, outside the pixel loops, which then work with constant
    // masks.
    if (display_565)
        s_wrap<pix565>(data, pixels, pitch, zbuffer_offset, x, y, width, height, hot_x, hot_y, clip_left, clip_top,
                       clip_width, clip_height, z, scroll_x, scroll_y, layer_width, layer_height);
    else
        s_wrap<pix555>(data, pixels, pitch, zbuffer_offset, x, y, width, height, hot_x, hot_y, clip_left, clip_top,
                       clip_width, clip_height, z, scroll_x, scroll_y, layer_width, layer_height);
}

void span_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset, const uint16_t* palette,
            int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y, uint16_t clip_left,
            uint16_t clip_top, uint16_t clip_width, uint16_t clip_height, uint16_t z) {
    // The format parameter matters only in the water mix, which is off here, so the pix565 variant
    // serves both formats.
    z_op<pix565, true, false, false> op{palette, zbuffer_offset, z};
    z_walk(data, pixels, pitch, x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, op);
}

void span_z_behind(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                   const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                   int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                   uint16_t z) {
    // With Write off the depth buffer stays as it was, so later frames are tested as if this one
    // had not been drawn.
    z_op<pix565, false, false, false> op{palette, zbuffer_offset, z};
    z_walk(data, pixels, pitch, x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, op);
}

void span_z_water(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                  const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                  int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                  uint16_t z) {
    // Here the format does matter: halving a pixel with the other format's masks would let bits
    // cross between channels.
    if (display_565) {
        z_op<pix565, true, true, false> op{palette, zbuffer_offset, z};
        z_walk(data, pixels, pitch, x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height,
               op);
    } else {
        z_op<pix555, true, true, false> op{palette, zbuffer_offset, z};
        z_walk(data, pixels, pitch, x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height,
               op);
    }
}

template <int Mode>
void span_z_dither(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                   const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                   int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                   uint16_t z, uint16_t extra) {
    // extra is part of the depth from the start, so it affects both the test and the depth stored.
    z_dither_op<Mode> op{palette, zbuffer_offset, static_cast<uint16_t>(z + extra)};
    z_walk(data, pixels, pitch, x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, op);
}

void span_z_measure(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                    const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                    int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                    uint16_t z, int32_t& drawn, int32_t& hidden) {
    // This draws and writes depth just as span_z_water does, and counts besides. The lambda is
    // generic because the two formats give different op types. When the frame lies wholly outside
    // the clip, drawn and hidden are not assigned, so the caller must set them beforehand.
    auto run = [&](auto op) {
        if (z_walk(data, pixels, pitch, x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width,
                   clip_height, op)) {
            drawn = op.drawn;
            hidden = op.hidden;
        }
    };
    if (display_565)
        run(z_op<pix565, true, true, true>{palette, zbuffer_offset, z});
    else
        run(z_op<pix555, true, true, true>{palette, zbuffer_offset, z});
}

void span_z_wrap(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zbuffer_offset,
                 const uint16_t* palette, int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x,
                 int16_t hot_y, uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                 uint16_t z, int32_t scroll_x, int32_t scroll_y, int32_t layer_width, int32_t layer_height) {
    if (layer_width <= 0 || layer_height <= 0) return;
    trowbox b;
    // Unlike s_wrap, this clips in unscrolled coordinates and adds the scroll only afterwards.
    if (!place_rows(x, y, width, height, hot_x, hot_y, clip_left, clip_top, clip_width, clip_height, b)) return;
    const int64_t W = layer_width, H = layer_height;
    // In C++ a remainder takes the sign of the dividend, so W is added and the remainder taken
    // again: column -30 with W = 640 becomes 610.
    const uint32_t first = static_cast<uint32_t>(((b.X + int64_t(b.left) + scroll_x) % W + W) % W);
    uint32_t raw_row = static_cast<uint32_t>(((b.Y + int64_t(b.top) + scroll_y) % H + H) % H);
    // Two passes when the drawn columns cross the raw image's right edge.
    const uint32_t n1 = std::min<uint32_t>(b.width, static_cast<uint32_t>(W - first));
    const uint32_t n2 = b.width - n1;
    // z_op uses neither the row nor the column, so the loop below calls no row() and the second
    // pass may count its columns afresh. An op that depends on position, such as z_dither_op,
    // would need both.
    z_op<pix565, true, false, false> op{palette, zbuffer_offset, z};
    for (uint32_t i = 0; i < b.rows; ++i) {
        const uint32_t fr = b.top + i;
        const uint8_t* items = z_row_items(data, height, fr);
        uint16_t* row = pixel_row(pixels, pitch, raw_row);
        z_row(items, b.left, n1, row + first, op);
        // Each pass decodes the row from its first item, so the second must skip the n1 columns
        // already drawn as well as the clipped ones.
        if (n2) z_row(items, b.left + n1, n2, row, op);
        // raw_row grows by one at a time, so a comparison is enough to wrap it.
        if (++raw_row == H) raw_row = 0;
    }
}

#define VNTA_SPAN_AZ_ARGS                                                                                       \
    const uint8_t*, uint16_t*, int32_t, int32_t, int32_t, int32_t, uint16_t, uint16_t, int16_t, int16_t, uint16_t, \
        uint16_t, uint16_t, uint16_t, uint16_t
// The bodies are visible only in this file, so any further pixel format used elsewhere needs its
// own line here.
template void span_a_z<pix565>(VNTA_SPAN_AZ_ARGS);
template void span_a_z<pix555>(VNTA_SPAN_AZ_ARGS);
template void span_a_z_behind<pix565>(VNTA_SPAN_AZ_ARGS);
template void span_a_z_behind<pix555>(VNTA_SPAN_AZ_ARGS);
template void span_s_z<pix565>(VNTA_SPAN_AZ_ARGS);
template void span_s_z<pix555>(VNTA_SPAN_AZ_ARGS);
#undef VNTA_SPAN_AZ_ARGS
#define VNTA_SPAN_DITHER_ARGS                                                                                  \
    const uint8_t*, uint16_t*, int32_t, int32_t, const uint16_t*, int32_t, int32_t, uint16_t, uint16_t, int16_t, \
        int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t
// The same holds for the dither modes: a new one needs a line here and a branch of its own in
// z_dither_op, where unknown values fall to the sparsest pattern.
template void span_z_dither<1>(VNTA_SPAN_DITHER_ARGS);
template void span_z_dither<2>(VNTA_SPAN_DITHER_ARGS);
template void span_z_dither<3>(VNTA_SPAN_DITHER_ARGS);
#undef VNTA_SPAN_DITHER_ARGS

}  // namespace vnta
