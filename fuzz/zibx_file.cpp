// Fuzzes the ZibX video reader and its frame decoders. Byte 0 holds flags (bit 0: 5-5-5 display;
// bit 1: draw into a target smaller than the video); the rest is the ".ZBX" file. Every frame is
// drawn in order (at most 64), then one frame again after going back, so every encoding runs
// over the picture and the replay path runs too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "video/zibx_video.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 1) return 0;
    display_565 = (data[0] & 1) == 0;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    TZibVideo video;
    video.OpenData(file);
    if (!video.loaded && video.FrameCount() != 0) __builtin_trap();
    if (video.FrameCount() > 0 &&
        (video.width < 1 || video.width > zibx_max_side || video.height < 1 || video.height > zibx_max_side))
        __builtin_trap();
    const bool small = (data[0] & 2) != 0;
    auto target = create_layer(small ? 7 : 80, small ? 5 : 60, "fuzz target");
    const int32_t frames = video.FrameCount() < 64 ? video.FrameCount() : 64;
    for (int32_t i = -1; i <= frames; ++i) video.DrawFrame(i, target.get());
    if (frames > 1) video.DrawFrame(frames / 2, target.get());
    display_565 = true;
    return 0;
}
