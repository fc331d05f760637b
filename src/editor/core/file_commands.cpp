/*
 * Carries out the mission commands of the editor: a dialog's answer is turned into a start, an
 * empty map or a save, and then the window's controls are refreshed through editor_entries. Two
 * values are kept twice and must be moved in step. fog_mode is what saves write and the view
 * shows, while editor_state.map_fog_choice remembers the mission's own setting; random_seeds[22]
 * is the engine's face seed, editor_state.face_seed the editor's copy. Small guard objects restore
 * the timer and the fog when a command throws, and a failed start ends on an empty map.
 */
#include "editor/core/file_commands.hpp"

#include <exception>

#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "base/settings_tree.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/mission_folder.hpp"
#include "editor/core/mission_names.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "render/terrain_sectors.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "screen/game_screen.hpp"
#include "world/local_fog.hpp"
#include "world/mission_state.hpp"
#include "world/sim_globals.hpp"
#include "zuve/lexer.hpp"

namespace vnta::editor {

tfiledialogs file_dialogs;

namespace {

constexpr std::u16string_view box_caption = u"Vantorra Ed";
constexpr int32_t start_map_width = 60, start_map_height = 60;

// Runs an entry from a destructor: what it raises is logged, never thrown out of the unwinding.
void call_quietly(const std::function<void()>& entry) noexcept {
    try {
        call_entry(entry);
    } catch (const std::exception& error) {
        log_write(log_channel_crash, std::string("Editor: ") + error.what());
    } catch (...) {
        log_write(log_channel_crash, "Editor: unknown error");
    }
}

// The test-play timer stopped for a dialog and started again however the command ends.
class ttimerpause {
public:
    // If the stop entry throws here, the object was never constructed, so the destructor does not
    // run and the timer is not started again.
    ttimerpause() { call_entry(editor_entries.stop_test_timer); }
    ~ttimerpause() { call_quietly(editor_entries.start_test_timer); }
    ttimerpause(const ttimerpause&) = delete;
    ttimerpause& operator=(const ttimerpause&) = delete;
};

// The fog mode of the map options dialog for a save, the editing fog given back afterwards.
class tsavefog {
public:
    // The initialiser reads fog_mode before the body overwrites it. With an editing fog of 1 and a
    // map choice of 0, the save sees 0 and the destructor puts 1 back. A copy would restore the
    // fog a second time, hence the deleted copy operations.
    tsavefog() : saved_(fog_mode) { fog_mode = editor_state.map_fog_choice; }
    ~tsavefog() { fog_mode = saved_; }
    tsavefog(const tsavefog&) = delete;
    tsavefog& operator=(const tsavefog&) = delete;

private:
    uint8_t saved_;
};

// Writes editor_state.current_mission as it is now, so callers must have set the new mission
// first. The settings are opened on first need.
void store_last_map() {
    if (!editor_settings) open_editor_settings();
    editor_settings->WriteString("last_map", editor_state.current_mission);
}

// The fog the map options dialog shows is the mission's; editing goes on in the designer's fog.
void take_mission_fog() {
    // Must run after the start, while fog_mode still holds the mission's value, and the copy must
    // come before the overwrite. A mission with fog 0 leaves a choice of 0 and a fog_mode of 1
    // with the fog redrawn; one with fog 1 needs no redraw.
    editor_state.map_fog_choice = fog_mode;
    if (fog_mode == 1) return;
    fog_mode = 1;
    redraw_fog_all();
    save_grass_state();
}

void forget_ground_image() {
    render_dummy_ground();
    editor_state.ground_image_name.clear();
}

void empty_module_lists() {
    zuve_module_lists.modules.clear();
    zuve_module_lists.libraries.clear();
    call_entry(editor_entries.create_module_lists);
}

// After a start that failed on the way (the running game was ended already): the editor goes on
// as after its start-up, on an empty map with no mission.
void fall_back_to_empty_map() noexcept {
    try {
        editor_state.current_mission.clear();
        start_empty_map(start_map_width, start_map_height);
        editor_state.face_seed = random_seeds[22];
        ensure_face_seed(false);
        ground_image_chosen = false;
        forget_ground_image();
        request_view_redraw();
    } catch (const std::exception& error) {
        log_write(log_channel_crash, std::string("Editor: no empty map after a failed start: ") + error.what());
    }
    // These stand outside the try block, so the window is brought up to date even when the empty
    // map could not be made either.
    call_quietly(editor_entries.update_caption);
    call_quietly(editor_entries.update_map_controls);
    call_quietly(editor_entries.update_mode_menu);
}

// Runs a start of the game; when it fails the editor falls back to the empty map and the error
// goes on to the caller.
template <typename Start>
void start_or_fall_back(Start start) {
    try {
        start();
    } catch (...) {
        // The fallback is noexcept, so it cannot replace the error being handled, and the bare
        // throw passes on the same exception. The caller's steps after the start are skipped; a
        // mission that failed to start is therefore not stored as the last one.
        fall_back_to_empty_map();
        throw;
    }
}

void show_warning(std::u16string_view text) { platform::show_message_box(text, box_caption, platform::BoxKind::warning); }

// "&Open"'s new map after the dialog made a new mission folder (result 100).
void new_map_for_new_folder() {
    // The name field is disabled here because the open dialog has already made the folder and
    // current_mission names it.
    const std::optional<tnewmapchoice> chosen =
        file_dialogs.new_map ? file_dialogs.new_map(editor_state.current_mission, false) : std::nullopt;
    if (chosen) {
        close_game();
        if (map_is_big(chosen->width, chosen->height)) show_warning(big_map_warning());
        empty_module_lists();
        start_or_fall_back([&] { start_empty_map(chosen->width, chosen->height); });
        editor_state.face_seed = random_seeds[22];
        ensure_face_seed(false);
        // Fog 0 holds just for the save, so the new mission is stored with it; editing then goes
        // on in fog 1 while map_fog_choice keeps the 0. The face seed is settled before the save
        // for the same reason: the folder must not be written with seed 0.
        fog_mode = 0;
        save_mission_folder(editor_state.current_mission);
        store_last_map();
        forget_ground_image();
        editor_state.map_fog_choice = 0;
        fog_mode = 1;
        call_entry(editor_entries.update_map_controls);
        call_entry(editor_entries.update_mode_menu);
    }
    // Runs after a cancel too, when the old map is still there.
    request_view_redraw();
    call_entry(editor_entries.sync_scroll_bars);
    call_entry(editor_entries.refresh_unit_list);
}

void open_chosen_mission(const std::string& mission) {
    close_game();
    // Set before the start, since the steps after it read the name; a failed start clears it again
    // in the fallback.
    editor_state.current_mission = mission;
    start_or_fall_back([&] {
        if (the_game_screen)
            the_game_screen->StartMission(mission);
        else
            start_mission(mission);
    });
    editor_state.face_seed = random_seeds[22];
    // Unlike a new map, which is saved straight away, an opened mission has its replacement seed
    // only in memory, so the user is told to save.
    ensure_face_seed(true);
    request_view_redraw();
    store_last_map();
    if (!data_file_exists("Missions\\" + mission + "\\map.bin")) show_warning(no_map_bin_text);
    call_entry(editor_entries.update_map_controls);
    call_entry(editor_entries.update_mode_menu);
    call_entry(editor_entries.sync_scroll_bars);
    take_mission_fog();
    call_entry(editor_entries.refresh_unit_list);
}

}  // namespace

std::u16string big_map_warning() {
    return u"WARNING: The map is rather big (widht>120 or height>160), \n"
           u"so 'Export Bitmaps' might work ONLY under Windows NT or 2000. \n"
           u"Expect a crash under Windows 95/98 !";
}

std::u16string wizard_big_map_warning() {
    return u"WARNING: The map is rather big (width>120 or height>160), \r\n"
           u"so 'Export Bitmaps' might work ONLY under Windows NT or 2000. \r\n"
           u"Expect a crash under Windows 95/98 !";
}

// Both limits are exclusive: 120 by 160 is not big, 121 by 10 is.
bool map_is_big(int32_t width, int32_t height) { return width > 120 || height > 160; }

// Only the editor's copy is tested, so callers first load it from random_seeds[22]. Both copies
// are written at the end and stay equal.
void ensure_face_seed(bool show) {
    if (editor_state.face_seed != 0) return;
    const uint32_t saved = random_state();
    randomize_from_clock();
    int32_t seed = 0;
    for (int32_t attempt = 0; attempt < 64 && seed == 0; ++attempt) seed = random_draw(2147483647);
    if (seed == 0) seed = 1;  // cannot happen twice in a row from one generator; bounded anyway
    // Puts the general generator back where it was, so later draws do not depend on whether a seed
    // was needed.
    set_random_state(saved);
    editor_state.face_seed = static_cast<uint32_t>(seed);
    random_seeds[22] = static_cast<uint32_t>(seed);
    if (show)
        show_warning(u"Randomseed for faces changed from 0 to " + platform::utf8_to_utf16(std::to_string(seed)) +
                     u", please save your map.\nThis ensures that faces will be unique in all missions.");
}

void save_current_mission_as(const std::string& mission) {
    tsavefog fog;
    // The engine's value is replaced by the editor's copy, so the save carries the editor's seed
    // whatever random_seeds[22] has become in the meantime.
    random_seeds[22] = editor_state.face_seed;
    save_mission_folder(mission);
    if (editor_entries.save_script_modules) editor_entries.save_script_modules(mission);
    if (editor_entries.save_mission_colors) editor_entries.save_mission_colors(mission);
    call_entry(editor_entries.update_caption);
}

void save_mission_command() {
    if (editor_state.current_mission.empty()) return;
    save_current_mission_as(editor_state.current_mission);
}

void save_mission_as_command(bool copy) {
    ttimerpause pause;
    const std::optional<std::string> chosen = file_dialogs.save_as ? file_dialogs.save_as() : std::nullopt;
    if (!chosen) return;
    // The dialog's name passed its filter; a name that is still no mission folder is refused here.
    require_mission_name(*chosen);
    // The copy comes before the save: the save then writes the current state over the copied
    // files, and files it does not write still reach the new folder.
    if (!editor_state.current_mission.empty()) copy_mission_folder(editor_state.current_mission, *chosen);
    save_current_mission_as(*chosen);
    if (!copy) editor_state.current_mission = *chosen;
    // The save has already updated the caption, but before current_mission changed, so it is done
    // again.
    call_entry(editor_entries.update_caption);
    call_entry(editor_entries.after_edit);
}

void create_backup_command() {
    tsavefog fog;
    backup_mission(true);
}

void open_mission_command() {
    ttimerpause pause;
    std::string mission;
    const int32_t result = file_dialogs.open_mission ? file_dialogs.open_mission(mission) : 2;
    if (result == 1) {
        open_chosen_mission(mission);
    } else if (result == 100) {
        call_entry(editor_entries.stop_test_timer);  // the new-map dialog follows
        new_map_for_new_folder();
    }
    // Runs for each result, cancel included, whereas a cancelled save-as returns before it.
    call_entry(editor_entries.after_edit);
}

// A selected campaign save takes precedence over the current mission.
void restart_mission_command() {
    const bool campaign = !editor_state.campaign_save_name.empty();
    if (!campaign && editor_state.current_mission.empty()) return;  // nothing to start
    {
        // The inner block ends the pause as soon as the start is over, so the timer runs again
        // before the controls and the fog are handled.
        ttimerpause pause;
        close_game();
        start_or_fall_back([campaign] {
            if (campaign)
                restart_campaign_mission(editor_state.campaign_save_name, editor_state.campaign_save_mission);
            else
                start_mission(editor_state.current_mission);
        });
    }
    if (editor_state.edit_mode) {
        call_entry(editor_entries.update_map_controls);
        call_entry(editor_entries.update_mode_menu);
    }
    take_mission_fog();
    render_dummy_ground();
    request_view_redraw();
}

bool create_wizard_mission(std::string_view group, uint8_t campaign) {
    ttimerpause pause;
    const std::optional<tnewmapchoice> chosen =
        file_dialogs.new_map ? file_dialogs.new_map(editor_state.current_mission, true) : std::nullopt;
    bool created = false;
    if (chosen) {
        // The typed name becomes a folder: it passes the mission dialogs' filter, and a name that
        // is left empty makes nothing.
        const std::string name = filtered_mission_name(chosen->name);
        // A name that filters down to nothing is treated like a cancel: the running game stays
        // open and the result is false.
        if (!name.empty()) {
            close_game();
            // The group already ends in its separator or prefix, so the parts are simply joined:
            // "__RU\" and "Test" give "__RU\Test".
            const std::string mission = std::string(group) + name;
            require_mission_name(mission);
            editor_state.current_mission = mission;
            const std::filesystem::path folder = mission_disk_folder(mission);
            platform::create_folders(folder);
            if (map_is_big(chosen->width, chosen->height)) show_warning(wizard_big_map_warning());
            empty_module_lists();
            start_or_fall_back([&] { start_empty_map(chosen->width, chosen->height); });
            fog_mode = 0;
            editor_state.face_seed = random_seeds[22];
            ensure_face_seed(false);
            // Set between the start and the save, so that the saved mission carries the wizard's
            // number and not what the empty map started with.
            mission_campaign = campaign;
            save_mission_folder(mission);
            store_last_map();
            forget_ground_image();
            call_entry(editor_entries.update_map_controls);
            call_entry(editor_entries.update_mode_menu);
            editor_state.map_fog_choice = fog_mode;
            fog_mode = 1;
            // Only a missing profile is written; a folder that already has one keeps it.
            if (!platform::file_exists(platform::resolve_path(folder, "colors.txt")))
                platform::write_file_atomic(folder / "colors.txt", "begin\r\nend\r\n");
            created = true;
        }
    }
    request_view_redraw();
    call_entry(editor_entries.sync_scroll_bars);
    call_entry(editor_entries.refresh_unit_list);
    call_entry(editor_entries.update_caption);
    call_entry(editor_entries.after_edit);
    return created;
}

void install_file_commands() {
    editor_entries.check_face_seed = [] {
        editor_state.face_seed = random_seeds[22];
        ensure_face_seed(false);
    };
}

// With the hooks emptied, later commands take each dialog as cancelled.
void clear_file_commands() {
    editor_entries.check_face_seed = nullptr;
    file_dialogs = {};
}

}  // namespace vnta::editor
