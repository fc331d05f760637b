/*
 * Shrinks 16-bit layers by averaging square blocks of pixels, and packs and unpacks single
 * colours. shrink_by_factor and shrink_layer only choose the shift and leave the work to
 * shrink_whole, which does the whole layer or nothing; shrink_layer_rect runs its own loop and
 * clips block by block. Both paths form each output pixel in block_pixel, with masks taken once
 * per call from display_565, so one picture is never reduced under two formats.
 */
#include "gfx/shrink.hpp"

#include "gfx/colour_packing.hpp"

namespace vnta {

namespace {

struct channel_masks {
    uint32_t red, green, blue;
};

channel_masks current_masks() {
    return display_565 ? channel_masks{0xF800, 0x07E0, 0x001F} : channel_masks{0x7C00, 0x03E0, 0x001F};
}

// The pitch counts bytes, not pixels, so the row is reached through a byte pointer; the product is
// widened first because pitch times y may exceed 32 bits.
const uint16_t* raw_row(const tlayer* layer, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(layer->pixels) + int64_t(layer->pitch) * y);
}

uint16_t* raw_row(tlayer* layer, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(layer->pixels) + int64_t(layer->pitch) * y);
}

// The block of f x f source pixels whose top-left is raw (x, y), summed and shifted by s.
uint16_t block_pixel(const tlayer* source, int32_t x, int32_t y, int32_t f, int32_t s, const channel_masks& m) {
    // 64 bits are needed because red is summed in its high position: a full 0xF800 overflows a
    // 32-bit sum from f = 261 on.
    uint64_t red = 0, green = 0, blue = 0;
    for (int32_t r = 0; r < f; ++r) {
        const uint16_t* row = raw_row(source, y + r) + x;
        for (int32_t c = 0; c < f; ++c) {
            const uint32_t p = row[c];
            red += p & m.red;
            green += p & m.green;
            blue += p & m.blue;
        }
    }
    // Masking after the shift removes fractions that would slide into the channel below: one green
    // step (0x20) in a 2 x 2 block gives 0x20 >> 2 = 8, which would otherwise show up as blue.
    return static_cast<uint16_t>(((red >> s) & m.red) | ((green >> s) & m.green) | ((blue >> s) & m.blue));
}

bool usable(const tlayer* layer) { return layer && layer->pixels && layer->width > 0 && layer->height > 0; }

void shrink_whole(int32_t f, int32_t s, const tlayer* source, tlayer* destination) {
    if (f < 1 || !usable(source) || !usable(destination)) return;
    // Source columns and rows beyond the last whole block are not read: width 10 with f = 4 gives
    // 2 output pixels and leaves out the last 2 columns.
    const int32_t w = source->width / f, h = source->height / f;
    if (destination->width < w || destination->height < h) return;
    const channel_masks m = current_masks();
    for (int32_t y = 0; y < h; ++y) {
        uint16_t* out = raw_row(destination, y);
        for (int32_t x = 0; x < w; ++x) out[x] = block_pixel(source, x * f, y * f, f, s, m);
    }
}

}  // namespace

void shrink_by_factor(int32_t f, const tlayer* source, tlayer* destination) {
    // The shift equals the factor: exact for 2 and 4 only.
    shrink_whole(f, f < 63 ? f : 63, source, destination);
}

void shrink_layer(int32_t f, const tlayer* source, tlayer* destination) {
    const int32_t s = f == 4 ? 4 : f == 6 ? 5 : f == 8 ? 6 : 2;
    shrink_whole(f, s, source, destination);
}

void shrink_layer_rect(int32_t f, const trect& rect, const tlayer* source, tlayer* destination) {
    if (f < 1 || !usable(source) || !usable(destination)) return;
    const int32_t s = f == 4 ? 4 : f == 8 ? 6 : 2;
    // The size comes from the rectangle's extent but the start is rounded to a block: left 5,
    // right 13, f = 4 gives two blocks starting at source column 4, not 5.
    const int64_t w = (int64_t(rect.right) - rect.left) / f, h = (int64_t(rect.bottom) - rect.top) / f;
    if (w <= 0 || h <= 0) return;
    const int64_t bx = int64_t(rect.left) / f, by = int64_t(rect.top) / f;
    const channel_masks m = current_masks();
    for (int64_t y = 0; y < h && y < destination->height; ++y) {
        const int64_t sy = (by + y) * f;
        // A skipped block keeps its place in the output: the destination pixels stay as they were
        // and later blocks do not move up.
        if (sy < 0 || sy + f > source->height) continue;
        uint16_t* out = raw_row(destination, static_cast<int32_t>(y));
        for (int64_t x = 0; x < w && x < destination->width; ++x) {
            const int64_t sx = (bx + x) * f;
            if (sx < 0 || sx + f > source->width) continue;
            out[x] = block_pixel(source, static_cast<int32_t>(sx), static_cast<int32_t>(sy), f, s, m);
        }
    }
}

void unpack555(uint16_t p, uint8_t& r, uint8_t& g, uint8_t& b) {
    // Bit 15 needs no mask: after the shifts it lies above bit 7 and the cast drops it.
    r = static_cast<uint8_t>((p >> 10) << 3);
    g = static_cast<uint8_t>(((p >> 5) & 31) << 3);
    b = static_cast<uint8_t>((p & 31) << 3);
}

void unpack565(uint16_t p, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = static_cast<uint8_t>((p >> 11) << 3);
    g = static_cast<uint8_t>(((p >> 5) & 63) << 2);
    b = static_cast<uint8_t>((p & 31) << 3);
}

uint16_t pack555(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 10) + ((g >> 3) << 5) + (b >> 3));
}

uint16_t pack565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) + ((g >> 2) << 5) + (b >> 3));
}

uint16_t pack_rgb16(uint8_t r, uint8_t g, uint8_t b) { return display_565 ? pack565(r, g, b) : pack555(r, g, b); }

void unpack_rgb24(int32_t colour, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = static_cast<uint8_t>(colour);
    g = static_cast<uint8_t>(colour >> 8);
    b = static_cast<uint8_t>(colour >> 16);
}

int32_t pack_rgb24(uint8_t r, uint8_t g, uint8_t b) { return int32_t(r) + int32_t(g) * 256 + int32_t(b) * 65536; }

std::string with_trailing_backslash(std::string text) {
    if (text.empty() || text.back() != '\\') text += '\\';
    return text;
}

}  // namespace vnta
