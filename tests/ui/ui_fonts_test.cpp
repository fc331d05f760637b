// The interface fonts: the font file list, the five interface fonts and the font and colour of a
// named interface colour.
#include "ui/ui_fonts.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/language_state.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "support/font_file.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// A font file whose font carries the name, so a test sees which file a font came from.
std::string named_font(const std::string& name) {
    return test::font_file_bytes(name, 7, 7, {test::drawn_glyph('A', {"#"})});
}

class UiFonts : public ::testing::Test {
protected:
    void SetUp() override {
        colour_table.clear();
        interface_style = 1;
        japanese_texts = false;
        language_folder.clear();
        // Listed in name order: "a_first" is the first entry.
        for (const char* name : {"a_first", "tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12", "tahoma_bold_13",
                                 "tahoma_bold_20", "Arial Unicode MS 12,0"})
            dir_.write(std::string("fonts/") + name, named_font(std::string("font ") + name));
        dir_.write("fonts/#GER/tahoma_bold_11", named_font("German 11"));
        colour_table.set("Button text", TColorParam{{0x000001, 0x000011, 0x000022, 0x000033},
                                                    {"tahoma_bold_20", "tahoma_bold_12", "", "tahoma_bold_13"}});
        colour_table.set("Lost font", TColorParam{{1, 2, 3, 4}, {"none", "no_such_font", "none", "none"}});
    }
    void TearDown() override {
        free_ui_fonts();
        colour_table.clear();
        interface_style = 1;
        japanese_texts = false;
        language_folder.clear();
    }
    test::TempDir dir_{true};
};

TEST_F(UiFonts, ListAndInterfaceFonts) {
    load_ui_fonts();
    ASSERT_EQ(font_files.size(), 7u) << "the language folder is no font file";
    EXPECT_EQ(font_files[0].name, "Arial Unicode MS 12,0");
    EXPECT_EQ(font_files[1].name, "a_first");
    for (const auto& file : font_files) EXPECT_EQ(file.font, nullptr) << "loaded only when asked for";
    const char* expected[] = {"font tahoma_bold_10", "font tahoma_bold_11", "font tahoma_bold_12",
                              "font tahoma_bold_13", "font tahoma_bold_20"};
    for (size_t i = 1; i <= 5; ++i) {
        ASSERT_TRUE(ui_fonts[i]);
        EXPECT_EQ(ui_fonts[i]->Name, expected[i - 1]);
    }
    EXPECT_EQ(ui_fonts[0], nullptr);
    TSurf surface("With font");
    EXPECT_EQ(surface.font, ui_fonts[1].get()) << "a new surface takes font 1";

    // A language folder that holds the font wins; the others come from "fonts" itself.
    language_folder = "#GER";
    load_ui_fonts();
    EXPECT_EQ(ui_fonts[2]->Name, "German 11");
    EXPECT_EQ(ui_fonts[3]->Name, "font tahoma_bold_12");

    // The Japanese texts take their five fonts by file name; the missing ones stay empty.
    japanese_texts = true;
    load_ui_fonts();
    EXPECT_EQ(ui_fonts[1]->Name, "font Arial Unicode MS 12,0");
    EXPECT_EQ(ui_fonts[2]->Height, 0);
}

TEST_F(UiFonts, FontAndColourOfANamedColour) {
    list_font_files();
    const struct {
        int32_t style;
        const char* name;
        const char* font;
        int32_t colour;
    } cases[] = {
        {1, "", "font tahoma_bold_12", 0x11},               // "" is "Button text"
        {4, "Button text", "font tahoma_bold_12", 0x11},    // style 4 takes column 1
        {0, "button TEXT", "font tahoma_bold_20", 0x01},    // the default column; names ignore case
        {2, "Button text", "font tahoma_bold_10", 0x22},    // no font name: tahoma_bold_10
        {9, "Button text", "font tahoma_bold_13", 0x33},
    };
    for (const auto& c : cases) {
        interface_style = c.style;
        int32_t colour = -1;
        const TDXFont* font = get_ui_color_font(c.name, colour);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(font->Name, c.font) << c.style << " " << c.name;
        EXPECT_EQ(colour, c.colour) << c.style << " " << c.name;
    }
    // Loaded once into the list entry.
    int32_t colour = 0;
    interface_style = 1;
    EXPECT_EQ(get_ui_color_font("", colour), get_ui_color_font("Button text", colour));

    try {
        get_ui_color_font("No such colour", colour);
        FAIL() << "an unknown colour raises";
    } catch (const EUIDefinitionError& e) {
        EXPECT_STREQ(e.what(), "Unknown color: \"No such colour\"");
    }
}

TEST_F(UiFonts, MissingFontNameTakesTheFirstEntrysOwnFont) {
    list_font_files();
    ASSERT_EQ(font_files.front().name, "Arial Unicode MS 12,0");
    int32_t colour = 0;
    // Asked first for a name the list lacks: the first entry's font, read from its own file.
    const TDXFont* missing = get_ui_color_font("Lost font", colour);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Name, "font Arial Unicode MS 12,0");
    EXPECT_EQ(colour, 2);
    // The first entry's own name still gets its own font.
    colour_table.set("First", TColorParam{{0, 0, 0, 0}, {"", "Arial Unicode MS 12,0", "", ""}});
    const TDXFont* first = get_ui_color_font("First", colour);
    EXPECT_EQ(first, missing);
    EXPECT_EQ(first->Name, "font Arial Unicode MS 12,0");

    // Without any font file the lookup still gives a font, one without glyphs.
    free_ui_fonts();
    const TDXFont* none = get_ui_color_font("Lost font", colour);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Height, 0);
}

}  // namespace
}  // namespace vnta
