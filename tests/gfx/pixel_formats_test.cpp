/*
 * Checks 16, 24 and 32 bit pixel conversion, colour packing, a bounds test, a random colour draw
 * and the text of DirectDraw errors. Packing depends on the global display_565, which a small
 * scope object sets for one case at a time. The converters are first tried on single hand-worked
 * pixels, then run over 65,536 inputs and compared with slow references that use plain arithmetic.
 * Some converters count pixels and others bytes, so the last argument differs between otherwise
 * similar calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"

namespace vnta {
namespace {

// Sets the global display_565 for one scope. The destructor sets it to true rather than to the
// earlier value, so nesting two of these would not bring back the outer setting.
class Format {
public:
    explicit Format(bool is_565) { display_565 = is_565; }
    ~Format() { display_565 = true; }
};

TEST(PixelFormats, PackedInterfaceColours) {
    // Packing drops low bits without rounding. In 5-6-5, 0x070307 gives 0 because 7/8 and 3/4 are
    // both 0, while 0x080408 is the first step of each channel: 0x0800 + 0x0020 + 0x0001 = 0x0821.
    // The top byte of the colour is ignored.
    struct Case {
        bool is_565;
        uint32_t colour;
        uint16_t pixel;
    } cases[] = {
        {true, 0xFFFFFF, 0xFFFF}, {false, 0xFFFFFF, 0x7FFF}, {true, 0xFF0000, 0xF800}, {false, 0xFF0000, 0x7C00},
        {true, 0x00FF00, 0x07E0}, {false, 0x00FF00, 0x03E0}, {true, 0x0000FF, 0x001F}, {false, 0x0000FF, 0x001F},
        {true, 0x070307, 0x0000}, {true, 0x080408, 0x0821}, {false, 0x080808, 0x0421}, {true, 0xFF000000, 0},
    };
    for (const auto& c : cases) {
        Format f(c.is_565);
        EXPECT_EQ(rgb_to_pixel16(c.colour), c.pixel) << std::hex << c.colour << " 565=" << c.is_565;
    }
    static_assert(make_rgb(0x12, 0x34, 0x56) == 0x123456);
}

TEST(PixelFormats, PointInBoundsLeavesOutRightAndBottomEdges) {
    struct Case {
        // The box starts at (10, 20) and is 4 wide and 3 high, so x 10 to 13 and y 20 to 22 are
        // inside.
        int32_t x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {9, 20, false}, {10, 19, false}, {14, 20, false}, {13, 22, true}, {13, 23, false}};
    for (const auto& c : cases) EXPECT_EQ(point_in_bounds(c.x, c.y, 10, 20, 4, 3), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(point_in_bounds(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(point_in_bounds(INT32_MAX, 0, INT32_MAX - 1, 0, 1, 1));  // no overflow at the end of the range
}

TEST(PixelFormats, RandomColourDrawsStream20RedFirst) {
    init_random_streams(77);
    // The three draws stand in one declaration because its initialisers run left to right. As
    // arguments of a single call their order would be unspecified and red might not come first.
    const int32_t r = random_stream_20(255), g = random_stream_20(255), b = random_stream_20(255);
    // Seeding again with the same number rewinds the stream, so random_colour meets the same three
    // values.
    init_random_streams(77);
    EXPECT_EQ(random_colour(), make_rgb(uint8_t(r), uint8_t(g), uint8_t(b)));
    // The bound 255 passed to the stream is exclusive, so no channel reaches full brightness.
    for (int i = 0; i < 200; ++i) {
        const uint32_t c = random_colour();
        EXPECT_NE(c >> 16 & 0xFF, 255u);
        EXPECT_NE(c >> 8 & 0xFF, 255u);
        EXPECT_NE(c & 0xFF, 255u);
    }
}

TEST(PixelFormats, WorkedExamples) {
    const uint16_t white555 = 0x7FFF, black = 0;
    uint32_t out32 = 0;
    rgb555_to_rgb32(&white555, &out32, 1);
    EXPECT_EQ(out32, 0x00FFFFFFu);
    rgb565_to_rgb32(&black, &out32, 1);
    EXPECT_EQ(out32, 0x00070307u);  // red 7, green 3, blue 7
    uint16_t out16 = 0;
    // The count here is in bytes, so 2 means one pixel. Red and blue stay 31, and green 31 moves
    // up one bit with a 0 below it: 0xF800 + 0x07C0 + 0x001F = 0xFFDF.
    rgb555_to_rgb565(&white555, &out16, 2);
    EXPECT_EQ(out16, 0xFFDF);
}

// Plain references, written from the bit layouts.
uint32_t ref_555_to_32(uint16_t p) {
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    // The missing low bits are filled with ones, so 31 becomes 31 * 8 + 7 = 255 but 0 becomes 7,
    // not 0.
    return (r * 8 + 7) << 16 | (g * 8 + 7) << 8 | (b * 8 + 7);
}
uint32_t ref_565_to_32(uint16_t p) {
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    // Green has six bits here, so it is scaled by 4 and filled with 3.
    return (r * 8 + 7) << 16 | (g * 4 + 3) << 8 | (b * 8 + 7);
}
// The division drops the low bits and the multiplication moves the channel into place: 8, 8, 8
// gives 1024 + 32 + 1 = 0x0421.
uint16_t ref_555(uint32_t r, uint32_t g, uint32_t b) { return uint16_t(r / 8 * 1024 + g / 8 * 32 + b / 8); }
uint16_t ref_565(uint32_t r, uint32_t g, uint32_t b) { return uint16_t(r / 8 * 2048 + g / 4 * 32 + b / 8); }

TEST(PixelFormats, EveryConverterOverAllPixelsMatchesTheReference) {
    // One element for each value a 16-bit pixel can take, which makes the 16-bit source tests
    // exhaustive.
    constexpr size_t n = 65536;
    std::vector<uint16_t> pixels(n);
    std::vector<uint32_t> argb(n);
    std::vector<uint8_t> bgr(3 * n), indices(n), palette(3 * 256);
    for (size_t i = 0; i < n; ++i) {
        pixels[i] = uint16_t(i);
        // Every 16-bit value spread over the channels and the top byte, the low bits varied too.
        argb[i] = uint32_t(i) * 0x9E3779B1u;
        bgr[3 * i] = uint8_t(i);
        bgr[3 * i + 1] = uint8_t(i >> 8);
        bgr[3 * i + 2] = uint8_t(i * 7 + (i >> 8));
        // 13 is odd, so the first 256 elements already reach all 256 palette entries.
        indices[i] = uint8_t(i * 13 + (i >> 8));
    }
    // Neighbouring bytes differ by 37 modulo 256, more than the bits lost in packing, so exchanged
    // channels would show up.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 37 + 11);

    std::vector<uint32_t> out32(n);
    std::vector<uint16_t> out16(n);
    std::vector<uint8_t> alpha(n);
    rgb555_to_rgb32(pixels.data(), out32.data(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out32[i], ref_555_to_32(pixels[i])) << i;
    rgb565_to_rgb32(pixels.data(), out32.data(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out32[i], ref_565_to_32(pixels[i])) << i;

    auto r_of = [&](size_t i) { return argb[i] >> 16 & 255; };
    auto g_of = [&](size_t i) { return argb[i] >> 8 & 255; };
    auto b_of = [&](size_t i) { return argb[i] & 255; };
    // The 5-5-5 result keeps the lowest bit of the top byte in bit 15: 0x01000000 gives 0x8000,
    // while 0x80000000 gives 0.
    convert_row_32_to_555(argb.data(), out16.data(), n);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(out16[i], ref_555(r_of(i), g_of(i), b_of(i)) | ((argb[i] >> 24 & 1) << 15)) << i;
    rgb32_to_rgb565(argb.data(), out16.data(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out16[i], ref_565(r_of(i), g_of(i), b_of(i))) << i;
    // The alpha variants also write the whole top byte to a separate array, one byte per pixel.
    rgb32_to_rgb565_alpha(argb.data(), out16.data(), n, alpha.data());
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(out16[i], ref_565(r_of(i), g_of(i), b_of(i))) << i;
        ASSERT_EQ(alpha[i], argb[i] >> 24) << i;
    }
    rgb32_to_rgb555_alpha(argb.data(), out16.data(), n, alpha.data());
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(out16[i], ref_555(r_of(i), g_of(i), b_of(i)) | ((argb[i] >> 24 & 1) << 15)) << i;
        ASSERT_EQ(alpha[i], argb[i] >> 24) << i;
    }

    // 24-bit pixels are stored blue first, so the third byte is the red one.
    rgb24_to_rgb555(bgr.data(), out16.data(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out16[i], ref_555(bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i])) << i;
    rgb24_to_rgb565(bgr.data(), out16.data(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out16[i], ref_565(bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i])) << i;

    // Palette entries are three bytes, also blue first: index 2 starts at byte 6 and has its red
    // at byte 8.
    auto entry = [&](size_t i, int c) { return palette[3 * indices[i] + size_t(c)]; };
    pal8_to_rgb555(indices.data(), out16.data(), palette.data(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out16[i], ref_555(entry(i, 2), entry(i, 1), entry(i, 0))) << i;
    pal8_to_rgb565(indices.data(), out16.data(), palette.data(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out16[i], ref_565(entry(i, 2), entry(i, 1), entry(i, 0))) << i;

    // 5-5-5 <-> 5-6-5: channel by channel; the new low green bit is 0 and the old one is dropped.
    rgb555_to_rgb565(pixels.data(), out16.data(), 2 * n);
    // The count above is 2 * n because this converter and its inverse below measure in bytes.
    for (size_t i = 0; i < n; ++i) {
        const uint16_t p = pixels[i];
        ASSERT_EQ(out16[i], ((p >> 10) & 31) << 11 | ((p >> 5) & 31) << 6 | (p & 31)) << i;
    }
    rgb565_to_rgb555(pixels.data(), out16.data(), 2 * n);
    for (size_t i = 0; i < n; ++i) {
        const uint16_t p = pixels[i];
        ASSERT_EQ(out16[i], ((p >> 11) & 31) << 10 | ((p >> 6) & 31) << 5 | (p & 31)) << i;
    }
}

TEST(PixelFormats, ConvertersWriteOnlyTheirCount) {
    const uint16_t source[4] = {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF};
    uint16_t out[4] = {1, 2, 3, 4};
    rgb555_to_rgb565(source, out, 5);  // bytes: two whole pixels, the odd byte left alone
    EXPECT_EQ(out[0], 0xFFDF);
    EXPECT_EQ(out[1], 0xFFDF);
    EXPECT_EQ(out[2], 3);
    uint32_t out32[2] = {9, 9};
    // A count of zero must leave the destination as it was.
    rgb565_to_rgb32(source, out32, 0);
    EXPECT_EQ(out32[0], 9u);
}

}  // namespace
}  // namespace vnta

#include "gfx/draw_errors.hpp"

namespace vnta {
namespace {

TEST(DirectDrawError, MessageLayout) {
    try {
        // The code does not fit a positive int32_t, hence the cast; the message prints its bit
        // pattern as eight hexadecimal digits.
        raise_directdraw_error("Cannot lock the back surface", static_cast<int32_t>(0x887601C2u));
        // Reached only if the call returns instead of throwing.
        ADD_FAILURE();
    } catch (const EDirectDrawError& e) {
        EXPECT_STREQ(e.what(), "Cannot lock the back surface\nUnexpected DirectDraw error: 887601C2\n"
                               "Description: The surface memory has been lost and must be restored.");
    }
    EXPECT_EQ(directdraw_error_text(0), "The request completed successfully.");
    EXPECT_EQ(directdraw_error_text(12345), "Unknown error.");
}

}  // namespace
}  // namespace vnta
