#pragma once
// The per-side behaviour options as the local player sets them: the setters write the local
// side's entry directly in single player; in a multiplayer game, when the local side is not 0,
// they queue a side-option game string (0x95) so that every participant sets the same entry in
// the same tick. Main thread only.
#include <cstdint>

namespace vnta {

// Queues the side-option string: tick, '>', 0x95, the option letter, your_side (4 digits), " ",
// the value (4 digits), " ".
void encode_side_option(uint8_t option_letter, int32_t value);

void set_side_stand_ground(bool value);
void set_side_run_away_wounded(bool value);
void set_side_run_away_non_combat(bool value);
void set_side_run_away_vehicles(bool value);

}  // namespace vnta
