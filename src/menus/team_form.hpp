#pragma once
// The team selection before a campaign mission ("TeamForm"): the mission script's people in four
// face panels (hired and fixed, hired, not hired, not hired and fixed), the information panel of
// the current person, Hire and Remove, class buttons for people whose class may change, sort
// boxes for the two movable groups and up to six texts that say why the team cannot start yet.
// CharacterSelection fills it through team_selection_hook, shows it modally and reads group 3
// back. The world changes only through change_human_class. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/face_panels.hpp"
#include "ui/form.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
struct tteamselection;

inline constexpr int32_t team_classes = 21;
inline constexpr int32_t team_check_texts = 6;

// The limits and the people the check reads: per class (1..21) its minimum and maximum, the
// class of each person in groups 2 and 3, and the size of group 3.
struct tteamlimits {
    std::array<int32_t, team_classes + 1> minimum{};
    std::array<int32_t, team_classes + 1> maximum{};
    int32_t team_minimum = 0, team_maximum = 1000;
};
// The texts that say why the team cannot start, at most six, the team text first, then the
// classes in ascending order. `class_counts[c]` counts class c in groups 2 and 3, `team_count`
// group 3 alone.
std::vector<std::u16string> team_check(const tteamlimits& limits, const std::array<int32_t, team_classes + 1>& class_counts,
                                       int32_t team_count);
// Each argument replaces the first remaining "%s"; the text is never read as a format.
std::u16string fill_placeholders(std::u16string text, const std::vector<std::u16string>& arguments);

class TTeamForm : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;
    std::array<TDXImageButton*, 7> ClassButtons{};  // S1..S7: classes 1..5, 8, 9
    TDXImageButton* OK = nullptr;
    TDXImageButton* HireButton = nullptr;
    TDXImageButton* RemoveButton = nullptr;
    TDXImageButton* Cancel = nullptr;
    std::array<std::u16string, team_check_texts> CheckTexts;
    std::array<TDXLabel*, team_check_texts> CheckLabels{};
    bool Sorting = false;  // the sort boxes' re-entrancy flag
    int32_t LayoutKey = -1;
    TInfo* InfoPanel = nullptr;
    // Groups 2..5 (element g - 2).
    std::array<TFacePanel*, 4> Groups{};
    TDXLabel* Caption = nullptr;
    TDXLabel* HintLabel = nullptr;
    TDXLabel* MyTeam = nullptr;
    TDXLabel* ToMyTeam = nullptr;
    TFace* DropFace = nullptr;
    tfaceitem* Current = nullptr;
    std::string CaptionText;
    tteamlimits Limits;
    std::array<uint8_t, team_classes + 1> Allowed{};
    std::array<TDXImageCheckbox*, 10> SortBoxes{};
    int32_t SortKey4 = 1, SortKey3 = 1;

    void Paint() override {}
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override;
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
    void Done() override;

    TFacePanel* Group(int32_t g) const { return g >= 2 && g <= 5 ? Groups[size_t(g - 2)] : nullptr; }
    void ClearSelection();
    void AddPerson(int32_t group, int32_t unit, uint8_t change_class, uint8_t changeable);
    void SelectItem(tfaceitem* item);
    void MoveItem(TFacePanel* from, TFacePanel* to);
    void ChangeClass(int32_t c);
    void Sort(TFacePanel* panel, int32_t key);
    void Check();
    // The group (2..5) that lists the item, 0 none.
    int32_t GroupOf(const tfaceitem* item) const;

private:
    std::vector<std::unique_ptr<tfaceitem>> OwnedItems;
    void SortBoxChanged(int32_t box);
    void Layout();
};

// The one team form (nil before the in-game screen makes it).
extern TTeamForm* team_form;

// Fills team_selection_hook: the selection's panels become groups 2..5, the limits are copied,
// the form runs modally, the groups go back in panel order.
void run_team_selection(tteamselection& screen);

}  // namespace vnta
