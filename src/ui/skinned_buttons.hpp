#pragma once
// The skinned widgets of menus and dialogs: controls that draw nothing themselves. Each takes one
// element of a UI template (ui/ui_templates), composes image groups from it (picture children of
// class TDXImage2 and a caption) and then only shows and hides whole groups as its state changes.
//
// The name rule. A frame is named Template, or Template:Element, or Template:Element|KeySuffix; a
// button or check box Template:Element|Caption, optionally followed by $KeySuffix. With both a
// template and an element named, Init applies that element; otherwise the widget stays unskinned
// (with the bounds it was made with) until a caller applies one.
//
// Each group is registered under the key Template + " " + image name (with the group's image
// suffix) + " " + KeySuffix, so two live widgets of one template and image differ in their key
// suffix. Destroying a widget frees its groups. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/ui_templates.hpp"

namespace vnta {

// The parts of a skinned widget's name.
struct tskin_name {
    std::string Template;
    std::string Element;
    std::u16string Caption;  // buttons and check boxes
    std::string Suffix;
};
// Template[:Element[|KeySuffix]].
tskin_name parse_frame_name(std::u16string_view name);
// Template:Element|Caption[$KeySuffix]; each search takes the first separator.
tskin_name parse_button_name(std::u16string_view name);

// A picture control whose surface is shared through the toolkit's surface cache.
class TDXImage2 : public TDXImage {
public:
    TSurf* Cached = nullptr;  // the cache's surface; nil before LoadImage
    std::string GroupKey;     // the image group holding it

    ~TDXImage2() override;
    void Init() override;
    void Done() override;
    // Plain, or tiled over the part of the control that lies on the screen.
    void Paint() override;
    void LoadImage(std::string_view file, int32_t colour_key) override;
};

class TDXImageFrame : public TDXControl {
public:
    std::string Template, ImageName, Suffix;
    OElement Element;

    void Init() override;
    void Done() override;
    void Paint() override {}
    void ApplyElement(const OElement& element, bool measure);
};

// The click sound of the skinned buttons; empty plays "Effects\Interface\bclick.wav" through
// the sound system at the effects volume (tests record it).
extern std::function<void(std::string_view file)> skinned_button_sound_hook;

class TDXImageButton : public TDXControl {
public:
    std::string Template, ImageName;
    std::u16string Caption;  // when not empty it replaces the element's caption
    std::string Suffix;
    OElement Normal, Click_, Over, Disable;
    char16_t HotKey = u'#';
    int32_t CommandId = 0;
    bool Pressed = false;
    bool IsDefault = false, IsCancel = false;
    bool Hover = false, Captured = false;
    bool InvalidateGrandparent = false;
    bool ClickShown = false, OverShown = false, DisabledShown = false;

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void MouseLeave() override;

    void ApplyElement(const OElement& element, bool measure);
    void SetCommand(int32_t id);
    // Command(CommandId) to the first form above; nothing without one.
    void Click();
    // Relabels the button with element Element of template Template and that caption.
    void ReapplyElement(std::string_view template_name, std::string_view element, std::u16string_view caption);
    // HotKey := the upper-cased character after the caption's first "|", or "#".
    void SetHotKeyFromCaption(std::u16string_view caption);

private:
    void show_group(int which);  // 0 normal, 1 click, 2 over, 3 disable
};

class TDXImageCheckbox : public TDXControl {
public:
    bool Checked = false;
    OElement On, Base, DisableOn, Disable;
    TDXLabel* Label = nullptr;  // "CheckText"
    std::string Suffix, Template, ImageName;
    std::u16string Caption;
    tnotify_event OnChange;
    bool CheckedShown = false;

    // Makes the box named Prefix + Caption + Suffix, then gives the label and Caption the caption.
    static TDXImageCheckbox* CreateWithCaption(TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                               int32_t height, std::u16string_view prefix, std::u16string_view caption,
                                               std::u16string_view suffix);

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;

    void ApplyElement(const OElement& element, bool measure);
    // CheckedShown := not Value (the next paint switches); a change sets Checked and calls OnChange.
    void SetChecked(bool value);
    void SetCaption(std::u16string_view text);

private:
    void place_label();
};

}  // namespace vnta
