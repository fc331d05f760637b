// The demo mission Skirmish from the built demo data, run headless: the computer player's
// Skirmish command builds up its base from the depot it starts with, researches, produces
// vehicles of its two templates and drives them to the parking ground, and two runs give the
// same checksum on every tick. The summary of the run is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/headless_run.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

// Long enough for the whole economy: the factory and its vehicles come after three researches.
constexpr int32_t skirmish_ticks = 20000;

class SkirmishDemo : public ::testing::Test {
protected:
    SkirmishDemo() : previous_(platform::program_dir()) { platform::set_program_dir(test::demo_data_folder()); }
    ~SkirmishDemo() override { platform::set_program_dir(previous_); }
    std::filesystem::path previous_;
};

TEST_F(SkirmishDemo, TheComputerBuildsResearchesProducesAndParks) {
    const theadlessscenario* scenario = find_headless_scenario("skirmish_demo");
    ASSERT_TRUE(scenario);
    theadlessoptions options;
    options.ticks = skirmish_ticks;
    std::vector<theadlesstick> first;
    tskirmishsummary start, end;
    run_headless(*scenario, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>&) {
        first.push_back({tick, checksum, {}});
        if (tick == 20) start = skirmish_summary();  // after its first planning step
        if (tick == skirmish_ticks) end = skirmish_summary();
    });
    std::printf("skirmish demo after %d ticks: %s\n", skirmish_ticks, end.text().c_str());

    ASSERT_TRUE(start.found);
    EXPECT_EQ(start.side, 2);
    EXPECT_EQ(start.buildings, (std::map<int32_t, int32_t>{{b_depot, 1}, {b_oil_power, 1}}));
    EXPECT_TRUE(start.technologies.empty());
    ASSERT_TRUE(end.found);
    // Its base: the workshop upgraded to a factory, laboratories, a second power plant, both oil
    // mines (its crane helps at the sites beside it) and bunkers beside the depot it started with.
    EXPECT_EQ(end.buildings[b_depot], 1);
    EXPECT_EQ(end.buildings[b_factory], 1);
    EXPECT_GE(end.buildings[b_lab], 1);
    EXPECT_EQ(end.buildings[b_oil_power], 2);
    EXPECT_EQ(end.buildings[b_oil_mine], 2);
    EXPECT_GE(end.buildings[b_bunker], 1);
    // The technologies of its strategy, requirements first.
    EXPECT_EQ(end.technologies, (std::vector<int32_t>{46, 47, 48}));
    // Vehicles of both templates (the second needs the factory), most of them parked.
    ASSERT_EQ(end.vehicles.size(), 2u);
    EXPECT_GE(end.vehicles[0].second, 1);
    EXPECT_GE(end.vehicles[1].second, 1);
    EXPECT_GE(end.parked, 1);

    const std::vector<theadlesstick> second = record_headless(*scenario, options);
    EXPECT_EQ(compare_headless_runs(first, second), "");
}

}  // namespace
}  // namespace vnta
