// The scheduler's cost per game tick: 50 triggers whose conditions are false, 500 threads waiting
// (with 10 triggers whose conditions are false), and 200 triggers with 100 threads waiting. The
// counter "of_100us" is the time per tick against the 100 microseconds that 50 trigger tests may
// take; "of_10ms" is the time per tick against a whole tick's budget.
#include <benchmark/benchmark.h>

#include <string>

#include "script/script_runner.hpp"
#include "waiting_threads.hpp"

namespace {

void report(benchmark::State& state) {
    state.counters["of_100us"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-4,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FiftyFalseTriggersTick(benchmark::State& state) {
    std::string program = "var x;\n";
    for (int k = 0; k < 50; ++k) program += "every 1 trigger x > " + std::to_string(k) + " do x := 0;\n";
    vnta::ScriptRunner runner;
    runner.load(program);
    runner.run_ticks(2);
    for (auto _ : state) runner.run_ticks(1);
    report(state);
}
BENCHMARK(BM_FiftyFalseTriggersTick)->Unit(benchmark::kMicrosecond);

void BM_FiveHundredWaitingThreadsTick(benchmark::State& state) {
    std::string program = "var n;\n";
    for (int k = 0; k < 10; ++k)
        program += "every 1 trigger n < 500 do begin n := n + 1; enable; Wait(2000000000); end;\n";
    vnta::ScriptRunner runner;
    runner.load(program);
    runner.run_ticks(60);
    if (vnta::bench::waiting_threads() != 500) state.SkipWithError("the threads are not waiting");
    for (auto _ : state) runner.run_ticks(1);
    report(state);
}
BENCHMARK(BM_FiveHundredWaitingThreadsTick)->Unit(benchmark::kMicrosecond);

// 200 triggers: half of them due every tick with false conditions, the others on longer periods
// with offsets; 100 threads wait on long counts (10 of the triggers started them).
void BM_TwoHundredTriggersHundredWaitingTick(benchmark::State& state) {
    std::string program = "var n, x;\n";
    for (int k = 0; k < 10; ++k)
        program += "every 1 trigger n < 100 do begin n := n + 1; enable; Wait(2000000000); end;\n";
    for (int k = 0; k < 95; ++k) program += "every 1 trigger x > " + std::to_string(k) + " do x := 0;\n";
    for (int k = 0; k < 95; ++k)
        program += "every " + std::to_string(2 + k % 7) + " + " + std::to_string(k % 5) + " trigger x > 1000 do x := 0;\n";
    vnta::ScriptRunner runner;
    runner.load(program);
    runner.run_ticks(20);
    if (vnta::bench::waiting_threads() != 100) state.SkipWithError("the threads are not waiting");
    for (auto _ : state) runner.run_ticks(1);
    state.counters["of_10ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-2,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwoHundredTriggersHundredWaitingTick)->Unit(benchmark::kMicrosecond);

}  // namespace
