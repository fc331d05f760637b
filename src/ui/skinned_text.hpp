#pragma once
// The skinned text controls. TDXImageText is the toolkit's one-line (optionally wrapped) text with
// an optional background and an inline colour markup; list rows, combo-box captions and the edit
// box are made of it. TDXImageEdit is the skinned text entry of menus, lobby, chat and profiles:
// a skinned frame, a text child, a blinking caret child, and the keys that edit the text.
//
// The row markup: "{...}" is hidden; "#" followed by decimal digits and a blank is a position:
// the text so far is drawn and the rest starts that many pixels from the text's left edge (the
// blank belongs to the code; rows use it for columns and indents, "#60 Base"). Any other "#"
// followed by decimal digits switches the colour to that number ($RRGGBB; a "C" or "c" followed
// by a digit inside the number is skipped, at most the first 10 digits count, a number beyond 32
// bits gives 0), so "#C60 " and "#0]" are colours. A "#" before anything else stays a character,
// except before "C"/"c" without a digit, where the "#" is dropped.
//
// An edit box refuses what would reach names, files and peers badly: control characters, the
// characters of ForbiddenChars, a blank at the start or after a blank, and characters beyond
// MaxLength (or beyond the box's width while MaxLength is -1). A paste goes through the same
// tests, character by character. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/ui_templates.hpp"

namespace vnta {

class TDXFont;
class TDXImageFrame;

// One run of a markup text: characters drawn in one colour, from x pixels (-1: right after the
// run before it).
struct tmarkup_run {
    std::u16string text;
    uint32_t colour = 0;
    int32_t x = -1;
};
// The runs of a markup text starting in colour `colour`, in drawing order; empty runs are left
// out (a position before one passes to the next run). Bounded by the text.
std::vector<tmarkup_run> markup_runs(std::u16string_view text, uint32_t colour);
// The text without "#", "{", "}", the colour numbers and the position codes with their blanks
// (the text between braces stays).
std::u16string markup_plain_text(std::u16string_view text);

// The element a skinned widget's name names (Template:Element...): true and `out` filled when the
// name holds both a template and an element.
bool named_element(const tskin_name& name, OElement& out);

// The control is the hot control while the pointer is inside it (a mouse move while enabled).
void hot_while_inside(TDXControl& control, bool inside);

// Destroys the control after everything below it (Destroy frees one control).
void destroy_control_tree(TDXControl* control);

class TDXImageText : public TDXControl {
public:
    std::u16string Text;
    int32_t BackColor = -1;  // $RRGGBB; -1 none
    TDXFont* Font = nullptr;
    uint32_t TextColor = 0;
    bool VCentre = false;
    bool Markup = false;
    bool FrameBack = false;  // the background is a one-pixel frame
    bool ShowText = true;
    bool WordWrap = false;

    void Init() override;
    void Paint() override;

    void SetText(std::u16string_view text);
    void SetColor(int32_t colour);
    void PlainText(std::u16string& out) const;
};

std::u16string make_password_mask(size_t count);
// The first `count` characters when count > 0, else the whole text.
std::u16string truncate_text(std::u16string_view text, int32_t count);

class TDXImageEdit : public TDXControl {
public:
    std::string Suffix, Template, ImageName;
    OElement FrameElement, CaptionElement;
    std::u16string Text;
    uint32_t LastBlink = 0;
    std::u16string ForbiddenChars;
    std::u16string PreviousText;  // the text before the last typed character
    int32_t MaxLength = -1;       // -1: as long as it fits the width
    int32_t MaxLines = -1;        // multi-line boxes; -1: no limit
    TDXImageFrame* Frame = nullptr;
    TDXImageText* TextControl = nullptr;
    TDXImageText* Caret = nullptr;
    int32_t CaretPos = -2;  // characters before the caret; -2 not placed
    tnotify_event OnChange, OnEnter, OnEscape;
    uint32_t ChangeDelay = 0;
    std::u16string NotifiedText;
    uint32_t LastNotify = 0;
    bool LeadBytePending = false;
    std::u16string Placeholder;
    bool PlaceholderShown = false;
    std::u16string PasswordMask;
    bool Password = false;

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void FrameTick() override;

    void ApplyElement(const OElement& element);
    void SetText(std::u16string_view text);
    void SetMultiLine(bool value);

private:
    // The four tests of a typed character against text (caret at `caret`): 0 accepted, 1 refused
    // (the next one may pass), 2 refused by the length or the width (no later one passes).
    int check_character(char16_t c, const std::u16string& text, int32_t caret);
    void insert_character(char16_t c);
    void paste(std::u16string_view text);
    void place_caret();
    int32_t text_width(std::u16string_view text) const;
};

}  // namespace vnta
