/*
 * Holds the state shared by engine and screen; its init function resets the placement cursor
 * alone.
 */
#include "world/game_screen_state.hpp"

namespace vnta {

game_message_hook_fn game_message_hook;
bool unit_panel_refresh_requested = false;
bool unit_panel_full_refresh_requested = false;
tplacementcursor placement_cursor;

void init_game_screen_state() { placement_cursor = tplacementcursor{}; }

}  // namespace vnta
