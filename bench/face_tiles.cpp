// The face panel's per-frame step with 300 own units on the map (people, vehicles and buildings,
// some selected, one raised alert): the refresh of every tile, and the rebuild after a change of
// the unit list. Reported as the share of a 60 Hz frame one step takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "../tests/support/test_world.hpp"
#include "gfx/surface.hpp"
#include "platform/clock.hpp"
#include "screen/face_panel.hpp"
#include "ui/control.hpp"
#include "ui/form.hpp"
#include "world/selection_state.hpp"

namespace {

using namespace vnta;

constexpr double frame_seconds = 1.0 / 60.0;

// Holds the screen and the units for one benchmark. The pixel memory is declared before the
// surface that wraps it, so it is destroyed after it, and it must not be resized meanwhile.
struct OwnArmy {
    test::TestWorld world{80, 80};
    std::vector<uint16_t> memory = std::vector<uint16_t>(1024 * 768);
    TSurf back{"BackSurface"};
    TDXForm* form = nullptr;
    OwnArmy() {
        init_surfaces();
        // The pitch is in bytes: 1024 pixels of 2 bytes each.
        back.WrapDisplaySurface(memory.data(), 1024, 768, 1024 * 2, tsurface_role::back);
        back_surface = &back;
        create_desktop(1024, 768);
        form = TDXControl::Create<TDXForm>(desktop, 0, 0, 1024, 768, u"Screen");
        create_face_panel(*form);
        face_panel.panel->SetBounds(0, 568, 1024, 200);
        for (size_t k = 0; k < face_panel.boxes.size(); ++k)
            face_panel.boxes[k]->SetBounds(int32_t(k) * 340, 8, 330, 184);
        your_side = 1;
        for (int32_t i = 0; i < 300; ++i) {
            // The units stand 25 to a row, 3 columns and 6 rows apart. The last one, 299, is at
            // 76, 70, still inside the 80 x 80 map.
            const int32_t x = 4 + (i % 25) * 3, y = 4 + (i / 25) * 6;
            // The building test comes first, so unit 29, which meets both conditions, is a
            // building. This gives 30 buildings, 90 vehicles and 180 people.
            pjednotka u = i % 10 == 9 ? world.building(x, y, 0, 1, b_depot) : i % 3 == 2 ? world.vehicle(x, y, 0, 1)
                                                                                         : world.person(x, y, 1);
            u->selected = i % 4 == 0;
            u->sort_num = i % 7;
        }
        // The first build of the tiles happens here, before any timing starts.
        units_changed = true;
        update_face_tiles();
    }
    // Tiles and panel are cleared while the desktop still exists, and the global pointer is reset
    // before the surface it points to is destroyed.
    ~OwnArmy() {
        clear_face_tiles();
        clear_face_panel();
        free_desktop();
        back_surface = nullptr;
    }
};

void report(benchmark::State& state, double seconds) {
    state.counters["share_of_frame"] = seconds / static_cast<double>(state.iterations()) / frame_seconds;
    state.counters["tiles"] = static_cast<double>(face_tiles.size());
}

void BM_FaceTilesRefresh(benchmark::State& state) {
    OwnArmy army;
    double total = 0;
    for (auto _ : state) {
        // The alert is stamped with the current time in every pass, outside the timed part, so it
        // stays fresh however long the benchmark runs.
        unit_by_id(1)->alert_stamps[0] = platform::tick_count();
        const auto start = std::chrono::steady_clock::now();
        update_face_tiles();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, total);
}
BENCHMARK(BM_FaceTilesRefresh)->Unit(benchmark::kMicrosecond);

void BM_FaceTilesRebuild(benchmark::State& state) {
    OwnArmy army;
    double total = 0;
    for (auto _ : state) {
        // The flag is raised again before each update, so that every timed call is a rebuild and
        // not the plain refresh measured above.
        face_tiles_dirty = true;
        const auto start = std::chrono::steady_clock::now();
        update_face_tiles();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, total);
}
BENCHMARK(BM_FaceTilesRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
