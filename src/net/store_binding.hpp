#pragma once
// The binding of the store wrapper library: the outside library that wraps the storefront's client
// and gives the game the player's store name and achievements. It lies beside the program file as
// "libVTSteam.so" and exports 14 plain C functions (zero-terminated 8-bit texts). The game program
// binds it at its start, before its main program; the editor and the server bind nothing.
//
// A library that cannot be loaded ends the program ("Cannot load VTSteam.dll"). Each export is
// looked up by its name and may be absent; a call whose function is absent gives its neutral
// result (false, an empty text, -1). The store is active only when VTSteam_Init is there and
// answers 1; then the game's two callbacks are registered (kind 0: the achievements are read, the
// number of current players asked for and read; kind 1: that number is read). The library must
// call them from inside VTSteam_RunCallbacks, which the per-frame step calls on the main thread;
// a call from anywhere else is ignored. What the library returns is outside input: the user name
// is read up to 256 bytes.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "net/achievements.hpp"

namespace vnta {

inline constexpr const char* store_library_file = "libVTSteam.so";
inline constexpr const char* store_library_missing = "Cannot load VTSteam.dll";
inline constexpr size_t store_user_name_max = 256;

// The folder of the program file + "libVTSteam.so".
std::filesystem::path store_library_path();

// The store answered VTSteam_Init with 1; cleared at the end of the run.
extern bool steam_active;
// The number of current players last read, in decimal ("-1" without the library's function).
extern std::string current_players_text;
// The achievement manager of the run, made by the binding.
extern std::unique_ptr<TAchManager> achievement_manager;

// Loads the library (the fatal exit when it cannot), binds its 14 exports, asks VTSteam_Init and,
// when active, registers the two callbacks; makes the achievement manager (ACHCLEAR read now) and
// installs it as the scripts' "SetAchievement".
void bind_steam_library(const std::filesystem::path& path);
// Once per frame: while active, VTSteam_RunCallbacks, then the manager's pending work.
void steam_per_frame();
// The store's name of the player (UTF-8 decoded); empty when the function is absent or gives null.
std::u16string steam_user_name();
// The three achievement calls; false (and a locked state) when the function is absent.
bool steam_get_achievement(const std::string& id, bool& unlocked);
bool steam_set_achievement(const std::string& id);
bool steam_clear_achievement(const std::string& id);
// VTSteam_GetNumberOfCurrentPlayers (-1 when absent) into current_players_text; returns it.
int32_t read_current_players();
// The end of the run: while active, inactive and VTSteam_Shutdown; the players text cleared; the
// manager and its script hook gone, the library released.
void unbind_steam_library();

}  // namespace vnta
