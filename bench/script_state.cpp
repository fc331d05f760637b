// Writing and reading the script state file of a large state: 2000 variables holding integers,
// reals, strings and lists of 20 elements, and 300 waiting threads with call stacks. The counter
// "of_10ms" is the time against one tick's budget (a save or load pauses the game for about so
// long); the byte scan of the same text is the least work a reader can do.
#include <benchmark/benchmark.h>

#include <string>

#include "save/script_state.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"
#include "waiting_threads.hpp"

namespace {

std::string large_script() {
    std::string s = "var ";
    for (int k = 0; k < 2000; ++k) s += (k ? ", v" : "v") + std::to_string(k);
    s += ";\nvar made;\nfunction f(k);\nvar a, b;\nbegin a := [k, 'deep', 2.5]; b := k; if k > 0 then f(k - 1) else Wait(1000000); end;\n";
    s += "starting begin\n";
    for (int k = 0; k < 2000; ++k) {
        const std::string v = "v" + std::to_string(k);
        switch (k % 4) {
            case 0: s += v + " := " + std::to_string(k * 7) + ";\n"; break;
            case 1: s += v + " := " + std::to_string(k) + ".125;\n"; break;
            case 2: s += v + " := 'text number " + std::to_string(k) + "';\n"; break;
            default: s += v + " := [1,2,3,4,5,6,7,8,9,10,'a','b','c',[1,2],[3,[4]],1.5,2.5,3.5,-1,-2];\n"; break;
        }
    }
    s += "end;\nevery 1 trigger made < 300 do begin made := made + 1; enable; f(5); end;\n";
    return s;
}

struct LargeState {
    vnta::ScriptRunner runner;
    std::string text;
    LargeState() {
        runner.load(large_script());
        runner.run_ticks(310);
        text = vnta::zuve_state_text();
    }
};

LargeState& large_state() {
    static LargeState state;
    return state;
}

void report(benchmark::State& state, size_t bytes) {
    state.counters["of_10ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-2,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ScriptStateSave(benchmark::State& state) {
    LargeState& s = large_state();
    if (vnta::bench::waiting_threads() != 300) state.SkipWithError("the threads are not waiting");
    for (auto _ : state) benchmark::DoNotOptimize(vnta::zuve_state_text());
    report(state, s.text.size());
}
BENCHMARK(BM_ScriptStateSave)->Unit(benchmark::kMillisecond);

void BM_ScriptStateLoad(benchmark::State& state) {
    LargeState& s = large_state();
    for (auto _ : state) {
        state.PauseTiming();
        vnta::free_all_threads();
        state.ResumeTiming();
        vnta::load_zuve_state_text(s.text);
    }
    if (vnta::zuve_state_text() != s.text) state.SkipWithError("the state did not come back");
    report(state, s.text.size());
}
BENCHMARK(BM_ScriptStateLoad)->Unit(benchmark::kMillisecond);

void BM_ScriptStateByteScan(benchmark::State& state) {
    LargeState& s = large_state();
    for (auto _ : state) {
        int64_t lines = 0;
        for (char c : s.text) lines += c == '\n';
        benchmark::DoNotOptimize(lines);
    }
    report(state, s.text.size());
}
BENCHMARK(BM_ScriptStateByteScan)->Unit(benchmark::kMillisecond);

}  // namespace
