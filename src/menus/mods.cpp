/*
 * Lists the installed mods and moves the running program from one mod's data to another's. A
 * selector fills the global mod values, sets the folder and the active flag, and lets apply_mod
 * load the data, sounds, texts and pictures that go with them. Reading an ini overwrites those
 * globals, so a tmod_snapshot is taken beforehand and put back when the read was only a look or
 * the switch is refused. install_mods_form links the form and the selectors to the main menu and
 * the session client; clear_mods_form undoes that.
 */
#include "menus/mods.hpp"

#include <algorithm>
#include <functional>

#include "base/crc32.hpp"
#include "base/data_files.hpp"
#include "base/file_list.hpp"
#include "base/language_choice.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "base/pak.hpp"
#include "base/services.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/main_menu.hpp"
#include "menus/menu_forms.hpp"
#include "menus/multiplayer_menu_hooks.hpp"
#include "net/session_client.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "screen/side_panels.hpp"
#include "sound/sound_system.hpp"
#include "ui/dialogs.hpp"
#include "ui/form_registry.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/program_control.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"

namespace vnta {

namespace {

constexpr const char* mods_template = "mods";

// Every mod value, kept and put back whole.
struct tmod_snapshot {
    bool active;
    std::string folder, name, version_text, video, music, required;
    double version;
    float version_single;
    int32_t align, dark1, dark2, change1, change2;
    uint32_t crc, crc2;
    bool official;

    // The list is positional and must follow the order of the fields. The six strings stand side
    // by side, and so do the integers, so two swapped entries would still compile and put, say,
    // the video's name into the music. A new mod value needs a field, an entry here and a line in
    // restore.
    static tmod_snapshot take() {
        return {mod_active,        mod_folder_name, mod_name,      mod_version_text, mod_video,
                mod_music,         mod_required_version, mod_version, mod_version_single, mod_version_align,
                credits_dark1,     credits_dark2,   credits_change1, credits_change2, mod_pak_crc,
                mod_pak_crc2,      official_mod};
    }
    void restore() const {
        mod_active = active;
        mod_folder_name = folder;
        mod_name = name;
        mod_version_text = version_text;
        mod_video = video;
        mod_music = music;
        mod_required_version = required;
        mod_version = version;
        mod_version_single = version_single;
        mod_version_align = align;
        credits_dark1 = dark1;
        credits_dark2 = dark2;
        credits_change1 = change1;
        credits_change2 = change2;
        mod_pak_crc = crc;
        mod_pak_crc2 = crc2;
        official_mod = official;
    }
};

// No mod: the shown name, the music and both version numbers cleared.
void clear_active_mod() {
    mod_active = false;
    mod_folder_name.clear();
    mod_name.clear();
    mod_music.clear();
    mod_version = 0;
    mod_version_single = 0;
}

// The mod's two sound paks anew, on its pak when it has one, else on its "sound\" folder; the
// program's "sound\" folder without a mod, as at start-up.
void reopen_sound_mod_paks() {
    // The owners are read before the resets, since the ids live in the paks that are about to go.
    // A pak that does not exist counts as owner 0.
    const uint32_t owner = sound_mod_pak ? sound_mod_pak->owner_thread : 0;
    const uint32_t thread_owner = thread_sound_mod_pak ? thread_sound_mod_pak->owner_thread : 0;
    const bool had = sound_mod_pak || thread_sound_mod_pak;
    sound_mod_pak.reset();
    thread_sound_mod_pak.reset();
    if (!had) return;  // no sound system
    const std::string pak_name = "mods\\" + mod_folder_name + "\\mod";
    // The extension belongs to the test only; TPak gets the bare name. For a folder "Abc" the test
    // looks for "mods\Abc\mod.vtp" and both paks are opened with "mods\Abc\mod".
    if (mod_active && platform::file_exists(platform::program_path(pak_name + ".vtp"))) {
        sound_mod_pak = std::make_unique<TPak>("SoundModPak", "", pak_name);
        thread_sound_mod_pak = std::make_unique<TPak>("SoundModPak", "", pak_name);
    } else {
        const std::string folder = mod_active ? "mods\\" + mod_folder_name + "\\sound\\" : std::string("sound\\");
        sound_mod_pak = std::make_unique<TPak>("SoundModPak", folder, "");
        thread_sound_mod_pak = std::make_unique<TPak>("SoundModPak", folder, "");
    }
    // Each pak is used only by its owner thread: the new ones go to the old ones' threads.
    pak_set_owner_thread(*sound_mod_pak, owner);
    pak_set_owner_thread(*thread_sound_mod_pak, thread_owner);
}

// The side choice made anew from the new data, as the main menu made it.
void recreate_side_choice() {
    if (!choice_side_form || !desktop) return;
    const auto& forms = desktop->Children;
    // The pointer is only compared with the desktop's children here, not followed, so a side
    // choice that has already left the desktop is neither destroyed nor made again.
    if (std::find(forms.begin(), forms.end(), choice_side_form) == forms.end()) return;
    choice_side_form->Destroy();
    choice_side_form = create_registered_form("TChoiceSide", desktop, 0, 0, 0, 0, u"Choose side");
    if (choice_side_form->Visible) choice_side_form->Hide();
}

}  // namespace

// ---- the list ----

std::vector<std::string> mod_ini_folders() {
    std::vector<std::string> folders;
    TFileList inis;
    try {
        list_directory(platform::program_path("mods").string(), "*.ini", "", inis, true);
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Mods: ") + e.what());
        return folders;
    }
    for (const TFileInfo& info : inis.items()) {
        const std::string& file = info.name;
        // Four characters are the ".ini" ending: "Abc.ini" has 7, so its first 3 give the folder
        // "Abc", while a file named just ".ini" leaves no name and is passed over.
        if (file.size() <= 4) continue;
        const std::string folder = file.substr(0, file.size() - 4);
        if (is_mod_folder_name(folder)) folders.push_back(folder);
    }
    return folders;
}

void TMods::Done() {
    // The mark goes first, because the registered address points into this form. The child
    // pointers are cleared once the children are freed, so that SelectionChanged's test of List
    // holds.
    unregister_layout_mark(&LayoutStyle);
    free_form_children(this);
    Frame = nullptr;
    LoadButton = CancelButton = nullptr;
    List = nullptr;
}

void TMods::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Mods:|wind");
    Frame->Show();
    LoadButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Mods:|" + get_lang_text(485) + u"$1");
    LoadButton->SetCommand(1);
    LoadButton->Show();
    CancelButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Mods:|" + get_lang_text(486) + u"$2");
    CancelButton->SetCommand(2);
    CancelButton->IsCancel = true;
    CancelButton->Show();
    List = TDXControl::Create<TDXImageListBox>(this, 0, 0, 0, 0, u"Mods listbox:|Lst");
    List->OnChange = [this](TDXControl*) { SelectionChanged(); };
    List->Show();
    // No style has been laid out yet, so the first FormShow does it. The registered address lets
    // reset_menu_layout_marks ask for a new layout after a mod switch.
    LayoutStyle = -1;
    register_layout_mark(&LayoutStyle);
}

void TMods::FormShow() {
    if (interface_style != LayoutStyle) {
        OElement window;
        get_template_element(mods_template, "window", window);
        Frame->ApplyElement(window, true);
        LoadButton->ReapplyElement(mods_template, "load", get_lang_text(485));
        CancelButton->ReapplyElement(mods_template, "cancel", get_lang_text(486));
        OElement list_window, place;
        get_template_element("mods listbox", "window", list_window);
        List->ApplyElement(list_window);
        get_template_element(mods_template, "listbox", place);
        List->Left = place.X;
        List->Top = place.Y;
        SetBounds(Left, Top, Frame->Width, Frame->Height);
        CenterInView();
        // Stored last, so a layout broken off by an exception is tried again at the next showing.
        LayoutStyle = interface_style;
    }
    Refresh();
}

void TMods::Refresh() {
    // read_mod_ini writes into the global mod values, so going through the inis overwrites those
    // of the active mod until kept.restore() below.
    const tmod_snapshot kept = tmod_snapshot::take();
    std::vector<std::u16string> rows{platform::ansi_to_wide(default_mod_row)};
    int32_t selected = 0;
    for (const std::string& folder : mod_ini_folders()) {
        try {
            read_mod_ini(mod_ini_path(folder));
        } catch (const Exception& e) {
            log_write(log_channel_engine, std::string("Mods: ") + e.what());
            continue;
        }
        rows.push_back(platform::ansi_to_wide(mod_name));
        // The row was just added, so its index is the size less one: with "Default" and two mods
        // in the list, the second mod has index 2. Without an active mod the selection stays at
        // row 0.
        if (kept.active && mod_name == kept.name) selected = int32_t(rows.size()) - 1;
    }
    kept.restore();
    set_list_rows(*List, rows, selected);
    SelectionChanged();
}

void TMods::SelectionChanged() {
    // Cleared first, so an index outside the list leaves the name empty. The text becomes ANSI
    // again, because select_mod_by_name compares it with mod_name from the inis.
    SelectedMod.clear();
    if (List && List->ItemIndex >= 0 && List->ItemIndex < List->Items.Count())
        SelectedMod = platform::wide_to_ansi(List->Items.GetString(List->ItemIndex));
}

// ---- the switch ----

void compute_mod_pak_crc() {
    mod_pak_crc = 0;
    if (!mod_active) return;
    const auto pak_file = platform::resolve_path(mod_folder_path(mod_folder_name), "mod.vtp");
    if (platform::file_exists(pak_file) && !file_crc32(pak_file, mod_pak_crc)) mod_pak_crc = 0;
}

void update_league_allowed() {
    // With a mod active, either league_test or official_mod is enough; without one the league is
    // allowed whatever they say.
    league_allowed = !mod_active || league_test || official_mod;
    league_mode_allowed = league_allowed;
}

bool apply_mod() {
    // 1: the sound thread plays nothing more from the old paks.
    flush_all_sounds();
    // 2-4: the new mod's data; a pak that cannot be opened leaves the old one.
    try {
        // The step that can refuse the switch stands before the other loading steps, so after a
        // refusal only the sounds have been stopped, and the caller can undo the rest by restoring
        // the values.
        open_mod_data();
    } catch (const EPakError& e) {
        log_write(log_channel_engine, std::string("Mods: ") + e.what());
        create_answer_lists();
        show_query_dialog(platform::ansi_to_wide(e.what()), answers_485, true);
        return false;
    }
    compute_mod_pak_crc();
    if (multiplayer_menu_hooks.league_map_list_stale) multiplayer_menu_hooks.league_map_list_stale();
    update_league_allowed();
    // 2, 5: the sound paks, given to the threads that owned the old ones.
    try {
        // From here on the switch counts as done: a failure with the sounds or the interface data
        // is logged, the remaining steps still run and the result is true.
        reopen_sound_mod_paks();
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Mods: the sound data: ") + e.what());
    }
    // 6: the language, its texts and the answers. The fonts stay loaded: the forms' canvases hold
    // them, and freeing them here would leave those pointing at freed fonts.
    select_language();
    apply_language_switch();
    load_texts_bin();
    create_answer_lists();
    // 7: the new group's profile.
    select_group_profile();
    // 8: the interface data of the style and a new surface cache.
    toolkit_surface_cache = std::make_unique<TSurfCache>();
    try {
        apply_interface_style(interface_style);
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Mods: the interface data: ") + e.what());
    }
    // 9, 10: the forms lay themselves out anew; the side choice and the multiplayer forms anew.
    reset_menu_layout_marks();
    if (main_menu_hooks.clear_titles_prepared) main_menu_hooks.clear_titles_prepared();
    recreate_side_choice();
    if (multiplayer_menu_hooks.recreate_forms) multiplayer_menu_hooks.recreate_forms();
    // 11, 12: the cursor and the desktop picture from the new data.
    load_cursor_pictures();
    if (TDesktopImg* picture = desktop_picture()) {
        picture->HideImage();
        picture->ShowImage(main_menu_picture);
    }
    return true;
}

namespace {

// The switch with the values already set; a refusal puts the previous values back.
bool switch_or_restore(const tmod_snapshot& previous) {
    if (apply_mod()) return true;
    // The league flags are not in the snapshot; they follow from its values, so they are computed
    // again once those are back. After a refusal the data still open belongs to the previous mod
    // and fits the restored values.
    previous.restore();
    update_league_allowed();
    return false;
}

}  // namespace

bool select_mod_by_name(const std::string& name) {
    const tmod_snapshot previous = tmod_snapshot::take();
    // Tested before the inis are read, so a mod whose own name is "Default" cannot be reached by
    // name.
    if (name == default_mod_row) {
        clear_active_mod();
        return switch_or_restore(previous);
    }
    for (const std::string& folder : mod_ini_folders()) {
        try {
            read_mod_ini(mod_ini_path(folder));
        } catch (const Exception&) {
            continue;
        }
        // The ini's values are already in the globals when the name matches; only the folder and
        // the flag are added. With two mods of one name, the first in listing order is taken.
        if (mod_name != name) continue;
        mod_folder_name = folder;
        mod_active = true;
        return switch_or_restore(previous);
    }
    // No ini matched, but the globals may now hold the values of the last one read, so the
    // previous ones go back. No data was opened, so nothing else needs undoing.
    previous.restore();
    return false;
}

bool select_mod_by_folder(const std::string& folder) {
    const tmod_snapshot previous = tmod_snapshot::take();
    if (folder.empty()) {
        clear_active_mod();
        return switch_or_restore(previous);
    }
    // The name may come from a peer: an installed mod's plain folder name only.
    if (!is_mod_folder_name(folder) || !platform::file_exists(mod_ini_path(folder))) return false;
    try {
        read_mod_ini(mod_ini_path(folder));
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Mods: ") + e.what());
        previous.restore();
        return false;
    }
    mod_folder_name = folder;
    mod_active = true;
    return switch_or_restore(previous);
}

void switch_to_server_mod(const std::string& folder) {
    // A refused switch ends here, so the join does not go on with another mod's data.
    if (!select_mod_by_folder(folder)) return;
    if (multiplayer_menu_hooks.join_after_mod_switch) multiplayer_menu_hooks.join_after_mod_switch();
}

// ---- installation ----

namespace {
struct tsaved_mods_hooks {
    bool installed = false;
    std::function<void(const std::string&)> switch_to_server_mod;
};
tsaved_mods_hooks saved_mods;
}  // namespace

void install_mods_form() {
    // A second call must do nothing: it would save switch_to_server_mod itself as the earlier
    // hook, and clear_mods_form could then no longer put the real one back.
    if (saved_mods.installed) return;
    saved_mods.installed = true;
    register_form_factory("TMods", [](TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                      const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TMods>(parent, left, top, width, height, name);
    });
    main_menu_hooks.chosen_mod = [](TDXForm* form) {
        auto* mods = dynamic_cast<TMods*>(form);
        return mods ? mods->SelectedMod : std::string();
    };
    main_menu_hooks.select_mod_by_name = [](const std::string& name) { select_mod_by_name(name); };
    saved_mods.switch_to_server_mod = client_hooks.switch_to_server_mod;
    client_hooks.switch_to_server_mod = switch_to_server_mod;
}

void clear_mods_form() {
    if (!saved_mods.installed) return;
    register_form_factory("TMods", nullptr);
    main_menu_hooks.chosen_mod = nullptr;
    main_menu_hooks.select_mod_by_name = nullptr;
    client_hooks.switch_to_server_mod = std::move(saved_mods.switch_to_server_mod);
    saved_mods = tsaved_mods_hooks{};
}

}  // namespace vnta
