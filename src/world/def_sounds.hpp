#pragma once
// Explosions, exclamations, voices and music: EXPLOSIONS the kinds of explosion (pictures
// "efects\explosions\" + name), EXCLAMATIONS what people say in which situation and which remark
// follows, VOICES the speakers' voices and MUSIC the music tracks. Read-only after the loader.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

inline constexpr int32_t def_explosions_last = 50;
inline constexpr int32_t explosion_types_last = 13;
inline constexpr int32_t def_exclamations_last = 60;
inline constexpr int32_t exclamation_groups_last = 3;
inline constexpr int32_t exclamation_items_last = 35;
inline constexpr int32_t def_voices_last = 35;
inline constexpr size_t voice_name_max = 255;
inline constexpr int32_t def_music_last = 60;
inline constexpr int32_t music_groups_last = 5;  // groups and kinds 0..5

struct tdefexplosion {
    std::string name;
    int32_t speed = 0;
    std::string sound;
    std::array<bool, explosion_types_last + 1> types{};  // type flags 1..13; element 0 unused
};

extern std::array<tdefexplosion, def_explosions_last + 1> def_explosions;  // element 0 unused
extern int32_t def_explosions_count;

// One remark of a group: who says it and which exclamation may follow (0 none).
struct texclamationitem {
    uint8_t voice = 0;
    uint8_t next = 0;
};
struct tdefexclamation {
    std::string code;  // at most 2 characters
    bool log = false;
    bool display = false;
    bool enemy = false;
    bool fade = false;
    bool hint = false;
    // Groups 1..3 of items 1..35 (elements 0 unused).
    std::array<std::array<texclamationitem, exclamation_items_last + 1>, exclamation_groups_last + 1> groups{};
    uint8_t group_count = 0;
};

extern std::array<tdefexclamation, def_exclamations_last + 1> def_exclamations;  // element 0 unused
// The number of the section's last "EXCL" less one; a following exclamation is used only when it
// lies from 1 to this count.
extern int32_t def_exclamations_count;

struct tdefvoice {
    uint8_t number = 0;
    std::string name;  // at most 255 characters
};
extern std::array<tdefvoice, def_voices_last + 1> def_voices;  // element 0 unused
extern int32_t def_voices_count;

// The name of the first voice with that number; empty when none has it.
std::string_view voice_name(int32_t number);

struct tdefmusic {
    uint8_t group = 0;
    uint8_t kind = 0;
    std::string file_name;
};
extern std::array<tdefmusic, def_music_last + 1> def_music;  // element 0 unused
extern int16_t def_music_count;
// Tracks per group 0..5 and kind 0..5.
extern std::array<std::array<int16_t, music_groups_last + 1>, music_groups_last + 1> def_music_counts;

// Section readers, called after their keyword.
void read_explosions_section();
void read_exclamations_section();
void read_voices_section();
void read_music_section();

}  // namespace vnta
