#pragma once
// Small AVI files for the video tests, written with our own RIFF writer.
#include <cstdint>
#include <string>
#include <vector>

#include "video/avi_writer.hpp"

namespace vnta::test {

// `count` generated frames of width x height at rate frames a second.
inline std::vector<std::vector<uint8_t>> generated_frames(int32_t width, int32_t height, int32_t count) {
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t i = 0; i < count; ++i) frames.push_back(generated_video_frame(width, height, i));
    return frames;
}

inline std::string small_avi(int32_t width, int32_t height, int32_t count, uint32_t rate, uint32_t scale = 1) {
    return make_uncompressed_avi(width, height, rate, scale, generated_frames(width, height, count));
}

}  // namespace vnta::test
