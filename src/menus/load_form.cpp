/*
 * Lists the saved games, previews the selected one and returns the name to load or to save under,
 * with deleting and sorting on the way. Each save name becomes a list row holding a sort key, a
 * column code and the name with its campaign prefix in braces, and row_full_name turns the row
 * back into the name. Refresh rebuilds the rows, SelectionChanged carries the chosen row into
 * FullName, the edit and the preview, and confirm leaves the final name in the edit, where the
 * show functions read it. One form serves both loading and saving; the edit's Enabled flag tells
 * which.
 */
#include "menus/load_form.hpp"

#include <filesystem>
#include <system_error>

#include "base/data_files.hpp"
#include "platform/error.hpp"
#include "base/file_list.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/campaign_screen.hpp"
#include "menus/menu_forms.hpp"
#include "platform/text_encoding.hpp"
#include "save/saved_game_writer.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "ui/dialogs.hpp"
#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"
#include "ui/window_messages.hpp"
#include "world/mission_state.hpp"

namespace vnta {

namespace fs = std::filesystem;

namespace {

constexpr const char* load_template = "Load";
constexpr std::u16string_view column_code = u"#60 ";
// The length of the text campaign_save_prefix makes, such as "Ru07 " or "Am12a". The row functions
// cut at this fixed place, so prefixes must keep this length.
constexpr size_t prefix_length = 5;

// Folds only a to z. Other letters, accented or Cyrillic ones included, stay as they are, so every
// comparison built on this tells their case apart.
char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool iequals(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::u16string upper_text(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = upper(c);
    return out;
}

// The saves the form keeps away from: the restart copy (never listed, so never asked about) and
// the interrupted game (resumed or thrown away from the main menu only).
bool reserved_save(std::u16string_view name) { return iequals(name, restart_save_name) || iequals(name, interrupt_save_name); }

// The text after the first column code; the whole row without one.
std::u16string_view after_column(std::u16string_view row) {
    // Takes the first code in the row, so the same characters later in a save name stay part of
    // the name.
    const size_t at = row.find(column_code);
    return at == std::u16string_view::npos ? row : row.substr(at + column_code.size());
}

// A row of a prefixed save: it starts with its key (a row without one starts with blanks) and
// the text after the column code with the braced prefix.
bool keyed_row(std::u16string_view row, std::u16string_view rest) {
    // The closing brace sits at index 6, so the length test must come before the access; an empty
    // description after the brace still passes.
    return !row.empty() && row[0] != u' ' && rest.size() > prefix_length + 1 && rest[0] == u'{' &&
           rest[prefix_length + 1] == u'}';
}

// The pack name + ".vtp" when there is one, else the folder name, below the saves folder (a link
// is removed as a link). Failures are logged only: the list shows what remains.
void delete_save_files(const std::string& name) {
    try {
        const fs::path folder = game_saves_folder();
        std::error_code error;
        const fs::path pack = folder / (name + ".vtp");
        if (fs::exists(fs::symlink_status(pack, error)))
            fs::remove(pack, error);
        else if (fs::exists(fs::symlink_status(folder / name, error)))
            delete_directory_tree((folder / name).string());
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Load form: ") + e.what());
    }
}

}  // namespace

// ---- the names ----

std::u16string campaign_save_prefix(int32_t campaign, int32_t mission) {
    // Campaign 3 with mission 7 gives "Ru07 ", campaign 1 with mission 16 gives "Am12a", and
    // mission 20 ends in "12b". Numbers outside 1 to 4 and 1 to 20 give an empty prefix, so the
    // save is then named by its text alone.
    static constexpr const char16_t* campaigns[] = {u"Am", u"Ar", u"Ru", u"Ap"};
    static constexpr const char16_t* late_missions[] = {u"12a", u"13a", u"14a", u"15a", u"12b"};
    if (campaign < 1 || campaign > 4 || mission < 1 || mission > 20) return {};
    std::u16string prefix = campaigns[campaign - 1];
    if (mission <= 15) {
        prefix += static_cast<char16_t>(u'0' + mission / 10);
        prefix += static_cast<char16_t>(u'0' + mission % 10);
        prefix += u' ';
    } else {
        prefix += late_missions[mission - 16];
    }
    return prefix;
}

// Letter case is ignored and the fifth character must be a blank, a or b. The length test protects
// the five accesses below and lets a bare prefix without description through.
bool has_campaign_prefix(std::u16string_view name) {
    if (name.size() <= 4) return false;
    const std::u16string first{upper(name[0]), upper(name[1])};
    if (first != u"RU" && first != u"AM" && first != u"AR" && first != u"AP") return false;
    if (!is_digit(name[2]) && !is_digit(name[3])) return false;
    const char16_t fifth = upper(name[4]);
    return fifth == u' ' || fifth == u'A' || fifth == u'B';
}

// "Ru07 Base" gives the key "Ru 07 ". A name without prefix gives an empty key, which sorts before
// all others.
std::u16string campaign_key(std::u16string_view name) {
    if (!has_campaign_prefix(name)) return {};
    return std::u16string(name.substr(0, 2)) + u" " + std::u16string(name.substr(2, 3));
}

std::u16string save_description(std::u16string_view name) {
    return std::u16string(has_campaign_prefix(name) ? name.substr(prefix_length) : name);
}

// "Ru07 Base" becomes "Ru 07 #60 {Ru07 }Base", and "Base" becomes five blanks, "#60 " and "Base".
// The leading blanks are what keyed_row uses to tell the two forms apart, so both must change
// together.
std::u16string save_row_text(std::u16string_view name) {
    if (!has_campaign_prefix(name)) return u"     " + std::u16string(column_code) + std::u16string(name);
    return campaign_key(name) + std::u16string(column_code) + u"{" + std::u16string(name.substr(0, prefix_length)) +
           u"}" + std::u16string(name.substr(prefix_length));
}

// The braces taken out are those the row put in: a name may hold braces of its own.
std::u16string row_full_name(std::u16string_view row) {
    // The inverse of save_row_text: from "{Ru07 }Base" it takes the five characters after the
    // first brace and all that follows the second, which gives "Ru07 Base" again.
    const std::u16string_view rest = after_column(row);
    if (!keyed_row(row, rest)) return std::u16string(rest);
    return std::u16string(rest.substr(1, prefix_length)) + std::u16string(rest.substr(prefix_length + 2));
}

std::u16string row_description(std::u16string_view row) {
    const std::u16string_view rest = after_column(row);
    return std::u16string(keyed_row(row, rest) ? rest.substr(prefix_length + 2) : rest);
}

// "Ru07 Base.VTP" gives the name "Ru07 Base", the key "Ru 07 " and the description "Base". A name
// that consists of ".vtp" alone keeps it, since cutting would leave nothing.
TR save_record(std::u16string_view entry_name, int32_t file_time) {
    TR r;
    r.name = entry_name;
    if (r.name.size() > 4 && iequals(std::u16string_view(r.name).substr(r.name.size() - 4), u".vtp"))
        r.name.resize(r.name.size() - 4);
    r.key = campaign_key(r.name);
    r.description = save_description(r.name);
    r.file_time = file_time;
    return r;
}

// Sort 1 orders by description, 2 by campaign key, any other value by newest file first. Texts
// compare by character code, so capitals come before small letters. The exchange sort does not
// promise to keep the order of equal records.
void sort_save_records(std::vector<TR>& records, int32_t sort) {
    auto before = [sort](const TR& a, const TR& b) {
        switch (sort) {
        case 1: return a.description < b.description;
        case 2: return a.key < b.key;
        default: return a.file_time > b.file_time;
        }
    };
    for (size_t i = 0; i < records.size(); ++i)
        for (size_t j = i + 1; j < records.size(); ++j)
            if (before(records[j], records[i])) std::swap(records[i], records[j]);
}

// ---- the preview ----

void TLoadImg::Init() {
    TDXControl::Init();
    Picture = TDXControl::Create<TDXImage>(this, 0, 0, 0, 0, u"Load Preview");
}

// ---- the form ----

void TLoadForm::Done() {
    // The mark is the address of a member, so it has to be withdrawn before the form is gone.
    unregister_layout_mark(&LayoutStyle);
    free_form_children(this);
    // The children were freed with the form's tree, so these pointers are only cleared; destroying
    // them here would free them twice.
    Frame = nullptr;
    Caption = nullptr;
    List = nullptr;
    LoadButton = DeleteButton = BackButton = nullptr;
    for (TDXImageCheckbox*& box : SortBoxes) box = nullptr;
    Preview = nullptr;
    Edit = nullptr;
}

// Creates the controls and connects their callbacks but leaves nearly all placing to FormShow,
// because the positions depend on the interface style.
void TLoadForm::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"LoadForm:|Win");
    Frame->Show();
    Caption = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"LoadForm:|Caption");
    Caption->Show();
    List = TDXControl::Create<TDXImageListBox>(this, 0, 0, 0, 0, u"Load listbox:|Lst");
    List->OnChange = [this](TDXControl*) { SelectionChanged(); };
    List->OnDblClick = [this](TDXControl*) {
        // The load button's visibility stands for "this name may be used", as EditChanged decides
        // it. The double click, Enter and the key handler all ask it before confirming.
        if (LoadButton->Visible) Command(485);
    };
    List->Show();
    auto button = [this](int32_t caption, std::u16string_view suffix, int32_t command) {
        auto* b = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0,
                                                     u"Load:|" + get_lang_text(caption) + std::u16string(suffix));
        b->SetCommand(command);
        b->Show();
        return b;
    };
    LoadButton = button(485, u"$Ok", 485);
    DeleteButton = button(616, u"$Delete", 616);
    BackButton = button(486, u"$Cancel", 486);
    // The order is description, campaign, date, which is why the text numbers do not ascend. The
    // box position plus one is the Sort value that sort_save_records expects.
    static constexpr int32_t sort_captions[3] = {611, 613, 612};
    for (int32_t k = 0; k < 3; ++k) {
        const std::u16string suffix = u"$" + std::u16string(1, static_cast<char16_t>(u'1' + k));
        TDXImageCheckbox* box =
            TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Load:|", get_lang_text(sort_captions[k]), suffix);
        box->OnChange = [this, k](TDXControl*) { SortChanged(k + 1); };
        box->Show();
        SortBoxes[k] = box;
    }
    Preview = TDXControl::Create<TLoadImg>(this, 0, 0, 0, 0, u"LoadPreviewImage");
    Edit = TDXControl::Create<TDXImageEdit>(this, 0, 0, 0, 0, u"Load edit:|Edit");
    Edit->ForbiddenChars = std::u16string(save_name_refused);
    Edit->OnChange = [this](TDXControl*) { EditChanged(); };
    Edit->OnEnter = [this](TDXControl*) {
        // The edit reports a typed change on its next frame: the button follows the text now.
        EditChanged();
        if (LoadButton->Visible) Command(485);
    };
    Edit->Show();
    // No style has been laid out yet, so the first showing should find a difference and place the
    // controls.
    LayoutStyle = -1;
    register_layout_mark(&LayoutStyle);
}

// There is no separate mode field: the show functions set the edit's Enabled before ShowModal, and
// everything here reads the mode from it.
bool TLoadForm::SaveMode() const { return Edit && Edit->Enabled; }

void TLoadForm::FormShow() {
    Edit->SetText(u"");
    Preview->Hide();
    Refresh();
    // The layout is costly and depends only on the style, so it is skipped while the style stays
    // the same. The chosen sort order therefore survives from one showing to the next, and goes
    // back to date when the style changes.
    if (interface_style != LayoutStyle) {
        OElement window;
        get_template_element(load_template, "window", window);
        Frame->ApplyElement(window, true);
        Frame->SetBounds(0, 0, Frame->Width, Frame->Height);
        LoadButton->ReapplyElement(load_template, "load", get_lang_text(485));
        DeleteButton->ReapplyElement(load_template, "delete", get_lang_text(616));
        BackButton->ReapplyElement(load_template, "back", get_lang_text(486));
        static constexpr const char* sort_elements[3] = {"sort by description", "sort by campaign&mission",
                                                         "sort by date"};
        static constexpr int32_t sort_captions[3] = {611, 613, 612};
        for (int32_t k = 0; k < 3; ++k) {
            OElement e;
            get_template_element(load_template, sort_elements[k], e);
            e.Caption = get_lang_text(sort_captions[k]);
            SortBoxes[k]->Caption = e.Caption;
            if (!e.ImageName.empty()) SortBoxes[k]->ApplyElement(e, true);
        }
        OElement list_window, list_place;
        get_template_element("Load listbox", "window", list_window);
        List->ApplyElement(list_window);
        get_template_element(load_template, "listbox", list_place);
        List->Left = list_place.X;
        List->Top = list_place.Y;
        OElement picture;
        get_template_element(load_template, "picture", picture);
        Preview->SetBounds(picture.X, picture.Y, picture.Width, picture.Height);
        Preview->Picture->SetBounds(0, 0, picture.Width, picture.Height);
        OElement edit_window, edit_place;
        get_template_element("Load edit", "window", edit_window);
        Edit->ApplyElement(edit_window);
        get_template_element(load_template, "edit", edit_place);
        Edit->SetBounds(edit_place.X, edit_place.Y, edit_place.Width > 0 ? edit_place.Width : Edit->Width,
                        edit_place.Height > 0 ? edit_place.Height : Edit->Height);
        // Date order first.
        sorting_ = true;
        // Index 2 is the date box. sorting_ is set meanwhile, so a change report from SetChecked
        // returns at once from SortChanged instead of refreshing the list halfway.
        for (int32_t k = 0; k < 3; ++k)
            if (SortBoxes[k]->Checked != (k == 2)) SortBoxes[k]->SetChecked(k == 2);
        sorting_ = false;
        Sort = 3;
        // The first Refresh above may have used another order, so the rows are built again after
        // Sort has been reset.
        Refresh();
        if (List->Items.Count() > 0) {
            List->ItemIndex = 0;
            List->UpdateSelection();
        }
        OElement caption;
        get_template_element(load_template, "caption", caption);
        Caption->SetBounds(caption.X, caption.Y, caption.Width, caption.Height > 0 ? caption.Height : Caption->Height);
        Caption->Flags = 20;
        // Recorded last: if a step above throws, the next showing runs the whole layout again.
        LayoutStyle = interface_style;
    }
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    CenterInView();
    // Style 0 (the menus) keeps the caption as it was.
    if (interface_style != 0) {
        OElement caption;
        get_template_element(load_template, "caption", caption);
        const std::string colour_name = SaveMode() ? caption.ColorEntry : std::string("nadpis loadu-zelenej text");
        try {
            int32_t colour = 0;
            // A colour or font that cannot be had is logged and the caption keeps its former look;
            // its text is still set below.
            Caption->Canvas->Font = get_ui_color_font(colour_name, colour);
            Caption->TextColor = colour;
            Caption->UseScheme = false;
        } catch (const Exception& e) {
            log_write(log_channel_engine, std::string("Load form: ") + e.what());
        }
        Caption->SetCaption(get_lang_text(SaveMode() ? 591 : 590));
    }
    SelectionChanged();
    // Needed besides SelectionChanged, which returns early without a chosen row and would leave
    // the load button as it was for the emptied edit.
    EditChanged();
    if (SaveMode())
        TDXControl::SetFocus(Edit);
    else
        List->UpdateSelection();
}

// Reads the saves folder into records, sorts them and replaces the rows. The selection is carried
// over by row text and not by index, because sorting, new saves and deletions move the rows. If
// the saved row is gone, nothing is selected.
void TLoadForm::Refresh() {
    const int32_t old = List->ItemIndex;
    const std::u16string remembered =
        old >= 0 && old < List->Items.Count() ? List->Items.GetString(old) : std::u16string();
    std::vector<TR> records;
    try {
        TFileList entries;
        list_directory(game_saves_folder().string(), "*.VTP", "*", entries, true);
        bool tmp_dropped = false, tmp_pack_dropped = false, interrupt_dropped = false;
        for (const TFileInfo& entry : entries.items()) {
            const std::u16string name = platform::utf8_to_utf16(entry.name);
            // Picks the flag of a reserved name that has not been met yet, or null for a save to
            // list. Each of the three names is passed over once per listing, with case ignored.
            bool* dropped = !tmp_dropped && iequals(name, u"___tmp")                 ? &tmp_dropped
                            : !tmp_pack_dropped && iequals(name, u"___tmp.vtp")      ? &tmp_pack_dropped
                            : !interrupt_dropped && iequals(name, interrupt_save_name) ? &interrupt_dropped
                                                                                       : nullptr;
            if (dropped) {
                *dropped = true;
                continue;
            }
            records.push_back(save_record(name, entry.date_time));
        }
    } catch (const Exception& e) {
        // No profile or no folder: nothing listed.
        log_write(log_channel_engine, std::string("Load form: ") + e.what());
    }
    sort_save_records(records, Sort);
    std::vector<std::u16string> rows;
    int32_t selected = -1;
    for (const TR& r : records) {
        rows.push_back(save_row_text(r.name));
        if (selected < 0 && !remembered.empty() && rows.back() == remembered) selected = int32_t(rows.size()) - 1;
    }
    List->Clear();
    for (const std::u16string& row : rows) List->Items.Add(row);
    List->ItemIndex = selected;
    List->UpdateSelection();
    // PendingName is the name confirm left behind. It overrides the remembered row and is cleared
    // whether it was found or not, so it works for one refresh only.
    if (!PendingName.empty()) {
        for (int32_t i = 0; i < List->Items.Count(); ++i) {
            const std::u16string row = List->Items.GetString(i);
            // Only a row with its braced prefix can name a save here.
            if (row.find(u'{') != std::u16string::npos && row_full_name(row) == PendingName) {
                List->ItemIndex = i;
                List->UpdateSelection();
                break;
            }
        }
        PendingName.clear();
    }
    List->Invalidate();
}

// Brings the form in line with the chosen row. The edit first gets the full name and at the end
// only the description; the full name stays in FullName for confirm. Without a chosen row only the
// delete button changes.
void TLoadForm::SelectionChanged() {
    const int32_t index = List->ItemIndex;
    if (index < 0 || index >= List->Items.Count()) {
        DeleteButton->Hide();
        return;
    }
    DeleteButton->Show();
    const std::u16string row = List->Items.GetString(index);
    FullName = row_full_name(row);
    Edit->SetText(FullName);
    // The preview from the save's pack (linked into the game data for the look-up) or folder.
    Preview->Hide();
    const std::string name = platform::utf16_to_utf8(FullName);
    // The name becomes part of paths below, so an odd one gets no preview at all.
    if (plain_save_name(name)) {
        std::string pack;
        bool linked = false;
        try {
            const fs::path folder = game_saves_folder();
            std::error_code error;
            // A packed save can be read only after its pack is linked into the game data, and then
            // as plain "preview.tga". An unpacked save is read through its folder path. linked
            // records whether there is something to undo.
            if (fs::is_regular_file(folder / (name + ".vtp"), error) && game_pak) {
                pack = "UserProfiles\\" + platform::utf16_to_utf8(current_profile_path()) + "\\GameSaves\\" + name;
                linked = AddPakFile(*game_pak, pack, true, -1);
            }
            const std::string path = linked ? std::string("preview.tga") : profile_save_folder("GameSaves") + name + "\\preview.tga";
            if (data_file_exists(path)) {
                Preview->Picture->LoadImage("|" + path, -1);
                // The preview was hidden above and appears only if its picture could be activated,
                // so a failed load leaves an empty place and not the previous save's picture.
                if (activate_picture(Preview->Picture->Surface.get())) {
                    Preview->Picture->Show();
                    Preview->Show();
                }
            }
        } catch (const Exception& e) {
            log_write(log_channel_engine, std::string("Load form: the preview of ") + name + ": " + e.what());
        }
        // Placed after the first try block so that the pack is unlinked even when loading the
        // picture threw. It has its own try because a failure here must not keep the description
        // from reaching the edit.
        if (linked) {
            try {
                UnlinkPakFile(*game_pak, pack);
            } catch (const Exception& e) {
                log_write(log_channel_engine, std::string("Load form: ") + e.what());
            }
        }
    }
    Edit->SetText(row_description(row));
    EditChanged();
}

// Decides whether the text may be used as a name: empty texts and the two reserved saves hide the
// load button, and with it the other ways to confirm.
void TLoadForm::EditChanged() {
    const std::u16string& text = Edit->Text;
    LoadButton->SetVisible(!text.empty() && !reserved_save(text));
}

// Keeps the three boxes exclusive. If Sort is 3 and box 1 gets checked, Sort becomes 1 and box 3
// is unchecked. sorting_ stops the SetChecked calls made here from entering this method again.
void TLoadForm::SortChanged(int32_t box) {
    if (sorting_ || box < 1 || box > 3) return;
    TDXImageCheckbox* changed = SortBoxes[box - 1];
    sorting_ = true;
    if (changed->Checked) {
        Sort = box;
        for (int32_t k = 0; k < 3; ++k)
            if (k != box - 1 && SortBoxes[k]->Checked) SortBoxes[k]->SetChecked(false);
        // Released before the refresh, since by now all boxes agree with Sort.
        sorting_ = false;
        Refresh();
        SelectionChanged();
    } else {
        // The current order's box cannot be taken away: exactly one stays checked.
        if (box == Sort) changed->SetChecked(true);
        sorting_ = false;
    }
}

// Expects the full name with its prefix, not the description shown in the edit. The check must
// come before any path is built, as the name goes straight into a deletion.
void TLoadForm::DeleteSave(std::u16string_view name) {
    const std::string plain = platform::utf16_to_utf8(name);
    // An empty or odd name would reach the saves folder itself or beyond it.
    if (!plain_save_name(plain) || name.find(u'\0') != std::u16string_view::npos) {
        log_write(log_channel_engine, "Load form: no save to delete for \"" + plain + "\"");
        return;
    }
    delete_save_files(plain);
    // For the interrupted game the method ends here, leaving the list, the selection and the edit
    // as they are.
    if (name == interrupt_save_name) return;
    Refresh();
    SelectionChanged();
    Invalidate();
}

void TLoadForm::DeleteSelected() {
    const int32_t index = List->ItemIndex;
    if (index < 0 || index >= List->Items.Count()) return;
    DeleteSave(row_full_name(List->Items.GetString(index)));
}

void TLoadForm::clear_hover() {
    for (TDXImageButton* b : {LoadButton, BackButton, DeleteButton}) b->MouseLeave();
}

// Ends the modal run with 485 once the name is settled; in every other case ModalResult stays
// untouched and the form remains open. When loading, the edit shows just the description, so the
// full name is put back for the show functions to read.
void TLoadForm::confirm() {
    if (!SaveMode()) {
        Edit->SetText(FullName);
        ModalResult = 485;
        return;
    }
    // Trailing blanks are dropped before the name is built, so a text of blanks alone counts as
    // empty and is refused below.
    std::u16string text = Edit->Text;
    while (!text.empty() && text.back() == u' ') text.pop_back();
    Edit->SetText(text);
    // In campaign 3, mission 7, the text "Base" becomes "Ru07 Base". Outside a campaign mission
    // the text is used as typed.
    const std::u16string full =
        (mission_campaign != 0 && mission_number != 0 ? campaign_save_prefix(mission_campaign, mission_number) : u"") +
        text;
    if (text.empty() || reserved_save(full)) return;
    // Rows are compared with a to z folded, so "base" meets an existing "Base" and asks before
    // replacing it.
    const std::u16string wanted = upper_text(full);
    bool equal_row = false;
    for (int32_t i = 0; i < List->Items.Count(); ++i) {
        const std::u16string row_name = row_full_name(List->Items.GetString(i));
        if (upper_text(row_name) != wanted) continue;
        equal_row = true;
        if (show_query_dialog(get_lang_text(619), answers_483_484, true) == 0) {
            // DeleteSave refreshes the list and its SelectionChanged may write another save's
            // description into the edit. The wanted name is therefore set afterwards, and the loop
            // must end because its index no longer fits the new rows.
            DeleteSave(row_name);
            Edit->SetText(full);
            ModalResult = 485;
            break;
        }
    }
    // equal_row also stays true when the player declines to replace the save, so that answer leads
    // back to the form and not into saving.
    if (!equal_row) {
        Edit->SetText(full);
        ModalResult = 485;
    }
    // Set last, because the Refresh inside DeleteSave would already have cleared it. The next
    // showing can then select the save just written.
    PendingName = Edit->Text;
}

// 485 may leave the form open, as confirm can refuse the name; 486 closes it. Deletion asks first
// and treats answer 0 as consent.
void TLoadForm::Command(int32_t id) {
    switch (id) {
    case 485:
        clear_hover();
        confirm();
        break;
    case 486:
        clear_hover();
        ModalResult = 486;
        break;
    case 616:
        if (List->ItemIndex < 0) break;
        if (show_query_dialog(get_lang_text(618), answers_483_484, true) == 0) {
            DeleteSelected();
            show_query_dialog(get_lang_text(620), answers_485, true);
        }
        break;
    default: break;
    }
}

void TLoadForm::KeyDown(uint16_t key, uint8_t shift) {
    (void)shift;
    // The edit may not have reported the last typed character yet, so the button is brought up to
    // date before its visibility is tested.
    if (key == vk_return) EditChanged();
    if (key == vk_return && LoadButton->Visible) {
        key_handled = true;
        Command(485);
    } else if (key == vk_escape) {
        key_handled = true;
        Command(486);
    }
}

// ---- the hooks ----

TLoadForm* load_form() { return dynamic_cast<TLoadForm*>(in_game_form("TLoadForm")); }

// The name is also filled in after a cancel, so callers must look at the result before using it.
// Without the form the result is 0 and name is left alone.
int32_t show_load_form_in_game(bool save_mode, std::string& name) {
    TLoadForm* form = load_form();
    if (!form) return 0;
    form->Edit->Enabled = save_mode;
    const int32_t result = form->ShowModal();
    name = platform::utf16_to_utf8(form->Edit->Text);
    return result;
}

int32_t show_load_form_for_menu(std::string& name) {
    TLoadForm* form = load_form();
    if (!form) return 0;
    // Set at each showing because the same form may have been used for saving before.
    form->Edit->Enabled = false;
    const int32_t result = form->ShowModal();
    name = platform::utf16_to_utf8(form->Edit->Text);
    return result;
}

// Goes through the form when there is one, which adds the name check of DeleteSave; without a form
// the files are removed directly.
void delete_interrupt_save() {
    if (TLoadForm* form = load_form()) {
        form->DeleteSave(interrupt_save_name);
        return;
    }
    delete_save_files("___interrupt");
}

}  // namespace vnta
