#pragma once
// The wildlife: units of nation 0. Every tenth tick (spread by id) wild apemen, riderless
// mastodonts, tigers and phororhacoses weigh the units around them and flee, approach, attack or
// let themselves be tamed; every fourth tick the AI step lets idle creatures graze, wander and
// turn; panicking baggies run away. A tamed apeman or mastodont joins the tamer's side, a tamed
// tiger keeps its side and follows its tamer. Draws use random stream 6, the apeman's approach
// stream 16. Main thread only.
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr uint8_t class_21_creature = 21;
// The chance the AI step passes to an idle tiger.
inline constexpr int32_t tiger_idle_chance = 25;
// Taming is complete above this progress.
inline constexpr int32_t tame_complete = 29999;

// Taming progress (0..30000): an apeman's or tiger's first apeman value, a mastodont's first
// cargo value. The apeman's fear and attraction memories are its second and third values.
int32_t& tame_progress(pjednotka animal);
inline int32_t& fear_memory(pjednotka apeman) { return apeman->apeman_values[1]; }
inline int32_t& attraction_memory(pjednotka apeman) { return apeman->apeman_values[2]; }

// round(n * weight) for the nearness n at `hexes` (1 up to 4 hexes, 1 - (a - 4) * 0.2 up to 9,
// 0 beyond), halves to even; exact in integers.
int32_t nearness_weighted(int32_t hexes, int32_t weight);

// The units near the animal, filled by collect_nearby_units: at most 20, placed, other than the
// animal, whose fine distance is below r * 86 + 43.
inline constexpr size_t nearby_limit = 20;
extern std::array<pjednotka, nearby_limit> nearby_units;
extern int32_t nearby_count;
void collect_nearby_units(pjednotka unit, int32_t r);

// The hex the animal runs to, away from the units just collected.
void flee_hex(pjednotka animal, int32_t& col, int32_t& row);

// The behaviour the unit step runs for a nation-0 unit of one of the kinds below.
void nature_unit_step(pjednotka unit);
void apeman_step(pjednotka apeman);
void apeman_approach(pjednotka apeman, pjednotka unit);
void mastodont_step(pjednotka mastodont);
void tiger_step(pjednotka tiger);
void tamed_tiger_step(pjednotka tiger);
void phororhacos_step(pjednotka bird);
void baggie_flee(pjednotka baggie);

// Idle creatures (every fourth tick, from the AI step).
void apeman_idle(pjednotka apeman);
void tiger_idle(pjednotka tiger, int32_t chance, bool forced);
void phororhacos_idle(pjednotka bird);
void frog_idle(pjednotka frog);
void fish_idle(pjednotka fish);
void class21_idle(pjednotka unit, int32_t chance, bool forced);
void mastodont_idle(pjednotka mastodont);

// The animal a person can tame next: a wild apeman for a scientist, a mastodont or untamed tiger
// of another side for a desert warrior; the nearest in sight (at most 9 hexes), the preferred one
// when it is among them. Nil for others.
pjednotka find_tameable(pjednotka person, pjednotka preferred);

// Task operations of the animals.
void push_move_to(pjednotka unit, int32_t col, int32_t row, bool set_guard);
void push_follow_move(pjednotka unit, pjednotka leader);
void push_attack_task(pjednotka unit, pjednotka target, int32_t flag);

// The grass of the six ground nodes around the hex's centre node plus three times its own.
int32_t grass_around(int32_t col, int32_t row);

}  // namespace vnta
