#pragma once
// What the engine asks of the in-game screen: the message hook for texts addressed to the player's
// side, the refresh requests of the unit panel and the building-placement cursor of the map input.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string_view>

namespace vnta {

// Shows a game message (text and two values); empty until the in-game screen installs it.
using game_message_hook_fn = std::function<void(std::u16string_view text, int32_t value1, int32_t value2)>;
extern game_message_hook_fn game_message_hook;

// The unit panel's refresh request and full-refresh request; the screen clears them when it has
// refreshed the panel.
extern bool unit_panel_refresh_requested;
extern bool unit_panel_full_refresh_requested;

// The building-placement cursor of the map input: the hex and direction a building being placed
// would take, and whether the cursor is shown.
struct tplacementcursor {
    int32_t column = 30;
    int32_t row = 40;
    uint8_t dir = 0;
    bool shown = false;
};
extern tplacementcursor placement_cursor;

// placement_cursor's start value: column 30, row 40, direction 0, not shown (init_game_state).
void init_game_screen_state();

}  // namespace vnta
