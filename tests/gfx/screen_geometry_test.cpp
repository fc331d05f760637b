/*
 * Checks the conversions between hexes, grid nodes, map pixels and view pixels on a small 6 by 6
 * map. Positions start from a flat formula, and the height of a node then lifts it up the screen
 * unless flat_view is set. The functions read global state, namely the current map, node_rows,
 * view and the fog settings, which the tests change directly and the fixture puts back. Later
 * tests cover map membership, shared sight, scaling from the small grid and the inconsistency
 * report.
 */
#include "world/screen_geometry.hpp"

#include <gtest/gtest.h>

#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/sim_globals.hpp"
#include "platform/program_profile.hpp"

namespace vnta {
namespace {

class ScreenGeometry : public ::testing::Test {
protected:
    // Created anew for each test. A test that frees the map early must set this to null, or
    // TearDown would free the same map twice.
    tmapgeometry* map = nullptr;
    void SetUp() override { map = create_map(6, 6); }
    // Node heights are not reset here; the tests count on create_map to start with level ground.
    void TearDown() override {
        free_map(map);
        flat_view = false;
        view = tview{};
        fog_mode = 2;
        your_side = 0;
        side_fog = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    }
};

TEST_F(ScreenGeometry, Positions) {
    EXPECT_EQ(node_screen_x(1, 7), 0);
    int32_t x = -1, y = -1;
    hex_screen_xy_flat(0, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    hex_screen_xy_flat(3, 2, x, y);
    // One column is 28 pixels to the right. One row is 18 down and 14 to the left, so hex (3, 2)
    // lies at x = 84 - 28 = 56 and y = 36.
    EXPECT_EQ(x, 3 * 28 - 2 * 14);
    EXPECT_EQ(y, 36);
    hex_center_node(0, 0, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    node_screen_xy(1, 1, x, y);  // centre of hex (0, 0)
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Every hex centre lies on its centre node, also when the node is raised.
    node_rows[5][3].height = 9;  // centre of hex (2, 2)
    for (int32_t row = 0; row < 6; ++row) {
        // The rows of the map are staggered, so each has its own first and last column.
        for (int32_t col = map->hex_first_col[row]; col <= map->hex_last_col[row]; ++col) {
            int32_t hx = 0, hy = 0, nc = 0, nr = 0, nx = 0, ny = 0;
            hex_screen_xy(col, row, hx, hy);
            hex_center_node(col, row, nc, nr);
            node_screen_xy(nc, nr, nx, ny);
            EXPECT_EQ(hx, nx);
            EXPECT_EQ(hy, ny);
        }
    }
    // The row shift cancels half of the column step, 56 - 28 = 28, and the height of 9 lifts the
    // hex from y 36 to 27.
    hex_screen_xy(2, 2, x, y);
    EXPECT_EQ(x, 28);
    EXPECT_EQ(y, 36 - 9);
}

// The checked forms take any coordinates: off the map (or with no map) they give the flat
// position and box and false, on the map what the plain forms give and true.
TEST_F(ScreenGeometry, CheckedFormsTakeAnyHex) {
    node_rows[5][3].height = 9;  // centre of hex (2, 2)
    node_rows[4][3].height = 4;  // the top corner of hex (2, 2)
    for (int32_t row = 0; row < 6; ++row) {
        for (int32_t col = map->hex_first_col[row]; col <= map->hex_last_col[row]; ++col) {
            int32_t x = 0, y = 0, cx = 0, cy = 0;
            hex_screen_xy(col, row, x, y);
            EXPECT_TRUE(hex_screen_xy_checked(col, row, cx, cy));
            EXPECT_EQ(cx, x);
            EXPECT_EQ(cy, y);
            trect plain, checked;
            // The plain form takes 16-bit coordinates, hence the casts; the checked form takes
            // full 32-bit ones.
            hex2rect(static_cast<int16_t>(col), static_cast<int16_t>(row), plain);
            EXPECT_TRUE(hex2rect_checked(col, row, checked));
            EXPECT_EQ(checked, plain);
        }
    }
    const int32_t big = 2147483647;
    struct Case {
        int32_t col, row;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, -1}, Case{6, 6}, Case{100, 3}, Case{big, -big - 1}, Case{-big - 1, big}}) {
        int32_t x = 1, y = 1;
        EXPECT_FALSE(hex_screen_xy_checked(c.col, c.row, x, y)) << c.col << " " << c.row;
        // The expected value is computed in 64 bits and cut to 32, so the function must wrap on
        // overflow. For the largest column with the smallest row the sum is 42 * 2^31 - 28, which
        // wraps to -28.
        EXPECT_EQ(x, static_cast<int32_t>(static_cast<uint32_t>(int64_t(c.col) * 28 - int64_t(c.row) * 14)));
        EXPECT_EQ(y, static_cast<int32_t>(static_cast<uint32_t>(int64_t(c.row) * 18)));
        trect r;
        EXPECT_FALSE(hex2rect_checked(c.col, c.row, r));
        EXPECT_EQ(r.right - r.left, 28);
    }
    trect r;
    EXPECT_FALSE(hex2rect_checked(3, -1, r));
    // The flat centre is x = 84 + 14 = 98 and y = -18, and the box reaches 14 pixels sideways and
    // 12 up and down.
    EXPECT_EQ(r, (trect{3 * 28 + 14 - 14, -18 - 12, 3 * 28 + 14 + 14, -18 + 12}));
    free_map(map);
    map = nullptr;
    int32_t x = 0, y = 0;
    EXPECT_FALSE(hex_screen_xy_checked(2, 2, x, y));  // no map at all
    EXPECT_EQ(y, 36);
    EXPECT_FALSE(hex2rect_checked(2, 2, r));
    // The raised nodes no longer count: without a map the box is the flat one.
    EXPECT_EQ(r, (trect{28 - 14, 36 - 12, 28 + 14, 36 + 12}));
}

TEST_F(ScreenGeometry, HexAndNodeBoxes) {
    trect r;
    hex2rect(0, 0, r);
    EXPECT_EQ(r, (trect{-14, -12, 14, 12}));
    node_rows[0][1].height = 10;  // top corner of hex (0, 0)
    hex2rect(0, 0, r);
    EXPECT_EQ(r, (trect{-14, -22, 14, 12}));
    node_rows[2][1].height = 30;  // bottom corner: lifted above the lower-left and right corners
    hex2rect(0, 0, r);
    // The raised bottom corner is now at 12 - 30 = -18, so the lowest points are the two lower
    // side corners at y = 6. The box must look at all corners and not just at the top and bottom
    // ones.
    EXPECT_EQ(r.bottom, 6);
    flat_view = true;
    hex2rect(0, 0, r);
    EXPECT_EQ(r, (trect{-14, -12, 14, 12}));
    flat_view = false;

    node2rect(1, 1, r);
    EXPECT_EQ(r, (trect{-30, -45, 30, 20}));
    r = trect{1, 2, 3, 4};
    try {
        // The output is set to the empty rectangle before the exception leaves, so a caller that
        // catches it does not go on with the old 1, 2, 3, 4.
        node2rect(0, 5, r);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "node2rect, bad node!");
    }
    EXPECT_TRUE(rect_is_empty(r));
}

TEST_F(ScreenGeometry, HexBoxInViewPixels) {
    view = tview{100, 50, 0, 0, 640, 480};
    node_rows[0][1].height = 10;  // hex (0, 0)'s top corner
    // The map box with its raised top, (-14, -22, 14, 12), less the view origin (100, 50).
    EXPECT_EQ(hex_view_rect(0, 0), (trect{-114, -72, -86, -38}));
    EXPECT_EQ(hex_view_rect(2, 1), (trect{28 - 100, 6 - 50, 56 - 100, 30 - 50}));
    EXPECT_EQ(hex_view_rect(-5, 300), (trect{-140 - 4200 - 100 - 14, 5400 - 12 - 50, -140 - 4200 - 100 + 14, 5400 + 12 - 50}))
        << "off the map: flat";
    flat_view = true;
    EXPECT_EQ(hex_view_rect(0, 0), (trect{-114, -62, -86, -38}));
}

TEST_F(ScreenGeometry, NodeBoundsOfARectangle) {
    tnodebounds b;
    rect_to_node_bounds(trect{0, 0, 28, 18}, b);
    // x = 0 lies in node column 1 and the block starts one column before it. On the other side x =
    // 28 lies in column 3, and the exclusive end is three further on.
    EXPECT_EQ(b.first_col, 0);
    EXPECT_EQ(b.first_row, -1);
    EXPECT_EQ(b.end_col, 6);
    EXPECT_EQ(b.end_row, 13);
    // The left column is held in 16 bits: 40000 wraps to -25536.
    rect_to_node_bounds(trect{40000 * 14 - 14, 0, 40000 * 14, 18}, b);
    EXPECT_EQ(b.first_col, -25537);
    EXPECT_EQ(b.end_col, 40004);
    EXPECT_EQ(b.first_row, (-25536 * 6 + 6) / 12 - 2);

    // The block covers every node whose screen position lies inside the rectangle.
    const trect view_rect{-20, -30, 100, 90};
    rect_to_node_bounds(view_rect, b);
    for (int32_t r = map->first_node_row; r <= map->last_node_row; ++r) {
        for (int32_t c = map->node_first_col[r]; c <= map->node_last_col[r]; ++c) {
            int32_t x = 0, y = 0;
            node_screen_xy(c, r, x, y);
            if (!point_in_rect(x, y, view_rect)) continue;
            // Going two columns right at the same screen height means going one row down, so the
            // block is skewed and its row range moves by one for each second column.
            const int32_t shift = (c - b.first_col) / 2;
            EXPECT_TRUE(c >= b.first_col && c < b.end_col) << c << "," << r;
            EXPECT_TRUE(r >= b.first_row + shift && r < b.end_row + shift) << c << "," << r;
        }
    }
}

TEST_F(ScreenGeometry, Membership) {
    EXPECT_TRUE(hex_in_map(0, 0));
    // Column 0 exists in row 0 but not in row 1, because of the staggered rows.
    EXPECT_FALSE(hex_in_map(0, 1));
    EXPECT_TRUE(node_in_map(1, 1));
    EXPECT_FALSE(node_in_map(-1, 0));
    EXPECT_FALSE(node_in_map(0, 463));
    // Edge test by kind: the centre never, map corners always, inner corners not.
    EXPECT_FALSE(node_is_edge(1, 1));
    EXPECT_TRUE(node_is_edge(0, 0));
    int32_t c = 0, r = 0;
    hex_center_node(3, 3, c, r);
    // The upper-left and lower-right corners of an inner hex have neighbouring hexes all around
    // them, so they are not on the edge. A node off the map, as below, is not an edge either.
    EXPECT_FALSE(node_is_edge(c - 1, r - 1));
    EXPECT_FALSE(node_is_edge(c + 1, r + 1));
    EXPECT_FALSE(node_is_edge(-5, 3));
    free_map(map);
    map = nullptr;
    EXPECT_FALSE(hex_in_map(0, 0));
    EXPECT_FALSE(node_in_map(1, 1));
}

TEST_F(ScreenGeometry, ViewAndSight) {
    view = tview{100, 50, 0, 0, 640, 480};
    trect r{110, 60, 120, 70}, out;
    rect_map_to_view(r, out);
    EXPECT_EQ(out, (trect{10, 10, 20, 20}));
    rect_to_view(r);
    EXPECT_EQ(r, out);
    rect_view_to_map(r, out);
    EXPECT_EQ(out, (trect{110, 60, 120, 70}));
    rect_to_map(r);
    EXPECT_EQ(r, out);
    // The right and bottom edges are exclusive, so 101 and 51 cover just the first visible pixel
    // (100, 50), while a right edge of 100 stops short of it.
    EXPECT_TRUE(rect_in_view(trect{0, 0, 101, 51}));
    EXPECT_FALSE(rect_in_view(trect{0, 0, 100, 51}));
    r = trect{0, 0, 2000, 2000};
    clip_rect_to_view(r);
    EXPECT_EQ(r, (trect{100, 50, 740, 530}));

    EXPECT_TRUE(shares_your_sight(5));  // fog off
    fog_mode = 0;
    // side_fog starts by mapping each side to itself, so side 5 shares nothing with side 2 until
    // its entry is pointed there.
    your_side = 2;
    EXPECT_FALSE(shares_your_sight(5));
    EXPECT_TRUE(shares_your_sight(2));
    side_fog[5] = 2;
    EXPECT_TRUE(shares_your_sight(5));
    // The table has nine entries, 0 to 8; numbers just outside it must answer false.
    EXPECT_FALSE(shares_your_sight(9));
    EXPECT_FALSE(shares_your_sight(-1));
}

TEST_F(ScreenGeometry, SmallGridPositions) {
    int32_t x = 9, y = 8;
    // x grows by 14/9 and y by 12/8. With false as the last argument the position stays as it is.
    upscale_small_position(x, y, true);
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 12);
    upscale_small_position(x, y, false);
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 12);
    x = -9;
    y = -5;
    upscale_small_position(x, y, true);
    EXPECT_EQ(x, -14);
    EXPECT_EQ(y, -7);  // division rounds to zero
    // Scaling would take these to about 3.3 and -3.2 billion, outside 32 bits, so the results stop
    // at the limits instead of wrapping.
    x = 2147483647;
    y = -2147483647 - 1;
    upscale_small_position(x, y, true);
    EXPECT_EQ(x, 2147483647);
    EXPECT_EQ(y, -2147483647 - 1);
}

TEST_F(ScreenGeometry, InconsistencyReportIsSilentInTheGame) {
    report_inconsistency("fog object mark lost");  // the game build ignores it
    set_program_profile(ProgramProfile::editor);
    report_inconsistency("fog object mark lost");  // default query answer: Ignore
    // The profile is global and the fixture does not reset it, so the game setting has to be
    // restored here.
    set_program_profile(ProgramProfile::game);
}

}  // namespace
}  // namespace vnta
