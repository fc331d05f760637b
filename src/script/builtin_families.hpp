#pragma once
// The families of built-in bodies. Each family installs the bodies of its built-ins into the
// table that the dispatcher uses; numbers that no family installs report "not available".
#include <string>

#include "script/builtin_calls.hpp"

namespace vnta {

// List editing, thread modes, waits and random numbers (1 to 14, 67, 68).
void install_list_wait_random_builtins(ZuveBuiltinBodies& bodies);
// Where the separator line of a dialogue or in-game sequence goes (text, line kind, jump kind);
// the dialog log installs it, nothing is logged without it.
extern void (*dialog_log_text_hook)(const std::string& text, int32_t kind, int32_t jump);
// Creation parameter defaults (18 to 21: InitUc, InitHc, InitVc, InitBc).
void install_creation_default_builtins(ZuveBuiltinBodies& bodies);
void init_unit_create_defaults();
void init_human_create_defaults();
void init_vehicle_create_defaults();
void init_building_create_defaults();
// Attitudes, allied victory and centring the view (80 to 87).
void install_attitude_camera_builtins(ZuveBuiltinBodies& bodies);
// Spoken lines, questions, medals, the mission's end and MultiplayerSideAlive (88 to 108).
void install_speech_builtins(ZuveBuiltinBodies& bodies);
// Connects dialog_log_text_hook to the dialog log (init_game_state).
void install_script_dialog_log();
// The debug log, gamma, sounds and music, exclamation switches, the minimap video and
// achievements (359 to 372, 473, 474, 498, 499, 538 to 540, 543).
void install_display_builtins(ZuveBuiltinBodies& bodies);
// A value as DebugLog writes it: "---" for none, decimals, reals as the script state file writes
// them, references by scope word and index, strings in double quotes, lists as "[a,b]".
std::string debug_log_text(const tzuvevalue& v);
// Unit tags (109, 110).
void install_unit_tag_builtins(ZuveBuiltinBodies& bodies);
// Group commands: waits, queries, membership, Registry and Custom (385 to 396, 399, 400, 416).
void install_group_command_builtins(ZuveBuiltinBodies& bodies);
// Orders to units (111 to 230: the Com built-ins and their AddCom twins).
void install_script_order_builtins(ZuveBuiltinBodies& bodies);
// Task lists, target priorities, shots taken and multiplayer scores (436 to 508, in part).
void install_unit_side_builtins(ZuveBuiltinBodies& bodies);

}  // namespace vnta
