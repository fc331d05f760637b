#pragma once
// Builders of the editor's texture files for tests: a ".gmg" texture file and a mask file
// ("textures\dummy.dat") in the forms editor/core/texture_bank.hpp describes.
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.hpp"

namespace vnta::editor::test {

struct GmgTexture {
    std::string name;
    uint16_t width = 1;
    uint16_t height = 1;
    std::vector<uint8_t> texels;         // width x height
    std::vector<uint32_t> rgb;           // palette entries 0.. as 0xRRGGBB; the rest black
    uint32_t palette_size = 1024;  // as stored
    int64_t texel_size = -1;       // as stored; -1: width x height
};

inline std::string gmg_file(const std::vector<GmgTexture>& textures, int32_t count = -1) {
    std::string out;
    append_u32le(out, 0);
    append_u16le(out, static_cast<uint16_t>(count < 0 ? int32_t(textures.size()) : count));
    append_u16le(out, 0);
    for (const GmgTexture& t : textures) {
        append_u16le(out, t.width);
        append_u16le(out, t.height);
        append_u32le(out, t.palette_size);
        append_u32le(out, static_cast<uint32_t>(t.texel_size < 0 ? int64_t(t.width) * t.height : t.texel_size));
        out += std::string("\x07\x09", 2);
        std::string name = t.name;
        name.resize(64, '\0');
        out += name;
        for (size_t i = 0; i < 256; ++i) {
            const uint32_t c = i < t.rgb.size() ? t.rgb[i] : 0;
            out += static_cast<char>(c >> 16);
            out += static_cast<char>(c >> 8);
            out += static_cast<char>(c);
            out += '\0';
        }
        out.append(t.texels.begin(), t.texels.end());
    }
    return out;
}

// `count` masks of width x height, mask i's texels i mod 2 in a checker, after two leading bytes.
inline std::string mask_file(int32_t count, uint16_t width = 2, uint16_t height = 2) {
    std::string out;
    append_u16le(out, static_cast<uint16_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        append_u16le(out, width);
        append_u16le(out, height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) out += static_cast<char>((x + y + i) % 2);
    }
    return out;
}

}  // namespace vnta::editor::test
