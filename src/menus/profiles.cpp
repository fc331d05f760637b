/*
 * Keeps the player profiles as folders on disk and runs the dialog that chooses, adds, renames and
 * erases them. A name becomes a path only through the check in profile_folder_of, which the file
 * operations share. The dialog holds no list of its own beyond Names: Refresh reads the folders
 * again after a change, and the list's rows follow Names index by index. Choosing a row makes that
 * profile current at once through select_profile, so closing the dialog has little left to apply.
 * Adding and renaming ask for the name in a TEditor that lives for one question.
 */
#include "menus/profiles.hpp"

#include <algorithm>
#include <system_error>

#include "base/data_files.hpp"
#include "base/file_list.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/settings_tree.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/menu_forms.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "ui/dialogs.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"
#include "ui/ui_templates.hpp"

namespace vnta {

namespace fs = std::filesystem;

namespace {

constexpr const char* profile_template = "Profile";
constexpr const char* editor_template = "Add_or_Rename";

// One plain path component: not empty, no separator or NUL, not "." or "..".
bool plain_component(std::u16string_view name) {
    // "." would lead to the group's folder itself and ".." to the one above it, so erasing such a
    // name would take every profile along.
    if (name.empty() || name == u"." || name == u"..") return false;
    // The length 3 is given because the set holds a NUL, at which a plain literal would end. The
    // name "a/b" is refused here, while "a b" passes.
    return name.find_first_of(std::u16string_view(u"\\/\0", 3)) == std::u16string_view::npos;
}

// The link itself is looked at, not its target, so a link to a folder does not count as a folder.
// An error, such as a missing path, gives false and throws nothing.
bool folder_exists(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

}  // namespace

namespace {

// Nothing comes back while the profiles' root is unset or the group is no plain relative name. The
// callers then list no profiles and touch no folder.
std::optional<fs::path> group_folder() {
    const std::string group = profile_group_folder();
    if (user_profiles_dir.empty() || !platform::is_plain_relative_name(group)) return std::nullopt;
    return platform::resolve_path(user_profiles_dir, group);
}

}  // namespace

std::optional<fs::path> profile_folder_of(std::u16string_view name) {
    // Both checks come before the paths are joined, so a result lies directly below the group's
    // folder. It does not say that the folder exists; callers test that themselves.
    if (!plain_component(name)) return std::nullopt;
    const std::optional<fs::path> group = group_folder();
    if (!group) return std::nullopt;
    // The name as it is written: two names differing in case are two profiles.
    return *group / platform::utf16_to_utf8(name);
}

std::vector<std::u16string> list_profiles() {
    std::vector<std::u16string> names;
    const std::optional<fs::path> folder = group_folder();
    if (!folder) return names;
    TFileList list;
    list_directory(folder->string(), "", "*", list, true);
    // The reverse of the conversion in profile_folder_of, so that a listed name leads back to its
    // own folder.
    for (const TFileInfo& info : list.items()) names.push_back(platform::utf8_to_utf16(info.name));
    return names;
}

// ---- the name editor ----

void TEditor::Done() {
    // The mark is the address of a member, so it is taken out before the form's memory can go.
    unregister_layout_mark(&LayoutStyle);
    free_form_children(this);
    Frame = nullptr;
    Ok = nullptr;
    Edit = nullptr;
}

void TEditor::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Add_or_Rename:|Wind");
    Frame->Show();
    Ok = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Add_or_Rename:|" + get_lang_text(485) + u"$1");
    Ok->SetCommand(485);
    Ok->Show();
    Edit = TDXControl::Create<TDXImageEdit>(this, 0, 0, 0, 0, u"Profile edit:|Ed");
    // Enter in the edit line takes the same way as the OK button.
    Edit->OnEnter = [this](TDXControl*) { Command(485); };
    Edit->MaxLength = profile_name_length_before_layout;
    Edit->Show();
    LayoutStyle = -1;
    register_layout_mark(&LayoutStyle);
}

// Laid out at every showing without comparing the style, since AskName makes a new editor for each
// question.
void TEditor::FormShow() {
    OElement window;
    get_template_element(editor_template, "window", window);
    Frame->ApplyElement(window, true);
    Ok->ReapplyElement(editor_template, "ok", get_lang_text(485));
    OElement edit_window, place;
    get_template_element("Profile edit", "window", edit_window);
    Edit->ApplyElement(edit_window);
    get_template_element(editor_template, "edit", place);
    // A width or height of 0 in the element keeps the size that the edit's own template gave it
    // just before.
    Edit->SetBounds(place.X, place.Y, place.Width > 0 ? place.Width : Edit->Width,
                    place.Height > 0 ? place.Height : Edit->Height);
    Edit->ForbiddenChars = std::u16string(profile_name_refused);
    Edit->Enabled = true;
    // Replaces the limit of 10 set in FormCreate by 9, so 9 is the limit that holds while the
    // player types.
    Edit->MaxLength = profile_name_length;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    CenterOnScreen();
    LayoutStyle = interface_style;
    TDXControl::SetFocus(Edit);
}

void TEditor::Command(int32_t id) {
    if (id == 485) ModalResult = 485;
}

// ---- the profile dialog ----

void TProfile::Done() {
    unregister_layout_mark(&LayoutStyle);
    free_form_children(this);
    Frame = nullptr;
    New = Erase = Rename = Ok = nullptr;
    List = nullptr;
}

void TProfile::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Profile:|wind");
    Frame->Show();
    // The caption's text number and the command are separate arguments, though all four buttons
    // here use one number for both.
    auto button = [this](int32_t caption, std::u16string_view suffix, int32_t command) {
        auto* b = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0,
                                                     u"Profile:|" + get_lang_text(caption) + std::u16string(suffix));
        b->SetCommand(command);
        b->Show();
        return b;
    };
    New = button(496, u"$1", 496);
    Erase = button(498, u"$2", 498);
    Rename = button(497, u"$5", 497);
    Ok = button(485, u"$3", 485);
    // The dialog has no separate cancel button: a chosen row is current already, so leaving by
    // cancel and leaving by OK come to the same.
    Ok->IsCancel = true;
    List = TDXControl::Create<TDXImageListBox>(this, 0, 0, 0, 0, u"Profile listbox:|Lst");
    List->OnChange = [this](TDXControl*) { SelectionChanged(); };
    List->OnDblClick = [this](TDXControl*) { Command(485); };
    List->OnCancel = [this](TDXControl*) { Command(485); };
    List->Show();
    LayoutStyle = -1;
    register_layout_mark(&LayoutStyle);
}

void TProfile::FormShow() {
    // With the style unchanged neither the places nor the rows are renewed. The -1 set in
    // FormCreate differs from the style at the first showing, so the first one does all the work.
    if (interface_style == LayoutStyle) return;
    OElement window;
    get_template_element(profile_template, "window", window);
    Left = window.X;
    Top = window.Y;
    Frame->ApplyElement(window, true);
    // The window's position belongs to the form, which took it over above; inside the form the
    // frame sits at 0, 0.
    Frame->SetBounds(0, 0, Frame->Width, Frame->Height);
    Ok->ReapplyElement(profile_template, "ok", get_lang_text(485));
    New->ReapplyElement(profile_template, "new", get_lang_text(496));
    Erase->ReapplyElement(profile_template, "erase", get_lang_text(498));
    Rename->ReapplyElement(profile_template, "rename", get_lang_text(497));
    OElement list_window, place;
    get_template_element("Profile listbox", "window", list_window);
    List->ApplyElement(list_window);
    get_template_element(profile_template, "listbox", place);
    List->Left = place.X;
    List->Top = place.Y;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    // A template marked NoCenter keeps the position read from its window element.
    if (!window.NoCenter) CenterOnScreen();
    LayoutStyle = interface_style;
    Refresh();
}

void TProfile::Refresh() {
    Names = list_profiles();
    // An exact comparison: with "Petr" on disk and "petr" current no row is chosen, and -1 goes to
    // the list.
    const auto at = std::find(Names.begin(), Names.end(), current_profile_name());
    set_list_rows(*List, Names, at == Names.end() ? -1 : static_cast<int32_t>(at - Names.begin()));
    // Renaming and erasing need a profile; their elements may place them or not.
    for (TDXImageButton* b : {Rename, Erase}) {
        // A button that got no image from its element stays hidden even when there are profiles.
        const bool skinned = !b->ImageName.empty();
        b->SetVisible(skinned && !Names.empty());
    }
}

// Relies on rows and Names having the same order. No list, no chosen row or an index beyond Names
// all give the empty name, which callers take as "nothing chosen".
std::u16string TProfile::SelectedName() const {
    if (!List || List->ItemIndex < 0 || size_t(List->ItemIndex) >= Names.size()) return {};
    return Names[static_cast<size_t>(List->ItemIndex)];
}

void TProfile::SelectionChanged() {
    const std::u16string name = SelectedName();
    // Losing the selection leaves the current profile as it is.
    if (!name.empty()) select_profile(name);
}

void TProfile::Select(std::u16string_view name) {
    const auto at = std::find(Names.begin(), Names.end(), name);
    if (at == Names.end()) return;
    List->ItemIndex = static_cast<int32_t>(at - Names.begin());
    List->UpdateSelection();  // the change makes the profile current
}

// Works on the current profile, not on the list's row. Names and the rows are cleared of it
// without reading the disk; the Refresh that Command calls next does read it, so a folder that
// could not be deleted appears again.
void TProfile::EraseCurrent() {
    // Only a profile that is one folder of the group: an empty or odd current name (the default
    // name may be empty) never reaches the group's folder or above it.
    const std::u16string name = current_profile_name();
    const std::optional<fs::path> folder = profile_folder_of(name);
    if (!folder || !folder_exists(*folder)) {
        log_write(log_channel_engine, "Profiles: no profile folder to erase for \"" + platform::utf16_to_utf8(name) + "\"");
        return;
    }
    delete_directory_tree(folder->string());
    Names.erase(std::remove(Names.begin(), Names.end(), name), Names.end());
    set_list_rows(*List, Names, -1);
}

std::u16string TProfile::AskName(const char16_t* editor_name, std::u16string_view text) {
    auto* editor = TDXControl::Create<TEditor>(desktop, 0, 0, 0, 0, editor_name);
    editor->Edit->SetText(text);
    editor->ShowModal();
    // Copied before Destroy, because the edit line goes with its editor.
    const std::u16string typed = editor->Edit->Text;
    editor->Destroy();
    return typed;
}

void TProfile::AddProfile() {
    const std::u16string name = AskName(u"Add player", u"");
    if (name.empty()) return;
    const std::optional<fs::path> folder = profile_folder_of(name);
    if (!folder) return;
    std::error_code error;
    // Makes the group's folder too when it is not there yet. An existing profile of that name is
    // no error: it is simply selected below.
    fs::create_directories(*folder, error);
    if (!folder_exists(*folder)) {
        log_write(log_channel_engine, "Profiles: cannot make " + folder->string());
        return;
    }
    // Refresh has to come first, as Select looks the name up in Names and does nothing when it is
    // not there.
    Refresh();
    Select(name);
    ModalResult = 496;
}

void TProfile::RenameProfile() {
    const std::u16string old_name = SelectedName();
    if (old_name.empty()) return;
    const std::u16string new_name = AskName(u"Rename player", old_name);
    // The paths differ only in the name; an empty text renames nothing.
    if (new_name.empty() || new_name == old_name) return;
    // The player is told of a name that is already listed; the check of the disk further down only
    // writes to the log.
    if (std::find(Names.begin(), Names.end(), new_name) != Names.end()) {
        // Called before answers_485 is used in the next line.
        create_answer_lists();
        show_query_dialog(get_lang_text(501), answers_485, true);
        return;
    }
    const std::optional<fs::path> from = profile_folder_of(old_name), to = profile_folder_of(new_name);
    if (!from || !to || !folder_exists(*from)) return;
    // Never onto something there already (the rename would replace an empty folder).
    std::error_code error;
    // The link's own status is asked for, so even a link whose target is gone blocks the name.
    if (fs::exists(fs::symlink_status(*to, error))) {
        log_write(log_channel_engine, "Profiles: " + to->string() + " is there already");
        return;
    }
    fs::rename(*from, *to, error);
    if (error) log_write(log_channel_engine, "Profiles: cannot rename " + from->string() + ": " + error.message());
    // Read again after a failure too, so the rows show what is on disk. The new name is made
    // current only when the rename worked.
    Refresh();
    if (!error) Select(new_name);
}

void TProfile::Command(int32_t id) {
    switch (id) {
    case 485:
        // Selected once more before closing, for a row whose choice has not been passed on yet.
        if (const std::u16string name = SelectedName(); !name.empty()) select_profile(name);
        ModalResult = 485;
        break;
    case 486: ModalResult = 486; break;
    case 496: AddProfile(); break;
    case 497: RenameProfile(); break;
    case 498: {
        const std::vector<std::u16string> answers{get_lang_text(483), get_lang_text(484)};
        // Answer 0 is the first of the list, text 483; any other result erases nothing.
        if (show_query_dialog(get_lang_text(499), answers, true) == 0) {
            EraseCurrent();
            Refresh();
        }
        break;
    }
    default: break;
    }
}

}  // namespace vnta
