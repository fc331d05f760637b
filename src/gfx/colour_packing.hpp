#pragma once
// 16-bit pixels in the display's format (5-6-5 or 5-5-5), their conversions to and from r/g/b
// bytes, 32-bit colour values and HSV, and the software gamma applied to loaded colours.
//
// A colour value is 0x00BBGGRR (red in the lowest byte). Packing drops low bits, never rounds;
// unpacking leaves the low bits 0 (white 0xFFFF in 5-6-5 unpacks to 248, 252, 248).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vnta {

// Whether the display's 16-bit pixels are 5-6-5 (true) or 5-5-5 (false). Set by the display
// set-up each time it makes the primary surface; read by every conversion at the moment of the
// call and copied into each layer when it is made. Picture and palette files always store 5-6-5.
// Until a display says otherwise it is 5-6-5, the format of the picture files.
extern bool display_565;

uint16_t rgb_to_color16(uint8_t r, uint8_t g, uint8_t b);
uint16_t rgb_to_color16_clamped(int32_t r, int32_t g, int32_t b);  // each clamped to 0..255
uint16_t rgb_to_color16_real(double r, double g, double b);         // clamped, halves to even
uint16_t tcolor_to_color16(uint32_t colour);
void color16_to_rgb(uint16_t pixel, uint8_t& r, uint8_t& g, uint8_t& b);
uint32_t col_to_tcolor(uint16_t pixel);
uint32_t rgb_to_tcolor(uint8_t r, uint8_t g, uint8_t b);
// Each component clamped to 0..255 with signed division: a non-zero top byte gives blue 255, a
// negative value blue 0.
void tcolor_to_rgb(uint32_t colour, uint8_t& r, uint8_t& g, uint8_t& b);
uint8_t clamp_word_to_byte(uint16_t value);
uint8_t clamp_byte(int32_t value);

// Hue 0..359 degrees, saturation and value 0..100 per cent.
void rgb_to_hsv(uint8_t r, uint8_t g, uint8_t b, uint16_t& hue, uint16_t& saturation, uint16_t& value);
void hsv_to_rgb(uint16_t hue, uint16_t saturation, uint16_t value, uint8_t& r, uint8_t& g, uint8_t& b);

// Software gamma. The profile settings "Software gamma" (default 100) and "Software gamma type"
// (default 0) are read by init_software_gamma() when the tables are first needed; the program
// never writes them. Type 0 is a power curve with exponent gamma / 100 (100 the identity, above
// darkens, below brightens); any other type adds the gamma to each component. A gamma of 0
// leaves every pixel unchanged.
inline constexpr std::u16string_view software_gamma_setting = u"Software gamma";
inline constexpr std::u16string_view software_gamma_type_setting = u"Software gamma type";
extern int32_t software_gamma;
extern int32_t software_gamma_type;
extern bool gamma_ready;
extern std::array<uint8_t, 256> gamma_table;
extern std::array<uint16_t, 65536> gamma_table16;

// base raised to exponent in extended precision; 0 when base is 0.
double gamma_power(double base, double exponent);
// Builds both tables for the current display_565 from the given values.
void init_software_gamma(int32_t gamma, int32_t gamma_type);
// Reads both settings from the current profile (registry_settings; the defaults when none is
// open) and builds the tables from them.
void init_software_gamma();
// Maps the pixel through the gamma; builds the tables from the settings (init_software_gamma())
// when they are not built yet.
void apply_software_gamma(uint16_t& pixel);

// Interface colours are 0x00RRGGBB (red in bits 16-23), the toolkit's and the colour files'
// form; these pack and make them.
// The pixel of the current display format: the top 5 (6) bits of each channel.
uint16_t rgb_to_pixel16(uint32_t colour);
constexpr uint32_t make_rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}
// Three draws of 0..254 from random stream 20 (display only), red first, then green and blue.
uint32_t random_colour();
// Right and bottom edges excluded.
constexpr bool point_in_bounds(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height) {
    return x >= left && y >= top && int64_t(x) < int64_t(left) + width && int64_t(y) < int64_t(top) + height;
}

// Row converters: the source is read and the destination written from the first pixel on, for
// `count` pixels (the two 16-bit to 16-bit forms count bytes, two a pixel; an odd last byte is
// left alone). 32-bit pixels are 0xAARRGGBB; 24-bit pixels and palette entries are the three bytes
// blue, green, red, and nothing beyond them is read.
void rgb555_to_rgb32(const uint16_t* source, uint32_t* destination, size_t count);  // channel << 3 | 7
void rgb565_to_rgb32(const uint16_t* source, uint32_t* destination, size_t count);  // green << 2 | 3
// Bit 15 := bit 24 of the source.
void convert_row_32_to_555(const uint32_t* source, uint16_t* destination, size_t count);
void rgb32_to_rgb565(const uint32_t* source, uint16_t* destination, size_t count);
// As above; the top byte of each source pixel goes to the byte row.
void rgb32_to_rgb565_alpha(const uint32_t* source, uint16_t* destination, size_t count, uint8_t* alpha);
void rgb32_to_rgb555_alpha(const uint32_t* source, uint16_t* destination, size_t count, uint8_t* alpha);
void rgb24_to_rgb555(const uint8_t* source, uint16_t* destination, size_t count);  // bit 15 is 0
void rgb24_to_rgb565(const uint8_t* source, uint16_t* destination, size_t count);
// Indices into a palette of 3-byte entries (256 of them for arbitrary indices).
void pal8_to_rgb555(const uint8_t* source, uint16_t* destination, const uint8_t* palette, size_t count);
void pal8_to_rgb565(const uint8_t* source, uint16_t* destination, const uint8_t* palette, size_t count);
constexpr uint16_t pixel_555_to_565(uint16_t p) { return uint16_t(((p << 1) & 0xFFC0) | (p & 0x1F)); }
constexpr uint16_t pixel_565_to_555(uint16_t p) { return uint16_t(((p >> 1) & 0x7FE0) | (p & 0x1F)); }
void rgb555_to_rgb565(const uint16_t* source, uint16_t* destination, size_t bytes);
void rgb565_to_rgb555(const uint16_t* source, uint16_t* destination, size_t bytes);

}  // namespace vnta
