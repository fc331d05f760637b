/*
 * Takes a unit that has a task but no running action through its next decision. journey_step gives
 * up the unit's hexes, plans a way if it has none, lets arrival_checks and then arrived act when
 * the unit has no way to go, or starts the next step of the plan, and files the unit on the map
 * again. The letter of the head task selects the rule at each stage. A rule may drop, rewrite or
 * push tasks, so the head is read afresh after each stage. A task left at the head with no action
 * running is simply tried again on a later call, which is how repeated work such as refuelling
 * goes on.
 */
#include "sim/hits.hpp"
#include "sim/journeys.hpp"

#include <algorithm>

#include "base/random_streams.hpp"
#include "sim/job_search.hpp"
#include "path/path_search.hpp"
#include "path/search_goals.hpp"
#include "path/search_state.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/action_choice.hpp"
#include "sim/action_ticks.hpp"
#include "sim/base_rules.hpp"
#include "sim/cargo_drops.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "world/map_marks.hpp"
#include "world/selection_state.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "sim/unit_step.hpp"
#include "sim/unit_tasks.hpp"
#include "sim/weapon_links.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/map_geometry.hpp"
#include "world/def_tuning.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// Optional callbacks: each is tested before its call, so one that is not installed is skipped.
tjourneyhooks journey_hooks;

namespace {

// Language texts of the journeys.
constexpr int32_t text_no_path = 457;
constexpr int32_t text_exit_blocked = 445;
constexpr int32_t text_no_exit = 449;
constexpr int32_t text_exit_refused = 446;
constexpr int32_t text_contaminated = 447;
constexpr int32_t text_no_camera = 448;
constexpr int32_t text_building_full = 456;
constexpr int32_t text_cannot_pay = 455;
constexpr int32_t text_depot_near = 458;
constexpr int32_t text_outside_base = 459;
constexpr int32_t text_extension_outside = 470;
constexpr int32_t text_behemoth_site = 442;
constexpr int32_t text_site_blocked = 443;
constexpr int32_t text_computer_limit = 411;
constexpr int32_t text_no_animal = 460;

constexpr int32_t upgrade_build_speed = 6;
constexpr int32_t upgrade_computer_skill = 27;
constexpr int32_t upgrade_camera_range = 35;
constexpr int32_t upgrade_teleport_cooling = 41;
constexpr int32_t fuel_unit = fuel_per_resource_unit;
// Smallest distance from the side's nearest depot at which a new one may be founded: 25 is
// refused, 26 is accepted.
constexpr int32_t depot_spacing = 26;
// Counted in the builder's nostop. With a wait of 10 ticks after each try, a blocked site is given
// up after about 350 ticks.
constexpr int32_t site_clear_tries = 35;

int32_t max_job() { return def_micrologic.searching.max_job; }
int32_t wait_cannot() { return def_micrologic.waiting.cannot; }
int32_t wait_attack() { return def_micrologic.waiting.attack; }
int32_t wait_follow() { return def_micrologic.waiting.follow; }

// The remainder keeps the sign of d in C++, so 6 is added before the second one: -1 gives -1, then
// 5, a valid direction.
int32_t wrap6(int32_t d) { return ((d % 6) + 6) % 6; }


void drop(pjednotka u) { drop_current_task(u, false); }

// A wait lasts at least one tick: the work of the tick the wait starts in already counts one, so a
// wait of 0 ticks (a MICROLOGIC value of 0) would never end.
void wait(pjednotka u, int32_t duration, int32_t progress, bool started) {
    // The started flag is only ever set here, not cleared: a wait begun without it leaves the flag
    // as the unit had it.
    u->action = 9;
    u->action_duration = std::max(duration, 1);
    u->action_progress = progress;
    if (started) u->action_started = 1;
}

void wait_state2(pjednotka u, int32_t duration) {
    u->state = 2;
    wait(u, duration, 0, false);
}

void side_text(pjednotka u, int32_t text, int32_t ms) { show_side_text_message(u->side, text, ms, 0); }

void exclaim(int32_t situation, pjednotka u, int32_t number, int32_t v1, int32_t v2) {
    if (unit_step_hooks.exclamation) unit_step_hooks.exclamation(situation, u, number, v1, v2);
}

void clear_path_ahead(pjednotka u) {
    if (journey_hooks.clear_path_ahead) journey_hooks.clear_path_ahead(u);
}

// Reports only units with a positive mc_id.
void group_task_failed(pjednotka u) {
    if (u->mc_id > 0 && journey_hooks.group_task_failed) journey_hooks.group_task_failed(u);
}

// A new task in front aimed at the target and its hex.
ttasknode* push_aimed(pjednotka u, uint8_t letter, pjednotka target) {
    // Without a target the coordinates stay as push_task left them. The plan flag of the unit is
    // passed on, so follow-up tasks count like the order they come from.
    ttasknode* n = push_task(u, u->plan_flag);
    n->letter = letter;
    n->target = target;
    if (target) {
        n->x = target->x;
        n->y = target->y;
    }
    return n;
}

// Drops the head task and pushes a new one in front.
ttasknode* replace_head(pjednotka u, uint8_t letter, pjednotka target) {
    // The caller's pointer to the old head no longer stands for the unit's task after this, so
    // whatever is needed from it must be read before.
    drop(u);
    return push_aimed(u, letter, target);
}

// A vehicle of one or two hexes plans its way like a person, to the hexes beside its target, so
// it is next to the target there too; larger vehicles stand off with their rear to it (the ring).
bool next_to(pjednotka u, pjednotka target) {
    if (!target) return false;
    if (unit_beside_unit(u, target)) return true;
    return is_vehicle(u) && (u->footprint_kind == 1 || u->footprint_kind == 2) && unit_on_hex_beside(u, target);
}

// Whether the hex is one of the building's entrance hexes (its footprint when it has none).
bool hex_is_entrance(pjednotka b, int32_t x, int32_t y) {
    // The shape lists hold offsets from the building's own position: for a building at (10, 20)
    // the hex (11, 20) is looked up as (1, 0). The subtraction is done in 64 bits so that extreme
    // coordinates cannot overflow.
    const int64_t dx = int64_t(x) - b->x, dy = int64_t(y) - b->y;
    const tshape* list = b->entrances && b->entrances->count() > 0 ? b->entrances.get() : b->shape.get();
    if (!list) return false;
    for (const tshapeitem& item : list->items)
        if (item.x == dx && item.y == dy) return true;
    return false;
}

// In reach of a building: on its entrance or beside it. A vehicle of one or two hexes is sent to
// the entrance like a person, so its own hex and the six around it count, as in next_to.
bool in_reach(pjednotka u, pjednotka b) {
    if (!b) return false;
    if (is_vehicle(u) && (u->footprint_kind == 1 || u->footprint_kind == 2))
        return hex_is_entrance(b, u->x, u->y) || unit_on_hex_beside(u, b);
    return je_ve_vchodu(u, b) || unit_beside_unit(u, b);
}

bool manual_without_driver(pjednotka v) { return is_vehicle(v) && v->control == control_manual && !v->driver; }

bool can_fire_at_hex(pjednotka u, int32_t x, int32_t y) {
    // The map test comes first, so the hook is not asked about a hex off the map. Without a hook
    // the answer is no.
    return hex_in_map(x, y) && action_choice_hooks.can_fire_at_hex && action_choice_hooks.can_fire_at_hex(u, x, y);
}

int32_t pool_amount(const tpool& p, int32_t kind) {
    // An unknown kind counts as an empty pool, so load_from_pool stops before it touches any cargo
    // slot with it.
    return kind == 1 ? p.cans : kind == 2 ? p.oil : kind == 3 ? p.xenorium : 0;
}
void pool_take(tpool& p, int32_t kind, int32_t n) {
    if (kind == 1) p.cans -= n;
    else if (kind == 2) p.oil -= n;
    else if (kind == 3) p.xenorium -= n;
}

// ---- Planning ----

enum class tflow { go_on, end_reenter, end };

// The limited search of the job letters; the head may change. Returns end_reenter when the
// choice ends, go_on with `full` when the full search below is to plan the way.
tflow plan_job(pjednotka u, bool& full) {
    ttasknode* t = u->tasks;
    // A plain move is first searched as '^', so that the unit can find a job on the way. When that
    // search finds nothing the letter goes back to 'a' below and the full search plans the move
    // itself.
    if (t->letter == 'a') t->letter = '^';
    // Both must be blank before the search: a find left over from another unit's search would
    // otherwise be started as this unit's job.
    search_found_letter = no_found_letter;
    search_found_unit = nullptr;
    // A positive result is a packed way, 0 means that the unit already stands at a goal, and -1
    // that no way was found within the limit.
    int32_t plan = search_path_limited(u, max_job());
    if (plan > 0 && search_found_letter == '{') t->letter = '{';
    const uint8_t letter = t->letter;
    // A '/' task with no job in reach ends, and the 35 tick wait keeps the unit from searching
    // again at once.
    if (letter == '/' && plan == -1) {
        drop(u);
        wait(u, 35, 1, true);
        return tflow::end_reenter;
    }
    // A vehicle low on fuel does not retreat on its own: the task becomes boarding the unit whose
    // number is in mode_y. The way found for the retreat is thrown away, since the full search
    // must plan one to the new target.
    if (search_found_letter == '{' && near_empty_vehicle(u)) {
        t->letter = 'E';
        t->target = unit_by_id(u->mode_y);
        t->x = 0;
        t->y = 0;
        u->plan = 0;
        full = true;
        return tflow::go_on;
    }
    // A find that is busy with action 43 counts as no way, even when the search returned one, so
    // the unit goes on to the fallbacks below.
    if (search_found_letter != no_found_letter && search_found_unit && search_found_unit->action == 43) plan = -1;
    if (plan > 0) {
        u->guard_count = 0;
        u->failed_seeks = 0;
        u->plan = plan;
        clear_path_ahead(u);
        return tflow::go_on;
    }
    // Nothing in reach. A '~' task ends and counts a failed seek, a count that the next way found
    // sets back to 0; the other letters turn into a plain move, planned by the full search.
    if (plan == -1) {
        u->plan = 0;
        if (letter == '~') {
            drop(u);
            ++u->failed_seeks;
            return tflow::end_reenter;
        }
        t->letter = 'a';
        full = true;
        return tflow::go_on;
    }
    u->plan = 0;
    // The unit stands at a goal. Of the letters that come this far only '~' is dropped; '^' under
    // the plan flag becomes a plain move when no job was found here.
    if (letter != '^' && letter != '/') drop(u);
    else if (letter == '^' && u->plan_flag && search_found_letter == no_found_letter) t->letter = 'a';
    if (search_found_letter != no_found_letter) start_found_action(u, search_found_letter, search_found_unit);
    // start_found_action may have changed the head or begun an action, so both are looked at again
    // before the unit goes on to a full search.
    if (!u->tasks || u->action != 0 || (u->tasks->letter == '^' && u->plan_flag)) return tflow::end_reenter;
    full = u->tasks->letter == 'a';
    return tflow::go_on;
}

// The full search of an ordinary task; `failed` tells whether it found no way.
tflow plan_full(pjednotka u, bool& failed) {
    ttasknode* t = u->tasks;
    const uint8_t letter = t->letter;
    // Serving a request needs a unit to serve that still has an owner; otherwise the request is
    // given back together with the task.
    if (letter == '>') {
        if (!u->serve_for || !u->serve_for->owner) {
            drop(u);
            release_request(u);
            return tflow::end_reenter;
        }
        int32_t plan = search_path_short(u, 250);
        // A failed short search is turned into 0, as if the unit had arrived. The arrival rule of
        // '>' then drops the task and releases the request, so an unreachable request is not held
        // on to.
        if (plan < 1) plan = 0;
        u->plan = plan;
        if (plan > 0) clear_path_ahead(u);
        return tflow::go_on;
    }
    if (letter == '^' || letter == '~') return tflow::go_on;
    const int32_t plan = search_path(u, task_end_limit);
    // expire_stops_to_attack holds the tick of the first failed search, 0 when none is pending. A
    // way found or a goal reached clears it, except a 'P' that is at its goal, so its clock runs
    // on.
    if (plan > 0 || (plan == 0 && letter != 'P')) u->expire_stops_to_attack = 0;
    if (plan > 0) {
        u->plan = plan;
        u->guard_count = 0;
        clear_path_ahead(u);
    } else if (plan == -1) {
        failed = true;
        // At least 1, because a failure at tick 0 would otherwise read as no failure.
        if (u->expire_stops_to_attack == 0) u->expire_stops_to_attack = std::max(1, game_tick);
        // Collecting fails without an event or a message; check_collect_outcome looks for the next
        // thing to do instead.
        if (letter != 's') {
            raise_event_1(zuve_event::DestinationUnreachable, u->id);
            if (u->plan_flag) {
                side_text(u, text_no_path, 3000);
                exclaim(8, u, 0, 0, 0);
            }
        }
        // The task survives repeated failures until more than journey_give_up_ticks have passed
        // since the first one, so a way blocked for a while does not cancel an order.
        if (game_tick - u->expire_stops_to_attack > journey_give_up_ticks) {
            group_task_failed(u);
            // Read before the drop, as t is no longer the head after it. An approach 'P' made for
            // collecting takes the 's' behind it along, which would otherwise start the same
            // approach again.
            const bool then_collect = letter == 'P' && t->next && t->next->letter == 's';
            drop(u);
            if (then_collect && u->tasks && u->tasks->letter == 's') drop(u);
            u->expire_stops_to_attack = 0;
            if (u->plan_flag) {
                side_text(u, text_no_path, 3000);
                exclaim(8, u, 0, 0, 0);
            }
        }
        u->plan = 0;
    } else {
        u->plan = 0;
    }
    // The task may have been given up just above, so the list is tested again; say_task_start
    // itself stays silent without a plan.
    if (is_person(u) && u->tasks) say_task_start(u);
    return tflow::go_on;
}

// ---- Arrival checks ----

void check_push(pjednotka u, ttasknode* t) {
    // Pushing makes sense only for a vehicle out of fuel. If it has fuel and merely lacks its
    // driver, the person boards it instead; otherwise the task ends.
    const pjednotka v = t->target;
    if (!is_person(u) || !is_vehicle(v)) {
        drop(u);
        return;
    }
    if (!vehicle_out_of_fuel(v)) {
        if (manual_without_driver(v)) t->letter = 'E';
        else drop(u);
        return;
    }
    // Not in place behind the vehicle yet: the task stays as it is and is tried again.
    if (!je_za(u, v)) return;
    start_follow_into(u, v);
    // The player's selection moves from the pusher to the vehicle, so that the next orders go to
    // the vehicle. The letter becomes ',' right after, which keeps this from happening a second
    // time.
    if (t->letter == 't' && info_unit == u && u->side == v->side) {
        u->selected = 0;
        v->selected = 1;
        info_unit = v;
    }
    t->letter = ',';
}

// Loading at a depot: cargo kind 1..3 from the base's pool.
bool load_from_pool(pjednotka u, tpool& pool, int32_t kind) {
    // Fewer than 10 units in the pool count as none: 9 load nothing, 10 can be loaded.
    const int32_t avail = pool_amount(pool, kind);
    if (avail <= 9) return false;
    if (is_person(u)) {
        // A person carries one kind at a time and takes a load only with empty hands.
        if (u->cargo_kind != mat_none) return false;
        const int32_t n = std::min(cargo_unit, avail);
        u->cargo_kind = kind;
        u->cargo_amount = n;
        pool_take(pool, kind, n);
        return true;
    }
    // Slot 0 is read as the whole load of the vehicle and the kinds use the slots from 1 on, so
    // the sum has to be recounted after a slot changes.
    const int32_t room = vehicle_cargo_max - u->cargo[0];
    const int32_t n = std::min(room, avail);
    if (n <= 0) return false;
    u->cargo[static_cast<size_t>(kind)] += n;
    recount_cargo(u);
    pool_take(pool, kind, n);
    return true;
}

bool check_transport(pjednotka u, ttasknode* t) {
    const pjednotka depot = t->target;
    // False leaves the decision to the general arrival rule, which drops a '<' task.
    if (!is_building(depot) || !in_reach(u, depot)) return false;
    // What the unit brings is unloaded first, since a person with full hands could not load
    // anything below.
    if (has_cargo(u, false) && depot->base > 0) {
        if (is_person(u)) deliver_cargo(u, depot);
        else drop_vehicle_cargo(u, depot);
    }
    // The kind asked for by the task goes before the kind the depot is set to send.
    const int32_t kind = t->param1 != 0 ? t->param1 : depot->cargo_kind;
    tpool* pool = base_pool(depot->base);
    bool taken = false;
    if (pool) {
        if (kind >= 1 && kind <= 3) taken = load_from_pool(u, *pool, kind);
        // Kind 5 stands for a mixed load: cans, oil and xenorium are tried in that order while
        // there is still room. A person's hands are full after the first success.
        if (kind == 5 || (t->param1 == 5 && !taken)) {
            for (int32_t k = 1; k <= 3 && can_load_cargo(u, is_person(u) ? cargo_unit : 10); ++k)
                taken = load_from_pool(u, *pool, k) || taken;
        }
    }
    // Nothing could be loaded, so the task stays and the unit tries again here until the pool has
    // enough.
    if (!has_cargo(u, true)) return true;
    // Remembers where the load came from; deliver uses it to send the unit back for the next one.
    u->transport = depot;
    const pjednotka destination = depot->transport;
    int32_t held = is_person(u) ? u->cargo_kind : 0;
    // The load of a vehicle is judged by the lowest kind it holds: with oil and xenorium on board
    // it counts as oil.
    for (int32_t k = 1; held == 0 && k <= 3; ++k)
        if (u->cargo[static_cast<size_t>(k)] > 0) held = k;
    drop(u);
    // The unit goes on to the depot's destination only when no other task is waiting and the load
    // is of the kind this depot sends, or the depot sends all kinds.
    if (destination && (depot->cargo_kind == 5 || depot->cargo_kind == held) && !u->tasks) {
        push_aimed(u, 'v', destination);
    }
    return true;
}

void check_refuel_other(pjednotka u, ttasknode* t) {
    const pjednotka v = t->target;
    if (!is_vehicle(v) || !next_to(u, v)) return;
    // Each call passes on one unit of oil as one fuel_unit, and the task stays until the tank is
    // full or the oil has run out.
    if (!carries_material(u, mat_oil)) {
        drop(u);
        return;
    }
    if (is_person(u)) {
        u->cargo_amount -= 1;
        // A rest below 2 is thrown away, so the hands become free: a load of 3 goes to 2, and the
        // next call brings it to 1 and empties it.
        if (u->cargo_amount < 2) {
            u->cargo_kind = mat_none;
            u->cargo_amount = 0;
        }
    } else {
        --u->cargo[mat_oil];
        recount_cargo(u);
    }
    v->out_of_fuel = 0;
    v->fuel = std::min(v->fuel + fuel_unit, v->fuel_capacity);
    update_unit_stats(v);
    if (v->fuel >= v->fuel_capacity || !carries_material(u, mat_oil)) drop(u);
}

bool check_take_fuel(pjednotka u, ttasknode* t) {
    const pjednotka giver = t->target;
    if (!giver || !in_reach(u, giver)) return false;
    // Whole fuel units only: when less than one is missing this is 0, and the task ends as it does
    // for a full tank.
    const int32_t missing = (u->fuel_capacity - u->fuel) / fuel_unit;
    int32_t available = 0;
    tpool* pool = nullptr;
    if (is_vehicle(giver)) {
        available = giver->cargo[mat_oil];
    } else if (is_building(giver) && giver->base > 0) {
        pool = base_pool(giver->base);
        available = pool ? pool->oil : 0;
    }
    // At most one unit a call. The task is kept after a transfer, so the unit fills up over
    // repeated calls.
    const int32_t n = std::min({missing, available, 1});
    if (n <= 0) {
        drop(u);
        return true;
    }
    // Without a pool the giver must be a vehicle here, because any other giver has nothing
    // available and left above.
    if (pool) {
        pool->oil -= n;
    } else {
        giver->cargo[mat_oil] -= n;
        recount_cargo(giver);
    }
    u->fuel = std::min(u->fuel + n * fuel_unit, u->fuel_capacity);
    if (u->fuel > 0) u->out_of_fuel = 0;
    update_unit_stats(u);
    return true;
}

// Whether the check has decided.
bool check_collect_outcome(pjednotka u, ttasknode* t, bool failed) {
    // The letter is copied because a 'P' is dropped below while the later tests still ask for it.
    // The outcome is 0 for nothing to change, 1 for no way to the crates and 2 for a full load.
    const uint8_t letter = t->letter;
    int32_t outcome = 0;
    bool approached = false;
    if (letter == 'P') {
        // state_tick is carried over the drop, so ending the approach does not disturb it.
        const int32_t kept = u->state_tick;
        drop(u);
        u->state_tick = kept;
        // Only while the failure clock of plan_full is running; once that has given up, it has
        // reset the clock and dropped its tasks itself.
        if (failed && u->expire_stops_to_attack != 0) outcome = 1;
    } else if (failed) {
        if (!can_load_cargo(u, 10)) outcome = 2;
        else if (!push_approach_task(u)) outcome = 1;
        else approached = true;
    }
    // An 's' that did not fail returns false here and goes on to the cargo rule; a finished 'P' or
    // a newly pushed approach has settled this call.
    if (outcome == 0) return letter == 'P' || approached;
    if (letter == 'P') group_task_failed(u);
    if (outcome == 1 && u->tasks && (letter == 's' || u->tasks->letter == 's')) drop(u);
    const bool keeps_collecting = u->tasks && u->tasks->letter == 's' && can_load_cargo(u, 10);
    if (keeps_collecting || carries_material(u, mat_artefact)) return true;
    // Collecting is over, so the unit goes to its nearest depot: to unload with 'v' when it
    // carries something, else just to move there with 'M'.
    const pjednotka depot = nearest_own_depot(u);
    if (!depot) return true;
    push_aimed(u, has_cargo(u, true) ? 'v' : 'M', depot);
    return true;
}

// The target may have changed while the unit was on its way, so each kind of work asks again
// whether it is still possible and drops the task when it is not. The caller has already made sure
// that the unit is next to the target.
void check_work(pjednotka u, ttasknode* t) {
    const pjednotka target = t->target;
    switch (t->letter) {
        case 'h':
            if (target && target->action == 18) start_help_build(u, target);
            else drop(u);
            break;
        case 'k':
            if (is_hackable_by(target, u)) {
                u->nostop = 0;
                // The person is turned to the target before the action starts.
                u->dir = static_cast<uint8_t>(hex_direction_to(u->x, u->y, target->x, target->y));
                u->action = 44;
                u->action_started = 1;
                u->action_ref = target;
                u->action_progress = 0;
                u->action_duration = 10;
                u->state = 4;
            } else {
                drop(u);
            }
            break;
        case 'l':
            if (is_healable(target)) {
                // The event is raised only when the healer changes, so going on with the same
                // patient does not repeat it.
                if (target->healer != u) raise_event_2(zuve_event::StartHeal, target->id, u->id);
                start_heal(u, target);
            } else {
                drop(u);
                u->action_ref = nullptr;
            }
            break;
        case 'o':
            if (is_ready_builder(u, target)) start_repair_building(u, target);
            else drop(u);
            break;
        case 'r':
            if (is_repairable_machine(target)) start_repair_vehicle(u, target);
            else drop(u);
            break;
        default: break;
    }
}

// ---- Entering a building ----

void enter_building(pjednotka u, ttasknode* t) {
    // A depot takes the load of a friendly carrier, who stays outside. An own building with room,
    // or one of kind b_eon, takes the person in, and an empty building of another side can be
    // captured.
    const pjednotka b = t->target;
    if (!is_building(b) || !is_person(u)) {
        drop(u);
        return;
    }
    if (!je_ve_vchodu(u, b) && !unit_beside_unit(u, b)) {
        drop(u);
        return;
    }
    const int32_t kind = unit_building_kind(b);
    if (b->side == u->side || kind == b_eon) {
        const tdefbuilding& def = def_buildings.buildings[b->btype];
        if (has_cargo(u, false) && is_depot_building(b) && is_friendly_to(u, b)) {
            // The building must be finished, have at least 250 hit points and a free place.
            deliver_cargo(u, b);
        } else if (b->occupant_count < def.persons && b->hp > 249 && b->action != 18) {
            if (u->cargo_kind == mat_artefact) unload_cargo(u);
            // Sight is taken away while the person still has the old position, before it moves to
            // the building's.
            unit_sight(u, false);
            // A b_eon does not get an occupant: the person leaves the map with placed at 0 and the
            // building runs its own 50 tick action. The steps below that need a placed person are
            // skipped for it.
            if (kind == b_eon) {
                b->action = 56;
                b->action_duration = 50;
                b->action_progress = 1;
                play_special_sound(b, 10);
                u->placed = 0;
                u->selected = 0;
                if (info_unit == u) info_unit = nullptr;
                if (unit_hooks.free_unit_pictures) unit_hooks.free_unit_pictures(u);
            } else {
                add_occupant(b, u);
                request_panel_refresh(b, false);
            }
            set_unit_position(u, b->x, b->y);
            u->action_started = 1;
            link_double_lasers(b);
            if (b->plan_flag) {
                u->mode_x = -1;
                u->mode_y = b->id;
            }
            drop(u);
            replace_unit_references(u, b);
            if (u->placed) {
                u->inside = b;
                update_unit_stats(u);
                // An occupant faces opposite to the building: for a building with direction 4 this
                // is 7, wrapped to 1.
                u->dir = static_cast<uint8_t>(wrap6(b->dir + 3));
            }
            // The building is taken off its hexes, recomputed with its new occupant and filed
            // again, in this order.
            vacate_hexes_at_position(b, false);
            update_unit_stats(b);
            Place_unit(b, false);
            if (u->selected && b->side == u->side) {
                u->selected = 0;
                b->selected = 1;
                if (info_unit == u) info_unit = b;
            }
            raise_event_2(zuve_event::EnterBuilding, b->id, u->id);
            // Leaves before the drop at the end, which would otherwise take the person's next task
            // as well.
            return;
        } else if (b->occupant_count > 0) {
            side_text(u, text_building_full, 2000);
        }
    } else if (b->occupant_count == 0 && !b->builder) {
        // A building that belongs to a base is not captured by itself unless it is a depot, and
        // only an engineer can do it.
        const bool leave_alone = b->base > 0 && !is_depot_building(b);
        if (!leave_alone && u->class_ == class_engineer) start_building_capture(u, b);
    }
    // Action 36 keeps the task at the head while it runs; every other outcome ends it.
    if (u->action != 36) drop(u);
}

// ---- Teleporting ----

void teleport(pjednotka u, ttasknode* t) {
    const pjednotka tp = t->target;
    if (!is_teleport(tp)) {
        drop(u);
        return;
    }
    // A teleport that is cooling down or too damaged keeps the unit waiting with its task, to be
    // tried again.
    if (tp->action == 48 || tp->hp <= hranice_umirani) return;
    const auto send = [&](pjednotka who) {
        // An exit x of 0 means that no exit has been set.
        if (tp->teleport_exit_x == 0) {
            side_text(u, text_no_exit, 3000);
            return;
        }
        if (start_teleport(who, tp->teleport_exit_x, tp->teleport_exit_y, 5)) {
            who->action = 46;
            play_special_sound(who, 1);
            replace_unit_references(who, nullptr);
        } else {
            side_text(u, text_exit_blocked, 3000);
        }
    };
    if (is_person(u) && in_reach(u, tp)) {
        send(u);
    } else if (is_vehicle(u)) {
        // A vehicle must have the teleport's own hex exactly two hexes ahead in its direction.
        const int32_t fx = u->x + 2 * hex_dx[u->dir % 6];
        const int32_t fy = u->y + 2 * hex_dy[u->dir % 6];
        if (fx == tp->x && fy == tp->y) {
            // The pusher is looked up before the teleporting, which replaces the references to the
            // vehicle.
            const pjednotka pusher = pusher_of(u);
            send(u);
            if (u->action == 46 && pusher) {
                // The pusher waits for the teleport delay and then follows through the same
                // teleport with a task of its own.
                begin_action(pusher, 9, 1, def_game.teleportdelay);
                push_aimed(pusher, 'q', tp);
            }
            if (u->action == 46) clear_push_tasks_aimed_at(u);
        }
    }
    // Nobody was sent, so the teleport does not cool down and the task stays for another try.
    if (u->action != 46) return;
    // The cooling adds the unit's own teleport time to the upgrade value times 35: a value of 10
    // and a duration of 20 give 370 ticks.
    begin_action(tp, 48, 1, upgrade_value(upgrade_teleport_cooling, tp->side) * 35 + u->action_duration);
    raise_event_2(zuve_event::UnitTeleported, tp->id, u->id);
    drop(u);
}

// The arrival checks; true when one has decided.
bool arrival_checks(pjednotka u, bool failed) {
    // These rules go before the general ones in arrived and also run after a failed search. True
    // means that nothing more is to be done in this call, even when the task was only kept for
    // later.
    ttasknode* t = u->tasks;
    switch (t->letter) {
        case ',':
        case 't': check_push(u, t); return true;
        case '<': return check_transport(u, t);
        case 'A':
            // A tiger ends its attack task here, so it does not reach the attack rule; class 21
            // does so only when it found no way.
            if (is_person(u) && (u->class_ == class_tiger || (u->class_ == 21 && failed))) {
                drop(u);
                return true;
            }
            return false;
        case 'C':
        case 'N':
            // An ordered crate that cannot be reached gives way to unloading what is already
            // carried.
            if (u->plan_flag && failed) {
                drop(u);
                push_unload_task(u, true);
                return true;
            }
            return false;
        case 'O':
            // Out of reach is left to the general rule: it drops the task after a successful
            // search, while after a failed one the task stays and is searched again.
            if (!next_to(u, t->target)) return false;
            check_refuel_other(u, t);
            return true;
        case 'P':
        case 's':
            if (!u->plan_flag) return false;
            return check_collect_outcome(u, t, failed);
        case 'V':
        case 'v':
            if (u->plan_flag && failed) {
                drop(u);
                return true;
            }
            return false;
        case 'X': return check_take_fuel(u, t);
        case 'e': enter_building(u, t); return true;
        case 'h':
        case 'k':
        case 'l':
        case 'o':
        case 'r':
            if (!next_to(u, t->target)) return false;
            check_work(u, t);
            return true;
        case 'q': teleport(u, t); return true;
        default: return false;
    }
}

// ---- Building ----

// A builder standing on the new building's footprint steps to the first free hex beside it.
void step_off_site(pjednotka u) {
    // Nothing to do unless the new building has taken the builder's hex. The rings are tried from
    // 1 to 3 outwards, and the builder stays where he is if none has a free hex.
    if (hex_outside_map(u->x, u->y) || !unit_on_hex(u->x, u->y)) return;
    for (int32_t r = 1; r <= 3; ++r) {
        bool moved = false;
        for_hex_ring(u->x, u->y, r, [&](int32_t x, int32_t y, int32_t) {
            // The ring is walked to its end regardless, so the flag keeps the builder from moving
            // on from hex to hex.
            if (moved || !hex_free_for_placement(x, y)) return;
            // Sight is removed at the old position and added at the new one, which keeps the two
            // in balance.
            unit_sight(u, false);
            set_unit_position(u, x, y);
            unit_sight(u, true);
            moved = true;
        });
        if (moved) return;
    }
}

// A new depot far from the side's bases may be paid by the credit of the site alone.
bool can_pay_building(int32_t btype, int32_t base, const tmaterials& credit) {
    // A trial payment must not use up the caller's credit, so it works on a copy.
    tmaterials check = credit;
    if (base_pool(base)) return try_pay_building(btype, base, check, false);
    const tmaterials cost = building_cost(btype);
    for (size_t i = 1; i <= 3; ++i)
        if (credit[i] < cost[i]) return false;
    return true;
}

void pay_building_with_credit(int32_t btype, int32_t base, tmaterials& credit) {
    if (base_pool(base)) {
        pay_building(btype, base, credit);
        return;
    }
    const tmaterials cost = building_cost(btype);
    for (size_t i = 1; i <= 3; ++i) credit[i] -= cost[i];
}

// What the builder brings to the site: a person half his engineering skill, a computer-controlled
// vehicle half its side's computer skill, another vehicle the engineering skill of who drives it.
int32_t builder_skill(pjednotka u) {
    if (is_person(u)) return u->skills[2] / 2;
    if (!is_vehicle(u)) return 0;
    if (u->control == control_computer) return upgrade_value(upgrade_computer_skill, u->side) / 2;
    if (u->driver) return u->driver->skills[2];
    if (u->remote_driver) return u->remote_driver->skills[2];
    return 0;
}

// The unit number kept for the person's building while it is still free; 0 takes the next one.
int32_t reserved_building_number(pjednotka u) {
    if (!is_person(u)) return 0;
    const int32_t id = u->reserved_building_id;
    // The kept number is used only while its slot in the unit table is empty, since two units
    // cannot share one.
    if (id < 1 || id > max_units || Jednotky[static_cast<size_t>(id)]) return 0;
    return id;
}

bool valid_building_type(int32_t btype) {
    // The type is used as an index, so it is held against the real size of the table as well as
    // the limit; 0 is not a type.
    return btype >= 1 && btype <= def_buildings_max && btype < static_cast<int32_t>(def_buildings.buildings.size());
}

void build(pjednotka u, ttasknode* t, bool failed) {
    // A person who already stands on the site may build although no way was found. All refusals
    // come before the payment, so a refused site costs nothing.
    const bool on_site = is_person(u) && u->x == t->x && u->y == t->y;
    if (!on_site && failed) {
        drop(u);
        return;
    }
    const int32_t btype = t->param1;
    if (!valid_building_type(btype)) {  // from a peer or a script
        drop(u);
        return;
    }
    const tdefbuilding& def = def_buildings.buildings[static_cast<size_t>(btype)];
    if (def.nation != u->nation) {
        u->action_par[2] = 0;
        begin_action(u, 54, 0, 20);
        u->state = 4;
        return;
    }
    // An own building already stands on the hex, for instance when a second builder comes with the
    // same order: he helps with it instead of building.
    if (const pjednotka there = hex_in_map(t->x, t->y) ? unit_on_hex(t->x, t->y) : nullptr;
        is_building(there) && there->side == u->side) {
        t->letter = 'h';
        t->target = there;
        return;
    }
    const int32_t kind = def.kind;
    const int32_t dir = t->param2 & 0xFF;
    int32_t base = 0;
    if (is_depot_kind(kind)) {
        if (nearest_depot_distance(u->side, t->x, t->y) < depot_spacing) {
            side_text(u, text_depot_near, 2500);
            drop(u);
            return;
        }
        base = nearest_base(u->side, t->x, t->y);
    } else {
        base = base_number_at_hex(btype, dir, u->side, t->y, t->x);
        if (base == 0) {
            side_text(u, is_extension_kind(kind) ? text_extension_outside : text_outside_base, 2500);
            drop(u);
            return;
        }
    }
    tbuildingcreate request;
    request.head.x = t->x;
    request.head.y = t->y;
    request.head.dir = static_cast<uint8_t>(dir % 6);
    request.head.side = u->side;
    request.head.nation = u->nation;
    request.head.place = 1;
    request.btype = btype;
    request.level = 1;
    request.base = static_cast<int16_t>(is_depot_kind(kind) ? -1 : base);  // a new depot makes its own base
    request.builder = is_person(u) ? u : nullptr;
    request.builder_skill = builder_skill(u);
    request.head.id = static_cast<int16_t>(reserved_building_number(u));
    request.kind1 = 255;
    request.kind2 = 255;
    std::array<int32_t, 5> on_site_crates{};
    crates_on_site(request, on_site_crates);
    // The site's sums are by crate type (type t in t + 1); crate types 1..3 are the materials.
    tmaterials credit{0, on_site_crates[2], on_site_crates[3], on_site_crates[4]};
    // The builder's own load counts as credit next to the crates on the site, and is remembered so
    // that it can be told afterwards whether it was used.
    int32_t carried_kind = 0, carried = 0;
    if (is_person(u) && u->cargo_kind >= 1 && u->cargo_kind <= 3) {
        carried_kind = u->cargo_kind;
        carried = u->cargo_amount;
        credit[static_cast<size_t>(carried_kind)] += carried;
    }
    if (!can_pay_building(btype, base, credit)) {
        side_text(u, text_cannot_pay, 2500);
        drop(u);
        return;
    }
    if ((kind == b_turret || kind == b_behemoth) && !vehicle_limit_allows(u->side, control_computer)) {
        side_text(u, text_computer_limit, 3000);
        drop(u);
        return;
    }
    int32_t code = 0;
    if (!can_create_building(request, false, code, false)) {
        // Units that merely stand in the way are asked to move and the site is tried again later.
        // nostop counts these tries and is set back to 0 at the end of either outcome, so the next
        // building starts with all of them.
        if (request.tread && u->nostop < site_clear_tries) {
            if (journey_hooks.clear_building_site) journey_hooks.clear_building_site(u);
            wait(u, 10, 0, false);
            ++u->nostop;
            return;
        }
        u->nostop = 0;
        side_text(u, code != 0 ? code : kind == b_behemoth ? text_behemoth_site : text_site_blocked, 3000);
        drop(u);
        return;
    }
    pay_building_with_credit(btype, base, credit);
    const pjednotka b = create_building(request);
    if (!b) {
        drop(u);
        return;
    }
    // What is left of the credit goes into the pool of the base that the new depot has founded.
    // Clearing it also makes the test below empty the builder's hands, as his load is now in the
    // pool.
    if (is_depot_kind(kind) && b->base > 0) {
        add_base_resources(b->base, credit);
        credit = {};
    }
    // His load is taken when less of its kind is left than he brought. A site paid by credit
    // alone, with 20 on it and 10 in his hands against a cost of 25, leaves 5, so his hands are
    // emptied.
    if (carried_kind != 0 && credit[static_cast<size_t>(carried_kind)] < carried) {
        u->cargo_kind = mat_none;
        u->cargo_amount = 0;
    }
    step_off_site(u);
    u->nostop = 0;
    b->builder = nullptr;
    b->action = 18;
    b->action_par[2] = 0;
    b->action_started = 1;
    b->state = 4;
    // At least 1, because the duration is divided by it. The speed is a percentage: a build time
    // of 30 gives 600 ticks at 100 and 400 at 150. The product is formed in 64 bits before the
    // division.
    const int64_t speed = std::max(1, upgrade_value(upgrade_build_speed, u->side));
    b->action_duration = static_cast<int32_t>(int64_t{def.build_time} * 20 * 100 / speed);
    b->action_progress = 1;
    b->hp = 1;
    b->max_hp = 1;
    // The builder goes on as a helper, so his work on the site follows the same rule as that of
    // anyone who joins later.
    replace_head(u, 'h', b);
    if (b->base > 0) update_bases(b->base);
    raise_event_2(zuve_event::BuildingStarted, b->id, u->id);
}

// ---- Cargo ----

void take_crate(pjednotka u, ttasknode* t, pjednotka crate) {
    const uint8_t letter = t->letter;
    const bool take_letter = letter == 'C' || letter == 'N';
    // A crate can hold the number of a unit in its action; the mark is taken off when that unit
    // gets here.
    if (crate->action == u->id) crate->action = 0;
    // An artefact counts as 10 units of cargo and the crate is taken whole: three artefacts need
    // room for 30, and 30 / 10 lowers the crate's amount by 3 to nothing.
    const int32_t amount = crate->crate_type == mat_artefact ? 10 * crate->amount : cargo_unit;
    if (!can_load_cargo(u, amount)) {
        // Without room the crate stays where it is. carry then goes on to deliver the load, unless
        // the drop here has changed the head.
        if (take_letter && t->next) drop(u);
        return;
    }
    if (is_person(u)) {
        u->cargo_kind = crate->crate_type;
        u->cargo_amount = cargo_unit;
        crate->amount -= 1;
    } else {
        u->cargo[static_cast<size_t>(crate->crate_type)] += amount;
        recount_cargo(u);
        crate->amount -= amount / 10;
    }
    if (crate->crate_type == mat_artefact) raise_event_2(zuve_event::ArtifactLoaded, u->id, amount / 10);
    // Only a crate with a pool count of 0 brings the person experience; a count above 0 goes down
    // by one with each load taken, and a negative one does neither.
    if (crate->pool == 0) {
        if (is_person(u)) add_experience(u, 2, 1000);
    } else if (crate->pool > 0) {
        --crate->pool;
    }
    wait(u, 10, 0, true);
    request_panel_refresh(u, false);
    // Noted before the crate is destroyed, because it must not be read afterwards.
    const bool gone = crate->amount <= 0;
    if (gone) destroy_unit(crate, true, false);
    // Without the plan flag one load ends the task. An ordered 'C' or 'N' goes on loading until
    // the crate is gone or there is no room for 10 more.
    if (!u->plan_flag || (take_letter && (gone || !can_load_cargo(u, 10)))) drop(u);
}

void deliver(pjednotka u, ttasknode* t) {
    // The receiver is the aimed building when it is in reach, else the one whose entrance the unit
    // stands on, else the first building found around it.
    pjednotka b = is_building(t->target) && in_reach(u, t->target) ? t->target : building_entrance_under(u);
    if (!b) {
        for (int32_t d = 0; d < 6 && !b; ++d) {
            const pjednotka n = unit_on_hex(u->x + hex_dx[static_cast<size_t>(d)], u->y + hex_dy[static_cast<size_t>(d)]);
            if (is_building(n)) b = n;
        }
    }
    if (!b) {
        drop(u);
        return;
    }
    // The delivery turns into the work the building needs: helping while it is being built,
    // repairing when it is badly damaged. Units that cannot do this lose the task.
    if (b->action == 18) {
        if (is_ready_worker(u, b)) replace_head(u, 'h', b);
        else drop(u);
        return;
    }
    if (b->hp <= hranice_umirani) {
        if (is_ready_builder(u, b)) replace_head(u, 'o', b);
        else drop(u);
        return;
    }
    if (!is_depot_building(b) || b->side != u->side || b->base <= 0) {
        drop(u);
        return;
    }
    // A load fetched from another depot sends the unit back there: the task is rewritten to '<'
    // before the unloading, and param1 at 0 lets that depot decide what to load next.
    if (u->transport && !t->cycle) {
        t->letter = '<';
        t->target = u->transport;
        t->x = u->transport->x;
        t->y = u->transport->y;
        t->param1 = 0;
    }
    if (is_person(u)) deliver_cargo(u, b);
    else drop_vehicle_cargo(u, b);
    wait(u, 20, 0, true);
    request_panel_refresh(u, false);
    // A single delivery ends here. Collecting with another task behind it goes on only while a
    // crate still lies on the aimed hex.
    if (t->letter != '<' && t->letter != 's') {
        drop(u);
    } else if (t->letter == 's' && t->next) {
        const pjednotka there = hex_in_map(t->x, t->y) ? unit_on_hex(t->x, t->y) : nullptr;
        if (!(there && there->kind == kind_crate)) drop(u);
    } else if (t->letter == '<' && b->transport && t->target == b->transport && b->cargo_kind != 5) {
        t->target = b;
        t->x = b->x;
        t->y = b->y;
        t->param1 = b->cargo_kind;
    }
}

void carry(pjednotka u, ttasknode* t) {
    const bool take_letter = t->letter == 'C' || t->letter == 'N';
    const pjednotka crate = find_crate_beside(u, t->param1);
    if (!crate && take_letter) {
        t->cycle = 0;
        drop(u);
        return;
    }
    if (crate) {
        // take_crate can drop the task, after which t must not be used. Comparing the old head
        // with the current one shows this without reading the node.
        const ttasknode* head = u->tasks;
        take_crate(u, t, crate);
        if (u->action != 0 || u->tasks != head) return;
    }
    if (!has_cargo(u, true)) {
        drop(u);
        return;
    }
    deliver(u, t);
}

void cargo(pjednotka u, ttasknode* t) {
    if (!is_cargo_carrier(u)) {
        drop(u);
        return;
    }
    carry(u, t);
    // Done for every vehicle after the cargo rule, whether the crate or the delivery part of it
    // acted.
    if (is_vehicle(u)) u->tree = 0;
}

// ---- Other arrivals ----

void hand_over(pjednotka u, ttasknode* t) {
    const pjednotka target = t->target;
    // The receiver must have room for 10. Between persons the load changes hands whole, to a
    // vehicle it is added to its slot; a vehicle cannot hand anything to a person, so then only
    // the task ends.
    if (has_cargo(u, true) && next_to(u, target) && can_load_cargo(target, 10)) {
        const int32_t kind = is_person(u) ? u->cargo_kind : 0;
        if (is_person(u)) {
            if (is_person(target)) {
                target->cargo_kind = kind;
                target->cargo_amount = u->cargo_amount;
            } else if (kind >= 1 && kind <= 4) {
                target->cargo[static_cast<size_t>(kind)] += u->cargo_amount;
                recount_cargo(target);
            }
            u->cargo_kind = mat_none;
            u->cargo_amount = 0;
        } else if (is_vehicle(target)) {
            for (int32_t k = 1; k <= 4; ++k) target->cargo[static_cast<size_t>(k)] += u->cargo[static_cast<size_t>(k)];
            u->cargo = {};
            recount_cargo(target);
            recount_cargo(u);
        }
    }
    drop(u);
}

void board(pjednotka u, ttasknode* t) {
    const pjednotka v = t->target;
    // A vehicle whose driver_tick lies more than 100 ticks ahead is refused: at tick 1000 a value
    // of 1100 still lets the person board, 1101 does not.
    const bool ok = is_vehicle(v) && !v->driver && v->driver_tick <= game_tick + 100 && v->hp > hranice_umirani &&
                    can_board_vehicle(v, u);
    if (!ok) {
        drop(u);
        return;
    }
    if (next_to(u, v)) {
        // The mastodont can be boarded only in one phase of its action 11. It is set going if it
        // has no tasks, and the person waits beside it.
        if (is_mastodont(v) && !(v->action == 11 && v->anim_state == 12)) {
            if (!v->tasks) start_anim_11(v);
            wait_state2(u, wait_cannot());
            return;
        }
        // A plan of one step into the vehicle: step codes are the direction plus 1, so direction 3
        // gives 4. journey_step starts it in the same call.
        u->plan = hex_direction_to(u->x, u->y, v->x, v->y) + 1;
        return;
    }
    wait_state2(u, wait_cannot());
}

void attack(pjednotka u, ttasknode* t) {
    const pjednotka target = t->target;
    if (!target) {
        drop(u);
        return;
    }
    const bool can = all_unit_steps.can_attack_target(u, target);
    // Only persons start their attack here. A vehicle just waits, longer or shorter depending on
    // whether it can attack, and keeps the task.
    if (is_person(u)) {
        if (can) start_attack(u, target);
        else wait_state2(u, wait_cannot());
        return;
    }
    wait_state2(u, can ? wait_attack() : wait_cannot());
}

void attack_hex(pjednotka u, ttasknode* t) {
    if (!unit_can_attack(u)) {
        drop(u);
        return;
    }
    const int32_t f = u->fire_kind;
    // These kinds of fire need a unit standing on the aimed hex; the others may be aimed at an
    // empty one.
    if ((f == 1 || f == 2 || f == 3 || f == 5 || f == 8) && !(hex_in_map(t->x, t->y) && unit_on_hex(t->x, t->y))) {
        drop(u);
        return;
    }
    // The wait is set first, so that a shot that can be started replaces it. In the other order
    // the wait would overwrite the attack.
    wait_state2(u, wait_cannot());
    if (can_fire_at_hex(u, t->x, t->y)) {
        u->action_duration = wait_attack();
        if (is_person(u)) start_attack_hex(u, t->x, t->y);
    }
}

void place_charge(pjednotka u) {
    if (human_class_type(u) == 6 || human_class_type(u) != 1) {
        drop(u);
        u->action = 0;
        return;
    }
    u->state = 2;
    u->action = 41;
    u->crawl = 1;
    u->action_duration = 60;
    u->action_progress = 0;
}

void tame(pjednotka u, ttasknode* t) {
    const pjednotka animal = t->target;
    if (!animal) {
        side_text(u, text_no_animal, 3000);
        u->action = 0;
        u->action_started = 1;
        drop(u);
        return;
    }
    const int32_t want = hex_direction_to(u->x, u->y, animal->x, animal->y);
    // The action begins only when the person faces the animal; until then each call turns him by
    // one direction and the task is kept.
    if (want == u->dir % 6) {
        u->action = 35;
        u->action_ref = animal;
        u->action_duration = 40;
    } else {
        // Turns the shorter way: from direction 0 to 4 this is 4, more than 2, so action 7 leads
        // to 5 and the next call to 4. For the opposite direction, 3, it is action 7 too.
        const int32_t clockwise = wrap6(want - u->dir);
        u->action = clockwise > 2 ? 7 : 8;
        u->move_step = static_cast<uint8_t>(wrap6(u->dir + (u->action == 7 ? 5 : 1)));
        u->action_duration = 5;
    }
    u->action_progress = 0;
    u->action_started = 1;
}

void fire_special_hex(pjednotka u, ttasknode* t) {
    // The wait is what remains when the hex cannot be fired at, and the task is tried again after
    // it.
    wait(u, wait_cannot(), 0, true);
    if (can_fire_at_hex(u, t->x, t->y)) start_attack_hex(u, t->x, t->y);
}

void fire_soporific(pjednotka u, ttasknode* t) {
    wait(u, wait_cannot(), 0, true);
    if (t->target && all_unit_steps.can_attack_target(u, t->target)) start_attack(u, t->target);
}

void dismantle(pjednotka u, ttasknode* t) {
    const pjednotka target = t->target;
    // The attack on the hex is started for its preparations and its action is then replaced by the
    // dismantling. When it cannot start, nothing is changed.
    if (target && can_fire_at_hex(u, target->x, target->y) && start_attack_hex(u, target->x, target->y)) {
        u->action = 50;
        u->action_duration = 30;
        u->action_ref = target;
        ++target->dismantle;
    }
}

void recycle(pjednotka u, ttasknode* t) {
    const pjednotka b = t->target;
    const bool idle = is_building(b) && b->action == 0;
    // The vehicle must stand along the building's axis: with a building in direction 2 it may face
    // 2 or 5.
    const bool facing = is_building(b) && (u->dir % 6 == b->dir % 6 || u->dir % 6 == wrap6(b->dir + 3));
    if (!idle || !facing || !is_vehicle(u)) {
        wait(u, 35, 1, true);
        return;
    }
    begin_action(u, 51, 0, 150);
    u->action_ref = b;
    u->state = 2;
    u->move_x = b->x;
    u->move_y = b->y;
    // Keeps the building busy for the same 150 ticks, so the idle test above turns away a second
    // vehicle meanwhile.
    begin_action(b, 9, 0, 150);
    drop(u);
    // Artefacts are put down before the vehicle is gone.
    if (u->cargo[mat_artefact] > 0) unload_cargo(u);
    u->selected = 0;
    add_statistics_event(stat_vehicle_lost, u->side, u->side);
}

void set_teleport_exit(pjednotka u, ttasknode* t) {
    wait(u, wait_cannot(), 0, true);
    const pjednotka tp = unit_by_id(t->param1);  // checked: a listed teleport
    bool done = false;
    // The number comes from the task, so its range is tested before the teleport it names is
    // looked at. The unit must stand on the exit hex itself.
    if (u->x == t->x && u->y == t->y && t->param1 >= 1 && t->param1 <= max_units && is_teleport(tp)) {
        if (tp->teleport_exit_x != 0) remove_map_mark(tp->teleport_exit_x, tp->teleport_exit_y, mark_teleport_exit);
        if (add_map_mark(t->x, t->y, mark_teleport_exit, tp->side)) {
            tp->teleport_exit_x = t->x;
            tp->teleport_exit_y = t->y;
            refresh_map_marks();
            done = true;
        }
    }
    if (!done) side_text(u, text_exit_refused, 3000);
    drop(u);
}

void place_camera(pjednotka u, ttasknode* t) {
    wait(u, wait_cannot(), 0, true);
    // The cell is read only for a hex on the map, and the object's set is checked before it is
    // used as an index into the environment definitions.
    const tenvironment_object* obj = hex_in_map(t->x, t->y) ? hex_rows[t->y][t->x].env_object : nullptr;
    const bool allows = obj && obj->set >= 1 && obj->set <= def_enviroments_last && def_enviroments.elements[obj->set].camera;
    if (allows && hex_distance(u->x, u->y, t->x, t->y) <= 1) {
        add_sight_source(u->side, t->x, t->y, true, -1, upgrade_value(upgrade_camera_range, u->side));
    } else {
        side_text(u, text_no_camera, 3000);
    }
    drop(u);
}

void contaminate(pjednotka u, ttasknode* t) {
    if (!hex_in_map(t->x, t->y) || hex_distance(u->x, u->y, t->x, t->y) > 2 || map_mark_kind_at(t->x, t->y, -1) != mark_xenorium) {
        drop(u);
        return;
    }
    // Only one such contamination can be pending at a time.
    if (pending_hit_of_kind(20)) {
        side_text(u, text_contaminated, 3000);
        drop(u);
        return;
    }
    u->dir = static_cast<uint8_t>(hex_direction_to(u->x, u->y, t->x, t->y));
    u->state = 4;
    begin_action(u, 47, 0, 20);
    u->crawl = 1;
    u->nostop = 0;
}

void arrived(pjednotka u, bool failed) {
    ttasknode* t = u->tasks;
    switch (t->letter) {
        case '+': drop(u); break;
        case 'B':
        case 'f': build(u, t, failed); break;
        case 'C':
        case 'N':
        case 'V':
        case 's':
        case 'v': cargo(u, t); break;
        case '5': hand_over(u, t); break;
        case 'M':
            if (t->target) {
                // Following a unit does not end by arriving: the unit waits and then plans again,
                // since the target may have moved. The task ends when another one is queued or the
                // target is a building now beside it.
                if (t->next || (is_building(t->target) && next_to(u, t->target))) {
                    drop(u);
                } else {
                    u->state = 2;
                    wait(u, wait_follow(), 0, false);
                }
                break;
            }
            [[fallthrough]];
        case 'a': {
            drop(u);
            // The arrival is announced only at the end of a chain of moves, not at each of its
            // points.
            if (u->plan_flag && !(u->tasks && (u->tasks->letter == 'M' || u->tasks->letter == 'a'))) exclaim(2, u, 16, 0, 0);
            break;
        }
        case '~':
        case '^': drop(u); break;
        case 'A': attack(u, t); break;
        case '|': attack_hex(u, t); break;
        case 'E': board(u, t); break;
        case '>':
            drop(u);
            release_request(u);
            break;
        case 'p': place_charge(u); break;
        case 'T': tame(u, t); break;
        case '&':
        case '%': fire_special_hex(u, t); break;
        case 'n': fire_soporific(u, t); break;
        case 'Y': dismantle(u, t); break;
        case 'Q': recycle(u, t); break;
        case 'L': set_teleport_exit(u, t); break;
        case 'g': place_camera(u, t); break;
        case 'G': contaminate(u, t); break;
        default: drop(u); break;
    }
}

// The letters whose arrival rule also runs when no way was found: building (on the site), and
// the waits of attacks and boarding. The others keep their task and search again, until the
// give-up after journey_give_up_ticks.
bool acts_without_way(uint8_t letter) {
    switch (letter) {
        case 'B': case 'f': case 'A': case '|': case 'E': case '&': case '%': case 'n': return true;
        default: return false;
    }
}

// ---- Step start ----

bool gallops(pjednotka u) { return is_person(u) && (u->class_ == class_tiger || u->class_ == 21); }

void start_next_step(pjednotka u) {
    // The plan is not touched yet, so the way goes on after this action.
    if (is_vehicle(u) && u->move_class == 7 && u->arrival_tick == 0) {
        begin_action(u, 12, 0, 20);
        return;
    }
    u->guard_count = 0;
    // A plan packs its step codes in base 16 with the next step in the lowest digit: 33 is 2 * 16
    // + 1, so code 1 is taken first and 2 remains.
    const int32_t code = u->plan % 16;
    u->plan /= 16;
    u->action = code;
    start_step(u);
    if (!gallops(u) || u->action < 1 || u->action > 6) return;
    // Steps with code 2 are halved in pairs, so the first looks ahead for its partner. Of three in
    // a row the first two take half the time, with states 1 and 2, and the third the full time; of
    // four, all are halved.
    if (code == 2 && u->gallop_state == 1) {
        u->gallop_state = 2;
        u->action_duration /= 2;
    } else if (code == 2 && u->plan % 16 == 2) {
        u->gallop_state = 1;
        u->action_duration /= 2;
    } else {
        u->gallop_state = 0;
    }
}

void reenter(pjednotka u) {
    // The unit may have been removed, teleported into nothing or put into a building by its rule;
    // only one that still stands on the map gets its hexes back.
    if (u->id >= 1 && u->id <= max_units && u->placed && !(is_person(u) && u->inside)) Place_unit(u, false);
}

}  // namespace

void say_task_start(pjednotka person) {
    if (!is_person(person) || person->plan <= 0 || !person->tasks) return;
    // About one start in twenty is spoken about. The plan flag is tested only after the draws, so
    // the number of draws does not depend on it.
    if (random_stream(7, 100) >= 5) return;
    const uint8_t letter = person->tasks->letter;
    int32_t kind = 0;
    if (letter == 'A') {
        kind = 2;
        const int32_t cost = search_state.best_score;
        // The longer the way to the target, the likelier the other remark: a cost of 300 gives 100
        // chances in 500, and from 700 on it is certain.
        if (cost >= 200 && cost < nothing_found && random_stream(7, 500) < cost - 200) kind = 1;
    } else if (letter == 'C' || letter == 'M' || letter == 'a') {
        kind = 1;
    }
    if (!person->plan_flag || kind == 0) return;
    if (kind == 1) exclaim(1, person, 2, 0, 77);
    else exclaim(4, person, 0, 0, 0);
}

void journey_step(pjednotka u) {
    if (!u || is_building(u) || !u->tasks) return;
    // Only planning needs search credits; a unit with steps left walks on. The first unit turned
    // away is remembered, and this one tries again after a tick. The test comes before the hexes
    // are given up, so nothing has to be filed again.
    if (u->plan == 0 && search_credits < 0) {
        if (credits_out_unit == 0) credits_out_unit = u->id;
        wait(u, 1, 0, false);
        return;
    }
    if (u->moving) {
        // An idle unit left between two hexes (its step ended without moving it) stays on its
        // own hex: both are given up, so no cell keeps it.
        vacate_unit_hexes(u, false);
        u->moving = 0;
    } else {
        // The unit leaves its own cells so that they do not block its search. From here on, each
        // way out must pass through reenter, or the unit would be missing from the map.
        vacate_hexes_at_position(u, false);
    }
    bool failed = false;
    // Noted before the search fills the plan: the arrival rules run only when a search was made in
    // this call and gave no steps.
    const bool planning = u->plan == 0;
    if (planning) {
        const uint8_t letter = u->tasks->letter;
        bool full = false;
        if ((letter == '/' || letter == '^' || letter == 'a' || letter == '~') && u->fire_kind != 23) {
            if (plan_job(u, full) != tflow::go_on || !u->tasks) {
                reenter(u);
                return;
            }
        } else {
            full = true;
        }
        const uint8_t head = u->tasks->letter;
        // Retreats and '/' tasks are planned by the limited search alone.
        if (full && u->plan == 0 && head != '{' && head != '/') {
            if (plan_full(u, failed) != tflow::go_on) {
                reenter(u);
                return;
            }
        }
    }
    if (planning && u->plan == 0 && u->tasks && u->action == 0) {
        const bool handled = arrival_checks(u, failed);
        // The checks may have dropped the head, begun an action or made a plan, so each is tested
        // again. A 'P' does not reach the general rules, which would drop it.
        if (!handled && u->plan == 0 && u->tasks && u->action == 0 && u->tasks->letter != 'P' &&
            (!failed || acts_without_way(u->tasks->letter))) {
            arrived(u, failed);
        }
    }
    // Also starts a step that an arrival rule has just planned, such as the one into a vehicle.
    if (u->action == 0 && u->plan > 0) start_next_step(u);
    reenter(u);
}

void clear_push_tasks_aimed_at(pjednotka vehicle) {
    if (!vehicle) return;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u) continue;
        for (ttasknode* n = u->tasks; n;) {
            // The following node is read before the removal, after which the current one must not
            // be used. Pushers whose task has already become ',' keep it.
            ttasknode* next = n->next;
            if (n->letter == 't' && n->target == vehicle) remove_task_node(u, n);
            n = next;
        }
    }
}

void install_journey_rules() { action_choice_hooks.journey_step = journey_step; }

}  // namespace vnta
