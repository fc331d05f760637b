#pragma once
// Times one operation per benchmark iteration in the thread's CPU time (the machine is shared:
// wall time counts the other programs' turns) and reports it against the 10 ms a game tick may
// take: `share_of_tick` (1 = the whole tick) and `us_per_tick` (microseconds per call).
#include <benchmark/benchmark.h>

#include <ctime>

namespace vnta::bench {

inline constexpr double tick_seconds = 0.010;

// CPU time of the calling thread, in seconds.
inline double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Reports a mean time per call as the tick's share and in microseconds.
inline void report_share_of_tick(benchmark::State& state, double seconds_per_call) {
    state.counters["share_of_tick"] = seconds_per_call / tick_seconds;
    state.counters["us_per_tick"] = seconds_per_call * 1e6;
}

template <class Op>
void run_against_tick(benchmark::State& state, Op op) {
    double total = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        op();
        total += thread_seconds() - start;
    }
    report_share_of_tick(state, total / static_cast<double>(state.iterations()));
}

}  // namespace vnta::bench
