// The map pointer on a small flat map with its screen sectors: the order every command kind
// writes, sequences of pointer events and what they queue, picking, and the cursor chosen.
#include "screen/map_pointer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "base/language_texts.hpp"
#include "render/map_view.hpp"
#include "render/screen_sectors.hpp"
#include "save/world_state.hpp"
#include "sim/game_strings.hpp"
#include "sim/order_encoders.hpp"
#include "sim/selection.hpp"
#include "sim/view_scroll.hpp"
#include "support/fake_clock.hpp"
#include "support/test_world.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/game_screen_state.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/input_state.hpp"
#include "world/screen_geometry.hpp"
#include "world/task_list.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {
namespace {

using test::TestWorld;

struct Marker {
    int32_t x, y, col, row;
    pjednotka unit;
    int32_t kind;
    bool operator==(const Marker&) const = default;
};
std::vector<Marker> markers;

// The side's messages shown: text and time.
struct Message {
    std::u16string text;
    int32_t ms;
    bool operator==(const Message&) const = default;
};
std::vector<Message> messages;

// Own soldiers, an engineer, an enemy, a driven vehicle, a depot and crates on a flat map; the
// view's origin is (0, 0), so window pixels are map pixels.
struct World {
    TestWorld world{50, 40};
    pjednotka soldier, other, engineer, enemy, vehicle, depot, crate;

    World() {
        your_side = 1;
        side_attitudes[1][2] = side_attitudes[2][1] = att_enemy;
        soldier = world.person(10, 10, 1);
        other = world.person(14, 10, 1);
        engineer = world.person(10, 20, 1, class_engineer);
        enemy = world.person(18, 10, 2);
        vehicle = world.vehicle(22, 14, 0, 1);
        world.driver_for(vehicle);
        depot = world.building(30, 20, 0, 1, b_depot);
        depot->cargo_kind = 3;  // its carriers bring xenorium
        crate = world.crate(10, 15, mat_cans, 3);
        for (int32_t id = 1; id <= jednotky_max_id; ++id)
            if (pjednotka u = unit_by_id(id)) hex_screen_xy(u->x, u->y, u->screen_x, u->screen_y);
        hex_screen_xy(crate->x, crate->y, crate->screen_x, crate->screen_y);
        rebuild_screen_sectors();
        view = tview{};
        view.width2 = 800;
        view.height2 = 600;
        init_selection_groups();
        init_input_state();
        reset_pointer_state();
        clear_game_strings();
        markers.clear();
        messages.clear();
        game_message_hook = [](std::u16string_view text, int32_t ms, int32_t) { messages.push_back({std::u16string(text), ms}); };
        map_pointer_hooks.add_click_marker = [](int32_t x, int32_t y, int32_t col, int32_t row, pjednotka unit, int32_t kind) {
            markers.push_back({x, y, col, row, unit, kind});
        };
    }
    ~World() {
        map_pointer_hooks = tmappointerhooks{};
        game_message_hook = nullptr;
        clear_game_strings();
        free_screen_sectors();
        ingame_video = false;
        init_input_state();
    }
    static std::vector<std::string> queued() {
        std::vector<std::string> out;
        for (const tgamestringitem* item = order_queue_head; item; item = item->next) out.push_back(item->text);
        return out;
    }
    static std::pair<int32_t, int32_t> pixel(int32_t x, int32_t y) {
        int32_t px = 0, py = 0;
        hex_screen_xy(x, y, px, py);
        return {px, py};
    }
    // A press and release of a button at the hex (flags: modifiers).
    static void click_hex(int32_t x, int32_t y, uint32_t button, uint32_t mods = 0) {
        const auto [px, py] = pixel(x, y);
        map_pointer_event(px, py, mods | button);
        map_pointer_event(px, py, mods);
    }
    void lead(pjednotka u) {
        select_unit(u, 0, false);
        ASSERT_EQ(info_unit, u);
    }
};

// The order of every command kind at a unit or a hex, as queued (the tick field and the mode
// letter first), and the click marker it leaves. The selection is the soldier alone.
TEST(MapPointer, EveryCommandKindWritesItsOrder) {
    struct Row {
        int32_t kind;
        const char* target;  // a unit of the world, or "" for the hex (12, 12)
        uint32_t mods;
        const char* expected;
        int32_t marker;  // 0: none
    };
    const std::vector<Row> rows = {
        {1, "", 0, ">M0002:0001,0002 to:0012,0012 ", 1},
        {1, "", input_shift, "+M0002:0001,0002 to:0012,0012 ", 1},
        {1, "", input_ctrl, ">M0001:0001 to:0012,0012 ", 1},
        {1, "other", 0, ">\x82" "0002:0001,0002 unit:0002 ", 3},
        {1, "crate", 0, ">c0002:0001,0002 to:0010,0015 ", 3},
        {2, "enemy", 0, ">A0002:0001,0002 unit:0004 ", 2},
        {2, "", 0, ">a0002:0001,0002 to:0012,0012 ", 2},
        {2, "depot_hex", 0, ">|0002:0001,0002 to:0030,0020 ", 2},
        {3, "other", 0, ">L0002:0001,0002 unit:0002 ", 3},
        {4, "vehicle", 0, ">R0002:0001,0002 unit:0005 ", 3},
        {5, "", 0, ">B0002:0001,0002 to:0012,0012 unitcr:0004,0003 ", 2},
        {6, "depot", 0, ">r0002:0001,0002 unit:0007 ", 3},
        {7, "enemy_hex", 0, ">p0002:0001,0002 unit:0004  x:0018  y:0010 0 ", 2},
        {8, "", 0, ">p0002:0001,0002 unit:0000  x:0012  y:0012 1 ", 2},
        {9, "vehicle", 0, ">l0002:0001,0002 unit:0005  par:0000 ", 0},
        {11, "enemy", 0, ">T0002:0001,0002 unit:0004  to:0000,0000 ", 3},
        {11, "", 0, ">T0002:0001,0002 unit:0000  to:0012,0012 ", 1},
        {12, "depot", 0, "><0002:0001,0002 unit:0007  par:0001 ", 3},
        {12, "crate_hex", 0, ">N0002:0001,0002 to:0010,0015 ", 3},
        {15, "crate_hex", 0, ">N0002:0001,0002 to:0010,0015 ", 3},
        {16, "", 0, ">%0002:0001,0002 to:0012,0012 ", 2},
        {17, "", 0, ">&0002:0001,0002 to:0012,0012 ", 2},
        {18, "other", 0, ">O0002:0001,0002 unit:0002 ", 3},
        {19, "vehicle", 0, ">\x84" "0002:0001,0002 unit:0005 ", 3},
        {20, "vehicle", 0, ">E0002:0001,0002 unit:0005 ", 3},
        {21, "depot", 0, ">\x86" "0002:0001,0002 unit:0007 ", 3},
        {22, "", 0, ">c0002:0001,0002 to:0012,0012 ", 3},
        {23, "other", 0, ">\x87" "0002:0001,0002 unit:0002 ", 3},
        {24, "vehicle", 0, ">\x88" "0002:0001,0002 unit:0005 ", 1},
        {26, "", 0, ">e0002:0001,0002 to:0012,0012  par:0009 ", 2},
        {28, "depot", 0, ">\x89" "0002:0001,0002 unit:0007 ", 3},
        {29, "vehicle", 0, ">h0002:0001,0002 unit:0005 ", 2},
        {31, "depot", 0, "><0002:0001,0002 unit:0007  par:0003 ", 3},
        {31, "vehicle", 0, "><0002:0001,0002 unit:0005  par:0005 ", 3},
        {34, "enemy", 0, ">t0002:0001,0002 unit:0004 ", 2},
        {35, "vehicle", 0, ">\x8a" "0002:0001,0002 unit:0005 ", 3},
        {37, "depot", 0, ">Y0002:0001,0002 unit:0007 ", 2},
        {38, "depot", 0, ">Q0002:0001,0002 unit:0007 ", 2},
        {40, "", 0, ">q0002:0001,0002 to:0012,0012  par:0009 ", 2},
        {41, "", 0, ">X0002:0001,0002 to:0012,0012  par:0003 ", 2},
        {42, "vehicle", 0, ">\x8b" "0002:0001,0002 unit:0005 ", 3},
        {45, "", 0, ">|0002:0001,0002 to:0012,0012 ", 2},
        {46, "vehicle", 0, ">50002:0001,0002 unit:0005  par:0000 ", 0},
        {47, "vehicle", 0, ">60002:0001,0002 unit:0005 ", 0},
        {48, "", 0, ">70002:0001,0002 to:0000,0000  par:0009 ", 3},
        {49, "depot", 0, ">]0002:0001,0002 unit:0007 ", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + row.target + " " + std::to_string(row.mods));
        World w;
        w.lead(w.soldier);
        select_unit(w.other, input_shift, false);
        game_tick = 7;
        pointer_state.flags = row.mods;
        pointer_state.map_x = 123;
        pointer_state.map_y = 45;
        pending_command_choice = 9;
        ghost_state.def = 4;
        placement_cursor.dir = 3;
        const std::string t = row.target;
        pjednotka unit = t == "other" ? w.other : t == "crate" ? w.crate : t == "enemy" ? w.enemy
                       : t == "vehicle" ? w.vehicle : t == "depot" ? w.depot : nullptr;
        int32_t x = unit ? unit->x : 12, y = unit ? unit->y : 12;
        if (t == "depot_hex") x = w.depot->x, y = w.depot->y;
        if (t == "enemy_hex") x = w.enemy->x, y = w.enemy->y;
        if (t == "crate_hex") x = w.crate->x, y = w.crate->y;
        EXPECT_EQ(issue_command_at(row.kind, unit, x, y), true);
        std::vector<std::string> strings;
        for (const std::string& q : World::queued()) strings.push_back(q.substr(6));
        EXPECT_EQ(strings, std::vector<std::string>{row.expected});
        const std::vector<Marker> expected_markers =
            row.marker ? std::vector<Marker>{{123, 45, x, y, unit, row.marker}} : std::vector<Marker>{};
        EXPECT_EQ(markers, expected_markers);
        // Shift and Ctrl together: the same order appended, for the info unit alone.
        if (row.mods != 0) continue;
        clear_game_strings();
        pointer_state.flags = input_shift | input_ctrl;
        EXPECT_EQ(issue_command_at(row.kind, unit, x, y), true);
        std::string both = row.expected;
        both[0] = '+';
        both.replace(both.find("0002:0001,0002"), 14, "0001:0001");
        ASSERT_EQ(World::queued().size(), 1u);
        EXPECT_EQ(World::queued()[0].substr(6), both);
    }
}

TEST(MapPointer, ModeTwoKeepsAnInvalidLeftClickPendingAndARightClickCancels) {
    World w;
    w.lead(w.soldier);
    input_mode = input_mode_target;
    pending_target_kind = 6;  // repair a building: the empty hex is no target
    World::click_hex(12, 12, input_left);
    EXPECT_EQ(input_mode, input_mode_target);
    EXPECT_EQ(pending_target_kind, 6);
    World::click_hex(12, 12, input_right);
    EXPECT_EQ(input_mode, input_mode_normal);
    EXPECT_TRUE(World::queued().empty());
    EXPECT_TRUE(markers.empty());
}

TEST(MapPointer, MovePendingOverAnEnemyAttacksWhileTheCursorShowsMove) {
    World w;
    w.lead(w.soldier);
    input_mode = input_mode_target;
    pending_target_kind = 1;
    const auto [px, py] = World::pixel(w.enemy->x, w.enemy->y);
    map_pointer_event(px, py - 5, 0);
    update_mouse_cursor();
    EXPECT_EQ(pointer_state.cursor, 3);
    map_pointer_event(px, py - 5, input_left);
    map_pointer_event(px, py - 5, 0);
    const auto strings = World::queued();
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].substr(6), ">A0001:0001 unit:0004 ") << "the default command under the pointer";
    EXPECT_EQ(input_mode, input_mode_normal);
}

TEST(MapPointer, ADragOfTenPixelsIsStillAClick) {
    World w;
    const auto [px, py] = World::pixel(w.other->x, w.other->y);
    map_pointer_event(px, py, input_left);
    map_pointer_event(px + 6, py + 4, input_left);
    EXPECT_FALSE(pointer_state.dragging);
    map_pointer_event(px + 6, py + 4, 0);
    EXPECT_EQ(info_unit, w.other) << "ten pixels: the release clicks the unit";
    // Eleven pixels make a drag; the box from the unit's own point holds nothing strictly inside.
    map_pointer_event(px, py, input_left);
    map_pointer_event(px + 7, py + 4, input_left);
    EXPECT_TRUE(pointer_state.dragging);
    map_pointer_event(px + 7, py + 4, 0);
    EXPECT_FALSE(pointer_state.dragging);
    EXPECT_EQ(info_unit, nullptr);
    EXPECT_EQ(w.other->selected, 0);
}

TEST(MapPointer, ASecondRightClickWhilePlacingOnlyTurns) {
    World w;
    w.lead(w.engineer);
    const auto [px, py] = World::pixel(24, 30);
    map_pointer_event(px, py, 0);
    start_building_placement(b_armoury);
    ASSERT_EQ(input_mode, input_mode_target);
    EXPECT_EQ(pending_target_kind, 5);
    EXPECT_EQ(placement_cursor.dir, 2);
    World::click_hex(24, 30, input_right);
    EXPECT_EQ(placement_cursor.dir, 3);
    World::click_hex(24, 30, input_right);
    EXPECT_EQ(placement_cursor.dir, 4);
    EXPECT_EQ(input_mode, input_mode_target);
    EXPECT_TRUE(World::queued().empty());
}

TEST(MapPointer, PickingPrefersTheFrontUnitAndACrateBelowMovesTheHex) {
    World w;
    // The other soldier drawn 5 pixels lower than the soldier, both within reach of the pointer.
    w.other->screen_x = w.soldier->screen_x;
    w.other->screen_y = w.soldier->screen_y + 5;
    int32_t hx = 0, hy = 0;
    EXPECT_EQ(unit_under_pointer(w.soldier->screen_x + 2, w.soldier->screen_y, hx, hy), w.other);
    // Equal heights: the lower id stays.
    w.other->screen_y = w.soldier->screen_y;
    EXPECT_EQ(unit_under_pointer(w.soldier->screen_x + 2, w.soldier->screen_y, hx, hy), w.soldier);
    // An empty hex with the crate on the hex below it.
    const auto [px, py] = World::pixel(w.crate->x, w.crate->y - 1);
    EXPECT_EQ(unit_under_pointer(px, py, hx, hy), w.crate);
    EXPECT_EQ(hx, w.crate->x);
    EXPECT_EQ(hy, w.crate->y) << "the crate below moves the order's hex";
    // A building two rows down and one to the right reaches up over an empty hex, but not one of
    // seven hexes.
    const auto [bx, by] = World::pixel(w.depot->x - 1, w.depot->y - 2);
    EXPECT_EQ(unit_under_pointer(bx, by, hx, hy), w.depot);
    pshape footprint = std::move(w.depot->shape);
    w.depot->shape = new_shape(7);
    EXPECT_EQ(unit_under_pointer(bx, by, hx, hy), nullptr);
    w.depot->shape = std::move(footprint);
    // A unit in action 51 is never picked.
    w.soldier->action = 51;
    EXPECT_NE(unit_under_pointer(w.soldier->screen_x + 2, w.soldier->screen_y, hx, hy), w.soldier);
}

TEST(MapPointer, NothingIsQueuedDuringAVideo) {
    World w;
    w.lead(w.soldier);
    ingame_video = true;
    World::click_hex(12, 12, input_right);
    EXPECT_FALSE(issue_command_at(1, nullptr, 12, 12));
    EXPECT_TRUE(World::queued().empty());
    EXPECT_TRUE(markers.empty());
}

TEST(MapPointer, ARightClickIssuesTheDefaultCommand) {
    World w;
    w.lead(w.soldier);
    World::click_hex(12, 12, input_right);
    World::click_hex(12, 12, input_right, input_shift);
    const auto strings = World::queued();
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0].substr(6), ">M0001:0001 to:0012,0012 ");
    EXPECT_EQ(strings[1].substr(6), "+M0001:0001 to:0012,0012 ");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].kind, 1);
}

// A map pixel to its hex, and to the nearest of the hex's seven nodes (0 the centre, 1..6 the
// corners from the top one round); off the map: false and (0, the row after the last).
TEST(MapPointer, MapPixelToHexAndCorner) {
    World w;
    int32_t col = -1, row = -1, node = -1;
    int32_t nc = 0, nr = 0;
    hex_center_node(20, 12, nc, nr);
    const std::array<std::array<int32_t, 2>, 7> nodes{{{0, 0}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}}};
    for (size_t i = 0; i < nodes.size(); ++i) {
        int32_t cx = 0, cy = 0, nx = 0, ny = 0;
        node_screen_xy(nc, nr, cx, cy);
        node_screen_xy(nc + nodes[i][0], nr + nodes[i][1], nx, ny);
        // Three quarters of the way from the centre towards the node.
        ASSERT_TRUE(map_pixel_to_corner(cx + (nx - cx) * 3 / 4, cy + (ny - cy) * 3 / 4, col, row, node)) << i;
        EXPECT_EQ(col, 20);
        EXPECT_EQ(row, 12);
        EXPECT_EQ(node, static_cast<int32_t>(i));
    }
    EXPECT_FALSE(map_pixel_to_hex(-500, -500, col, row));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, map_geometry->last_hex_row + 1);
    EXPECT_FALSE(map_pixel_to_corner(-500, -500, col, row, node));
}

// A click on a unit from a panel: the left button selects across the map, the right one on the
// info unit only centres the view on it, on another unit gives the default order with the panel
// click's own Shift, and in mode 2 the pending command is aimed at the unit.
TEST(MapPointer, ClickUnitFromAPanel) {
    World w;
    w.lead(w.soldier);
    scroll_to_unit = 0;
    click_unit(w.soldier, input_right);
    EXPECT_EQ(scroll_to_unit, w.soldier->id);
    EXPECT_TRUE(World::queued().empty());
    click_unit(w.enemy, input_right | input_shift);
    ASSERT_EQ(World::queued().size(), 1u);
    EXPECT_EQ(World::queued()[0].substr(6), "+A0001:0001 unit:0004 ");
    EXPECT_EQ(pointer_state.flags & input_shift, 0u) << "the map's own flags stay";
    input_mode = input_mode_target;
    pending_target_kind = 34;  // sleep gas at a person
    click_unit(w.enemy, input_left);
    ASSERT_EQ(World::queued().size(), 2u);
    EXPECT_EQ(World::queued()[1].substr(6), ">t0001:0001 unit:0004 ");
    EXPECT_EQ(input_mode, input_mode_normal);
    click_unit(w.other, input_left);
    EXPECT_EQ(info_unit, w.other);
    scroll_to_unit = 0;
}

// With the world state's mouse-texts switch on, a right click shows the held modifiers.
TEST(MapPointer, ARightClickShowsTheInputFlagsWithMouseTexts) {
    World w;
    static std::vector<std::pair<std::string, int32_t>> shown;
    shown.clear();
    map_pointer_hooks.show_debug_text = [](const std::string& text, int32_t frames) { shown.emplace_back(text, frames); };
    World::click_hex(12, 12, input_right, input_shift);
    EXPECT_TRUE(shown.empty());
    map_definitions.mouse_texts = true;
    World::click_hex(12, 12, input_right, input_shift | input_ctrl);
    map_definitions.mouse_texts = false;
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int32_t>>{{"sc", 20}}));
}

// The cursor (state, colour, animation) for the pointer at a place, without drawing.
TEST(MapPointer, CursorStates) {
    struct Row {
        const char* name;
        std::function<std::pair<int32_t, int32_t>(World&)> setup;  // returns the hex under the pointer
        int32_t cursor, colour;
        bool animate;
    };
    auto lead_soldier_at = [](int32_t x, int32_t y) {
        return [x, y](World& w) {
            w.lead(w.soldier);
            return std::pair{x, y};
        };
    };
    const std::vector<Row> rows = {
        {"nothing selected", [](World&) { return std::pair{12, 12}; }, 1, 1, false},
        {"move on open ground", lead_soldier_at(12, 12), 53, 1, true},
        {"over an enemy", [](World& w) { w.lead(w.soldier); return std::pair{w.enemy->x, w.enemy->y}; }, 52, 3, true},
        {"ground the soldier cannot enter",
         [](World& w) {
             w.lead(w.soldier);
             hex_rows[12][12].blocking_flags = 4;
             return std::pair{12, 12};
         },
         84, 1, true},
        {"a hex on the soldier's task path",
         [](World& w) {
             w.lead(w.soldier);
             ttasknode* t = new_task_node();
             t->letter = 'M';
             t->x = 12;
             t->y = 12;
             w.soldier->tasks = t;
             return std::pair{12, 12};
         },
         66, 1, true},
        {"another own soldier that can follow",
         [](World& w) { w.lead(w.soldier); return std::pair{w.other->x, w.other->y}; }, 73, 2, true},
        {"repair pending over open ground",
         [](World& w) {
             w.lead(w.soldier);
             input_mode = input_mode_target;
             pending_target_kind = 6;
             return std::pair{12, 12};
         },
         9, 1, false},
        {"a depot too near the depot",
         [](World& w) {
             w.world.base(1, 100, 100, w.depot);
             w.lead(w.engineer);
             start_building_placement(b_depot);
             return std::pair{w.depot->x + 6, w.depot->y};
         },
         7, 0, true},
        {"a building outside every base",
         [](World& w) {
             w.lead(w.engineer);
             start_building_placement(b_armoury);
             return std::pair{40, 34};
         },
         7, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World w;
        const auto [x, y] = row.setup(w);
        const auto [px, py] = World::pixel(x, y);
        map_pointer_event(px, py + 4, 0);
        update_mouse_cursor();
        EXPECT_EQ(pointer_state.cursor, row.cursor);
        EXPECT_EQ(pointer_state.colour, row.colour);
        EXPECT_EQ(pointer_state.animate, row.animate);
    }
}

// The pointer over the face of the unit that acts (the face panel writes face_pointer_unit, off the
// map): the "centre on unit" cursor; over another unit's face, or with no face, the arrow.
TEST(MapPointer, TheFaceUnderThePointerGivesTheCentreOnUnitCursor) {
    World w;
    w.lead(w.soldier);
    const auto [px, py] = World::pixel(12, 12);
    for (const auto& [face, cursor] : std::vector<std::pair<int32_t, int32_t>>{{w.soldier->id, 74}, {w.enemy->id, 1}, {-1, 1}}) {
        map_pointer_event(px, py + 4, 0);
        mouse_off_map = true;
        face_pointer_unit = face;
        update_mouse_cursor();
        EXPECT_EQ(pointer_state.cursor, cursor) << face;
    }
    face_pointer_unit = -1;
    mouse_off_map = false;
}

// A depot, warehouse or fort within 26 hexes of a depot of the side is refused (text 458), any
// other building outside every base too (459); the refusal makes the placement state 2.
TEST(MapPointer, PlacementRefusalsNameTheirText) {
    struct Row { const char* name; bool base; int32_t kind, x, y, text; };
    const Row rows[] = {
        {"a depot 6 hexes from the depot", true, b_depot, 36, 20, 458},
        {"a depot 28 hexes from the depot", true, b_depot, 20, 38, 0},
        {"an armoury without a base", false, b_armoury, 40, 34, 459},
        {"an armoury in the base", true, b_armoury, 40, 34, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        World w;
        if (r.base) w.world.base(1, 100, 100, w.depot);
        w.lead(w.engineer);
        const auto [px, py] = World::pixel(r.x, r.y);
        map_pointer_event(px, py + 4, 0);
        start_building_placement(r.kind);
        update_mouse_cursor();
        EXPECT_EQ(pointer_state.refusal_text, r.text);
        EXPECT_EQ(ghost_state.state, r.text ? 2 : 1);
        if (r.text) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().ms, 200) << "the refusal is the side's message for 200 ms";
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_EQ(placement_cursor.column, r.x);
        EXPECT_EQ(placement_cursor.row, r.y);
    }
}

TEST(MapPointer, CommandTargetStateForTheFacePanel) {
    World w;
    w.lead(w.engineer);
    w.depot->hp = 500;  // damaged: the engineer may repair it
    struct Row { int32_t mode, kind; pjednotka unit; int32_t expected; };
    const Row rows[] = {
        {input_mode_normal, 0, w.depot, 0},
        {input_mode_target, 2, w.enemy, 0},   // attack takes no face
        {input_mode_target, 6, w.depot, 2},   // the engineer repairs the depot
        {input_mode_target, 6, w.enemy, 1},
        {input_mode_target, 37, w.depot, 2},  // dismantle
    };
    for (const Row& r : rows) {
        input_mode = static_cast<uint8_t>(r.mode);
        pending_target_kind = static_cast<uint8_t>(r.kind);
        EXPECT_EQ(command_target_state(r.unit), r.expected) << r.kind;
    }
    info_unit = nullptr;
    input_mode = input_mode_target;
    pending_target_kind = 3;
    EXPECT_EQ(command_target_state(w.enemy), 1) << "no command unit";
}

// Dismantling shows what the building gives back, rounded to tens, as the side's message for
// 100 ms while the pointer is over it.
TEST(MapPointer, DismantlePendingShowsTheRefundRoundedToTens) {
    World w;
    lang_overrides.items.push_back({371, u"Refund %d"});
    w.lead(w.engineer);
    input_mode = input_mode_target;
    pending_target_kind = 37;
    const auto [px, py] = World::pixel(w.depot->x, w.depot->y);
    map_pointer_event(px, py, 0);
    update_mouse_cursor();
    lang_overrides.items.pop_back();
    EXPECT_EQ(pointer_state.cursor, 26);
    const int32_t value = building_refund_value(w.depot, 0.5)[1];
    const std::string shown = std::to_string((value + 5) / 10 * 10);
    EXPECT_EQ(messages, (std::vector<Message>{{u"Refund " + std::u16string(shown.begin(), shown.end()), 100}}));
}

// Attack pending for a vehicle of displayed chassis 12: an environment object whose definition
// may be destroyed is a valid target (colour 4); another object is not.
TEST(MapPointer, AttackPendingOverAnObjectTheVehicleMayDestroy) {
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy);
        World w;
        select_unit(w.vehicle, 0, false);
        ASSERT_EQ(info_unit, w.vehicle);
        w.vehicle->shown_chassis = 12;
        def_enviroments.elements[7].destroy = destroy;
        tenvironment_object tree;
        tree.set = 7;
        tree.x = 26;
        tree.y = 14;
        hex_rows[14][26].env_object = &tree;
        input_mode = input_mode_target;
        pending_target_kind = 2;
        const auto [px, py] = World::pixel(26, 14);
        map_pointer_event(px, py + 4, 0);
        update_mouse_cursor();
        hex_rows[14][26].env_object = nullptr;
        def_enviroments.elements[7].destroy = false;
        EXPECT_EQ(pointer_state.cursor, 2);
        EXPECT_EQ(pointer_state.colour, destroy ? 4 : 1);
    }
}

// The pointer's installation: the plain cursor behind the toolkit's draw_cursor_layer and the
// input's overlay in the map view's overlay step while no overlay pass is installed; clearing
// gives both back.
TEST(MapPointer, InstallationFillsTheCursorAndOverlayHooks) {
    clear_map_pointer_hooks();
    const auto overlay = map_view_passes.overlay_pass;
    map_view_passes.overlay_pass = nullptr;
    install_map_pointer_hooks();
    EXPECT_TRUE(static_cast<bool>(draw_cursor_layer));
    EXPECT_EQ(map_view_passes.overlay_pass, &draw_mouse_cursor);
    clear_map_pointer_hooks();
    EXPECT_FALSE(static_cast<bool>(draw_cursor_layer));
    EXPECT_EQ(map_view_passes.overlay_pass, nullptr);
    // An overlay pass of its own stays: it draws the input's overlay itself.
    auto own_pass = [] {};
    map_view_passes.overlay_pass = own_pass;
    install_map_pointer_hooks();
    EXPECT_EQ(map_view_passes.overlay_pass, static_cast<void (*)()>(own_pass));
    clear_map_pointer_hooks();
    EXPECT_EQ(map_view_passes.overlay_pass, static_cast<void (*)()>(own_pass));
    map_view_passes.overlay_pass = overlay;
    // The game's cursor layer is the mouse cursor's picture from the game's set-up to its close.
    create_cursor_layer();
    ASSERT_TRUE(static_cast<bool>(cursor_layer_hook));
    EXPECT_EQ(cursor_layer_hook(), cursor_layer());
    EXPECT_EQ(cursor_layer()->width, cursor_size);
    free_cursor_layer();
    EXPECT_FALSE(static_cast<bool>(cursor_layer_hook));
}

// Mode 3: the drawing keeps the members' targets (lifted by three times the hex height), a right
// press turns the formation, a left press sends the formation move and a marker at each target.
TEST(MapPointer, FormationTurnsAndMovesWithMarkersAtItsTargets) {
    World w;
    w.lead(w.soldier);
    select_unit(w.other, input_shift, false);
    input_mode = input_mode_formation;
    build_formation();
    ASSERT_EQ(formation.size(), 2u);
    hex_rows[10][16].height = 2;
    const auto [px, py] = World::pixel(12, 10);
    map_pointer_event(px, py, 0);
    draw_mouse_cursor();
    ASSERT_EQ(formation_markers.size(), 2u);
    int32_t fx = 0, fy = 0;
    hex_screen_xy_flat(16, 10, fx, fy);
    EXPECT_EQ(formation_markers[1], (std::array<int32_t, 2>{fx, fy - 6}));
    map_pointer_event(px, py, input_right);
    map_pointer_event(px, py, 0);
    EXPECT_EQ(formation[1].dx, 4);
    EXPECT_EQ(formation[1].dy, 4) << "one sixth of a turn";
    draw_mouse_cursor();
    map_pointer_event(px, py, input_left);
    const auto strings = World::queued();
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0][6], '>');
    EXPECT_EQ(strings[0][7], 'f');
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[1], (Marker{formation_markers[1][0], formation_markers[1][1], 16, 14, nullptr, 1}))
        << "from where it was drawn to the member's target hex";
}

// The animation frame runs 2, 2, 3, 4, 5, 6 at 160 ms a step; with the left button down in mode 1
// it is 1.
TEST(MapPointer, CursorFrames) {
    World w;
    test::FakeClock clock(0);
    pointer_state.animate = true;
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < 7; ++i) {
        draw_mouse_cursor();
        frames.push_back(pointer_state.frame);
        clock.advance_ms(160);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 2, 3, 4, 5, 6, 2}));
    pointer_state.flags = input_left;
    draw_mouse_cursor();
    EXPECT_EQ(pointer_state.frame, 1);
}

}  // namespace
}  // namespace vnta
