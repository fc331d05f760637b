// The main window's edit commands as their menu items run them: the selection commands with their
// undo steps and the menus they leave, the area commands, the unreachable marks, the water
// correction, the border grass, and the layer switches.
#include <gtest/gtest.h>

#include <string>

#include "edit_world.hpp"
#include "editor/core/area_edit.hpp"
#include "editor/core/edit_commands.hpp"
#include "editor/core/editor_menus.hpp"
#include "render/map_view.hpp"
#include "platform/text_encoding.hpp"
#include "sim/grass.hpp"

namespace vnta::editor {
namespace {

using test::EditWorld;
using test::HexSet;
using test::selected_hexes;

// The edit world with the commands installed, as the main window installs them.
class EditCommands : public ::testing::Test {
protected:
    EditCommands() : world_(10, 12) { install_edit_commands(); }
    ~EditCommands() override { remove_edit_commands(); }

    // The menus as the main window's refresh would set them now.
    static tmenumodel menus() {
        tmenufacts facts;
        facts.mission_loaded = true;
        const tselectionscan scan = scan_hex_selection();
        facts.some_selected = scan.some_selected;
        facts.all_selected = scan.all_selected;
        editor_entries.menu_facts(facts);
        editor_state.edit_mode = true;
        return editor_menu_model(editor_state, facts);
    }
    static std::string caption(const char* item) {
        const tmenumodel model = menus();
        return platform::utf16_to_utf8(model.at(item).caption.value_or(u"?"));
    }
    static bool enabled(const char* item) { return menus().at(item).enabled.value_or(true); }

    EditWorld world_;
};

TEST_F(EditCommands, SelectionCommandsRecordTheirStepsAndTheMenusFollow) {
    EXPECT_FALSE(enabled("IUndo"));
    EXPECT_EQ(caption("IUndo"), "&Undo");
    ASSERT_TRUE(run_editor_command("ISelectInvert"));  // nothing selected: the whole map
    EXPECT_EQ(selected_hexes().size(), 120u);
    EXPECT_EQ(caption("IUndo"), "&Undo Invert Selection");
    EXPECT_TRUE(enabled("IUndo"));
    EXPECT_FALSE(enabled("ISelectAll"));
    EXPECT_TRUE(enabled("ISelectNone"));
    EXPECT_TRUE(edit_state.all_selected);
    struct Step {
        const char* item;
        const char* caption;
        size_t selected;
    };
    clear_selection();
    set_hex_selection(7, 5, selection_add);
    const Step steps[] = {
        {"ISelectExpand", "Expand Selection", 7},
        {"ISelectContract", "Contract Selection", 1},
        {"ISelectAll", "Select All", 120},
        {"ISelectNone", "Select None", 0},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(run_editor_command(s.item)) << s.item;
        EXPECT_EQ(selected_hexes().size(), s.selected) << s.item;
        EXPECT_EQ(newest_undo_caption(), s.caption);
    }
    run_editor_command("IUndo");
    EXPECT_EQ(selected_hexes().size(), 120u);
    EXPECT_EQ(caption("IRedo"), "&Redo Select None");
    run_editor_command("IRedo");
    EXPECT_TRUE(selected_hexes().empty());
    // Hide and show: the overlay's flag and the item's caption.
    EXPECT_EQ(caption("ISelectHide"), "&Hide");
    run_editor_command("ISelectHide");
    EXPECT_FALSE(editor_view_state.selection_shown);
    EXPECT_EQ(caption("ISelectHide"), "S&how");
    // The commands go with the main window.
    remove_edit_commands();
    EXPECT_FALSE(run_editor_command("IUndo"));
    install_edit_commands();
}

TEST_F(EditCommands, UnreachableMarksOnTheSelectedHexes) {
    set_hex_selection(4, 4, selection_add);
    set_hex_selection(5, 4, selection_add);
    run_editor_command("ISetUnreachable");
    EXPECT_EQ(hex_rows[4][4].unreachable_mark, 1);
    EXPECT_EQ(hex_rows[4][6].unreachable_mark, 0);
    EXPECT_FALSE(newest_undo_caption());
    clear_selection();
    set_hex_selection(5, 4, selection_add);
    run_editor_command("ISetReachable");
    EXPECT_EQ(hex_rows[4][4].unreachable_mark, 1);
    EXPECT_EQ(hex_rows[4][5].unreachable_mark, 0);
}

TEST_F(EditCommands, AreaItemsByTheirTags) {
    set_hex_selection(4, 4, selection_add);
    set_hex_selection(5, 4, selection_add);
    new_area();
    clear_selection();
    set_hex_selection(8, 8, selection_add);
    run_editor_command("ISelectArea");  // replaces
    EXPECT_EQ(selected_hexes(), (HexSet{{4, 4}, {5, 4}}));
    EXPECT_EQ(newest_undo_caption(), "Select Area");
    clear_selection();
    set_hex_selection(8, 8, selection_add);
    run_editor_command("IAddAreaToSelection");  // keeps the old selection
    EXPECT_EQ(selected_hexes(), (HexSet{{4, 4}, {5, 4}, {8, 8}}));
    run_editor_command("ISubAreaFromSelection");
    EXPECT_EQ(selected_hexes(), (HexSet{{8, 8}}));
    run_editor_command("ICombineAreaWithSelection");
    EXPECT_EQ(selected_hexes(), (HexSet{{4, 4}, {5, 4}, {8, 8}}));
    // "Add S&election to Area": the selection as it was, the area grown, the page refreshed.
    int refreshed = 0;
    editor_entries.refresh_area_page = [&refreshed] { ++refreshed; };
    clear_selection();
    set_hex_selection(8, 8, selection_add);
    const size_t steps = edit_state.undo_list.size();
    run_editor_command("IAddSelectionToArea");
    EXPECT_EQ(selected_hexes(), (HexSet{{8, 8}}));
    EXPECT_TRUE(hex_in_area(1, 8, 8));
    EXPECT_TRUE(hex_in_area(1, 4, 4));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(edit_state.undo_list.size(), steps);
    run_editor_command("ISubSelectionFromArea");
    EXPECT_FALSE(hex_in_area(1, 8, 8));
    run_editor_command("IRedefineArea");
    EXPECT_TRUE(hex_in_area(1, 8, 8));
    EXPECT_FALSE(hex_in_area(1, 4, 4));
    EXPECT_EQ(refreshed, 3);
    // Without a current area the items do nothing.
    active_area = 0;
    run_editor_command("ISelectArea");
    run_editor_command("ICombineSelectionWithArea");
    EXPECT_EQ(selected_hexes(), (HexSet{{8, 8}}));
    EXPECT_EQ(refreshed, 3);
}

TEST_F(EditCommands, WaterCorrectionByTheDeepWaterDepth) {
    struct Case {
        int32_t x, y;
        uint8_t height, water, ground;  // before
        uint8_t water_after, ground_after;
    };
    const Case cases[] = {
        {3, 3, 10, 18, 1, 18, 5},  // exactly 8 deep: shallow
        {4, 3, 10, 19, 1, 19, 4},  // one more: deep
        {5, 3, 10, 5, 2, 0, 2},    // water below the ground goes
        {6, 3, 10, 10, 2, 10, 2},  // level with the ground: no water
        {7, 3, 0, 1, 3, 1, 5},
    };
    auto lay = [&cases] {
        for (const Case& c : cases) {
            thex& h = hex_rows[c.y][c.x];
            h.height = c.height;
            h.water_level = c.water;
            h.ground_type = c.ground;
        }
    };
    lay();
    run_editor_command("ICorrectWater");
    for (const Case& c : cases) {
        EXPECT_EQ(hex_rows[c.y][c.x].water_level, c.water_after) << c.x;
        EXPECT_EQ(hex_rows[c.y][c.x].ground_type, c.ground_after) << c.x;
    }
    EXPECT_FALSE(newest_undo_caption());
    // With a selection only the selected hexes change.
    lay();
    set_hex_selection(4, 3, selection_add);
    set_hex_selection(5, 3, selection_add);
    edit_state.deep_water_depth = 20;
    run_editor_command("ICorrectWater");
    EXPECT_EQ(hex_rows[3][3].ground_type, 1);
    EXPECT_EQ(hex_rows[3][4].ground_type, 5);
    EXPECT_EQ(hex_rows[3][5].water_level, 0);
    EXPECT_EQ(hex_rows[3][7].ground_type, 3);
}

// Every node grass-covered, the cells beside the grid marked. On a map one row high the neighbour
// below the first row lies off the map, and some of its nodes outside the grid.
TEST(BorderGrass, ClearedOnTheFourEdgesOnlyAndNothingOutsideTheGrid) {
    for (const auto& [width, height] : {std::pair{40, 60}, std::pair{5, 1}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        EditWorld w(width, height);
        const tmapgeometry* m = map_geometry;
        constexpr uint8_t sentinel = 0xA5;
        for (int32_t r = 0; r < map_node_rows; ++r) {
            tnode* row = m->node_rows[size_t(r)];
            if (!row) continue;
            for (int32_t c = 0; c < map_node_columns; ++c) {
                tnode& n = row[c];
                if (node_outside_map(c, r)) {
                    n.grass1 = n.grass2 = n.grass_flags = sentinel;
                    continue;
                }
                set_node_grass_amount(n, 100);
                n.grass_flags = 3 << 1;  // grass kind 3
            }
        }
        remove_border_grass();
        // The ring of hexes at the border and the one inside it; every cleared node is one of theirs.
        HexSet near_border;
        for_each_hex_xy([&near_border](int32_t x, int32_t y, thex&) {
            for (int32_t d = 0; d < 6; ++d) {
                if (!hex_outside_map(x + hex_dx[d], y + hex_dy[d])) continue;
                near_border.emplace(x, y);
                for (int32_t e = 0; e < 6; ++e) near_border.emplace(x + hex_dx[e], y + hex_dy[e]);
            }
        });
        int32_t cleared = 0, outside_written = 0;
        for (int32_t r = 0; r < map_node_rows; ++r) {
            const tnode* row = m->node_rows[size_t(r)];
            if (!row) continue;
            for (int32_t c = 0; c < map_node_columns; ++c) {
                const tnode& n = row[c];
                if (node_outside_map(c, r)) {
                    if (n.grass1 != sentinel || n.grass2 != sentinel || n.grass_flags != sentinel) ++outside_written;
                    continue;
                }
                if (node_grass_amount(n) == 100) continue;
                ++cleared;
                EXPECT_EQ(node_grass_amount(n), 0);
                EXPECT_EQ(n.grass_flags >> 1, 0) << "grass kind";
                int32_t hx = 0, hy = 0;
                node_to_hex_rounded(c, r, hx, hy);
                bool owned = false;
                for (int32_t d = 0; d <= 6 && !owned; ++d) owned = near_border.contains({hx + hex_dx[d], hy + hex_dy[d]});
                EXPECT_TRUE(owned) << "node " << c << "," << r;
            }
        }
        EXPECT_EQ(outside_written, 0);
        EXPECT_GT(cleared, 0);
        // The centre node of every hex of the four edges lost its grass.
        for_each_hex_xy([m](int32_t x, int32_t y, thex&) {
            const size_t row = size_t(y);
            if (y != m->first_hex_row && y != m->last_hex_row && x != m->hex_first_col[row] &&
                x != m->hex_last_col[row])
                return;
            int32_t c = 0, r = 0;
            hex_to_node(x, y, c, r);
            EXPECT_EQ(node_grass_amount(node_rows[r][c]), 0) << "hex " << x << "," << y;
        });
        if (height < 60) continue;
        int32_t c = 0, r = 0;
        hex_to_node(20, 30, c, r);
        EXPECT_EQ(node_grass_amount(node_rows[r][c]), 100);
    }
}

TEST(LayerSwitches, EachSwitchIsItsLayerHidden) {
    EditWorld w(6, 6);
    for (int32_t hidden = 0; hidden <= layer_count; ++hidden) {
        SCOPED_TRACE(hidden);
        for (int32_t layer = 1; layer <= layer_count; ++layer) editor_state.layer_visible[layer] = layer != hidden;
        apply_layer_visibility();
        const bool switches[layer_count + 1] = {false,
                                                flat_view,
                                                view_switches.no_ground_image,
                                                view_switches.no_grass,
                                                view_switches.hide_environment,
                                                view_switches.hide_units,
                                                editor_view_state.hide_info_overlay,
                                                editor_view_state.hide_water_overlay};
        for (int32_t layer = 1; layer <= layer_count; ++layer) EXPECT_EQ(switches[layer], layer == hidden) << layer;
    }
    init_edit_state();  // the start: all shown but the water
    EXPECT_TRUE(editor_view_state.hide_water_overlay);
    EXPECT_FALSE(flat_view);
    EXPECT_EQ(editor_state.current_layer, layer_terrain);
    EXPECT_EQ(editor_state.current_tool, 0);
    view_switches = {};
}

}  // namespace
}  // namespace vnta::editor
