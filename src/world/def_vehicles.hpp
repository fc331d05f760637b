#pragma once
// Vehicle definitions (the VEHICLES section): a vehicle is built from a chassis, an engine, a
// control and a weapon; the section defines these parts, the wheel and track kinds of chassis and
// the fire symbols of weapons in `def_vehicles`. Also the rule of which part combinations may be
// built. Read-only after the loader.
#include <array>
#include <cstdint>
#include <string>

#include "world/definition_loader.hpp"

namespace vnta {

struct tclovek;

inline constexpr int32_t def_wheels_last = 50;
inline constexpr int32_t def_chassis_last = 100;
inline constexpr int32_t def_engines_last = 5;
inline constexpr int32_t def_controls_last = 5;
inline constexpr int32_t def_weapons_last = 200;
inline constexpr int32_t fire_symbols_last = 10;
inline constexpr int32_t chassis_wheels_last = 8;  // wheel kinds per chassis

struct tdefwheel {
    std::string name;
    int32_t kind = 0;  // 1 wheel, 2 track, 3 special, 4 hover
    int32_t value = 0;
};

struct tdefchassis {
    std::string name;
    std::string symbol;  // picture set "vehicles\p-" + symbol
    uint8_t nation = 255;
    uint8_t movement_type = 0;  // 1 wheeled .. 7 hover (MOVEMENT_TYPE words)
    int32_t wheel_count = 0;
    std::array<uint8_t, chassis_wheels_last + 1> wheels{};  // wheel kinds 1..8; element 0 unused
    uint8_t trample_type = 0;
    std::array<int32_t, 4> trample{};  // the TRAMPLE values a, b, c, d kept in the order a, c, b, d
    std::string rider_symbol;
    uint8_t vehicle_type = 1;  // 1 combined, 2 behemoth, 3 mastodont
    uint8_t unit_size = 0;     // 1..5 (1, 2, 7, 10, 19 hexes), 0 custom
    uint8_t weight = 0;        // the class that engines, controls and weapons must fit
    std::array<int32_t, 4> costs{};  // 1 material (cans), 2 oil, 3 xenorium; element 0 unused
    int32_t build_time = 0;
    std::string sound_name = "none";
    bool sound_cycles = false;
    int32_t speed = 0;
    int32_t defence = 0;
    int32_t protection = 0;
    int32_t produced_in = -1;  // building kind, -1 none
    uint8_t technology = 0;
    std::array<int32_t, 7> anim_engine{};    // values 1..6; element 0 unused
    std::array<int32_t, 11> anim_control{};  // values 1..10; element 0 unused
    int32_t sel_x = 0;  // pixel offset of the selection mark
    int32_t sel_y = 0;
};

struct tdefengine {
    std::string name;
    std::string symbol;
    std::array<bool, def_chassis_last + 1> chassis{};  // allowed chassis 1..100; element 0 unused
    std::array<int32_t, 4> costs{};
    int32_t build_time = 0;
    int32_t weight_min = 0;
    int32_t weight_max = 0;
    std::string sound_name = "none";
    bool sound_cycles = false;
    int32_t produced_in = -1;
    uint8_t technology = 0;
};

struct tdefcontrol {
    std::string name;
    std::string symbol;
    std::array<int32_t, 4> costs{};
    int32_t build_time = 0;
    int32_t weight_min = 0;
    int32_t weight_max = 0;
    std::array<bool, def_chassis_last + 1> chassis{};
    int32_t produced_in = -1;
    uint8_t technology = 0;
};

struct tdefweapon {
    std::string name;
    std::string symbol;
    uint8_t nation = 0;
    bool has_attack = false;
    bool modify_chassis = false;
    tdefattack attack;
    int32_t sight = 0;
    uint8_t rotate_type = 0;     // 1 firm .. 7 rotate (ROTATE_TYPE words)
    uint8_t discharge_type = 0;  // 1 R2, 2 R3, 3 K6
    std::array<int32_t, 4> costs{};
    int32_t build_time = 0;
    int32_t weight_min = 0;
    int32_t weight_max = 0;
    std::string sound_name = "none";
    bool sound_cycles = false;
    int32_t produced_in = -1;
    uint8_t technology = 0;
    int32_t sel_x = 0;
    int32_t sel_y = 0;
};

struct tdefvehicles {
    std::string vehicles_caption;
    std::string speed_caption;
    std::array<tdefwheel, def_wheels_last + 1> wheels;  // element 0 unused
    std::string chassis_caption;
    std::array<tdefchassis, def_chassis_last + 1> chassis;
    std::string engines_caption;
    std::array<tdefengine, def_engines_last + 1> engines;
    std::string controls_caption;
    std::array<tdefcontrol, def_controls_last + 1> controls;
    std::string weapons_caption;
    std::array<tdefweapon, def_weapons_last + 1> weapons;
    std::array<std::string, fire_symbols_last + 1> fire_symbols;
};

extern tdefvehicles def_vehicles;
// The highest number named in the current subsection of each part: the number of parts.
extern int32_t def_wheels_max;
extern int32_t def_chassis_max;
extern int32_t def_engines_max;
extern int32_t def_controls_max;
extern int32_t def_weapons_max;

// Whether a vehicle of these parts may be built; `reason` receives the number of the language
// text that says why (471 when it may). Checked in order, the first failure decides:
//   any number 0: false, 0; a number beyond its table (chassis or control outside 1..100 and
//   1..5, engine above 5, weapon above 200): false, 0; engine below 0: 472; engine weight
//   minimum above the chassis weight w: 473, maximum below w: 474; control: 475, 476; a weapon
//   above 0: 477, 478; a nation-2 chassis with weapon 31 needs control 1: 479; a nation-3 chassis
//   takes no control 2 (480) nor engine 2 (481); a weapon above 0 of another nation than the
//   chassis: 482. A weapon below 0 skips the weapon checks. The allowed-chassis masks, the
//   production buildings and the technologies are not part of the rule.
bool vehicle_combination_allowed(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, int32_t& reason);

// The attack value of weapon `weapon` against target kind c (1 people, 2 vehicles, 3 buildings):
// the effect value EFF[c] of its attack row; 0 without a weapon (a number outside 1..200 or a
// weapon without an attack) or for another target kind.
int32_t vehicle_attack_value(int32_t weapon, int32_t c);
// The same for a vehicle's weapon; 0 for a unit that is no vehicle.
int32_t vehicle_attack_value(const tclovek& vehicle, int32_t c);

// Section reader, called after "VEHICLES".
void read_vehicles_section();

}  // namespace vnta
