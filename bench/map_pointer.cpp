// The map pointer over 2000 placed units (persons, vehicles and buildings of eight sides): the
// cursor update, reported as the share of its 50 ms period one update takes, and the picking of
// the unit under the pointer, reported per call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "../tests/support/test_world.hpp"
#include "render/screen_sectors.hpp"
#include "screen/map_pointer.hpp"
#include "world/screen_geometry.hpp"

namespace {

constexpr double cursor_period_seconds = 0.050;

// Sets up the world and the global pointer, sector and selection state for both benchmarks. The
// world member is built before the constructor body places units in it, and is destroyed only
// after the destructor body has freed the sectors.
struct Crowd {
    vnta::test::TestWorld world{150, 150};
    Crowd() {
        vnta::your_side = 1;
        for (int32_t i = 0; i < 2000; ++i) {
            const int32_t y = 2 + (i / 40) * 2;
            const int32_t x = (y + 1) / 2 + 2 + (i % 40) * 3;
            const auto side = static_cast<uint8_t>(1 + i % 8);
            // Gives 1200 persons, 500 vehicles and 300 buildings. The buildings rotate through
            // three consecutive types, so i = 1700 takes b_armoury + 2.
            vnta::pjednotka u = i < 1200 ? world.person(x, y, side)
                                : i < 1700 ? world.vehicle(x, y, 0, side)
                                           : world.building(x, y, 0, side, vnta::b_armoury + i % 3);
            // Fills the screen position that point_at later reads to place the pointer.
            vnta::hex_screen_xy(u->x, u->y, u->screen_x, u->screen_y);
        }
        vnta::rebuild_screen_sectors();
        vnta::init_input_state();
        vnta::info_unit = vnta::Jednotky[1];
        vnta::Jednotky[1]->selected = 1;
    }
    ~Crowd() { vnta::free_screen_sectors(); }
    // The pointer over unit `id`'s hex, a little above its feet.
    static void point_at(int32_t id) {
        const vnta::pjednotka u = vnta::Jednotky[static_cast<size_t>(id)];
        vnta::pointer_state.map_x = u->screen_x + 3;
        vnta::pointer_state.map_y = u->screen_y - 10;
    }
};

void BM_UpdateMouseCursor(benchmark::State& state) {
    Crowd crowd;
    double total = 0;
    int32_t id = 1;
    for (auto _ : state) {
        // Moving the pointer stays outside the timed part, so only the cursor update is counted.
        Crowd::point_at(id);
        // Steps through ids 1 to 1999 and wraps: 1998 goes to 1999, then 1999 % 1999 + 1 goes back
        // to 1.
        id = id % 1999 + 1;
        const auto start = std::chrono::steady_clock::now();
        vnta::update_mouse_cursor();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(vnta::pointer_state.cursor);
    }
    // An average update of 500 microseconds gives 0.0005 / 0.050 = 0.01.
    state.counters["share_of_period"] = total / static_cast<double>(state.iterations()) / cursor_period_seconds;
}
BENCHMARK(BM_UpdateMouseCursor)->Unit(benchmark::kMicrosecond);

void BM_UnitUnderPointer(benchmark::State& state) {
    Crowd crowd;
    int32_t id = 1, hits = 0;
    for (auto _ : state) {
        Crowd::point_at(id);
        id = id % 1999 + 1;
        int32_t hx = 0, hy = 0;
        // The comparison adds 0 or 1. Any unit found counts as a hit, even if it is not the one
        // the pointer was placed over.
        hits += vnta::unit_under_pointer(vnta::pointer_state.map_x, vnta::pointer_state.map_y, hx, hy) != nullptr;
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["calls_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UnitUnderPointer)->Unit(benchmark::kMicrosecond);

}  // namespace
