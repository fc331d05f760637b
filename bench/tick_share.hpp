#pragma once
// Times one operation per benchmark iteration and reports it against the 10 ms a game tick may
// take: `share_of_tick` (1 = the whole tick) and `us_per_tick` (microseconds per call).
#include <benchmark/benchmark.h>

#include <chrono>

namespace vnta::bench {

inline constexpr double tick_seconds = 0.010;

template <class Op>
void run_against_tick(benchmark::State& state, Op op) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        op();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double per_call = total / static_cast<double>(state.iterations());
    state.counters["share_of_tick"] = per_call / tick_seconds;
    state.counters["us_per_tick"] = per_call * 1e6;
}

}  // namespace vnta::bench
