// The minimap image: the scale, the hex patterns, the hex colours under the fog, the click, the
// markers and the rings.
#include "render/minimap.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/colour_packing.hpp"
#include "gfx/ui_definitions.hpp"
#include "sim/hits.hpp"
#include "sim/view_scroll.hpp"
#include "support/fake_clock.hpp"
#include "support/test_world.hpp"
#include "world/def_sides.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"

namespace vnta {
namespace {

// All slots get the same rectangle, so the area is w by h at (8, 8) whichever slot is looked up.
// The entry goes into the global table, which is why the tests clear layout_table afterwards.
void set_minimap_area(int32_t w, int32_t h) {
    tlayout_entry e;
    e.StyleCount = 1;
    for (auto& s : e.Slots) s = tlayout_slot{8, 8, w, h, true};
    layout_table.set("Minimap", e);
}

uint16_t pixel(int32_t x, int32_t y) { return layer_get_pixel(minimap.layer.get(), x, y); }

// A test world with the minimap made, the local player on side 1, fog on and every hex seen.
class Minimap : public ::testing::Test {
protected:
    explicit Minimap(int32_t w = 40, int32_t h = 40) : world_(w, h) {}
    void SetUp() override {
        // The pixel format, the side colours and the area are in place before the minimap is made,
        // so whatever init_minimap and reset_minimap derive from them starts from these values.
        display_565 = true;
        your_side = 1;
        fog_mode = 0;
        def_sides.sides[1].minimap_color = 0x0000C0;  // red 192
        def_sides.sides[2].minimap_color = 0xC00000;  // blue 192
        for_each_map_hex([](thex& h) { h.fog = fog_open; });
        set_minimap_area(160, 160);
        init_minimap();
        reset_minimap();
        // As just made: the terrain recolouring is five seconds away.
        minimap.last_recolor = minimap.last_redraw = platform::tick_count();
    }
    void TearDown() override {
        def_grounds.grounds[1].dummy_color = saved_ground_colour_;
        layout_table.clear();
        minimap.scale = 0;
    }
    // Members are initialised in this order, so the ground colour is read before the TestWorld is
    // built, and the world is built and destroyed while the fake clock exists.
    int32_t saved_ground_colour_ = def_grounds.grounds[1].dummy_color;
    void seen(pjednotka u) { u->seen_by[size_t(your_fog_side())] = 1; }
    test::FakeClock clock_;
    test::TestWorld world_;
};

// The expected scales agree with four times the area divided by the map size, the smaller of both
// directions, rounded down and kept within 1 to 8. For 80 x 100 in 160 x 160 that is min(8, 6.4) =
// 6; 160 hexes in 30 pixels give 0.75, raised to 1; 6 hexes in 160 pixels are cut to 8.
TEST(MinimapScale, FollowsTheMapAndTheArea) {
    struct Case {
        int32_t w, h, area_w, area_h, scale;
    } cases[] = {{80, 100, 160, 160, 6}, {160, 150, 30, 30, 1}, {6, 6, 160, 160, 8}, {64, 50, 64, 50, 4}};
    for (const Case& c : cases) {
        test::TestWorld world(c.w, c.h);
        set_minimap_area(c.area_w, c.area_h);
        init_minimap();
        reset_minimap();
        EXPECT_EQ(minimap.scale, c.scale) << c.w << " x " << c.h;
        EXPECT_TRUE(minimap.bounds.empty());
        layout_table.clear();
    }
    minimap.scale = 0;
}

TEST_F(Minimap, HalfScaleSkipsOddTerrainButDrawsShownUnits) {
    minimap.scale = 2;
    const int32_t y = 5;
    const int32_t x = map_geometry->hex_first_col[y] + 3;
    plot_minimap_hex(x, y, 0);
    EXPECT_TRUE(minimap.bounds.empty()) << "the terrain of an odd row is skipped";
    pjednotka u = world_.person(x, y, 1);
    seen(u);
    plot_minimap_hex(x, y, 0);
    // Each pair of rows shifts the columns by one, so v is the column with the slant taken out. In
    // row 5 the shift is (5 + 1) / 2 = 3, and at scale 2 the hex lands on image row 5 / 2 = 2.
    const int32_t v = x - (y + 1) / 2;
    EXPECT_EQ(pixel(v / 2, y / 2), minimap.side_colors[1]);
    EXPECT_EQ(minimap.bounds.min_x, v / 2);
    // A marker's fixed colour is drawn at every scale.
    plot_minimap_hex(x + 1, y, minimap.colors.cream);
    EXPECT_EQ(pixel((v + 1) / 2, y / 2), minimap.colors.cream);
}

TEST_F(Minimap, FogHalvesOrBlacksTheTerrain) {
    const int32_t x = 12, y = 10;
    thex& h = hex_rows[y][x];
    const uint16_t terrain = rgb_to_color16(200, 100, 40);
    minimap.terrain[size_t(y) * map_hex_columns + size_t(x)] = terrain;
    // Halving clears the lowest bit of each channel with 0xF7DE before the shift, so no bit slides
    // into the neighbouring channel: a channel of 25 becomes 12. In the last two rows expected is
    // not read, because with the fog off the enemy hides the terrain and its side colour is
    // checked instead.
    struct Case {
        uint8_t fog, area;
        uint8_t mode;
        uint16_t expected;
    } cases[] = {
        {fog_open, 0, 0, terrain},
        {fog_grey, 0, 0, uint16_t((terrain & 0xF7DE) >> 1)},
        {fog_black, 0, 0, 0},
        {fog_black, 1, 0, rgb_to_color16(127, 0, 0)},
        {fog_black, 0, 1, terrain},
        {fog_grey, 0, 1, terrain},
    };
    pjednotka enemy = world_.person(x, y, 2);  // not seen: never shown
    for (const Case& c : cases) {
        h.fog = c.fog;
        h.area_display = c.area;
        fog_mode = c.mode;
        const tminimaphexcolor hc = minimap_hex_color(x, y);
        if (c.mode != 0) {
            EXPECT_TRUE(hc.shown);
            EXPECT_EQ(hc.colour, minimap.side_colors[2]);
        } else {
            EXPECT_FALSE(hc.shown);
            EXPECT_EQ(hc.colour, c.expected) << int(c.fog) << " " << int(c.area);
        }
    }
    // 5-5-5 halves with its own mask.
    display_565 = false;
    fog_mode = 0;
    h.fog = fog_grey;
    h.area_display = 0;
    // The terrain word itself stays as packed above; only the mask changes, since 0x7BDE clears
    // the lowest bits of three five-bit channels.
    EXPECT_EQ(minimap_hex_color(x, y).colour, uint16_t((terrain & 0x7BDE) >> 1));
    display_565 = true;
    (void)enemy;
}

TEST_F(Minimap, UnitColours) {
    pjednotka own = world_.person(10, 10, 1);
    seen(own);
    EXPECT_EQ(minimap_hex_color(10, 10).colour, minimap.side_colors[1]);
    own->selected = 1;
    // A selected unit shows its side colour averaged with white: (192 + 255) / 2 = 223 for red and
    // (0 + 255) / 2 = 127 for the other two.
    const uint16_t half_white = rgb_to_color16(223, 127, 127);
    EXPECT_EQ(minimap_hex_color(10, 10).colour, half_white);
    own->hit_stamp = platform::tick_count();
    // A recent hit wins over the selection, but only in the lit phase of the blink; in the other
    // phase the selected colour returns, which makes the unit flash.
    minimap.blink = true;
    EXPECT_EQ(minimap_hex_color(10, 10).colour, minimap.colors.hit_red);
    minimap.blink = false;
    EXPECT_EQ(minimap_hex_color(10, 10).colour, half_white);
    minimap.blink = true;
    clock_.advance_ms(2001);
    EXPECT_EQ(minimap_hex_color(10, 10).colour, half_white) << "a hit shows for 2 s";
    // An enemy doing action 43 stays off even while seen; an own unit does not.
    pjednotka enemy = world_.person(14, 10, 2);
    seen(enemy);
    EXPECT_TRUE(minimap_hex_color(14, 10).shown);
    enemy->action = 43;
    EXPECT_FALSE(minimap_hex_color(14, 10).shown);
    own->action = 43;
    EXPECT_TRUE(minimap_hex_color(10, 10).shown);
    fog_mode = 1;
    EXPECT_TRUE(minimap_hex_color(14, 10).shown);
    // Crates by kind.
    fog_mode = 0;
    pjednotka crate = world_.crate(16, 12, 2);
    seen(crate);
    EXPECT_EQ(minimap_hex_color(16, 12).colour, minimap.colors.cream);
}

TEST_F(Minimap, PixelsOutsideTheImageAreDropped) {
    minimap_plot(300, 10, 0x1234);
    minimap_plot(-1, 10, 0x1234);
    minimap_plot(10, 200, 0x1234);
    EXPECT_TRUE(minimap.bounds.empty());
    minimap_plot(10, 20, 0x1234);
    minimap_plot(30, 40, 0x1234);
    EXPECT_EQ(minimap.bounds.min_x, 10);
    EXPECT_EQ(minimap.bounds.max_y, 40);
    // In marker mode the bounds act as a clip and do not grow: x = 5 lies left of 10 and is
    // dropped, while (20, 25) is inside and written.
    minimap.marker_mode = true;
    minimap_plot(5, 25, 0x4321);  // outside the bounds: not written
    minimap_plot(20, 25, 0x4321);
    minimap.marker_mode = false;
    EXPECT_EQ(pixel(5, 25), 0);
    EXPECT_EQ(pixel(20, 25), 0x4321);
    EXPECT_EQ(minimap.bounds.min_x, 10);
}

TEST_F(Minimap, ClickMovesTheViewOrNudgesTheMap) {
    // The share is the distance into the bounds over their size, held within 0 and 1: x = 25 of
    // 100 gives 0.25, y = 80 of 50 is cut to 1 and x = -20 is raised to 0. Half the view, 100 by
    // 50 pixels, is then taken off so the clicked spot is centred.
    minimap.bounds = {0, 0, 100, 50};
    view.width2 = 200;
    view.height2 = 100;
    const trect pb = map_geometry->pixel_bounds;
    struct Case {
        int32_t px, py;
        double ux, uy;  // the share of the map
    } cases[] = {{0, 0, 0, 0}, {50, 25, 0.5, 0.5}, {100, 50, 1, 1}, {-20, 80, 0, 1}, {25, 10, 0.25, 0.2}};
    for (const Case& c : cases) {
        // Pending scroll targets are set first, to see that a click cancels them: the unit becomes
        // 0 and the hex column -1.
        scroll_to_unit = 7;
        scroll_to_hex = {3, 4};
        minimap_click(c.px, c.py, true, 0);
        EXPECT_EQ(scroll_to_unit, 0);
        EXPECT_EQ(scroll_to_hex.x, -1);
        tview expected = view;
        expected.x = int32_t(std::nearbyint((pb.right - pb.left) * c.ux)) + pb.left - 100;
        expected.y = int32_t(std::nearbyint((pb.bottom - pb.top) * c.uy)) + pb.top - 50;
        // The unclamped origin goes through clamp_view_origin itself, so the expected values obey
        // the same map edges as the click. The second click then has to give this origin.
        view.x = expected.x;
        view.y = expected.y;
        clamp_view_origin();
        expected.x = view.x;
        expected.y = view.y;
        minimap_click(c.px, c.py, true, 0);
        EXPECT_EQ(view.x, expected.x) << c.px << "," << c.py;
        EXPECT_EQ(view.y, expected.y) << c.px << "," << c.py;
    }
    // Empty bounds: both shares are 0 through the safe division.
    minimap.bounds = {10, 10, 10, 10};
    minimap_click(40, 40, true, 0);
    tview at_origin = view;
    view.x = pb.left - 100;
    view.y = pb.top - 50;
    clamp_view_origin();
    EXPECT_EQ(at_origin.x, view.x);
    EXPECT_EQ(at_origin.y, view.y);
}

TEST_F(Minimap, FullRedrawBlinksAndRecoloursEveryFiveSeconds) {
    def_grounds.grounds[1].dummy_color = 0x204080;
    const bool blink = minimap.blink;
    EXPECT_TRUE(update_minimap(true));
    EXPECT_NE(minimap.blink, blink);
    EXPECT_FALSE(minimap.bounds.empty());
    clock_.advance_ms(200);
    EXPECT_FALSE(update_minimap(false));
    clock_.advance_ms(400);
    EXPECT_TRUE(update_minimap(false));
    // The recolouring takes the whole call.
    clock_.advance_ms(5000);
    // By now 5600 ms lie behind the stamp set by the fixture, and an unchanged blink tells the
    // recolouring call from a redraw.
    const bool before = minimap.blink;
    redraw_minimap(0, 0, 0);
    EXPECT_EQ(minimap.blink, before);
    EXPECT_NE(minimap.terrain[size_t(10) * map_hex_columns + 12], 0);
}

TEST_F(Minimap, TerrainColours) {
    def_grounds.grounds[1].dummy_color = 0x204080;  // r 128, g 64, b 32
    thex& h = hex_rows[10][12];
    h.slope = 0;
    int32_t nx = 0, ny = 0;
    hex_to_node(12, 10, nx, ny);
    tnode& n = node_rows[ny][nx];
    // Grass is mixed in eighths: grass1 = 4 gives (4 * 128 + 4 * 80) / 8 = 104 for red, a grass2
    // of 0 halves the weight to 2, and 9 is cut to 8, leaving the pure grass colour. The slope
    // byte holds the steepness times 8 plus the direction, so 5 * 8 + 3 is steepness 5 in
    // direction 3 and darkens red to 128 * 67 / 100 = 85.
    struct Case {
        uint8_t grass1, grass2, slope;
        uint8_t r, g, b;
    } cases[] = {
        {0, 255, 0, 128, 64, 32},
        {4, 255, 0, (4 * 128 + 4 * 80) / 8, (4 * 64 + 4 * 112) / 8, (4 * 32 + 4 * 8) / 8},
        {4, 0, 0, (6 * 128 + 2 * 80) / 8, (6 * 64 + 2 * 112) / 8, (6 * 32 + 2 * 8) / 8},  // trampled: halved
        {9, 255, 0, 80, 112, 8},
        {0, 255, 3 * 8 + 0, 128 * 130 / 100, 64 * 130 / 100, 32 * 130 / 100},  // f = 60 * 3 / 6 + 100
        {0, 255, 5 * 8 + 3, 128 * 67 / 100, 64 * 67 / 100, 32 * 67 / 100},    // -40 * 5 / 6 = -33
        {0, 255, 5 * 8 + 6, 128, 64, 32},                                       // direction 6: unshaded
    };
    for (const Case& c : cases) {
        n.drawn_grass1 = c.grass1;
        n.drawn_grass2 = c.grass2;
        h.slope = c.slope;
        recolor_minimap_terrain();
        EXPECT_EQ(minimap.terrain[size_t(10) * map_hex_columns + 12], rgb_to_color16(c.r, c.g, c.b)) << int(c.slope);
    }
}

TEST_F(Minimap, EnginesOfXenoriteAreMarkedBehindTheVehicle) {
    test::TestWorld::research(1, 19);
    side_state[1].has_xenorium_lab = 1;
    test::VehicleMake make;
    make.engine = 3;
    pjednotka v = world_.vehicle(20, 20, 1, 2, make);  // facing direction 1: (+1, 0)
    // The value 9 is a marker of the test: it shows whether the redraw writes the byte, as 2 is
    // expected only when the unseen vehicle is marked.
    v->detection = 9;
    minimap.scale = 4;
    redraw_minimap(0, 0, 0);
    EXPECT_EQ(v->detection, 2);
    int32_t px = 0, py = 0;
    hex_to_minimap(19, 20, px, py);
    EXPECT_EQ(pixel(px, py), minimap.colors.pale_green);
    // With the fog off no unit is marked and no byte changes.
    fog_mode = 1;
    v->detection = 9;
    redraw_minimap(0, 0, 0);
    EXPECT_EQ(v->detection, 9);
    fog_mode = 0;
    // In sight: no marker, its byte as it was.
    seen(v);
    v->detection = 9;
    redraw_minimap(0, 0, 0);
    EXPECT_EQ(v->detection, 9);
    EXPECT_NE(pixel(px, py), minimap.colors.pale_green);
}

TEST_F(Minimap, OnlyTheDepositsBeforeTheFirstWarning) {
    minimap.scale = 4;
    // A mark is stored per fog group, not per side, so it is filed under the group of side 1.
    const int32_t fog_group = side_fog[1];
    auto mark = [&](int32_t i, int32_t x, int32_t y, uint8_t kind) {
        map_marks[size_t(i)] = tmapmark{};
        map_marks[size_t(i)].x = x;
        map_marks[size_t(i)].y = y;
        map_marks[size_t(i)].kind = kind;
        map_marks[size_t(i)].seen_by[size_t(fog_group)] = 1;
    };
    mark(1, 10, 10, mark_oil);
    mark(2, 12, 10, mark_xenorium);
    mark(3, 14, 10, 5);  // a building warning
    mark(4, 16, 10, mark_oil);
    // Marks are counted from 1, so a count of 4 covers the slots 1 to 4. The pass stops at the
    // warning in slot 3, and the oil in slot 4 leaves its pixel at 0.
    map_mark_count = 4;
    draw_minimap_markers();
    int32_t px = 0, py = 0;
    hex_to_minimap(10, 10, px, py);
    EXPECT_EQ(pixel(px, py), minimap.colors.cream);
    hex_to_minimap(12, 10, px, py);
    EXPECT_EQ(pixel(px, py), minimap.colors.pale_green);
    hex_to_minimap(16, 10, px, py);
    EXPECT_EQ(pixel(px, py), 0);
    map_mark_count = 0;
}

class MinimapRings : public Minimap {
protected:
    void SetUp() override {
        Minimap::SetUp();
        minimap.scale = 4;
        update_minimap(true);  // bounds over the whole map
        game_tick = 1000;
        minimap.ring_tick = game_tick;
        side_state[1].arrival_seen = 1;
    }
    std::vector<tminimapring> rings_now() {
        bool changed = true;  // no partial redraws: a full redraw came in this frame
        draw_minimap_rings(changed);
        return last_minimap_rings();
    }
};

TEST_F(MinimapRings, LandingRingOfACrateInSight) {
    pjednotka crate = world_.crate(15, 15, 1);
    hex_sight_count(15, 15, size_t(your_fog_side())) = 1;
    struct Case {
        int32_t ahead;
        bool ring;
        bool olive;
    } cases[] = {{45, true, true}, {15, true, false}, {30, false, false}, {61, false, false}};
    for (const Case& c : cases) {
        crate->arrival_tick = game_tick + c.ahead;
        const auto rings = rings_now();
        ASSERT_EQ(rings.size(), c.ring ? 1u : 0u) << c.ahead;
        if (!c.ring) continue;
        EXPECT_DOUBLE_EQ(rings[0].radius, 2.5);
        EXPECT_EQ(rings[0].colour, c.olive ? minimap.colors.olive : minimap.colors.yellow);
    }
    // Out of sight and without the technology: none.
    hex_sight_count(15, 15, size_t(your_fog_side())) = 0;
    crate->arrival_tick = game_tick + 45;
    EXPECT_TRUE(rings_now().empty());
}

TEST_F(MinimapRings, EarlyRingOfACrate) {
    pjednotka crate = world_.crate(15, 15, 1);
    // The centre is the crate's hex plus this offset: (15 + 2, 15 - 1) = (17, 14). No sight is set
    // for the hex here; the technology and the computer lab give the early ring instead.
    crate->crate_dx = 2;
    crate->crate_dy = -1;
    test::TestWorld::research(1, 9);
    side_state[1].has_computer_lab = 1;
    crate->arrival_tick = game_tick + 300;
    auto rings = rings_now();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].colour, minimap.colors.magenta);
    EXPECT_GE(rings[0].radius, 4.0);
    EXPECT_LE(rings[0].radius, 12.0);
    EXPECT_EQ(rings[0].x, 17);
    EXPECT_EQ(rings[0].y, 14);
    crate->arrival_tick = game_tick + 526;
    EXPECT_TRUE(rings_now().empty());
}

TEST_F(MinimapRings, XenoriteExplosionGrowsEveryFifthTick) {
    side_state[1].hit24_pending = 1;
    thit* hit = new_hit();
    hit->kind = 24;
    hit->x = 20;
    hit->y = 20;
    // The radius is (125 - t) / 5, so t = 100 gives 5 and t = 50 gives 15. The values 99, 24 and 3
    // are no multiples of 5, and t = 5 would reach 24, where the ring ends.
    for (int32_t t : {100, 99, 50, 24, 5, 3}) {
        hit->due = t;
        bool changed = false;
        minimap.ring_tick = game_tick;
        draw_minimap_rings(changed);
        const auto& rings = last_minimap_rings();
        if (t % 5 == 0 && t > 5) {
            ASSERT_EQ(rings.size(), 1u) << t;
            EXPECT_DOUBLE_EQ(rings[0].radius, (125.0 - t) / 5.0);
            EXPECT_TRUE(changed);
        } else {
            EXPECT_TRUE(rings.empty()) << t;  // between the steps, and at radius 24 and more
        }
    }
    free_pending_hits();
}

TEST_F(MinimapRings, AtMostThirtyRings) {
    for (int32_t i = 0; i < 40; ++i) add_minimap_ring(5, 5, 1, 1.0);
    EXPECT_EQ(last_minimap_rings().size(), 30u);
    // A ring is drawn inside the bounds only, at least one pixel wide.
    draw_minimap_ring(10, 10, 0x5555, 0.01);
    int32_t cx = 0, cy = 0;
    hex_to_minimap(10, 10, cx, cy);
    EXPECT_EQ(pixel(cx - 1, cy), 0x5555);
    EXPECT_FALSE(minimap.marker_mode);
}

}  // namespace
}  // namespace vnta
