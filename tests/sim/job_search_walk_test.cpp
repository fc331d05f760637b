// The job search's walk over the units near a searcher, in every built-in scenario: each walk is
// checked against the plain walk (every filed number within reach, gathered and sorted), which
// it must equal but for the units of cells passed over, and those only of kinds the walk does not
// act on. The checks leave the game as it is: the checksums equal those of a run without them.
#include <gtest/gtest.h>

#include <vector>

#include "game/headless_run.hpp"
#include "sim/job_search.hpp"

namespace vnta {
namespace {

constexpr int32_t walk_ticks = 600;

TEST(JobSearchWalk, EveryScenarioWalksTheUnitsItWalkedBefore) {
    ASSERT_FALSE(headless_scenarios().empty());
    int64_t all_checked = 0;
    for (const theadlessscenario& scenario : headless_scenarios()) {
        theadlessoptions options;
        options.seed = 152;
        options.ticks = walk_ticks;
        const std::vector<theadlesstick> plain = record_headless(scenario, options);
        job_search_walk_check = true;
        job_search_walks_checked = 0;
        job_search_walk_mismatches = 0;
        std::vector<theadlesstick> checked;
        try {
            checked = record_headless(scenario, options);
        } catch (...) {
            job_search_walk_check = false;
            throw;
        }
        job_search_walk_check = false;
        EXPECT_EQ(job_search_walk_mismatches, 0) << scenario.name << ": of " << job_search_walks_checked << " walks";
        EXPECT_TRUE(compare_headless_runs(plain, checked).empty()) << scenario.name;
        all_checked += job_search_walks_checked;
    }
    EXPECT_GT(all_checked, 1000) << "the scenarios' units search for jobs";
}

}  // namespace
}  // namespace vnta
