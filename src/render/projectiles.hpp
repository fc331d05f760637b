#pragma once
// The drawing of the projectiles in flight (sim/projectiles.hpp keeps and moves them in every
// program) and the local player's part of their flight: whether one is shown, the shooter's
// screen anchor and the laser beam of a laser shot. Main thread only.
#include <cstdint>

#include "sim/projectiles.hpp"

namespace vnta {

// The direction frame of a projectile's picture: (dir x 72 div 360 + 72) mod 72 + 1 for types
// 1..3, + 138 for the rockets 4 and 6..9; type 5 the flame's frame ((tick - start) x 16) div
// (end - start + 1) + 1.
int32_t projectile_frame(const TStrela& p, int32_t tick);

// One picture of a projectile to register (view coordinates).
struct tprojectilepiece {
    const char* set = nullptr;  // the shared set's name
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;
    int32_t frame = 0;
    int32_t palette_kind = -1;  // index of projectile_palettes with the variant's side, -1 the set's own
};
// The pieces of an active, visible projectile in drawing order: its picture, the flame (type 1 the
// frame + 72 x (tick mod 2) of "projektil_end.gma"; types 4 and 6 "projektil_srock_end" moved by
// the second anchor triple of the drawn frame), the trail puffs (types 1, 7, 8, 9, frame
// (i - 1) div 2 + 1 of "oblacky.gma"). Nothing for one that is free or not visible.
void projectile_pieces(const TStrela& p, int32_t tick, int32_t view_x, int32_t view_y,
                       void (*out)(const tprojectilepiece&, void*), void* context);
// Every active, visible projectile into the overlay register.
void draw_projectiles();

// The local player's entries of projectile_hooks: the shooter's anchor (refresh_object_screen_pos),
// seen units and sectors (your_fog_side; fog_mode), and the laser beams of seen shooters.
void install_projectile_hooks();
void clear_projectile_hooks();

}  // namespace vnta
