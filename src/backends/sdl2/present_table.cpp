/*
 * Fills one entry for each 16-bit pixel value, so that presenting a pixel takes a single lookup.
 */
#include "backends/sdl2/present_table.hpp"

#include "backends/pixel16.hpp"

namespace vnta::backends {

void build_present_table(std::vector<uint32_t>& table, bool is_565, const uint16_t* ramp) {
    table.resize(present_table_size);
    for (uint32_t p = 0; p < present_table_size; ++p) {
        uint32_t c = pixel16_to_rgb32(static_cast<uint16_t>(p), is_565);
        if (ramp) {
            // Only the high byte of a ramp entry counts: 0xABCD gives 0xAB. Green starts at 256,
            // blue at 512.
            const uint32_t r = ramp[(c >> 16) & 0xFF] >> 8;
            const uint32_t g = ramp[256 + ((c >> 8) & 0xFF)] >> 8;
            const uint32_t b = ramp[512 + (c & 0xFF)] >> 8;
            c = r << 16 | g << 8 | b;
        }
        table[p] = c;
    }
}

}  // namespace vnta::backends
