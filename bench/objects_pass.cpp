// The objects pass with 2000 people on a 1024 x 768 view (every hex of a 40 x 50 map holds one,
// half of the map seen before), a full redraw and a 16-pixel scroll per frame, a full redraw of
// 500 people spread over the map and of 500 and 2000 people all in view, each reported as the
// share of a 60 Hz frame the pass takes ("frame_share"; the ground pass before it is not counted)
// with the draw list's share of it; the growth from 500 to 2000 people in view as an exponent; and
// the fog cell descriptors of a 200-row map in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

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
#include "tick_share.hpp"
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

// The pass's time is the thread's processor time: the machine may be shared.
double pass_seconds = 0;
void timed_objects_pass() {
    const double t = bench::thread_seconds();
    objects_pass();
    pass_seconds += bench::thread_seconds() - t;
}

// The draw list alone, as the pass makes it from the placed units: emptied, the units added while
// sorting, the sorting ended. The pictures are those the pass drew last.
double draw_list_seconds(int32_t repeats) {
    std::vector<TRegPic*> pictures;
    for (int32_t id = 1; id <= jednotky_max_id; ++id)
        if (const pjednotka u = Jednotky[size_t(id)]; u && u->placed && u->picture) pictures.push_back(u->picture);
    for (TRegPic* p : pictures) p->changed = false;  // no object rectangles: the list only
    const double t = bench::thread_seconds();
    for (int32_t k = 0; k < repeats; ++k) {
        draw_list.count = 0;
        draw_list.sorting = true;
        for (TRegPic* p : pictures) add_to_draw_list(p, draw_kind_unit);
        finish_draw_list_sorting();
        benchmark::DoNotOptimize(draw_list.entries[0]);
    }
    return (bench::thread_seconds() - t) / repeats;
}

// `people` people spread evenly over every hex of a 40 x 50 map, all in the 1024 x 768 view; the
// pass's seconds per frame over `frames` frames (a full redraw, or a 16-pixel scroll), and the
// draw list's seconds per frame.
struct tpassfigures {
    double frame = 0;
    double list = 0;
    int32_t listed = 0;
};
template <class Frames>
tpassfigures objects_pass_frames(int32_t people, bool scrolling, Frames&& frames, int32_t per_hex = 1) {
    display_565 = true;
    test::TempDir dir(true);
    const std::unique_ptr<TPicSet> set = make_block_set(dir);
    block_set = set.get();
    auto world = std::make_unique<test::TestWorld>(40, 50);
    int32_t hexes = 0;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y)
        hexes += map_geometry->hex_last_col[size_t(y)] - map_geometry->hex_first_col[size_t(y)] + 1;
    int32_t placed = 0, seen = 0;
    std::vector<pjednotka> stacked;
    if (per_hex > 1) {
        // The hexes of the view's first screen hold per_hex people each (one on the map, the
        // others only drawn there), until there are `people`.
        const trect shown{map_geometry->scroll_bounds.left, map_geometry->scroll_bounds.top,
                          map_geometry->scroll_bounds.left + 1024, map_geometry->scroll_bounds.top + 768};
        for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row && placed < people; ++y)
            for (int32_t x = map_geometry->hex_first_col[size_t(y)]; x <= map_geometry->hex_last_col[size_t(y)] && placed < people; ++x) {
                int32_t sx = 0, sy = 0;
                hex_screen_xy_checked(x, y, sx, sy);
                if (sx < shown.left + 8 || sx >= shown.right - 8 || sy < shown.top + 24 || sy >= shown.bottom) continue;
                for (int32_t k = 0; k < per_hex && placed < people; ++k, ++placed) {
                    pjednotka p = world->person(x, y, 1, class_soldier, 1, k == 0);
                    p->seen_by[1] = 1;
                    if (k > 0) {
                        p->placed = true;
                        stacked.push_back(p);
                    }
                }
            }
    }
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row && placed < people; ++y)
        for (int32_t x = map_geometry->hex_first_col[size_t(y)]; x <= map_geometry->hex_last_col[size_t(y)] && placed < people; ++x) {
            // The k-th hex holds a person when it brings the count to k * people / hexes.
            if (int64_t(seen++ + 1) * people / hexes == placed) continue;
            pjednotka p = world->person(x, y, 1);
            p->seen_by[1] = 1;
            ++placed;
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
    int64_t count = 0;
    frames([&] {
        const double before = pass_seconds;
        if (scrolling) {
            view.x += step;
            if (view.x + 1024 + 16 > map_geometry->scroll_bounds.right || view.x - 16 < map_geometry->scroll_bounds.left) step = -step;
        } else {
            request_view_redraw();
        }
        render_map_view();
        ++count;
        return pass_seconds - before;
    });
    tpassfigures f;
    f.frame = count ? pass_seconds / double(count) : 0;
    f.listed = draw_list.count;
    f.list = draw_list_seconds(50);
    init_rect_pools();
    close_map_view();
    map_view_passes.objects_pass = objects_pass;
    for (pjednotka p : stacked) p->placed = false;  // never put on the map
    world.reset();
    clear_objects_pass_hooks();
    free_screen_sectors();
    free_layer(ground_layer);
    object_draw_hooks = saved_hooks;
    map_view_passes = {};
    return f;
}

// A full redraw (or a 16-pixel scroll) of state.range(0) people a frame, spread over the map or
// (per_hex 5) all in view, up to five drawn on a hex: "frame_share" is the pass's share of a 60 Hz
// frame, "list_share" the draw list's share of the pass's time.
void BM_objects_pass(benchmark::State& state) {
    const tpassfigures f = objects_pass_frames(
        int32_t(state.range(0)), state.range(1) != 0,
        [&](auto frame) {
            for (auto _ : state) state.SetIterationTime(frame());
        },
        int32_t(state.range(2)));
    state.counters["frame_share"] = f.frame / frame_60hz_seconds;
    state.counters["list_share"] = f.frame > 0 ? f.list / f.frame : 0;
    state.counters["list_us"] = f.list * 1e6;
    state.counters["listed"] = double(f.listed);
}
BENCHMARK(BM_objects_pass)
    ->Args({2000, 0, 1})
    ->Args({2000, 1, 1})
    ->Args({500, 0, 1})
    ->Args({2000, 0, 5})
    ->Args({500, 0, 5})
    ->ArgNames({"people", "scroll16", "per_hex"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The growth of a full redraw from 500 to 2000 people in view, measured in one run: the exponent of a
// power law through both times ("exponent", 1 is linear).
void BM_objects_pass_growth(benchmark::State& state) {
    double small = 0, large = 0;
    for (auto _ : state) {
        auto frames = [](auto frame) {
            for (int k = 0; k < 100; ++k) frame();
        };
        small = objects_pass_frames(500, false, frames, 5).frame;
        large = objects_pass_frames(2000, false, frames, 5).frame;
    }
    state.counters["ms_500"] = small * 1e3;
    state.counters["ms_2000"] = large * 1e3;
    state.counters["exponent"] = small > 0 && large > 0 ? std::log(large / small) / std::log(4.0) : 0;
}
BENCHMARK(BM_objects_pass_growth)->Iterations(1)->Unit(benchmark::kMillisecond);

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
