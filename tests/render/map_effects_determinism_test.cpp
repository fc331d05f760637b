// The map effects are presentation: the combat scenario gives the same checksum on every tick
// whether the effects step inside the tick and are drawn after it (as in the game, with their
// hooks installed and the birds, flyers, sparkles and links running) or not at all (as the
// server and vtsim run it). Both runs get the same contamination and time distortion, so that
// the sparkles have something to show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/headless_run.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_effects.hpp"
#include "render/overlay.hpp"
#include "sim/hits.hpp"
#include "sim/presentation_hooks.hpp"
#include "support/temp_dir.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

void (*combat_orders)(int32_t) = nullptr;

// The scenario's orders, and in both runs a contamination and a patch of slowed hexes in the
// middle of the battlefield.
void contaminated_orders(int32_t tick) {
    combat_orders(tick);
    if (tick != 100) return;
    queue_hit(400, 25, nullptr, {0, 3, 3, 3}, 20, 20, 6);
    for (int32_t y = 18; y <= 22; ++y)
        for (int32_t x = 12; x <= 30; ++x) hex_rows[y][x].lapser_value = 300;
}

size_t most_sparkles = 0, most_lapses = 0, drawn = 0;

void effects_tick() {
    overlay_effects_step();
    click_markers_step();
}

TEST(MapEffectsDeterminism, TheCombatRunsAlikeWithAndWithoutEffects) {
    const theadlessscenario* found = find_headless_scenario("combat");
    ASSERT_TRUE(found);
    combat_orders = found->orders;
    const theadlessscenario combat{"combat, contaminated", found->setup, &contaminated_orders, found->teardown};
    theadlessoptions options;
    options.ticks = 700;
    options.state_lines = true;
    const auto without = record_headless(combat, options);

    test::TempDir dir(true);
    std::vector<tpic_frame_source> frames(4);
    for (tpic_frame_source& f : frames) {
        f.width = 1;
        f.height = 1;
        f.pixels.resize(1);
        f.pixels[0].opaque = true;
        f.pixels[0].level = 8;
    }
    dir.write("f.gma", encode_picset('A', frames));
    for (const char* name : {"efects\\sibcont\\sibcont_0.gma", "efects\\lapser\\time_lapser_0.gma", "efects\\lasers\\dlaser",
                             "misc\\kliknahex_g"})
        shared_sets[name].set = std::make_unique<TPicSet>("f.gma");
    contamination_frames = 1;
    time_lapser_frames = 1;
    std::unique_ptr<tlayer> layer = create_layer(2000, 1500, "effects");
    install_overlay_hooks();  // and with it the effects' hooks
    init_overlay();
    overlay_register->SetLayer(layer.get());
    options.before_tick = [](int32_t tick) {
        if (tick != 0) return;
        // The run emptied the presentation hooks; the game's tick steps the effects.
        presentation_hooks.view_tick_step = effects_tick;
        begin_map_effects();
        set_bird_params(30, 50);
        set_flyer_area({0, 0, 1000, 700}, true);
    };
    std::vector<theadlesstick> with;
    run_headless(combat, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        with.push_back({tick, checksum, lines});
        most_sparkles = std::max(most_sparkles, contamination_sparkles.size());
        most_lapses = std::max(most_lapses, time_lapse_sparkles.size());
        // A link and a click marker between two soldiers now and then, then the effects drawn.
        const pjednotka a = unit_by_id(1), b = unit_by_id(2);
        if (a && b && tick % 50 == 0) {
            show_double_laser_link(a, b);
            add_click_marker(a->screen_x, a->screen_y, b->x, b->y, b, 1);
        }
        overlay_register->Clear();
        draw_links();
        draw_time_lapse();
        draw_contamination();
        draw_birds();
        draw_click_markers();
        drawn += static_cast<size_t>(overlay_item_count());
    });
    clear_overlay_hooks();
    shared_sets.clear();
    contamination_frames = 0;
    time_lapser_frames = 0;
    free_layer(layer);
    EXPECT_EQ(compare_headless_runs(without, with), "");
    EXPECT_GT(most_sparkles, 0u) << "the contamination sparkled";
    EXPECT_GT(most_lapses, 0u) << "and the slowed hexes";
    EXPECT_GT(drawn, 0u);
}

}  // namespace
}  // namespace vnta
