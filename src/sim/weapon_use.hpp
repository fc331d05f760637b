#pragma once
// Weapon use: whom or what an armed unit shoots at (choose_attack, nearest_target), whether its
// weapon reaches a target or hex from where it stands (can_attack_target, can_fire_at_hex), and
// the per-tick use of the weapon by persons, vehicles, bunkers and turrets and multi-part
// vehicles: aiming and turning, volleys and reload pauses, the tick of the shot inside the
// animation, the sounds and shouts, and the fuel a vehicle's volley costs. The effect of a shot
// is perform_attack (sim/hits.hpp).
//
// Volleys: a unit fires V shots on consecutive ticks and then waits about P ticks (the values of
// weapon_volley). `reload_left` counts down every tick (a turret's only on ticks its base's power
// roll succeeds); when it runs out the rest of a volley is dropped. A vehicle's turret kind is its
// `weapon_rotation` (1 free aim, 2 fixed forward gun, 3/4/7 turret turning a step a tick, 5 no
// aiming, 6 forward arc of five steps either side).
//
// Draws: the idle turret scan draws from random stream 6, shouts from stream 7 only. Main thread
// only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Sounds of the weapons, installed by the sound layer; each is skipped while empty.
struct tweaponsoundhooks {
    void (*play_person_weapon_sound)(pjednotka person) = nullptr;
    void (*play_vehicle_sound)(pjednotka vehicle) = nullptr;
    void (*play_vehicle_engine_sound)(pjednotka vehicle) = nullptr;
    void (*stop_vehicle_weapon_sound)(pjednotka vehicle) = nullptr;
    void (*play_turret_weapon_sound)(pjednotka building) = nullptr;
    // Stops the unit's first sound slot (a vehicle's engine loop when it stops moving).
    void (*stop_unit_sound_slot)(pjednotka unit) = nullptr;
};
extern tweaponsoundhooks weapon_sound_hooks;

// The exclamation situation of a shout while firing.
inline constexpr int32_t shout_situation = 4;
// Cooldown after a volley step; the weapon swings back to rest only once it is 0.
inline constexpr int32_t volley_cooldown = 10;
// A search for targets looks this far (hexes).
inline constexpr int32_t target_search_reach = 37;

// Volley length V and pause P of the unit's current weapon or attack mode, with the side's
// upgrades (the pause of heavy guns, the volley of machine guns); both kept within a byte.
struct tvolley {
    int32_t length = 0;
    int32_t pause = 0;
};
tvolley weapon_volley(pjednotka unit);

// Angles in 36 steps: into 0..35, and a difference folded into -18..17.
int32_t angle36(int32_t a);
int32_t fold36(int32_t d);
// The mastodont a person rides, nil when he rides none.
pjednotka rider_mount(pjednotka unit);
// The weapon of a vehicle or the turret weapon of a building; 0 for others.
int32_t unit_weapon(pjednotka unit);

// The forward arc of a weapon in 10-degree steps (half of it either side).
int32_t firing_arc(int32_t weapon);

// Whether the unit's weapon reaches the hex from where it stands.
bool can_fire_at_hex(pjednotka unit, int32_t col, int32_t row);
// Whether the unit may shoot at the target now (fog, arcs, reach).
bool can_attack_target(pjednotka unit, pjednotka target);
// can_attack_target with the given ranges in place of the unit's own.
bool can_fire_at(pjednotka unit, pjednotka target, int32_t min_range, int32_t max_range);
// The most worthwhile target the unit can shoot at (smallest target_priority, then the lowest
// unit number), nil when none. Walks the unit grid around the unit, no farther than its weapon
// can reach from its height (line-of-fire rules: max range * 86 + climb * 24 + 30 fine units).
pjednotka nearest_target(pjednotka unit);
// The same choice by a walk over the whole unit table in number order (contact weapons use it;
// the unit grid's guard compares the two).
pjednotka nearest_target_in_table(pjednotka unit);

// Sets attack_target or (attack_x, attack_y) and shot_mode for this tick; mode 1 is the
// double-laser pass. attack_target_id keeps the choice for the next tick.
void choose_attack(pjednotka unit, int32_t mode);

// The per-tick weapon use, after choose_attack, by kind.
void person_weapon_step(pjednotka person);
void vehicle_weapon_step(pjednotka vehicle);
// Bunkers and turrets fire (turret_weapon_step); other buildings do nothing.
void building_weapon_step(pjednotka building);
void turret_weapon_step(pjednotka building);
// A multi-part vehicle: the whole (as_part 0), then each of its parts.
void behemoth_step(pjednotka vehicle, int32_t as_part);

// Installs can_fire_at_hex into the action choice's hooks (init_game_state).
void install_weapon_rules();

}  // namespace vnta
