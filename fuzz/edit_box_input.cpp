// Fuzzes the skinned edit box with key and character sequences under limits taken from the
// first bytes: the box's width, MaxLength, MaxLines, multi-line, password, Japanese input and
// forbidden characters; the clipboard holds a text of the input. Each later group of three bytes
// is one step: a character (Ctrl from a bit), a key (Home, End, Left, Right, Delete, Enter), a
// paste or copy, a frame tick after some milliseconds, or a loss or return of the focus. After
// every step the box holds no control character, keeps within MaxLength and, without one,
// within its width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/language_state.hpp"
#include "fuzz_font.hpp"
#include "gfx/dx_font.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "ui/skinned_text.hpp"
#include "ui/ui_templates.hpp"

namespace {

int64_t now_ns = 0;
std::u16string clipboard;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    static const std::unique_ptr<TDXFont> font =
        fuzz::make_fuzz_font({{'a', 3, 5, 'a'}, {'m', 6, 5, 'm'}, {' ', 2, 5, ' '}, {'_', 3, 1, '_'}, {'W', 40, 30, 'W'}},
                             6);
    static bool ready = false;
    if (!ready) {
        read_ui_templates("[TEMPLATE E]\n[Frame edit]\n0 0\n\"f\"\n\n[Text caption]\n2 2\n60 20\n\"\"\n\n[end TEMPLATE]\n",
                          "fuzz");
        platform::set_time_source([] { return now_ns; });
        platform::set_clipboard_hooks([] { return clipboard; }, [](std::u16string_view text) { clipboard = text; });
        ready = true;
    }
    if (size < 8) return 0;
    const uint8_t flags = data[0];
    japanese_texts = flags & 1;
    const size_t clip_length = std::min<size_t>(data[5], (size - 8) / 2);
    clipboard.assign(clip_length, u'\0');
    if (clip_length) std::memcpy(clipboard.data(), data + 8, clip_length * 2);
    size_t at = 8 + clip_length * 2;

    auto* edit = TDXControl::Create<TDXImageEdit>(nullptr, 0, 0, 0, 0, u"E:edit|f");
    if (!edit->TextControl || !edit->Caret) std::abort();
    edit->TextControl->Font = edit->Caret->Font = font.get();
    edit->Width = data[1];
    edit->MaxLength = (flags & 2) ? int8_t(data[2]) : -1;
    edit->MaxLines = int8_t(data[3]) % 5;
    edit->SetMultiLine(flags & 4);
    edit->Password = flags & 8;
    if (flags & 16) edit->ForbiddenChars = u"a _";
    edit->ChangeDelay = data[4];
    edit->OnChange = [](TDXControl*) {};
    TDXControl::SetFocus(edit);

    for (; at + 3 <= size; at += 3) {
        const uint8_t op = data[at];
        const uint16_t value = uint16_t(data[at + 1] | (data[at + 2] << 8));
        tdxevent event;
        switch (op % 6) {
        case 0:
        case 1:
            event.kind = ev_char;
            event.key = value;
            event.shift = (op & 8) ? es_ctrl : 0;
            edit->HandleEvent(event);
            break;
        case 2: {
            static const int32_t keys[] = {36, 35, 37, 39, 46, 13};
            event.kind = ev_key_down;
            event.key = keys[value % 6];
            edit->HandleEvent(event);
            break;
        }
        case 3:
            event.kind = ev_char;
            event.key = (op & 8) ? 22 : 3;
            event.shift = es_ctrl;
            edit->HandleEvent(event);
            break;
        case 4:
            now_ns += int64_t(value) * 1'000'000;
            edit->FrameTick();
            edit->Paint();
            break;
        case 5: TDXControl::SetFocus((op & 8) ? nullptr : edit); break;
        }
        for (const char16_t c : edit->Text)
            if (c < 32) std::abort();
        if (edit->MaxLength >= 0 && edit->Text.size() > size_t(edit->MaxLength)) std::abort();
        if (edit->MaxLength < 0 && !edit->Text.empty() && font->TextWidth(edit->Text + u"__") > edit->Width)
            std::abort();
        if (edit->PasswordMask.size() != edit->Text.size()) std::abort();
    }
    TDXControl::SetFocus(nullptr);
    edit->Caret->Destroy();
    edit->TextControl->Destroy();
    if (edit->Frame) edit->Frame->Destroy();
    edit->Destroy();
    japanese_texts = false;
    return 0;
}
