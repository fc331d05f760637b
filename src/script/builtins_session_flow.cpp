// Built-ins about the multiplayer session (who hosts, who plays with or against the local player,
// the game's settings, the defeat message), the script's own event, the follow-up mission of a
// campaign and the fog switch. Outside a multiplayer game the session answers as a single player
// would: no host, no other players, the id itself for a player's side and sex.
#include <algorithm>
#include <array>
#include <string>

#include "save/campaign.hpp"
#include "script/builtin_families.hpp"
#include "zuve/event_table.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

namespace {

// The longest player name the defeat message carries.
constexpr size_t defeat_name_max = 27;
constexpr int32_t multiplayer_setting_count = 30;

int32_t session_slots() { return multiplayer ? std::clamp(MultiDef.player_count, 0, multi_max_players) : 0; }

// The local player's slot; nil outside a multiplayer game or with no valid local slot.
const tmultiplayer* local_player() {
    const int32_t own = MultiDef.own_player;
    return own >= 0 && own < session_slots() ? &MultiDef.players[static_cast<size_t>(own)] : nullptr;
}

int32_t local_team() {
    const tmultiplayer* own = local_player();
    return own ? own->team : 0;
}

// The occupied slots other than the local player's that pass the test.
template <typename Test>
int32_t count_other_players(Test test) {
    int32_t n = 0;
    for (int32_t i = 0; i < session_slots(); ++i) {
        const tmultiplayer& p = MultiDef.players[static_cast<size_t>(i)];
        if (i != MultiDef.own_player && p.present && test(p)) ++n;
    }
    return n;
}

void builtin_i_am_server(tzuvevalue& result, const ZuveArguments&) {
    set_var_bool(result, multiplayer && session_hooks.is_host && session_hooks.is_host());
}

// The editor plays no multiplayer game: there it is never a spectator.
void builtin_i_am_spectator(tzuvevalue& result, const ZuveArguments&) {
    const tmultiplayer* own = local_player();
    set_var_bool(result, !zuve_debug_enabled && own && own->spectator);
}

void builtin_player_count(tzuvevalue& result, const ZuveArguments&) {
    set_var_int(result, count_other_players([](const tmultiplayer& p) { return !p.spectator; }));
}

void builtin_enemy_count(tzuvevalue& result, const ZuveArguments&) {
    const int32_t team = local_team();
    set_var_int(result, count_other_players([team](const tmultiplayer& p) { return p.team != team && !p.excluded; }));
}

void builtin_friends_count(tzuvevalue& result, const ZuveArguments&) {
    const int32_t team = local_team();
    set_var_int(result, count_other_players([team](const tmultiplayer& p) { return p.team == team && !p.excluded; }));
}

// The different teams 1..8 other than the local player's among the slots not excluded, occupied
// or not.
void builtin_teams_count(tzuvevalue& result, const ZuveArguments&) {
    const int32_t team = local_team();
    std::array<bool, 9> seen{};
    for (int32_t i = 0; i < session_slots(); ++i) {
        const tmultiplayer& p = MultiDef.players[static_cast<size_t>(i)];
        if (!p.excluded && p.team >= 1 && p.team <= 8 && p.team != team) seen[static_cast<size_t>(p.team)] = true;
    }
    set_var_int(result, static_cast<int32_t>(std::count(seen.begin(), seen.end(), true)));
}

void builtin_player_side_num(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, player_number_of_side(args.i(1)));
}

void builtin_player_sex(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, player_slot_value_of_side(args.i(1)));
}

void builtin_player_is_spectator(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, player_value_for_id(args.i(1)) != 0);
}

void builtin_player_is_comp(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, player_is_computer_for_id(args.i(1)));
}

void builtin_get_multiplayer_setting(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = args.i(1);
    set_var_int(result, n >= 0 && n < multiplayer_setting_count ? MultiDef.settings[static_cast<size_t>(n)] : 0);
}

// The editor announces nothing: it plays no multiplayer game.
void builtin_loose_message(tzuvevalue&, const ZuveArguments&) {
    if (zuve_debug_enabled) return;
    const tmultiplayer* own = local_player();
    if (!own || own->spectator || !session_hooks.send_chat_to_all) return;
    session_hooks.send_chat_to_all("Player " + own->name.substr(0, defeat_name_max) + " was defeated");
}

void builtin_raise_zuve_event(tzuvevalue&, const ZuveArguments& args) { raise_event_1(zuve_event::ZuveEvent, args.i(1)); }

// Follow-ups 0..3 pick one of the four next missions of the current mission; another number
// keeps none and changes nothing.
void builtin_set_next_mission(tzuvevalue&, const ZuveArguments& args) {
    const int32_t n = args.i(1);
    // The editor's check fails the built-in before anything changes.
    if (zuve_debug_enabled && (n < 1 || n > 3))
        throw Exception("SetNextMission value " + std::to_string(n) + " Violates the 1..3 range");
    if (n < 0 || n > 3) return;
    pending_answer_flag = true;
    pending_answer = n + 1;
    set_var_empty_list(mission_result.v);
    tzuvelistitem* tail = nullptr;
    list_append_int(mission_result.v, tail, 1);
    tzuvevalue text;
    clear_var(text);
    set_var_text(text, "");
    list_append_copy(mission_result.v, tail, text);
    finalize_var(text);
}

void builtin_turn_fog_off(tzuvevalue&, const ZuveArguments&) {
    fog_mode = 2;
    redraw_fog_all();
    save_grass_state();
}

}  // namespace

void install_session_flow_builtins(ZuveBuiltinBodies& bodies) {
    bodies[426] = builtin_get_multiplayer_setting;
    bodies[427] = builtin_raise_zuve_event;
    bodies[518] = builtin_i_am_server;
    bodies[519] = builtin_player_count;
    bodies[521] = builtin_loose_message;
    bodies[522] = builtin_enemy_count;
    bodies[523] = builtin_friends_count;
    bodies[524] = builtin_teams_count;
    bodies[525] = builtin_player_side_num;
    bodies[526] = builtin_player_sex;
    bodies[530] = builtin_player_is_spectator;
    bodies[531] = builtin_i_am_spectator;
    bodies[532] = builtin_player_is_comp;
    bodies[536] = builtin_set_next_mission;
    bodies[537] = builtin_turn_fog_off;
}

}  // namespace vnta
