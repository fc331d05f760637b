// 2000 persons of one side walking with journey tasks on a 160 x 200 map (no enemy anywhere, so
// no one stops to fight): the step of all units a tick in the thread's CPU time, as its share of
// the 10 ms a tick may take, with the path searches started a tick and the search credits used a
// tick. The searches are bounded by the credits, so the share shows what the credits let
// through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "sim/action_choice.hpp"
#include "sim/journeys.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/terrain_data.hpp"
#include "sim/tick_steps.hpp"
#include "world/def_tuning.hpp"
#include "tick_share.hpp"

namespace {

using vnta::test::TestWorld;

int64_t searches = 0;

// Counts the journey steps that plan (no plan left and credits to spend) before running them.
void counting_journey_step(vnta::pjednotka u) {
    if (u->plan == 0 && vnta::search_credits >= 0) ++searches;
    vnta::journey_step(u);
}

void BM_JourneysWalking(benchmark::State& state) {
    TestWorld w(160, 200);
    vnta::prepare_map_terrain();
    vnta::def_micrologic.searching.max_job = 500;
    vnta::def_micrologic.searching.min_plan = 65536;
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t y = 4 + (i / 50) * 4;
        const int32_t x = (y + 1) / 2 + 4 + (i % 50) * 3;
        vnta::pjednotka p = w.person(x, y, 1, vnta::class_soldier);
        vnta::ttasknode* t = vnta::append_task(p, 1);
        t->letter = 'M';
        t->y = 200 - y;
        t->x = (t->y + 1) / 2 + 4 + ((i * 7) % 50) * 3;
    }
    vnta::action_choice_hooks.journey_step = counting_journey_step;
    vnta::reset_unit_stepping();
    vnta::game_tick = 1;
    double total = 0;
    int64_t credits_used = 0;
    searches = 0;
    for (auto _ : state) {
        const int32_t available = std::min(vnta::search_credits, 2000) + 2000;
        const double start = vnta::bench::thread_seconds();
        vnta::StepAllUnits();
        total += vnta::bench::thread_seconds() - start;
        credits_used += available - vnta::search_credits;
        ++vnta::game_tick;
    }
    const auto ticks = static_cast<double>(state.iterations());
    vnta::bench::report_share_of_tick(state, total / ticks);
    state.counters["ticks_per_second"] = ticks / total;
    state.counters["searches_per_tick"] = static_cast<double>(searches) / ticks;
    state.counters["credits_per_tick"] = static_cast<double>(credits_used) / ticks;
    vnta::install_journey_rules();
}
BENCHMARK(BM_JourneysWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
