#pragma once
// 16-bit pixels widened to 32-bit $00RRGGBB as the display shows them, by the pixel layer's row
// converters: each five-bit channel becomes (value shl 3) or 7, the six-bit green of 5-6-5
// (value shl 2) or 3.
#include <cstdint>

#include "gfx/colour_packing.hpp"

namespace vnta::backends {

inline uint32_t pixel16_to_rgb32(uint16_t pixel, bool is_565) {
    uint32_t wide = 0;
    if (is_565)
        rgb565_to_rgb32(&pixel, &wide, 1);
    else
        rgb555_to_rgb32(&pixel, &wide, 1);
    return wide;
}

}  // namespace vnta::backends
