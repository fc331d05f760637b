// 2000 units fighting on a 160 x 200 map, 1000 a side (combat_world.hpp: persons with rifles,
// vehicles with machine guns and turning guns, turrets on powered bases), in two blocks facing
// each other so that every unit has enemies in reach; nobody dies. Every run times the same
// fixed sequence of ticks (time_battle_ticks: make_battle's 20 ticks and battle_warm_up_ticks
// more untimed, then battle_timed_ticks timed, the benchmark's iterations fixed to it), so two
// runs measure the same work. Reports, in the thread's CPU time, the tick's share of the 10 ms a
// tick may take, the game ticks per second, and the share of the tick spent in the searches for
// targets (nearest_target for the units whose staggered search falls on the tick, timed again on
// the state after the tick).
#include <benchmark/benchmark.h>

#include "combat_world.hpp"
#include "tick_share.hpp"

namespace {

using vnta::test::TestWorld;

void BM_CombatTick(benchmark::State& state) {
    TestWorld w(vnta::bench::combat_map_width, vnta::bench::combat_map_rows);
    const auto saved_upgrades = vnta::def_upgrades;
    vnta::bench::make_battle(w, 1000, false);
    const vnta::bench::tbattletimes t = vnta::bench::time_battle_ticks(state);
    vnta::bench::report_share_of_tick(state, t.tick);
    state.counters["ticks_per_second"] = t.tick > 0 ? 1.0 / t.tick : 0;
    state.counters["nearest_target_share"] = t.tick > 0 ? t.search / t.tick : 0;
    vnta::def_upgrades = saved_upgrades;
}
BENCHMARK(BM_CombatTick)->Iterations(vnta::bench::battle_timed_ticks)->Unit(benchmark::kMillisecond);

}  // namespace
