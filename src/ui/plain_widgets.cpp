/*
 * Turns mouse, key and character events into the state of the simple controls and paints it with
 * the fonts and colours of the scheme. The list box and the scroll bar hold hot_control from press
 * to release, so that a drag goes on in the control where it began. The list and its bar update
 * each other, and the exchange ends because each acts only on a changed position. A combo box
 * keeps its list in a hidden full-screen form on the desktop; whichever of the two goes first
 * clears the pointers between them.
 */
#include "ui/plain_widgets.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/language_texts.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "ui/main_window.hpp"
#include "ui/picture_controls.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

// Empty until someone installs it, so callers test it first: calling an empty std::function
// throws. The buttons here call it with an empty text when the mouse leaves or the button is
// released.
std::function<void(std::u16string_view, int32_t, bool)> game_screen_hint_hook;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t round_half_even(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

namespace {

bool is_focused(const TDXControl* control) { return focused_control == control; }

// Font and colour of a named scheme entry into the control's canvas.
int32_t take_font(TDXControl& control, const std::string& name) {
    int32_t colour = 0;
    // Besides returning the colour this changes the canvas font, which font_height and TextWidth
    // then measure. It therefore has to run before them.
    control.Canvas->Font = get_ui_color_font(name, colour);
    return colour;
}

int32_t font_height(const TDXControl& control) { return control.Canvas->Font ? control.Canvas->Font->Height : 0; }

// Draws a 16 x 16 cell of the scroll-bar picture.
void draw_cell(TDXControl& control, int32_t x, int32_t y, int32_t cell_x, int32_t cell_y) {
    if (activate_picture(scrollbar_images)) control.Canvas->Draw(scrollbar_images, x, y, cell_x, cell_y, 16, 16);
}

void drop_hot(TDXControl* control) {
    // Another control may have become hot meanwhile; its claim is left alone.
    if (hot_control == control) hot_control = nullptr;
}

bool in_square(int32_t x, int32_t y, int32_t left, int32_t top) {
    return x >= left && y >= top && x < left + 16 && y < top + 16;
}

}  // namespace

// ---- list box ----

void TDXListBox::Init() {
    TDXControl::Init();
    Items.Clear();
    BackColor = get_ui_color("Listbox back");
    ItemHeight = 16;
    ItemIndex = -1;
    LastIndex = -1;
    TabStop = true;
    ScrollBar = TDXControl::Create<TDXScrollBar>(this, 0, 0, 0, 0, u"ScrollBar(Listbox)");
    ScrollBar->Vertical = true;
    ScrollBar->OnChange = [this](TDXControl* sender) { ScrollChanged(sender); };
    // Called once more because only now is there a bar to place and a row height to take from the
    // font.
    Changed();
    ClampSelection();
}

void TDXListBox::Changed() {
    TDXControl::Changed();
    if (!ScrollBar) return;  // the first Changed of the creation runs inside Init
    TextColor = take_font(*this, StylePrefix + "Listbox text");
    ItemHeight = font_height(*this) + 2;
    // Only whole rows count: a Height of 150 with a 14 pixel font gives rows of 16, 9 of them, and
    // a bar 144 high.
    VisibleRows = ItemHeight > 0 ? Height / ItemHeight : 0;
    ScrollBar->SetBounds(Width - 16, 0, 16, VisibleRows * ItemHeight);
    ClampSelection();
}

// The one place that makes the list consistent: callers set ItemIndex to whatever they like, even
// out of range, and then call this. It also scrolls the selected row into view, reports a changed
// selection and passes the scroll range to the bar.
void TDXListBox::ClampSelection() {
    tevent_scope scope;  // the change handler may free the list
    // The order matters for an empty list: first 0, then the minimum with 0 - 1 gives -1, meaning
    // no selection.
    ItemIndex = std::max(ItemIndex, 0);
    ItemIndex = std::min(ItemIndex, Items.Count() - 1);
    if (ItemIndex < TopIndex) TopIndex = ItemIndex;
    // With 9 visible rows, item 12 and TopIndex 0, the distance 12 exceeds 8, so TopIndex becomes
    // 4 and the item stands in the last row.
    if (ItemIndex - TopIndex > VisibleRows - 1) TopIndex = ItemIndex - VisibleRows + 1;
    TopIndex = std::max(TopIndex, 0);
    if (ItemIndex != LastIndex) {
        // Stored before the call, so that a handler which comes back here does not report the same
        // selection again.
        LastIndex = ItemIndex;
        if (OnChange) OnChange(this);
    }
    if (ScrollBar) {
        ScrollBar->Min = 0;
        ScrollBar->Max = std::max(Items.Count() - VisibleRows, 0);
        // The range must be set first, because SetPosition clamps to it. ScrollChanged then finds
        // TopIndex equal to the position and does nothing.
        ScrollBar->SetPosition(TopIndex);
    }
    Invalidate();
}

// Moves the view only; the selection may leave the visible rows until the next ClampSelection
// brings it back.
void TDXListBox::ScrollChanged(TDXControl*) {
    if (TopIndex != ScrollBar->Position) {
        TopIndex = ScrollBar->Position;
        Invalidate();
    }
}

void TDXListBox::Clear() {
    Items.Clear();
    TopIndex = 0;
    ItemIndex = -1;
    ClampSelection();
}

bool TDXListBox::HandleEvent(const tdxevent& event) {
    // Moves count only while the list is hot, that is after a press in it. Dragging past an edge
    // gives an index outside the visible rows, and ClampSelection scrolls after it.
    if (event.kind == ev_left_down || (event.kind == ev_mouse_move && hot_control == this)) {
        hot_control = this;
        SetFocus(this);
        ItemIndex = (ItemHeight > 0 ? event.Y / ItemHeight : 0) + TopIndex;
        ClampSelection();
        if (event.kind == ev_left_down && (event.shift & es_double) && OnDblClick) OnDblClick(this);
        return true;
    }
    if (event.kind == ev_left_up) {
        drop_hot(this);
        // Comes on the release, when the press and any drag have settled ItemIndex; a combo box
        // takes its text at this point.
        if (OnClick) OnClick(this);
        return false;
    }
    if (event.kind == ev_key_down && is_focused(this)) {
        switch (event.key) {
        // A page is one row less than is visible, so with 9 rows it moves by 8 and one row stays
        // in sight. Overshooting either end is put right by ClampSelection below.
        case vk_prior: ItemIndex -= VisibleRows - 1; break;
        case vk_next: ItemIndex += VisibleRows - 1; break;
        case vk_end: ItemIndex = Items.Count() - 1; break;
        case vk_home: ItemIndex = 0; break;
        case vk_up: --ItemIndex; break;
        case vk_down: ++ItemIndex; break;
        default:
            if (ComboBox) ComboBox->HandleEvent(event);
            break;
        }
        ClampSelection();
    }
    return false;
}

void TDXListBox::Paint() {
    const bool focused = is_focused(this);
    // The ground is painted for all visible rows, also those past the last item, before the canvas
    // is locked for the texts.
    for (int32_t row = 0; row < VisibleRows; ++row) {
        const int32_t index = TopIndex + row;
        int32_t colour = BackColor;
        if (index == ItemIndex)
            colour = get_ui_color(StylePrefix + (focused ? "Listbox lista active" : "Listbox lista inactive"));
        Canvas->FillRect(0, row * ItemHeight, Width, ItemHeight, colour);
    }
    // With NoLock the rows are drawn without a lock held here, and OnDrawItem has to do with that.
    if (!NoLock && !Canvas->Lock()) return;
    for (int32_t row = 0; row < VisibleRows; ++row) {
        const int32_t index = TopIndex + row;
        if (index >= Items.Count()) break;
        const int32_t y = row * ItemHeight;
        try {
            if (OnDrawItem)
                OnDrawItem(this, index, 0, y, Width, ItemHeight);
            else
                Canvas->TextOut(2, y, Width - 16, 0, 0, Items.GetString(index), TextColor, TextColor, 0);
        } catch (const std::exception&) {
            // One row that fails to draw leaves the others drawn.
        }
    }
    if (!NoLock) Canvas->Unlock();
}

// ---- edit box ----

void TDXEdit::Init() {
    TDXControl::Init();
    TabStop = true;
}

// Typing only changes Text, at its end; OnChange is left to FrameTick, which gathers fast
// keystrokes into one report.
bool TDXEdit::HandleEvent(const tdxevent& event) {
    switch (event.kind) {
    case ev_left_down: SetFocus(this); return false;
    case ev_key_down:
        if (event.key == vk_return) {
            if (OnEnter) OnEnter(this);
            return true;
        }
        return false;
    case ev_char: {
        const int32_t c = event.key;
        if (c == 8) {
            if (!Text.empty()) Text.pop_back();
        } else if (c == 9 || c == 96 || c < 32 || c > 0xFFFF) {
            // Tab, the grave accent and the other control characters (the Enter and Escape that
            // follow their keys) are not text.
            return false;
        } else {
            // The tests above leave only values that fit one char16_t.
            Text.push_back(static_cast<char16_t>(c));
        }
        Invalidate();
        return false;
    }
    default: return false;
    }
}

void TDXEdit::FrameTick() {
    const uint32_t now = platform::tick_count();
    if (is_focused(this) && now - BlinkTime > 200u) {
        Invalidate();
        CaretShown = !CaretShown;
        BlinkTime = now;
    }
    // The delay runs from the last report, not from the last key. With a ChangeDelay of 500, a
    // letter after a long pause is reported on the next tick and those typed in the following 500
    // ms together. A negative delay counts as 0, since the cast would make it huge.
    if (Text != LastText && now - LastReportTime > static_cast<uint32_t>(std::max(ChangeDelay, 0))) {
        LastText = Text;
        LastReportTime = now;
        if (OnChange) OnChange(this);
    }
}

void TDXEdit::SetText(std::u16string_view text) {
    if (Text == text) return;
    Text = text;
    // Marks the text as already reported, so that setting it from code does not raise OnChange.
    LastText = Text;
    Invalidate();
}

void TDXEdit::Paint() {
    Canvas->FillRect(0, 0, Width, Height, 0);
    const int32_t colour = take_font(*this, "Edit text");
    const int32_t fh = font_height(*this);
    const int32_t ty = (Height - fh) / 2;
    int32_t border;
    if (is_focused(this)) {
        border = get_ui_color("Edit border active");
        // The caret is a bar of 10 x 3 pixels under the end of the text; the 5 is the left margin
        // of the text below.
        if (CaretShown) Canvas->FillRect(Canvas->TextWidth(Text) + 5, ty + fh, 10, 3, border);
    } else {
        border = get_ui_color("Edit border inactive");
    }
    Canvas->FrameRect(0, 0, Width, Height, 1, border);
    if (!Canvas->Lock()) return;
    Canvas->TextOut(5, ty, Width, 0, 0, Text, colour, colour, 0);
    Canvas->Unlock();
}

// ---- colour panel ----

void TDXColorPanel::Paint() { Canvas->FillRect(0, 0, Width, Height, Colour); }

// With BlockMouse the panel takes the mouse events it gets; otherwise it is only a coloured area.
bool TDXColorPanel::HandleEvent(const tdxevent& event) { return BlockMouse && event.is_mouse; }

// ---- combo box ----

void TDXComboBox::Init() {
    TDXControl::Init();
    BorderColor = 0x808080;
    // The drop-down covers the screen, so that a click beside the list closes it.
    DropForm = TDXControl::Create<TDXDropForm>(desktop, 0, 0, screen_width, screen_height, u"DropForm of " + Name);
    DropForm->Visible = false;
    DropForm->Owner = this;
    List = TDXControl::Create<TDXListBox>(DropForm, 0, 0, 0, 0, u"DropList of " + Name);
    List->ComboBox = this;
    List->OnClick = [this](TDXControl* sender) { ListSelected(sender); };
    // Places the list, which did not exist at the first Changed.
    Changed();
    TabStop = true;
    OnHide = [this](TDXControl* sender) { DropHide(sender); };
}

void TDXComboBox::Done() {
    // The drop-down lives on the desktop; it goes with the combo box unless it went first.
    if (DropForm) {
        // Without an owner, TDXDropForm::Done leaves this combo box alone; its pointers are
        // cleared below instead.
        DropForm->Owner = nullptr;
        if (DropForm->Visible) DropForm->Hide();
        // Destroy frees one control; the drop-down's tree is the combo box's own.
        auto destroy_tree = [](auto& self, TDXControl* control) -> void {
            while (!control->Children.empty()) self(self, control->Children.back());
            // Children go before their parent. The loop relies on Destroy taking the control out
            // of its parent's Children.
            control->Destroy();
        };
        destroy_tree(destroy_tree, DropForm);
    }
    DropForm = nullptr;
    List = nullptr;
}

void TDXComboBox::Changed() {
    TDXControl::Changed();
    if (!List) return;
    const int32_t top = ScreenTop() + Height;
    // The form starts at (0, 0) of the screen, so screen coordinates serve as list coordinates.
    // The list is at most 150 high and ends at the screen's edge: on a screen 600 high, a top of
    // 500 leaves 100.
    List->SetBounds(ScreenLeft(), top, Width, std::min(screen_height - top, 150));
    List->Changed();
    List->ClampSelection();
}

bool TDXComboBox::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_left_down && !ReadOnly && DropForm) {
        SetFocus(this);
        // The form is fitted anew at each opening, as the screen size may differ from the one at
        // Init.
        if (!DropForm->Visible) DropForm->SetBounds(0, 0, screen_width, screen_height);
        DropForm->SetVisible(!DropForm->Visible);
    }
    return false;
}

void TDXComboBox::SetText(std::u16string_view text) {
    if (Text == text) return;
    Text = text;
    Invalidate();
}

void TDXComboBox::ListSelected(TDXControl*) {
    if (!List || !DropForm) return;
    const int32_t index = List->ItemIndex;
    // With no selection the index is -1 and the text becomes empty. OnChange below is called even
    // when the same item is chosen again.
    Text = index >= 0 && index < List->Items.Count() ? List->Items.GetString(index) : std::u16string();
    ItemIndex = index;
    if (DropForm->Visible) DropForm->Hide();
    SetFocus(TabStop ? this : nullptr);
    Invalidate();
    if (OnChange) OnChange(this);
}

void TDXComboBox::DropHide(TDXControl*) {
    if (DropForm && DropForm->Visible) DropForm->Hide();
}

void TDXComboBox::Paint() {
    Canvas->FillRect(0, 0, Width, Height, BorderColor);
    Canvas->FillRect(1, 1, Width - 2, Height - 2,
                     get_ui_color(is_focused(this) ? "Combobox pozadi active" : "Combobox pozadi inactive"));
    const int32_t colour = take_font(*this, "Combobox text");
    if (Canvas->Lock()) {
        Canvas->TextOut(2, (Height - font_height(*this)) / 2, Width - 16, 0, 0, Text, colour, colour, 0);
        Canvas->Unlock();
    }
    const int32_t count = List ? List->Items.Count() : 0;
    // The arrow is left out when the list offers nothing but the text already shown.
    const bool only_own_text = count == 1 && List->Items.GetString(0) == Text;
    if (!ReadOnly && count > 0 && !only_own_text) draw_cell(*this, Width - 16, (Height - 16) / 2, 0, 16);
}

// Clears the pointers that either kind of owner holds to this form and its list, so that the owner
// does not use them after the form is gone. The combo box tests them for nil before use.
void TDXDropForm::Done() {
    if (ImageOwner) {
        ImageOwner->DropForm = nullptr;
        ImageOwner->List = nullptr;
        ImageOwner = nullptr;
    }
    if (!Owner) return;
    Owner->DropForm = nullptr;
    Owner->List = nullptr;
    Owner = nullptr;
}

bool TDXDropForm::HandleEvent(const tdxevent& event) {
    if (event.kind != ev_left_down) return false;
    Hide();
    // A click beside the list closes it and gives the focus back to the owner, or to nobody when
    // the owner is no tab stop.
    TDXControl* owner = Owner ? static_cast<TDXControl*>(Owner) : ImageOwner;
    TDXControl::SetFocus(owner && owner->TabStop ? owner : nullptr);
    return true;
}

// ---- label ----

void TDXLabel::Init() {
    TDXControl::Init();
    TextColor = 0xFFFFFF;
    HighlightColor = -1;
    OutlineColor = 0;
    UseScheme = true;
}

void TDXLabel::Changed() {
    TDXControl::Changed();
    // Without UseScheme the label keeps its own colours, and its font is not replaced either.
    if (!UseScheme) return;
    TextColor = take_font(*this, StylePrefix + "Label text");
    HighlightColor = get_ui_color(StylePrefix + "Label text hi-light");
    OutlineColor = get_ui_color(StylePrefix + "Label text outline");
}

void TDXLabel::SetCaption(std::u16string_view text) {
    auto auto_size = [this] {
        if (!AutoSize) return;
        Width = Canvas->TextWidth(Caption);
        Height = font_height(*this);
    };
    // Measured even when the text is the same, because the font may have changed since. The call
    // further down measures the new caption.
    auto_size();
    if (Caption == text) return;
    Invalidate();
    Caption = text;
    if (Flags & text_wrap) {
        int32_t lines = 0, widest = 0;
        // Called for its line count at the present Width; the height follows from it. Without a
        // font there are 0 lines and the height is 0.
        if (Canvas->Font) Canvas->Font->WrapText(Caption, Width, nullptr, lines, widest);
        Height = font_height(*this) * lines;
    } else {
        auto_size();
    }
    // Paint draws text without filling the ground, so the parent has to redraw to remove the old
    // caption.
    if (!NoParentInvalidate && Parent) Parent->Invalidate();
}

void TDXLabel::Paint() {
    Invalidate();
    if (!Canvas->Lock()) return;
    // With this flag the text starts one font height above the bottom: Height 40 and a 14 pixel
    // font give 26.
    const int32_t y = (Flags & 128) ? Height - font_height(*this) : 0;
    Canvas->TextOut(0, y, Width, Height, Flags, Caption, TextColor, HighlightColor, OutlineColor);
    Canvas->Unlock();
}

bool TDXLabel::HandleEvent(const tdxevent& event) {
    if (hot_control == this && event.is_mouse && !event.inside) hot_control = nullptr;
    return false;
}

// ---- plain button ----

bool button_key_clicks(const tdxevent& event, char16_t hot_key, bool is_cancel, bool is_default) {
    // "#" stands for no hot key. Ctrl turns off the hot key only; Escape and Enter still work with
    // it.
    if (!(event.shift & es_ctrl) && hot_key != u'#' && event.key == hot_key) return true;
    return (is_cancel && event.key == vk_escape) || (is_default && event.key == vk_return);
}

TDXGenericButton::~TDXGenericButton() = default;

void TDXGenericButton::Init() {
    TDXControl::Init();
    Picture = std::make_unique<TSurf>(platform::utf16_to_utf8(Name) + "ImSurf", this);
}

// One id serves as the command, the caption, the source of the hot key and, in FrameTick, the
// tooltip text. The hot key is made upper case because the key codes of letters equal the
// capitals.
void TDXGenericButton::SetTextId(int32_t id) {
    CommandId = id;
    SetCaption(get_lang_text(id));
    char16_t key = hotkey_char(Caption);
    if (key >= u'a' && key <= u'z') key = static_cast<char16_t>(key - u'a' + u'A');
    HotKey = key;
    if (Visible) Invalidate();
}

void TDXGenericButton::SetCaption(std::u16string_view text) {
    Caption = text;
    if (Flags & text_wrap) {
        int32_t lines = 0, widest = 0;
        if (Canvas->Font) Canvas->Font->WrapText(Caption, Width, nullptr, lines, widest);
        // Two wrapped lines of a 14 pixel font give 2 * 14 + 10 = 38; the parent redraws because
        // the button's area changed.
        Height = font_height(*this) * lines + 10;
        if (Parent) Parent->Invalidate();
    }
}

bool TDXGenericButton::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_left_down || event.kind == ev_left_up || event.kind == ev_mouse_move) {
        const bool inside = event.inside;
        if (inside && !hot_control) {
            hot_control = this;
            // At least 1, because 0 means that no hover is being timed.
            HoverStart = std::max<uint32_t>(platform::tick_count(), 1);
        } else if (!inside && hot_control) {
            // A pressed button stays hot when the mouse slides off it, until the release.
            if (!Pressed) drop_hot(this);
            if (HintId != 0 && game_screen_hint_hook) game_screen_hint_hook(u"", 0, false);
        }
        switch (event.kind) {
        case ev_left_down:
            Pressed = true;
            Invalidate();
            break;
        case ev_mouse_move:
            if (Over != inside) {
                Over = inside;
                Invalidate();
            }
            break;
        default:  // left button up
            if (KeepHot) {
                Over = inside;
            } else {
                drop_hot(this);
                Over = false;
            }
            if (HintId != 0 && game_screen_hint_hook) game_screen_hint_hook(u"", 0, false);
            // A click needs both the press and the release on the button. Hot state and hint are
            // settled before, so the command finds them cleared unless KeepHot is set.
            if (Pressed && inside) Click();
            Pressed = false;
            Invalidate();
            break;
        }
        return true;
    }
    if (event.kind == ev_key_down && button_key_clicks(event, HotKey, IsCancel, IsDefault)) {
        Click();
        return true;
    }
    return false;
}

void TDXGenericButton::Click() {
    // The command goes to the nearest form up the parent chain; without one the click has no
    // effect.
    for (TDXControl* c = Parent; c; c = c->Parent)
        if (auto* form = dynamic_cast<TDXForm*>(c)) {
            form->Command(CommandId);
            return;
        }
}

void TDXGenericButton::FrameTick() {
    if (HoverStart == 0) return;
    if (hot_control != this) {
        HoverStart = 0;
        return;
    }
    if (platform::tick_count() - HoverStart > 500u) {
        // Cleared before showing, so the tooltip comes once per hover; the next one is timed only
        // after the button has become hot anew.
        HoverStart = 0;
        show_tooltip(this, get_lang_text(CommandId));
    }
}

void TDXGenericButton::MouseLeave() {
    Over = false;
    // A release that follows is then no click.
    Pressed = false;
    Invalidate();
}

void TDXGenericButton::Paint() {
    const int32_t colour = take_font(*this, "Button text");
    // Without a usable picture the button falls back to a frame with its caption.
    const bool has_picture = Picture && !Picture->image_file.empty() && activate_picture(Picture.get());
    if (!has_picture) {
        const int32_t highlight = get_ui_color(Enabled ? "Button text hi-light" : "Button text hi-light disable");
        const int32_t text_colour = Enabled ? colour : get_ui_color("Button text disable");
        Canvas->FrameRect(0, 0, Width, Height, 1, highlight);
        if (!Canvas->Lock()) return;
        Canvas->TextOut(0, 0, Width, Height, Flags | text_centre | text_centre_block, Caption, text_colour, highlight,
                        0);
        Canvas->Unlock();
        return;
    }
    // The picture holds three equal parts: normal, under the mouse, pressed. At a picture height
    // of 90 the pressed part starts at Y 60; a pressed button the mouse has left shows the normal
    // one.
    const int32_t state = Over && Pressed ? 2 : Over ? 1 : 0;
    if (HorizontalStrip) {
        const int32_t w = Picture->width / 3;
        Canvas->Draw(Picture.get(), 0, 0, state * w, 0, w, Picture->height);
    } else {
        const int32_t h = Picture->height / 3;
        Canvas->Draw(Picture.get(), 0, 0, 0, state * h, Picture->width, h);
    }
}

// ---- scroll bar ----

void TDXScrollBar::SetPosition(int32_t value) {
    tevent_scope scope;  // the change handler may free the bar
    // Max is applied before Min, so Min wins if the range is reversed.
    value = std::min(value, Max);
    value = std::max(value, Min);
    if (value == Position) return;
    Position = value;
    if (OnChange) OnChange(this);
    Invalidate();
}

int32_t TDXScrollBar::SliderAt() const {
    // The track loses 48 pixels to two arrows and the slider, 16 each. With length 148, range 0 to
    // 50 and position 25, the step is 2 and the slider stands at 50 + 16 = 66. A result of 0 means
    // no slider, since a real one starts at 16 or later.
    const int32_t length = Length();
    if (length < 48 || Max == Min) return 0;
    // Measured from Min, so a range that does not start at 0 fills the track the same way.
    const double step = static_cast<double>(length - 48) / (static_cast<double>(Max) - Min);
    return round_half_even(step * (static_cast<double>(Position) - Min)) + 16;
}

bool TDXScrollBar::HandleEvent(const tdxevent& event) {
    if (!Horizontal && !Vertical) return false;
    const int32_t along = Horizontal ? event.X : event.Y;
    switch (event.kind) {
    case ev_left_down: {
        const int32_t second_x = Horizontal ? Width - 16 : 0, second_y = Horizontal ? 0 : Height - 16;
        const int32_t slider_x = Horizontal ? SliderOffset : 0, slider_y = Horizontal ? 0 : SliderOffset;
        // SliderOffset is the place of the last Paint, so the test matches what is on the screen.
        if (SliderOffset != 0 && in_square(event.X, event.Y, slider_x, slider_y)) {
            DragMode = 3;
            hot_control = this;
            // Remembers where in the slider it was taken, so that it does not jump under the
            // mouse.
            GrabOffset = along - SliderOffset;
            return true;
        }
        if (in_square(event.X, event.Y, 0, 0)) {
            DragMode = 1;
            hot_control = this;
            // While an arrow is held, each mouse move that arrives steps once more; the interval
            // is reset on release.
            mouse_repeat_interval = 50;
            SetPosition(Position - 1);
            return true;
        }
        if (in_square(event.X, event.Y, second_x, second_y)) {
            DragMode = 2;
            hot_control = this;
            mouse_repeat_interval = 50;
            SetPosition(Position + 1);
            return true;
        }
        return false;
    }
    case ev_left_up:
        DragMode = 0;
        mouse_repeat_interval = 0;
        drop_hot(this);
        return false;
    case ev_mouse_move:
        if (DragMode == 1) {
            SetPosition(Position - 1);
        } else if (DragMode == 2) {
            SetPosition(Position + 1);
        } else if (DragMode == 3 && Length() != 48) {
            // The reverse of SliderAt: with length 148 and range 0 to 50 the step is 0.5, so 50
            // pixels from the start give position 25. Length 48 is excluded above because it would
            // divide by zero.
            const double step = (static_cast<double>(Max) - Min) / (Length() - 48);
            SetPosition(Min + round_half_even(step * (along - 16 - GrabOffset)));
        }
        return false;
    default: return false;
    }
}

void TDXScrollBar::Paint() {
    const int32_t back = get_ui_color("Scrollbar pozadi"), line = get_ui_color("Scrollbar ramecek");
    if (Horizontal) {
        draw_cell(*this, 0, 0, 16, 0);
        draw_cell(*this, Width - 16, 0, 16, 16);
        Canvas->FillRect(16, 0, Width - 32, Height - 1, back);
        Canvas->FillRect(16, Height - 1, Width - 32, 1, line);
    } else {
        draw_cell(*this, 0, 0, 0, 0);
        draw_cell(*this, 0, Height - 16, 0, 16);
        Canvas->FillRect(0, 16, 15, Height - 32, back);
        Canvas->FillRect(15, 16, 1, Height - 32, line);
    }
    // Kept for HandleEvent, which needs it to find the slider; before the first Paint it cannot be
    // grabbed.
    SliderOffset = SliderAt();
    if (SliderOffset == 0) return;
    if (Horizontal)
        draw_cell(*this, SliderOffset, 0, 0, 32);
    else
        draw_cell(*this, 0, SliderOffset, 0, 32);
}

// ---- check box ----

void TDXCheckBox::Init() {
    TDXControl::Init();
    TabStop = true;
}

void TDXCheckBox::SetChecked(bool value) {
    tevent_scope scope;  // the change handler may free the box
    // Only a real change is reported, so a handler that sets the same value again ends here.
    if (Checked == value) return;
    Checked = value;
    if (OnChange) OnChange(this);
    Invalidate();
}

bool TDXCheckBox::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_left_down) {
        SetChecked(!Checked);
        if (TabStop) SetFocus(this);
    } else if (event.kind == ev_key_down && event.key == vk_space) {
        SetChecked(!Checked);
    }
    return false;
}

void TDXCheckBox::Paint() {
    const int32_t colour = take_font(*this, "CheckBox text");
    Canvas->FrameRect(1, 1, Height - 2, Height - 2, 1, get_ui_color("CheckBox border"));
    // Centred in the frame: at Height 20 the frame spans 1 to 18 and the mark 6 to 13, 5 pixels
    // from either side.
    if (Checked) Canvas->FillRect(6, 6, Height - 12, Height - 12, get_ui_color("CheckBox checked"));
    if (!Canvas->Lock()) return;
    Canvas->TextOut(Height + 3, 0, Width - Height, Height, text_centre_block, Caption, colour, colour, 0);
    Canvas->Unlock();
}

}  // namespace vnta
