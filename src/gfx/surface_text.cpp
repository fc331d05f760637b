/*
 * Draws text, gauges and lines into a surface's 16-bit pixels. TextOut truncates the text or wraps
 * it into lines and works out the top of each, then hands them to DrawTextLine, which writes glyph
 * pixels directly into the locked memory. So the surface must be locked before text is drawn,
 * while Line takes the lock itself if there is none. DrawGauge goes through FillRect alone.
 * Positions are computed in 64 bits and narrowed or clipped at the end, so extreme coordinates do
 * not overflow.
 */
#include "gfx/surface_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"

namespace vnta {

namespace {

constexpr char16_t shortcut_bar = u'|';

// Saturates instead of wrapping round: 3000000000 becomes 2147483647.
int32_t clamp_to_int32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Gives the character after the first bar, unchanged in case: "Sa|ve" gives 'v'. '#' stands for no
// shortcut, both without a bar and when the bar ends the text.
char16_t hotkey_char(std::u16string_view text) {
    const size_t bar = text.find(shortcut_bar);
    if (bar == std::u16string_view::npos || bar + 1 >= text.size()) return u'#';
    return text[bar + 1];
}

void TSurf::TextOut(int32_t x, int32_t y, int32_t right, int32_t bottom, uint32_t flags, std::u16string_view text,
                    int32_t text_colour, int32_t shortcut_colour, int32_t back_colour) {
    // A start point outside the surface drops the whole text, even if part of it would reach
    // inside.
    if (x < 0 || x >= width || y < 0 || y >= height) return;
    if (!font || text.empty()) return;
    const int64_t line_height = font->Height;
    const int64_t room = int64_t(right) - x;
    // With text_wrap the text may fill the room exactly: from x 10 to right 110, a width of 100
    // stays on one line and 101 wraps.
    const bool wrap =
        (flags & text_wrap_always) || ((flags & text_wrap) && int64_t(x) + font->TextWidth(text) > right);
    const bool centre_block = (flags & text_centre_block) && bottom != 0;
    if (!wrap) {
        const int64_t offset = centre_block ? (int64_t(bottom) - y - line_height) / 2 : 0;
        const std::u16string cut = font->TruncateToWidth(text, clamp_to_int32(room));
        // Bottom is passed as 0 because the vertical offset is already in y; otherwise text_centre
        // would centre the line a second time.
        DrawTextLine(x, clamp_to_int32(y + offset), right, 0, flags, cut, text_colour, shortcut_colour, back_colour);
        return;
    }
    std::vector<ttext_line> lines;
    int32_t count = 0, widest = 0;
    font->WrapText(text, clamp_to_int32(room), &lines, count, widest);
    // The block is centred as a whole: 3 lines of height 10 in a space of 50 start (50 - 30) / 2 =
    // 10 rows down.
    const int64_t offset = centre_block ? (int64_t(bottom) - y - line_height * count) / 2 : 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const ttext_line& line = lines[k];
        const int64_t top = int64_t(y) + line_height * int64_t(k) + offset;
        // line.start counts from 1, hence the - 1.
        DrawTextLine(x, clamp_to_int32(top), right, 0, flags,
                     text.substr(size_t(line.start - 1), size_t(line.length)), text_colour, shortcut_colour,
                     back_colour);
    }
}

void TSurf::DrawTextLine(int32_t x0, int32_t y0, int32_t right, int32_t bottom, uint32_t flags,
                         std::u16string_view text, int32_t text_colour, int32_t shortcut_colour, int32_t back_colour) {
    if (!CheckLocked()) return;
    if (!font || text.empty()) return;
    const uint16_t a = rgb_to_pixel16(static_cast<uint32_t>(text_colour));
    const uint16_t b = rgb_to_pixel16(static_cast<uint32_t>(shortcut_colour));
    uint16_t c = rgb_to_pixel16(static_cast<uint32_t>(back_colour));
    // The back colour never becomes pixel 0, which is what the opaque mode writes in the column
    // after each glyph.
    if (c == 0) c = 1;

    const int64_t line_height = font->Height;
    const int64_t text_width = font->TextWidth(text);
    int64_t x = x0, y = y0;
    if (flags & text_centre) x += (int64_t(right) - x - text_width) / 2;
    // Replaces the centred position, so text_right wins when both flags are set.
    if (flags & text_right) x = int64_t(right) - text_width;
    // Makes room for the outline, whose leftmost copy is drawn one column back.
    if (flags & text_outline) x += 1;
    if ((flags & text_centre) && bottom != 0) y += (int64_t(bottom) - y - line_height) / 2;

    const bool opaque = flags & text_opaque;
    const int64_t strike_row = (flags & text_strike) ? line_height / 2 : -1;
    const int64_t underline_row = (flags & text_underline) ? line_height - 1 : -1;
    // The pitch is in bytes, a pixel takes two.
    const int64_t row_pixels = pitch / 2;
    auto put = [&](int64_t px, int64_t py, uint16_t value) {
        if (px < 0 || py < 0 || px >= width || py >= height) return;
        pixels[py * row_pixels + px] = value;
    };

    // Passes 0 to 8 draw the text in the back colour, shifted by -1 to 1 both ways (pass 5 gives
    // dx 1, dy 0), and form the outline. Pass 9 is unshifted and must come last, so that the text
    // itself lies on top. Without text_outline only pass 9 runs.
    for (int32_t pass = (flags & text_outline) ? 0 : 9; pass <= 9; ++pass) {
        const int64_t dx = pass < 9 ? pass % 3 - 1 : 0;
        const int64_t dy = pass < 9 ? pass / 3 - 1 : 0;
        int64_t advance = 0;
        bool shortcut = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == shortcut_bar) {
                // The bar takes no space itself; it only gives the next glyph the shortcut colour,
                // and the flag is cleared after that glyph.
                shortcut = true;
                continue;
            }
            const tdxglyph& glyph = font->source_glyph(text[i]);
            const int64_t w = glyph.Width, h = glyph.Height;
            const uint8_t* ink = glyph.Bitmap.get();
            for (int64_t r = 0; r < h; ++r) {
                const int64_t py = y + r + dy;
                // Strike and underline rows count as ink across the full glyph width, even for a
                // glyph without a bitmap.
                const bool forced = r == strike_row || r == underline_row;
                for (int64_t k = 0; k < w; ++k) {
                    const bool v = forced || (ink && ink[r * w + k] != 0);
                    if (!v && !opaque) continue;
                    const uint16_t value = (pass == 9 && v) ? (shortcut ? b : a) : c;
                    put(x + advance + k + dx, py, value);
                }
                if (opaque) put(x + advance + w + dx, py, 0);
            }
            advance += w + letter_spacing;
            // Carries the underline into the spacing before the next character, which the glyph
            // loop does not cover; nothing is added after the last one.
            if ((flags & text_underline) && i + 1 < text.size()) put(x + advance - 1, y + line_height - 1, a);
            shortcut = false;
        }
    }
}

// The sign of the value selects the style. From 0 up, it is a fraction drawn on black, coloured by
// level: exactly 0.5 is yellow, exactly 0.25 red. From -2 to below 0, the negated value is drawn
// in orange. Below -2, 10 is added before negating and the bar is blue, so -10.5 means 0.5. With w
// 102, 0.5 gives a length of 50.
void TSurf::DrawGauge(int32_t x, int32_t y, int32_t w, int32_t h, double value) {
    int32_t special = -1;
    if (value < -2) {
        value = -(value + 10);
        special = gauge_blue;
    } else if (value < 0) {
        value = -value;
        special = gauge_orange;
    }
    const double exact = (double(w) - 2) * value;
    // A value that is no number draws an empty bar.
    const int32_t length =
        std::isfinite(exact) ? static_cast<int32_t>(std::clamp<double>(std::nearbyint(exact), INT32_MIN, INT32_MAX)) : 0;
    // The orange and blue bars take the full height and leave the rest of the gauge as it was,
    // with no black behind them.
    if (special >= 0) {
        FillRect(x + 1, y, length, h, special);
        return;
    }
    const int32_t bar = value > 0.5 ? gauge_green : value > 0.25 ? gauge_yellow : gauge_red;
    FillRect(x, y, w, h, 0x000000);
    FillRect(x + 1, y + 1, w - 2, h - 2, 0x000000);
    FillRect(x + 1, y + 1, length, h - 2, bar);
}

void TSurf::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t pixel) {
    // Remembered so that a caller's own lock survives the call.
    const bool was_locked = pixels != nullptr;
    if (!Lock()) return;
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    // Both differences keep their original sign even after the ends are swapped; the quotient is
    // the same, as -2 / -4 equals 2 / 4.
    auto rounded = [](int64_t steps, int64_t along, int64_t across) {
        return static_cast<int64_t>(std::nearbyint(double(steps) * double(across) / double(along)));
    };
    auto put = [&](int64_t px, int64_t py) {
        // Checked before narrowing, so a far-off coordinate cannot wrap round into the surface.
        if (px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX)
            PutPixel(static_cast<int32_t>(px), static_cast<int32_t>(py), pixel);
    };
    // A single point needs its own case, since the slope would be 0 / 0.
    if (dx == 0 && dy == 0) {
        put(x1, y1);
    } else if (std::llabs(dx) >= std::llabs(dy)) {
        int64_t left_x = x1, left_y = y1, right_x = x2, right_y = y2;
        if (left_x > right_x) {
            std::swap(left_x, right_x);
            std::swap(left_y, right_y);
        }
        // Only the columns of the surface can take a pixel.
        const int64_t last = std::min<int64_t>(right_x, int64_t(width) - 1);
        for (int64_t px = std::max<int64_t>(left_x, 0); px <= last; ++px) put(px, left_y + rounded(px - left_x, dx, dy));
        put(right_x, right_y);
    } else {
        int64_t top_x = x1, top_y = y1, bottom_x = x2, bottom_y = y2;
        if (top_y > bottom_y) {
            std::swap(top_x, bottom_x);
            std::swap(top_y, bottom_y);
        }
        // The same for steep lines, one pixel per row, limited to the rows of the surface so that
        // a very long line costs no more than its height.
        const int64_t last = std::min<int64_t>(bottom_y, int64_t(height) - 1);
        for (int64_t py = std::max<int64_t>(top_y, 0); py <= last; ++py) put(top_x + rounded(py - top_y, dy, dx), py);
        put(bottom_x, bottom_y);
    }
    if (!was_locked) Unlock();
}

}  // namespace vnta
