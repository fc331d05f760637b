// The Skirmish built-ins run from a script: creation with its options, templates, strategy (with
// the conditional filter), parking and the id check of the configuration built-ins.
#include <gtest/gtest.h>

#include <string>

#include "groups/group_skirmish.hpp"
#include "script/script_runner.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

// Scripts create and configure Skirmish commands or call the strategy filter, and the tests
// compare the returned values, the errors and the stored state. The configuration test does
// everything in one tick on one command, so later calls build on what earlier ones left, and it
// reads the state through skirmish_of, which takes the pool slot id % 256. The filter test needs
// no command: it compares the returned list as text.
class SkirmishBuiltins : public ::testing::Test {
protected:
    // The command pool is global, so it is emptied around each test. The constructor body runs
    // after world_ is built and the destructor body before world_ is destroyed, so both resets
    // happen while the world exists.
    SkirmishBuiltins() { init_mc_pool(); }
    ~SkirmishBuiltins() override { init_mc_pool(); }
    // Counts by message, because one script here causes two kinds of error on purpose.
    int32_t count_errors(const ScriptRunner& runner, const std::string& text) const {
        int32_t n = 0;
        for (const std::string& e : runner.errors())
            if (e.find(text) != std::string::npos) ++n;
        return n;
    }
    test::TestWorld world_;
};

TEST_F(SkirmishBuiltins, ConfigurationFromAScript) {
    pjednotka a = world_.person(5, 5, 1, class_engineer);
    ScriptRunner runner;
    runner.load(R"(
var id, empty_list, added, changed, fort, veh, parked, bad, second;
starting
begin
  id := McSkirmish(5, [)" + std::to_string(a->id) + R"(],
                   [[mcs_Parking], [mcs_PosList, [[mcs_fact_pos, [3, 4, 0], [5, 6, 1]], [mcs_lab_pos, [7, 8, 2]]]],
                    [mcs_Parking, 7], 5]);
  empty_list := McSAddVehicles(id, [1], [], [1], [1], -1);
  added := McSAddVehicles(id, [4], [1], [2], [3], 9);
  changed := [McSChangeVehicles(id, 25, [1], [1], [1], [1], -1), McSChangeVehicles(id, 3, [1], [1], [1], [1], -1)];
  fort := [McSAddFortification(id, [31, 32], [5]), McSChangeFortification(id, 11, [31], [5])];
  McSSetStrategy(id, McSConditionalStrategyFilter([1, [mcs_Build, 17, 7], 0, [mcs_Build, 6, 1]]));
  parked := McSParking(id, [4, 5, 4], true);
  veh := [McSGetVehList(id, 1), McSGetVehList(id, 21)];
  bad := [McSSetPosList(id + 256, []), McSAddVehicles(id + 256, [1], [1], [1], [1], -1), McSGetVehList(12345, 1),
          McSParking(-1, [], true)];
  second := McSkirmish(0, [], [[mcs_Strategy, [[mcs_Build, 2, 16], [mcs_Tech, 5], [mcs_Blank], [mcs_Veh, 1], [mcs_Tech, 6]]]]);
end;
)");
    runner.run_ticks(1);
    const int32_t id = runner.integer("id");
    const tmcskirmish* s = skirmish_of(id % 256);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(count_errors(runner, "McSkirmish options list format error."), 2);
    // One for each call in bad; id + 256 shares the slot of id and is still refused.
    EXPECT_EQ(count_errors(runner, "McSkirmish config: macro not found."), 4);
    EXPECT_EQ(a->mc_id, id);
    EXPECT_EQ(s->parking.kind, place_area);
    EXPECT_EQ(s->parking.area, 7);
    // The first index is the building kind, the second the place in the script's list: [5, 6, 1]
    // is the second factory entry, read as x, y, direction.
    EXPECT_EQ(s->positions[2][1].x, 5);
    EXPECT_EQ(s->positions[2][1].direction, 1);
    EXPECT_EQ(s->positions[3][0].y, 8);
    // The empty second list, the chassis, makes the call return 0 and take no slot, so the next
    // template gets slot 1.
    EXPECT_EQ(runner.integer("empty_list"), 0);
    EXPECT_EQ(runner.integer("added"), 1);
    // Stored as chassis, engines, controls, weapons.
    const tmcsvehicletemplate& t = s->vehicle_slots[1];
    EXPECT_TRUE(list_contains_int(1, t.chassis) && list_contains_int(2, t.engines) && list_contains_int(3, t.controls) &&
                list_contains_int(4, t.weapons));
    EXPECT_EQ(t.slot_parking.area, 9);
    EXPECT_EQ(runner.text("changed"), "[1,1]");
    // Nothing was added to slot 3 before; changing it is enough to fill it.
    EXPECT_TRUE(s->vehicle_slots[3].used);
    EXPECT_EQ(runner.text("fort"), "[1,1]");
    // The filter drops the item after condition 0 and puts two items ahead of [mcs_Build, 17, 7],
    // which is therefore at index 2.
    ASSERT_EQ(s->strategy.size(), 3u);
    EXPECT_EQ(s->strategy[2].byte_value, 17);
    EXPECT_EQ(s->strategy[2].int16_value, 7);
    EXPECT_EQ(runner.integer("parked"), 1);
    // Vehicle 4 is named twice in [4, 5, 4] and counted once.
    EXPECT_EQ(s->parked.count, 2);
    EXPECT_EQ(runner.text("veh"), "[[],[]]");
    EXPECT_EQ(runner.text("bad"), "[0,0,[],0]");
    // A building item off the 15 positions is skipped; a lower item without its value lowers by
    // nothing; an item missing a value ends the reading.
    const tmcskirmish* second = skirmish_of(runner.integer("second") % 256);
    ASSERT_NE(second, nullptr);
    // Only [mcs_Tech, 5] and [mcs_Blank] remain; [mcs_Tech, 6] comes after the incomplete
    // [mcs_Veh, 1] and is not reached.
    ASSERT_EQ(second->strategy.size(), 2u);
    EXPECT_EQ(second->strategy[0].type, mcs_item_research);
    EXPECT_EQ(second->strategy[0].int16_value, 5);
    EXPECT_EQ(second->strategy[1].type, mcs_item_lower);
    EXPECT_EQ(second->strategy[1].int32_value, 0);
}

TEST_F(SkirmishBuiltins, ConditionalStrategyFilter) {
    struct Case {
        const char* input;
        const char* output;
    };
    // Inputs alternate a condition and an item. A kept upgrade is preceded by a building item:
    // [mcs_Upgrade, 5, 2] gives [1,4,2] and then [2,5,2]. The second upgrade 9 adds nothing, a
    // bare mcs_Tech comes out as the list [3], and a last condition without an item is ignored.
    const Case cases[] = {
        {"[1, [mcs_Build, 17, 7], 0, [mcs_Build, 6, 1]]", "[[1,2,2],[2,3,2],[1,17,7]]"},
        {"[1, [mcs_Upgrade, 9, 0], 1, [mcs_Upgrade, 10, 0], 1, [mcs_Upgrade, 11, 0], 1, [mcs_Upgrade, 9, 0]]",
         "[[1,6,1],[2,9,0],[1,6,1],[2,10,0],[1,6,2],[2,11,0]]"},
        {"[1, [mcs_Upgrade, 5, 2], 1, [mcs_Upgrade, 1, 1], 1, [mcs_Upgrade, 3, 4], 1, [mcs_Upgrade, 12, 3]]",
         "[[1,4,2],[2,5,2],[1,0,1],[2,1,1],[1,2,4],[2,3,4],[1,6,3],[2,12,3]]"},
        {"[1, [mcs_Build, 16], 1, mcs_Tech, 1]", "[[1,2,1],[2,3,1],[1,16],[3]]"},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        runner.load(std::string("var out; starting begin out := McSConditionalStrategyFilter(") + c.input + "); end;");
        runner.run_ticks(1);
        EXPECT_EQ(runner.text("out"), c.output) << c.input;
    }
}

}  // namespace
}  // namespace vnta
