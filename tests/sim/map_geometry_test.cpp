#include "world/map_geometry.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "base/random_streams.hpp"
#include "map_test_support.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {
namespace {

using test::ScopedMap;

int node_count(const tmapgeometry& m) {
    int n = 0;
    for (int r = m.first_node_row; r <= m.last_node_row; ++r) n += m.node_last_col[r] - m.node_first_col[r] + 1;
    return n;
}

TEST(MapGeometry, OneByOneMap) {
    ScopedMap m(1, 1);
    EXPECT_EQ(map_geometry, &*m);
    EXPECT_EQ(m->first_hex_row, 0);
    EXPECT_EQ(m->last_hex_row, 0);
    EXPECT_EQ(m->hex_first_col[0], 0);
    EXPECT_EQ(m->hex_last_col[0], 0);
    EXPECT_EQ(node_count(*m), 7);
    // Nodes (0..2, 0..2) of hex (0, 0): centre (1, 1), the six corners all on the edge.
    EXPECT_EQ(node_rows[1][1].kind, node_centre);
    const int corners[6][3] = {{0, 0, node_edge_2}, {0, 1, node_edge_1}, {1, 2, node_edge_2},
                               {2, 2, node_edge_1}, {2, 1, node_edge_2}, {1, 0, node_edge_1}};
    for (const auto& c : corners) EXPECT_EQ(node_rows[c[1]][c[0]].kind, c[2]) << c[0] << "," << c[1];
    // Pixel bounds: (-56, -96, 56, 96), scroll bounds 56 narrower on each side.
    EXPECT_EQ(m->pixel_bounds, (trect{-56, -96, 56, 96}));
    EXPECT_EQ(m->scroll_bounds, (trect{0, -96, 0, 96}));
}

TEST(MapGeometry, RowSpansAndInitialCells) {
    ScopedMap m(10, 6);
    const int first[6] = {0, 1, 1, 2, 2, 3};
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(m->hex_first_col[y], first[y]) << y;
        EXPECT_EQ(m->hex_last_col[y], first[y] + 9) << y;
    }
    EXPECT_EQ(hex_rows[6], nullptr);
    const thex& h = hex_rows[3][5];
    EXPECT_EQ(h.hex_kind, 1);
    EXPECT_EQ(h.ground_type, 1);
    EXPECT_EQ(h.fog, 130);
    EXPECT_EQ(hex_seen_kind(5, 3, 8), 255);
    EXPECT_EQ(h.sector_x, -1);
    EXPECT_EQ(h.sector_y, -1);
    EXPECT_EQ(h.occupant, nullptr);
    const tnode& n = node_rows[4][4];
    EXPECT_EQ(n.grass2, 255);
    EXPECT_EQ(n.drawn_grass2, 255);
    EXPECT_GE(n.bump, -1);
    EXPECT_LE(n.bump, 1);
}

TEST(MapGeometry, EveryNodeInTheSpansHasAValidKind) {
    ScopedMap m(30, 20);
    std::set<int> kinds;
    for (int r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) {
            const int k = node_rows[r][c].kind;
            kinds.insert(k);
            ASSERT_TRUE(k == 1 || k == 2 || k == 4 || k == 8 || k == 16) << c << "," << r << " kind " << k;
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 4, 8, 16}));
    // Every node of a row span lies in its column's row span and in the overall column range.
    for (int r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) {
            EXPECT_TRUE(c >= m->first_node_col && c <= m->last_node_col);
            EXPECT_TRUE(r >= m->node_first_row[c] && r <= m->node_last_row[c]) << c << "," << r;
        }
    }
}

// A corner node is an edge node exactly when one of its three neighbours away from its hex lies
// off the map: maps of odd and even sizes, each fresh and again on the rows of the last one.
TEST(MapGeometry, EdgeNodesAreTheCornersWithANeighbourOffTheMap) {
    const std::initializer_list<std::pair<int, int>> sizes = {{1, 1}, {1, 2}, {2, 1}, {3, 3}, {10, 7}, {30, 20}};
    for (const auto& [w, h] : sizes) {
        for (int pass = 0; pass < 2; ++pass) {
            ScopedMap m(w, h);
            int edges = 0;
            for (int r = m->first_node_row; r <= m->last_node_row; ++r) {
                for (int c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) {
                    const int k = node_rows[r][c].kind;
                    if (k == node_centre) continue;
                    const bool first = k == node_corner_1 || k == node_edge_1;
                    const bool off = first ? !(node_in_map(c, r - 1) && node_in_map(c - 1, r) && node_in_map(c + 1, r + 1))
                                           : !(node_in_map(c - 1, r - 1) && node_in_map(c, r + 1) && node_in_map(c + 1, r));
                    EXPECT_EQ(k == node_edge_1 || k == node_edge_2, off) << w << "x" << h << " node " << c << "," << r;
                    edges += off ? 1 : 0;
                }
            }
            EXPECT_GE(edges, 6) << w << "x" << h;
        }
    }
}

// Every node of the spans takes its kind from the hexes around it (the seven nodes of hex (x, y)
// at columns 2x - y + 0..2, rows x + y + 0..2), a corner with a neighbour off the map its edge
// kind, and its bump from two draws of stream 3, the nodes drawn row by row, columns ascending:
// maps of odd and even sizes up to the largest, each fresh and again on the rows of the last one.
TEST(MapGeometry, NodesTakeTheKindsOfTheirHexesAndBumpsInRowOrder) {
    struct hex_node {
        int dc, dr, kind;
    };
    const hex_node nodes[7] = {{0, 0, node_corner_2}, {0, 1, node_corner_1}, {1, 2, node_corner_2}, {2, 2, node_corner_1},
                               {2, 1, node_corner_2}, {1, 0, node_corner_1}, {1, 1, node_centre}};
    const std::initializer_list<std::pair<int, int>> sizes = {{1, 1}, {1, 2}, {2, 1}, {2, 5}, {3, 3},
                                                              {10, 7}, {161, 200}, {261, 1}};
    for (const auto& [w, h] : sizes) {
        for (int pass = 0; pass < 2; ++pass) {
            init_random_streams(900 + w + h);
            const auto seeds = random_seeds;
            ScopedMap m(w, h);
            const auto after = random_seeds;
            // The kind each node gets from its hexes, by r * map_node_columns + c (0: no hex).
            std::vector<uint8_t> kinds(static_cast<size_t>(map_node_rows) * map_node_columns, 0);
            int given = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = m->hex_first_col[y]; x <= m->hex_last_col[y]; ++x) {
                    for (const hex_node& n : nodes) {
                        uint8_t& k = kinds[static_cast<size_t>(x + y + n.dr) * map_node_columns + static_cast<size_t>(2 * x - y + n.dc)];
                        given += k == 0 ? 1 : 0;
                        k = static_cast<uint8_t>(n.kind);
                    }
                }
            }
            random_seeds = seeds;
            int checked = 0;
            for (int r = m->first_node_row; r <= m->last_node_row; ++r) {
                for (int c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c, ++checked) {
                    int want = kinds[static_cast<size_t>(r) * map_node_columns + static_cast<size_t>(c)];
                    ASSERT_NE(want, 0) << w << "x" << h << " node " << c << "," << r;
                    if (want == node_corner_1 && !(node_in_map(c, r - 1) && node_in_map(c - 1, r) && node_in_map(c + 1, r + 1)))
                        want = node_edge_1;
                    if (want == node_corner_2 && !(node_in_map(c - 1, r - 1) && node_in_map(c, r + 1) && node_in_map(c + 1, r)))
                        want = node_edge_2;
                    const tnode& node = node_rows[r][c];
                    ASSERT_EQ(node.kind, want) << w << "x" << h << " pass " << pass << " node " << c << "," << r;
                    const int one = random_stream_3(2);
                    const int two = random_stream_3(2);
                    ASSERT_EQ(node.bump, one - two) << w << "x" << h << " node " << c << "," << r;
                }
            }
            EXPECT_EQ(checked, given) << w << "x" << h;
            EXPECT_EQ(random_seeds, after) << w << "x" << h;
        }
    }
}

TEST(MapGeometry, DrawsTwiceFromStreamThreePerNode) {
    init_random_streams(4242);
    const auto before = random_seeds;
    ScopedMap m(7, 5);
    uint32_t expected = before[3];
    for (int i = 0; i < 2 * node_count(*m); ++i) expected = expected * 0x08088405u + 1u;
    EXPECT_EQ(random_seeds[3], expected);
    for (int s = 1; s <= random_stream_count; ++s) {
        if (s != 3) {
            EXPECT_EQ(random_seeds[s], before[s]) << s;
        }
    }
}

TEST(MapGeometry, SizeLimits) {
    struct Case {
        int32_t width, height;
        bool fits;
    };
    const Case cases[] = {
        {1, 1, true},     {161, 200, true},  {260, 2, true},    {361, 1, false},
        {0, 5, false},    {5, 0, false},     {-3, 4, false},    {4, -3, false},
        {1, 201, false},  {162, 200, false}, {261, 2, false},   {2147483647, 1, false},
        {1, 2147483647, false}, {-2147483647 - 1, 200, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map_size_fits(c.width, c.height), c.fits) << c.width << " x " << c.height;
        if (c.fits) {
            ScopedMap m(c.width, c.height);
            // The last hex, its corner nodes and the node spans stay inside the fixed rows.
            EXPECT_LE(m->hex_last_col[c.height - 1], map_hex_columns - 1);
            EXPECT_LE(m->last_node_row, map_node_rows - 1);
            EXPECT_LE(m->last_node_col, map_node_columns - 1);
        } else {
            EXPECT_THROW(create_map(c.width, c.height), EMapSizeError) << c.width << " x " << c.height;
        }
    }
}

TEST(MapGeometry, RefusedSizeKeepsTheCurrentMap) {
    ScopedMap m(3, 3);
    EXPECT_THROW(create_map(500, 3), EMapSizeError);
    EXPECT_EQ(map_geometry, &*m);
}

TEST(MapGeometry, FreeClearsGlobalsOfTheCurrentMap) {
    tmapgeometry* a = create_map(2, 2);
    ASSERT_NE(hex_rows, nullptr);
    free_map(a);
    EXPECT_EQ(map_geometry, nullptr);
    EXPECT_EQ(hex_rows, nullptr);
    EXPECT_EQ(node_rows, nullptr);
    free_map(nullptr);
}

// What a map holds that create_map sets or a game changes, hex by hex and node by node.
std::vector<int32_t> map_contents() {
    std::vector<int32_t> out;
    const tmapgeometry& m = *map_geometry;
    out.insert(out.end(), {m.first_hex_row, m.last_hex_row, m.first_node_row, m.last_node_row, m.first_node_col,
                           m.last_node_col});
    out.insert(out.end(), m.node_first_col.begin(), m.node_first_col.end());
    out.insert(out.end(), m.node_last_col.begin(), m.node_last_col.end());
    out.insert(out.end(), m.node_first_row.begin(), m.node_first_row.end());
    out.insert(out.end(), m.node_last_row.begin(), m.node_last_row.end());
    for (int32_t y = m.first_hex_row; y <= m.last_hex_row; ++y) {
        for (int32_t x = 0; x < map_hex_columns; ++x) {
            const thex& h = hex_rows[y][x];
            out.insert(out.end(), {h.hex_kind, h.height, h.water_level, h.occupant ? 1 : 0, h.occupied_dirs,
                                   hex_explored(x, y), h.fog, h.closed});
        }
    }
    // The sight planes whole, off the map too, every side.
    for (int32_t y = 0; y < map_hex_rows; ++y) {
        for (int32_t x = 0; x < map_hex_columns; ++x) {
            for (size_t side = 0; side < map_side_count; ++side) {
                out.insert(out.end(), {hex_sight_count(x, y, side), hex_seen_kind(x, y, side)});
            }
        }
    }
    for (int32_t r = m.first_node_row; r <= m.last_node_row; ++r) {
        for (int32_t c = 0; c < map_node_columns; ++c) {
            const tnode& n = node_rows[r][c];
            out.insert(out.end(), {n.height, n.bump, n.kind, n.grass2, n.texture});
        }
    }
    return out;
}

// A map of the size of the last one freed reuses its rows: it must come out as a fresh map of
// that size would, with the same draws and the same sight planes, whatever the last game left in
// it on the map.
TEST(MapGeometry, ReusedRowsGiveTheSameMapAsFreshOnes) {
    free_map(create_map(7, 7));  // the spare is now of another size: the next map is fresh
    init_random_streams(77);
    create_map(30, 40);
    const std::vector<int32_t> fresh = map_contents();
    const auto fresh_seeds = random_seeds;
    static tclovek someone;
    // Both ends of every row: a reused row gets its cells on the map back.
    for (int32_t y = 0; y < 40; ++y) {
        for (const int16_t x : {map_geometry->hex_first_col[static_cast<size_t>(y)], map_geometry->hex_last_col[static_cast<size_t>(y)]}) {
            thex& h = hex_rows[y][x];
            h.height = 90;
            h.occupant = &someone;
            for (const size_t side : {size_t{0}, size_t{1}, size_t{8}}) {
                hex_sight_count(x, y, side) = 512;
                hex_seen_kind(x, y, side) = 2;
            }
            hex_explored(x, y) = 3;
            h.fog = 0;
        }
    }
    const auto node_row = static_cast<size_t>(map_geometry->first_node_row + 3);
    node_rows[node_row][map_geometry->node_first_col[node_row]].texture = 9;
    node_rows[node_row][map_geometry->node_last_col[node_row]].grass2 = 3;
    free_map(map_geometry);
    init_random_streams(77);
    const tmapgeometry* again = create_map(30, 40);
    EXPECT_EQ(map_contents(), fresh);
    EXPECT_EQ(random_seeds, fresh_seeds);
    EXPECT_EQ(again->last_hex_row, 39);
    free_map(map_geometry);
}

}  // namespace
}  // namespace vnta
