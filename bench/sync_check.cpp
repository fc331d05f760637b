// The synchronisation checksum and the sync log's state lines over 2000 placed units (persons,
// vehicles with drivers and buildings, each with a few tasks), in microseconds per call and as
// a share of the 10 ms a game tick may take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "sim/sim_globals.hpp"
#include "sim/sync_check.hpp"
#include "sim/task_list.hpp"

namespace {

using vnta::test::TestWorld;

constexpr double tick_seconds = 0.010;

// 2000 units on a 120 x 120 map: 1400 persons, 300 vehicles (driven by 100 of the persons, who
// are seated and not counted as placed), 300 buildings.
struct World2000 {
    TestWorld world{120, 120};
    World2000() {
        int32_t made = 0;
        for (int32_t y = 4; y < 116 && made < 300; y += 6) {
            for (int32_t k = 4; k < 110 && made < 300; k += 6, ++made) {
                world.building((y + 1) / 2 + k, y, 0, static_cast<uint8_t>(1 + made % 8), vnta::b_depot);
            }
        }
        for (int32_t y = 7; y < 116 && made < 2000; y += 6) {
            for (int32_t k = 2; k < 116 && made < 2000; ++k, ++made) {
                vnta::pjednotka u = (made % 6 == 0) ? world.vehicle((y + 1) / 2 + k, y, 0, 1) : world.person((y + 1) / 2 + k, y, 2);
                if (!u) continue;
                u->action = made % 3;
                u->action_duration = 9;
                u->plan = made % 5 == 0 ? 0x1234 : 0;
                for (int t = 0; t < 3; ++t) vnta::append_task(u, 1)->letter = 'M';
            }
        }
        vnta::game_tick = 1000;
    }
};

template <class Op>
void run_against_tick(benchmark::State& state, Op op) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        op();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double per_call = total / static_cast<double>(state.iterations());
    state.counters["us_per_tick"] = per_call * 1e6;
    state.counters["share_of_tick"] = per_call / tick_seconds;
    state.counters["units"] = static_cast<double>(vnta::jednotky_max_id);
}

void BM_SyncChecksum(benchmark::State& state) {
    World2000 w;
    run_against_tick(state, [] { benchmark::DoNotOptimize(vnta::sync_checksum()); });
}
BENCHMARK(BM_SyncChecksum);

void BM_LogSyncState(benchmark::State& state) {
    World2000 w;
    vnta::log_sync_state();  // the ring's slots get their storage once
    vnta::log_sync_state();
    vnta::log_sync_state();
    run_against_tick(state, [] { vnta::log_sync_state(); });
}
BENCHMARK(BM_LogSyncState);

}  // namespace
