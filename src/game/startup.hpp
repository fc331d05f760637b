#pragma once
// The game's start-up: its switches, the server address of /J, the choice of the game's screen
// size, StartUp (the main window, the top-level forms, the first screen, the main loop, the crash
// path and the clean-up). Its state, the top-level forms and the ways out every form may take are
// the toolkit's (ui/program_control). Main thread only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "net/sock_thread.hpp"
#include "platform/window.hpp"
#include "ui/program_control.hpp"
#include "ui/screen_modes.hpp"

namespace vnta {

inline constexpr uint16_t default_join_port = 27963;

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

// Exit code of a program folder the program cannot write to.
inline constexpr int read_only_folder_exit_code = 1;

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

}  // namespace vnta
