#pragma once
// Side contacts, the xenorite rocket blast and random hexes: three small pieces of simulation
// state that scripts and the music lean on, all drawing from random stream 12.
//
// Side contacts: whenever a unit of one side attacks a unit of another, the pair notes the tick
// (`side_contact_tick`, entry [lo][hi] with the lower side first), each side's level against the
// other (`side_contact_level`, directional, 0..11) and whether the pair is in combat
// (`side_combat`, [lo][hi]). The tables are not saved: they are cleared at start, when a game is
// prepared and after a saved game is loaded.
//
// The rocket blast spreads ring by ring from a hex: each call for ring n damages or destroys the
// units it reaches for the first time (those noted by prepare_xenorite_rocket) and burns or
// flattens the ground and environment elements around. Main thread only.
#include <array>
#include <cstdint>
#include <utility>

namespace vnta {

inline constexpr int32_t contact_sides = 9;  // sides 0..8
inline constexpr int32_t no_contact_ticks = 100000;

extern std::array<std::array<int32_t, contact_sides>, contact_sides> side_contact_tick;
extern std::array<std::array<uint8_t, contact_sides>, contact_sides> side_contact_level;
extern std::array<std::array<uint8_t, contact_sides>, contact_sides> side_combat;

void clear_side_contacts();
// A unit of side a attacked a unit of side b (both 0..8; others are ignored).
void record_side_contact(int32_t a, int32_t b);
// The per-tick decay of the pairs in combat.
void decay_side_contacts();
// Ticks since the pair last met; 100000 for a side outside 0..8 or a pair that never met.
int32_t ticks_since_contact(int32_t a, int32_t b);
// The smallest ticks_since_contact of side a with any other side up to def_sides_max.
int32_t ticks_since_any_contact(int32_t a);
bool sides_in_combat(int32_t a, int32_t b);
bool side_has_contact(int32_t a);

// ---- Xenorite rocket blast ----

inline constexpr int32_t rocket_rings = 10;
// Damage by ring 1..10 (index 0 unused); -1 destroys, other values are multiplied by 10.
extern const std::array<int32_t, rocket_rings + 1> rocket_damage_person;
extern const std::array<int32_t, rocket_rings + 1> rocket_damage_vehicle;
extern const std::array<int32_t, rocket_rings + 1> rocket_damage_building;
struct trocketgroundrow {
    int32_t ring = 0;
    int32_t grass_burn = 0;
    int32_t node_level = 0;
    int32_t element_effect = 0;  // 0 none, 1 burn, 2 destroy
};
extern const std::array<trocketgroundrow, rocket_rings + 1> rocket_ground_rows;  // bands 1..10
// Units 1..2000 not yet reached by the current blast.
extern std::array<uint8_t, 2001> rocket_pending;

// The distance band of a hex offset from the blast centre: hex_euclid_distance div 258 + 1.
int32_t rocket_band(int32_t dcol, int32_t drow);
// The burned form of an environment element type; the type itself when it has none.
int32_t burned_element_type(int32_t type);

void prepare_xenorite_rocket();
void xenorite_rocket_units(int32_t col, int32_t row, int32_t ring);
void xenorite_rocket_ground(int32_t col, int32_t row, int32_t ring);
void xenorite_rocket_ring(int32_t col, int32_t row, int32_t ring);

// ---- Random hexes (stream 12) ----

// A hex at most `radius` rings from the centre, every ring and every hex of a ring equally
// likely; the result may lie outside the map.
std::pair<int32_t, int32_t> random_hex_near(int32_t col, int32_t row, int32_t radius);
// A hex of the map away from its outermost rows and the outermost hex of each row.
std::pair<int32_t, int32_t> random_map_hex();
// A hex of scenario area n; (-1, -1) for an unknown area or one without hexes (nothing drawn).
std::pair<int32_t, int32_t> random_hex_in_area(int32_t area);

}  // namespace vnta
