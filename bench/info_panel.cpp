// The information panel's per-frame texts for a person, a vehicle and a factory, as a steady
// frame and with every text rebuilt (as for a new unit). The counter `frame_ratio` is its
// time per pass over a 60 Hz frame (16.7 ms); it reports and never fails.
#include <benchmark/benchmark.h>

#include <chrono>

#include "screen/info_panel.hpp"
#include "support/test_world.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "world/selection_state.hpp"
#include "world/unit_constants.hpp"

namespace {

using namespace vnta;

void BM_update_unit_info_texts(benchmark::State& state) {
    test::TestWorld world{40, 40};
    your_side = 1;
    const pjednotka units[3] = {world.person(2, 2, 1), world.vehicle(8, 8, 0, 1), world.building(20, 20, 0, 1, b_factory)};
    info_unit = units[state.range(0)];
    const bool forced = state.range(1) != 0;
    update_unit_info_texts();
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        info_panel_cache.force_refresh = forced;
        update_unit_info_texts();
        benchmark::DoNotOptimize(info_panel_cache.values);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    info_unit = nullptr;
    your_side = 0;
    unit_panel_refresh_requested = false;
    state.counters["frame_ratio"] = runs > 0 ? (seconds / static_cast<double>(runs)) / (1.0 / 60.0) : 0.0;
}
// Unit 0 a person, 1 a vehicle, 2 a factory; steady (0) or every text rebuilt (1).
BENCHMARK(BM_update_unit_info_texts)->ArgsProduct({{0, 1, 2}, {0, 1}});

}  // namespace
