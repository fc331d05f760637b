#include "sim/terrain_heights.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "map_test_support.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {
namespace {

using test::ScopedMap;

thex& hex(int32_t x, int32_t y) { return hex_rows[y][x]; }
tnode& centre_node(int32_t x, int32_t y) {
    int32_t c = 0, r = 0;
    hex_to_node(x, y, c, r);
    return node_rows[r][c];
}

// A hex in the middle of a map with all six neighbours on it.
struct Inner {
    int32_t x, y;
};
Inner middle(const tmapgeometry& m) {
    const int32_t y = (m.first_hex_row + m.last_hex_row) / 2;
    return {(m.hex_first_col[size_t(y)] + m.hex_last_col[size_t(y)]) / 2, y};
}

TEST(TerrainHeights, FlatMapGivesNoSlopesNodesAtTwiceTheHeightAndNoShading) {
    ScopedMap map(8, 8);
    for (int32_t y = map->first_hex_row; y <= map->last_hex_row; ++y)
        for (int32_t x = map->hex_first_col[size_t(y)]; x <= map->hex_last_col[size_t(y)]; ++x) {
            hex(x, y).height = 7;
            hex(x, y).slope = 0x33;  // rewritten
        }
    compute_node_heights();
    compute_hex_slopes();
    compute_slope_directions();
    compute_node_shading();
    for (int32_t y = map->first_hex_row; y <= map->last_hex_row; ++y)
        for (int32_t x = map->hex_first_col[size_t(y)]; x <= map->hex_last_col[size_t(y)]; ++x) {
            EXPECT_EQ(hex(x, y).slope, 0) << x << "," << y;
            int32_t c = 0, r = 0;
            hex_to_node(x, y, c, r);
            for (int32_t j = 0; j <= 6; ++j) {
                const int32_t nc = c + hex_dx[size_t(j)], nr = r + hex_dy[size_t(j)];
                if (node_outside_map(nc, nr)) continue;
                EXPECT_EQ(node_rows[nr][nc].height, 14);
            }
        }
    // Inner nodes see six equal neighbours: no shading, no slope.
    const Inner h = middle(*map);
    int32_t c = 0, r = 0;
    hex_to_node(h.x, h.y, c, r);
    EXPECT_EQ(node_shading_value(c, r), 0);
    EXPECT_EQ(node_slope(c, r), 0);
}

TEST(TerrainHeights, SlopeBytesTakeTheSingleCandidateOrTheVotesAndClampTheRise) {
    ScopedMap map(12, 12);
    const Inner h = middle(*map);
    // One higher neighbour in direction 1, rise 2: decided in the first pass.
    hex(h.x + hex_dx[1], h.y + hex_dy[1]).height = 2;
    compute_hex_slopes();
    EXPECT_EQ(hex(h.x, h.y).slope, 2 * 8 + 6);
    compute_slope_directions();
    EXPECT_EQ(hex(h.x, h.y).slope, 2 * 8 + 1);

    // A rise of 9 ends as 6, its direction kept.
    hex(h.x + hex_dx[1], h.y + hex_dy[1]).height = 9;
    compute_hex_slopes();
    compute_slope_directions();
    EXPECT_EQ(hex(h.x, h.y).slope, 6 * 8 + 1);
}

TEST(TerrainHeights, TwoEquallyHighNeighboursAreSettledByTheVotesLowestDirectionOnATie) {
    ScopedMap map(16, 16);
    const Inner h = middle(*map);
    auto n = [&](int32_t d) -> thex& { return hex(h.x + hex_dx[size_t(d)], h.y + hex_dy[size_t(d)]); };
    // Neighbours 0 and 1 one higher, their opposites level: two candidates, undecided after the
    // first pass. Neighbour 5 rises to neighbour 0's hex alone (direction 1), neighbour 2 to
    // neighbour 1's (direction 0): one vote each on top of the first pass's, a tie at 2.
    n(0).height = 1;
    n(1).height = 1;
    compute_hex_slopes();
    compute_slope_directions();
    EXPECT_EQ(n(5).slope, 1 * 8 + 1);
    EXPECT_EQ(n(2).slope, 1 * 8 + 0);
    EXPECT_EQ(hex(h.x, h.y).slope, 1 * 8 + 0);
}

TEST(TerrainHeights, ShadingSignFollowsWhichSideRises) {
    struct Case {
        int32_t high_from, high_to;  // neighbours higher than the node
        int sign;
    };
    for (const Case k : {Case{0, 2, +1}, Case{3, 5, -1}}) {
        ScopedMap map(10, 10);
        const Inner h = middle(*map);
        int32_t c = 0, r = 0;
        hex_to_node(h.x, h.y, c, r);
        node_rows[r][c].height = 10;
        for (int32_t j = 0; j < 6; ++j) {
            tnode& o = node_rows[r + hex_dy[size_t(j)]][c + hex_dx[size_t(j)]];
            o.height = j >= k.high_from && j <= k.high_to ? 14 : 6;
        }
        compute_node_shading();
        const int8_t g = node_shading_value(c, r);
        // g = (10-14)*(-1-2-1) + (10-6)*(1+2+1) = 32 for the first case, -32 for the mirror.
        EXPECT_EQ(g, 32 * k.sign);
        EXPECT_EQ(node_slope(c, r), 3 * k.sign);
    }
}

TEST(TerrainHeights, NodeHeightsOfASmallMap) {
    ScopedMap map(5, 5);
    // Heights rising to the east: the k-th hex of each row gets k.
    for (int32_t y = map->first_hex_row; y <= map->last_hex_row; ++y)
        for (int32_t x = map->hex_first_col[size_t(y)]; x <= map->hex_last_col[size_t(y)]; ++x)
            hex(x, y).height = uint8_t(x - map->hex_first_col[size_t(y)]);
    compute_node_heights();
    // Centre nodes: max(2h, lo + hi) over the hex and its neighbours on the map.
    std::vector<std::vector<int32_t>> centres;
    for (int32_t y = map->first_hex_row; y <= map->last_hex_row; ++y) {
        centres.emplace_back();
        for (int32_t x = map->hex_first_col[size_t(y)]; x <= map->hex_last_col[size_t(y)]; ++x)
            centres.back().push_back(centre_node(x, y).height);
    }
    const std::vector<std::vector<int32_t>> want(5, std::vector<int32_t>{1, 2, 4, 6, 8});
    EXPECT_EQ(centres, want);
    // The corners of the third hex of row 2 (height 2; neighbours 2, 3, 2, 1, 1, 1 in directions
    // 0..5): twice the highest of the hex and the two neighbours beside each corner.
    const int32_t x = map->hex_first_col[2] + 2;
    int32_t c = 0, r = 0;
    hex_to_node(x, 2, c, r);
    std::vector<int32_t> corners;
    for (int32_t j = 0; j < 6; ++j) corners.push_back(node_rows[r + hex_dy[size_t(j)]][c + hex_dx[size_t(j)]].height);
    EXPECT_EQ(corners, (std::vector<int32_t>{4, 6, 6, 4, 4, 4}));
}

TEST(TerrainHeights, NegativeShadesAreLevelledBumpsStay) {
    ScopedMap map(4, 4);
    const int32_t r = map->first_node_row, c = map->node_first_col[size_t(r)];
    node_rows[r][c].bump = -2;
    node_rows[r][c + 1].bump = 3;
    clear_negative_node_shades();
    EXPECT_EQ(node_rows[r][c].bump, 0);
    EXPECT_EQ(node_rows[r][c + 1].bump, 3);
}

}  // namespace
}  // namespace vnta
