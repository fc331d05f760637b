// The scenario areas in the editor: colours mixed into the hexes, masks on a smaller map, the
// memory estimate, the colours of new areas, creation from the selection, shortcuts, and the
// areas combined with the selection.
#include <gtest/gtest.h>

#include <string>

#include "base/random_streams.hpp"
#include "edit_world.hpp"
#include "editor/core/area_edit.hpp"
#include "gfx/colour_packing.hpp"

namespace vnta::editor {
namespace {

using test::EditWorld;
using test::HexSet;
using test::selected_hexes;

// An area of these hexes (a mask over their box) with the colour, visible.
int32_t add_area(const HexSet& hexes, uint32_t colour) {
    clear_selection();
    for (const auto& [x, y] : hexes) set_hex_selection(x, y, selection_add);
    const int32_t n = new_area();
    areas[size_t(n)]->colour = colour;
    clear_selection();
    return n;
}

TEST(AreaColours, OverlapsMixAndAHiddenAreaLeavesItsHexes) {
    EditWorld w(10, 12);
    const bool was_565 = display_565;
    const int32_t red = add_area({{5, 5}, {6, 5}}, 0x0000FF);
    add_area({{5, 5}, {5, 6}}, 0xFF0000);
    for (const bool is_565 : {false, true}) {
        SCOPED_TRACE(is_565);
        display_565 = is_565;
        areas[size_t(red)]->visible = true;
        mix_area_colours();
        const thex& both = hex_rows[5][5];
        EXPECT_EQ(both.area_colour_count, 2);
        EXPECT_EQ(both.red_sum, 255);
        EXPECT_EQ(both.blue_sum, 255);
        EXPECT_EQ(both.mixed_area_colour, is_565 ? 0x780F : 0x3C0F);  // (127, 0, 127)
        EXPECT_EQ(hex_rows[5][6].mixed_area_colour, is_565 ? 0xF800 : 0x7C00);
        EXPECT_EQ(hex_rows[7][7].mixed_area_colour, 0);
        areas[size_t(red)]->visible = false;
        mix_area_colours();
        EXPECT_EQ(hex_rows[5][6].mixed_area_colour, 0);  // only the red area lay there
        EXPECT_EQ(hex_rows[5][6].area_colour_count, 0);
        EXPECT_EQ(hex_rows[5][5].mixed_area_colour, is_565 ? 0x001F : 0x001F);
    }
    display_565 = was_565;
    EXPECT_TRUE(editor_view_state.overlay_redraw_requested);
}

TEST(AreaColours, AMaskBeyondASmallerMapSelectsItsHexesOnTheMap) {
    EditWorld w(6, 6);
    // The area was made on a larger map: its box reaches from column 3 to 12 and row 2 to 9.
    thexmask mask{3, 2, 10, 8, std::vector<uint8_t>(80, 1)};
    apply_area_to_hexes(mask, selection_add);
    const HexSet selected = selected_hexes();
    EXPECT_FALSE(selected.empty());
    for (const auto& [x, y] : selected) {
        EXPECT_FALSE(hex_outside_map(x, y));
        EXPECT_GE(x, 3);
        EXPECT_GE(y, 2);
    }
    EXPECT_TRUE(selected.contains({8, 5}));  // the last column of row 5
    // Cells without bit 0 are no members; toggle and subtract work on the members alone.
    thexmask one{4, 3, 2, 1, {1, 2}};
    apply_area_to_hexes(one, selection_toggle);
    EXPECT_FALSE(selected_hexes().contains({4, 3}));
    EXPECT_TRUE(selected_hexes().contains({5, 3}));
    thexmask broken{0, 0, 50, 50, {1, 1, 1}};  // its data does not cover its box
    apply_area_to_hexes(broken, selection_subtract);
    EXPECT_TRUE(selected_hexes().contains({3, 2}));
}

TEST(AreaColours, MemoryIsTheMasksPlus52AnArea) {
    EditWorld w(10, 12);
    EXPECT_EQ(area_memory(), 0);
    add_area({{2, 2}}, 1);
    add_area({{3, 3}}, 2);
    areas[1]->bitmap = std::make_unique<thexmask>(thexmask{0, 0, 10, 10, std::vector<uint8_t>(100)});
    areas[2]->bitmap = std::make_unique<thexmask>(thexmask{0, 0, 3, 4, std::vector<uint8_t>(12)});
    EXPECT_EQ(area_memory(), 216);
}

TEST(AreaColours, NewAreasWalkASaturatedCircle) {
    struct Row {
        int32_t a;
        uint32_t colour;  // 0x00BBGGRR
    };
    const Row rows[] = {
        {0, 0x0000FF},    // red
        {4, 0x001AFF},    // green 4 * 6.375 = 25.5, to even: 26
        {39, 0x00F9FF},   // 248.625
        {40, 0x00FFFF},   // red (80 - 40) * 6.375 = 255, green 255
        {79, 0x00FF06},   // red 6.375
        {80, 0x00FF00},   // green
        {239, 0x0600FF},  // blue 6, red 255
        {12, 0x004CFF},   // 76.5 to even: 76
    };
    for (const Row& r : rows) EXPECT_EQ(area_color_for(r.a), r.colour) << r.a;
    // The draw is stream 2's.
    init_random_streams(77);
    const uint32_t drawn = random_area_color();
    init_random_streams(77);
    EXPECT_EQ(drawn, area_color_for(random_stream_2(240)));
}

TEST(AreaList, CreationNamesShortcutsAndTheLimit) {
    EditWorld w(10, 12);
    set_hex_selection(4, 4, selection_add);
    ASSERT_EQ(new_area(), 1);
    const tarea& first = *areas[1];
    EXPECT_EQ(first.name, "Area01");
    EXPECT_EQ(first.shortcut, '1');
    EXPECT_TRUE(first.visible);
    EXPECT_EQ(first.minimap, 0);
    EXPECT_EQ(active_area, 1);
    EXPECT_TRUE(hex_in_area(1, 4, 4));
    EXPECT_FALSE(hex_in_area(1, 5, 4));
    EXPECT_FALSE(rect_is_null(first.bounds));
    for (int32_t k = 2; k <= 11; ++k) ASSERT_EQ(new_area(), k);
    EXPECT_EQ(areas[9]->shortcut, '9');
    EXPECT_EQ(areas[10]->shortcut, '0');
    EXPECT_EQ(areas[11]->shortcut, ' ');  // ten shortcuts taken: none for the eleventh
    EXPECT_EQ(areas[11]->name, "Area11");
    // '3' moves from area 3 to area 2, whose '2' is free again; the next area gets it.
    set_area_shortcut(2, '3');
    EXPECT_EQ(areas[2]->shortcut, '3');
    EXPECT_EQ(areas[3]->shortcut, ' ');
    EXPECT_EQ(area_shortcuts[3], 2);
    EXPECT_EQ(area_shortcuts[2], 0);
    set_area_shortcut(2, '3');  // the same again: nothing
    EXPECT_EQ(area_shortcuts[3], 2);
    ASSERT_EQ(new_area(), 12);
    EXPECT_EQ(areas[12]->shortcut, '2');
    clear_area_shortcut(12);
    EXPECT_EQ(area_shortcuts[2], 0);
    EXPECT_EQ(areas[12]->shortcut, ' ');
    while (area_count < max_areas) ASSERT_NE(new_area(), 0);
    EXPECT_EQ(new_area(), 0);  // the 51st
    EXPECT_EQ(area_count, 50);
    EXPECT_EQ(areas[50]->name, "Area50");
    // Deleting the last moves the current area to the new last; the counter goes on.
    active_area = 50;
    delete_current_area();
    EXPECT_EQ(area_count, 49);
    EXPECT_EQ(active_area, 49);
    ASSERT_EQ(new_area(), 50);
    EXPECT_EQ(areas[50]->name, "Area51");
    reset_area_state();
    EXPECT_EQ(area_count, 0);
    EXPECT_EQ(active_area, 0);
    EXPECT_EQ(last_area, 0);
    EXPECT_EQ(area_shortcuts, (std::array<int32_t, 10>{}));
}

TEST(AreaList, TheAreaAndTheSelectionCombinedByMode) {
    EditWorld w(10, 12);
    const HexSet area_hexes = {{4, 4}, {5, 4}, {6, 4}};
    const HexSet user = {{6, 4}, {7, 4}};
    add_area(area_hexes, 1);
    auto select = [](const HexSet& hexes) {
        clear_selection();
        for (const auto& [x, y] : hexes) set_hex_selection(x, y, selection_add);
    };
    auto area_now = [] {
        HexSet out;
        for_each_hex_xy([&out](int32_t x, int32_t y, thex&) {
            if (hex_in_area(active_area, x, y)) out.emplace(x, y);
        });
        return out;
    };
    // Into the selection.
    struct IntoCase {
        int32_t mode;
        HexSet selection;
    };
    const IntoCase into[] = {
        {selection_replace, area_hexes},
        {selection_add, {{4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {selection_subtract, {{7, 4}}},
        {selection_toggle, {{4, 4}, {5, 4}, {7, 4}}},
    };
    for (const IntoCase& c : into) {
        select(user);
        select_area_into_selection(c.mode);
        EXPECT_EQ(selected_hexes(), c.selection) << c.mode;
        EXPECT_EQ(newest_undo_caption(), "Select Area");
        test::expect_nodes_mirror_selection();
    }
    // Into the area: the selection stays as it was.
    struct AreaCase {
        int32_t mode;
        HexSet area;
    };
    const AreaCase onto[] = {
        {selection_add, {{4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {selection_subtract, {{4, 4}, {5, 4}}},
        {selection_toggle, {{4, 4}, {5, 4}, {7, 4}}},
        {selection_replace, user},
    };
    for (const AreaCase& c : onto) {
        select(area_hexes);
        combine_selection_with_area(selection_replace);  // the area back as it began
        select(user);
        const size_t steps = edit_state.undo_list.size();
        combine_selection_with_area(c.mode);
        EXPECT_EQ(area_now(), c.area) << c.mode;
        EXPECT_EQ(selected_hexes(), user);
        EXPECT_EQ(edit_state.undo_list.size(), steps);  // no undo step
    }
    active_area = 0;  // without a current area nothing happens
    select(user);
    select_area_into_selection(selection_replace);
    EXPECT_EQ(selected_hexes(), user);
}

TEST(AreaList, TheEyeTogglesAndAltSoloes) {
    EditWorld w(10, 12);
    for (int k = 0; k < 3; ++k) add_area({{3 + k, 3}}, 1);
    auto shown = [] {
        std::string s;
        for (int32_t n = 1; n <= area_count; ++n) s += areas[size_t(n)]->visible ? 'v' : '-';
        return s;
    };
    toggle_area_visibility(2, false);
    EXPECT_EQ(shown(), "v-v");
    toggle_area_visibility(2, true);
    EXPECT_EQ(shown(), "-v-");
    toggle_area_visibility(2, true);  // it alone was shown: all again
    EXPECT_EQ(shown(), "vvv");
    show_all_areas(false);
    EXPECT_EQ(shown(), "---");
    toggle_area_visibility(3, true);
    EXPECT_EQ(shown(), "--v");
    toggle_area_visibility(9, true);  // no such area
    EXPECT_EQ(shown(), "--v");
}

}  // namespace
}  // namespace vnta::editor
