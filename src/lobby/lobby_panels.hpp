#pragma once
// The panels of the game room (lobby/lobby_room): the players panel with its team rows (TMTeam)
// and side rows (TStrana, each with its status picture TStatus), the options panel (the settings
// page), the map and game-type panel, the kick panel and the games panel. The room makes them,
// lays them out from the UI templates, shows one at a time and fills them from the session's
// data every time it changes. Each panel shows the hints of its controls under the pointer.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/unicode_string_list.hpp"
#include "lobby/colour_list_box.hpp"
#include "ui/form.hpp"
#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"

namespace vnta {

class TMTeam;
class TStrana;

// The hint of a control under the pointer: `control` matched the point (panel-relative).
bool point_in_control(const TDXControl* control, int32_t x, int32_t y);

// The status picture of a side row: 1 the host, 2 ready, 3 not ready, else none.
class TStatus : public TDXControl {
public:
    TDXImage2* Image = nullptr;
    int32_t State = 0;

    void Init() override;
    void SetState(int32_t state);
};

class TMPlayers : public TDXControl {
public:
    std::array<TStrana*, 12> Rows{};
    std::array<TMTeam*, 9> Teams{};

    void Init() override;
};

// One side of the players panel.
class TStrana : public TDXForm {
public:
    static inline int32_t row_counter = 0;  // every row of the run gets its own number
    int32_t Number = 0;
    TDXImageFrame* Frame = nullptr;
    TDXImageComboBox* ColourBox = nullptr;
    TDXImageComboBox* NationBox = nullptr;
    TDXImageComboBox* PositionBox = nullptr;
    TDXLabel* TeamName = nullptr;
    OElement JoinElement;
    TDXImageButton* JoinButton = nullptr;
    TDXImageCheckbox* LockBox = nullptr;
    int32_t RowHeight = 0;
    TStatus* Status = nullptr;
    TDXLayerImage* Avatar = nullptr;
    int32_t FirstPlayer = -1;  // the player whose avatar the row shows

    void FormCreate() override;
    bool HandleEvent(const tdxevent& event) override;
    void Command(int32_t id) override;

    void SetJoinCaption(std::u16string_view text);
    void LockChanged(TDXControl* sender);
    void AvatarClicked(int32_t player);
};

// One team of the players panel.
class TMTeam : public TDXControl {
public:
    static inline int32_t team_counter = 0;
    int32_t Number = 0;
    TDXImageFrame* Frame = nullptr;
    TDXImageButton* JoinButton = nullptr;
    OElement JoinElement;
    TDXImageButton* AddComputer = nullptr;
    TDXImageEdit* NameEdit = nullptr;
    TDXImageComboBox* PositionBox = nullptr;
    TDXLabel* CountLabel = nullptr;
    std::array<TStrana*, 12> Rows{};
    int32_t RowHeight = 0;

    void Init() override;
    bool HandleEvent(const tdxevent& event) override;

    void SetJoinCaption(std::u16string_view text);
    // The frame sized for that many side rows.
    void FitRows(int32_t rows);
    void PositionChanged(TDXControl* sender);
};

// The repeat count FitRows uses: from the element's own count upwards (at least one step) until
// the measured height exceeds the target.
int32_t fit_rows_count(OElement element, int32_t target);

// The settings page.
class TMOptions : public TDXControl {
public:
    std::array<TDXImageComboBox*, 31> Boxes{};
    std::array<TUnicodeStringList, 31> HintLists;
    std::array<TDXLabel*, 31> Labels{};

    void Init() override;
    void Paint() override {}
    bool HandleEvent(const tdxevent& event) override;
};

// The map, the game type, the description and the map's picture.
class TMMapGame : public TDXControl {
public:
    TDXLabel* Hint1 = nullptr;
    TDXLabel* Hint2 = nullptr;
    TDXImage2* MapPicture = nullptr;
    TDXImageComboBox* MapBox = nullptr;
    TDXImageComboBox* GameTypeBox = nullptr;
    TDXLabel* Title = nullptr;
    TDXImage* Description = nullptr;
    bool FirstPaint = true;
    TUnicodeStringList Texts;  // the raw game types of the chosen folder
    std::u16string Folder;     // the chosen folder + "\"
    std::u16string Caption;

    void Init() override;
    void Paint() override;
    // The description drawn word-wrapped into the description picture (its surface grows to the
    // text's height; the picture's scroll bar scrolls it).
    void ShowDescription(const std::u16string& text);
};

class TMKick : public TDXControl {
public:
    TDXLabel* Hint1 = nullptr;
    TDXImageListBox* Players = nullptr;
    TDXImageButton* KickButton = nullptr;

    void Init() override;
};

class TMServers : public TDXControl {
public:
    TDXLabel* Hint1 = nullptr;
    TDXLabel* Hint2 = nullptr;
    TDXImageListBox* Players = nullptr;
    TDXImageColourServerListBox* Servers = nullptr;
    TDXImageButton* JoinButton = nullptr;

    void Init() override;
};

// A label placed and styled from a template element (its bounds and its colour entry's font).
TDXLabel* make_element_label(TDXControl* parent, const std::u16string& name, const std::string& template_name,
                             const std::string& element, int32_t alignment, std::u16string_view caption);

}  // namespace vnta
