// The game tick and frame: the order of their steps (watched through spy slots), pausing, the
// end of a mission, the first-tick setup, the tick length and the script's text lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/settings_tree.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_value.hpp"
#include "world/game_globals.hpp"
#include "sim/game_session.hpp"
#include "sim/grass_blast.hpp"
#include "sim/game_strings.hpp"
#include "world/multi_def.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

// Points at the log of the living TickSpy and is null otherwise. The spies are lambdas without
// captures, so they can reach the log only through a global.
std::vector<std::string>* calls = nullptr;
// What the end_check spy returns; a value other than 0 ends the mission.
int32_t mission_end_result = 0;
int64_t fake_clock = 0;

void note(const char* name) { calls->push_back(name); }

// Replaces every step and hook of the tick with a spy that notes its name.
class TickSpy {
public:
    // Installs the spies and then resets the globals the tick reads, so that a test starts from a
    // known state whatever ran before it.
    TickSpy() {
        calls = &log;
        // Filled by position: the order of these lambdas must match the order of the fields in
        // tticksteps, or a step would be logged under another's name.
        tick_steps = tticksteps{
            [] { note("script"); },
            [] { note("mc"); },
            [] { note("end_check"); return mission_end_result; },
            [] { note("end_mission"); },
            [] {
                note("drain");
                // This spy also does the real work, so tests can check whether a queued order has
                // reached its unit.
                execute_queued_game_strings();
            },
            [] { note("grass"); },
            [] { note("units"); },
            [] { note("charges"); },
            [] { note("hits"); },
            [] { note("health"); },
            [] { note("corpses"); },
            [] { note("moves"); },
            [] { note("contacts"); },
            [] { note("sight"); },
            [] { note("dead"); },
            [] { note("anchors"); },
            [] { note("sync"); },
            [] { note("out_of_sync"); },
        };
        presentation_hooks.update_mouse_cursor = [] { note("input"); };
        presentation_hooks.view_tick_step = [] { note("effects"); };
        presentation_hooks.environment_sound_step = [] { note("env_sound"); };
        presentation_hooks.update_music = [](bool force) { note(force ? "music_forced" : "music"); };
        presentation_hooks.update_speech_title = [] { note("speech_title"); };
        presentation_hooks.map_view_frame = [] { note("view_frame"); };
        session_clock_ms = [] { return fake_clock; };
        mission_end_result = 0;
        // With the last input step at 0, a clock of 1000 ms makes the input step due in the first
        // tick.
        fake_clock = 1000;
        last_input_step_time = 0;
        music_restart_countdown = 0;
        stop_action = false;
        end_of_mission = 0;
        dialogue_skipped = false;
        ingame_video = false;
        clear_game_strings();
    }
    // Puts back the default steps and hooks, not those found at construction, so two spies must
    // not overlap. The pointer to the log is cleared because the log dies with this object.
    ~TickSpy() {
        tick_steps = default_tick_steps();
        presentation_hooks = tpresentationhooks{};
        session_clock_ms = [] { return static_cast<int64_t>(0); };
        stop_action = false;
        end_of_mission = 0;
        music_restart_countdown = 1;
        clear_game_strings();
        calls = nullptr;
    }
    // Hands over the log and leaves it empty, so the next expectation sees only the calls made
    // since.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

using Calls = std::vector<std::string>;

TEST(GameTick, StepsRunInOrder) {
    test::TestWorld world;
    TickSpy spy;
    game_tick = 4;  // the counter becomes 5: grass grows back
    init_wind();
    GameTick();
    EXPECT_EQ(wind_state.wind_time[1], 1) << "the wind steps in the core, after the grass";
    // The moves step runs twice in a tick: after the corpses and again once the dead have been
    // handled.
    EXPECT_EQ(spy.take(), (Calls{"script", "mc", "end_check", "drain", "grass", "input", "units", "charges", "hits",
                                 "health", "corpses", "moves", "effects", "contacts", "sight", "env_sound", "dead", "moves",
                                 "anchors", "sync", "out_of_sync"}));
    EXPECT_EQ(game_tick, 5);
    fake_clock += 20;  // under 50 ms since the input step: none this tick, no grass either
    GameTick();
    EXPECT_EQ(spy.take(), (Calls{"script", "mc", "end_check", "drain", "units", "charges", "hits", "health",
                                 "corpses", "moves", "effects", "contacts", "sight", "env_sound", "dead", "moves", "anchors",
                                 "sync", "out_of_sync"}));
}

TEST(GameTick, PausedTickStillRunsScriptsOrdersAndChecks) {
    test::TestWorld world;
    pjednotka unit = world.person(5, 5, 1);
    TickSpy spy;
    game_tick = 9;
    init_wind();
    stop_action = true;
    queue_game_string("000009>M0001:0001 to:0010,0010 ");
    GameTick();
    // Compared with a running tick, the pause drops the mc step, the input and everything that
    // moves the world; the queue is still drained and the sync steps still run.
    EXPECT_EQ(spy.take(), (Calls{"script", "end_check", "drain", "sync", "out_of_sync"}));
    EXPECT_EQ(game_tick, 9) << "the counter stays";
    EXPECT_EQ(wind_state.wind_time[1], 0) << "and the wind";
    ASSERT_NE(unit->tasks, nullptr) << "orders still reach the units";
    // The coordinates in the order text are decimal: 0010 gives 10.
    EXPECT_EQ(unit->tasks->x, 10);
}

TEST(GameTick, MissionEndStopsTheTickAtOnce) {
    test::TestWorld world;
    pjednotka unit = world.person(5, 5, 1);
    TickSpy spy;
    queue_game_string("000000>M0001:0001 to:0010,0010 ");
    mission_end_result = 3;
    GameTick();
    // The end check comes before the drain, so the queued order stays in the queue, and before the
    // counter moves on, which is why game_tick is still 0 below.
    EXPECT_EQ(spy.take(), (Calls{"script", "mc", "end_check", "end_mission"}));
    EXPECT_EQ(end_of_mission, 3);
    EXPECT_EQ(unit->tasks, nullptr) << "the orders of that tick are not run";
    EXPECT_EQ(game_tick, 0);
}

TEST(GameTick, FirstTickSetupOnTheSecondCall) {
    test::TestWorld world;
    TickSpy spy;
    game_running = true;
    your_side = 2;
    // Only the second option is 0, so the stand-ground value, set to 1 just below, must fall to 0
    // while the run-away values rise to 1.
    game_options = {1, 0, 1, 1, 1};
    stand_ground[2] = 1;
    GameTick();  // counter 0: no setup
    EXPECT_EQ(stand_ground[2], 1);
    EXPECT_EQ(run_away_wounded[2], 0);
    GameTick();  // counter 1: the options reach the local side
    EXPECT_EQ(stand_ground[2], 0);
    EXPECT_EQ(run_away_wounded[2], 1);
    EXPECT_EQ(run_away_noncombat[2], 1);
    EXPECT_EQ(run_away_vehicles[2], 1);

    // In multiplayer the setters queue side-option strings; with the local side 0 nothing.
    multiplayer = true;
    std::vector<std::string> sent;
    // The hook holds a reference to the local vector, so it has to be removed before the test
    // returns.
    send_game_string_hook = [&](std::string_view text) { sent.emplace_back(text); };
    first_tick_setup();
    ASSERT_EQ(sent.size(), 4u);
    // Skipping six characters drops the tick number in front of the sign. The rest names side 2
    // and the value 0. The literal is split because a hex escape takes in all hex digits that
    // follow, so \x96 would swallow the 0002.
    EXPECT_EQ(sent[0].substr(6), std::string(">\x95\x96") + "0002 0000 ");
    sent.clear();
    your_side = 0;
    first_tick_setup();
    EXPECT_TRUE(sent.empty());
    send_game_string_hook = nullptr;
    multiplayer = false;
    game_running = false;
}

TEST(GameTick, MusicCountdownAndDialogueSkip) {
    test::TestWorld world;
    TickSpy spy;
    // Each tick takes one off the countdown, and the forced restart comes when it reaches 0: 2, 1,
    // then 0 in the second tick. The log is not taken in between, so the counts cover both ticks.
    music_restart_countdown = 2;
    GameTick();
    EXPECT_EQ(std::count(spy.log.begin(), spy.log.end(), "music_forced"), 0);
    GameTick();
    EXPECT_EQ(std::count(spy.log.begin(), spy.log.end(), "music_forced"), 1);
    dialogue_skipped = true;
    // The tick clears the skip flag at once unless a cut-scene is running; the two ticks below
    // differ only in this variable.
    ingame_video = true;
    GameTick();
    EXPECT_TRUE(dialogue_skipped) << "kept while a cut-scene runs";
    ingame_video = false;
    GameTick();
    EXPECT_FALSE(dialogue_skipped);
}

TEST(GameFrame, StepsInOrderAndDrainsOrdersOfTheFrame) {
    test::TestWorld world;
    pjednotka unit = world.person(5, 5, 1);
    TickSpy spy;
    fake_clock = 3030;
    queue_game_string("000000>M0001:0001 to:0010,0010 ");
    game_frame();
    // Input comes before the drain, so an order given by the player's input is carried out in the
    // same frame. None of the tick's simulation steps run here.
    EXPECT_EQ(spy.take(), (Calls{"input", "drain", "speech_title", "view_frame"}));
    // The animation clock counts steps of 30 ms: 3030 / 30 = 101.
    EXPECT_EQ(animation_clock, 101);
    EXPECT_NE(unit->tasks, nullptr) << "an order given in this frame takes effect at once";
}

TEST(GameSession, TickLength) {
    // Speeds outside the table, here 9 and -1, get the 29 ms of speed 4.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 50}, {1, 77}, {4, 29}, {7, 10}, {9, 29}, {-1, 29}};
    for (const auto& [speed, ms] : cases) {
        game_speed = speed;
        EXPECT_EQ(game_tick_length_ms(), ms) << speed;
    }
    // The speed is a global and no fixture resets it here, so later tests rely on this line.
    game_speed = 4;
}

TEST(GameSession, TimeTexts) {
    // There are 35 ticks to a second: 4200 / 35 = 120 seconds, shown as 2:00. Hours appear only
    // from 3600 seconds on, and a negative count keeps its sign in front: -70 is two seconds.
    const std::vector<std::pair<int32_t, std::u16string>> cases = {
        {4200, u"2:00"}, {126000, u"1:00:00"}, {-70, u"-0:02"}, {0, u"0:00"}, {35 * 61, u"1:01"}};
    for (const auto& [ticks, text] : cases) EXPECT_EQ(tick_count_text(ticks), text) << ticks;
}

// Fills display_strings with the given texts and integers.
void set_display(const std::vector<std::string>& texts) {
    set_var_empty_list(display_strings.v);
    tzuvelistitem* tail = nullptr;
    for (const std::string& t : texts) {
        tzuvevalue v;
        clear_var(v);
        // A leading = marks an integer, so "=4200" is stored as the number 4200; other texts are
        // stored as strings.
        if (!t.empty() && t[0] == '=') {
            set_var_int(v, std::stoi(t.substr(1)));
        } else {
            set_var_text(v, t);
        }
        list_append_copy(display_strings.v, tail, v);
        // The list has its own copy, so the temporary value is released in every round.
        finalize_var(v);
    }
}

TEST(GameSession, DisplayLinesExpandCounterFormats) {
    counter_texts.Clear();
    // Names and formats alternate: each counter name is followed by the format for its line.
    for (const char16_t* line : {u"TIMER", u"  Time %t of %t", u"SCORE", u"%c%d points %x %", u"LOOP", u"%s %s"}) {
        counter_texts.Add(line);
    }
    // The # elements look up a counter name regardless of case, and each placeholder in its format
    // takes one of the elements that follow. The eleven elements thus make four lines: 1 + 3 + 4 +
    // 3.
    set_display({"plain", "#timer", "=4200", "=126000", "#Score", "=9", "=12", "=77", "#loop", "%s", "%x%s"});
    update_display_strings();
    ASSERT_EQ(display_line_count, 4);
    EXPECT_EQ(display_lines[0], u"plain");
    // The two blanks that start the format are gone and the line opens with a white colour code,
    // whereas the plain text above is left untouched.
    EXPECT_EQ(display_lines[1], u"^FFFFFFTime 2:00 of 1:00:00");
    // %c of side 9: white; %x repeats the previous placeholder's text (and takes an element
    // too); a final % stays.
    EXPECT_EQ(display_lines[2], u"^FFFFFF^FFFFFF12 points 12 %");
    EXPECT_EQ(display_lines[3], u"^FFFFFF%s %x%s") << "values holding % are shown as they are";

    std::vector<std::string> many(20, "line");
    set_display(many);
    update_display_strings();
    // Twenty texts are offered, and the lines beyond the maximum are dropped.
    EXPECT_EQ(display_line_count, display_lines_max);
    set_var_empty_list(display_strings.v);
    counter_texts.Clear();
}

TEST(GameSession, GameOptionsDefaultsAndRoundTrip) {
    test::TempDir dir;
    const char* old = std::getenv("VNTA_CONFIG_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string saved_home = old ? old : "";
    ::setenv("VNTA_CONFIG_HOME", dir.path().c_str(), 1);
    registry_settings.reset();
    load_game_options();  // no settings: the defaults
    EXPECT_EQ(game_options, (std::array<uint8_t, game_option_count>{1, 1, 0, 1, 0}));
    registry_settings = open_reg_tree(u"GameOptionsTest");
    // The stored names count from 1 and the array from 0, so hint 3 lands in element 2. The
    // options themselves are absent from this tree and keep their defaults.
    registry_settings->WriteInteger("GO_WeaponHints3", 5);
    load_game_options();
    EXPECT_EQ(game_options, (std::array<uint8_t, game_option_count>{1, 1, 0, 1, 0}));
    EXPECT_EQ(weapon_hints_shown[2], 5);
    // Each value is the opposite of its default, so a load that fell back to the defaults could
    // not pass.
    game_options = {0, 0, 1, 0, 1};
    save_game_options();
    // Wiped so that the values checked next can come only from the load.
    game_options = {};
    load_game_options();
    EXPECT_EQ(game_options, (std::array<uint8_t, game_option_count>{0, 0, 1, 0, 1}));
    // The fallback is false, so true proves that the option was stored under this name.
    EXPECT_TRUE(registry_settings->ReadBool("GO_RunAwayVehicles", false));
    registry_settings.reset();
    game_options = {1, 1, 0, 1, 0};
    // A variable that did not exist is removed again rather than set to an empty text, since the
    // two are different states.
    if (old) {
        ::setenv("VNTA_CONFIG_HOME", saved_home.c_str(), 1);
    } else {
        ::unsetenv("VNTA_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace vnta
