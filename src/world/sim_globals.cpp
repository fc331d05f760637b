/*
 * Defines the simulation globals with their start values, fog being off.
 */
#include "world/sim_globals.hpp"

namespace vnta {

int32_t game_tick = 0;
uint8_t fog_mode = 2;
int32_t max_undisplayed_ticks = 15;

}  // namespace vnta
