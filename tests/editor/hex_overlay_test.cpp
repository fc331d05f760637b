// The editor's hex overlay: goldens of its passes on a small hilly map (the grid flat and lifted
// with the slope marks, the water, the selection, area and preview patterns, the unreachable
// marks, the debug numbers, "NO BASE"), the rules of when it is rebuilt and copied, the final copy
// of the view, and the information bitmap of the exports.
#include "editor/core/hex_overlay.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/crc32.hpp"
#include "editor/core/editor_view_state.hpp"
#include "editor/core/selection.hpp"
#include "gfx/bmp_writer.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/image_files.hpp"
#include "gfx/view_colour_tables.hpp"
#include "platform/files.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "screen/game_window.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "view_world.hpp"

namespace vnta::editor {
namespace {

using test::ViewWorld;

// The scene: low ground flooded, a selected block, two areas, the four preview marks, two
// unreachable hexes, a placed building without a base and an unplaced one.
void make_scene(ViewWorld& world) {
    for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
        if (h.height <= 1 && x > 0) h.water_level = 3;
        if (x >= 2 && x <= 4 && y >= 3 && y <= 4) set_hex_selection(x, y, selection_add);
        if (y == 1 && x >= 1 && x <= 3) h.mixed_area_colour = rgb_to_color16(255, 128, 0);
        if (y == 5 && x >= 3) h.mixed_area_colour = rgb_to_color16(64, 255, 64);
    });
    const int32_t marks[4] = {1, 2, 4, 8};
    for (int32_t i = 0; i < 4; ++i) hex_rows[6][4 + i].preview_mark = static_cast<uint8_t>(marks[i]);
    hex_rows[2][5].unreachable_mark = 1;
    hex_rows[6][3].unreachable_mark = 1;
    world.edit().world().building(6, 3, 0, 1, 1);
    world.edit().world().building(3, 6, 0, 1, 1, false);
}

void show_water() {
    editor_state.layer_visible[layer_water] = true;
    apply_layer_visibility();
}

// The inner window as a golden image.
::testing::AssertionResult overlay_matches(const std::string& name) {
    std::vector<uint16_t> copy;
    return vnta::test::matches_golden_image(VNTA_GOLDEN_DIR, name, test::golden_of_window(*hex_overlay.inner, copy));
}

// The distinct colours the overlay holds.
std::set<uint16_t> overlay_colours() {
    std::set<uint16_t> colours;
    const twindow& w = *hex_overlay.window;
    for (int32_t y = 0; y < w.height; ++y)
        for (int32_t x = 0; x < w.width; ++x) colours.insert(w.rows[size_t(y)][x]);
    return colours;
}

int32_t pixels_of(uint16_t colour, int32_t left = 0, int32_t top = 0, int32_t right = 1 << 30, int32_t bottom = 1 << 30) {
    const twindow& w = *hex_overlay.window;
    int32_t n = 0;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, w.height); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, w.width); ++x) n += w.rows[size_t(y)][x] == colour;
    return n;
}

class HexOverlay : public ::testing::Test {
protected:
    void TearDown() override { free_editor_overlay(); }
};

TEST_F(HexOverlay, PassesGoldenInBothFormats) {
    for (const bool is_565 : {true, false}) {
        ViewWorld world(8, 7, is_565);
        make_scene(world);
        show_water();
        init_editor_overlay();
        ASSERT_EQ(hex_overlay.window->width, view.width2 + 80);
        ASSERT_EQ(hex_overlay.window->height, view.height2 + 200);
        draw_editor_hex_view();
        EXPECT_TRUE(overlay_matches(is_565 ? "overlay_lifted_565" : "overlay_lifted_555"));
        const std::set<uint16_t> colours = overlay_colours();
        for (const auto& [r, g, b] : {std::array<uint8_t, 3>{192, 192, 192}, {240, 192, 64}, {240, 64, 64},
                                      {128, 128, 255}, {255, 255, 255}, {255, 16, 16}, {255, 255, 16}})
            EXPECT_TRUE(colours.count(rgb_to_color16(r, g, b))) << int(r) << "," << int(g) << "," << int(b);
        for (const uint16_t preview : {0x0FFF, 0xFFF8, 0xF800, 0x001F}) EXPECT_TRUE(colours.count(preview)) << preview;
    }
}

TEST_F(HexOverlay, FlatGridAndSwitches) {
    ViewWorld world(8, 7);
    make_scene(world);
    init_editor_overlay();
    // The heights drawn flat: a white grid, slope marks in the pen's colour.
    editor_state.layer_visible[layer_height] = false;
    apply_layer_visibility();
    draw_editor_hex_view();
    EXPECT_TRUE(overlay_matches("overlay_flat"));
    EXPECT_EQ(pixels_of(rgb_to_color16(192, 192, 192)), 0);
    EXPECT_EQ(pixels_of(rgb_to_color16(240, 64, 64)), 0);
    const int32_t with_marks = pixels_of(rgb_to_color16(255, 255, 255));
    editor_view_state.slope_marks = false;
    draw_editor_hex_view();
    EXPECT_LT(pixels_of(rgb_to_color16(255, 255, 255)), with_marks);
    editor_view_state.slope_marks = true;

    // Grid hidden: no grid, the rest stays.
    editor_state.layer_visible[layer_height] = true;
    apply_layer_visibility();
    editor_view_state.grid_hidden = true;
    draw_editor_hex_view();
    EXPECT_EQ(pixels_of(rgb_to_color16(192, 192, 192)), 0);
    EXPECT_GT(pixels_of(rgb_to_color16(255, 255, 16)), 0) << "NO BASE";
    draw_editor_hex_view(true);
    EXPECT_GT(pixels_of(rgb_to_color16(192, 192, 192)), 0) << "forced";
    editor_view_state.grid_hidden = false;

    // Info hidden: the water alone.
    show_water();
    editor_state.layer_visible[layer_info] = false;
    apply_layer_visibility();
    draw_editor_hex_view();
    EXPECT_EQ(overlay_colours(), (std::set<uint16_t>{0, rgb_to_color16(128, 128, 255)}));
    EXPECT_TRUE(overlay_matches("overlay_water_only"));
    // Both hidden: nothing.
    editor_state.layer_visible[layer_water] = false;
    apply_layer_visibility();
    draw_editor_hex_view();
    EXPECT_EQ(overlay_colours(), (std::set<uint16_t>{0}));
    // The selection hidden: no white pattern in the selected block.
    editor_state.layer_visible[layer_info] = true;
    apply_layer_visibility();
    editor_view_state.grid_hidden = true;
    draw_editor_hex_view();
    const int32_t shown = pixels_of(rgb_to_color16(255, 255, 255));
    editor_view_state.selection_shown = false;
    draw_editor_hex_view();
    EXPECT_GT(shown, 0);
    EXPECT_EQ(pixels_of(rgb_to_color16(255, 255, 255)), 0);
}

TEST_F(HexOverlay, WaterEdgesAreDrawnOnce) {
    ViewWorld world(8, 7);
    for_each_hex_xy([](int32_t, int32_t, thex& h) { h.height = 2; });
    compute_node_heights();
    show_water();
    editor_state.layer_visible[layer_info] = false;
    apply_layer_visibility();
    init_editor_overlay();
    const uint16_t pen = rgb_to_color16(128, 128, 255);
    auto water_pixels = [&] {
        draw_editor_hex_view();
        return pixels_of(pen);
    };
    hex_rows[3][3].water_level = 6;
    const int32_t one = water_pixels();
    EXPECT_GT(one, 0);
    // A flooded neighbour in direction 1 (to the right): the pair's edge is the neighbour's to draw,
    // so the two hexes draw the lines of two lone hexes less the shared edge drawn twice.
    hex_rows[3][3].water_level = 0;
    hex_rows[3][4].water_level = 6;
    const int32_t other = water_pixels();
    hex_rows[3][3].water_level = 6;
    const int32_t pair = water_pixels();
    EXPECT_LT(pair, one + other);
    EXPECT_TRUE(overlay_matches("overlay_water_pair"));
    // Every neighbour on the ground below the water: lines end where the surface meets the ground.
    for_each_hex_xy([](int32_t x, int32_t y, thex& h) { h.water_level = (x + y) % 3 == 0 ? 5 : 0; });
    draw_editor_hex_view();
    EXPECT_TRUE(overlay_matches("overlay_water_pattern"));
}

TEST_F(HexOverlay, DebugNumbers) {
    ViewWorld world(8, 7);
    init_editor_overlay();
    editor_view_state.grid_hidden = true;
    for_each_hex_xy([](int32_t x, int32_t y, thex& h) { h.debug_value = (x * 7 + y) % 4 == 0 ? 0 : x * 37 + y * 5; });
    EXPECT_EQ(editor_view_state.debug_display_mode, -1);
    draw_editor_hex_view();
    EXPECT_EQ(overlay_colours(), (std::set<uint16_t>{0})) << "off";
    const struct {
        int32_t mode;
        const char* golden;
    } modes[] = {{0, "overlay_debug_decimal"}, {1, "overlay_debug_zeros"}, {2, "overlay_debug_hex"}};
    int32_t previous = 0;
    for (const auto& m : modes) {
        editor_view_state.debug_display_mode = m.mode;
        draw_editor_hex_view();
        EXPECT_TRUE(overlay_matches(m.golden)) << m.mode;
        const int32_t white = pixels_of(rgb_to_color16(255, 255, 255));
        EXPECT_GT(white, 0) << m.mode;
        if (m.mode == 1) EXPECT_GT(white, previous) << "zeros too";
        previous = white;
    }
    init_editor_overlay();
    EXPECT_EQ(editor_view_state.debug_display_mode, -1);
}

TEST_F(HexOverlay, NoBaseOnlyOverPlacedBuildingsWithoutABase) {
    ViewWorld world(8, 7);
    auto& tw = world.edit().world();
    pjednotka placed = tw.building(6, 3, 0, 1, 1);
    tw.building(2, 5, 0, 1, 1, false);
    init_editor_overlay();
    editor_view_state.grid_hidden = true;
    const uint16_t yellow = rgb_to_color16(255, 255, 16);
    draw_editor_hex_view();
    const int32_t cx = 28 * 6 - 14 * 3 - view.x + overlay_margin_x;
    EXPECT_GT(pixels_of(yellow, cx - 40, 0, cx + 40), 0);
    const int32_t all = pixels_of(yellow);
    EXPECT_EQ(pixels_of(yellow, cx - 40, 0, cx + 40), all) << "nothing over the unplaced one";
    // With a base: nothing.
    placed->base = 1;
    draw_editor_hex_view();
    EXPECT_EQ(pixels_of(yellow), 0);
}

TEST_F(HexOverlay, RebuiltWhenAskedAndCopiedOverTheView) {
    ViewWorld world(8, 7);
    make_scene(world);
    init_editor_overlay();
    set_edit_mode(true);
    editor_view_state.overlay_redraw_requested = false;
    editor_overlay_frame(false);
    EXPECT_EQ(overlay_colours(), (std::set<uint16_t>{0})) << "not asked";
    editor_overlay_frame(true);  // a full view redraw asks
    EXPECT_TRUE(editor_view_state.overlay_redraw_requested);
    EXPECT_GT(overlay_colours().size(), 3u);
    // In edit mode the request stays: the overlay follows every frame.
    hex_rows[2][5].unreachable_mark = 0;
    hex_rows[6][3].unreachable_mark = 0;
    editor_overlay_frame(false);
    EXPECT_TRUE(editor_view_state.overlay_redraw_requested);
    EXPECT_EQ(pixels_of(rgb_to_color16(255, 16, 16)), 0);
    // Test play without its overlay: not rebuilt.
    set_edit_mode(false);
    hex_rows[2][5].unreachable_mark = 1;
    editor_overlay_frame(false);
    EXPECT_EQ(pixels_of(rgb_to_color16(255, 16, 16)), 0);
    editor_view_state.test_play_overlay = true;
    editor_overlay_frame(false);
    EXPECT_GT(pixels_of(rgb_to_color16(255, 16, 16)), 0);
    editor_view_state.test_play_overlay = false;
    // The view follows the size of the view.
    view.width2 = 100;
    view.height2 = 60;
    draw_editor_hex_view();
    EXPECT_EQ(hex_overlay.inner->width, 100);
    EXPECT_EQ(hex_overlay.window->height, 260);
    test::ViewWorld::view_whole_map();
    draw_editor_hex_view();

    // copy_overlay_over: 0 is transparent, the smaller size is copied.
    const int16_t rows = static_cast<int16_t>(view.height2 + 5);
    auto target = create_window(static_cast<int16_t>(view.width2 + 5), rows);
    std::fill_n(target->pixels.get(), size_t(target->width) * size_t(rows), uint16_t(0x1234));
    copy_overlay_over(*target);
    int32_t kept = 0, changed = 0;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < target->width; ++x) {
            const uint16_t o = x < view.width2 && y < view.height2 ? hex_overlay.inner->rows[size_t(y)][x] : 0;
            const uint16_t t = target->rows[size_t(y)][x];
            ASSERT_EQ(t, o ? o : 0x1234) << x << "," << y;
            (o ? changed : kept) += 1;
        }
    EXPECT_GT(changed, 0);
    EXPECT_GT(kept, 0);
}

TEST_F(HexOverlay, FinalCopyOfTheView) {
    ViewWorld world(8, 7);
    make_scene(world);
    init_editor_overlay();
    build_view_colour_tables();
    auto layer = create_layer_zbuffer(view.width2, view.height2, "view");
    clear_layer(layer.get(), rgb_to_color16(0, 0, 96));
    clear_layer_zbuffer(layer.get(), 70);
    map_window_layer_hook = [&layer] { return layer.get(); };
    std::unique_ptr<Bitmap> picture = create_screen_bitmap(view.width2, view.height2);
    std::unique_ptr<twindow> target = bitmap_to_window(*picture);
    set_edit_mode(true);
    draw_editor_hex_view();
    present_editor_view(nullptr);  // nothing without a target
    present_editor_view(target.get());
    const uint16_t back = rgb_to_color16(0, 0, 96);
    int32_t backs = 0, overlays = 0;
    for (int32_t y = 0; y < target->height; ++y)
        for (int32_t x = 0; x < target->width; ++x) {
            const uint16_t o = hex_overlay.inner->rows[size_t(y)][x];
            ASSERT_EQ(target->rows[size_t(y)][x], o ? o : back) << x << "," << y;
            (o ? overlays : backs) += 1;
        }
    EXPECT_GT(overlays, 0);
    // The depth view through the depth colours; in test play without the overlay.
    editor_view_state.zbuffer_view = true;
    set_edit_mode(false);
    present_editor_view(target.get());
    for (int32_t y = 0; y < target->height; ++y)
        for (int32_t x = 0; x < target->width; ++x) ASSERT_EQ(target->rows[size_t(y)][x], false_colour_table[70]);
    // The info and water layers hidden: no overlay in edit mode either.
    editor_view_state.zbuffer_view = false;
    set_edit_mode(true);
    editor_state.layer_visible[layer_info] = false;
    apply_layer_visibility();
    present_editor_view(target.get());
    EXPECT_EQ(target->rows[0][0], back);
    for (int32_t y = 0; y < target->height; ++y)
        for (int32_t x = 0; x < target->width; ++x) ASSERT_EQ(target->rows[size_t(y)][x], back);
    map_window_layer_hook = nullptr;
}

TEST_F(HexOverlay, InformationBitmap) {
    ViewWorld world(8, 7);
    make_scene(world);
    editor_view_state.grid_hidden = true;  // the export draws the grid all the same
    init_editor_overlay();
    const tview before = view;
    view.x += 28;  // a view other than the whole map
    view.width2 = view.width1 = 200;
    const tview shown = view;
    const Bitmap info = render_info_bitmap();
    EXPECT_EQ(view.x, shown.x);
    EXPECT_EQ(view.width2, 200);
    EXPECT_EQ(hex_overlay.inner->width, 200) << "the overlay rebuilt for the view again";
    const trect& b = map_geometry->pixel_bounds;
    ASSERT_EQ(info.width(), b.right - b.left);
    ASSERT_EQ(info.height(), b.bottom - b.top);
    EXPECT_EQ(info.bits_per_pixel(), 24);
    auto bgr = [&](int32_t x, int32_t y) {
        const uint8_t* p = info.scan_line(y) + 3 * x;
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    const std::array<uint8_t, 3> red{0, 0, 255};
    for (const auto& [x, y] : {std::pair{20, 5}, {20, 34}, {5, 20}, {34, 20}, {0, 0}, {99, 0}, {0, 99},
                               {info.width() - 1, info.height() - 1}, {info.width() - 100, info.height() - 1},
                               {info.width() - 1, info.height() - 100}})
        EXPECT_EQ(bgr(x, y), red) << x << "," << y;
    EXPECT_NE(bgr(20, 36), red);
    EXPECT_NE(bgr(100, 0), red);
    // Pinned by the CRC of the file's bytes.
    const std::string file = encode_bitmap_file(info);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", crc32_of(file));
    const std::filesystem::path pinned = VNTA_GOLDEN_DIR / "overlay_info_bitmap.crc";
    if (const char* update = std::getenv("VNTA_UPDATE_GOLDEN"); update && *update) {
        platform::write_file_atomic(pinned, std::string(crc) + "\n");
        // A picture to look at, in 5-6-5.
        std::vector<uint16_t> view_pixels;
        for (int32_t y = 0; y < info.height(); ++y)
            for (int32_t x = 0; x < info.width(); ++x) {
                const auto c = bgr(x, y);
                view_pixels.push_back(static_cast<uint16_t>((c[2] >> 3) << 11 | (c[1] >> 2) << 5 | c[0] >> 3));
            }
        vnta::test::write_golden_png(VNTA_GOLDEN_DIR / "overlay_info_bitmap.png",
                                     {view_pixels.data(), nullptr, info.width(), info.height(), info.width() * 2, true});
    }
    EXPECT_EQ(platform::read_file(pinned).value_or(""), std::string(crc) + "\n");

    // Saved beside the data's pak (none here: the program folder's data path), read back the same.
    vnta::test::TempDir dir(true);
    export_info_bitmap("Exports\\map_info.bmp");
    const auto written = platform::read_file(dir.path() / "Exports" / "map_info.bmp");
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, file);
    auto back = decode_bitmap_file(*written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bits_per_pixel(), 24);
    view = before;
}

}  // namespace
}  // namespace vnta::editor
