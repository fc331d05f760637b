// The map effects of a heavy battle on a 1024 x 768 view: 300 projectiles in flight (rockets with
// their flames and trails) and 100 explosions, stepped once and drawn once (registered, their
// background saved and drawn), reported as the share of a 60 Hz frame ("frame_share").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/explosions.hpp"
#include "render/graphics_sets.hpp"
#include "render/overlay.hpp"
#include "render/projectiles.hpp"
#include "sim/projectiles.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/def_sounds.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace {

using namespace vnta;

constexpr double frame_60hz_seconds = 1.0 / 60.0;

// Makes a frame with its hot spot at minus half its size, -8, -8 for 16 x 16. Pixels whose index
// divides by 3 are transparent, 86 of 256, so drawing meets short opaque runs and not one solid
// block.
tpic_frame_source blob(uint16_t w, uint16_t h) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    f.hot_x = static_cast<int16_t>(-w / 2);
    f.hot_y = static_cast<int16_t>(-h / 2);
    for (int i = 0; i < w * h; ++i) {
        tpic_pixel p;
        p.opaque = (i % 3) != 0;
        p.colour = 0xFBE0;
        p.level = 6;
        f.pixels.push_back(p);
    }
    return f;
}

void effects_300_projectiles_100_explosions(benchmark::State& state) {
    test::TempDir dir(true);
    dir.write("missile.gma", encode_picset('A', std::vector<tpic_frame_source>(144, blob(16, 16))));
    dir.write("explosion.gma", encode_picset('A', std::vector<tpic_frame_source>(8, blob(40, 40))));
    // The picture sets are put into shared_sets under the effects' own names, each a separate
    // TPicSet over the same small file.
    for (const char* name : {"efects\\missiles\\projektil_bazooka_us", "efects\\missiles\\projektil_end.gma",
                             "efects\\missiles\\oblacky.gma", "efects\\missiles\\projektil_w-u-rocket"})
        shared_sets[name].set = std::make_unique<TPicSet>("missile.gma");
    // The definitions are global, so they are copied here and put back at the end for the
    // benchmarks that run later.
    const auto saved_definitions = def_explosions;
    const int32_t saved_count = def_explosions_count;
    // Entry 1 is the one definition in use, and its name is the last part of the key under which
    // the explosion pictures are registered below.
    def_explosions[1] = tdefexplosion{"bench", 1, "", {}};
    for (auto& t : def_explosions[1].types) t = true;
    def_explosions_count = 1;
    shared_sets["efects\\explosions\\bench"].set = std::make_unique<TPicSet>("explosion.gma");
    test::TestWorld world(40, 50);
    std::unique_ptr<tlayer> layer = create_layer(1024, 768, "bench effects");
    view = {0, 0, 1024, 768, 1024, 768};
    fog_mode = 1;
    init_overlay();
    clear_projectiles();
    clear_explosions();
    // The projectiles and explosions are made afresh for every frame, so that each frame steps
    // and draws the full tables.
    auto fill = [] {
        // Setting the tick back keeps all passes alike: after the increment in the timed part it
        // is 1001, which is 11 ticks into a flight from 990 to 1020.
        game_tick = 1000;
        for (int32_t i = 0; i < projectile_slots; ++i) {
            TStrela& p = projectiles[static_cast<size_t>(i)];
            p = TStrela{};
            p.active = 1;
            p.visible = 1;
            p.type = i % 2 == 0 ? 1 : 7;
            p.arc = 10;
            // The paths cross the view from left to right and back, and both ends lie inside 1024
            // x 768. Slot 299 starts at 927, 345 and aims at 93, 377.
            p.start_x = 30 + i * 3;
            p.start_y = 60 + i % 40 * 15;
            p.target_x = 990 - i * 3;
            p.target_y = 700 - i % 35 * 17;
            p.start_z = p.target_z = 72;
            p.start_tick = 990;
            p.end_tick = 1020;
            p.variant = i % 9;
        }
        for (int32_t i = 0; i < explosion_slots; ++i) {
            texplosionslot& e = explosion_table[static_cast<size_t>(i)];
            // The explosions stand in rows of ten, 3 columns and 4 rows apart, which keeps 100 of
            // them inside the 40 x 50 map. Slot 57 lands at 25, 24.
            e = texplosionslot{1, 4 + i % 10 * 3, 4 + i / 10 * 4, 6, 1, static_cast<uint8_t>(1 + i % 7), static_cast<uint8_t>(i % 3)};
        }
    };
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fill();
        state.ResumeTiming();
        // This clock starts after the refill, so frame_share leaves out both the refill and the
        // cost of pausing the library's timer.
        const auto start = std::chrono::steady_clock::now();
        ++game_tick;
        explosions_step();
        projectiles_step();
        // The order matters. The old background goes back before the list that describes it is
        // cleared, the draw calls then register new items, and the background is saved before
        // DrawItems paints over it. Saving later would store the effects themselves as background.
        overlay_register->RestoreBackground();
        overlay_register->Clear();
        overlay_register->SetLayer(layer.get());
        draw_projectiles();
        draw_explosions();
        overlay_register->SaveBackground();
        overlay_register->DrawItems();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(overlay_item_count());
    }
    state.counters["items"] = overlay_item_count();
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frame_60hz_seconds;
    clear_projectiles();
    clear_explosions();
    // The register was handed the layer's pointer, so it goes before the layer is freed.
    overlay_register.reset();
    shared_sets.clear();
    free_layer(layer);
    def_explosions = saved_definitions;
    def_explosions_count = saved_count;
}
BENCHMARK(effects_300_projectiles_100_explosions)->Unit(benchmark::kMicrosecond);

}  // namespace
