#pragma once
// The section readers and writers of the world-state file, shared between its source files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/unit_record.hpp"

namespace vnta::world_state_detail {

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
void write_areas();
void read_areas();

// Unit references: the file holds a unit's id (0 for none). Each place that names a unit is noted
// with its id and resolved once every unit exists; at most 10,000 references a file.
inline constexpr size_t max_unit_references = 10000;
// Reads an id (1..2000, negative for an unlisted unit, 0 for none) and notes the place.
void load_unit_reference(pjednotka& place);
void save_unit_reference(const tclovek* unit);
void clear_unit_references();
void resolve_unit_references();

void write_user_interface();
void read_user_interface();
void write_objectives();
void read_objectives();
void read_older_objectives();
void write_bases();
void read_bases();

// Whether hex (x, y) lies on the current map (false without a map).
bool hex_in_map(int32_t x, int32_t y);
// Raises a load error unless a map exists (every map section needs "SIZE" first).
void require_map(const char* section);

}  // namespace vnta::world_state_detail
