/*
 * Advances one unit by one tick. step_unit announces the unit in stepping_unit_id, updates its
 * counters, completes a finished action, lets an idle unit choose the next one and runs the work
 * of the current one. The position and direction noted before the action part are compared with
 * the result afterwards, so that lasers, driver and behemoth parts follow a move. Once a unit has
 * been announced, the step leaves through end_step, which withdraws the id and carries out the
 * destructions put off meanwhile.
 */
#include "sim/unit_step.hpp"

#include "sim/action_choice.hpp"
#include "sim/action_completion.hpp"
#include "sim/action_ticks.hpp"
#include "sim/animal_behaviour.hpp"
#include "world/game_globals.hpp"
#include "world/map_marks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "sim/unit_placement.hpp"
#include "sim/building_occupants.hpp"
#include "sim/side_statistics.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "sim/unit_removal.hpp"
#include "world/task_list.hpp"
#include "sim/weapon_links.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

constexpr int32_t exclamation_idle = 34;
constexpr int32_t text_idle_warning = 380;


// The head letters an unready unit still carries out, and that survive a lost remote link.
bool is_unready_letter(uint8_t letter) {
    return letter == 'D' || letter == 'K' || letter == 'U' || letter == 'd' || letter == 'm' || letter == 'u';
}

// A person who sits where he need not do anything, or controls remote vehicles.
bool person_rests(pjednotka u) {
    if (u->remote_count > 0) return true;
    pjednotka in = u->inside;
    if (!in) return false;
    if (in->kind == kind_vehicle) return true;
    const int32_t k = unit_building_kind(in);
    return k == b_armoury || k == b_barracks || k == b_breastwork || k == b_bunker;
}

// A first task '[' does not count as work. The check for resting runs only above 10, so the
// counter of a person in a vehicle or armoury climbs to 11, falls to 0 and starts again, far below
// the warning. Workshops, factories and labs keep counting like a person standing outside.
void count_idle(pjednotka u) {
    const bool has_work = u->tasks && u->tasks->letter != '[';
    bool reset = has_work;
    if (!reset && u->idle_ticks > 10) {
        if (is_person(u)) {
            reset = person_rests(u);
        } else if (is_building(u)) {
            const int32_t k = unit_building_kind(u);
            reset = !(k == b_workshop || k == b_factory || (k >= b_lab && k <= b_lab_full));
        }
    }
    if (reset) {
        u->idle_ticks = 0;
        return;
    }
    ++u->idle_ticks;
    if (!is_person(u) || u->idle_ticks < idle_warning_ticks) return;
    // True on a single tick that is staggered by the id: person 7 gets his dialog line at 4200 +
    // 700 = 4900. The exclamation hook, in contrast, is called on each idle tick from 4200 on.
    const bool first = u->idle_ticks == idle_warning_ticks + 100 * u->id;
    if (unit_step_hooks.exclamation) unit_step_hooks.exclamation(9, u, exclamation_idle, first ? 1 : 0, 0);
    // Text, ": " and the person's name, a line of kind 6 that selects him.
    if (first) add_person_dialog_line(u, text_idle_warning, 6);
}

void self_refuel(pjednotka u) {
    if (u->kind != kind_vehicle || u->engine != engine_combustion) return;
    if (!(u->weapon == 12 || u->weapon == 32 || u->weapon == 51)) return;
    // Refuelling waits until the tank is below a fifth: with a capacity of 10000 it happens under
    // 2000, and one unit of cargo adds 3334. cargo[0] is the total over the materials, so it must
    // fall together with cargo[2].
    if (u->fuel >= u->fuel_capacity / 5 || u->cargo[2] <= 0) return;
    u->out_of_fuel = 0;
    u->fuel += fuel_per_resource_unit;
    --u->cargo[0];
    --u->cargo[2];
    update_unit_stats(u);
}

void forget_last_attacker(pjednotka u) {
    if (u->hit_info[0] == 0) return;
    // hit_info holds the attacker's id and the tick of the hit. The memory ends when that id no
    // longer names a unit or when more than 350 ticks have passed.
    if (unit_by_id(u->hit_info[0]) == nullptr || game_tick - u->hit_info[1] > last_attacker_memory) {
        u->hit_info = {0, 0};
        u->hit_side = 0;
    }
}

void choose_or_hand_over(pjednotka u) {
    if (unit_is_ready(u) || (u->tasks && is_unready_letter(u->tasks->letter))) {
        choose_unit_action(u);
        return;
    }
    pjednotka in = is_person(u) ? u->inside : nullptr;
    // A person in a vehicle who cannot act himself passes his task list to the vehicle. If the
    // vehicle already has tasks, those win and his own are freed.
    if (in && in->kind == kind_vehicle && u->tasks) {
        if (!in->tasks) move_tasks(u, in);
        else free_unit_tasks(u);
    }
}

bool is_contaminated(pjednotka u) {
    return is_person(u) && u->class_ == class_scientistic && u->spare_byte_32 == contaminated_mark;
}

void selection_upkeep(pjednotka u) {
    if (u->selected && your_side != 0 && your_side <= 8 && u->side != your_side && fog_mode == 0) {
        const int32_t fog = side_fog[your_side];
        // The range check on fog guards the index into seen_by. A foreign unit that your fog side
        // no longer sees loses its selection, and the count must shrink with it.
        if (fog >= 0 && fog <= 8 && u->seen_by[static_cast<size_t>(fog)] == 0) {
            u->selected = 0;
            if (selection_count > 0) --selection_count;
            selection_changed = true;
        }
    }
    if (u->selected == 1 && !info_unit && !main_selected_unit && unit_obeys_player(u) && unit_can_act(u)) info_unit = u;
}

void upkeep(pjednotka u, bool able) {
    // `able` was determined before this call and is not updated here. Starting action 13 makes the
    // unit busy for the rest of the step: progress 0 is not yet the duration 20, so no completion
    // follows, and no other action is chosen.
    if (is_vehicle(u) && u->move_class == 7 && u->arrival_tick != 0 && u->action == 0 && !able) {
        u->action = 13;
        u->action_progress = 0;
        u->action_duration = 20;
        u->action_started = 1;
    }
    const bool holds_ground = u->side <= 8 && stand_ground[u->side] != 0;
    if (!holds_ground && u->unitmode == 0 && u->tasks && u->plan_flag && !is_building(u) && u->tasks->letter != 'H') {
        u->unitmode = 1;
        if (able) u->state = 3;
        if (u->selected) request_panel_refresh(u, false);
    }
    // Comes after the switch to free mode above, so a behemoth ends the upkeep in mode 0 even when
    // its planned task has just set mode 1.
    if (is_behemoth(u)) u->unitmode = 0;
    forget_last_attacker(u);
    nature_unit_step(u);
}

// Step 11: a remote vehicle that lost its link goes out of contact while idle (`amount` counts
// the ticks out of contact; -1 once back in contact).
void remote_link_upkeep(pjednotka u) {
    if (!is_vehicle(u) || u->control != control_remote) return;
    const bool broken = !remote_link_ok(u) && u->action == 0;
    if (broken) {
        // An amount of 0 or -1 means that the vehicle was in contact until now. The stats change
        // between leaving and entering the hexes, so the vehicle leaves with the old values and
        // enters with the new ones; the way back into contact keeps the same order.
        if (u->amount <= 0) {
            vacate_unit_hexes(u, true);
            update_unit_stats(u);
            occupy_unit_hexes(u, false);
            u->amount = 1;
            refresh_map_marks();
        } else {
            ++u->amount;
            // Tasks outlive a short loss of contact. Beyond the limit they are freed, unless the
            // first one has a letter that an unready unit still carries out.
            if (u->amount > remote_disconnection_limit && u->tasks && !is_unready_letter(u->tasks->letter)) {
                free_unit_tasks(u);
                refresh_map_marks();
            }
        }
    } else if (u->amount > 0) {
        vacate_unit_hexes(u, false);
        update_unit_stats(u);
        occupy_unit_hexes(u, true);
        u->amount = -1;
        refresh_map_marks();
    }
}

// x, y and dir are the values from before the action part of the step, so this must run after the
// action's work. A driver's own record is moved along with a manual or ridden vehicle, and a
// behemoth's parts also follow a mere turn.
void follow_moves(pjednotka u, int32_t x, int32_t y, uint8_t dir) {
    const bool is_step = u->action >= 1 && u->action <= 6;
    if (!is_step && u->arrival_tick > 0) ++u->arrival_tick;
    const bool moved = u->x != x || u->y != y;
    if (moved && has_double_laser(u)) link_double_lasers(u);
    if (moved && has_time_lapser(u)) Process_TimeLapser(u);
    if (is_vehicle(u) && (u->control == control_manual || u->control == control_rider) && u->driver) {
        set_unit_position(u->driver, u->x, u->y);
    }
    if (is_behemoth(u) && (moved || u->dir != dir)) move_behemoth_parts(u);
}

void end_step(pjednotka u) {
    // The id is withdrawn before destroy_unit is called, so the destruction no longer runs as part
    // of this unit's step.
    stepping_unit_id = 0;
    if (deferred_destroy_id != 0 && deferred_destroy_id == u->id) destroy_unit(u, true, false);
    deferred_destroy_id = 0;
    carry_out_deferred_destroys();
}

}  // namespace

void finish_unit_action(pjednotka unit) { complete_unit_action(unit); }

void step_unit(pjednotka unit) {
    if (!unit) return;
    stepping_unit_id = unit->id;
    deferred_destroy_id = 0;
    selection_upkeep(unit);
    if (is_person(unit) && unit->stun_ticks > 0) --unit->stun_ticks;
    // A frozen unit still has its selection checked and its stun reduced. Idle count, fuel,
    // contamination and action stay as they are until time runs for it again.
    unit->time_frozen = time_lapse_allows_action(unit, true) ? 0 : 1;
    if (unit->time_frozen) {
        end_step(unit);
        return;
    }
    count_idle(unit);
    self_refuel(unit);
    if (is_contaminated(unit) && unit->hp > 0) --unit->hp;
    const int32_t x = unit->x, y = unit->y;
    const uint8_t dir = unit->dir;
    upkeep(unit, unit_can_act(unit));
    // A true result ends the step at once, with no new action and no work. After a false one that
    // leaves action at 0, the next action is chosen further down in the same tick.
    if (unit->action > 0 && unit->action_progress == unit->action_duration && complete_unit_action(unit)) {
        end_step(unit);
        return;
    }
    remote_link_upkeep(unit);
    if (unit->action == 0) choose_or_hand_over(unit);
    if (run_action_work(unit)) {
        end_step(unit);
        return;
    }
    follow_moves(unit, x, y, dir);
    end_step(unit);
}

}  // namespace vnta
