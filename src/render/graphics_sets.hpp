#pragma once
// The game's picture sets and their neutral palettes: the shared graphics loaded once when the
// definitions are ready (load_game_graphics) and the pictures of each person, vehicle, building,
// corpse and environment element, loaded when such a unit is made. Every paletted set registers its
// palette with the palette register (gfx/palette_register.hpp) so the colour profiles reach it.
// The side-coloured copies the map objects draw with are made from these tables by
// render/palettes.hpp. A set is loaded only once; a missing file leaves an empty set (a nil
// palette). The dedicated server loads no pictures. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "world/corpses.hpp"
#include "world/environment_objects.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// A picture set, its palette and, for ".gmz" sets, the companion ".gms" set.
struct tgraphicset {
    std::unique_ptr<TPicSet> set;
    tpalette16 palette;
    std::unique_ptr<TPicSet> companion;
    bool loaded() const { return set != nullptr; }
};

inline constexpr int32_t person_nations = 4;     // 0..3
inline constexpr int32_t person_classes = 22;    // 1..21
inline constexpr int32_t person_sexes = 3;       // 1..2
inline constexpr int32_t head_types = 10;        // 1..9
inline constexpr int32_t building_dirs = 6;      // 0..5
inline constexpr int32_t building_anim_palettes = 4;  // 1..3
inline constexpr int32_t projectile_kinds = 5;
inline constexpr int32_t cursor_count = 50;      // cursors 1..50
inline constexpr int32_t battle_flag_palette_slots = 100;  // 1..100
inline constexpr int32_t grass_rows = 8;         // light rows 1..7
inline constexpr int32_t grass_columns = 8;      // shade columns 1..7

template <class T, size_t A, size_t B, size_t C>
using table3 = std::array<std::array<std::array<T, C>, B>, A>;

// People: body and fall sets by nation, class and sex (the fall set is symbol + "-fal"); heads by
// sex and head type (the colour digit); the dummy palette is that of "people\figurky2".
extern table3<tgraphicset, person_nations, person_classes, person_sexes> person_body_sets;
extern table3<tgraphicset, person_nations, person_classes, person_sexes> person_fall_sets;
extern std::array<std::array<tgraphicset, head_types>, person_sexes> person_head_sets;
extern tpalette16 person_dummy_palette;
// "people\sada": the loaded palette and three copies with colour 3 replaced by the highlight
// colours sada_highlight_colours[1..3].
extern std::array<tpalette16, 4> sada_palettes;
inline constexpr std::array<uint32_t, 4> sada_highlight_colours = {0, 0x00FFFF, 0x00FF00, 0x0000FF};

// Vehicles, by chassis; weapons by weapon and, for weapons with per-chassis pictures, chassis.
extern std::array<tgraphicset, 101> chassis_sets;
extern std::array<std::array<tgraphicset, 4>, 101> engine_sets;   // [chassis][engine 1..3]
extern std::array<std::array<tgraphicset, 6>, 101> control_sets;  // [chassis][control 1..5]
extern std::array<tgraphicset, 201> weapon_sets;
extern std::vector<std::array<tgraphicset, 101>> chassis_weapon_sets;  // [weapon 0..200][chassis]
// Wheels and tracks, by wheel type 1..50 of WHEELS_AND_TRACKS ("vehicles\" + its name).
extern std::array<tgraphicset, 51> wheel_sets;
// Further vehicle-part entries (rider sets of animal chassis, by chassis).
extern std::array<tgraphicset, 300> vehicle_part_sets;

// Buildings, by building index (grows with the building table) and direction 0..5; the animation
// sets by the palette number 1..3 the animation frames name.
struct tbuildingpictures {
    std::array<tgraphicset, building_dirs> phases;
    std::array<std::array<tgraphicset, building_anim_palettes>, building_dirs> anims;
};
extern std::vector<tbuildingpictures> building_sets;

// Environment elements 1..100.
extern std::array<tgraphicset, 101> environment_sets;

// Projectiles: five palettes, element 0 the loaded one, 1..8 per side.
extern std::array<std::array<tpalette16, 9>, projectile_kinds> projectile_palettes;
inline constexpr std::array<std::string_view, projectile_kinds> projectile_set_names = {
    "efects\\missiles\\projektil_w-r-srock", "efects\\missiles\\projektil_w-u-srock",
    "efects\\missiles\\projektil_w-u-rocket", "efects\\missiles\\projektil_w-r-rocket",
    "efects\\missiles\\projektil_w-a-rocket"};

extern tpalette16 battle_flag_palette;  // of "misc\vlajka"
extern std::array<tpalette16, battle_flag_palette_slots + 1> battle_flag_palettes;

struct tcursorentry {
    std::unique_ptr<TPicSet> set;
    tpalette16 palette;
    std::array<tpalette16, 5> variants;  // 1..4: grey, green, red, yellow
};
extern std::array<tcursorentry, cursor_count + 1> cursor_table;
extern const std::array<std::string_view, cursor_count + 1> cursor_names;  // element 0 unused

// Grass: sets by grass kind, state (1 normal, 2 trampled) and variant; palettes also by light row
// and shade column, of which (4, 4) is the loaded one.
extern table3<std::unique_ptr<TPicSet>, 11, 3, 16> grass_sets;
extern table3<std::array<std::array<tpalette16, grass_columns>, grass_rows>, 11, 3, 16> grass_palettes;

// The other shared sets of load_game_graphics, by the base name they were loaded under.
extern std::map<std::string, tgraphicset, std::less<>> shared_sets;
// Counts of the numbered series that stop at the first empty set.
extern int32_t time_lapser_frames;
extern int32_t contamination_frames;

extern std::unique_ptr<tlayer> tmp_veh_layer;  // "tmp veh", 200 x 150
// 512 zero colours.
extern tpalette16 replacement_palette;

// The fast-loading option: people sets come with their ".fst" alias tables.
extern bool fast_loading;

// Loaders by file kind; `name` is the base name. The set is made even when the file is missing
// (then empty), so a second request sees it as loaded.
void load_gmx(std::string_view name, tgraphicset& out, bool fst);
void load_gmz(std::string_view name, tgraphicset& out, bool fst);
void load_gms(std::string_view name, tgraphicset& out, bool fst);
void load_gma(std::string_view name, tgraphicset& out, bool fst);
void load_gmz_gms(std::string_view name, tgraphicset& out, bool fst);
// False when the set is already loaded, else whether the new set is empty.
bool load_gmx_once(std::string_view name, tgraphicset& out, bool fst);
bool load_gmz_once(std::string_view name, tgraphicset& out, bool fst);
bool load_gmz_gms_once(std::string_view name, tgraphicset& out, bool fst);

// The shared graphics, once; nothing in the dedicated server and nothing on a second call.
void load_game_graphics();
// Frees every table (and forgets that load_game_graphics ran).
void free_game_graphics();

// Per-unit loaders. The person's body set with the wrong count raises Exception with the text
// "unit:<id> narod:<nation>povolani:<class>pohlaqv:<sex> <symbol>.count=<n> != 6*<frames>(<6 x frames>)".
void load_person_pictures(pjednotka person);
void load_corpse_pictures(tcorpse* corpse);
void load_weapon_pictures(int32_t weapon);
void load_building_pictures(int32_t index, int32_t phase);
void load_unit_building_pictures(pjednotka building);
void load_environment_pictures(tenvironment_object* element);
void load_vehicle_pictures(pjednotka vehicle);

// The building tables follow the building table (grow_building_pictures_hook).
void grow_building_pictures(int32_t slots, bool all);

}  // namespace vnta
