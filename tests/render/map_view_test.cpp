/*
 * Renders frames of a small map through a 320 x 240 view and measures how much of it each frame
 * draws again. The fixture builds the map, draws one full frame and then zeroes its counters, so a
 * test starts from a view with nothing left to redraw. The objects pass empties the pool of
 * rectangles that the ground pass filled and adds up their areas; 320 * 240 therefore means a full
 * redraw and 0 none. The last two tests work without the fixture, on the statistics log and the
 * colour tables.
 */
#include "render/map_view.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/rect_pools.hpp"
#include "gfx/view_colour_tables.hpp"
#include "gfx/colour_packing.hpp"
#include "platform/files.hpp"
#include "render/ground_pass.hpp"
#include "sim/game_session.hpp"
#include "sim/terrain_heights.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "world/def_sides.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {
namespace {

// Both counters stand at file level because the passes are lambdas without captures and could not
// reach members of the fixture.
int64_t or_area = 0;
int32_t click_steps = 0;

// A 40 x 30 map with plain ground, a 320 x 240 view and an objects pass that measures what the
// ground pass handed on.
class MapView : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        saved_grounds_ = def_grounds;
        def_grounds.grounds[1].dummy_color = 0x3A9050;
        def_grounds.grounds[2].dummy_color = 0x4060B0;
        map_ = create_map(40, 30);
        for (int32_t y = map_->first_hex_row; y <= map_->last_hex_row; ++y)
            for (int32_t x = map_->hex_first_col[size_t(y)]; x <= map_->hex_last_col[size_t(y)]; ++x) {
                // The ground alternates in patches of 3 columns by 4 rows, so a shift shows in the
                // picture. For x 7 and y 5, 2 + 1 = 3 is odd and gives type 2, and the height is
                // 17 % 5 = 2.
                hex_rows[y][x].ground_type = uint8_t(1 + (x / 3 + y / 4) % 2);
                hex_rows[y][x].height = uint8_t((x + 2 * y) % 5);
            }
        compute_node_heights();
        compute_node_shading();
        view = tview{};
        view.width1 = 320;
        view.height1 = 240;
        view.x = map_->scroll_bounds.left + 200;
        view.y = map_->scroll_bounds.top + 100;
        init_rect_pools();
        effect_options.fill(true);
        game_paused = false;
        stop_action = false;
        animation_clock = 0;
        map_view_passes = {};
        map_view_passes.objects_pass = [] {
            trect r;
            while (get_or_rect(r)) or_area += rect_area(r);
        };
        map_view_passes.click_marker_step = [] { ++click_steps; };
        init_map_view();
        // The seed is set before the ground is drawn, so that anything taken from this stream
        // repeats on each run and the golden image can match.
        set_random_stream_seed(2, 99);
        render_dummy_ground();
        begin_map_view();
        render_map_view();  // the first frame draws everything
        or_area = 0;
        click_steps = 0;
    }
    void TearDown() override {
        close_map_view();
        free_layer(ground_layer);
        map_view_passes = {};
        free_map(map_);
        def_grounds = saved_grounds_;
        view = tview{};
        init_rect_pools();
        effect_options.fill(true);
        animation_clock = 0;
        game_paused = false;
    }
    // The ground layer as the view shows it (logical pixels), in a plain layer.
    static std::unique_ptr<tlayer> shown_ground() {
        // The caller gets a layer of its own, so a picture taken now stays unchanged when a later
        // frame draws over the ground layer.
        auto copy = create_layer_zbuffer(ground_layer->width, ground_layer->height, "copy");
        paste_layer2layer(ground_layer.get(), copy.get());
        return copy;
    }
    tmapgeometry* map_ = nullptr;
    tdefgrounds saved_grounds_;
};

TEST_F(MapView, AScrollOfFourFifthsRedrawsTheWholeViewAShorterOneOnlyStripsWithTheSamePicture) {
    const int32_t x0 = view.x;
    view.x = x0 + 256;  // 5 * 256 = 4 * 320
    render_map_view();
    EXPECT_FALSE(view_scroll_delta.scrolled);
    EXPECT_EQ(or_area, 320 * 240);

    or_area = 0;
    // The view first goes back to x0 + 2, so that the next move is 254 pixels: 5 * 254 = 1270 is
    // below 4 * 320 = 1280. The delta is the old x minus the new one, hence -254 for a move to the
    // right.
    view.x = x0 + 256 - 254;
    render_map_view();
    view.x = x0 + 256;  // back by 254, even, below four fifths
    or_area = 0;
    render_map_view();
    EXPECT_TRUE(view_scroll_delta.scrolled);
    EXPECT_EQ(view_scroll_delta.dx, -254);
    EXPECT_LT(or_area, 320 * 240);
    const auto scrolled = shown_ground();
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "map_view_scrolled", test::golden_image_of(*scrolled, true)));

    request_view_redraw();
    render_map_view();
    const auto full = shown_ground();
    // Strips joined to a shifted picture must equal a full redraw of the same place, or scrolling
    // would leave seams.
    EXPECT_EQ(test::golden_crc(test::golden_image_of(*scrolled, true)), test::golden_crc(test::golden_image_of(*full, true)));
}

TEST_F(MapView, AnyChangedOptionRedrawsOnceIndexSixIncluded) {
    for (size_t i = 0; i < effect_option_count; ++i) {
        effect_options[i] = !effect_options[i];
        or_area = 0;
        render_map_view();
        EXPECT_EQ(or_area, 320 * 240) << i;
        or_area = 0;
        render_map_view();
        EXPECT_EQ(or_area, 0) << i;
        effect_options[i] = !effect_options[i];
        // Putting the option back is a change too. This frame uses it up, so the next option
        // starts with nothing to redraw.
        render_map_view();
    }
}

TEST_F(MapView, ClickMarkersCatchUpAtMostOneHundredStepsNoneAfterAGameStart) {
    animation_clock = 250;
    render_map_view();
    EXPECT_EQ(click_steps, 100);
    // The 150 steps beyond the limit are dropped, not put off: three more clock ticks give three
    // steps and not 153.
    animation_clock = 253;
    render_map_view();
    EXPECT_EQ(click_steps, 103);
    begin_map_view();
    animation_clock = 400;
    render_map_view();
    EXPECT_EQ(click_steps, 103);
}

TEST_F(MapView, TheAnimationCounterStandsWhilePausedButTheFrameStillDraws) {
    const int32_t before = animation_frame_counter;
    render_map_view();
    EXPECT_EQ(animation_frame_counter, before + 1);
    game_paused = true;
    // A full redraw is asked for, since a paused frame without changes would have nothing to draw
    // and the area would prove nothing.
    request_view_redraw();
    or_area = 0;
    render_map_view();
    EXPECT_EQ(animation_frame_counter, before + 1);
    EXPECT_EQ(or_area, 320 * 240);
    game_paused = false;
    stop_action = true;
    render_map_view();
    stop_action = false;
    EXPECT_EQ(animation_frame_counter, before + 1);
}

TEST(MapViewStatistics, WithoutColumnsAveragesAreMinusOneAndNoFrameRate) {
    test::TempDir dir(true);
    log_switch = true;
    log_init();
    std::unique_ptr<TMeter> saved_tick_meter = std::move(tick_meter);
    graphics_meter = std::make_unique<TMeter>(150, 5, 50);
    tick_meter = std::make_unique<TMeter>(150, 5, 50);
    // Fresh meters have no columns, so each average is -1, and the total adds the two to -2.
    log_view_statistics();
    log_flush_all();
    const std::string text = platform::read_file(log_file_path(log_channel_times)).value_or("");
    // (The flush ends the file with an empty line.)
    EXPECT_EQ(text.substr(0, text.find("\r\n\r\n") + 2),
              "ticks:0\r\nav tick gr/mc/tot (ms):-1 / -1 / -2\r\nsum gr/mc/tot (sec):0 / 0 / 0\r\n");
    EXPECT_EQ(text.find("av fps:"), std::string::npos);
    log_switch = false;
    graphics_meter.reset();
    tick_meter = std::move(saved_tick_meter);
    log_init();
}

TEST(ViewColourTables, EntriesFollowTheirRules) {
    display_565 = true;
    build_view_colour_tables();
    struct Case {
        uint16_t index;
        uint8_t r, g, b;
    };
    // False colours by the low byte.
    for (const Case c : {Case{0x0010, 0, 0, 0}, Case{uint16_t(0x1200 | 40), 0, 0, 128}, Case{50, 0, 16, 232},
                         Case{90, 80, 248, 40}, Case{200, 248, 248, 124}}) {
        // Index 0x1200 | 40 gets the colour of 40, which shows that the high byte plays no part.
        EXPECT_EQ(false_colour_table[c.index], rgb_to_color16(c.r, c.g, c.b)) << c.index;
    }
    // White unpacks to (248, 252, 248): grey 250, dimmed 83 + a quarter of each channel, grey 125.
    EXPECT_EQ(dim_table[0xFFFF], rgb_to_color16(145, 146, 145));
    EXPECT_EQ(grey_table[0xFFFF], rgb_to_color16(125, 125, 125));
}

}  // namespace
}  // namespace vnta
