/*
 * Loads picture sets, alias tables and 16-bit palettes from data files and draws their frames onto
 * layers. Loading cuts the file image into records, copies anchors and coded data into frames and
 * tests that data by its letter's rules, dropping what fails, so the draw methods need to look
 * only at whether data is present and at the clip, planes and palette. The set's draw calls go
 * through GetPic to the frame's own method. An alias table takes effect while records are read, so
 * it has to be loaded before the picture file. Palettes and 'A' colours are converted during
 * loading, so display_565 must be settled by then.
 */
#include "gfx/picset.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/span_decoders.hpp"
#include "gfx/span_decoders_z.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

// Null once close_picset_log has run, which is why the set's constructor and destructor test it
// first.
TPSlog* picset_log = new TPSlog("TPicSet");
// DrawZ reads this to pick the water decoder; DrawZWrapped clears it as a side effect, so it has
// to be set again after such a draw.
bool water_see_through = false;

namespace {

// The largest backup buffer a 'T' set gets, in pixels; a set whose largest frame needs more gets
// none, and its frames draw nothing.
constexpr uint64_t backup_limit = uint64_t(1) << 24;

std::string short_name(std::string_view name) { return std::string(name.substr(0, 60)); }

bool is_server() { return program_profile() == ProgramProfile::server; }

// True when the stream items of the letter cover `need` pixels without running past the data (a
// last run may reach beyond).
bool stream_covers(char letter, const uint8_t* data, size_t size, uint64_t need) {
    uint64_t covered = 0;
    size_t p = 0;
    // An item may add no pixels (an 'S' byte 0x80, for one), but each moves p on by at least a
    // byte, so the loop ends.
    while (covered < need) {
        if (p >= size) return false;
        const uint8_t b = data[p];
        size_t length = 1;
        uint32_t pixels = 0;
        switch (letter) {
            case 'A':
                // A set high bit marks one pixel: the control byte and a two-byte colour.
                // Otherwise the byte is a run without data, in which 0 stands for 128 pixels.
                if (b & 0x80) {
                    length = 3;
                    pixels = 1;
                } else {
                    pixels = b ? b : 128;
                }
                break;
            case 'S':
                pixels = b & 0x7F;
                break;
            // Below 0x80 a plain run, 0x80..0xBF a repeat with one index byte, from 0xC0 a literal
            // with an index byte per pixel. So 0x85 covers 5 pixels in 2 bytes, and 0xC5 covers 5
            // pixels in 6.
            default:  // 'X'
                if (b < 0x80) {
                    pixels = b;
                } else if (b < 0xC0) {
                    length = 2;
                    pixels = b & 0x3F;
                } else {
                    pixels = b & 0x3F;
                    length = 1 + pixels;
                }
                break;
        }
        // The whole item has to be present, even when its pixels would already complete the frame.
        if (size - p < length) return false;
        p += length;
        covered += pixels;
    }
    return true;
}

// Row tables: for each row start, the words from there must cover the width inside the data, and
// ('T') the pixel words among them must lie below the frame's pixel count. Prefix sums over the
// words of each byte parity answer every row in logarithmic time, however the rows share items.
bool row_table_valid(char letter, const uint8_t* data, size_t size, uint16_t width, uint16_t height) {
    const uint64_t table = 4 * uint64_t(height);
    if (table > size) return false;
    const uint64_t pixel_count = uint64_t(width) * height;
    std::vector<uint64_t> cover[2];
    std::vector<uint32_t> bad[2];
    // Row offsets count bytes and may be odd, so the words are summed twice, from byte 0 and from
    // byte 1. Data of 7 bytes gives three words either way.
    for (int q = 0; q < 2; ++q) {
        const size_t words = size >= size_t(q) + 2 ? (size - q) / 2 : 0;
        cover[q].assign(words + 1, 0);
        bad[q].assign(words + 1, 0);
        for (size_t k = 0; k < words; ++k) {
            const uint16_t w = load_u16le(data + q + 2 * k);
            uint32_t pixels;
            bool wrong = false;
            // In a 'Z' word a non-zero low byte is one pixel; a zero low byte makes the high byte
            // a run length. 0x0512 covers one pixel, 0x0500 covers five.
            if (letter == 'Z') {
                pixels = (w & 0xFF) ? 1 : (w >> 8);
            } else if (w >= 0xFF00) {
                pixels = w & 0xFF;
            } else {
                pixels = 1;
                wrong = w >= pixel_count;
            }
            // Entry k + 1 holds the sum over words 0..k. Sums never fall, which the binary search
            // below depends on.
            cover[q][k + 1] = cover[q][k] + pixels;
            bad[q][k + 1] = bad[q][k] + (wrong ? 1 : 0);
        }
    }
    for (uint32_t r = 0; r < height; ++r) {
        // 'Z' offsets count from the end of the table, 'T' offsets from the start of the data. The
        // 64-bit sum keeps a huge offset from wrapping back into range.
        const uint64_t start = (letter == 'Z' ? table : 0) + load_u32le(data + 4 * size_t(r));
        if (start >= size) return false;
        // The start's parity picks the word sequence: start 9 gives q = 1 and k0 = 4, the word in
        // bytes 9 and 10.
        const int q = static_cast<int>(start & 1);
        const size_t k0 = static_cast<size_t>((start - q) / 2);
        const std::vector<uint64_t>& c = cover[q];
        if (k0 >= c.size()) return false;
        // Finds the first sum that exceeds the row's starting sum by the width. With 20 before the
        // row and width 10 it looks for 30 or more; reaching the end means the words run out
        // first.
        auto it = std::lower_bound(c.begin() + static_cast<std::ptrdiff_t>(k0), c.end(), c[k0] + width);
        if (it == c.end()) return false;
        const size_t k1 = static_cast<size_t>(it - c.begin());
        // The row uses words k0..k1 - 1, so equal counts at both ends mean that none of them is
        // out of range. Words beyond the row's width don't count against it.
        if (bad[q][k1] != bad[q][k0]) return false;
    }
    return true;
}

// The layer's clip, limited to the layer, as the decoders take it; false when empty.
struct tclip {
    uint16_t left, top, width, height;
};
bool layer_clip(const tlayer* layer, tclip& c) {
    if (!layer || !layer->pixels || layer->width <= 0 || layer->height <= 0) return false;
    // A copy is limited here, so the layer keeps its own clip as set.
    trect r = layer->clip;
    rect_clip_to(r, trect{0, 0, layer->width, layer->height});
    // The edges have to fit in 16 bits, or the casts below would cut them to other positions.
    if (r.right <= r.left || r.bottom <= r.top || r.right > 65535 || r.bottom > 65535) return false;
    c = tclip{static_cast<uint16_t>(r.left), static_cast<uint16_t>(r.top), static_cast<uint16_t>(r.right - r.left),
              static_cast<uint16_t>(r.bottom - r.top)};
    return true;
}

// The magnitude of z, cut to 16 bits: -5 gives 5, 70000 gives 4464. Widening before the negation
// keeps the lowest int32 value from overflowing. The sign is lost here, so DrawZ tests it
// separately.
uint16_t depth_of(int32_t z) { return static_cast<uint16_t>(z < 0 ? -int64_t(z) : z); }

int16_t read_anchor_value(tanchor_cursor& cursor) {
    if (!cursor.at) return 0;
    // A lone last byte is dropped, not read as half a value: a 5-byte block gives two values, then
    // zeros.
    if (cursor.end - cursor.at < 2) {
        cursor.at = cursor.end;
        return 0;
    }
    const int16_t v = load_i16le(cursor.at);
    cursor.at += 2;
    return v;
}

}  // namespace

void set_water_see_through(bool flag) { water_see_through = flag; }

tpalette16 load_palette16(std::string_view name) {
    auto image = load_data_file(name);
    if (!image) return nullptr;
    // The block has to start zeroed, because the loop below ORs bytes into it and a short file
    // leaves the rest untouched.
    tpalette16 palette(new uint16_t[tpalette16_entries]());
    const size_t n = std::min<size_t>(image->size(), 2 * tpalette16_entries);
    const auto* bytes = reinterpret_cast<const uint8_t*>(image->data());
    // Low byte first: bytes 0x34, 0x12 make 0x1234. A file of odd length leaves the high byte of
    // its last word 0.
    for (size_t i = 0; i < n; ++i)
        palette[i / 2] = static_cast<uint16_t>(palette[i / 2] | (bytes[i] << (8 * (i & 1))));
    image.reset();
    // Just the first 256 entries are converted and gamma-corrected; words the file holds beyond
    // them stay as read. Conversion comes first, so gamma is applied to colours already in the
    // display's format.
    if (!display_565)
        for (int i = 0; i < 256; ++i) palette[i] = color565_to_555(palette[i]);
    for (int i = 0; i < 256; ++i) apply_software_gamma(palette[i]);
    return palette;
}

// Runs once per frame at load. A second pass would take 5-5-5 words for 5-6-5 and spoil the
// colours. Item lengths stay the same, so data that passed the load check still passes.
void convert_a_frame_to_555(TPic& frame) {
    if (!frame.loaded || frame.alias || !frame.data) return;
    uint8_t* d = frame.data.get();
    const size_t size = static_cast<size_t>(std::max(frame.data_size, 0));
    for (size_t p = 0; p < size;) {
        // Walks item by item, since a colour byte can have its high bit set too and would be taken
        // for a control byte in a plain byte scan.
        if (d[p] & 0x80) {
            if (size - p >= 3) store_u16le(d + p + 1, color565_to_555(load_u16le(d + p + 1)));
            p += 3;
        } else {
            ++p;
        }
    }
}

bool pic_data_is_valid(char letter, const uint8_t* data, int32_t size, uint16_t width, uint16_t height) {
    const uint64_t pixels = uint64_t(width) * height;
    if (pixels == 0) return true;
    // Null data or a negative size counts as no bytes, so a frame that has pixels but no data
    // fails for each of the six known letters.
    const size_t n = size > 0 && data ? static_cast<size_t>(size) : 0;
    switch (letter) {
        case 'A':
        case 'S':
        case 'X':
            return stream_covers(letter, data, n, pixels);
        case 'E':
            // 'E' has no runs, so its size alone decides; extra bytes at the end are allowed.
            return n >= pixels;
        case 'Z':
        case 'T':
            return n > 0 && row_table_valid(letter, data, n, width, height);
        default:
            return true;
    }
}

// ---- Frames ----

bool TPic::LoadFrame(std::string_view file, size_t& position, bool alias_mode) {
    // Cleared on each read; LoadFromFile sets it again after the call for a frame that stands for
    // another.
    alias = 0;
    const size_t size = file.size();
    const auto* base = reinterpret_cast<const uint8_t*>(file.data());
    // Lengths are compared by subtracting from what is left, so a large value from the file can't
    // wrap the sum.
    if (position > size || size - position < 2) return false;
    const size_t L = load_u16le(base + position);
    if (size - position - 2 < L + 8) return false;
    const uint8_t* block = base + position + 2;
    const uint8_t* fields = block + L;
    const uint16_t w = load_u16le(fields), h = load_u16le(fields + 2);
    // A frame without area has its D ignored, so the next record is taken to follow directly,
    // whatever the field says.
    const int32_t D = (w && h) ? load_i32le(fields + 4) : 0;
    // The 10 is the length word plus 8 bytes of width, height and D. At position 100 with L = 4
    // and D = 20 this gives 114, then 134 below.
    size_t next = position + 10 + L;
    if (D > 0) {
        if (size - next < static_cast<size_t>(D)) return false;
        next += static_cast<size_t>(D);
    }
    // The length checks are done, so apart from alias a damaged record leaves the frame's members
    // and the caller's position as they were.
    width = w;
    height = h;
    // Taken from the block before it is dropped in alias mode; a block too short for a value gives
    // 0.
    hot_x = L >= 2 ? load_i16le(block) : 0;
    hot_y = L >= 4 ? load_i16le(block + 2) : 0;
    anchors.reset();
    anchor_length = 0;
    data.reset();
    if (!alias_mode && L > 0) {
        anchors.reset(new uint8_t[L]);
        std::memcpy(anchors.get(), block, L);
        anchor_length = static_cast<int32_t>(L);
    }
    if (!alias_mode && D > 0) {
        data.reset(new uint8_t[static_cast<size_t>(D)]);
        std::memcpy(data.get(), fields + 8, static_cast<size_t>(D));
    }
    data_size = alias_mode ? 0 : D;
    position = next;
    loaded = true;
    return true;
}

void TPic::GetRect(int32_t x, int32_t y, trect& rect) const {
    rect.left = x + hot_x;
    rect.top = y + hot_y;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

// The cursor borrows the frame's memory, so it must not be used after the frame is reloaded or
// freed. A frame read in alias mode has no block; GetPic leads to the one that does.
tanchor_cursor pic_anchor_points(const TPic& frame) {
    if (!frame.anchors) return {};
    return {frame.anchors.get(), frame.anchors.get() + frame.anchor_length};
}

void TPic::NextAnchor(tanchor_cursor& cursor, int16_t& x, int16_t& y) const {
    // Separate statements fix the order of the reads, as each one moves the shared cursor.
    x = read_anchor_value(cursor);
    y = read_anchor_value(cursor);
}

void TPic::NextAnchor3(tanchor_cursor& cursor, int16_t& a, int16_t& b, int16_t& c) const {
    a = read_anchor_value(cursor);
    b = read_anchor_value(cursor);
    c = read_anchor_value(cursor);
}

// Steps over one x, y pair. On a fresh cursor that is the hot spot, so one call leads to the first
// point after it.
void TPic::SkipAnchor(tanchor_cursor& cursor) const {
    if (!cursor.at) return;
    // With fewer than four bytes left the cursor stops at the end, so it can't pass the block.
    cursor.at = cursor.end - cursor.at < 4 ? cursor.end : cursor.at + 4;
}

void TPic::Draw(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette) const {
    tclip c;
    if (!drawable() || !layer_clip(layer, c)) return;
    const uint8_t* d = data.get();
    uint16_t* px = layer->pixels;
    const int32_t pitch = layer->pitch;
    // 'Z' and 'T' frames draw nothing here; they go through the depth draws and DrawWithBackup.
    switch (type_letter) {
        case 'A':
            if (display_565)
                span_a<pix565>(d, px, pitch, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width, c.height);
            else
                span_a<pix555>(d, px, pitch, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width, c.height);
            break;
        case 'E':
            if (!palette) return;
            if (display_565)
                span_e<pix565>(d, px, pitch, palette, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                               c.height);
            else
                span_e<pix555>(d, px, pitch, palette, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                               c.height);
            break;
        case 'S':
            if (display_565)
                span_s<pix565>(d, px, pitch, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width, c.height);
            else
                span_s<pix555>(d, px, pitch, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width, c.height);
            break;
        case 'X':
            if (!palette) return;
            // The palette already holds colours in the display's format, so one decoder serves
            // both formats.
            span_x(d, px, pitch, palette, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width, c.height);
            break;
        default:
            break;
    }
}

void TPic::DrawZ(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z) const {
    tclip c;
    if (!drawable() || !layer_clip(layer, c)) return;
    const uint8_t* d = data.get();
    uint16_t* px = layer->pixels;
    const int32_t pitch = layer->pitch, zoff = layer->zbuffer_offset;
    const uint16_t depth = depth_of(z);
    // Layers with is_float set are drawn with wrapping by their scroll position, and just 'S' and
    // 'Z' have such decoders; other letters draw nothing on them.
    if (layer->is_float) {
        if (!zoff) return;
        if (type_letter == 'S')
            span_s_wrap(d, px, pitch, zoff, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width, c.height,
                        depth, layer->scroll_x, layer->scroll_y, layer->width, layer->height);
        else if (type_letter == 'Z' && palette)
            span_z_wrap(d, px, pitch, zoff, palette, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                        c.height, depth, layer->scroll_x, layer->scroll_y, layer->width, layer->height);
        return;
    }
    switch (type_letter) {
        case 'A':
            if (!zoff) return;
            // The sign of z chooses the decoder and its magnitude is the depth: -40 draws behind
            // at depth 40. Zero counts as in front.
            if (z < 0) {
                if (display_565)
                    span_a_z_behind<pix565>(d, px, pitch, zoff, x, y, width, height, hot_x, hot_y, c.left, c.top,
                                            c.width, c.height, depth);
                else
                    span_a_z_behind<pix555>(d, px, pitch, zoff, x, y, width, height, hot_x, hot_y, c.left, c.top,
                                            c.width, c.height, depth);
            } else if (display_565) {
                span_a_z<pix565>(d, px, pitch, zoff, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                                 c.height, depth);
            } else {
                span_a_z<pix555>(d, px, pitch, zoff, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                                 c.height, depth);
            }
            break;
        // 'S' has no behind form, so a negative z draws as its magnitude would.
        case 'S':
            if (!zoff) return;
            if (display_565)
                span_s_z<pix565>(d, px, pitch, zoff, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                                 c.height, depth);
            else
                span_s_z<pix555>(d, px, pitch, zoff, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                                 c.height, depth);
            break;
        // 'X' data carries no depth and its decoder takes none, so z is ignored and no z-plane is
        // needed.
        case 'X':
            if (!palette) return;
            span_x(d, px, pitch, palette, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width, c.height);
            break;
        case 'Z':
            if (!zoff || !palette) return;
            // Tested before the water flag, so a negative z draws behind even while
            // water_see_through is set.
            if (z < 0)
                span_z_behind(d, px, pitch, zoff, palette, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                              c.height, depth);
            else if (water_see_through)
                span_z_water(d, px, pitch, zoff, palette, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                             c.height, depth);
            else
                span_z(d, px, pitch, zoff, palette, x, y, width, height, hot_x, hot_y, c.left, c.top, c.width,
                       c.height, depth);
            break;
        default:
            break;
    }
}

void TPic::DrawZEffect(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z, uint16_t extra,
                       int32_t mode) const {
    tclip c;
    if (type_letter != 'Z' || !drawable() || !palette || !layer_clip(layer, c) || !layer->zbuffer_offset) return;
    // Takes the low 16 bits of z, not the magnitude as the other depth draws do: -1 arrives as
    // 65535.
    const uint16_t depth = static_cast<uint16_t>(z);
    // The mode is a template argument of the decoder, so the lambda holds the shared argument list
    // and the chain below maps modes 1 to 3. Any other mode draws nothing.
    auto draw = [&](auto member) {
        member(data.get(), layer->pixels, layer->pitch, layer->zbuffer_offset, palette, x, y, width, height, hot_x,
               hot_y, c.left, c.top, c.width, c.height, depth, extra);
    };
    if (mode == 1)
        draw(span_z_dither<1>);
    else if (mode == 2)
        draw(span_z_dither<2>);
    else if (mode == 3)
        draw(span_z_dither<3>);
}

void TPic::MeasureZ(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z, int32_t& drawn,
                    int32_t& hidden) const {
    // Set before the checks, so a frame that can't be measured reports zero for both counts.
    drawn = 0;
    hidden = 0;
    tclip c;
    if (type_letter != 'Z' || !drawable() || !palette || !layer_clip(layer, c) || !layer->zbuffer_offset) return;
    span_z_measure(data.get(), layer->pixels, layer->pitch, layer->zbuffer_offset, palette, x, y, width, height,
                   hot_x, hot_y, c.left, c.top, c.width, c.height, depth_of(z), drawn, hidden);
}

void TPic::DrawHalfTransparent(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette) const {
    tclip c;
    if (type_letter != 'X' || !drawable() || !palette || !layer_clip(layer, c)) return;
    if (display_565)
        span_x_half<pix565>(data.get(), layer->pixels, layer->pitch, palette, x, y, width, height, hot_x, hot_y,
                            c.left, c.top, c.width, c.height);
    else
        span_x_half<pix555>(data.get(), layer->pixels, layer->pitch, palette, x, y, width, height, hot_x, hot_y,
                            c.left, c.top, c.width, c.height);
}

void TPic::DrawZWrapped(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z) const {
    // Cleared ahead of the checks, so even a call that draws nothing switches the water drawing
    // off for later DrawZ calls.
    water_see_through = false;
    tclip c;
    // Only 'Z' data is read as 'Z' rows: other letters were never checked as such.
    if (type_letter != 'Z' || !drawable() || !palette || !layer_clip(layer, c) || !layer->zbuffer_offset) return;
    span_z_wrap(data.get(), layer->pixels, layer->pitch, layer->zbuffer_offset, palette, x, y, width, height, hot_x,
                hot_y, c.left, c.top, c.width, c.height, depth_of(z), layer->scroll_x, layer->scroll_y, layer->width,
                layer->height);
}

void TPic::DrawWithBackup(tlayer* layer, int32_t x, int32_t y) const {
    tclip c;
    if (type_letter != 'T' || !drawable() || !owner || !owner->backup || !layer_clip(layer, c) || layer->is_float)
        return;
    // The area saved and drawn is the frame's rectangle cut to the clip, so pixels outside the
    // clip are not copied.
    trect r;
    GetRect(x, y, r);
    const trect clip{c.left, c.top, c.left + c.width, c.top + c.height};
    if (!rects_overlap(r, clip)) return;
    rect_clip_to(r, clip);
    const int64_t area = rect_area(r);
    // backup_size counts bytes and a pixel takes two, so 8192 bytes hold at most 4096 pixels, such
    // as 64 x 64.
    if (area <= 0 || area > owner->backup_size / 2) return;
    // The background is copied out before span_t draws over it. All frames of the set share this
    // buffer, so its contents hold for this one draw.
    paste_layer2linear_clip(layer, r, std::span<uint16_t>(owner->backup.get(), static_cast<size_t>(area)));
    span_t(data.get(), width, height, hot_x, hot_y, x, y, r, layer, owner->backup.get());
}

// ---- Sets ----

TPicSet::TPicSet(std::string_view name, std::string_view alias_name) {
    // Frame 0 is a placeholder that makes file frames count from 1 and gives GetPic something to
    // return before a load.
    frames.emplace_back(this);
    creation_name = short_name(name);
    if (!alias_name.empty()) LoadAliases(alias_name);
    if (!name.empty()) LoadFromFile(name);
    if (loaded && type_letter == 'T') {
        // Width and height are maximised separately, so one buffer fits every frame: 100 x 20 and
        // 30 x 80 give 100 x 80, or 16000 bytes. GetPic follows aliases, so an alias frame counts
        // with the size of its target.
        uint32_t W = 0, H = 0;
        for (int32_t i = 1; i <= Count(); ++i) {
            const TPic* p = GetPic(static_cast<uint16_t>(i));
            W = std::max<uint32_t>(W, p->width);
            H = std::max<uint32_t>(H, p->height);
        }
        const uint64_t pixels = uint64_t(W) * H;
        // The limit also keeps the byte size below, at most 33554432, within int32.
        if (pixels > 0 && pixels <= backup_limit) {
            backup.reset(new uint16_t[pixels]);
            backup_size = static_cast<int32_t>(pixels * 2);
        }
    }
    // Done even when loading failed, so each set built while the registry exists is listed until
    // it is destroyed.
    if (picset_log) picset_log->Add(this);
}

TPicSet::~TPicSet() {
    FreeFrames();
    FreeAliases();
    if (picset_log) {
        // An exception leaving a destructor would end the program, so a failed removal is ignored.
        try {
            picset_log->Remove(this);
        } catch (const EListError&) {
        }
    }
}

void TPicSet::FreeFrames() {
    // Keeps the placeholder frame. Pointers that GetPic gave out for other frames are invalid
    // after this.
    if (frames.size() > 1) frames.resize(1);
}

void TPicSet::FreeAliases() {
    alias_table.reset();
    alias_entries = 0;
}

bool TPicSet::LoadAliases(std::string_view name) {
    if (is_server()) return false;
    auto image = load_data_file(name);
    if (!image) return false;
    // The old table goes only once the new file has been read, so a missing file leaves it in use.
    // Frames already loaded keep their aliases until the next LoadFromFile.
    FreeAliases();
    const size_t n = image->size() / 2;
    alias_table.reset(new int16_t[n ? n : 1]());
    for (size_t i = 0; i < n; ++i) alias_table[i] = load_i16le(image->data() + 2 * i);
    alias_entries = static_cast<int32_t>(n);
    return true;
}

bool TPicSet::LoadFromFile(std::string_view name) {
    if (is_server()) return false;
    auto image = load_data_file(name);
    if (!image) return false;
    const std::string& f = *image;
    const auto* bytes = reinterpret_cast<const uint8_t*>(f.data());
    file_name = short_name(name);
    const size_t n = f.size() >= 6 ? load_u16le(bytes + 4) : 0;
    // Nine bytes are fixed: six before the text block, then the letter and the two-byte count.
    // Failing here leaves earlier frames and the loaded flag alone.
    if (f.size() < 9 || f.size() - 9 < n) {
        log_write(log_channel_graphics, "damaged picture set " + std::string(name));
        return false;
    }
    current_depth_format = f[2] == '.';
    type_letter = static_cast<char>(std::toupper(static_cast<unsigned char>(f[6 + n])));
    if (type_letter == 'Z' && !current_depth_format)
        log_write(log_channel_graphics, "*** WARNING *** File \"" + file_name + "\" contains OLD ZBUFFER");
    const uint32_t count = load_u16le(bytes + 7 + n);
    FreeFrames();
    frames.reserve(count + 1);
    // All frames are created before any record is read, so after a damaged record the remaining
    // numbers still exist as unloaded frames and Count gives the file's count.
    for (uint32_t i = 1; i <= count; ++i) {
        frames.emplace_back(this);
        frames.back().type_letter = type_letter;
    }
    size_t position = 9 + n;
    bool damaged = false;
    for (uint32_t i = 1; i <= count && !damaged; ++i) {
        TPic& frame = frames[i];
        int16_t alias = 0;
        // Entry 0 is passed over, because the table is indexed by frame number: five entries serve
        // frames 1 to 4.
        if (alias_table && i < static_cast<uint32_t>(alias_entries)) {
            alias = alias_table[i];
            if (alias < 1 || static_cast<uint32_t>(alias) > count) alias = 0;
        }
        // The record of an alias frame is read as well, since its lengths lead to the next one.
        if (!frame.LoadFrame(f, position, alias != 0)) {
            damaged = true;
            break;
        }
        if (alias) {
            frame.alias = alias;
        } else if (!pic_data_is_valid(type_letter, frame.data.get(), frame.data_size, frame.width, frame.height)) {
            // A frame of pixels without coded data that holds them (none at all, or too little)
            // keeps its record: loaded, its hot spot and its anchor block, which the object
            // drawing places other parts by. Only its data goes, so it draws nothing.
            frame.data.reset();
            frame.data_size = 0;
        }
    }
    // A damaged record still counts as a successful load, with the frames before it usable.
    if (damaged) log_write(log_channel_graphics, "damaged picture set " + std::string(name));
    // Follows the data check, so the walk sees whole items. Alias frames have no data, so a shared
    // picture is converted once.
    if (!display_565 && type_letter == 'A')
        for (uint32_t i = 1; i <= count; ++i) convert_a_frame_to_555(frames[i]);
    image.reset();
    loaded = true;
    log_name = file_name;
    return true;
}

TPic* TPicSet::GetPic(uint16_t index) {
    if (is_server() || frames.empty()) return nullptr;
    // Past the end the last frame is used: index 500 in a set of 20 gives frame 20. Index 0 gives
    // the placeholder, which draws nothing.
    TPic* p = &frames[std::min<size_t>(index, frames.size() - 1)];
    // One step only: if 3 names 5 and 5 names 7, index 3 gives frame 5, which has no data of its
    // own. The target's hot spot and size apply, not those of the alias record.
    if (p->alias > 0 && static_cast<size_t>(p->alias) < frames.size()) p = &frames[static_cast<size_t>(p->alias)];
    return p;
}

void TPicSet::Draw(tlayer* layer, int32_t x, int32_t y, uint16_t index, const uint16_t* palette) const {
    if (const TPic* p = GetPic(index)) p->Draw(layer, x, y, palette);
}

void TPicSet::DrawZ(tlayer* layer, int32_t x, int32_t y, uint16_t index, const uint16_t* palette, int32_t z) const {
    if (const TPic* p = GetPic(index)) p->DrawZ(layer, x, y, palette, z);
}

void TPicSet::DrawZEffect(tlayer* layer, int32_t x, int32_t y, uint16_t index, const uint16_t* palette, int32_t z,
                          uint16_t extra, int32_t mode) const {
    if (const TPic* p = GetPic(index)) p->DrawZEffect(layer, x, y, palette, z, extra, mode);
}

void TPicSet::MeasureZ(tlayer* layer, int32_t x, int32_t y, uint16_t index, const uint16_t* palette, int32_t z,
                       int32_t& drawn, int32_t& hidden) const {
    // Zeroed here as well, since GetPic may give null and the frame's own method would not run.
    drawn = 0;
    hidden = 0;
    if (const TPic* p = GetPic(index)) p->MeasureZ(layer, x, y, palette, z, drawn, hidden);
}

void TPSlog::LogObject(const void* object) {
    // The constructor registers its own TPicSet pointer, so the cast restores the type that was
    // added.
    log_write(log_channel_objects, name() + ": " + static_cast<const TPicSet*>(object)->log_name);
}

void close_picset_log() {
    if (picset_log) picset_log->LogAll();
    delete picset_log;
    // Sets destroyed after this see null and skip the removal, and a second call does nothing.
    picset_log = nullptr;
}

}  // namespace vnta
