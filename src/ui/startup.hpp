#pragma once
// The game's start-up: its switches, the server address of /J, the choice of the game's screen
// size, StartUp (the main window, the top-level forms, the first screen, the main loop, the crash
// path and the clean-up) and the program's ways out. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "net/sock_thread.hpp"
#include "platform/window.hpp"
#include "ui/screen_modes.hpp"

namespace vnta {

inline constexpr uint16_t default_join_port = 27963;
// Exit code of a bad switch value.
inline constexpr int bad_switch_exit_code = 1;

// A switch whose value is no number; the start-up reports it with the switch and the argument and
// ends with bad_switch_exit_code.
class EStartupSwitchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the command line of the game sets (the words after the program's name).
struct tstartup_switches {
    bool log = false, skip_intro = false, windowed = false, full_window = false, window_border = false;
    bool timedemo_mode = false;
    std::string timedemo_file;
    bool demo_menu = false, demo800 = false, demo640 = false, custom_res = false, same_res = false;
    tscreen_mode custom_mode;
    bool dev_mode = false, host_at_start = false, host_switch = false, join_at_start = false;
    std::string join_text;  // the address argument of /J
    bool link_at_start = false;
    int32_t link_game_id = 0;
    bool no_listing = false, animate_credit_water = false, league_test = false, dump_texts = false;
    std::string league_url;
    bool league_url_given = false;
    bool mask_exceptions = false;
    uint8_t colour_depth = 16;
    std::string forced_language;
    int fps_counter = -1;  // -1 not given, 0 DISABLEFPSCOUNTER, 1 ENABLEFPSCOUNTER (the last wins)
    int vsync_off = -1;    // -1 not given, 0 ENABLEVSYNC, 1 DISABLEVSYNC
    bool force_no_flip = false, restore_32bit = false;
};

// The start-up state. Kept elsewhere under their owners: `windowed`, `fps_counter_on`,
// `vsync_off` (base/main_ini), `bordered` (the switches' window_border), `full_window`, `dev_mode`
// (ui/main_window), `menu_music` (media/game_sounds), `interface_style` (gfx/ui_definitions).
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
extern bool mods_button;    // the main menu offers its mods button
extern bool meters_hidden;  // the map view's three time meters are hidden

// Exit code of a program folder the program cannot write to.
inline constexpr int read_only_folder_exit_code = 1;

// The seven top-level forms in the order StartUp makes them; nil outside StartUp.
enum class top_form : uint8_t { demo_menu, main_menu, title_form, game_screen, video_form, mod_video_form, camp_form };
inline constexpr size_t top_form_count = 7;
extern std::array<class TDXForm*, top_form_count> top_forms;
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

// Reads the switch table: each word in upper case against the switch words; the skip counts keep
// the values of VTLINK, /J, CUSTOMRES, CUSTOMBPP, CLANBASEURL, FORCEINSTLANG and GLOBALBCAST from
// being read as switches (TIMEDEMO's file is read as one). A bad number raises EStartupSwitchError
// naming the switch and the argument; a missing value leaves the switch without effect.
tstartup_switches parse_startup_switches(const std::vector<std::string>& words);

// The /J address: "a.b.c.d" or "a.b.c.d:port" ("test": the first line of test.txt in the program
// folder), each byte modulo 256, the port 27963 unless given. Text that does not read back the same
// raises EStartupSwitchError with the text + " is not valid IP address".
tipv4address ParseServerAddress(std::string_view text);

// The game mode for "ResDet2011" = res_det: 800 x 600 for 0 and below, 1024 x 768 for 1, else
// the (res_det - 2)th distinct size above 1024 x 768 in the display's list (800 x 600 when there is
// none such).
tscreen_mode choose_game_mode(int32_t res_det, const std::vector<platform::DisplayMode>& modes);

// False when "testlog.txt" cannot be made in the program folder (it is removed again).
bool check_program_folder_writable();
// Binds the process (every thread it has, and so those it makes later) to the first processor it
// may run on; a failure is ignored.
void bind_to_first_processor();
// The start-up of the game program: steps 1 to 30. Returns after a normal end; a crash ends the
// process (exit code 2), as do a bad switch value and a read-only program folder (exit code 1).
void StartUp();
// The program block: waits 2 seconds, then StartUp.
void game_main();

// The normal way out: starts the shutdown watchdog, writes the time-demo statistics in time-demo
// mode and posts WM_CLOSE to the main window.
void request_program_exit();
// Posts a key-down message of the key to the main window.
void post_key_down(uint16_t key);
// Waits ms milliseconds, handling the window's messages meanwhile.
void wait_ms(uint32_t ms);

}  // namespace vnta
