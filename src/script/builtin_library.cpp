/*
 * Fills a table of built-in bodies family by family and gives the script language a pointer to the
 * function that does it. The initialiser of a namespace-scope constant makes this handover, so no
 * explicit call is needed; a repeated call stores the same pointer again.
 */
#include "script/builtin_families.hpp"

namespace vnta {

// Nothing is cleared first: a number that no family writes keeps what the caller's table held. The
// same sequence stands in make_bodies, so a new family belongs in both.
void install_builtin_families(ZuveBuiltinBodies& bodies) {
    install_list_wait_random_builtins(bodies);
    install_creation_default_builtins(bodies);
    install_creation_builtins(bodies);
    install_unit_list_builtins(bodies);
    install_unit_tag_builtins(bodies);
    install_group_command_builtins(bodies);
    install_mc_skirmish_builtins(bodies);
    install_mc_defend_repair_withdraw_builtins(bodies);
    install_mc_move_attack_patrol_builtins(bodies);
    install_mc_base_builtins(bodies);
    install_script_order_builtins(bodies);
    install_unit_side_builtins(bodies);
    install_unit_attribute_builtins(bodies);
    install_unit_resource_builtins(bodies);
    install_unit_state_builtins(bodies);
    install_random_hex_builtins(bodies);
    install_session_flow_builtins(bodies);
    install_attitude_camera_builtins(bodies);
    install_speech_builtins(bodies);
    install_display_builtins(bodies);
    install_environment_mine_builtins(bodies);
    install_technology_production_builtins(bodies);
    install_campaign_character_builtins(bodies);
    install_character_prep_builtins(bodies);
    install_tech_fog_mission_builtins(bodies);
    install_flag_area_builtins(bodies);
}

// Only the address is stored; no family is installed until the function is called with a table.
void install_builtin_library() { zuve_builtin_library = &install_builtin_families; }

namespace {

// Installed before any script can run, so that a program or test that calls no start values
// still finds its built-ins.
const bool library_installed = (install_builtin_library(), true);

}  // namespace

}  // namespace vnta
