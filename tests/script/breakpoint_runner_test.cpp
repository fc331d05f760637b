// The editor's thread runner with breakpoints, through script_tick and raise_event as test play
// drives it, and the Trace step of the debugger.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "script/script_runner.hpp"
#include "support/debug_build.hpp"
#include "zuve/event_table.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {
namespace {

using test::DebugBuild;

// The code index of the operand word of the first "LD_INT value"; -1 when none.
int32_t find_ld_int(int32_t value) {
    for (int32_t p = 0; p + 1 < zuve_code_count; ++p)
        if (std::as_const(zuve_code)[static_cast<size_t>(p)] == zuve_op::LD_INT &&
            std::as_const(zuve_code)[static_cast<size_t>(p + 1)] == value)
            return p + 1;
    return -1;
}

int32_t handler_position(int32_t event) { return zuve_triggers[static_cast<size_t>(event)]->code_position; }

// Two handlers and a breakpoint on the first word of each.
constexpr const char* two_handlers = R"(var a, b;
on UnitDestroyed(u) do a := u;
on Contact(s1, s2) do b := s1 + s2;
)";

TEST(BreakpointRunner, BreakpointsStopThreadsInListOrder) {
    DebugBuild debug;
    ScriptRunner runner;
    runner.load(two_handlers);
    runner.run_ticks(1);
    const int32_t first = handler_position(zuve_event::UnitDestroyed);
    const int32_t second = handler_position(zuve_event::Contact);
    zuve_breakpoints[static_cast<size_t>(first)] = zuve_mark_breakpoint;
    zuve_breakpoints[static_cast<size_t>(second)] = zuve_mark_breakpoint;

    // A thread that an event starts stops before its first instruction.
    raise_event_1(zuve_event::UnitDestroyed, 7);
    const tzuvethread* stopped = zuve_break_thread();
    ASSERT_NE(stopped, nullptr);
    const uint32_t t1 = stopped->serial;
    EXPECT_EQ(stopped->code_position, first);
    EXPECT_TRUE(script_stopped_at_break());
    EXPECT_EQ(runner.variable("a").type, zuve_empty);

    raise_event_2(zuve_event::Contact, 2, 3);
    const uint32_t t2 = zuve_break_serial;
    ASSERT_NE(t2, t1);
    EXPECT_EQ(zuve_thread_by_serial(t2)->code_position, second);
    // The next tick's walk: the first stopped thread in list order is the break thread, the
    // threads after it do not run.
    runner.run_ticks(1);
    EXPECT_EQ(zuve_break_serial, t1);
    EXPECT_EQ(runner.variable("a").type, zuve_empty);
    EXPECT_EQ(runner.variable("b").type, zuve_empty);
    // Run: the break thread passes its breakpoint, the second stops.
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("a"), 7);
    EXPECT_EQ(zuve_thread_by_serial(t1), nullptr);  // ended and freed
    EXPECT_EQ(zuve_break_serial, t2);
    EXPECT_EQ(runner.variable("b").type, zuve_empty);
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("b"), 5);
    EXPECT_EQ(zuve_break_thread(), nullptr);
    EXPECT_FALSE(script_stopped_at_break());
    EXPECT_TRUE(runner.errors().empty());
}

TEST(BreakpointRunner, ATemporaryMarkStopsOnceAndIsCleared) {
    DebugBuild debug;
    ScriptRunner runner;
    runner.load("var a, n;\non UnitDestroyed(u) do begin\n  a := u;\n  n := n + 1;\n  a := 0;\nend;\n");
    runner.run_ticks(1);
    mark_code_stop(0, 4, zuve_mark_temporary);
    int32_t marked = -1;
    for (int32_t p = 0; p < zuve_code_count; ++p)
        if (breakpoint_at(p) == zuve_mark_temporary) marked = p;
    ASSERT_GT(marked, handler_position(zuve_event::UnitDestroyed));

    raise_event_1(zuve_event::UnitDestroyed, 3);
    const tzuvethread* t = zuve_break_thread();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->code_position, marked);
    EXPECT_EQ(breakpoint_at(marked), 0);  // taken away where the thread stopped
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("n"), 1);
    // Passed: the next thread runs through.
    raise_event_1(zuve_event::UnitDestroyed, 3);
    EXPECT_EQ(zuve_break_thread(), nullptr);
    EXPECT_EQ(runner.integer("n"), 2);
}

TEST(BreakpointRunner, TheExclusiveThreadHoldsAStoppedThreadBack) {
    DebugBuild debug;
    ScriptRunner runner;
    runner.load(R"(var a, b;
starting begin ExclusiveOn; Wait(3); a := 1; ExclusiveOff; end;
on UnitDestroyed(u) do b := u;
)");
    runner.run_ticks(1);
    ASSERT_NE(exclusive_thread, nullptr);
    zuve_breakpoints[static_cast<size_t>(handler_position(zuve_event::UnitDestroyed))] = zuve_mark_breakpoint;
    raise_event_1(zuve_event::UnitDestroyed, 9);
    // Not the exclusive thread: it neither runs nor becomes the break thread while the exclusive
    // thread waits.
    int32_t ticks = 0;
    while (runner.variable("a").type == zuve_empty && ticks < 10) {
        EXPECT_EQ(zuve_break_thread(), nullptr);
        runner.run_ticks(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 3);
    // The exclusive thread has ended its sequence; in the same walk the handler's thread stopped.
    EXPECT_EQ(runner.integer("a"), 1);
    EXPECT_EQ(exclusive_thread, nullptr);
    ASSERT_NE(zuve_break_thread(), nullptr);
    EXPECT_EQ(runner.variable("b").type, zuve_empty);
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("b"), 9);
}

// The positions a thread passes by single instructions from its handler's start: the reference
// the Trace step is checked against.
std::vector<int32_t> single_step_positions(int32_t event) {
    std::vector<int32_t> positions;
    raise_event_1(event, 1);
    tzuvethread* t = zuve_break_thread();
    if (!t) return positions;
    const bool saved = zuve_trace_source;
    zuve_trace_source = false;
    positions.push_back(t->code_position);
    while (t->active && t->wait_kind == 0) {
        trace_step();
        positions.push_back(t->code_position);
    }
    zuve_trace_source = saved;
    return positions;
}

TEST(BreakpointRunner, TraceStepsByInstructionOrBySourceLine) {
    DebugBuild debug;
    ScriptRunner runner;
    runner.load(R"(var a, b, c;
on UnitDestroyed(u) do begin
  a := 1; a := 2; a := 3;
  b := 4;
  c := 5; c := 6;
  Wait(5);
  c := 7;
end;
)");
    runner.run_ticks(1);
    const int32_t start = handler_position(zuve_event::UnitDestroyed);
    zuve_breakpoints[static_cast<size_t>(start)] = zuve_mark_breakpoint;
    EXPECT_FALSE(trace_step());  // no break thread

    // By instruction: every step moves one instruction on, until the wait.
    const std::vector<int32_t> steps = single_step_positions(zuve_event::UnitDestroyed);
    ASSERT_GT(steps.size(), 8u);
    for (size_t k = 1; k < steps.size(); ++k)
        EXPECT_EQ(steps[k], steps[k - 1] + 1 + zuve_operand_count(std::as_const(zuve_code)[static_cast<size_t>(steps[k - 1])]));
    const tzuvethread* waiting = zuve_break_thread();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->wait_kind, 1);
    // A waiting break thread: nothing happens.
    const int32_t at = waiting->code_position;
    EXPECT_FALSE(trace_step());
    EXPECT_EQ(waiting->code_position, at);

    // By source line: each step stops at the first position whose line differs from the line it
    // began on, or at a marked word; the last at the wait. The expected stops follow from the
    // single steps' positions and the position tables.
    const int32_t c6 = find_ld_int(6) - 1;  // "c := 6" stands on the line of "c := 5"
    ASSERT_GT(c6, start);
    std::vector<int32_t> expected;
    for (size_t s = 0; s + 1 < steps.size();) {
        size_t j = s + 1;
        while (j + 1 < steps.size() && source_line_at(steps[j]) == source_line_at(steps[s]) && steps[j] != c6) ++j;
        expected.push_back(steps[j]);
        s = j;
    }
    ASSERT_GE(expected.size(), 4u);
    ASSERT_NE(std::find(expected.begin(), expected.end(), c6), expected.end());
    zuve_breakpoints[static_cast<size_t>(c6)] = zuve_mark_temporary;
    raise_event_1(zuve_event::UnitDestroyed, 1);
    tzuvethread* t = zuve_break_thread();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->code_position, start);
    std::vector<int32_t> stops;
    for (int guard = 0; guard < 50; ++guard) {
        const bool running = trace_step();
        stops.push_back(t->code_position);
        if (!running) break;
    }
    EXPECT_EQ(stops, expected);
    EXPECT_EQ(breakpoint_at(c6), 0);  // the temporary mark is taken away where the step stopped
    EXPECT_EQ(t->wait_kind, 1);
    EXPECT_EQ(runner.integer("c"), 6);
    EXPECT_TRUE(runner.errors().empty());
}

}  // namespace
}  // namespace vnta
