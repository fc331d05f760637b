// List editing bounds, the seeding of Randomize in a multiplayer game, and dialogues.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/random_streams.hpp"
#include "script/builtin_families.hpp"
#include "zuve/script_threads.hpp"
#include "script/script_runner.hpp"
#include "world/multi_def.hpp"

namespace vnta {
namespace {

// An index far beyond the list would pad it with empty values without end: the call is refused
// with a run-time error and gives the list unchanged.
TEST(ScriptListEditing, HugeIndexIsRefused) {
    ScriptRunner runner;
    runner.load(R"(
var a, b, c, d;
starting
begin
  a := Replace([1, 2], 2147483647, 9);
  b := Insert([1, 2], 1000001, 9);
  c := Insert([], 1000000, 9);
  d := Replace([1, 2], -5, 9) ^ Insert([1, 2], 0, 9);
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("a"), "[1,2]");
    EXPECT_EQ(runner.text("b"), "[1,2]");
    EXPECT_EQ(runner.integer("c"), 1000000);
    EXPECT_EQ(runner.text("d"), "[1,2,1,2]");
    ASSERT_EQ(runner.errors().size(), 2u);
    for (const std::string& e : runner.errors()) EXPECT_NE(e.find("List too long"), std::string::npos) << e;
}

// Two peers of one multiplayer session (two runs from the same session seed) draw the same
// numbers after Randomize and RandomizeAll, whatever their clocks say.
TEST(ScriptRandomize, PeersOfASessionStayEqual) {
    const char* script = R"(
var a, b;
starting
begin
  Wait(3);
  Randomize;
  a := [Rand(1, 1000000), Rand(1, 1000000)];
  RandomizeAll;
  b := [Rand(1, 1000000), MultiRand(1, 1000000, 3)];
end;
)";
    multiplayer = true;
    std::array<std::string, 2> results;
    std::array<decltype(random_seeds), 2> seeds{};
    for (size_t peer = 0; peer < 2; ++peer) {
        init_random_streams(4711);
        ScriptRunner runner;
        runner.load(script);
        runner.run_ticks(5);
        results[peer] = runner.text("a") + runner.text("b");
        seeds[peer] = random_seeds;
        // The peers' clocks differ: a seed from the clock would split the streams.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    multiplayer = false;
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(seeds[0], seeds[1]);

    // Another session seed gives other numbers.
    multiplayer = true;
    init_random_streams(4712);
    {
        ScriptRunner runner;
        runner.load(script);
        runner.run_ticks(5);
        EXPECT_NE(runner.text("a") + runner.text("b"), results[0]);
    }
    multiplayer = false;
}

// The script's tick stands still through a dialogue: 300 ticks of dialogue lower the offset by
// 300. Each On and Off logs the separator line; an in-game sequence hides the interface when
// asked to.
TEST(ScriptSequences, DialogueAndInGameKeepTheTickStill) {
    static std::vector<std::string> lines;
    lines.clear();
    dialog_log_text_hook = [](const std::string& text, int32_t kind, int32_t jump) {
        lines.push_back(text + "/" + std::to_string(kind) + "/" + std::to_string(jump));
    };
    ScriptRunner runner;
    runner.load(R"(
var before, during, after, video, hidden;
starting
begin
  Wait(2);
  before := tick;
  DialogueOn;
  during := stop_action;
  Wait(300);
  DialogueOff;
  after := tick;
  hide_interface_automaticaly := true;
  InGameOn;
  video := [ingame_video, interface_hidden];
  InGameOff;
  hidden := [ingame_video, interface_hidden, stop_action];
end;
)");
    const int32_t offset = tick_offset;
    runner.run_ticks(310);
    dialog_log_text_hook = nullptr;
    EXPECT_EQ(runner.integer("during"), 1);
    EXPECT_EQ(runner.integer("after"), runner.integer("before"));
    EXPECT_EQ(tick_offset, offset - 300);
    EXPECT_EQ(runner.text("video"), "[1,1]");
    EXPECT_EQ(runner.text("hidden"), "[0,0,0]");
    EXPECT_EQ(exclusive_thread, nullptr);
    const std::string separator = std::string(46, '-') + "/0/4";
    EXPECT_EQ(lines, std::vector<std::string>(4, separator));
}

}  // namespace
}  // namespace vnta
