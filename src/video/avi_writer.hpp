#pragma once
// Writes uncompressed 24-bit AVI files: one video stream, frames stored bottom-up as blue, green,
// red with rows padded to 4 bytes, and an index. The demo-data tool, the tests and the benchmark
// make their videos with it; no encoder library is involved.
#include <cstdint>
#include <string>
#include <vector>

namespace vnta {

// `frames` hold width * height * 3 bytes each, red, green, blue, rows top-down. The stream runs at
// rate / scale frames per second. Throws std::invalid_argument for a size outside 1..4096, a rate
// or scale of 0 or a frame of the wrong size.
std::string make_uncompressed_avi(int32_t width, int32_t height, uint32_t rate, uint32_t scale,
                                  const std::vector<std::vector<uint8_t>>& frames);

// A generated test picture: frame `index` of a width x height video, every pixel a function of
// (x, y, index), so each frame and each pixel differ from their neighbours.
std::vector<uint8_t> generated_video_frame(int32_t width, int32_t height, int32_t index);

}  // namespace vnta
