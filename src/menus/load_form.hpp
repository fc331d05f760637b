#pragma once
// The load and save form "LoadForm": the saved games of the current profile (packs "<name>.vtp"
// and folders below its GameSaves folder) in a list with a preview picture, three sort orders, a
// delete button and a name edit. It loads and writes nothing itself: its modal result 485 gives
// the caller the save's full name in the edit box (486: cancelled). Save mode is an enabled
// edit box, load mode a disabled one; the caller sets it before showing the form.
//
// A save made in a campaign mission carries a five-character campaign prefix ("Ru07 ", "Am12a"),
// shown as a first column; the row text keeps the prefix hidden in braces so that the full name
// comes back from the row. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form.hpp"

namespace vnta {

class TDXImage;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;

// The characters a typed save name may not hold.
inline constexpr std::u16string_view save_name_refused = u".\\/:*?\"<>|";
// The saves the form never lists or replaces: the restart copy and the interrupted game.
inline constexpr std::u16string_view restart_save_name = u"___tmp";
inline constexpr std::u16string_view interrupt_save_name = u"___interrupt";

// The prefix of a save made in campaign `campaign` (1 Am, 2 Ar, 3 Ru, 4 Ap) at mission `mission`
// (1..15 "01 ".."15 ", 16..20 "12a", "13a", "14a", "15a", "12b"); empty outside those.
std::u16string campaign_save_prefix(int32_t campaign, int32_t mission);
// A name longer than 4 characters with RU, AM, AR or AP first (any case), a digit third or
// fourth and a blank, A or B fifth carries a campaign prefix (its first five characters).
bool has_campaign_prefix(std::u16string_view name);
// Characters 1-2, a blank and characters 3-5 of a prefixed name; empty without a prefix.
std::u16string campaign_key(std::u16string_view name);
// The name without its prefix.
std::u16string save_description(std::u16string_view name);
// The list row: key + "#60 {" + prefix + "}" + the rest, or five blanks + "#60 " + the name.
std::u16string save_row_text(std::u16string_view name);
// From a row: the full name and the description (the text after the column code without the
// braced prefix). A row that is no save row gives its text after the first column code.
std::u16string row_full_name(std::u16string_view row);
std::u16string row_description(std::u16string_view row);

// One listed save.
struct TR {
    std::u16string key;
    std::u16string name;
    std::u16string description;
    int32_t file_time = 0;
};
// The record of a folder entry: ".vtp" (any case) cut from a pack's name.
TR save_record(std::u16string_view entry_name, int32_t file_time);
// The records in the order of sort 1 (description ascending), 2 (key ascending) or 3 (time
// descending), each compared byte-wise, by an exchange sort.
void sort_save_records(std::vector<TR>& records, int32_t sort);

// The preview: a control holding one picture "Load Preview".
class TLoadImg : public TDXControl {
public:
    TDXImage* Picture = nullptr;
    void Init() override;
    void Paint() override {}
};

class TLoadForm : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;     // "LoadForm:|Win"
    TDXLabel* Caption = nullptr;        // "LoadForm:|Caption"
    TDXImageListBox* List = nullptr;    // "Load listbox:|Lst"
    TDXImageButton* LoadButton = nullptr;
    TDXImageButton* DeleteButton = nullptr;
    TDXImageButton* BackButton = nullptr;
    TDXImageCheckbox* SortBoxes[3] = {};
    TLoadImg* Preview = nullptr;        // "LoadPreviewImage"
    TDXImageEdit* Edit = nullptr;       // "Load edit:|Edit"
    std::u16string FullName;            // of the selected or typed save
    std::u16string PendingName;         // selected after the next refresh
    int32_t Sort = 3;                   // 1 description, 2 campaign and mission, 3 date
    int32_t LayoutStyle = -1;

    void Done() override;
    void Paint() override {}
    void FormCreate() override;
    void FormShow() override;
    void KeyDown(uint16_t key, uint8_t shift) override;
    void Command(int32_t id) override;

    bool SaveMode() const;
    void Refresh();
    void SelectionChanged();
    void EditChanged();
    void SortChanged(int32_t box);
    // Deletes the pack name + ".vtp", else the folder name, below the saves folder; a name that
    // is no plain file name deletes nothing. The list is rebuilt except for the interrupt save.
    void DeleteSave(std::u16string_view name);
    void DeleteSelected();

private:
    bool sorting_ = false;
    void clear_hover();
    void confirm();
};

// The form made by the in-game forms table; nil before the screen.
TLoadForm* load_form();
// The main menu's load: the form in load mode, its result and the chosen name.
int32_t show_load_form_for_menu(std::string& name);
// The in-game screen's load (save_mode false) and save.
int32_t show_load_form_in_game(bool save_mode, std::string& name);
// DeleteSave("___interrupt") (without a form: the file or folder directly).
void delete_interrupt_save();

}  // namespace vnta
