#pragma once
// Starting and changing games from the in-game screen: every start shows the loading form with
// the texts of its kind, prepares the screen and the program's game state, lets the core load
// and begin the game (save/game_start.hpp), then fits the screen to the game (the interface style
// from the display width and the player's nation). The start methods themselves are
// TGameScreen's (screen/game_screen.hpp); this file holds their parts that need no screen and
// the hooks they reach other screens through. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/unicode_string_list.hpp"

namespace vnta {

struct tcampsave;

// What the starts reach in the menus, the layout and the sounds; each empty until installed (the
// step is skipped).
struct tgamestartscreenhooks {
    // The loading form: shown with a picture key and the three texts (name, coordinate, briefing;
    // empty for the plain form), and hidden.
    std::function<void(const std::string& picture_key, const std::u16string& name, const std::u16string& coordinate,
                       const std::u16string& briefing)>
        show_loading;
    std::function<void()> hide_loading;
    // The side's templates after a change of interface style (image sizes, templates, components).
    std::function<void()> reload_side_templates;
    // The screen's skin and layout for an interface style.
    std::function<void(int32_t style)> load_skin;
    // The music reset of a start (a track set and the music state 5 go back to state 0).
    std::function<void()> reset_music;
    // The minimap's scale for the loaded map.
    std::function<void()> recompute_minimap_scale;
    // The player's nation (1 American, 2 Arabian, 3 Russian); nil: from the session in
    // multiplayer, else American.
    std::function<int32_t()> player_nation;
};
extern tgamestartscreenhooks game_start_screen_hooks;

// init_game has run: the first start of the program runs it (tests set it to leave it out).
extern bool game_set_up;

// The mission texts of a campaign header: the lines 1, 5 and 3 after the key line.
struct tcampaignheader {
    std::u16string name;
    std::u16string coordinate;
    std::u16string briefing;
};
// The header of `key` in the lines: the first line equal to the key ignoring case; all three
// empty when the key is missing (lines past the end are empty).
tcampaignheader find_campaign_header(const TUnicodeStringList& lines, std::u16string_view key);
// The same from "Campaigns\Headers.wri" (its language variant); empty texts without the file.
tcampaignheader read_campaign_header(std::string_view key);

// The keys of a campaign's loading form: the picture key prefix + code and the header key
// "__" + prefix + "\" + code, both with "_cont" when continued.
struct tcampaignloadingkeys {
    std::string picture_key;
    std::string header_key;
};
tcampaignloadingkeys campaign_loading_keys(std::string_view prefix, std::string_view code, bool continued);
// The interface style of a picture key: 1, 2 or 3 for "AM", "RU" or "AR" at its start (any
// case), 0 for any other.
int32_t picture_key_style(std::string_view picture_key);
// The mission code of a campaign save for an answer (0 counts as 1): the map of the mission that
// follows it; "01" without a save or a mission.
std::string campaign_mission_code(const tcampsave* save, int32_t answer);

// The interface style of a start: 7 for a display 640 wide, 4 for 800, else 1; + 2 for nation
// 2, + 1 for nation 3.
int32_t start_interface_style(int32_t width, int32_t nation);

// What the loading form of a saved game shows, from the save's description.
struct tsavedgameloading {
    bool campaign = false;
    std::string campaign_code;
    std::string campaign_save;  // without ".txt"
    int32_t answer = 1;
    bool continued = false;  // the mission word holds "_cont"
};
// Reads a save's description; a description the loader refuses (cut short before END_OF_SAVE,
// an unknown campaign, a name that is no plain relative name) raises Exception "Save corrupted!".
tsavedgameloading read_saved_game_loading(std::string description);

}  // namespace vnta
