/*
 * Holds the program's profile and arguments in two plain globals behind getters and setters. No
 * lock guards them, so set both before other threads start reading; until then the profile is the
 * game's.
 */
#include "platform/program_profile.hpp"

#include <utility>

namespace vnta {

namespace {
ProgramProfile current_profile = ProgramProfile::game;
std::vector<std::string> given_arguments;
}  // namespace

const std::vector<std::string>& program_arguments() { return given_arguments; }
void set_program_arguments(std::vector<std::string> args) { given_arguments = std::move(args); }

ProgramProfile program_profile() { return current_profile; }
void set_program_profile(ProgramProfile profile) { current_profile = profile; }

const char* program_name(ProgramProfile profile) {
    switch (profile) {
        case ProgramProfile::game: return "VntaFull";
        case ProgramProfile::editor: return "vtedit";
        case ProgramProfile::server: return "VntaDedicated";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

}  // namespace vnta
