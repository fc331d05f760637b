// The wind and the grass blast: the core's steps that every peer runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/random_streams.hpp"
#include "game/headless_run.hpp"
#include "sim/grass.hpp"
#include "sim/grass_blast.hpp"
#include "sim/presentation_hooks.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {
namespace {

// Works out the first segment by hand from a copy of stream 5, then lets wind_step make the same
// draws and compares the results.
TEST(Wind, TheFirstSegmentStartsAtTheFirstStepFromCalm) {
    for (int32_t seed : {0, 1, 77, 4242}) {
        init_random_streams(seed);
        init_wind();
        // The five draws, taken from a copy of the stream.
        const uint32_t start = random_seeds[5];
        int32_t c = 100;
        // Taking the lowest of four draws favours light winds. Halving it keeps the target
        // strength between 0 and 49.5.
        for (int32_t i = 0; i < 4; ++i) c = std::min(c, random_stream_5(100));
        const double next = c / 2.0;
        const int32_t length = random_stream_5(90) + 10;
        const uint32_t after = random_seeds[5];
        // Stronger wind gets a shorter segment: a length of 50 with strength 20 ends at tick 40.
        int32_t end = static_cast<int32_t>(std::nearbyint(length * (1 - next / 100)));
        if (end == 0) end = 1;
        // The stream goes back to where it was, or wind_step would draw the numbers after these
        // five and nothing below would match.
        set_random_stream_seed(5, static_cast<int32_t>(start));

        wind_step();
        // The three times are the segment's start, the current tick and the segment's end. The
        // strengths use the same order.
        EXPECT_EQ(wind_state.wind_time, (std::array<int32_t, 3>{0, 1, end})) << seed;
        EXPECT_EQ(wind_state.wind_strength[0], 0.0);
        EXPECT_EQ(wind_state.wind_strength[2], next);
        EXPECT_EQ(random_seeds[5], after) << "five draws, no more";
        // One step into the segment: W is mostly the old target.
        const double t = std::pow(double(end - 1) / end, 2), u = std::pow(1.0 / end, 2);
        // The new target's share grows with the square of the time passed. With end 5 and next
        // 49.5, t is 0.64 and u is 0.04, so the wind is 49.5 * 0.04 / 0.68, about 2.9, rounded to
        // 3.
        EXPECT_EQ(wind, static_cast<int32_t>(std::nearbyint(next * u / (t + u))));
    }
}

TEST(Wind, FiveHundredTicksOfOneSeed) {
    init_random_streams(3);
    init_wind();
    std::vector<int32_t> sampled;
    int32_t segments = 0;
    for (int32_t tick = 1; tick <= 500; ++tick) {
        // The end must be read before the step, because a step that opens a new segment overwrites
        // it. With an end of 40, tick 40 still belongs to the old segment and tick 41 draws the
        // next one.
        const int32_t end = wind_state.wind_time[2];
        const uint32_t before = random_seeds[5];
        wind_step();
        const bool fresh = end < tick;
        EXPECT_EQ(random_seeds[5] != before, fresh) << "stream 5 drawn only at a new segment, tick " << tick;
        if (fresh) {
            ++segments;
            const int32_t length = wind_state.wind_time[2] - wind_state.wind_time[0];
            EXPECT_GE(length, 1);
            EXPECT_LE(length, 99);
        }
        const double lo = std::min(wind_state.wind_strength[0], wind_state.wind_strength[2]);
        const double hi = std::max(wind_state.wind_strength[0], wind_state.wind_strength[2]);
        // The wind is rounded to a whole number, so it may pass the two strengths by a fraction.
        // Between 3.5 and 6.2 it may be anything from 3 to 7.
        EXPECT_GE(wind, std::floor(lo)) << tick;
        EXPECT_LE(wind, std::ceil(hi)) << tick;
        EXPECT_EQ(wind_state.wind_strength[1], wind);
        if (tick % 50 == 0) sampled.push_back(wind);
    }
    EXPECT_GT(segments, 5);
    // Pinned: a change here changes every game's stream 5.
    const std::vector<int32_t> expected = {3, 6, 6, 5, 7, 8, 21, 22, 13, 17};
    EXPECT_EQ(sampled, expected);
}

TEST(Wind, RunsInTheCoreWithOrWithoutThePresentation) {
    const theadlessscenario& scenario = headless_scenarios().front();
    theadlessoptions options;
    options.seed = 9;
    options.ticks = 120;
    int32_t wind_ticks = -1;
    // The hook runs before each tick, so its last call, ahead of tick 120, sees 119 finished
    // steps.
    options.before_tick = [&](int32_t) { wind_ticks = wind_state.wind_time[1]; };
    const std::vector<theadlesstick> bare = record_headless(scenario, options);
    EXPECT_EQ(wind_ticks, 119) << "the wind steps with the tick, no presentation installed";
    // Both hooks do nothing. Installing them must leave the recorded run equal to the bare one,
    // which the comparison reports as an empty string.
    presentation_hooks.view_tick_step = [] {};
    presentation_hooks.environment_sound_step = [] {};
    const std::vector<theadlesstick> shown = record_headless(scenario, options);
    presentation_hooks = {};
    EXPECT_EQ(compare_headless_runs(bare, shown), "");
    // A wind clock carried over from the first run would show a higher number here.
    EXPECT_EQ(wind_ticks, 119) << "a game starts with its own wind";
}

int32_t refreshed = 0;

// Gives each node of the map the same known bytes and counts node refreshes through the display
// hook. The world is a member, so it is built before the constructor body reads map_geometry.
class GrassBlast : public ::testing::Test {
protected:
    GrassBlast() {
        refreshed = 0;
        grass_display_hooks = {};
        grass_display_hooks.refresh_node_cell = [](int32_t, int32_t) { ++refreshed; };
        const tmapgeometry* m = map_geometry;
        for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
            for (int32_t c = m->node_first_col[r]; c <= m->node_last_col[r]; ++c) {
                node_rows[r][c].grass1 = 0xAB;  // level 11, high bits 0xA0
                node_rows[r][c].grass2 = 0xC5;  // uprightness level 3, amount rest 5
                node_rows[r][c].grass_flags = 0;
            }
        }
    }
    ~GrassBlast() override { grass_display_hooks = {}; }
    test::TestWorld world_;
};

TEST_F(GrassBlast, CentreClearedNeighboursHalvedAndLowered) {
    int32_t nx = 0, ny = 0;
    hex_to_node(10, 10, nx, ny);
    blast_grass(nx, ny);
    const tnode& centre = node_rows[ny][nx];
    // Only the low four bits, the grass level, are cleared, and the high bits 0xA0 stay. In grass2
    // the uprightness goes and the amount rest 5 stays.
    EXPECT_EQ(centre.grass1, 0xA0);
    EXPECT_EQ(centre.grass2, 0x05);
    EXPECT_TRUE(node_dirty(centre));
    for (size_t k = 0; k < 6; ++k) {
        const tnode& n = node_rows[ny + hex_dy[k]][nx + hex_dx[k]];
        EXPECT_EQ(n.grass1, 0xA5) << k;           // 11 div 2
        EXPECT_EQ(n.grass2, 0x45) << k;           // bit 7 to bit 6, old bit 6 dropped
        EXPECT_TRUE(node_dirty(n));
    }
    EXPECT_EQ(refreshed, 7);
    // A second blast lowers the trample bits once more: bit 7 clear now, bit 6 gone.
    blast_grass(nx, ny);
    EXPECT_EQ(node_rows[ny + hex_dy[0]][nx + hex_dx[0]].grass2, 0x05);
    // The level is halved again with the remainder dropped: 11, then 5, then 2.
    EXPECT_EQ(node_rows[ny + hex_dy[0]][nx + hex_dx[0]].grass1, 0xA2);
}

TEST_F(GrassBlast, AtTheGridEdgeOnlyNodesOnTheGridChange) {
    const tmapgeometry* m = map_geometry;
    const int32_t ny = m->first_node_row;
    const int32_t nx = m->node_first_col[ny];
    std::vector<uint8_t> before;
    blast_grass(nx, ny);
    // The count starts at 1 for the blasted node itself.
    int32_t on_grid = 1;
    for (size_t k = 0; k < 6; ++k) {
        if (!node_outside_map(nx + hex_dx[k], ny + hex_dy[k])) ++on_grid;
    }
    // Guards the test's own setup: the chosen corner node must really have a neighbour off the
    // grid.
    EXPECT_LT(on_grid, 7);
    EXPECT_EQ(refreshed, on_grid);
    blast_grass(m->node_first_col[ny] - 1, ny - 1);  // off the grid: nothing
    EXPECT_EQ(refreshed, on_grid);
}

}  // namespace
}  // namespace vnta
