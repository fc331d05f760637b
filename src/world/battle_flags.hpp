#pragma once
// Battle flags that scripts plant on the map (at most 32), with their defence factors, range and
// height. Main thread only.
#include <array>
#include <cstdint>

namespace vnta {

class TRegPic;  // a registered picture of the map view (drawing)

inline constexpr int32_t max_battle_flags = 32;

struct tbattleflag {
    int32_t x = 0;
    int32_t y = 0;
    int16_t side = 0;
    int16_t id = 0;
    int16_t defend_people = 56;     // percentage divisors of the damage taken
    int16_t defend_vehicles = 71;
    int16_t defend_buildings = 100;
    int16_t range = 17;
    int16_t height = 100;           // 0..100
    int32_t state = 0;
    // The current and previous registered picture, owned by the drawing (battle_flag_hooks).
    TRegPic* picture = nullptr;
    TRegPic* old_picture = nullptr;
};

// battle_flags[1..battle_flag_count] (index 0 unused).
extern std::array<tbattleflag, max_battle_flags + 1> battle_flags;
extern int32_t battle_flag_count;
// The id the last flag got; reset when a game closes.
extern int32_t battle_flag_id_counter;

// Pictures of a flag slot (drawing); nothing until the drawing installs them.
struct tbattleflaghooks {
    void (*init_pictures)(int32_t n) = nullptr;    // the two "battleflag" pictures and the palette
    void (*free_pictures)(int32_t n) = nullptr;
    void (*prepare_palette)(int32_t n) = nullptr;  // the side-coloured palette after a change of side
};
extern tbattleflaghooks battle_flag_hooks;

// Appends a flag with the next id and the default factors; returns the id. The caller checks
// the side, the hex and that fewer than 32 flags exist; a full table gives 0 and adds nothing.
int32_t create_battle_flag(int32_t side, int32_t x, int32_t y);
// Makes slot n's pictures and sets its state to 0 (also after loading a saved game).
void init_battle_flag(int32_t n);
// Removes flag n: its pictures go, later slots move down, the count drops.
void remove_battle_flag(int32_t n);
// A flag height as the script option gives it, clamped to 0..100.
int16_t clamp_flag_height(int32_t height);
// A defence factor from a script bonus: round(10000 / (bonus + 100)), halves to even.
int16_t flag_defend_factor(int32_t bonus);

// The battle flags' start values: none, id counter 0 (init_game_state).
void init_battle_flags();

}  // namespace vnta
