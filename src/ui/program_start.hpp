#pragma once
// The start-up shared by the three programs: common switches, base services, random streams,
// settings, all under the crash path. Each program's main calls run_program with its profile.
#include "ui/program_profile.hpp"

namespace vnta {

// Runs the program; returns its exit code (a crash ends the process through the fatal exit).
int run_program(ProgramProfile profile, int argc, char** argv);

}  // namespace vnta
