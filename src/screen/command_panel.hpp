#pragma once
// The command panel of the in-game screen: one button per placed command icon for the current
// page (an icon group: the shown unit's interface category or a sub-menu an icon opened), in the
// state the availability rules computed, and the five factory choice boxes of a workshop, factory,
// bunker or turret. A click opens a page, goes back, or passes the icon's command key to the
// core's game_key_down. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "screen/command_icons.hpp"
#include "ui/control.hpp"

namespace vnta {

class TSurf;
class TDXImageComboBox;
class TDXCheckBox;
class TOptButton;
class TCommPanel;
struct tlayout_entry;

class TCommButton : public TDXControl {
public:
    bool PressedLook = false;
    TCommPanel* Panel = nullptr;
    int32_t Row = 0;
    uint8_t Code = 0;
    char16_t HotKey = u'#';
    std::u16string HintText;
    int16_t KeyCode = 0;
    TIconState State;
    int32_t Picture = 0;
    bool Holding = false;
    bool MouseInside = false;
    bool Half = false;
    uint32_t HintTime = 0;
    std::u16string PendingHint;

    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void FrameTick() override;
    void MouseLeave() override;

    void Click(uint8_t shift);
    void SetPressedLook(bool value);
    // The hint with the cost line or the reason (built when the mouse comes over the button).
    std::u16string BuildPendingHint() const;
};

class TCommPanel : public TDXControl {
public:
    std::array<TCommButton*, icon_count> Buttons{};
    uint8_t RequestedPage = 0;
    uint8_t BuiltPage = 0;
    std::unique_ptr<TSurf> Background;   // "CommPanelBk": three variants side by side
    std::unique_ptr<TSurf> ButtonSheet;  // "CommPanelBtnIm"
    std::array<TDXImageComboBox*, 5> FactoryBoxes{};
    // The behaviour-option buttons: button k issues option k + 1 of the 'o' order (the unit's
    // option bytes 1..11; option 12, the side-options switch, is the check box's). Made with the
    // panel and kept hidden: no page shows them.
    std::array<TOptButton*, 11> OptionButtons{};
    TDXCheckBox* CheckBox = nullptr;     // "CommPanelCheckBox", "Global"
    const tlayout_entry* SizeParam = nullptr;  // "CommButtonsSize"
    bool HeldByShift = false;
    // Set while the in-game screen lays out its skin: pages are not built meanwhile.
    bool LayoutRebuilding = false;

    ~TCommPanel() override;
    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent&) override { return false; }

    // Loads the background and the button sheet ("Interface\CommPanel.tga", "Interface\Buttons.tga").
    void LoadPictures();
    void BuildButtons();
    void PlaceFactoryBoxes();
    // The option buttons and the check box take the panel's width less 50 and stay hidden.
    void PlaceOptionButtons();
    void ShowPage(uint8_t page);
    void PageBack();
    TCommButton* ButtonFor(int32_t code) const;
};

// The sound a click plays ("Effects\Interface\" + "cancel.wav" or "funkce.wav"); nil plays it
// through the sound system. Tests replace it.
extern void (*command_panel_sound_hook)(std::string_view file);
// The display width the size word of the factory boxes comes from; nil: the in-game screen mode's
// width, or the desktop's while that mode is unset.
extern int32_t (*command_panel_display_width)();

// The in-game screen's frame-hook steps for the panel: a dirty panel is rebuilt, the page follows
// command_category (or a page held by Shift is dropped when Shift is up), and the selection
// buttons show unless a factory or fortification page is up.
void update_command_panel(TCommPanel* panel, TDXControl* selection_undo, TDXControl* selection_redo,
                          TDXControl* speed_bar, bool multiplayer_game);

}  // namespace vnta
