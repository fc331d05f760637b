/*
 * Holds the one global editing state and the functions that fill it, store it and derive texts
 * from it. Start values come from reset_editor_state, after which switches and stored settings
 * overwrite single fields. The hex scan and the error bar stand apart: one reads the map, the
 * other keeps its own small state from tick to tick.
 */
#include "editor/core/editor_state.hpp"

#include "base/settings_tree.hpp"
#include "platform/text_encoding.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"

namespace vnta::editor {

teditorstate editor_state;

// A fresh teditorstate has every layer hidden, so the loop makes 1 to 6 visible and leaves water
// off. The engine's copy is cleared too, to match edit_mode's default.
void reset_editor_state() {
    editor_state = teditorstate{};
    for (int32_t layer = 1; layer <= layer_count; ++layer) editor_state.layer_visible[layer] = layer != layer_water;
    editor_edit_mode = false;
}

void set_edit_mode(bool on) {
    editor_state.edit_mode = on;
    editor_edit_mode = on;
}

// Letters can be combined and later ones win: "-1fs" gives 800 x 600, full screen and no sound,
// while "-fw" ends up windowed. A lone "-" does nothing.
void read_editor_switches(const std::vector<std::string>& arguments, teditorstate& state) {
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument[0] != '-') continue;
        for (size_t k = 1; k < argument.size(); ++k) {
            switch (argument[k]) {
                case '1':
                    state.game_width = 800;
                    state.game_height = 600;
                    break;
                case '2':
                    state.game_width = 1024;
                    state.game_height = 768;
                    break;
                case 'F':
                case 'f': state.windowed = false; break;
                case 'W':
                case 'w': state.windowed = true; break;
                case 'S':
                case 's': state.sound_off = true; break;
                default: break;
            }
        }
    }
}

int32_t editor_interface_style(int32_t game_width, int32_t current) { return game_width == 800 ? 4 : current; }

// With version "1.0", no mod, profile "P", "Am", difficulty 2 and no mission this gives " Vantorra
// Ed v1.0 - [Mod: None Profile: P - Am medium: No Map Loaded]". Any other difficulty than 1 to 3
// adds no word.
std::u16string editor_caption(const teditorstate& state, std::string_view version, std::u16string_view profile_path,
                              std::string_view missions_folder) {
    std::u16string text = u" Vantorra Ed v" + platform::utf8_to_utf16(version) + u" - [";
    text += state.selected_mod.empty() ? u"Mod: None " : u"Mod: " + platform::utf8_to_utf16(state.selected_mod) + u" ";
    text += u"Profile: ";
    text += profile_path;
    text += u" - " + platform::ansi_to_wide(state.campaign_letters) + u" ";
    switch (state.difficulty) {
        case 1: text += u"easy"; break;
        case 2: text += u"medium"; break;
        case 3: text += u"hard"; break;
        default: break;
    }
    if (state.current_mission.empty()) return text + u": No Map Loaded]";
    return text + u": " + platform::utf8_to_utf16(missions_folder) + platform::ansi_to_wide(state.current_mission) +
           u"]";
}

void read_main_window_settings(teditorstate& state) {
    if (!editor_settings) open_editor_settings();
    const TRegTree& s = *editor_settings;
    state.win_grass = s.ReadBool("IWinGrass", false);
    state.win_configs = s.ReadBool("IWinConfigs", false);
    state.win_develop = s.ReadBool("IWinDevelop", false);
    state.win_zuve = s.ReadBool("IWinZuve", false);
    state.win_debug = s.ReadBool("IWinDebug", false);
    state.win_minimap = s.ReadBool("IWinMiniMap", true);
    state.export_folder = platform::utf16_to_utf8(s.ReadStringW("export_bitmaps_path", u""));
    state.show_measure_editor = s.ReadBool("show_measure_editor", false);
    state.show_measure_game = s.ReadBool("show_measure_game", false);
    state.autosave_time = s.ReadInteger("autosavetime", 0);
    // A missing difficulty keeps the value already in the state, whereas missing campaign letters
    // become "Am" whatever the state held.
    state.difficulty = s.ReadInteger("game_difficulty", state.difficulty);
    state.campaign_letters = s.ReadString("akt_camp", "Am");
}

// The last map and the profile are only written here; read_main_window_settings does not load
// them.
void write_main_window_settings(const teditorstate& state) {
    if (!editor_settings) open_editor_settings();
    TRegTree& s = *editor_settings;
    s.WriteStringW("export_bitmaps_path", platform::utf8_to_utf16(state.export_folder));
    s.WriteString("last_map", state.current_mission);
    s.WriteInteger("game_difficulty", state.difficulty);
    s.WriteString("akt_camp", state.campaign_letters);
    s.WriteStringW("profile", current_profile_path());
}

tselectionscan scan_hex_selection() {
    tselectionscan scan;
    if (!map_geometry) return scan;
    bool every = true, any = false;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y) {
        // A row without hexes may be null and is skipped. Other rows are indexed by the column
        // number itself, from the first to the last column inclusive.
        const thex* row = map_geometry->hex_rows[static_cast<size_t>(y)];
        if (!row) continue;
        for (int32_t x = map_geometry->hex_first_col[static_cast<size_t>(y)];
             x <= map_geometry->hex_last_col[static_cast<size_t>(y)]; ++x) {
            if (row[x].selection != 0)
                any = true;
            else
                every = false;
        }
    }
    scan.some_selected = any;
    // Without any hex visited, every is still true, so any is needed to keep an empty map from
    // counting as fully selected.
    scan.all_selected = any && every;
    return scan;
}

// New text is taken over and replaced by "nil", which tells the next tick that nothing new has
// come; without that mark each tick would restart the blinking. An empty text clears the bar.
void terrorbar::step(std::string& shared_text) {
    if (!shared_text.empty() && shared_text != "nil") {
        last_error = shared_text;
        red = false;
        blinks = 0;
        shared_text = "nil";
    } else if (shared_text.empty()) {
        last_error.clear();
        red = false;
        blinks = 0;
    }
    // The first toggle falls in the same tick that takes the text, so red is on after tick 1. Ten
    // toggles are an even number, so the bar ends not red while the error text stays.
    if (!last_error.empty() && blinks < 10) {
        red = !red;
        ++blinks;
    }
}

std::string terrorbar::text() const { return "Last Error: " + (last_error.empty() ? std::string("None") : last_error); }

}  // namespace vnta::editor
