/*
 * Starts the in-game screen's games in three stages: show the loading form, ready the program,
 * then let the core load the game and fit the screen to it. The public starts run their loading
 * step, PrepareStart, one core call and FinishStart in that order. The free functions work out
 * what the campaign form shows from a save, an answer and the campaign tables. The interface
 * style, the multiplayer flag and the loaded campaign are globals these steps share, so their
 * order matters.
 */
#include "screen/game_starts.hpp"

#include <algorithm>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "gfx/change_list.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/error.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "save/campaign.hpp"
#include "save/game_start.hpp"
#include "save/saved_game_loader.hpp"
#include "save/saved_game_writer.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_window.hpp"
#include "sim/game_strings.hpp"
#include "ui/screen_modes.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_templates.hpp"
#include "video/video_sequence.hpp"
#include "world/definition_loader.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"

namespace vnta {

tgamestartscreenhooks game_start_screen_hooks;

bool game_set_up = false;

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && platform::iequals_ascii(text.substr(0, start.size()), start);
}

}  // namespace

tcampaignheader find_campaign_header(const TUnicodeStringList& lines, std::u16string_view key) {
    tcampaignheader header;
    const int32_t at = lines.IndexOfText(key);
    if (at < 0) return header;
    auto line = [&lines, at](int32_t k) {
        return at + k < lines.Count() ? lines.GetString(at + k) : std::u16string();
    };
    header.name = line(1);
    header.coordinate = line(5);
    header.briefing = line(3);
    return header;
}

tcampaignheader read_campaign_header(std::string_view key) {
    TUnicodeStringList lines;
    try {
        lines.LoadFromFile(resolve_data_path("Campaigns\\Headers.wri"));
    } catch (const Exception&) {
        return {};
    }
    return find_campaign_header(lines, platform::utf8_to_utf16(key));
}

// Prefix "Am" and code "05", continued, give the picture key "Am05_cont" and the header key
// "__Am\05_cont".
tcampaignloadingkeys campaign_loading_keys(std::string_view prefix, std::string_view code, bool continued) {
    tcampaignloadingkeys keys{std::string(prefix) + std::string(code),
                              "__" + std::string(prefix) + "\\" + std::string(code)};
    if (continued) {
        keys.picture_key += "_cont";
        keys.header_key += "_cont";
    }
    return keys;
}

int32_t picture_key_style(std::string_view picture_key) {
    if (starts_with_ignoring_case(picture_key, "AM")) return 1;
    if (starts_with_ignoring_case(picture_key, "RU")) return 2;
    if (starts_with_ignoring_case(picture_key, "AR")) return 3;
    return 0;
}

std::string campaign_mission_code(const tcampsave* save, int32_t answer) {
    if (!save) return "01";
    const int32_t mission = campaign_next_mission(*save, answer == 0 ? 1 : answer);
    // The range is checked before the table is indexed; a next mission outside
    // 0..campaign_last_mission falls back to "01", as does one whose map is empty.
    if (mission < 0 || mission > campaign_last_mission) return "01";
    const std::string& map = campaign.missions[static_cast<size_t>(mission)].map;
    return map.empty() ? "01" : map;
}

// Nations and styles number the sides differently: nation 2 has the third style of a width, nation
// 3 the second. At 800 wide, nation 2 gives 4 + 2 = 6 and nation 3 gives 4 + 1 = 5. Widths other
// than 640 and 800 share the styles from 1.
int32_t start_interface_style(int32_t width, int32_t nation) {
    int32_t style = width == 640 ? 7 : width == 800 ? 4 : 1;
    if (nation == 2) style += 2;
    if (nation == 3) style += 1;
    return style;
}

tsavedgameloading read_saved_game_loading(std::string description) {
    tsavedescription d;
    try {
        d = parse_save_description(std::move(description));
    } catch (const Exception&) {
        throw Exception("Save corrupted!");
    }
    tsavedgameloading loading;
    loading.campaign = d.campaign;
    loading.campaign_code = d.campaign_code;
    loading.campaign_save = d.campaign_save;
    loading.answer = d.answer;
    loading.continued = d.mission.find("_cont") != std::string::npos;
    return loading;
}

// ---- the screen's starts ----

void TGameScreen::ShowCampaignLoading(tcampsave* save, int32_t answer, bool continued) {
    if (answer == 0) answer = 1;
    const std::string code = campaign_mission_code(save, answer);
    const std::string prefix = campaign_code.empty() ? std::string("Am") : campaign_code;
    const tcampaignloadingkeys keys = campaign_loading_keys(prefix, code, continued);
    const tcampaignheader header = read_campaign_header(keys.header_key);
    // The side's templates are reloaded before the form appears. The style set here is 1, 2 or 3
    // whatever the display's width; FinishStart replaces it once the game is loaded. A key of no
    // known side keeps the current style.
    if (const int32_t style = picture_key_style(keys.picture_key)) {
        interface_style = style;
        interface_style_changed();
        if (game_start_screen_hooks.reload_side_templates) game_start_screen_hooks.reload_side_templates();
    }
    if (game_start_screen_hooks.show_loading)
        game_start_screen_hooks.show_loading(keys.picture_key, header.name, header.coordinate, header.briefing);
}

void TGameScreen::ShowPlainLoading() {
    if (game_start_screen_hooks.show_loading) game_start_screen_hooks.show_loading("", u"", u"", u"");
}

void TGameScreen::ShowMultiplayerLoading(const std::string& map_file) {
    // "Maps\Desert\one.map" gives the folder "Maps\Desert"; a path without a backslash gives an
    // empty folder, so the key is just "multiplayer\".
    std::string folder = map_file.substr(0, map_file.find_last_of('\\') == std::string::npos
                                                ? 0
                                                : map_file.find_last_of('\\'));
    if (game_start_screen_hooks.show_loading)
        game_start_screen_hooks.show_loading("multiplayer\\" + folder, u"", u"", u"");
}

// Reads only the save's description, to fill the loading form; start_saved_game loads the game
// later. A refused name or description throws before the form is shown and before PrepareStart
// runs.
void TGameScreen::PrepareSavedGame(const std::string& name) {
    // The save's pack and folder are those of the core's start (start_saved_game), below the
    // profile's folder; a name that is no plain file name is refused before anything is read.
    platform::require_plain_relative_name(name, "save name");
    if (name.find_first_of("\\/") != std::string::npos) throw EPathError("A save name must be a plain file name: " + name);
    const std::string profile = platform::utf16_to_utf8(current_profile_path());
    platform::require_plain_relative_name(profile, "profile");
    const bool pack_exists =
        platform::file_exists(platform::resolve_path(user_profiles_dir, profile + "\\GameSaves\\" + name + ".vtp"));
    const std::string pack = "UserProfiles\\" + profile + "\\GameSaves\\" + name;
    // While the pack is linked, its description is read by the bare file name, hence the empty
    // base; otherwise the save's folder is read. The link lasts for this one read and is undone
    // even when the read throws.
    const bool linked = pack_exists && game_pak && AddPakFile(*game_pak, pack, true, -1);
    const std::string base = linked ? std::string() : profile_save_folder("GameSaves") + name + "\\";
    current_campaign_save = nullptr;
    std::optional<std::string> text;
    try {
        text = load_data_file(base + "description.txt");
    } catch (...) {
        if (linked) UnlinkPakFile(*game_pak, pack);
        throw;
    }
    if (linked) UnlinkPakFile(*game_pak, pack);
    if (!text) throw Exception("Save corrupted!");
    const tsavedgameloading loading = read_saved_game_loading(std::move(*text));
    tcampsave* save = nullptr;
    if (loading.campaign) {
        // ShowCampaignLoading takes its prefix and missions from the loaded campaign, so the
        // save's campaign must be in place before that call.
        if (!platform::iequals_ascii(loading.campaign_code, campaign_code)) load_campaign_missions(loading.campaign_code);
        save = find_campaign_save(loading.campaign_save + ".txt");
    }
    ShowCampaignLoading(save, loading.answer, loading.continued);
}

void TGameScreen::PrepareStart() {
    if (game_start_screen_hooks.reset_music) game_start_screen_hooks.reset_music();
    loading_phase_hook(0, u"");
    // Only the first start gets in here. The change list takes the map window's size before
    // init_game runs, or 0 x 0 without a window.
    if (!game_set_up) {
        game_set_up = true;
        loading_phase_hook(420, u"");
        chlist_reset(GameWindow ? GameWindow->Width : 0, GameWindow ? GameWindow->Height : 0);
        init_game();
    }
    HideCursorOnce = true;
    // The next paint of the map window fills it with colour 0 instead of drawing the view, then
    // clears this flag.
    ClearMapWindowOnce = true;
    multiplayer = false;
}

void TGameScreen::FinishStart() {
    int32_t nation = 1;
    if (game_start_screen_hooks.player_nation) {
        nation = game_start_screen_hooks.player_nation();
    } else if (multiplayer && MultiDef.own_player >= 0 && size_t(MultiDef.own_player) < MultiDef.players.size()) {
        nation = MultiDef.players[static_cast<size_t>(MultiDef.own_player)].nation;
    }
    interface_style = start_interface_style(screen_modes.modes[3].width, nation);
    // The style last loaded is the skin's, which the menus' style-0 templates reset: a game
    // started from the menus loads its skin again.
    if (interface_style != remembered_skin_style && game_start_screen_hooks.load_skin)
        game_start_screen_hooks.load_skin(interface_style);
    // TGameScreen::LoadSkin does this too, but the skin is not loaded again when the style is
    // unchanged, while the map may still be a new one.
    if (game_start_screen_hooks.recompute_minimap_scale) game_start_screen_hooks.recompute_minimap_scale();
    if (no_ground_image()) {
        loading_phase_hook(436, u"");
        render_dummy_ground();
        set_dummy_ground_mode(true);
        request_view_redraw();
    }
    if (game_start_screen_hooks.hide_loading) game_start_screen_hooks.hide_loading();
}

void TGameScreen::StartMission(const std::string& name) {
    if (map_change_pending && !pending_campaign_save_name.empty()) {
        ShowCampaignLoading(find_campaign_save(pending_campaign_save_name + ".txt"), campaign_answer, true);
    } else {
        ShowPlainLoading();
    }
    PrepareStart();
    start_mission(name);
    FinishStart();
}

void TGameScreen::StartMultiplayer() {
    ShowMultiplayerLoading(multiplayer_start_hook ? multiplayer_start_hook().map_path : std::string());
    PrepareStart();
    // PrepareStart clears this flag, so it is set after that call; FinishStart then reads it to
    // take the nation from the session.
    multiplayer = true;
    start_multiplayer_mission();
    FinishStart();
}

void TGameScreen::StartCampaign(const std::string& file, bool keep_mission) {
    // The form uses just the low byte of sequence_result, while start_campaign gets the full
    // value: 0x0102 shows the form for answer 2.
    const int32_t answer = sequence_result & 0xFF;
    ShowCampaignLoading(find_campaign_save(file), answer, false);
    PrepareStart();
    start_campaign(file, sequence_result, keep_mission);
    FinishStart();
}

void TGameScreen::StartSavedGame(const std::string& name) {
    PrepareSavedGame(name);
    PrepareStart();
    start_saved_game(name);
    FinishStart();
}

void TGameScreen::RestartMission() {
    if (current_campaign_save)
        ShowCampaignLoading(current_campaign_save, campaign_answer, false);
    else
        ShowPlainLoading();
    PrepareStart();
    restart_mission();
    FinishStart();
}

void TGameScreen::RestartFromTempSave() {
    if (restart_save_available)
        PrepareSavedGame("___tmp");
    else
        ShowPlainLoading();
    PrepareStart();
    restart_from_temp_save();
    FinishStart();
}

void TGameScreen::StartGame(uint8_t kind, const std::string& name) {
    switch (kind) {
    case 0: StartMission(name); break;
    case 1: StartMultiplayer(); break;
    case 2: StartCampaign(name, false); break;
    case 3: StartSavedGame(name); break;
    case 4: RestartMission(); break;
    case 5: RestartFromTempSave(); break;
    default: break;
    }
}

// The game is closed before the kind is looked at, so a kind outside 0..5 closes it and starts
// none.
void TGameScreen::ChangeGame(uint8_t kind, const std::string& name) {
    close_game();
    StartGame(kind, name);
}

}  // namespace vnta
