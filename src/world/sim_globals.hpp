#pragma once
// Simulation-core globals read across the engine. Main thread only.
#include <array>
#include <cstdint>

namespace vnta {

// The simulation tick counter.
extern int32_t game_tick;
// Fog-of-war mode: 0 with fog; 2 (the start value) fog off.
extern uint8_t fog_mode;


// Ticks per second of game speeds 0..7; the normal speed is 4.
inline constexpr std::array<int32_t, 8> game_speed_tps = {20, 13, 18, 25, 35, 49, 67, 96};
inline constexpr int32_t normal_game_speed = 4;

// The most ticks the frame hook runs between two drawn frames (15 at start).
extern int32_t max_undisplayed_ticks;
}  // namespace vnta
