/*
 * Shrinks an image by walking the target pixels and giving each a box of source pixels, whose
 * edges are kept in 1024ths of a pixel. Each colour byte is summed with column and row weights,
 * then divided by the box's area. Nothing is written before the arguments have been checked.
 */
#include "gfx/downscale.hpp"

namespace vnta {

bool downscale_image32(uint8_t* target, int32_t target_width, int32_t target_height, int32_t target_pitch,
                       const uint8_t* source, int32_t source_width, int32_t source_height, int32_t source_pitch) {
    if (!target || !source || target_width <= 0 || target_height <= 0 || source_width <= 0 || source_height <= 0)
        return false;
    // Step per target pixel in 1024ths: 300 source columns onto 200 give 1536, or 1.5 pixels. The
    // division rounds down, which keeps the boxes inside the source.
    const int64_t sx = int64_t(source_width) * 1024 / target_width;
    const int64_t sy = int64_t(source_height) * 1024 / target_height;
    int64_t area = sx * sy / 1024;
    // Steps of 0 arise when the target is over 1024 times larger; the area is a divisor below.
    if (area == 0) area = 1;
    // The box of a target pixel never reaches past the source (n * sx + sx <= source width * 1024);
    // the clamps only guard a target larger than the source, whose boxes may be empty.
    auto last_of = [](int64_t p0, int64_t p1, int32_t size) {
        // The end is exclusive: a box from 1536 to 3072 covers pixels 1 and 2, not 3.
        int64_t last = p1 > p0 ? (p1 - 1) / 1024 : p0 / 1024;
        return last < size ? last : int64_t(size) - 1;
    };
    int64_t y0 = 0;
    for (int32_t m = 0; m < target_height; ++m, y0 += sy) {
        const int64_t y1 = y0 + sy;
        const int64_t first_row = y0 / 1024, last_row = last_of(y0, y1, source_height);
        auto* out = target + int64_t(target_pitch) * m;
        int64_t x0 = 0;
        for (int32_t n = 0; n < target_width; ++n, x0 += sx) {
            const int64_t x1 = x0 + sx;
            const int64_t first_col = x0 / 1024, last_col = last_of(x0, x1, source_width);
            int64_t sum[3] = {0, 0, 0};
            uint8_t top = 0;
            for (int64_t i = first_row; i <= last_row; ++i) {
                const int64_t rw = i == first_row ? 1024 - y0 % 1024 : i == last_row ? (y1 - 1) % 1024 : 1024;
                const uint8_t* row = source + int64_t(source_pitch) * i;
                for (int64_t j = first_col; j <= last_col; ++j) {
                    const int64_t cw = j == first_col ? 1024 - x0 % 1024 : j == last_col ? (x1 - 1) % 1024 : 1024;
                    const uint8_t* p = row + 4 * j;
                    // Dividing by 1024 brings the product of both weights to the scale of the
                    // area.
                    for (int c = 0; c < 3; ++c) sum[c] += int64_t(p[c]) * cw * rw / 1024;
                    top = p[3];
                }
            }
            uint8_t* t = out + 4 * int64_t(n);
            for (int c = 0; c < 3; ++c) t[c] = static_cast<uint8_t>(sum[c] / area);
            t[3] = top;
        }
    }
    return true;
}

}  // namespace vnta
