#pragma once
// The families of built-in bodies. Each family installs the bodies of its built-ins into the
// table that the dispatcher uses; numbers that no family installs report "not available".
#include <string>

#include "script/builtin_calls.hpp"
#include "world/unit_record.hpp"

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
// Units, task lists, target priorities, artefacts, side contacts and counters (432 to 529, in
// part).
void install_unit_side_builtins(ZuveBuiltinBodies& bodies);
// Unit attributes: setters and getters of single units and unit lists (231 to 274).
void install_unit_attribute_builtins(ZuveBuiltinBodies& bodies);
// Base pools, crates, cargo, sight and distances (275 to 299).
void install_unit_resource_builtins(ZuveBuiltinBodies& bodies);
// Unit state questions (300 to 320).
void install_unit_state_builtins(ZuveBuiltinBodies& bodies);
// The selection service that SelectUnits and DeselectUnits use. Until the player's selection
// installs its own, the flag and the selection counts are kept here, and the choice of the main
// selected unit is the tick's.
struct tscriptselectionhooks {
    void (*set_unit_selected)(pjednotka unit, bool on);
    void (*pick_main_selected_unit)();
};
extern tscriptselectionhooks script_selection_hooks;
// Battle flags, scenario areas, area matrices and map queries (418 to 425, 428, 435, 438, 439,
// 452, 488, 501, 502, 517, 541).
void install_flag_area_builtins(ZuveBuiltinBodies& bodies);
// Random hexes (15 to 17).
void install_random_hex_builtins(ZuveBuiltinBodies& bodies);
// The multiplayer session's queries, the script's own event, the next mission and the fog switch
// (426, 427, 515 to 537, in part).
void install_session_flow_builtins(ZuveBuiltinBodies& bodies);

}  // namespace vnta
