// The script interpreter on a loop-heavy script (calls and arithmetic, recursion, small lists),
// in instructions per second. bench/script_interpreter.lua holds the same program for Lua 5.4;
// the per-round times of the two give the ratio of the interpreters.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "script/interpreter.hpp"
#include "script/script_runner.hpp"
#include "script/script_threads.hpp"

namespace {

constexpr const char* program = R"(
var checksum;

function mix(a, b);
begin
  result := (a * 31 + b) mod 1000003;
end;

function fib(n);
begin
  if n < 2 then result := n else result := fib(n - 1) + fib(n - 2);
end;

starting
var i, s, l, e, total;
begin
  s := 0;
  for i := 1 to 200000 do
    s := mix(s, i);
  total := fib(20);
  for i := 1 to 2000 do
  begin
    l := [i, i + 1, i + 2, i + 3];
    for e in l do s := (s + e) mod 1000003;
    s := s + l[2];
    if i in l then s := s + 1;
  end;
  checksum := s + total;
end;
)";

void BM_ScriptLoopRound(benchmark::State& state) {
    vnta::ScriptRunner runner;
    runner.load(program);
    int64_t instructions = 0;
    for (auto _ : state) {
        vnta::tzuvethread* t = vnta::new_zuve_thread();
        vnta::start_zuve_thread(*t, *vnta::zuve_starting_block);
        instructions += vnta::run_thread(*t, INT64_MAX);
        vnta::free_finished_threads();
    }
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    state.counters["checksum"] = runner.integer("checksum");
    state.counters["instructions/round"] =
        static_cast<double>(instructions) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_ScriptLoopRound)->Unit(benchmark::kMillisecond);

}  // namespace
