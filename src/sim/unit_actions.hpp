#pragma once
// Unit actions from tasks: getting into and out of vehicles (and taking over a vehicle of another
// side), the starters of the work actions (heal, repair, help build, capture a building, follow,
// attack, deliver cargo), the small movement operations (turn to a unit, step back, find an exit
// hex or a free direction, the fall of a wounded person) and the two animation starters of
// action 11. The task list operations are in world/task_list.hpp. Main thread only.
//
// Each action starter sets `action`, `action_duration`, `action_progress`, `action_started` := 1
// and `state` := 4 unless its comment says otherwise; "faces" means `dir` := the direction to the
// target.
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Animation durations of action 11 by anim_state 1..30 (index 0 unused).
inline constexpr std::array<int32_t, 31> anim_11_durations = {0,  1,  20, 20, 40, 20, 40, 40, 40, 65, 50,
                                                              20, 20, 20, 20, 20, 40, 30, 40, 30, 35,
                                                              35, 15, 15, 15, 15, 50, 60, 2,  5,  3};

// Drawing services the vehicle take-over calls; empty until the drawing installs them.
struct tunitactionhooks {
    // The cached image record of a unit moves with it to a new id.
    void (*move_unit_image)(int32_t old_id, int32_t new_id) = nullptr;
};
extern tunitactionhooks unit_action_hooks;

// ---- Vehicles ----

// The person, standing on the map next to the vehicle, becomes its driver: he leaves the map,
// takes the vehicle over when it is of another side (capture_unit), whatever pointed to him now
// points to the vehicle, his tasks move to the vehicle and the vehicle takes his place in the
// selection.
void get_in_vehicle(pjednotka person, pjednotka vehicle);
// A person who is not on the map (leaving a factory with a new vehicle) becomes its driver; the
// vehicle takes his side.
void board_vehicle_in_place(pjednotka person, pjednotka vehicle);
// When their sides differ the vehicle goes over to the person's side under a new unit id
// (jednotky_max_id + 1; it keeps its id when the table is full): every reference to it and its
// tasks are dropped, the capture is counted and script event 13 raised with (new id, old id,
// person id, old side). Its palettes are recoloured in every case.
void capture_unit(pjednotka person, pjednotka vehicle);
// The vehicle takes the next unit number (jednotky_max_id + 1) with its table entry and cached
// image; it keeps its number when the table is full.
void renumber_vehicle(pjednotka vehicle);
// The driver gets out onto (col, row); nothing when he is in no vehicle. References move from
// the vehicle to him; he takes the vehicle's task list, except that a first task ',' or 't'
// aimed at him becomes his only task (aimed at the vehicle) and the vehicle keeps the rest.
void get_out_of_vehicle(pjednotka person, int32_t col, int32_t row);

// ---- Action starters ----

// Action 14 on the patient for the side's upgrade value 46 ticks; action_par[0] notes whether
// the patient was crawling or dying.
void start_heal(pjednotka unit, pjednotka patient);
// Action 15, 40 ticks.
void start_repair_vehicle(pjednotka unit, pjednotka vehicle);
// Action 20, 50 ticks (a person faces the building).
void start_repair_building(pjednotka unit, pjednotka building);
// Action 19, 50 ticks, only for a ready worker of the building.
void start_help_build(pjednotka unit, pjednotka building);
// Action 36: 49 ticks plus the capture table's value by the building's kind and the engineer's
// engineering skill (capped at 10).
void start_building_capture(pjednotka engineer, pjednotka building);
int32_t building_capture_duration(int32_t building_kind, int32_t skill);
// Action 38 behind the other unit in its direction, 100 ticks.
void start_follow_into(pjednotka unit, pjednotka other);
// A tiger waits (9); a person who does not face the target and is not crawling turns first (33
// or 34 through start_step, 4 ticks); otherwise a person who is not an apeman, or a vehicle that
// is not a mastodont, attacks (action 32, 2 ticks).
void start_attack(pjednotka unit, pjednotka target);
// The same on a hex (no action unit): true when action 32 started.
bool start_attack_hex(pjednotka unit, int32_t col, int32_t row);
// The person's load goes into the pool of the building's base (not an artefact; nothing without
// a base); his transport link is cleared in any case.
void deliver_cargo(pjednotka person, pjednotka building);
// The vehicle's loads 1..3 go into the pool of the depot's base. Raises "Base error while drop."
// when the depot belongs to no base.
void drop_vehicle_cargo(pjednotka vehicle, pjednotka depot);
// Starts what a target search found: `letter` and `target` are what the search left.
void start_found_action(pjednotka unit, uint8_t letter, pjednotka target);

// ---- Movement ----

// True when the unit faces the other. Otherwise, when it is idle (action 0), a turn towards it
// starts (a tiger steps sideways) lasting `duration` ticks.
bool turn_to_unit(pjednotka unit, pjednotka other, int32_t duration);
// The unit sets up a step straight back (taken off the map without sight for the set-up).
void start_step_back(pjednotka unit);
// A free hex next to the vehicle where its driver can get out; false when there is none.
bool find_exit_hex(pjednotka vehicle, int32_t& x, int32_t& y);
// The first passable neighbour direction among dir, dir - 1, dir + 1, dir - 2, dir + 2, dir + 3;
// -1 when none.
int32_t find_free_direction(pjednotka unit);
// A wounded person falls: turned by his class's fall direction he slides one hex to the first
// passable side (trying the side drawn on random stream 6 first), or stays.
void fall_turn(pjednotka person);

// ---- Animations of action 11 ----

// Action 11 with anim_state 11 for 20 ticks, unless the unit is in it already (anim_state 11 or 12).
void start_anim_11(pjednotka unit);
// A unit in action 11 with anim_state 11 or 12 goes on to anim_state 13 for 20 ticks.
void start_anim_13(pjednotka unit);

}  // namespace vnta
