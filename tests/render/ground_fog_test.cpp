// The fog of war on the ground: the fast paths and the split of ground copies, the map border,
// the cell shapes and their sharing, the table limit, one mask as a dump and whole frames as
// goldens.
#include "render/ground_fog.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "gfx/colour_packing.hpp"
#include "gfx/view_colour_tables.hpp"
#include "render/ground_pass.hpp"
#include "render/screen_sectors.hpp"
#include "sim/terrain_heights.hpp"
#include "support/golden_image.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// The colour depends on the map pixel alone, so a test can work out what a copied pixel must show
// without reading the ground layer. Map pixel (10, 20) gives red 64 + 30 = 94, green 96 + 100 =
// 196 and blue 40 + 30 = 70. Blue stays within 40..103, since masking with 63 never gives a
// negative number, and that keeps painted ground apart from the black of the fog.
uint16_t ground_colour(int32_t mx, int32_t my) {
    return rgb_to_color16(uint8_t(64 + (mx * 3) % 160), uint8_t(96 + (my * 5) % 128), uint8_t(40 + ((mx + my) & 63)));
}

// A 16 x 12 map with gentle hills, its screen sectors and fog cells, a ground layer painted with
// a pattern of the map pixel (depth 40 + a little) and an object layer, under a view that
// reaches past the map's top-left corner.
class GroundFog : public ::testing::Test {
protected:
    // The steps build on each other: hex heights come before node heights, node heights before the
    // fog cells, and the view before the ground layer painted from it. Tests that change node
    // heights later must build the fog cells again; tests that only change the fog rebuild
    // nothing.
    void SetUp() override {
        display_565 = true;
        saved_view_ = view;
        saved_fog_mode_ = fog_mode;
        fog_mode = 0;
        map_ = create_map(16, 12);
        // Heights, and the outermost ring marked as the terrain preparation marks it.
        for_each_hex([&](thex& h, int32_t x, int32_t y) {
            h.height = uint8_t((x * 3 + y * 5) % 7);
            const bool ring = y == map_->first_hex_row || y == map_->last_hex_row || x == map_->hex_first_col[size_t(y)] ||
                              x == map_->hex_last_col[size_t(y)];
            h.hex_kind = ring ? 4 : 1;
        });
        compute_node_heights();
        set_fog([](int32_t, int32_t) { return 0; });
        build_screen_sectors();
        build_fog_cell_descriptors();
        build_view_colour_tables();
        view = tview{};
        view.width1 = view.width2 = 496;
        view.height1 = view.height2 = 352;
        // With the offsets of 24 and 16 the map's top-left corner falls on layer position (24,
        // 16), which leaves a strip of off-map pixels along the top and left edges.
        view.x = map_->pixel_bounds.left - 24;
        view.y = map_->pixel_bounds.top - 16;
        recreate_ground_layer();
        // The float layer is fresh (no scroll): its raw rows are the logical ones.
        for (int32_t y = 0; y < ground_layer->height; ++y) {
            uint16_t* row = raw_row(ground_layer->pixels, y);
            uint16_t* z = raw_row(ground_layer->zplane(), y);
            for (int32_t x = 0; x < ground_layer->width; ++x) {
                row[x] = ground_colour(view.x + x, view.y + y);
                // Depths cycle through 40, 41 and 42, so a depth taken from the next column or the
                // next row shows up as a different value.
                z[x] = uint16_t(40 + (x + y) % 3);
            }
        }
        layer_ = create_layer_zbuffer(view.width2, view.height2, "obj");
        ground_fog_stats = {};
    }
    void TearDown() override {
        free_fog_cell_descriptors();
        free_screen_sectors();
        free_layer(ground_layer);
        // This frees whatever map_ points to now, so a test that swaps the map has to free the old
        // one and store the new one in map_. The object layer needs no call, as its unique_ptr
        // owns it.
        free_map(map_);
        view = saved_view_;
        fog_mode = saved_fog_mode_;
    }
    template <class F>
    void for_each_hex(F f) {
        // Each row has its own column range. The callback gets the hex by reference, so it can
        // write to it, and its coordinates as x, y although hex_rows is indexed row first.
        for (int32_t y = map_->first_hex_row; y <= map_->last_hex_row; ++y)
            for (int32_t x = map_->hex_first_col[size_t(y)]; x <= map_->hex_last_col[size_t(y)]; ++x) f(hex_rows[y][x], x, y);
    }
    // Every hex's fog byte from a state 0 in sight, 1 seen before, 2 never seen.
    void set_fog(const std::function<int32_t(int32_t, int32_t)>& state) {
        for_each_hex([&](thex& h, int32_t x, int32_t y) {
            const int32_t s = state(x, y);
            // Any state other than 0 or 1 ends up as never seen.
            h.fog = s == 0 ? fog_open : s == 1 ? fog_grey : fog_black;
        });
    }
    // The pitch counts bytes and both planes hold 16-bit values, hence the half. The scroll is not
    // considered, so the result is the logical row only while the layer is unscrolled.
    static uint16_t* raw_row(uint16_t* plane, int32_t y) { return plane + size_t(y) * size_t(ground_layer->pitch / 2); }
    int64_t copies() const {
        // A split is not counted here, but its quarters are: one rectangle split once adds 1 to
        // splits and 4 to this sum.
        return ground_fog_stats.plain + ground_fog_stats.dimmed + ground_fog_stats.black + ground_fog_stats.masked;
    }
    // Turns a map point into a layer position by taking off the view's origin. Nothing is checked,
    // so the point must lie inside the view.
    uint16_t shown(int32_t mx, int32_t my) const { return layer_row(layer_.get(), my - view.y)[mx - view.x]; }
    // A map point well inside hex (x, y).
    static void hex_point(int32_t x, int32_t y, int32_t& mx, int32_t& my) { hex_screen_xy(x, y, mx, my); }

    tmapgeometry* map_ = nullptr;
    std::unique_ptr<tlayer> layer_;
    tview saved_view_;
    uint8_t saved_fog_mode_ = 0;
};

TEST_F(GroundFog, WithFogOffEveryRectangleIsCopiedPlainlyBorderSectorsIncluded) {
    // Neighbouring hexes differ in state, so the rectangles below are far from uniform and only
    // fog_mode can make their copies plain.
    set_fog([](int32_t x, int32_t y) { return (x + y) % 3; });
    fog_mode = 2;
    trect v;
    get_view_rect(v);
    copy_ground_with_fog(v, layer_.get());
    const trect quarter{v.left, v.top, v.left + 100, v.top + 80};  // a border corner
    copy_ground_with_fog(quarter, layer_.get());
    // One count for each call: even the whole view of 496 x 352, over 150 both ways, stays in one
    // piece. The equal total from copies() rules out the other paths.
    EXPECT_EQ(ground_fog_stats.plain, 2);
    EXPECT_EQ(copies(), 2);
    for (int32_t y = 0; y < layer_->height; y += 7)
        for (int32_t x = 0; x < layer_->width; x += 5) {
            ASSERT_EQ(layer_row(layer_.get(), y)[x], raw_row(ground_layer->pixels, y)[x]) << x << " " << y;
            ASSERT_EQ(layer_zrow(layer_.get(), y)[x], raw_row(ground_layer->zplane(), y)[x]);
        }
}

TEST_F(GroundFog, AMixedRectangleOverOneHundredFiftyBothWaysIsSplitIntoQuartersOnce) {
    // Hex columns alternate between in sight and seen before, so rectangles of this size hold both
    // states and cannot take a uniform path.
    set_fog([](int32_t x, int32_t) { return x % 2; });
    int32_t mx = 0, my = 0;
    hex_point(7, 6, mx, my);
    // The limit of 150 is exclusive and both sides must pass it: 151 x 151 splits, 150 x 300 does
    // not. The quarters of 151 x 151 are about 76 pixels a side, below the limit themselves, which
    // gives 1 split and 4 copies.
    const struct {
        int32_t width, height;
        int64_t splits, copies;
    } cases[] = {{151, 151, 1, 4}, {150, 300, 0, 1}, {300, 150, 0, 1}, {150, 150, 0, 1}};
    for (const auto& c : cases) {
        // The counters add up over calls, so each case starts from zero.
        ground_fog_stats = {};
        copy_ground_with_fog(trect{mx - 75, my - 75, mx - 75 + c.width, my - 75 + c.height}, layer_.get());
        EXPECT_EQ(ground_fog_stats.splits, c.splits) << c.width << " x " << c.height;
        EXPECT_EQ(copies(), c.copies) << c.width << " x " << c.height;
    }
}

TEST_F(GroundFog, UniformRectanglesTakeTheFastPathsABorderSectorGoesThroughTheMask) {
    int32_t mx = 0, my = 0;
    hex_point(8, 6, mx, my);
    const trect inner{mx - 20, my - 20, mx + 20, my + 20};
    // The last member is a pointer to the counter that the state must raise, which lets one loop
    // body check three different paths.
    const struct {
        int32_t state;
        uint16_t expected;
        int64_t tgroundfogstats::*path;
    } cases[] = {{0, ground_colour(mx, my), &tgroundfogstats::plain},
                 {1, dim_table[ground_colour(mx, my)], &tgroundfogstats::dimmed},
                 {2, 0, &tgroundfogstats::black}};
    for (const auto& c : cases) {
        set_fog([&](int32_t, int32_t) { return c.state; });
        ground_fog_stats = {};
        copy_ground_with_fog(inner, layer_.get());
        EXPECT_EQ(ground_fog_stats.*c.path, 1) << c.state;
        EXPECT_EQ(shown(mx, my), c.expected) << c.state;
        // Depth is compared in every state, black included: the fog changes the colour, while the
        // ground's depth still reaches the object layer unchanged.
        EXPECT_EQ(layer_zrow(layer_.get(), my - view.y)[mx - view.x], raw_row(ground_layer->zplane(), my - view.y)[mx - view.x]);
    }
    // All in sight, but the rectangle meets the map's edge: the mask keeps off-map pixels black.
    set_fog([](int32_t, int32_t) { return 0; });
    ground_fog_stats = {};
    const trect& b = map_->pixel_bounds;
    // The view begins 24 left of and 16 above the map, so this rectangle starts at layer position
    // (4, 0). It is 140 wide, under the split limit, and so counts as one masked copy instead of
    // four.
    copy_ground_with_fog(trect{b.left - 20, b.top - 16, b.left + 120, b.top + 200}, layer_.get());
    EXPECT_EQ(ground_fog_stats.masked, 1);
    EXPECT_EQ(shown(b.left - 10, b.top - 10), 0);
    int32_t hx = 0, hy = 0;
    hex_point(3, 3, hx, hy);
    EXPECT_EQ(shown(hx, hy), ground_colour(hx, hy));
}

TEST_F(GroundFog, NodesOfEqualHeightDifferencesShareOneDescriptor) {
    // A flat map: one shape per node kind.
    for (int32_t r = map_->first_node_row; r <= map_->last_node_row; ++r)
        for (int32_t c = map_->node_first_col[size_t(r)]; c <= map_->node_last_col[size_t(r)]; ++c) node_rows[r][c].height = 0;
    // Descriptors are derived from the node heights, so changing those has no effect on the table
    // until it is built again.
    build_fog_cell_descriptors();
    EXPECT_LE(fog_cell_descriptors().size(), 5u);
    // A plateau lifted by 20: its inner nodes keep the flat shapes, its rim gets new ones.
    int32_t cc = 0, cr = 0;
    hex_center_node(8, 6, cc, cr);
    // Inside the plateau neighbours differ by 20 - 20 = 0, just as on the flat ground at 0, while
    // across its rim they differ by 20. The comparisons below rest on that.
    for (int32_t r = cr - 3; r <= cr + 3; ++r)
        for (int32_t c = cc - 3; c <= cc + 3; ++c) node_rows[r][c].height = 20;
    build_fog_cell_descriptors();
    int32_t fc = 0, fr = 0;
    hex_center_node(3, 3, fc, fr);
    for (size_t j = 0; j < 7; ++j) {
        const int32_t dc = hex_dx[j], dr = hex_dy[j];
        EXPECT_EQ(fog_cell_of(cc + dc, cr + dr), fog_cell_of(fc + dc, fr + dr)) << j;
        // Two nodes without a descriptor would also compare equal, so the index must be at least 0
        // for the match to mean a shared shape.
        EXPECT_GE(fog_cell_of(cc + dc, cr + dr), 0);
    }
    // A node on the plateau's rim has a shape of its own.
    for (size_t j = 0; j < 7; ++j) EXPECT_NE(fog_cell_of(cc, cr - 3), fog_cell_of(fc + hex_dx[j], fr + hex_dy[j])) << j;
    EXPECT_GT(fog_cell_descriptors().size(), 5u);
}

TEST_F(GroundFog, AMapOfMoreThanOneThousandShapesLeavesTheRestBlack) {
    free_map(map_);
    map_ = create_map(40, 30);
    uint32_t seed = 12345;
    for (int32_t r = map_->first_node_row; r <= map_->last_node_row; ++r)
        for (int32_t c = map_->node_first_col[size_t(r)]; c <= map_->node_last_col[size_t(r)]; ++c) {
            // The fixed seed and wrapping unsigned arithmetic give the same heights on every run.
            // The bits from 16 upwards, modulo 120, yield heights 0..119, varied enough to
            // overfill the table.
            seed = seed * 1103515245u + 12345u;
            node_rows[r][c].height = uint8_t((seed >> 16) % 120);
        }
    build_fog_cell_descriptors();
    EXPECT_EQ(fog_cell_descriptors().size(), size_t(fog_cell_limit));
    // Nodes of unset kind are passed over in the count. The last node found without a shape stays
    // in nc and nr for the mask check.
    int32_t without = 0, nc = 0, nr = 0;
    for (int32_t r = map_->first_node_row; r <= map_->last_node_row; ++r)
        for (int32_t c = map_->node_first_col[size_t(r)]; c <= map_->node_last_col[size_t(r)]; ++c)
            if (node_rows[r][c].kind != node_kind_unset && fog_cell_of(c, r) < 0) {
                ++without;
                nc = c;
                nr = r;
            }
    // With no such node nc and nr would still be 0 and the check below would look at an arbitrary
    // place, so the test stops here.
    ASSERT_GT(without, 0);
    // Such a node's pixels keep the fill: black.
    const int32_t x = node_screen_x(nc, nr), y = node_screen_y(nc, nr);
    // The right and bottom edges are exclusive, so this covers 2 x 2 pixels around the node: the
    // four mask bytes read below, each expected to hold 2, never seen.
    const trect r{x - 1, y - 1, x + 1, y + 1};
    std::vector<uint8_t> buffer;
    build_fog_mask(r, buffer);
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(buffer[k], 2);
}

std::string mask_dump(const uint8_t* mask) {
    std::string out;
    for (int32_t y = -20; y <= 20; ++y) {
        for (int32_t x = -7; x <= 7; ++x) out.push_back(char('0' + mask[fog_mask_index(x, y)]));
        out.push_back('\n');
    }
    return out;
}

::testing::AssertionResult matches_golden_text(const std::string& name, const std::string& text) {
    const auto file = VNTA_GOLDEN_DIR / (name + ".txt");
    // With the variable set to a non-empty value the text is written and the check passes without
    // comparing anything.
    if (const char* update = std::getenv("VNTA_UPDATE_GOLDEN"); update && *update) {
        std::ofstream(file, std::ios::binary) << text;
        return ::testing::AssertionSuccess();
    }
    // A golden file that cannot be opened leaves the expected text empty, so the comparison fails
    // for any real dump. Binary mode on both sides keeps line ends byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " differs:\n" << text;
}

TEST_F(GroundFog, CodeTwoOneZeroIsGreyWithTheSightTowardsTheThirdHexAndBlackTowardsTheFirst) {
    // A corner of kind 1 on flat ground: its first hex lies below, the second upper left, the
    // third upper right.
    for (int32_t r = map_->first_node_row; r <= map_->last_node_row; ++r)
        for (int32_t c = map_->node_first_col[size_t(r)]; c <= map_->node_last_col[size_t(r)]; ++c) node_rows[r][c].height = 0;
    int32_t cc = 0, cr = 0;
    hex_center_node(8, 6, cc, cr);
    ASSERT_EQ(node_rows[cr - 1][cc].kind, node_corner_1);
    // The shape comes straight from the current heights, so it needs no table. The table still
    // holds the hilly map's cells until it is rebuilt further down.
    const fog_cell_descriptor d = fog_cell_shape_of_node(cc, cr - 1);
    EXPECT_EQ(d.rect, (trect{-7, -6, 7, 3}));
    std::array<uint8_t, fog_mask_bytes> mask{};
    shape_fog_mask(d, 2, 1, 0, mask.data());
    EXPECT_EQ(mask[fog_mask_index(5, -4)], 0) << "upper right: in sight";
    EXPECT_EQ(mask[fog_mask_index(0, 2)], 2) << "below: never seen";
    EXPECT_EQ(mask[fog_mask_index(-5, -4)], 1) << "upper left: seen before";
    EXPECT_TRUE(matches_golden_text("fog_mask_210", mask_dump(mask.data())));
    // The table holds the same mask for the node.
    build_fog_cell_descriptors();
    const fog_cell_descriptor& shared = fog_cell_descriptors()[size_t(fog_cell_of(cc, cr - 1))];
    EXPECT_EQ(std::memcmp(shared.masks[fog_mask_slot(2, 1, 0)].get(), mask.data(), fog_mask_bytes), 0);
    // When all three hexes share a state no mask is stored, so users of the table must expect a
    // null slot there.
    EXPECT_EQ(shared.masks[fog_mask_slot(1, 1, 1)], nullptr);
}

TEST_F(GroundFog, FramesAllInSightHalfSeenBeforeAndABlackBand) {
    // In the half-seen frame hex (5, 0) gives 10 < 12 and is seen before, while (8, 2) gives 14
    // and is in sight. In the band frame the row is tested first, so hex (10, 5) is black even
    // though its column alone would make it seen before.
    const struct {
        const char* name;
        std::function<int32_t(int32_t, int32_t)> state;
    } frames[] = {
        {"ground_fog_all_in_sight", [](int32_t, int32_t) { return 0; }},
        {"ground_fog_half_seen", [](int32_t x, int32_t y) { return 2 * x - y < 12 ? 1 : 0; }},
        {"ground_fog_black_band", [](int32_t x, int32_t y) { return y >= 4 && y <= 6 ? 2 : x > 9 ? 1 : 0; }},
    };
    trect v;
    get_view_rect(v);
    for (const auto& f : frames) {
        set_fog(f.state);
        // Fogged black is 0, so a white underlay makes pixels that the copy failed to write stand
        // out in the image.
        clear_layer(layer_.get(), 0xFFFF);
        copy_ground_with_fog(v, layer_.get());
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, f.name, test::golden_image_of(*layer_, true))) << f.name;
    }
}

}  // namespace
}  // namespace vnta
