#pragma once
// The program's ini file, "vnta.ini" in the program folder, section "Main": the settings it gives
// the process. A missing file or key leaves the default shown beside each. Command-line switches
// of the start-up may override some of them afterwards. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vnta {

extern std::string chosen_language;    // "Language": a language code, empty for none
extern bool force_full_draw;           // "ForceFullDraw", false
extern bool vsync_off;                 // not "EnableVSync" (false), so true
extern bool fps_counter_on;            // "EnableFPSCounter", false
extern bool master_disabled;           // "DisableMaster", false
extern bool tickers_disabled;          // "DisableTickers", false
extern bool league_disabled;           // "DisableClanbase", false
extern std::string league_url;         // "ClanbaseURL", empty: no league service is built in
extern std::string master_server_url;  // "MasterServerURL", empty: no master server is built in
extern bool windowed;                  // "Windowed", false
extern std::string server_name;        // "ServerName" cut to 20 characters, empty
extern int32_t server_port;            // "ServerPort", -1

inline constexpr size_t server_name_max = 20;

// The ini file's path: the program folder + "vnta.ini".
std::filesystem::path main_ini_path();

// Reads the settings above, and the chat lobby's "IRCChannelName" and "IRCHostName" (whose
// default is their current value; the editor does not read them). Booleans are integers, non-zero
// true; a value that is no number gives the default.
void read_main_ini();

}  // namespace vnta
