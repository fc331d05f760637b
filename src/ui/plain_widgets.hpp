#pragma once
// The plain widgets of the toolkit: list box, edit box, colour panel, combo box with its drop-down
// form, label, plain button, scroll bar and check box. They draw themselves with rectangles, the
// cells of the shared scroll-bar picture and bitmap text, in the colours and fonts of the
// interface colour scheme (names below; "... text" names give a font and a colour, the others a
// colour). Main thread only.
//
// The scroll-bar picture is the shared surface `scrollbar_images` (ui/main_window): 16 x 16 cells,
// up arrow (0, 0), down arrow (0, 16), slider (0, 32), left arrow (16, 0), right arrow (16, 16).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/unicode_string_list.hpp"
#include "ui/control.hpp"
#include "ui/form.hpp"

namespace vnta {

class TDXScrollBar;
class TDXComboBox;
class TDXDropForm;
class TDXImageComboBox;

// Virtual keys the widgets react to.
enum : uint16_t {
    vk_back = 8,
    vk_escape = 27,
    vk_space = 32,
    vk_prior = 33,  // Page Up
    vk_next = 34,   // Page Down
    vk_end = 35,
    vk_home = 36,
    vk_up = 38,
    vk_down = 40,
};

// The in-game screen's command hint line (text, duration, console output); installed by the
// in-game screen, empty until then. A button with a hint number clears it with ("", 0, false).
extern std::function<void(std::u16string_view text, int32_t duration, bool console)> game_screen_hint_hook;

// The nearest integer, halves to the even neighbour.
int32_t round_half_even(double value);

using tnotify_event = std::function<void(TDXControl* sender)>;

class TDXListBox : public TDXControl {
public:
    int32_t LastIndex = -1;  // the index OnChange last reported
    int32_t TopIndex = 0;
    int32_t ItemIndex = -1;
    int32_t ItemHeight = 16;
    int32_t VisibleRows = 0;
    int32_t TextColor = 0;
    int32_t BackColor = 0;
    TDXScrollBar* ScrollBar = nullptr;
    TUnicodeStringList Items;
    TDXComboBox* ComboBox = nullptr;  // the owning combo box of a drop-down list
    tnotify_event OnChange, OnClick, OnDblClick;
    std::function<void(TDXControl* sender, int32_t index, int32_t x, int32_t y, int32_t width, int32_t height)>
        OnDrawItem;
    bool NoLock = false;  // the caller locks the canvas around the painting

    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override;

    // ItemIndex into 0..count - 1 (-1 for an empty list), TopIndex so that it shows, OnChange
    // when the index differs from the last reported one, the scroll bar's range and position.
    void ClampSelection();
    void ScrollChanged(TDXControl* sender);
    void Clear();
};

class TDXEdit : public TDXControl {
public:
    std::u16string Text;
    uint32_t BlinkTime = 0;
    bool CaretShown = false;
    tnotify_event OnChange, OnEnter;
    int32_t ChangeDelay = 0;  // ms between two OnChange reports
    std::u16string LastText;  // the text OnChange last reported
    uint32_t LastReportTime = 0;

    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void FrameTick() override;

    // Text and the reported text := text, without OnChange.
    void SetText(std::u16string_view text);
};

class TDXColorPanel : public TDXControl {
public:
    int32_t Colour = 0;
    bool BlockMouse = false;  // swallow every mouse event

    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
};

class TDXComboBox : public TDXControl {
public:
    std::u16string Text;
    TDXListBox* List = nullptr;
    TDXDropForm* DropForm = nullptr;
    int32_t ItemIndex = -1;
    tnotify_event OnChange;
    bool ReadOnly = false;
    int32_t BorderColor = 0x808080;

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override;

    void SetText(std::u16string_view text);
    // The list was clicked: take its item, close the drop-down, OnChange.
    void ListSelected(TDXControl* sender);
    void DropHide(TDXControl* sender);
};

// The screen-covering form a combo box's list drops onto; a click beside the list closes it.
// Its owner is a plain combo box (Owner) or a skinned one (ImageOwner, ui/skinned_lists).
class TDXDropForm : public TDXForm {
public:
    TDXComboBox* Owner = nullptr;
    TDXImageComboBox* ImageOwner = nullptr;

    void Paint() override {}
    bool HandleEvent(const tdxevent& event) override;
    // A drop-down freed before its combo box leaves the combo box without one.
    void Done() override;
};

class TDXLabel : public TDXControl {
public:
    std::u16string Caption;
    bool UseScheme = false;
    bool AutoSize = false;
    int32_t TextColor = 0xFFFFFF;
    int32_t HighlightColor = -1;
    int32_t OutlineColor = 0;
    uint16_t Flags = 0;  // text flags; 4 wraps, 128 aligns the text to the bottom
    bool NoParentInvalidate = false;

    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override;

    void SetCaption(std::u16string_view text);
};

// Whether a key-down event clicks a button: its hot key without Ctrl ("#" for none), Escape for a
// cancel button, Enter for a default one. The plain and the skinned buttons share the rule.
bool button_key_clicks(const tdxevent& event, char16_t hot_key, bool is_cancel, bool is_default);

class TDXGenericButton : public TDXControl {
public:
    std::u16string Caption;
    char16_t HotKey = u'#';
    bool Over = false;
    bool Pressed = false;
    int32_t CommandId = 0;
    uint16_t Flags = 0;
    std::unique_ptr<TSurf> Picture;  // three states: normal, over, pressed
    bool IsDefault = false;
    bool IsCancel = false;
    bool HorizontalStrip = false;
    uint32_t HoverStart = 0;  // 0: not set
    bool KeepHot = false;

    ~TDXGenericButton() override;
    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void FrameTick() override;
    void MouseLeave() override;

    // CommandId := id, the caption from language text id, HotKey from the caption.
    void SetTextId(int32_t id);
    void SetCaption(std::u16string_view text);
    // Command(CommandId) to the nearest form above the button.
    void Click();
};

class TDXScrollBar : public TDXControl {
public:
    int32_t Position = 0;
    int32_t DragMode = 0;  // 0 none, 1 first arrow, 2 second arrow, 3 slider
    int32_t SliderOffset = 0;
    int32_t GrabOffset = 0;
    bool Horizontal = false;
    bool Vertical = false;
    int32_t Min = 0;
    int32_t Max = 0;
    tnotify_event OnChange;

    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;

    void SetPosition(int32_t value);
    // The slider's offset along the bar for the current position (0: no slider).
    int32_t SliderAt() const;
    int32_t Length() const { return Horizontal ? Width : Height; }
};

class TDXCheckBox : public TDXControl {
public:
    bool Checked = false;
    std::u16string Caption;
    tnotify_event OnChange;

    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;

    void SetChecked(bool value);
};

}  // namespace vnta
