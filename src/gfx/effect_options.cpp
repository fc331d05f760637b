#include "gfx/effect_options.hpp"

namespace vnta {

std::array<bool, effect_option_count> effect_options{true, true, true, true, true, true, true, true, true};

void init_effect_options() { effect_options.fill(true); }

}  // namespace vnta
