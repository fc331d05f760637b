#pragma once
// The smoke of burning vehicles: a ring of 15 puffs that rise 0.7 pixels a tick and drift with the
// wind (sim/grass_blast.hpp). Display state only: the puffs draw random stream 17, a local
// stream, and the sync checksum leaves them out. Main thread only.
#include <array>
#include <cstdint>
#include <vector>

namespace vnta {

inline constexpr int32_t smoke_ring_size = 15;

struct tsmokepuff {
    int32_t x = 0;        // hundredths of a map pixel
    int32_t y = 0;
    int16_t drift_x = 0;  // hundredths of a pixel per tick
    int16_t drift_y = 0;
    uint8_t picture = 2;  // 2 or 3: "efects\ohen\obl" + (picture - 1)
    int8_t age = 0;       // > 0 a puff; 0 a slot that spawns at its next turn; < 0 a pause
};

struct tsmokeblock {
    uint8_t head = 0;         // the oldest puff
    uint8_t tail = 0;         // after the newest
    uint8_t short_delay = 0;  // the pause between puffs, in 4-tick units
    uint8_t long_delay = 0;
    uint8_t maximum_age = 0;
    std::array<tsmokepuff, smoke_ring_size> puffs{};
};

// short delay 3 level, long delay 6 level, the maximum age; an empty ring, or for level > 0 one
// pausing slot.
void start_smoke(tsmokeblock& smoke, int32_t level, int32_t maximum_age);
// level > 0 on an empty ring gives the ring a spawning slot; short delay 3 ((level + 1) div 2),
// long delay 3 level.
void set_smoke_level(tsmokeblock& smoke, int32_t level);
// The level from the damage, q = maximum div (health + 1): q < 2 level 0, 2 level 4, 3 level 2,
// 4 level 1; -1 for a larger q (the last level stays). A maximum health of 0 gives level 0.
int32_t smoke_level_for_health(int32_t health, int32_t maximum);
// One tick of the ring: on ticks where tick mod 4 is not 0 every slot moves (x += drift x +
// 2 wind, y += drift y - 70); on the others every slot ages, the oldest is dropped past the
// maximum age, and a spawning slot becomes a puff at (anchor x, anchor y) with the draws of
// random stream 17, unless the ring is full or the long delay is 0.
void smoke_step(tsmokeblock& smoke, int32_t tick, int32_t wind, int32_t anchor_x, int32_t anchor_y);

// A puff to draw: its picture, frame (= age) and view point (y 23 pixels up).
struct tsmokeitem {
    int32_t x = 0;
    int32_t y = 0;
    int32_t picture = 0;
    int32_t frame = 0;
};
// The shown puffs from the newest back to the oldest.
void draw_unit_smoke(const tsmokeblock& smoke, int32_t view_x, int32_t view_y, std::vector<tsmokeitem>& out);

// The smoke of the units by id (the unit record keeps none of it yet); a unit's block starts as
// a new vehicle's, start_smoke(0, 12).
tsmokeblock& unit_smoke(int32_t id);
// The block of a unit, nil when it has none yet.
const tsmokeblock* find_unit_smoke(int32_t id);
// Every unit's smoke gone (a game's start and end).
void clear_unit_smoke();
// One tick of every placed vehicle's smoke but chassis class 3's (animals), by id: its level
// from its damage, then its ring at its screen point with the current wind.
void vehicles_smoke_step();

// The saved form of a block ("SMOKE_INTENSITY": short delay, long delay, maximum age;
// "SMOKE_ELEMENTS": the slots from head to tail, each its age and, for a puff, its picture, x, y,
// drift x and drift y) and back: the ring rebuilt from slot 0. A block from outside input is
// checked: false, the block unchanged, for a puff whose picture is not 2 or 3 or more slots
// than the ring holds.
struct tunitdrawstate;
void save_smoke_block(const tsmokeblock& smoke, tunitdrawstate& state);
bool load_smoke_block(const tunitdrawstate& state, tsmokeblock& smoke);
// Put behind world_state_hooks.unit_drawing (the unit table's smoke).
void install_smoke_save_hooks();
void clear_smoke_save_hooks();

}  // namespace vnta
