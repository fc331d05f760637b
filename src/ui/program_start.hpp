#pragma once
// The start-up shared by the three programs: common switches, base services, random streams,
// settings, all under the crash path. Each program's main calls run_program with its profile.
#include <string>
#include <vector>

#include "platform/program_profile.hpp"

namespace vnta {

// Handles the switches every program shares: "--program-dir DIR", "--help", "--version", the
// word "LOG" (any case; switches the log channels on and stays in `args`) and the test switch
// "--fail-start". Another word beginning "--", or a program folder that does not exist, is an
// error. Keeps the arguments without the program's own switches (program_arguments). Returns -1
// when the program should go on, else the exit code. The remaining arguments stay in `args`.
int handle_common_switches(ProgramProfile profile, std::vector<std::string>& args);

// True when "--fail-start" was given: the start-up then fails on purpose, to exercise the crash
// path (crash log, error report, fatal exit).
bool start_failure_requested();

// Runs the program; returns its exit code (a crash ends the process through the fatal exit).
int run_program(ProgramProfile profile, int argc, char** argv);

}  // namespace vnta
