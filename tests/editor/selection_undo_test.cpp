// The editor's selection (the modes, all/none/invert, expand, contract, the node mirror), its
// masks, and undo and redo of the selection, heights, ground types and grass.
#include <gtest/gtest.h>

#include <string>

#include "edit_world.hpp"
#include "editor/core/edit_state.hpp"
#include "editor/core/selection.hpp"
#include "editor/core/undo.hpp"
#include "sim/grass.hpp"

namespace vnta::editor {
namespace {

using test::EditWorld;
using test::HexSet;
using test::selected_hexes;

TEST(Selection, ModeFromTheShiftStateAndTheModesOnOneHex) {
    EXPECT_EQ(selection_mode_from_shift(0), selection_replace);
    EXPECT_EQ(selection_mode_from_shift(shift_key | shift_alt | shift_ctrl), selection_add);
    EXPECT_EQ(selection_mode_from_shift(shift_alt | shift_ctrl), selection_subtract);
    EXPECT_EQ(selection_mode_from_shift(shift_ctrl | shift_left), selection_toggle);
    EXPECT_EQ(selection_mode_from_shift(shift_left | shift_right | shift_double), selection_replace);

    EditWorld w(10, 12);
    thex& h = hex_rows[5][7];
    struct Case {
        uint8_t before;
        int32_t mode;
        uint8_t after;
    };
    const Case cases[] = {{0, 1, 1}, {6, 2, 7}, {7, 3, 6}, {1, 4, 0}, {0, 4, 1}, {1, 0, 1}, {1, 5, 1}};
    for (const Case& c : cases) {
        h.selection = c.before;
        set_hex_selection(7, 5, c.mode);
        EXPECT_EQ(h.selection, c.after) << int(c.before) << " mode " << c.mode;
    }
    set_hex_selection(0, 5, selection_add);  // off the map: nothing, no crash
    set_hex_selection(-1, -1, selection_add);
    set_hex_selection(3, 200, selection_add);
}

// On a 10 x 12 map: expand, contract and invert.
TEST(Selection, ExpandContractAndInvertOnATenByTwelveMap) {
    EditWorld w(10, 12);
    const int32_t all = test::hex_count();
    ASSERT_EQ(all, 120);
    struct Case {
        const char* what;
        HexSet before;
        void (*operation)();
        size_t after;
    };
    const Case cases[] = {
        {"expand an inner hex", {{7, 5}}, expand_selection, 7},
        {"expand the corner", {{0, 0}}, expand_selection, 3},  // (1, 0) and (1, 1) are its neighbours on the map
        {"expand the far corner", {{15, 11}}, expand_selection, 3},
        {"contract a 3-hex line", {{5, 5}, {6, 5}, {7, 5}}, contract_selection, 0},
        {"invert nothing", {}, [] { select_all_hexes(selection_toggle); }, 120},
        {"select none", {{5, 5}, {6, 6}}, [] { select_all_hexes(selection_subtract); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_selection();
        for (const auto& [x, y] : c.before) set_hex_selection(x, y, selection_add);
        c.operation();
        const HexSet after = selected_hexes();
        EXPECT_EQ(after.size(), c.after);
        for (const auto& hex : c.before)
            if (c.operation == expand_selection) EXPECT_TRUE(after.contains(hex));
        test::expect_nodes_mirror_selection();
    }
    // The seven of the inner hex are the hex and its six neighbours.
    clear_selection();
    set_hex_selection(7, 5, selection_add);
    expand_selection();
    EXPECT_EQ(selected_hexes(), (HexSet{{7, 4}, {8, 5}, {8, 6}, {7, 6}, {6, 5}, {6, 4}, {7, 5}}));
    // Everything selected: contract removes nothing (neighbours off the map do not count).
    select_all_hexes(selection_add);
    contract_selection();
    EXPECT_EQ(selected_hexes().size(), size_t(all));
    // A selected block loses only its rim.
    clear_selection();
    for (int32_t y = 3; y <= 7; ++y)
        for (int32_t x = 4; x <= 8; ++x) set_hex_selection(x + (y + 1) / 2 - 2, y, selection_add);
    const HexSet block = selected_hexes();
    contract_selection();
    for (const auto& [x, y] : selected_hexes()) {
        EXPECT_TRUE(block.contains({x, y}));
        for (int32_t d = 0; d < 6; ++d) EXPECT_TRUE(block.contains({x + hex_dx[d], y + hex_dy[d]})) << x << "," << y;
    }
    EXPECT_FALSE(selected_hexes().empty());
}

TEST(Selection, SnapshotAndRestoreOfTheSelection) {
    EditWorld w(10, 12);
    thexmask empty;
    snapshot_selection(empty);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_TRUE(empty.data.empty());

    const HexSet chosen = {{2, 2}, {6, 3}, {4, 7}};
    for (const auto& [x, y] : chosen) set_hex_selection(x, y, selection_add);
    thexmask mask;
    snapshot_selection(mask);
    EXPECT_EQ(mask.left, 2);
    EXPECT_EQ(mask.top, 2);
    EXPECT_EQ(mask.width, 5);
    EXPECT_EQ(mask.height, 6);
    EXPECT_EQ(mask.at(6, 3), 1);
    EXPECT_EQ(mask.at(2, 7), 0);  // (2, 7) is off the map: row 7 begins at column 4
    select_all_hexes(selection_add);
    restore_selection(mask);
    EXPECT_EQ(selected_hexes(), chosen);
    // A mask reaching beyond the map writes only its cells on the map.
    thexmask wide{-3, 9, 30, 6, std::vector<uint8_t>(180, 1)};
    restore_selection(wide);
    for (const auto& [x, y] : selected_hexes()) EXPECT_GE(y, 9);
    EXPECT_EQ(selected_hexes().size(), 30u);  // rows 9..11, ten hexes each
    restore_selection(empty);
    EXPECT_TRUE(selected_hexes().empty());
}

// Steps named "Step 1" .. "Step 21", each selecting one more hex of row 5 (of a map 30 wide).
void record_steps(int32_t count) {
    for (int32_t k = 1; k <= count; ++k) {
        push_selection_undo("Step " + std::to_string(k));
        set_hex_selection(3 + k, 5, selection_add);
        mirror_selection_to_nodes();
    }
}

TEST(Undo, TheTwentyFirstStepDropsTheOldestUndoAndRedoWalkTheLists) {
    EditWorld w(30, 12);
    record_steps(21);
    ASSERT_EQ(edit_state.undo_list.size(), 20u);
    EXPECT_EQ(edit_state.undo_list.front().caption, "Step 2");
    EXPECT_EQ(newest_undo_caption(), "Step 21");
    const HexSet after21 = selected_hexes();
    undo_step();
    const HexSet after20 = selected_hexes();
    EXPECT_EQ(after20.size(), 20u);
    undo_step();
    EXPECT_EQ(selected_hexes().size(), 19u);
    ASSERT_EQ(edit_state.redo_list.size(), 2u);
    EXPECT_EQ(newest_redo_caption(), "Step 20");
    redo_step();
    EXPECT_EQ(selected_hexes(), after20);  // the state after the step
    EXPECT_EQ(edit_state.redo_list.size(), 1u);  // one shorter
    EXPECT_EQ(newest_undo_caption(), "Step 20");
    test::expect_nodes_mirror_selection();
    redo_step();
    EXPECT_EQ(selected_hexes(), after21);
    redo_step();  // nothing left to redo
    EXPECT_EQ(selected_hexes(), after21);
    EXPECT_EQ(edit_state.undo_list.size(), 20u);
    // A new step empties the redo list; undoing everything stops at the oldest kept.
    undo_step();
    push_selection_undo("A caption longer than twenty characters");
    EXPECT_TRUE(edit_state.redo_list.empty());
    EXPECT_EQ(newest_undo_caption(), "A caption longer tha");
    for (int k = 0; k < 30; ++k) undo_step();
    EXPECT_TRUE(edit_state.undo_list.empty());
    EXPECT_EQ(selected_hexes().size(), 1u);  // the state before "Step 2"
}

// A heights step restores every row, on a map wider than it is high; ground types likewise.
TEST(Undo, HeightsAndGroundTypesComeBackOnEveryRow) {
    EditWorld w(160, 60);
    auto height_of = [](int32_t x, int32_t y) { return uint8_t((x * 7 + y * 13) % 256); };
    for_each_hex_xy([&](int32_t x, int32_t y, thex& h) {
        h.height = height_of(x, y);
        h.ground_type = uint8_t(1 + (x + y) % 5);
    });
    push_edit_undo("Heights");
    push_terrain_undo("Ground");
    thexmask box;
    snapshot_heights(box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.width, map_geometry->hex_last_col[59] + 1);
    EXPECT_EQ(box.height, 60);
    for_each_hex_xy([](int32_t, int32_t, thex& h) {
        h.height = 0;
        h.ground_type = 1;
    });
    undo_step();  // the ground types
    undo_step();  // the heights
    int32_t wrong = 0;
    for_each_hex_xy([&](int32_t x, int32_t y, thex& h) {
        if (h.height != height_of(x, y) || h.ground_type != 1 + (x + y) % 5) ++wrong;
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(hex_rows[59][map_geometry->hex_last_col[59]].height,
              height_of(map_geometry->hex_last_col[59], 59));
}

// 255 is a height like any other: undo and redo write it back.
TEST(Undo, AHexRaisedTo255KeepsItThroughUndoAndRedo) {
    EditWorld w(10, 12);
    thex& h = hex_rows[4][6];
    h.height = 254;
    push_edit_undo("Change Height Value");
    h.height = 255;
    undo_step();
    EXPECT_EQ(h.height, 254);
    redo_step();
    EXPECT_EQ(h.height, 255);
    push_edit_undo("Change Height Value");
    h.height = 254;
    undo_step();
    EXPECT_EQ(h.height, 255);
}

TEST(Undo, GrassStepsAndARestoreThatStopsAtTheSnapshotsEnd) {
    EditWorld w(10, 12);
    const tmapgeometry* m = map_geometry;
    int32_t k = 0;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r)
        for (int32_t c = m->node_first_col[size_t(r)]; c <= m->node_last_col[size_t(r)]; ++c, ++k) {
            node_rows[r][c].grass1 = uint8_t(k);
            node_rows[r][c].grass2 = uint8_t(k * 3);
            node_rows[r][c].grass_flags = uint8_t(k * 5 & 0xFE);
        }
    tgrasssnapshot snapshot;
    snapshot_grass(snapshot);
    EXPECT_EQ(snapshot.bytes.size(), size_t(k) * 3);
    push_grass_undo("Grass Tool");
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r)
        for (int32_t c = m->node_first_col[size_t(r)]; c <= m->node_last_col[size_t(r)]; ++c)
            set_node_grass_amount(node_rows[r][c], 127);
    undo_step();
    tgrasssnapshot after;
    snapshot_grass(after);
    EXPECT_EQ(after.bytes, snapshot.bytes);
    // A shorter snapshot writes its nodes and leaves the rest.
    tgrasssnapshot part{{1, 2, 3, 4, 5}};
    restore_grass(part);
    const tnode& first = node_rows[m->first_node_row][m->node_first_col[size_t(m->first_node_row)]];
    EXPECT_EQ(first.grass1, 1);
    EXPECT_EQ(first.grass2, 2);
    EXPECT_EQ(first.grass_flags, 3);
    snapshot_grass(after);
    EXPECT_TRUE(std::equal(after.bytes.begin() + 3, after.bytes.end(), snapshot.bytes.begin() + 3));
}

TEST(Undo, AReplacedMapEmptiesBothListsAndRebuildsTheNodeCopies) {
    EditWorld w(30, 12);
    record_steps(3);
    undo_step();
    for_each_hex_xy([](int32_t, int32_t y, thex& h) { h.selection = y == 4 ? 1 : 0; });  // as a loaded map brings it
    edit_state_map_replaced();
    EXPECT_TRUE(edit_state.undo_list.empty());
    EXPECT_TRUE(edit_state.redo_list.empty());
    test::expect_nodes_mirror_selection();
    const HexSet loaded = selected_hexes();
    undo_step();
    redo_step();
    EXPECT_EQ(selected_hexes(), loaded);
}

}  // namespace
}  // namespace vnta::editor
