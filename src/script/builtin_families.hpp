#pragma once
// The families of built-in bodies. Each family installs the bodies of its built-ins into the
// table that the dispatcher uses; numbers that no family installs report "not available".
#include <string>

#include "zuve/builtin_calls.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// List editing, thread modes, waits and random numbers (1 to 14, 67, 68).
void install_list_wait_random_builtins(ZuveBuiltinBodies& bodies);
// Where the separator line of a dialogue or in-game sequence goes (text, line kind, jump kind);
// the dialog log installs it, nothing is logged without it.
extern void (*dialog_log_text_hook)(const std::string& text, int32_t kind, int32_t jump);
// Creation parameter defaults (18 to 21: InitUc, InitHc, InitVc, InitBc).
void install_creation_default_builtins(ZuveBuiltinBodies& bodies);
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
// The Skirmish command: creation, configuration and the strategy filter (404 to 413).
void install_mc_skirmish_builtins(ZuveBuiltinBodies& bodies);
// The Defend, Repair and Withdraw group commands (401, 414, 415).
void install_mc_defend_repair_withdraw_builtins(ZuveBuiltinBodies& bodies);
// The Move, Attack and Patrol group commands (398, 402, 403).
void install_mc_move_attack_patrol_builtins(ZuveBuiltinBodies& bodies);
// The Base group command's creating built-in (397: McBase).
void install_mc_base_builtins(ZuveBuiltinBodies& bodies);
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
// The option fields of a battle-flag slot that the options list sets.
struct tbattleflag_options {
    int16_t defend_people = 56;
    int16_t defend_vehicles = 71;
    int16_t defend_buildings = 100;
    int16_t range = 17;
    int16_t height = 100;
};
// Applies a list of [option, value] pairs (the bfo_ constants) to a battle-flag slot; malformed
// elements and unknown options are reported as runtime errors of the calling thread and skipped.
void parse_battle_flag_options(tbattleflag_options& slot, const tzuvevalue& list);
void install_flag_area_builtins(ZuveBuiltinBodies& bodies);
// Random hexes (15 to 17).
void install_random_hex_builtins(ZuveBuiltinBodies& bodies);
// The multiplayer session's queries, the script's own event, the next mission and the fog switch
// (426, 427, 515 to 537, in part).
void install_session_flow_builtins(ZuveBuiltinBodies& bodies);
// Campaign variables and characters, the campaign file, the squad selection and the experience
// after a mission (23 to 43).
void install_campaign_character_builtins(ZuveBuiltinBodies& bodies);
// Character n (from 1) of a set of the running campaign state created off the map as a person
// of uc_side (with that class when `with_class` is above 0); its number, or 0.
int32_t create_campaign_character(const std::string& name, int32_t n, int32_t with_class);
// The first starting character of that name (NewCharacter); its number, or 0.
int32_t create_campaign_character_from_start(const std::string& name);
// Every living character of the set created as above; result: the list of the new numbers.
void create_character_set(tzuvevalue& result, const std::string& name);
// Character preparation, skill searches, skill copies, experience and LoadCharacter (373 to 384,
// 433, 434, 443, 492, 510, 527, 542).
void install_character_prep_builtins(ZuveBuiltinBodies& bodies);
// Every skill at the top level with the experience of that level; the person's values and those
// of what he is in are recomputed.
void set_perfect_experience(pjednotka person);
// Technologies, restrictions, work progress, sight sources and fog, objectives, hints, classes
// and the map change (321 to 345, 520).
void install_tech_fog_mission_builtins(ZuveBuiltinBodies& bodies);
// The fog's remembered objects are forgotten (the map view installs it).
extern void (*clear_fog_objects_hook)();
// num / den rounded half to even (den above 0), from integers.
inline int32_t round_ratio(int64_t num, int64_t den) {
    int64_t q = num / den, r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
    return static_cast<int32_t>(q);
}

// Environment elements, the xenorite rocket and explosions, mines and charges, contamination and
// CheckBuildUpArea (346 to 358, 429, 440 to 442, 453 to 460, 489, 495, 511 to 513).
void install_environment_mine_builtins(ZuveBuiltinBodies& bodies);
// Research, production, costs, building states, names and shapes (417, 430, 431, 448 to 451,
// 461, 464 to 466, 475 to 482, 484 to 487, 500, 509, 533 to 535).
void install_technology_production_builtins(ZuveBuiltinBodies& bodies);

// Every family above into the table, in this order (a later family may take a number over).
void install_builtin_families(ZuveBuiltinBodies& bodies);
// Makes install_builtin_families the script language's library of built-ins. It is in place from
// program start in every program that links the built-ins; the start values install it again.
void install_builtin_library();

}  // namespace vnta
