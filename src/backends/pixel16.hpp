#pragma once
// 16-bit pixels widened to 32-bit $00RRGGBB as the display shows them: each five-bit channel
// becomes (value shl 3) or 7, the six-bit green of 5-6-5 (value shl 2) or 3.
#include <cstdint>

namespace vnta::backends {

inline uint32_t pixel16_to_rgb32(uint16_t pixel, bool is_565) {
    uint32_t r, g, b;
    if (is_565) {
        r = ((pixel >> 11) & 0x1Fu) << 3 | 7;
        g = ((pixel >> 5) & 0x3Fu) << 2 | 3;
    } else {
        r = ((pixel >> 10) & 0x1Fu) << 3 | 7;
        g = ((pixel >> 5) & 0x1Fu) << 3 | 7;
    }
    b = (pixel & 0x1Fu) << 3 | 7;
    return r << 16 | g << 8 | b;
}

}  // namespace vnta::backends
