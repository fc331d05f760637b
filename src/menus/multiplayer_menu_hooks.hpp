#pragma once
// What the menus ask of the multiplayer screens beyond the multiplayer core's own hooks
// (net/game_start's multi_game_hooks, net/session_client's client_hooks). Each is empty until the
// multiplayer screens install it; the menus then leave the step out (the main menu stays shown).
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace vnta {

class TDXForm;

struct tmultiplayer_menu_hooks {
    // The create-or-join form, shown with its announce flag and the form its Return shows again
    // (the main menu's command 582).
    std::function<void(TDXForm* return_form, bool announce)> show_create_join;
    // After a switch to the mod a joined server plays: the join of that server goes on.
    std::function<void()> join_after_mod_switch;
    // After a mod switch: the multiplayer forms are made again from the new mod's data.
    std::function<void()> recreate_forms;
    // After a mod switch: the league's map list is asked for again.
    std::function<void()> league_map_list_stale;
    // The result of a league game (code, whether the game broke off); the service's answer text.
    std::function<std::u16string(int32_t code, bool broken)> send_league_result;
};
extern tmultiplayer_menu_hooks multiplayer_menu_hooks;

}  // namespace vnta
