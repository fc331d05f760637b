// Fuzzes the row markup of the skinned text (colours and positions): arbitrary UTF-16 split into
// runs, reduced to its plain text and painted by a TDXImageText into a small surface (markup on
// or off, wrapped or not, with a background fill or frame, from the first byte). The plain text
// never grows, and AddressSanitizer watches that drawing stays inside the surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_font.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "ui/skinned_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    static const std::unique_ptr<TDXFont> font =
        fuzz::make_fuzz_font({{'a', 3, 5, 'a'}, {'B', 1, 1, 'B'}, {' ', 2, 5, ' '}, {'W', 40, 30, 'W'}, {'#', 3, 5, 'a'},
                              {'{', 2, 6, '{'}, {'C', 4, 4, 'C'}, {'0', 2, 3, '0'}, {0x4E00, 7, 9, 0x4E00}},
                             6);
    static std::unique_ptr<TSurf> surface;
    if (!surface) {
        init_surfaces();
        surface = std::make_unique<TSurf>("fuzz markup");
        surface->SetSize(48, 20, true);
        if (!surface->Activate()) std::abort();
    }
    if (size < 2) return 0;
    std::u16string text((size - 2) / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data + 2, text.size() * 2);

    size_t run_length = 0;
    for (const tmarkup_run& run : markup_runs(text, 0x123456)) {
        if (run.text.empty()) std::abort();
        run_length += run.text.size();
    }
    const std::u16string plain = markup_plain_text(text);
    if (plain.size() > text.size() || run_length > text.size()) std::abort();

    back_surface = surface.get();
    auto* control = TDXControl::Create<TDXImageText>(nullptr, int8_t(data[1]) / 4, int8_t(data[1] << 4) / 16,
                                                     40, 14, u"fuzz text");
    control->Font = font.get();
    control->Markup = data[0] & 1;
    control->WordWrap = data[0] & 2;
    control->VCentre = data[0] & 4;
    control->FrameBack = data[0] & 8;
    if (data[0] & 16) control->SetColor(0x00FF00);
    control->SetText(text);
    control->Paint();
    std::u16string out;
    control->PlainText(out);
    if (control->Markup && out != plain) std::abort();
    control->Destroy();
    back_surface = nullptr;
    return 0;
}
