// Fuzzes the ASCII-art frame reader and its character-stream decoder. Byte 0 chooses the target
// (bit 0: a target smaller than a glyph row; bit 1: a 320 x 480 one, else 100 x 50); the rest is
// the ".FRM" file. The glyph table is filled so that every code with a glyph draws. Every frame
// (at most 64) is drawn, and index -1 and one past the end, which are clamped.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/layer.hpp"
#include "video/ascii_video.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 1) return 0;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    TAsciiPlayer player;
    player.glyphs.resize(size_t(ascii_glyph_count) * ascii_glyph_width * ascii_glyph_height);
    for (size_t i = 0; i < player.glyphs.size(); ++i) player.glyphs[i] = static_cast<uint16_t>(i);
    player.LoadFramesData(file);
    for (const tasciiframe& f : player.frames)
        if (f.data.size() != f.data_length) __builtin_trap();
    const int32_t w = (data[0] & 1) ? 12 : (data[0] & 2) ? 320 : 100;
    const int32_t h = (data[0] & 1) ? 10 : (data[0] & 2) ? 480 : 50;
    auto target = create_layer(w, h, "fuzz target");
    const int32_t frames = player.FrameCount() < 64 ? player.FrameCount() : 64;
    for (int32_t i = -1; i <= frames; ++i) player.DrawFrame(i, target.get());
    return 0;
}
