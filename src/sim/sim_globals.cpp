/*
 * Defines the shared tick counter, starting at 0, and the fog mode.
 */
#include "sim/sim_globals.hpp"

namespace vnta {

int32_t game_tick = 0;
uint8_t fog_mode = 2;

}  // namespace vnta
