// Area matrices: the nodes and links built from an area's shape, the routes through a matrix
// value, and the built-ins AreaToMatrix and WaypointsFromMatrix run from scripts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/small_stack.hpp"
#include "../support/test_world.hpp"
#include "area_script_fixture.hpp"
#include "base/random_streams.hpp"
#include "script/area_matrix.hpp"
#include "script/script_runner.hpp"
#include "sim/sync_check.hpp"
#include "world/areas.hpp"
#include "world/battle_flags.hpp"
#include "world/hex_geometry.hpp"
#include "world/hex_mask.hpp"

namespace vnta {
namespace {

using test::TestWorld;

class AreaMatrix : public test::AreaScriptTest {
protected:
    void SetUp() override { init_random_streams(77); }

    // An empty box of the size, area n.
    static thexmask& make_box(int32_t n, int32_t left, int32_t top, int32_t width, int32_t height) {
        auto area = std::make_unique<tarea>();
        area->bitmap = std::make_unique<thexmask>(
            thexmask{left, top, width, height, std::vector<uint8_t>(static_cast<size_t>(width * height), 0)});
        areas[static_cast<size_t>(n)] = std::move(area);
        area_count = std::max(area_count, n);
        return *areas[static_cast<size_t>(n)]->bitmap;
    }

    static void set(thexmask& box, int32_t x, int32_t y) {
        box.data[static_cast<size_t>(y * box.width + x)] = 1;
    }
    // A node at bitmap cell (x, y) with its six neighbours: the smallest area shape that makes one.
    static void flower(thexmask& box, int32_t x, int32_t y) {
        set(box, x, y);
        for (size_t k = 0; k < 6; ++k) set(box, x + hex_dx[k], y + hex_dy[k]);
    }

    static std::string matrix_of(int32_t area) {
        ZuveValueHolder m;
        area_to_matrix(area, m.v);
        return var_to_text(m.v);
    }
};

TEST_F(AreaMatrix, NarrowAndUnknownAreas) {
    make_area(1, 10, 10, {"########", "########"});
    make_area(2, 10, 10, {"##", "##", "##", "##"});
    make_area(3, 10, 10, {"###", "###", "###"});  // (11, 11) has all six neighbours
    make_area(4, 10, 10, {"#+#", "###", "###"});  // a box hex outside the area is no neighbour
    auto empty = std::make_unique<tarea>();
    areas[5] = std::move(empty);
    area_count = 5;
    const std::pair<const char*, const char*> cases[] = {
        {"AreaToMatrix(1)", "[[],[]]"},
        {"AreaToMatrix(2)", "[[],[]]"},
        {"AreaToMatrix(3)", "[[[11,11]],[]]"},
        {"AreaToMatrix(4)", "[[],[]]"},
        {"AreaToMatrix(5)", "[[],[]]"},
        {"AreaToMatrix(0)", "[]"},
        {"AreaToMatrix(6)", "[]"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
    // The area keeps its own bytes.
    EXPECT_EQ(areas[4]->bitmap->data, (std::vector<uint8_t>{1, 2, 1, 1, 1, 1, 1, 1, 1}));
}

// Two nodes and a corridor one hex wide that breaks off: the search at its dead end jumps four
// hexes on along its direction and carries on there. A gap one hex wider is not crossed.
TEST_F(AreaMatrix, CorridorDeadEndJumpsFourOn) {
    struct tcase {
        std::vector<int32_t> corridor;  // columns of row 1 in the area
        int32_t right_node;
        const char* expected;
    };
    const tcase cases[] = {
        {{3, 4, 5, 6, 7, 8, 9}, 11, "[[[21,31],[31,31]],[[1]]]"},
        {{3, 4, 8}, 10, "[[[21,31],[30,31]],[[1]]]"},        // dead end at 4, on at 8
        {{3, 4, 9}, 11, "[[[21,31],[31,31]],[[0]]]"},        // four on lies in the gap
        {{3, 7, 8, 9}, 11, "[[[21,31],[31,31]],[[0]]]"},     // no walked cell next to 3: no jump
        {{3, 4, 5, 9, 10}, 12, "[[[21,31],[32,31]],[[1]]]"},  // dead end at 5, on at 9
    };
    for (const tcase& c : cases) {
        thexmask& box = make_box(1, 20, 30, 14, 3);
        flower(box, 1, 1);
        flower(box, c.right_node, 1);
        for (int32_t x : c.corridor) set(box, x, 1);
        EXPECT_EQ(matrix_of(1), c.expected) << c.right_node;
    }
}

// Three nodes in a row, each reached from the previous; the rows of the matrix hold each node's
// links to the nodes before it.
TEST_F(AreaMatrix, RowsOfLinkFlags) {
    thexmask& box = make_box(1, 20, 20, 20, 3);
    flower(box, 1, 1);
    flower(box, 8, 1);
    flower(box, 15, 1);
    for (int32_t x : {3, 4, 5, 6, 10, 11, 12, 13}) set(box, x, 1);
    EXPECT_EQ(matrix_of(1), "[[[21,21],[28,21],[35,21]],[[1],[0,1]]]");
    // A matrix from another area in between leaves no trace.
    const std::string first = value("AreaToMatrix(1)");
    EXPECT_EQ(run("m := WaypointsFromMatrix([[[1, 1], [2, 2], [3, 3]], [[1], [1, 1]]], [[1, 1], [3, 3]]);"
                  "r := AreaToMatrix(1);"),
              first);
}

// A one-hex-wide path that winds through a 200 x 200 box from one node to another: the link search
// follows it some 19000 hexes deep.
TEST_F(AreaMatrix, LongWindingPathOnTheHeap) {
    thexmask& box = make_box(1, 0, 0, 200, 200);
    flower(box, 1, 1);
    int32_t last_row = 0;
    for (int32_t y = 1; y <= 193; y += 2) {
        const bool rightwards = y % 4 == 1;
        const int32_t from = y == 1 ? 3 : 4;
        const int32_t to = y == 193 ? 100 : rightwards ? 197 : 198;
        for (int32_t x = from; x <= to; ++x) set(box, x, y);
        if (y < 193) set(box, rightwards ? 198 : 4, y + 1);
        last_row = y;
    }
    flower(box, 101, last_row + 2);
    std::string matrix;
    test::run_on_small_stack([&matrix] { matrix = matrix_of(1); });
    EXPECT_EQ(matrix, "[[[1,1],[101,195]],[[1]]]");
}

// An area full of candidates: 30 nodes at most, in a row; each node's first straight link start
// lies on the next node. The starts run out at 180 (node 23), so the last nodes get no links of
// their own.
TEST_F(AreaMatrix, ThirtyNodesAtMost) {
    make_box(1, 0, 0, 80, 80).data.assign(6400, 1);
    ZuveValueHolder m;
    area_to_matrix(1, m.v);
    EXPECT_EQ(area_matrix.node_count, max_matrix_nodes);
    EXPECT_EQ(area_matrix.node_x[30], 59);
    EXPECT_EQ(area_matrix.node_y[30], 1);
    for (int32_t n = 2; n <= 24; ++n) EXPECT_EQ(area_matrix.links[static_cast<size_t>(n)][static_cast<size_t>(n - 1)], 1) << n;
    // The value reads back as the same table.
    const tareamatrix built = area_matrix;
    load_area_matrix(m.v);
    EXPECT_EQ(area_matrix.links, built.links);
    EXPECT_EQ(area_matrix.node_x, built.node_x);
}

// Matrix (10, 10) - (14, 10) - (18, 10), and (22, 10) alone.
constexpr const char* line_matrix = "[[[10, 10], [14, 10], [18, 10], [22, 10]], [[1], [0, 1], [0, 0, 0]]]";

TEST_F(AreaMatrix, Waypoints) {
    make_area(1, 17, 9, {"###", "###"});  // holds node 3
    make_area(2, 0, 0, {"#"});
    const std::string m = line_matrix;
    const std::pair<std::string, const char*> cases[] = {
        {"[[13, 10]]", "[[14,10]]"},                       // the nearest node
        {"[[12, 10]]", "[[10,10]]"},                       // the first of equals
        {"[[10, 10], [18, 10]]", "[[10,10],[14,10],[18,10]]"},
        {"[[18, 10], [10, 10], [14, 10]]", "[[18,10],[14,10],[10,10],[14,10]]"},
        {"[[14, 10], [15, 10]]", "[[14,10]]"},             // the same node once
        {"[[10, 10], [22, 10], [18, 10]]", "[[10,10],[14,10],[18,10]]"},  // unreachable skipped
        {"[[22, 10], [10, 10]]", "[[22,10]]"},
        {"[1, [10, 10]]", "[[18,10],[14,10],[10,10]]"},   // an area target
        {"[2, 3, 0, -1, [10, 10]]", "[[10,10]]"},         // no node in the area, no area
        {"[[10, 10, 1], [19, 10, 1]]", "[[10,10],[14,10],[18,10]]"},  // within the radius
        {"[[30, 10, 5]]", "[[22,10]]"},                    // none that near: the nearest
        {"[]", "[]"},
    };
    for (const auto& [targets, expected] : cases)
        EXPECT_EQ(value("WaypointsFromMatrix(" + m + ", " + targets + ")"), expected) << targets;
    const std::pair<const char*, const char*> odd_matrices[] = {
        {"WaypointsFromMatrix([], [[1, 1]])", "[]"},
        {"WaypointsFromMatrix([[[5, 5]]], [[1, 1]])", "[]"},                  // fewer than two elements
        {"WaypointsFromMatrix([[[5, 5], 7, [8]], 0], [[1, 1], [9, 9]])", "[[0,0]]"},
        {"WaypointsFromMatrix([[[5, 5], [6, 5]], [[256]]], [[5, 5], [6, 5]])", "[[5,5]]"},  // a flag is a byte
        {"WaypointsFromMatrix([[[5, 5], [6, 5]], [[3]]], [[5, 5], [6, 5]])", "[[5,5],[6,5]]"},
        {"WaypointsFromMatrix(7, 8)", "[]"},
    };
    for (const auto& [expression, expected] : odd_matrices) EXPECT_EQ(value(expression), expected) << expression;
}

TEST_F(AreaMatrix, WrongTargetIsReported) {
    EXPECT_EQ(run(std::string("r := WaypointsFromMatrix(") + line_matrix + ", [[5], [13, 10], []]);"), "[[14,10]]");
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& e : errors) EXPECT_NE(e.find(": Wrong area in WaypointsFromMatrix!"), std::string::npos) << e;
}

// Choices among equals draw from stream 14: every candidate comes up, and nothing else.
TEST_F(AreaMatrix, RandomChoicesAmongEquals) {
    auto outcomes = [&](const std::string& matrix, const std::string& targets) {
        const std::string all =
            run("r := []; for i := 1 to 60 do r := r ^ [WaypointsFromMatrix(" + matrix + ", " + targets + ")];");
        EXPECT_TRUE(errors.empty());
        std::set<std::string> seen;
        // The outer list split at its top-level commas.
        int depth = 0;
        std::string item;
        for (char ch : all.substr(1, all.size() - 2)) {
            if (ch == '[') ++depth;
            if (ch == ']') --depth;
            if (ch == ',' && depth == 0) {
                seen.insert(item);
                item.clear();
            } else {
                item += ch;
            }
        }
        seen.insert(item);
        return seen;
    };
    // Nodes within 2 of (16, 10): 2 and 3.
    EXPECT_EQ(outcomes(line_matrix, "[[16, 10, 2]]"), (std::set<std::string>{"[[14,10]]", "[[18,10]]"}));
    // A diamond 1 - 2 - 4, 1 - 3 - 4: two shortest routes.
    const std::string diamond = "[[[0, 0], [1, 0], [0, 1], [1, 1]], [[1], [1, 0], [0, 1, 1]]]";
    EXPECT_EQ(outcomes(diamond, "[[0, 0], [1, 1]]"),
              (std::set<std::string>{"[[0,0],[1,0],[1,1]]", "[[0,0],[0,1],[1,1]]"}));
    // The longer way round is never taken: 1 - 2 - 3 - 4 and 1 - 4.
    const std::string ring = "[[[0, 0], [1, 0], [2, 0], [3, 0]], [[1], [0, 1], [1, 0, 1]]]";
    EXPECT_EQ(outcomes(ring, "[[0, 0], [3, 0]]"), (std::set<std::string>{"[[0,0],[3,0]]"}));
}

// The search over simple paths stays quick on a complete matrix of 30 nodes, and a matrix value
// of more nodes is read up to 30.
TEST_F(AreaMatrix, DenseAndOversizedMatrices) {
    std::string nodes, rows;
    for (int32_t n = 1; n <= 35; ++n) {
        nodes += (n > 1 ? ", [" : "[") + std::to_string(n) + ", 0]";
        if (n >= 2) {
            std::string row;
            for (int32_t j = 1; j < n; ++j) row += j > 1 ? ", 1" : "1";
            rows += (n > 2 ? ", [" : "[") + row + "]";
        }
    }
    const std::string m = "[[" + nodes + "], [" + rows + "]]";
    EXPECT_EQ(value("WaypointsFromMatrix(" + m + ", [[1, 0], [30, 0], [35, 0], [2, 0]])"), "[[1,0],[30,0],[2,0]]");
    EXPECT_EQ(area_matrix.node_count, 30);
    // Node 1 linked to every node, nodes 2 to 29 to each other, node 30 to node 1 only: the
    // simple paths through the 28 nodes are far too many to walk, and none of them leads to 30.
    rows.clear();
    for (int32_t n = 2; n <= 30; ++n) {
        std::string row = "1";
        for (int32_t j = 2; j < n; ++j) row += n < 30 ? ", 1" : ", 0";
        rows += (n > 2 ? ", [" : "[") + row + "]";
    }
    const std::string trap = "[[" + nodes + "], [" + rows + "]]";
    EXPECT_EQ(value("WaypointsFromMatrix(" + trap + ", [[30, 0], [1, 0], [30, 0], [2, 0]])"),
              "[[30,0],[1,0],[30,0],[1,0],[2,0]]");
}

// A script using the flag, area and matrix built-ins twice on the same world ends in the same
// synchronised state.
TEST(FlagAreaDeterminism, SameWorldTwice) {
    const std::string script = R"(var m, w, l, i;
starting
begin
  m := AreaToMatrix(1);
  w := [];
  for i := 1 to 20 do w := w ^ WaypointsFromMatrix(m, [[Rand(0, 30), Rand(0, 30), 4], 1, [8, 8, 3]]);
  SetBattleFlag(1, 12, 12, [[10, 8]]);
  SetBattleFlag(2, 14, 12, []);
  KillBattleFlag(1);
  MoveAreaXY(2, 6, 6);
  SetAreaMapShow(2, 4);
  l := AreaToList(2, 0) ^ [SeeGreyArea(1, 2), FindNearestPoint([1, 2, 3, 4], 9, 9), ValidHex(3, 3)];
end;
)";
    struct trun {
        int32_t checksum;
        uint32_t seed14;
        std::string waypoints;
        std::string list;
        int32_t flags;
    };
    auto once = [&] {
        TestWorld world;
        init_random_streams(99);
        world.person(10, 10, 1);
        world.crate(8, 8);
        auto area = std::make_unique<tarea>();
        area->bitmap = std::make_unique<thexmask>(thexmask{2, 2, 28, 28, std::vector<uint8_t>(784, 1)});
        for (int32_t y = 5; y < 28; y += 6)
            for (int32_t x = 0; x < 24; ++x) area->bitmap->data[static_cast<size_t>(y * 28 + x + (y % 12 == 5 ? 4 : 0))] = 0;
        areas[1] = std::move(area);
        auto small = std::make_unique<tarea>();
        small->bitmap = std::make_unique<thexmask>(thexmask{20, 20, 3, 2, std::vector<uint8_t>(6, 1)});
        areas[2] = std::move(small);
        area_count = 2;
        ScriptRunner runner;
        runner.load(script);
        runner.run_ticks(1);
        EXPECT_TRUE(runner.errors().empty());
        trun r{sync_checksum(), random_seeds[14], runner.text("w"), runner.text("l"), battle_flag_count};
        delete_all_areas();
        return r;
    };
    const trun a = once();
    const trun b = once();
    EXPECT_EQ(a.checksum, b.checksum);
    EXPECT_EQ(a.seed14, b.seed14);
    EXPECT_EQ(a.waypoints, b.waypoints);
    EXPECT_EQ(a.list, b.list);
    EXPECT_EQ(a.flags, 1);
    EXPECT_NE(a.waypoints, "[]");
}

}  // namespace
}  // namespace vnta
