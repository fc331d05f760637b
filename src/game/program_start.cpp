#include "game/program_start.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/main_ini.hpp"
#include "base/pak.hpp"
#include "base/random_streams.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "video/video_forms.hpp"
#include "lobby/ingame_chat.hpp"
#include "lobby/lobby_room.hpp"
#include "menus/campaign_screen.hpp"
#include "menus/menu_forms.hpp"
#include "menus/mod_video_form.hpp"
#include "net/session_host.hpp"
#include "net/store_binding.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_view.hpp"
#include "screen/map_pointer.hpp"
#include "render/palettes.hpp"
#include "render/registered_pictures.hpp"
#include "render/terrain_sectors.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "game/crash_path.hpp"
#include "ui/dialogs.hpp"
#include "game/game_state_start.hpp"
#include "game/installed_language_file.hpp"
#include "game/startup.hpp"
#include "ui/display.hpp"
#include "ui/ui_fonts.hpp"
#include "world/definition_loader.hpp"

namespace vnta {

namespace {
bool fail_start = false;
bool headless = false;
std::string start_mission;

const char16_t* application_title_of(ProgramProfile profile) {
    switch (profile) {
        case ProgramProfile::game: return u"Vantorra";
        case ProgramProfile::editor: return u"Vantorra editor";
        case ProgramProfile::server: return u"Vantorra dedicated server";
    }
    return u"";
}

std::string pak_summary(const TPak& pak) {
    std::string text = pak.pak_path().filename().string() + " (" + std::to_string(pak.directory_count()) + " entries";
    for (const auto& [name, count] : pak.linked_names()) text += ", " + name + " linked";
    return text + ")";
}

// What the data start-up loaded; the program has no window to show it in yet.
void report_loaded_data() {
    std::printf("Data: %s, faces %s\n", pak_summary(*game_pak).c_str(), pak_summary(*face_pak).c_str());
    if (!mod_active || mod_folder_name.empty()) {
        std::printf("Mod: none\n");
    } else {
        char source[32] = "loose files";
        if (mod_pak->has_pak_file()) std::snprintf(source, sizeof source, "mod.vtp, CRC %08X", mod_pak_crc);
        std::printf("Mod: \"%s\" version %s from mods/%s (%s)\n", mod_name.c_str(), mod_version_text.c_str(),
                    mod_folder_name.c_str(), source);
    }
    std::printf("Language: %s, fallback %s\n", language_folder.empty() ? "base" : language_folder.c_str(),
                fallback_language_folder.empty() ? "none" : fallback_language_folder.c_str());
    std::printf("Texts: %d texts (version %s), overrides: %d\n", texts_bin.count(), texts_bin.version().c_str(),
                lang_overrides.count());
    std::printf("Settings: vnta.ini %s; windowed %d, server \"%s\" port %d\n",
                platform::file_exists(main_ini_path()) ? "read" : "absent", windowed ? 1 : 0, server_name.c_str(),
                server_port);
    std::printf("Profile: %s\n", platform::utf16_to_utf8(current_profile_name()).c_str());
}
void print_switches(const char* name) {
    std::printf("usage: %s [switches] [words]\n"
                "switches:\n"
                "  --program-dir DIR  the folder of the game data, logs, reports and profiles\n"
                "  --version          prints the program's version and ends\n"
                "  --help             prints these lines and ends\n"
                "  --fail-start       fails the start-up on purpose (tests of the crash report)\n"
                "%s"
                "words:\n"
                "  mod NAME           plays the mod in the folder mods/NAME\n"
                "  LOG                writes the log channels to the folder debug\n"
                "  #ENG #FRA #GER #ITA #SPA #CZE #JAP #POL #RUS  the language of the texts\n"
                "%s",
                name,
                program_profile() == ProgramProfile::game
                    ? "  --headless         a window in memory and no sound device, which need no display\n"
                      "  --start-mission NAME  plays the mission of the folder Missions\\NAME in the in-game screen;\n"
                      "                     the program ends with the mission, naming its result\n"
                    : "",
                program_profile() == ProgramProfile::game
                    ? "  WINDOW             a window (WINDOWFULL one of the whole screen, WINDOWEX with a border)\n"
                      "  SKIP               no intro videos\n"
                      "  ENABLEFPSCOUNTER   shows the frame-rate line (DISABLEFPSCOUNTER hides it)\n"
                      "  DEMO800 DEMO640    the game's screen of 800 x 600 or 640 x 480\n"
                      "  CUSTOMRES W H      the game's screen of W x H\n"
                      "  /H                 hosts a multiplayer game at the start\n"
                      "  /J X ADDRESS       joins the multiplayer game at ADDRESS[:PORT] at the start (X is not read)\n"
                      "  TIMEDEMO FILE      plays the time demo of the recording FILE\n"
                    : "");
}
}  // namespace

int handle_common_switches(ProgramProfile profile, std::vector<std::string>& args) {
    set_program_profile(profile);
    headless = false;
    start_mission.clear();
    const char* name = program_name(profile);
    std::string error;
    if (!platform::take_program_dir_switch(args, error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 2;
    }
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        print_switches(name);
        return 0;
    }
    auto it = std::find(args.begin(), args.end(), "--version");
    if (it != args.end()) {
        init_version_string();
        std::printf("%s %s\n", name, program_version.c_str());
        return 0;
    }
    auto fail = std::find(args.begin(), args.end(), "--fail-start");
    if (fail != args.end()) {
        fail_start = true;
        args.erase(fail);
    }
    if (profile == ProgramProfile::game) {
        auto flag = std::find(args.begin(), args.end(), "--headless");
        if (flag != args.end()) {
            headless = true;
            args.erase(flag);
        }
        auto mission = std::find(args.begin(), args.end(), "--start-mission");
        if (mission != args.end()) {
            if (mission + 1 == args.end() || !platform::is_plain_relative_name(*(mission + 1))) {
                std::fprintf(stderr, "%s: --start-mission needs the name of a mission folder%s\n", name,
                             mission + 1 == args.end() ? "" : (" (not " + *(mission + 1) + ")").c_str());
                return 2;
            }
            start_mission = *(mission + 1);
            args.erase(mission, mission + 2);
            if (std::find(args.begin(), args.end(), "--start-mission") != args.end()) {
                std::fprintf(stderr, "%s: --start-mission is given twice\n", name);
                return 2;
            }
        }
    }
    // The system's own words have no "--": a switch left over is a typing error.
    for (const std::string& arg : args) {
        if (arg.starts_with("--")) {
            std::fprintf(stderr, "%s: unknown switch %s (--help lists the switches)\n", name, arg.c_str());
            return 2;
        }
    }
    // Nothing is made in a folder that is not there (the logs would create "debug" in it).
    if (const std::string problem = platform::program_dir_problem(); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", name, problem.c_str());
        return 2;
    }
    // Mod, LOG and language detection and the error report see the words without our switches.
    set_program_arguments(args);
    for (const std::string& arg : args)
        if (platform::ascii_upper(arg) == "LOG") log_switch = true;
    return -1;
}

bool start_failure_requested() { return fail_start; }
bool headless_requested() { return headless; }
const std::string& start_mission_request() { return start_mission; }

int run_program(ProgramProfile profile, int argc, char** argv, const tfront_end& front_end) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = handle_common_switches(profile, args);
    if (code >= 0) return code;
    if (front_end.install_backends) front_end.install_backends(headless);
    run_guarded([profile, &front_end] {
        program_start_up(profile);
        // The game's own start-up: its window, forms, first screen and main loop; the in-game
        // screen is one of its forms and starts --start-mission's mission.
        if (profile == ProgramProfile::game) {
            // The store library beside the program file, its per-frame step and its end.
            bind_steam_library(store_library_path());
            achievements_frame_hook = steam_per_frame;
            install_game_screen();
            // Nobody could click a headless question: it takes its default answer.
            if (headless_requested()) use_plain_game_screen_questions();
            game_main();
            close_game_at_exit();
            clear_game_screen_hooks();
            achievements_frame_hook = nullptr;
            unbind_steam_library();
        } else if (front_end.program_body) {
            front_end.program_body();
        }
        program_clean_up(profile);
    });
    return 0;
}

void program_start_up(ProgramProfile profile) {
    init_game_state();  // the world tables' start values, before any start-up step
    log_init();
    init_pak_module();  // draws the pak keystream before anything else draws
    init_base_services(application_title_of(profile));
    if (start_failure_requested()) throw Exception("Start-up failure requested (--fail-start)");
    randomize_from_clock();
    init_random_streams(static_cast<int32_t>(random_state()));
    open_product_settings();
    std::printf("%s %s, program folder %s\n", program_name(profile), program_version.c_str(),
                platform::program_dir().c_str());
    read_language_dat();
    init_data_files();
    report_loaded_data();
    // The interface fonts, which every surface and caption draws with: the game and the editor.
    if (profile != ProgramProfile::server) {
        load_ui_fonts();
        std::printf("Fonts: %zu files, font 1 \"%s\" of line height %d\n", font_files.size(),
                    default_ui_font()->Name.c_str(), default_ui_font()->Height);
    }
    // Sound output, until the main window starts it: the game only (the editor starts its sound
    // system itself once a mod is chosen).
    if (profile == ProgramProfile::game) {
        install_sound_hooks();
        // The skinned dialogs; the headless game keeps the plain answers (nobody could click).
        install_dialog_hooks(!headless_requested());
        // The intro form's factory and set-up, the AVI controls' closing, its question.
        install_video_forms(!headless_requested());
        install_mod_video_form();  // "HlavniMenu" and its next form
        install_campaign_screen();  // "CampForm" and the end of a campaign mission
        install_multiplayer_game_forms();  // the in-game chat, diplomacy and statistics forms
        install_menu_forms();  // "MainMenu" and its dialogs, the first screen, the returns to it
        install_lobby_room();  // "OPMulti", the game's multiplayer hooks, the host and join switches
        init_sound_system();
        read_sounds_disabled();
        init_sound_output(0);
        start_sound_output();
        // The menu music and the game's music follow their state on every frame.
        frame_music_step = [] { update_music(false); };
    }
    // Pictures and palettes: the game and the editor draw, the server does not.
    if (profile != ProgramProfile::server) {
        install_palette_hooks();
        install_terrain_hooks();  // the map's ground image and animated ground
        install_map_view_hooks();  // the view's frame, its per-tick step, sectors and fog
        install_map_pointer_hooks();  // the map pointer, the cursor and the selection's hooks
    }
    // The game definitions, as the game set-up loads them (loading phase 429 first).
    loading_phase_hook(429, u"");
    load_game_definitions();
    std::printf("Definitions: %s\n", definition_summary().c_str());
    std::fflush(stdout);
}

void program_clean_up(ProgramProfile profile) {
    stop_server();  // a session this program hosts ends with it
    free_sound_system();
    clear_sound_hooks();
    if (profile == ProgramProfile::game) clear_dialog_hooks();
    frame_music_step = nullptr;
    clear_menu_forms();
    clear_campaign_screen();
    clear_multiplayer_game_forms();
    clear_lobby_room();
    clear_mod_video_form();
    clear_video_forms();
    free_ui_fonts();
    free_game_graphics();
    free_all_animgrounds();
    free_ground_image();
    clear_map_pointer_hooks();
    clear_map_view_hooks();
    clear_terrain_hooks();
    clear_palette_hooks();
    free_data_files();
    log_pak_shutdown();
    finish_registered_pictures();  // the registered pictures and overlay items still alive
    close_layer_logs();  // the layers still alive at the end
    close_picset_log();  // and the picture sets
    log_flush_all();
}

}  // namespace vnta
