// The step of all units with 2000 placed units standing idle (persons of nine classes, moving
// vehicles, double lasers and buildings of eight sides, every side the enemy of the others),
// reported in the thread's CPU time, in microseconds a call and as its share of the 10 ms a game
// tick may take. Besides the census, the arrivals, the rotating pass and the fuel use, every
// unit's own step runs: the armed ones look for targets among the other sides on their staggered
// ticks and shoot at those in reach, the idle persons wander now and then.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "sim/step_setup.hpp"
#include "sim/tick_steps.hpp"
#include "tick_share.hpp"

namespace {

using vnta::test::TestWorld;

void BM_StepAllUnits(benchmark::State& state) {
    TestWorld w(150, 150);
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t y = 2 + (i / 40) * 2;
        const int32_t x = (y + 1) / 2 + 2 + (i % 40) * 3;
        const auto side = static_cast<uint8_t>(1 + i % 8);
        if (i < 1200) {
            w.person(x, y, side, static_cast<uint8_t>(1 + i % 9), static_cast<uint8_t>(1 + i % 3));
        } else if (i < 1700) {
            vnta::test::VehicleMake parts;
            parts.weapon = i % 10 == 0 ? vnta::us_double_laser : 0;
            parts.engine = i % 2 ? vnta::engine_combustion : vnta::engine_solar;
            vnta::pjednotka v = w.vehicle(x, y, 0, side, parts);
            v->action = 1;  // moving: burns fuel
        } else {
            w.building(x, y, 0, side, vnta::b_armoury + i % 3);
        }
    }
    int32_t placed = 0;
    for (int32_t id = 1; id <= vnta::jednotky_max_id; ++id) placed += vnta::Jednotky[static_cast<size_t>(id)]->placed;
    vnta::reset_unit_stepping();
    vnta::game_tick = 1;
    double total = 0;
    for (auto _ : state) {
        const double start = vnta::bench::thread_seconds();
        vnta::StepAllUnits();
        total += vnta::bench::thread_seconds() - start;
        ++vnta::game_tick;
    }
    const double per_call = total / static_cast<double>(state.iterations());
    vnta::bench::report_share_of_tick(state, per_call);
    state.counters["placed_units"] = placed;
}
BENCHMARK(BM_StepAllUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
