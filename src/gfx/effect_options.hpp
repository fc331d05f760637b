#pragma once
// The player's effect options: which display effects are drawn. Read by the map view, the
// registered pictures, the ambient effects and the speech subtitles. Main thread only.
#include <array>
#include <cstddef>

namespace vnta {

inline constexpr size_t eo_ground_animations = 0;
inline constexpr size_t eo_water_animations = 1;
inline constexpr size_t eo_shadows = 2;
inline constexpr size_t eo_birds = 3;
inline constexpr size_t eo_flies = 4;
inline constexpr size_t eo_cold_meats = 5;  // dead bodies
inline constexpr size_t eo_subtitles = 7;   // speech subtitles
inline constexpr size_t eo_fluent_anim = 8;  // fluent unit animation
inline constexpr size_t effect_option_count = 9;

extern std::array<bool, effect_option_count> effect_options;

// The start values of effect_options: all on (init_game_state).
void init_effect_options();

}  // namespace vnta
