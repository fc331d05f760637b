// The built-ins whose editor build differs ("SetLives", "SetNextMission", "IAmSpec",
// "Multiplayer_Loose_Message", "SetAchievement"), and the reads past a list's end that the
// interpreter reports to the editor, the same in every form of the run loop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/test_world.hpp"
#include "save/campaign.hpp"
#include "script/script_presentation.hpp"
#include "script/script_runner.hpp"
#include "support/debug_build.hpp"
#include "world/multi_def.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_debug.hpp"

namespace vnta {
namespace {

using test::DebugBuild;

// The same script runs first in the game build, which clamps silently, and then under DebugBuild,
// which clamps to the same 0..1000 range but also records an error.
TEST(EditorBuiltins, SetLivesReportsAValueItClamps) {
    test::TestWorld world;
    const pjednotka a = world.person(5, 5, 1);
    const pjednotka b = world.person(7, 7, 1);
    const std::string units = "[" + std::to_string(a->id) + ", " + std::to_string(b->id) + "]";
    // Only the second and fourth calls are to be reported: an empty list has no unit to change
    // despite its -5, and 1000 is still within the range. Unit b goes to 1000 and then to 0, while
    // a stays at 1000.
    const std::string script = "starting begin SetLives([], -5); SetLives(" + units + ", 1001); SetLives(" + units +
                               ", 1000); SetLives([" + std::to_string(b->id) + "], -1); end;\n";
    {
        ScriptRunner game;
        game.load(script);
        game.run_ticks(1);
        EXPECT_TRUE(game.errors().empty());
    }
    DebugBuild debug;
    ScriptRunner runner;
    runner.load(script);
    runner.run_ticks(1);
    ASSERT_EQ(runner.errors().size(), 2u);
    const std::string first = runner.errors()[0];
    EXPECT_EQ(first.substr(0, 17), "Runtime error at ");
    // Comparing from the first colon leaves out the script position between the prefix and the
    // message, so the check does not depend on where the call stands.
    EXPECT_EQ(first.substr(first.find(':')), ": SetLives: first unit " + std::to_string(a->id) + ", value 1001!");
    const std::string second = runner.errors()[1];
    EXPECT_EQ(second.substr(second.find(':')), ": SetLives: first unit " + std::to_string(b->id) + ", value -1!");
    EXPECT_EQ(a->hp, 1000);
    EXPECT_EQ(b->hp, 0);
}

TEST(EditorBuiltins, SetNextMissionOutsideItsRangeFailsWithoutAChange) {
    pending_answer_flag = false;
    pending_answer = 0;
    DebugBuild debug;
    // 0 and 4 lie just outside either end of the accepted range, and -1 covers a negative
    // argument.
    for (int32_t n : {0, 4, -1}) {
        ScriptRunner runner;
        runner.load("starting SetNextMission(" + std::to_string(n) + ");\n");
        try {
            runner.run_ticks(1);
            // Reached only when run_ticks returns normally; the error is expected to leave
            // run_ticks as an exception, not to be collected in errors().
            ADD_FAILURE() << n;
        } catch (const EZuveFunctionError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "ZUVE function \"SetNextMission\" : SetNextMission value " + std::to_string(n) + " Violates the 1..3 range");
        }
        EXPECT_FALSE(pending_answer_flag) << n;
    }
    ScriptRunner runner;
    runner.load("starting SetNextMission(3);\n");
    runner.run_ticks(1);
    EXPECT_TRUE(pending_answer_flag);
    // The stored answer is one above the argument: 3 is kept as 4.
    EXPECT_EQ(pending_answer, 4);
    pending_answer_flag = false;
    pending_answer = 0;
}

// The chat hook's lambda captures nothing and reaches this vector through its namespace scope. It
// outlives the test, so the test clears it before use.
std::vector<std::string> chats;

TEST(EditorBuiltins, TheEditorIsNoPlayerOfAMultiplayerGame) {
    std::vector<std::string> achievements;
    chats.clear();
    session_hooks.send_chat_to_all = [](const std::string& text) { chats.push_back(text); };
    zuve_presentation_hooks.set_achievement = [&achievements](const std::string& name) { achievements.push_back(name); };
    MultiDef = {};
    MultiDef.player_count = 2;
    MultiDef.own_player = 0;
    MultiDef.players[0].present = 1;
    MultiDef.players[0].spectator = 1;
    MultiDef.players[0].name = "Host";
    MultiDef.players[1].present = 1;
    multiplayer = true;
    const char* const script = "var spec;\nstarting begin spec := IAmSpec; Multiplayer_Loose_Message; SetAchievement('ACH_1'); end;\n";
    {
        ScriptRunner game;
        game.load(script);
        game.run_ticks(1);
        EXPECT_EQ(game.integer("spec"), 1);
        EXPECT_EQ(achievements, std::vector<std::string>{"ACH_1"});
    }
    MultiDef.players[0].spectator = 0;
    // Drops the game run's "ACH_1", so that the later emptiness check speaks for the editor run
    // alone.
    achievements.clear();
    {
        DebugBuild debug;
        ScriptRunner runner;
        runner.load(script);
        runner.run_ticks(1);
        EXPECT_EQ(runner.integer("spec"), 0);
        // The vector is not cleared between the runs, so this covers the game run as well.
        EXPECT_TRUE(chats.empty());
        EXPECT_TRUE(achievements.empty());
        EXPECT_TRUE(runner.errors().empty());
    }
    session_hooks = {};
    // The hook holds a reference to the local achievements vector and must be gone before that
    // vector is destroyed.
    zuve_presentation_hooks.set_achievement = nullptr;
    MultiDef = {};
    multiplayer = false;
}

// Reads past the end through ARRAY alone, through a module variable read in place and through a
// frame variable's item read in place.
constexpr const char* const past_the_end = R"(var l, x, y, z, w;
function f(k);
var m;
begin
  m := [1, 2];
  result := m[7];
  if k then result := m[2];
end;
starting
begin
  l := [1, 2];
  x := [3][9];
  y := l[5];
  z := f(0);
  w := [l[2], f(1), l[1]];
end;
)";

TEST(EditorBuiltins, AReadPastAListsEndIsToldInEveryFormOfTheRunLoop) {
    std::vector<std::pair<int32_t, std::string>> told;
    list_read_past_end_hook = [&told](tzuvethread&, int32_t index, const tzuvevalue& list) {
        told.emplace_back(index, var_to_text(list));
    };
    // Reports come in evaluation order: [3][9], l[5], then m[7] once for each call of f. Indices
    // start at 1, so l[2] and m[2] read the last item and report nothing.
    const std::vector<std::pair<int32_t, std::string>> expected = {{9, "[3]"}, {5, "[1,2]"}, {7, "[1,2]"}, {7, "[1,2]"}};
    const bool saved_moves = zuve_moves_enabled;
    for (int form = 0; form < 3; ++form) {  // the run loop's fast form, its plain form, the editor's single steps
        told.clear();
        zuve_moves_enabled = form == 0;
        // Optional, so that the debug build is on for the third form only and ends with each pass.
        // Declared before the runner, it is destroyed after it.
        std::optional<DebugBuild> debug;
        if (form == 2) debug.emplace();
        ScriptRunner runner;
        runner.load(past_the_end);
        runner.run_ticks(1);
        EXPECT_EQ(told, expected) << form;
        EXPECT_EQ(runner.integer("x"), 0) << form;
        EXPECT_EQ(runner.integer("y"), 0) << form;
        EXPECT_EQ(runner.integer("z"), 0) << form;
        // l[2] gives 2, f(1) replaces its failed m[7] with m[2], which is 2, and l[1] gives 1.
        // f(0) skips that replacement, so z reads as 0.
        EXPECT_EQ(runner.text("w"), "[2,2,1]") << form;
        EXPECT_TRUE(runner.errors().empty()) << form;
    }
    zuve_moves_enabled = saved_moves;
    // The hook captures the local told by reference, so it must not outlast this test.
    list_read_past_end_hook = nullptr;
}

}  // namespace
}  // namespace vnta
