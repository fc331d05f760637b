#pragma once
// Drawing on a `twindow` in plain integers: single pixels, lines with a one-pixel pen, filled
// rectangles, the two sparse patterns of the editor's overlay and text of a bitmap font with a
// transparent background. Colours are 16-bit pixels of the caller's format. Every routine clips
// to the window (its width and height and its row table), so any coordinates are safe.
// Main thread only.
#include <cstdint>
#include <string_view>

#include "gfx/pixel_window.hpp"
#include "gfx/rect.hpp"

namespace vnta {

class TDXFont;

void window_put_pixel(twindow& window, int32_t x, int32_t y, uint16_t colour);
uint16_t window_get_pixel(const twindow& window, int32_t x, int32_t y);  // 0 outside
// A line from (x1, y1) towards (x2, y2) by Bresenham's rule, the end point left out (as a pen
// moved on from there draws it); a line of length 0 draws nothing, and so does one longer than
// window_line_limit pixels (far beyond any window: the walk stays bounded for any coordinates).
inline constexpr int64_t window_line_limit = 1 << 20;
void window_line(twindow& window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour);
// Right and bottom exclusive.
void window_fill_rect(twindow& window, const trect& rect, uint16_t colour);

// The two sparse patterns, complements of each other's grid: odd columns on even rows, and even
// columns on odd rows (window coordinates).
enum class tpattern { odd_columns_even_rows, even_columns_odd_rows };
constexpr bool pattern_pixel(tpattern pattern, int32_t x, int32_t y) {
    return pattern == tpattern::odd_columns_even_rows ? (x & 1) != 0 && (y & 1) == 0 : (x & 1) == 0 && (y & 1) != 0;
}
// The pattern's pixels of column x from row y1 to row y2 - 1.
void window_pattern_column(twindow& window, int32_t x, int32_t y1, int32_t y2, tpattern pattern, uint16_t colour);

// The text in the font's glyphs, ink pixels only, its top-left corner at (x, y); each character
// moves the pen by its glyph's width + letter_spacing.
void window_text(twindow& window, const TDXFont& font, int32_t x, int32_t y, std::u16string_view text, uint16_t colour);

}  // namespace vnta
