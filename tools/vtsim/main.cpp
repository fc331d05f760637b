// vtsim: runs a built-in scenario, a mission of the data or a saved game headless and prints, for
// every tick, the tick (six digits), a blank and the synchronisation checksum (ten digits, the 32
// bits unsigned) on stdout, nothing else. Two runs with the same arguments must print the same;
// scripts/test.sh compares the outputs of two builds, and the output of a game saved at a tick
// with that of the saved game loaded and continued.
//
//   vtsim [--program-dir D] (--scenario NAME | --mission NAME | --load SAVE) [--ticks N] [--seed S]
//         [--orders F] [--state-log L] [--save-at TICK SAVE] [--after OTHER] [--mod NAME]
//   vtsim --list          (the names of the scenarios, one a line)
//
// --mod NAME: the data of the mod in mods/NAME first, as the game's word "mod NAME" plays it (a
// mission the editor saved into the mod, say).
// --mission NAME: the mission folder Missions\NAME of the data, with its orders.txt when it has
// one. --load SAVE: the saved game SAVE, continued with its mission's orders. --save-at TICK SAVE:
// the game is saved as SAVE after tick TICK and goes on. Saves live in the profile "vtsim" of the
// program folder (UserProfiles/normal/vtsim/GameSaves/SAVE.vtp). --orders F: lines
// "tick game-string" (a byte above 0x7F written as \xNN), each string queued when game_tick
// reaches the tick; blank lines are skipped. --state-log L: every tick's state lines (the sync
// log's lines) written to L. --after OTHER: the built-in scenario OTHER runs first in the same
// process, as long and with the same seed, its output discarded; what follows must print what the
// game alone prints (nothing of one game carries into the next).
//
// When the mission ends the run stops: one line on stderr names the tick and whether it was won
// or lost. Errors go to stderr as one line: exit 2 for a usage error and for a failure (a file
// that cannot be read or written, a mission or save that cannot be loaded).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_files.hpp"
#include "base/mod_state.hpp"
#include "base/settings_tree.hpp"
#include "game/headless_run.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/program_profile.hpp"
#include "save/saved_game_writer.hpp"
#include "sim/game_strings.hpp"
#include "tools/orders_file.hpp"
#include "tools/tool_main.hpp"

namespace {

using namespace vnta;
using tools::parse_int;
using tools::read_orders;

constexpr const char* usage_text =
    "usage: vtsim [--program-dir D] (--scenario NAME | --mission NAME | --load SAVE) [--ticks N]\n"
    "             [--seed S] [--orders F] [--state-log L] [--save-at TICK SAVE] [--after OTHER]\n"
    "             [--mod NAME]\n"
    "       vtsim --list | --help | --version\n"
    "  --scenario NAME     a built-in scenario (--list names them)\n"
    "  --mission NAME      the mission folder Missions/NAME of the data, with its orders.txt\n"
    "  --load SAVE         the saved game SAVE, continued\n"
    "  --ticks N           ticks to run, 0..10000000 (2000); the run stops when the mission ends\n"
    "  --seed S            the random streams' seed (0)\n"
    "  --orders F          lines \"tick game-string\" queued at their ticks\n"
    "  --state-log L       every tick's state lines written to L\n"
    "  --save-at TICK SAVE the game saved as SAVE after tick TICK\n"
    "  --after OTHER       the built-in scenario OTHER runs first in the same process\n"
    "  --mod NAME          the data of the mod in mods/NAME first, as the game plays it\n"
    "Saves live in UserProfiles/normal/vtsim/GameSaves of the program folder.\n";

// The profile whose "GameSaves" folder holds the saves of --save-at and --load.
constexpr std::u16string_view save_profile = u"vtsim";

int usage(const std::string& message) { return tools::usage_error("vtsim", message); }

int load_error(const std::string& message) {
    std::fprintf(stderr, "vtsim: %s\n", tools::one_line(message).c_str());
    return 2;
}

// A save's name: one plain file name (the save is NAME.vtp in the profile's save folder).
bool is_save_name(const std::string& name) {
    return platform::is_plain_relative_name(name) && name.find_first_of("/\\") == std::string::npos;
}

// What the command line asks for.
struct tsimrequest {
    std::string scenario, mission, load, orders_file, state_log_file, save_name, after, mod;
    int32_t save_at = -1;
    theadlessoptions options;
};

// The switches that take values: each takes its values and gives an error text, empty when they
// are good.
struct tswitch {
    std::string_view name;
    int values;
    std::string (*take)(tsimrequest& r, const std::string* v);
};

constexpr tswitch switches[] = {
    {"--scenario", 1, [](tsimrequest& r, const std::string* v) { r.scenario = v[0]; return std::string(); }},
    {"--mission", 1, [](tsimrequest& r, const std::string* v) { r.mission = v[0]; return std::string(); }},
    {"--load", 1, [](tsimrequest& r, const std::string* v) { r.load = v[0]; return std::string(); }},
    {"--ticks", 1,
     [](tsimrequest& r, const std::string* v) {
         return parse_int(v[0], 0, 10000000, r.options.ticks) ? std::string() : "--ticks needs a number 0..10000000";
     }},
    {"--seed", 1,
     [](tsimrequest& r, const std::string* v) {
         return parse_int(v[0], INT32_MIN, INT32_MAX, r.options.seed) ? std::string() : "--seed needs a 32-bit number";
     }},
    {"--after", 1, [](tsimrequest& r, const std::string* v) { r.after = v[0]; return std::string(); }},
    {"--mod", 1,
     [](tsimrequest& r, const std::string* v) {
         r.mod = v[0];
         return is_mod_folder_name(v[0]) ? std::string() : "--mod needs the name of a folder of mods";
     }},
    {"--orders", 1, [](tsimrequest& r, const std::string* v) { r.orders_file = v[0]; return std::string(); }},
    {"--state-log", 1, [](tsimrequest& r, const std::string* v) { r.state_log_file = v[0]; return std::string(); }},
    {"--save-at", 2,
     [](tsimrequest& r, const std::string* v) {
         if (!parse_int(v[0], 1, 10000000, r.save_at)) return std::string("--save-at needs a tick 1..10000000 and a name");
         r.save_name = v[1];
         return std::string();
     }},
};

// Reads the switches into `r`; an empty text, else the usage error.
std::string parse_switches(const std::vector<std::string>& args, tsimrequest& r) {
    std::vector<std::string_view> given;
    for (size_t i = 0; i < args.size();) {
        const std::string& a = args[i];
        const tswitch* sw = nullptr;
        for (const tswitch& candidate : switches)
            if (candidate.name == a) sw = &candidate;
        if (!sw) return "unknown switch " + a;
        if (std::find(given.begin(), given.end(), sw->name) != given.end()) return a + " is given twice";
        given.push_back(sw->name);
        if (i + static_cast<size_t>(sw->values) >= args.size())
            return a + (sw->values == 1 ? " needs a value" : " needs " + std::to_string(sw->values) + " values");
        if (std::string error = sw->take(r, &args[i + 1]); !error.empty()) return error;
        i += 1 + static_cast<size_t>(sw->values);
    }
    const int sources = !r.scenario.empty() + !r.mission.empty() + !r.load.empty();
    if (sources != 1) return "one of --scenario, --mission and --load is required";
    return {};
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtsim", args, usage_text)) return *code;
    std::string error;
    if (!platform::take_program_dir_switch(args, error)) return usage(error);
    if (std::find(args.begin(), args.end(), "--list") != args.end()) {
        if (args.size() != 1) return usage("--list takes no other switch");
        for (const theadlessscenario& s : headless_scenarios()) std::printf("%s\n", std::string(s.name).c_str());
        return 0;
    }
    tsimrequest request;
    request.options.ticks = 2000;
    error = parse_switches(args, request);
    if (!error.empty()) return usage(error);
    theadlessoptions& options = request.options;
    const auto unknown = [](const std::string& name) {
        std::string names;
        for (const theadlessscenario& s : headless_scenarios()) names += " " + std::string(s.name);
        return usage("unknown scenario " + name + " (known:" + names + ")");
    };
    const theadlessscenario* scenario = nullptr;
    if (!request.scenario.empty()) {
        scenario = find_headless_scenario(request.scenario);
        if (!scenario) return unknown(request.scenario);
    }
    const theadlessscenario* after = request.after.empty() ? nullptr : find_headless_scenario(request.after);
    if (!request.after.empty() && !after) return unknown(request.after);
    if (!request.save_name.empty() && !is_save_name(request.save_name))
        return usage("the save name " + request.save_name + " is no plain file name");
    if (const std::string problem = platform::program_dir_problem(); !problem.empty()) return load_error(problem);
    // The mod is chosen as the game's words choose it, when the data is opened.
    if (!request.mod.empty()) set_program_arguments({"mod", request.mod});
    // A mission or save that is not there fails its set-up: the error ends the run (exit 2).
    if (!request.mission.empty()) scenario = &mission_scenario(request.mission);
    if (!request.load.empty() || request.save_at >= 0) user_profiles_dir = platform::program_path("UserProfiles");
    if (!request.load.empty()) {
        if (!is_save_name(request.load))
            return usage("the save name " + request.load + " is no plain file name");
        scenario = &saved_game_scenario(request.load, save_profile);
    }
    std::multimap<int32_t, std::string> orders;
    if (!request.orders_file.empty()) {
        error = read_orders(request.orders_file, orders);
        if (!error.empty()) return load_error(error);
    }
    std::FILE* state_log = nullptr;
    if (!request.state_log_file.empty()) {
        state_log = std::fopen(request.state_log_file.c_str(), "wb");
        if (!state_log) return load_error("cannot write the state log " + request.state_log_file);
        options.state_lines = true;
    }
    options.before_tick = [&](int32_t tick) {
        const auto [first, last] = orders.equal_range(tick);
        for (auto it = first; it != last; ++it) queue_game_string(it->second);
    };
    bool saved = false, save_failed = false;
    if (request.save_at >= 0) {
        options.save_at = request.save_at;
        options.save_world = [&](int32_t) {
            // The run's settings home is its own: the profile is chosen inside it.
            select_profile(save_profile);
            saved = WriteSaveGame(request.save_name);
            save_failed = !saved;
        };
    }
    if (after) {
        theadlessoptions first;
        first.seed = options.seed;
        first.ticks = options.ticks;
        run_headless(*after, first, [](int32_t, int32_t, const std::vector<std::string>&) {});
    }
    options.stop_at_mission_end = true;
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    const theadlessresult result =
        run_headless(*scenario, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
            std::printf("%06d %010u\n", tick, static_cast<uint32_t>(checksum));
            if (state_log)
                for (const std::string& line : lines) {
                    std::fwrite(line.data(), 1, line.size(), state_log);
                    std::fputc('\n', state_log);
                }
        });
    std::fflush(stdout);
    if (state_log && std::fclose(state_log) != 0) return load_error("cannot write the state log " + request.state_log_file);
    if (result.end_state != 0)
        std::fprintf(stderr, "vtsim: the mission ended at tick %d: %s\n", result.end_tick,
                     result.end_state > 0 ? "won" : "lost");
    if (save_failed) return load_error("cannot write the saved game " + request.save_name);
    if (request.save_at >= 0 && !saved)
        return load_error("no save " + request.save_name + ": the run ended before tick " + std::to_string(request.save_at));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return vnta::tools::run_tool("vtsim", [&] { return run(argc, argv); });
}
