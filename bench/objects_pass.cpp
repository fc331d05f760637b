// The objects pass with 2000 people on a 1024 x 768 view (every hex of a 40 x 50 map holds one,
// half of the map seen before), a full redraw and a 16-pixel scroll per frame, each reported as
// the share of a 60 Hz frame the pass takes ("frame_share"; the ground pass before it is not
// counted); and the fog cell descriptors of a 200-row map in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/picset_encoder.hpp"
#include "gfx/rect_pools.hpp"
#include "render/ground_fog.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "render/object_drawing.hpp"
#include "render/objects_pass.hpp"
#include "render/screen_sectors.hpp"
#include "sim/terrain_heights.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/game_globals.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace {

using namespace vnta;

constexpr double frame_60hz_seconds = 1.0 / 60.0;

// One 12 x 20 block a person: the registered pictures, the list and the copies are real, only
// the people's own picture sets are left out.
tpalette16 block_palette;
const TPicSet* block_set = nullptr;
void stand_in_person(pjednotka u, TRegPic* pic) {
    int32_t x = 0, y = 0;
    hex_screen_xy_checked(u->x, u->y, x, y);
    pic->AddPart(x - 6, y - 18, 32, block_set, 1, block_palette.get());
}

std::unique_ptr<TPicSet> make_block_set(test::TempDir& dir) {
    tpic_frame_source f;
    f.width = 12;
    f.height = 20;
    for (int i = 0; i < 12 * 20; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.index = uint8_t(1 + i % 200);
        p.depth = uint8_t(i % 20);
        f.pixels.push_back(p);
    }
    dir.write("block.gmz", encode_picset('Z', {f}));
    return std::make_unique<TPicSet>("block.gmz");
}

double pass_seconds = 0;
void timed_objects_pass() {
    const auto t = std::chrono::steady_clock::now();
    objects_pass();
    pass_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_objects_pass_2000_units(benchmark::State& state) {
    const bool scrolling = state.range(0) != 0;
    display_565 = true;
    test::TempDir dir(true);
    const std::unique_ptr<TPicSet> set = make_block_set(dir);
    block_set = set.get();
    auto world = std::make_unique<test::TestWorld>(40, 50);
    int32_t people = 0;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row && people < 2000; ++y)
        for (int32_t x = map_geometry->hex_first_col[size_t(y)]; x <= map_geometry->hex_last_col[size_t(y)] && people < 2000; ++x) {
            pjednotka p = world->person(x, y, 1);
            p->seen_by[1] = 1;
            ++people;
        }
    fog_mode = 0;
    your_side = 1;
    for_each_map_hex([](thex& h) { h.fog = fog_open; });
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; y += 2)
        for (int32_t x = map_geometry->hex_first_col[size_t(y)]; x <= map_geometry->hex_last_col[size_t(y)]; ++x)
            hex_rows[y][x].fog = fog_grey;
    build_screen_sectors();
    view = tview{};
    view.width1 = 1024;
    view.height1 = 768;
    view.x = map_geometry->scroll_bounds.left;
    view.y = map_geometry->scroll_bounds.top;
    init_rect_pools();
    block_palette = std::make_unique<uint16_t[]>(tpalette16_entries);
    for (int32_t i = 0; i < tpalette16_entries; ++i) block_palette[size_t(i)] = uint16_t(0x1000 + i * 97);
    const auto saved_hooks = object_draw_hooks;
    object_draw_hooks.draw_person = stand_in_person;
    map_view_passes = {};
    install_objects_pass_hooks();
    map_view_passes.objects_pass = timed_objects_pass;
    init_map_view();
    set_random_stream_seed(2, 1);
    render_dummy_ground();
    begin_map_view();
    render_map_view();
    int32_t step = 16;
    pass_seconds = 0;
    for (auto _ : state) {
        const double before = pass_seconds;
        if (scrolling) {
            view.x += step;
            if (view.x + 1024 + 16 > map_geometry->scroll_bounds.right || view.x - 16 < map_geometry->scroll_bounds.left) step = -step;
        } else {
            request_view_redraw();
        }
        render_map_view();
        state.SetIterationTime(pass_seconds - before);
    }
    state.counters["frame_share"] =
        benchmark::Counter(double(state.iterations()) * frame_60hz_seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["listed"] = double(draw_list.count);
    close_map_view();
    map_view_passes.objects_pass = objects_pass;
    world.reset();
    clear_objects_pass_hooks();
    free_screen_sectors();
    free_layer(ground_layer);
    object_draw_hooks = saved_hooks;
    map_view_passes = {};
}
BENCHMARK(BM_objects_pass_2000_units)->Arg(0)->Arg(1)->ArgName("scroll16")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_build_fog_cell_descriptors_200_rows(benchmark::State& state) {
    tmapgeometry* m = create_map(100, 200);
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y)
        for (int32_t x = m->hex_first_col[size_t(y)]; x <= m->hex_last_col[size_t(y)]; ++x)
            hex_rows[y][x].height = uint8_t((x + 2 * y) % 5);
    compute_node_heights();
    for (auto _ : state) build_fog_cell_descriptors();
    state.counters["cells"] = double(fog_cell_descriptors().size());
    free_fog_cell_descriptors();
    free_map(m);
}
BENCHMARK(BM_build_fog_cell_descriptors_200_rows)->Unit(benchmark::kMillisecond);

}  // namespace
