#pragma once
// Building definitions: BUILDINGS (kind, nation, costs, shape, entrances, power, defence, attack,
// upgrade links of each building type), BUILDINGS_ANIM (the animation frames of every type, from
// the binary file "data\gameinit\buildings_anim.bin", world/building_anim_file.hpp) and
// BUILDINGS_EFECTS (the effect pictures that animation items name). All three fill
// `def_buildings`; read-only after the loader.
//
// The building table is indexed by building number from 0 (entry 0 stays blank) and has
// `def_building_slots` + 1 entries: 101 at first, more when a BUILDING number needs them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/building_anim_file.hpp"
#include "world/definition_loader.hpp"
#include "world/shape.hpp"

namespace vnta {

inline constexpr int32_t initial_building_slots = 100;
// The highest building number a file may give; larger numbers are refused rather than grow the
// table without bound.
inline constexpr int32_t building_number_limit = 1000;
// Building kinds are 0 (b_depot) to 39 (b_alien_tower); the texts and the editor's tables have
// room up to this kind.
inline constexpr int32_t building_kind_last = 50;
inline constexpr int32_t building_effects_last = 300;  // effect list entries 0..300

// Effect kinds of the effect list.
inline constexpr int32_t building_effect_n = 0;  // "N"
inline constexpr int32_t building_effect_p = 1;  // "P"
inline constexpr int32_t building_effect_k = 2;  // "K"

struct tdefbuilding {
    std::string name;
    std::string ident;
    uint8_t nation = 0;
    int32_t kind = 0;
    bool kind_16_to_25 = false;  // 16 <= kind <= 25
    int32_t upgraded_from = -1;  // a building kind, -1 none
    int32_t upgraded_to = -1;    // a building kind, -1 none
    std::array<int32_t, 4> costs{};  // 1 material (cans), 2 oil, 3 xenorium; element 0 unused
    int32_t power = 0;    // above 0 uses power, below 0 produces it
    int32_t defence = 0;
    bool has_attack = false;
    tdefattack attack;
    int32_t build_time = 0;
    uint8_t technology = 0;
    uint8_t persons = 0;
    uint8_t spare = 0;  // copied into each new building record
    bool passable = false;
    int32_t ground_spot_type = 0;
    tshape shape;
    tshape entrances;
    int32_t sel_x = 0;  // pixel offset of the selection mark
    int32_t sel_y = 0;
    // The animation data from buildings_anim.bin: the animated value, the number of build-stage
    // frames and frames 0..F.
    tbuildinganimation anim;
};

struct tbuildingeffect {
    int32_t kind = building_effect_n;
    std::string picture;  // loaded as "buildings\efects\" + picture
};

struct tdefbuildings {
    std::string building_caption;
    std::string symbol_caption;
    std::vector<tdefbuilding> buildings = std::vector<tdefbuilding>(initial_building_slots + 1);
    std::array<tbuildingeffect, building_effects_last + 1> effects;
};

extern tdefbuildings def_buildings;
// The highest index of the building table (its size less one).
extern int32_t def_building_slots;
// The highest building number named in the last BUILDINGS section.
extern int32_t def_buildings_max;

// Resizes the picture tables of the buildings along with the building table: given the new
// highest index and whether every entry is cleared (else only the last). The picture loader
// installs it; the default does nothing (the dedicated server has no pictures).
using grow_building_pictures_fn = void (*)(int32_t slots, bool all);
extern grow_building_pictures_fn grow_building_pictures_hook;

// Sets the building table's length to def_building_slots + 1; with `all` every entry is cleared,
// else only the last. The picture tables follow through grow_building_pictures_hook.
void grow_building_table(bool all);

// The upgrade-link pass that ends a BUILDINGS section: for every building i in 1..def_buildings_max
// whose upgraded-to kind is not -1, every building j in 1..def_buildings_max of i's nation whose
// kind is i's upgraded-to kind gets upgraded-from := i's kind.
void link_building_upgrades();

// The editor's release when a game ends: the shape and entrance lists of buildings
// 1..def_building_slots are emptied and def_building_slots becomes 0.
void release_building_shape_lists();

// The building definition of a building number, nullptr outside 1..def_building_slots.
const tdefbuilding* building_def(int32_t number);

// Section readers, called after their keyword. BUILDINGS_ANIM must follow BUILDINGS: the
// animation data is attached to the table entries by position.
void read_buildings_section();
void read_buildings_anim_section();
void read_buildings_efects_section();

}  // namespace vnta
