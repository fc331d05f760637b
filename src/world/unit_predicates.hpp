#pragma once
// The unit predicates every rule of the game asks: whether a unit can act, fight, attack or be
// ordered now, how sides relate, what vehicles, carriers and special persons may do, and which
// building definition or depot belongs to a unit. Plain functions over the unit records, the
// side tables and the definitions; only recount_cargo, purge_enter_tasks and leave_building
// change anything. A unit is "fit" when its health is above 250 or stim_keeps_up holds for it.
// Functions that take a possibly absent unit answer false (or 0) for nil; the others expect a
// unit. Main thread only.
#include <cstdint>

#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Side limits on vehicles for a side and a control kind; installed with the multiplayer limits.
// Nil: no limits in force (single player), every vehicle allowed.
extern bool (*vehicle_limit_allows_hook)(int32_t side, int32_t control);

// The unit's kind; false for nil.
// Inline: the searches over the whole unit table ask these of every record.
inline bool is_person(const tclovek* unit) { return unit && unit->kind == kind_person; }
inline bool is_vehicle(const tclovek* unit) { return unit && unit->kind == kind_vehicle; }
inline bool is_building(const tclovek* unit) { return unit && unit->kind == kind_building; }

// ---- Ability ----
bool stim_keeps_up(pjednotka unit);
bool remote_link_ok(pjednotka vehicle);
bool unit_can_act(pjednotka unit);
bool unit_can_act_crewed(pjednotka unit);
bool unit_can_fight(pjednotka unit);
bool unit_can_attack(pjednotka unit);
bool unit_is_ready(pjednotka unit);
bool unit_obeys_player(pjednotka unit);
bool is_player_side_unit(pjednotka unit);
bool is_able_scientist(pjednotka unit);
bool is_able_mechanic(pjednotka unit);
bool is_able_soldier(pjednotka unit);
bool can_lay_charge(pjednotka unit);
bool is_arabian_soldier(pjednotka unit);
bool is_builder_kind(pjednotka unit);
bool is_ready_builder(pjednotka unit, pjednotka target);
bool is_ready_worker(pjednotka unit, pjednotka target);
bool building_needs_engineer(pjednotka building, pjednotka person);
bool is_under_construction(pjednotka unit);

// ---- Relations between sides ----
bool is_enemy_of(pjednotka unit, pjednotka other);
// False when no unit of `side` has an enemy (is_enemy_of) among the units of `other_side`: the
// sides are not enemies and the other is not side 0 (a unit of side 0 is an enemy of the side of
// the unit it attacks).
bool may_be_enemy_of_side(int32_t side, int32_t other_side);
bool is_enemy_of_side(int32_t side, pjednotka other);
bool is_friendly_to(pjednotka unit, pjednotka other);
bool friendly_unit_check(pjednotka unit, pjednotka other);
bool player_is_friend_of(pjednotka unit);
bool is_neutral_to(pjednotka unit, pjednotka other);

// ---- Vehicles, cargo and healing ----
// The placed unit pushing an out-of-fuel vehicle (action 38 with the vehicle as its action's
// unit); nil when none or when the vehicle has fuel.
pjednotka pusher_of(pjednotka vehicle);
bool vehicle_lacks_driver(pjednotka vehicle);
bool vehicle_free_to_board(pjednotka vehicle);
bool can_board_vehicle(pjednotka vehicle, pjednotka person);
bool unit_can_board(pjednotka vehicle, pjednotka person);
bool vehicle_out_of_fuel(pjednotka vehicle);
bool unit_out_of_fuel(pjednotka unit);
bool vehicle_can_refuel(pjednotka vehicle);
bool vehicle_is_driven(pjednotka vehicle);
bool unit_is_driven(pjednotka unit);
bool is_human_or_mastodont(pjednotka unit);
bool is_wounded_living(pjednotka unit);
bool is_healable(pjednotka unit);
bool is_machine(pjednotka unit);
bool is_damaged_machine(pjednotka unit);
bool is_repairable_machine(pjednotka unit);
bool is_cargo_carrier(pjednotka unit);
bool carries_material(pjednotka unit, int32_t material);
bool has_cargo(pjednotka unit, bool any);
bool can_load_cargo(pjednotka unit, int32_t amount);
bool cargo_is_ordinary(pjednotka unit);
bool is_mastodont(pjednotka unit);
// Inline, as the kinds above: every tick's weapon steps ask these of every unit.
inline bool is_behemoth(pjednotka unit) { return is_vehicle(unit) && unit->vehicle_type == vehicle_type_behemoth; }
// A vehicle whose weapon fires as a bulldozer blade (fire kind 12).
bool is_bulldozer(pjednotka unit);
bool has_chassis_look_12(pjednotka unit);
inline bool has_double_laser(pjednotka unit) {
    return (is_vehicle(unit) && unit->weapon == us_double_laser) || (is_building(unit) && unit->turret_weapon == us_double_laser);
}
inline bool has_time_lapser(pjednotka unit) {
    return (is_vehicle(unit) && unit->weapon == ru_time_lapser) || (is_building(unit) && unit->turret_weapon == ru_time_lapser);
}
bool is_teleport(pjednotka unit);
bool is_depot_building(pjednotka unit);

// ---- Special persons ----
bool is_remote_operator(pjednotka unit);
bool is_remote_operator_with_room(pjednotka unit);
bool can_hack(pjednotka unit);
bool is_hackable_by(pjednotka vehicle, pjednotka other);
bool is_arabian_scientist(pjednotka unit);
bool is_russian_scientist(pjednotka unit);
bool can_place_hidden_camera(pjednotka unit);
bool can_tame(pjednotka tamer, pjednotka creature);
bool is_invisible_person(pjednotka unit);
// Hiding: an invisible person in its hiding action (43); the cheap action test first.
inline bool is_hiding(pjednotka unit) { return unit && unit->action == 43 && is_invisible_person(unit); }
bool visible_to_player(pjednotka unit);
bool is_wild_creature(pjednotka unit);
bool is_tiger(pjednotka unit);
bool is_baggie(pjednotka unit);
bool is_phororhacos(pjednotka unit);
bool is_class_21_creature(pjednotka unit);
bool xenorium_deposit_visible_at(int32_t x, int32_t y, int32_t side);

// ---- Classification and lookups ----
// 1 a person or an animal vehicle, 2 another vehicle, 3 a building, 0 otherwise.
int32_t unit_body_class(pjednotka unit);
uint8_t human_class(pjednotka unit);
uint8_t human_class_type(pjednotka unit);
// The KIND of building definition `btype`; -1 outside the table.
int32_t building_kind(int32_t btype);
// The kind of a building unit; -1 for other units.
int32_t unit_building_kind(pjednotka unit);
// The kind of a laboratory's extension n (1 or 2), whose record holds its building type; -1 when
// that names no building.
int32_t lab_extension_kind(const tclovek& building, int32_t n);
// The first building definition (1..def_buildings_max) of that kind and nation; 0 when none.
int32_t find_building_def(int32_t kind, int32_t nation);
int32_t building_def_index(int32_t kind, int32_t nation);
// The definition a builder of that nation lays down for definition `def`: as long as the
// definition names a kind it is built from, the definition of that kind for the nation. The walk
// takes at most as many steps as the table has buildings, so a cycle in a mod's definitions ends;
// 0 when `def` or a kind on the way has no definition.
int32_t base_building_def(int32_t def, int32_t nation);
// The side's depot, warehouse or fort nearest to the unit; the lowest id wins ties.
pjednotka nearest_own_depot(pjednotka unit);
// 0, 1 or 2: 1 or 2 for an idle unit (calm for more than 30 steps, no task or a '[' head task,
// action 0..8): 1 with its free-mode flag, else 2; otherwise 2 when its side holds its ground and
// the flag is clear; else 0.
int32_t unit_idle_state(pjednotka unit);
bool predicate_true(pjednotka unit);
bool predicate_true_2(pjednotka unit);

// Whether the person may change to `new_class` in the building; an apeman's request for class 1
// or 2 is rewritten to 15 or 16.
bool can_change_class_in(pjednotka person, pjednotka building, int32_t& new_class);

// ---- Changes ----
void recount_cargo(pjednotka vehicle);
void purge_enter_tasks(pjednotka unit);
// Takes the unit out of the carrier's occupant list or single place (`driver`); raises
// Exception("Leave building error!") when it is in neither.
void leave_building(pjednotka carrier, pjednotka unit);

// The apeman to use among the unit's occupants: an apeman at once, else the first apeman
// engineer, soldier, kamikaze; nil when none.
pjednotka best_apeman_inside(pjednotka unit);

}  // namespace vnta
