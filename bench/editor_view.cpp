// The editor's view pictures of a 1024 x 768 view over a hilly 100 x 60 map: a rebuild of the hex
// overlay (grid with slope marks, water, a selected block, areas) and a redraw of the textured
// ground preview over the whole view, each reported as the share of a 60 Hz frame
// ("frame_share").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "editor/core/editor_state.hpp"
#include "editor/core/editor_view_state.hpp"
#include "editor/core/hex_overlay.hpp"
#include "editor/core/selection.hpp"
#include "editor/core/texture_bank.hpp"
#include "editor/core/textured_ground.hpp"
#include "editor/texture_files.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "sim/terrain_heights.hpp"
#include "support/test_world.hpp"
#include "world/def_sides.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace {

using namespace vnta;
using namespace vnta::editor;

constexpr double frame_60hz_seconds = 1.0 / 60.0;

// The hilly map with its ground textures, node textures, water in the hollows, a selection and
// areas, and the view of 1024 x 768 at the map's top-left corner.
class ViewScene {
public:
    // world_ is built before this body runs, so the map is already there when the hexes are
    // filled. The body then works in dependent steps: heights first, then slopes from them, then
    // node textures that read the slopes, and last the view.
    ViewScene() : world_(100, 60) {
        reset_editor_state();
        set_edit_mode(true);
        editor_view_state = {};
        editor_view_state.hide_water_overlay = false;
        display_565 = true;
        def_grounds_max = 2;
        def_grounds.grounds[1].dummy_color = default_dummy_color;
        def_grounds.grounds[2].dummy_color = 0x3CA050;
        for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
            // Heights run from 0 to 8: the remainder gives 0 to 6 and the diagonal adds 2. Hex 5,
            // 5 gets 25 % 7 + 2 = 6, while hex 2, 4 gets 14 % 7 = 0 and therefore water below.
            h.height = static_cast<uint8_t>((x * 3 + y * 2) % 7 + (x == y ? 2 : 0));
            h.ground_type = (x + 2 * y) % 3 == 0 ? 2 : 1;
            if (h.height <= 1) h.water_level = 3;
            if (y % 7 == 1) h.mixed_area_colour = rgb_to_color16(255, 128, 0);
        });
        // These must follow the loop that sets the heights and precede the texture pass, which
        // reads h.slope.
        compute_node_heights();
        compute_hex_slopes();
        compute_slope_directions();
        for (int32_t y = 10; y < 30; ++y)
            for (int32_t x = 10; x < 40; ++x)
                if (!hex_outside_map(x, y)) set_hex_selection(x, y, selection_add);
        // The textures are built before the next pass, which copies entries of
        // ground_texture_table into the nodes.
        build_ground_textures(vnta::editor::test::mask_file(ground_mask_count, 16, 16), "bench");
        for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
            int32_t c = 0, r = 0;
            hex_to_node(x, y, c, r);
            // The slope holds a level in its multiples of 8 and a direction in the rest; both are
            // limited so that the table index stays valid. Slope 61 gives level min(7, 6) = 6 and
            // direction 5, slope 23 gives level 2 and direction 7 % 6 = 1.
            const int32_t level = std::min(h.slope / 8, 6), direction = h.slope % 8 % 6;
            node_rows[r][c].texture = ground_texture_table[size_t(ground_texture_index(h.ground_type, level, direction))];
        });
        const trect& b = map_geometry->pixel_bounds;
        view.x = b.left;
        view.y = b.top;
        // The view is cut to the map's pixel bounds, so a smaller map gives a smaller view. The
        // minimum is taken before the cast, which keeps the value within 16 bits.
        view.width1 = view.width2 = static_cast<int16_t>(std::min(1024, b.right - b.left));
        view.height1 = view.height2 = static_cast<int16_t>(std::min(768, b.bottom - b.top));
    }
    // Puts the editor's global state back for the next benchmark. It runs while world_ still
    // exists, since members are destroyed after this body.
    ~ViewScene() {
        set_textured_ground_layer(nullptr);
        free_editor_overlay();
        free_texture_bank();
        ground_texture_table.fill(0);
        reset_editor_state();
        editor_view_state = {};
    }
    // A copy would run the destructor's global cleanup a second time.
    ViewScene(const ViewScene&) = delete;
    ViewScene& operator=(const ViewScene&) = delete;

private:
    vnta::test::TestWorld world_;
};

// Sums the time of the passes alone and divides the mean by a frame: 4 ms a pass gives 0.24. A
// ViewScene must be alive, because the pixel counter reads the global view.
template <class Pass>
void run(benchmark::State& state, Pass pass) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frame_60hz_seconds;
    state.counters["view_pixels"] = double(view.width2) * double(view.height2);
}

// The overlay made here is freed by the scene's destructor, so there is no cleanup at the end.
void overlay_rebuild_1024x768(benchmark::State& state) {
    ViewScene scene;
    init_editor_overlay();
    run(state, [] {
        draw_editor_hex_view();
        benchmark::DoNotOptimize(hex_overlay.window->rows.data());
    });
}

void textured_ground_1024x768(benchmark::State& state) {
    ViewScene scene;
    auto layer = create_float_layer(view.width2, view.height2, "ground");
    kill_old_cliper(layer.get());
    set_textured_ground_layer(layer.get());
    // The rectangle is in map pixels, offset by the view's corner, and not in the layer's own
    // coordinates from 0, 0.
    const trect r{view.x, view.y, view.x + view.width2, view.y + view.height2};
    run(state, [&r, &layer] {
        render_textured_ground_rect(r);
        benchmark::DoNotOptimize(layer->pixels);
    });
}

BENCHMARK(overlay_rebuild_1024x768)->Unit(benchmark::kMicrosecond);
BENCHMARK(textured_ground_1024x768)->Unit(benchmark::kMicrosecond);

}  // namespace
