// Fuzzes the video decoder over hostile RIFF data: the bytes are the file. It is opened, its first
// frames are read forward (at most 8), then one backward (a restart) and one past the end; every
// frame that comes back has exactly width x height x 3 bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    static const bool installed = [] {
        install_ffmpeg_video();
        return true;
    }();
    (void)installed;
    const auto path = fuzz::write_temp_file("video.avi", std::string_view(reinterpret_cast<const char*>(data), size));
    auto decoder = platform::make_video_decoder();
    if (!decoder->open(path)) {
        if (decoder->width() != 0) __builtin_trap();
        return 0;
    }
    const int32_t w = decoder->width(), h = decoder->height();
    if (w < 1 || h < 1 || w > platform::video_max_side || h > platform::video_max_side) __builtin_trap();
    if (decoder->rate_num() <= 0 || decoder->rate_den() <= 0) __builtin_trap();
    std::vector<uint8_t> rgb;
    const size_t frame_size = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    int32_t read = 0;
    for (int32_t i = 0; i < 8; ++i) {
        if (!decoder->read_frame(i, rgb)) break;
        if (rgb.size() != frame_size) __builtin_trap();
        ++read;
    }
    if (read > 1 && decoder->read_frame(0, rgb) && rgb.size() != frame_size) __builtin_trap();
    if (decoder->frame_count() >= 0) decoder->read_frame(decoder->frame_count(), rgb);
    decoder->close();
    return 0;
}
