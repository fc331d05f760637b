// The group-command built-ins run from scripts: Registries created, stepped, queried, changed,
// killed and waited for, with their events reaching the handlers in order; Custom commands and
// the membership built-ins; the id check and a full pool.
#include <gtest/gtest.h>

#include <string>

#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"
#include "platform/error.hpp"
#include "script/script_runner.hpp"
#include "support/test_world.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {
namespace {

using test::TestWorld;

tunitproperties ten_against_persons(pjednotka) { return {20, 10, 10, 10, {0, 1, 0, 0}}; }

class GroupCommandBuiltins : public ::testing::Test {
protected:
    GroupCommandBuiltins() {
        init_mc_pool();
        unit_properties_hook = ten_against_persons;
    }
    ~GroupCommandBuiltins() override {
        init_mc_pool();
        unit_properties_hook = get_unit_properties;
    }
    // The script tick, then the group commands, as the game tick runs them.
    void ticks(ScriptRunner& runner, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            runner.run_ticks(1);
            mc_step_all();
        }
    }
    TestWorld world_;
};

TEST_F(GroupCommandBuiltins, RegistriesInAScriptRun) {
    pjednotka enemy = world_.person(20, 20, 2);
    enemy->seen_by.fill(0);
    ASSERT_EQ(enemy->id, 1);
    ScriptRunner runner;
    runner.load(R"(
var reg1, reg2, exist, changed, killed, killed_again, waited, events;
starting
begin
  reg1 := McRegistry(1, [[mc_reg_refresh_time, 10], mc_reg_ignore_fog, [mc_reg_area_to_guard, [20, 20, 5]]]);
  reg2 := McRegistry(1, []);
  exist := [ExistMc(reg1), ExistMc(reg2), ExistMc(reg2 + 256), ExistMc(128)];
  changed := [McRegistryChangeOptions(reg2, [[mc_reg_refresh_time, 3]]), McRegistryChangeOptions(reg2 + 256, []),
              McRegistryChangeOptions(-1, [])];
  WaitForMc(reg2);
  waited := 1;
end;
every 5 do
begin
  killed := KillMc(reg2);
  killed_again := KillMc(reg2);
end;
on McRegistryResultChanges(id, count, sum) do events := events ^ [[32, id, count, sum]];
on McDone(id, how) do events := events ^ [[24, id, how]];
)");
    ticks(runner, 1);
    EXPECT_EQ(runner.integer("reg1"), 256);
    EXPECT_EQ(runner.integer("reg2"), 1);
    EXPECT_EQ(runner.text("exist"), "[1,1,0,0]");
    EXPECT_EQ(runner.text("changed"), "[1,0,0]");
    EXPECT_EQ(mc_pool[1].priority, -128);  // a Registry's priority byte holds 128
    EXPECT_EQ(runner.text("events"), "[[32,256,1,10]]");  // found through ignore_fog in the guarded place
    ticks(runner, 5);  // the killing trigger fires at tick 5; the waiting thread resumes at 6
    EXPECT_EQ(runner.integer("killed"), 1);
    EXPECT_EQ(runner.integer("killed_again"), 0);
    EXPECT_EQ(runner.variable("waited").type, zuve_empty);
    ticks(runner, 1);
    EXPECT_EQ(runner.integer("waited"), 1);
    // The enemy leaves the guarded place: the Registry of period 10 lets it go after 70 ticks.
    enemy->x = 35;
    ticks(runner, 80);
    EXPECT_EQ(runner.text("events"), "[[32,256,1,10],[24,1,-1],[32,256,0,0]]");
    EXPECT_TRUE(runner.errors().empty()) << runner.errors()[0];
}

TEST_F(GroupCommandBuiltins, CustomCommandsAndMembership) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(6, 5, 1);
    pjednotka unplaced = world_.person(7, 5, 1, class_soldier, 1, false);
    pjednotka c = world_.person(8, 5, 1);
    ASSERT_EQ(c->id, 4);
    ScriptRunner runner;
    runner.load(R"(
var low, high, reg, got, mc_of, added, on_reg, removed, cleared, by_list, bad;
starting
begin
  low := McCustom(10, [1, 2, 1999]);
  high := McCustom(10, [2]);
  got := [GetMcUnits(low), GetMcUnits(high)];
  mc_of := [GetUnitMc(2), GetUnitMc(3), GetUnitMc(0), GetUnitMc(5000)];
  added := [AddMcUnits(high, [3, 4]), GetMcUnits(high)];
  reg := McRegistry(1, []);
  on_reg := AddMcUnits(reg, [3, 4]);
  removed := [RemoveMcUnits(high, [4, 2]), GetMcUnits(high), GetMcUnits(low)];
  by_list := [GetMcUnitsSpec(low, 256 + 0), AddMcUnitsSpec(low, [4], 1), RemoveMcUnitsSpec(low, [4], 1)];
  cleared := [ClearMcUnits(low), GetMcUnits(low), GetUnitMc(1), ClearMcUnitsSpec(high + 256, 0)];
  bad := [GetMcUnits(low + 128), AddMcUnits(0, [1]), RemoveMcUnits(-5, [1]), ClearMcUnits(reg + 512)];
end;
)");
    runner.run_ticks(1);
    ASSERT_TRUE(runner.errors().empty()) << runner.errors()[0];
    const int32_t low = runner.integer("low");
    const int32_t high = runner.integer("high");
    EXPECT_EQ(runner.text("got"), "[[1,2],[2]]");  // the equal priority only remembers unit 2
    EXPECT_EQ(runner.text("mc_of"), "[" + std::to_string(low) + ",0,0,0]");
    // The unplaced unit 3 is passed over; 4 joins.
    EXPECT_EQ(runner.text("added"), "[1,[4,2]]");
    EXPECT_EQ(runner.integer("on_reg"), 0);
    // Unit 2 was only remembered by `high`: the entry goes, unit 2 stays with `low`.
    EXPECT_EQ(runner.text("removed"), "[1,[],[1,2]]");
    EXPECT_EQ(runner.text("by_list"), "[[1,2],1,1]");
    EXPECT_EQ(runner.text("cleared"), "[1,[],0,0]");
    EXPECT_EQ(runner.text("bad"), "[[],0,0,0]");
    EXPECT_EQ(a->mc_id, 0);
    EXPECT_EQ(b->mc_id, 0);
    EXPECT_EQ(unplaced->mc_id, 0);
    EXPECT_TRUE(mc_exists(high));
}

TEST_F(GroupCommandBuiltins, AMemberThatDiedIsNotListed) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(6, 5, 1);
    ScriptRunner runner;
    runner.load("var mc, got; starting begin mc := McCustom(1, [1, 2]); end; every 1 do got := GetMcUnits(mc);");
    runner.run_ticks(1);
    destroy_unit(b, false);
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("got"), "[" + std::to_string(a->id) + "]");
}

TEST_F(GroupCommandBuiltins, AFullPoolIsAnError) {
    ScriptRunner runner;
    runner.load(R"(
var made, i, id;
starting
begin
  for i := 1 to 130 do begin id := McCustom(0, []); made := made + 1; end;
end;
)");
    try {
        runner.run_ticks(1);
        ADD_FAILURE() << "a full pool went unreported";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "ZUVE function \"McCustom\" : Mc error!");
    }
    EXPECT_EQ(runner.integer("made"), 128);
}

}  // namespace
}  // namespace vnta
