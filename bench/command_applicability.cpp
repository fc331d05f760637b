// The default command at a target, in calls per second, over a world of 2000 units (persons of
// two sides, vehicles with and without drivers, buildings, crates): the map pointer asks it for
// the unit under the pointer every frame. Reported against a limit of 200,000 calls a second
// (every one of the 2000 units asked within one 10 ms tick); the ratio should stay far above 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "../tests/support/test_world.hpp"
#include "sim/command_applicability.hpp"

namespace {

constexpr double calls_per_second_limit = 200000.0;

void BM_DefaultCommandKind(benchmark::State& state) {
    vnta::test::TestWorld world(120, 120);
    std::vector<vnta::pjednotka> targets;
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t y = 4 + (i / 40) * 2;
        const int32_t x = (y + 1) / 2 + 4 + (i % 40) * 2;
        const uint8_t side = static_cast<uint8_t>(1 + i % 2);
        vnta::pjednotka u = nullptr;
        switch (i % 10) {
            case 0: u = world.vehicle(x, y, 0, side); break;
            case 1:
                u = world.vehicle(x, y, 0, side);
                world.driver_for(u);
                break;
            case 2: u = world.building(x, y, 0, side, i % 20 == 2 ? vnta::b_depot : vnta::b_bunker); break;
            case 3: u = world.crate(x, y, 1, 3); break;
            default:
                u = world.person(x, y, side, static_cast<uint8_t>(1 + i % 4));
                u->hp = 200 + (i * 37) % 800;
                break;
        }
        if (u) targets.push_back(u);
    }
    const vnta::pjednotka units[] = {targets[4], targets[5], targets[6], targets[7], targets[1]};
    size_t next = 0;
    int64_t calls = 0;
    int32_t sum = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const vnta::pjednotka u : units) {
            for (size_t i = 0; i < 100; ++i) {
                sum += vnta::default_command_kind(u, targets[next], -1, -1, false);
                next = (next + 1) % targets.size();
            }
            calls += 100;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(sum);
    const double per_second = static_cast<double>(calls) / seconds;
    state.counters["calls_per_second"] = per_second;
    state.counters["ratio_to_limit"] = per_second / calls_per_second_limit;
}
BENCHMARK(BM_DefaultCommandKind)->Unit(benchmark::kMicrosecond);

}  // namespace
