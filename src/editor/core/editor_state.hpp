#pragma once
// The editor's process-wide editing state beside its main window: the mode, the current layer and
// tool, the layers' visibility, the mission, the mod, the test settings and the start-up's window
// and sound settings. Every editor form and command reads or changes it. The engine's own copy of
// the edit mode is `editor_edit_mode` (world/game_globals.hpp), kept equal by set_edit_mode.
// Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::editor {

// The layers, numbered as the layer commands and the current-layer value number them.
enum editor_layer : int32_t {
    layer_height = 1,
    layer_terrain = 2,
    layer_grass = 3,
    layer_environment = 4,
    layer_units = 5,
    layer_info = 6,
    layer_water = 7,
};
inline constexpr int32_t layer_count = 7;
inline constexpr int32_t tool_count = 16;

struct teditorstate {
    bool edit_mode = false;   // on while editing, off while test-played (the first test-play pass turns it on)
    bool edit_wanted = true;  // the user asked for edit mode
    int32_t current_layer = layer_terrain;
    std::array<bool, layer_count + 1> layer_visible{};  // [1..7]
    int32_t current_tool = 1;
    // The mission, relative to "Missions": group folder, a backslash and the mission folder; empty
    // when none is loaded.
    std::string current_mission;
    std::string selected_mod;  // the mod's short name; empty until one is chosen
    bool mod_selected = false;
    int32_t difficulty = 2;               // 1 easy, 2 medium, 3 hard
    std::string campaign_letters = "Am";  // "Am", "Ar" or "Ru"
    std::string export_folder;            // the bitmap exports' folder (UTF-8)
    int32_t autosave_time = 0;            // seconds of game time between test play's autosaves; 0 off
    bool show_measure_editor = false;
    bool show_measure_game = false;
    bool test_timer_running = false;
    bool restore_maximised = true;  // the main window's state to restore when test play ends
    int32_t last_autosave_tick = 0;
    // The window items' checks as the settings left them.
    bool win_grass = false, win_configs = false, win_develop = false, win_zuve = false, win_debug = false,
         win_minimap = true;
    // The start-up's settings: the game window (windowed, its size) and the sound.
    bool windowed = true;
    int32_t game_width = 1024;
    int32_t game_height = 768;
    bool sound_off = false;
    // The mission files: the editor's copy of the mission's face seed (random stream 22), the fog
    // mode the map options dialog chose for saves, the campaign save chosen for test play (its
    // name, empty for none, and mission number), which "&Restart" starts, and the file name of an
    // imported ground image (empty for none).
    uint32_t face_seed = 0;
    uint8_t map_fog_choice = 0;
    std::string campaign_save_name;
    int32_t campaign_save_mission = 0;
    std::string ground_image_name;
};
extern teditorstate editor_state;

// Every value back to its start value (the main window's creation; tests).
void reset_editor_state();
// Edit mode on or off, in the state and in the engine's copy.
void set_edit_mode(bool on);

// The start-up's switches (arguments beginning with "-"), letter by letter after the dash: "1" a
// game screen of 800 x 600, "2" 1024 x 768, "F"/"f" a full-screen game window, "W"/"w" a window,
// "S"/"s" no sound; other letters and arguments without a dash change nothing.
void read_editor_switches(const std::vector<std::string>& arguments, teditorstate& state);
// The interface style the game screen of that width takes in the editor: 4 at 800 pixels, else
// the style the definitions set (`current`).
int32_t editor_interface_style(int32_t game_width, int32_t current);

// The main window's caption: " Vantorra Ed v" + version + " - [" + "Mod: " + short name + " " (or
// "Mod: None ") + "Profile: " + profile + " - " + campaign letters + " " + "easy"/"medium"/"hard"
// + ": " + the Missions folder + the mission + "]", or + ": No Map Loaded]" without a mission.
std::u16string editor_caption(const teditorstate& state, std::string_view version, std::u16string_view profile_path,
                              std::string_view missions_folder);

// The main window's settings (subtree "Editor"): read at its creation, five written at its close
// (export_bitmaps_path, last_map, game_difficulty, akt_camp, profile). Missing or malformed values
// give the defaults.
void read_main_window_settings(teditorstate& state);
void write_main_window_settings(const teditorstate& state);

// A scan of every hex of the map: some hex is selected, every hex is (both false without a map).
struct tselectionscan {
    bool some_selected = false;
    bool all_selected = false;
};
tselectionscan scan_hex_selection();

// The error bar under the map view: the last refusal of a placement check, blinking red ten
// times. `step` is one 500 ms tick over the engine's shared text (`last_placement_error`), which
// holds "nil" once the bar has taken it.
struct terrorbar {
    std::string last_error;  // shown; empty for none
    int32_t blinks = 0;
    bool red = false;  // the bar's colour: red, else the button face colour
    void step(std::string& shared_text);
    std::string text() const;  // "Last Error: " + the error, or "Last Error: None"
};

}  // namespace vnta::editor
