#include "sim/unit_step.hpp"

#include "sim/action_choice.hpp"
#include "sim/building_occupants.hpp"
#include "sim/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "sim/task_list.hpp"
#include "sim/weapon_links.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_stats.hpp"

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
    const bool first = u->idle_ticks == idle_warning_ticks + 100 * u->id;
    if (unit_step_hooks.exclamation) unit_step_hooks.exclamation(9, u, exclamation_idle, first ? 1 : 0, 0);
    if (first && unit_step_hooks.dialog_log_line) unit_step_hooks.dialog_log_line(text_idle_warning, 6, 3, u->x, u->y);
}

void self_refuel(pjednotka u) {
    if (u->kind != kind_vehicle || u->engine != engine_combustion) return;
    if (!(u->weapon == 12 || u->weapon == 32 || u->weapon == 51)) return;
    if (u->fuel >= u->fuel_capacity / 5 || u->cargo[2] <= 0) return;
    u->out_of_fuel = 0;
    u->fuel += fuel_per_resource_unit;
    --u->cargo[0];
    --u->cargo[2];
    update_unit_stats(u);
}

void forget_last_attacker(pjednotka u) {
    if (u->hit_info[0] == 0) return;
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
    if (in && in->kind == kind_vehicle && u->tasks) {
        if (!in->tasks) move_tasks(u, in);
        else free_unit_tasks(u);
    }
}

void idle_state(pjednotka u) {
    if (is_building(u)) u->state = 4;
    else u->state = (u->unitmode && unit_can_act(u)) ? 3 : 4;
}

void action_work(pjednotka u) {
    if (u->action > last_action_code || u->action < 0) {
        u->action = 0;
        u->action_progress = 0;
        return;
    }
    if (u->action == 0) idle_state(u);
    ++u->action_progress;
}

void end_step(pjednotka u) {
    stepping_unit_id = 0;
    if (deferred_destroy_id != 0 && deferred_destroy_id == u->id) destroy_unit(u, true, false);
    deferred_destroy_id = 0;
}

}  // namespace

void finish_unit_action(pjednotka unit) {
    if (unit->action == 22) change_human_class(unit, unit->other_value);
    unit->action = 0;
    unit->action_progress = 0;
    unit->action_started = 1;
    idle_state(unit);
}

void step_unit(pjednotka unit) {
    if (!unit) return;
    stepping_unit_id = unit->id;
    deferred_destroy_id = 0;
    if (is_person(unit) && unit->stun_ticks > 0) --unit->stun_ticks;
    unit->time_frozen = time_lapse_allows_action(unit, true) ? 0 : 1;
    if (unit->time_frozen) {
        end_step(unit);
        return;
    }
    count_idle(unit);
    self_refuel(unit);
    forget_last_attacker(unit);
    if (unit->action > 0 && unit->action_progress == unit->action_duration) finish_unit_action(unit);
    if (unit->action == 0) choose_or_hand_over(unit);
    action_work(unit);
    end_step(unit);
}

}  // namespace vnta
