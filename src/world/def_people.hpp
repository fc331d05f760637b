#pragma once
// People definitions (the PEOPLE section): person classes with their pictures, bonuses and
// attacks, and the colours, genders, attributes and skills that a person record refers to by
// number. Filled by the definition loader (world/definition_loader.hpp), read-only afterwards.
// A person record stores its class number; all class data is looked up by it.
#include <array>
#include <cstdint>
#include <string>

#include "world/definition_loader.hpp"

namespace vnta {

inline constexpr int32_t def_colors_last = 2;      // colours 1..2
inline constexpr int32_t def_classes_last = 21;    // classes 1..21
inline constexpr int32_t def_genders_last = 2;     // genders 1..2
inline constexpr int32_t def_attributes_last = 2;  // attributes 1..2
inline constexpr int32_t def_skills_last = 4;      // skills 1..4
inline constexpr int32_t class_attacks_last = 3;   // attack rows 1..3 of a class

struct tdefhumancolor {
    std::string name;
};
struct tdefgender {
    std::string name;
    std::string symbol;
};
struct tdefattribute {
    std::string name;
};
struct tdefskill {
    std::string name;
};

// Values per nation 0..3 and gender 1..2 (gender 0 unused).
template <class T>
using per_nation_gender = std::array<std::array<T, def_genders_last + 1>, 4>;

struct tdefclass {
    std::string name;
    int32_t class_type = 0;  // classtype_soldier 1 ... classtype_tiger 8
    int32_t nation = 0;      // -1: all nations
    // Picture-set names ("people\" + symbol + ".gmz") and whether each set exists.
    per_nation_gender<std::string> symbols;
    per_nation_gender<bool> symbol_exists{};
    int32_t armor_bonus = 0;
    int32_t speed_bonus = 0;
    int32_t sight_bonus = 0;
    // Numbers of the BonusNames texts shown beside the bonuses.
    uint8_t armor_bonus_text = 0;
    uint8_t speed_bonus_text = 0;
    uint8_t sight_bonus_text = 0;
    int32_t anim_count = 0;
    per_nation_gender<int32_t> fall_directions{};
    int32_t attack_count = 0;
    std::array<tdefattack, class_attacks_last + 1> attacks;  // element 0 unused
    int32_t sel_x = 0;  // pixel offset of the selection mark
    int32_t sel_y = 0;
    std::string sound_name;
    bool sound_cycle = false;
};

struct tdefhuman {
    std::string human_label;
    std::string name_label;
    std::string description_label;
    int32_t sight = 0;
    std::string colors_label;
    std::array<tdefhumancolor, def_colors_last + 1> colors;  // element 0 unused
    std::string class_label;
    std::array<tdefclass, def_classes_last + 1> classes;  // element 0 unused
    std::string gender_label;
    std::array<tdefgender, def_genders_last + 1> genders;  // element 0 unused
    std::string attributes_label;
    std::array<tdefattribute, def_attributes_last + 1> attributes;  // element 0 unused
    std::string skills_label;
    std::array<tdefskill, def_skills_last + 1> skills;  // element 0 unused
};

extern tdefhuman def_human;
// The highest numbers named in the current PEOPLE section.
extern int32_t def_colors_max;
extern int32_t def_classes_max;
extern int32_t def_genders_max;
extern int32_t def_attributes_max;
extern int32_t def_skills_max;

// Section reader, called after "PEOPLE".
void read_people_section();

}  // namespace vnta
