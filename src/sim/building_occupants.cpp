/*
 * Decides what a person inside a building does next, from the letter of the task at the head of
 * that person's list, and carries out a change of class. A task that can be done indoors, such as
 * changing class, linking a vehicle or firing out, is handled on the spot. Most others get a 'u'
 * task put in front, so the person steps out first and the original order continues outside. Calls
 * into other parts go through hooks that may be empty, so most are tested before use.
 */
#include "sim/building_occupants.hpp"

#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/action_choice.hpp"
#include "sim/base_rules.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "sim/instant_tasks.hpp"
#include "world/map_marks.hpp"
#include "world/move_costs.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "world/def_people.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

int32_t (*special_soldier_limit_hook)(int32_t side) = nullptr;
tclasschangehooks class_change_hooks;

// The sign carries meaning: the size is the number of specialists allowed, and a negative value
// only selects the other refusal text. Without a hook the limit is 100.
int32_t special_soldier_limit(int32_t side) {
    return special_soldier_limit_hook ? special_soldier_limit_hook(side) : 100;
}

namespace {

constexpr int32_t exclamation_no_exit = 29;
constexpr int32_t text_limit = 415;
constexpr int32_t text_limit_negative = 416;
constexpr int32_t breastwork_turn_ticks = 3;

bool is_specialist(int32_t c) { return c == class_sniper || c == class_mortar || c == class_bazooker; }

// Occupants of these four kinds get the AI step when they have no task, and the building's own
// stats are redone when an occupant changes class.
bool is_guard_building(pjednotka b) {
    const int32_t k = unit_building_kind(b);
    return k == b_armoury || k == b_barracks || k == b_breastwork || k == b_fort;
}

void drop(pjednotka u) { drop_current_task(u, false); }

// The new task goes in front of the current one, which stays in the list and resumes afterwards.
void push_letter(pjednotka u, uint8_t letter, pjednotka target) {
    ttasknode* n = push_task(u, u->plan_flag);
    n->letter = letter;
    n->target = target;
}

void change_class_task(pjednotka p, pjednotka b, ttasknode* t) {
    if (p->cargo_kind == 4) {  // an artefact is set down outside first
        // Pushed in reverse order: 'u' runs first, then 'e' brings the person back into b, and the
        // class order still waiting behind them is tried again.
        push_letter(p, 'e', b);
        push_letter(p, 'u', nullptr);
        return;
    }
    int32_t target_class = t->param1;
    if (target_class < 1 || target_class > def_classes_last) {  // from a peer or a script
        drop(p);
        return;
    }
    if (can_change_class_in(p, b, target_class)) {
        const int32_t limit = special_soldier_limit(p->side);
        // A limit of -3 gives room 3: with 2 specialists a third is accepted, with 3 the order is
        // refused and text 416 is shown instead of 415.
        const int32_t room = limit < 0 ? -limit : limit;
        tsidestate& st = side_state[p->side <= 8 ? p->side : 0];
        if (!is_specialist(target_class) || st.specialists < room) {
            p->action = 22;
            p->action_progress = 0;
            p->action_duration = 100;
            p->action_started = 1;
            // The class itself is not changed here; the wanted one waits in other_value while the
            // action runs.
            p->other_value = target_class;
            // Must happen before the change completes, because change_human_class clears the cargo
            // without delivering it.
            if (p->cargo_kind != 0) deliver_cargo(p, b);
            // Counted at the start of the action, so another person of the side ordered meanwhile
            // already finds the place taken.
            if (is_specialist(target_class)) ++st.specialists;
        } else if (p->side == your_side) {
            const int32_t text = limit < 0 ? text_limit_negative : text_limit;
            if (presentation_hooks.add_hint_message) presentation_hooks.add_hint_message(p, text, 0, 10000, 0);
            show_side_text_message(p->side, text, 5000, room);
        }
    }
    drop(p);
}

// A person firing out of a building at the task's hex (or at the target standing there): a
// breastwork's loopholes make it turn first (the shorter way, 3 ticks); elsewhere it faces the
// hex at once. The task stays while it fires; out of reach it is dropped.
void fire_out_of_building(pjednotka p, pjednotka b, ttasknode* t, pjednotka target) {
    if (!action_choice_hooks.can_fire_at_hex || !action_choice_hooks.can_fire_at_hex(p, t->x, t->y)) {
        drop(p);
        return;
    }
    const int32_t d = hex_direction_to(p->x, p->y, t->x, t->y);
    if (d != p->dir && unit_building_kind(b) == b_breastwork) {
        // The difference is taken modulo 6. From direction 5 to 1 it is 2, giving action 34; from
        // 1 to 5 it is 4, giving 33. An exact opposite, 3, also gives 33.
        p->action = ((d - p->dir + 6) % 6) > 2 ? 33 : 34;
        start_step(p);
        p->action_duration = breastwork_turn_ticks;
        p->action_progress = 0;
        return;
    }
    p->dir = static_cast<uint8_t>(d);
    if (target) start_attack(p, target);
    else start_attack_hex(p, t->x, t->y);
}

// The first entrance of the building a person can step onto; false when none.
bool free_entrance(pjednotka b, int32_t& col, int32_t& row, bool& busy_unit) {
    busy_unit = false;
    if (!b->entrances) return false;
    for (const tshapeitem& e : b->entrances->items) {
        const int32_t x = b->x + e.x;
        const int32_t y = b->y + e.y;
        const int32_t cost = hex_move_cost(x, y, 6);
        if (cost > 0) {
            col = x;
            row = y;
            return true;
        }
        if (cost == -1) {
            pjednotka on = unit_on_hex(x, y);
            if (on && on->state != 4) busy_unit = true;
        }
    }
    return false;
}

void get_out(pjednotka p, pjednotka b) {
    int32_t col = 0;
    int32_t row = 0;
    bool busy_unit = false;
    // The 'u' task is kept on failure, so leaving is tried again later. The exclamation is held
    // back while a busy unit stands in the way.
    if (!free_entrance(b, col, row, busy_unit)) {
        if (action_choice_hooks.clear_entrances) action_choice_hooks.clear_entrances(b);
        if (!busy_unit && unit_step_hooks.exclamation) unit_step_hooks.exclamation(9, p, exclamation_no_exit, 0, 0);
        return;
    }
    set_unit_position(p, col, row);
    if (p->plan_flag) {
        p->mode_x = col;
        p->mode_y = row;
    }
    p->inside = nullptr;
    const bool was_crawling = p->crawl != 0;
    p->crawl = 0;
    p->footprint_kind = 1;
    p->action = 0;
    p->action_progress = 0;
    p->action_started = 1;
    leave_building(b, p);
    // The finished 'u' task has to go before 'c' is pushed below, or the drop would remove the new
    // task instead.
    drop(p);
    // The building's hexes are released before its stats change and taken again after, so the grid
    // never holds an entry made with the old stats.
    if (b->placed) vacate_unit_hexes(b, false);
    update_unit_stats(b);
    if (b->placed) occupy_unit_hexes(b, false);
    update_human_stats(p);
    p->placed = 1;
    Place_unit(p, true);
    if (was_crawling) {
        // Turns the person to the opposite direction, for example 1 becomes 4 and 4 becomes 1,
        // before the crawl task starts.
        p->dir = static_cast<uint8_t>((p->dir + 3) % 6);
        push_letter(p, 'c', nullptr);
    }
    if (info_unit == b && p->selected) info_unit = p;
    count_remote_vehicles(p);
    raise_event_2(zuve_event::LeaveBuilding, b->id, p->id);
}

}  // namespace

void choose_action_in_building(pjednotka person) {
    if (!person) return;
    pjednotka b = person->inside;
    ttasknode* t = person->tasks;
    if (!t) {
        if (is_guard_building(b) && action_choice_hooks.ai_step) action_choice_hooks.ai_step(person);
        return;
    }
    // Inside something other than a building only the class order is dropped; other tasks are left
    // untouched.
    if (!b || b->kind != kind_building) {
        if (t->letter == '!') drop(person);
        return;
    }
    switch (t->letter) {
    case '!': change_class_task(person, b, t); return;
    case 'H': drop(person); return;
    case '[': return;
    case 'u': get_out(person, b); return;
    case 130:
        // The marks are refreshed only after a successful link, but the task ends either way.
        if (is_remote_operator_with_room(person) && t->target && link_vehicle_to_human(t->target, person) &&
            refresh_map_marks_hook)
            refresh_map_marks_hook();
        drop(person);
        return;
    case '%':
    case '&':
    case '|': fire_out_of_building(person, b, t, nullptr); return;
    case 'A':
    case 'n':
        if (t->target && all_unit_steps.can_attack_target(person, t->target)) {
            // The hex is copied from the target on every pass, so the reach test and the turn
            // follow a target that moves.
            t->x = t->target->x;
            t->y = t->target->y;
            fire_out_of_building(person, b, t, t->target);
        } else {
            drop(person);
        }
        return;
    case '*': fire_charge(person); return;
    default:
        // An order to enter the building the person is already in counts as done.
        if ((t->letter == 'e' && t->target == b) || t->letter == '^' || t->letter == '~') {
            drop(person);
            return;
        }
        // The building is stored as target now, since get_out clears the person's inside pointer.
        if (t->letter == '<' && (b->transport || (b->tasks && b->tasks->letter == '<'))) t->target = b;
        push_letter(person, 'u', nullptr);
        return;
    }
}

void change_human_class(pjednotka person, int32_t new_class) {
    if (!person || person->kind != kind_person || new_class < 1 || new_class > def_classes_last) return;
    if (unit_hooks.free_unit_image && person->id > 0) unit_hooks.free_unit_image(person->id);
    person->cargo_kind = 0;
    person->class_ = static_cast<uint8_t>(new_class);
    person->active_attack = 1;
    person->volley_left = 0;
    person->reload_left = 0;
    person->attack_anim = 0;
    if (class_change_hooks.rebuild_person_pictures) class_change_hooks.rebuild_person_pictures(person);
    pjednotka in = person->inside;
    // The test for a base above 0 matters: update_bases(0) would recompute every pool.
    if (in && in->kind == kind_building && in->base > 0) update_bases(in->base);
    units_changed = true;
    unit_panel_refresh_requested = true;
    unit_panel_full_refresh_requested = true;
    if (person->placed && !in) {
        vacate_unit_hexes(person, false);
        update_human_stats(person);
        occupy_unit_hexes(person, false);
    } else {
        update_human_stats(person);
    }
    // The container is redone last, once the person's own stats are up to date.
    if (in && in->placed && (in->kind == kind_vehicle || is_guard_building(in))) {
        vacate_unit_hexes(in, false);
        update_unit_and_container_stats(in);
        occupy_unit_hexes(in, false);
    }
}

}  // namespace vnta
