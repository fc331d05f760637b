#pragma once
// The running mission as the rest of the engine reads it. Main thread only.
#include <cstdint>

namespace vnta {

// The campaign of the loaded mission: 0 none (multiplayer), 1 "Am", 2 "Ar", 3 "Ru", 4 "Ap".
extern uint8_t mission_campaign;
// The number (1..20) of the running campaign mission; 0 when none is set.
extern uint8_t mission_number;
// A mission of a campaign runs (not a multiplayer game or a mission played on its own).
inline bool campaign_mission() { return mission_campaign != 0; }

// Installs the language texts' campaign hook (lang_campaign_hook), which names the running
// mission's campaign (init_game_state).
void init_mission_state();

}  // namespace vnta
