#pragma once
// The shared machinery of the span decoders (span_decoders.cpp, span_decoders_z.cpp): placement
// and clipping, readers of the stream encodings with their pending run, and the row walk of the
// row-table encodings. Not for other callers: the readers trust the coded data, which the picture
// sets check once at load.
#include <algorithm>
#include <cstdint>

#include "base/byte_order.hpp"

namespace vnta::span_walk {

// Placement of a frame for the stream and byte decoders: X, Y the frame's top-left pixel, c0..c1
// and r0..r1 the drawn columns and rows (inclusive), and the pixels passed over before the first
// drawn one and between two drawn rows.
struct tplacement {
    int32_t X = 0, Y = 0;
    uint32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    uint32_t skip_before = 0, skip_between = 0;
    uint32_t drawn_width() const { return c1 - c0 + 1; }
};

// False when nothing is drawn. The last clip column and row are 16-bit quantities, and a last
// drawn column or row above 32768 (read as unsigned 16-bit) draws nothing.
inline bool place(int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y,
                  uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                  tplacement& p) {
    const int64_t X = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(int32_t(hot_x)));
    const int64_t Y = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(int32_t(hot_y)));
    const int64_t R = static_cast<uint16_t>(clip_left + clip_width - 1);
    const int64_t B = static_cast<uint16_t>(clip_top + clip_height - 1);
    if (X + width < clip_left || Y + height < clip_top || B < Y || R < X) return false;
    const int64_t c0 = std::max<int64_t>(clip_left, X), r0 = std::max<int64_t>(clip_top, Y);
    const int64_t c1 = std::min<int64_t>(R, X + width - 1), r1 = std::min<int64_t>(B, Y + height - 1);
    const uint16_t c0u = static_cast<uint16_t>(c0), r0u = static_cast<uint16_t>(r0);
    const uint16_t c1u = static_cast<uint16_t>(c1), r1u = static_cast<uint16_t>(r1);
    if (c1u > 32768 || r1u > 32768 || c0u > c1u || r0u > r1u) return false;
    p.X = static_cast<int32_t>(X);
    p.Y = static_cast<int32_t>(Y);
    p.c0 = c0u;
    p.r0 = r0u;
    p.c1 = c1u;
    p.r1 = r1u;
    p.skip_before = static_cast<uint32_t>((r0 - Y) * width + (c0 - X));
    p.skip_between = static_cast<uint32_t>(width - (c1u - c0u + 1));
    return true;
}

// Placement of a row-table frame ('Z' members): frame columns left..left+width-1 and rows
// top..top+rows-1 are drawn.
struct trowbox {
    int32_t X = 0, Y = 0;
    uint32_t left = 0, top = 0, width = 0, rows = 0;
};

inline bool place_rows(int32_t x, int32_t y, uint16_t width, uint16_t height, int16_t hot_x, int16_t hot_y,
                       uint16_t clip_left, uint16_t clip_top, uint16_t clip_width, uint16_t clip_height,
                       trowbox& b) {
    const int64_t X = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(int32_t(hot_x)));
    const int64_t Y = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(int32_t(hot_y)));
    if (X + width < clip_left || Y + height < clip_top || int64_t(clip_top) + clip_height <= Y ||
        int64_t(clip_left) + clip_width <= X)
        return false;
    const int64_t ls = std::max<int64_t>(0, clip_left - X), ts = std::max<int64_t>(0, clip_top - Y);
    const int64_t re = std::min<int64_t>(width, int64_t(clip_left) + clip_width - X);
    const int64_t be = std::min<int64_t>(height, int64_t(clip_top) + clip_height - Y);
    if (re - ls <= 0 || be - ts <= 0) return false;
    b.X = static_cast<int32_t>(X);
    b.Y = static_cast<int32_t>(Y);
    b.left = static_cast<uint32_t>(ls);
    b.top = static_cast<uint32_t>(ts);
    b.width = static_cast<uint32_t>(re - ls);
    b.rows = static_cast<uint32_t>(be - ts);
    return true;
}

inline uint16_t* pixel_row(uint16_t* pixels, int32_t pitch, uint32_t row) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + int64_t(pitch) * row);
}
inline uint16_t& zword(uint16_t* pixel, int32_t zbuffer_offset) {
    return *reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixel) + zbuffer_offset);
}

// Stream readers. `count` pixels of the current item are pending; `opaque` says whether they are
// drawn. next() reads the next item, pass(n) passes over n pending pixels, put(dst, n, op) draws n
// pending pixels through op and passes over them.

// 'A': 0x00 128 transparent, 0x01..0x7F that many, 0x80..0xFF one pixel: level and colour word.
struct a_reader {
    const uint8_t* p;
    uint32_t count = 0;
    bool opaque = false;
    uint16_t colour = 0;
    uint8_t level = 0;
    void next() {
        const uint8_t b = *p++;
        if (b & 0x80) {
            opaque = true;
            level = b & 0x0F;
            colour = load_u16le(p);
            p += 2;
            count = 1;
        } else {
            opaque = false;
            count = b ? b : 128;
        }
    }
    void pass(uint32_t n) { count -= n; }
    template <class Op> void put(uint16_t* dst, uint32_t n, Op& op) {
        op(dst, colour, level);  // pixel items count 1
        count -= n;
    }
};

// 'S': bit 7 the kind (shadow), bits 0-6 the count.
struct s_reader {
    const uint8_t* p;
    uint32_t count = 0;
    bool opaque = false;
    void next() {
        const uint8_t b = *p++;
        opaque = (b & 0x80) != 0;
        count = b & 0x7F;
    }
    void pass(uint32_t n) { count -= n; }
    template <class Op> void put(uint16_t* dst, uint32_t n, Op& op) {
        for (uint32_t i = 0; i < n; ++i) op(dst + i);
        count -= n;
    }
};

// 'X': 0x00..0x7F transparent, 0x80..0xBF fill run and its index, 0xC0..0xFF literal run.
struct x_reader {
    const uint8_t* p;
    uint32_t count = 0;
    bool opaque = false;
    bool literal = false;
    uint8_t index = 0;
    void next() {
        const uint8_t b = *p++;
        if (b < 0x80) {
            opaque = false;
            count = b;
        } else if (b < 0xC0) {
            opaque = true;
            literal = false;
            count = b & 0x3F;
            index = *p++;
        } else {
            opaque = true;
            literal = true;
            count = b & 0x3F;
        }
    }
    void pass(uint32_t n) {
        count -= n;
        if (opaque && literal) p += n;
    }
    template <class Op> void put(uint16_t* dst, uint32_t n, Op& op) {
        if (literal) {
            for (uint32_t i = 0; i < n; ++i) op(dst + i, p[i]);
            p += n;
        } else if constexpr (requires { op.fill(dst, n, index); }) {
            op.fill(dst, n, index);  // a run of one colour written whole
        } else {
            for (uint32_t i = 0; i < n; ++i) op(dst + i, index);
        }
        count -= n;
    }
};

template <class R> inline void stream_skip(R& rd, uint32_t n) {
    while (n) {
        if (!rd.count) {
            rd.next();
            continue;
        }
        const uint32_t t = std::min(n, rd.count);
        rd.pass(t);
        n -= t;
    }
}

template <class R, class Op> inline void stream_draw(R& rd, uint16_t* dst, uint32_t n, Op& op) {
    while (n) {
        if (!rd.count) {
            rd.next();
            continue;
        }
        const uint32_t t = std::min(n, rd.count);
        if (rd.opaque)
            rd.put(dst, t, op);
        else
            rd.pass(t);
        dst += t;
        n -= t;
    }
}

// The stream walk over the drawn rows; op.row(frame row) runs before each row is drawn.
template <class R, class Op>
inline void stream_walk(R& rd, const tplacement& pl, uint16_t* pixels, int32_t pitch, Op& op) {
    stream_skip(rd, pl.skip_before);
    const uint32_t n = pl.drawn_width();
    for (uint32_t r = pl.r0;; ++r) {
        op.row(static_cast<uint32_t>(int64_t(r) - pl.Y));
        stream_draw(rd, pixel_row(pixels, pitch, r) + pl.c0, n, op);
        if (r == pl.r1) break;
        stream_skip(rd, pl.skip_between);
    }
}

// One row of a 'Z' frame: passes over `skip` pixels, then hands the pixel words of the next n
// columns to op(pixel, column, word); a run reaching past the columns ends the row.
template <class Op> inline void z_row(const uint8_t* items, uint32_t skip, uint32_t n, uint16_t* dst, Op& op) {
    uint32_t col = 0;
    while (skip) {
        const uint16_t w = load_u16le(items);
        items += 2;
        if (w & 0xFF) {
            --skip;
        } else {
            const uint32_t run = w >> 8;
            if (run > skip) {
                col = run - skip;
                skip = 0;
            } else {
                skip -= run;
            }
        }
    }
    while (col < n) {
        const uint16_t w = load_u16le(items);
        items += 2;
        if (w & 0xFF) {
            op(dst + col, col, w);
            ++col;
        } else {
            col += w >> 8;
        }
    }
}

// The items of row r of a 'Z' frame of the given height.
inline const uint8_t* z_row_items(const uint8_t* data, uint32_t height, uint32_t r) {
    return data + 4 * size_t(height) + load_u32le(data + 4 * size_t(r));
}

}  // namespace vnta::span_walk
