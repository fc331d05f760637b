#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/boundary_masks.hpp"

namespace vnta {
namespace {

// The filled cells of each mask row X as (first Y, last Y); rows without cells are absent.
std::vector<std::string> mask_rows() {
    std::vector<std::string> rows;
    for (int32_t x = -7; x <= 6; ++x) {
        int32_t first = 99, last = -99, count = 0;
        for (int32_t y = -13; y <= 12; ++y)
            if (boundary_mask_at(x, y) == 0) {
                first = std::min(first, y);
                last = std::max(last, y);
                ++count;
            }
        if (!count) continue;
        EXPECT_EQ(count, last - first + 1) << "row " << x << " has a gap";
        rows.push_back(std::to_string(x) + ":" + std::to_string(first) + ".." + std::to_string(last));
    }
    return rows;
}

int32_t filled_cells() {
    int32_t n = 0;
    for (uint8_t v : boundary_mask) n += v == 0;
    return n;
}

TEST(BoundaryMasks, CurvesOfThePartsCases) {
    build_boundary_mask(0, 0, 4);
    EXPECT_EQ(mask_rows(), (std::vector<std::string>{"0:0..0", "1:0..0", "2:0..0", "3:0..0", "4:0..0", "5:0..0",
                                                     "6:0..0"}));
    // Control points (0,4), (0,3), (2,-1), (6,-4): curve points 4, 2, 0, -1, -2, -3, -4.
    build_boundary_mask(4, -4, 4);
    EXPECT_EQ(mask_rows(), (std::vector<std::string>{"0:4..4", "1:2..4", "2:0..4", "3:-1..4", "4:-2..4", "5:-3..4",
                                                     "6:-4..4"}));
    EXPECT_EQ(filled_cells(), 39);
    // Control points (-7,6), (-2,2), (2,1), (6,3), filled up to max(a, b) = 6.
    build_boundary_mask(6, 3, 0);
    const int32_t curve[] = {6, 5, 5, 4, 3, 3, 2, 2, 2, 2, 2, 2, 3, 3};
    std::vector<std::string> expected;
    for (int32_t x = -7; x <= 6; ++x) expected.push_back(std::to_string(x) + ":" + std::to_string(curve[x + 7]) + "..6");
    EXPECT_EQ(mask_rows(), expected);
}

TEST(BoundaryMasks, TypesPlaceAndMirrorTheirRows) {
    // Each type is one of two curves (types 0 and 3 from row -7, the others from row 0) placed
    // into the table directly or mirrored: X to -1 - X for types 1 and 5, Y to -Y for 1, 2, 3.
    struct Case {
        int32_t type, base;
        bool mirror_x, mirror_y;
    } cases[] = {{1, 4, true, true}, {2, 4, false, true}, {5, 4, true, false}, {3, 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        build_boundary_mask(5, -2, c.base);
        const auto base = boundary_mask;
        build_boundary_mask(5, -2, c.type);
        EXPECT_EQ(filled_cells(), [&] {
            int32_t n = 0;
            for (uint8_t v : base) n += v == 0;
            return n;
        }());
        for (int32_t x = -7; x <= 6; ++x)
            for (int32_t y = -12; y <= 12; ++y) {
                const int32_t bx = c.mirror_x ? -1 - x : x, by = c.mirror_y ? -y : y;
                if (bx < -7 || bx > 6) continue;
                ASSERT_EQ(boundary_mask_at(x, y), base[size_t(bx + 7) * 26 + size_t(by + 13)]) << x << "," << y;
            }
    }
    build_boundary_mask(5, -2, 4);
    EXPECT_EQ(mask_rows().front().substr(0, 2), "0:");
    build_boundary_mask(5, -2, 5);
    EXPECT_EQ(mask_rows().front().substr(0, 3), "-7:");
    EXPECT_EQ(mask_rows().back().substr(0, 3), "-1:");
    build_boundary_mask(5, -2, 0);
    EXPECT_EQ(mask_rows().front().substr(0, 3), "-7:");
    // A bound below the curve fills nothing; values far outside the table write nothing outside it.
    build_boundary_mask(-20, 20, 4);
    EXPECT_EQ(filled_cells(), 0);
    build_boundary_mask(2000000000, -2000000000, 0);
    build_boundary_mask(1, 1, 6);
    EXPECT_EQ(filled_cells(), 0);
}

struct TileFixture {
    std::vector<uint8_t> grid = std::vector<uint8_t>(15 * 51, 7);
    tground_tile tile;
    TileFixture() {
        tile.rect = trect{-7, -13, 7, 13};  // the whole mask
        tile.grid = grid;
    }
    uint8_t at(int32_t x, int32_t y) const { return grid[size_t((x + 7) * 51 + (y + 13))]; }
};

TEST(BoundaryMasks, ApplyFillsAndStampsSides) {
    {
        TileFixture f;
        f.tile.kind = 1;
        apply_boundary_masks(f.tile, 1, 2, false);
        EXPECT_EQ(f.grid, std::vector<uint8_t>(15 * 51, 7));  // no flags, no fill: unchanged
        apply_boundary_masks(f.tile, 1, 2, true);
        EXPECT_EQ(f.at(-7, -13), 2);
        EXPECT_EQ(f.at(6, 12), 2);
        EXPECT_EQ(f.at(7, 0), 7);  // beyond the rectangle
    }
    {
        // Kind 2, side 0: drawn as side 3 with a = C - N1 = 6 and b = C - N2 = 3.
        TileFixture f;
        f.tile.kind = 2;
        f.tile.sides[0] = 1;
        f.tile.c = 10, f.tile.n1 = 4, f.tile.n2 = 7, f.tile.n3 = 0;
        apply_boundary_masks(f.tile, 1, 2, true);
        EXPECT_EQ(f.tile.sides[0], 0);
        EXPECT_EQ(f.tile.sides[3], 1);
        build_boundary_mask(6, 3, 3);
        for (int32_t x = -7; x <= 6; ++x)
            for (int32_t y = -13; y <= 12; ++y)
                ASSERT_EQ(f.at(x, y), boundary_mask_at(x, y) == 0 ? 1 : 2) << x << "," << y;
    }
    {
        // Other kinds lose sides 3..5; kind 4 stops after the fill.
        TileFixture f;
        f.tile.kind = 1;
        f.tile.sides = {0, 0, 0, 1, 1, 1};
        apply_boundary_masks(f.tile, 1, 2, false);
        EXPECT_EQ(f.tile.sides, (std::array<uint8_t, 6>{}));
        EXPECT_EQ(f.grid, std::vector<uint8_t>(15 * 51, 7));
        f.tile.kind = 4;
        f.tile.sides[4] = 1;
        apply_boundary_masks(f.tile, 1, 2, false);
        EXPECT_EQ(f.grid, std::vector<uint8_t>(15 * 51, 7));
    }
    {
        // Later sides overwrite earlier ones only with inside cells; with fill off the outside
        // cells of a later mask leave the earlier side's cells.
        TileFixture f;
        f.tile.kind = 1;
        f.tile.sides[0] = f.tile.sides[2] = 1;
        f.tile.c = 0, f.tile.n1 = 6, f.tile.n2 = 3, f.tile.n3 = -3;
        apply_boundary_masks(f.tile, 1, 2, false);
        build_boundary_mask(6, 3, 0);
        const auto side0 = boundary_mask;
        build_boundary_mask(3, -3, 2);
        for (int32_t x = -7; x <= 6; ++x)
            for (int32_t y = -13; y <= 12; ++y) {
                const bool in = side0[size_t(x + 7) * 26 + size_t(y + 13)] == 0 || boundary_mask_at(x, y) == 0;
                ASSERT_EQ(f.at(x, y), in ? 1 : 7) << x << "," << y;
            }
    }
}

TEST(BoundaryMasks, GridAddressesStayInsideTheSpan) {
    // A small grid under a large rectangle: cells whose address lies past the span are skipped.
    std::vector<uint8_t> grid(60, 7);
    tground_tile tile;
    tile.kind = 1;
    tile.rect = trect{0, 0, 1000000, 1000000};
    tile.grid = grid;
    apply_boundary_masks(tile, 1, 2, true);
    EXPECT_EQ(grid, std::vector<uint8_t>(60, 2));
    tile.rect = trect{-7, -13, 7, 13};
    tile.sides[4] = 1;
    tile.c = 0, tile.n3 = 0, tile.n2 = 0;
    apply_boundary_masks(tile, 1, 3, false);
    // Side 4 of a = b = 0 fills (0..6, 0), whose addresses lie past the 60 bytes.
    EXPECT_EQ(grid, std::vector<uint8_t>(60, 2));
}

}  // namespace
}  // namespace vnta
