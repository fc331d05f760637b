/*
 * Gathers what is known about a failure into one plain text, stores it in a numbered file and then
 * tells the user. WriteErrorLog takes the error text from the thread slots or its caller, lets the
 * registered sources fill in the game values, adds system facts read from uname, sysinfo, /proc
 * and /sys, and only then creates the file. The source list and the show hook are shared state
 * under one mutex, copied before use. Facts that cannot be read turn into zeros or substitute
 * words, while a failure to create or write the file is thrown to the caller.
 */
#include "base/error_report.hpp"

#include "base/language_texts.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "base/text_file.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "platform/program_profile.hpp"
#include "base/thread_error_slots.hpp"

namespace vnta {

namespace fs = std::filesystem;

namespace {

// Guards the source list and the show hook below; both are read and changed only while it is held.
std::mutex report_mutex;
std::vector<ErrorReportSource> sources;
ErrorReportShowHook show_hook;

// Indexed by multi_game_state, so the order must follow its values 0 to 7.
constexpr const char* game_state_names[] = {"Undef",   "ChatRoom",     "PeopleRoom", "Load",
                                            "Game",    "NotConnected", "FindServer", "MasterWait"};
// Indexed by mission number less 1: mission 1 is "01 ", mission 16 is "12a" and mission 20 is
// "12b".
constexpr const char* mission_names[] = {"01 ", "02 ", "03 ", "04 ", "05 ", "06 ", "07 ",
                                         "08 ", "09 ", "10 ", "11 ", "12 ", "13 ", "14 ",
                                         "15 ", "12a", "13a", "14a", "15a", "12b"};
// The position is the number product_number_for returns; an entry moved or inserted here has to be
// matched in its arithmetic and in the bound of ProductName.
constexpr const char* product_names[] = {
    "Unknown OS", "Windows 95",    "Windows 98",          "Windows Me",
    "Windows NT4", "Windows 2000", "Windows XP",          "Windows Server 2003",
    "Windows Vista", "Windows Server 2008", "Windows 7", "Windows Server 2008 R2",
    "Windows 8",  "Windows Server 2012"};

// The slots the report looks at, in order; the last one holding a text decides.
constexpr ErrorSlot report_slots[] = {ErrorSlot::window_procedure, ErrorSlot::mouse_thread,
                                      ErrorSlot::sound_thread,     ErrorSlot::music_thread,
                                      ErrorSlot::master_server_thread, ErrorSlot::multiplayer};

// Collects the report in memory, with each line ended by CR LF, so that nothing touches the disk
// until the text is complete.
class ReportText {
public:
    void heading(std::string_view text) {
        line(text);
        line(std::string(text.size(), '-'));
    }
    void field(std::string_view name, std::string_view value) {
        std::string padded(name);
        // Shorter names are padded so that the colons line up; a longer one, such as
        // "camp_names[mission_campaign]" with 28 characters, is kept whole and pushes its colon to
        // the right.
        if (padded.size() < 22) padded.resize(22, ' ');
        out_ += padded;
        out_ += " : ";
        out_ += value;
        out_ += "\r\n";
    }
    void flag(std::string_view name, bool value) { field(name, value ? "True" : "False"); }
    void number(std::string_view name, int64_t value) { field(name, std::to_string(value)); }
    void line(std::string_view text) {
        out_ += text;
        out_ += "\r\n";
    }
    void blank() { out_ += "\r\n"; }
    const std::string& text() const { return out_; }

private:
    std::string out_;
};

std::string exception_message() {
    // Yields a text only while the calling thread is handling an exception; otherwise the pointer
    // is null and the report says "None". Rethrowing is the way to get from the pointer to a typed
    // object with what().
    std::exception_ptr current = std::current_exception();
    if (!current) return "None";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

// The first value of a "key : value" line of /proc/cpuinfo whose key is `key`.
bool cpuinfo_value(const std::string& info, std::string_view key, std::string& value) {
    size_t pos = 0;
    while (pos < info.size()) {
        size_t eol = info.find('\n', pos);
        // The last line may lack a line feed; it then ends with the text.
        if (eol == std::string::npos) eol = info.size();
        std::string_view line(info.data() + pos, eol - pos);
        pos = eol + 1;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view k = line.substr(0, colon);
        while (!k.empty() && (k.back() == ' ' || k.back() == '\t')) k.remove_suffix(1);
        // The whole key has to match, including case, after the blanks and tabs before the colon
        // are cut off. With several processors the first one's line is taken, and value stays
        // untouched when no line matches.
        if (k != key) continue;
        std::string_view v = line.substr(colon + 1);
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        value = v;
        return true;
    }
    return false;
}

std::string read_small_file(const char* path) {
    // An absent file and a failed read both give an empty text, so a system fact that cannot be
    // had never stops the report.
    try {
        return platform::read_file(path).value_or("");
    } catch (...) {
        return {};
    }
}

// A clock rate in kHz read from a sysfs file, as whole MHz; 0 when absent.
int32_t sysfs_mhz(const char* path) {
    std::string text = read_small_file(path);
    char* end = nullptr;
    double khz = std::strtod(text.c_str(), &end);
    // No number at the start, or one that is not positive, counts as unknown. The line feed after
    // the digits merely ends the parse: "3600000" gives 3600.
    if (end == text.c_str() || khz <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(khz / 1000.0));
}

// The same rule for a text already in MHz: "2400.6" gives 2401, and text without a leading number
// gives 0.
int32_t text_mhz(const std::string& text) {
    char* end = nullptr;
    double mhz = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || mhz <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(mhz));
}

struct SystemFacts {
    std::string name;  // sysname + " " + release
    std::string build_text;
    uint32_t major = 0, minor = 0, build = 0;
};

const SystemFacts& system_facts() {
    // Filled on the first call and kept for the life of the process; the language makes this
    // initialisation run once even when several threads arrive together.
    static const SystemFacts facts = [] {
        SystemFacts f;
        struct utsname u {};
        if (::uname(&u) != 0) {
            // When uname fails the name becomes "Unknown OS", the build text stays empty and the
            // three numbers stay 0.
            f.name = product_names[0];
            return f;
        }
        f.name = std::string(u.sysname) + " " + u.release;
        f.build_text = u.version;
        uint32_t* numbers[] = {&f.major, &f.minor, &f.build};
        const char* p = u.release;
        // Reads up to three numbers separated by dots and stops at the first other character:
        // "6.1.0-13" gives 6, 1 and 0, and "6.1-rc2" gives 6 and 1 with the build left at 0.
        for (uint32_t* n : numbers) {
            char* end = nullptr;
            unsigned long v = std::strtoul(p, &end, 10);
            if (end == p) break;
            *n = static_cast<uint32_t>(v);
            if (*end != '.') break;
            p = end + 1;
        }
        return f;
    }();
    return facts;
}

// Used when no hook is set. The report's own text is UTF-8 and is converted because the message
// box takes UTF-16.
void default_show(const ErrorReport& report) {
    std::string text = report.type + " Error: " + report.text + "\r\r" +
                       "Error Log Created, Details Follow." + "\r" + "Please include \"" +
                       report.file.string() + "\" with your bug report.";
    platform::show_message_box(platform::utf8_to_utf16(text), u"Error Report",
                               platform::BoxKind::error);
}

// Creates the next free report file; never one that exists, even when another process writes a
// report at the same moment.
int create_report_file(const fs::path& folder, const std::string& prefix, fs::path& path) {
    for (uint64_t n = 0;; ++n) {
        char number[32];
        // Four digits are the least width, not a limit: 7 gives "ErrorLog0007.txt" and 10000 gives
        // "ErrorLog10000.txt".
        std::snprintf(number, sizeof number, "%04llu", static_cast<unsigned long long>(n));
        path = folder / (prefix + "ErrorLog" + number + ".txt");
        // O_EXCL makes the test for an existing file and the creation one step. Checking first and
        // opening afterwards would let two processes choose the same number, and one report would
        // overwrite the other.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        // Only a name already taken moves on to the next number; any other error, such as a folder
        // that cannot be written, would repeat for every number and so ends the search.
        if (errno != EEXIST)
            throw EInOutError("Cannot create \"" + path.string() + "\": " + std::strerror(errno));
    }
}

}  // namespace

void add_error_report_source(ErrorReportSource source) {
    std::lock_guard lock(report_mutex);
    sources.push_back(std::move(source));
}

// A report that has already copied the list still runs the old sources, so what they refer to must
// outlive a report in progress.
void clear_error_report_sources() {
    std::lock_guard lock(report_mutex);
    sources.clear();
}

void set_error_report_show_hook(ErrorReportShowHook hook) {
    std::lock_guard lock(report_mutex);
    show_hook = std::move(hook);
}

std::string error_report_params_text(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!out.empty()) out += ' ';
        // Upper case comes before the comparison, so "/j" and "/J" are both masked.
        std::string word = platform::ascii_upper(args[i]);
        if (word == "/J") {
            out += "/j X X.X.X.X";  // the join address stays out of reports
            // Together with the loop's own step this passes over the switch and two arguments:
            // "/j", "a", "b", "win" becomes "/j X X.X.X.X WIN". When fewer than two follow, the
            // loop simply ends.
            i += 2;
            continue;
        }
        out += word;
    }
    return out;
}

// Turns a platform and version into an index of product_names; a combination without a rule falls
// through to 0, "Unknown OS".
int TOSInfo::product_number_for(Platform platform, uint32_t major, uint32_t minor,
                                uint32_t product_type) {
    if (platform == Platform::win9x && major == 4) {
        if (minor == 0) return 1;
        if (minor == 10) return 2;
        if (minor == 90) return 3;
    }
    if (platform == Platform::nt) {
        bool workstation = product_type == 1;
        if (major == 4 && minor == 0) return 4;
        // Versions 5.0, 5.1 and 5.2 lie side by side in the table: 5.1 gives 6, "Windows XP".
        if (major == 5 && minor <= 2) return static_cast<int>(5 + minor);
        // From 6.0 on each version has a pair, workstation first and server second: 6.1 gives 10,
        // "Windows 7", or 11, "Windows Server 2008 R2".
        if (major == 6 && minor <= 2) return static_cast<int>(8 + 2 * minor) + (workstation ? 0 : 1);
    }
    return 0;
}

std::string TOSInfo::service_pack_for(Platform platform, int product, std::string_view service_text,
                                      bool hotfix_q246009_present) {
    if (platform == Platform::win9x) {
        // Only the first letter counts on this platform, and an empty text is tested before it is
        // indexed.
        char first = service_text.empty() ? '\0' : platform::ascii_upper(service_text[0]);
        if (product == 1 && (first == 'B' || first == 'C')) return "OSR2";
        if (product == 2 && first == 'A') return "SE";
        return {};
    }
    if (platform == Platform::nt) {
        // The sixth pack of product 4 is reported as "6a" only when the hotfix is present; other
        // texts are passed on as they are.
        if (product == 4 && platform::iequals_ascii(service_text, "Service Pack 6") &&
            hotfix_q246009_present)
            return "Service Pack 6a";
        return std::string(service_text);
    }
    return {};
}

// Platform::other matches no rule, so the result is 0 whatever the version numbers are.
int TOSInfo::ProductNumber() { return product_number_for(Platform::other, MajorVersion(), MinorVersion(), 0); }

std::string TOSInfo::ProductName(int number) {
    // Numbers outside the table fall back to entry 0 instead of reading past its ends.
    if (number < 0 || number > 13) number = 0;
    return product_names[number];
}

// This platform has no service packs: its build text stands in their place.
std::string TOSInfo::ServicePack() { return BuildText(); }
std::string TOSInfo::SystemName() { return system_facts().name; }
uint32_t TOSInfo::MajorVersion() { return system_facts().major; }
uint32_t TOSInfo::MinorVersion() { return system_facts().minor; }
uint32_t TOSInfo::BuildNumber() { return system_facts().build; }
std::string TOSInfo::BuildText() { return system_facts().build_text; }

std::string physical_memory_text() {
    struct sysinfo info {};
    uint64_t bytes = 0;
    // totalram counts units of mem_unit bytes. The cast comes before the multiplication so that
    // the product is formed in 64 bits.
    if (::sysinfo(&info) == 0) bytes = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    // The division drops the fraction and 1 is added: 1023 and a half MiB is shown as "1024MB".
    return std::to_string(bytes / (1024 * 1024) + 1) + "MB";
}

bool processor_name_and_clock(std::string& name, std::string& clock) {
    std::string info = read_small_file("/proc/cpuinfo");
    std::string mhz_text;
    int32_t mhz = sysfs_mhz("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // The maximum rate from sysfs is preferred; the "cpu MHz" line stands in when that file gives
    // none.
    if (mhz == 0 && cpuinfo_value(info, "cpu MHz", mhz_text)) mhz = text_mhz(mhz_text);
    // Succeeds only with both a name and a rate. On false the name may already have been set while
    // the clock is untouched, so a caller should use neither.
    if (!cpuinfo_value(info, "model name", name) || mhz == 0) return false;
    clock = std::to_string(mhz) + "Mhz";
    return true;
}

int32_t current_processor_clock_mhz() {
    // The rate the processor runs at now, as the system reports it; the processor is never timed
    // (that would need real-time priority).
    int32_t mhz = sysfs_mhz("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq");
    // A rate of 0 means sysfs gave none, and /proc/cpuinfo is asked instead.
    if (mhz > 0) return mhz;
    std::string text;
    if (cpuinfo_value(read_small_file("/proc/cpuinfo"), "cpu MHz", text)) return text_mhz(text);
    return 0;
}

// Call it inside the catch block of the error being reported, or the "Exception" field reads
// "None". The returned record names the file and the texts chosen, whether or not the user was
// told.
ErrorReport WriteErrorLog(std::string_view error_text, bool show) {
    ErrorReport report;
    report.type = "Unknown";
    report.text = error_text;
    for (ErrorSlot slot : report_slots) {
        // A slot's text replaces the error text passed in, and a later slot replaces an earlier
        // one: with texts from both the sound thread and multiplayer, multiplayer is reported.
        std::string text = thread_error_texts.text(slot);
        if (!text.empty()) {
            report.type = error_slot_report_name(slot);
            report.text = std::move(text);
        }
    }

    ErrorReportFacts facts;
    std::vector<ErrorReportSource> fill;
    ErrorReportShowHook shown;
    {
        // Sources and hook are copied and run after the lock is released. A source that itself
        // adds a source, or a hook that sets another, would otherwise wait for the mutex its own
        // thread holds.
        std::lock_guard lock(report_mutex);
        fill = sources;
        shown = show_hook;
    }
    // Fields that no source fills keep their defaults. An exception from a source leaves this
    // function before any file has been created.
    for (const ErrorReportSource& source : fill) source(facts);

    ReportText r;
    r.heading("General Info");
    r.field("Application", platform::utf16_to_utf8(application_title));
    r.field("Version", program_version);
    r.blank();
    r.field("ModName", mod_name);
    r.field("ModDir", mod_folder_name);
    r.field("ModVer", mod_version_text + " (" + real_to_text(mod_version) + ")");
    r.blank();
    r.field("ErrorType", report.type);
    r.field("ErrorText", report.text);
    r.blank();
    r.field("Exception", exception_message());
    r.blank();
    const std::vector<std::string>& args = program_arguments();
    r.field("Params", error_report_params_text(args));
    r.number("ParamCount", static_cast<int64_t>(args.size()));
    r.blank();
    r.heading("Game Info");
    // The editor has no multiplayer session to describe, so this group is left out there; the
    // mission values below are written for every program.
    if (program_profile() != ProgramProfile::editor) {
        int32_t state = facts.multi_game_state;
        r.flag("Multiplayer", facts.multiplayer);
        // A state outside the table is written as its number, which keeps an unexpected value
        // visible in the report.
        r.field("Multi.GameState", state >= 0 && state <= 7 ? game_state_names[state]
                                                            : std::to_string(state));
        r.flag("Multi.ChatConnLost", facts.multi_chat_conn_lost);
        r.flag("Multi.IAMServer", facts.multi_iam_server);
        r.flag("Multi.Joined", facts.multi_joined);
        r.flag("Multi.Loaded", facts.multi_loaded);
        r.number("Multi.MapVersion", facts.multi_map_version);
        r.flag("Multi.OffLine", facts.multi_off_line);
        r.flag("Multi.OnLine", facts.multi_on_line);
        r.flag("Multi.ServerLost", facts.multi_server_lost);
        r.field("Multi.StatusText", facts.multi_status_text);
        r.field("MultiDef.MapName", facts.multi_def_map_name);
    }
    r.blank();
    r.number("mission_number", facts.mission_number);
    r.number("mission_campaign", facts.mission_campaign);
    // Mission 0 has no names to look up, so both name lines are left out.
    if (facts.mission_number != 0) {
        int32_t c = facts.mission_campaign;
        int32_t m = facts.mission_number;
        // Both lookups are bounded, since the values may be damaged at the moment of failure; one
        // out of range gives an empty field beside the raw number above.
        r.field("camp_names[mission_campaign]", c >= 0 && c <= 4 ? camp_names[c] : "");
        r.field("mission_names[mission_number]", m >= 1 && m <= 20 ? mission_names[m - 1] : "");
    }
    r.number("game_difficulty", facts.game_difficulty);
    r.flag("ingame_video", facts.ingame_video);
    r.flag("stop_talking", facts.stop_talking);
    r.flag("stop_action", facts.stop_action);
    r.number("end_of_mission", facts.end_of_mission);
    r.flag("end_the_mission_allowed", facts.end_the_mission_allowed);
    r.flag("dialogue_skipped", facts.dialogue_skipped);
    r.number("last_title_ident", facts.last_title_ident);
    r.number("last_title_unit", facts.last_title_unit);
    r.flag("last_title_radio", facts.last_title_radio);
    r.field("last_title", platform::utf16_to_utf8(facts.last_title));
    r.blank();
    r.heading("Random Stuff");
    r.flag("GodMode", facts.god_mode);
    r.flag("DeveloperMode", facts.developer_mode);
    r.flag("ModCBMode", facts.mod_cb_mode);
    r.flag("OfficialMod", official_mod);
    r.number("InterfSide", facts.interf_side);
    r.blank();
    r.heading("Windows Info");
    r.field("Product", TOSInfo::SystemName());
    r.number("Win32MajorVersion", static_cast<int64_t>(TOSInfo::MajorVersion()));
    r.number("Win32MinorVersion", static_cast<int64_t>(TOSInfo::MinorVersion()));
    r.number("BuildNumber", static_cast<int64_t>(TOSInfo::BuildNumber()));
    r.field("ServicePack", TOSInfo::ServicePack());
    // Constants: no service pack numbers are determined here, yet the lines stay in the report.
    r.number("ServicePackMajor", 0);
    r.number("ServicePackMinor", 0);
    r.blank();
    r.field("Physical Memory", physical_memory_text());
    std::string cpu_name, cpu_clock;
    // Both fields are replaced together, even if only the clock was unknown.
    if (!processor_name_and_clock(cpu_name, cpu_clock))
        cpu_name = cpu_clock = "Error Obtaining Information";
    r.field("CPU Name", cpu_name);
    r.field("CPU Clock", cpu_clock);
    r.field("Current CPU Clock", std::to_string(current_processor_clock_mhz()) + "Mhz");

    fs::path folder = platform::program_path("Error_Logs");
    // The folder has to be there before the search for a free number, because opening a file does
    // not create its folder.
    platform::create_folders(folder);
    std::string prefix = program_profile() == ProgramProfile::server ? "DEDI_" : "";
    // From here on the descriptor belongs to this function and is closed on both the normal and
    // the failing path.
    int fd = create_report_file(folder, prefix, report.file);
    // Only a view of the text held by r, which must therefore live until the write is done.
    std::string_view data = r.text();
    try {
        // A failed write closes the descriptor and passes the error on; the file created above
        // stays in the folder, possibly incomplete.
        platform::write_all_to_fd(fd, data, report.file);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Some file systems report a failed write only on closing, so this result counts as part of
    // the write.
    if (::close(fd) != 0)
        throw EInOutError("Cannot write \"" + report.file.string() + "\": " + std::strerror(errno));

    // The user is told only after the file is completely written and closed, so a hook may open it
    // at once.
    if (show) {
        if (shown)
            shown(report);
        else
            default_show(report);
    }
    return report;
}

}  // namespace vnta
