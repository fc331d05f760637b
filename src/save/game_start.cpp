/*
 * Starts, restarts and closes games, whether from a mission path, a campaign save, a saved game, a
 * multiplayer session or an empty map. The starts share one order: prepare_game wipes what the
 * last game left, the world is loaded or created, and begin_game makes it ready to run. State
 * passes between these steps in globals, above all the name of the campaign state file, which
 * prepare_game clears, the start sets and begin_game reads. Presentation work goes out through
 * hooks that may be left empty.
 */
#include "save/game_start.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/random_streams.hpp"
#include "base/settings_tree.hpp"
#include "groups/group_commands.hpp"
#include "platform/error.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign.hpp"
#include "save/campaign_state.hpp"
#include "save/mission_loader.hpp"
#include "save/saved_game_loader.hpp"
#include "save/world_state.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/faces/face_data.hpp"
#include "world/game_globals.hpp"
#include "sim/object_moves.hpp"
#include "sim/game_session.hpp"
#include "sim/grass_blast.hpp"
#include "sim/game_strings.hpp"
#include "sim/hits.hpp"
#include "sim/projectiles.hpp"
#include "world/map_marks.hpp"
#include "sim/mission_end.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"
#include "sim/order_encoders.hpp"
#include "world/selection_state.hpp"
#include "sim/side_contacts.hpp"
#include "sim/sight.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "sim/sync_check.hpp"
#include "sim/terrain_data.hpp"
#include "sim/terrain_heights.hpp"
#include "sim/unit_removal.hpp"
#include "sim/value_previews.hpp"
#include "sim/view_scroll.hpp"
#include "world/areas.hpp"
#include "world/definition_loader.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace fs = std::filesystem;

bool starting_game = false;
bool map_change_pending = false;
std::string next_mission_name;
std::string pending_campaign_save_name;
// Holds a file path or a data name; begin_game tells them apart by whether the path is absolute.
// Empty means that slot 0 starts empty.
std::string campaign_state_file;
std::string campaign_output_file;
int32_t campaign_mission_number = 1;
int32_t mission_kind = 0;
tgamestarthooks game_start_hooks;
std::function<tmultistart()> multiplayer_start_hook;

namespace {

// Lets a hook stay uninstalled: calling an empty std::function would throw std::bad_function_call.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}

// The current profile's folder below the profiles folder + "\" + sub.
fs::path profile_folder(std::string_view sub) {
    const std::string profile = platform::utf16_to_utf8(current_profile_path());
    platform::require_plain_relative_name(profile, "profile");
    return platform::resolve_path(user_profiles_dir, profile + "\\" + std::string(sub));
}

// The part of a mission path up to and including its last backslash.
std::string folder_part(std::string_view path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Gives 0 without a save or when the save's mission lies outside the campaign table, so the table
// is never indexed out of range.
int32_t mission_kind_of(const tcampsave* save) {
    if (!save || save->mission < 0 || save->mission > campaign_last_mission) return 0;
    return campaign.missions[static_cast<size_t>(save->mission)].subcamp;
}

// The won mission's campaign part: the next campaign save, or the output file of a mission played
// on its own.
void campaign_part_of_victory() {
    campaign_victory(difficulty, gained_medals.v, saved_and_loaded,
                     campaign_output_file.empty() ? fs::path() : fs::path(campaign_output_file));
}

// A file that cannot be found or read gives an empty list, so a missing text does not stop the
// start-up.
void load_text_list(TUnicodeStringList& list, std::string_view name) {
    try {
        list.LoadFromFile(resolve_data_path(name));
    } catch (const std::exception&) {
        list.Clear();
    }
}

// Set while a saved game starts: begin_game keeps the unit step's search credits and the unit
// stepped first that the save restored.
bool continuing_saved_game = false;

// starting_game while a start runs, also when it fails.
class tstarting {
public:
    tstarting() { starting_game = true; }
    ~tstarting() { starting_game = false; }
    // A copy's destructor would clear starting_game while the start is still running.
    tstarting(const tstarting&) = delete;
    tstarting& operator=(const tstarting&) = delete;
};

// Runs in prepare_game and again in reset_after_load. The log is emptied first, so the loading
// screen's lines stand in it once, and whatever the load itself logged is dropped.
void clear_per_game_lists() {
    clear_side_statistics();
    clear_dialog_log();
    // A new log begins with the loading screen's lines and a blank line.
    std::array<std::u16string, 3> lines;
    if (game_start_hooks.loading_screen_lines && game_start_hooks.loading_screen_lines(lines)) {
        for (const std::u16string& line : lines) add_dialog_log_line(nullptr, line, 0, 0, 0, 0);
        add_dialog_log_line(nullptr, u"", 4, 0, 0, 0);
    }
}

}  // namespace

void install_game_start_hooks() {
    mission_end_hooks.mission_won = &campaign_part_of_victory;
    mission_end_hooks.close_game = &close_game;
    game_start_hooks.load_saved_game = &load_saved_game;
}

bool game_map_loaded() { return map_geometry != nullptr; }

// Loads the options and definitions once, before the first game. A campaign that fails to load is
// only logged and the rest goes on, while an error from the game definitions reaches the caller.
void init_game() {
    load_game_options();
    loading_phase_hook(429, u"");
    load_game_definitions();
    load_face_types();
    try {
        load_campaign_missions("Am");
        list_campaign_saves();
    } catch (const Exception& e) {
        log_write(1, std::string("Campaign Am not loaded: ") + e.what());
    }
    load_text_list(counter_texts, "Texts\\Counters.wri");
    reset_name_texts();
    call(game_start_hooks.init_presentation);
    loading_phase_hook(425, u"");
    clear_game_strings();
    view = tview{};
    view.width1 = view.width2 = 100;
    view.height1 = view.height2 = 100;
    for (int32_t s = 0; s <= 8; ++s) {
        stand_ground[static_cast<size_t>(s)] = 1;
        run_away_wounded[static_cast<size_t>(s)] = 0;
        run_away_noncombat[static_cast<size_t>(s)] = 0;
        run_away_vehicles[static_cast<size_t>(s)] = 0;
    }
}

// Must run before a start sets its own campaign save, state file or output file, because all three
// are reset here. It does not free the world; the load or start_empty_map deals with that.
void prepare_game() {
    // The side tables' start values: marked hexes, restrictions, side state, attitudes and fog.
    clear_marked_hexes();
    init_side_tables();
    init_side_fog();
    clear_side_contacts();
    mp_selectmsg = false;
    current_campaign_save = nullptr;
    campaign_state_file.clear();
    campaign_output_file.clear();
    init_view_scroll();
    init_wind();  // the last game's wind would shift this one's stream 5
    end_of_mission = 0;
    finalize_var(mission_result.v);
    clear_var(mission_result.v);
    end_the_mission_allowed = false;
    // A next mission the last game's script chose belongs to that game only.
    pending_answer_flag = false;
    pending_answer = 0;
    free_pending_hits();
    clear_projectiles();
    clear_sight_sources();  // a source of the last game would take back sight it never gave here
    clear_mc_pool();
    clear_per_game_lists();
    saved_and_loaded = false;
    music_nat = 0;
    music_class = 0;
    call(game_start_hooks.prepare_presentation);
}

// For worlds read from a mission, not from a saved game: it sets the tick to 0 and empties the
// statistics and the dialog log, which a continued game has to keep.
void reset_after_load() {
    game_tick = 0;
    clear_side_contacts();
    clear_negative_node_shades();  // dents of the last game's explosions; bumps stay
    clear_mc_pool();
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        // The pool was just emptied, so an mc_id left in a unit would refer to an entry that is
        // gone.
        if (pjednotka u = Jednotky[static_cast<size_t>(id)]) u->mc_id = 0;
    }
    clear_per_game_lists();
    // Campaigns 1 to 3 pass their number on and anything else gives 0; campaign 4 therefore gives
    // 0 here, although begin_game still reads its start definitions.
    music_nat = mission_campaign >= 1 && mission_campaign <= 3 ? mission_campaign : 0;
}

void clear_game_effects() { call(game_start_hooks.clear_game_effects); }

// The last step of a start, run once the world and the campaign file names are in place. It also
// has to work without map geometry, so the steps that need the map are guarded.
void begin_game() {
    loading_phase_hook(434, u"");
    // The next mission's name and the pending flag are dropped only now, because start_mission
    // still reads the flag after its load.
    next_mission_name.clear();
    map_change_pending = false;
    if (map_geometry) clamp_view_origin();
    clear_game_strings();
    // The editor asks again about reads past a list's end in every game.
    zuve_list_error_ignored = false;
    main_selected_unit = nullptr;
    selection_count = 0;
    if (!continuing_saved_game) reset_unit_stepping();
    // Nature (side 0) is neutral to every player side, whatever the map's attitudes say; the
    // players' attitudes to nature stay as the map set them.
    for (size_t s = 1; s <= 8; ++s) side_attitudes[0][s] = static_cast<uint8_t>(att_neutral);
    if (map_geometry) {
        update_terrain_heights();
        compute_hex_debug_values(0, 0);
        // The world is drawn where it stands before its first tick.
        update_object_anchors();
    }
    call(game_start_hooks.begin_presentation);
    for (int32_t a = 1; a <= area_count; ++a) {
        const tarea* area = area_by_number(a);
        if (!area || area->name.size() < 5) continue;
        std::string head = area->name.substr(0, 5);
        // The prefix is matched in any letter case while the rest of the name is kept as written:
        // "#snd#Birds" asks for "Effects\Nature\Birds". The cast to unsigned char is needed
        // because std::toupper is undefined for negative values.
        std::transform(head.begin(), head.end(), head.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        if (head == "#SND#" && game_start_hooks.area_sound) {
            game_start_hooks.area_sound(a, "Effects\\Nature\\" + area->name.substr(5));
        }
    }
    sample_side_statistics(true);
    // Both slots are emptied even when no file follows, so that no variables or people of the last
    // game remain.
    clear_campaign_state(1);
    clear_campaign_state(0);
    // An absolute path goes through read_campaign_state, which prefers a .vtp beside it. An empty
    // name is not absolute and fails the next test too, so nothing is read.
    if (fs::path(campaign_state_file).is_absolute()) {
        read_campaign_state(fs::path(campaign_state_file), 0);
    } else if (!campaign_state_file.empty()) {
        // A data name: a saved game's state file inside its linked pack, or the campaign's start
        // definitions.
        if (const auto text = load_data_file(campaign_state_file)) read_campaign_state_text(*text, 0);
    }
    // The start definitions live in the game data (a pak), not in a folder of their own.
    if (mission_campaign >= 1 && mission_campaign <= 4) read_campaign_start(camp_names[mission_campaign]);
    game_running = true;
}

// Does nothing without a map, so a second call has no effect once the geometry is gone. The script
// runtime is released before the world, and game_closed is called last, when everything else has
// been cleared.
void close_game() {
    if (!game_map_loaded()) return;
    // A countdown that is already running is left alone.
    if (music_restart_countdown == 0) music_restart_countdown = 1;
    game_running = false;
    free_script_runtime();
    free_all_mc();
    free_world();
    clear_sight_sources();
    free_pending_hits();
    clear_projectiles();
    pending_answer_flag = false;
    pending_answer = 0;
    clear_campaign_state(0);
    clear_campaign_state(1);
    free_unit_identifiers();
    ingame_video = false;
    call(game_start_hooks.close_presentation);
    delete_all_areas();
    unlink_mission_pak();
    for (std::u16string& line : display_lines) line.clear();
    display_line_count = 0;
    call(game_start_hooks.game_closed);
}

void start_empty_map(int32_t width, int32_t height) {
    tstarting starting;
    prepare_game();
    free_world();  // the last world goes, as a mission load lets it go before reading the new one
    // Set directly, since reset_after_load is not part of this path.
    game_tick = 0;
    map_geometry = create_map(width, height);
    fog_mode = 2;
    your_side = 0;
    if (screen_sectors_hook) screen_sectors_hook();
    begin_game();
    call(game_start_hooks.empty_map_started);
}

// Plays a mission by path. After a map change the campaign state comes from the profile's
// temporary file; otherwise, with mission input and output enabled, it comes from files beside the
// mission. These names are set after prepare_game, which clears them, and before begin_game, which
// reads them.
void start_mission(std::string_view path) {
    tstarting starting;
    prepare_game();
    load_mission_and_script(path, true);
    if (map_change_pending) {
        campaign_state_file = (profile_folder("TempSaves") / "tmp.txt").string();
        if (!pending_campaign_save_name.empty()) {
            current_campaign_save = find_campaign_save(pending_campaign_save_name + ".txt");
            pending_campaign_save_name.clear();
            mission_kind = mission_kind_of(current_campaign_save);
        }
    } else if (mission_io_enabled) {
        // For the mission path "Foo\Bar.txt" and the input name "in", the state file is
        // "Missions\Foo\in.txt" below the local data folder.
        const std::string folder = "Missions\\" + folder_part(mission_path);
        campaign_state_file = local_data_path(folder + mission_input_name + ".txt").string();
        campaign_output_file = local_data_path(folder + mission_output_name + ".txt").string();
    }
    reset_after_load();
    clear_game_effects();
    begin_game();
    loading_phase_hook(435, u"");
    call(game_start_hooks.mission_loaded);
}

// Continues a saved game. reset_after_load is left out on purpose of the order here: it would wipe
// the tick and the dialog log that the loader leaves behind.
void start_saved_game(std::string_view name) {
    platform::require_plain_relative_name(name, "save name");
    prepare_game();
    const std::string profile = platform::utf16_to_utf8(current_profile_path());
    const bool pack_exists = fs::exists(profile_folder("GameSaves") / (std::string(name) + ".vtp"));
    const std::string pack = "UserProfiles\\" + profile + "\\GameSaves\\" + std::string(name);
    // The pack stays linked until begin_game is done, because the campaign state file may be a
    // data name inside it. It is unlinked only when this call linked it, on success as well as on
    // failure.
    const bool linked = pack_exists && game_pak && AddPakFile(*game_pak, pack, true, -1);
    try {
        if (!game_start_hooks.load_saved_game) throw Exception("No saved-game loader");
        game_start_hooks.load_saved_game(std::string(name), pack_exists && game_pak);
        if (name != "___tmp" && name != "___interrupt") saved_and_loaded = true;
        if (current_campaign_save) mission_kind = mission_kind_of(current_campaign_save);
        // Makes begin_game skip reset_unit_stepping. It is switched off on both ways out, or the
        // next ordinary start would keep old stepping state.
        continuing_saved_game = true;
        begin_game();
        continuing_saved_game = false;
        loading_phase_hook(435, u"");
    } catch (...) {
        continuing_saved_game = false;
        if (linked) UnlinkPakFile(*game_pak, pack);
        throw;
    }
    if (linked) UnlinkPakFile(*game_pak, pack);
    call(game_start_hooks.mission_loaded);
}

// Starts a mission from a campaign save. With keep_mission the given number is used as it stands
// and campaign_mission_number is untouched; otherwise the number is limited to what the save
// allows and remembered for a restart.
void start_campaign(std::string_view save_file, int32_t mission, bool keep_mission) {
    tstarting starting;
    {
        // The campaign tables are reloaded only when the save's name does not begin with the
        // loaded code; its first two characters then name the campaign.
        if (campaign_code.empty() || save_file.substr(0, campaign_code.size()) != campaign_code) {
            load_campaign_missions(save_file.substr(0, std::min<size_t>(2, save_file.size())));
        }
        prepare_game();
        // Looked up after prepare_game, which sets the pointer to null.
        current_campaign_save = find_campaign_save(save_file);
        if (!current_campaign_save) throw EMissionLoadError("No campaign save " + std::string(save_file));
        tcampsave& save = *current_campaign_save;
        if (save.parent) {
            campaign_state_file = (campaign_saves_folder() / std::string(save_file)).string();
        } else {
            // The campaign's first mission: its start definitions, read through the game data.
            campaign_state_file = campaign_start_file(campaign_code);
        }
        campaign_output_file.clear();
        int32_t m = mission;
        if (!keep_mission) {
            // The last mission the save's table row lets follow it.
            const int32_t last = std::max(1, campaign_next_mission(save, std::max(1, campaign_answer)));
            // If the last allowed mission is 5, a request for 7 becomes 5, and 0 or less becomes
            // 1.
            campaign_mission_number = mission <= 0 ? 1 : std::min(mission, last);
            m = campaign_mission_number;
        }
        // The row the save leads to for that mission: its forced next mission, else the mission's own.
        const int32_t r = save.forced_next > 0 ? save.forced_next : m;
        if (r < 0 || r > campaign_last_mission) throw EMissionLoadError("No campaign mission " + std::to_string(r));
        const tcampaignmission& row = campaign.missions[static_cast<size_t>(r)];
        mission_kind = row.subcamp;
        load_mission_and_script("__" + campaign_code + "\\" + row.map, true);
        loading_phase_hook(434, u"");
        reset_after_load();
        clear_game_effects();
        begin_game();
        loading_phase_hook(435, u"");
    }
    call(game_start_hooks.mission_loaded);
}

// Starts the session's map through start_mission and then applies the session's seed and side.
// Throws when the multiplayer flag is not set.
void start_multiplayer_mission() {
    clear_sync_records();
    if (!multiplayer) throw Exception("Tak se rozhodni, jestli to je nebo neni multiplayer");
    const tmultistart session = multiplayer_start_hook ? multiplayer_start_hook() : tmultistart{};
    std::string map = session.map_path;
    // The added backslash makes a bare name count as a folder: "Foo" and "Foo\Bar.txt" both end up
    // as "_Multiplayer\Foo".
    if (map.find('\\') == std::string::npos) map += '\\';
    std::string folder = folder_part(map);
    folder.pop_back();
    start_mission("_Multiplayer\\" + folder);
    DumpMultiDef();
    // Seeding follows the load, so random draws made while loading do not shift the streams the
    // game starts with.
    init_random_streams(session.seed);
    your_side = session.side;
}

void DumpMultiDef() {
    auto number = [](int32_t n) {
        // The longest int32 takes 11 characters; with two blanks and the end mark that is 14 of
        // the 16 bytes.
        char text[16];
        std::snprintf(text, sizeof text, " %3d ", n);
        return std::string(text);
    };
    for (int32_t slot = 1; slot <= 8; ++slot) {
        const tmulticolour& c = MultiDef.Colors[static_cast<size_t>(slot)];
        std::string line = "MultiDef.Colors[" + std::to_string(slot) + "]" + number(c.player_count) + number(c.flag) +
                           " Players: ";
        for (int32_t p : c.players) line += number(p);
        log_write(7, line);
    }
    log_write(7, "END OF DumpMultiDef");
    log_write(7, "");
}

void restart_mission() {
    // A copy, because the start takes a string view and the load may rewrite mission_path while
    // that view is in use. It also serves the comparison below, which shows the hint only if the
    // same mission came up.
    const std::string remembered = mission_path;
    if (current_campaign_save) {
        restart_campaign_mission(current_campaign_save->name, campaign_mission_number);
    } else {
        start_mission(remembered);
    }
    if (mission_path == remembered) show_common_hint(14);
}

void restart_campaign_mission(std::string_view save_name, int32_t mission) {
    // The name is copied into a new string before the start resets the current save it may belong
    // to.
    start_campaign(std::string(save_name) + ".txt", mission, false);
}

// Shows the hint whether or not a temporary save was there to start.
void restart_from_temp_save() {
    if (restart_save_available) start_saved_game("___tmp");
    show_common_hint(14);
}

}  // namespace vnta
