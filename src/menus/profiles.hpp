#pragma once
// The player profiles: a profile is a folder user_profiles_dir / group / name (group "normal\"
// without a mod, the mod's group with one), holding the player's saved games and campaign saves,
// and a settings key of the same path (base/settings_tree). The profile dialog "Profile" lists the
// profiles of the current group and chooses, adds, renames and erases them; TEditor is the
// one-line dialog that asks for a name. Main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/form.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;

// The characters a profile name may not hold, and its length.
inline constexpr std::u16string_view profile_name_refused = u"\\/:*?\"<>|;@^,.";
inline constexpr int32_t profile_name_length = 9;
inline constexpr int32_t profile_name_length_before_layout = 10;

// The folder of the current group's profile `name` on disk, when the name is one plain path
// component (not empty, no separator, not "." or "..") and the group a plain relative name;
// nothing otherwise.
std::optional<std::filesystem::path> profile_folder_of(std::u16string_view name);
// The names of the current group's profile folders, sorted.
std::vector<std::u16string> list_profiles();

class TEditor : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;  // "Add_or_Rename:|Wind"
    TDXImageButton* Ok = nullptr;
    TDXImageEdit* Edit = nullptr;    // "Profile edit:|Ed"
    int32_t LayoutStyle = -1;

    void Done() override;
    void Paint() override {}
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;
};

class TProfile : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;  // "Profile:|wind"
    TDXImageButton* New = nullptr;
    TDXImageButton* Erase = nullptr;
    TDXImageButton* Rename = nullptr;
    TDXImageButton* Ok = nullptr;
    TDXImageListBox* List = nullptr;  // "Profile listbox:|Lst"
    int32_t LayoutStyle = -1;
    std::vector<std::u16string> Names;  // the listed profiles, row by row

    void Done() override;
    void Paint() override {}
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;

    void Refresh();
    void SelectionChanged();
    void EraseCurrent();
    // The chosen row's profile; empty when none is chosen.
    std::u16string SelectedName() const;

private:
    // The name typed in a new editor of that name (holding `text` first); empty when nothing was
    // typed.
    std::u16string AskName(const char16_t* editor_name, std::u16string_view text);
    void Select(std::u16string_view name);
    void AddProfile();
    void RenameProfile();
};

}  // namespace vnta
