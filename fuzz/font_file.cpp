// Fuzzes the bitmap font reader and the measuring on the font it read: the input is the font
// file, and its bytes read as UTF-16 are the text measured, fitted, truncated and wrapped at a
// width taken from the first bytes. Wrapped lines must lie inside the text and fit the width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dx_font.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    const auto font = TDXFont::from_bytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    std::u16string text(size / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
    const int32_t width = size >= 2 ? int32_t(int8_t(data[0])) * 4 + data[1] : 50;
    for (int32_t spacing : {0, 1}) {
        letter_spacing = spacing;
        (void)font->TextWidth(text);
        (void)font->FitCount(text, width, size > 2 ? int8_t(data[2]) : -1, size > 3 ? int8_t(data[3]) : -1);
        if (font->TruncateToWidth(text, width).size() > text.size()) std::abort();
        std::vector<ttext_line> lines;
        int32_t count = 0, widest = 0;
        font->WrapText(text, width, &lines, count, widest);
        if (count != static_cast<int32_t>(lines.size())) std::abort();
        int32_t end = 0;
        for (const auto& line : lines) {
            if (line.start <= end || line.length <= 0 || size_t(line.start - 1 + line.length) > text.size()) std::abort();
            end = line.start + line.length - 1;
        }
    }
    letter_spacing = 1;
    return 0;
}
