#pragma once
// A small font for the fuzz targets that draw text: glyphs of the given sizes, each either its
// own bitmap (every third pixel empty) or another glyph's (its source).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/dx_font.hpp"

namespace vnta::fuzz {

struct tfuzz_glyph {
    uint16_t code;
    int16_t width, height;
    uint16_t source;
};

inline std::unique_ptr<TDXFont> make_fuzz_font(const std::vector<tfuzz_glyph>& glyphs, uint16_t height) {
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    std::string file(64, '\0');
    file += u16(static_cast<uint16_t>(glyphs.size())) + u16(height) + u16(6);
    for (const tfuzz_glyph& g : glyphs) {
        file += u16(g.code) + u16(uint16_t(g.width)) + u16(uint16_t(g.height)) + u16(g.source);
        if (g.source == g.code)
            for (int i = 0; i < g.width * g.height; ++i) file += char(i % 3 ? 1 : 0);
    }
    return TDXFont::from_bytes(file, "fuzz font");
}

}  // namespace vnta::fuzz
