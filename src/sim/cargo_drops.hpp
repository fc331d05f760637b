#pragma once
// Cargo put down as crates, the remains of destroyed units, the per-side limits on remote- and
// computer-controlled vehicles and on special soldiers, and the small unit tests the unit rules,
// the unit AI and the job search share. Crates hold one material (1 cans, 2 oil, 3 xenorite,
// 4 artefact) in tens: 1..5, so up to 50 units. Main thread only.
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Four material amounts, indexed 1..4 (element 0 unused).
using tmaterialamounts = std::array<int32_t, 5>;

// The carrier puts its cargo down as crates on the hexes about it (a person in front and around,
// a vehicle behind it), topping up crates of the same material below 5 tens.
void unload_cargo(pjednotka unit);
// An artefact crate of `amount` at the hex when one can be created there.
void drop_artefact_crate(int32_t x, int32_t y, int32_t amount);
// The part of a destroyed unit's material that stays on the map.
void limit_remains(tmaterialamounts& remains);
// Puts the remains down as crates on random hexes within `radius` of (x, y) (stream 6); the
// amounts that went into crates leave the record.
void scatter_remains(tmaterialamounts& remains, int32_t x, int32_t y, int32_t radius);

// Side limits: control 2 remote, 3 computer; 100 otherwise. A negative value is the top level
// and counts by its magnitude.
int32_t vehicle_limit(int32_t side, int32_t control);
// Whether the side may have one more vehicle of the control; always when the limits are not
// in force.
bool vehicle_limit_allows(int32_t side, int32_t control);
// The special-soldier limit of the side, 100 when the limits are not in force. Reached through
// special_soldier_limit (sim/building_occupants.hpp) once installed.
int32_t side_special_soldier_limit(int32_t side);
// The limits are in force in multiplayer games of a mission outside a campaign.
bool side_limits_in_force();

// ---- Small tests ----
// The side's only placed teleport (0 when none or several).
int32_t only_teleport_of(int32_t side);
// The side's only placed scientist who can set teleport exits (0 when none or several).
int32_t only_exit_scientist_of(int32_t side);
// A serving depot whose base pool holds material its transport kind needs.
bool base_has_material_for(pjednotka building);
// Forgets the remembered healer unless it still heals the unit (or is on its way to); whether
// one remains.
bool keeps_healer(pjednotka unit);
// The unit's target weight is at least 100.
bool is_invisible(pjednotka unit);
// A person whose remembered goal is an empty manually driven vehicle, fit, less than 6 hexes away.
bool near_empty_vehicle(pjednotka person);
// The grass levels of the ground nodes about the hex's centre node: the six neighbours plus three
// times the centre.
int32_t hex_node_sum(int32_t x, int32_t y);
// The hex 5 steps from (x, y) in direction d can take an extension: on the map, passable at its
// centre, and neither it nor its neighbours off the map or under a building.
bool extension_site_usable(int32_t x, int32_t y, int32_t d);
// Whether the unit wants to get away from its attacker (alarm of its side, wounded, attacked by
// another side).
bool unit_wants_flight(pjednotka unit);

// Installs the limits and the unloading in the hooks of the rules that call them (vehicle limit,
// special-soldier limit, a carrier setting its load down). Called by the game-state start.
void install_cargo_drop_hooks();

}  // namespace vnta
