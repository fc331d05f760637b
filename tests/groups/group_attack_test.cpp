// The Attack group command: its passes on the ticks of its Registry's scans, the sweep while no
// enemy is known, the end, the scoring that writes the side's target priorities, the orders to
// its fighters, the retreat of wounded ones, its events and its kind block.
#include "groups/group_attack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "group_kind_support.hpp"
#include "groups/group_registry.hpp"
#include "sim/job_search.hpp"
#include "script/script_runner.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_grid.hpp"

namespace vnta {
namespace {

using test::ScriptList;
using test::TestWorld;
using test::VehicleMake;
using test::read_mc_section;
using test::write_mc_section;

// Every unit: armour 10, attack 1 against persons.
tunitproperties one_against_persons(pjednotka) { return {20, 10, 10, 10, {0, 1, 0, 0}}; }

// The fixture holds one Registry of side 1 and a script that logs events. Tests do not wait for
// the Registry to scan: pass() fills in its report by hand and steps the Attack once, so each pass
// sees exactly the enemies given.
class AttackTest : public ::testing::Test {
protected:
    AttackTest() {
        init_mc_pool();
        reset_strength_weights();
        unit_properties_hook = one_against_persons;
        // Each handler appends a list that starts with a fixed number: 24 for McDone, 35 for
        // McAttackOutOfFuel and 36 for McAttackDone. The expected logs below are read by these
        // numbers.
        runner_.load(R"(
var log;
on McDone(mc, how) do log := log ^ [[24, mc, how]];
on McAttackOutOfFuel(reg, unit) do log := log ^ [[35, reg, unit]];
on McAttackDone(reg, able) do log := log ^ [[36, reg, able]];
)");
        runner_.run_ticks(1);
        registry_ = registry();
    }
    // The command pool, the strength weights, the properties hook and the save mode are globals,
    // so they are put back for the tests that follow.
    ~AttackTest() override {
        init_mc_pool();
        reset_strength_weights();
        unit_properties_hook = get_unit_properties;
        save_binary_mode = false;
    }

    static int32_t registry() { return test::make_registry(1); }
    static void fresh_pool() { test::fresh_mc_pool(); }
    // An id modulo 256 is the slot in the pool. The reference must be taken again after the pool
    // is emptied or loaded.
    tmcregistry& reg() const { return *mc_pool[static_cast<size_t>(registry_ % 256)].registry; }

    // An Attack command on the Registry, made as McAttack makes it; `options` as a script list.
    int32_t attack(const std::vector<pjednotka>& units, const std::string& options = "[]") {
        // Creation works on the slot, while the tests keep the full id, which is read back from
        // the pool.
        const int32_t slot = test::make_mc(mc_kind_attack, 5, units);
        mc_attack_create(slot, test::unit_list(units).first(), registry_, ScriptList(options).first());
        return mc_pool[static_cast<size_t>(slot)].id;
    }
    static tmcattack& rec(int32_t id) { return *mc_pool[static_cast<size_t>(id % 256)].attack; }

    // The Registry reports these enemies on a scan tick; the Attack steps.
    void pass(int32_t id, const std::vector<pjednotka>& enemies) {
        // The count and the strength start from zero, so nothing of the previous pass remains. The
        // strength is summed from the same enemies as the list, because the scoring weighs enemies
        // by it.
        tmcregistry& r = reg();
        r.found_count = 0;
        clear_strength(r.strength);
        for (pjednotka e : enemies) {
            r.found[static_cast<size_t>(r.found_count++)] = e->id;
            add_unit_strength(r.strength, e);
        }
        // This value marks a tick on which the Registry has scanned. Without it the step would do
        // nothing.
        r.refresh_counter = 1;
        mc_attack_step(id % 256);
    }
    std::string log() const { return runner_.text("log"); }
    static std::string letters(const tclovek* u) { return test::task_letters(u); }
    pjednotka enemy(int32_t x, int32_t y) { return world_.person(x, y, 2); }

    TestWorld world_;
    ScriptRunner runner_;
    int32_t registry_ = 0;
};

TEST_F(AttackTest, CreationTakesOnlyPlacedMembersOfTheSideAndReadsItsOptions) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka other_side = world_.person(5, 7, 2);
    pjednotka unplaced = world_.person(5, 9, 1, class_soldier, 1, false);
    pjednotka b = world_.person(8, 11, 1);
    // A bare number sets a flag and its negative clears it; a pair gives a setting its value. A
    // place is either one area number or x, y and radius. The entries 77 and 99 are unknown and
    // are passed over.
    const int32_t id = attack({b, a, other_side, unplaced},
                              "[10, 12, -10, [5, 400], [6], [9, 30], [7, [3, 4, 2]], [8, 6], [2, 7], [77, 1], 99]");
    const tmcattack& at = rec(id);
    // The other side's person and the unplaced one are left out, and the rest keep the order of
    // the list: b before a.
    EXPECT_EQ(list_length(at.attackers), 2);
    EXPECT_EQ(get_var_int(at.attackers->value), b->id);
    EXPECT_EQ(get_var_int(at.attackers->next->value), a->id);
    EXPECT_EQ(at.side, 1);
    EXPECT_EQ(reg().attack_users, 1);
    EXPECT_EQ(at.no_stop, 0);  // 10, then -10
    EXPECT_EQ(at.murder, 1);
    EXPECT_EQ(at.settings.people_retreat_health, 400);
    EXPECT_EQ(at.settings.vehicle_retreat_health, 250);  // a pair without a value
    EXPECT_EQ(at.settings.fuel_limit, 30);
    EXPECT_EQ(at.settings.people_retreat_area.kind, place_circle);
    EXPECT_EQ(at.settings.people_retreat_area.radius, 2);
    EXPECT_EQ(at.settings.vehicle_retreat_area.kind, place_area);
    EXPECT_EQ(at.settings.vehicle_retreat_area.area, 6);
    EXPECT_EQ(at.settings.area.area, 7);
    EXPECT_EQ(at.approaching, 1);
    // The Registry counts the Attacks that use it, and freeing the command must give its count
    // back.
    free_mc(id);
    EXPECT_EQ(reg().attack_users, 0);
}

// The editor is told when a command takes a side outside 0 to 8 from its Registry; the command is
// made all the same. The game sets no hook.
TEST_F(AttackTest, ARegistrySideOutsideTheSidesIsToldOfAndTaken) {
    std::vector<int32_t> warned;
    mc_attack_side_warning_hook = [&warned](int32_t side) { warned.push_back(side); };
    // 0 and 8 are the edges of the accepted range; 9 and -1 lie just outside it.
    const int32_t sides[] = {0, 8, 9, -1, 1};
    for (int32_t side : sides) {
        reg().side = side;
        const int32_t id = attack({});
        EXPECT_EQ(rec(id).side, side);
        free_mc(id);
    }
    EXPECT_EQ(warned, (std::vector<int32_t>{9, -1}));
    // The hook holds a reference to a local vector, so it must be cleared before the test returns.
    mc_attack_side_warning_hook = nullptr;
}

TEST_F(AttackTest, SweepsTheGuardedPlaceUntilEnemiesAreReportedThenEndsWhenTheyAreGone) {
    pjednotka idle = world_.person(5, 5, 1);
    pjednotka busy = world_.person(5, 7, 1);
    reg().area_to_guard = {place_circle, 0, 20, 20, 3};
    const int32_t id = attack({idle, busy});
    // A unit that already has a task is not sent on the sweep, but it is called off that task once
    // an enemy is known.
    ttasknode* t = append_task(busy, 0);
    t->letter = 'M';
    // A tick without a scan does nothing.
    mc_attack_step(id % 256);
    EXPECT_EQ(letters(idle), "");
    pass(id, {});
    ASSERT_EQ(letters(idle), "a");
    // The sweep picks a point within the guarded circle, radius 3 around (20, 20), and the order
    // names no target unit.
    EXPECT_LE(hex_distance(idle->tasks->x, idle->tasks->y, 20, 20), 3);
    EXPECT_EQ(idle->tasks->target, nullptr);
    EXPECT_EQ(letters(busy), "M");
    EXPECT_TRUE(mc_exists(id));
    pjednotka e = enemy(30, 30);
    pass(id, {e});
    EXPECT_EQ(rec(id).approaching, 0);
    EXPECT_EQ(e->unsuitable[1], 100);
    ASSERT_EQ(letters(idle), "a");  // every fighter goes for the enemy
    EXPECT_EQ(idle->tasks->x, 30);
    EXPECT_EQ(letters(busy), "a");
    // The same empty report that kept the sweep going now ends the command, because an enemy has
    // been seen in between. The 2 in the event is the number of fighters still able.
    pass(id, {});
    EXPECT_EQ(log(), "[[36," + std::to_string(registry_) + ",2]]");
    EXPECT_FALSE(mc_exists(id));
    // -1 means that the side has no priority set for this unit; the end of the command clears what
    // it wrote.
    EXPECT_EQ(e->unsuitable[1], -1);
    EXPECT_EQ(idle->mc_id, 0);
}

TEST_F(AttackTest, EndsWhenNoUnitCanFightButNeverWithNoStop) {
    for (bool no_stop : {false, true}) {
        // The final check compares an event of the first round with the Registry id of the second,
        // so it relies on a fresh pool handing out the same id again.
        fresh_pool();
        registry_ = registry();
        pjednotka a = world_.person(5, 5, 1);
        pjednotka e = enemy(30, 30);
        const int32_t id = attack({a}, no_stop ? "[10]" : "[]");
        pass(id, {e});
        a->stun_ticks = 10;  // cannot fight
        pass(id, {e});
        pass(id, {});
        EXPECT_EQ(mc_exists(id), no_stop) << no_stop;
        a->stun_ticks = 0;
    }
    // One event for two rounds: the command with option 10 stays and reports no end. The 0 says
    // that no fighter was able.
    EXPECT_EQ(log(), "[[36," + std::to_string(registry_) + ",0]]");
}

TEST_F(AttackTest, ARegistryThatIsGoneEndsTheCommand) {
    pjednotka a = world_.person(5, 5, 1);
    const int32_t id = attack({a});
    // Freed through the pool, the Registry ends its dependants itself.
    free_mc(registry_);
    EXPECT_EQ(log(), "[[24," + std::to_string(id) + ",-2]]");
    EXPECT_FALSE(mc_exists(id));
    // A registry id that names nothing when the command steps (as after a load).
    registry_ = registry();
    const int32_t second = attack({a});
    // Adding 256 keeps the slot but changes the id, so the lookup finds a Registry there whose id
    // does not match. The command then ends with -1 instead of the -2 of a Registry that was
    // freed.
    rec(second).registry_id += 256;
    mc_attack_step(second % 256);
    EXPECT_EQ(log(), "[[24," + std::to_string(id) + ",-2],[36," + std::to_string(second) + ",-1]]");
    EXPECT_FALSE(mc_exists(second));
}

TEST_F(AttackTest, ScoresAndPriorities) {
    pjednotka a = world_.person(5, 5, 1);
    // One row is one pass over the same three enemies. Importance raises the written priority: 10
    // and 12 both turn 100 into 102.
    struct Case {
        const char* name;
        std::vector<int32_t> stunned;    // cannot attack: the cap
        std::vector<int32_t> importance;
        std::vector<int32_t> priority;
    };
    // An able person scores attack x health x armour = 10000 against W2 = (1, 0, 0).
    const Case cases[] = {
        {"all unable", {1, 1, 1}, {0, 0, 12}, {100, 100, 102}},
        {"one able among unable", {1, 0, 1}, {0, 0, 0}, {100, 83, 100}},  // 100 / 12001.2 * 10000
        {"all able", {0, 0, 0}, {0, 10, 0}, {100, 102, 100}},
    };
    std::vector<pjednotka> enemies{enemy(30, 30), enemy(32, 30), enemy(34, 30)};
    for (const Case& c : cases) {
        fresh_pool();
        registry_ = registry();
        for (size_t i = 0; i < enemies.size(); ++i) {
            // The enemies are reused by each case, so both fields are set every time, also back to
            // zero.
            enemies[i]->stun_ticks = c.stunned[i] ? 10 : 0;
            enemies[i]->importance = static_cast<int16_t>(c.importance[i]);
        }
        const int32_t id = attack({a});
        pass(id, enemies);
        for (size_t i = 0; i < enemies.size(); ++i)
            EXPECT_EQ(enemies[i]->unsuitable[1], c.priority[i]) << c.name << " " << i;
        EXPECT_EQ(list_length(rec(id).targets), 3);
        // The fighter goes for the first reported enemy, whatever its score.
        ASSERT_EQ(letters(a), "a") << c.name;
        // The first enemy stands at x 30. In the second case it cannot attack and the one at x 32
        // has the lower value, yet the order still goes to x 30.
        EXPECT_EQ(a->tasks->x, 30);
    }
}

TEST_F(AttackTest, TheUnitsOwnTargetChoicePrefersTheTopEnemy) {
    // The smallest value is chosen: an enemy that cannot attack gets the top score and so the
    // least preference.
    pjednotka a = world_.person(20, 20, 1);
    pjednotka near_unable = enemy(22, 20);
    pjednotka far_able = enemy(26, 20);
    near_unable->stun_ticks = 10;
    // Before the Attack writes priorities, the enemy two hexes away wins over the one six away,
    // although it cannot attack. The pass must turn this order round.
    EXPECT_LT(target_priority(a, near_unable), target_priority(a, far_able));
    const int32_t id = attack({a});
    pass(id, {near_unable, far_able});
    EXPECT_LT(target_priority(a, far_able), target_priority(a, near_unable));
}

TEST_F(AttackTest, TheMurderFlagLeavesOutEnemiesThatCannotFight) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka down = enemy(30, 30);
    pjednotka up = enemy(32, 30);
    down->stun_ticks = 10;
    const int32_t id = attack({a}, "[12]");
    pass(id, {down, up});
    EXPECT_EQ(list_length(rec(id).targets), 1);
    EXPECT_EQ(down->unsuitable[1], -1);
    // The top score is scaled to 100. With the stunned enemy left out, this one is the top itself;
    // scored together with it, it would get 83, as in the case of one able among unable.
    EXPECT_EQ(up->unsuitable[1], 100);
}

TEST_F(AttackTest, OnlyTheFirst200EnemiesAreScored) {
    pjednotka a = world_.person(2, 2, 1);
    std::vector<pjednotka> enemies;
    // The enemies stand in rows of 30 so that no two share a hex; the last one is on (30, 16).
    for (int32_t i = 0; i < 201; ++i) enemies.push_back(enemy(10 + i % 30, 10 + i / 30));
    const int32_t id = attack({a});
    pass(id, enemies);
    EXPECT_EQ(enemies[199]->unsuitable[1], 100);
    EXPECT_EQ(enemies[200]->unsuitable[1], -1);
    // The limit applies to scoring only: the target list holds all 201.
    EXPECT_EQ(list_length(rec(id).targets), 201);
    // The next pass clears every target it set, the 201st too.
    set_unit_preset(enemies[200], 1, 7);
    pass(id, {enemies[0]});
    EXPECT_EQ(enemies[199]->unsuitable[1], -1);
    EXPECT_EQ(enemies[200]->unsuitable[1], -1);
    EXPECT_EQ(unit_grid_mismatch(), "") << "the grid follows the priorities set and cleared";
    // A saved command with more than 200 targets loads.
    pass(id, enemies);
    const std::string text = write_mc_section(false);
    fresh_pool();
    read_mc_section(false, text);
    EXPECT_EQ(list_length(rec(id).targets), 201);
}

TEST_F(AttackTest, FuelEventsOnEveryPassAndWoundedUnitsRetreat) {
    pjednotka tank = world_.vehicle(5, 5, 0, 1, VehicleMake{.control = control_computer, .weapon = 2});
    // 20 is below the limit of 30 set by option 9. The other tank keeps its fuel and must cause no
    // event.
    tank->fuel = 20;
    pjednotka full = world_.vehicle(5, 8, 0, 1, VehicleMake{.control = control_computer, .weapon = 2});
    pjednotka wounded = world_.person(8, 5, 1);
    wounded->hp = 300;
    const int32_t id = attack({tank, full, wounded}, "[[9, 30], [5, 400], [7, [12, 14, 3]]]");
    pjednotka e = enemy(30, 30);
    pass(id, {e});
    pass(id, {e});
    const std::string r = std::to_string(registry_);
    const std::string t = std::to_string(tank->id);
    // Two passes give two events for the same tank: the event is repeated while the fuel stays
    // low.
    EXPECT_EQ(log(), "[[35," + r + "," + t + "],[35," + r + "," + t + "]]");
    ASSERT_EQ(letters(wounded), "M");
    // The wounded person, 300 against a limit of 400, walks to the exact centre of the retreat
    // circle.
    EXPECT_EQ(wounded->tasks->x, 12);
    EXPECT_EQ(wounded->tasks->y, 14);
    // Low fuel is only reported; the tank is still ordered to attack.
    EXPECT_EQ(letters(tank), "a");
}

TEST_F(AttackTest, AHandlerThatKillsTheCommandDuringAFuelEventEndsThePass) {
    pjednotka tank = world_.vehicle(5, 5, 0, 1, VehicleMake{.control = control_computer, .weapon = 2});
    tank->fuel = 0;
    ScriptRunner killer;
    // The handler runs inside the pass, so the command is freed while its own step is still at
    // work. The step must notice this and leave its record alone.
    killer.load("on McAttackOutOfFuel(reg, unit) do KillMc(GetUnitMc(unit));");
    killer.run_ticks(1);
    const int32_t id = attack({tank}, "[[9, 30]]");
    pass(id, {enemy(30, 30)});
    EXPECT_FALSE(mc_exists(id));
    // No task shows that the pass stopped at the event, before orders were given.
    EXPECT_EQ(letters(tank), "");
}

TEST_F(AttackTest, TheKindBlockRoundTripsAndRelinksTheRegistry) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka e = enemy(30, 30);
    const int32_t id = attack({a}, "[12, [2, 3], [7, [1, 2, 3]], [9, 40], [5, 300]]");
    // One pass before saving puts a target into the record, so the block is not written with an
    // empty list.
    pass(id, {e});
    for (bool binary : {false, true}) {
        const std::string first = write_mc_section(binary);
        // The pool is emptied before reading, so what is written again can come only from the
        // saved text or bytes.
        fresh_pool();
        read_mc_section(binary, first);
        EXPECT_EQ(write_mc_section(binary), first) << binary;
        // The Registry is a new object after the load, so the pointer must lead to the one now in
        // the pool, and its count of users must be 1 again.
        EXPECT_EQ(rec(id).registry, &reg());
        EXPECT_EQ(reg().attack_users, 1);
    }
    EXPECT_NE(write_mc_section(false).find("DEADUNIT T"), std::string::npos);
}

}  // namespace
}  // namespace vnta
