#pragma once
// Multiplayer map descriptions: the map folders under "missions\_multiplayer", their game types,
// the description file of the chosen map and game type ("MultiDesc" + type + ".wri", or
// "CB_MultiDesc" + type + ".wri" in a league game) and the settings page built from it. Nothing
// here owns a control: the game room makes its labels and boxes from the entries below. Main
// thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace vnta {

inline constexpr int32_t map_setting_count = 30;
inline constexpr int32_t map_team_count = 8;      // teams 1..8; entry 0 holds the game-wide limits
inline constexpr int32_t map_position_count = 8;  // positions 1..8
inline constexpr int32_t listbox_max_items = 128;  // the settings message carries a signed byte

// A format error of a description file; the room shows its text as the set-up error.
class EMultiDescError : public Exception {
public:
    using Exception::Exception;
};

struct tmapteam {
    std::u16string name;
    int32_t minimum = -1;  // -1: no limit
    int32_t maximum = -1;
    std::array<bool, map_position_count + 1> positions{};  // allowed positions 1..8
    int32_t position_count = 0;
};

struct tmapposition {
    bool has_nations = false;
    std::u16string name;
    std::array<bool, 4> nations{};  // 1 American, 2 Arabian, 3 Russian
};

struct tmapsetting {
    int32_t value = 0;
    std::u16string off_text;
    std::u16string on_text;
};

enum class settingkind : uint8_t { checkbox, listbox };

// One setting of the settings page as the room shows it.
struct tsettingentry {
    int32_t index = 0;
    settingkind kind = settingkind::checkbox;
    std::u16string caption;             // the label
    std::vector<std::u16string> items;  // the box's list
    int32_t selected = 0;               // the box's chosen item
    std::vector<std::u16string> hints;  // per item (LISTBOX); CHECKBOX: the hint shown
    int32_t label_x = 0, label_y = 0;
    int32_t box_x = 0, box_y = 0;
};

// The sizes the settings page is laid out with: the "hint1" element of the "Servers" template,
// the options panel and the setting box.
struct tsettingslayout {
    int32_t left = 0;
    int32_t top = 0;
    int32_t panel_width = 600;
    int32_t panel_height = 300;
    int32_t box_height = 20;
};

struct tmapdescription {
    std::u16string game_name;
    std::u16string description;
    std::u16string rules;
    int32_t players_min = 0, players_max = 0;
    int32_t teams_min = 0, teams_max = 0;
    int32_t sides_per_team_min = 0, sides_per_team_max = 0;
    int32_t players_per_side_min = 0, players_per_side_max = 0;
    bool shared_vision_default = false;
    bool shared_vision_changeable = false;
    bool addcomp_button = false;
    bool can_spectate = false;
    bool random_nations = false;
    int32_t game_type = 0;
    int32_t highest_index = 0;
    std::array<tmapsetting, map_setting_count> settings{};
    int32_t team_count = 0;
    int32_t position_count = 0;
    int32_t position_entries = 0;
    int32_t total_players = 0;
    std::array<tmapteam, map_team_count + 1> Teams{};
    std::array<tmapposition, map_position_count + 1> Positions{};  // index 0 unused

    // The settings page, in file order.
    std::vector<tsettingentry> entries;
    // The description view: description + CR LF + rules.
    std::u16string view_text;
    // The file was found and read to its end.
    bool loaded = false;
    // The format error that ended the load (shown as the set-up error; Start stays blocked).
    std::u16string error;
};

// Sends lobby change 11 (setting index, value); the room connects it to the session.
using settingsender = std::function<void(int32_t index, int32_t value)>;

// The map folders of "missions\_multiplayer" through the mod's lists (the "_CB" pair in a league
// game), without names beginning "^". Raises Exception "No multiplayer maps. How do you want to
// play?" when none is left.
std::vector<std::string> build_map_list(bool league);
// The game types of a folder (raw names), from "CB_MultiDesc*.wri" or "MultiDesc*.wri". Raises
// Exception "Multiplayer: Missing map WRI ! - " + folder when there is none.
std::vector<std::string> list_game_types(std::string_view folder, bool league);
std::string first_game_type(std::string_view folder, bool league);
// The game-type box: the raw types and their translated names.
struct tgametypes {
    std::vector<std::string> raw;
    std::vector<std::u16string> shown;
};
tgametypes fill_game_types(std::string_view folder, bool league);

// Splits the host's map name at its last "\" into folder and game type; a name without "\" is a
// folder with an empty type. False (the description counts as missing) unless both are plain
// names without separators and the folder is one of `folders` (case ignored).
bool split_map_name(std::string_view map_name, const std::vector<std::string>& folders, std::string& folder,
                    std::string& type);
// The data name of the description file of a folder and type.
std::string map_description_file(std::string_view folder, std::string_view type, bool league);

// Empties the description to its state before a load (team 0 named text 843).
void reset_map_description(tmapdescription& d);
// Reads a description file's contents (UTF-16 with its byte-order mark) into `d`, laying out the
// settings page and sending each setting's default. Raises EMultiDescError on a format error.
void parse_map_description(tmapdescription& d, std::string_view bytes, std::string_view file_name,
                           const tsettingslayout& layout, const settingsender& send);
// The whole load for the map name the host chose: reset, checked path, language variant, parse.
// A missing file (or a refused name) leaves `loaded` false and no error; a format error is kept
// in `error` and the settings page is emptied. True when the description was read.
bool load_map_description(tmapdescription& d, std::string_view map_name, bool league,
                          const std::vector<std::string>& folders, const tsettingslayout& layout,
                          const settingsender& send);

// A CHECKBOX box change to item `chosen`: sends (index, 1 - chosen) and gives the new hint (the on
// text for item 0, else the off text).
std::u16string checkbox_changed(const tmapdescription& d, const tsettingentry& e, int32_t chosen,
                                const settingsender& send);
// A LISTBOX box change: sends (index, chosen).
void listbox_changed(const tsettingentry& e, int32_t chosen, const settingsender& send);

// The settings controls refreshed from the game's settings.
struct tsettingsrefresh {
    std::vector<std::u16string> captions;  // per entry: the caption shown
    bool random_positions = false;         // settings[27] > 0
    bool random_colours = false;           // settings[28] > 0
    bool shared_sides = false;             // settings[29] > 0
    bool league_mode_changed = false;      // the league box follows the game's flag: lobby change 8 with 0
    int32_t league_mode = 0;
    bool rebuild_sides = false;            // the side set-up runs again
};
// `random_colours_box`/`shared_sides_box` are the boxes' states before; `league_box` the league
// panel's mode index (league features on) or -1.
tsettingsrefresh refresh_settings_controls(const tmapdescription& d, const std::array<int32_t, 30>& settings,
                                           bool random_colours_box, bool shared_sides_box, int32_t league_box,
                                           bool league_game, bool joined);

}  // namespace vnta
