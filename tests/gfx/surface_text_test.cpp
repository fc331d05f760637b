// Text, gauges and lines on surfaces, over a small test font, in both pixel formats.
#include "gfx/surface_text.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/log_channels.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "platform/program_profile.hpp"
#include "support/font_file.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

using test::drawn_glyph;

// Line height 5. 'A', 'b' and 'c' three pixels wide with distinct shapes, the bar two wide and
// inked (it must still draw nothing), a blank two wide, 'o' a single ink pixel, 'W' nine wide
// and full, 'x' drawn with the bitmap of 'b'.
std::unique_ptr<TDXFont> text_fixture() {
    return TDXFont::from_bytes(
        test::font_file_bytes("Text", 5, 5,
                              {drawn_glyph('A', {".#.", "#.#", "###", "#.#", "#.#"}),
                               drawn_glyph('b', {"#..", "#..", "##.", "#.#", "##."}),
                               drawn_glyph('c', {"...", ".##", "#..", "#..", ".##"}),
                               drawn_glyph('|', {"##", "##", "##", "##", "##"}),
                               drawn_glyph(' ', {"..", "..", "..", "..", ".."}), drawn_glyph('o', {"#"}),
                               drawn_glyph('W', std::vector<std::string>(5, "#########")),
                               test::shared_glyph('x', 3, 5, 'b')}),
        "text fixture");
}

constexpr int32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;

class SurfaceText : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        log_switch = true;
        log_init();
        set_program_profile(ProgramProfile::game);
        display_565 = GetParam();
        init_software_gamma(0, 0);
        init_surfaces();
        font_ = text_fixture();
        letter_spacing = 1;
    }
    void TearDown() override {
        close_surfaces();
        display_565 = true;
        init_software_gamma(0, 0);
        letter_spacing = 1;
        log_switch = false;
    }
    // A locked surface of that size, cleared to `fill`, drawing with the fixture font. Its memory
    // has `padding` extra columns per row, filled with a mark, to see writes past the right edge.
    std::unique_ptr<TSurf> surface(int32_t w, int32_t h, int32_t padding = 0) {
        auto s = std::make_unique<TSurf>("Text surface");
        memories_.emplace_back(size_t(w + padding) * size_t(h), padding_mark);
        s->WrapDisplaySurface(memories_.back().data(), w, h, (w + padding) * 2, tsurface_role::plain);
        s->font = font_.get();
        EXPECT_TRUE(s->Lock());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) s->PutPixel(x, y, 0);
        return s;
    }
    static uint16_t at(const TSurf& s, int32_t x, int32_t y) { return s.pixels[int64_t(y) * (s.pitch / 2) + x]; }
    // The points of the surface holding the pixel.
    static std::set<std::pair<int32_t, int32_t>> points(const TSurf& s, uint16_t pixel) {
        std::set<std::pair<int32_t, int32_t>> found;
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                if (at(s, x, y) == pixel) found.insert({x, y});
        return found;
    }
    static int32_t first_column(const TSurf& s, uint16_t pixel) {
        for (int32_t x = 0; x < s.width; ++x)
            for (int32_t y = 0; y < s.height; ++y)
                if (at(s, x, y) == pixel) return x;
        return -1;
    }
    static uint16_t px(int32_t colour) { return rgb_to_pixel16(static_cast<uint32_t>(colour)); }

    static constexpr uint16_t padding_mark = 0xABCD;
    std::unique_ptr<TDXFont> font_;
    std::deque<std::vector<uint16_t>> memories_;  // one block per surface made
    test::TempDir dir_{true};
};

TEST_P(SurfaceText, StartOffTheSurfaceAndEdgesDrawNothing) {
    auto s = surface(8, 8, 4);
    s->TextOut(8, 0, 100, 0, 0, u"AAAA", red, green, blue);   // x equal to the width
    s->TextOut(0, 8, 100, 0, 0, u"AAAA", red, green, blue);   // y equal to the height
    s->TextOut(-1, 0, 100, 0, 0, u"AAAA", red, green, blue);  // left of it
    EXPECT_TRUE(points(*s, px(red)).empty());

    // From (0, 0) with a right limit far beyond: the padding past the right edge stays.
    s->TextOut(0, 0, 100, 0, text_outline | text_underline | text_opaque, u"WWWW", red, green, blue);
    s->DrawTextLine(-20, 6, 100, 0, text_outline | text_opaque, u"WWWW", red, green, blue);
    EXPECT_FALSE(points(*s, px(red)).empty());
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 8; x < 12; ++x) ASSERT_EQ(memories_.back()[size_t(y) * 12 + size_t(x)], padding_mark) << x << "," << y;
}

TEST_P(SurfaceText, ShortcutColourAndTheBarInTheWidth) {
    auto s = surface(40, 8);
    // Widths: A 3+1, bar 2+1, b 3+1, c 3+1 = 15; centred in 0..40 the line starts at 12.
    ASSERT_EQ(font_->TextWidth(u"A|bc"), 15);
    s->DrawTextLine(0, 1, 40, 0, text_centre, u"A|bc", red, green, blue);
    // A at 12..14, nothing for the bar, b at 16..18, c at 20..22.
    EXPECT_EQ(first_column(*s, px(red)), 12);
    EXPECT_EQ(at(*s, 13, 1), px(red));    // A's top
    EXPECT_EQ(at(*s, 16, 1), px(green));  // b's top-left, in the shortcut colour
    EXPECT_EQ(at(*s, 18, 4), px(green));
    EXPECT_EQ(at(*s, 21, 2), px(red));  // c after it: the shortcut ends with b
    EXPECT_EQ(points(*s, px(green)).size(), 8u);
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(at(*s, 15, y), 0) << "the bar draws nothing";

    // A bar at the end marks nothing; two bars mark the character after the second.
    auto t = surface(40, 8);
    t->DrawTextLine(0, 0, 40, 0, 0, u"||b|", red, green, blue);
    EXPECT_EQ(points(*t, px(green)).size(), 8u);
    EXPECT_EQ(first_column(*t, px(green)), 0);
}

TEST_P(SurfaceText, OutlineRingsTheInkAndMovesRight) {
    auto s = surface(24, 24);
    s->DrawTextLine(10, 10, 24, 0, text_outline, u"o", red, green, blue);
    std::set<std::pair<int32_t, int32_t>> ring;
    for (int32_t y = 9; y <= 11; ++y)
        for (int32_t x = 10; x <= 12; ++x)
            if (!(x == 11 && y == 10)) ring.insert({x, y});
    EXPECT_EQ(points(*s, px(blue)), ring);
    EXPECT_EQ(points(*s, px(red)), (std::set<std::pair<int32_t, int32_t>>{{11, 10}}));
}

TEST_P(SurfaceText, PlacementAndBackColour) {
    auto s = surface(256, 12);
    // Right-aligned at 200: "WWWWW" is 5 x (9 + 1) = 50 wide, so it starts at 150.
    s->DrawTextLine(0, 0, 200, 0, text_right, u"WWWWW", red, green, blue);
    EXPECT_EQ(first_column(*s, px(red)), 150);
    // Centred with a bottom: also between y and the bottom, (12 - 0 - 5) div 2 = 3 rows down.
    auto c = surface(40, 12);
    c->DrawTextLine(0, 0, 40, 12, text_centre, u"o", red, green, blue);
    EXPECT_EQ(points(*c, px(red)), (std::set<std::pair<int32_t, int32_t>>{{19, 3}}));

    // Opaque with a black back colour: the empty glyph pixels become 1, and the column after each
    // glyph row 0 (the spacing pixel there stays).
    auto o = surface(16, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) o->PutPixel(x, y, 7);
    o->DrawTextLine(0, 0, 16, 0, text_opaque, u"A", red, green, 0x000000);
    EXPECT_EQ(at(*o, 0, 0), 1);
    EXPECT_EQ(at(*o, 1, 0), px(red));
    EXPECT_EQ(at(*o, 3, 0), 0);
    EXPECT_EQ(at(*o, 3, 4), 0);
    EXPECT_EQ(at(*o, 0, 5), 7) << "below the glyph";
    EXPECT_EQ(at(*o, 4, 0), 7);
}

TEST_P(SurfaceText, StrikeAndUnderline) {
    auto s = surface(24, 8);
    s->DrawTextLine(0, 0, 24, 0, text_strike | text_underline, u"cc", red, green, blue);
    // Row 2 (5 div 2) and row 4 (5 - 1) are full under each glyph; the gap between the two glyphs
    // gets the underline pixel, the gap after the last does not.
    for (int32_t x : {0, 1, 2, 4, 5, 6}) {
        EXPECT_EQ(at(*s, x, 2), px(red)) << x;
        EXPECT_EQ(at(*s, x, 4), px(red)) << x;
    }
    EXPECT_EQ(at(*s, 3, 4), px(red));
    EXPECT_EQ(at(*s, 3, 2), 0);
    EXPECT_EQ(at(*s, 7, 4), 0);
    EXPECT_EQ(at(*s, 0, 0), 0) << "c's own empty pixel";
}

TEST_P(SurfaceText, WrappingAndBlockCentring) {
    auto s = surface(40, 40);
    // "Ab Ab" does not fit into 10 pixels: two lines "Ab" and "Ab", 5 rows apart; the block of
    // 10 rows is centred between 4 and 30: (30 - 4 - 10) div 2 = 8.
    s->TextOut(2, 4, 12, 30, text_wrap | text_centre_block, u"Ab Ab", red, green, blue);
    EXPECT_EQ(at(*s, 3, 12), px(red));   // A of line 1 at y 12
    EXPECT_EQ(at(*s, 3, 17), px(red));   // A of line 2 at y 17
    EXPECT_EQ(at(*s, 3, 11), 0);
    // Without wrapping the text is cut to the room: "WWWW" into 25 pixels keeps two W.
    auto c = surface(60, 8);
    c->TextOut(0, 0, 25, 0, 0, u"WWWW", red, green, blue);
    EXPECT_EQ(points(*c, px(red)).size(), 2u * 9 * 5);
    // Wrapping only when asked: text_wrap with a text that fits stays one cut line.
    auto f = surface(60, 12);
    f->TextOut(0, 0, 60, 0, text_wrap, u"Ab Ab", red, green, blue);
    EXPECT_EQ(at(*f, 1, 0), px(red));
    EXPECT_EQ(at(*f, 12, 0), px(red));  // the second A at 4 + 4 + 3 = 11, same row
    EXPECT_TRUE(points(*f, px(red)).count({1, 5}) == 0);
}

TEST_P(SurfaceText, UnlockedSurfaceLogsAndDrawsNothing) {
    auto s = surface(16, 8);
    s->Unlock();
    s->DrawTextLine(0, 0, 16, 0, 0, u"A", red, green, blue);
    s->TextOut(0, 0, 16, 0, 0, u"A", red, green, blue);
    ASSERT_TRUE(s->Lock());
    EXPECT_TRUE(points(*s, px(red)).empty());
    log_flush_all();
    std::ifstream in(log_file_path(log_channel_dx), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Text surface not locked !!!!!!!!!!!!!!!!!!!!!!!!!!"), std::string::npos);
}

TEST_P(SurfaceText, Gauges) {
    auto s = surface(40, 12);
    s->Unlock();
    const uint16_t black = 0, yellow = px(gauge_yellow), orange = px(gauge_orange), light_blue = px(gauge_blue);
    // 0.3 in width 22: a black frame, and a yellow bar of round(20 * 0.3) = 6 from x + 1.
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 40; ++x) memories_.back()[size_t(y) * 40 + size_t(x)] = 0x1234;
    s->DrawGauge(2, 0, 22, 4, 0.3);
    ASSERT_TRUE(s->Lock());
    EXPECT_EQ(at(*s, 2, 0), black);
    EXPECT_EQ(at(*s, 3, 1), yellow);
    EXPECT_EQ(at(*s, 8, 2), yellow);
    EXPECT_EQ(at(*s, 9, 2), black);
    EXPECT_EQ(at(*s, 23, 3), black);
    EXPECT_EQ(at(*s, 24, 3), 0x1234);
    s->Unlock();
    // -0.3: orange, the same length, no frame (from x + 1, over the whole height).
    s->DrawGauge(2, 5, 22, 3, -0.3);
    // -10.75: blue for 0.75, round(20 * 0.75) = 15.
    s->DrawGauge(2, 9, 22, 2, -10.75);
    ASSERT_TRUE(s->Lock());
    std::set<std::pair<int32_t, int32_t>> bar;
    for (int32_t y = 5; y < 8; ++y)
        for (int32_t x = 3; x < 9; ++x) bar.insert({x, y});
    EXPECT_EQ(points(*s, orange), bar);
    EXPECT_EQ(at(*s, 2, 5), 0x1234);
    EXPECT_EQ(points(*s, light_blue).size(), 15u * 2);
    EXPECT_EQ(at(*s, 17, 10), light_blue);
    EXPECT_EQ(at(*s, 18, 10), 0x1234);
    s->Unlock();
    // Levels and rounding: above 0.5 green, 0.25 red; 0.125 of 20 is 2.5, which rounds to 2.
    s->DrawGauge(0, 0, 22, 3, 0.75);
    ASSERT_TRUE(s->Lock());
    EXPECT_EQ(at(*s, 1, 1), px(gauge_green));
    s->Unlock();
    s->DrawGauge(0, 0, 22, 3, 0.125);
    ASSERT_TRUE(s->Lock());
    EXPECT_EQ(at(*s, 2, 1), px(gauge_red));
    EXPECT_EQ(at(*s, 3, 1), black);
}

TEST_P(SurfaceText, Lines) {
    auto s = surface(8, 8);
    s->Unlock();
    const uint16_t ink = 0x0F0F;
    using Points = std::set<std::pair<int32_t, int32_t>>;
    const struct {
        int32_t x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        // x = 1 gives 0.5 (to 0), x = 3 gives 1.5 (to 2).
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}},  // the ends swapped
        {1, 0, 3, 4, {{1, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 4}}},  // y-major: y = 1 gives 0.5, y = 3 gives 1.5
        {5, 5, 5, 5, {{5, 5}}},
        {6, -3, 6, 9, {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 7}}},  // cut to the surface
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(s->Lock());
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) s->PutPixel(x, y, 0);
        s->Unlock();
        s->Line(c.x1, c.y1, c.x2, c.y2, ink);
        EXPECT_EQ(s->pixels, nullptr) << "unlocked again";
        ASSERT_TRUE(s->Lock());
        EXPECT_EQ(points(*s, ink), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        s->Unlock();
    }
    // A surface locked by the caller stays locked; a line far beyond the surface ends at once.
    ASSERT_TRUE(s->Lock());
    s->Line(-2000000000, 0, 2000000000, 1, ink);
    EXPECT_NE(s->pixels, nullptr);
}

TEST_P(SurfaceText, GoldenSheet) {
    auto s = surface(96, 72);
    const uint32_t flags[] = {0,
                              text_opaque,
                              text_outline,
                              text_outline | text_opaque,
                              text_centre,
                              text_right,
                              text_strike,
                              text_underline,
                              text_strike | text_underline | text_opaque,
                              0x8000 | 0x0040};  // bits that mean nothing
    int32_t y = 1;
    for (uint32_t f : flags) {
        s->TextOut(1, y, 60, 0, f, u"A|bc xW", 0xFFC040, 0x40FF40, 0x202080);
        y += 6;
    }
    s->TextOut(62, 1, 95, 70, text_wrap_always | text_centre | text_centre_block, u"Ab cA bbb cc", 0xFFFFFF,
               0xFF0000, 0x000000);
    s->TextOut(62, 2, 95, 0, text_wrap | text_outline, u"cAb WW", 0x80C0FF, 0xFF0000, 0x400000);
    s->DrawTextLine(30, 62, 95, 71, text_centre | text_outline, u"A|c", 0xFFFFFF, 0x00FF00, 0x800000);
    test::tgolden_image image{s->pixels, nullptr, s->width, s->height, s->pitch, GetParam()};
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, GetParam() ? "text_sheet_565" : "text_sheet_555", image));
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceText, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "rgb565" : "rgb555"; });

TEST(HotkeyChar, CharacterAfterTheFirstBar) {
    const struct {
        std::u16string text;
        char16_t expected;
    } cases[] = {
        {u"Save |Game", u'G'}, {u"Quit", u'#'}, {u"Help|", u'#'}, {u"", u'#'}, {u"|a|b", u'a'}, {u"||x", u'|'},
    };
    for (const auto& c : cases) EXPECT_EQ(hotkey_char(c.text), c.expected);
}

}  // namespace
}  // namespace vnta
