#include "gfx/coloured_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "support/font_file.hpp"
#include "support/golden_png.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// Glyphs three pixels wide and five high ('a' a box, 'b' a bar, 'c' a full block), the blank two
// wide; 'x' draws the bitmap of 'a'; 'n' names a source without a bitmap.
std::unique_ptr<TDXFont> message_fixture() {
    using test::drawn_glyph;
    return TDXFont::from_bytes(
        test::font_file_bytes("Msg", 5, 5,
                              {drawn_glyph('a', {"###", "#.#", "#.#", "#.#", "###"}),
                               drawn_glyph('b', {".#.", ".#.", ".#.", ".#.", ".#."}),
                               drawn_glyph('c', {"###", "###", "###", "###", "###"}),
                               drawn_glyph(' ', {"..", "..", "..", "..", ".."}), test::shared_glyph('x', 3, 5, 'a'),
                               test::shared_glyph('n', 3, 5, 'x')}),
        "message fixture");
}

class ColouredText : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = message_fixture();
        message_font = font_.get();
        message_colour = red();
        layer_ = create_layer(32, 16, "coloured text");
        kill_old_cliper(layer_.get());
        clear_layer(layer_.get(), 0);
    }
    void TearDown() override {
        message_font = nullptr;
        message_colour = 0;
        display_565 = true;
    }
    static uint16_t red() { return rgb_to_color16(255, 0, 0); }
    uint16_t at(int32_t x, int32_t y) const { return layer_get_pixel(layer_.get(), x, y); }
    // The columns of row y holding the colour.
    std::vector<int32_t> columns(int32_t y, uint16_t colour) const {
        std::vector<int32_t> found;
        for (int32_t x = 0; x < layer_->width; ++x)
            if (at(x, y) == colour) found.push_back(x);
        return found;
    }
    void expect_golden(uint32_t crc, const std::string& name) const {
        std::string png;
        EXPECT_TRUE(test::layer_matches_golden(*layer_, crc, name, &png))
            << name << ": CRC " << std::hex << test::layer_crc(*layer_) << ", picture in " << png;
    }

    std::unique_ptr<TDXFont> font_;
    std::unique_ptr<tlayer> layer_;
};

TEST_F(ColouredText, WhiteCodeTakesNoRoom) {
    draw_coloured_text(layer_.get(), 1, 2, u"^FFFFFFab", 0, false);
    const uint16_t white = rgb_to_color16(255, 255, 255);
    EXPECT_EQ(columns(2, white), (std::vector<int32_t>{1, 2, 3, 6}));  // 'a' at 1, 'b' at 1 + 3 + 1
    EXPECT_EQ(columns(3, white), (std::vector<int32_t>{1, 3, 6}));
    EXPECT_EQ(message_colour, white);
    expect_golden(0x9d37be7e, "coloured_white_code");
}

TEST_F(ColouredText, CodeIsBlueGreenRed) {
    draw_coloured_text(layer_.get(), 0, 0, u"^FF0000c", 0, false);
    EXPECT_EQ(at(0, 0), rgb_to_color16(0, 0, 255));
    display_565 = false;
    draw_coloured_text(layer_.get(), 4, 0, u"^ff0000c^0000FFc^zzzz12c", 0, false);  // z skipped: $000012
    EXPECT_EQ(at(4, 0), 0x001F);
    EXPECT_EQ(at(8, 0), 0x7C00);
    EXPECT_EQ(at(12, 0), 0x0800);
    expect_golden(0xabb6b833, "coloured_channels");
}

TEST_F(ColouredText, ColourCarriesIntoTheNextCall) {
    draw_coloured_text(layer_.get(), 0, 0, u"a^00FF00", rgb_to_color16(0, 0, 255), false);
    EXPECT_EQ(at(0, 0), rgb_to_color16(0, 0, 255));
    draw_coloured_text(layer_.get(), 0, 8, u"b", 0, false);
    EXPECT_EQ(at(1, 8), rgb_to_color16(0, 255, 0));
    // A code cut short changes nothing and draws nothing.
    draw_coloured_text(layer_.get(), 10, 8, u"c^FFFF", 0, false);
    EXPECT_EQ(message_colour, rgb_to_color16(0, 255, 0));
    EXPECT_EQ(columns(8, rgb_to_color16(0, 255, 0)), (std::vector<int32_t>{1, 10, 11, 12}));
    // A colour argument replaces the current colour.
    draw_coloured_text(layer_.get(), 20, 8, u"b", red(), false);
    EXPECT_EQ(at(21, 8), red());
    expect_golden(0x7f1643dc, "coloured_carried");
}

TEST_F(ColouredText, ClipKeepsOnlyThePixelsInside) {
    set_new_cliper_r(layer_.get(), trect{2, 1, 10, 4});
    draw_coloured_text(layer_.get(), 8, 0, u"cc", 0, true);   // half outside on the right and the top
    draw_coloured_text(layer_.get(), 0, 3, u"c", 0, true);     // half outside on the left and the bottom
    draw_coloured_text(layer_.get(), 20, 0, u"c", 0, true);    // all outside
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const bool inside = x >= 2 && x < 10 && y >= 1 && y < 4;
            const bool inked = (y < 5 && x >= 8 && x < 11) || (y >= 3 && y < 8 && x < 3);
            EXPECT_EQ(at(x, y), inside && inked ? red() : 0) << x << "," << y;
        }
    expect_golden(0x3c30eac6, "coloured_clip");
}

TEST_F(ColouredText, UnclippedTextStaysInsideTheLayer) {
    set_new_cliper_r(layer_.get(), trect{10, 5, 12, 6});  // ignored without Clip
    draw_coloured_text(layer_.get(), -5, 0, u"abc", 0, false);
    draw_coloured_text(layer_.get(), 30, 13, u"cccc", 0, false);
    draw_coloured_text(layer_.get(), 2000000000, -2000000000, u"cccc", 0, false);
    EXPECT_EQ(columns(0, red()), (std::vector<int32_t>{0, 3, 4, 5}));  // 'b' at -1, 'c' at 3
    EXPECT_EQ(columns(15, red()), (std::vector<int32_t>{30, 31}));
    EXPECT_EQ(columns(12, red()), std::vector<int32_t>{});
    expect_golden(0x10ac8e4b, "coloured_edges");
}

TEST_F(ColouredText, SharedAndMissingBitmapsAndNoFont) {
    draw_coloured_text(layer_.get(), 0, 0, u"xn a", 0, false);  // 'x' as 'a'; 'n' draws nothing
    EXPECT_EQ(columns(1, red()), (std::vector<int32_t>{0, 2, 11, 13}));
    message_font = nullptr;
    draw_coloured_text(layer_.get(), 0, 8, u"ccc", rgb_to_color16(0, 0, 255), false);
    EXPECT_EQ(columns(8, rgb_to_color16(0, 0, 255)), std::vector<int32_t>{});
    EXPECT_EQ(message_colour, rgb_to_color16(0, 0, 255));
    trect r;
    measure_coloured_text(3, 4, u"abc", r);
    EXPECT_EQ(r, (trect{3, 4, 3, 4}));
}

TEST_F(ColouredText, Measure) {
    trect r;
    measure_coloured_text(3, 4, u"^123456a b", r);
    EXPECT_EQ(r, (trect{3, 4, 3 + 4 + 3 + 4, 9}));
    measure_coloured_text(3, 4, u"", r);
    EXPECT_EQ(r, (trect{3, 4, 3, 4}));
}

TEST_F(ColouredText, BreaksAndSplits) {
    const struct {
        const char16_t* text;
        int32_t width;
        int32_t at;
    } breaks[] = {
        {u"ab", 100, -1},
        {u"", 0, -1},
        {u"aaaaaa", 10, 2},       // one word: the characters that fit
        {u"aa aa aa", 24, 5},     // before the last blank seen
        {u"aa aa", 10, 2},        // the overflowing blank counts as the last blank
        {u"^FFFFFFaaa", 8, 9},    // code characters count in positions only
        {u"aaa", 0, 0},
    };
    for (const auto& b : breaks)
        EXPECT_EQ(find_message_break(b.text, b.width), b.at)
            << std::string(b.text, b.text + std::char_traits<char16_t>::length(b.text)) << " " << b.width;

    const struct {
        const char16_t* text;
        int32_t width;
        const char16_t* kept;
        const char16_t* rest;
    } splits[] = {
        {u"aa bb cc dd", 25, u"aa bb", u"cc dd"},
        {u"aa  \t bb", 9, u"aa", u"bb"},
        {u"aa", 100, u"aa", u""},
        {u"aaaaaa bb", 6, u"a", u"aaaaa bb"},
        {u"aaaaaa bb", 3, u"", u""},  // not even the first character fits: dropped
        {u"", 5, u"", u""},
    };
    for (const auto& s : splits) {
        std::u16string text = s.text, rest = u"old";
        split_text_at_width(text, rest, s.width);
        EXPECT_EQ(text, s.kept);
        EXPECT_EQ(rest, s.rest);
    }
}

TEST_F(ColouredText, DarkenedRectangles) {
    clear_layer(layer_.get(), 0xFFFF);
    set_new_cliper_r(layer_.get(), trect{0, 0, 20, 10});
    clip_and_draw_layer_rect(layer_.get(), trect{-4, 8, 40, 40});
    EXPECT_EQ(at(0, 8), halve_pixels_565(0xFFFF));
    EXPECT_EQ(at(19, 9), 0x7BEF);
    EXPECT_EQ(at(20, 9), 0xFFFF);
    EXPECT_EQ(at(5, 7), 0xFFFF);
    EXPECT_EQ(halve_pixels_555(0x7FFF), 0x3DEF);

    auto dest = create_layer(8, 8, "dest");
    clear_layer(dest.get(), 0);
    darken_copy_rect(layer_.get(), dest.get(), trect{17, 6, 25, 12}, 3, -1);
    // Trimmed alike: source rows 7..11 and columns 17..21 land at rows 0..4, columns 3..7.
    const uint16_t half = halve_pixels_565(0xFFFF), quarter = halve_pixels_565(0x7BEF);
    EXPECT_EQ(layer_get_pixel(dest.get(), 3, 0), half);     // source (17, 7)
    EXPECT_EQ(layer_get_pixel(dest.get(), 2, 0), 0);
    EXPECT_EQ(layer_get_pixel(dest.get(), 3, 1), quarter);  // source (17, 8), darkened before
    EXPECT_EQ(layer_get_pixel(dest.get(), 7, 1), half);     // source (21, 8), outside that clip
    EXPECT_EQ(layer_get_pixel(dest.get(), 3, 4), half);     // source (17, 11)
    EXPECT_EQ(layer_get_pixel(dest.get(), 3, 5), 0);
    darken_copy_rect(layer_.get(), dest.get(), trect{-100, -100, 100, 100}, -50, 200);  // nothing lands
}

TEST(KeyLog, WritesThroughTheTextFileOnlyWhenOpen) {
    key_log_word("lost");  // closed: nothing happens
    test::TempDir dir;
    const auto path = dir.path() / "keys.txt";
    soubor_create_file(key_log, path);
    key_log_tick(42);
    key_log_word("KEYDOWN");
    key_log_int(-7);
    key_log_value(200);
    key_log_end_line();
    key_log_tick(1234567);
    key_log_end_line();
    key_log.out.close();
    EXPECT_EQ(platform::read_file(path).value_or(""), "000042 KEYDOWN -7 200\r\n1234567\r\n");
    EXPECT_FALSE(key_log_on);
}

}  // namespace
}  // namespace vnta
