// The start of a person's move: hexes, facings, walk-cycle half and the animation variant drawn
// from stream 4, by action code; and the tick's step over all placed people.
#include <gtest/gtest.h>

#include <vector>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "sim/game_session.hpp"
#include "sim/object_moves.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {
namespace {

using test::TestWorld;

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
    EXPECT_EQ(v->action_started, 1);    // vehicles start their own moves
}

// The tick's own slot holds the step, so every program (with or without a map view) runs it.
TEST(StartObjectMoves, IsTheTicksDefaultStep) {
    EXPECT_EQ(default_tick_steps().start_object_moves, &start_object_moves);
    EXPECT_EQ(tick_steps.start_object_moves, &start_object_moves);
}

}  // namespace
}  // namespace vnta
