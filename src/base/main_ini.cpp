/*
 * Loads the program's settings from its ini file into plain globals in one pass. Each global
 * starts with the same default that is passed for a missing key, so code that runs before the read
 * sees what an empty file would give. Reading again resets a setting whose key has gone, whereas
 * the lobby names then keep their value.
 */
#include "base/main_ini.hpp"

#include "base/ini_file.hpp"
#include "base/lobby_settings.hpp"
#include "platform/program_dir.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

std::string chosen_language;
bool force_full_draw = false;
bool vsync_off = true;
bool fps_counter_on = false;
bool master_disabled = false;
bool tickers_disabled = false;
bool league_disabled = false;
std::string league_url;
std::string master_server_url;
bool windowed = false;
std::string server_name;
int32_t server_port = -1;

std::filesystem::path main_ini_path() { return platform::program_path("vnta.ini"); }

void read_main_ini() {
    const TIniFile ini(main_ini_path());
    constexpr std::string_view section = "Main";
    chosen_language = ini.ReadString(section, "Language", "");
    force_full_draw = ini.ReadBool(section, "ForceFullDraw", false);
    // The key enables and the global disables: "EnableVSync" 1 gives vsync_off false.
    vsync_off = !ini.ReadBool(section, "EnableVSync", false);
    fps_counter_on = ini.ReadBool(section, "EnableFPSCounter", false);
    master_disabled = ini.ReadBool(section, "DisableMaster", false);
    tickers_disabled = ini.ReadBool(section, "DisableTickers", false);
    league_disabled = ini.ReadBool(section, "DisableClanbase", false);
    league_url = ini.ReadString(section, "ClanbaseURL", "");
    master_server_url = ini.ReadString(section, "MasterServerURL", "");
    windowed = ini.ReadBool(section, "Windowed", false);
    if (program_profile() != ProgramProfile::editor) {
        irc_channel_name = ini.ReadString(section, "IRCChannelName", irc_channel_name);
        irc_host_name = ini.ReadString(section, "IRCHostName", irc_host_name);
    }
    server_name = ini.ReadString(section, "ServerName", "");
    // Counts bytes: a name of 25 bytes keeps its first 20.
    if (server_name.size() > server_name_max) server_name.resize(server_name_max);
    server_port = ini.ReadInteger(section, "ServerPort", -1);
}

}  // namespace vnta
