// Drawing on windows: lines with the end point left out, the two sparse patterns, rectangles and
// transparent text, all clipped to the window. Pictures are compared as rows of characters.
#include "gfx/window_drawing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/dx_font.hpp"
#include "support/font_file.hpp"

namespace vnta {
namespace {

// '.' for 0, '#' for 1, '+' for any other value.
std::vector<std::string> picture(const twindow& w) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < w.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < w.width; ++x) {
            const uint16_t p = w.rows[size_t(y)][x];
            row += p == 0 ? '.' : p == 1 ? '#' : '+';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(WindowDrawing, LinesLeaveOutTheirEnd) {
    auto w = create_window(7, 5);
    // Colour 1 prints as '#' and colour 2 as '+', so the picture also shows which call drew a
    // pixel. This line covers x 0 to 3, since (4, 0) is its end.
    window_line(*w, 0, 0, 4, 0, 1);  // horizontal
    window_line(*w, 6, 0, 6, 3, 1);  // vertical
    window_line(*w, 0, 1, 3, 4, 1);  // diagonal
    window_line(*w, 2, 2, 2, 2, 1);  // no length: nothing
    // The start (5, 4) is drawn and (6, 4) is not touched, so the part inside the window is x 5
    // down to 0: six '+'.
    window_line(*w, 5, 4, -100, 4, 2);  // clipped on the left
    EXPECT_EQ(picture(*w), (std::vector<std::string>{
                               "####..#",
                               "#.....#",
                               ".#....#",
                               "..#....",
                               "++++++.",
                           }));
    // A shallow line takes Bresenham's steps; coordinates far outside draw nothing and end.
    auto s = create_window(9, 3);
    // The slope is a quarter. At x = 2 and x = 6 the exact row lies halfway between two pixels and
    // the step keeps the earlier one, which gives runs of three, four and one pixel before the
    // omitted end (8, 2).
    window_line(*s, 0, 0, 8, 2, 1);
    // Both this line and the next cross the window, yet the expected picture has no '+': ends this
    // far out drop the whole line instead of being clipped. Here the difference in x, 4000000000,
    // does not even fit an int32_t.
    window_line(*s, -2000000000, 1, 2000000000, 1, 2);
    window_line(*s, 1 << 21, -5, -(1 << 21), 5, 2);
    EXPECT_EQ(picture(*s), (std::vector<std::string>{
                               "###......",
                               "...####..",
                               ".......#.",
                           }));
}

TEST(WindowDrawing, PatternsAndRectangles) {
    auto w = create_window(6, 5);
    // Columns -1 and 6 and rows -3 to -1 lie outside the window and must be skipped. The end row 4
    // is even but stays empty, so the end is left out here too.
    for (int32_t x = -1; x <= 6; ++x) window_pattern_column(*w, x, -3, 4, tpattern::odd_columns_even_rows, 1);
    for (int32_t x = 0; x < 4; ++x) window_pattern_column(*w, x, 1, 9, tpattern::even_columns_odd_rows, 2);
    EXPECT_EQ(picture(*w), (std::vector<std::string>{
                               ".#.#.#",
                               "+.+...",
                               ".#.#.#",
                               "+.+...",
                               "......",
                           }));
    // The two patterns share no pixel, so one can be drawn over the other without overwriting it.
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 5; ++y)
            EXPECT_FALSE(pattern_pixel(tpattern::odd_columns_even_rows, x, y) &&
                         pattern_pixel(tpattern::even_columns_odd_rows, x, y));
    window_fill_rect(*w, trect{4, 3, 100, 100}, 1);
    window_fill_rect(*w, trect{2, 2, 1, 4}, 2);  // inverted: nothing
    EXPECT_EQ(picture(*w)[4], "....##");
    EXPECT_EQ(window_get_pixel(*w, 5, 4), 1);
    // Column 6 is one past the last, and reading it gives 0.
    EXPECT_EQ(window_get_pixel(*w, 6, 4), 0);
}

TEST(WindowDrawing, TextKeepsTheBackground) {
    // C has no bitmap of its own: it shares A's.
    const std::string bytes = test::font_file_bytes("t", 3, 3,
                                              {test::drawn_glyph(u'A', {".#.", "#.#", "###"}),
                                               test::drawn_glyph(u'B', {"##", "#.", "##"}),
                                               test::shared_glyph(u'C', 3, 3, u'A')});
    auto font = TDXFont::from_bytes(bytes, "t");
    // The spacing is a global, so the old value is kept and put back at the end for other tests.
    const int32_t spacing = letter_spacing;
    letter_spacing = 1;
    auto w = create_window(12, 4);
    // Colour 2 behind the top row shows whether the empty pixels of a glyph leave the background
    // as it was.
    window_fill_rect(*w, trect{0, 0, 12, 1}, 2);
    // With one column of spacing, A covers x 1 to 3, B 5 to 6 and C 8 to 10.
    window_text(*w, *font, 1, 0, u"ABC", 1);
    window_text(*w, *font, 10, 2, u"A", 1);  // cut at the window's edges
    EXPECT_EQ(picture(*w), (std::vector<std::string>{
                               "++#++##++#++",
                               ".#.#.#..#.#.",
                               ".###.##.####",
                               "..........#.",
                           }));
    letter_spacing = spacing;
}

}  // namespace
}  // namespace vnta
