// Fuzzes the subtitle reader and drawer. The input is a ".wri" subtitle file (UTF-16 lines of
// "first,end:text"); each entry is drawn at its first frame and at the frame before its end with
// a small message font, into a video-sized target and into one smaller than the subtitle strip.
#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gfx/coloured_text.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/layer.hpp"
#include "support/font_file.hpp"
#include "video/captions.hpp"

namespace {

const vnta::TDXFont* fuzz_font() {
    using vnta::test::drawn_glyph;
    static const std::unique_ptr<vnta::TDXFont> font = [] {
        std::vector<vnta::test::FontGlyph> glyphs;
        glyphs.push_back(drawn_glyph(' ', {"...", "...", "...", "..."}));
        for (uint16_t c = 33; c < 127; ++c) glyphs.push_back(drawn_glyph(c, {"##", "#.", ".#", "##"}));
        return vnta::TDXFont::from_bytes(vnta::test::font_file_bytes("Msg", 4, 4, glyphs), "fuzz font");
    }();
    return font.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    message_font = fuzz_font();
    TCapVideo captions;
    captions.LoadData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (captions.entries.size() > size_t(caption_max_entries)) __builtin_trap();
    auto video = create_layer(640, 480, "fuzz video");
    auto small = create_layer(100, 20, "fuzz small");
    size_t n = 0;
    for (const tcaption& c : captions.entries) {
        if (++n > 40) break;
        const int32_t before_end = c.end > INT32_MIN ? c.end - 1 : c.end;
        for (int32_t frame : {c.first, before_end, c.end}) {
            captions.Draw(frame, video.get());
            captions.Draw(frame, small.get());
            const trect& r = captions.rect;
            if (r.right > r.left && (r.left < 0 || r.top < 0 || r.right > caption_width || r.bottom > caption_height))
                __builtin_trap();
        }
    }
    message_font = nullptr;
    return 0;
}
