// Step and turn set-up: step codes by footprint, costs, nervousness and waits, entering the
// target hex, bulldozers, turns and mode changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "world/move_costs.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "support/test_world.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// The MICROLOGIC values the tests use, restored afterwards.
class StepSetup : public ::testing::Test {
protected:
    // The whole tuning record is saved before four of its fields are overwritten, so TearDown can
    // put back everything at once. The two waits differ (11 and 7), which lets a test tell from
    // the duration alone why a unit was held up.
    void SetUp() override {
        saved_ = def_micrologic;
        def_micrologic.nervousness.base = 0;
        def_micrologic.nervousness.incr = 20;
        def_micrologic.waiting.cannot = 11;
        def_micrologic.waiting.someone = 7;
    }
    void TearDown() override { def_micrologic = saved_; }

    // Adds the task behind those the unit already has, so the first call gives the current task
    // and later calls what follows it.
    static ttasknode* task(pjednotka u, uint8_t letter, pjednotka target = nullptr) {
        ttasknode* n = append_task(u, 1);
        n->letter = letter;
        n->target = target;
        return n;
    }

    tmicrologic saved_{};
};

// For footprints 1 and 2 the code going in is an absolute direction plus 1, and the code coming
// out is relative to the facing, with 2 as straight ahead. Code 6 at facing 2 is direction 5, and
// 5 - 2 + 2 = 5, straight back. Larger footprints already get a relative code, which stays as it
// is: code 6 at facing 0 steps in direction 0 + 6 - 2 = 4.
TEST_F(StepSetup, StepCodesByFootprint) {
    struct Case {
        uint8_t footprint, dir;
        int32_t code;
        int32_t action;  // after the set-up
        uint8_t step, facing;
    } cases[] = {
        {1, 2, 3, 2, 2, 2},  // absolute direction 2 while facing 2: straight ahead
        {1, 2, 6, 5, 5, 5},  // absolute direction 5 while facing 2: straight back
        {2, 0, 2, 3, 1, 1},  // two-hex unit: absolute 1 is forward right
        {3, 0, 5, 5, 3, 0},  // seven hexes backing keep their front
        {3, 1, 1, 1, 0, 0},
        {5, 0, 6, 6, 4, 1},
        {4, 1, 4, 4, 4, 0},  // ten hexes always back straight: step dir + 3, facing s + 3
        {4, 1, 3, 3, 2, 2},
    };
    // Each case gets a world of its own, because a started step occupies hexes that would block
    // the next case.
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka u = c.footprint <= 2 ? world.person(10, 10, 1, class_soldier, 1, false)
                                       : world.vehicle(10, 10, c.dir, 1, test::VehicleMake{.size = c.footprint}, false);
        u->dir = c.dir;
        u->footprint_kind = c.footprint;
        u->speed = 10;
        task(u, 'M');
        u->action = c.code;
        start_step(u);
        const std::string label = "footprint " + std::to_string(c.footprint) + " code " + std::to_string(c.code);
        EXPECT_EQ(u->move_step, c.step) << label;
        EXPECT_EQ(u->move_dir, c.facing) << label;
        // The target follows the step direction and not the new facing; the two differ when a
        // large unit backs up.
        EXPECT_EQ(u->move_x, 10 + hex_dx[c.step]) << label;
        EXPECT_EQ(u->move_y, 10 + hex_dy[c.step]) << label;
        EXPECT_EQ(u->action, c.action) << label;
    }
}

TEST_F(StepSetup, SuccessfulStepEntersTheTargetHex) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    p->speed = 10;
    p->state_tick = 50;
    task(p, 'M');
    // The code is rewritten by start_step: absolute direction 1 at facing 0 becomes 1 - 0 + 2 = 3.
    p->action = 2;  // direction 1
    start_step(p);
    EXPECT_EQ(p->action, 3) << "forward right of facing 0";
    EXPECT_EQ(p->action_duration, step_duration(10, 25));
    EXPECT_EQ(p->action_progress, 0);
    EXPECT_EQ(p->moving, 1);
    EXPECT_EQ(p->x, 10) << "drawn from its old hex until half-way";
    // Both hexes belong to the walker while the step runs, so no other unit can take the target or
    // the hex being left.
    EXPECT_EQ(unit_on_hex(11, 10), p);
    EXPECT_EQ(unit_on_hex(10, 10), p);
    EXPECT_EQ(p->state_tick, 30) << "one step calms by INCR";
}

TEST_F(StepSetup, NervousnessGrowsUntilTheTaskIsDropped) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    world.person(11, 10, 1);  // in the way
    p->speed = 10;
    task(p, 'M');
    task(p, 'G');
    // Each blocked try adds INCR, so 20 tries give 20 * 20 = 400. The limit must be exceeded and
    // not just reached, so only the next try, at 420, drops the task.
    for (int32_t i = 1; i <= 20; ++i) {
        // Has to be set again in every round, since the blocked try replaced the step code with
        // the waiting action 9.
        p->action = 2;
        start_step(p);
        ASSERT_EQ(p->action, 9);
        EXPECT_EQ(p->action_duration, 7) << "SOMEONE";
        EXPECT_EQ(p->state, 2);
    }
    EXPECT_EQ(p->state_tick, 400);
    EXPECT_EQ(p->tasks->letter, 'M') << "400 is not yet above the limit";
    p->action = 2;
    start_step(p);
    EXPECT_EQ(p->tasks->letter, 'G') << "the 21st block drops the task";
    EXPECT_EQ(p->state_tick, 0);

    // A recycling order is never given up.
    pjednotka q = world.person(20, 20, 1);
    world.person(21, 20, 1);
    q->speed = 10;
    task(q, 'Q');
    // Starting at 400 makes a single block pass the limit. The counter is then cleared as for
    // other tasks, but the order stays at the head of the list.
    q->state_tick = 400;
    q->action = 2;
    start_step(q);
    EXPECT_EQ(q->tasks->letter, 'Q');
    EXPECT_EQ(q->state_tick, 0);
}

// Without a task there is nothing to wait for: the unit goes to action 0 instead of the waiting
// action 9, and its nervousness does not grow.
TEST_F(StepSetup, IdleUnitThatCannotStepStops) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    world.person(11, 10, 1);
    p->speed = 10;
    p->action = 2;
    start_step(p);
    EXPECT_EQ(p->action, 0);
    EXPECT_EQ(p->state_tick, 0);
}

// Crawling multiplies the plain step cost of 25: by 3 going forward, 75, and by 1.5 going back,
// 37.5. A cost of 0 in the table marks a hex the class cannot enter, which must end in the CANNOT
// wait and not in a step of no length.
TEST_F(StepSetup, CostsOfSpecialSteps) {
    struct Case {
        const char* name;
        uint8_t cls;
        uint8_t footprint;
        bool crawl;
        int32_t code;       // absolute direction + 1, facing 0
        uint8_t target_ground;
        int32_t cost;       // 0: impassable, the unit waits CANNOT
    } cases[] = {
        {"crawling forward", class_soldier, 2, true, 1, 1, 75},
        {"crawling back", class_soldier, 2, true, 4, 1, 38},  // 37.5 to even
        {"fish into water", class_fish, 1, false, 1, 4, 25},
        {"fish onto land", class_fish, 1, false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka p = world.person(10, 10, 1, c.cls);
        p->footprint_kind = c.footprint;
        p->crawl = c.crawl;
        p->speed = 10;
        task(p, 'M');
        const int32_t s = c.code - 1;
        // The map is indexed by row first, so y comes before x. Only the target hex is changed;
        // the unit's own hex keeps the ground of the test world.
        hex_rows[10 + hex_dy[static_cast<size_t>(s)]][10 + hex_dx[static_cast<size_t>(s)]].ground_type = c.target_ground;
        p->action = c.code;
        start_step(p);
        if (c.cost == 0) {
            EXPECT_EQ(p->action, 9) << c.name;
            EXPECT_EQ(p->action_duration, 11) << c.name;
        } else {
            EXPECT_EQ(p->action_duration, step_duration(10, c.cost)) << c.name;
        }
    }
}

TEST_F(StepSetup, BoardingStepDoesNotEnterTheVehicle) {
    TestWorld world;
    // A tick that is easy to recognise, so that driver_tick below can only have come from the
    // clock.
    game_tick = 77;
    pjednotka p = world.person(10, 10, 1);
    pjednotka v = world.vehicle(11, 10, 0, 1);
    p->speed = 10;
    task(p, 'E', v);
    p->action = 2;
    start_step(p);
    EXPECT_EQ(p->action_duration, step_duration(10, 25));
    EXPECT_EQ(v->driver_tick, 77);
    // The person walks towards the vehicle for the normal time, but the hex stays the vehicle's
    // and moving stays 0. Entering it as in a normal step would overwrite the vehicle on the map.
    EXPECT_EQ(unit_on_hex(11, 10), v);
    EXPECT_EQ(p->moving, 0);
}

TEST_F(StepSetup, SpeedZeroWaits) {
    TestWorld world;
    pjednotka v = world.vehicle(10, 10, 0, 1);
    // With no speed there is no step duration to work out, so the unit waits as for an impassable
    // hex although nothing stands in its way.
    v->speed = 0;
    task(v, 'M');
    v->action = 2;
    start_step(v);
    EXPECT_EQ(v->action, 9);
    EXPECT_EQ(v->action_duration, 11);
    EXPECT_EQ(unit_on_hex(11, 10), nullptr);
}

TEST_F(StepSetup, PanickingBaggieRunsFaster) {
    struct Case {
        int32_t speed;
        int32_t duration;
    };
    // A step of one tick stays one tick long: a step of none would never end.
    for (const Case& c : {Case{10, step_duration(10, 25) * 3 / 4}, Case{200, 1}}) {
        TestWorld world;
        pjednotka b = world.person(10, 10, 0, class_baggie, 0);
        b->speed = c.speed;
        b->amount = 1;
        task(b, 'M');
        b->action = 2;
        start_step(b);
        EXPECT_EQ(b->action_duration, c.duration) << c.speed;
    }
}

TEST_F(StepSetup, BulldozerTurnsAnObstacleIntoAnAttack) {
    TestWorld world;
    def_vehicles.weapons[60].has_attack = true;
    def_vehicles.weapons[60].attack.anim[2] = 12;
    // Facing 1 makes code 2 lead to direction 1 whether it is read as absolute or as relative, so
    // the target is (11, 10) in both readings.
    pjednotka dozer = world.vehicle(10, 10, 1, 1, test::VehicleMake{.weapon = 60});
    pjednotka truck = world.vehicle(20, 20, 1, 1);
    // The test keeps ownership and the world is given only a raw pointer, so the tree must be
    // taken out again before it is destroyed.
    auto tree = std::make_unique<tenvironment_object>();
    tree->x = 11;
    tree->y = 10;
    tree->type = 2;
    ASSERT_TRUE(add_env_object(tree.get()));
    hex_rows[10][11].blocking_flags = 0x0C;  // as the terrain preparation marks the tree's hex
    for (pjednotka u : {dozer, truck}) {
        u->speed = 10;
        task(u, 'M');
    }
    dozer->action = 2;
    start_step(dozer);
    EXPECT_EQ(dozer->action, 0);
    ASSERT_NE(dozer->tasks, nullptr);
    // The clearing task goes in front of the move and carries the hex of the tree, not that of the
    // bulldozer.
    EXPECT_EQ(dozer->tasks->letter, '|');
    EXPECT_EQ(dozer->tasks->x, 11);
    EXPECT_EQ(dozer->tasks->y, 10);

    // With nothing to clear the bulldozer gives the task up; other vehicles wait.
    remove_env_object(tree.get());
    // The blocking flags stay set on the hex, so it is still closed but no longer holds anything
    // to attack. The old list goes too, as the clearing task still heads it.
    free_unit_tasks(dozer);
    task(dozer, 'M');
    dozer->action = 2;
    start_step(dozer);
    EXPECT_EQ(dozer->tasks, nullptr);
    hex_rows[20][21].blocking_flags = 0x0C;
    truck->action = 2;
    start_step(truck);
    EXPECT_EQ(truck->action, 9);
    EXPECT_EQ(truck->action_duration, 11);
}

TEST_F(StepSetup, TurnsAndModeChange) {
    TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    pjednotka v = world.vehicle(20, 20, 0, 1);
    v->speed_constant = 16;
    v->move_class = 6;
    struct Case {
        // Actions 7 and 33 turn left, 8 and 34 right. From facing 0 that gives 5 and 1, wrapping
        // round six directions. A person takes 3 ticks, a vehicle its speed_constant. Both cases
        // of a unit count from facing 0, so the set-up leaves dir itself alone and records the new
        // facing only in move_dir.
        pjednotka unit;
        int32_t action;
        uint8_t step;
        int32_t duration;
    } cases[] = {{p, 7, 5, 3}, {p, 34, 1, 3}, {v, 8, 1, 16}, {v, 33, 5, 16}};
    for (const Case& c : cases) {
        c.unit->action = c.action;
        c.unit->state = 0;
        start_step(c.unit);
        EXPECT_EQ(c.unit->action, c.action);
        EXPECT_EQ(c.unit->move_step, c.step) << c.action;
        EXPECT_EQ(c.unit->move_dir, c.step) << c.action;
        EXPECT_EQ(c.unit->action_duration, c.duration) << c.action;
        EXPECT_EQ(c.unit->state, 1);
    }
    v->action = 10;
    start_step(v);
    EXPECT_EQ(v->move_class, 5);
    EXPECT_EQ(v->action_duration, 40);
    // Six lies outside the directions 0 to 5, so a mode change names no neighbouring hex.
    EXPECT_EQ(v->move_step, 6);
    // The action is not set again: the second set-up runs on the same code and switches the class
    // back from 5 to 6.
    start_step(v);
    EXPECT_EQ(v->move_class, 6);
}

}  // namespace
}  // namespace vnta
