// The ground-spot table: slots and eviction, the per-hex limit, the footprints and their counts
// on the map, the fog states, restoring saved spots (refusing hostile values), the draws of
// stream 17, and free_world.
#include <gtest/gtest.h>

#include <vector>

#include "base/random_streams.hpp"
#include "sim/unit_removal.hpp"
#include "support/test_world.hpp"
#include "world/ground_spots.hpp"
#include "world/local_fog.hpp"

namespace vnta {
namespace {

using test::TestWorld;

constexpr int32_t row = 10;
// Counts from the first hex of the row, so col(0) is on the map whatever column the row starts at.
// It reads map_geometry and so needs a living TestWorld.
int32_t col(int32_t k) { return map_geometry->hex_first_col[row] + k; }

// The map is indexed row first, so y comes before x.
void set_fog(int32_t x, int32_t y, uint8_t fog) { hex_rows[y][x].fog = fog; }

std::vector<int32_t> serials() {
    std::vector<int32_t> out;
    for (const tgroundspot* s = first_ground_spot(); s; s = next_ground_spot(s)) out.push_back(s->serial);
    return out;
}

// Gives each test a 40 by 40 map under open fog with the footprints prepared. The members are
// built before the constructor body, so the map exists when the body walks its hexes.
class GroundSpots : public ::testing::Test {
protected:
    GroundSpots() {
        saved_seeds_ = random_seeds;
        for_each_map_hex([](thex& h) { h.fog = fog_open; });
        prepare_ground_spot_shapes();
    }
    ~GroundSpots() override {
        // Tests set the hooks globally; they are cleared so that no later test draws frame counts
        // or frees pictures through them.
        ground_spot_hooks = {};
        random_seeds = saved_seeds_;
    }
    TestWorld world_{40, 40};
    // One element more than the number of streams, so that a stream's number is its index.
    std::array<uint32_t, random_stream_count + 1> saved_seeds_{};
};

TEST_F(GroundSpots, TenSlotsThenTheOldestOpenSpotIsEvicted) {
    // Ten different hexes are used so that the limit per hex does not free anything before the
    // table is full.
    for (int32_t k = 0; k < 10; ++k) create_ground_spot(col(k), row, 6, 1);
    EXPECT_EQ(serials(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(ground_spot_counter, 10);

    create_ground_spot(col(20), row, 6, 1);
    EXPECT_EQ(ground_spots[0].serial, 11) << "the smallest serial gave its slot";
    EXPECT_EQ(ground_spots[0].hex_x, col(20));
    // Eviction has to take the old spot's footprint off the map as well as free the slot.
    EXPECT_EQ(hex_rows[row][col(0)].spot_count, 0);
    EXPECT_EQ(hex_rows[row][col(20)].spot_count, 1);

    // The scan in slot order takes a smaller serial only when its fog state is not lower than the
    // choice's: once a spot under the fog is chosen, older open spots behind it stay.
    free_all_ground_spots();
    // The values are serial, column, row, direction, kind, frame and fog. The scan starts with
    // serial 20 and moves to 15, whose fog 1 is not lower. Serials 1 to 8 are smaller still but
    // have fog 0, so slot 1 goes.
    ASSERT_TRUE(restore_ground_spot({20, col(0), row, 6, 1, 1, 0}));
    ASSERT_TRUE(restore_ground_spot({15, col(1), row, 6, 1, 1, 1}));
    for (int32_t k = 2; k < 10; ++k) ASSERT_TRUE(restore_ground_spot({k - 1, col(k), row, 6, 1, 1, 0}));
    create_ground_spot(col(20), row, 6, 1);
    // Restoring serial 20 put the counter at 21, so the new spot gets 22.
    EXPECT_EQ(ground_spots[1].serial, 22) << "the spot under the fog gave its slot";
    EXPECT_EQ(ground_spots[2].serial, 1);
}

TEST_F(GroundSpots, ANinthSpotOnOneHexFreesTheOldestCoveringIt) {
    // The remainder runs through the directions 0 to 6 and then gives 0 again for the eighth spot.
    for (int32_t i = 0; i < 8; ++i) create_ground_spot(col(5), row, i % 7, 1);
    EXPECT_EQ(hex_rows[row][col(5)].spot_count, 8);
    // The answer is a slot index and not a serial: slot 0 holds serial 1. Without a covering spot
    // it is -1, as for the next column below.
    EXPECT_EQ(oldest_spot_at(col(5), row), 0);
    create_ground_spot(col(5), row, 6, 1);
    EXPECT_EQ(hex_rows[row][col(5)].spot_count, 8);
    EXPECT_EQ(serials(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(oldest_spot_at(col(6), row), -1);
}

TEST_F(GroundSpots, FootprintsCountOnlyMapHexes) {
    def_buildings.buildings[26].shape.items = {{0, 0}, {1, 0}, {0, 1}};
    def_buildings.buildings[4].shape.items.clear();
    // The fixture prepared the shapes from the old building table, so they must be prepared again
    // after the edit.
    prepare_ground_spot_shapes();
    create_ground_spot(col(3), row, 6, 2);
    create_ground_spot(col(3), row, 6, 3);
    create_ground_spot(col(9), row, 6, 4);  // building 4 has no footprint: one hex
    // Kinds 2 and 3 each cover the three hexes, which makes 2 on the spot's own hex, on its right
    // neighbour and on the hex one row down.
    EXPECT_EQ(hex_rows[row][col(3)].spot_count, 2);
    EXPECT_EQ(hex_rows[row][col(4)].spot_count, 2);
    EXPECT_EQ(hex_rows[row + 1][col(3)].spot_count, 2);
    EXPECT_EQ(hex_rows[row][col(10)].spot_count, 0);
    EXPECT_EQ(hex_rows[row][col(9)].spot_count, 1);

    // At the last column of the last row two of the three hexes lie off the map.
    const int32_t last_row = map_geometry->last_hex_row;
    const int32_t last_col = map_geometry->hex_last_col[static_cast<size_t>(last_row)];
    create_ground_spot(last_col, last_row, 6, 2);
    EXPECT_EQ(hex_rows[last_row][last_col].spot_count, 1);
    // Slot 3 is the fourth spot made, the one in the corner. Freeing it must skip the same two
    // hexes that placing it skipped.
    free_ground_spot(3);
    EXPECT_EQ(hex_rows[last_row][last_col].spot_count, 0);
    free_ground_spot(0);
    // Slot 1 still covers these hexes, so the counts fall from 2 to 1 and not to 0.
    EXPECT_EQ(hex_rows[row][col(4)].spot_count, 1);
    EXPECT_EQ(hex_rows[row + 1][col(3)].spot_count, 1);
}

TEST_F(GroundSpots, EachSpotDrawsOnceFromStream17) {
    ground_spot_hooks.frame_count = [](int32_t kind) { return kind == 1 ? 6 : 0; };
    set_random_stream_seed(17, 4711);
    const auto before = random_seeds;
    // The expected frame is found by taking the draw in advance; the seeds are then put back so
    // that create_ground_spot meets the same state.
    int32_t expected_frame = random_stream_17(6) + 1;
    const auto after_one = random_seeds;
    random_seeds = before;

    create_ground_spot(col(2), row, 6, 1);
    EXPECT_EQ(ground_spots[0].frame, expected_frame);
    EXPECT_EQ(random_seeds, after_one) << "one draw of stream 17 and no other stream";

    // A set without frames still takes its draw and gives frame 1.
    const auto before_second = random_seeds;
    // The same forecast with a range of 0, which is what the hook reports for kind 2.
    random_stream_17(0);
    const auto after_second = random_seeds;
    random_seeds = before_second;
    create_ground_spot(col(3), row, 6, 2);
    EXPECT_EQ(ground_spots[1].frame, 1);
    EXPECT_EQ(random_seeds, after_second);

    // Restoring draws nothing; a refused kind or a hex off the map draws nothing either.
    const auto before_restore = random_seeds;
    EXPECT_TRUE(restore_ground_spot({40, col(4), row, 2, 1, 3, 0}));
    // Kind 5 and column -3 are both refused before a draw is taken.
    create_ground_spot(col(5), row, 6, 5);
    create_ground_spot(-3, row, 6, 1);
    EXPECT_EQ(random_seeds, before_restore);
    EXPECT_EQ(ground_spot_counter, 41) << "the counter follows the restored serial";
    create_ground_spot(col(6), row, 6, 1);
    // Slots 0 and 1 were created and 2 was restored. The refused calls used neither a slot nor a
    // serial, so the next spot is slot 3 with serial 42.
    EXPECT_EQ(ground_spots[3].serial, 42);
}

TEST_F(GroundSpots, RestoreRefusesHostileValues) {
    const int32_t x = col(4);
    const struct {
        const char* what;
        tgroundspotvalues v;
    } refused[] = {
        {"kind 0", {1, x, row, 6, 0, 1, 0}},           {"kind 5", {1, x, row, 6, 5, 1, 0}},
        {"fog -1", {1, x, row, 6, 1, 1, -1}},          {"fog 3", {1, x, row, 6, 1, 1, 3}},
        {"frame 0", {1, x, row, 6, 1, 0, 0}},          {"frame too big", {1, x, row, 6, 1, 40000, 0}},
        {"direction 7", {1, x, row, 7, 1, 1, 0}},      {"direction -1", {1, x, row, -1, 1, 1, 0}},
        {"hex off the map", {1, -5, row, 6, 1, 1, 0}}, {"row off the map", {1, x, 900, 6, 1, 1, 0}},
        {"negative serial", {-1, x, row, 6, 1, 1, 0}}, {"huge serial", {INT32_MAX, x, row, 6, 1, 1, 0}},
    };
    // Each entry differs from an acceptable one in a single value, so a refusal can be put down to
    // that value. INT32_MAX fails as a serial because the counter runs one ahead of it.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(restore_ground_spot(c.v));
        EXPECT_EQ(first_ground_spot(), nullptr);
        EXPECT_EQ(ground_spot_counter, 0);
    }
    const tgroundspotvalues ok{7, x, row, 3, 4, 2, 2};
    ASSERT_TRUE(restore_ground_spot(ok));
    ASSERT_NE(first_ground_spot(), nullptr);
    // Reading the values back gives what was restored, so the saved serial, frame and fog are kept
    // and not worked out anew.
    EXPECT_EQ(ground_spot_values(*first_ground_spot()), ok);
    EXPECT_EQ(ground_spot_counter, 8);
    EXPECT_TRUE(restore_ground_spot({3, x, row, 3, 1, 2, 0}));
    EXPECT_EQ(ground_spot_counter, 8) << "a smaller serial leaves the counter";

    // Many entries on one hex stay within the limits.
    for (int32_t i = 0; i < 50; ++i) restore_ground_spot({100 + i, x, row, 6, 1, 1, i % 3});
    EXPECT_LE(hex_rows[row][x].spot_count, ground_spot_hex_limit);
    // The spots share one hex, so the limit per hex decides the total even though the table has
    // ten slots.
    EXPECT_EQ(static_cast<int32_t>(serials().size()), ground_spot_hex_limit);
}

TEST_F(GroundSpots, FogStates) {
    set_fog(col(1), row, fog_black);
    set_fog(col(2), row, fog_grey);
    create_ground_spot(col(1), row, 6, 1);
    create_ground_spot(col(2), row, 6, 1);
    create_ground_spot(col(3), row, 6, 1);
    // Black fog gives state 2, grey 1 and open 0.
    EXPECT_EQ(ground_spots[0].fog, 2);
    EXPECT_EQ(ground_spots[1].fog, 1);
    EXPECT_EQ(ground_spots[2].fog, 0);

    // Lowering only ever lowers, and only for spots covering the hex.
    set_fog(col(1), row, fog_grey);
    set_fog(col(3), row, fog_black);
    lower_spot_fog_at(col(1), row);
    lower_spot_fog_at(col(3), row);
    // The first spot falls from 2 to 1 as its hex turns grey. The third stays at 0 although its
    // hex is now black, since this call cannot raise a state.
    EXPECT_EQ(ground_spots[0].fog, 1);
    EXPECT_EQ(ground_spots[2].fog, 0);
    set_fog(col(2), row, fog_open);
    lower_spot_fog_at(col(1), row);
    EXPECT_EQ(ground_spots[1].fog, 1) << "another hex";

    // Unlike lowering, the refresh takes the state from the hex in both directions: the second
    // spot drops from 1 to 0 and the third rises from 0 to 2.
    refresh_spot_fog_all();
    EXPECT_EQ(ground_spots[0].fog, 1);
    EXPECT_EQ(ground_spots[1].fog, 0);
    EXPECT_EQ(ground_spots[2].fog, 2);
}

// Kept outside the test so that the hook can count without a capture; its address also serves as
// the picture pointer that is not null.
int32_t pictures_freed = 0;

TEST_F(GroundSpots, FreeWorldFreesEverySpot) {
    pictures_freed = 0;
    ground_spot_hooks.free_pictures = [](tgroundspot& s) {
        ++pictures_freed;
        // Clears both pointers, so the made-up address does not remain in the spot after the hook
        // has run.
        s.picture = s.old_picture = nullptr;
    };
    create_ground_spot(col(1), row, 6, 1);
    create_ground_spot(col(2), row, 6, 1);
    ground_spots[0].picture = reinterpret_cast<TRegPic*>(&pictures_freed);  // only compared with nil
    free_world();
    EXPECT_EQ(first_ground_spot(), nullptr);
    EXPECT_EQ(ground_spot_counter, 0);
    // Two spots were freed but only the first had a picture, so the hook ran once.
    EXPECT_EQ(pictures_freed, 1) << "the drawing frees the pictures it made";
}

}  // namespace
}  // namespace vnta
