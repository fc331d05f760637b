// The Defend group command: what a pass counts and commits against the Registry's enemies, the
// order of preference, choosing and retraining people, giving everything back without enemies,
// the end with its Registry and the kind block.
#include "groups/group_defend.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "groups/group_registry.hpp"
#include "groups/group_repair.hpp"
#include "groups/group_withdraw.hpp"
#include "world/hex_geometry.hpp"
#include "world/side_tables.hpp"
#include "support/service_commands.hpp"

namespace vnta {
namespace {

using test::ListValue;
using test::task_letters;

// Units of side 2 count 10 against each class; side 1 counts `own_strength`.
int32_t own_strength = 10;
// Stands in for the unit property lookup. It reads own_strength at the moment of the call, so a
// test can change the value after the fixture is built, as long as it does so before the step that
// counts strength.
tunitproperties by_side(pjednotka u) {
    const int32_t a = u->side == 1 ? own_strength : 10;
    return {20, 10, 10, 10, {0, a, a, a}};
}

// The constructor sets own_strength back to 10 for each test, because the variable is global and
// some tests set it to 0.
class DefendTest : public test::ServiceCommandTest {
protected:
    DefendTest() {
        own_strength = 10;
        unit_properties_hook = by_side;
    }
    // A Registry of side 1 that sees everything, scanning every 5 ticks.
    static tmc& registry() {
        tmc& mc = new_command(mc_kind_registry, 0);
        // 128 does not fit in an int8_t; the cast stores it as -128.
        mc.priority = static_cast<int8_t>(128);
        // The list is held in a named local, so it lives until the create call has returned. Pair
        // 1 is the scan period and pair 2 the guarded circle around 20,20 with radius 60.
        ListValue options("[[1, 5], 7, [2, [20, 20, 60]]]");
        mc_registry_create(slot(mc), 1, options.first());
        return mc;
    }
    // Needs a Registry made beforehand, because the new command is tied to it by id. Empty options
    // leave the command's defaults in force.
    static tmc& defend(const tmc& reg, const std::string& units, const std::string& options = "[]") {
        tmc& mc = new_command(mc_kind_defend, 10);
        ListValue u(units);
        ListValue o(options);
        mc_defend_create(slot(mc), u.first(), reg.id, o.first());
        return mc;
    }
    // An enemy soldier of side 2.
    pjednotka enemy(int32_t x, int32_t y) { return world_.person(x, y, 2); }
    // A turret (or bunker) of a powered base that reaches `range` hexes.
    pjednotka gun(int32_t x, int32_t y, int32_t kind, int32_t range) {
        // The base is made by the first gun of a test and shared by later ones; 0 means none
        // exists yet.
        if (base_ == 0) base_ = world_.base(1);
        pjednotka b = world_.building(x, y, 0, 1, kind);
        b->base = static_cast<int16_t>(base_);
        b->fire_kind = 4;
        b->fire_max_range = static_cast<uint8_t>(range);
        return b;
    }
    int32_t base_ = 0;
};

TEST_F(DefendTest, CreationTakesPlacedUnitsOfTheSideAndTheOptions) {
    tmc& reg = registry();
    pjednotka a = world_.person(5, 5, 1);
    pjednotka stranger = world_.person(6, 5, 2);
    pjednotka unplaced = world_.person(7, 5, 1, class_soldier, 1, false);
    // Only the first id is usable: the others are a unit of side 2, an unplaced unit, zero and a
    // negative number, and creation must drop them without failing.
    const std::string units = "[" + std::to_string(a->id) + "," + std::to_string(stranger->id) + "," +
                              std::to_string(unplaced->id) + ",0,-4]";
    // A bare number switches an option on and its negative switches it off, so -3 clears
    // change_to_soldiers and 4 sets change_to_mechanics. The vehicle retreat health is not given
    // here, so the 250 checked below is the default.
    tmc& mc = defend(reg, units, "[-3, [1, 150], [5, 300], [7, [4, 5, 2]], [8], 4, [2, 3]]");
    const tmcdefend& d = *mc.defend;
    EXPECT_EQ(mc_unit_ids(slot(mc), 0), (std::vector<int32_t>{a->id}));
    EXPECT_EQ(d.side, 1);
    EXPECT_EQ(reg.registry->defend_users, 1);
    EXPECT_FALSE(d.change_to_soldiers);
    EXPECT_TRUE(d.change_to_mechanics);
    EXPECT_EQ(d.advantage, 150);
    EXPECT_EQ(d.people_retreat_health, 300);
    EXPECT_EQ(d.vehicle_retreat_health, 250);
    EXPECT_EQ(d.people_retreat_area.kind, place_circle);
    EXPECT_EQ(d.vehicle_retreat_area.kind, place_none);  // a pair without a value
    EXPECT_EQ(d.area.area, 3);
    // Freeing the command must also take it off its Registry's user count, which creation raised
    // to 1.
    free_mc(mc.id);
    EXPECT_EQ(reg.registry->defend_users, 0);
}

TEST_F(DefendTest, WithoutEnemiesEverythingIsGivenBack) {
    ScriptRunner runner;
    load_event_log(runner);
    tmc& reg = registry();
    pjednotka soldier = world_.person(5, 5, 1);
    pjednotka foe = enemy(20, 20);
    tmc& mc = defend(reg, test::id_list({soldier}));
    mc_step_all();  // the Registry scans, the Defend sends the soldier
    EXPECT_EQ(soldier->mc_id, mc.id);
    EXPECT_EQ(task_letters(soldier), "a");
    // Event 33 reports a taken unit and 34 a returned one. Reading the log also empties it, so the
    // later check sees only the return.
    EXPECT_EQ(take_log(runner), "[[33," + std::to_string(soldier->id) + "]]");
    foe->placed = 0;  // the wave is gone
    // The Registry scans every 5 ticks, so the Defend learns that the enemy is gone only at the
    // next scan, which falls within these five steps.
    for (int i = 0; i < 5; ++i) mc_step_all();
    EXPECT_EQ(soldier->mc_id, 0);
    EXPECT_EQ(take_log(runner), "[[34," + std::to_string(soldier->id) + "]]");
    // Between scans the command does nothing.
    foe->placed = 1;
    // The enemy is back on the map, but one step is too short to reach another scan, so the
    // soldier must stay free.
    mc_step_all();
    EXPECT_EQ(soldier->mc_id, 0);
}

TEST_F(DefendTest, AdvantageZeroIsMetByOneMannedPosition) {
    tmc& reg = registry();
    enemy(20, 20);
    // The enemy is six columns and six rows away, within the turret's 12 hexes, so the turret
    // counts. With nothing more required, it is enough alone and the soldier gets no order.
    pjednotka turret = gun(14, 14, b_turret, 12);
    pjednotka soldier = world_.person(5, 5, 1);
    tmc& mc = defend(reg, test::id_list({soldier, turret}), "[[1, 0]]");
    mc_step_all();
    EXPECT_EQ(turret->mc_id, mc.id);
    EXPECT_TRUE(mc.defend->enough);
    EXPECT_EQ(soldier->mc_id, 0);
    EXPECT_EQ(task_letters(soldier), "");
}

TEST_F(DefendTest, ATurretOutOfReachIsNeitherCountedNorTaken) {
    tmc& reg = registry();
    enemy(30, 30);
    pjednotka turret = gun(5, 5, b_turret, 4);
    // Advantage 0 still needs some strength of its own: the enemy is 25 rows away and the turret
    // reaches 4, so the sum stays 0 and enough stays false.
    tmc& mc = defend(reg, test::id_list({turret}), "[[1, 0]]");
    mc_step_all();
    EXPECT_EQ(turret->mc_id, 0);
    EXPECT_FALSE(mc.defend->enough);
    EXPECT_EQ(mc.defend->strength.sum, 0);
}

TEST_F(DefendTest, AnEmptyOwnStrengthCommitsEverything) {
    // With units that count 0, no commitment ever adds up to enough, so the pass goes on until it
    // has used every candidate it can.
    own_strength = 0;
    tmc& reg = registry();
    pjednotka foe = enemy(30, 30);
    pjednotka soldier = world_.person(5, 5, 1);
    pjednotka scientist = world_.person(6, 5, 1, 4);
    pjednotka apeman = world_.person(7, 5, 1, 12);
    pjednotka tiger = world_.person(8, 5, 1, class_tiger);  // not used
    tmc& mc = defend(reg, test::id_list({soldier, scientist, apeman, tiger}));
    mc_step_all();
    for (pjednotka u : {soldier, scientist, apeman}) {
        EXPECT_EQ(u->mc_id, mc.id);
        ASSERT_EQ(task_letters(u), "a");
        // The attack order leads to the enemy's own position, not to a point near the unit.
        EXPECT_EQ(u->tasks->x, foe->x);
    }
    EXPECT_EQ(tiger->mc_id, 0);
    EXPECT_FALSE(mc.defend->enough);
}

TEST_F(DefendTest, ASoldierInABarracksMansABunker) {
    own_strength = 0;
    tmc& reg = registry();
    enemy(28, 20);
    pjednotka barracks = world_.building(10, 20, 0, 1, b_barracks);
    pjednotka soldier = world_.occupant_for(barracks);
    // The enemy stands 8 columns away in the same row, inside the bunker's reach of 10, so the
    // position is worth manning.
    pjednotka bunker = gun(20, 20, b_bunker, 10);
    tmc& mc = defend(reg, test::id_list({soldier, bunker}));
    mc_step_all();
    EXPECT_EQ(soldier->mc_id, mc.id);
    ASSERT_EQ(task_letters(soldier), "ue");
    // The first task takes the soldier out of the barracks, so the bunker is the target of the
    // second.
    EXPECT_EQ(soldier->tasks->next->target, bunker);
    EXPECT_EQ(bunker->mc_id, 0);  // an empty position is filled, not taken
}

// The barracks at column 14 lies between the mechanic at 10 and the breastwork at 20. With
// retraining allowed, the mechanic enters it, becomes a soldier, leaves and enters the breastwork;
// without it, a single enter task is left.
TEST_F(DefendTest, AMechanicIsRetrainedOnTheWayToABreastwork) {
    own_strength = 0;
    tmc& reg = registry();
    pjednotka breastwork = world_.building(20, 20, 0, 1, b_breastwork);
    breastwork->fire_kind = 4;
    enemy(21, 20);
    pjednotka barracks = world_.building(14, 20, 0, 1, b_barracks);
    pjednotka mechanic = world_.person(10, 20, 1, 3);
    struct Case {
        bool change_to_soldiers;
        std::string letters;
    };
    for (const Case& c : {Case{true, "e!ue"}, Case{false, "e"}}) {
        init_mc_pool();
        // Clearing the pool also drops the Registry made at the top of the test, so each case
        // needs its own.
        tmc& r = registry();
        tmc& mc = defend(r, test::id_list({mechanic, breastwork}), c.change_to_soldiers ? "[3]" : "[-3]");
        mc_step_all();
        ASSERT_EQ(task_letters(mechanic), c.letters) << c.change_to_soldiers;
        EXPECT_EQ(mechanic->mc_id, mc.id);
        if (c.change_to_soldiers) {
            EXPECT_EQ(mechanic->tasks->target, barracks);
            EXPECT_EQ(mechanic->tasks->next->param1, class_soldier);
        }
        // Orders belong to the unit and outlive the pool, so they are cleared before the next case
        // reads the task letters.
        free_unit_tasks(mechanic);
        mechanic->mc_id = 0;  // the next case's pool has a new command in that slot
    }
    (void)reg;
}

// A member below its retreat health is sent to the retreat place and keeps that order although
// the step gives it back (giving back frees a unit's tasks).
TEST_F(DefendTest, AWoundedMemberKeepsItsRetreatOrder) {
    tmc& reg = registry();
    enemy(20, 20);
    pjednotka wounded = world_.person(5, 5, 1);
    wounded->hp = 280;
    pjednotka fit = world_.person(6, 5, 1);
    // The soldier's 280 health is below the limit of 300, so it is sent to the circle of radius 2
    // around 30,30, while the fit one stays a member.
    tmc& mc = defend(reg, test::id_list({wounded, fit}), "[[5, 300], [7, [30, 30, 2]]]");
    mc_step_all();
    EXPECT_EQ(wounded->mc_id, 0);
    ASSERT_NE(wounded->tasks, nullptr);
    EXPECT_EQ(wounded->tasks->letter, 'M');
    EXPECT_LE(hex_distance(wounded->tasks->x, wounded->tasks->y, 30, 30), 2);
    EXPECT_EQ(fit->mc_id, mc.id);
}

TEST_F(DefendTest, ItEndsAfterItsRegistry) {
    ScriptRunner runner;
    load_event_log(runner);
    tmc& reg = registry();
    tmc& mc = defend(reg, "[]");
    // The id is copied first because the step frees the command's record.
    const int32_t id = mc.id;
    // The Registry's own release ends its dependants; a record left without a live Registry ends
    // on its next step.
    mc.defend->registry_id = reg.id + 256;
    // A slot is the id modulo 256, so adding 256 names the same slot with an id that no live
    // Registry has.
    mc_defend_step(slot(mc));
    EXPECT_FALSE(mc_exists(id));
    EXPECT_EQ(take_log(runner), "[[24," + std::to_string(id) + ",-2]]");
}

TEST_F(DefendTest, KindBlockRoundTrips) {
    tmc& reg = registry();
    enemy(20, 20);
    pjednotka soldier = world_.person(5, 5, 1);
    tmc& mc = defend(reg, test::id_list({soldier}), "[-4, [2, [1, 2, 3]], [8, 6], [6, 100]]");
    // The step gives the command a counted strength, so the round trip has a value other than zero
    // to preserve.
    mc_step_all();
    const std::string text = write_section(false);
    EXPECT_NE(text.find("CHANGE_TO_MECHANICS F"), std::string::npos) << text;
    EXPECT_NE(text.find("AREA_DONT_LEAVE 2 1 2 3"), std::string::npos) << text;
    expect_round_trip();
    // The record is fetched from the pool again, and its Registry pointer is compared with the
    // pool's current object, to prove that loading links the two anew.
    const tmc& back = mc_pool[static_cast<size_t>(mc.id % 256)];
    ASSERT_NE(back.defend, nullptr);
    EXPECT_EQ(back.defend->registry, mc_pool[static_cast<size_t>(reg.id % 256)].registry);
    EXPECT_EQ(back.defend->vehicle_retreat_health, 100);
    EXPECT_GT(back.defend->strength.sum, 0);
    // A command that ends after its specs, without the items of its kind, must be refused with an
    // exception.
    EXPECT_THROW(read_section(false, "MC_COMMANDS IDENT 1 4 SPECS FLAG 1 END_OF_SPECS LAST END_OF_MC_COMMANDS"),
                 ESaveStreamError);
}

// The fuzz target's seeds for these kinds: the full one is taken with every block linked, the
// damaged one is refused.
TEST_F(DefendTest, FuzzSeedsAreReadAsIntended) {
    // Three parent steps lead from this source file through groups and tests to the project root.
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / "mc_commands";
    const std::string full = platform::read_file(corpus / "text_service_kinds.txt").value_or("");
    // A file that cannot be read becomes an empty string, and substr(1) would throw on that, so
    // the test stops here first.
    ASSERT_FALSE(full.empty());
    // The seed's first character is not part of the section text, so it is cut off and the section
    // keyword is put in front.
    read_section(false, "MC_COMMANDS " + full.substr(1));
    ASSERT_NE(mc_pool[1].defend, nullptr);
    // The Defend in slot 1 refers to a Registry in the higher slot 3, and the link must still be
    // resolved.
    EXPECT_EQ(mc_pool[1].defend->registry, mc_pool[3].registry);
    EXPECT_FALSE(mc_pool[1].defend->change_to_mechanics);
    ASSERT_NE(mc_pool[2].repair, nullptr);
    EXPECT_EQ(list_length(mc_pool[2].repair->workers), 2);
    EXPECT_EQ(mc_pool[2].repair->capture_building_area, 2);
    ASSERT_NE(mc_pool[4].withdraw, nullptr);
    EXPECT_EQ(mc_pool[4].withdraw->repair_id, 2);
    EXPECT_EQ(mc_pool[4].withdraw->vehicle_area.radius, 3);
    const std::string damaged = platform::read_file(corpus / "text_service_damaged.txt").value_or("");
    ASSERT_FALSE(damaged.empty());
    EXPECT_THROW(read_section(false, "MC_COMMANDS " + damaged.substr(1)), ESaveStreamError);
}

}  // namespace
}  // namespace vnta
