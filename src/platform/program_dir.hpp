#pragma once
// The program folder: where the programs read their data and write logs, saves and profiles.
//
// Chosen in this order: set_program_dir() (the "--program-dir DIR" switch of every program), the
// environment variable VNTA_PROGRAM_DIR, and the demo-data folder of the build tree.
#include <filesystem>
#include <string>
#include <vector>

namespace vnta::platform {

const std::filesystem::path& program_dir();
void set_program_dir(const std::filesystem::path& dir);

// Takes "--program-dir DIR" (or "--program-dir=DIR") out of the argument list and applies it.
// Returns false, with a message in `error`, when the switch lacks its folder or is given twice.
bool take_program_dir_switch(std::vector<std::string>& args, std::string& error);

// What is wrong with the program folder ("the program folder D does not exist", "... is not a
// folder"), or an empty text when it is a folder.
std::string program_dir_problem();

// A path below the program folder for a data name (see resolve_path).
std::filesystem::path program_path(std::string_view name);

// The folder of the running program file itself (from /proc/self/exe), not the data folder;
// empty when the system does not say.
std::filesystem::path executable_folder();

}  // namespace vnta::platform
