/*
 * Turns colours between separate bytes, 32-bit values, HSV and 16-bit pixels, and applies the
 * software gamma. The single-colour functions test display_565 at each call, whereas the row
 * converters at the end have their formats fixed by name and ignore it. Gamma works through two
 * global tables: one maps a component, the other is derived from it and maps a whole pixel. The
 * first pixel sent through apply_software_gamma builds both if nobody has done so. The pixel table
 * holds for the display format in force when it was built, so a change of format needs another
 * init_software_gamma call.
 */
#include "gfx/colour_packing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/random_streams.hpp"
#include "base/settings_tree.hpp"

namespace vnta {

bool display_565 = true;

int32_t software_gamma = 100;
int32_t software_gamma_type = 0;
bool gamma_ready = false;
std::array<uint8_t, 256> gamma_table{};
std::array<uint16_t, 65536> gamma_table16{};

namespace {

// Components must already be 0..255, because nothing is masked here: a green of 256 would give 64
// << 5 and spill into red. In 5-6-5 the colour 200, 100, 50 becomes 25, 25, 6, which is 0xCB26.
uint16_t pack(uint32_t r, uint32_t g, uint32_t b) {
    if (display_565) return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// nearest(p / q) for q > 0, halves to even, in exact integers: the colour conversions below are
// ratios of small integers, and a double would let its rounding noise decide the exact halves.
int64_t nearest_ratio(int64_t p, int64_t q) {
    // C++ division truncates toward zero, so a negative remainder is moved to the floor first and
    // the tie test then works for both signs. For -5 / 2 the quotient -2, remainder -1 becomes -3,
    // remainder 1; that is an exact half and -3 is odd, so the result is -2.
    int64_t n = p / q;
    int64_t rem = p % q;
    if (rem < 0) {  // floor division
        --n;
        rem += q;
    }
    if (2 * rem > q || (2 * rem == q && (n & 1) != 0)) ++n;
    return n;
}

}  // namespace

uint16_t rgb_to_color16(uint8_t r, uint8_t g, uint8_t b) { return pack(r, g, b); }

uint16_t rgb_to_color16_clamped(int32_t r, int32_t g, int32_t b) {
    return pack(clamp_byte(r), clamp_byte(g), clamp_byte(b));
}

uint16_t rgb_to_color16_real(double r, double g, double b) {
    // Rounding comes before the low bits are dropped, so it can change the pixel: 247.5 becomes
    // 248 and packs as 31, where 247 would pack as 30.
    auto component = [](double v) -> uint32_t {
        if (!(v > 0)) return 0;  // also NaN
        if (v > 255) return 255;
        return static_cast<uint32_t>(std::nearbyint(v));
    };
    return pack(component(r), component(g), component(b));
}

uint16_t tcolor_to_color16(uint32_t c) {
    // Red sits in the lowest byte here but in the highest bits of the pixel, so it moves up while
    // blue moves down: 0x0000FF gives 0xF800. The masks discard the top byte.
    if (display_565) return static_cast<uint16_t>(((c & 0xF80000) >> 19) + ((c & 0xFC00) >> 5) + ((c & 0xF8) << 8));
    return static_cast<uint16_t>(((c & 0xF80000) >> 19) + ((c & 0xF800) >> 6) + ((c & 0xF8) << 7));
}

void color16_to_rgb(uint16_t p, uint8_t& r, uint8_t& g, uint8_t& b) {
    if (display_565) {
        r = clamp_word_to_byte(static_cast<uint16_t>((p >> 11) << 3));
        g = clamp_word_to_byte(static_cast<uint16_t>(((p >> 5) & 63) << 2));
    } else {
        // Bit 15 is not masked off, so red can reach 63 << 3 = 504. The clamp then matters: 0x8000
        // gives 256, stored as 255 instead of wrapping to 0.
        r = clamp_word_to_byte(static_cast<uint16_t>((p >> 10) << 3));
        g = clamp_word_to_byte(static_cast<uint16_t>(((p >> 5) & 31) << 3));
    }
    b = clamp_word_to_byte(static_cast<uint16_t>((p & 31) << 3));
}

uint32_t col_to_tcolor(uint16_t pixel) {
    uint8_t r, g, b;
    color16_to_rgb(pixel, r, g, b);
    return rgb_to_tcolor(r, g, b);
}

uint32_t rgb_to_tcolor(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(b) * 65536 + uint32_t(g) * 256 + r; }

void tcolor_to_rgb(uint32_t colour, uint8_t& r, uint8_t& g, uint8_t& b) {
    // For negative values division by 256 truncates toward zero and is not a plain byte
    // extraction: 0xFFFFFFFF is -1 and gives red 255, green 0, blue 0.
    const auto c = static_cast<int32_t>(colour);
    b = clamp_byte(c / 65536);
    g = clamp_byte((c / 256) & 0xFF);
    r = clamp_byte(c & 0xFF);
}

uint8_t clamp_word_to_byte(uint16_t value) { return value > 255 ? 255 : static_cast<uint8_t>(value); }

uint8_t clamp_byte(int32_t value) {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<uint8_t>(value);
}

void rgb_to_hsv(uint8_t r, uint8_t g, uint8_t b, uint16_t& hue, uint16_t& saturation, uint16_t& value) {
    int32_t lo = b, mid = g, hi = r;
    if (lo > mid) std::swap(lo, mid);
    if (mid > hi) std::swap(mid, hi);
    if (lo > mid) std::swap(lo, mid);
    int32_t h = 0;
    // Greys keep hue 0, and skipping them avoids a division by zero. Otherwise t is how far, in
    // degrees, the middle component pulls the hue from the largest one's primary towards its own.
    // For 200, 100, 0 it is 60 - 30 = 30, so the hue is 30, the saturation 100 and the value 78.
    if (lo != hi) {
        const int32_t t = 60 - static_cast<int32_t>(nearest_ratio(int64_t(hi - mid) * 60, hi - lo));
        // The modulo is needed when blue barely exceeds green: 255, 0, 1 rounds t to 0, and 360
        // must become 0.
        if (hi == r)
            h = mid == g ? t : (360 - t) % 360;
        else if (hi == g)
            h = mid == b ? t + 120 : 120 - t;
        else
            h = mid == r ? (t + 240) % 360 : 240 - t;
    }
    hue = static_cast<uint16_t>(h);
    saturation = static_cast<uint16_t>(hi == 0 ? 0 : 100 - nearest_ratio(int64_t(lo) * 100, hi));
    value = static_cast<uint16_t>(nearest_ratio(int64_t(hi) * 100, 255));
}

void hsv_to_rgb(uint16_t hue, uint16_t saturation, uint16_t value, uint8_t& r, uint8_t& g, uint8_t& b) {
    // V = nearest(value / 100 * 255), m = nearest((1 - saturation / 100) * V),
    // mid = V - nearest((1 - f / 60) * (V - m)), each an exact ratio.
    const int64_t v = nearest_ratio(int64_t(value) * 255, 100);
    const int64_t m = nearest_ratio((100 - int64_t(saturation)) * v, 100);
    // f rises from 0 at a primary hue to 60 at the mixed hue between two primaries and falls back:
    // hue 30 gives 30, hue 90 also 30. With hue 30, saturation 100, value 78, v is 199, m is 0 and
    // mid is 199 - 100 = 99, so 200, 100, 0 comes back from HSV as 199, 99, 0.
    const int32_t f = 60 - std::abs(60 - hue % 120);
    const int64_t mid = v - nearest_ratio((60 - int64_t(f)) * (v - m), 60);
    // Saturation above 100 makes m negative and value above 100 takes v past 255; limiting to
    // -1..256 first keeps the narrowing to 32 bits from changing the sign.
    auto to_byte = [](int64_t x) { return clamp_byte(static_cast<int32_t>(std::clamp<int64_t>(x, -1, 256))); };
    const auto V = to_byte(v), M = to_byte(m), D = to_byte(mid);
    const int32_t h = hue % 360;
    if (h < 60) r = V, g = D, b = M;
    else if (h < 120) r = D, g = V, b = M;
    else if (h < 180) r = M, g = V, b = D;
    else if (h < 240) r = M, g = D, b = V;
    else if (h < 300) r = D, g = M, b = V;
    else r = V, g = M, b = D;
}

double gamma_power(double base, double exponent) {
    // The logarithm of 0 is minus infinity, which would give NaN with exponent 0 and infinity with
    // a negative one. This way black stays black under the power curve.
    if (base == 0) return 0;
    return static_cast<double>(std::exp(static_cast<long double>(exponent) * std::log(static_cast<long double>(base))));
}

void init_software_gamma(int32_t gamma, int32_t gamma_type) {
    gamma_ready = true;
    software_gamma = gamma;
    software_gamma_type = gamma_type;
    for (int32_t i = 0; i < 256; ++i) {
        // Limited before the conversion: extreme exponents give infinities.
        long double e = gamma_type == 0 ? std::nearbyint(255.0L * gamma_power(i / 255.0, gamma / 100.0))
                                        : static_cast<long double>(i) + gamma;
        gamma_table[static_cast<size_t>(i)] = e > 255 ? 255 : e > 0 ? static_cast<uint8_t>(e) : 0;
    }
    // Running every possible pixel through unpack, map and repack here leaves a single lookup per
    // pixel later. gamma_table must be complete before this loop.
    for (uint32_t c = 0; c < 65536; ++c) {
        uint8_t r, g, b;
        color16_to_rgb(static_cast<uint16_t>(c), r, g, b);
        gamma_table16[c] = rgb_to_color16(gamma_table[r], gamma_table[g], gamma_table[b]);
    }
}

void init_software_gamma() {
    // The profile's values; the defaults when no profile is open (the server, tools, tests).
    int32_t gamma = 100;
    int32_t gamma_type = 0;
    if (registry_settings) {
        gamma = registry_settings->ReadInteger(software_gamma_setting, gamma);
        gamma_type = registry_settings->ReadInteger(software_gamma_type_setting, gamma_type);
    }
    init_software_gamma(gamma, gamma_type);
}

void apply_software_gamma(uint16_t& pixel) {
    if (!gamma_ready) init_software_gamma();
    // Gamma 0 has to bypass the table: with type 0 the exponent would be 0 and every non-zero
    // component would have become 255.
    if (software_gamma != 0) pixel = gamma_table16[pixel];
}

uint16_t rgb_to_pixel16(uint32_t c) {
    if (display_565) return static_cast<uint16_t>(((c & 0xF80000) >> 8) + ((c & 0xFC00) >> 5) + ((c & 0xF8) >> 3));
    return static_cast<uint16_t>(((c & 0xF80000) >> 9) + ((c & 0xF800) >> 6) + ((c & 0xF8) >> 3));
}

uint32_t random_colour() {
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    const auto r = static_cast<uint8_t>(random_stream_20(255));
    const auto g = static_cast<uint8_t>(random_stream_20(255));
    const auto b = static_cast<uint8_t>(random_stream_20(255));
    return make_rgb(r, g, b);
}

namespace {

constexpr uint16_t to_555(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}
constexpr uint16_t to_565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
// Only the lowest alpha bit reaches bit 15: alpha 255 sets it, alpha 254 or 128 leaves it clear.
constexpr uint16_t argb_to_555(uint32_t p) {
    return static_cast<uint16_t>(to_555((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) | ((p >> 24) & 1) << 15);
}
constexpr uint16_t argb_to_565(uint32_t p) { return to_565((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

}  // namespace

void rgb555_to_rgb32(const uint16_t* source, uint32_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = source[i];
        // Filling the low bits with ones makes full intensity exact, 31 becoming 255, at the price
        // of black becoming 7. Bit 15 of the source is ignored.
        const uint32_t r = ((p >> 10) & 0x1F) << 3 | 7;
        const uint32_t g = ((p >> 5) & 0x1F) << 3 | 7;
        const uint32_t b = (p & 0x1F) << 3 | 7;
        destination[i] = r << 16 | g << 8 | b;
    }
}

void rgb565_to_rgb32(const uint16_t* source, uint32_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = source[i];
        const uint32_t r = ((p >> 11) & 0x1F) << 3 | 7;
        const uint32_t g = ((p >> 5) & 0x3F) << 2 | 3;
        const uint32_t b = (p & 0x1F) << 3 | 7;
        destination[i] = r << 16 | g << 8 | b;
    }
}

void convert_row_32_to_555(const uint32_t* source, uint16_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i) destination[i] = argb_to_555(source[i]);
}

void rgb32_to_rgb565(const uint32_t* source, uint16_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i) destination[i] = argb_to_565(source[i]);
}

void rgb32_to_rgb565_alpha(const uint32_t* source, uint16_t* destination, size_t count, uint8_t* alpha) {
    for (size_t i = 0; i < count; ++i) {
        destination[i] = argb_to_565(source[i]);
        alpha[i] = static_cast<uint8_t>(source[i] >> 24);
    }
}

void rgb32_to_rgb555_alpha(const uint32_t* source, uint16_t* destination, size_t count, uint8_t* alpha) {
    for (size_t i = 0; i < count; ++i) {
        destination[i] = argb_to_555(source[i]);
        alpha[i] = static_cast<uint8_t>(source[i] >> 24);
    }
}

void rgb24_to_rgb555(const uint8_t* source, uint16_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i, source += 3) destination[i] = to_555(source[2], source[1], source[0]);
}

void rgb24_to_rgb565(const uint8_t* source, uint16_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i, source += 3) destination[i] = to_565(source[2], source[1], source[0]);
}

void pal8_to_rgb555(const uint8_t* source, uint16_t* destination, const uint8_t* palette, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Index 255 reads bytes 765 to 767, so a palette for arbitrary indices needs 768 bytes.
        const uint8_t* e = palette + 3 * size_t(source[i]);
        destination[i] = to_555(e[2], e[1], e[0]);
    }
}

void pal8_to_rgb565(const uint8_t* source, uint16_t* destination, const uint8_t* palette, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = palette + 3 * size_t(source[i]);
        destination[i] = to_565(e[2], e[1], e[0]);
    }
}

void rgb555_to_rgb565(const uint16_t* source, uint16_t* destination, size_t bytes) {
    // Green gains a zero low bit, so white 0x7FFF becomes 0xFFDF, not 0xFFFF. The count is in
    // bytes: 5 converts two pixels.
    for (size_t i = 0; i < bytes / 2; ++i) destination[i] = pixel_555_to_565(source[i]);
}

void rgb565_to_rgb555(const uint16_t* source, uint16_t* destination, size_t bytes) {
    for (size_t i = 0; i < bytes / 2; ++i) destination[i] = pixel_565_to_555(source[i]);
}

}  // namespace vnta
