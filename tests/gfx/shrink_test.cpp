/*
 * Checks two ways of making a picture smaller, then the colour packing they work beside. The first
 * way reduces 32-bit images to any size by weighted averaging, the second reduces 16-bit layers by
 * a whole factor, summing each colour field over a block and shifting the sum down. The layer
 * functions and pack_rgb16 follow the global display_565, so a test that changes it must put it
 * back to true. Expected values are worked out by hand, including the rounding and wrapping that
 * the integer arithmetic produces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/downscale.hpp"
#include "gfx/layer.hpp"
#include "gfx/shrink.hpp"

namespace vnta {
namespace {

// Rows are packed, so the pitch to pass along is w * 4. Pixels go in and out through memcpy, which
// avoids reading a byte buffer through a uint32_t pointer.
struct Image32 {
    int32_t w, h;
    std::vector<uint8_t> bytes;
    Image32(int32_t w_, int32_t h_, uint32_t fill = 0) : w(w_), h(h_), bytes(size_t(w_) * h_ * 4) {
        for (int32_t i = 0; i < w * h; ++i) std::memcpy(&bytes[size_t(i) * 4], &fill, 4);
    }
    uint32_t at(int32_t x, int32_t y) const {
        uint32_t v;
        std::memcpy(&v, &bytes[(size_t(y) * w + x) * 4], 4);
        return v;
    }
    void set(int32_t x, int32_t y, uint32_t v) { std::memcpy(&bytes[(size_t(y) * w + x) * 4], &v, 4); }
};

TEST(Downscale, OneColourFourByFourToTwoByTwo) {
    Image32 src(4, 4, 0x55C8643C), dst(2, 2);
    ASSERT_TRUE(downscale_image32(dst.bytes.data(), 2, 2, 8, src.bytes.data(), 4, 4, 16));
    // Weights 1024 + 1023 each way over an area of 4096: 200 * 2047 * 2047 / 1024 / 4096 -> 199.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(dst.at(x, y), 0x55C7633Bu) << x << "," << y;
}

// Equal sizes must bypass the rounding loss seen above: the output is identical byte for byte,
// byte 3 included.
TEST(Downscale, SameSizeCopiesEveryPixel) {
    Image32 src(3, 2), dst(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src.set(x, y, 0x01000000u * (x + 3 * y + 1) + 0x10203u * (17 * x + 50 * y));
    ASSERT_TRUE(downscale_image32(dst.bytes.data(), 3, 2, 12, src.bytes.data(), 3, 2, 12));
    EXPECT_EQ(dst.bytes, src.bytes);
}

TEST(Downscale, ByteThreeFromTheBoxsLastPixelAndPitchesHonoured) {
    // 4 x 2 into 2 x 1 with padded rows: byte 3 of target n is that of source (2n + 1, 1).
    std::vector<uint8_t> src(2 * 20, 0), dst(12, 0xEE);
    // Byte 3 holds 10 * y + x, so the source pixels (1, 1) and (3, 1) give 11 and 13. Averaging,
    // or taking the first pixel of the box, would give other numbers.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) src[size_t(y) * 20 + 4 * x + 3] = static_cast<uint8_t>(10 * y + x);
    ASSERT_TRUE(downscale_image32(dst.data(), 2, 1, 12, src.data(), 4, 2, 20));
    EXPECT_EQ(dst[3], 11);
    EXPECT_EQ(dst[7], 13);
    EXPECT_EQ(dst[8], 0xEE) << "the target's row padding stays";
}

// A size of zero on either side or a null pointer is refused before anything is written, so the
// fill of the target is still there afterwards.
TEST(Downscale, RefusedArguments) {
    Image32 src(4, 4, 0x01010101), dst(2, 2, 0xABABABAB);
    EXPECT_FALSE(downscale_image32(dst.bytes.data(), 0, 2, 8, src.bytes.data(), 4, 4, 16));
    EXPECT_FALSE(downscale_image32(dst.bytes.data(), 2, 0, 8, src.bytes.data(), 4, 4, 16));
    EXPECT_FALSE(downscale_image32(dst.bytes.data(), 2, 2, 8, nullptr, 4, 4, 16));
    EXPECT_FALSE(downscale_image32(nullptr, 2, 2, 8, src.bytes.data(), 4, 4, 16));
    EXPECT_FALSE(downscale_image32(dst.bytes.data(), 2, 2, 8, src.bytes.data(), 0, 4, 16));
    EXPECT_EQ(dst.at(0, 0), 0xABABABABu);
    // A target larger than the source stays inside the source.
    Image32 one(1, 1, 0x00FFFFFF), big(3, 3);
    // Only success is checked here, not the colours: the single source pixel has to serve all nine
    // targets without a read past its four bytes.
    EXPECT_TRUE(downscale_image32(big.bytes.data(), 3, 3, 12, one.bytes.data(), 1, 1, 4));
}

class Shrink : public ::testing::Test {
protected:
    // The first test below ends with the format at 5-5-5, so it is reset here for whatever runs
    // next.
    void TearDown() override { display_565 = true; }
    // Filling goes through layer_put_pixel, so nothing is assumed about how a layer lays out its
    // rows.
    static std::unique_ptr<tlayer> layer(int32_t w, int32_t h, uint16_t fill = 0) {
        auto l = create_layer(w, h, "shrink");
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) layer_put_pixel(l.get(), x, y, fill);
        return l;
    }
};

// Each field is summed and divided on its own, rounding down, with no carry into its neighbour.
// Two white and two black pixels give 62 / 4 = 15 for red and blue and 126 / 4 = 31 for green,
// hence 0x7BEF.
TEST_F(Shrink, TwoByTwoBlocksAreTheirMean) {
    struct Case {
        bool is_565;
        uint16_t a, b, c, d, mean;
    } cases[] = {
        {true, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
        {true, 0xFFFF, 0xFFFF, 0x0000, 0x0000, 0x7BEF},
        {true, 0xF800, 0x0800, 0x07E0, 0x001F, 0x41E7},  // red 32/4 = 8, green 63/4 = 15, blue 31/4 = 7
        {false, 0x7FFF, 0x7FFF, 0x0000, 0x0000, 0x3DEF},
    };
    for (const Case& c : cases) {
        display_565 = c.is_565;
        // The destination is exactly 160 / 2 by 200 / 2 and starts non-zero, so a 0 in its last
        // pixel proves that the far corner was written. The format is set before the layers are
        // made.
        auto src = layer(160, 200), dst = layer(80, 100, 0x1234);
        layer_put_pixel(src.get(), 0, 0, c.a);
        layer_put_pixel(src.get(), 1, 0, c.b);
        layer_put_pixel(src.get(), 0, 1, c.c);
        layer_put_pixel(src.get(), 1, 1, c.d);
        // At factor 2 the divisor is exactly 4 in both functions, so they must agree; they part at
        // other factors, as the next test shows.
        for (auto f : {shrink_layer, shrink_by_factor}) {
            f(2, src.get(), dst.get());
            EXPECT_EQ(layer_get_pixel(dst.get(), 0, 0), c.mean) << std::hex << c.a << " " << c.c;
            EXPECT_EQ(layer_get_pixel(dst.get(), 79, 99), 0);
        }
    }
}

TEST_F(Shrink, ShiftTablesAndTheColourWrap) {
    // A white block of 3 x 3: shrink_layer divides by 4 (9 * 31 / 4 = 69, blue keeps 69 & 31 = 5),
    // shrink_by_factor by 8 (9 * 31 / 8 = 34 -> 2); factor 8 by 64 in shrink_layer (exact).
    auto src = layer(24, 24, 0x001F), dst = layer(12, 12);
    // Every factor used here gives at most 8 x 8 output from 24 x 24, which fits the 12 x 12
    // destination.
    shrink_layer(3, src.get(), dst.get());
    EXPECT_EQ(layer_get_pixel(dst.get(), 0, 0), 5);
    shrink_by_factor(3, src.get(), dst.get());
    EXPECT_EQ(layer_get_pixel(dst.get(), 0, 0), 2);
    shrink_layer(8, src.get(), dst.get());
    EXPECT_EQ(layer_get_pixel(dst.get(), 0, 0), 31);
    shrink_layer(6, src.get(), dst.get());
    // 36 * 31 = 1116, and 1116 >> 5 = 34, which wraps to 2 in the five blue bits.
    EXPECT_EQ(layer_get_pixel(dst.get(), 0, 0), (36 * 31 >> 5) & 31);
    shrink_layer_rect(8, trect{0, 0, 24, 24}, src.get(), dst.get());
    // Factor 8 leaves 3 x 3 output, so (2, 2) is its last pixel.
    EXPECT_EQ(layer_get_pixel(dst.get(), 2, 2), 31);
    shrink_layer_rect(6, trect{0, 0, 24, 24}, src.get(), dst.get());
    // Without an entry of its own, factor 6 is shifted by 2: 1116 >> 2 = 279, of which blue keeps
    // 23.
    EXPECT_EQ(layer_get_pixel(dst.get(), 0, 0), (36 * 31 >> 2) & 31) << "rect: 6 is not in its table";
}

// One missing column is enough to drop the whole call; nothing is cut to fit. shrink_layer_rect
// behaves differently and cuts, as the next test shows.
TEST_F(Shrink, TooSmallDestinationIsLeftUnwritten) {
    auto src = layer(160, 200, 0xFFFF), dst = layer(79, 100, 0x1234);
    shrink_layer(2, src.get(), dst.get());
    shrink_by_factor(2, src.get(), dst.get());
    EXPECT_EQ(layer_get_pixel(dst.get(), 0, 0), 0x1234);
}

TEST_F(Shrink, RectangleTakesItsBlocks) {
    auto src = layer(160, 200), dst = layer(60, 50, 0x1234);
    // Blue holds x modulo 32 and green y modulo 64. Blocks start at even positions, so the two
    // columns or rows of a block do not straddle a wrap, and the mean always rounds down to the
    // first one's value.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 160; ++x) layer_put_pixel(src.get(), x, y, static_cast<uint16_t>((x & 31) | (y & 63) << 5));
    shrink_layer_rect(2, trect{30, 100, 130, 178}, src.get(), dst.get());
    // 50 x 39 written from block (15, 50): output (i, j) is the mean of the block at (30 + 2i, 100 + 2j).
    for (int32_t j = 0; j < 39; ++j)
        for (int32_t i = 0; i < 50; ++i) {
            const int32_t x = 30 + 2 * i, y = 100 + 2 * j;
            const uint16_t expected = static_cast<uint16_t>((((x & 31) * 2 + ((x + 1) & 31) * 2) >> 2) |
                                                            ((((y & 63) * 2 + ((y + 1) & 63) * 2) >> 2) << 5));
            ASSERT_EQ(layer_get_pixel(dst.get(), i, j), expected) << i << "," << j;
        }
    // These two lie just right of and just below the 50 x 39 output, so the rectangle's right and
    // bottom edges are exclusive.
    EXPECT_EQ(layer_get_pixel(dst.get(), 50, 0), 0x1234);
    EXPECT_EQ(layer_get_pixel(dst.get(), 0, 39), 0x1234);
    // A rectangle reaching past the source or a destination smaller than the output stays inside.
    // Blocks (150..158, 190..198) lie in the source, so output 0..4 each way is written.
    auto small = layer(8, 8, 0x1234);
    shrink_layer_rect(2, trect{150, 190, 170, 210}, src.get(), small.get());
    // Output (4, 4) comes from the block at (158, 198): blue 158 & 31 = 30 and green 198 & 63 = 6,
    // so 6 << 5 | 30 = 0xDE.
    EXPECT_EQ(layer_get_pixel(small.get(), 4, 4), 0x00DE);
    EXPECT_EQ(layer_get_pixel(small.get(), 5, 4), 0x1234);
    EXPECT_EQ(layer_get_pixel(small.get(), 4, 5), 0x1234);
    auto tiny = layer(2, 2, 0x1234);
    shrink_layer_rect(2, trect{150, 190, 170, 210}, src.get(), tiny.get());
    // The block at (152, 192) has blue 24 and green 0. The 2 x 2 layer receives just the part that
    // fits.
    EXPECT_EQ(layer_get_pixel(tiny.get(), 1, 1), 0x0018);
}

// Unpacking shifts the fields up without filling the low bits, so full white comes back as 248 or
// 252, not 255. Packing cuts the low bits off: 0x8F, 0x47, 0x27 become 17, 17 and 4, which make
// 0x8A24 in 5-6-5. In the 24-bit form red is the lowest byte.
TEST(PixelConversions, Table) {
    uint8_t r, g, b;
    unpack555(0x7FFF, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{248, 248, 248}));
    unpack565(0xFFFF, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{248, 252, 248}));
    unpack_rgb24(0x00030201, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pack_rgb24(1, 2, 3), 0x030201);
    EXPECT_EQ(pack555(255, 255, 255), 0x7FFF);
    EXPECT_EQ(pack565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(pack565(0x8F, 0x47, 0x27), 0x8A24);
    // Both packers must choose the same layout from display_565, for either setting.
    for (bool is_565 : {true, false}) {
        display_565 = is_565;
        for (uint32_t c : {0x000000u, 0x8F4727u, 0xFFFFFFu, 0x123456u})
            EXPECT_EQ(pack_rgb16(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)),
                      rgb_to_color16(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)));
    }
    display_565 = true;
}

}  // namespace
}  // namespace vnta
