#pragma once
// The mission folder writer: a mission is stored as the folder "Missions\<group>\<name>\" of the
// chosen mod's data with its description, its world state in text and binary form (with the
// path-search nodes beside them) and the lists of its script modules and libraries, which the
// game and the server load with their mission loader. Beside it the backup tree
// "..\BackupData\Missions\" keeps the folder's last saved state ("BACKUP"), numbered versions
// ("Version 00" ...) and the last removed copy ("REMOVED").
//
// Every mission name passes require_mission_name first, so nothing is written outside
// "Missions\" or the backup tree. Each file of a save is written to a temporary file in its
// folder and renamed over the old one, so a failing save leaves the files it did not finish as
// they were. No Qt. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace vnta::editor {

// The on-disk folder of "Missions\" (local_data_path: below the chosen mod's folder), and that of
// one mission in it.
std::filesystem::path missions_disk_folder();
std::filesystem::path mission_disk_folder(std::string_view mission);
// The on-disk backup root "..\BackupData\Missions\", taken lexically from the data write root (the
// mod's folder, else the program folder) and never above the program folder: with a mod
// "mods\BackupData\Missions\", without one the program folder's "BackupData\Missions\".
std::filesystem::path backup_missions_folder();

// Writes the mission folder: "description.txt" and, unless `leave_map_out`, the world state into
// "map.txt" and "map.bin" (with "nodes.bin"), then "sources.txt" and, when the library list is not
// empty, "libarysources.txt" (an older one stays otherwise). With the map written and the fog
// mode not 0 the warning "Warning! Saved with open fog!" is shown. A folder that cannot be made
// raises "save_mission: Can't create " + the folder.
void save_mission(std::string_view mission, bool leave_map_out);
// The save of a mission folder: when the folder exists already, the current mission is backed up
// first ("BACKUP", backup_mission without numbering); then save_mission with the map.
void save_mission_folder(std::string_view mission);

// True when the group folder of the mission's path, below `root`, holds a folder named like its
// name part (letter case ignored).
bool mission_folder_exists(const std::filesystem::path& root, std::string_view mission);

// Backs up the current mission's folder into the backup tree: numbered, into a new "Version NN"
// (the highest number of the "Version " folders plus one, at least two digits; names whose rest is
// no number are ignored); else into "BACKUP", emptied first. Files only, each keeping its date.
// Nothing without a current mission.
void backup_mission(bool numbered);
// Moves the mission's files into its "REMOVED" folder of the backup tree (emptied first), then
// removes the emptied folder; a folder that cannot be removed (it keeps a sub-folder) raises
// EInOutError and its files stay moved.
void move_mission_to_removed(std::string_view mission);
// Copies the files (not the sub-folders) of one mission folder into another, made with its
// parents, each file keeping its date. Nothing when both name the same folder.
void copy_mission_folder(std::string_view from, std::string_view to);

}  // namespace vnta::editor
