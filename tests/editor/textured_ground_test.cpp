// The textured ground preview: goldens of a small hilly map in both pixel formats (pixels and z
// values), the flat hexagon with the heights hidden, what draws nothing, the clip, the wrapped
// layer and the map view's ground pass that hands its rectangles to the preview.
#include "editor/core/textured_ground.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/hex_overlay.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "support/golden_image.hpp"
#include "view_world.hpp"
#include "world/screen_geometry.hpp"

namespace vnta::editor {
namespace {

using test::ViewWorld;

// A layer of the view's size like the map view's ground layer, cleared to a marker colour and z 7.
std::unique_ptr<tlayer> view_layer(int32_t scroll_x = 0, int32_t scroll_y = 0) {
    auto layer = create_float_layer(view.width2, view.height2, "ground");
    kill_old_cliper(layer.get());
    clear_layer(layer.get(), 0x0421);
    clear_layer_zbuffer(layer.get(), 7);
    layer->scroll_x = scroll_x;
    layer->scroll_y = scroll_y;
    return layer;
}

trect whole_map() { return map_geometry->pixel_bounds; }

// The logical pixel (x, y) of a wrapping layer, and its z value.
uint16_t logical(const tlayer& l, int32_t x, int32_t y) {
    return l.pixels[size_t((y + l.scroll_y) % l.height) * size_t(l.pitch / 2) + size_t((x + l.scroll_x) % l.width)];
}
uint16_t logical_z(const tlayer& l, int32_t x, int32_t y) {
    return l.zplane()[size_t((y + l.scroll_y) % l.height) * size_t(l.pitch / 2) + size_t((x + l.scroll_x) % l.width)];
}

class TexturedGround : public ::testing::Test {
protected:
    void TearDown() override { set_textured_ground_layer(nullptr); }
};

TEST_F(TexturedGround, HillyMapGoldens) {
    for (const bool is_565 : {true, false}) {
        ViewWorld world(5, 5, is_565);
        auto layer = view_layer();
        set_textured_ground_layer(layer.get());
        render_textured_ground_rect(whole_map());
        EXPECT_TRUE(vnta::test::matches_golden_image(VNTA_GOLDEN_DIR, is_565 ? "textured_hills_565" : "textured_hills_555",
                                                     vnta::test::golden_image_of(*layer, true)));
        // The same picture through a layer that wraps at another place.
        auto wrapped = view_layer(37, 11);
        set_textured_ground_layer(wrapped.get());
        render_textured_ground_rect(whole_map());
        for (int32_t y = 0; y < layer->height; ++y)
            for (int32_t x = 0; x < layer->width; ++x) {
                ASSERT_EQ(logical(*wrapped, x, y), logical(*layer, x, y)) << x << "," << y;
                ASSERT_EQ(logical_z(*wrapped, x, y), logical_z(*layer, x, y)) << x << "," << y;
            }
    }
}

TEST_F(TexturedGround, FlatHexagonWithTheHeightsHidden) {
    ViewWorld world(5, 5);
    // The painted places of hex (3, 2) alone, as rows of its box from its left side and top corner.
    auto shape = [] {
        auto layer = view_layer();
        set_textured_ground_layer(layer.get());
        draw_textured_hex(3, 2);
        const int32_t left = 28 * 3 - 14 * 2 - view.x - 14, top = 18 * 2 - view.y - 12;
        std::vector<std::string> rows;
        for (int32_t y = top - 20; y < top + 30; ++y) {
            std::string row;
            for (int32_t x = left - 2; x < left + 30; ++x) row += logical_z(*layer, x, y) == 32 ? '#' : '.';
            rows.push_back(row);
        }
        set_textured_ground_layer(nullptr);
        return rows;
    };
    const std::vector<std::string> lifted = shape();
    editor_state.layer_visible[layer_height] = false;
    const std::vector<std::string> hidden = shape();
    EXPECT_NE(hidden, lifted) << "the hill bends the hexagon";
    // Heights hidden: the hexagon of a flat map, corners at 0, 6, 18 and 24 below the top corner.
    editor_state.layer_visible[layer_height] = true;
    for_each_hex_xy([](int32_t, int32_t, thex& h) { h.height = 0; });
    compute_node_heights();
    EXPECT_EQ(shape(), hidden);
    auto column = [&](int32_t x) {  // the first and last painted row of a box column, from the top corner
        int32_t first = -1, last = -1;
        for (int32_t y = 0; y < int32_t(hidden.size()); ++y)
            if (hidden[size_t(y)][size_t(x + 2)] == '#') {
                if (first < 0) first = y - 20;
                last = y - 20;
            }
        return std::pair{first, last};
    };
    EXPECT_EQ(column(14), (std::pair{1, 23})) << "below the top corner, above the bottom corner";
    EXPECT_EQ(column(0), (std::pair{6, 18})) << "the left side between its corners";
    EXPECT_EQ(column(27), (std::pair{6, 18}));
    EXPECT_EQ(column(-1), (std::pair{-1, -1}));
    EXPECT_EQ(column(28), (std::pair{-1, -1}));
    int32_t count = 0;
    for (const std::string& row : hidden) count += int32_t(std::count(row.begin(), row.end(), '#'));
    EXPECT_EQ(count, 504);  // halves of 256 and 248: the sloped edges round down towards the left side
}

TEST_F(TexturedGround, WhatDrawsNothing) {
    ViewWorld world(5, 5);
    auto layer = view_layer();
    set_textured_ground_layer(layer.get());
    auto untouched = [&] {
        return std::all_of(layer->zplane(), layer->zplane() + size_t(layer->pitch / 2) * size_t(layer->height),
                           [](uint16_t z) { return z == 7; });
    };
    draw_textured_hex(-1, 0);  // off the map
    draw_textured_hex(0, 7);
    draw_textured_hex(10, 2);
    EXPECT_TRUE(untouched());
    int32_t c = 0, r = 0;
    hex_to_node(2, 2, c, r);
    node_rows[r][c].texture = 0;  // no texture
    draw_textured_hex(2, 2);
    node_rows[r][c].texture = 1023;  // a number with no slot
    draw_textured_hex(2, 2);
    EXPECT_TRUE(untouched());
    editor_state.layer_visible[layer_terrain] = false;  // the terrain hidden: the rectangle stays
    render_textured_ground_rect(whole_map());
    EXPECT_TRUE(untouched());
    editor_state.layer_visible[layer_terrain] = true;
    set_textured_ground_layer(nullptr);
    render_textured_ground_rect(whole_map());
    EXPECT_TRUE(untouched());
}

TEST_F(TexturedGround, SpansKeepToTheClip) {
    ViewWorld world(5, 5);
    auto layer = view_layer();
    set_textured_ground_layer(layer.get());
    set_current_ground_texture(ground_texture_table[1]);
    set_new_cliper_r(layer.get(), trect{10, 5, 20, 8});
    set_textured_clip_mode(false);
    auto z = [&](int32_t x, int32_t y) { return logical_z(*layer, x, y); };
    textured_span(2, 10, 6);   // wholly left of the clip: clamped to one place, nothing
    textured_span(30, 25, 6);  // wholly right
    textured_span(12, 16, 4);  // above
    textured_span(12, 16, 8);  // below
    for (int32_t x = 0; x < layer->width; ++x)
        for (int32_t y = 0; y < layer->height; ++y) ASSERT_EQ(z(x, y), 7) << x << "," << y;
    textured_span(25, 18, 6);  // the clip's last two columns, both painted
    EXPECT_EQ(z(17, 6), 7);
    EXPECT_EQ(z(18, 6), 32);
    EXPECT_EQ(z(19, 6), 32);
    EXPECT_EQ(z(20, 6), 7);
    textured_span(5, 11, 7);
    EXPECT_EQ(z(9, 7), 7);
    EXPECT_EQ(z(10, 7), 32);
    EXPECT_EQ(z(11, 7), 7) << "the span's end is left out";
    // The texture tiles by map pixels: a span's colours are the slot's row at the map position.
    const ttextureslot& t = *texture_slot(ground_texture_table[1]);
    const int32_t tx = ((view.x + 18) % t.width + t.width) % t.width, ty = ((view.y + 6) % t.height + t.height) % t.height;
    EXPECT_EQ(logical(*layer, 18, 6), t.colours[t.texels[size_t(ty) * size_t(t.row_bytes) + size_t(tx)]]);
}

TEST_F(TexturedGround, GroundPassUsesThePreviewWhereNoGroundIsShown) {
    ViewWorld world(5, 5);
    install_editor_overlay();
    init_map_view();  // the ground layer of the view's size
    const bool plain = plain_ground_mode;
    plain_ground_mode = false;
    set_edit_mode(true);
    redraw_whole_ground();
    redraw_ground_layer();
    // The same picture as the preview drawn alone, grass marks aside (the test map has none).
    auto alone = view_layer();
    set_textured_ground_layer(alone.get());
    render_textured_ground_rect(whole_map());
    int32_t painted = 0, differing = 0;
    for (int32_t y = 0; y < alone->height; ++y)
        for (int32_t x = 0; x < alone->width; ++x) {
            const uint16_t a = logical(*alone, x, y);
            if (logical_z(*alone, x, y) != 32) continue;
            ++painted;
            differing += logical(*ground_layer, x, y) != a;
        }
    EXPECT_GT(painted, 1000);
    EXPECT_EQ(differing, 0);
    // In test play the ground stays black there.
    set_edit_mode(false);
    redraw_whole_ground();
    redraw_ground_layer();
    int32_t black = 0;
    for (int32_t y = 0; y < ground_layer->height; ++y)
        for (int32_t x = 0; x < ground_layer->width; ++x) black += logical(*ground_layer, x, y) == 0;
    EXPECT_EQ(black, ground_layer->width * ground_layer->height);
    plain_ground_mode = plain;
    clear_editor_overlay();
    free_layer(ground_layer);
}

}  // namespace
}  // namespace vnta::editor
