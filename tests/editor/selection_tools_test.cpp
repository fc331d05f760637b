// The selection tools on small flat maps: the hand's walk, the lasso's polygon, the magic wand by
// layer, and the move tool with the clipboard calls it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_world.hpp"
#include "editor/core/edit_state.hpp"
#include "editor/core/selection_tools.hpp"

namespace vnta::editor {
namespace {

using test::centre_of;
using test::EditWorld;
using test::HexSet;
using test::selected_hexes;

void press(int32_t x, int32_t y, tshiftstate shift = 0) {
    const auto [px, py] = centre_of(x, y);
    hand_select(px, py, shift, false);
}

TEST(HandTool, PressSelectsTheHexADragWalksToThePixel) {
    EditWorld w(20, 20);
    set_hex_selection(15, 15, selection_add);
    press(6, 5);
    EXPECT_EQ(selected_hexes(), (HexSet{{6, 5}}));  // replace cleared (15, 15)
    const auto [px, py] = centre_of(10, 5);
    hand_select(px, py, 0, true);
    EXPECT_EQ(selected_hexes(), (HexSet{{6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}}));
    EXPECT_EQ(selection_tools.hand_x, 10);
    test::expect_nodes_mirror_selection();
    // Down the rows: each step one neighbour, no hex skipped.
    const auto [qx, qy] = centre_of(10, 9);
    hand_select(qx, qy, 0, true);
    EXPECT_TRUE(selected_hexes().contains({10, 9}));
    EXPECT_EQ(selected_hexes().size(), 9u);
    // Shift adds to what is there, Alt takes away.
    press(12, 12, shift_key);
    EXPECT_EQ(selected_hexes().size(), 10u);
    press(8, 5, shift_alt);
    const auto [rx, ry] = centre_of(9, 5);
    hand_select(rx, ry, shift_alt, true);
    EXPECT_FALSE(selected_hexes().contains({8, 5}));
    EXPECT_FALSE(selected_hexes().contains({9, 5}));
    EXPECT_TRUE(selected_hexes().contains({10, 5}));
}

// A pixel half-way between two hexes: the walk steps over and would step straight back; it stops.
TEST(HandTool, ADragThatOvershootsAndTurnsBackStops) {
    EditWorld w(20, 20);
    press(6, 5);
    const auto [ax, ay] = centre_of(6, 5);
    const auto [bx, by] = centre_of(7, 5);
    hand_select((ax + bx) / 2, (ay + by) / 2, 0, true);
    EXPECT_EQ(selected_hexes(), (HexSet{{6, 5}, {7, 5}}));
    EXPECT_EQ(selection_tools.hand_x, 7);
    EXPECT_EQ(selection_tools.hand_y, 5);
    // The next drag event starts afresh and may walk back.
    const auto [cx, cy] = centre_of(5, 5);
    hand_select(cx, cy, 0, true);
    EXPECT_EQ(selected_hexes(), (HexSet{{5, 5}, {6, 5}, {7, 5}}));
}

TEST(HandTool, APressOffTheMapSelectsNothingNorDoItsDrags) {
    EditWorld w(20, 20);
    set_hex_selection(4, 4, selection_add);
    hand_select(-500, -500, 0, false);
    EXPECT_TRUE(selected_hexes().empty());
    const auto [px, py] = centre_of(6, 5);
    hand_select(px, py, 0, true);
    EXPECT_TRUE(selected_hexes().empty());
}

TEST(Lasso, TheInsideTestCountsCrossingsAndTakesTheBorder) {
    const std::vector<std::pair<int32_t, int32_t>> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        int32_t x, y;
        bool inside;
    };
    const Case cases[] = {
        {5, 5, true},   {0, 5, true},  {10, 5, true},  // on the left and right edges
        {5, 0, true},                                  // on the top edge (the vertical edges cross there)
        {5, 10, false},                                // the bottom row: no edge has y1 <= 10 < y2
        {-1, 5, false}, {11, 5, false}, {5, -1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(point_in_lasso(square, c.x, c.y), c.inside) << c.x << "," << c.y;
    const std::vector<std::pair<int32_t, int32_t>> triangle = {{0, 0}, {20, 10}, {0, 20}};
    EXPECT_TRUE(point_in_lasso(triangle, 10, 5));  // on the slanted edge
    EXPECT_TRUE(point_in_lasso(triangle, 5, 10));
    EXPECT_FALSE(point_in_lasso(triangle, 15, 3));
    EXPECT_FALSE(point_in_lasso({{3, 3}}, 3, 3));  // one point encloses nothing
}

TEST(Lasso, APolygonThroughAHexCentreSelectsThatHex) {
    EditWorld w(20, 20);
    const auto [cx, cy] = centre_of(8, 6);
    // A box whose left edge runs through the centre of (8, 6) and reaches to (10, 6).
    lasso_begin(cx, cy - 8, 0);
    lasso_add_point(cx + 60, cy - 8);
    lasso_add_point(cx + 60, cy + 8);
    lasso_add_point(cx, cy + 8);
    lasso_finish();
    EXPECT_EQ(selected_hexes(), (HexSet{{8, 6}, {9, 6}, {10, 6}}));
    test::expect_nodes_mirror_selection();
    // A vertex on the centre, the polygon reaching away from it.
    lasso_begin(cx, cy, shift_key);
    lasso_add_point(cx - 5, cy + 40);
    lasso_add_point(cx + 5, cy + 40);
    lasso_finish();
    EXPECT_EQ(selected_hexes(), (HexSet{{8, 6}, {9, 6}, {10, 6}, {9, 8}}));
    // Points after the 10,000th are ignored.
    lasso_begin(0, 0, 0);
    for (int32_t k = 0; k < 10'050; ++k) lasso_add_point(k % 300, k / 300);
    EXPECT_EQ(selection_tools.lasso.size(), lasso_point_capacity);
}

// Ground type 3 on two blobs of a 20 x 20 map, the rest type 1.
void two_blobs() {
    for (const auto& [x, y] : HexSet{{5, 5}, {6, 5}, {6, 6}, {7, 6}, {14, 12}, {15, 12}}) hex_rows[y][x].ground_type = 3;
}

void wand(int32_t x, int32_t y, bool all, tshiftstate shift = 0, bool check_height = true, bool check_slopes = false) {
    const auto [px, py] = centre_of(x, y);
    magic_wand_select(px, py, shift, all, check_height, check_slopes);
}

TEST(MagicWand, SimilarHexesByLayerConnectedOrAllOverTheMap) {
    EditWorld w(20, 20);
    two_blobs();
    editor_state.current_layer = layer_terrain;
    wand(6, 5, false);
    EXPECT_EQ(selected_hexes(), (HexSet{{5, 5}, {6, 5}, {6, 6}, {7, 6}}));
    test::expect_nodes_mirror_selection();
    wand(6, 5, true);
    EXPECT_EQ(selected_hexes().size(), 6u);
    wand(15, 12, false, shift_alt);  // subtract the second blob
    EXPECT_EQ(selected_hexes(), (HexSet{{5, 5}, {6, 5}, {6, 6}, {7, 6}}));
    // The grass, environment and unit layers know no similar hex.
    for (const int32_t layer : {layer_grass, layer_environment, layer_units}) {
        SCOPED_TRACE(layer);
        editor_state.current_layer = layer;
        wand(6, 5, false);
        EXPECT_EQ(selected_hexes(), (HexSet{{6, 5}}));
        wand(6, 5, true);
        EXPECT_TRUE(selected_hexes().empty());
    }
    // Heights, with and without the height check and with the slopes.
    editor_state.current_layer = layer_height;
    hex_rows[5][5].height = 4;
    hex_rows[5][6].height = 4;
    hex_rows[5][6].slope = 2 * 8 + 1;
    wand(5, 5, false);
    EXPECT_EQ(selected_hexes(), (HexSet{{5, 5}, {6, 5}}));
    wand(5, 5, false, 0, true, true);
    EXPECT_EQ(selected_hexes(), (HexSet{{5, 5}}));
    wand(5, 5, true, 0, false, false);
    EXPECT_EQ(selected_hexes().size(), size_t(test::hex_count()));
    // Water levels; the info layer by the selection itself.
    editor_state.current_layer = layer_water;
    hex_rows[8][9].water_level = 7;
    wand(9, 8, false);
    EXPECT_EQ(selected_hexes(), (HexSet{{9, 8}}));
    editor_state.current_layer = layer_info;
    wand(9, 8, false, shift_ctrl);  // toggle: the selected hex and all selected hexes connected to it
    EXPECT_TRUE(selected_hexes().empty());
    magic_wand_select(-300, -300, 0, true, true, false);  // off the map: the replace clears, nothing is taken
    EXPECT_TRUE(selected_hexes().empty());
}

// A uniform map of 32,000 hexes: the fill reaches every one.
TEST(MagicWand, AUniformMapOf160By200SelectsAllItsHexes) {
    EditWorld w(160, 200);
    editor_state.current_layer = layer_terrain;
    wand(80, 100, false);
    EXPECT_EQ(selected_hexes().size(), 32'000u);
}

TEST(MoveSelection, MovesTheSelectionByTheHexesTheMouseMoved) {
    EditWorld w(10, 12);
    int copies = 0, bulldozes = 0;
    std::vector<std::string> pastes;
    editor_entries.copy_selection_to_clipboard = [&copies](int32_t& x, int32_t& y) {
        ++copies;
        x = 4;
        y = 2;
    };
    editor_entries.bulldoze_selection = [&bulldozes] { ++bulldozes; };
    editor_entries.paste_clipboard = [&pastes](int32_t x, int32_t y, bool terrain) {
        pastes.push_back(std::to_string(x) + "," + std::to_string(y) + (terrain ? " terrain" : " objects") +
                         (edit_state.copy_units ? " units" : ""));
    };
    for (const auto& [x, y] : HexSet{{5, 4}, {6, 4}, {8, 10}, {9, 11}}) set_hex_selection(x, y, selection_add);
    // One row down, without keys: the selection moves, the bottom row's hex is lost.
    auto [sx, sy] = centre_of(5, 4);
    move_selection_begin(sx, sy, 0);
    auto [dx, dy] = centre_of(5, 5);
    move_selection_drag(dx, dy);
    EXPECT_EQ(selected_hexes(), (HexSet{{5, 5}, {6, 5}, {8, 11}}));
    test::expect_nodes_mirror_selection();
    move_selection_drag(-100, 5000);  // below the map: nothing
    EXPECT_EQ(selected_hexes().size(), 3u);
    move_selection_end(dx, dy, 0);
    EXPECT_EQ(copies + bulldozes + int(pastes.size()), 0);
    // Alt: copy, bulldoze, and a paste with the terrain two columns right of the origin.
    std::tie(sx, sy) = centre_of(5, 5);
    move_selection_begin(sx, sy, shift_alt);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(bulldozes, 1);
    EXPECT_EQ(edit_state.clipboard_origin_x, 4);
    std::tie(dx, dy) = centre_of(7, 5);
    move_selection_drag(dx, dy);
    EXPECT_EQ(selected_hexes(), (HexSet{{7, 5}, {8, 5}, {10, 11}}));
    move_selection_end(dx, dy, shift_alt);
    EXPECT_EQ(pastes, (std::vector<std::string>{"6,2 terrain"}));
    // Ctrl: units, objects and sources only, one row down (row 3 begins one column further right),
    // the copy-units setting taken as on for that paste alone.
    std::tie(sx, sy) = centre_of(7, 5);
    move_selection_begin(sx, sy, shift_ctrl);
    EXPECT_EQ(bulldozes, 1);
    std::tie(dx, dy) = centre_of(8, 6);
    move_selection_drag(dx, dy);
    move_selection_end(dx, dy, shift_ctrl);
    EXPECT_EQ(pastes.back(), "6,3 objects units");
    EXPECT_FALSE(edit_state.copy_units);
    // Nothing copied: the origin is off the map and nothing is pasted.
    editor_entries.copy_selection_to_clipboard = [](int32_t& x, int32_t& y) { x = y = -1; };
    move_selection_begin(dx, dy, shift_key);
    move_selection_end(dx, dy, shift_key);
    EXPECT_EQ(pastes.size(), 2u);
}

}  // namespace
}  // namespace vnta::editor
