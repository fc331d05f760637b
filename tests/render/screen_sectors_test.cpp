#include "render/screen_sectors.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <utility>

#include "platform/error.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {
namespace {

// A current map with a built grid, both freed at the end; the fog store goes to the grid.
class SectorMap {
public:
    SectorMap(int32_t width, int32_t height) : map_(create_map(width, height)) {
        hex_fog_state_hook = set_hex_fog_state;
        for_each_map_hex([](thex& h) { h.fog = fog_black; });
        rebuild_screen_sectors();
    }
    ~SectorMap() {
        hex_fog_state_hook = nullptr;
        free_screen_sectors();
        free_map(map_);
    }
    tmapgeometry* operator->() const { return map_; }

private:
    tmapgeometry* map_;
};

TEST(ScreenSectors, RowsFollowThePixelHeightAPartialRowCounts) {
    SectorMap map(6, 6);
    const trect b = map->pixel_bounds;
    const int32_t width = b.right - b.left, height = b.bottom - b.top;
    EXPECT_EQ(screen_sector_columns(), (width + 55) / 56);
    EXPECT_EQ(screen_sector_rows(), (height + 47) / 48);
    // The same rule at k * 48 and k * 48 + 1: move the bounds and rebuild.
    for (const auto& [extra, rows] : {std::pair{0, 5}, std::pair{1, 6}}) {
        map->pixel_bounds.bottom = map->pixel_bounds.top + 5 * 48 + extra;
        rebuild_screen_sectors();
        EXPECT_EQ(screen_sector_rows(), rows) << extra;
    }
}

TEST(ScreenSectors, EveryHexHasOneFirstSectorAndItsMaskNamesTheOthersThatShowIt) {
    SectorMap map(10, 10);
    bool four_seen = false;
    for (int32_t y = map->first_hex_row; y <= map->last_hex_row; ++y) {
        for (int32_t x = map->hex_first_col[size_t(y)]; x <= map->hex_last_col[size_t(y)]; ++x) {
            std::set<std::pair<int32_t, int32_t>> showing;
            for (int32_t r = 0; r < screen_sector_rows(); ++r)
                for (int32_t c = 0; c < screen_sector_columns(); ++c)
                    for (const auto& [hx, hy] : screen_sector_at(c, r)->hexes)
                        if (hx == x && hy == y) showing.emplace(r, c);
            const thex& h = hex_rows[y][x];
            ASSERT_FALSE(showing.empty());
            // The first sector is the top-most, then left-most.
            EXPECT_EQ(*showing.begin(), std::make_pair(int32_t(h.sector_y), int32_t(h.sector_x)));
            EXPECT_EQ(std::popcount(h.sector_mask) + 1, int(showing.size()));
            four_seen = four_seen || showing.size() == 4;
        }
    }
    EXPECT_TRUE(four_seen);
}

TEST(ScreenSectors, AFogChangeQueuesEachSectorOfTheHexOnceEvenWhenReportedTwice) {
    SectorMap map(10, 10);
    // A hex across four sectors.
    int32_t hx = -1, hy = -1;
    for (int32_t y = map->first_hex_row; y <= map->last_hex_row && hx < 0; ++y)
        for (int32_t x = map->hex_first_col[size_t(y)]; x <= map->hex_last_col[size_t(y)]; ++x)
            if (std::popcount(hex_rows[y][x].sector_mask) == 3) {
                hx = x;
                hy = y;
                break;
            }
    ASSERT_GE(hx, 0);
    trect r;
    while (pop_dirty_sector(r)) {
    }
    store_hex_fog(hx, hy, fog_open | fog_redraw);
    store_hex_fog(hx, hy, fog_open | fog_redraw);
    EXPECT_EQ(hex_rows[hy][hx].fog, fog_open);  // the byte keeps the state
    EXPECT_EQ(dirty_screen_sectors().size(), 4u);
    std::set<std::pair<int32_t, int32_t>> popped;
    while (pop_dirty_sector(r)) {
        int32_t c = 0, row = 0;
        sector_at_pixel(r.left, r.top, c, row);
        popped.emplace(c, row);
        EXPECT_TRUE(screen_sector_at(c, row)->fog & fog_open);
        EXPECT_FALSE(screen_sector_at(c, row)->queued);
    }
    EXPECT_EQ(popped.size(), 4u);
    // Without the redraw bit nothing is queued.
    set_hex_fog_state(hx, hy, fog_grey);
    EXPECT_TRUE(dirty_screen_sectors().empty());
    EXPECT_EQ(hex_rows[hy][hx].fog, fog_grey);
}

TEST(ScreenSectors, NearestHexTieTakesTheFirstAndFarPixelsFindNone) {
    SectorMap map(10, 10);
    const screen_sector* s = screen_sector_at(2, 2);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->hexes.size(), 2u);
    // Every hex of the sector at its own centre.
    for (const auto& [x, y] : s->hexes) {
        int32_t sx = 0, sy = 0;
        hex_screen_xy(x, y, sx, sy);
        if (!point_in_rect(sx, sy, s->rect)) continue;
        int32_t c = -1, r = -1;
        ASSERT_TRUE(pixel_to_nearest_hex(sx, sy, c, r));
        EXPECT_EQ(std::make_pair(c, r), std::make_pair(int32_t(x), int32_t(y)));
    }
    // Two neighbours in one row lie 28 pixels apart: the pixel between them is 14 from both.
    bool tie_checked = false;
    for (size_t i = 0; i < s->hexes.size() && !tie_checked; ++i) {
        const auto [x, y] = s->hexes[i];
        for (size_t j = i + 1; j < s->hexes.size(); ++j) {
            if (s->hexes[j] != std::pair<int16_t, int16_t>(int16_t(x + 1), y)) continue;
            int32_t ax = 0, ay = 0, bx = 0, by = 0;
            hex_screen_xy(x, y, ax, ay);
            hex_screen_xy(x + 1, y, bx, by);
            const int32_t px = (ax + bx) / 2, py = ay;
            if (!point_in_rect(px, py, s->rect)) continue;
            int32_t c = -1, r = -1;
            ASSERT_TRUE(pixel_to_nearest_hex(px, py, c, r));
            EXPECT_EQ(std::make_pair(c, r), std::make_pair(int32_t(x), int32_t(y)));
            tie_checked = true;
            break;
        }
    }
    EXPECT_TRUE(tie_checked);
    // Outside the grid there is no sector to search.
    int32_t c = 0, r = 0;
    EXPECT_FALSE(pixel_to_nearest_hex(map->pixel_bounds.left - 100, map->pixel_bounds.top - 100, c, r));
}

TEST(ScreenSectors, FogAtPixelsOutsideTheGrid) {
    SectorMap map(10, 10);
    const trect b = map->pixel_bounds;
    int32_t c = -1, r = -1;
    // Less than a sector left of the grid: the division drops the fraction, column 0.
    sector_at_pixel(b.left - 10, b.top + 100, c, r);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r, 2);
    // Far outside: sector (0, 0).
    sector_at_pixel(b.left - 500, b.top + 100, c, r);
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(0, 0));
    EXPECT_EQ(sector_fog_at_pixel(b.left - 500, b.top + 100), screen_sector_at(0, 0)->fog);
    EXPECT_FALSE(pixel_in_sector_grid(b.left - 500, b.top));
    // Without a grid: 4, never seen.
    free_screen_sectors();
    EXPECT_EQ(sector_fog_at_pixel(b.left + 10, b.top + 10), fog_black);
    EXPECT_FALSE(sector_valid(0, 0));
    mark_hex_sectors(map->hex_first_col[size_t(map->first_hex_row)], map->first_hex_row);  // nothing
}

TEST(ScreenSectors, FogBitsOfARectAddTheBorderMark) {
    SectorMap map(10, 10);
    // The outermost ring as the terrain preparation marks it: the first row suffices here.
    const int32_t y0 = map->first_hex_row;
    for (int32_t x = map->hex_first_col[size_t(y0)]; x <= map->hex_last_col[size_t(y0)]; ++x) hex_rows[y0][x].hex_kind = 4;
    rebuild_screen_sectors();
    const int32_t x0 = map->hex_first_col[size_t(y0)] + 2;
    set_hex_fog_state(x0, y0, fog_open);
    int32_t cx = 0, cy = 0;
    hex_screen_xy(x0, y0, cx, cy);
    EXPECT_EQ(sector_fog_bits_of_rect(trect{cx, cy, cx + 1, cy + 1}) & (fog_open | sector_border_bit),
              fog_open | sector_border_bit);
    // A hex in the middle rows: no border mark, never seen.
    int32_t mx = 0, my = 0;
    hex_screen_xy(map->hex_first_col[5] + 4, 5, mx, my);
    EXPECT_EQ(sector_fog_bits_of_rect(trect{mx, my, mx + 1, my + 1}), fog_black);
    const trect b = map->pixel_bounds;
    trect range;
    rect_to_sector_range(trect{b.left, b.top, b.left + 57, b.top + 48}, range);
    EXPECT_EQ(range, (trect{0, 0, 2, 1}));
}

TEST(ScreenSectors, AHexReachingBeyondItsNeighbourSectorsStopsTheBuild) {
    SectorMap map(10, 10);
    // A towering corner node stretches one hex's box over many sector rows.
    const int32_t y = 6, x = map->hex_first_col[size_t(y)] + 4;
    int32_t nc = 0, nr = 0;
    hex_to_node(x, y, nc, nr);
    node_rows[nr + hex_dy[3]][nc + hex_dx[3]].height = 255;
    node_rows[nr][nc].height = 255;
    node_rows[nr + hex_dy[0]][nc + hex_dx[0]].height = 0;
    try {
        rebuild_screen_sectors();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "calculate_sector_hex, hex is in too many sectors!");
    }
    EXPECT_FALSE(screen_sectors_exist());
}

}  // namespace
}  // namespace vnta
