// A Base command made by a mission script runs in the whole game tick: its first engineer walks
// beside the listed depot's site and lays it out, all three help to build it while the workshop
// waits for the depot, and two runs give the same synchronisation checksum on every tick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "path/group_base.hpp"
#include "path/group_commands.hpp"
#include "sim/task_list.hpp"
#include "script/script_runner.hpp"
#include "support/test_world.hpp"
#include "ui/headless_run.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

// Sets both the length of each run and the tick at which the callback takes its snapshot, so the
// snapshot falls on the last recorded tick.
constexpr int32_t base_ticks = 600;

// The scenario takes plain function pointers without a context argument, so setup and teardown
// reach the test's world and script runner through these two variables.
test::TestWorld* world = nullptr;
std::unique_ptr<ScriptRunner> runner;

// Has to build the same state each time it is called, because the checksums of two separate runs
// are compared. The test later looks the engineers up as units 1 to 3.
void base_setup() {
    make_flat_map(30, 30);
    std::string ids;
    for (int32_t i = 0; i < 3; ++i) {
        pjednotka eng = world->person(4 + i, 4, 1, class_engineer);
        eng->speed = 10;
        eng->unitmode = 0;  // no post to return to
        eng->skills = {0, 5, 5, 5, 5};
        // Joins the real unit numbers with commas, so units 1, 2 and 3 become "1,2,3" inside the
        // script's list.
        ids += (i ? "," : "") + std::to_string(eng->id);
    }
    runner = std::make_unique<ScriptRunner>();
    // The script keeps the result of McBase in base, and fills done only when McDone fires; an
    // empty done therefore means the command has not reported an end.
    runner->load("var base, done;\n"
                 "starting begin base := McBase(0, [" + ids + "], [[b_depot, 10, 10, 0], [b_workshop, 16, 10, -1]], [], [], []); end;\n"
                 "on McDone(mc, how) do done := [mc, how, tick];\n");
}

void base_teardown() { runner.reset(); }

TEST(BaseCommandHeadless, ThreeEngineersStartTheListedDepotInTwoEqualRuns) {
    test::TestWorld w(30, 30);
    world = &w;
    // These settings are global, so the old values are put back after the second run; both runs
    // need the changed ones.
    const tmicrologic saved_micrologic = def_micrologic;
    def_micrologic.searching.max_job = 500;
    def_micrologic.searching.min_plan = 65536;
    for (int32_t kind : {b_depot, b_workshop}) def_buildings.buildings[test::test_btype(kind)].build_time = 10;
    const theadlessscenario scenario{"base", &base_setup, nullptr, &base_teardown};
    theadlessoptions options;
    options.ticks = base_ticks;
    std::string done, helpers;
    int32_t depot_action = -1, nodes = 0;
    bool workshop = true;
    std::vector<theadlesstick> first;
    run_headless(scenario, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>&) {
        first.push_back({tick, checksum, {}});
        if (tick != base_ticks) return;
        done = runner->text("done");
        const pjednotka depot = unit_on_hex(10, 10);
        // The kind is compared before the action is read, so a hex without a depot gives -1 and
        // not a misleading action.
        depot_action = unit_building_kind(depot) == b_depot ? depot->action : -1;
        workshop = unit_on_hex(16, 10) != nullptr;
        for (int32_t id = 1; id <= 3; ++id) {
            const pjednotka eng = Jednotky[static_cast<size_t>(id)];
            // One character per engineer shows who failed: "h-h" would mean that the second is not
            // helping this very depot.
            helpers += eng->tasks && eng->tasks->letter == 'h' && eng->tasks->target == depot ? "h" : "-";
        }
        // The pool slot is the remainder by 256, so a value of 261 would select slot 5.
        const tmc& mc = mc_pool[static_cast<size_t>(runner->integer("base") % 256)];
        for (const tmcbasenode* n = mc.base_nodes; n; n = n->next) ++nodes;
    });
    const std::vector<theadlesstick> second = record_headless(scenario, options);
    // Cleared only now, since the second run calls the setup again and needs the world.
    world = nullptr;
    def_micrologic = saved_micrologic;
    EXPECT_EQ(depot_action, 18);
    EXPECT_EQ(helpers, "hhh");
    EXPECT_FALSE(workshop);
    EXPECT_EQ(nodes, 1);
    EXPECT_EQ(done, "");  // still at work
    ASSERT_EQ(first.size(), static_cast<size_t>(base_ticks));
    EXPECT_TRUE(compare_headless_runs(first, second).empty()) << compare_headless_runs(first, second);
    // Guards the comparison above: a checksum that never changed would make any two runs look
    // equal.
    EXPECT_NE(first[10].checksum, first[base_ticks - 1].checksum);
}

}  // namespace
}  // namespace vnta
