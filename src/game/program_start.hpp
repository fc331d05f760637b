#pragma once
// The start-up shared by the three programs: common switches, base services, random streams,
// settings, all under the crash path. Each program's main calls run_program with its profile.
#include <functional>
#include <string>
#include <vector>

#include "platform/program_profile.hpp"

namespace vnta {

// What a program's front end installs before the start-up runs: its window and sound backends
// (with `headless`, the memory window and no sound device) and the platform's dialog hooks.
// Called once, before any thread starts. Empty: nothing is installed.
// `program_body` is the program's own work after the data start-up and the definitions (the
// editor's main window and its event loop); it runs under the crash path, where the game runs its
// StartUp. Without a body a program reports its data and ends.
struct tfront_end {
    std::function<void(bool headless)> install_backends;
    std::function<void()> program_body;
};

// Handles the switches every program shares: "--program-dir DIR", "--help", "--version", the
// word "LOG" (any case; switches the log channels on and stays in `args`) and the test switch
// "--fail-start"; the game's also "--headless" and "--start-mission NAME" (a plain relative
// mission folder name). Another word beginning "--", or a program folder that does not exist, is
// an error. Keeps the arguments without the program's own switches (program_arguments). Returns -1
// when the program should go on, else the exit code. The remaining arguments stay in `args`.
int handle_common_switches(ProgramProfile profile, std::vector<std::string>& args);

// True when "--fail-start" was given: the start-up then fails on purpose, to exercise the crash
// path (crash log, error report, fatal exit).
bool start_failure_requested();
// "--headless" was given (the game only).
bool headless_requested();
// The mission of "--start-mission", empty when not given (the game only).
const std::string& start_mission_request();

// Runs the program; returns its exit code (a crash ends the process through the fatal exit). The
// game runs its StartUp after the base start-up, the others their front end's body.
int run_program(ProgramProfile profile, int argc, char** argv, const tfront_end& front_end = {});

// The two halves of run_program around the program's own work, for tests that run a body in
// process: the data start-up (world start values, logs, paks, settings, language, texts, fonts,
// the profile's hooks and the definitions, as handle_common_switches left the switches), and the
// clean-up that frees all of it again.
void program_start_up(ProgramProfile profile);
void program_clean_up(ProgramProfile profile);

}  // namespace vnta
