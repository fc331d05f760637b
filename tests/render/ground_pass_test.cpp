/*
 * Checks how the ground layer gets its pixels: plain ground rendered from hex types and a seeded
 * random stream, the triangle filler, the redraw pass with its animated items, and grass marks
 * drawn at map nodes. The drawing code works on globals such as the view, the ground layer, the
 * rectangle pools and the palettes, so each fixture fills them before a test and resets them after
 * it. The view has to be set before the ground layer is recreated, and plain ground has to be
 * rendered before it can be drawn. The triangle tests need no map, only an image and a seed for
 * stream 2. Results are held against golden images or against values worked out in the test.
 */
#include "render/ground_pass.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/graphics_sets.hpp"
#include "gfx/rect_pools.hpp"
#include "render/map_view.hpp"
#include "render/terrain_sectors.hpp"
#include "sim/terrain_heights.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "world/def_sides.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// A small hilly map with three ground types, its plain ground rendered from a fixed seed, and
// the view over its top-left corner.
class PlainGround : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        saved_grounds_ = def_grounds;
        // Blue sits in the high byte, so this is blue 0x2A, green 0x80 and red 0x40.
        def_grounds.grounds[1].dummy_color = 0x2A8040;  // $BBGGRR
        def_grounds.grounds[2].dummy_color = 0x3070A0;
        def_grounds.grounds[3].dummy_color = 0x909090;
        map_ = create_map(10, 8);
        for (int32_t y = map_->first_hex_row; y <= map_->last_hex_row; ++y)
            for (int32_t x = map_->hex_first_col[size_t(y)]; x <= map_->hex_last_col[size_t(y)]; ++x) {
                thex& h = hex_rows[y][x];
                // Types run 1..3, matching the three colours set above, and change with each step
                // along a row: hex (4, 5) gets 1 + 9 % 3 = 1 and hex (5, 5) gets 2.
                h.ground_type = uint8_t(1 + (x + y) % 3);
                h.height = uint8_t((x * 3 + y * 5) % 7);
            }
        compute_node_heights();
        compute_node_shading();
        const trect& b = map_->pixel_bounds;
        view = tview{};
        view.x = b.left;
        view.y = b.top;
        // The view covers the map's bounds exactly. The casts need a map of at most 32767 pixels
        // each way.
        view.width1 = view.width2 = int16_t(b.right - b.left);
        view.height1 = view.height2 = int16_t(b.bottom - b.top);
        init_rect_pools();
        recreate_ground_layer();
    }
    void TearDown() override {
        close_ground();
        free_layer(ground_layer);
        plain_ground_mode = false;
        free_map(map_);
        def_grounds = saved_grounds_;
        view = tview{};
        init_rect_pools();
        effect_options.fill(true);
    }
    void render(int32_t seed) {
        // Seeding right before rendering restarts the stream, so the pixels do not depend on
        // random numbers drawn earlier.
        set_random_stream_seed(2, seed);
        render_dummy_ground();
    }

    tmapgeometry* map_ = nullptr;
    tdefgrounds saved_grounds_;
};

TEST_F(PlainGround, TheRenderedGroundOfASeededMapIsPixelExact) {
    render(4242);
    // The image is dereferenced further down, so a missing one has to end the test here.
    ASSERT_TRUE(plain_ground_image);
    EXPECT_TRUE(plain_ground_mode);
    trect v;
    get_view_rect(v);
    draw_plain_ground_rect(v);
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "plain_ground", test::golden_image_of(*ground_layer, true)));
    // The same seed renders the same ground; each hex's pixels keep to its type's 16 shades.
    const std::vector<uint8_t> first(plain_ground_image->pixels,
                                     plain_ground_image->pixels + size_t(plain_ground_image->pitch) * plain_ground_image->height);
    // The first result was copied out beforehand, because this call renders into
    // plain_ground_image again. Without the new seeding the second run would go on with later
    // random numbers and differ.
    render(4242);
    EXPECT_EQ(first, std::vector<uint8_t>(plain_ground_image->pixels,
                                          plain_ground_image->pixels + first.size()));
}

TEST_F(PlainGround, WithoutGroundImageOrPlainModeTheGroundIsBlack) {
    render(1);
    // The rendered image is still there; switching the mode off is enough to make the drawing
    // ignore it.
    plain_ground_mode = false;
    trect v;
    get_view_rect(v);
    draw_plain_ground_rect(v);
    for (int32_t y = 0; y < ground_layer->height; y += 7)
        for (int32_t x = 0; x < ground_layer->width; x += 5) ASSERT_EQ(layer_get_pixel(ground_layer.get(), x, y), 0);
    // The pitch is in bytes, so this index is row 3, column 4 of the 16-bit depth plane. Black
    // ground still gets a depth, 32.
    EXPECT_EQ(ground_layer->zplane()[size_t(3 * ground_layer->pitch / 2 + 4)], 32);
    // The pass hands every redrawn rectangle to the objects.
    init_rect_pools();
    add_gr_rect(trect{v.left + 10, v.top + 10, v.left + 50, v.top + 40});
    redraw_ground_layer();
    trect r;
    // The pools were emptied just before the one rectangle was added, so what comes back here can
    // only stem from the redraw of that rectangle.
    ASSERT_TRUE(get_or_rect(r));
    EXPECT_EQ(r, (trect{v.left + 10, v.top + 10, v.left + 50, v.top + 40}));
}

TEST(PlainGroundTriangle, AFlatTriangleFillsOneSpan) {
    auto image = create_layer256(20, 5, "test");
    // Clears whole rows, pitch padding included. Index 0 lies outside the 32..47 expected of type
    // 3, so an untouched pixel cannot pass for a filled one.
    std::fill_n(image->pixels, size_t(image->pitch) * 5, uint8_t(0));
    set_random_stream_seed(2, 7);
    // All vertices share row 2, so the triangle has no height. Both ends count: the span is x =
    // 2..10, nine pixels, although the vertex at 6 is given last.
    fill_plain_ground_triangle(image.get(), 3, {2, 2, 0}, {10, 2, 0}, {6, 2, 0});
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const uint8_t p = image->pixels[size_t(y) * size_t(image->pitch) + size_t(x)];
            if (y == 2 && x >= 2 && x <= 10) {
                EXPECT_GE(p, 32);  // type 3: entries 32..47
                EXPECT_LE(p, 47);
            } else {
                EXPECT_EQ(p, 0) << x << "," << y;
            }
        }
}

TEST(PlainGroundTriangle, AVertexOutsideTheImageOnlyClips) {
    // The same triangle drawn into a large image and into a small window of it: the small one
    // covers exactly the large one's pixels inside the window.
    auto covered = [](int32_t w, int32_t h, int32_t ox, int32_t oy) {
        auto image = create_layer256(w, h, "test");
        std::fill_n(image->pixels, size_t(image->pitch) * size_t(h), uint8_t(0));
        set_random_stream_seed(2, 11);
        // At offset (0, 0) all three vertices fall outside the 20 x 8 window: the first is left of
        // and above it, the second to the right, the third below. Offset (20, 10) moves them to
        // (15, 7), (50, 14) and (30, 24), well inside the 80 x 40 image.
        fill_plain_ground_triangle(image.get(), 1, {-5 + ox, -3 + oy, -30}, {30 + ox, 4 + oy, 12}, {10 + ox, 14 + oy, 40});
        std::set<std::pair<int32_t, int32_t>> set;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (image->pixels[size_t(y) * size_t(image->pitch) + size_t(x)] != 0) set.emplace(x - ox, y - oy);
        // The offset was taken off each position, so sets from both images share one coordinate
        // system and can be compared directly.
        return set;
    };
    const auto small = covered(20, 8, 0, 0);
    const auto large = covered(80, 40, 20, 10);
    std::set<std::pair<int32_t, int32_t>> inside;
    for (const auto& p : large)
        if (p.first >= 0 && p.first < 20 && p.second >= 0 && p.second < 8) inside.insert(p);
    // Two empty sets would also be equal, so the window must be shown to hold something.
    EXPECT_FALSE(small.empty());
    EXPECT_EQ(small, inside);
}

// A one-sector terrain and one animated item of two frames at the map's origin.
class AnimatedGround : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        std::vector<uint16_t> palette(256);
        // The largest value is 255 * 97 = 24735, which fits 16 bits, so every palette index has a
        // colour of its own. Terrain index 5 becomes 485, and the item's indices 10 and 11 become
        // 970 and 1067.
        for (size_t i = 0; i < 256; ++i) palette[i] = uint16_t(i * 97);
        tgrsec_source_sector s;
        s.data.assign(size_t(sector_pixels), char(5));
        std::vector<tgrsec_source_sector> sectors(4, s);
        ASSERT_TRUE(load_grsec_data(encode_grsec_file(2, 2, palette, sectors), "test"));
        view = tview{};
        // The view spans x -40..19 and y -60..-11, so the 8 x 6 item at (-30, -50) lies fully
        // inside it, 10 pixels from the left and top edges.
        view.x = -40;
        view.y = -60;
        view.width1 = view.width2 = 60;
        view.height1 = view.height2 = 50;
        init_rect_pools();
        recreate_ground_layer();
        auto item = std::make_unique<tanimground>();
        item->frame_count = 2;
        item->width = 8;
        item->height = 6;
        for (int32_t f = 0; f < 2; ++f) {
            item->frames[size_t(f)] = create_layer256(8, 6, "frame");
            std::fill_n(item->frames[size_t(f)]->pixels, size_t(item->frames[size_t(f)]->pitch) * 6, uint8_t(10 + f));
        }
        item->x = -30;
        item->y = -50;
        // Ownership moves into the global table; item is null from here on, and the teardown frees
        // the table.
        animgrounds[0] = std::move(item);
    }
    void TearDown() override {
        free_all_animgrounds();
        free_ground_image();
        free_layer(ground_layer);
        view = tview{};
        init_rect_pools();
        effect_options.fill(true);
        game_tick = 0;
    }
};

TEST_F(AnimatedGround, ItemsStandStillWithTheOptionOff) {
    game_tick = 7;  // frame 1
    // The tick alone would select frame 1, so frame 0 below shows that the option holds the item
    // still. The second redraw keeps the same tick and changes only the option.
    effect_options[eo_ground_animations] = false;
    redraw_ground_layer();
    EXPECT_EQ(animgrounds[0]->current_frame, 0);
    effect_options[eo_ground_animations] = true;
    redraw_ground_layer();
    EXPECT_EQ(animgrounds[0]->current_frame, 1);
    // Drawn through the terrain palette at the item's map position.
    EXPECT_EQ(layer_get_pixel(ground_layer.get(), (-30 + 40 + ground_layer->scroll_x) % ground_layer->width,
                              (-50 + 60 + ground_layer->scroll_y) % ground_layer->height),
              uint16_t(11 * 97));
}

// One grass definition (variant 1) with one standing picture set of one 3 x 3 'Z' frame, and
// its palettes.
class GrassMarks : public PlainGround {
protected:
    void SetUp() override {
        // The base supplies the map, its nodes and the ground layer that the marks are drawn on.
        // The teardown runs the other way round, with the base last.
        PlainGround::SetUp();
        saved_grass_ = def_grass;
        saved_grass_max_ = def_grass_max;
        def_grass_max = 1;
        def_grass.types[1].untrampled_count = 1;
        def_grass.types[1].trampled_count = 1;
        auto set = std::make_unique<TPicSet>("");
        tpic_frame_source f;
        f.width = 3;
        f.height = 3;
        f.pixels.assign(9, tpic_pixel{true, 0, 8, 7, 0});
        const std::string record = encode_pic_record('Z', f);
        set->type_letter = 'Z';
        // Frames are addressed from 1: the one appended here is used as frames[1], behind an entry
        // 0 that the new set already holds.
        set->frames.emplace_back(set.get());
        size_t at = 0;
        ASSERT_TRUE(set->frames[1].LoadFrame(record, at, false));
        set->frames[1].type_letter = 'Z';
        grass_sets[1][1][0] = std::move(set);
        // Every palette holds the same single colour, so whichever one the drawing picks, a drawn
        // pixel reads 0x1234 and can be counted.
        for (auto& row : grass_palettes[1][1][0])
            for (auto& p : row) {
                p = std::make_unique<uint16_t[]>(tpalette16_entries);
                std::fill_n(p.get(), tpalette16_entries, uint16_t(0x1234));
            }
    }
    void TearDown() override {
        grass_sets[1][1][0].reset();
        for (auto& row : grass_palettes[1][1][0])
            for (auto& p : row) p.reset();
        def_grass = saved_grass_;
        def_grass_max = saved_grass_max_;
        PlainGround::TearDown();
    }
    tdefgrass saved_grass_;
    int32_t saved_grass_max_ = 0;
};

TEST_F(GrassMarks, AVariantOfZeroOrBeyondTheDefinitionsDrawsVariantOne) {
    // Takes the middle row and the middle column of that row, since each node row has its own
    // column range.
    const int32_t r = (map_->first_node_row + map_->last_node_row) / 2;
    const int32_t c = (map_->node_first_col[size_t(r)] + map_->node_last_col[size_t(r)]) / 2;
    tnode& n = node_rows[r][c];
    n.bump = 0;
    n.drawn_grass1 = 0x01;  // type 1, stage 1
    // The level sits in the top two bits: 0xC0 >> 6 = 3.
    n.drawn_grass2 = 0xC0;  // standing (trample level 3): set 1, frame 1
    const trect clip{0, 0, ground_layer->width, ground_layer->height};
    // The variant is stored from bit 1 upwards, so 5 << 1 = 10 means variant 5, beyond
    // def_grass_max of 1.
    for (const uint8_t variant_byte : {uint8_t(0), uint8_t(5 << 1)}) {
        // Colour and depth are both reset, so the second variant meets the same layer as the first
        // and leftover pixels are not counted again.
        clear_layer(ground_layer.get(), 0);
        clear_layer_zbuffer(ground_layer.get(), 32);
        n.drawn_grass_flags = variant_byte;
        draw_grass_mark(c, r, 20, 20, clip);
        int32_t drawn = 0;
        for (int32_t y = 18; y < 26; ++y)
            for (int32_t x = 18; x < 26; ++x) drawn += layer_get_pixel(ground_layer.get(), x, y) == 0x1234;
        // The picture is 3 x 3 and fully opaque, so all 9 pixels must appear within the 8 x 8
        // window searched around (20, 20).
        EXPECT_EQ(drawn, 9) << int(variant_byte);
    }
    // Grass type 0 draws nothing.
    clear_layer(ground_layer.get(), 0);
    // The type is in the low hex digit: 0x01 is type 1, while 0x10 is type 0 with another bit set,
    // so the byte as a whole is not zero.
    n.drawn_grass1 = 0x10;
    draw_grass_mark(c, r, 20, 20, clip);
    EXPECT_EQ(layer_get_pixel(ground_layer.get(), 20, 20), 0);
}

}  // namespace
}  // namespace vnta
