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

// Handles the switches every program shares: "--program-dir DIR" and "--version". Returns -1 when
// the program should go on, else the exit code. The remaining arguments stay in `args`.
int handle_common_switches(ProgramProfile profile, std::vector<std::string>& args);

}  // namespace vnta
