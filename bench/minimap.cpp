// A full redraw of the minimap image of a 200-row map (every hex drawn, then the markers) with
// 1000 seen units on it, reported as the share of its 500 ms period one redraw takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "render/minimap.hpp"
#include "world/local_fog.hpp"

namespace {

constexpr double redraw_period_seconds = 0.500;

// Prepares the global layout, fog and minimap state around a test world. Layout, fog and units are
// in place before the minimap is initialised and its terrain coloured.
struct BigMap {
    vnta::test::TestWorld world{130, 200};
    BigMap() {
        vnta::your_side = 1;
        vnta::fog_mode = 0;
        vnta::tlayout_entry area;
        // All slots get the same 256 x 200 area, so the choice of slot does not change the result.
        for (auto& s : area.Slots) s = vnta::tlayout_slot{0, 0, 256, 200, true};
        vnta::layout_table.set("Minimap", area);
        int32_t n = 0;
        // The counter is raised before the test, so hexes 3, 6, 9 and so on are grey and the
        // others open.
        vnta::for_each_map_hex([&](vnta::thex& h) { h.fog = ++n % 3 == 0 ? vnta::fog_grey : vnta::fog_open; });
        for (int32_t i = 0; i < 1000; ++i) {
            // 25 rows of 40 units, 7 hex rows apart; the last is at y = 2 + 24 * 7 = 170.
            const int32_t y = 2 + (i / 40) * 7;
            const int32_t x = (y + 1) / 2 + 2 + (i % 40) * 3;
            vnta::pjednotka u = world.person(x, y, static_cast<uint8_t>(1 + i % 8));
            u->seen_by.fill(1);
        }
        vnta::init_minimap();
        vnta::reset_minimap();
        vnta::recolor_minimap_terrain();
    }
    ~BigMap() { vnta::layout_table.clear(); }
};

void BM_FullMinimapRedraw(benchmark::State& state) {
    BigMap map;
    double total = 0;
    for (auto _ : state) {
        // Stamped with the current time before the clock starts, so each redraw begins with the
        // terrain marked as just recoloured.
        vnta::minimap.last_recolor = vnta::platform::tick_count();
        const auto start = std::chrono::steady_clock::now();
        vnta::redraw_minimap(0, 0, 0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(vnta::minimap.layer->pixels[0]);
    }
    // An average redraw of 5 ms gives 0.005 / 0.500 = 0.01.
    state.counters["share_of_period"] = total / static_cast<double>(state.iterations()) / redraw_period_seconds;
    state.counters["scale"] = vnta::minimap.scale;
}
BENCHMARK(BM_FullMinimapRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
