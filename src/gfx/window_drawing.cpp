/*
 * Draws pixels, lines, rectangles, dot patterns and text straight through a window's row pointers.
 * Each function clips to the same area, bounded by the window's width and by window_rows, so
 * coordinates outside it are accepted and simply leave no mark. Positions are widened to 64 bits
 * to keep the clipping arithmetic from overflowing.
 */
#include "gfx/window_drawing.hpp"

#include <algorithm>
#include <cstdlib>

#include "gfx/dx_font.hpp"

namespace vnta {

namespace {

// The row list may be shorter than the stated height, and rows beyond it have no pointer to write
// through.
int64_t window_rows(const twindow& window) { return std::min<int64_t>(window.height, int64_t(window.rows.size())); }

bool inside(const twindow& window, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < window.width && y < window_rows(window);
}

}  // namespace

void window_put_pixel(twindow& window, int32_t x, int32_t y, uint16_t colour) {
    if (inside(window, x, y)) window.rows[size_t(y)][x] = colour;
}

uint16_t window_get_pixel(const twindow& window, int32_t x, int32_t y) {
    return inside(window, x, y) ? window.rows[size_t(y)][x] : 0;
}

// Each step draws before it moves, so the end point is left out: (0, 0) to (3, 1) sets (0, 0), (1,
// 0) and (2, 1), and equal ends draw nothing.
void window_line(twindow& window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    int64_t x = x1, y = y1;
    const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
    const int64_t sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    const int64_t steps = std::max(dx, dy);
    // A longer line is dropped whole, not shortened, which bounds the loop even for far-off ends.
    if (steps > window_line_limit) return;
    int64_t error = dx - dy;
    for (int64_t i = 0; i < steps; ++i) {
        if (inside(window, x, y)) window.rows[size_t(y)][x] = colour;
        // Both tests must use the error from before either correction, as one step may move in
        // both directions.
        const int64_t e2 = 2 * error;
        if (e2 > -dy) {
            error -= dy;
            x += sx;
        }
        if (e2 < dx) {
            error += dx;
            y += sy;
        }
    }
}

void window_fill_rect(twindow& window, const trect& rect, uint16_t colour) {
    const int64_t left = std::max<int64_t>(rect.left, 0), right = std::min<int64_t>(rect.right, window.width);
    const int64_t top = std::max<int64_t>(rect.top, 0), bottom = std::min<int64_t>(rect.bottom, window_rows(window));
    // A rectangle beside the window would otherwise give std::fill a reversed range.
    if (left >= right) return;
    for (int64_t y = top; y < bottom; ++y) std::fill(window.rows[size_t(y)] + left, window.rows[size_t(y)] + right, colour);
}

void window_pattern_column(twindow& window, int32_t x, int32_t y1, int32_t y2, tpattern pattern, uint16_t colour) {
    if (x < 0 || x >= window.width) return;
    const bool odd_column = (x & 1) != 0;
    // The rows of the column's pattern pixels have one parity: even rows in odd columns of the
    // first pattern, odd rows in even columns of the second.
    if ((pattern == tpattern::odd_columns_even_rows) != odd_column) return;
    const int64_t parity = odd_column ? 0 : 1;
    int64_t y = std::max<int64_t>(y1, 0);
    // Moves down to the first row of the right parity: column 3 of the first pattern with y1 = 5
    // and y2 = 10 sets rows 6 and 8.
    if ((y & 1) != parity) ++y;
    const int64_t end = std::min<int64_t>(y2, window_rows(window));
    for (; y < end; y += 2) window.rows[size_t(y)][x] = colour;
}

void window_text(twindow& window, const TDXFont& font, int32_t x, int32_t y, std::u16string_view text, uint16_t colour) {
    int64_t pen = x;
    for (const char16_t c : text) {
        const tdxglyph& glyph = font.source_glyph(c);
        // A glyph without a bitmap draws nothing but still advances the pen by its width and the
        // spacing.
        if (glyph.Bitmap) {
            for (int32_t j = 0; j < glyph.Height; ++j) {
                const uint8_t* bits = glyph.Bitmap.get() + size_t(j) * size_t(glyph.Width);
                for (int32_t i = 0; i < glyph.Width; ++i)
                    if (bits[i] && inside(window, pen + i, int64_t(y) + j)) window.rows[size_t(y + j)][pen + i] = colour;
            }
        }
        pen += glyph.Width + letter_spacing;
    }
}

}  // namespace vnta
