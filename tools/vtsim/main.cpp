// vtsim: runs a built-in scenario headless and prints, for every tick, the tick (six digits), a
// blank and the synchronisation checksum (ten digits, the 32 bits unsigned) on stdout, nothing
// else. Two runs with the same arguments must print the same; scripts/test.sh compares the
// outputs of two builds.
//
//   vtsim [--program-dir D] --scenario NAME [--ticks N] [--seed S] [--orders F] [--state-log L]
//         [--after OTHER]
//   vtsim --list          (the names of the scenarios, one a line)
//
// --orders F: lines "tick game-string" (a byte above 0x7F written as \xNN), each string queued
// when game_tick reaches the tick; blank lines are skipped. --state-log L: every tick's state
// lines (the sync log's lines) written to L. Errors go to stderr: exit 1 for a usage error, 2 for
// a file that cannot be read or written. --after OTHER: scenario OTHER runs first in the same
// process, as long and with the same seed, its output discarded; what follows must print what
// NAME alone prints (nothing of one game carries into the next).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "sim/game_strings.hpp"
#include "tools/tool_main.hpp"
#include "ui/headless_run.hpp"

namespace {

using namespace vnta;

constexpr const char* usage_text =
    "usage: vtsim [--program-dir D] --scenario NAME [--ticks N] [--seed S] [--orders F] [--state-log L]\n"
    "             [--after OTHER]\n"
    "       vtsim --list\n";

int usage(const std::string& message) {
    std::fprintf(stderr, "vtsim: %s\n%s", message.c_str(), usage_text);
    return 1;
}

int load_error(const std::string& message) {
    std::fprintf(stderr, "vtsim: %s\n", message.c_str());
    return 2;
}

bool parse_int(std::string_view text, int64_t low, int64_t high, int32_t& out) {
    if (text.empty() || text.size() > 11) return false;
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative) i = 1;
    if (i == text.size()) return false;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < low || value > high) return false;
    out = static_cast<int32_t>(value);
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the order file; an empty text on success, else the error.
std::string read_orders(const std::string& file, std::multimap<int32_t, std::string>& orders) {
    const auto text = platform::read_file(file);
    if (!text) return "cannot read the order file " + file;
    size_t at = 0;
    int line_number = 0;
    while (at < text->size()) {
        size_t end = text->find('\n', at);
        if (end == std::string::npos) end = text->size();
        std::string_view line(text->data() + at, end - at);
        at = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::string where = file + ":" + std::to_string(line_number) + ": ";
        const size_t blank = line.find(' ');
        int32_t tick = 0;
        if (blank == std::string_view::npos || !parse_int(line.substr(0, blank), 0, 999999, tick))
            return where + "expected \"tick game-string\"";
        std::string order;
        const std::string_view body = line.substr(blank + 1);
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '\\' && i + 3 < body.size() && body[i + 1] == 'x' && hex_value(body[i + 2]) >= 0 &&
                hex_value(body[i + 3]) >= 0) {
                order += static_cast<char>(hex_value(body[i + 2]) * 16 + hex_value(body[i + 3]));
                i += 3;
            } else {
                order += body[i];
            }
        }
        if (order.empty() || order.size() > game_string_max) return where + "a game string has 1 to 255 bytes";
        orders.emplace(tick, std::move(order));
    }
    return {};
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    if (!platform::take_program_dir_switch(args, error)) return usage(error);
    std::string scenario_name, orders_file, state_log_file, after_name;
    theadlessoptions options;
    options.ticks = 2000;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--list") {
            for (const theadlessscenario& s : headless_scenarios()) std::printf("%s\n", std::string(s.name).c_str());
            return 0;
        }
        if (a == "--help") {
            std::fputs(usage_text, stderr);
            return 0;
        }
        if (i + 1 >= args.size()) return usage("unknown or incomplete switch " + a);
        const std::string& value = args[++i];
        if (a == "--scenario") {
            scenario_name = value;
        } else if (a == "--ticks") {
            if (!parse_int(value, 0, 10000000, options.ticks)) return usage("--ticks needs a number 0..10000000");
        } else if (a == "--seed") {
            if (!parse_int(value, INT32_MIN, INT32_MAX, options.seed)) return usage("--seed needs a 32-bit number");
        } else if (a == "--orders") {
            orders_file = value;
        } else if (a == "--state-log") {
            state_log_file = value;
        } else if (a == "--after") {
            after_name = value;
        } else {
            return usage("unknown switch " + a);
        }
    }
    if (scenario_name.empty()) return usage("--scenario is required");
    const auto unknown = [](const std::string& name) {
        std::string names;
        for (const theadlessscenario& s : headless_scenarios()) names += " " + std::string(s.name);
        return usage("unknown scenario " + name + " (known:" + names + ")");
    };
    const theadlessscenario* scenario = find_headless_scenario(scenario_name);
    if (!scenario) return unknown(scenario_name);
    const theadlessscenario* after = after_name.empty() ? nullptr : find_headless_scenario(after_name);
    if (!after_name.empty() && !after) return unknown(after_name);
    if (!platform::folder_exists(platform::program_dir()))
        return load_error("the program folder " + platform::program_dir().string() + " does not exist");
    std::multimap<int32_t, std::string> orders;
    if (!orders_file.empty()) {
        error = read_orders(orders_file, orders);
        if (!error.empty()) return load_error(error);
    }
    std::FILE* state_log = nullptr;
    if (!state_log_file.empty()) {
        state_log = std::fopen(state_log_file.c_str(), "wb");
        if (!state_log) return load_error("cannot write the state log " + state_log_file);
        options.state_lines = true;
    }
    options.before_tick = [&](int32_t tick) {
        const auto [first, last] = orders.equal_range(tick);
        for (auto it = first; it != last; ++it) queue_game_string(it->second);
    };
    if (after) {
        theadlessoptions first;
        first.seed = options.seed;
        first.ticks = options.ticks;
        run_headless(*after, first, [](int32_t, int32_t, const std::vector<std::string>&) {});
    }
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    run_headless(*scenario, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        std::printf("%06d %010u\n", tick, static_cast<uint32_t>(checksum));
        if (state_log)
            for (const std::string& line : lines) {
                std::fwrite(line.data(), 1, line.size(), state_log);
                std::fputc('\n', state_log);
            }
    });
    std::fflush(stdout);
    if (state_log && std::fclose(state_log) != 0) return load_error("cannot write the state log " + state_log_file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return vnta::tools::run_tool("vtsim", [&] { return run(argc, argv); });
}
