#pragma once
// Reduction of a 32-bit image by averaging the source pixels under each target pixel: a box filter
// in fixed point with 1/1024 steps. Bytes 0..2 of a pixel are averaged; byte 3 is carried over
// from the last source pixel of the box (its bottom-right one).
#include <cstdint>

namespace vnta {

// False (nothing written) for a missing target or source, a target width or height of 0 or less,
// or an empty source. The target should be no larger than the source either way; a larger one is
// still read inside the source. Pitches are in bytes.
bool downscale_image32(uint8_t* target, int32_t target_width, int32_t target_height, int32_t target_pitch,
                       const uint8_t* source, int32_t source_width, int32_t source_height, int32_t source_pitch);

}  // namespace vnta
