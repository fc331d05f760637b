// The built-in world "works" (factories, laboratories, mines, power plants and barracks at work
// beside walking persons) gives the same synchronisation checksum on every one of 2000 ticks in
// two runs, and its units really work meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "world/side_tables.hpp"
#include "game/headless_run.hpp"
#include "world/bases.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

constexpr int32_t works_ticks = 2000;

TEST(WorksScenario, TwoRunsAgreeOnEveryTickWhileTheUnitsWork) {
    const theadlessscenario* works = find_headless_scenario("works");
    ASSERT_NE(works, nullptr);
    theadlessoptions options;
    options.seed = 777;
    options.ticks = works_ticks;
    std::vector<theadlesstick> first;
    int32_t vehicles = 0, research = 0, oil = -1;
    run_headless(*works, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        first.push_back(theadlesstick{tick, checksum, lines});
        if (tick != works_ticks) return;
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            if (u && u->kind == kind_vehicle) ++vehicles;
        }
        research = side_techs[6][1].progress + side_techs[6][1].researched;
        if (tpool* pool = base_pool(1)) oil = pool->oil;
    });
    const std::vector<theadlesstick> second = record_headless(*works, options);
    ASSERT_EQ(first.size(), static_cast<size_t>(works_ticks));
    EXPECT_TRUE(compare_headless_runs(first, second).empty());
    EXPECT_GT(vehicles, 0) << "the factories released vehicles";
    EXPECT_GT(research, 1) << "the laboratories researched";
    EXPECT_NE(first[100].checksum, first[1000].checksum);
    EXPECT_GE(oil, 0);
    EXPECT_LT(oil, 50) << "the power plant burnt oil";
}

}  // namespace
}  // namespace vnta
