#pragma once
// The error report: when an error escapes to the top of a program, a plain-text report is written
// into the folder "Error_Logs" of the program folder ("ErrorLog" + number + ".txt", the number the
// smallest free one from 0 with at least four digits; the server's files begin with "DEDI_"). It
// names the program and mod, the failing worker thread or the error text, the exception being
// handled, the command line (with the join address masked), the state of the multiplayer game and
// of the mission, and facts about the system, its memory and its processor.
//
// The game-state values belong to other parts of the program; each of them adds a source that
// fills its share of ErrorReportFacts when a report is written.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

// Values of the game shown by the report.
struct ErrorReportFacts {
    // The multiplayer session (left out of the editor's reports).
    bool multiplayer = false;
    int32_t multi_game_state = 0;  // 0..7: Undef, ChatRoom, PeopleRoom, Load, Game, NotConnected,
                                   // FindServer, MasterWait
    bool multi_chat_conn_lost = false;
    bool multi_iam_server = false;
    bool multi_joined = false;
    bool multi_loaded = false;
    int32_t multi_map_version = 0;
    bool multi_off_line = false;
    bool multi_on_line = false;
    bool multi_server_lost = false;
    std::string multi_status_text;
    std::string multi_def_map_name;
    // The mission and the script engine.
    int32_t mission_number = 0;
    int32_t mission_campaign = 0;
    int32_t game_difficulty = 0;
    bool ingame_video = false;
    bool stop_talking = false;
    bool stop_action = false;
    int32_t end_of_mission = 0;
    bool end_the_mission_allowed = false;
    bool dialogue_skipped = false;
    int32_t last_title_ident = -1;
    int32_t last_title_unit = 0;
    bool last_title_radio = false;
    std::u16string last_title;
    // Switches.
    bool god_mode = false;
    bool developer_mode = false;
    bool mod_cb_mode = false;
    int32_t interf_side = 0;
};

using ErrorReportSource = std::function<void(ErrorReportFacts&)>;
// Adds a source; sources run in the order they were added, each filling its own fields.
void add_error_report_source(ErrorReportSource source);
void clear_error_report_sources();

// What a written report tells the user.
struct ErrorReport {
    std::filesystem::path file;
    std::string type;  // the failing slot's name, or "Unknown"
    std::string text;  // the slot's text, or the error text passed in
};

// Replaces what happens after a report was written with show set. The default shows a box titled
// "Error Report" that names the file (on stderr without a display); a front end with a desktop may
// also open the file, and the server writes to its own log instead. An empty hook restores it.
using ErrorReportShowHook = std::function<void(const ErrorReport&)>;
void set_error_report_show_hook(ErrorReportShowHook hook);

// Writes the report; with `show` set, tells the user (see above). A failure while writing throws
// EInOutError to the caller.
ErrorReport WriteErrorLog(std::string_view error_text, bool show);

// The command line as the report writes it: every argument in upper case, joined by blanks, an
// argument "/J" written as "/j X X.X.X.X" with the two arguments after it left out.
std::string error_report_params_text(const std::vector<std::string>& args);

// Facts about the system, gathered once.
class TOSInfo {
public:
    enum class Platform { win9x, nt, other };

    // 0..13 by the version rules of the platforms that have them; 0 ("Unknown OS") here.
    static int ProductNumber();
    static std::string ProductName(int number);
    // The service pack text; here the system's build text (uname's version).
    static std::string ServicePack();

    // The rules themselves, for the version values of those platforms.
    static int product_number_for(Platform platform, uint32_t major, uint32_t minor,
                                  uint32_t product_type);
    static std::string service_pack_for(Platform platform, int product, std::string_view service_text,
                                        bool hotfix_q246009_present);

    // This system: name and release ("Linux 6.1.0"), the release's three numbers and the build text.
    static std::string SystemName();
    static uint32_t MajorVersion();
    static uint32_t MinorVersion();
    static uint32_t BuildNumber();
    static std::string BuildText();
};

// Facts about the machine used by the report.
std::string physical_memory_text();          // total memory in MiB (truncated) + 1, then "MB"
bool processor_name_and_clock(std::string& name, std::string& clock);  // nominal clock + "Mhz"
int32_t current_processor_clock_mhz();       // the clock rate now, 0 when unknown

}  // namespace vnta
