// vtfont: glyph sheets become font files the font reader takes as drawn; a bad sheet writes
// nothing and ends with one line and exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/dx_font.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

test::ProgramRun run_vtfont(const test::TempDir& dir, const std::string& sheet) {
    dir.write("sheet.txt", sheet);
    return test::run_built_program("vtfont", {(dir.path() / "sheet.txt").string(), (dir.path() / "out").string()},
                                   dir.path() / "config", dir.path());
}

std::unique_ptr<TDXFont> read_font(const fs::path& path) {
    return TDXFont::from_bytes(platform::read_file(path).value_or(""), path.string());
}

TEST(Vtfont, SheetBecomesTheFontAsDrawn) {
    test::TempDir dir;
    const auto run = run_vtfont(dir,
                                "# a comment\r\nname Small Font\r\nheight 4\r\nfiles one two\r\n\r\nglyph U+0041\r\n"
                                ".#.\r\n#.#\r\n\r\nglyph \xC3\xA9\r\n#\r\n#\r\n#\r\n\r\nsame a A\r\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto font = read_font(dir.path() / "out" / "one");
    EXPECT_EQ(platform::read_file(dir.path() / "out" / "two"), platform::read_file(dir.path() / "out" / "one"));
    EXPECT_EQ(font->Name, "Small Font");
    EXPECT_EQ(font->Height, 4);
    EXPECT_EQ(font->Metric, 4);
    const tdxglyph& a = font->Glyphs['A'];
    ASSERT_TRUE(a.Bitmap);
    EXPECT_EQ(a.Width, 3);
    EXPECT_EQ(std::vector<uint8_t>(a.Bitmap.get(), a.Bitmap.get() + 6), (std::vector<uint8_t>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(font->Glyphs[0xE9].Height, 3);
    EXPECT_EQ(font->Glyphs['a'].Source, 'A');
    EXPECT_EQ(font->Glyphs['a'].Width, 3);
    EXPECT_FALSE(font->Glyphs['a'].Bitmap);
}

TEST(Vtfont, BadSheetsWriteNothing) {
    const char* sheets[] = {
        "height 4\nfiles f\nglyph A\n##\n#\n",          // rows of different widths
        "height 4\nfiles f\nsame a A\n",                // no such source
        "height 4\nfiles f\nglyph A\n#\n\nglyph A\n#\n",  // given twice
        "files f\nglyph A\n#\n",                        // no height
        "height 4\nfiles ../f\n",                       // not a plain name
        "height 4\nfiles f\nglyph AB\n#\n",             // not one character
        "height 4\nfiles f\nsize 3\n",                  // unknown line
    };
    for (const char* sheet : sheets) {
        test::TempDir dir;
        const auto run = run_vtfont(dir, sheet);
        EXPECT_EQ(run.exit_code, 2) << sheet;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(dir.path() / "out")) << sheet;
    }
}

TEST(Vtfont, DemoSheetCoversPrintableText) {
    test::TempDir dir;
    const fs::path sheet = fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "fonts" / "interface.txt";
    const auto run = test::run_built_program("vtfont", {sheet.string(), (dir.path() / "out").string()},
                                             dir.path() / "config", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (const char* name : {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12", "tahoma_bold_13", "tahoma_bold_20"}) {
        const auto font = read_font(dir.path() / "out" / name);
        EXPECT_EQ(font->Height, 7) << name;
        for (char16_t c = 0x20; c < 0x7F; ++c) {
            EXPECT_GT(font->Glyphs[c].Width, 0) << name << " " << int(c);
            EXPECT_LE(font->Glyphs[c].Height, font->Height) << int(c);
            EXPECT_TRUE(font->source_glyph(c).Bitmap) << name << " " << int(c);
        }
        for (char16_t c : {u'\u00E4', u'\u00F6', u'\u00FC', u'\u00E9', u'\u00A0'}) EXPECT_TRUE(font->source_glyph(c).Bitmap) << int(c);
        EXPECT_EQ(font->Glyphs['q'].Source, 'Q');
    }
}

}  // namespace
}  // namespace vnta
