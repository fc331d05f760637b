/*
 * Keeps the battle flags packed in slots 1 to the count. Creating a flag returns its id, whereas
 * initialising and removing take a slot number; removal shifts later slots, so only the id keeps
 * identifying a flag. Pictures are handled through optional hooks.
 */
#include "world/battle_flags.hpp"

#include <algorithm>
#include <cmath>

namespace vnta {

std::array<tbattleflag, max_battle_flags + 1> battle_flags{};
int32_t battle_flag_count = 0;
int32_t battle_flag_id_counter = 0;
tbattleflaghooks battle_flag_hooks;

int32_t create_battle_flag(int32_t side, int32_t x, int32_t y) {
    if (battle_flag_count >= max_battle_flags) return 0;
    ++battle_flag_count;
    ++battle_flag_id_counter;
    tbattleflag& f = battle_flags[static_cast<size_t>(battle_flag_count)];
    // Clears what an earlier flag left, since init_battle_flags resets only the counters.
    f = tbattleflag{};
    f.x = x;
    f.y = y;
    f.side = static_cast<int16_t>(side);
    f.id = static_cast<int16_t>(battle_flag_id_counter);
    return battle_flag_id_counter;
}

void init_battle_flag(int32_t n) {
    if (n < 1 || n > battle_flag_count) return;
    if (battle_flag_hooks.init_pictures) battle_flag_hooks.init_pictures(n);
    battle_flags[static_cast<size_t>(n)].state = 0;
}

void remove_battle_flag(int32_t n) {
    if (n < 1 || n > battle_flag_count) return;
    // Pictures are freed while slot n still holds this flag, before the shift overwrites it.
    if (battle_flag_hooks.free_pictures) battle_flag_hooks.free_pictures(n);
    for (int32_t i = n; i < battle_flag_count; ++i) battle_flags[static_cast<size_t>(i)] = battle_flags[static_cast<size_t>(i + 1)];
    battle_flags[static_cast<size_t>(battle_flag_count)] = tbattleflag{};
    --battle_flag_count;
}

int16_t clamp_flag_height(int32_t height) { return static_cast<int16_t>(std::clamp(height, 0, 100)); }

int16_t flag_defend_factor(int32_t bonus) {
    const int32_t divisor = bonus + 100;
    if (divisor == 0) return 0;  // no meaningful factor; the script keeps the bonus above -100
    // A bonus of 40 gives 10000 / 140 = 71.4, so 71; a bonus of 0 gives 100.
    const long double f = std::nearbyint(10000.0L / divisor);
    return static_cast<int16_t>(std::clamp<long double>(f, -32768, 32767));
}

void init_battle_flags() {
    battle_flag_count = 0;
    battle_flag_id_counter = 0;
}

}  // namespace vnta
