#pragma once
// The display's gamma ramp and the player's gamma and brightness settings. The settings are the
// profile's "Gamma" and "Brightness" (0 until read); the ramp is whatever was last applied, which
// a script may change for a while without touching the settings. The display installs the ramp
// hook when it offers gamma control; without it nothing is applied. Main thread only.
#include <array>
#include <cstdint>
#include <functional>

namespace vnta {

extern int32_t gamma_setting;
extern int32_t brightness_setting;
// The values last applied to the ramp (0 at start).
extern int32_t last_gamma;
extern int32_t last_brightness;

// Builds and sets the display's ramp from a brightness and a gamma; never fails visibly. Empty
// while the display offers no gamma control.
extern std::function<void(int32_t brightness, int32_t gamma)> gamma_ramp_hook;

// With gamma control: -1 for either value means the value last applied; both are recorded as the
// last applied and handed to the ramp hook. Without gamma control nothing happens.
void apply_gamma_ramp(int32_t brightness, int32_t gamma);

// The ramp of one channel (the display sets the same on red, green and blue): for gamma 0 the
// straight line, else a logarithmic lift of the dark and middle tones with the end points kept;
// the brightness is added and each value clamped to 0..255 before it becomes value * 256.
// Computed in extended precision; gamma is in tenths of the exponent of e.
using gamma_ramp = std::array<uint16_t, 256>;
gamma_ramp compute_gamma_ramp(int32_t brightness, int32_t gamma);

}  // namespace vnta
