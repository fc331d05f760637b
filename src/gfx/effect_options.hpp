#pragma once
// The player's effect options: which display effects are drawn. Read by the map view, the
// registered pictures, the ambient effects and the speech subtitles. Main thread only.
#include <array>
#include <cstddef>
#include <string_view>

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

// The settings value of each option; empty for index 6, which is never stored. Indexes 0..7
// live in the profile's settings (registry_settings), index 8 in the product's
// (product_settings), read only. Values are "1" and "0".
inline constexpr std::array<std::string_view, effect_option_count> effect_option_names{
    "EO_GroundAnimations", "EO_WaterAnimations", "EO_Shadows", "EO_Birds", "EO_Flyes",
    "EO_ColdMeats",        "",                   "EO_Subtitles", "EO_FluentAnim"};

// Unit animations are loaded with fewer frames: the negation of "EO_FluentAnim".
extern bool reduced_animation;

// Indexes 0..2 on; 3, 4, 5 and 7 from the profile's settings (default on); 8 from the product's
// (default on); reduced_animation := not index 8. Index 6 stays. A missing tree gives the
// defaults.
void read_effect_options();
// Writes indexes 0..2 as "1" whatever they hold and 3, 4, 5, 7 as they are into the profile's
// settings; "EO_FluentAnim" is never written. Nothing without a profile.
void write_effect_options();

}  // namespace vnta
