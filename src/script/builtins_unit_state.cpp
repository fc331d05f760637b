// Built-ins that answer questions about the state of single units: alive, fit, placed, where
// they stand, what holds them, who drives, controls or tamed them, what is inside them, whether
// they are busy, and whom they attack. They only read the world. A number that names no unit
// is dead, and every other question about it answers false or 0.
#include <algorithm>
#include <cstdint>

#include "script/builtin_families.hpp"
#include "script/builtin_unit_args.hpp"
#include "script/unit_filter.hpp"
#include "world/task_list.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// A unit is fit above the dying threshold, or while stimulation drugs hold a person up.
bool fit(pjednotka u) { return u->hp > hranice_umirani || stim_keeps_up(u); }

// Treats a unit that exists but is not placed like one that does not exist. Questions that must
// also work for unplaced units call named_unit directly.
pjednotka placed_unit(int32_t n) {
    const pjednotka u = named_unit(n);
    return u && u->placed ? u : nullptr;
}

// Turns a missing link into 0, the number scripts read as nobody.
int32_t id_of(const tclovek* u) { return u ? u->id : 0; }

// Being alive requires the unit to be placed, while being dead below does not look at that. An
// unplaced unit with health left is therefore neither alive nor dead.
void builtin_is_live(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = placed_unit(args.i(1));
    set_var_bool(result, u && u->hp > 0);
}

void builtin_is_dead(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_bool(result, !u || u->hp <= 0);
}

void builtin_is_ok(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = placed_unit(args.i(1));
    set_var_bool(result, u && fit(u));
}

// The exact opposite of the fit test for placed units; an unplaced unit answers false to both.
// There is no lower bound on health here.
void builtin_is_dying(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = placed_unit(args.i(1));
    set_var_bool(result, u && !fit(u));
}

// The same number is listed in busy_activity below, so a change to it has to be made in both
// places.
constexpr int32_t action_construction = 18;

void builtin_is_constructed(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = placed_unit(args.i(1));
    set_var_bool(result, u && u->action == action_construction);
}

void builtin_is_placed(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, placed_unit(args.i(1)) != nullptr);
}

void builtin_is_selected(tzuvevalue& result, const ZuveArguments& args) {
    bool any = false;
    // Once one selected unit is found the flag stays true; the remaining units are still visited
    // but no longer tested.
    for_each_list_unit(args.l(1), [&](pjednotka u) { any = any || (u && u->placed && u->selected); });
    set_var_bool(result, any);
}

void builtin_is_at(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = placed_unit(args.i(1));
    set_var_bool(result, u && u->x == args.i(2) && u->y == args.i(3));
}

void builtin_is_in_area(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, unit_in_area(args.i(1), args.i(2)));
}

void builtin_in_area(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2), area = args.i(3);
    // The area number and the hex are validated first, so hex_in_area is asked only about an
    // existing area and a hex on the map.
    set_var_bool(result, script_area_exists(area) && !hex_outside_map(x, y) && hex_in_area(area, x, y));
}

void builtin_is_in_unit(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    // The placed flag is not consulted. The answer 0 covers a person inside nothing as well as a
    // unit that is not a person.
    set_var_int(result, is_person(u) ? id_of(u->inside) : 0);
}

void builtin_is_driven_by(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    // The driver is reported only under manual or rider control. A vehicle under another kind of
    // control answers 0 even if its driver field is set.
    const bool driven = is_vehicle(u) && (u->control == control_manual || u->control == control_rider);
    set_var_int(result, driven ? id_of(u->driver) : 0);
}

void builtin_is_controled_by(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    // Remote control has its own field. As a vehicle has one control value at a time, at most one
    // of this built-in and the previous one names a person for it.
    set_var_int(result, is_vehicle(u) && u->control == control_remote ? id_of(u->remote_driver) : 0);
}

// The driver comes first, then the occupants in slot order. A vehicle contributes only its driver;
// a building goes on to its occupants.
void builtin_units_inside(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    const pjednotka u = named_unit(args.i(1));
    if (!is_vehicle(u) && !is_building(u)) return;
    tzuvelistitem* tail = nullptr;
    if (u->driver) list_append_int(result, tail, u->driver->id);
    if (!is_building(u)) return;
    // Occupants are stored from slot 1, so the count is also the last index read. Capping it at
    // max_occupants bounds the loop, and empty slots among them are skipped.
    const size_t count = std::min<size_t>(u->occupant_count, max_occupants);
    for (size_t i = 1; i <= count; ++i)
        if (const pjednotka o = u->occupants[i]) list_append_int(result, tail, o->id);
}

// Needs both a task and the plan flag, so a unit with tasks but without the flag has no task here
// and is still busy below.
void builtin_has_task(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_bool(result, u && u->tasks && u->plan_flag);
}

// Activities that keep a unit busy without a task: construction, and the work of buildings and
// persons that runs on by itself.
bool busy_activity(int32_t action) {
    switch (action) {
        case 18: case 22: case 23: case 26: case 27: case 28: case 48: case 52: return true;
        default: return false;
    }
}

void builtin_is_busy(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_bool(result, u && (u->tasks || busy_activity(u->action)));
}

// Idle is stricter than not busy. A unit without tasks whose action is 5 is neither: 5 is not
// among the busy activities, but it is not 0 either.
void builtin_is_idle(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_bool(result, u && !u->tasks && u->action == 0);
}

void builtin_is_tamed_by(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, is_person(u) ? id_of(u->tamer) : 0);
}

// Returns the number of crawling people in the list, not a truth value, and skips units of other
// kinds.
void builtin_crawls(tzuvevalue& result, const ZuveArguments& args) {
    int32_t count = 0;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (is_person(u) && u->crawl) ++count;
    });
    set_var_int(result, count);
}

void builtin_wants_to_attack(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = placed_unit(args.i(1));
    const ttasknode* head = u ? u->tasks : nullptr;
    // Only the first task is looked at, so an attack queued behind a move gives 0. So does an
    // attack task without a target unit.
    set_var_int(result, head && head->letter == 'A' ? id_of(head->target) : 0);
}

// Reads the unit's present target and not its task list, so it can differ from the answer above in
// either direction.
void builtin_attacks(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = placed_unit(args.i(1));
    set_var_int(result, u ? id_of(u->attack_target) : 0);
}

}  // namespace

// Fills the slots 300 to 320 without a gap; each index is the number of its built-in.
void install_unit_state_builtins(ZuveBuiltinBodies& bodies) {
    bodies[300] = builtin_is_live;
    bodies[301] = builtin_is_dead;
    bodies[302] = builtin_is_ok;
    bodies[303] = builtin_is_dying;
    bodies[304] = builtin_is_constructed;
    bodies[305] = builtin_is_placed;
    bodies[306] = builtin_is_selected;
    bodies[307] = builtin_is_at;
    bodies[308] = builtin_is_in_area;
    bodies[309] = builtin_in_area;
    bodies[310] = builtin_is_in_unit;
    bodies[311] = builtin_is_driven_by;
    bodies[312] = builtin_is_controled_by;
    bodies[313] = builtin_units_inside;
    bodies[314] = builtin_has_task;
    bodies[315] = builtin_is_busy;
    bodies[316] = builtin_is_idle;
    bodies[317] = builtin_is_tamed_by;
    bodies[318] = builtin_crawls;
    bodies[319] = builtin_wants_to_attack;
    bodies[320] = builtin_attacks;
}

}  // namespace vnta
