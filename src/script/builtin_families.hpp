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
// Creating, placing and removing units, crates and deposits (44 to 66).
void install_creation_builtins(ZuveBuiltinBodies& bodies);
// Unit lists, nearest units and sorting by keys (69 to 79).
void install_unit_list_builtins(ZuveBuiltinBodies& bodies);
// Unit tags (109, 110).
void install_unit_tag_builtins(ZuveBuiltinBodies& bodies);
// Group commands: waits, queries, membership, Registry and Custom (385 to 396, 399, 400, 416).
void install_group_command_builtins(ZuveBuiltinBodies& bodies);
// Orders to units (111 to 230: the Com built-ins and their AddCom twins).
void install_script_order_builtins(ZuveBuiltinBodies& bodies);
// Task lists, target priorities, shots taken and multiplayer scores (436 to 508, in part).
void install_unit_side_builtins(ZuveBuiltinBodies& bodies);

}  // namespace vnta
