// The synchronisation checksum and the sync log's state lines over 2000 placed units, in
// microseconds per call and as a share of the 10 ms a game tick may take.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "tick_share.hpp"
#include "world/sim_globals.hpp"
#include "sim/sync_check.hpp"
#include "world/task_list.hpp"

namespace {

using vnta::bench::run_against_tick;
using vnta::test::TestWorld;

// 2000 placed units on a 120 x 120 map: 300 buildings, then 1700 persons and vehicles (every
// sixth a vehicle), each with three tasks, some with an action and a plan.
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


void BM_SyncChecksum(benchmark::State& state) {
    World2000 w;
    run_against_tick(state, [] { benchmark::DoNotOptimize(vnta::sync_checksum()); });
    state.counters["units"] = static_cast<double>(vnta::jednotky_max_id);
}
BENCHMARK(BM_SyncChecksum);

void BM_LogSyncState(benchmark::State& state) {
    World2000 w;
    vnta::log_sync_state();  // the ring's slots get their storage once
    vnta::log_sync_state();
    vnta::log_sync_state();
    run_against_tick(state, [] { vnta::log_sync_state(); });
    state.counters["units"] = static_cast<double>(vnta::jednotky_max_id);
}
BENCHMARK(BM_LogSyncState);

}  // namespace
