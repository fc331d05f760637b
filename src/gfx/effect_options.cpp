/*
 * Holds the effect switches and moves them between memory and two settings trees; the read also
 * derives the reduced animation flag, which is not updated when a switch changes later.
 */
#include "gfx/effect_options.hpp"

#include <string>

#include "base/settings_tree.hpp"

namespace vnta {

std::array<bool, effect_option_count> effect_options{true, true, true, true, true, true, true, true, true};
bool reduced_animation = false;

void init_effect_options() { effect_options.fill(true); }

namespace {
// The options that are both read and written by loop. Index 6 is left out because it has no
// settings name.
constexpr size_t profile_options[] = {eo_birds, eo_flies, eo_cold_meats, eo_subtitles};
RegName option_name(size_t index) { return RegName(effect_option_names[index]); }
}  // namespace

void read_effect_options() {
    effect_options[eo_ground_animations] = true;
    effect_options[eo_water_animations] = true;
    effect_options[eo_shadows] = true;
    for (const size_t i : profile_options) {
        // A missing tree and a missing value both end as on.
        effect_options[i] = registry_settings ? registry_settings->ReadBool(option_name(i), true) : true;
    }
    effect_options[eo_fluent_anim] =
        product_settings ? product_settings->ReadBool(option_name(eo_fluent_anim), true) : true;
    reduced_animation = !effect_options[eo_fluent_anim];
}

void write_effect_options() {
    if (!registry_settings) return;
    // Writes the constant, not the array's entry, matching the read, which forces these three on.
    for (const size_t i : {eo_ground_animations, eo_water_animations, eo_shadows}) {
        registry_settings->WriteBool(option_name(i), true);
    }
    for (const size_t i : profile_options) registry_settings->WriteBool(option_name(i), effect_options[i]);
}

}  // namespace vnta
