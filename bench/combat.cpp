// 2000 units fighting on a 160 x 200 map, 1000 a side (combat_world.hpp: persons with rifles,
// vehicles with machine guns and turning guns, turrets on powered bases, a power plant a side),
// in two blocks facing each other so that every unit has enemies in reach; nobody dies, so every
// tick does the same work. Reports, in the thread's CPU time, the tick's share of the 10 ms a
// tick may take, the game ticks per second, and the share of the tick spent in the searches for
// targets (nearest_target for the units whose staggered search falls on the tick, timed again on
// the state after the tick).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "combat_world.hpp"
#include "tick_share.hpp"

namespace {

using vnta::pjednotka;
using vnta::test::TestWorld;

void BM_CombatTick(benchmark::State& state) {
    TestWorld w(vnta::bench::combat_map_width, vnta::bench::combat_map_rows);
    const auto saved_upgrades = vnta::def_upgrades;
    vnta::bench::make_battle(w, 1000, false);
    double tick_total = 0, search_total = 0;
    for (auto _ : state) {
        const double start = vnta::bench::thread_seconds();
        vnta::GameTick();
        tick_total += vnta::bench::thread_seconds() - start;
        state.PauseTiming();
        const double search_start = vnta::bench::thread_seconds();
        vnta::bench::searches_of_last_tick();
        search_total += vnta::bench::thread_seconds() - search_start;
        state.ResumeTiming();
    }
    const double per_tick = tick_total / static_cast<double>(state.iterations());
    vnta::bench::report_share_of_tick(state, per_tick);
    state.counters["ticks_per_second"] = 1.0 / per_tick;
    state.counters["nearest_target_share"] = tick_total > 0 ? search_total / tick_total : 0;
    int32_t placed = 0, firing = 0;
    for (int32_t id = 1; id <= vnta::jednotky_max_id; ++id) {
        const pjednotka u = vnta::Jednotky[static_cast<size_t>(id)];
        placed += u && u->placed;
        firing += u && u->attack_target_id != 0;
    }
    state.counters["placed_units"] = placed;
    state.counters["units_with_target"] = firing;
    vnta::def_upgrades = saved_upgrades;
}
BENCHMARK(BM_CombatTick)->Unit(benchmark::kMillisecond);

}  // namespace
