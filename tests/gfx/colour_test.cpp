/*
 * Checks the 16-bit colour packing, the HSV conversions, the software gamma, the pixel windows and
 * the drawing exceptions against worked values. Packing and gamma depend on process-wide state:
 * display_565 chooses the pixel format, and the gamma tables are built for it. Tests of these
 * parts therefore hold a Format object, which picks the format and puts the state back when it
 * goes out of scope. Many expected values sit on a rounding or clamping edge, so a change in
 * either shows up here.
 */
#include "gfx/colour_packing.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/settings_tree.hpp"
#include "gfx/draw_errors.hpp"
#include "gfx/pixel_window.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// Sets the display format for one test and restores the process-wide colour state after it.
class Format {
public:
    // Switches the format only; the gamma tables are not rebuilt, so a test that needs them calls
    // init_software_gamma afterwards.
    explicit Format(bool is_565) { display_565 = is_565; }
    ~Format() {
        // The format is restored before the gamma call because the 16-bit table is built for the
        // current format. gamma_ready is cleared last, so the next use reads the settings again
        // instead of keeping this identity table.
        display_565 = true;
        init_software_gamma(100, 0);
        gamma_ready = false;
    }
};

// Plain ints, so that values print as numbers and an h, s, v triple can be compared through the
// same type.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Reads the pixel in the format currently set by display_565, so a Format must be in force.
Rgb unpack(uint16_t p) {
    uint8_t r, g, b;
    color16_to_rgb(p, r, g, b);
    return {r, g, b};
}

TEST(ColourPacking, PackAndUnpackInBothFormats) {
    struct Case {
        bool is_565;
        Rgb in;
        uint16_t pixel;
        Rgb back;
    };
    // Each channel loses its low bits and comes back as a multiple of 8, or of 4 for green in
    // 5-6-5. Worked for {8, 4, 8}: 1 << 11, 1 << 5 and 1 add up to 0x0821. Green 252 in 5-5-5
    // becomes level 31 and returns as 248.
    const Case cases[] = {
        {true, {255, 255, 255}, 0xFFFF, {248, 252, 248}},
        {false, {255, 255, 255}, 0x7FFF, {248, 248, 248}},
        {true, {8, 4, 8}, 0x0821, {8, 4, 8}},
        {false, {8, 8, 8}, 0x0421, {8, 8, 8}},
        {true, {248, 0, 0}, 0xF800, {248, 0, 0}},
        {false, {248, 0, 0}, 0x7C00, {248, 0, 0}},
        {true, {7, 3, 7}, 0x0000, {0, 0, 0}},  // low bits dropped, never rounded up
        {false, {0, 252, 0}, 0x03E0, {0, 248, 0}},
    };
    for (const Case& c : cases) {
        Format f(c.is_565);
        const auto r = static_cast<uint8_t>(c.in.r), g = static_cast<uint8_t>(c.in.g), b = static_cast<uint8_t>(c.in.b);
        EXPECT_EQ(rgb_to_color16(r, g, b), c.pixel) << c.is_565 << " " << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ(tcolor_to_color16(rgb_to_tcolor(r, g, b)), c.pixel);
        EXPECT_EQ(unpack(c.pixel), c.back);
        EXPECT_EQ(col_to_tcolor(c.pixel), rgb_to_tcolor(static_cast<uint8_t>(c.back.r), static_cast<uint8_t>(c.back.g),
                                                        static_cast<uint8_t>(c.back.b)));
    }
    Format f(false);
    // With bit 15 counted as part of red, the level is 32, and 32 * 8 = 256 no longer fits a byte.
    EXPECT_EQ(unpack(0x8000).r, 255);  // the unused bit 15 of 5-5-5 saturates red
}

TEST(ColourPacking, EveryPixelSurvivesUnpackAndPack) {
    for (bool is_565 : {true, false}) {
        Format f(is_565);
        // The counter is wider than a pixel, since a 16-bit one would wrap before reaching 65536.
        // In 5-5-5 the loop stops at 32768 because packing never sets bit 15.
        for (uint32_t p = 0; p < (is_565 ? 65536u : 32768u); ++p) {
            const Rgb c = unpack(static_cast<uint16_t>(p));
            ASSERT_EQ(rgb_to_color16(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)), p);
        }
    }
}

TEST(ColourPacking, ClampingAndRounding) {
    Format f(true);
    // 127.5 lies between 127 and 128 and goes to the even 128. That is visible in the pixel: 128
    // gives blue level 16, 127 would give 15.
    EXPECT_EQ(rgb_to_color16_real(-3.0, 300.0, 127.5), rgb_to_color16(0, 255, 128));
    EXPECT_EQ(rgb_to_color16_real(0, 0, 126.5), rgb_to_color16(0, 0, 126));  // halves to even
    EXPECT_EQ(rgb_to_color16_clamped(-1, 256, 100), rgb_to_color16(0, 255, 100));
    EXPECT_EQ(clamp_byte(-5), 0);
    EXPECT_EQ(clamp_byte(300), 255);
    EXPECT_EQ(clamp_word_to_byte(256), 255);
    uint8_t r, g, b;
    // Red is the lowest byte and blue the third.
    tcolor_to_rgb(0x00332211, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0x11, 0x22, 0x33}));
    // The top byte is not masked off but counts towards blue: 0x0133 is 307 and clamps to 255.
    // With 0xFF on top the value is negative as a signed number and clamps to 0.
    tcolor_to_rgb(0x01332211, r, g, b);
    EXPECT_EQ(b, 255);
    tcolor_to_rgb(0xFF332211, r, g, b);
    EXPECT_EQ(b, 0);
}

TEST(ColourPacking, HsvConversions) {
    struct Case {
        Rgb rgb;
        int h, s, v;
    };
    // Hue is in degrees, saturation and value in percent. Greys and black have no hue and give 0
    // for it. For {255, 128, 0} the hue is 60 * 128 / 255 = 30.1, so 30.
    const Case to_hsv[] = {{{255, 0, 0}, 0, 100, 100},   {{0, 255, 0}, 120, 100, 100}, {{0, 0, 255}, 240, 100, 100},
                           {{128, 128, 128}, 0, 0, 50}, {{0, 0, 0}, 0, 0, 0},          {{255, 0, 255}, 300, 100, 100},
                           {{255, 128, 0}, 30, 100, 100}};
    for (const Case& c : to_hsv) {
        uint16_t h, s, v;
        rgb_to_hsv(static_cast<uint8_t>(c.rgb.r), static_cast<uint8_t>(c.rgb.g), static_cast<uint8_t>(c.rgb.b), h, s, v);
        EXPECT_EQ(h, c.h) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(v, c.v);
    }
    // Hue 360 means the same as 0, and with saturation 0 the hue has no effect. A value of 50 is
    // 127.5 of 255 and becomes 128.
    const Case to_rgb[] = {{{255, 0, 0}, 0, 100, 100},   {{0, 255, 0}, 120, 100, 100}, {{255, 255, 0}, 60, 100, 100},
                           {{255, 0, 0}, 360, 100, 100}, {{128, 128, 128}, 200, 0, 50}, {{0, 0, 255}, 240, 100, 100}};
    for (const Case& c : to_rgb) {
        uint8_t r, g, b;
        hsv_to_rgb(static_cast<uint16_t>(c.h), static_cast<uint16_t>(c.s), static_cast<uint16_t>(c.v), r, g, b);
        EXPECT_EQ((Rgb{r, g, b}), c.rgb) << c.h << " " << c.s << " " << c.v;
    }
}

// Exact halves go to the even neighbour, whatever the binary fraction of the quotient would say.
TEST(ColourPacking, HsvExactHalvesGoToEven) {
    struct Case {
        Rgb rgb;
        int h, s, v;
    };
    // For {40, 23, 23}, 100 * 23 / 40 is exactly 57.5, which goes to 58 and leaves a saturation of
    // 42. For {8, 5, 0}, 60 * 3 / 8 = 22.5 goes to 22 and leaves a hue of 38.
    const Case to_hsv[] = {
        {{40, 23, 23}, 0, 42, 16},   // saturation: 100 - nearest(57.5)
        {{40, 30, 23}, 25, 42, 16},
        {{200, 1, 1}, 0, 100, 78},   // 100 - nearest(0.5)
        {{200, 3, 3}, 0, 98, 78},    // 100 - nearest(1.5)
        {{8, 7, 0}, 52, 100, 3},     // hue: 60 - nearest(7.5)
        {{8, 5, 0}, 38, 100, 3},     // hue: 60 - nearest(22.5)
    };
    for (const Case& c : to_hsv) {
        uint16_t h, s, v;
        rgb_to_hsv(static_cast<uint8_t>(c.rgb.r), static_cast<uint8_t>(c.rgb.g), static_cast<uint8_t>(c.rgb.b), h, s, v);
        EXPECT_EQ((Rgb{h, s, v}), (Rgb{c.h, c.s, c.v})) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
    }
    // The largest channel is rounded before the smallest is taken from it. For 33 and 98: 0.98 *
    // 255 = 249.9 becomes 250, and 0.67 * 250 = 167.5 becomes 168; from the unrounded 249.9 it
    // would be 167.
    const Case to_rgb[] = {
        {{125, 102, 102}, 0, 18, 49},  // m = nearest(0.82 * 125) = nearest(102.5)
        {{150, 104, 104}, 0, 31, 59},  // m = nearest(103.5)
        {{250, 168, 168}, 0, 33, 98},
        {{110, 60, 60}, 0, 45, 43},    // m = nearest(60.5)
        {{128, 128, 128}, 0, 0, 50},   // V = nearest(127.5)
    };
    for (const Case& c : to_rgb) {
        uint8_t r, g, b;
        hsv_to_rgb(static_cast<uint16_t>(c.h), static_cast<uint16_t>(c.s), static_cast<uint16_t>(c.v), r, g, b);
        EXPECT_EQ((Rgb{r, g, b}), c.rgb) << c.h << " " << c.s << " " << c.v;
    }
}

TEST(SoftwareGamma, PowerAndAdditiveCurvesIn565And555) {
    for (bool is_565 : {true, false}) {
        Format f(is_565);
        init_software_gamma(100, 0);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(gamma_table[size_t(i)], i);
        // Compared with the unpacked and repacked pixel and not with p itself, because in 5-5-5 a
        // value with bit 15 set does not come back unchanged. The step of 97 takes a sample spread
        // over the whole table.
        for (uint32_t p = 0; p < 65536; p += 97) ASSERT_EQ(gamma_table16[p], rgb_to_color16(unpack(uint16_t(p)).r, unpack(uint16_t(p)).g, unpack(uint16_t(p)).b));

        init_software_gamma(200, 0);  // darkens: (i/255)^2
        EXPECT_EQ(gamma_table[128], 64);  // 255 * (128/255)^2 = 64.25
        EXPECT_EQ(gamma_table[255], 255);
        EXPECT_EQ(gamma_table[0], 0);
        uint16_t p = rgb_to_color16(128, 128, 128);
        apply_software_gamma(p);
        // The 16-bit table must agree with unpacking the pixel, sending each channel through the
        // byte table and packing it again.
        EXPECT_EQ(p, rgb_to_color16(gamma_table[unpack(rgb_to_color16(128, 128, 128)).r],
                                    gamma_table[unpack(rgb_to_color16(128, 128, 128)).g],
                                    gamma_table[unpack(rgb_to_color16(128, 128, 128)).b]));

        // Type 1 adds the gamma to each channel and clamps: 250 + 20 gives 255 and 0 + 20 gives
        // 20. With -20, 10 falls to 0 and 30 to 10.
        init_software_gamma(20, 1);
        EXPECT_EQ(gamma_table[250], 255);
        EXPECT_EQ(gamma_table[0], 20);
        init_software_gamma(-20, 1);
        EXPECT_EQ(gamma_table[10], 0);
        EXPECT_EQ(gamma_table[30], 10);
        // Entry 0 has to stay 0, although zero raised to a negative power would be infinite.
        init_software_gamma(-100000, 0);  // extreme exponents saturate instead of overflowing
        EXPECT_EQ(gamma_table[1], 255);
        EXPECT_EQ(gamma_table[0], 0);

        init_software_gamma(0, 1);  // a gamma of 0 is no change whatever the type
        uint16_t q = 0x1234;
        apply_software_gamma(q);
        EXPECT_EQ(q, 0x1234);
    }
    // Unlike std::pow, which returns 1 for these arguments.
    EXPECT_EQ(gamma_power(0, 0), 0);
    EXPECT_DOUBLE_EQ(gamma_power(0.25, 0.5), 0.5);
}

// The first use reads "Software gamma" and "Software gamma type" from the current profile; with
// no profile open the defaults (100, 0) make it the identity.
TEST(SoftwareGamma, FirstUseReadsTheProfileSettings) {
    Format f(true);
    test::TempDir home;
    const char* old = std::getenv("VNTA_CONFIG_HOME");
    // Copied before setenv, which may invalidate the text getenv pointed to. Afterwards old serves
    // only to tell whether the variable was set.
    const std::string old_home = old ? old : "";
    ::setenv("VNTA_CONFIG_HOME", home.path().c_str(), 1);
    // Settings that are already open would still belong to the old folder, so they are dropped
    // once the variable has changed.
    product_settings.reset();
    registry_settings.reset();

    gamma_ready = false;
    uint16_t p = rgb_to_color16(128, 128, 128);
    apply_software_gamma(p);
    EXPECT_TRUE(gamma_ready);
    EXPECT_EQ(software_gamma, 100);
    EXPECT_EQ(p, rgb_to_color16(128, 128, 128));

    select_profile(u"Player");
    registry_settings->WriteInteger(software_gamma_setting, 50);
    registry_settings->WriteInteger(software_gamma_type_setting, 1);
    // Writing the settings does not touch the finished table; only clearing the flag makes the
    // next use read them. Additive 50 then turns black into 50 in each channel.
    gamma_ready = false;
    p = 0;
    apply_software_gamma(p);
    EXPECT_EQ(software_gamma, 50);
    EXPECT_EQ(software_gamma_type, 1);
    EXPECT_EQ(p, rgb_to_color16(50, 50, 50));

    registry_settings->WriteInteger(software_gamma_setting, 200);
    registry_settings->WriteInteger(software_gamma_type_setting, 0);
    // The call without arguments reads the settings at once, without the flag being cleared.
    init_software_gamma();
    EXPECT_EQ(gamma_table[128], 64);

    // Closed before the variable is restored, so later tests do not go on using the temporary
    // folder.
    product_settings.reset();
    registry_settings.reset();
    if (old)
        ::setenv("VNTA_CONFIG_HOME", old_home.c_str(), 1);
    else
        ::unsetenv("VNTA_CONFIG_HOME");
}

TEST(PixelWindow, RowTablesOverBitmapsAndOwnBlocks) {
    Bitmap bottom_up(5, 3, 16);
    auto w = bitmap_to_window(bottom_up);
    ASSERT_EQ(w->rows.size(), 3u);
    EXPECT_EQ(w->width16, 5);
    EXPECT_EQ(w->rows[0], reinterpret_cast<uint16_t*>(bottom_up.scan_line(0)));
    // Five pixels take 10 bytes, padded to 12. The stride is negative because row 0 of a bottom-up
    // bitmap lies at the highest address.
    EXPECT_EQ(window_row_stride(*w), -12);  // 5 pixels, rows 4-byte aligned, falling addresses
    EXPECT_EQ(w->row_stride, 0);            // not filled for bitmaps

    Bitmap one_row(4, 1, 16, false);
    // One row has no neighbour to measure a distance to, so the result is 0.
    EXPECT_EQ(window_row_stride(*bitmap_to_window(one_row)), 0);
    Bitmap bytes(4, 4, 8);
    EXPECT_THROW(bitmap_to_window(bytes), Exception);

    auto own = create_window(7, 4);
    EXPECT_EQ(own->row_stride, 14);
    // Rows of an own block follow each other without padding: row 3 starts 3 * 7 = 21 pixels in.
    EXPECT_EQ(own->rows[3], own->pixels.get() + 21);
    own->rows.back()[6] = 0xBEEF;  // the last pixel lies inside the block
    // After the swap the distances between rows are no longer equal, and 0 reports that no single
    // stride exists.
    std::swap(own->rows[1], own->rows[2]);
    EXPECT_EQ(window_row_stride(*own), 0);
    free_window(own);
    EXPECT_EQ(own, nullptr);
    // free_window sets the caller's pointer to null, and a second call on it must do no harm.
    free_window(own);
}

TEST(DrawErrors, CarryTheirMessage) {
    try {
        // Caught as the base Exception, so handlers for that type also see the drawing errors,
        // with the message unchanged.
        throw ELayerException("clear_layer: layer=nil");
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "clear_layer: layer=nil");
    }
    EXPECT_THROW(throw ERectException("out of free gr_rect!"), Exception);
    EXPECT_THROW(throw EReadException("x (at line 3)"), Exception);
}

}  // namespace
}  // namespace vnta
