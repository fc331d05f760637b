// Fuzzes the coloured message text: arbitrary UTF-16 drawn into a small layer at a position,
// clip rectangle and clip switch taken from the first bytes, with a fixed font of glyphs of
// several sizes (one wider and taller than the layer). The measuring and line breaking run on
// the same text. AddressSanitizer watches that drawing stays inside the layer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gfx/coloured_text.hpp"

namespace {

std::string u16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }

std::unique_ptr<vnta::TDXFont> make_font() {
    std::string file(64, '\0');
    struct Glyph {
        uint16_t code;
        int16_t w, h;
        uint16_t source;
    } glyphs[] = {{'a', 3, 5, 'a'}, {'b', 1, 1, 'b'}, {' ', 2, 5, ' '}, {'W', 40, 30, 'W'}, {'c', 3, 5, 'a'},
                  {0x4E00, 7, 9, 0x4E00}, {'^', 2, 2, '^'}, {'0', 2, 3, '0'}, {'n', 4, 4, 'c'}};
    file += u16(sizeof glyphs / sizeof glyphs[0]) + u16(5) + u16(6);
    for (const auto& g : glyphs) {
        file += u16(g.code) + u16(uint16_t(g.w)) + u16(uint16_t(g.h)) + u16(g.source);
        if (g.source == g.code)
            for (int i = 0; i < g.w * g.h; ++i) file += char(i % 3 ? 1 : 0);
    }
    return vnta::TDXFont::from_bytes(file, "fuzz font");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    static const std::unique_ptr<TDXFont> font = make_font();
    if (size < 8) return 0;
    message_font = (data[0] & 0x80) ? nullptr : font.get();
    const bool clip = data[0] & 1;
    const int32_t x = int8_t(data[1]) * ((data[0] & 2) ? 1000000 : 1);
    const int32_t y = int8_t(data[2]);
    const trect clip_rect{int8_t(data[3]), int8_t(data[4]), int8_t(data[5]), int8_t(data[6])};
    const uint16_t colour = data[7];
    std::u16string text((size - 8) / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data + 8, text.size() * 2);

    auto layer = create_layer(24, 12, "fuzz");
    set_new_cliper_r(layer.get(), clip_rect);
    draw_coloured_text(layer.get(), x, y, text, colour, clip);
    trect r;
    measure_coloured_text(x, y, text, r);
    const int32_t at = find_message_break(text, y);
    if (at < -1 || at > static_cast<int32_t>(text.size())) std::abort();
    std::u16string kept = text, rest;
    split_text_at_width(kept, rest, y);
    if (kept.size() + rest.size() > text.size()) std::abort();
    clip_and_draw_layer_rect(layer.get(), clip_rect);
    auto other = create_layer(7, 5, "fuzz other");
    darken_copy_rect(layer.get(), other.get(), clip_rect, x, y);
    message_font = nullptr;
    return 0;
}
