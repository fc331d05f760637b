// The overlay pass's registrations with 300 selected people on a 1024 x 768 view: the status bars
// of every one (a bar and a selection frame each), registered, their background saved and drawn,
// reported as the share of a 60 Hz frame ("frame_share").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/graphics_sets.hpp"
#include "render/overlay.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"

namespace {

using namespace vnta;

constexpr double frame_60hz_seconds = 1.0 / 60.0;

// Every pixel is opaque and the indices cycle through 1 to 7, so index 0 is not used.
tpic_frame_source bar(uint16_t w, uint16_t h) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    for (int i = 0; i < w * h; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.index = static_cast<uint8_t>(1 + i % 7);
        p.colour = 0x07E0;
        p.level = 8;
        f.pixels.push_back(p);
    }
    return f;
}

void overlay_pass_300_selected(benchmark::State& state) {
    test::TempDir dir(true);
    std::vector<tpic_frame_source> frames(44, bar(16, 3));
    dir.write("bars.gmz", encode_picset('X', frames));
    // Both set names load the same file of 44 equal 16 x 3 frames. The largest palette value,
    // 0x0841 * 7 = 0x39C7, fits in 16 bits.
    for (const char* name : {"misc\\selekce\\hp_lidi", "misc\\selekce\\ramecky"}) {
        tgraphicset& s = shared_sets[name];
        s.set = std::make_unique<TPicSet>("bars.gmz");
        s.palette = std::make_unique<uint16_t[]>(512);
        for (int i = 0; i < 512; ++i) s.palette[static_cast<size_t>(i)] = static_cast<uint16_t>(0x0841 * (i % 8));
    }
    test::TestWorld world(40, 50);
    int32_t placed = 0;
    // Odd rows only, 19 people in each, with the first column moving right by one per row used: x
    // = 2 at y = 1, x = 3 at y = 3. Fifteen rows hold 285 people and the row y = 31 takes the last
    // 15.
    for (int32_t y = 1; y < 48 && placed < 300; y += 2) {
        for (int32_t x = (y + 1) / 2 + 1; x < (y + 1) / 2 + 38 && placed < 300; x += 2, ++placed) {
            pjednotka u = world.person(x, y, 1);
            u->selected = 1;
            u->max_hp = 1000;
            u->hp = 600;
            // Worked out once, before the clock runs; neither the people nor the view move during
            // the loop.
            hex_screen_xy(x, y, u->screen_x, u->screen_y);
        }
    }
    std::unique_ptr<tlayer> layer = create_layer(1024, 768, "bench overlay");
    view = {0, 0, 1024, 768, 1024, 768};
    init_overlay();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The order matters: the background returns while the last frame's items are still
        // registered, and the new one is saved before drawing, or it would already contain the
        // bars.
        overlay_register->RestoreBackground();
        overlay_register->Clear();
        overlay_register->SetLayer(layer.get());
        draw_status_bars_in_view();
        overlay_register->SaveBackground();
        overlay_register->DrawItems();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(overlay_item_count());
    }
    // Clear runs only at the start of a frame, so the last frame's items are still there to count.
    state.counters["items"] = overlay_item_count();
    // A mean of 0.5 ms a frame gives 0.03.
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frame_60hz_seconds;
    // The register was given a bare pointer to the layer, so it goes before the layer is freed.
    overlay_register.reset();
    shared_sets.clear();
    free_layer(layer);
}
BENCHMARK(overlay_pass_300_selected)->Unit(benchmark::kMicrosecond);

}  // namespace
