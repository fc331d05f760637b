// McDefend, McRepair and McWithdraw run from scripts: the Registry check of McDefend, and the
// option lists of McRepair and McWithdraw with their format errors, which never stop the built-in.
#include <gtest/gtest.h>

#include <string>

#include "groups/group_defend.hpp"
#include "groups/group_repair.hpp"
#include "groups/group_withdraw.hpp"
#include "support/service_commands.hpp"

namespace vnta {
namespace {

// Each test loads a script that calls one of the built-ins, runs a single tick so that its
// starting block executes, and then checks the script's variables, the logged errors and the
// command's own record. The id a built-in returns leads to that record, since id % 256 is its slot
// in mc_pool. The two option tests mix good and malformed entries in one list, so the field values
// and the error count together show how each entry was read.
class McServiceBuiltins : public test::ServiceCommandTest {};

TEST_F(McServiceBuiltins, McDefendNeedsALiveRegistry) {
    pjednotka a = world_.person(5, 5, 1);
    ScriptRunner runner;
    // reg + 256 falls in the same pool slot as reg, because both give the same id % 256, yet it is
    // another id. The refusal of gone therefore shows that the slot alone is not enough, while bad
    // names a live command of the wrong kind.
    runner.load(R"(
var reg, custom, good, bad, gone;
starting
begin
  reg := McRegistry(1, []);
  custom := McCustom(5, []);
  good := McDefend(7, reg, [)" + std::to_string(a->id) + R"(], [[mc_def_advantage, 120]]);
  bad := McDefend(7, custom, [], []);
  gone := McDefend(7, reg + 256, [], []);
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("bad"), -1);
    EXPECT_EQ(runner.integer("gone"), -1);
    const int32_t good = runner.integer("good");
    const tmc& mc = mc_pool[static_cast<size_t>(good % 256)];
    EXPECT_EQ(mc.kind, mc_kind_defend);
    EXPECT_EQ(mc.priority, 7);
    ASSERT_NE(mc.defend, nullptr);
    EXPECT_EQ(mc.defend->registry_id, runner.integer("reg"));
    EXPECT_EQ(mc.defend->advantage, 120);
    EXPECT_EQ(mc_unit_ids(good % 256, 0), (std::vector<int32_t>{a->id}));
    // The shared count stays 0 although mc_unit_ids finds the unit: a Defend command keeps its
    // units in its own record.
    EXPECT_EQ(mc.unit_count, 0);
    // The three expected are reg, custom and good; a slot of kind 0 is free.
    int32_t live = 0;
    for (const tmc& m : mc_pool) live += m.kind != 0;
    EXPECT_EQ(live, 3);  // the refused calls created nothing
    EXPECT_TRUE(runner.errors().empty());
}

TEST_F(McServiceBuiltins, RepairOptions) {
    ScriptRunner runner;
    runner.load(R"(
var id;
starting
id := McRepair(3, [1, 2], [3], [mcr_area_only, 99, [mcr_hum_area, 4], [mcr_veh_area], [], 'x',
                                 [mcr_safety, 2], [mcr_hum_limit, 500], [mcr_veh_limit, 700], [mcr_bui_limit, 800],
                                 [mcr_repv_area, 5], [mcr_capv_area, 6], [mcr_repb_area, 7], [mcr_capb_area, 8],
                                 [-mcr_area_only], [mcr_area_only], [12, 1]]);
)");
    runner.run_ticks(1);
    const tmcrepair& r = *mc_pool[static_cast<size_t>(runner.integer("id") % 256)].repair;
    EXPECT_EQ(r.people_area, 4);
    // [mcr_veh_area] comes without a value, so it is reported and the area reads -1.
    EXPECT_EQ(r.vehicle_area, -1);
    EXPECT_EQ(r.safety, 2);
    EXPECT_EQ(r.people_limit, 500);
    EXPECT_EQ(r.vehicle_limit, 700);
    EXPECT_EQ(r.building_limit, 800);
    EXPECT_EQ(r.repair_vehicle_area, 5);
    EXPECT_EQ(r.capture_vehicle_area, 6);
    EXPECT_EQ(r.repair_building_area, 7);
    EXPECT_EQ(r.capture_building_area, 8);
    EXPECT_TRUE(r.area_only);  // set, cleared, set again
    EXPECT_EQ(list_length(r.workers), 2);
    EXPECT_EQ(list_length(r.patients), 1);
    // 99, [mcr_veh_area], [], 'x' and [12, 1].
    ASSERT_EQ(runner.errors().size(), 5u);
    for (const std::string& e : runner.errors())
        EXPECT_NE(e.find("McRepair options list format error."), std::string::npos) << e;
}

TEST_F(McServiceBuiltins, WithdrawOptions) {
    ScriptRunner runner;
    runner.load(R"(
var id;
starting
id := McWithdraw(3, 0, [4], [[mcw_hum_lo, 300], 7, [mcw_hum_hi], [mcw_hum_hi, 900], [mcw_veh_lo, 200],
                            [mcw_veh_hi, 950], [mcw_hum_area, 2], [mcw_veh_area, [10, 11, 3]], [mcw_corpse_area, 6],
                            [99, 1], []]);
)");
    runner.run_ticks(1);
    const tmcwithdraw& w = *mc_pool[static_cast<size_t>(runner.integer("id") % 256)].withdraw;
    EXPECT_EQ(w.people_low, 300);
    // The entry without a value is reported, and the complete one after it still sets 900.
    EXPECT_EQ(w.people_high, 900);
    EXPECT_EQ(w.vehicle_low, 200);
    EXPECT_EQ(w.vehicle_high, 950);
    // A plain number gives a place of kind place_area, a list of three a circle with the third
    // value as radius: 2 becomes area 2, [10, 11, 3] becomes radius 3.
    EXPECT_EQ(w.people_area.kind, place_area);
    EXPECT_EQ(w.people_area.area, 2);
    EXPECT_EQ(w.vehicle_area.kind, place_circle);
    EXPECT_EQ(w.vehicle_area.radius, 3);
    EXPECT_EQ(w.keep_area.area, 6);
    EXPECT_EQ(w.repair_id, 0);
    // 7, [mcw_hum_hi], [99, 1] and [].
    ASSERT_EQ(runner.errors().size(), 4u);
    for (const std::string& e : runner.errors())
        EXPECT_NE(e.find("McWithdraw options list format error."), std::string::npos) << e;
}

}  // namespace
}  // namespace vnta
