#pragma once
// One step of work of a unit on another: repairing a vehicle, constructing or repairing (and at
// full health upgrading) a building, researching in a laboratory, producing in a factory and
// training in a barracks-like building. Each adds the worker's work value to the target, grants
// experience and, on completion, says the worker's reaction, writes a dialog-log line and counts
// a statistics event. The step of the worker's action calls them. Main thread only.
//
// Repairs follow the experience balance of the target's `pool`: a friend's repair first pays off
// a negative balance (up to 0) and earns nothing; with a balance of 0 or more the worker gains
// experience. A repair by a unit of a side that is not a friend adds to the balance and earns
// nothing.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Language texts of the completion lines.
inline constexpr int32_t text_building_finished = 453;
inline constexpr int32_t text_research_finished = 462;
inline constexpr int32_t text_production_finished = 383;

// The repair check of the worker's group command after a vehicle was repaired out of the red;
// empty until the group commands install it.
extern void (*mc_repair_check_unit_hook)(pjednotka worker, pjednotka vehicle);

// Adds W's work_value div the chassis DEFEND (at least 1) to V's health. A vehicle back above
// 250 that was dying is refreshed and raises script event 59; an undriven manual vehicle of a
// side that is not W's friend changes to W's side.
void repair_vehicle(pjednotka worker, pjednotka vehicle);
// Adds the worker's construction work to B's progress and the matching share of 1000 to its
// health; a type that is no upgrade also has its maximum health follow the progress.
void construct_building(pjednotka worker, pjednotka building);
// At full health a person upgrades B by one level (below 10 and below his engineering level);
// otherwise B's health rises by the work value x 35 div the type's DEFENSE (nothing below 1).
void repair_building(pjednotka worker, pjednotka building);
void research_step(pjednotka scientist, pjednotka laboratory);
// `quiet` leaves out the completion's reaction, event and line.
void produce_step(pjednotka worker, pjednotka factory, bool quiet);
// Combat experience in a multiplayer game or a mission outside a campaign.
void train_in_building(pjednotka person, pjednotka building);

}  // namespace vnta
