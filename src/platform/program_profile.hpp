#pragma once
// The run-time profile that tells the three programs apart, and the program's command line. The
// engine is compiled once; code of any layer that behaves differently in the editor or the server
// asks the profile. The start-up (ui/program_start.hpp) sets both.
#include <string>
#include <vector>

namespace vnta {

enum class ProgramProfile { game, editor, server };

ProgramProfile program_profile();
void set_program_profile(ProgramProfile profile);
const char* program_name(ProgramProfile profile);  // "VntaFull", "vtedit", "VntaDedicated"

// The command-line arguments as the program was started with them (without the program name).
const std::vector<std::string>& program_arguments();
void set_program_arguments(std::vector<std::string> args);

}  // namespace vnta
