/*
 * Checks numbered random streams that share one generator. Each stream keeps its seed in
 * random_seeds, indexed from 1, and a draw from a stream leaves its new seed as the shared state
 * that random_state() returns. These are globals, so each test seeds them before it draws.
 */
#include "base/random_streams.hpp"

#include <gtest/gtest.h>

namespace vnta {
namespace {

TEST(RandomStreams, SeedZeroAndGenerator) {
    set_random_state(0);
    EXPECT_EQ(random_draw(0x7FFFFFFF), 0);  // S 0 -> 1, floor(1 * (2^31-1) / 2^32)
    EXPECT_EQ(random_state(), 1u);
    init_random_streams(0);
    // The first step gives s = 1, which scales to 0. The second gives s = 134775814, which scales
    // to 67387906.
    EXPECT_EQ(random_seeds[1], 0u);
    // Each seed is the next draw of the shared generator from S = 0.
    uint32_t s = 0;
    for (int i = 1; i <= random_stream_count; ++i) {
        s = s * 0x08088405u + 1u;
        EXPECT_EQ(random_seeds[i], static_cast<uint32_t>((uint64_t{s} * 0x7FFFFFFFu) >> 32)) << i;
    }
    EXPECT_EQ(random_state(), random_seeds[1]);
}

TEST(RandomStreams, ZeroRangeStillAdvances) {
    init_random_streams(12345);
    for (int k = 1; k <= random_stream_count; ++k) {
        uint32_t before = random_seeds[k];
        EXPECT_EQ(random_stream(k, 0), 0);
        // A step s * 0x08088405 + 1 can never give s again: the difference s * 0x08088404 + 1 is
        // odd, so it is not 0 modulo 2^32. The check therefore holds for every seed.
        EXPECT_NE(random_seeds[k], before);
        EXPECT_EQ(random_state(), random_seeds[k]);
    }
}

TEST(RandomStreams, RangeAndIndependence) {
    init_random_streams(777);
    // A full copy of the seeds, put back below so that the second pass starts where the first did.
    auto seeds = random_seeds;
    std::vector<int32_t> alone;
    for (int i = 0; i < 200; ++i) alone.push_back(random_stream_6(1000));

    random_seeds = seeds;
    for (int i = 0; i < 200; ++i) {
        // Draws from display streams in between change nothing for stream 6.
        random_stream_2(i + 1);
        random_stream_17(50);
        random_draw(10);
        int32_t r = random_stream_6(1000);
        ASSERT_EQ(r, alone[static_cast<size_t>(i)]);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 1000);
    }
    // Stream 6 draws left every other stream alone.
    auto before = random_seeds;
    random_stream_6(5);
    for (int k = 1; k <= random_stream_count; ++k) {
        if (k == 6) continue;
        EXPECT_EQ(random_seeds[k], before[k]);
    }
}

TEST(RandomStreams, SaveRestoreAndLocalStreams) {
    init_random_streams(42);
    random_stream_9(100);
    uint32_t s = random_state();
    save_random_stream();
    restore_random_stream();
    EXPECT_EQ(random_state(), s);
    EXPECT_EQ(random_seeds[current_random_stream()], s);
    set_random_stream_seed(22, 99);
    EXPECT_EQ(random_seeds[22], 99u);
    for (int k = 1; k <= random_stream_count; ++k)
        EXPECT_EQ(random_stream_is_local(k), k == 2 || k == 7 || k == 8 || k == 9 || (k >= 17 && k <= 20));
}

}  // namespace
}  // namespace vnta
