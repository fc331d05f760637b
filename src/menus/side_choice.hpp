#pragma once
// Two modal dialogs of the main menu. The side choice "Choose side" offers the three campaigns,
// loading a saved game and cancel; pointing at a side shows its description, and the Russian
// campaign asks once per profile for a confirmation. The skirmish list "Skirmish" offers the maps
// of the data folder "missions\_skirmish"; the main menu starts the chosen one as a mission.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/form.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;

// The modal results of the side choice.
enum : int32_t {
    side_choice_cancel = 1,
    side_choice_american = 2,
    side_choice_russian = 3,
    side_choice_load = 4,
    side_choice_arabian = 5,
};

// The per-profile setting that the Russian campaign was confirmed: "RussianQuestion" + the
// current profile path, "Ne" until answered, then "Ano".
std::u16string russian_question_name();
inline constexpr const char* russian_question_open = "Ne";
inline constexpr const char* russian_question_answered = "Ano";

class TChoiceSide : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;  // "Choose side:|wind"
    TDXImageButton* Russian = nullptr;
    TDXImageButton* American = nullptr;
    TDXImageButton* Arabian = nullptr;
    TDXImageButton* Cancel = nullptr;
    TDXImageButton* Load = nullptr;
    TDXLabel* Why = nullptr;  // "Choose side why"
    int32_t LayoutStyle = -1;

    void Done() override;
    bool HandleEvent(const tdxevent& event) override;
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
};

class TSkirmish : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;  // "Skirmish:|wind"
    TDXImageButton* LoadButton = nullptr;
    TDXImageButton* CancelButton = nullptr;
    TDXImageListBox* List = nullptr;  // "Skirmish listbox:|Lst"
    int32_t LayoutStyle = -1;
    std::string SelectedMap;  // empty while no row is chosen
    std::vector<std::string> Maps;  // the listed folders, row by row

    void Done() override;
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override { ModalResult = id; }

    void Refresh();
    void MapSelected();
};

// The sub-folders of "missions\_skirmish" in the mod's data, then those only the base data
// holds, without the names beginning with "^".
std::vector<std::string> skirmish_maps();

}  // namespace vnta
