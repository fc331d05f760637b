#pragma once
// The section readers and writers of the world-state file, shared between its source files.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/unit_record.hpp"

namespace vnta::world_state_detail {

// The bound of a unit's counters and running values in a world-state file (see load_unit_value):
// the bound of the file's game tick, so that a tick the unit waits for is within it.
inline constexpr int32_t unit_value_bound = INT32_MAX / 4;

// Map sections (world_state_map.cpp).
void write_main_definitions();
void read_main_definitions();
void write_hexes();
void read_hexes();
void read_nodes();
void write_enviroment();
void read_enviroment();

// Side and interface sections (world_state_sides.cpp).
void write_attitudes();
void read_attitudes();
void write_techs();
void read_techs();
void write_restricts();
void read_restricts();
void write_specs();
void read_specs();
void write_randoms();
void read_randoms();
// Puts the streams back as "RANDOMS" gave them (nothing when the file had none); also forgets them.
void restore_loaded_random_streams();
void write_areas();
void read_areas();

// Unit references: the file holds a unit's id (0 for none). Each place that names a unit is noted
// with its id and resolved once every unit exists; at most 10,000 references a file.
inline constexpr size_t max_unit_references = 10000;
// A unit outside the table is named by its place in the file's list of unlisted units (the first
// is place 0), coded as unlisted_reference_base - place, below every id: unlisted units may share
// an id (crates are made with -1), so the id would not say which one is meant. Older files name
// them by id (-32768..-1), which reads as before: the last unlisted unit with that id.
inline constexpr int32_t unlisted_reference_base = -32769;
// Whether a value read for a unit reference is one a file may hold (an id, a place code or 0).
bool unit_reference_in_range(int32_t value);
// Reads a reference (1..2000, an unlisted unit's id or place code, 0 for none) and notes the place.
void load_unit_reference(pjednotka& place);
// Notes a place for a reference already read (checked by the caller).
void note_unit_reference(int32_t id, pjednotka& place);
void save_unit_reference(const tclovek* unit);
// The unlisted units the unit section read, in the order of the file (place codes name them).
void note_loaded_unlisted_unit(pjednotka unit);
void clear_unit_references();
void resolve_unit_references();

void write_user_interface();
void read_user_interface();
void write_objectives();
void read_objectives();
void read_older_objectives();
void write_bases();
void read_bases();

// Units (world_state_units.cpp).
void write_new_units();
void read_new_units();
// The running-state entries that a unit block and a remembered building share: ACTION, MOVE,
// STATE, WEAPON_LOADING, ATTACK, PLAN, ANIM_STATES and DYING. The reader returns false for any
// other keyword (and reads nothing).
void write_state_entry(uint8_t k, const tclovek& u);
bool read_state_entry(uint8_t k, tclovek& u);
// Reads one unit block after "UNIT" id and its kind keyword (kind 1..4).
void load_unit(int32_t id, uint8_t kind);
// After the file: the serving units' request records, then the units' map presence and values.
void link_serving_units();
// Raises a load error for a building whose base is not among the bases read.
void check_building_bases();
void rebuild_loaded_units();
// Forgets the serving links and frees the records of refused units (after a read or an error).
void clear_unit_section_state();

// Effects, memories, statistics and group commands (world_state_effects.cpp).
void write_see_area();
void read_see_area();
void write_attacks();
void read_attacks();
// Hands the pending hits read to their owner, once the attackers are resolved.
void add_loaded_hits();
void clear_loaded_hits();
void write_coldmeat();
void read_coldmeat();
void write_fogobj();
void read_fogobj();
void write_missiles();
void read_missiles();
void write_explosions();
void read_explosions();
void write_craters();
void read_craters();
void read_older_craters();
void write_lapser_effects();
void read_lapser_effects();
void write_laser_effects();
void read_laser_effects();
void write_debriefing();
void read_debriefing();

// Whether hex (x, y) lies on the current map (false without a map).
bool hex_in_map(int32_t x, int32_t y);
// Raises a load error unless a map exists (every map section needs "SIZE" first).
void require_map(const char* section);

}  // namespace vnta::world_state_detail
