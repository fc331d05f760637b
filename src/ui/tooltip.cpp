/*
 * Puts a small text box on the form that holds a control, and remembers the newest one in
 * current_tooltip without owning it. show_tooltip measures, places and fills the box;
 * show_timed_tooltip then stamps a start tick, which Paint consults through DelayOver. FrameTick
 * hides a box whose owner is no longer the hot control, and Done drops the global pointer so that
 * it does not outlive the control. The loading picture and the toolkit's start-up stand apart from
 * this.
 */
#include "ui/tooltip.hpp"

#include <algorithm>

#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "platform/clock.hpp"
#include "ui/picture_controls.hpp"
#include "ui/screen_modes.hpp"
#include "ui/ui_fonts.hpp"

namespace vnta {

TDXHint* current_tooltip = nullptr;
std::unique_ptr<TSurfCache> toolkit_surface_cache;

void TDXHint::Init() {
    TDXControl::Init();
    FreeOnHide = true;
    AutoHide = true;
    BackColor = 0xFFFFDF;
    Delay = -1;
    ShowTick = 0xFFFFFFFFu;
}

void TDXHint::Done() {
    if (current_tooltip == this) current_tooltip = nullptr;
}

void TDXHint::FrameTick() {
    if (AutoHide && hot_control != Owner && Visible) Hide();
    // Repainting every frame is what makes a delayed hint appear: Paint draws nothing until the
    // delay has passed, and no other event here marks that moment.
    Invalidate();
}

bool TDXHint::DelayOver() const {
    // Tested before Delay, because an untimed hint has Delay -1 as well and would otherwise stay
    // hidden.
    if (ShowTick == 0xFFFFFFFFu) return true;
    if (Delay == -1) return false;
    // Tick counts wrap; their unsigned difference is the time passed.
    const uint32_t passed = platform::tick_count() - ShowTick;
    // With Delay 20 the limit is 700: at 700 ms passed the hint is still hidden, at 701 it draws.
    // The 64-bit product cannot overflow.
    return static_cast<int64_t>(passed) > static_cast<int64_t>(Delay) * 35;
}

void TDXHint::Paint() {
    if (!DelayOver()) return;
    Canvas->FillRect(0, 0, Width, Height, static_cast<int32_t>(BorderColor));
    Canvas->FillRect(1, 1, Width - 2, Height - 2, static_cast<int32_t>(BackColor));
    if (!Canvas->Lock()) return;
    Canvas->TextOut(3, 3, Width - 1, Height - 4, text_wrap, Text, static_cast<int32_t>(TextColor),
                    static_cast<int32_t>(TextColor), static_cast<int32_t>(BorderColor));
    Canvas->Unlock();
}

TDXHint* show_tooltip(TDXControl* control, std::u16string_view text) {
    if (!control || !desktop) return nullptr;
    // The top-level form: the control below the desktop that holds the control.
    TDXControl* form = control;
    while (form && form->Parent != desktop) form = form->Parent;
    if (!form) return nullptr;

    int32_t colour = 0;
    TDXFont* font = get_ui_color_font("ToolTip text", colour);
    const int32_t font_h = font ? font->Height : 0;
    int32_t lines = 0, widest = 0;
    if (font) font->WrapText(text, screen_width / 3, nullptr, lines, widest);
    if (lines == 1 && font) widest = std::min(widest, font->TextWidth(text));
    const int32_t width = widest + 4;
    const int32_t height = lines * font_h + 4;

    int32_t x = control->ScreenLeft();
    int32_t y = control->ScreenTop() - height;
    // A control at screen top 10 with a hint 20 high gives y = -10, so the hint moves to just
    // under the control.
    if (y < 0) y = control->ScreenTop() + control->Height;
    if (x + width > form->ScreenLeft() + form->Width) x = control->ScreenLeft() + control->Width - width;

    // x and y are screen positions up to here; subtracting the form's corner makes them relative
    // to the form, the hint's parent.
    auto* hint = TDXControl::Create<TDXHint>(form, x - form->Left, y - form->Top, width, height,
                                             u"FloatingHint of " + control->Name);
    hint->Canvas->Font = font;
    hint->Owner = control;
    hint->Text = text;
    hint->Floating = form->Name == u"GameScreen";
    hint->BorderColor = 0x000000;
    hint->TextColor = 0xA6000E;
    hint->Invalidate();
    current_tooltip = hint;
    return hint;
}

TDXHint* show_timed_tooltip(TDXControl* control, std::u16string_view text) {
    TDXHint* hint = show_tooltip(control, text);
    if (!hint) return nullptr;
    // Replaces the tick value from Init that means "draw at once".
    hint->ShowTick = platform::tick_count();
    hint->Delay = 20;
    return hint;
}

void hide_tooltip() {
    if (current_tooltip && current_tooltip->Visible) current_tooltip->Hide();
    current_tooltip = nullptr;
}

TDXLoadProgress::~TDXLoadProgress() = default;

void TDXLoadProgress::Init() {
    TDXControl::Init();
    Surface = std::make_unique<TSurf>("LoadProgressSurf", this);
    Surface->SetImage("LoadingProgress.tga");
}

void TDXLoadProgress::Paint() {
    if (!activate_picture(Surface.get())) return;
    Canvas->Draw(Surface.get(), 0, 0, 0, 0, Surface->width, Surface->height);
}

void interface_style_changed() {}

void init_toolkit() {
    covered_forms.clear();
    // The surfaces' registration with their owner controls is installed by the control tree
    // itself (ui/control.cpp) as soon as it is linked.
    if (!toolkit_surface_cache) toolkit_surface_cache = std::make_unique<TSurfCache>();
}

}  // namespace vnta
