// The determinism harness: every built-in scenario, run twice in one process with one seed, must
// give the same checksum on every tick; a difference is reported at its tick with the state lines
// that differ.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include "game/headless_run.hpp"
#include "world/multi_def.hpp"
#include "world/unit_record.hpp"
#include "world/unit_constants.hpp"
#include "world/selection_state.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/task_list.hpp"

namespace vnta {
namespace {

constexpr int32_t harness_ticks = 600;

TEST(Determinism, EveryScenarioRunsTheSameTwice) {
    ASSERT_FALSE(headless_scenarios().empty());
    for (const theadlessscenario& scenario : headless_scenarios()) {
        theadlessoptions options;
        options.seed = 12345;
        options.ticks = harness_ticks;
        options.state_lines = true;
        const std::vector<theadlesstick> first = record_headless(scenario, options);
        const std::vector<theadlesstick> second = record_headless(scenario, options);
        ASSERT_EQ(first.size(), static_cast<size_t>(harness_ticks)) << scenario.name;
        EXPECT_EQ(first.front().tick, 1);
        EXPECT_EQ(first.back().tick, harness_ticks);
        const std::string report = compare_headless_runs(first, second);
        EXPECT_TRUE(report.empty()) << scenario.name << ": " << report;
    }
}

// What one peer alone sees and does without a game string (its side, what it has selected, the
// unit its panel shows) must not reach the tick: every scenario, played as a multiplayer game,
// gives the same checksums whatever the local side and selection, changed every few ticks.
TEST(Determinism, TheLocalSideAndSelectionDoNotReachTheTick) {
    constexpr int32_t ticks = 300;
    for (const theadlessscenario& scenario : headless_scenarios()) {
        theadlessoptions options;
        options.seed = 777;
        options.ticks = ticks;
        options.state_lines = true;
        options.before_tick = [](int32_t tick) {
            if (tick == 0) multiplayer = true;
        };
        const std::vector<theadlesstick> plain = record_headless(scenario, options);
        options.before_tick = [](int32_t tick) {
            if (tick == 0) multiplayer = true;
            your_side = static_cast<uint8_t>(tick / 7 % 9);
            // A different choice of units every few ticks: selected ones, the panel's unit.
            info_unit = nullptr;
            main_selected_unit = nullptr;
            for (int32_t id = 1; id <= jednotky_max_id; ++id) {
                pjednotka u = Jednotky[static_cast<size_t>(id)];
                if (!u || u->kind < kind_person || u->kind > kind_building) continue;
                const bool chosen = (id + tick / 5) % 3 == 0;
                u->selected = chosen ? 1 : 0;
                if (chosen && u->placed && !info_unit) {
                    info_unit = u;
                    main_selected_unit = u;
                }
            }
        };
        const std::vector<theadlesstick> local = record_headless(scenario, options);
        ASSERT_EQ(plain.size(), static_cast<size_t>(ticks)) << scenario.name;
        const std::string report = compare_headless_runs(plain, local);
        EXPECT_TRUE(report.empty()) << scenario.name << ": " << report;
    }
    multiplayer = false;
    your_side = 0;
    info_unit = nullptr;
    main_selected_unit = nullptr;
}

TEST(Determinism, TheSeedAndTheOrdersReachTheChecksum) {
    const theadlessscenario& walk = *find_headless_scenario("walk");
    EXPECT_EQ(find_headless_scenario("no such world"), nullptr);
    theadlessoptions options;
    options.ticks = 610;
    const std::vector<theadlesstick> seed0 = record_headless(walk, options);
    options.seed = 1;
    const std::vector<theadlesstick> seed1 = record_headless(walk, options);
    EXPECT_NE(seed0.front().checksum, seed1.front().checksum);
    // The orders given every 600 ticks change the tasks, so the checksum moves with them.
    EXPECT_NE(seed0[598].checksum, seed0[600].checksum);
    EXPECT_NE(seed0[10].checksum, seed0[11].checksum);  // the units walk between the orders
}

TEST(Determinism, AnInjectedDivergenceIsReportedAtItsTick) {
    const theadlessscenario& walk = *find_headless_scenario("walk");
    theadlessoptions options;
    options.seed = 3;
    options.ticks = 120;
    options.state_lines = true;
    const std::vector<theadlesstick> clean = record_headless(walk, options);
    struct Case {
        int32_t before_tick;  // the change is made before the tick that makes game_tick + 1
        std::function<void()> change;
        std::string line;  // the state line that must show it
    };
    const Case cases[] = {
        {37, [] { Jednotky[5]->hp = 999; }, "- 38: Human 5 "},
        {0, [] { Jednotky[200]->x += 1; }, "- 1: Human 200 "},
        {90, [] { Jednotky[12]->nostop = 4; }, " |4\n"},
    };
    for (const Case& c : cases) {
        options.before_tick = [&](int32_t tick) {
            if (tick == c.before_tick) c.change();
        };
        const std::vector<theadlesstick> changed = record_headless(walk, options);
        const std::string report = compare_headless_runs(clean, changed);
        EXPECT_EQ(report.rfind("first difference at tick " + std::to_string(c.before_tick + 1) + ":", 0), 0u) << report;
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
    }
    // A shorter run is reported where it stops.
    std::vector<theadlesstick> cut = clean;
    cut.resize(50);
    EXPECT_EQ(compare_headless_runs(clean, cut).rfind("first difference at tick 51:", 0), 0u);
    EXPECT_TRUE(compare_headless_runs(clean, clean).empty());
}

// The walk world with the shipped behaviour values: the persons sent off at tick 0 walk, and most
// of them get to their first place (or past it, on to the waypoint) before the next orders at
// tick 600, within the path search's credits.
TEST(Determinism, TheWalkersArrive) {
    const theadlessscenario& walk = *find_headless_scenario("walk");
    theadlessoptions options;
    options.ticks = 599;
    std::map<int32_t, std::pair<int32_t, int32_t>> first_place, start;
    int32_t arrived = 0, walked = 0, persons = 0;
    run_headless(walk, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            if (!u || u->kind != kind_person) continue;
            if (tick == 1) {
                start[id] = {u->x, u->y};
                if (u->tasks && u->tasks->letter == 'M') first_place[id] = {u->tasks->x, u->tasks->y};
            }
            if (tick != options.ticks) continue;
            ++persons;
            const auto place = first_place.find(id);
            if (place == first_place.end()) continue;
            const auto [x, y] = place->second;
            const bool past = !u->tasks || u->tasks->letter != 'M' || u->tasks->x != x || u->tasks->y != y;
            arrived += past || hex_distance(u->x, u->y, x, y) <= 1;
            walked += u->x != start[id].first || u->y != start[id].second;
        }
    });
    EXPECT_EQ(persons, 200);
    EXPECT_EQ(first_place.size(), 200u) << "every person got its move";
    EXPECT_GE(arrived, 150) << "of 200";
    EXPECT_GE(walked, 150) << "of 200";
}

// Two games in one process: each scenario run after each other one gives the checksums it gives
// alone, so no table of one game carries into the next.
TEST(Determinism, AScenarioAfterAnotherRunsAsAlone) {
    constexpr int32_t ticks = 60;
    for (const theadlessscenario& second : headless_scenarios()) {
        theadlessoptions options;
        options.seed = 99;
        options.ticks = ticks;
        options.state_lines = true;
        const std::vector<theadlesstick> alone = record_headless(second, options);
        for (const theadlessscenario& first : headless_scenarios()) {
            theadlessoptions before;
            before.seed = 99;
            before.ticks = ticks;
            record_headless(first, before);
            const std::string report = compare_headless_runs(alone, record_headless(second, options));
            EXPECT_TRUE(report.empty()) << second.name << " after " << first.name << ": " << report;
        }
    }
}

}  // namespace
}  // namespace vnta
