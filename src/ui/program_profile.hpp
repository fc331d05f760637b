#pragma once
// The run-time profile that tells the three programs apart. The engine is compiled once; code that
// behaves differently in the editor or the server asks the profile.
#include <string>
#include <vector>

namespace vnta {

enum class ProgramProfile { game, editor, server };

ProgramProfile program_profile();
void set_program_profile(ProgramProfile profile);
const char* program_name(ProgramProfile profile);  // "VntaFull", "vtedit", "VntaDedicated"

// Handles the switches every program shares: "--program-dir DIR", "--version", the word "LOG"
// (any case; switches the log channels on and stays in `args`) and the test switch "--fail-start".
// Keeps the arguments as given (program_arguments). Returns -1 when the program should go on, else
// the exit code. The remaining arguments stay in `args`.
int handle_common_switches(ProgramProfile profile, std::vector<std::string>& args);

// The command-line arguments as the program was started with them (without the program name).
const std::vector<std::string>& program_arguments();
void set_program_arguments(std::vector<std::string> args);

// True when "--fail-start" was given: the start-up then fails on purpose, to exercise the crash
// path (crash log, error report, fatal exit).
bool start_failure_requested();

}  // namespace vnta
