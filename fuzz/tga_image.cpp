// Fuzzes the TGA reader. Byte 0 holds flags (bit 0: 5-5-5 display; bit 1: also through a surface
// made from the file in the data folder, drawn blended into a second surface); the rest is the
// file. A file that passes the header check is decoded into memory sized from the header, with and
// without an alpha block, and loaded as an image layer. Expected failures are vnta::Exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/image_files.hpp"
#include "gfx/surface.hpp"
#include "platform/program_dir.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 1) return 0;
    static const bool ready = [] {
        platform::set_program_dir(fuzz::temp_folder());
        std::filesystem::create_directories(fuzz::temp_folder() / "interface");
        init_software_gamma(100, 0);
        init_surfaces();
        return true;
    }();
    (void)ready;
    display_565 = (data[0] & 1) == 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    ttga_info info;
    const bool valid = read_tga_info(file, info);
    // Depths that read no pixel bytes pass with any size up to 8192 x 8192; past a million
    // pixels they only cost time, so the harness leaves them.
    if (valid && int64_t(info.width) * info.height > (1 << 20)) return 0;
    if (valid) {
        // An odd pitch of padding after each row: the decoder must stay inside it.
        const int32_t pitch = info.width * 2 + 6;
        std::vector<uint16_t> pixels(size_t(pitch / 2) * size_t(info.height));
        std::vector<uint8_t> alpha(size_t(info.width) * size_t(info.height));
        if (!tga_to_color16(file, pixels.data(), pitch, alpha.data())) __builtin_trap();
        tga_to_color16(file, pixels.data(), pitch, nullptr);
    } else {
        uint16_t sentinel = 0x1234;
        if (tga_to_color16(file, &sentinel, 2, nullptr) || sentinel != 0x1234) __builtin_trap();
    }
    if (data[0] & 2) {
        fuzz::write_temp_file("interface/f.tga", file);
        auto layer = load_image_layer("f.tga");
        if (layer->width != (valid ? info.width : 0)) __builtin_trap();
        TSurf image("fuzz"), target("target");
        image.SetImage("f.tga");
        image.colour_key = 0xFF00FF;
        target.SetSize(64, 48, true);
        try {
            target.Draw(-3, 5, &image, 0, 0, 100, 100, surface_blend_half);
            target.StretchDraw(0, 0, 64, 48, &image, 1, 1, 500, 7);
        } catch (const Exception&) {
        }
    }
    return 0;
}
