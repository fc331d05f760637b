#pragma once
// Simulation-core globals read across the engine. Main thread only.
#include <cstdint>

namespace vnta {

// The simulation tick counter.
extern int32_t game_tick;
// Fog-of-war mode: 0 with fog; 2 (the start value) fog off.
extern uint8_t fog_mode;

}  // namespace vnta
