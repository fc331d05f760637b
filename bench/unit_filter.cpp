// A six-condition filter tested against 2000 placed units (persons, vehicles and buildings of
// eight sides), reported in units tested per second and as the share of a 10 ms tick one pass
// over all units takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "../tests/support/script_lists.hpp"
#include "../tests/support/test_world.hpp"
#include "script/unit_filter.hpp"

namespace {

constexpr double tick_seconds = 0.010;

void BM_FilterAllUnits(benchmark::State& state) {
    vnta::test::TestWorld w(150, 150);
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t y = 2 + (i / 40) * 2;
        const int32_t x = (y + 1) / 2 + 2 + (i % 40) * 3;
        const auto side = static_cast<uint8_t>(1 + i % 8);
        if (i < 1200)
            w.person(x, y, side, static_cast<uint8_t>(1 + i % 9));
        else if (i < 1700)
            w.vehicle(x, y, 0, side);
        else
            w.building(x, y, 0, side, vnta::b_armoury + i % 3);
    }
    // Side 3's living persons within 60 hexes of (50, 50), not soldiers, with some skill.
    vnta::tzuvevalue filter = vnta::test::script_list(
        "[[22, 3], [21, 1], [51], [92, 50, 50, 60], [3, [25, 1]], [28, 1, 0]]");
    int64_t tested = 0, matched = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t id = 1; id <= vnta::jednotky_max_id; ++id) {
            matched += vnta::unit_matches_filter(*vnta::Jednotky[static_cast<size_t>(id)], filter.payload.first);
            ++tested;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    vnta::finalize_var(filter);
    const double per_pass = total / static_cast<double>(state.iterations());
    state.counters["units_per_second"] = static_cast<double>(tested) / total;
    state.counters["share_of_tick"] = per_pass / tick_seconds;
    benchmark::DoNotOptimize(matched);
}
BENCHMARK(BM_FilterAllUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
