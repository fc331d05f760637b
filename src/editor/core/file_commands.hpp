#pragma once
// The commands of the menu "&Files" that open, create, save, copy, back up and restart missions,
// the face seed's check, and the new-mission wizard's creation of a mission. The main window's
// slots and the wizard run them; the dialogs they show (open mission, save as, new map) come
// through file_dialogs, which the Qt forms install and tests script (an empty hook answers
// cancel). The main window's and the other parts' steps come through editor_entries.
//
// Every command that shows a dialog stops the test-play timer and starts it again afterwards, and
// every save gives the fog mode back, whatever fails on the way (the error still reaches the
// caller, which shows it). No Qt. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vnta::editor {

// The new-map dialog's answer: the size in hexes and the short name (when its field was enabled).
struct tnewmapchoice {
    int32_t width = 60;
    int32_t height = 80;
    std::u16string name;
};

struct tfiledialogs {
    // TFOpenMission, modal: 1 with the chosen mission in `mission`, 100 when it made a new mission
    // folder (the editor's current mission names it then), 2 for cancel.
    std::function<int32_t(std::string& mission)> open_mission;
    // TFSaveAs, modal: the new mission name on "&Save", nothing for cancel.
    std::function<std::optional<std::string>()> save_as;
    // TFNewMap, modal, with `name` in its name field, which is enabled when `name_enabled`: the
    // size (and name) on OK, nothing for cancel.
    std::function<std::optional<tnewmapchoice>(const std::string& name, bool name_enabled)> new_map;
};
extern tfiledialogs file_dialogs;

// The texts the commands show.
inline constexpr std::u16string_view no_map_bin_text = u"There is NO map.bin ! Please SAVE YOUR MAP NOW !!!";
// The big-map warning of "&Open"'s new map (three lines) and of the wizard (its lines joined by
// CR LF); shown when the width is above 120 hexes or the height above 160 rows.
std::u16string big_map_warning();
std::u16string wizard_big_map_warning();
bool map_is_big(int32_t width, int32_t height);

// When the editor's face seed is 0: a random one of 1 .. 2147483646 drawn from the general
// generator after randomising it (its state put back afterwards) becomes the editor's copy and the
// engine's stream-22 state; with `show`, "Randomseed for faces changed from 0 to " + the number +
// ", please save your map." + a line break + "This ensures that faces will be unique in all
// missions.". A drawn 0 is drawn again: 0 is the seed that means none.
void ensure_face_seed(bool show);

// The common part of the saves: the mission folder written under `mission` with the fog mode of
// the map options dialog and the editor's face seed, the script modules and the colour profile
// saved into it, the caption updated; the fog mode is given back.
void save_current_mission_as(const std::string& mission);

// "&Save": the current mission saved under its own name (nothing without one).
void save_mission_command();
// "Save &As" (`copy` false) and "Save a Cop&y" (`copy` true): the save-as dialog's name; the
// current mission's files copied there, then saved there; "Save &As" makes it the current mission.
void save_mission_as_command(bool copy);
// "Create &Backup": a numbered backup of the current mission, written with the fog mode of the map
// options dialog.
void create_backup_command();
// "&Open": the open-mission dialog; its mission started (1) or, after it made a new mission
// folder (100), the new-map dialog and a new empty map saved into that folder.
void open_mission_command();
// "&Restart": the selected campaign save started at its mission, else the current mission again.
void restart_mission_command();

// The new-mission wizard's "Ok" for a new mission of a group ("__AM\", "__AR\", "__RU\",
// "_Multiplayer\") with its campaign number (1, 2, 3, 0): the new-map dialog with the current
// mission's name in its enabled field; on OK a new empty map of its size saved as the mission
// group + the dialog's (filtered) name, with an empty colour profile when the folder has none.
// False when the dialog was cancelled (nothing is made).
bool create_wizard_mission(std::string_view group, uint8_t campaign);

// The file commands' entries: the start-up's face-seed check (editor_entries.check_face_seed).
void install_file_commands();
void clear_file_commands();

}  // namespace vnta::editor
