// The start of a person's move: hexes, facings, walk-cycle half and the animation variant drawn
// from stream 4, by action code; and the tick's step over all placed people.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "sim/game_session.hpp"
#include "sim/object_moves.hpp"
#include "sim/weapon_use.hpp"
#include "support/test_world.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

struct MoveCase {
    int32_t action;
    uint8_t dir;
    uint8_t move_step;
    int32_t from_dx, from_dy;  // from hex minus the person's hex
    int32_t to_dx, to_dy;      // to hex minus the person's hex
    uint8_t to_dir;
    bool legs_toggled;
    int32_t stream4_draws;
};

// The person stands at (10, 10) facing `dir`; hex_dx/hex_dy: 0 (0,-1), 1 (1,0), 2 (1,1),
// 3 (0,1), 4 (-1,0), 5 (-1,-1).
const std::vector<MoveCase> move_cases = {
    {0, 2, 6, 0, 0, 0, 0, 2, false, 0},
    {9, 3, 6, 0, 0, 0, 0, 3, false, 0},
    {11, 1, 6, 0, 0, 0, 0, 1, false, 0},
    {21, 4, 6, 0, 0, 0, 0, 4, false, 0},
    {1, 0, 6, 0, 0, -1, -1, 5, true, 0},    // (d + 5) mod 6
    {2, 1, 6, 0, 0, 1, 0, 1, true, 0},      // straight on
    {38, 3, 6, 0, 0, 0, 1, 3, true, 0},     // crawling straight on
    {3, 0, 6, 0, 0, 1, 0, 1, true, 0},      // d + 1
    {4, 0, 6, 0, 0, 1, 1, 2, true, 0},      // d + 2
    {5, 4, 6, 0, 0, 1, 0, 1, true, 0},      // (4 + 3) mod 6
    {6, 5, 6, 0, 0, 0, 1, 3, true, 0},      // (5 + 4) mod 6
    {7, 0, 6, 0, 0, 0, 0, 5, false, 0},     // left
    {33, 3, 6, 0, 0, 0, 0, 2, false, 0},
    {8, 5, 6, 0, 0, 0, 0, 0, false, 0},     // right
    {34, 2, 6, 0, 0, 0, 0, 3, false, 0},
    {14, 2, 6, 0, 0, 0, 0, 2, false, 1},    // animations: one draw each
    {15, 2, 6, 0, 0, 0, 0, 2, false, 1},
    {19, 2, 6, 0, 0, 0, 0, 2, false, 1},
    {20, 2, 6, 0, 0, 0, 0, 2, false, 1},
    {35, 2, 6, 0, 0, 0, 0, 2, false, 1},
    {36, 2, 6, 0, 0, 0, 0, 2, false, 1},
    {42, 2, 6, 0, 0, 0, 0, 2, false, 1},
    {47, 2, 6, 0, 0, 0, 0, 2, false, 1},
    {50, 2, 6, 0, 0, 0, 0, 2, false, 1},
    {16, 1, 2, 0, 0, 1, 1, 1, false, 0},    // a step along move_step, facing kept
    {17, 1, 2, -1, -1, 0, 0, 1, false, 0},  // the person already stands on the target hex
    {16, 1, 6, 0, 0, 0, 0, 1, false, 0},    // no step in progress
    {16, 1, 200, 0, 0, 0, 0, 1, false, 0},  // a damaged step direction moves nowhere
};

TEST(StartPersonMove, ActionTable) {
    for (const MoveCase& c : move_cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " dir " << int(c.dir));
        TestWorld world;
        init_random_streams(3);
        pjednotka p = world.person(10, 10, 1);
        p->dir = c.dir;
        p->move_step = c.move_step;
        p->action = c.action;
        p->action_started = 1;
        p->anim_legs = 1;
        p->anim_state = 9;
        set_random_stream_seed(4, 12345);
        std::vector<int32_t> expected_states;
        for (int32_t i = 0; i < c.stream4_draws; ++i) expected_states.push_back(random_stream_4(4));
        const uint32_t after_expected = random_seeds[4];
        set_random_stream_seed(4, 12345);
        const auto others = random_seeds;

        start_person_move(p);

        EXPECT_EQ(p->from_x, 10 + c.from_dx);
        EXPECT_EQ(p->from_y, 10 + c.from_dy);
        EXPECT_EQ(p->to_x, 10 + c.to_dx);
        EXPECT_EQ(p->to_y, 10 + c.to_dy);
        EXPECT_EQ(p->from_dir, c.dir);
        EXPECT_EQ(p->to_dir, c.to_dir);
        EXPECT_EQ(p->anim_legs, c.legs_toggled ? 0 : 1);
        EXPECT_EQ(p->anim_state, c.stream4_draws ? expected_states.back() : 9);
        EXPECT_EQ(random_seeds[4], c.stream4_draws ? after_expected : 12345u);
        for (int s = 1; s <= random_stream_count; ++s) {
            if (s != 4) {
                EXPECT_EQ(random_seeds[static_cast<size_t>(s)], others[static_cast<size_t>(s)]) << s;
            }
        }
        int32_t fx = 0, fy = 0, tx = 0, ty = 0;
        hex_screen_xy(p->from_x, p->from_y, fx, fy);
        hex_screen_xy(p->to_x, p->to_y, tx, ty);
        EXPECT_EQ(p->from_screen_x, fx);
        EXPECT_EQ(p->from_screen_y, fy);
        EXPECT_EQ(p->to_screen_x, tx);
        EXPECT_EQ(p->to_screen_y, ty);
        EXPECT_EQ(p->action_started, 0);
        EXPECT_EQ(p->last_action, c.action);
        EXPECT_EQ(p->x, 10);  // the move only prepares; the step itself moves the unit
        EXPECT_EQ(p->y, 10);
    }
}

TEST(StartPersonMove, OtherActionsKeepTheirFromToAndStartedOnlyOnce) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    p->from_x = 3, p->from_y = 4, p->from_dir = 5, p->to_x = 6, p->to_y = 7, p->to_dir = 1;
    p->action = 18;  // building: no move of its own
    p->action_started = 1;
    start_person_move(p);
    EXPECT_EQ(p->from_x, 3);
    EXPECT_EQ(p->to_y, 7);
    EXPECT_EQ(p->to_dir, 1);
    EXPECT_EQ(p->last_action, 18);
    EXPECT_EQ(p->action_started, 0);

    // Not started: only the screen point follows the hex; a second call changes nothing else.
    p->action = 2;
    p->screen_x = p->screen_y = -1;
    start_person_move(p);
    int32_t x = 0, y = 0;
    hex_screen_xy(10, 10, x, y);
    EXPECT_EQ(p->screen_x, x);
    EXPECT_EQ(p->screen_y, y);
    EXPECT_EQ(p->from_x, 3);
    EXPECT_EQ(p->last_action, 18);
}

TEST(StartPersonMove, InsideTakesTheHostsHexAndNegativeStateThrows) {
    TestWorld world;
    pjednotka v = world.vehicle(20, 12, 0, 1);
    pjednotka p = world.person(10, 10, 1);
    p->inside = v;
    p->action = 0;
    p->action_started = 1;
    start_person_move(p);
    EXPECT_EQ(p->x, 20);
    EXPECT_EQ(p->y, 12);
    EXPECT_EQ(p->from_x, 20);
    EXPECT_EQ(p->to_y, 12);
    p->inside = nullptr;

    p->anim_state = -1;
    p->action_started = 1;
    try {
        start_person_move(p);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "obj_typanim<0!");
    }
    EXPECT_EQ(p->action_started, 1);
}

// The tick's step: ids ascending, only placed people, one failing person does not stop the rest.
TEST(StartObjectMoves, PlacedPeopleInIdOrder) {
    TestWorld world;
    init_random_streams(5);
    pjednotka a = world.person(10, 10, 1);
    pjednotka bad = world.person(12, 10, 1);
    pjednotka b = world.person(14, 10, 1);
    pjednotka off = world.person(16, 10, 1, class_soldier, 1, false);
    pjednotka v = world.vehicle(18, 10, 0, 1);
    ASSERT_LT(a->id, bad->id);
    ASSERT_LT(bad->id, b->id);
    for (pjednotka u : {a, bad, b, off, v}) {
        u->action = 14;
        u->action_started = 1;
    }
    bad->anim_state = -3;
    set_random_stream_seed(4, 777);
    const int32_t first = random_stream_4(4);
    const int32_t second = random_stream_4(4);
    set_random_stream_seed(4, 777);

    start_object_moves();

    EXPECT_EQ(a->anim_state, first);
    EXPECT_EQ(b->anim_state, second);
    EXPECT_EQ(bad->anim_state, -3);
    EXPECT_EQ(bad->action_started, 1);
    EXPECT_EQ(a->action_started, 0);
    EXPECT_EQ(off->action_started, 1);  // not on the map
    EXPECT_EQ(v->action_started, 0);    // vehicles start theirs in the same step
}

// The tick's own slot holds the step, so every program (with or without a map view) runs it.
TEST(StartObjectMoves, IsTheTicksDefaultStep) {
    EXPECT_EQ(default_tick_steps().start_object_moves, &start_object_moves);
    EXPECT_EQ(tick_steps.start_object_moves, &start_object_moves);
}

// ---- Vehicles ----

struct VehicleMoveCase {
    int32_t action;
    uint8_t vehicle_type;
    int32_t from_dx, from_dy, to_dx, to_dy;
    uint8_t from_dir, to_dir;
    bool bump_drawn, flag_toggled;
};

// The vehicle stands at (10, 10) facing 2, its step target (11, 11) facing 3; the earlier from hex
// is (7, 7) and to hex (8, 8).
TEST(StartVehicleMove, ActionTable) {
    const VehicleMoveCase cases[] = {
        {0, 1, 0, 0, 0, 0, 2, 2, false, false},
        {59, 1, 0, 0, 0, 0, 2, 2, false, false},
        {1, 1, 0, 0, 1, 1, 2, 3, true, true},
        {6, 1, 0, 0, 1, 1, 2, 3, true, true},
        {7, 1, 0, 0, 0, 0, 2, 1, true, false},
        {8, 1, 0, 0, 0, 0, 2, 3, true, false},
        {11, 1, 0, 0, 1, 1, 2, 3, false, false},
        {11, vehicle_type_mastodont, 0, 0, 0, 0, 2, 2, false, false},
        {25, 1, -3, -3, 0, 0, 2, 2, false, false},
        {39, 1, 0, 0, 1, 1, 2, 2, false, false},  // facing 2: delta (1, 1)
        {40, 1, 1, 1, 0, 0, 2, 2, false, false},
        {51, 1, 0, 0, -2, -2, 2, 2, false, false},
        {14, 1, -3, -3, -2, -2, 4, 5, false, false},  // other codes keep the earlier values
    };
    for (const VehicleMoveCase& c : cases) {
        TestWorld world;
        VehicleMake make;
        make.vehicle_type = c.vehicle_type;
        pjednotka v = world.vehicle(10, 10, 2, 1, make);
        v->action = c.action;
        v->action_started = 1;
        v->move_x = 11;
        v->move_y = 11;
        v->move_dir = 3;
        v->move_step = 2;
        v->from_x = 7;
        v->from_y = 7;
        v->from_dir = 4;
        v->to_x = 8;
        v->to_y = 8;
        v->to_dir = 5;
        v->anim_values = {77, 1, 0, 0};
        set_random_stream_seed(4, 4242);
        const int32_t expected = random_stream_4(256);
        set_random_stream_seed(4, 4242);
        start_vehicle_move(v);
        SCOPED_TRACE(c.action);
        EXPECT_EQ(v->from_x - 10, c.from_dx);
        EXPECT_EQ(v->from_y - 10, c.from_dy);
        EXPECT_EQ(v->to_x - 10, c.to_dx);
        EXPECT_EQ(v->to_y - 10, c.to_dy);
        EXPECT_EQ(v->from_dir, c.from_dir);
        EXPECT_EQ(v->to_dir, c.to_dir);
        EXPECT_EQ(v->anim_values[0], c.bump_drawn ? expected : 77);
        EXPECT_EQ(v->anim_values[1], c.flag_toggled ? 0 : 1);
        EXPECT_EQ(v->action_started, 0);
        EXPECT_EQ(v->last_action, c.action);
        int32_t x = 0, y = 0;
        hex_screen_xy_checked(v->to_x, v->to_y, x, y);
        EXPECT_EQ(v->to_screen_x, x);
        EXPECT_EQ(v->to_screen_y, y);
    }
}

// The engine sound follows the moving actions, every other action stops the first sound slot; the
// driver goes along; a vehicle whose action has not started is left alone.
TEST(StartVehicleMove, EngineSoundDriverAndStartedOnly) {
    TestWorld world;
    pjednotka v = world.vehicle(10, 10, 0, 1);
    pjednotka d = world.driver_for(v);
    d->x = 3;
    d->y = 4;
    static std::vector<int32_t> heard;
    heard.clear();
    const tweaponsoundhooks saved = weapon_sound_hooks;
    weapon_sound_hooks.play_vehicle_engine_sound = [](pjednotka u) { heard.push_back(u->action); };
    weapon_sound_hooks.stop_unit_sound_slot = [](pjednotka u) { heard.push_back(-u->action); };
    for (int32_t action : {1, 8, 9, 10, 39, 40, 41, 0}) {
        v->action = action;
        v->action_started = 1;
        start_vehicle_move(v);
    }
    v->action = 2;
    start_vehicle_move(v);  // not started: nothing
    weapon_sound_hooks = saved;
    EXPECT_EQ(heard, (std::vector<int32_t>{1, 8, -9, 10, 39, 40, -41, 0}));
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 10);
    EXPECT_EQ(v->last_action, 0);
}

// The lean: the hex ahead against the hexes behind, by size; none for foot and hover chassis.
TEST(VehicleLean, BySizeAndWheelCount) {
    TestWorld world;
    VehicleMake make;
    make.size = 3;
    pjednotka v = world.vehicle(10, 10, 0, 1, make);
    // Facing 0: front neighbours 5 (-1, -1) and 1 (1, 0); back neighbours 2 (1, 1) and 4 (-1, 0).
    const auto set_height = [](int32_t x, int32_t y, uint8_t h, uint8_t s = 0) {
        hex_rows[y][x].height = h;
        hex_rows[y][x].slope = s;
    };
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 0);
    set_height(11, 11, 3);  // back: 6
    set_height(9, 10, 0, 16);  // back: 2
    EXPECT_EQ(hex_ground_height(11, 11), 6);
    EXPECT_EQ(hex_ground_height(9, 10), 2);
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 2);  // 8 / 4
    set_height(11, 10, 1);  // front 2: (8 - 2) / 4 = 1.5 -> 2 (halves to even)
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 2);
    set_height(9, 9, 1);  // front 4: 4 / 4 = 1
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 1);
    set_height(11, 10, 2);  // front 6: 2 / 4 = 0.5 -> 0
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 0);
    set_height(11, 11, 100);  // clamped
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 3);
    // Three wheels: twice the hex straight ahead (0, -1).
    const uint8_t chassis = v->chassis;
    def_vehicles.chassis[chassis].wheel_count = 3;
    set_height(10, 9, 100);
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), -3);
    def_vehicles.chassis[chassis].wheel_count = 4;
    // Size 4 reads the back hexes one step further back: (11, 12) and (9, 11).
    v->footprint_kind = 4;
    set_height(11, 12, 40);  // 80 + 0 - (2 + 4) = 74 / 8 -> 9 -> 3
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 3);
    v->footprint_kind = 2;
    EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 0);
    v->footprint_kind = 3;
    for (uint8_t move_class : {uint8_t{4}, uint8_t{7}}) {
        v->move_class = move_class;
        EXPECT_EQ(vehicle_lean_at(*v, 10, 10, 0), 0);
    }
}

// At the map's edges the neighbours off the map count as the vehicle's own hex: nothing off the
// map is read (the ASan build checks it) and a flat border leans 0.
TEST(VehicleLean, BorderReadsNoOffMapHex) {
    TestWorld world(12, 12);
    VehicleMake make;
    make.size = 4;
    pjednotka v = world.vehicle(5, 5, 0, 1, make);
    for (int32_t y = -2; y <= 30; ++y)
        for (int32_t x = -2; x <= 30; ++x)
            if (!hex_outside_map(x, y)) hex_rows[y][x].height = 7;
    for (int32_t y = -2; y <= 30; ++y)
        for (int32_t x = -2; x <= 30; ++x)
            for (int32_t d = 0; d < 6; ++d)
                for (uint8_t size : {uint8_t{3}, uint8_t{4}}) {
                    v->footprint_kind = size;
                    EXPECT_EQ(vehicle_lean_at(*v, x, y, d), 0) << x << "," << y << " d " << d;
                }
    EXPECT_EQ(hex_ground_height(-1, 3), 0);
}

// The tick starts vehicles' moves in every program: two runs from one seed agree.
TEST(StartObjectMoves, VehiclesDrawStreamFourInIdOrder) {
    TestWorld world;
    pjednotka a = world.vehicle(10, 10, 0, 1);
    pjednotka b = world.vehicle(14, 10, 0, 1);
    for (pjednotka u : {a, b}) {
        u->action = 2;
        u->action_started = 1;
        u->move_x = u->x;
        u->move_y = u->y - 1;
    }
    set_random_stream_seed(4, 99);
    const int32_t first = random_stream_4(256);
    const int32_t second = random_stream_4(256);
    set_random_stream_seed(4, 99);
    start_object_moves();
    EXPECT_EQ(a->anim_values[0], first);
    EXPECT_EQ(b->anim_values[0], second);
}

// ---- Anchors ----

// The point every unit is drawn at, placed by the tick: one row per rule.
TEST(ObjectAnchors, PlacedByTheirMoves) {
    TestWorld world;
    int32_t hx = 0, hy = 0;
    hex_screen_xy_checked(10, 10, hx, hy);
    struct Row {
        const char* what;
        std::function<void(tclovek&)> set;
        int32_t x, y, dir36;  // dir36 -1: not a vehicle's
    };
    const auto way = [](tclovek& u, int32_t action, int32_t progress, int32_t duration) {
        u.action = action;
        u.from_screen_x = 100;
        u.to_screen_x = 128;
        u.from_screen_y = 90;
        u.to_screen_y = 72;
        u.action_progress = progress;
        u.action_duration = duration;
        u.fire_kind = 0;
        u.from_dir = u.to_dir = 0;
        u.action_started = 0;
    };
    const std::vector<Row> people = {
        {"standing on its from point", [&](tclovek& u) { way(u, 0, 0, 10); }, 100, 90, -1},
        {"along the way, truncated towards zero", [&](tclovek& u) { way(u, 2, 3, 10); }, 108, 85, -1},
        {"a running action at least at progress 1", [&](tclovek& u) { way(u, 2, 0, 7); }, 104, 88, -1},
        {"a duration of 0 counts as 1", [&](tclovek& u) { way(u, 2, 1, 0); }, 128, 72, -1},
        {"no overflow of the product", [&](tclovek& u) { way(u, 2, 100000, -5); u.to_screen_x = 100000; },
         static_cast<int32_t>(100 + int64_t(99900) * 100000), static_cast<int32_t>(90 - int64_t(18) * 100000), -1},
        {"crawling in whole steps of its sequence", [&](tclovek& u) { way(u, 4, 5, 12); u.crawl = 1; }, 109, 84, -1},
        {"walking upright at its plain progress", [&](tclovek& u) { way(u, 4, 5, 12); }, 111, 83, -1},
        {"an animal at its plain progress", [&](tclovek& u) { way(u, 16, 5, 12); u.class_ = 14; }, 111, 83, -1},
        {"a dying person at its hex", [&](tclovek& u) { way(u, 2, 5, 12); u.dying = 4; }, hx, hy, -1},
        {"a move not started yet at its hex", [&](tclovek& u) { way(u, 2, 5, 12); u.action_started = 1; }, hx, hy, -1},
    };
    for (const Row& r : people) {
        SCOPED_TRACE(r.what);
        pjednotka p = world.person(10, 10, 1);
        r.set(*p);
        update_object_anchor(*p);
        EXPECT_EQ(p->screen_x, r.x);
        EXPECT_EQ(p->screen_y, r.y);
    }
    const std::vector<Row> vehicles = {
        {"standing at its from point and facing", [&](tclovek& u) { way(u, 0, 4, 10); u.from_dir = 2; u.to_dir = 3; },
         100, 90, 12},
        {"turning the short way across north", [&](tclovek& u) { way(u, 7, 5, 10); u.from_dir = 0; u.to_dir = 5; },
         114, 81, 33},
        {"the other way across north", [&](tclovek& u) { way(u, 8, 5, 10); u.from_dir = 5; u.to_dir = 0; }, 114, 81, 33},
        {"a half step forward of fire kind 12", [&](tclovek& u) { way(u, 39, 5, 10); u.fire_kind = 12; }, 107, 86, 0},
        {"the half step back", [&](tclovek& u) { way(u, 40, 5, 10); u.fire_kind = 12; }, 121, 77, 0},
        {"a Mastodont at its plain progress, its facing kept",
         [&](tclovek& u) { way(u, 2, 5, 10); u.vehicle_type = vehicle_type_mastodont; u.chassis_dir36 = 7; }, 114, 81, 7},
        {"a dying Mastodont at its hex",
         [&](tclovek& u) { way(u, 2, 5, 10); u.vehicle_type = vehicle_type_mastodont; u.dying = 3; u.chassis_dir36 = 7; },
         hx, hy, 7},
        {"a move not started yet at its hex, its facing kept",
         [&](tclovek& u) { way(u, 2, 5, 10); u.action_started = 1; u.chassis_dir36 = 9; }, hx, hy, 9},
        {"a standing Behemoth at its hex, facing its direction",
         [&](tclovek& u) { way(u, 0, 5, 10); u.vehicle_type = vehicle_type_behemoth; u.dir = 4; }, hx, hy, 24},
    };
    for (const Row& r : vehicles) {
        SCOPED_TRACE(r.what);
        pjednotka v = world.vehicle(10, 10, 0, 1);
        v->chassis_dir36 = 0;
        r.set(*v);
        update_object_anchor(*v);
        EXPECT_EQ(v->screen_x, r.x);
        EXPECT_EQ(v->screen_y, r.y);
        EXPECT_EQ(v->chassis_dir36, r.dir36);
    }
    for (pjednotka u : {world.building(10, 10, 0, 1, b_depot), world.crate(10, 10)}) {
        u->screen_x = u->screen_y = 0;
        update_object_anchor(*u);
        EXPECT_EQ(u->screen_x, hx);
        EXPECT_EQ(u->screen_y, hy);
    }
}

// Every placed unit after the tick's steps, a Behemoth's mounts facing with it; the tick's own
// slot runs it last, after the second start of the moves.
TEST(ObjectAnchors, TheTicksLastStep) {
    TestWorld world;
    pjednotka b = world.vehicle(10, 10, 0, 1);
    pjednotka mount = world.vehicle(14, 10, 0, 1, {}, false);  // a part, off the map like every mount
    pjednotka off = world.person(5, 5, 1, class_soldier, 1, false);
    b->vehicle_type = vehicle_type_behemoth;
    b->action = 0;
    b->action_started = 0;
    b->dir = 1;
    b->parts[1] = mount;
    mount->specs[0] = 33;
    off->screen_x = 7;
    update_object_anchors();
    EXPECT_EQ(b->chassis_dir36, 6);
    EXPECT_EQ(mount->chassis_dir36, 3) << "(6 + 33) mod 36";
    EXPECT_EQ(off->screen_x, 7) << "not on the map";
    EXPECT_EQ(default_tick_steps().update_object_anchors, &update_object_anchors);
    b->parts[1] = nullptr;
}

// An action that starts after the tick's first start of the moves (here one the dead units'
// step starts) gets its move in the same tick, its variant drawn there, and its anchor follows.
TEST(ObjectAnchors, ALateActionStartsItsMoveInItsOwnTick) {
    TestWorld world;
    static pjednotka late = nullptr;
    late = world.person(10, 10, 1);
    late->action = 0;
    late->action_started = 0;
    tick_steps = default_tick_steps();
    tick_steps.step_all_units = [] {};
    tick_steps.process_dead_units = [] {
        late->action = 15;
        late->action_started = 1;
        late->action_progress = 0;
        late->action_duration = 12;
    };
    set_random_stream_seed(4, 77);
    const int32_t variant = random_stream_4(4);
    set_random_stream_seed(4, 77);
    GameTick();
    tick_steps = default_tick_steps();
    EXPECT_EQ(late->action_started, 0);
    EXPECT_EQ(late->last_action, 15);
    EXPECT_EQ(late->anim_state, variant);
    int32_t hx = 0, hy = 0;
    hex_screen_xy_checked(10, 10, hx, hy);
    EXPECT_EQ(late->screen_x, hx);
    EXPECT_EQ(late->screen_y, hy);
}

}  // namespace
}  // namespace vnta
