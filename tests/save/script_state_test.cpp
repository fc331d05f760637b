// The script state file: save, load and save again give the same bytes; values, threads in every
// wait kind, tags and flags come back; a changed script keeps the variables and drops the
// threads; damaged files raise instead of crashing; a resumed run matches an uninterrupted one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "save/script_state.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// Threads that wait in every kind, values of every type, a stopped thread and unit tags.
constexpr std::string_view state_script = R"(
var n, r1, r2, r3, quoted, blank, broken, nested, ref, none;
export shared;
function deep(k);
begin
  if k > 0 then deep(k - 1) else Wait(1000);
end;
starting begin
  r1 := 3.0; r2 := 100000.0 * 100000.0 * 100000.0 * 100000.0; r3 := 0.0000015;
  quoted := 'say "hi"'; blank := ' lead';
  nested := [1, [2, [], 'x'], 3.5];
  shared := [];
end;
every 1 trigger n < 3 do begin n := n + 1; enable; deep(n); end;
every 5 do begin DWait(400); end;
on ZuveEvent(v) do begin n := n + v; Wait(v); end;
)";

std::string save_text() { return zuve_state_text(); }

TEST(ScriptState, SaveLoadSaveIsByteIdentical) {
    ScriptRunner runner;
    runner.load(state_script);
    runner.run_ticks(8);
    raise_event_1(23, 9);
    set_var_text(runner.variable("broken"), std::string("two\r\nlines\\here"));
    set_unit_tag(12, 4);
    set_unit_tag(3, 8);
    ASSERT_TRUE(runner.errors().empty()) << runner.errors().front();
    // Threads waiting for a spoken line or a group command, by hand: kinds 2 to 4 need built-ins
    // of other parts.
    for (uint8_t kind : {2, 3, 4}) {
        tzuvethread* t = new_zuve_thread();
        start_zuve_thread(*t, *zuve_trigger_list);
        t->wait_kind = kind;
        t->wait_counter = 4;
        t->wait_object = 77;
    }
    stopped_thread = zuve_threads;
    const std::string first = save_text();

    for (std::string_view expected :
         {"\r\nr3.0\r\n", "\r\nr1E20\r\n", "\r\nr1.5E-6\r\n", "\r\n\"say \"hi\"\r\n", "\r\n\" lead\r\n",
          "\r\n'two\\r\\nlines\\\\here\r\n", "\r\nl3\r\ni1\r\nl3\r\ni2\r\nl0\r\n]\r\n\"x\r\n]\r\nr3.5\r\n]\r\n",
          "\r\nBREAKED\r\n", "\r\nWAITING\r\n3\r\n4 77\r\n", "\r\nWAITING\r\n2\r\n77\r\n", "\r\nWAITING\r\n4\r\n77\r\n", "\r\nWAITING\r\n5\r\n",
          "\r\nTAGS\r\n8\r\n3\r\n4\r\n12\r\n0\r\n"})
        EXPECT_NE(first.find(expected), std::string::npos) << expected;

    // A fresh runtime of the same script takes the state and writes it again unchanged.
    ScriptRunner second;
    second.load(state_script);
    script_started = true;
    load_zuve_state_text(first);
    EXPECT_EQ(save_text(), first);
    EXPECT_EQ(second.text("broken"), "two\r\nlines\\here");
    EXPECT_EQ(second.text("quoted"), "say \"hi\"");
    EXPECT_FALSE(zuve_starting_block->enabled);
    clear_unit_tags();
}

TEST(ScriptState, RealForms) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3.0, "3.0"}, {2.5, "2.5"}, {-0.1, "-0.1"}, {0.0, "0.0"}, {1.0 / 3, "0.333333333333333"},
        {1e20, "1E20"}, {1.5e-6, "1.5E-6"}, {0.00001, "0.00001"}, {0.0000099, "9.9E-6"},
        {123456789012345.0, "123456789012345.0"}, {1234567890123456.0, "1.23456789012346E15"},
        {-2.5e-300, "-2.5E-300"},
    };
    for (const auto& c : cases) EXPECT_EQ(zuve_real_text(c.value), c.text) << c.value;
}

TEST(ScriptState, ChangedScriptKeepsVariablesAndDropsThreads) {
    ScriptRunner runner;
    runner.load("var a, b;\nstarting begin a := 4; b := 'z'; Wait(50); end;\n");
    runner.run_ticks(2);
    const std::string saved = save_text();

    std::vector<std::u16string> shown;
    platform::set_query_hook([&shown](std::u16string_view text, std::u16string_view, const std::vector<std::u16string>&, int) {
        shown.emplace_back(text);
        return 0;
    });
    ScriptRunner changed;
    changed.load("var b, a;\nstarting begin a := 4; b := 'z'; b := 'w'; Wait(50); end;\n");
    script_started = true;
    load_zuve_state_text(saved);
    platform::set_query_hook(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].size(), zuve_state_mismatch_message.size());
    EXPECT_EQ(changed.integer("a"), 4);  // matched by name, not by slot
    EXPECT_EQ(changed.text("b"), "z");
    EXPECT_EQ(ScriptRunner::thread_count(), 0);
}

// A counted wait read from a file lasts at least one tick, the lowest number included (as Wait
// gives it): no counter runs past the end of the numbers.
TEST(ScriptState, ShortestWaitReadIsOneTick) {
    constexpr std::string_view script = "var a;\nstarting begin Wait(50); a := 1; end;\n";
    ScriptRunner runner;
    runner.load(script);
    runner.run_ticks(1);
    std::string saved = save_text();
    const size_t at = saved.find("WAITING\r\n1\r\n");
    ASSERT_NE(at, std::string::npos);
    const size_t number = at + 12;
    saved.replace(number, saved.find("\r\n", number) - number, "-2147483648");

    ScriptRunner again;
    again.load(script);
    script_started = true;
    load_zuve_state_text(saved);
    again.run_ticks(1);
    EXPECT_EQ(again.integer("a"), 1);
}

TEST(ScriptState, StoppedThreadIsLetGoOnceItWaits) {
    constexpr std::string_view script =
        "var a, t;\nstarting begin a := 1; Wait(1); a := 2; Wait(5); a := 3; Wait(3); a := 4; end;\n"
        "every 1 do begin t := t + 1; enable; end;\n";
    ScriptRunner runner;
    runner.load(script);
    runner.run_ticks(2);
    std::string saved = save_text();
    // As if saved between two instructions of the waiting thread: it is ready and stopped.
    ASSERT_EQ(saved.find("BREAKED"), std::string::npos);
    saved.replace(saved.find("THREAD\r\n") + 8, 0, "BREAKED\r\n");
    saved.replace(saved.find("WAITING\r\n1\r\n"), 12, "WAITING\r\n0\r\n");

    ScriptRunner again;
    again.load(script);
    script_started = true;
    game_tick = 2;
    load_zuve_state_text(saved);
    ASSERT_NE(stopped_thread, nullptr);
    const int32_t t = again.integer("t");
    again.run_ticks(1);  // the stopped thread runs alone until it waits
    EXPECT_EQ(again.integer("a"), 3);
    EXPECT_EQ(again.integer("t"), t);
    EXPECT_EQ(stopped_thread, nullptr);
    again.run_ticks(10);  // triggers and waits go on
    EXPECT_EQ(again.integer("t"), t + 10);
    EXPECT_EQ(again.integer("a"), 4);
}

TEST(ScriptState, ResumedRunMatchesTheUninterruptedRun) {
    constexpr std::string_view script = R"(
var x, log;
starting begin log := []; end;
every 3 do begin x := (x * 31 + tick) mod 1000; log := log ^ [x]; enable; Wait(2); end;
every 7 + 2 trigger x mod 2 = 0 do begin x := x + 5; enable; end;
)";
    ScriptRunner whole;
    whole.load(script);
    whole.run_ticks(40);
    const std::string saved = save_text();
    const int32_t tick_at_save = whole.game_tick();
    whole.run_ticks(60);
    const std::string expected = whole.text("log");

    ScriptRunner resumed;
    resumed.load(script);
    script_started = true;
    game_tick = tick_at_save;  // the saved game brings its tick back first
    load_zuve_state_text(saved);
    resumed.run_ticks(60);
    EXPECT_EQ(resumed.text("log"), expected);
}

TEST(ScriptState, NotCompiled) {
    ScriptRunner runner;
    EXPECT_EQ(save_text(), "NOT_COMPILED\r\n");
    runner.load("var a;\n");
    load_zuve_state_text("NOT_COMPILED\r\n");
    EXPECT_FALSE(script_loaded);
}

TEST(ScriptState, DamagedFilesRaise) {
    ScriptRunner runner;
    runner.load("var a;\nstarting begin a := [1]; Wait(9); end;\nevery 1 trigger a = 0 do a := 1;\n"
                "on Contact(p, q) do a := p;\n");
    runner.run_ticks(1);
    const std::string good = save_text();
    // The line of the thread's code position and depths, the one before PSTACK.
    const size_t numbers_end = good.rfind("\r\n", good.find("PSTACK\r\n") - 3) + 2;
    const std::string numbers = good.substr(numbers_end, good.find("PSTACK\r\n") - numbers_end);
    const std::string position = numbers.substr(0, numbers.find(' '));
    const auto replaced = [&good](std::string_view from, std::string_view to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a depth above 2048", replaced(numbers, position + " 2049 0 0\r\n")},
        {"a negative depth", replaced(numbers, position + " 0 -1 0\r\n")},
        {"a code position outside", replaced(numbers, "99999999 0 0 0\r\n")},
        {"a negative code position", replaced(numbers, "-1 0 0 0\r\n")},
        {"a call stack shorter than its depth", replaced(numbers, position + " 0 0 2\r\n")},
        {"a trigger beyond the list", replaced("TRIGGER\r\n-1\r\n", "TRIGGER\r\n2\r\n")},
        {"a list count beyond the file", replaced("l1\r\n", "l1000000\r\n")},
        {"a wait kind 6", replaced("WAITING\r\n1\r\n", "WAITING\r\n6\r\n")},
        {"a number that is none", replaced("WAITING\r\n1\r\n", "WAITING\r\n1\r\nx")},
        {"a cut file", good.substr(0, good.find("END_OF_THREADS"))},
        // The thread's stack holds the part of the list read so far: it must be released.
        {"a list broken inside a stack",
         [&] {
             std::string s = good;
             s.replace(s.find(numbers), numbers.size(), position + " 1 0 0\r\n");
             s.replace(s.find("PSTACK\r\n") + 8, 0, "l5\r\ni1\r\n");
             return s;
         }()},
    };
    for (const auto& c : cases) {
        ScriptRunner again;
        again.load("var a;\nstarting begin a := [1]; Wait(9); end;\nevery 1 trigger a = 0 do a := 1;\n"
                   "on Contact(p, q) do a := p;\n");
        EXPECT_THROW(load_zuve_state_text(c.text), EInOutError) << c.what;
    }
    // A short EVENT_TRIGGERS line is not read past; the positions it lacks keep their flags.
    ScriptRunner again;
    again.load("var a;\nstarting begin a := [1]; Wait(9); end;\nevery 1 trigger a = 0 do a := 1;\n"
               "on Contact(p, q) do a := p;\n");
    zuve_triggers[30]->enabled = 1;
    load_zuve_state_text(replaced(std::string(62, 'X').replace(29, 1, "+"), "XX-"));
    EXPECT_EQ(zuve_triggers[30]->enabled, 1);
    // A TRIGGERS line of another length enables every trigger.
    zuve_trigger_list->enabled = 0;
    load_zuve_state_text(replaced("TRIGGERS\r\n+\r\n", "TRIGGERS\r\n--\r\n"));
    EXPECT_EQ(zuve_trigger_list->enabled, 1);
}

// Threads saved while they wait deep inside called functions (recursion with lists in its frames,
// a nested function reading its parent's frame, a for-in loop over a list, a runtime error after
// the wait) resume as if never saved, and the run loop's fast form and single steps agree all the
// way: the same state file at the save, and the same state and errors at the end, whichever form
// ran before or after the save.
TEST(ScriptState, ThreadsSavedMidCallResumeAlikeBothWays) {
    const char* const programs[] = {
        "var log, depth;\n"
        "function down(k, l); begin\n"
        "  if k > 0 then result := down(k - 1, l ^ [k]) ^ [k * 10]\n"
        "  else begin Wait(5); depth := l; result := [tick]; end;\n"
        "end;\n"
        "every 2 do begin log := log ^ [down(tick mod 4, [])]; enable; end;",
        "var a, b;\n"
        "function outer(n); var s, l;\n"
        "  function inner(k); begin Wait(k); s := s + k * n; l := l ^ [s]; result := s mod 7; end;\n"
        "begin s := 0; l := []; result := 0; for n := n downto 1 do result := result + inner(n); result := [result, l]; end;\n"
        "starting begin a := outer(4); end;\n"
        "every 5 do begin b := [b, outer(2)]; enable; end;",
        "var t, e;\n"
        "function walk(l); var x; begin for x in l do begin t := t ^ [x]; Wait(2); end; result := l[9] div 0; end;\n"
        "starting begin t := []; e := walk([1, 'two', [3], 4.5]); e := walk([[]]); end;",
    };
    const int64_t saved_budget = zuve_thread_step_budget;
    zuve_thread_step_budget = 100'000;
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        for (const int32_t save_at : {3, 6, 9}) {
            SCOPED_TRACE("saved after tick " + std::to_string(save_at));
            std::string at_save[2], whole[2];
            std::vector<std::string> whole_errors[2];
            int32_t tick_at_save = 0;
            for (const bool fast : {false, true}) {
                zuve_moves_enabled = fast;
                ScriptRunner runner;
                runner.load(program);
                runner.run_ticks(save_at);
                at_save[fast] = save_text();
                tick_at_save = runner.game_tick();
                runner.run_ticks(20 - save_at);
                whole[fast] = save_text();
                whole_errors[fast] = runner.errors();
            }
            EXPECT_EQ(at_save[0], at_save[1]);
            EXPECT_EQ(whole[0], whole[1]);
            EXPECT_EQ(whole_errors[0], whole_errors[1]);
            EXPECT_NE(at_save[1].find("WAITING"), std::string::npos);  // a thread is saved mid-call
            for (const bool fast : {false, true}) {
                zuve_moves_enabled = fast;
                ScriptRunner resumed;
                resumed.load(program);
                script_started = true;
                game_tick = tick_at_save;
                load_zuve_state_text(at_save[1]);
                EXPECT_EQ(save_text(), at_save[1]);
                resumed.run_ticks(20 - save_at);
                EXPECT_EQ(save_text(), whole[1]) << (fast ? "fast" : "single steps");
                // The errors raised after the save are the last of the whole run's.
                const std::vector<std::string>& late = resumed.errors();
                ASSERT_LE(late.size(), whole_errors[1].size());
                EXPECT_TRUE(std::equal(late.begin(), late.end(), whole_errors[1].end() - static_cast<std::ptrdiff_t>(late.size())));
            }
        }
    }
    zuve_moves_enabled = true;
    zuve_thread_step_budget = saved_budget;
}

}  // namespace
}  // namespace vnta
