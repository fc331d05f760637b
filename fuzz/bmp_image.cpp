// Fuzzes the BMP reader of the data files (8, 24 and 32 bits, and 16 bits plain or with bit
// fields). Byte 0 holds flags (bit 0: 5-5-5 display; bit 1: the file is also read through the
// data layer); the rest is the file. What loads is packed into a surface of the bitmap's size,
// every scan line read through the palette or the colour bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "fuzz_support.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/image_files.hpp"
#include "gfx/surface.hpp"
#include "platform/program_dir.hpp"

namespace {

using namespace vnta;

void draw_into_surface(Bitmap& bitmap) {
    TSurf s("bmp");
    s.SetSize(bitmap.width(), bitmap.height(), true);
    if (!s.Lock()) __builtin_trap();
    const int32_t bytes = bitmap.bits_per_pixel() / 8;
    if (bitmap.stride() < size_t(bitmap.width()) * size_t(bytes)) __builtin_trap();
    if (bitmap.bits_per_pixel() == 8 && bitmap.palette.size() != 256) __builtin_trap();
    for (int32_t y = 0; y < bitmap.height(); ++y) {
        const uint8_t* row = bitmap.scan_line(y);
        for (int32_t x = 0; x < bitmap.width(); ++x) {
            const uint8_t* p = row + size_t(x) * size_t(bytes);
            if (bytes == 2) {  // 16 bits: the pixel as the file's format holds it
                const uint16_t v = uint16_t(p[0] | p[1] << 8);
                const bool file_565 = bitmap.masks[1] == 0x07E0;
                s.PutPixel(x, y, file_565 == display_565 ? v : file_565 ? pixel_565_to_555(v) : pixel_555_to_565(v));
                continue;
            }
            const uint32_t c = bytes == 1 ? bitmap.palette[*p] : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            s.PutPixel(x, y, rgb_to_color16(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)));
        }
    }
    s.Unlock();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const bool ready = [] {
        platform::set_program_dir(fuzz::temp_folder());
        std::filesystem::create_directories(fuzz::temp_folder() / "ground");
        return true;
    }();
    (void)ready;
    display_565 = (data[0] & 1) == 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (auto bitmap = decode_bitmap_file(file)) draw_into_surface(*bitmap);
    if (data[0] & 2) {
        fuzz::write_temp_file("ground/f.bmp", file);
        if (auto bitmap = load_data_bitmap("ground\\f.bmp")) draw_into_surface(*bitmap);
    }
    return 0;
}
