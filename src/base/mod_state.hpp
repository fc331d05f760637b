#pragma once
// The active mod: detected from the command line ("mod" followed by the mod's folder name under
// "mods\"), described by its ini file "mods\" + folder + ".ini", and its name lists. Main thread
// only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

using NameList = std::vector<std::string>;  // as in pak.hpp

extern bool mod_active;                    // a mod is active
extern std::string mod_folder_name;        // the mod's folder name under "mods\" (a plain name)
extern std::string mod_name;               // key "Mod" of the mod's ini file
extern std::string mod_version_text;       // key "Mod_Ver"
extern double mod_version;                 // mod_version_text as a number
extern float mod_version_single;           // the same in single precision
extern std::string mod_video;              // key "ModVideo"
extern std::string mod_music;              // key "Mod_Music"
extern int32_t mod_version_align;          // key "Mod_Ver_Align"
extern int32_t credits_dark1, credits_dark2;      // keys "CreditsDark1", "CreditsDark2"
extern int32_t credits_change1, credits_change2;  // keys "CreditsChange1", "CreditsChange2"
extern std::string mod_required_version;   // key "Req_Ver"
// CRC-32 of the mod's "mod.vtp", 0 without one; the second word stays 0. Both go to peers.
extern uint32_t mod_pak_crc;
extern uint32_t mod_pak_crc2;
extern bool official_mod;                  // the official flag of the mod's pak

// Keep-only and leave-out lists of file listings: the lines of "allowlist.txt" and
// "disallowlist.txt" (only while a mod is active) and of "allowlist_CB.txt" and
// "disallowlist_CB.txt". Null when there is no list (no file, or an empty one).
extern std::unique_ptr<NameList> allow_list;
extern std::unique_ptr<NameList> disallow_list;
extern std::unique_ptr<NameList> allow_list_cb;
extern std::unique_ptr<NameList> disallow_list_cb;

// Defaults of the mod ini's keys.
inline constexpr std::string_view default_mod_version_text = "1";
inline constexpr std::string_view default_mod_name = "Unknown Name";
inline constexpr std::string_view default_mod_required_version = "1.09";

// True for a name that can stand for a mod folder: one plain path component (no separator, no
// "." or "..", no drive, no NUL), not empty.
bool is_mod_folder_name(std::string_view name);
// EPathError naming the value when it is not a mod folder name.
void require_mod_folder_name(std::string_view name);

// The mod's folder and ini file below the program folder.
std::filesystem::path mod_folder_path(std::string_view folder_name);
std::filesystem::path mod_ini_path(std::string_view folder_name);

// Reads the keys of section "Main" of a mod's ini file. A "Mod_Ver" that is not a decimal number
// is taken as "1" and logged (channel 1); it does not stop the start-up.
void read_mod_ini(const std::filesystem::path& ini_path);

// Clears mod_active; the first command-line word that is "mod" in lower case, when a word follows
// it, names the mod: mod_folder_name is set, its ini file read and mod_active set. The name must
// be a mod folder name (EPathError) whose folder exists below "mods\" (EPathError "mod NAME: no
// mod folder PATH"); on either error nothing is changed but mod_active cleared.
void detect_mod_switch();
// The same over the given words.
void detect_mod_switch(const std::vector<std::string>& words);

// Frees the list and fills it anew: from the data (through the data-file layer) when the data
// holds the file, else from the file in the mod's folder on disk; one item per line. No file, or
// an empty one, leaves it null.
void load_mod_name_list(std::string_view list_file_name, std::unique_ptr<NameList>& list);

// Every value above back to its start value (no mod).
void clear_mod_state();

}  // namespace vnta
