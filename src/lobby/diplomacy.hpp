#pragma once
// The diplomacy dialog of a running multiplayer game, TDiplomacyForm "DiplomacyForm": one panel
// (TDiplomacyPlayer) per side that has players, showing the side's player names in the side's
// colour, one icon per player, the local side's attitude to that side (a box the player edits),
// that side's attitude to the local side (read-only) and a message-to box that chooses the sides
// the in-game chat reaches. Five buttons tick the message boxes in groups; a check box sets the
// local side's allied victory. Attitude and allied-victory changes go out as game strings, so that
// every program of the session applies them on the same tick; the captions follow the attitude
// tables every frame, so the other players' changes show once their strings have run. OK copies
// the message boxes into MultiDef's side records, which the next chat follows.
//
// Laid out from the UI templates "Diplomacie", "Diplomacie player" and "Diplomacie combobox"
// (whose lists are "Diplomacie listbox") again whenever the interface style changed since the
// last layout or the layout mark was reset (-1). Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/form.hpp"

namespace vnta {

class TDXImage;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageComboBox;
class TDXImageFrame;
class TDXLabel;
class TSurf;

// The side icons of the debriefing (14 x 13 pixels, icon kinds 1..5 for sides 0..8), which the
// debriefing graphs make from their sheet; the dialog shows kind 2 once per player of a side.
// Until the debriefing installs them nothing is made and no icon is drawn.
struct tdebriefingiconhooks {
    std::function<void(TDXForm* form)> create;  // the icons made on the form
    std::function<void()> free;                 // and freed again
    std::function<void()> cut;                  // copied from the sheet again
    std::function<TSurf*(int32_t kind, int32_t side)> icon;  // nil when there is none
};
extern tdebriefingiconhooks debriefing_icon_hooks;

// The name colour of each side 0..8 ($RRGGBB).
inline constexpr std::array<int32_t, 9> side_name_colours = {0x909090, 0x4080FF, 0xFFFF80, 0xE04040, 0x80FFFF,
                                                             0xFFC040, 0xFF80FF, 0x40FF40, 0xEFEFEF};
// The language texts of the attitude words, by attitude 0 (neutral), 1 (friend), 2 (enemy).
inline constexpr std::array<int32_t, 3> attitude_word_texts = {675, 674, 676};
// The prefix of the attitude box's items: the row markup's position code, a 2-pixel indent.
inline constexpr std::u16string_view attitude_item_prefix = u"#2 ";

// The dialog's commands.
inline constexpr int32_t diplomacy_ok = 678;
inline constexpr int32_t diplomacy_all = 687;      // every other side
inline constexpr int32_t diplomacy_friends = 688;  // the other sides whose your-attitude reads Friend
inline constexpr int32_t diplomacy_team = 689;     // the other members of the local side's team
inline constexpr int32_t diplomacy_own = 690;      // the local side itself (more than one player)
inline constexpr int32_t diplomacy_none = 691;     // every box cleared

// One side's panel, a child form of the dialog. Its controls are made again on every show.
class TDiplomacyPlayer : public TDXForm {
public:
    int32_t Side = 0;         // 1..8
    int32_t PlayerCount = 1;  // the icons drawn
    int32_t NameColour = 0;
    TDXImageFrame* Frame = nullptr;
    TDXImageComboBox* YourBox = nullptr;   // the local side's attitude to this side
    TDXImageComboBox* TheirBox = nullptr;  // this side's attitude to the local side; read-only
    TDXImage* Picture = nullptr;           // the player icons on a surface of its own, key 255
    TDXImageCheckbox* MessageBox = nullptr;
    TDXLabel* NameLabel = nullptr;
    std::array<std::u16string, 3> Words;  // by attitude
    std::array<int32_t, 3> Colours{0xFFFFFF, 0xFFFFFF, 0xFFFFFF};  // UI colours "Neutral", "Friend", "Enemy"
    bool InChange = false;                // the re-entry guard of YourAttitudeChanged

    void FrameTick() override;
    void Changed() override;
    void FormCreate() override;
    void FormShow() override;

    // Each value that is not -1 becomes its box's caption (the word) in the attitude's colour.
    void SetAttitudes(int32_t yours, int32_t theirs);
    // The your-attitude box chose an item: the attitude shown at once, sent as a game string and
    // raised as script event 62 (local side, this side, value).
    void YourAttitudeChanged(TDXControl* sender);
    // The width of the template's measured "window" element + 25, and its height.
    void FitSize();
    // The picture filled with the key colour, then `count` player icons side by side (-1: the
    // count kept); each icon only where it fits.
    void DrawPlayerIcons(int32_t count);
    // The attitude boxes are shown (the panel of a side of another team, or of another side).
    bool HasBoxes() const;
    // The attitude the caption names (-1 for none).
    int32_t AttitudeOf(const TDXImageComboBox* box) const;
};

class TDiplomacyForm : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;
    TDXImageButton* OkButton = nullptr;
    TDXImageCheckbox* VictoryBox = nullptr;
    TDXLabel* CaptionLabel = nullptr;
    TDXLabel* TheirLabel = nullptr;
    TDXLabel* YourLabel = nullptr;
    TDXLabel* HintLabel = nullptr;
    TDXLabel* SendLabel = nullptr;
    std::array<TDXLabel*, 9> TeamLabels{};         // teams 1..8
    std::array<TDiplomacyPlayer*, 9> Panels{};     // sides 1..8
    std::array<TDXImageButton*, 5> Buttons{};      // commands 687..691
    int32_t LaidOutStyle = -1;                     // -1: to be laid out at the next show

    void FrameTick() override;
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;

    // Some side 1..8 has a positive team field.
    bool AnyTeams() const;

private:
    void lay_out();
    void place_panel(TDiplomacyPlayer& panel, int32_t top, bool boxes);
    void refresh_from_tables();
    bool refreshing_ = false;  // the show's own settings send nothing
};

// Command 694 of the chat form and 794 of the game screen: the side icons made on the dialog, the
// dialog shown modally, the icons freed. Nothing without the dialog.
void show_diplomacy_dialog();
// The dialog of the game: the in-game form of class TDiplomacyForm, made on the desktop when
// there is none yet (nil without a desktop).
TDiplomacyForm* diplomacy_form();
// The next show lays the dialog out again (the game's players changed: quitting to the menus).
void reset_diplomacy_layout();

void install_diplomacy_form();
void clear_diplomacy_form();

}  // namespace vnta
