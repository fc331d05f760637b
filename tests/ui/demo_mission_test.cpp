// The demo mission Demo1 from the built demo data, run headless with its orders: loaded from its
// folder with its map, texts and compiled script, the same checksums in two runs, won when the
// script says so, lost (end state -1, screen command 596) after the order that gives up; and the
// demo mission Battle.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/program_dir.hpp"
#include "save/mission_loader.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "sim/mission_end.hpp"
#include "world/mission_state.hpp"
#include "support/demo_data.hpp"
#include "game/headless_run.hpp"
#include "save/game_start.hpp"
#include "base/random_streams.hpp"
#include "base/data_files.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

constexpr int32_t demo_ticks = 3000;

class DemoMission : public ::testing::Test {
protected:
    DemoMission() : previous_(platform::program_dir()), hooks_(mission_end_hooks) {
        platform::set_program_dir(test::demo_data_folder());
    }
    ~DemoMission() override {
        mission_end_hooks = hooks_;
        platform::set_program_dir(previous_);
    }
    const theadlessscenario& demo() {
        const theadlessscenario* s = find_headless_scenario("demo1");
        EXPECT_TRUE(s);
        return *s;
    }
    std::filesystem::path previous_;
    tmissionendhooks hooks_;
};

TEST_F(DemoMission, LoadsPlaysAndIsWon) {
    struct Seen {
        int32_t units = 0;
        bool script = false;
        std::string path;
        std::u16string first_line;
        int32_t texts = 0;
        int32_t end_state = 0;
        int32_t end_tick = 0;
    } seen;
    theadlessoptions options;
    options.ticks = demo_ticks;
    const auto first = record_headless(demo(), options);
    run_headless(demo(), options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
        if (tick == 40) {
            seen.units = jednotky_max_id;
            seen.script = script_loaded;
            seen.path = mission_path;
            seen.first_line = display_line_count > 0 ? display_lines[0] : u"";
            seen.texts = mission_texts.Count();
        }
        if (end_of_mission != 0 && seen.end_state == 0) {
            seen.end_state = end_of_mission;
            seen.end_tick = tick;
        }
    });
    ASSERT_EQ(first.size(), static_cast<size_t>(demo_ticks));
    const auto second = record_headless(demo(), options);
    EXPECT_EQ(compare_headless_runs(first, second), "");
    EXPECT_EQ(seen.path, "Demo1");
    EXPECT_TRUE(seen.script);
    EXPECT_GE(seen.units, 14);
    EXPECT_EQ(seen.first_line, u"Demo1: hold the valley");
    EXPECT_EQ(seen.texts, 6);
    EXPECT_EQ(seen.end_state, 1);
    EXPECT_GE(seen.end_tick, 2500);
    // The run left no script behind.
    EXPECT_FALSE(script_loaded);
}

TEST_F(DemoMission, GivingUpLosesIt) {
    std::vector<int32_t> commands;
    mission_end_hooks.screen_command = [&](int32_t n) { commands.push_back(n); };
    int32_t end_state = 0;
    theadlessoptions options;
    options.ticks = 1600;
    options.before_tick = [](int32_t tick) {
        if (tick == 1500) queue_game_string("001500>N0000");
    };
    run_headless(demo(), options, [&](int32_t, int32_t, const std::vector<std::string>&) {
        if (end_state == 0) end_state = end_of_mission;
    });
    EXPECT_EQ(end_state, -1);
    // The tick stops at the end and asks the game screen again until it acts.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands, std::vector<int32_t>(commands.size(), 596));
}

// Battle: the bases' soldiers, vehicles, bunker and turret fight on their own until one side's
// soldiers are gone and the script ends the mission; the wildlife of Demo1 is on its map.
TEST_F(DemoMission, BattleIsFoughtToItsEnd) {
    const theadlessscenario* battle = find_headless_scenario("battle");
    ASSERT_TRUE(battle);
    theadlessoptions options;
    options.ticks = demo_ticks;
    int32_t end_state = 0;
    int32_t first_people = 0;
    int32_t hurt = 0;
    run_headless(*battle, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
        int32_t people = 0;
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            if (!u) continue;
            if (u->kind == kind_person) ++people;
            if (u->hp < u->max_hp) ++hurt;
        }
        if (tick == 1) first_people = people;
        if (end_state == 0) end_state = end_of_mission;
    });
    EXPECT_EQ(first_people, 14);
    EXPECT_GT(hurt, 0);
    EXPECT_NE(end_state, 0);
    const auto first = record_headless(*battle, options);
    const auto second = record_headless(*battle, options);
    EXPECT_EQ(compare_headless_runs(first, second), "");

    // Demo1's nature: apemen, baggies, a tiger, fish and a riderless mastodont on side 0.
    std::map<int32_t, int32_t> wild;
    options.ticks = 2;
    run_headless(demo(), options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
        if (tick != 1) return;
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            if (u && u->side == 0 && u->kind != kind_crate) ++wild[u->kind == kind_vehicle ? 100 + u->chassis : u->class_];
        }
    });
    EXPECT_EQ(wild, (std::map<int32_t, int32_t>{{12, 3}, {13, 3}, {14, 1}, {20, 2}, {131, 1}}));
}

// A game started after another game in the same process plays as the same game started alone:
// the mission start (and the restart) leaves nothing of the last game behind. The earlier game
// runs for a while first, Battle with its fighting and hits under way, or Demo1 itself.
constexpr int32_t before_ticks = 400;
constexpr int32_t after_ticks = 600;
const theadlessscenario* earlier_game = nullptr;

void play_earlier_game() {
    earlier_game->setup();
    for (int32_t i = 0; i < before_ticks; ++i) {
        earlier_game->orders(game_tick);
        GameTick();
    }
    init_random_streams(0);  // the seed the game alone starts from
}

TEST_F(DemoMission, AGameAfterAnotherPlaysAsTheGameAlone) {
    // The paks stay open across the runs, so that no run's end frees what the next one reads.
    open_data_paks();
    const theadlessscenario& alone = demo();
    theadlessoptions options;
    options.ticks = after_ticks;
    options.state_lines = true;
    const auto reference = record_headless(alone, options);

    const struct {
        const char* earlier;
        void (*then)();
    } cases[] = {
        {"battle", [] {
             play_earlier_game();
             find_headless_scenario("demo1")->setup();
         }},
        {"demo1", [] {
             play_earlier_game();
             restart_mission();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.earlier) + " first");
        earlier_game = find_headless_scenario(c.earlier);
        ASSERT_TRUE(earlier_game);
        const theadlessscenario after{"after", c.then, alone.orders, alone.teardown};
        EXPECT_EQ(compare_headless_runs(reference, record_headless(after, options)), "");
    }
    free_data_files();
}

}  // namespace
}  // namespace vnta
