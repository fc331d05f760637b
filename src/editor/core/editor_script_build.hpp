#pragma once
// The editor's build of the script compiler and runtime, installed into the engine's hooks: the
// debug tables and the breakpoint runner (zuve_debug_enabled), the compile driver in place of the
// game's (the mission loader's compile_mission_scripts_hook), its error reports and progress
// window, and the boxes of the runtime errors that the game passes over. The editor's start-up
// calls install_editor_script_build once; the game and the server install none of it. Boxes go
// through platform::show_message_box and ask_query.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "zuve/script_records.hpp"

namespace vnta {

class ZuveCompileProgress;

// Moves the script editor to a line of a source by its file name (the script editor window's
// GotoModuleLine); empty until that window exists. Called before a compile error's box.
extern std::function<void(const std::string& file, int32_t line)> compile_goto_hook;

// Sets zuve_debug_enabled (with its tables) and installs every hook of the editor's build.
// `progress` is the progress window; nil gives the build's own window state, which shows nothing.
void install_editor_script_build(ZuveCompileProgress* progress = nullptr);
// Takes it all out again and leaves the debug state as at program start (tests, the editor's end).
void clear_editor_script_build();

// The texts of the editor's boxes.
std::string list_read_past_end_text(const tzuvethread& thread, int32_t index, const tzuvevalue& list);
std::string mc_skirmish_error_text(std::string_view message, int32_t entry);
std::string mc_attack_side_warning_text(int32_t side);

}  // namespace vnta
