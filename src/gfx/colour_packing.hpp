#pragma once
// 16-bit pixels in the display's format (5-6-5 or 5-5-5), their conversions to and from r/g/b
// bytes, 32-bit colour values and HSV, and the software gamma applied to loaded colours.
//
// A colour value is 0x00BBGGRR (red in the lowest byte). Packing drops low bits, never rounds;
// unpacking leaves the low bits 0 (white 0xFFFF in 5-6-5 unpacks to 248, 252, 248).
#include <array>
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

}  // namespace vnta
