#pragma once
// Small TGA and BMP files for the image tests and the fuzz seeds.
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.hpp"

namespace vnta::test {

// A TGA header of the given fields, then `body` (palette and pixels, bottom row first).
inline std::string tga_file(uint8_t type, uint8_t depth, uint16_t width, uint16_t height, const std::string& body,
                            uint8_t id_length = 0) {
    std::string f;
    f += static_cast<char>(id_length);
    f += static_cast<char>(type == 1 ? 1 : 0);  // colour-map type
    f += static_cast<char>(type);
    append_u16le(f, 0);                     // first map entry
    append_u16le(f, type == 1 ? 256 : 0);   // map length
    f += static_cast<char>(type == 1 ? 24 : 0);
    append_u16le(f, 0);
    append_u16le(f, 0);
    append_u16le(f, width);
    append_u16le(f, height);
    f += static_cast<char>(depth);
    f += '\0';
    return f + body;
}

// A true-colour TGA of 24 or 32 bits from top-down 0xAARRGGBB values.
inline std::string tga_true_colour(uint16_t width, uint16_t height, const std::vector<uint32_t>& top_down, int depth) {
    std::string body;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = top_down[size_t(y) * width + x];
            body += static_cast<char>(c);
            body += static_cast<char>(c >> 8);
            body += static_cast<char>(c >> 16);
            if (depth == 32) body += static_cast<char>(c >> 24);
        }
    return tga_file(2, static_cast<uint8_t>(depth), width, height, body);
}

// An uncompressed BMP: 8 bits (palette of 0x00RRGGBB entries), 24 or 32 bits; `rows` are the
// stored rows without padding, in file order.
inline std::string bmp_file(int32_t width, int32_t height, int depth, const std::vector<uint32_t>& palette,
                            const std::vector<std::string>& rows) {
    const uint32_t stride = (uint32_t(width) * depth + 31) / 32 * 4;
    const uint32_t offset = 14 + 40 + 4 * uint32_t(palette.size());
    std::string f = "BM";
    append_u32le(f, offset + stride * uint32_t(rows.size()));
    append_u32le(f, 0);
    append_u32le(f, offset);
    append_u32le(f, 40);
    append_u32le(f, static_cast<uint32_t>(width));
    append_u32le(f, static_cast<uint32_t>(height));
    append_u16le(f, 1);
    append_u16le(f, static_cast<uint16_t>(depth));
    append_u32le(f, 0);
    append_u32le(f, stride * uint32_t(rows.size()));
    append_u32le(f, 2835);
    append_u32le(f, 2835);
    append_u32le(f, static_cast<uint32_t>(palette.size()));
    append_u32le(f, 0);
    for (uint32_t c : palette) append_u32le(f, c);
    for (std::string r : rows) {
        r.resize(stride, '\0');
        f += r;
    }
    return f;
}

}  // namespace vnta::test
