// The choice of a target and the reach of a weapon: fog, arcs, ranges, the search for the best
// target, orders of the head task and the staggered searches.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sim/action_choice.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/task_list.hpp"
#include "sim/weapon_use.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_grid.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

// A person of side 1 at (10, 10), facing direction 1, whose weapon reaches up to five hexes.
pjednotka shooter(TestWorld& world, uint8_t side = 1) {
    // The shared starting point of these tests; a test then changes only the fields it is about.
    // Reach is five hexes with no minimum range set here, so a target at (14, 10), four hexes off,
    // is in range and one at (17, 10), seven off, is not.
    pjednotka p = world.person(10, 10, side);
    p->dir = 1;
    // A fire kind of 0 means unarmed, so a unit needs some other value here before the reach tests
    // say anything.
    p->fire_kind = 4;
    p->fire_max_range = 5;
    return p;
}

TEST(WeaponReach, CanAttackTarget) {
    struct Case {
        const char* name;
        // Each case builds its own units in the world it is given. Where the shooter and the
        // target are both made as arguments of one call, C++ leaves their order of creation open,
        // so no case may depend on which of them has the lower id.
        std::function<bool(TestWorld&)> run;
        bool expected;
    };
    const Case cases[] = {
        {"in range", [](TestWorld& w) { return can_attack_target(shooter(w), w.person(14, 10, 2)); }, true},
        {"beyond range", [](TestWorld& w) { return can_attack_target(shooter(w), w.person(17, 10, 2)); }, false},
        {"unarmed",
         [](TestWorld& w) {
             pjednotka p = shooter(w);
             p->fire_kind = 0;
             return can_attack_target(p, w.person(12, 10, 2));
         },
         false},
        {"nearer than the minimum range",
         [](TestWorld& w) {
             pjednotka p = shooter(w);
             // The target stands two hexes off: inside the maximum of five but under this minimum
             // of three.
             p->fire_min_range = 3;
             return can_attack_target(p, w.person(12, 10, 2));
         },
         false},
        {"given ranges instead of the unit's",
         [](TestWorld& w) {
             pjednotka p = shooter(w);
             // The unit's own reach of 1 would refuse a target four hexes off. The call passes 0
             // and 5 instead, so a true result shows that the passed ranges replace the unit's.
             p->fire_max_range = 1;
             return can_fire_at(p, w.person(14, 10, 2), 0, 5);
         },
         true},
        {"no target", [](TestWorld& w) { return can_attack_target(shooter(w), nullptr); }, false},
        {"fixed gun, target behind",
         [](TestWorld& w) {
             VehicleMake m;
             m.control = control_computer;
             pjednotka v = w.vehicle(10, 10, 1, 1, m);
             v->fire_kind = 4;
             v->fire_max_range = 5;
             // Rotation kind 2 is the gun that cannot turn by itself. The target at (7, 10) is
             // three hexes off and within reach, so only the facing can refuse it.
             v->weapon_rotation = 2;
             return can_attack_target(v, w.person(7, 10, 2));
         },
         false},
        {"fixed gun, target ahead",
         [](TestWorld& w) {
             VehicleMake m;
             m.control = control_computer;
             pjednotka v = w.vehicle(10, 10, 1, 1, m);
             v->fire_kind = 4;
             v->fire_max_range = 5;
             v->weapon_rotation = 2;
             // The same distance of three as in the case before, on the other side of the vehicle:
             // the two cases differ in nothing but direction.
             return can_attack_target(v, w.person(13, 10, 2));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world{30, 30};
        EXPECT_EQ(c.run(world), c.expected);
    }
}

TEST(WeaponReach, RiderCannotShootBehindHisMastodont) {
    TestWorld world{30, 30};
    VehicleMake make;
    make.chassis = chassis_mastodont;
    make.control = control_rider;
    make.vehicle_type = vehicle_type_mastodont;
    pjednotka mastodont = world.vehicle(10, 10, 1, 1, make);
    pjednotka rider = world.driver_for(mastodont, class_desert_warior);
    rider->fire_kind = 4;
    rider->fire_max_range = 5;
    // The rider is put on the hex of his mastodont by hand, since distance and angle are measured
    // from his own coordinates. All targets below are two or three hexes away, within his five, so
    // the animal's facing alone decides.
    rider->x = 10;
    rider->y = 10;
    EXPECT_TRUE(can_attack_target(rider, world.person(13, 10, 2)));
    EXPECT_TRUE(can_attack_target(rider, world.person(13, 13, 2))) << "60 degrees off";
    EXPECT_FALSE(can_attack_target(rider, world.person(10, 13, 2))) << "120 degrees off";
    EXPECT_FALSE(can_attack_target(rider, world.person(7, 10, 2)));
    EXPECT_FALSE(can_attack_target(rider, world.person(8, 8, 2)));
}

// Each case asks twice: first with the target seen by nobody, where the table gives the answer,
// then with the shooter's side seeing it, where every shooter may fire.
TEST(WeaponReach, FogHidesTargetsFromThePlayerOnly) {
    struct Case {
        const char* name;
        uint8_t shooter_side;
        bool multiplayer_game;
        bool building;
        bool expected;
    };
    const Case cases[] = {
        {"the local player's unit", 1, false, false, false},
        {"a computer side in single player", 2, false, false, true},
        {"every side in multiplayer", 2, true, false, false},
        {"buildings are never hidden", 1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world{30, 30};
        fog_mode = 0;
        your_side = 1;
        multiplayer = c.multiplayer_game;
        pjednotka p = shooter(world, c.shooter_side);
        pjednotka target = c.building ? world.building(13, 10, 0, 3, b_depot) : world.person(13, 10, 3);
        target->seen_by.fill(0);
        EXPECT_EQ(can_attack_target(p, target), c.expected);
        // The entry is picked through side_fog and not by the side number itself, so sides can
        // share one fog.
        target->seen_by[static_cast<size_t>(side_fog[c.shooter_side])] = 1;
        EXPECT_TRUE(can_attack_target(p, target)) << "seen";
        // The flag is a global, so it is put back before the next case or test reads it.
        multiplayer = false;
    }
}

TEST(WeaponReach, FiringArcs) {
    EXPECT_EQ(firing_arc(56), 10);
    EXPECT_EQ(firing_arc(57), 10);
    EXPECT_EQ(firing_arc(58), 12);
    EXPECT_EQ(firing_arc(3), 4);
}

TEST(WeaponReach, ActionChoiceUsesTheHexReach) {
    TestWorld world{30, 30};
    // The hook is a pointer filled in outside this test; the assertion stops the test before a
    // null one would be called.
    ASSERT_NE(action_choice_hooks.can_fire_at_hex, nullptr);
    pjednotka p = shooter(world);
    EXPECT_TRUE(action_choice_hooks.can_fire_at_hex(p, 14, 10));
    EXPECT_FALSE(action_choice_hooks.can_fire_at_hex(p, 17, 10));
}

// The lowest sum of priority and distance wins. The units are chosen so that each one to be
// skipped would win if it were wrongly counted.
TEST(NearestTarget, PicksTheBestEnemyWithinReach) {
    TestWorld world{60, 60};
    pjednotka p = shooter(world);
    p->fire_max_range = 40;
    world.person(12, 10, 1);                      // a friend
    pjednotka far = world.person(14, 10, 2);      // priority 0 + 4
    pjednotka important = world.person(10, 14, 2);
    important->importance = 10;                   // 10 + 4
    pjednotka beyond = world.person(50, 10, 2);   // 40 hexes
    // With -100 its sum would be -60, the lowest of all, so the first expectation fails if a unit
    // 40 hexes away is still considered.
    beyond->importance = -100;
    // One hex away, but kept off the map and inside a building. If it counted, its sum of 1 would
    // beat the 4 of the expected target.
    pjednotka inside = world.person(11, 11, 2, class_soldier, 1, false);
    inside->inside = world.building(20, 20, 0, 2, b_barracks);
    EXPECT_EQ(nearest_target(p), far);
    // A negative mark excludes the unit instead of making it more attractive: taken as a plain
    // priority, -5 + 4 = -1 would win.
    set_unit_preset(far, 1, -5);
    EXPECT_EQ(nearest_target(p), important) << "a target marked unsuitable for the side is skipped";
    // A friend marked with a priority becomes a target.
    pjednotka marked = world.person(11, 10, 1);
    set_unit_preset(marked, 1, 0);
    EXPECT_EQ(nearest_target(p), marked);
    // With the fog on, only what the side sees.
    fog_mode = 0;
    // Ids start at 1 and the last one is included; slots without a unit give null and are passed
    // over.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        if (pjednotka u = unit_by_id(id)) u->seen_by.fill(0);
    }
    EXPECT_EQ(nearest_target(p), nullptr);
    important->seen_by[1] = 1;
    EXPECT_EQ(nearest_target(p), important);
}

// Searching is costly to do for each unit on each tick, so the id shifts the tick on which a unit
// searches. The test reads the id instead of assuming one; with id 1 the first search comes on
// tick 7, as 1 + 7 = 8.
TEST(ChooseAttack, SearchesOnlyOnStaggeredTicks) {
    TestWorld world{30, 30};
    pjednotka p = shooter(world);
    pjednotka first = world.person(14, 10, 2);
    std::vector<int32_t> chosen;
    for (game_tick = 0; game_tick < 9; ++game_tick) {
        choose_attack(p, 0);
        if (p->attack_target) chosen.push_back(game_tick);
    }
    // No target yet: a search on ticks where (id + tick) mod 8 = 0, then the target is kept.
    const int32_t search = 8 - p->id % 8;
    EXPECT_EQ(chosen.front(), search);
    EXPECT_EQ(p->attack_target_id, first->id);
    // A better target appears; the kept one stays until (id + tick) mod 10 = 0.
    pjednotka better = world.person(12, 10, 2);
    // Starts on the tick after a tenth-tick search, so nearly a whole period passes with the old
    // target. With id 1 it runs from tick 10 to tick 19. Tick 15 is a multiple of eight with the
    // id, but that search is only for units without a target.
    for (game_tick = 10 - p->id % 10 + 1; game_tick < 40; ++game_tick) {
        choose_attack(p, 0);
        // Leaves after the call, not before it, so the search of this tick has already run when
        // the new target is checked.
        if ((p->id + game_tick) % 10 == 0) break;
        EXPECT_EQ(p->attack_target, first) << game_tick;
    }
    EXPECT_EQ(p->attack_target, better);
    // The double-laser pass searches on any tick.
    game_tick = 10 - p->id % 10 + 1;
    p->attack_target_id = 0;
    choose_attack(p, 1);
    EXPECT_EQ(p->attack_target, better);
    // A kept target that is out of reach is dropped at once.
    p->fire_max_range = 1;
    choose_attack(p, 0);
    EXPECT_EQ(p->attack_target, nullptr);
    EXPECT_EQ(p->attack_target_id, 0);
}

TEST(ChooseAttack, TheTenthTickSearchDecidesOverAKeptTarget) {
    TestWorld world{30, 30};
    pjednotka p = shooter(world);
    pjednotka friend_ = world.person(12, 10, 1);
    ttasknode* t = append_task(p, 1);
    // The letter 'A' orders an attack on the unit in the task. An order may name a friend, whom
    // the search by itself would not pick.
    t->letter = 'A';
    t->target = friend_;
    game_tick = 1;
    choose_attack(p, 0);
    ASSERT_EQ(p->attack_target, friend_) << "ordered to";
    // The order ends; the friend stays the target only until the next tenth-tick search, which
    // finds no enemy.
    drop_current_task(p, false);
    // Declared outside the loop because its final value is used after it: the first tick whose sum
    // with the id is a multiple of ten. For id 1 the friend is kept on ticks 2 to 8 and lost on
    // tick 9.
    int32_t tick = 2;
    for (; (p->id + tick) % 10 != 0; ++tick) {
        game_tick = tick;
        choose_attack(p, 0);
        EXPECT_EQ(p->attack_target, friend_) << tick;
    }
    game_tick = tick;
    choose_attack(p, 0);
    EXPECT_EQ(p->attack_target, nullptr);
    EXPECT_EQ(p->attack_target_id, 0);
}

TEST(ChooseAttack, HeadTaskOrders) {
    TestWorld world{30, 30};
    pjednotka p = shooter(world);
    pjednotka enemy = world.person(14, 10, 2);
    ttasknode* t = append_task(p, 1);
    t->letter = 'A';
    t->target = enemy;
    game_tick = 1;
    choose_attack(p, 0);
    EXPECT_EQ(p->attack_target, enemy);
    EXPECT_EQ(p->attack_target_id, enemy->id);

    // An ordered target that left the map: every reference to it goes.
    vacate_unit_hexes(enemy, true);
    // Leaving the hexes and clearing this flag together make the target gone from the map; the
    // next call then drops both the target and the task that named it.
    enemy->placed = 0;
    choose_attack(p, 0);
    EXPECT_EQ(p->attack_target, nullptr);
    EXPECT_EQ(p->tasks, nullptr);

    // An attack on a place the weapon reaches; one out of reach is no order.
    t = append_task(p, 1);
    t->letter = '|';
    t->x = 13;
    t->y = 10;
    choose_attack(p, 0);
    EXPECT_EQ(p->attack_x, 13);
    EXPECT_EQ(p->attack_y, 10);
    // Ten hexes away, beyond the reach of five. The attack hex goes back to (0, 0), which stands
    // for none.
    t->x = 20;
    choose_attack(p, 0);
    EXPECT_EQ(p->attack_x, 0);
    EXPECT_EQ(p->attack_y, 0);
    // The orders are read from the head task, so the list is emptied before the next kind of order
    // is appended.
    free_unit_tasks(p);

    // A special shot at a place needs the facing.
    t = append_task(p, 1);
    t->letter = '%';
    t->x = 13;
    t->y = 10;
    choose_attack(p, 0);
    EXPECT_EQ(p->shot_mode, 2);
    EXPECT_EQ(p->attack_x, 13);
    // Direction 4 is opposite to direction 1. The place is still three hexes off, so it is lost
    // through the facing alone.
    p->dir = 4;
    choose_attack(p, 0);
    EXPECT_EQ(p->attack_x, 0);
    free_unit_tasks(p);

    // A turret whose ordered target is out of reach drops the order.
    pjednotka turret = world.building(20, 20, 0, 1, b_turret);
    turret->fire_kind = 4;
    // The target is ten hexes away and of the turret's own side; the order ends because of the
    // distance.
    turret->fire_max_range = 2;
    t = append_task(turret, 1);
    t->letter = 'A';
    t->target = p;
    choose_attack(turret, 0);
    EXPECT_EQ(turret->tasks, nullptr);
}

}  // namespace
}  // namespace vnta
