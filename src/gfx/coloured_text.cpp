/*
 * Measures, breaks and draws texts with embedded colour codes, darkens layer rectangles and writes
 * the key log. Measuring, breaking and drawing walk the text alike, stepping over codes and
 * advancing by glyph width plus one, so their results agree only while message_font stays the
 * same. Drawing also updates message_colour, which outlives the call and carries a colour on to
 * the next text. The darkening functions work on layer pixels directly and use no text state.
 */
#include "gfx/coloured_text.hpp"

#include <algorithm>
#include <cstdio>

#include "gfx/colour_packing.hpp"

namespace vnta {

const TDXFont* message_font = nullptr;
uint16_t message_colour = 0;
bool key_log_on = false;
tsoubor key_log;

namespace {

constexpr char16_t code_mark = u'^';
constexpr size_t code_length = 7;  // the mark and six digits

// The characters of a colour code starting at i: the code's length, or what is left of the text.
size_t code_span(std::u16string_view text, size_t i) { return std::min(code_length, text.size() - i); }

// The six characters as $BBGGRR, characters that are no hexadecimal digit skipped.
uint32_t code_value(std::u16string_view digits) {
    // Skipped characters shift nothing in, so the digits after them move down: "12G456" gives
    // 0x012456, not 0x120456. Six digits fill at most 24 bits.
    uint32_t v = 0;
    for (char16_t c : digits) {
        if (c >= u'0' && c <= u'9') v = v << 4 | uint32_t(c - u'0');
        else if (c >= u'A' && c <= u'F') v = v << 4 | uint32_t(c - u'A' + 10);
        else if (c >= u'a' && c <= u'f') v = v << 4 | uint32_t(c - u'a' + 10);
    }
    return v;
}

uint16_t* row_of(tlayer* layer, int32_t y) {
    // The pitch counts bytes, not pixels, hence the byte pointer; the 64-bit product keeps large
    // offsets from overflowing.
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(layer->pixels) + int64_t(y) * layer->pitch);
}

const uint16_t* row_of(const tlayer* layer, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(layer->pixels) + int64_t(y) * layer->pitch);
}

trect layer_bounds(const tlayer* layer) { return trect{0, 0, layer->width, layer->height}; }

}  // namespace

void measure_coloured_text(int32_t x, int32_t y, std::u16string_view text, trect& rect) {
    rect = trect{x, y, x, y};
    if (!message_font) return;
    int64_t right = x;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == code_mark) {
            i += code_span(text, i);
            continue;
        }
        const tdxglyph& g = message_font->source_glyph(text[i]);
        // The extra pixel is added after the last character too: glyphs 5 and 7 wide at x = 10
        // give a right edge of 24.
        right += g.Width + 1;
        rect.bottom = static_cast<int32_t>(std::max<int64_t>(rect.bottom, int64_t(rect.top) + g.Height));
        ++i;
    }
    rect.right = static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX));
}

int32_t find_message_break(std::u16string_view text, int32_t max_width) {
    if (!message_font) return -1;
    int64_t sum = 0;
    int64_t last_blank = -1;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == code_mark) {
            i += code_span(text, i);
            continue;
        }
        // Noted before the width test, so a blank that itself overflows becomes the break. With
        // every glyph 4 wide and a limit of 18, "ab cd" reaches 20 at "c" and breaks at position
        // 2.
        if (text[i] == u' ') last_blank = int64_t(i);
        sum += message_font->source_glyph(text[i]).Width + 1;
        if (sum > max_width) return static_cast<int32_t>(std::min<int64_t>(last_blank >= 0 ? last_blank : int64_t(i), INT32_MAX));
        ++i;
    }
    return -1;
}

void split_text_at_width(std::u16string& text, std::u16string& rest, int32_t max_width) {
    rest.clear();
    if (text.empty()) return;
    const int32_t n = find_message_break(text, max_width);
    if (n < 0) return;
    // Position 0 means that the first character alone is too wide, or that a leading blank is the
    // only one before the overflow. Both strings end empty and the text is dropped.
    if (n == 0) {
        text.clear();
        return;
    }
    size_t from = static_cast<size_t>(n);
    while (from < text.size() && text[from] < 33) ++from;
    // The rest must be copied before the resize discards it. It does not repeat a colour code left
    // in the first part; that colour carries over only through message_colour.
    rest = text.substr(from);
    text.resize(static_cast<size_t>(n));
}

void draw_coloured_text(tlayer* layer, int32_t x, int32_t y, std::u16string_view text, uint16_t colour, bool clip) {
    // This happens before the checks, so the colour is kept even when nothing can be drawn. As 0
    // means no change, black has to be chosen by a code such as ^000000.
    if (colour != 0) message_colour = colour;
    if (!message_font || !layer || !layer->pixels) return;
    trect bounds = layer_bounds(layer);
    if (clip) rect_clip_to(bounds, layer->clip);
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) bounds = trect{0, 0, 0, 0};
    int64_t pen = x;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == code_mark) {
            const size_t span = code_span(text, i);
            if (span == code_length) message_colour = tcolor_to_color16(code_value(text.substr(i + 1, 6)));
            i += span;
            continue;
        }
        const tdxglyph& g = message_font->source_glyph(text[i]);
        ++i;
        const int64_t left = std::max<int64_t>(pen, bounds.left);
        const int64_t right = std::min<int64_t>(pen + g.Width, bounds.right);
        const int64_t top = std::max<int64_t>(y, bounds.top);
        const int64_t bottom = std::min<int64_t>(int64_t(y) + g.Height, bounds.bottom);
        if (g.Bitmap && left < right && top < bottom) {
            for (int64_t py = top; py < bottom; ++py) {
                // The bitmap has one byte per pixel and Width bytes per row. Offsets count from
                // the unclipped pen and y: with the pen at -3, drawing starts at layer column 0
                // with glyph column 3.
                const uint8_t* ink = g.Bitmap.get() + (py - y) * g.Width;
                uint16_t* row = row_of(layer, static_cast<int32_t>(py));
                for (int64_t px = left; px < right; ++px)
                    if (ink[px - pen]) row[px] = message_colour;
            }
        }
        // The pen advances for clipped glyphs and those without a bitmap too, so later characters
        // keep their places.
        pen += g.Width + 1;
    }
}

void clip_and_draw_layer_rect(tlayer* layer, const trect& rect) {
    if (!layer || !layer->pixels) return;
    trect r = rect;
    rect_clip_to(r, layer->clip);
    rect_clip_to(r, layer_bounds(layer));
    for (int32_t py = r.top; py < r.bottom; ++py) {
        uint16_t* row = row_of(layer, py);
        // The mask follows the layer's own format and removes the bit each channel would shift
        // into its neighbour: in 5-6-5 white becomes 0x7BEF. A second call over the same pixels
        // halves them again.
        for (int32_t px = r.left; px < r.right; ++px)
            row[px] = layer->is_565 ? halve_pixels_565(row[px]) : halve_pixels_555(row[px]);
    }
}

void darken_copy_rect(const tlayer* source, tlayer* destination, const trect& source_rect, int32_t dest_x,
                      int32_t dest_y) {
    if (!source || !destination || !source->pixels || !destination->pixels) return;
    // Trim the rectangle to the source, then its image to the destination, moving both alike.
    int64_t sl = source_rect.left, st = source_rect.top, sr = source_rect.right, sb = source_rect.bottom;
    int64_t dx = dest_x, dy = dest_y;
    auto trim_low = [](int64_t& s, int64_t& d, int64_t limit_s, int64_t limit_d) {
        // One shift serves both sides, so source and destination stay aligned: a source left of -4
        // with a destination x of -10 moves by 10, to 6 and 0.
        const int64_t shift = std::max<int64_t>({0, limit_s - s, limit_d - d});
        s += shift;
        d += shift;
    };
    trim_low(sl, dx, 0, 0);
    trim_low(st, dy, 0, 0);
    // These limits use the starts already moved above, so the low edges must be trimmed first. An
    // end at or before its start simply copies nothing. The layers' clip rectangles are not
    // consulted.
    sr = std::min<int64_t>({sr, source->width, sl + (destination->width - dx)});
    sb = std::min<int64_t>({sb, source->height, st + (destination->height - dy)});
    for (int64_t row = 0; st + row < sb; ++row) {
        const uint16_t* from = row_of(source, static_cast<int32_t>(st + row));
        uint16_t* to = row_of(destination, static_cast<int32_t>(dy + row));
        for (int64_t col = 0; sl + col < sr; ++col) {
            const uint16_t v = from[sl + col];
            // Pixels are halved but not converted, so both layers need the same 16-bit format.
            to[dx + col] = destination->is_565 ? halve_pixels_565(v) : halve_pixels_555(v);
        }
    }
}

void key_log_end_line() {
    if (key_log.out.is_open()) soubor_write_eol(key_log);
}

void key_log_word(std::string_view word) {
    if (key_log.out.is_open()) soubor_write_word(key_log, word);
}

void key_log_int(int32_t value) {
    if (key_log.out.is_open()) soubor_write_int(key_log, value);
}

void key_log_tick(int32_t tick) {
    if (!key_log.out.is_open()) return;
    // Six digits is a minimum, not a limit: 42 gives 000042 and 1234567 keeps all seven. The
    // longest 32-bit value takes 11 characters and the terminator, which fits.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", static_cast<int>(tick));
    soubor_write_word(key_log, digits);
}

void key_log_value(uint8_t value) {
    // The byte is logged as a number, not as a character.
    if (key_log.out.is_open()) soubor_write_int(key_log, value);
}

}  // namespace vnta
