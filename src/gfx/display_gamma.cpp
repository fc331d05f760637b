/*
 * Keeps the last applied brightness and gamma so a caller can change one and pass -1 for the
 * other, and separately computes a ramp as a pure function of its two arguments.
 */
#include "gfx/display_gamma.hpp"

#include <cmath>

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

gamma_ramp compute_gamma_ramp(int32_t brightness, int32_t gamma) {
    gamma_ramp ramp{};
    // Rounding halves to even, as everywhere in the program; a huge gamma gives an infinite K,
    // which lifts every tone but 0 to the top.
    const long double e = std::exp(1.0L);
    // Gammas 1 to 4 round to 0 here and leave the straight line; gamma 10 gives k = 2, which lifts
    // tone 128 to 145.
    const long double k = std::nearbyint(std::exp(static_cast<long double>(gamma) / 10.0L) - 1.0L);
    const long double d = std::log(k + e) - 1.0L;
    for (int i = 0; i < 256; ++i) {
        int64_t v = i;
        if (k != 0) {
            const long double x = (std::log(k / 255.0L * i + e) - 1.0L) / d * 255.0L;
            // The bounds come before the cast because converting an out-of-range floating value to
            // an integer is undefined.
            v = std::isfinite(x) ? static_cast<int64_t>(std::nearbyint(std::fmin(std::fmax(x, -1.0e6L), 1.0e6L)))
                                 : (i == 0 ? 0 : 255);
        }
        v += brightness;
        if (v < 0) v = 0;
        if (v > 255) v = 255;
        // The top entry is 255 * 256 = 65280, not 65535.
        ramp[static_cast<size_t>(i)] = static_cast<uint16_t>(v * 256);
    }
    return ramp;
}

}  // namespace vnta
