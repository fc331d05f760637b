/*
 * Turns the action code of a unit into a timed action: start_step sorts steps, turns and mode
 * changes to their set-up, which fills in target hex, facing and duration. A step first gets its
 * geometry, then a cost worked out from it, and the sign of the cost decides: positive goes on to
 * the next hex, zero means impassable, negative means a unit is in the way. The last two end in a
 * wait, a clearing task or a dropped task. Fuel is counted separately and acts on steps through
 * update_vehicle_stats, because a unit without speed waits instead of stepping.
 */
#include "sim/step_setup.hpp"

#include "world/move_costs.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_placement.hpp"
#include "sim/value_previews.hpp"
#include "world/def_tuning.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"
#include "world/game_globals.hpp"
#include "world/unit_grid.hpp"

namespace vnta {

int32_t first_stepped_unit = 1;
int32_t credits_out_unit = 0;
bool any_double_laser = false;
tunitstephooks unit_step_hooks;
void (*group_blocked_unit_hook)(pjednotka unit) = nullptr;

namespace {

// Codes of unit->action as used here: 0 is no action, 1 to 6 step, 7 and 33 turn left, 8 and 34
// turn right, 9 waits, 10 changes mode.
constexpr int32_t action_wait = 9;
constexpr int32_t action_mode_change = 10;
// Applies to whatever is not a vehicle, not to persons alone.
constexpr int32_t turn_ticks_person = 3;
constexpr int32_t mode_change_ticks = 40;
constexpr int32_t text_out_of_fuel = 388;
constexpr int32_t hint_out_of_fuel = 10;

// The second modulo is needed because % keeps the sign: a left turn from direction 0 gives -1,
// which becomes 5.
int32_t wrap6(int32_t d) { return ((d % 6) + 6) % 6; }

const thex* hex_cell(int32_t col, int32_t row) { return hex_outside_map(col, row) ? nullptr : &hex_rows[row][col]; }

// '?' stands for an empty task list, so callers can compare letters without testing for one.
uint8_t head_letter(const tclovek* unit) { return unit->tasks ? unit->tasks->letter : '?'; }

// The head task is 'E' (get in) and its vehicle stands on the target hex.
bool boarding_step(pjednotka unit, const thex* target) {
    return unit->tasks && unit->tasks->letter == 'E' && target && unit->tasks->target && target->occupant == unit->tasks->target;
}

// h * 1.5, halves to even.
int32_t one_and_a_half(int32_t h) {
    // The integer division cuts off the half, so an odd q is raised: 25 gives 37.5 and becomes 38,
    // while 35 gives 52.5 and stays 52.
    const int32_t q = 3 * h / 2;
    return (3 * h) % 2 != 0 && q % 2 != 0 ? q + 1 : q;
}

// Step direction, facing after the step and target hex by footprint kind; false for units with
// a shape list (they have no step of their own). `code` becomes the code relative to the facing.
bool step_geometry(pjednotka unit, int32_t& code) {
    const int32_t dir = unit->dir;
    switch (unit->footprint_kind) {
        case 1:
        case 2: {
            // Here the code is a map direction plus one, and the unit faces it after the step. It
            // is then rewritten relative to the old facing, the form the larger kinds already use:
            // 1 to 3 are ahead-left, ahead and ahead-right, 4 to 6 lie behind. With dir 2, code 3
            // gives s = 2 and (2 - 2 + 7) % 6 + 1 = 2, straight ahead. Since unit->action is
            // overwritten, a second run for the same step would misread it as a direction.
            const int32_t s = wrap6(code - 1);
            unit->move_step = static_cast<uint8_t>(s);
            unit->move_dir = static_cast<uint8_t>(s);
            code = (s - dir + 7) % 6 + 1;
            unit->action = code;
            break;
        }
        case 3:
        case 5: {
            // Code 2 gives dir itself and code 5 its opposite. In reverse the facing is the step
            // direction turned by three, so the unit backs up without turning round: dir 0 with
            // code 4 steps towards 2 and faces 5.
            const int32_t s = (dir + code + 4) % 6;
            unit->move_step = static_cast<uint8_t>(s);
            unit->move_dir = static_cast<uint8_t>(code > 3 ? (s + 3) % 6 : s);
            break;
        }
        case 4: {
            const int32_t s = (dir + code + 4) % 6;
            if (code > 3) {
                // In reverse this footprint moves straight back whatever the code; only the facing
                // afterwards differs. With dir 0, codes 4, 5 and 6 all step towards 3 and end
                // facing 5, 0 and 1.
                unit->move_dir = static_cast<uint8_t>((s + 3) % 6);
                unit->move_step = static_cast<uint8_t>((dir + 3) % 6);
            } else {
                unit->move_dir = static_cast<uint8_t>(s);
                unit->move_step = static_cast<uint8_t>(s);
            }
            break;
        }
        default:
            return false;
    }
    return true;
}

// Needs move_x, move_y, move_step and move_dir set for this step. setup_step goes by the sign of
// the result, so the reverse surcharge must keep it: -1 * 3 / 2 is still -1.
int32_t step_cost(pjednotka unit, int32_t code) {
    const int32_t mx = unit->move_x, my = unit->move_y, step = unit->move_step;
    const thex* target = hex_cell(mx, my);
    const bool backward = code > 3;
    switch (unit->footprint_kind) {
        case 1:
            if (boarding_step(unit, target)) {
                unit->tasks->target->driver_tick = game_tick;
                return 25;
            }
            if (unit->kind == kind_person && unit->class_ == class_fish) {
                const bool water = target && (target->ground_type == 4 || target->ground_type == 5);
                return !hex_blocked(mx, my) && water && !target->occupant ? 25 : 0;
            }
            return hex_move_cost(mx, my, step);
        case 2: {
            if (boarding_step(unit, target)) return 75;
            int32_t h = hex_move_cost(mx, my, step);
            // Crawling forwards triples the cost, backwards adds half: 25 becomes 75 or 38. The h
            // > 0 test passes the zero and negative signals on unchanged.
            if (unit->kind == kind_person && unit->crawl && h > 0) h = backward ? one_and_a_half(h) : 3 * h;
            return h;
        }
        case 3: {
            const int32_t h = unit_hex_move_cost(unit, unit->x, unit->y, step, mx, my);
            return backward ? h * 3 / 2 : h;
        }
        case 4: {
            if (!backward) return unit_hex_move_cost_long(unit, unit->x, unit->y, step, mx, my);
            const size_t md = unit->move_dir;
            return unit_hex_move_cost_long(unit, mx - hex_dx[md], my - hex_dy[md], (md + 3) % 6, mx, my) * 3 / 2;
        }
        case 5: {
            const int32_t h = wide_unit_area_cost(unit, unit->x, unit->y, step, mx, my);
            return backward ? h * 3 / 2 : h;
        }
        default:
            return 0;
    }
}

// At least one tick: the tick's work counts one at once, so a wait of 0 (a MICROLOGIC value of 0)
// would never end and the unit would stand for good.
void start_wait(pjednotka unit, int32_t duration) {
    unit->action = action_wait;
    unit->action_duration = imax(duration, 1);
    unit->action_progress = 0;
}

// The unit enters its target hex: placed there for the call, then set back (it is drawn from its
// old hex until the step is half done).
void enter_target_hex(pjednotka unit) {
    const int32_t x = unit->x, y = unit->y;
    const uint8_t dir = unit->dir;
    set_unit_position(unit, unit->move_x, unit->move_y);
    unit->dir = unit->move_dir;
    Place_unit(unit, true);
    // From here x and y name the old hex although the unit has already been placed on the next
    // one.
    set_unit_position(unit, x, y);
    unit->dir = dir;
    unit->moving = 1;
    if (!hex_outside_map(unit->move_x, unit->move_y)) hex_rows[unit->move_y][unit->move_x].anchor_flags &= static_cast<uint8_t>(~3u);
}

void blocked_by_unit(pjednotka unit) {
    const auto& nerv = def_micrologic.nervousness;
    // Each block in a row adds incr. With base 0 and incr 30, the group hook is called from the
    // 4th block (120), and the 14th (420) drops the head task, unless it is 'Q', and starts again
    // from base.
    unit->state_tick += nerv.incr;
    if (unit->mc_id != 0 && unit->state_tick > 100 && group_blocked_unit_hook) group_blocked_unit_hook(unit);
    if (unit->state_tick > 400) {
        if (head_letter(unit) != 'Q') drop_current_task(unit, false);
        unit->state_tick = nerv.base;
    }
    unit->state = 2;
    unit->plan = 0;
    start_wait(unit, def_micrologic.waiting.someone);
}

void impassable(pjednotka unit) {
    unit->plan = 0;
    if (!is_bulldozer(unit)) {
        start_wait(unit, def_micrologic.waiting.cannot);
        return;
    }
    // A bulldozer does not wait: it gets a '|' task at the object's own coordinates, or loses its
    // current task when no object is found.
    unit->action = 0;
    int32_t col = 0, row = 0;
    if (find_object_ahead(unit, col, row) || find_object_nearby(unit, 3, col, row)) {
        ttasknode* node = push_task(unit, unit->plan_flag);
        node->letter = '|';
        node->x = col;
        node->y = row;
    } else {
        drop_current_task(unit, false);
    }
}

void setup_step(pjednotka unit) {
    unit->action_started = 1;
    int32_t code = unit->action;
    const bool steps = step_geometry(unit, code);
    // A unit with a shape list still has the move_step of an earlier action, so the index is
    // capped at 6, the value setup_mode_change stores for staying in place.
    const size_t s = unit->move_step <= 6 ? unit->move_step : 6;
    unit->move_x = unit->x + hex_dx[s];
    unit->move_y = unit->y + hex_dy[s];
    const int32_t h = steps ? step_cost(unit, code) : 0;
    // Must come before the two branches below, which raise nervousness, wait or drop a task; a
    // unit without tasks just gives up the step.
    if (h < 1 && !unit->tasks) {
        unit->action = 0;
        return;
    }
    if (h < 0) {
        blocked_by_unit(unit);
        return;
    }
    if (h == 0) {
        impassable(unit);
        return;
    }
    const auto& nerv = def_micrologic.nervousness;
    // A step that can be paid for takes back what one block added, but never goes below base.
    unit->state_tick = imax(nerv.base, unit->state_tick - nerv.incr);
    // A unit without speed cannot step at all (an out-of-fuel vehicle): it waits.
    if (static_cast<uint16_t>(unit->speed) == 0) {
        // Leaving before enter_target_hex keeps the unit off a hex it cannot reach.
        start_wait(unit, def_micrologic.waiting.cannot);
        return;
    }
    unit->action_duration = step_duration(unit->speed, h);
    unit->action_progress = 0;
    const thex* target = hex_cell(unit->move_x, unit->move_y);
    // The test against the unit itself matters for large footprints, whose next hex may already be
    // covered by their own body.
    if (target && target->occupant && target->occupant != unit) return;  // boarding: not entered
    if (unit->kind == kind_person && unit->class_ == class_baggie && unit->amount > 0) {
        unit->action_duration = imax(1, unit->action_duration * 3 / 4);  // a step lasts a tick at least
    }
    enter_target_hex(unit);
}

void setup_turn(pjednotka unit) {
    const bool left = unit->action == 7 || unit->action == 33;
    unit->action_started = 1;
    // A turn stays in place, so the target is the unit's own hex and move_step holds the new
    // facing, not a way to go.
    unit->move_x = unit->x;
    unit->move_y = unit->y;
    unit->move_step = static_cast<uint8_t>(wrap6(unit->dir + (left ? -1 : 1)));
    unit->move_dir = unit->move_step;
    unit->state = 1;
    // A vehicle turns in its speed constant (set from its chassis when it is made).
    unit->action_duration = unit->kind == kind_vehicle ? unit->speed_constant : turn_ticks_person;
    unit->action_progress = 0;
}

void setup_mode_change(pjednotka unit) {
    // The class switches as the change starts, not when its ticks are over; a value other than 6
    // becomes 6.
    unit->move_class = static_cast<uint8_t>(unit->move_class == 6 ? 5 : 6);
    unit->action_duration = mode_change_ticks;
    unit->action_progress = 0;
    unit->move_x = unit->x;
    unit->move_y = unit->y;
    unit->move_dir = unit->dir;
    unit->move_step = 6;
    unit->action_started = 1;
}

void say(int32_t situation, pjednotka unit, int32_t number, int32_t v1, int32_t v2) {
    // Without a speaker or a hook nothing is said, so callers need not test either.
    if (unit && unit_step_hooks.exclamation) unit_step_hooks.exclamation(situation, unit, number, v1, v2);
}

}  // namespace

void reset_unit_stepping() {
    search_credits = 0;
    first_stepped_unit = 1;
}

int32_t first_stepped_unit_checked() {
    // An index outside 1..max_units is read as 1; the stored value stays as it is.
    return first_stepped_unit >= 1 && first_stepped_unit <= max_units ? first_stepped_unit : 1;
}

// Other codes are left untouched; a wait already has its duration and progress from start_wait.
void start_step(pjednotka unit) {
    if (!unit) return;
    const int32_t a = unit->action;
    if (a >= 1 && a <= 6) {
        setup_step(unit);
    } else if (a == 7 || a == 8 || a == 33 || a == 34) {
        setup_turn(unit);
    } else if (a == action_mode_change) {
        setup_mode_change(unit);
    }
}

void vehicle_fuel_step(pjednotka v) {
    if (!v || v->kind != kind_vehicle) return;
    // Turns and mode changes burn fuel as steps do; waiting (9) does not.
    const bool moving = (v->action >= 1 && v->action <= 8) || v->action == 10 || v->action == 12;
    if (moving && v->fuel_capacity > 0) {
        if (v->fuel > 0) {
            const int32_t burn = v->engine == engine_combustion ? upgrade_value(3, v->side)
                                 : v->engine == engine_solar    ? upgrade_value(2, v->side)
                                                                : 0;
            v->fuel = imax(0, v->fuel - burn);
            if (v->fuel == 0) {
                // The flag is still clear only when the tank first runs dry, so the hint is not
                // repeated until the flag has been reset.
                if (!v->out_of_fuel && v->side == your_side) {
                    if (presentation_hooks.add_hint_message) presentation_hooks.add_hint_message(v, text_out_of_fuel, 2, 30000, -1);
                    show_common_hint(hint_out_of_fuel);
                }
                v->out_of_fuel = 1;
                update_vehicle_stats(v);
            }
            if (v->out_of_fuel && v->engine == engine_combustion && v->driver) {
                // A mechanic driving gets a 't' task aimed at the vehicle itself, pushed before
                // the 'U' that any driver gets.
                if (human_class_type(v->driver) == classtype_mechanic) {
                    ttasknode* refuel = push_task(v, v->plan_flag);
                    refuel->letter = 't';
                    refuel->target = v;
                }
                push_task(v, v->plan_flag)->letter = 'U';
            }
            if (v->out_of_fuel) {
                // The vehicle itself speaks here; once a tick begins with an empty tank, the
                // driver or else the pusher speaks instead.
                say(9, v, 33, 1, 0);
            } else if (v->fuel < v->fuel_capacity / 4 && v->engine != engine_solar) {
                say(9, v, 32, 0, 0);
            }
        } else if (v->out_of_fuel) {
            say(9, v->driver ? v->driver : pusher_of(v), 33, 0, 0);
        }
    }
    // Adding the id spreads the charging over four ticks: id 5 charges at ticks 3, 7 and 11. It
    // goes on whether the vehicle moves or stands.
    if (v->engine == engine_solar && (game_tick + v->id) % 4 == 0) {
        if (v->fuel < v->fuel_capacity) v->fuel = imin(v->fuel_capacity, v->fuel + 10);
        // The flag outlasts the first charge so that the vehicle does not start and stop on every
        // few units: from 0 at 10 a charge, it clears at 1010, after 101 charges.
        if (v->out_of_fuel && v->fuel > 1000) {
            v->out_of_fuel = 0;
            update_vehicle_stats(v);
        }
    }
}

bool find_object_ahead(pjednotka vehicle, int32_t& col, int32_t& row) {
    if (!vehicle) return false;
    const size_t d = vehicle->dir % 6;
    // The hex just beyond the footprint's front: one step for the small footprints, two for the
    // seven- and ten-hex ones, three for the nineteen-hex one.
    const int32_t reach = vehicle->footprint_kind >= 5 ? 3 : vehicle->footprint_kind >= 3 ? 2 : 1;
    const int32_t x = vehicle->x + reach * hex_dx[d], y = vehicle->y + reach * hex_dy[d];
    const thex* h = hex_cell(x, y);
    if (!h || !h->env_object) return false;
    // The object's own coordinates are returned, which need not be the hex tested; on failure col
    // and row keep their values.
    col = h->env_object->x;
    row = h->env_object->y;
    return true;
}

bool find_object_nearby(pjednotka vehicle, int32_t radius, int32_t& col, int32_t& row) {
    if (!vehicle) return false;
    // Rings are searched from the inside out, so an object in a nearer ring wins. Each ring starts
    // r hexes out in direction 4 and walks six sides of r hexes; radius 3 tests 6 + 12 + 18 = 36
    // hexes, without the vehicle's own. Hexes outside the map come back as null and are passed
    // over.
    for (int32_t r = 1; r <= radius; ++r) {
        int32_t x = vehicle->x + hex_dx[4] * r;
        int32_t y = vehicle->y + hex_dy[4] * r;
        for (size_t d = 0; d < 6; ++d) {
            for (int32_t i = 0; i < r; ++i) {
                const thex* h = hex_cell(x, y);
                if (h && h->env_object) {
                    col = h->env_object->x;
                    row = h->env_object->y;
                    return true;
                }
                x += hex_dx[d];
                y += hex_dy[d];
            }
        }
    }
    return false;
}

}  // namespace vnta
