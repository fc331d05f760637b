#pragma once
// The projectiles in flight: the rocket, shell, bolt and flame a shot throws from the shooter to
// its impact node in the flight time of the hit, each with its direction picture and smoke trail,
// and at the end the impact: the grass blown away (blast_grass) and an explosion. The damage is
// the pending hit's (sim/hits.hpp); a projectile only flies.
//
// The table and its step belong to the core and run in every program, the server and the
// headless runs included, because an impact changes the grass the movement costs read. What
// depends on the local player (whether a projectile is shown, the laser beam of a laser shot, the
// shooter's screen anchor) comes through projectile_hooks, which only the drawing installs, and
// never feeds back into the tick. The drift values draw from the display stream 17.
//
// rnd rounds halves to even. Main thread only.
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t projectile_slots = 300;
inline constexpr int32_t projectile_trail_points = 10;
inline constexpr int32_t trail_point_absent = -9999;  // a trail point's x before it exists

// One projectile; the fields in their saved order.
struct TStrela {
    uint8_t active = 0;
    int32_t type = 0;        // 1..9: the picture and flight rule
    int32_t start_tick = 0;  // game_tick values
    int32_t end_tick = 0;
    int32_t remaining = 0;   // end tick - game_tick, recomputed every step
    int32_t x = 0;           // map pixels; z the height above the ground point, drawn as depth
    int32_t y = 0;
    int32_t z = 0;
    int32_t start_x = 0;
    int32_t start_y = 0;
    int32_t start_z = 0;
    int32_t target_x = 0;
    int32_t target_y = 0;
    int32_t target_z = 0;
    int32_t arc = 0;         // pixels
    int32_t variant = 0;     // the shooter's side: the side palette of the rockets
    int32_t impact_kind = -1;  // -1 none, 1..4
    int32_t impact_col = -1;
    int32_t impact_row = -1;
    uint8_t impact_dir = 0;  // node direction 0..6 as in hex_to_node_with_dir
    uint8_t visible = 0;     // has flown over a part of the map the local player sees
    int32_t direction = 0;   // degrees 0..359
    int32_t shooter_id = 0;
    std::array<std::array<int32_t, 3>, projectile_trail_points> trail{};  // x, y, z
    int32_t drift_x = 0;
    int32_t drift_y = 0;
};

// The 300 projectiles, made once.
extern std::array<TStrela, projectile_slots> projectiles;

// What the local player's drawing supplies; each may stay nil (the server, vtsim, tests), and
// none may change what the simulation reads.
struct tprojectilehooks {
    // The unit's screen anchor brought up to date.
    void (*refresh_anchor)(pjednotka unit) = nullptr;
    // The local player sees the unit (or fog is off).
    bool (*unit_seen)(pjednotka unit) = nullptr;
    // The map pixel lies in the screen-sector grid and its sector is in sight (or fog mode 2).
    bool (*pixel_seen)(int32_t x, int32_t y) = nullptr;
    // A laser shot: a beam of the type from the shooter to the map pixel, lasting `duration`
    // ticks, when the local player sees the shooter.
    void (*laser_beam)(pjednotka shooter, int32_t end_x, int32_t end_y, int32_t type, int32_t duration) = nullptr;
};
extern tprojectilehooks projectile_hooks;

// A shot's projectile (the attack rules, through queue_hit_after): shot kind -1 is the shooter's
// fire kind. Laser kinds 8, 17 and 28 start a beam of type 1, 3 and 2 for 2 x flight ticks
// instead. Kinds 4, 6, 7 (nations 1..3), 9, 10, 15, 16 and 23 fly; the others show nothing, as
// does a shot without a shooter or without a free projectile. The impact is kept only for a
// target hex in the map.
void launch_projectile(pjednotka shooter, int32_t flight_ticks, int32_t col, int32_t row, int32_t node_dir,
                       int32_t shot_kind);
// Once per tick in every program: every active projectile moves; one whose end tick has passed
// makes its impact and is freed.
void projectiles_step();
// One projectile's step (projectiles_step's body).
void step_projectile(TStrela& p);
// The impact of a projectile: the node beside the impact hex in its direction has its grass blown
// away, and an explosion of type 2 (impact kind 1), 3 (2), 13 for either over a vehicle or a
// building, 9 (3) or 11 (4) starts at the hex with depth mode 1 (hit_hooks.create_explosion).
void projectile_impact(const TStrela& p);

// rnd of the effects: halves to even, kept inside int32 (a NaN counts as 0); and a 64-bit value
// kept inside int32.
int32_t round_clamped(long double v);
int32_t clamp_to_int32(int64_t v);

// The smoke trail's sideways jitter of point i (1..10) at a tick, in wrapping 32-bit arithmetic.
int32_t trail_jitter(int32_t i, int32_t tick);

// All 300 free: a new game, a loaded game before its projectiles are restored.
void clear_projectiles();
// The first active projectile and its 1-based number (nil and 0 when none); the next after the
// number in `index`.
TStrela* first_projectile(int32_t& index);
TStrela* next_projectile(int32_t& index);
// The first free projectile, nil when all 300 are active.
TStrela* free_projectile_record();

}  // namespace vnta
