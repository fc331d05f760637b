// Fuzzes the ASCII-video font: the input is the picture "intro\font.bmp" of the data, which
// TAsciiPlayer::LoadFont cuts into its glyphs. Byte 0 chooses the display format (bit 0: 555,
// else 565); the rest is the file. A font is either whole (every glyph) or absent; a frame of
// every code is drawn with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "platform/program_dir.hpp"
#include "video/ascii_video.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 1) return 0;
    static const bool ready = [] {
        platform::set_program_dir(fuzz::temp_folder());
        std::filesystem::create_directories(fuzz::temp_folder() / "intro");
        return true;
    }();
    (void)ready;
    display_565 = (data[0] & 1) == 0;
    fuzz::write_temp_file("intro/font.bmp", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    TAsciiPlayer player("font.bmp");
    player.LoadFont("font.bmp");
    const size_t whole = size_t(ascii_glyph_count) * ascii_glyph_width * ascii_glyph_height;
    if (!player.glyphs.empty() && player.glyphs.size() != whole) std::abort();
    // One frame of 16 x 16 cells holding every code, as stored data: (count, code) pairs of 1.
    std::string frame;
    for (int c = 0; c < 256; ++c) {
        frame += char(1);
        frame += char(c);
    }
    // The frame count, then the frame: a word, the reserved byte, width and height, the data's
    // length, the data and the closing word.
    std::string file = std::string("\1\0\0\0", 4) + std::string(4, '\0') + char(0) + std::string("\x10\0\x10\0", 4);
    const uint32_t length = uint32_t(frame.size());
    for (int i = 0; i < 4; ++i) file += char(length >> (8 * i) & 0xFF);
    file += frame;
    file += std::string(4, '\0');
    player.LoadFramesData(file);
    auto target = create_layer(160, 260, "fuzz target");
    player.DrawFrame(0, target.get());
    return 0;
}
