#pragma once
// Environment sounds: short nature sounds (birds in trees, water, swamp, grass) played at random
// hexes in and around the map view. The table comes from the text data file "data\env_sounds.txt",
// read once per mission; the game tick asks for the sounds due in each tick. Every draw is on
// random stream 18, which the sync checksum leaves out. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

inline constexpr int32_t env_sounds_per_kind = 20;
// Kinds, in the table's order.
enum : int32_t { env_kind_water = 1, env_kind_swamp = 2, env_kind_grass = 3, env_kind_tree = 4 };
// At most this many environment sounds are started in one tick, whatever the rate says.
inline constexpr int64_t env_sounds_per_tick_max = 64;

struct tesoundkind {
    int32_t count = 0;  // 0..20
    int32_t total = 0;  // sum of the weights
    std::array<std::string, env_sounds_per_kind> names;
    std::array<int32_t, env_sounds_per_kind> weights{};
};

struct tesounds {
    int32_t per_10_sec = 0;  // the sound rate; 0 switches environment sounds off
    std::array<tesoundkind, 5> kinds;  // 1 WATER, 2 SWAMP, 3 GRASS, 4 TREE; element 0 unused
};
extern tesounds env_sounds;

// Resets the table, then reads the section "MAP" `section` (compared in upper case) of
// "data\env_sounds.txt". A weight that is no integer raises EConvertError.
void load_environment_sounds(std::string_view section);
// The same over a file's contents (tests, fuzzing).
void load_environment_sounds_text(std::string text, std::string_view section);
// The number of sounds due in tick `tick` at rate r: (tick + 1)·r div 350 − tick·r div 350, in
// 64 bits.
int64_t environment_sounds_due(int64_t tick, int32_t rate);
// The kind of hex (x, y): 4 a tree stands on it, 1 water, 2 swamp, 3 enough grass (a draw of
// stream 18), 0 none.
int32_t environment_sound_kind(int32_t x, int32_t y);
// A name of the kind by weight (stream 18); empty when the kind has none.
std::string pick_environment_sound(int32_t kind);
// Plays the environment sounds due in this game tick.
void environment_sound_step();

}  // namespace vnta
