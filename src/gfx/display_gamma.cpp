#include "gfx/display_gamma.hpp"

namespace vnta {

int32_t gamma_setting = 0;
int32_t brightness_setting = 0;
int32_t last_gamma = 0;
int32_t last_brightness = 0;
std::function<void(int32_t, int32_t)> gamma_ramp_hook;

void apply_gamma_ramp(int32_t brightness, int32_t gamma) {
    if (!gamma_ramp_hook) return;
    if (brightness == -1) brightness = last_brightness;
    if (gamma == -1) gamma = last_gamma;
    last_brightness = brightness;
    last_gamma = gamma;
    gamma_ramp_hook(brightness, gamma);
}

}  // namespace vnta
