// What the editor's build of the script runtime costs: a compile of a 5,000-line module with and
// without the code position tables (argument 1: with), and a game tick of the scheduler
// benchmark's script (200 triggers, 100 waiting threads) under the game's runner and the editor's
// single-step runner (argument 1: the editor's). The counter "ratio" is the time against the first
// form's, measured once before the benchmark runs; it reports and never fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "script/builtin_families.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_debug.hpp"

namespace {

std::string five_thousand_lines() {
    std::string program = "var a, b;\nstarting\nbegin\n";
    for (int k = 3; k < 4999; ++k)
        program += "  if a > " + std::to_string(k) + " then b := b + [a, " + std::to_string(k) + "] else a := a + 1;\n";
    program += "end;\n";
    return program;
}

std::string scheduler_script() {
    std::string program = "var n, x;\n";
    for (int k = 0; k < 10; ++k)
        program += "every 1 trigger n < 100 do begin n := n + 1; enable; Wait(2000000000); end;\n";
    for (int k = 0; k < 95; ++k) program += "every 1 trigger x > " + std::to_string(k) + " do x := 0;\n";
    for (int k = 0; k < 95; ++k)
        program += "every " + std::to_string(2 + k % 7) + " + " + std::to_string(k % 5) + " trigger x > 1000 do x := 0;\n";
    return program;
}

// The editor's build for the time of one benchmark.
struct Build {
    explicit Build(bool editor) {
        if (editor) vnta::set_zuve_debug_enabled(true);
    }
    ~Build() { vnta::set_zuve_debug_enabled(false); }
};

// Seconds per call of `work`, over a few calls.
template <class Work>
double seconds_per_call(Work work, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < calls; ++k) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

void BM_CompileFiveThousandLines(benchmark::State& state) {
    const std::string program = five_thousand_lines();
    static double plain = 0;
    if (plain == 0) {
        vnta::ScriptRunner runner;
        plain = seconds_per_call([&] { runner.compile(program); }, 3);
    }
    Build build(state.range(0) != 0);
    vnta::ScriptRunner runner;
    for (auto _ : state) runner.compile(program);
    const double mine = seconds_per_call([&] { runner.compile(program); }, 3);
    state.counters["ratio"] = mine / plain;
}
BENCHMARK(BM_CompileFiveThousandLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SchedulerTick(benchmark::State& state) {
    vnta::install_builtin_library();  // "Wait" and the other built-ins
    const std::string program = scheduler_script();
    static double game = 0;
    if (game == 0) {
        vnta::ScriptRunner runner;
        runner.load(program);
        runner.run_ticks(20);
        game = seconds_per_call([&] { runner.run_ticks(1); }, 200);
    }
    Build build(state.range(0) != 0);
    vnta::ScriptRunner runner;
    runner.load(program);
    runner.run_ticks(20);
    if (vnta::ScriptRunner::thread_count() != 100) state.SkipWithError("the threads are not waiting");
    for (auto _ : state) runner.run_ticks(1);
    const double mine = seconds_per_call([&] { runner.run_ticks(1); }, 200);
    state.counters["ratio"] = mine / game;
}
BENCHMARK(BM_SchedulerTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
