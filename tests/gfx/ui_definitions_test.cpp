/*
 * Tests the reading of interface layouts and colours from text, and the saving and reloading of
 * colours. Each test feeds text to a reader, which fills global tables, and then looks entries up
 * by name or compares the slots directly. The readers and lookups also depend on two global
 * switches, the interface style and the Japanese flag. Bad input must raise an exception whose
 * text is compared word for word, so changing a message means changing these tables too.
 */
#include "gfx/ui_definitions.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/language_state.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

class UiDefinitions : public ::testing::Test {
protected:
    // The tables and switches are globals that outlive a test, so they go back to empty, style 1
    // and non-Japanese here. Otherwise entries from one test would still be found in the next.
    void TearDown() override {
        layout_table.clear();
        colour_table.clear();
        palette_table = {};
        interface_style = 1;
        japanese_texts = false;
    }
};

std::string palette_lines() {
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += std::to_string(i) + " " + std::to_string(i + 1000) + " " + std::to_string(i + 2000) + " " +
                std::to_string(-i) + "\r\n";
    return text;
}

TEST_F(UiDefinitions, StyleBlocksAndTheirCopies) {
    // Block 1 (A) goes to every style; block 4 (B) then to 4, 5 and 6. Slot 0 stays empty.
    read_ui_layout("Panel\n2\n1\n10 20 30 40\n4\n5 6 7 8\n", "ui.txt");
    const tlayout_entry& e = get_ui_parameter("PANEL");
    EXPECT_EQ(e.StyleCount, 2);
    // The last field is FromFile: true only in the slot whose number the text gives, false in
    // slots filled by copying.
    const tlayout_slot a{10, 20, 30, 40, false}, b{5, 6, 7, 8, false};
    EXPECT_EQ(e.Slots[0], tlayout_slot{});
    for (int s : {2, 3, 7, 8, 9}) EXPECT_EQ(e.Slots[size_t(s)], a) << s;
    for (int s : {5, 6}) EXPECT_EQ(e.Slots[size_t(s)], b) << s;
    EXPECT_EQ(e.Slots[1], (tlayout_slot{10, 20, 30, 40, true}));
    EXPECT_EQ(e.Slots[4], (tlayout_slot{5, 6, 7, 8, true}));

    // Copies per block: 2 -> 5, 8; 3 -> 6, 9; a later block overrides an earlier copy.
    read_ui_layout("Sides\n3\n2\n1 1 1 1\n3\n2 2 2 2\n8\n9 9 9 9\n", "ui.txt");
    const tlayout_entry& s = get_ui_parameter("sides");
    // Slot 5 has its 1 from block 2. Slot 8 got the same copy, but block 8 comes later and
    // replaces it.
    EXPECT_EQ(s.Slots[5].Left, 1);
    EXPECT_FALSE(s.Slots[5].FromFile);
    EXPECT_EQ(s.Slots[6].Left, 2);
    EXPECT_EQ(s.Slots[9].Left, 2);
    EXPECT_EQ(s.Slots[8], (tlayout_slot{9, 9, 9, 9, true}));
    EXPECT_EQ(s.Slots[1], tlayout_slot{});
    EXPECT_EQ(s.Slots[4], tlayout_slot{});
}

TEST_F(UiDefinitions, BlankLinesRepeatedNamesAndLineEnds) {
    // Blank lines are skipped wherever they occur, and words after the expected numbers are
    // ignored. The second "box" replaces the whole entry instead of merging: slot 0, set by the
    // first, is empty again, while the first spelling of the name stays.
    read_ui_layout("\r\n  Box  \r\n1\r\n  \r\n0 extra words\r\n1 2 3 4 and more\r\n\r\n\tOther\n0\n\nbox\n1\n9\n-5 +6 7 8\n",
                   "ui.txt");
    EXPECT_EQ(layout_table.items().size(), 2u);
    EXPECT_EQ(layout_table.items()[0].name, "Box");
    const tlayout_entry& box = get_ui_parameter("BOX");  // the later values
    EXPECT_EQ(box.Slots[9], (tlayout_slot{-5, 6, 7, 8, true}));
    EXPECT_EQ(box.Slots[0], tlayout_slot{});
    EXPECT_EQ(get_ui_parameter("other").StyleCount, 0);
    // A control keeps the entry it bound while later reads add names and replace values.
    const tlayout_entry* bound = &box;
    std::string many;
    // Three hundred new names make the table grow well past its first entries, so storage that
    // moved its elements would change the address checked below.
    for (int i = 0; i < 300; ++i) many += "Name" + std::to_string(i) + "\n0\n";
    read_ui_layout(many + "BOX\n1\n2\n4 4 4 4\n", "ui.txt");
    EXPECT_EQ(&get_ui_parameter("box"), bound);
    EXPECT_EQ(bound->Slots[2].Left, 4);
    try {
        get_ui_parameter("Missing");
        // Reached only if the lookup returns; without it a missing exception would pass unnoticed.
        ADD_FAILURE();
    } catch (const EUIDefinitionError& e) {
        EXPECT_STREQ(e.what(), "Unknown UI parameter \"Missing\"");
    }
}

TEST_F(UiDefinitions, BadLayoutLinesNameFileLineAndEntry) {
    // Lines count from 1. When the text ends too early, the last line present is named, as in the
    // case with four lines that needs a second style. A number too big for 32 bits has its own
    // message, apart from the one for missing or non-numeric fields.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"A\n1\n10\n1 2 3 4\n", "Interface\\ui.txt, line 3, entry \"A\": style 10 is outside 0..9"},
        {"A\n1\n-1\n1 2 3 4\n", "Interface\\ui.txt, line 3, entry \"A\": style -1 is outside 0..9"},
        {"A\n-2\n", "Interface\\ui.txt, line 2, entry \"A\": negative style count -2"},
        {"A\n1\n1\n1 2 3\n", "Interface\\ui.txt, line 4, entry \"A\": the line does not hold left, top, width and height"},
        {"A\n1\n1\n1 2 x 4\n", "Interface\\ui.txt, line 4, entry \"A\": the line does not hold left, top, width and height"},
        {"A\nB\n", "Interface\\ui.txt, line 2, entry \"A\": the line does not hold the style count"},
        {"A\n2\n1\n1 2 3 4\n", "Interface\\ui.txt, line 4, entry \"A\": the file ends where a style number should follow"},
        {"A\n1\n1\n1 2 3 99999999999\n", "Interface\\ui.txt, line 4, entry \"A\": a number out of range in left, top, width and height"},
    };
    for (const auto& c : cases) {
        try {
            read_ui_layout(c.text, ui_layout_file);
            ADD_FAILURE() << c.text;
        } catch (const EUIDefinitionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(UiDefinitions, ColoursPerSideAndFonts) {
    read_ui_colors(palette_lines() + "\r\n\r\nLabel\r\n1 2 3 4\r\n\"Arial 12\"\r\nRus\r\n\"\"\r\nx\r\n", "c.txt");
    // The file order is side 1, 2, 3, 0, so the fourth number, -7, lands at index 0.
    EXPECT_EQ(palette_table[7].colours, (std::array<int32_t, 4>{-7, 7, 1007, 2007}));
    EXPECT_TRUE(palette_table[7].fonts[0].empty());
    const TColorParam& p = get_ui_color_param("label");
    EXPECT_EQ(p.colours, (std::array<int32_t, 4>{4, 1, 2, 3}));
    // Side 1, 2, 3, 0; a name without quotes loses its first and last character.
    EXPECT_EQ(p.fonts, (std::array<std::string, 4>{"", "Arial 12", "u", ""}));
    // Style 0 uses side 0; the others tested repeat in threes, so style 8 gives (8 - 1) mod 3 + 1
    // = side 2.
    const struct {
        int32_t style, colour;
    } styles[] = {{0, 4}, {1, 1}, {4, 1}, {7, 1}, {2, 2}, {8, 2}, {3, 3}, {9, 3}};
    for (const auto& s : styles) {
        interface_style = s.style;
        EXPECT_EQ(get_ui_color("LABEL"), s.colour) << s.style;
    }
    try {
        get_ui_color("Nope");
        ADD_FAILURE();
    } catch (const EUIDefinitionError& e) {
        EXPECT_STREQ(e.what(), "Unknown color: \"Nope\"");
    }
}

TEST_F(UiDefinitions, BadColourFiles) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"1 2 3 4\n", "UIColors.txt, line 1, entry \"palette 1\": the file ends where four colours should follow"},
        {palette_lines() + "Name\n1 2 3\n", "UIColors.txt, line 258, entry \"Name\": the line does not hold four colours"},
        {palette_lines() + "Name\n1 2 3 4\n\"a\"\n", "UIColors.txt, line 259, entry \"Name\": the file ends where a font name should follow"},
    };
    for (const auto& c : cases) {
        try {
            read_ui_colors(c.text, "UIColors.txt");
            ADD_FAILURE() << c.message;
        } catch (const EUIDefinitionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(UiDefinitions, SaveThenLoadGivesAnEqualTable) {
    test::TempDir program(true);
    program.write("Interface/UIColors.txt", palette_lines() + "B\n1 2 3 4\n\"f1\"\n\"f2\"\n\"f3\"\n\"f0\"\n");
    load_ui_colors();
    // Values that could be lost on the way through text: a negative colour, a name with a space,
    // an empty font and a font with a quote inside.
    colour_table.set("A b", TColorParam{{-1, 0xFF, 0x00FF00, 0x123456}, {"x", "Arial Unicode MS 12,0", "", "q\"q"}});
    palette_table[255].colours = {9, 8, 7, 6};
    save_ui_colors();
    const auto saved_palette = palette_table;
    const auto saved = colour_table.items();
    palette_table = {};
    colour_table.clear();
    load_ui_colors();
    EXPECT_EQ(palette_table, saved_palette);
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i. It
    // also requires the order of entries to survive.
    ASSERT_EQ(colour_table.items().size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(colour_table.items()[i].name, saved[i].name);
        EXPECT_EQ(colour_table.items()[i].value, saved[i].value);
    }
}

TEST_F(UiDefinitions, JapaneseTextsReadAndWriteTheirOwnFile) {
    test::TempDir program(true);
    program.write("Interface/UIColorsJAP.txt", palette_lines() + "J\n5 5 5 5\n\"\"\n\"\"\n\"\"\n\"\"\n");
    japanese_texts = true;
    load_ui_colors();
    EXPECT_EQ(get_ui_color("J"), 5);
    colour_table.set("K", TColorParam{});
    save_ui_colors();
    EXPECT_FALSE(std::filesystem::exists(program.path() / "Interface" / "UIColors.txt"));
    colour_table.clear();
    load_ui_colors();
    // "K" was only in memory before the save, so finding it after the clear shows that the save
    // went to the Japanese file.
    EXPECT_NO_THROW(get_ui_color("k"));
    japanese_texts = false;  // a save goes back to the file that was read
    save_ui_colors();
    EXPECT_FALSE(std::filesystem::exists(program.path() / "Interface" / "UIColors.txt"));
    // Loading follows the switch, unlike saving: with it off, the plain file is wanted, and that
    // was never written.
    EXPECT_THROW(load_ui_colors(), EInOutError);
}

}  // namespace
}  // namespace vnta
