#include "gfx/dx_font.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/font_file.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// Letters a-d three pixels wide, the blank two, the carriage return none; 'e' draws the bitmap of
// 'a' at width 5; 'b' is given twice (the second record counts).
std::string fixture_bytes() {
    using test::drawn_glyph;
    return test::font_file_bytes("Test font", 12, 7,
                                 {drawn_glyph('a', {"#.#", ".#.", "#.#"}), drawn_glyph('b', {"#", "#"}),
                                  drawn_glyph('b', {"##.", "..#", "##."}), drawn_glyph('c', {"###", "#..", "###"}),
                                  drawn_glyph('d', {"##.", "#.#", "##."}), drawn_glyph(' ', {"..", ".."}),
                                  test::shared_glyph(13, 0, 0, 0), test::shared_glyph('e', 5, 3, 'a')});
}

class Font : public ::testing::Test {
protected:
    void TearDown() override { letter_spacing = 1; }
    std::unique_ptr<TDXFont> font = TDXFont::from_bytes(fixture_bytes(), "fixture");
};

TEST_F(Font, ReadsHeaderGlyphsAndSharedBitmaps) {
    EXPECT_EQ(font->Name, "Test font");
    EXPECT_EQ(font->Metric, 12);
    EXPECT_EQ(font->Height, 7);
    ASSERT_EQ(font->Glyphs.size(), 65536u);
    const tdxglyph& b = font->Glyphs['b'];
    EXPECT_EQ(b.Width, 3);
    EXPECT_EQ(b.Height, 3);
    ASSERT_TRUE(b.Bitmap);
    EXPECT_EQ(std::vector<uint8_t>(b.Bitmap.get(), b.Bitmap.get() + 9), (std::vector<uint8_t>{1, 1, 0, 0, 0, 1, 1, 1, 0}));
    const tdxglyph& e = font->Glyphs['e'];
    EXPECT_EQ(e.Width, 5);
    EXPECT_EQ(e.Source, 'a');
    EXPECT_FALSE(e.Bitmap);
    EXPECT_EQ(&font->source_glyph('e'), &font->Glyphs['a']);
    EXPECT_EQ(font->Glyphs['z'].Width, 0);
    EXPECT_EQ(font->Glyphs[13].Source, 0);
}

TEST_F(Font, TextWidthUsesEachCharactersOwnWidth) {
    EXPECT_EQ(font->TextWidth(u""), 0);
    EXPECT_EQ(font->TextWidth(u"xyz"), 3);  // missing characters: the spacing alone
    EXPECT_EQ(font->TextWidth(u"ab e"), 4 + 4 + 3 + 6);
    letter_spacing = 0;
    EXPECT_EQ(font->TextWidth(u"xyz"), 0);
    EXPECT_EQ(font->TextWidth(u"ab"), 6);
}

TEST_F(Font, FitCountAndTruncate) {
    const struct {
        const char16_t* text;
        int32_t width, last, first, count;
    } cases[] = {
        {u"abcd", 100, -1, -1, 4}, {u"abcd", 8, -1, -1, 2},  {u"abcd", 7, -1, -1, 1}, {u"abcd", 8, -1, 2, 2},
        {u"abcd", 100, 2, 3, 0},   {u"abcd", 100, 1, 4, -2}, {u"abcd", 100, 9, 3, 2},  {u"", 100, -1, -1, 0},
        {u"abcd", -1, -1, -1, 0},  {u"abcd", 100, -1, 9, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(font->FitCount(c.text, c.width, c.last, c.first), c.count)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " " << c.width;
    EXPECT_EQ(font->TruncateToWidth(u"abcd", -1), u"");
    EXPECT_EQ(font->TruncateToWidth(u"abcd", 0), u"");
    EXPECT_EQ(font->TruncateToWidth(u"abcd", 9), u"ab");
    letter_spacing = 0;  // a first character of width 0 fits into width 0
    EXPECT_EQ(font->TruncateToWidth(u"\r\ra", 0), u"\r\r");
}

TEST_F(Font, WrapText) {
    const struct {
        const char16_t* text;
        int32_t width;
        std::vector<ttext_line> lines;
        int32_t widest;
    } cases[] = {
        // Room for "abc", the blank and one more letter: one word a line, the blank in neither.
        {u"abc abd", 19, {{1, 3}, {5, 3}}, 12},
        {u"abc", 3, {}, 0},                       // the first character does not fit
        {u"ab\rcd", 100, {{1, 3}, {4, 2}}, 9},    // the carriage return ends its line
        {u"ab  ", 100, {{1, 4}}, 14},             // trailing blanks stay
        {u"abcdabcd", 12, {{1, 3}, {4, 3}, {7, 2}}, 12},  // a long word is cut at the width
        {u"  ab", 100, {{3, 2}}, 8},
        {u"ab   cd", 11, {{1, 2}, {6, 2}}, 8},    // the line ends before the run of blanks
        {u"\rab", 100, {{1, 1}, {2, 2}}, 8},
        {u"", 100, {}, 0},
        {u"    ", 100, {}, 0},
    };
    for (const auto& c : cases) {
        std::vector<ttext_line> lines{{99, 99}};
        int32_t count = -1, widest = -1;
        font->WrapText(c.text, c.width, &lines, count, widest);
        const std::string label(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(lines, c.lines) << label;
        EXPECT_EQ(count, static_cast<int32_t>(c.lines.size())) << label;
        EXPECT_EQ(widest, c.widest) << label;
        font->WrapText(c.text, c.width, nullptr, count, widest);  // without the lines
        EXPECT_EQ(count, static_cast<int32_t>(c.lines.size())) << label;
    }
}

TEST_F(Font, WrapsMoreThanFiveHundredLines) {
    std::u16string text;
    for (int i = 0; i < 700; ++i) text += u"ab ";
    int32_t count = 0, widest = 0;
    std::vector<ttext_line> lines;
    font->WrapText(text, 10, &lines, count, widest);
    EXPECT_EQ(count, 700);
    EXPECT_EQ(lines.back(), (ttext_line{3 * 699 + 1, 2}));  // the blank that overflows starts no line
}

TEST(FontFile, DamagedFilesKeepWhatWasRead) {
    using test::drawn_glyph;
    const std::string whole = test::font_file_bytes(
        "F", 1, 5, {drawn_glyph('a', {"#", "#"}), drawn_glyph('b', {"##", "##"}), drawn_glyph('c', {"###", "###"})});
    const size_t header = TDXFont::header_size;
    const size_t third = header + (8 + 2) + (8 + 4);
    struct Case {
        const char* what;
        std::string bytes;
        bool a, b, c;
    };
    std::string negative = whole;
    negative[third + 2] = char(0xFF);  // width of 'c' := -1 (with the high byte below)
    negative[third + 3] = char(0xFF);
    std::string counted_more = whole;
    counted_more[64] = 9;  // nine records announced, three present
    const Case cases[] = {
        {"bitmap past the end", whole.substr(0, whole.size() - 1), true, true, false},
        {"record cut short", whole.substr(0, third + 5), true, true, false},
        {"negative size", negative, true, true, false},
        {"more records announced", counted_more, true, true, true},
        {"second bitmap cut", whole.substr(0, header + 10 + 8 + 3), true, false, false},
        {"header cut short", whole.substr(0, 69), false, false, false},
    };
    for (const auto& c : cases) {
        const auto font = TDXFont::from_bytes(c.bytes, c.what);
        EXPECT_EQ(font->Glyphs['a'].Width == 1, c.a) << c.what;
        EXPECT_EQ(font->Glyphs['b'].Width == 2, c.b) << c.what;
        EXPECT_EQ(font->Glyphs['c'].Width == 3, c.c) << c.what;
        EXPECT_EQ(font->Glyphs['c'].Bitmap != nullptr, c.c) << c.what;
    }
}

TEST(FontFile, FromTheDataFilesOrEmpty) {
    test::TempDir program(true);
    program.write("fonts/small", test::font_file_bytes("Small", 3, 9, {test::drawn_glyph('x', {"#"})}));
    const TDXFont found("fonts\\small");
    EXPECT_EQ(found.Name, "Small");
    EXPECT_EQ(found.Glyphs['x'].Width, 1);
    const TDXFont missing("fonts\\none");
    EXPECT_EQ(missing.Height, 0);
    EXPECT_EQ(missing.Glyphs.size(), 65536u);
    const TDXFont unnamed;
    EXPECT_EQ(unnamed.TextWidth(u"abc"), 3);
}

}  // namespace
}  // namespace vnta
