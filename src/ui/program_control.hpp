#pragma once
// What every form may ask of the running program: the start-up's state, the seven top-level
// forms, the program's ways out, and the hooks through which the start-up (game/startup) reaches
// the menus, the multiplayer screens and the video forms, which install them. The start-up sets
// the state and the forms; the layers above the toolkit read them. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "net/sock_thread.hpp"

namespace vnta {

class TDXForm;

// Exit code of a bad switch value (also of a --start-mission that cannot start).
inline constexpr int bad_switch_exit_code = 1;

// The start-up state. Kept elsewhere under their owners: `windowed`, `fps_counter_on`,
// `vsync_off` (base/main_ini), `bordered` (the switches' window_border), `full_window`, `dev_mode`
// (ui/main_window), `menu_music` (sound/game_sounds), `interface_style` (gfx/ui_definitions),
// `meters_hidden` (render/map_view).
extern bool skip_intro;
extern bool timedemo_mode;
extern std::string timedemo_file;
extern bool host_at_start, join_at_start, link_at_start;
extern bool host_switch;  // /H, read by the master-server announcement
extern tipv4address join_address;
extern int32_t link_game_id;
extern bool no_listing;
extern uint8_t colour_depth;  // CUSTOMBPP: 16 or 32; only logged, the display is 16-bit
extern std::string forced_language;
extern bool force_no_flip, restore_32bit;  // only logged: there is no flip chain or desktop depth
// No mod, an official mod, or CBTEST: the league service may run (the error report's "ModCBMode").
extern bool league_mode_allowed;
extern bool league_test;
extern bool mods_button;  // the main menu offers its mods button

// The seven top-level forms in the order StartUp makes them; nil outside StartUp.
enum class top_form : uint8_t { demo_menu, main_menu, title_form, game_screen, video_form, mod_video_form, camp_form };
inline constexpr size_t top_form_count = 7;
extern std::array<TDXForm*, top_form_count> top_forms;
extern TDXForm* game_screen;  // top_forms[game_screen]
TDXForm* top_level_form(top_form which);

// What the video form needs for the intro (the first video "data4.vtp").
struct tintro_setup {
    TDXForm* video_form = nullptr;
    TDXForm* next_form = nullptr;  // the mod video form when the mod names a menu video, else the main menu
    bool show_background = false;
    TDXForm* mod_video_form = nullptr;
    TDXForm* main_menu = nullptr;  // the mod video form's next form
};

// What StartUp reaches in the menus, the multiplayer and the media through the layers that build
// them; each empty until installed (the step is skipped).
struct tstartup_hooks {
    std::function<void()> show_main_menu;
    std::function<void()> show_desktop_background;  // the desktop background form
    // The multiplayer create-or-join form the main menu's command 582 opened (801 creates a
    // game, 802 joins one); nil when there is none.
    std::function<TDXForm*()> create_join_form;
    std::function<void()> start_multi_client;  // unless started: the client starts and is marked started
    std::function<void()> stop_multi_client;   // when marked started: unmarked and stopped
    std::function<bool(int32_t game_id)> find_master_game;  // the master server knows the game
    std::function<bool()> league_game_running;  // a running session's game is a league game
    std::function<bool()> league_match_open;
    std::function<void(int32_t result, const std::string& text)> send_league_result;
    // Sets the video form up for the intro; without it there is no intro (no video form yet).
    std::function<void(const tintro_setup&)> prepare_intro;
    // The in-game screen's StartMission for --start-mission.
    std::function<void(const std::string& mission)> start_mission;
    std::function<void()> close_avi_controls;
    std::function<void()> write_timedemo_statistics;
};
extern tstartup_hooks startup_hooks;

// The normal way out: starts the shutdown watchdog, writes the time-demo statistics in time-demo
// mode and posts WM_CLOSE to the main window.
void request_program_exit();
// Posts a key-down message of the key to the main window.
void post_key_down(uint16_t key);
// Waits ms milliseconds, handling the window's messages meanwhile.
void wait_ms(uint32_t ms);

}  // namespace vnta
