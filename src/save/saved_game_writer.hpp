#pragma once
// Writing saved games. A save is one pak ("savepak", not compressed, scrambled) in the current
// profile's "GameSaves\" folder, or "TempSaves\" for a name that begins with "@": every file of the
// save is first written into the working folder "temp\" beside it, then the folder is packed into
// name + ".vtp" and deleted. While a quick-restart save "___tmp" exists (restart_save_available),
// every save in "GameSaves" carries a copy of it in its "QuickSave" folder.
//
// Saves are exchanged between players, so the save name must be a plain file name; the files of
// a save are read back by save/saved_game_loader.hpp. Main thread only.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace vnta {

// The game was paused when it was saved (written as GAMEWASPAUSED; set again by a load).
extern bool game_was_paused;

// The files of a quick-restart state, copied into a save's "QuickSave" folder and back.
inline constexpr std::array<std::string_view, 7> quick_save_files = {
    "description.txt", "input.txt", "zuve.txt", "map.bin", "nodes.bin", "unit_idents.txt", "dialogs.bin"};

// The data name of the current profile's folder `sub` ("GameSaves", "TempSaves"), with a
// trailing backslash: "UserProfiles\" + profile + "\" + sub + "\". EPathError without a profile.
std::string profile_save_folder(std::string_view sub);

// Writes the save `name` (a plain file name; "AutoSave", "___tmp", "___interrupt", "@" + name or
// any other) with an optional preview picture, which is moved into the save. True when the save
// was written; false when any step failed, and then the previous pack of that name is unchanged.
bool WriteSaveGame(std::string_view name, std::string_view preview = {});

// `unit_idents.txt`: "UNIT_IDENTIFIERS", one indented line per identifier with its unit number,
// "END_OF_UNIT_IDENTIFIERS".
void write_unit_identifiers(const std::filesystem::path& path);

// Folder operations of the writer. force_directories creates a folder and its parents: true when
// it exists afterwards; an empty path, a path of fewer than three characters or an existing folder
// count as success at once.
bool directory_exists(const std::filesystem::path& path);
bool force_directories(const std::filesystem::path& path);

// Packs a folder into the pak at `pak_path` (without ".vtp") as a save is packed, entry names
// relative to the folder. The pak is written beside the old one and replaces it only on success;
// false when anything could not be packed.
bool pack_save_folder(const std::filesystem::path& folder, const std::filesystem::path& pak_path);

}  // namespace vnta
