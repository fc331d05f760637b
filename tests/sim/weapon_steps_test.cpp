// Weapon use over the ticks: volleys and pauses, the shots inside a volley, fuel per volley,
// fixed guns, turrets without power and the scanning of idle turrets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zuve/mission_variables.hpp"
#include "sim/base_rules.hpp"
#include "sim/unit_creation.hpp"
#include "world/def_environment.hpp"
#include "sim/weapon_use.hpp"
#include "support/test_world.hpp"
#include "game/headless_run.hpp"
#include "world/def_techs.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_predicates.hpp"
#include "platform/error.hpp"
#include "platform/program_profile.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

// Runs the step functions tick by tick on units armed by hand. The upgrade table is global and
// several tests change it, so it is saved before each test and restored after it.
class WeaponSteps : public ::testing::Test {
protected:
    void SetUp() override {
        saved_upgrades_ = def_upgrades;
        stop_action = false;
    }
    void TearDown() override { def_upgrades = saved_upgrades_; }

    // Writes the shared definition of a weapon, so it is called before the steps run. In the
    // frequency, entry 1 is the number of steps in a volley and entry 2 the ticks of pause after
    // it.
    static void weapon_def(int32_t w, int32_t volley, int32_t pause, uint8_t fire_kind, uint8_t rotate_type = 0) {
        tdefweapon& def = def_vehicles.weapons[static_cast<size_t>(w)];
        def.has_attack = true;
        def.attack.frequency = {0, volley, pause};
        def.attack.max_range = 8;
        def.attack.anim[2] = fire_kind;
        def.rotate_type = rotate_type;
    }

    // An armed computer-driven vehicle of side 1 at (10, 10) facing direction 1.
    static pjednotka gun(TestWorld& world, uint8_t weapon, uint8_t fire_kind, uint8_t turret_kind,
                         uint8_t engine = engine_xenorite) {
        // A computer needs no crew, so the vehicle can fire as it stands. The values that would
        // follow from its parts are set directly, to make the tests independent of how they are
        // computed.
        VehicleMake make;
        make.weapon = weapon;
        make.control = control_computer;
        make.engine = engine;
        pjednotka v = world.vehicle(10, 10, 1, 1, make);
        v->fire_kind = fire_kind;
        v->fire_max_range = 8;
        v->weapon_rotation = turret_kind;
        v->aim_dir = 0;
        return v;
    }

    // The ticks 1..ticks on which the step hit the target at once, or (vehicles, whose shots
    // may land later) on which it ran a volley step.
    template <class Step>
    std::vector<int32_t> hit_ticks(pjednotka shooter, pjednotka target, int32_t ticks, Step step) {
        // The step is a parameter, so persons and vehicles share this loop. It restarts the tick
        // at 1 on each call, while the shooter keeps its cooldown and aim from the call before.
        std::vector<int32_t> hits;
        // The loop variable is the global tick itself, because the step functions and the hit
        // record read it.
        for (game_tick = 1; game_tick <= ticks; ++game_tick) {
            // The record is reset so that only a hit of this very tick counts, and the health is
            // refilled so that the target outlives any number of hits.
            target->hit_info = {0, -1};
            target->hp = 1000;
            // Set anew each tick, since a step may give up the target, and no test here runs the
            // choice of targets.
            shooter->attack_target = target;
            step(shooter);
            // While a volley runs, the cooldown holds a special value instead of a number of
            // ticks. For vehicles this stands in for the hit, which may come on a later tick.
            const bool fired = is_vehicle(shooter) ? shooter->attack_cooldown == volley_cooldown
                                                   : target->hit_info[1] == game_tick;
            if (fired) hits.push_back(game_tick);
        }
        return hits;
    }

    std::array<tdefupgrade, def_upgrades_last + 1> saved_upgrades_{};
};

TEST_F(WeaponSteps, VolleysFireOnConsecutiveTicksThenPause) {
    struct Case {
        const char* name;
        uint8_t weapon;
        int32_t upgrade;  // its level value 0 in percent (0: no upgrade)
        int32_t percent;
        std::vector<int32_t> expected;
    };
    // Three shots on ticks 1 to 3 and a pause of five make the next volley start on 3 + 5 + 1 = 9.
    // Doubling the volley gives six shots and a start on 12; doubling the pause instead gives a
    // start on 3 + 10 + 1 = 14.
    const Case cases[] = {
        {"three shots, pause of five", 3, 0, 0, {1, 2, 3, 9, 10, 11, 17, 18}},
        {"machine gun at 200 percent: volley of six", 2, 11, 200, {1, 2, 3, 4, 5, 6, 12, 13, 14, 15, 16, 17}},
        {"machine gun upgrade does not touch others", 3, 11, 200, {1, 2, 3, 9, 10, 11, 17, 18}},
        {"heavy gun at 200 percent: pause of ten", 6, 14, 200, {1, 2, 3, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world{30, 30};
        // Clears what the previous case wrote, so that one upgrade at a time is in force.
        def_upgrades = saved_upgrades_;
        // Level 0 is what a side has without any research, so no technology has to be set up.
        if (c.upgrade) def_upgrades[static_cast<size_t>(c.upgrade)].levels[0] = c.percent;
        weapon_def(c.weapon, 3, 5, 1);
        pjednotka v = gun(world, c.weapon, 1, 0);
        pjednotka target = world.person(13, 10, 2);
        EXPECT_EQ(hit_ticks(v, target, 18, vehicle_weapon_step), c.expected);
    }
}

TEST_F(WeaponSteps, RifleVolleyShootsOnEveryFourthStep) {
    TestWorld world{30, 30};
    def_human.classes[class_soldier].attack_count = 1;
    // Attacks are counted from 1. The volley has twelve steps, of which the first, fifth and ninth
    // shoot.
    def_human.classes[class_soldier].attacks[1].frequency = {0, 12, 3};
    pjednotka p = world.person(10, 10, 1);
    p->dir = 1;
    p->fire_kind = 1;
    p->fire_max_range = 8;
    pjednotka target = world.person(13, 10, 2);
    EXPECT_EQ(hit_ticks(p, target, 12, person_weapon_step), (std::vector<int32_t>{1, 5, 9}));
    // Twelve ticks are exactly one volley, so the pause has not begun yet.
    EXPECT_EQ(p->attack_cooldown, volley_cooldown);
}

TEST_F(WeaponSteps, PersonFiresOnlyFacingHisTarget) {
    TestWorld world{30, 30};
    // One shot and no pause: the weapon could fire on every tick, so any tick without a hit is due
    // to the facing.
    def_human.classes[class_soldier].attacks[1].frequency = {0, 1, 0};
    pjednotka p = world.person(10, 10, 1);
    p->fire_kind = 26;
    p->fire_max_range = 8;
    p->action = 32;
    pjednotka target = world.person(13, 10, 2);
    // Turned away from the target, which stands in direction 1. A person does not turn by himself
    // in this step, so he never fires.
    p->dir = 4;
    EXPECT_TRUE(hit_ticks(p, target, 3, person_weapon_step).empty());
    EXPECT_EQ(p->action, 0) << "an attack that found nothing to shoot ends";
    p->dir = 1;
    EXPECT_EQ(hit_ticks(p, target, 3, person_weapon_step).size(), 3u);
    EXPECT_EQ(p->aim_dir, hex_direction36(10, 10, 13, 10));
}

TEST_F(WeaponSteps, FuelPerVolley) {
    struct Case {
        const char* name;
        uint8_t engine;
        int32_t upgrade;
        int32_t value;
        int32_t fuel;
        int32_t after_two_volleys;
        bool out_of_fuel;
    };
    // Weapon 3 has a volley of three and a pause of five, so the base price is 9 div 3 = 3, and
    // two volleys cost 6. The other prices fit 3 more per point of upgrade: 9 a volley for a value
    // of 2 and 6 for a value of 1. With a fuel of 4 the first volley leaves 1 and the second takes
    // it to 0.
    const Case cases[] = {
        {"xenorite pays (3 + 5 + 1) div 3", engine_xenorite, 0, 0, 1000, 994, false},
        {"combustion pays its upgrade too", engine_combustion, 3, 2, 1000, 982, false},
        {"solar pays its upgrade too", engine_solar, 2, 1, 1000, 988, false},
        {"never below zero, then out of fuel", engine_xenorite, 0, 0, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world{30, 30};
        def_upgrades = saved_upgrades_;
        if (c.upgrade) def_upgrades[static_cast<size_t>(c.upgrade)].levels[0] = c.value;
        weapon_def(3, 3, 5, 1);
        pjednotka v = gun(world, 3, 1, 0, c.engine);
        v->fuel_capacity = 1000;
        v->fuel = c.fuel;
        pjednotka target = world.person(13, 10, 2);
        // Volleys start on ticks 1 and 9, so the last tick is only the first step of the second
        // one. That it is paid for already shows that the price is due at the start of a volley.
        hit_ticks(v, target, 9, vehicle_weapon_step);
        EXPECT_EQ(v->fuel, c.after_two_volleys);
        EXPECT_EQ(v->out_of_fuel != 0, c.out_of_fuel);
        // Running dry recomputes the vehicle, which overwrites the fire kind that was set by hand
        // and leaves it unarmed.
        if (c.out_of_fuel) {
            EXPECT_EQ(v->fire_kind, 0) << "the vehicle's values were recomputed";
        }
    }
}

// A bulldozer crushes the element on its attack hex. Attacking a unit it has no attack hex (the
// hex (0, 0) stands for "no attack hex"): the map's own hex (0, 0) keeps its element, as does the
// hex under the target.
TEST_F(WeaponSteps, ABulldozerCrushesOnlyOnItsAttackHex) {
    // The table of elements is global, so it is copied whole before entry 4 is changed and put
    // back together with its upper bound.
    const auto saved_env = std::make_unique<tdefenviroments>(def_enviroments);
    const int32_t saved_env_max = def_enviroments_max;
    def_enviroments.elements[4] = tdefenviroment{};
    def_enviroments.elements[4].count = 1;
    def_enviroments.elements[4].type = env_type_single_tree;
    def_enviroments.elements[4].destroy = true;
    def_enviroments.elements[4].zbuffer = true;  // an element without one is taken as element 1
    // The bound has to include the new entry.
    def_enviroments_max = 4;
    struct Case {
        const char* what;
        bool at_unit;
        int32_t attack_x, attack_y;
        bool crushed_ahead, crushed_at_zero;
    };
    const Case cases[] = {
        {"a unit and no attack hex", true, 0, 0, false, false},
        {"the element's hex", false, 11, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world{30, 30};
        // The test only means something if (0, 0) is a real hex of this map on which an element
        // can stand.
        ASSERT_FALSE(hex_outside_map(0, 0));
        weapon_def(60, 8, 5, 12);
        pjednotka v = gun(world, 60, 12, 0);
        // The element right ahead; the target, when there is one, stands on it.
        pjednotka target = c.at_unit ? world.person(11, 10, 2) : nullptr;
        ASSERT_TRUE(create_environment({.x = 11, .y = 10, .set = 4, .type = 1}));
        ASSERT_TRUE(create_environment({.x = 0, .y = 0, .set = 4, .type = 1}));
        ASSERT_EQ(hex_rows[10][11].env_object->set, 4) << "a destructible element";
        // Counts the steps spent in volleys, not the volleys themselves.
        int32_t volleys = 0;
        for (game_tick = 1; game_tick <= 30; ++game_tick) {
            if (target) target->hp = 1000;
            // Target and attack hex are written before each step, as the choice of targets would
            // do it. In the first case the hex is (0, 0), and a step that took it for a place
            // would crush the element there.
            v->attack_target = target;
            v->attack_x = c.attack_x;
            v->attack_y = c.attack_y;
            vehicle_weapon_step(v);
            if (v->attack_cooldown == volley_cooldown) ++volleys;
        }
        // One volley has eight steps, so more than eight means that a second one has begun and the
        // first was finished.
        EXPECT_GT(volleys, 8) << "the blade worked through a whole volley";
        EXPECT_EQ(hex_rows[10][11].env_object == nullptr, c.crushed_ahead);
        EXPECT_EQ(hex_rows[0][0].env_object == nullptr, c.crushed_at_zero);
    }
    def_enviroments = *saved_env;
    def_enviroments_max = saved_env_max;
}

TEST_F(WeaponSteps, FixedGunNeverFiresAtWhatItDoesNotFace) {
    TestWorld world{30, 30};
    weapon_def(3, 1, 0, 1);
    // Rotation kind 2, the fixed gun; the vehicle does not turn in this step either.
    pjednotka v = gun(world, 3, 1, 2);
    pjednotka behind = world.person(7, 10, 2);
    EXPECT_TRUE(hit_ticks(v, behind, 6, vehicle_weapon_step).empty());
    pjednotka ahead = world.person(13, 10, 2);
    // With one shot and no pause, facing the target gives a shot on each of the six ticks.
    EXPECT_EQ(hit_ticks(v, ahead, 6, vehicle_weapon_step).size(), 6u);
    // Even a fixed gun may be aimed a little, up to two of the 36 steps to either side.
    EXPECT_GE(v->aim_dir, -2);
    EXPECT_LE(v->aim_dir, 2);
}

TEST_F(WeaponSteps, TurningTurretFiresOnceAligned) {
    TestWorld world{30, 30};
    weapon_def(3, 1, 0, 1);
    pjednotka v = gun(world, 3, 1, 3);
    // Starts away from the target, so that the turn takes some ticks that can be counted.
    v->aim_dir = 6;
    pjednotka target = world.person(10, 13, 2);
    const int32_t angle = hex_direction36(10, 10, 10, 13);
    // Twelve ticks suffice as long as the turn is no longer than twelve steps.
    const std::vector<int32_t> hits = hit_ticks(v, target, 12, vehicle_weapon_step);
    ASSERT_FALSE(hits.empty());
    // Folding takes the shorter way round the 36 directions, so a difference of 30 counts as 6
    // steps. The gun turns before it fires: the tick of the last step is also the tick of the
    // first shot.
    EXPECT_EQ(hits.front(), std::abs(fold36(angle - 6))) << "one step a tick, the shot once it points there";
    EXPECT_EQ(v->aim_dir, angle);
}

TEST_F(WeaponSteps, TurretWithoutPowerNeitherTurnsNorReloads) {
    struct Case {
        const char* name;
        uint8_t power_percent;
        bool turns_and_reloads;
    };
    const Case cases[] = {{"no power", 0, false}, {"full power", 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world{30, 30};
        weapon_def(3, 1, 0, 2, 3);
        pjednotka b = world.building(10, 10, 0, 1, b_turret);
        b->turret_weapon = 3;
        b->fire_kind = 2;
        b->fire_max_range = 8;
        // The power comes from the base and not from the turret, so this number is the only
        // difference between the cases.
        b->base = static_cast<int16_t>(world.base(1, c.power_percent, 100));
        b->aim_dir = 0;
        // A reload in progress; with power it has to move on from 5, without power it stays there.
        b->reload_left = 5;
        b->turret_loading = 1;
        pjednotka target = world.person(10, 14, 2);
        // Only even ticks are run, because a turret of rotate type 3 does not turn on odd ones.
        for (game_tick = 2; game_tick <= 8; game_tick += 2) {
            b->attack_target = target;
            building_weapon_step(b);
        }
        EXPECT_EQ(b->aim_dir != 0, c.turns_and_reloads);
        EXPECT_EQ(b->reload_left != 5, c.turns_and_reloads);
    }
}

TEST_F(WeaponSteps, RiderTurnsWithinHalfCircleOfHisMastodont) {
    TestWorld world{30, 30};
    def_human.classes[class_desert_warior].attack_count = 2;
    // The rider uses his second attack, chosen by active_attack below, so its frequency is the one
    // that has to be set.
    def_human.classes[class_desert_warior].attacks[2].frequency = {0, 1, 0};
    VehicleMake make;
    make.chassis = chassis_mastodont;
    make.control = control_rider;
    make.vehicle_type = vehicle_type_mastodont;
    pjednotka mastodont = world.vehicle(10, 10, 1, 1, make);
    pjednotka rider = world.driver_for(mastodont, class_desert_warior);
    rider->fire_kind = 26;
    rider->fire_max_range = 8;
    rider->active_attack = 2;
    rider->aim_dir = 6;
    pjednotka behind = world.person(7, 10, 2);
    // Twenty ticks would be enough to turn half round, so the unchanged aim shows that the rider
    // refuses to turn and is not merely slow.
    EXPECT_TRUE(hit_ticks(rider, behind, 20, person_weapon_step).empty());
    EXPECT_EQ(rider->aim_dir, 6) << "a target behind the animal turns nothing";
    // Ahead and to the side: one step a tick the shorter way, then the shot.
    pjednotka aside = world.person(13, 13, 2);
    const int32_t angle = hex_direction36(10, 10, 13, 13);
    const std::vector<int32_t> hits = hit_ticks(rider, aside, 12, person_weapon_step);
    ASSERT_FALSE(hits.empty());
    // The number of steps from an aim of 6 is also the tick of the first hit, as the rider turns
    // one step on each tick and shoots when aligned.
    EXPECT_EQ(hits.front(), std::abs(fold36(angle - 6)));
}

TEST_F(WeaponSteps, IdleTurretScansOnlyWhenAllowedToTurn) {
    TestWorld world{30, 30};
    weapon_def(3, 1, 0, 2, 3);
    pjednotka b = world.building(10, 10, 0, 1, b_turret);
    b->turret_weapon = 3;
    b->fire_kind = 2;
    // No target is ever set in this test, so any turn comes from scanning.
    b->sight_range = 5;
    b->base = static_cast<int16_t>(world.base(1, 100, 100));
    b->move_step = 1;
    b->aim_dir = 0;
    int32_t moves = 0;
    for (game_tick = 1; game_tick <= 40; ++game_tick) {
        const int8_t before = b->aim_dir;
        building_weapon_step(b);
        if (b->aim_dir != before) {
            ++moves;
            EXPECT_EQ(game_tick % 2, 0) << "a rotate type 3 turret turns on even ticks only";
        }
    }
    // When and how far the turret turns is left open; the test asks only that it moves within
    // forty ticks and never on an odd one.
    EXPECT_GT(moves, 0);
    // Rotate type 1 never scans.
    weapon_def(3, 1, 0, 2, 1);
    // The ticks go on from 41 with the same turret, so the changed rotate type is the only reason
    // for it to stop scanning.
    const int8_t still = b->aim_dir;
    for (game_tick = 41; game_tick <= 60; ++game_tick) building_weapon_step(b);
    EXPECT_EQ(b->aim_dir, still);
}

TEST_F(WeaponSteps, OnlyBunkersAndTurretsFireAndTheEditorRefusesOldPosts) {
    TestWorld world{30, 30};
    pjednotka barracks = world.building(10, 10, 0, 1, b_barracks);
    // Someone is inside, and in the game the step still does nothing harmful for a building that
    // is neither bunker nor turret.
    world.occupant_for(barracks);
    EXPECT_NO_THROW(building_weapon_step(barracks));
    set_program_profile(ProgramProfile::editor);
    try {
        building_weapon_step(barracks);
        // Reached only if the step did not throw. It records a failure without leaving the test,
        // so the profile is still set back at the end.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Rampart obsolete error!");
    }
    pjednotka depot = world.building(20, 10, 0, 1, b_depot);
    // A range on a building of this type leads to the second error, with its own text.
    depot->fire_max_range = 3;
    try {
        building_weapon_step(depot);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Fort is not supported!");
    }
    // The profile is global; tests that run afterwards expect that of the game.
    set_program_profile(ProgramProfile::game);
}

// The built-in combat world: both sides find their targets by themselves and hurt each other,
// and the bunkers and turrets fire.
TEST(CombatScenario, BothSidesFightByThemselves) {
    const theadlessscenario* combat = find_headless_scenario("combat");
    ASSERT_NE(combat, nullptr);
    theadlessoptions options;
    options.ticks = 600;
    std::array<bool, 3> hurt{};
    // Indexed by side, with entry 0 unused. The flags are set and never cleared, so damage that is
    // healed later still counts.
    std::array<bool, 3> posts_fired{};
    run_headless(*combat, options, [&](int32_t, int32_t, const std::vector<std::string>&) {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = unit_by_id(id);
            // Besides skipping empty slots, this keeps the side within 1 and 2, the entries that
            // are used in the arrays.
            if (!u || u->side < 1 || u->side > 2) continue;
            if (u->hp < 1000) hurt[u->side] = true;
            // A post that is loading has fired before, which is easier to notice between ticks
            // than the shot itself.
            if (u->kind == kind_building && u->turret_loading) posts_fired[u->side] = true;
        }
    });
    EXPECT_TRUE(hurt[1] && hurt[2]);
    // One side is enough here, while both must have been hurt: the test does not demand that each
    // side's posts get an enemy within reach.
    EXPECT_TRUE(posts_fired[1] || posts_fired[2]);
}

}  // namespace
}  // namespace vnta
