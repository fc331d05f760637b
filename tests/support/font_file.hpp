#pragma once
// Builds bitmap font files for tests and fuzz seeds: glyphs drawn as rows of '#' (ink) and '.'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::test {

struct FontGlyph {
    uint16_t code = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint16_t source = 0;            // == code: the bitmap follows
    std::vector<std::string> rows;  // height rows of width characters
};

inline void put_u16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// A glyph with its own bitmap, sized from its rows.
inline FontGlyph drawn_glyph(uint16_t code, std::vector<std::string> rows) {
    FontGlyph g;
    g.code = code;
    g.source = code;
    g.height = static_cast<int16_t>(rows.size());
    g.width = static_cast<int16_t>(rows.empty() ? 0 : rows[0].size());
    g.rows = std::move(rows);
    return g;
}

// A glyph drawn with another glyph's bitmap.
inline FontGlyph shared_glyph(uint16_t code, int16_t width, int16_t height, uint16_t source) {
    return FontGlyph{code, width, height, source, {}};
}

inline std::string font_file_bytes(std::string_view name, uint16_t metric, uint16_t height,
                                   const std::vector<FontGlyph>& glyphs) {
    std::string out(name.substr(0, 63));
    out.resize(64, '\0');
    put_u16(out, static_cast<uint16_t>(glyphs.size()));
    put_u16(out, metric);
    put_u16(out, height);
    for (const auto& g : glyphs) {
        put_u16(out, g.code);
        put_u16(out, static_cast<uint16_t>(g.width));
        put_u16(out, static_cast<uint16_t>(g.height));
        put_u16(out, g.source);
        if (g.source != g.code) continue;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const std::string& row = g.rows[size_t(y)];
                out += static_cast<char>(size_t(x) < row.size() && row[size_t(x)] == '#' ? 1 : 0);
            }
    }
    return out;
}

}  // namespace vnta::test
