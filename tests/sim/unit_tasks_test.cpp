// Task operations of the unit step: unloading, approaching, fleeing, teleporting and throwing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/task_list.hpp"
#include "sim/unit_tasks.hpp"
#include "support/test_world.hpp"
#include "world/def_tuning.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// One truck goes through the cases in turn, so its task list must still be empty after each
// refusal for the later checks to mean anything.
TEST(UnitTasks, UnloadGoesToTheNearestDepot) {
    TestWorld world;
    pjednotka truck = world.vehicle(10, 10, 0, 1, test::VehicleMake{.weapon = us_cargo_bay});
    truck->cargo[0] = 99;
    // True does not mean that a task was pushed: at 99 the call succeeds and leaves the list
    // empty, while from 100 on a missing depot makes it false. A caller that needs the task must
    // look at the list.
    EXPECT_TRUE(push_unload_task(truck, false));
    EXPECT_EQ(truck->tasks, nullptr) << "not loaded enough";
    truck->cargo[0] = 100;
    EXPECT_FALSE(push_unload_task(truck, false)) << "no depot of its side";
    EXPECT_EQ(truck->tasks, nullptr);
    // The own depot is ten columns away and the other side's only six columns and six rows, so the
    // choice cannot rest on the column distance alone.
    pjednotka depot = world.building(20, 12, 0, 1, b_depot);
    world.building(4, 4, 0, 2, b_depot);  // another side's: never chosen
    EXPECT_TRUE(push_unload_task(truck, false));
    ASSERT_NE(truck->tasks, nullptr);
    EXPECT_EQ(truck->tasks->letter, 'V');
    EXPECT_EQ(truck->tasks->x, depot->x);
    EXPECT_EQ(truck->tasks->y, depot->y);
    pjednotka soldier = world.person(5, 5, 1);
    EXPECT_FALSE(push_unload_task(soldier, true)) << "not a carrier";
}

// The same task is edited in place to move its target from two hexes to three. Without any task
// there is no target to approach, and the call is false.
TEST(UnitTasks, ApproachOnlyFromAfar) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    EXPECT_FALSE(push_approach_task(p));
    ttasknode* task = append_task(p, 1);
    task->letter = 'B';
    task->x = 12;
    task->y = 10;
    EXPECT_FALSE(push_approach_task(p)) << "two hexes away";
    task->x = 13;
    EXPECT_TRUE(push_approach_task(p));
    // The approach is now at the head of the list and carries the target column of the 'B' task.
    EXPECT_EQ(p->tasks->letter, 'P');
    EXPECT_EQ(p->tasks->x, 13);
}

TEST(UnitTasks, FleeReachesFriendsInFreeMode) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    pjednotka near = world.person(11, 10, 1);
    pjednotka busy = world.person(9, 10, 1);
    pjednotka far = world.person(20, 10, 1);
    pjednotka enemy = world.person(10, 11, 2);
    // This unit is as close as the idle friend and of the same side; only its pending move sets it
    // apart.
    append_task(busy, 1)->letter = 'M';
    push_flee_tasks(p, 10, 10, 2);
    for (pjednotka u : {p, near}) {
        ASSERT_NE(u->tasks, nullptr);
        EXPECT_EQ(u->tasks->letter, '+');
        // The last argument of the call arrives as the parameter of each flee task.
        EXPECT_EQ(u->tasks->param1, 2);
    }
    EXPECT_EQ(busy->tasks->letter, 'M') << "a unit already moving keeps its move";
    EXPECT_EQ(far->tasks, nullptr);
    EXPECT_EQ(enemy->tasks, nullptr);
}

// A spread of 0 leaves the requested hex as the only candidate, and another person stands on it.
// The failed call must leave position, hex occupancy and action as they were.
TEST(UnitTasks, TeleportToAnOccupiedHexWithoutSpreadFails) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    world.person(20, 20, 1);
    EXPECT_FALSE(start_teleport(p, 20, 20, 0));
    EXPECT_EQ(p->x, 10);
    EXPECT_EQ(unit_on_hex(10, 10), p) << "its hexes are taken again";
    EXPECT_EQ(p->action, 0);
    EXPECT_FALSE(start_teleport(nullptr, 20, 20, 0));
    // Column 0 is refused as a target, although no unit stands there.
    EXPECT_FALSE(start_teleport(p, 0, 20, 0));
}

TEST(UnitTasks, TeleportReservesTheTargetAndShowsTheEffect) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    // The hook's lambda captures nothing, so it reaches the list through static storage. That
    // storage outlives a run of the test, hence the clearing.
    static std::vector<int32_t> effects;
    effects.clear();
    presentation_hooks.show_teleport_effect = [](int32_t x, int32_t y, int32_t kind) {
        effects.insert(effects.end(), {x, y, kind});
    };
    ASSERT_TRUE(start_teleport(p, 25, 20, 0));
    presentation_hooks.show_teleport_effect = nullptr;
    EXPECT_EQ(p->action, 45);
    // The parameters are target column, target row and direction; without a spread the direction
    // is 0 here.
    EXPECT_EQ(p->action_par, (std::array<int32_t, 3>{25, 20, 0}));
    EXPECT_EQ(p->action_duration, def_game.teleportdelay);
    EXPECT_EQ(p->x, 10) << "the unit stays until the action moves it";
    EXPECT_EQ(unit_on_hex(10, 10), p);
    EXPECT_EQ(unit_on_hex(25, 20), p) << "the target is reserved";
    // Each effect is three numbers: kind 1 on the hex being left, then kind 2 on the target.
    EXPECT_EQ(effects, (std::vector<int32_t>{10, 10, 1, 25, 20, 2}));
}

// With a spread, each try draws the column offset, the row offset and the direction from stream 6,
// in this order; only the taken hex itself fails here.
TEST(UnitTasks, TeleportSpreadDrawsFromStreamSix) {
    // The test replays the draws itself to work out the target, then seeds the stream again and
    // lets the teleport make the same draws.
    for (int32_t seed : {11, 12, 13, 14}) {
        TestWorld world;
        pjednotka p = world.person(10, 10, 1);
        world.person(20, 20, 1);
        set_random_stream_seed(6, seed);
        std::array<int32_t, 3> expected{};
        for (int32_t i = 1;; ++i) {
            // With a spread of 100 the reach g equals the number of the try. On try 1 both offsets
            // come from 0 to 2, less 1, so the target lies within columns 19 to 21 and rows 19 to
            // 21.
            const int32_t g = 100 * i / 100;
            const int32_t dx = random_stream_6(2 * g + 1);
            const int32_t dy = random_stream_6(2 * g + 1);
            const int32_t dir = random_stream_6(6);
            expected = {20 + dx - g, 20 + dy - g, dir};
            // The direction has been drawn by now even when the hex is rejected, so a failed try
            // uses up three numbers. Leaving that draw out would shift every later try.
            if (expected[0] != 20 || expected[1] != 20) break;
        }
        set_random_stream_seed(6, seed);
        const uint32_t stream1 = random_seeds[1];
        ASSERT_TRUE(start_teleport(p, 20, 20, 100));
        EXPECT_EQ(p->action_par, expected) << seed;
        EXPECT_EQ(random_seeds[1], stream1) << "only stream 6 is drawn";
    }
}

// Strength 4 in direction 1, try 0: k = 1, B = Random(1) - 4 = -4, L = Random(2) - 1: four hexes
// in direction 1, or that hex one step in direction 5.
TEST(UnitTasks, ThrowFollowsTheStreamSixDraws) {
    // Nobody else is in the world, so the first try finds a free hex and two draws settle the
    // result.
    for (int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        TestWorld world;
        pjednotka p = world.person(15, 15, 1);
        set_random_stream_seed(6, seed);
        // A draw below 1 can only be 0, but it still advances the stream, so it has to come before
        // the sideways draw.
        const int32_t back = random_stream_6(1) - 4;
        const int32_t side = random_stream_6(2) - 1;
        set_random_stream_seed(6, seed);
        throw_unit(p, 4, 1);
        EXPECT_EQ(back, -4);
        int32_t x = 15 + 4 * hex_dx[1], y = 15 + 4 * hex_dy[1];
        if (side < 0) {
            x += hex_dx[5];
            y += hex_dy[5];
        }
        // A throw is carried out by the same action as a teleport, with the landing hex in its
        // first two parameters.
        ASSERT_EQ(p->action, 45) << seed;
        EXPECT_EQ(p->action_par[0], x) << seed;
        EXPECT_EQ(p->action_par[1], y) << seed;
    }
}

// The ejected driver stands beside the vehicle; unless the vehicle was planned (or, in single
// player, another side's), he stays bound to the vehicle he left, not to himself.
TEST(UnitTasks, EjectedDriverIsBoundToHisVehicle) {
    struct Row {
        uint8_t side;
        uint8_t plan_flag;
        bool bound;
    };
    // Only the first row keeps the bond. The second differs from it by the plan flag alone and the
    // third by the side alone, so each condition is tested by itself.
    const Row rows[] = {{1, 0, true}, {1, 1, false}, {2, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "side " << int{row.side} << " plan " << int{row.plan_flag});
        TestWorld world;
        your_side = 1;
        pjednotka car = world.vehicle(10, 10, 0, row.side);
        pjednotka driver = world.driver_for(car);
        car->plan_flag = row.plan_flag;
        eject_driver(car);
        EXPECT_EQ(car->driver, nullptr);
        EXPECT_EQ(driver->inside, nullptr);
        EXPECT_EQ(driver->placed, 1);
        if (row.bound) {
            // A column of -1 marks the second number as a unit id. Otherwise the pair is a hex,
            // here the one he stands on.
            EXPECT_EQ(driver->mode_x, -1);
            EXPECT_EQ(driver->mode_y, car->id);
        } else {
            EXPECT_EQ(driver->mode_x, driver->x);
            EXPECT_EQ(driver->mode_y, driver->y);
        }
    }
}

}  // namespace
}  // namespace vnta
