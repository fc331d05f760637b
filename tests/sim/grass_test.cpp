// Grass: node packing and losses, bumps, treading by units and buildings, regrowth.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/random_streams.hpp"
#include "sim/grass.hpp"
#include "sim/terrain_data.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {
namespace {

// Finds the node of hex (x, y) in a direction: 0 to 5 are the nodes around it and 6, the default,
// is its centre. It returns a reference into the map, so tests both read and write through it.
tnode& centre_node(int32_t x, int32_t y, int32_t dir = 6) {
    int32_t nx = 0, ny = 0;
    hex_to_node_with_dir(x, y, dir, nx, ny);
    return node_rows[ny][nx];
}

// Every node of the map set to the grass amount and uprightness, dirty bits cleared.
void set_all_nodes(int32_t amount, int32_t upright) {
    const tmapgeometry* m = map_geometry;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int32_t c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) {
            set_node_grass_amount(node_rows[r][c], amount);
            set_node_uprightness(node_rows[r][c], upright);
            // Cleared last, so that a later dirty check shows only what the tested call did.
            node_rows[r][c].grass_flags = 0;
        }
    }
}

// Lists the four bytes of each node row by row, so that two states of the whole map can be
// compared with one vector comparison.
std::vector<uint8_t> node_bytes() {
    std::vector<uint8_t> out;
    const tmapgeometry* m = map_geometry;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int32_t c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) {
            const tnode& n = node_rows[r][c];
            out.insert(out.end(), {static_cast<uint8_t>(n.bump), n.grass1, n.grass2, n.grass_flags});
        }
    }
    return out;
}

// The stream's state after `draws` draws below `n` from the state `start`; the stream is put
// back to `start`.
uint32_t state_after(int stream, uint32_t start, int32_t draws, int32_t n) {
    set_random_stream_seed(stream, static_cast<int32_t>(start));
    for (int32_t i = 0; i < draws; ++i) random_stream(stream, n);
    const uint32_t after = random_seeds[static_cast<size_t>(stream)];
    set_random_stream_seed(stream, static_cast<int32_t>(start));
    return after;
}

int32_t refreshed_nodes = 0;

// Starts each test from the same stream seed and from full nodes: 127 is level 15 with rest 7, and
// 31 is the highest uprightness that five bits hold. The refresh hook is replaced by a counter,
// and the destructor empties the global hooks again.
class GrassWorld : public ::testing::Test {
protected:
    GrassWorld() {
        init_random_streams(11);
        refreshed_nodes = 0;
        grass_display_hooks = {};  // the rules alone, without the fog-aware display
        grass_display_hooks.refresh_node_cell = [](int32_t, int32_t) { ++refreshed_nodes; };
        set_all_nodes(127, 31);
        prepare_map_terrain();
    }
    ~GrassWorld() override { grass_display_hooks = {}; }
    test::TestWorld world_;
};

TEST_F(GrassWorld, NodePacking) {
    tnode n;
    n.grass1 = 0xA0;
    n.grass2 = 0;
    set_node_grass_amount(n, 100);  // level 12, rest 4
    set_node_uprightness(n, 19);    // level 2
    // 100 is 12 * 8 + 4. The level 12 goes into the low four bits of grass1, and the high bits
    // 0xA0 must survive the write.
    EXPECT_EQ(n.grass1, 0xAC);
    // The uprightness fills the upper five bits. Writing it must keep the amount's rest, 4, in the
    // lower three.
    EXPECT_EQ(n.grass2, (19 << 3) | 4);
    EXPECT_EQ(node_grass_amount(n), 100);
    EXPECT_EQ(node_grass_level(n), 12);
    EXPECT_EQ(node_uprightness(n), 19);
    EXPECT_EQ(node_uprightness_level(n), 2);
    EXPECT_FALSE(node_dirty(n));
    mark_node_dirty(n);
    EXPECT_TRUE(node_dirty(n));
}

// The cases fit this rule: a result above the cap becomes the cap, a result of cap - 1 or cap
// becomes cap - 2, and lower results stay, down to 0. With cap 25, 31 - 3 = 28 gives 25, but 27 -
// 3 = 24 gives 23, and 31 - 9 = 22 stays 22. A plain minimum of result and cap would fail the 27,
// 26, 17 and 16 rows.
TEST_F(GrassWorld, UprightnessLossWithTheCapQuirk) {
    struct Case {
        int32_t start, loss, cap, result;
    } cases[] = {
        {31, 9, 25, 22}, {31, 3, 25, 25}, {27, 3, 25, 23}, {26, 1, 25, 23}, {31, 30, 15, 1}, {31, 3, 15, 15},
        {17, 2, 15, 13}, {16, 2, 15, 13}, {14, 1, 15, 13}, {12, 0, 15, 12}, {5, 9, 25, 0},  {3, 9, 1, 0},
    };
    int32_t nx = 0, ny = 0;
    hex_to_node(20, 20, nx, ny);
    for (const Case& c : cases) {
        set_node_uprightness(node_rows[ny][nx], c.start);
        node_rows[ny][nx].grass_flags = 0;
        lower_node_uprightness(nx, ny, c.loss, c.cap);
        EXPECT_EQ(node_uprightness(node_rows[ny][nx]), c.result) << c.start << " - " << c.loss << " cap " << c.cap;
        // The flags were cleared for each case, so this also shows that a loss of 0 marks the node
        // dirty.
        EXPECT_TRUE(node_dirty(node_rows[ny][nx]));
    }
    lower_node_grass(nx, ny, 30);
    EXPECT_EQ(node_grass_amount(node_rows[ny][nx]), 97);
    // A loss larger than what is left stops at 0. A negative amount would spoil the packed bits.
    lower_node_grass(nx, ny, 200);
    EXPECT_EQ(node_grass_amount(node_rows[ny][nx]), 0);
    lower_node_grass(-5, -5, 3);  // off the grid: nothing
}

TEST_F(GrassWorld, PersonTreadsAndGrazing) {
    pjednotka p = world_.person(20, 20, 1);
    refreshed_nodes = 0;
    trample_grass_under_unit(p, 20, 20, 0);
    // The centre loses 9 uprightness and 3 grass, while each node around it ends 6 lower and loses
    // 1 grass.
    EXPECT_EQ(node_uprightness(centre_node(20, 20)), 22);
    EXPECT_EQ(node_grass_amount(centre_node(20, 20)), 124);
    for (int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(node_uprightness(centre_node(20, 20, k)), 25) << k;
        EXPECT_EQ(node_grass_amount(centre_node(20, 20, k)), 126) << k;
        EXPECT_TRUE(node_dirty(centre_node(20, 20, k)));
    }
    EXPECT_EQ(refreshed_nodes, 14);  // two losses for each of seven nodes
    // Grazing takes 9 from the centre, 124 to 115, and 3 from a surrounding node, 126 to 123. It
    // leaves the uprightness as the treading left it.
    graze_hex(20, 20);
    EXPECT_EQ(node_grass_amount(centre_node(20, 20)), 115);
    EXPECT_EQ(node_grass_amount(centre_node(20, 20, 3)), 123);
    EXPECT_EQ(node_uprightness(centre_node(20, 20)), 22);
}

TEST_F(GrassWorld, VehicleTramplePatterns) {
    // Pattern cells relative to the vehicle at (20, 20) facing 1.
    struct Case {
        int32_t type, count, strong;
    } cases[] = {{1, 5, 2}, {2, 7, 3}, {3, 10, 4}, {4, 19, 5}, {5, 7, 7}, {6, 7, 4}, {0, 0, 0}, {9, 0, 0}};
    // Types 0 and 9 have no pattern and must give no cells at all.
    for (const Case& c : cases) {
        // 19 is the largest pattern, that of type 4. It equals the number of hexes within distance
        // 2, 1 + 6 + 12, so with the distance and duplicate checks below, type 4 must cover that
        // whole area.
        ttramplecell cells[19];
        const int32_t n = trample_pattern(c.type, 20, 20, 1, cells);
        EXPECT_EQ(n, c.count) << c.type;
        int32_t strong = 0;
        for (int32_t i = 0; i < n; ++i) {
            strong += cells[i].strength == 2;
            EXPECT_LE(hex_distance(20, 20, cells[i].x, cells[i].y), 2) << c.type;
            // A hex listed twice would take its losses twice.
            for (int32_t j = 0; j < i; ++j) EXPECT_FALSE(cells[i].x == cells[j].x && cells[i].y == cells[j].y) << c.type;
        }
        EXPECT_EQ(strong, c.strong) << c.type;
    }
    ttramplecell cells[19];
    trample_pattern(1, 20, 20, 1, cells);  // Trike: ahead is direction 1
    // The order of the cells matters too: the one ahead comes first and the one behind is at index
    // 3.
    EXPECT_EQ(cells[0].x, 21);
    EXPECT_EQ(cells[0].y, 20);
    EXPECT_EQ(cells[3].strength, 2);  // behind, strong
    EXPECT_EQ(cells[3].x, 19);

    // A small vehicle: weak cells lose (a, b) = (2, 4), strong (c, d) = (5, 6), stored a, c, b, d.
    def_vehicles.chassis[3].trample_type = 2;
    def_vehicles.chassis[3].trample = {2, 5, 4, 6};
    pjednotka v = world_.vehicle(20, 20, 1, 1, test::VehicleMake{.chassis = 3, .size = 3});
    trample_grass_under_unit(v, 20, 20, 1);
    // The centre is a strong cell: 3 * 6 from 31 leaves 13, and 3 * 5 grass goes (a centre node
    // lies in no other cell's ring).
    EXPECT_EQ(node_uprightness(centre_node(20, 20)), 13);
    EXPECT_EQ(node_grass_amount(centre_node(20, 20)), 127 - 15);
    // The far node beyond the front cell (21, 20) in node direction 1 is only in that cell's ring.
    int32_t nx = 0, ny = 0;
    hex_to_node(21, 20, nx, ny);
    // One strong loss of 6 would leave 25, so the 15 comes from the cap on uprightness. The
    // centre, at 13, is already low enough for the cap to leave it alone.
    EXPECT_EQ(node_uprightness(node_rows[ny + 0][nx + 1]), 15);
    EXPECT_EQ(node_grass_amount(node_rows[ny][nx + 1]), 127 - 5);
}

TEST_F(GrassWorld, BumpsStayWithinRangeAndCountTheirDraws) {
    for (int32_t v = -1000; v <= 1000; v += 37) {
        const uint32_t start = random_seeds[14];
        hex_grass_effect_c(20, 20, v);
        const uint32_t drawn = random_seeds[14];
        // Three draws are made whatever the value is, even where the bump is clamped. A draw count
        // that depended on the value would shift each later number of stream 14.
        EXPECT_EQ(drawn, state_after(14, start, 3, 100)) << v;
        // state_after leaves the stream at its start. Putting back the drawn state lets the next
        // value go on with new numbers.
        random_seeds[14] = drawn;
        for (int32_t k : {6, 0, 1}) {
            const int32_t b = centre_node(20, 20, k).bump;
            EXPECT_GE(b, -3);
            EXPECT_LE(b, 3);
            if (v > 0) {
                // The division drops the remainder, and the draws may only push the bump further
                // from zero. A value of 258 must give at least 2, and -149 must give -1 or lower.
                EXPECT_GE(b, std::min(3, v / 100));
            }
            if (v < 0) {
                EXPECT_LE(b, std::max(-3, v / 100));
            }
        }
        hex_grass_effect_b(20, 20, v);
        for (int32_t k : {6, 0, 1}) {
            EXPECT_GE(centre_node(20, 20, k).bump, -3);
            EXPECT_LE(centre_node(20, 20, k).bump, 3);
        }
    }
    // Exact hundreds draw too, and never round: 200 sets 2.
    hex_grass_effect_c(20, 20, 200);
    EXPECT_EQ(centre_node(20, 20).bump, 2);
    struct Deepen {
        // In these cases only negative values act, and only by their whole hundreds: -150 moves 2
        // to 1, and -99 moves nothing. The result stops at -3, so -1 with -300 gives -3, not -4. A
        // positive value such as 250 never raises the bump.
        int32_t bump, value, result;
    } cases[] = {{0, -300, -3}, {-1, -300, -3}, {-3, -300, -3}, {2, -150, 1}, {0, 250, 0}, {1, 99, 1}, {-2, -99, -2}};
    for (const Deepen& c : cases) {
        centre_node(20, 20).bump = static_cast<int8_t>(c.bump);
        centre_node(20, 20).grass_flags = 0;
        hex_grass_effect_b(20, 20, c.value);
        EXPECT_EQ(centre_node(20, 20).bump, c.result) << c.bump << " " << c.value;
        // A node can turn dirty without a change: bump 1 with value 99 stays 1, but 99 / 100 is 0,
        // which is below 1. Bump -3 with -300 is neither changed nor above the value, so it stays
        // clean.
        EXPECT_EQ(node_dirty(centre_node(20, 20)), c.bump != c.result || c.value / 100 < c.bump) << c.bump << " " << c.value;
    }
    // Grass effect a: the three nodes only.
    hex_grass_effect_a(22, 22, 50);
    EXPECT_EQ(node_grass_amount(centre_node(22, 22)), 77);
    EXPECT_EQ(node_grass_amount(centre_node(22, 22, 0)), 77);
    EXPECT_EQ(node_grass_amount(centre_node(22, 22, 1)), 77);
    // Direction 2 is the control: it belongs to the hex but not to the three nodes, so it keeps
    // its full 127.
    EXPECT_EQ(node_grass_amount(centre_node(22, 22, 2)), 127);
}

TEST_F(GrassWorld, BuildingFlattensItsFootprintAndWearsItsBorder) {
    pjednotka b = world_.building(20, 20, 0, 1, 1, false);
    // The centre node of each border hex belongs to that hex alone: it shows the wear rule
    // (above 65 counts as 70, then 30 less, 30 or less becomes 0; the uprightness stays).
    constexpr int32_t before[] = {100, 50, 30, 66, 65, 20, 127, 31};
    constexpr int32_t after[] = {40, 20, 0, 40, 35, 0, 40, 1};
    const auto& border = b->surroundings->items;
    // The amounts repeat every eight border hexes, so fewer than eight would leave some of them
    // untested.
    ASSERT_GE(border.size(), 8u);
    for (size_t i = 0; i < border.size(); ++i) {
        tnode& n = centre_node(20 + border[i].x, 20 + border[i].y);
        set_node_grass_amount(n, before[i % 8]);
        // 20 is neither empty nor full, so a wear step that reset the uprightness would show.
        set_node_uprightness(n, 20);
        n.grass_flags = 0;
    }
    // A stale ground mix five hexes away: the refresh around the building puts it right.
    hex_rows[20][25].ground_mix = 99;
    // The call must come after the border is prepared and the stale mix is planted, since the
    // checks below compare against both.
    trample_grass_under_unit(b, 20, 20, 0);
    for (size_t i = 0; i < border.size(); ++i) {
        const int32_t bx = 20 + border[i].x, by = 20 + border[i].y;
        const tnode& n = centre_node(bx, by);
        EXPECT_EQ(node_grass_amount(n), after[i % 8]) << bx << "," << by;
        EXPECT_EQ(node_uprightness(n), 20) << bx << "," << by;
        EXPECT_TRUE(node_dirty(n));
        // The node towards the building loses everything.
        const tnode& towards = centre_node(bx, by, hex_direction_to(bx, by, 20, 20));
        EXPECT_EQ(towards.grass1, 0);
        EXPECT_EQ(towards.grass2, 0);
    }
    for (const tshapeitem& item : b->shape->items) {
        const tnode& n = centre_node(20 + item.x, 20 + item.y);
        EXPECT_EQ(n.grass1, 0);
        // 255 is uprightness 31 with rest 7, so under the building the amount reads 7 and the
        // level 0. Border nodes facing the building differ: both of their bytes are 0.
        EXPECT_EQ(n.grass2, 255);
        EXPECT_TRUE(node_dirty(n));
    }
    // Beyond the border: untouched.
    EXPECT_EQ(node_grass_amount(centre_node(24, 20)), 127);
    EXPECT_NE(hex_rows[20][25].ground_mix, 99);
    const uint8_t refreshed = hex_rows[20][25].ground_mix;
    // A fresh computation must give the value the refresh left, which shows that it was fully up
    // to date and not merely different from 99. The function takes x first, while hex_rows is
    // indexed by row first.
    compute_hex_ground(25, 20);
    EXPECT_EQ(hex_rows[20][25].ground_mix, refreshed);
}

TEST_F(GrassWorld, RegrowthWalksTheMapWithTwoDraws) {
    set_all_nodes(127, 0);
    const tmapgeometry* m = map_geometry;
    // The positions the walk visits, worked out from the two draws.
    const uint32_t start = random_seeds[1];
    // The first draw gives a stride of 60 to 99, and the second a starting position below that
    // stride.
    const int32_t a = 60 + random_stream_1(40);
    const int32_t n = random_stream_1(a);
    const uint32_t after = random_seeds[1];
    // Rewinds the stream so that regrow_grass makes the same two draws.
    random_seeds[1] = start;
    std::vector<std::pair<int32_t, int32_t>> visited;
    {
        int64_t pos = n;
        // Rows are joined into one long line, and what is left of the position at a row's end
        // carries into the next row. With rows of 64, start 10 and stride 70, row 0 is visited at
        // 10 and row 1 at 80 - 64 = 16. The count starts at row 0 and column 0, not at the first
        // playable hex, so the walk must do the same to match.
        for (int32_t y = 0; y <= m->last_hex_row; ++y) {
            const int32_t len = m->hex_last_col[y] + 1;
            while (pos < len) {
                visited.emplace_back(static_cast<int32_t>(pos), y);
                pos += a;
            }
            pos -= len;
        }
    }
    // A person stands on the fourth visited hex, whose grass must not rise.
    pjednotka p = world_.person(visited[3].first, visited[3].second, 1);
    regrow_grass();
    EXPECT_EQ(random_seeds[1], after);
    int32_t risen = 0;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[y]; x <= m->hex_last_col[y]; ++x) {
            const bool seen = std::find(visited.begin(), visited.end(), std::make_pair(x, y)) != visited.end();
            const bool blocked = p->x == x && p->y == y;
            EXPECT_EQ(node_uprightness(centre_node(x, y)), seen && !blocked ? 1 : 0) << x << "," << y;
            risen += node_uprightness(centre_node(x, y));
        }
    }
    // Guards against a walk that hardly touches the map.
    EXPECT_GT(risen, 5);
    // Going from 0 to 1 stays within uprightness level 0, and the node is left clean.
    EXPECT_FALSE(node_dirty(centre_node(visited[0].first, visited[0].second)));
}

TEST_F(GrassWorld, RegrowthIsDeterministicAndSkipsBareNodes) {
    set_all_nodes(127, 5);
    const uint32_t start = random_seeds[1];
    for (int32_t i = 0; i < 300; ++i) regrow_grass();
    const std::vector<uint8_t> first = node_bytes();
    const std::vector<uint8_t> mixes = [] {
        std::vector<uint8_t> out;
        for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y) {
            for (int32_t x = map_geometry->hex_first_col[y]; x <= map_geometry->hex_last_col[y]; ++x) {
                out.push_back(hex_rows[y][x].ground_mix);
            }
        }
        return out;
    }();
    set_all_nodes(127, 5);
    // Nodes and stream are both put back, as the regrowth depends on both. The 300 rounds must
    // then repeat byte for byte.
    random_seeds[1] = start;
    for (int32_t i = 0; i < 300; ++i) regrow_grass();
    EXPECT_EQ(node_bytes(), first);
    // Some nodes reached uprightness 8 and their hexes' mix follows.
    int32_t level_one = 0;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y) {
        for (int32_t x = map_geometry->hex_first_col[y]; x <= map_geometry->hex_last_col[y]; ++x) {
            const uint8_t mix = hex_rows[y][x].ground_mix;
            // Computing the mix again must change nothing, so regrowth has to keep it in step with
            // the nodes itself.
            compute_hex_ground_mix(x, y);
            EXPECT_EQ(hex_rows[y][x].ground_mix, mix) << x << "," << y;
            if (node_uprightness(centre_node(x, y)) >= 8) ++level_one;
        }
    }
    // Nodes start at 5, so reaching 8 takes three rises. Without any such node, the mix check
    // above would prove little.
    EXPECT_GT(level_one, 0);
    (void)mixes;
    // Level 0 (amount below 8) never stands up.
    set_all_nodes(7, 0);
    for (int32_t i = 0; i < 300; ++i) regrow_grass();
    const tmapgeometry* m = map_geometry;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int32_t c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) ASSERT_EQ(node_uprightness(node_rows[r][c]), 0);
    }
}

}  // namespace
}  // namespace vnta
