// The map view frame at 1024 x 768 over a 120 x 100 map with plain ground: a full redraw and a
// 16-pixel scroll per frame, each reported as the share of a 60 Hz frame it takes
// ("frame_share"); and the plain-ground rendering of a 200-row map in milliseconds.
#include <benchmark/benchmark.h>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/rect_pools.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "sim/terrain_heights.hpp"
#include "world/def_sides.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"

namespace {

using namespace vnta;

constexpr double frame_60hz_seconds = 1.0 / 60.0;

// Builds a map with a repeating pattern of grounds and heights, so each run draws the same
// terrain. The caller owns the result and releases it with free_map.
tmapgeometry* make_hilly_map(int32_t width, int32_t height) {
    tmapgeometry* m = create_map(width, height);
    def_grounds.grounds[1].dummy_color = 0x3A9050;
    def_grounds.grounds[2].dummy_color = 0x4060B0;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y)
        for (int32_t x = m->hex_first_col[size_t(y)]; x <= m->hex_last_col[size_t(y)]; ++x) {
            // Alternates grounds 1 and 2, the two coloured above, in patches 3 columns wide and 4
            // rows high: x = 3, y = 0 gives 2. Heights run from 0 to 4.
            hex_rows[y][x].ground_type = uint8_t(1 + (x / 3 + y / 4) % 2);
            hex_rows[y][x].height = uint8_t((x + 2 * y) % 5);
        }
    compute_node_heights();
    compute_node_shading();
    return m;
}

void set_frame_share(benchmark::State& state) {
    // An inverted rate is elapsed time divided by the value: 120 passes in one second give 1 /
    // (120 / 60) = 0.5 of a frame.
    state.counters["frame_share"] =
        benchmark::Counter(double(state.iterations()) * frame_60hz_seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_render_map_view(benchmark::State& state) {
    const bool scrolling = state.range(0) != 0;
    tmapgeometry* m = make_hilly_map(120, 100);
    display_565 = true;
    view = tview{};
    view.width1 = 1024;
    view.height1 = 768;
    view.x = m->scroll_bounds.left;
    view.y = m->scroll_bounds.top;
    init_rect_pools();
    map_view_passes = {};
    init_map_view();
    set_random_stream_seed(2, 1);
    render_dummy_ground();
    begin_map_view();
    // Draws the first frame before timing starts, so the loop measures only later ones.
    render_map_view();
    int32_t step = 16;
    for (auto _ : state) {
        if (scrolling) {
            view.x += step;
            // Turns around when another 16-pixel step could leave the scroll bounds. With a right
            // bound of 2000, reaching x = 964 flips the step, since 964 + 1040 > 2000, and the
            // next frame moves to 948.
            if (view.x + 1024 + 16 > m->scroll_bounds.right || view.x - 16 < m->scroll_bounds.left) step = -step;
        } else {
            // The view stands still in this mode, so the full redraw is asked for on each frame.
            request_view_redraw();
        }
        render_map_view();
    }
    set_frame_share(state);
    close_map_view();
    free_layer(ground_layer);
    free_map(m);
}
BENCHMARK(BM_render_map_view)->Arg(0)->Arg(1)->ArgName("scroll16")->Unit(benchmark::kMillisecond);

void BM_render_dummy_ground_200_rows(benchmark::State& state) {
    tmapgeometry* m = make_hilly_map(100, 200);
    display_565 = true;
    for (auto _ : state) render_dummy_ground();
    close_ground();
    free_map(m);
}
BENCHMARK(BM_render_dummy_ground_200_rows)->Unit(benchmark::kMillisecond);

}  // namespace
