#pragma once
// The explosions shown on the map: a destroyed vehicle or building, a shot's impact, a mine, a
// unit's materialisation, a xenorite blast. A request names a type 1..13; the explosion plays a
// sound of the type's folder, picks an EXPLOSIONS definition serving the type's kind, may leave a
// crater and animates the definition's picture. 100 slots; display state only (the choices draw
// from the display streams 17 and 19; the damage is the hits'). The slots are saved with the
// world state ("EXPLOSIONS"). Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vnta {

inline constexpr int32_t explosion_slots = 100;
inline constexpr int32_t xenorite_definition = -1;  // the xenorite blast, without definition
inline constexpr int32_t xenorite_frames = 30;

struct texplosionslot {
    uint8_t active = 0;
    int32_t col = 0;
    int32_t row = 0;
    int32_t dir = 6;          // node direction 0..6 beside the hex centre (6 the centre)
    int32_t definition = 0;   // 1-based EXPLOSIONS definition, or xenorite_definition
    uint8_t frame = 0;        // 0 is not drawn
    uint8_t depth_mode = 0;   // 1 depth 40, 2 depth -40, 0 none
};
extern std::array<texplosionslot, explosion_slots> explosion_table;

// The sound folders below "Effects\Explosions\" of types 1..13 (element 0 unused).
extern const std::array<const char*, 14> explosion_sound_folders;
// The "*.wav" names of each type's folder in the sound pak (element 0 unused).
extern std::array<std::vector<std::string>, 14> explosion_sounds;
// Fills the 13 lists (the game's set-up); empty lists without a sound pak.
void load_explosion_sounds();

// Starts an explosion (see the header); nothing at all without a free slot or for a hex off the
// map. The sound of a non-empty list comes from stream 19 (type 4 not positional); the definition
// from stream 17: with n definitions and b = random(n), the first of (b + i) mod n + 1, i = 1..n,
// serving the kind, else definition 1. Types 6 and outside 1..13 play the sound only. Unless
// forced, shown only on a hex in sight (or fog mode 2) or with a unit on it that the local player
// sees; else the slot is freed again.
void create_explosion(int32_t col, int32_t row, int32_t dir, int32_t type, int32_t depth_mode, int32_t first_frame,
                      bool forced);
// A unit's materialisation: type 4 at the hex centre, without depth.
void create_materialization_effect(int32_t col, int32_t row, bool forced);
// A teleport: a warp animation of 50 steps 30 pixels above the hex centre, when the hex is in
// sight or fog is off (the third value has no effect).
void show_teleport_effect(int32_t col, int32_t row, int32_t kind);

// Once per tick: the xenorite blast every tick, one frame on ticks divisible by 4, freed at 30;
// the others on ticks where (slot + tick) mod 3 = 0, one frame when tick mod speed = 0 (a speed
// below 1 counts as 1), freed once the frame has reached the picture's frame count.
void explosions_step();
// Slots 99 down to 0 with a frame: the xenorite blast draws frames 1..n of the set
// "efects\sib\sib_new_" + frame (two digits) while the frame is below 29; the others the frame of their
// definition's picture with the depth of their mode; at the node beside the hex centre.
void draw_explosions();
void clear_explosions();
// The active slots in order for a saved game: the first and the next after `slot` (1-based, 0
// before the first); false when there is none.
bool first_explosion(int32_t& slot, texplosionslot& out);
bool next_explosion(int32_t& slot, texplosionslot& out);
// A saved explosion into the first free slot (dropped when all are active, or for a hex off the
// map, a direction outside 0..6, a definition other than the xenorite blast or 1..the
// definitions, or a depth mode above 2).
void restore_explosion(const texplosionslot& slot);

// The explosions, warps, lasers and projectiles behind the core's hooks: hit_hooks.
// create_explosion, unit_step_hooks.materialization_effect, presentation_hooks.
// show_teleport_effect, projectile_hooks, and the world state's "EXPLOSIONS" and "LASER_EFECTS"
// lists. The overlay's install_overlay_hooks calls them (the game and the editor, never the
// server).
void install_explosion_hooks();
void clear_explosion_hooks();

// The frame count of a definition's picture (0 when it is not loaded).
int32_t explosion_frames(int32_t definition);

}  // namespace vnta
