#pragma once
// The table that turns every 16-bit pixel into the 32-bit XRGB8888 pixel shown: the pixel widened
// as the display shows it, then each channel through the high byte of the gamma ramp.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vnta::backends {

inline constexpr std::size_t present_table_size = 65536;

// `ramp`: red, green and blue 256 entries each; nullptr for the straight ramp.
void build_present_table(std::vector<uint32_t>& table, bool is_565, const uint16_t* ramp);

}  // namespace vnta::backends
