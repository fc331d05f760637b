#pragma once
// Side-coloured palettes: every map object gets its own copies of its picture sets' neutral
// palettes (render/graphics_sets.hpp), in which the reserved ramps of 24 entries are recoloured
// with shades of the side colour and of the object's personal colours (skin, hair, fur); also the
// per-side projectile, battle-flag and cursor palettes and the 7 x 7 light variants of every grass
// palette.
//
// Ramp r (1..7) fills entries 24(r-1)+1 .. 24r. Colours are 0x00BBGGRR. A missing source palette
// gives a missing object palette, and every operation on a missing palette does nothing; every
// index a unit record brings (from saves and maps) is checked against its table first, and one
// outside it counts as a missing palette. In the dedicated server nothing here is installed: the
// core only keeps palettes_changed (recolor_unit_palettes). Main thread only.
#include <array>
#include <cstdint>
#include <string_view>

#include "gfx/picset.hpp"
#include "world/corpses.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr uint32_t dark_head_colour = 0x303060;
inline constexpr uint32_t type8_natural_colour = 0x3D8BC8;
inline constexpr uint32_t animal_natural_colour = 0x405870;
inline constexpr std::array<uint32_t, 5> cursor_colours = {0, 0x7F7F7F, 0x70CF70, 0x7070CF, 0x00FFFF};

// Primitives.
tpalette16 copy_palette(const uint16_t* source, std::string_view label);
void copy_palette_into(uint16_t* target, const uint16_t* source);
void free_palette(tpalette16& palette);
void color_ramp(uint16_t* palette, int32_t first, int32_t count, uint32_t colour, double factor);
// Shade k (0..count-1) of a ramp before packing: red, green, blue.
std::array<uint8_t, 3> ramp_shade(uint32_t colour, int32_t k, int32_t count, double factor);
// Ramp r (1..7) of 24 entries with factor 1.
void ramp(uint16_t* palette, int32_t r, uint32_t colour);
void brighten_palette(uint16_t* palette, double x);
uint32_t dark_colour(uint32_t colour);
int32_t clamp_to_byte(double x);
void scale_palette(uint16_t* target, const uint16_t* source, int32_t percent);
void desaturate_palette(uint16_t* palette, double own, double grey);
void blend_palettes(uint16_t* target, const uint16_t* a, const uint16_t* b, double f);

// The COLOR of the unit's side, except persons of side 5 in mission 15 of campaign 1 (side 7's).
uint32_t side_color_of(pjednotka unit);
// The plain COLOR of a side; black outside 0..8.
uint32_t side_colour(int32_t side);

// Object palettes.
void priprav_paletu_pro_cloveka(pjednotka person);
void recolor_type6_person(pjednotka person);
void recolor_type8_person(pjednotka person);
void recolor_person_palettes(pjednotka person);
void recolor_object_palettes(pjednotka unit);
void priprav_paletu_pro_vozidlo(pjednotka vehicle);
void recolor_vehicle_palettes(pjednotka vehicle);
void priprav_paletu_pro_zbran_auta(pjednotka vehicle);
void priprav_paletu_pro_budovu(pjednotka building);
void priprav_paletu_pro_zbran_budovy(pjednotka building);
void recolor_building_palettes(pjednotka building);
void priprav_paletu_pro_mrtvolu(tcorpse* corpse);
void prepare_projectile_palettes();
void prepare_battle_flag_palette(int32_t slot);
void prepare_cursor_palettes(int32_t cursor);
void prepare_grass_palettes();
void prepare_all_object_palettes();
void clear_palettes_changed_flags();

void free_human_palettes(pjednotka person);
void free_vehicle_palettes(pjednotka vehicle);
void free_building_palettes(pjednotka building);
void free_building_weapon_palette(pjednotka building);
void free_corpse_palette(tcorpse* corpse);
void free_battle_flag_palette(int32_t slot);

// Fills the core's picture and palette hooks (unit, creation, class change, corpse, battle flag,
// mission loader, game start, building table, 8-bit layer palettes) with the routines here and in
// graphics_sets.hpp; the game and the editor call it at start-up, never the server.
void install_palette_hooks();
void clear_palette_hooks();

}  // namespace vnta
