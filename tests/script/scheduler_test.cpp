// The part of the scheduler that the runner drives: the 'starting' block, trigger schedules,
// waits with the runner's game tick, events and the exclusive thread.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "zuve/builtin_calls.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"
#include "world/multi_def.hpp"

namespace vnta {
namespace {

TEST(ScriptScheduler, TriggerSchedules) {
    ScriptRunner runner;
    runner.load(R"(
var plain, offset, gated, armed, ticks;
every 0$1 do begin plain := plain + 1; ticks := ticks ^ [tick]; enable; end;
every 0$1 + 10 do begin offset := offset + 1; enable; end;
every 1 trigger armed do gated := gated + 1;
)");
    runner.run_ticks(106);  // game ticks 0 to 105
    EXPECT_EQ(runner.integer("plain"), 3);  // ticks 35, 70 and 105
    EXPECT_EQ(runner.text("ticks"), "[35,70,105]");
    EXPECT_EQ(runner.integer("offset"), 2);  // ticks 45 and 80
    // A false condition leaves the trigger armed; once true its body runs once and disables it.
    EXPECT_EQ(runner.integer("gated"), 0);
    runner.set_integer("armed", 1);
    runner.run_ticks(5);
    EXPECT_EQ(runner.integer("gated"), 1);
    EXPECT_TRUE(runner.errors().empty());
}

// A trigger test reuses the record of an ended thread: after the first tick the thread of a
// false trigger takes the record the previous test left, with every value empty again.
TEST(ScriptScheduler, EndedThreadRecordsAreReused) {
    ScriptRunner runner;
    runner.load(R"(
var x, seen;
every 1 trigger x > 0 do x := 0;
every 1 do begin seen := [seen, 'text', [1, 2]]; enable; end;
)");
    runner.run_ticks(3);
    // The records the two ended threads left.
    const std::set<tzuvethread*> kept = {new_zuve_thread(), new_zuve_thread()};
    for (tzuvethread* t : kept) {
        EXPECT_EQ(t->accumulator.type, zuve_empty);
        EXPECT_EQ(t->expression_depth + t->parameter_depth + t->call_depth, 0);
        for (const tzuvevalue& v : t->expression_stack) EXPECT_EQ(v.type, zuve_empty);
        for (const tzuvevalue& v : t->parameter_stack) EXPECT_EQ(v.type, zuve_empty);
    }
    free_finished_threads();
    runner.run_ticks(1);
    EXPECT_EQ((std::set<tzuvethread*>{new_zuve_thread(), new_zuve_thread()}), kept);
    free_finished_threads();
    EXPECT_EQ(ScriptRunner::thread_count(), 0);
    EXPECT_TRUE(runner.errors().empty());
}

TEST(ScriptScheduler, WaitsAndTheScriptTick) {
    ScriptRunner runner;
    runner.load(R"(
var started, resumed, dialogue;
starting
begin
  started := tick;
  Wait(3);
  resumed := tick;
  dialogue := DWait(2);
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("started"), 0);
    EXPECT_EQ(runner.variable("resumed").type, zuve_empty);
    EXPECT_EQ(ScriptRunner::thread_count(), 1);
    runner.run_ticks(2);
    EXPECT_EQ(runner.variable("resumed").type, zuve_empty);
    runner.run_ticks(1);  // tick 3
    EXPECT_EQ(runner.integer("resumed"), 3);
    runner.run_ticks(2);
    EXPECT_EQ(runner.integer("dialogue"), 1);
    EXPECT_EQ(ScriptRunner::thread_count(), 0);
}

// A wait of less than one tick lasts one tick, the lowest number included.
TEST(ScriptScheduler, ShortestWaitsLastOneTick) {
    ScriptRunner runner;
    runner.load(R"(
var a, b, c;
starting
begin
  Wait(0 - 2147483647 - 1);
  a := tick;
  Wait(0);
  b := tick;
  DWait(0 - 2147483647 - 1);
  c := tick;
end;
)");
    runner.run_ticks(4);
    EXPECT_EQ(runner.integer("a"), 1);
    EXPECT_EQ(runner.integer("b"), 2);
    EXPECT_EQ(runner.integer("c"), 3);
    EXPECT_TRUE(runner.errors().empty());
}

TEST(ScriptScheduler, EventsRunAtOnce) {
    ScriptRunner runner;
    runner.load(R"(
var seen, order, last;
on UnitDestroyed(u) marked 4 do begin seen := seen + u; order := order ^ [u]; disable; end;
on VehicleConstructed(v, f) do begin enable(4); last := [v, f]; end;
on EndTheMissionRaised(p) do last := p;
)");
    runner.run_ticks(1);
    raise_event_1(2, 5);
    EXPECT_EQ(runner.integer("seen"), 5);  // the handler ran inside the raise
    raise_event_1(2, 7);                   // disabled by its own DISABLE
    EXPECT_EQ(runner.integer("seen"), 5);
    raise_event_2(5, 8, 9);                // re-enables mark 4
    EXPECT_EQ(runner.text("last"), "[8,9]");
    raise_event_1(2, 7);
    EXPECT_EQ(runner.text("order"), "[5,7]");
    raise_event_0(21);  // its parameter is not set
    EXPECT_EQ(runner.variable("last").type, zuve_empty);
    raise_event_1(3, 1);  // no handler: nothing
    EXPECT_TRUE(runner.errors().empty());
}

TEST(ScriptScheduler, ExclusiveThreadAndRunawayLoops) {
    {
        ScriptRunner runner;
        runner.load(R"(
var others;
starting begin ExclusiveOn; Wait(5); ExclusiveOff; end;
every 1 do begin others := others + 1; enable; end;
)");
        runner.run_ticks(6);  // ticks 0 to 5: the exclusive thread waits, no trigger fires
        EXPECT_EQ(runner.variable("others").type, zuve_empty);
        runner.run_ticks(1);
        EXPECT_EQ(runner.integer("others"), 1);
    }
    {
        ScriptRunner runner;
        const int64_t saved = zuve_thread_step_budget;
        zuve_thread_step_budget = 10000;
        runner.load("var after; starting begin while true do ; end; every 1 do after := 1;");
        runner.run_ticks(2);
        zuve_thread_step_budget = saved;
        ASSERT_EQ(runner.errors().size(), 1u);
        EXPECT_NE(runner.errors()[0].find("thread ran too long without waiting, thread ended"), std::string::npos);
        EXPECT_EQ(runner.integer("after"), 1);
    }
}

// Events raised inside a handler run at once, nested, in the order raised; a period of 0 counts
// as every tick; an exclusive thread keeps a raised handler waiting until it ends.
TEST(ScriptScheduler, NestedEventsPeriodZeroAndPostponedHandlers) {
    ZuveBuiltinBodies& bodies = zuve_builtin_bodies();
    const tzuvebuiltin saved = bodies[427];
    bodies[427] = [](tzuvevalue&, const ZuveArguments& args) { raise_event_1(23, args.i(1)); };
    {
        ScriptRunner runner;
        runner.load(R"(
var order, zero;
on ZuveEvent(n) do begin
  order := order ^ [n];
  if n < 3 then begin RaiseZuveEvent(n * 10); RaiseZuveEvent(n * 10 + 1); end;
  order := order ^ [-n];
end;
every 0 do begin zero := zero + 1; enable; end;
)");
        runner.run_ticks(4);  // the trigger is not tested at game tick 0
        EXPECT_EQ(runner.integer("zero"), 3);
        raise_event_1(23, 1);
        EXPECT_EQ(runner.text("order"), "[1,10,-10,11,-11,-1]");
        EXPECT_TRUE(runner.errors().empty());
    }
    bodies[427] = saved;
    {
        ScriptRunner runner;
        runner.load(R"(
var handled;
starting begin ExclusiveOn; Wait(3); ExclusiveOff; end;
on Contact(a, b) do handled := a * 10 + b;
)");
        runner.run_ticks(1);
        raise_event_2(30, 4, 2);
        EXPECT_EQ(runner.variable("handled").type, zuve_empty);  // waits for the exclusive thread
        runner.run_ticks(3);
        EXPECT_EQ(runner.integer("handled"), 42);
    }
}

// Waits for a spoken line end through the sound hook (then the delay after speech), waits for a
// group command through the group-command hook, and a skipped dialogue ends kinds 3 and 5 at
// once without counting.
TEST(ScriptScheduler, WaitEnds) {
    ScriptRunner runner;
    runner.load("var x;\n");
    bool playing = true, command_exists = true;
    zuve_wait_hooks.sound_playing = [&playing](int32_t sound) { return sound == 7 && playing; };
    zuve_wait_hooks.mc_exists = [&command_exists](int32_t mc) { return mc == 3 && command_exists; };
    const int16_t saved_delay = post_speech_delay;
    post_speech_delay = 2;
    const auto waiting = [](uint8_t kind, int32_t counter, int32_t object) {
        tzuvethread* t = new_zuve_thread();
        t->active = 1;
        t->wait_kind = kind;
        t->wait_counter = counter;
        t->wait_object = object;
        return t;
    };
    tzuvethread* speech = waiting(2, 0, 7);
    tzuvethread* command = waiting(4, 0, 3);
    tzuvethread* line = waiting(3, 50, 0);
    tzuvethread* skippable = waiting(5, 50, 0);

    resume_waiting_threads();
    EXPECT_EQ(speech->wait_kind, 2);
    EXPECT_EQ(command->wait_kind, 4);
    EXPECT_EQ(line->wait_counter, 49);
    playing = false;
    command_exists = false;
    dialogue_skipped = true;
    resume_waiting_threads();
    EXPECT_EQ(speech->wait_kind, 1);  // the delay after speech follows
    EXPECT_EQ(speech->wait_counter, 2);
    EXPECT_EQ(command->wait_kind, 0);
    EXPECT_EQ(line->wait_kind, 2);  // then waits for its sound, which the headless game never plays
    EXPECT_EQ(line->wait_counter, 49);
    EXPECT_EQ(skippable->wait_kind, 0);
    EXPECT_EQ(skippable->wait_counter, 49);  // counted once, before the skip
    dialogue_skipped = false;
    zuve_wait_hooks = {};
    post_speech_delay = saved_delay;
    for (tzuvethread* t : {speech, command, line, skippable}) t->active = 0;
}

// In a multiplayer game a sound that plays on this peer does not hold the speech wait: every peer
// ends it on the same tick whatever its sound does.
TEST(ScriptScheduler, MultiplayerSpeechWaitIgnoresTheLocalSound) {
    ScriptRunner runner;
    runner.load("var x;\n");
    zuve_wait_hooks.sound_playing = [](int32_t) { return true; };
    const int16_t saved_delay = post_speech_delay;
    post_speech_delay = 0;
    tzuvethread* speech = new_zuve_thread();
    speech->active = 1;
    speech->wait_kind = 2;
    speech->wait_object = 7;
    resume_waiting_threads();
    EXPECT_EQ(speech->wait_kind, 2) << "single player waits for the sound";
    multiplayer = true;
    resume_waiting_threads();
    EXPECT_EQ(speech->wait_kind, 0);
    multiplayer = false;
    zuve_wait_hooks = {};
    post_speech_delay = saved_delay;
    speech->active = 0;
}

// Each script tick counts the timed hint lines down: shown in white while ticks are left.
TEST(ScriptScheduler, HintLinesCountDown) {
    ScriptRunner runner;
    runner.load("var x;\n");
    std::vector<std::string> seen;
    hint_line_hook = [&seen](int32_t line, bool shown, const std::string& text) {
        if (line == 1) seen.push_back(shown ? text : "-");
    };
    hint_line_ticks = {0, 2, 0, 0};
    hint_line_texts[1] = "look";
    runner.run_ticks(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"^FFFFFFlook", "^FFFFFFlook", "-"}));
    hint_line_hook = nullptr;
    hint_line_texts[1].clear();
}

}  // namespace
}  // namespace vnta
