// The step of all units with 2000 placed units (persons, moving vehicles, double lasers and
// buildings of eight sides), reported in microseconds a call and as its share of the 10 ms a
// game tick may take. The unit steps and weapon rules that later work fills in are empty here,
// so this measures the census, the arrivals, the rotating pass and the fuel use.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "sim/step_setup.hpp"
#include "sim/tick_steps.hpp"

namespace {

using vnta::test::TestWorld;

constexpr double tick_seconds = 0.010;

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
        const auto start = std::chrono::steady_clock::now();
        vnta::StepAllUnits();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++vnta::game_tick;
    }
    const double per_call = total / static_cast<double>(state.iterations());
    state.counters["us_per_call"] = per_call * 1e6;
    state.counters["share_of_tick"] = per_call / tick_seconds;
    state.counters["placed_units"] = placed;
}
BENCHMARK(BM_StepAllUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
