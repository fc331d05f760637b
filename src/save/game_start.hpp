#pragma once
// Starting and ending games: the program's game set-up (init_game), the ways a game begins (a
// mission from its folder, a saved game, a campaign mission, a multiplayer mission), the resets
// that make a fresh world out of the previous one, the common start of a loaded game
// (begin_game), its end (close_game) and the two restarts. The tick's end-of-mission check and
// its action are in sim/mission_end.hpp; install_game_start_hooks gives them the campaign save of
// a won mission and close_game.
//
// What a start asks of the screens, sounds and the saved-game loader comes through
// game_start_hooks; every hook may be empty (the server and the headless runner). Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vnta {

// A start is running.
extern bool starting_game;
// Set by the script's ChangeMap with the mission that follows and the campaign save it continues;
// cleared by begin_game.
extern bool map_change_pending;
extern std::string next_mission_name;
extern std::string pending_campaign_save_name;
// The campaign-state file that begin_game reads into slot 0 (a native path, or a data name: a
// saved game's input file in its pack, a campaign's start definitions), and the one a won mission
// played on its own writes (a native path); empty for none.
extern std::string campaign_state_file;
extern std::string campaign_output_file;
// The number (1 and up) of the campaign mission being played, and its kind from the campaign's
// mission table.
extern int32_t campaign_mission_number;
extern int32_t mission_kind;

struct tgamestarthooks {
    // init_game: the game's pictures, the minimap and cursor windows, the view window, the effect
    // options and the explosion sound lists.
    std::function<void()> init_presentation;
    // prepare_game: the interface's per-game lists, fog objects, map effects, unit groups, sounds
    // and speech, music and the script debugger's view.
    std::function<void()> prepare_presentation;
    // clear_game_effects: projectiles, explosions, water ambience and laser beams.
    std::function<void()> clear_game_effects;
    // begin_game: the ground drawing mode, the selection, terrain heights, the per-side interface
    // lists, the minimap, the view effects and a redraw.
    std::function<void()> begin_presentation;
    // A scenario area whose name begins "#SND#" plays the sound "Effects\Nature\" + the rest.
    std::function<void(int32_t area, const std::string& sound)> area_sound;
    // close_game: sounds, speech, unit groups, the map view's data, explosions, area sounds and the
    // in-game screen's close.
    std::function<void()> close_presentation;
    // The loading screen's three lines (mission title, coordinates, briefing) when it holds a
    // mission title; false without one (and without a loading screen).
    std::function<bool(std::array<std::u16string, 3>& lines)> loading_screen_lines;
    // The saved-game loader (load_saved_game, installed by install_game_start_hooks): the save's
    // name and whether its pack is linked into the base game's paks.
    std::function<void(const std::string& name, bool pack_exists)> load_saved_game;
    // The editor's: the end of close_game (after close_presentation), the end of every mission,
    // campaign and saved-game start, and the end of start_empty_map. Empty in the game, the server
    // and the headless runner.
    std::function<void()> game_closed;
    std::function<void()> mission_loaded;
    std::function<void()> empty_map_started;
};
extern tgamestarthooks game_start_hooks;

// Installs the end-of-mission hooks that reach this layer (the campaign part of a won mission and
// close_game); init_game_state calls it.
void install_game_start_hooks();

void init_game();
void prepare_game();
void reset_after_load();
void clear_game_effects();
void begin_game();
void close_game();

void start_mission(std::string_view path);
void start_saved_game(std::string_view name);
// Raises an error, starting nothing, for a save file that matches no listed campaign save.
void start_campaign(std::string_view save_file, int32_t mission, bool keep_mission);
// The multiplayer session's mission: its map path (a plain relative name, at most one sub-folder
// below "_Multiplayer\"), its seed and the local player's side come from the session.
struct tmultistart {
    std::string map_path;
    int32_t seed = 0;
    uint8_t side = 0;
};
extern std::function<tmultistart()> multiplayer_start_hook;
void start_multiplayer_mission();
// The session's game definition to log channel 7.
void DumpMultiDef();

void restart_mission();
void restart_campaign_mission(std::string_view save_name, int32_t mission);
void restart_from_temp_save();

// A map is loaded (close_game does nothing without one).
bool game_map_loaded();

// The editor's new empty map: the running game becomes a fresh world of width x height hexes with
// tick 0, fog mode 2 (all visible), side 0 and no ground image of its own (the map view's game
// start frees one no world chose); the screen sectors are rebuilt (screen_sectors_hook), the game
// begins and game_start_hooks.empty_map_started runs. A size create_map refuses raises its error.
void start_empty_map(int32_t width, int32_t height);

}  // namespace vnta
