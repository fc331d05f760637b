#pragma once
// The skinned widgets that hold a range or a list of texts: the scroll bar TDXImageScrollBar, the
// list box TDXImageListBox (rows of TDXImageText beside a scroll bar) and the combo box
// TDXImageComboBox (a caption with a drop button that opens a list box on a screen-covering
// drop-down form). They follow the name rule and the image groups of the skinned buttons
// (ui/skinned_buttons): a scroll bar or list box is named Template[:Element[|KeySuffix]], and
// draws nothing itself but shows, hides and moves its groups.
//
// A scroll bar's element names the image of its pieces; its six groups are that image with the
// suffixes " ub", " ub click" (the up or left button), " db", " db click" (down or right),
// " slider" and " sliderback". A list box's template holds the elements "scroll" (its bar) and
// "strings" (the rows' area and font); a combo box's the element "caption", and its list is the
// element "window" of the template named like the combo's template with "listbox" after the
// first blank ("1024_Factory combobox" lists in "1024_Factory listbox"). Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode_string_list.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_text.hpp"
#include "ui/ui_templates.hpp"

namespace vnta {

class TDXImageComboBox;

class TDXImageScrollBar : public TDXControl {
public:
    std::string Suffix, Template, ImageName;
    OElement UpButton, UpButtonPressed, DownButton, DownButtonPressed, Slider, SliderBack;
    int32_t SliderPieceX = 0, SliderPieceY = 0;
    int32_t TrackStart = 0, TrackEnd = 0;  // the slider's leading edge along the bar
    int32_t Position = 0;
    int32_t DragMode = 0;  // 0 none, 1 up button held, 2 down button held, 3 slider dragged
    int32_t GrabReference = 0;
    int32_t GrabOffset = 0;
    int32_t SliderHitWidth = 0, SliderHitHeight = 0;
    bool ButtonPressedShown = false, SliderShown = false, InvalidateGrandparent = false, Horizontal = false;
    int32_t Min = 0, Max = 0;
    tnotify_event OnChange;
    // Run by the next frame tick, then -1: 1 a step forward, 2 a step back, 3 a page forward,
    // 4 a page back.
    int32_t PendingScroll = -1;
    int32_t Step = 1;

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void FrameTick() override;

    // Skins the bar from the element; Length is the wanted length in pixels (0: as the template
    // gives it).
    void ApplyElement(const OElement& element, int32_t length);
    // Clamped to Max, then to Min; a change sets Position, calls OnChange and invalidates.
    void SetPosition(int32_t value);

private:
    std::string key(const OElement& element) const { return template_group_key(Template, element.ImageName, Suffix); }
    void invalidate_owner();
    bool skinned_ = false;
};

class TDXImageListBox : public TDXControl {
public:
    std::u16string Template;
    int32_t PreviousIndex = -1;  // the ItemIndex last reported to OnChange
    int32_t TopIndex = 0;
    int32_t ItemIndex = -1;
    int32_t RowHeight = 0, VisibleRows = 0;
    bool HoverSelect = false, LetterSearch = false;
    uint32_t TextColour = 0, HighlightColour = 0;
    TDXImageScrollBar* ScrollBar = nullptr;
    TUnicodeStringList Items;
    TDXImageComboBox* Combo = nullptr;
    tnotify_event OnChange, OnSelect, OnDblClick, OnCancel;
    bool FramedHighlight = false, NoFocusOnClick = false;
    OElement StringsElement, FrameElement, ScrollElement;
    std::string Suffix, ImageName;
    std::vector<TDXImageText*> Rows;

    // A skin's strings area holds at most this many rows.
    static constexpr int32_t max_rows = 256;

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override;

    void ApplyElement(const OElement& element);
    void Clear();
    void UpdateSelection();
    void GetSelectedText(std::u16string& text) const;
    void ScrollBarChanged(TDXControl* sender);

private:
    int32_t row_under(int32_t y) const;
    void select(int32_t index);
    TDXFont* font_ = nullptr;
};

class TDXImageComboBox : public TDXControl {
public:
    std::string Suffix, Template, ImageName;
    OElement Base, CaptionElement, DropButton, DropButtonPressed;
    bool ButtonPressed = false, ReadOnlyShown = false;
    std::u16string Text;
    bool ReadOnly = false, CaptionVisible = true;
    TDXImageListBox* List = nullptr;
    TDXDropForm* DropForm = nullptr;
    TDXImageText* CaptionText = nullptr;
    int32_t ItemIndex = -1;
    tnotify_event OnChange;

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override;

    // Raises "Failed to create Combo box! - <image> <template>" without a template or image.
    void ApplyElement(const OElement& element);
    // Raises "ComboBox Without Caption!!!" before the caption exists.
    void SetText(std::u16string_view text);
    void SetReadOnly(bool value);
    void SetCaptionVisible(bool value);
    void SetCaptionColor(int32_t colour);
    void ListSelect(TDXControl* sender);

private:
    std::string key(const OElement& element) const { return template_group_key(Template, element.ImageName, Suffix); }
    void toggle_drop_form();
    void invalidate_parent();
};

}  // namespace vnta
