#pragma once
// Taking units out of the game: off the map with what they hold, out of the game with everything
// that hangs on them (sight, placement, weapon links, bases, the records that name them), the
// remote-control links, and the whole world at once. The records themselves are
// world/unit_record.hpp's. Main thread only.
#include "world/unit_record.hpp"

namespace vnta {

// Removes a unit from the game with everything that hangs on it (see the steps in the code).
// `force` is accepted and not consulted.
void destroy_unit(pjednotka obj, bool create_dead_unit_record = true, bool force = false);
// A destruction a script asks for while an event's handler runs (zuve_event_depth above 0): the
// code that raised the event may still use the unit when the handler returns, so the unit is
// only noted here and destroyed at the next safe point: the end of the stepping unit's step or
// of the tick's phase, where carry_out_deferred_destroys runs. A unit that is gone by then
// (destroyed by the rules meanwhile) is skipped.
void defer_destroy_unit(pjednotka unit, bool create_dead_unit_record = false);
// How every built-in destroys a unit: at once outside a handler, deferred inside one.
void destroy_unit_for_script(pjednotka unit, bool create_dead_unit_record);
void carry_out_deferred_destroys();
// Per-kind release steps of destroy_unit.
void release_common(pjednotka obj);
void release_person(pjednotka obj);
void release_vehicle(pjednotka obj);
void release_building(pjednotka obj);
// Takes a placed unit off the map with the units it holds.
void take_off_map(pjednotka obj);
// Remote-control links.
bool unlink_remote_vehicle(pjednotka vehicle);
void release_remote_vehicles(pjednotka person);
bool link_vehicle_to_human(pjednotka vehicle, pjednotka person);
// Removes every unit, corpse, environment object and battle flag and frees the map.
void free_world();

}  // namespace vnta
