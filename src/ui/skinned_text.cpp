/*
 * Splits marked-up text into coloured, positioned runs for a text control to draw, and builds an
 * edit box from a frame, a caption and a blinking caret, each a child control. Typed characters
 * pass check_character and change Text directly; FrameTick then clamps and places the caret, takes
 * back a character that starts a line too many, and reports the change through OnChange after a
 * delay. SetText, also used by a paste, reports at once. Paint copies Text or its mask into the
 * caption child, which does the drawing. Focus and hot state live in globals shared with other
 * controls.
 */
#include "ui/skinned_text.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/language_state.hpp"
#include "base/services.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface_text.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

namespace {

constexpr int32_t vk_left = 37, vk_right = 39, vk_delete = 46;

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads the colour number after a "#" at text[i] (i points behind the "#"); returns the index
// behind it and sets the value. No digit: i unchanged.
size_t read_colour_number(std::u16string_view text, size_t i, uint32_t& value) {
    uint64_t number = 0;
    int digits = 0;
    bool any = false;
    while (i < text.size()) {
        const char16_t c = text[i];
        // A C before a digit is skipped wherever it stands in the number, not just at its start:
        // "#255c1" reads as 2551, while "#255cd" stops at 255 and shows "cd".
        if ((c == u'C' || c == u'c') && i + 1 < text.size() && is_digit(text[i + 1])) {
            ++i;
            continue;
        }
        if (!is_digit(c)) break;
        any = true;
        // Digits after the tenth are still consumed, so they don't show up as text, but they no
        // longer count; this also keeps the sum far below the 64-bit limit.
        if (digits < 10) {
            number = number * 10 + static_cast<uint64_t>(c - u'0');
            ++digits;
        }
        ++i;
    }
    // Above 2147483647 the value becomes 0, so "#3000000000" gives 0. Without a digit the caller's
    // value stays as it was.
    if (any) value = number > uint64_t{std::numeric_limits<int32_t>::max()} ? 0u : static_cast<uint32_t>(number);
    return i;
}

// What follows a "#": a position (digits and a blank), a number (digits, or C/c and a digit), a
// dropped "#" (C/c without a digit), or a plain character.
enum class hash_kind { position, number, dropped, character };
// The blank decides between the two numeric codes: "#40 x" is position 40, "#40x" is colour 40. A
// colour that must stand before a blank needs the C form, since "#C40 x" is colour 40 and the
// blank is shown.
hash_kind after_hash(std::u16string_view text, size_t i) {
    if (i >= text.size()) return hash_kind::character;
    const char16_t c = text[i];
    if (is_digit(c)) {
        size_t end = i;
        while (end < text.size() && is_digit(text[end])) ++end;
        return end < text.size() && text[end] == u' ' ? hash_kind::position : hash_kind::number;
    }
    if (c == u'C' || c == u'c')
        return i + 1 < text.size() && is_digit(text[i + 1]) ? hash_kind::number : hash_kind::dropped;
    return hash_kind::character;
}

// Reads the position after a "#" at text[i] (i points behind the "#", digits and a blank
// follow): the index behind the blank, and the value (its first 10 digits; beyond 32 bits 0).
size_t read_position(std::u16string_view text, size_t i, int32_t& value) {
    uint32_t number = 0;
    i = read_colour_number(text, i, number);
    value = static_cast<int32_t>(number);
    // after_hash has already found a blank right behind the digits, so the number ends on it and
    // one more step stays within the text.
    return i + 1;
}

// Walks the markup: `run` gets every shown character, `colour` each colour switch, `position`
// each position code.
template <typename Run, typename Colour, typename Position>
void walk_markup(std::u16string_view text, Run&& run, Colour&& colour, Position&& position) {
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'{') {
            // Everything from the brace to its partner is skipped, codes included. Braces don't
            // nest, and one that is never closed hides the rest of the text.
            const size_t close = text.find(u'}', i + 1);
            i = close == std::u16string_view::npos ? text.size() : close + 1;
        } else if (c == u'#') {
            switch (after_hash(text, i + 1)) {
            case hash_kind::position: {
                int32_t value = 0;
                i = read_position(text, i + 1, value);
                position(value);
                break;
            }
            case hash_kind::number: {
                uint32_t value = 0;
                i = read_colour_number(text, i + 1, value);
                colour(value);
                break;
            }
            case hash_kind::dropped:
                // An empty value ends the current run but keeps its colour. Just the "#" is passed
                // over here, so the next round shows the letter: "#Cat" shows "Cat".
                colour(std::nullopt);
                ++i;
                break;
            case hash_kind::character:
                colour(std::nullopt);
                run(c);
                ++i;
                break;
            }
        } else {
            run(c);
            ++i;
        }
    }
}

// The lookup comes before both assignments, so when it throws, Font and TextColor both keep their
// earlier values.
void set_font_of(TDXImageText& text, const std::string& entry) {
    try {
        int32_t colour = 0;
        text.Font = get_ui_color_font(entry, colour);
        text.TextColor = static_cast<uint32_t>(colour);
    } catch (const EUIDefinitionError&) {
        // an entry the colour scheme lacks keeps the toolkit's font
    }
}

// Takes the pointer by reference so that the owner's field is null afterwards; a second call does
// nothing.
template <typename T>
void destroy_child(T*& control) {
    if (!control) return;
    destroy_control_tree(control);
    control = nullptr;
}

}  // namespace

// With start colour 7, "ab#255cd#40 ef" gives three runs: "ab" in 7, "cd" in 255, and "ef" in 255
// at x 40. A colour holds until the next one, a position for one run only.
std::vector<tmarkup_run> markup_runs(std::u16string_view text, uint32_t colour) {
    std::vector<tmarkup_run> runs;
    tmarkup_run current{{}, colour};
    // An empty run keeps its position for the text that follows.
    auto flush = [&] {
        if (current.text.empty()) return;
        runs.push_back(current);
        current.text.clear();
        // -1 tells Paint to go on where the previous run ended.
        current.x = -1;
    };
    walk_markup(
        text, [&](char16_t c) { current.text.push_back(c); },
        [&](std::optional<uint32_t> value) {
            flush();
            if (value) current.colour = *value;
        },
        [&](int32_t x) {
            flush();
            current.x = x;
        });
    flush();
    return runs;
}

// Doesn't share walk_markup's rules: only the braces themselves are dropped and the text between
// them stays, and a "#" before an ordinary character is left out. "a{b}#C5c" gives "abc".
std::u16string markup_plain_text(std::u16string_view text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'#') {
            uint32_t ignored = 0;
            int32_t position = 0;
            switch (after_hash(text, i + 1)) {
            case hash_kind::position: i = read_position(text, i + 1, position); break;
            case hash_kind::number: i = read_colour_number(text, i + 1, ignored); break;
            default: ++i; break;
            }
        } else {
            if (c != u'{' && c != u'}') out.push_back(c);
            ++i;
        }
    }
    return out;
}

bool named_element(const tskin_name& name, OElement& out) {
    if (name.Template.empty() || name.Element.empty()) return false;
    get_template_element(name.Template, name.Element, out);
    return true;
}

// On leaving, the global is cleared only if this control still holds it; otherwise it would wipe
// out a control that became hot in the meantime.
void hot_while_inside(TDXControl& control, bool inside) {
    if (inside)
        hot_control = &control;
    else if (hot_control == &control)
        hot_control = nullptr;
}

// Children go first, last one first. The loop ends only because Destroy takes a child out of its
// parent's Children.
void destroy_control_tree(TDXControl* control) {
    while (!control->Children.empty()) destroy_control_tree(control->Children.back());
    control->Destroy();
}

// ---- TDXImageText ----

void TDXImageText::Init() {
    TDXControl::Init();
    BackColor = -1;
    ShowText = true;
    WordWrap = false;
    VCentre = false;
}

void TDXImageText::Paint() {
    if (BackColor != -1) {
        if (FrameBack)
            Canvas->FrameRect(0, 0, Width, Height, 1, BackColor);
        else
            Canvas->FillRect(0, 0, Width, Height, BackColor);
    }
    // Unlock must follow only a successful Lock, so a failed one leaves here, with the background
    // already painted.
    if (!ShowText || !Canvas->Lock()) return;
    if (Font) Canvas->Font = Font;
    const int32_t colour = static_cast<int32_t>(TextColor);
    if (!Markup) {
        const int32_t fh = Canvas->Font ? Canvas->Font->Height : 0;
        // A height of 30 with a font height of 16 starts the text at 7.
        const int32_t y = VCentre ? (Height - fh) / 2 : 0;
        Canvas->TextOut(2, y, Width, Height, WordWrap ? uint32_t{text_wrap} : 0u, Text, colour, colour, -1);
    } else {
        // Markup is drawn on a single line from the top edge; WordWrap and VCentre have no effect
        // here.
        int32_t x = 0;
        for (const tmarkup_run& run : markup_runs(Text, TextColor)) {
            if (run.x >= 0) x = run.x;
            // Ends the whole loop, so a later run is not drawn even if its own position lies
            // inside the control.
            if (x >= Width) break;
            const auto c = static_cast<int32_t>(run.colour);
            Canvas->TextOut(x, 0, Width, 0, 0, run.text, c, c, -1);
            x += Canvas->TextWidth(run.text);
        }
    }
    Canvas->Unlock();
}

void TDXImageText::SetText(std::u16string_view text) {
    Text = text;
    Invalidate();
}

void TDXImageText::SetColor(int32_t colour) {
    BackColor = colour;
    Invalidate();
}

void TDXImageText::PlainText(std::u16string& out) const { out = Markup ? markup_plain_text(Text) : Text; }

// ---- string procedures ----

std::u16string make_password_mask(size_t count) { return std::u16string(count, u'*'); }

// A count of zero or less means no limit, which lets a MaxLength of -1 be passed straight in. The
// count is in UTF-16 units.
std::u16string truncate_text(std::u16string_view text, int32_t count) {
    if (count > 0 && static_cast<size_t>(count) < text.size()) return std::u16string(text.substr(0, size_t(count)));
    return std::u16string(text);
}

// ---- TDXImageEdit ----

void TDXImageEdit::Init() {
    TDXControl::Init();
    PreviousText.clear();
    ForbiddenChars.clear();
    // -1 leaves the length to be limited by the box width, see check_character; for MaxLines it
    // means no line limit.
    MaxLength = -1;
    MaxLines = -1;
    // -2 stands for "not placed yet": FrameTick turns it into the end of the text.
    CaretPos = -2;
    TabStop = true;
    Suffix.clear();
    const tskin_name n = parse_frame_name(Name);
    Template = n.Template;
    Suffix = n.Suffix;
    // Template and Suffix must be set before this, as ApplyElement builds the frame from them. A
    // name without an element creates no children here, hence the null tests on them elsewhere.
    if (OElement e; named_element(n, e)) ApplyElement(e);
    SetFocus(nullptr);
    SetText(u"");
}

void TDXImageEdit::Done() {
    // Both globals would otherwise go on pointing at this box after it is gone.
    if (focused_control == this) focused_control = nullptr;
    if (hot_control == this) hot_control = nullptr;
}

void TDXImageEdit::ApplyElement(const OElement& element) {
    // The first image name sticks: skinning the box again with another element keeps it.
    if (ImageName.empty()) ImageName = element.ImageName;
    FrameElement = element;
    FrameElement.ImageName = ImageName;
    // A box skinned again replaces its children.
    destroy_child(Frame);
    destroy_child(TextControl);
    destroy_child(Caret);
    if (!Template.empty() && !ImageName.empty()) {
        get_template_element(Template, element.Name, FrameElement);
        // Set again because the template lookup has just filled the element, and the kept image
        // name must win.
        FrameElement.ImageName = ImageName;
        Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0,
                                                  platform::utf8_to_utf16(Template + ":|edit" + Suffix));
        measure_template_element(FrameElement, true);
        Frame->ApplyElement(FrameElement, false);
    }
    CaptionElement = OElement{};
    get_template_element(Template, "caption", CaptionElement);
    const int32_t fx = Frame ? Frame->Left : 0, fy = Frame ? Frame->Top : 0;
    TextControl = TDXControl::Create<TDXImageText>(this, CaptionElement.X + fx, CaptionElement.Y + fy,
                                                   CaptionElement.Width, CaptionElement.Height, Name + u" caption");
    set_font_of(*TextControl, CaptionElement.ColorEntry);
    TextControl->VCentre = true;
    TextControl->WordWrap = false;
    Caret = TDXControl::Create<TDXImageText>(this, 0, 0, 25, CaptionElement.Height, Name + u" kurzor");
    set_font_of(*Caret, CaptionElement.ColorEntry);
    Caret->Markup = false;
    Caret->SetText(u"_");
    Caret->VCentre = true;
    Caret->Hide();
    Width = FrameElement.Width;
    Height = FrameElement.Height;
    Invalidate();
}

void TDXImageEdit::SetText(std::u16string_view text) {
    // An unchanged text calls no handler, so an OnChange handler may set the same text again
    // without looping.
    if (Text == text) return;
    Text = text;
    // Marks the text as reported, so that FrameTick doesn't call OnChange a second time for it.
    NotifiedText = Text;
    PasswordMask = make_password_mask(Text.size());
    if (OnChange) OnChange(this);
}

void TDXImageEdit::SetMultiLine(bool value) {
    if (TextControl) TextControl->WordWrap = value;
}

void TDXImageEdit::Paint() {
    if (TextControl) {
        // A placeholder stays readable in a password box; other text is shown as asterisks.
        const std::u16string& shown = Password && Text != Placeholder ? PasswordMask : Text;
        if (TextControl->Text != shown) {
            TextControl->SetText(shown);
            if (Parent) Parent->Invalidate();
        }
    }
    Invalidate();
}

int32_t TDXImageEdit::text_width(std::u16string_view text) const {
    const TDXFont* font = TextControl && TextControl->Font ? TextControl->Font : Canvas->Font;
    return font ? font->TextWidth(text) : 0;
}

// Returns 0 to accept, 1 to refuse just this character, 2 when the box is full. The difference
// matters to paste, which skips on 1 and stops on 2. LeadBytePending carries over from one call to
// the next, so calls must follow the order of the characters.
int TDXImageEdit::check_character(char16_t c, const std::u16string& text, int32_t caret) {
    // Control characters have no glyphs and would reach names, files and peers.
    if (c < 32) return 1;
    if (japanese_texts) {
        if (LeadBytePending) {
            LeadBytePending = false;
            return 1;
        }
        // A value in the lead byte ranges is refused together with the character after it, so
        // neither half of a two-byte character gets in.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            LeadBytePending = true;
            return 1;
        }
        // The lower bound also refuses the blank, so the blank rule further down matters only
        // without japanese_texts.
        if (c < 0x21 || c > 0x7D) return 1;
    }
    if (ForbiddenChars.find(c) != std::u16string::npos) return 1;
    if (MaxLength >= 0) {
        // With MaxLength 8 the eighth character still fits (7 + 1), the ninth gives 2.
        if (text.size() + 1 > static_cast<size_t>(MaxLength)) return 2;
    } else {
        std::u16string probe = text;
        probe.push_back(c);
        // Two underscores are measured along with the text to keep room at the end, where the
        // caret is itself drawn as an underscore.
        probe += u"__";
        if (text_width(probe) > Width) return 2;
    }
    // Refuses a leading blank and a blank behind another one. Only the character before the caret
    // is looked at.
    if (c == u' ' && (caret == 0 || text[size_t(caret) - 1] == u' ')) return 1;
    return 0;
}

void TDXImageEdit::insert_character(char16_t c) {
    const int32_t length = static_cast<int32_t>(Text.size());
    const int32_t caret = CaretPos < 0 ? length : std::min(CaretPos, length);
    if (check_character(c, Text, caret) != 0) return;
    // place_caret goes back to this copy if the new character makes one line too many, so it must
    // be taken before the insert.
    PreviousText = Text;
    Text.insert(size_t(caret), 1, c);
    CaretPos = caret + 1;
    PasswordMask = make_password_mask(Text.size());
    // Run at once so that the line limit is applied to this character before another one can
    // overwrite PreviousText.
    FrameTick();
    Invalidate();
}

void TDXImageEdit::paste(std::u16string_view clip) {
    // The paste replaces the whole text; each character passes the typing tests, and the first
    // one refused by the length or the width ends it.
    std::u16string text;
    // With MaxLength 3, " a  bcd" becomes "a b": the leading and the doubled blank are skipped,
    // and "c" ends the paste.
    for (const char16_t c : clip) {
        const int verdict = check_character(c, text, static_cast<int32_t>(text.size()));
        if (verdict == 2) break;
        if (verdict == 0) text.push_back(c);
    }
    SetText(truncate_text(text, MaxLength));
    CaretPos = static_cast<int32_t>(Text.size());
    Invalidate();
}

bool TDXImageEdit::HandleEvent(const tdxevent& event) {
    switch (event.kind) {
    case ev_left_down:
        if (event.inside) {
            if (Enabled) SetFocus(this);
            if (PlaceholderShown && !Placeholder.empty() && Text == Placeholder) {
                PlaceholderShown = false;
                Placeholder.clear();
                SetText(u"");
            }
        } else {
            SetFocus(nullptr);
            hot_control = nullptr;
        }
        return false;
    case ev_mouse_move:
        if (Enabled) hot_while_inside(*this, event.inside);
        return false;
    case ev_key_down: {
        if (focused_control != this) return false;
        const int32_t length = static_cast<int32_t>(Text.size());
        switch (event.key) {
        case vk_home: CaretPos = 0; break;
        case vk_end: CaretPos = length; break;
        // Left and right move without a bound; FrameTick brings CaretPos back into 0 to length
        // while the box is enabled.
        case vk_left: --CaretPos; break;
        case vk_right: ++CaretPos; break;
        case vk_delete:
            if (CaretPos >= 0 && CaretPos < length) {
                // Works on a copy because SetText compares with Text: erased in place, the two
                // would be equal, and neither the mask nor OnChange would follow.
                std::u16string text = Text;
                text.erase(size_t(CaretPos), 1);
                SetText(text);
                Invalidate();
            }
            break;
        case vk_return:
            if (OnEnter) OnEnter(this);
            return true;
        default: break;
        }
        return false;
    }
    case ev_char: {
        // Typing reaches only the focused box: with no focus the keys go to every control.
        if (focused_control != this) return false;
        const int32_t c = event.key;
        const bool ctrl = (event.shift & es_ctrl) != 0;
        if (c == 22 && ctrl) {
            paste(TUniClipboard().GetText());
        } else if (c == 3 && ctrl) {
            // A password is never put on the clipboard.
            if (!Password) TUniClipboard().SetText(Text);
        } else if (c == 13 || c == 9 || c == 96) {
            // not text
        } else if (c == 27) {
            if (OnEscape) OnEscape(this);
            return true;
        } else if (c == 8) {
            const int32_t length = static_cast<int32_t>(Text.size());
            const int32_t caret = CaretPos < 0 ? length : std::min(CaretPos, length);
            if (caret > 0) {
                // Unlike the delete key this bypasses SetText, so the mask is renewed here and
                // OnChange waits for FrameTick.
                Text.erase(size_t(caret) - 1, 1);
                PasswordMask = make_password_mask(Text.size());
                CaretPos = caret - 1;
                Invalidate();
            }
        } else if (c > 0 && c <= 0xFFFF) {
            insert_character(static_cast<char16_t>(c));
        }
        return false;
    }
    default: return false;
    }
}

// Needs CaretPos within 0 to length, as it is used as a substring length; FrameTick clamps it just
// before the call.
void TDXImageEdit::place_caret() {
    if (!TextControl || !Caret) return;
    const int32_t length = static_cast<int32_t>(Text.size());
    if (!TextControl->WordWrap) {
        Caret->Left = TextControl->Left + text_width(std::u16string_view(Text).substr(0, size_t(CaretPos)));
        Caret->Top = TextControl->Top;
        return;
    }
    std::vector<ttext_line> lines;
    int32_t count = 0, widest = 0;
    const TDXFont* font = TextControl->Font ? TextControl->Font : Canvas->Font;
    if (font) font->WrapText(Text + u" m", TextControl->Width, &lines, count, widest);
    if (MaxLines >= 0 && count > MaxLines && Text != PreviousText) {
        // The character that starts one line too many is taken back.
        SetText(PreviousText);
        CaretPos = std::clamp(CaretPos - 1, 0, static_cast<int32_t>(Text.size()));
        place_caret();
        return;
    }
    int32_t caret_line = 1;
    if (CaretPos == length && count > 0) {
        caret_line = count;
    } else if (count >= 2) {
        int32_t running = 0;
        for (int32_t k = 1; k < count && k < static_cast<int32_t>(lines.size()); ++k) {
            const ttext_line& line = lines[size_t(k) - 1];
            running += line.length;
            for (size_t i = size_t(line.start - 1 + line.length); i < Text.size() && Text[i] == u' '; ++i) ++running;
            if (CaretPos >= running && CaretPos <= running + lines[size_t(k)].length) {
                caret_line = k + 1;
                break;
            }
        }
    }
    // Line starts count from 1, string indexes from 0. Without a font there are no lines and the
    // start is 0.
    const size_t first =
        caret_line - 1 < static_cast<int32_t>(lines.size()) ? size_t(std::max(lines[size_t(caret_line) - 1].start - 1, 0)) : 0;
    const size_t caret = size_t(CaretPos);
    Caret->Left = TextControl->Left +
                  (caret > first ? text_width(std::u16string_view(Text).substr(std::min(first, Text.size()), caret - first)) : 0);
    Caret->Top = TextControl->Top + (caret_line - 1) * ((font ? font->Height : 0) + 1);
}

void TDXImageEdit::FrameTick() {
    const uint32_t now = platform::tick_count();
    if (Enabled) {
        const int32_t length = static_cast<int32_t>(Text.size());
        // The marker must be replaced before the clamp, which would turn -2 into 0 and put the
        // caret at the start instead of the end.
        if (CaretPos == -2) CaretPos = length;
        CaretPos = std::clamp(CaretPos, 0, length);
        place_caret();
    } else {
        CaretPos = -2;
    }
    if (focused_control == this) {
        // The unsigned difference stays right when the tick counter wraps round to 0.
        if (now - LastBlink > 200u) {
            LastBlink = now;
            if (Caret) Caret->SetVisible(!Caret->Visible);
            Invalidate();
        }
    } else {
        // Losing the focus forgets the caret position, so a box focused again starts at the end of
        // its text.
        CaretPos = -2;
        if (Caret) Caret->Hide();
    }
    // The delay runs from the last report, not from the last key: after a long pause the first
    // change is reported on the next tick, while quick typing is gathered into one call per
    // ChangeDelay.
    if (Text != NotifiedText && now - LastNotify > ChangeDelay) {
        NotifiedText = Text;
        LastNotify = now;
        Invalidate();
        if (OnChange) OnChange(this);
    }
}

}  // namespace vnta
