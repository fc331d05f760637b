// Fuzzes the screenshot template check and the row writer, into memory. Byte 0 holds flags
// (bit 0: 5-5-5 display; bit 1: also take the bitmap and TGA screenshots of a back surface of that
// size, the template read from the data folder); bytes 1 and 2 the screen's width and height
// (1..64 each); the rest is the template. A template that passes the check must keep its size,
// header and everything after its pixels when the screen is written into it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/screenshots.hpp"
#include "gfx/surface.hpp"
#include "platform/program_dir.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 3) return 0;
    static const bool ready = [] {
        platform::set_program_dir(fuzz::temp_folder());
        std::filesystem::create_directories(fuzz::temp_folder() / "interface");
        init_surfaces();
        return true;
    }();
    (void)ready;
    display_565 = (data[0] & 1) == 0;
    const int32_t width = data[1] % 64 + 1;
    const int32_t height = data[2] % 64 + 1;
    const std::string file(reinterpret_cast<const char*>(data) + 3, size - 3);
    std::vector<uint16_t> screen(size_t(width) * size_t(height));
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint16_t>(i * 2654435761u >> 7);

    ttga_info info;
    const bool accepted = check_screenshot_template(file, info);
    std::string written = file;
    if (write_screenshot_rows(written, screen.data(), width, height, width * 2, display_565) != accepted)
        __builtin_trap();
    if (written.size() != file.size()) __builtin_trap();
    if (accepted) {
        const size_t pixels_end = info.data_offset + size_t(info.width) * size_t(info.height) * 2;
        if (pixels_end > file.size() || written.compare(0, info.data_offset, file, 0, info.data_offset) != 0 ||
            written.compare(pixels_end, std::string::npos, file, pixels_end, std::string::npos) != 0)
            __builtin_trap();
    } else if (written != file) {
        __builtin_trap();
    }

    if (data[0] & 2) {
        fuzz::write_temp_file("interface/savetemplate.tga", file);
        std::vector<uint16_t> memory = screen;
        TSurf back("BackSurf");
        back.WrapDisplaySurface(memory.data(), width, height, width * 2, tsurface_role::back);
        back_surface = &back;
        for (const auto& shot : {save_screenshot_tga(true), save_screenshot_bmp()})
            if (shot) std::filesystem::remove(*shot);
        back_surface = nullptr;
    }
    return 0;
}
