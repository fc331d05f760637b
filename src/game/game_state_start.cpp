#include "game/game_state_start.hpp"

#include "gfx/effect_options.hpp"
#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_move.hpp"
#include "script/builtin_families.hpp"
#include "zuve/mission_variables.hpp"
#include "sim/job_search.hpp"
#include "save/game_start.hpp"
#include "sim/base_rules.hpp"
#include "sim/cargo_drops.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "sim/game_session.hpp"
#include "sim/grass.hpp"
#include "sim/grass_blast.hpp"
#include "sim/hits.hpp"
#include "sim/projectiles.hpp"
#include "sim/journeys.hpp"
#include "world/map_marks.hpp"
#include "world/mission_state.hpp"
#include "sim/selection.hpp"
#include "world/input_state.hpp"
#include "world/selection_state.hpp"
#include "sim/side_statistics.hpp"
#include "sim/side_contacts.hpp"
#include "world/side_tables.hpp"
#include "sim/unit_ai.hpp"
#include "sim/unit_creation.hpp"
#include "sim/sight.hpp"
#include "sim/step_setup.hpp"
#include "sim/sync_check.hpp"
#include "sim/view_scroll.hpp"
#include "sim/weapon_use.hpp"
#include "world/areas.hpp"
#include "world/bases.hpp"
#include "world/battle_flags.hpp"
#include "world/environment_objects.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {

void init_game_state() {
    init_unit_table();
    delete_all_areas();  // a mission's areas are its own: none carry into the next game
    init_environment_objects();
    init_bases();
    install_base_hooks();
    install_creation_hooks();
    install_dialog_log_hooks();
    install_script_dialog_log();
    install_builtin_library();
    install_cargo_drop_hooks();
    install_job_search();
    install_mc_move_hooks();
    install_journey_rules();
    install_unit_ai();
    install_weapon_rules();
    init_battle_flags();
    init_selection_state();
    init_selection_groups();
    init_input_state();
    init_side_tables();
    free_pending_hits();
    clear_projectiles();
    clear_side_contacts();
    init_side_fog();
    fog_mode = 2;  // no fog, as at program start: a mission's map (FOG_TYPE) or its script sets it
    clear_sight_sources();  // a source of the last game would take back sight it never gave here
    clear_marked_hexes();
    init_paused_game_speed(game_speed);
    init_mission_state();
    init_game_session();
    reset_unit_stepping();
    init_sync_check();
    init_view_scroll();
    init_wind();
    init_effect_options();
    init_game_screen_state();
    init_mc_pool();
    reset_strength_weights();
    install_game_start_hooks();
    // The grass shows its changes through the fog-aware node refresh of the sight code.
    grass_display_hooks = {&refresh_node_cell, &refresh_hex_nodes, &save_grass_state};
}

}  // namespace vnta
