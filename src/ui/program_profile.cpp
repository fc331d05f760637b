/*
 * Keeps the profile, the given arguments and the start-failure request in file-level variables
 * that the accessors read. handle_common_switches fills all three, so code that asks for them must
 * run after it; until then the profile is the game and the arguments are empty.
 */
#include "ui/program_profile.hpp"

#include <algorithm>
#include <cstdio>

#include "base/log_channels.hpp"
#include "base/services.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {
ProgramProfile current_profile = ProgramProfile::game;
std::vector<std::string> given_arguments;
bool fail_start = false;
}  // namespace

const std::vector<std::string>& program_arguments() { return given_arguments; }
void set_program_arguments(std::vector<std::string> args) { given_arguments = std::move(args); }
bool start_failure_requested() { return fail_start; }

ProgramProfile program_profile() { return current_profile; }
void set_program_profile(ProgramProfile profile) { current_profile = profile; }

const char* program_name(ProgramProfile profile) {
    switch (profile) {
        case ProgramProfile::game: return "VntaFull";
        case ProgramProfile::editor: return "vtedit";
        case ProgramProfile::server: return "VntaDedicated";
    }
    return "";
}

int handle_common_switches(ProgramProfile profile, std::vector<std::string>& args) {
    set_program_profile(profile);
    // Copied before the switches are taken out, so program_arguments() still lists a
    // "--fail-start" that is erased from args below.
    set_program_arguments(args);
    std::string error;
    if (!platform::take_program_dir_switch(args, error)) {
        std::fprintf(stderr, "%s: %s\n", program_name(profile), error.c_str());
        return 2;
    }
    // Answered before "--fail-start" is looked at: with both given, the version is printed and 0
    // returned.
    auto it = std::find(args.begin(), args.end(), "--version");
    if (it != args.end()) {
        init_version_string();
        std::printf("%s %s\n", program_name(profile), program_version.c_str());
        return 0;
    }
    auto fail = std::find(args.begin(), args.end(), "--fail-start");
    if (fail != args.end()) {
        fail_start = true;
        args.erase(fail);
    }
    // The whole word must match: "log" and "Log" switch the channels on, "--log" does not.
    for (const std::string& arg : args)
        if (platform::ascii_upper(arg) == "LOG") log_switch = true;
    return -1;
}

}  // namespace vnta
