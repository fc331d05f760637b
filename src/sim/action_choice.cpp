/*
 * Decides what a unit does next from the task at the head of its list. choose_unit_action first
 * drops head tasks that do not fit the unit, then hands people in buildings to their own routine;
 * for the rest it runs the AI hook, rewrites the head task where the situation calls for it, and
 * tries it as an instant task and then as a journey. Tasks are told apart by a letter, and the
 * same letters run through the fit test, the rewrites and the two letter sets, so a change to one
 * must be checked against the others.
 */
#include "sim/action_choice.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "world/game_globals.hpp"
#include "world/map_marks.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/unit_actions.hpp"
#include "sim/base_rules.hpp"
#include "sim/building_occupants.hpp"
#include "sim/instant_tasks.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

tactionchoicehooks action_choice_hooks;

namespace {


bool in_building(pjednotka u) { return is_person(u) && is_building(u->inside); }

bool person_of_class(pjednotka u, std::initializer_list<int32_t> classes) {
    if (!is_person(u)) return false;
    for (int32_t c : classes)
        if (u->class_ == c) return true;
    return false;
}

bool building_of_kind(pjednotka u, int32_t lo, int32_t hi) {
    const int32_t k = unit_building_kind(u);
    return is_building(u) && k >= lo && k <= hi;
}

// Vehicles and buildings keep their weapon in different fields; a person is never armed in this
// sense.
bool armed_with(pjednotka u, std::initializer_list<int32_t> weapons) {
    if (!is_vehicle(u) && !is_building(u)) return false;
    const int32_t w = is_vehicle(u) ? u->weapon : u->turret_weapon;
    for (int32_t x : weapons)
        if (w == x) return true;
    return false;
}

// Whether the unit's side sees the hex through its fog side.
bool side_sees_hex(pjednotka unit, int32_t x, int32_t y) {
    // The side is checked because it indexes side_fog, and the result is checked again because a
    // side may have no valid fog side; in both cases the hex counts as unseen.
    if (!hex_in_map(x, y) || unit->side > 8) return false;
    const int32_t fog = side_fog[unit->side];
    if (fog < 0 || fog >= map_side_count) return false;
    return hex_sight_count(x, y, static_cast<size_t>(fog)) >= 1;
}

pjednotka unit_on(int32_t x, int32_t y) { return hex_in_map(x, y) ? unit_on_hex(x, y) : nullptr; }

bool is_last_task(const ttasknode* t) { return t->next == nullptr; }

bool busy(pjednotka b) { return b->action != 0 || b->tasks != nullptr; }

bool researched(pjednotka u, int32_t tech) { return side_has_tech(u->side, tech); }

// Not a pure test: '4' and 's' write to the task and '>' may release a request, so an extra call
// can change the outcome of the next one.
bool fits_letter(pjednotka u, ttasknode* t) {
    switch (t->letter) {
    case '!':
    case 'u':
        if (t->letter == 'u' && is_building(u)) return true;
        return in_building(u);
    case '%':
    case '&': return person_of_class(u, {9});
    case '*': return person_of_class(u, {1, 7}) && u->nation == 2;
    case '2':
    case '3': return building_of_kind(u, b_breastwork, b_turret);
    case '4':
        // A timed task: the first call stores the start tick in param2. With param1 = 100 and a
        // first call at tick 500, it fits up to tick 599 and is dropped at 600. Without a time it
        // fits only while no other task follows it.
        if (t->param1 != 0) {
            if (t->param2 == 0) {
                t->param2 = game_tick;
                return true;
            }
            return game_tick < t->param1 + t->param2;
        }
        return is_last_task(t);
    case '6':
    // An unseen hex keeps the task alive; it is dropped only once the side sees the hex and nobody
    // stands there.
    case '}': return !side_sees_hex(u, t->x, t->y) || unit_on(t->x, t->y) != nullptr;
    case '7':
    case '8': return building_of_kind(u, b_control_tower, b_control_tower) || (is_vehicle(u) && u->weapon == 31);
    case '9': return is_building(u);
    case '<': {
        const bool self_ok = !is_building(u) || building_of_kind(u, 0, 1) || building_of_kind(u, b_fort, b_fort);
        const bool target_ok = building_of_kind(t->target, 0, 1) || building_of_kind(t->target, b_fort, b_fort);
        return self_ok && target_ok;
    }
    case '>': {
        // The request is worth serving while its owner still has tasks or is in action 24;
        // otherwise it is released here, before the task is dropped.
        tclearwayrequest* r = u->serve_for;
        if (r && r->owner && (r->owner->tasks != nullptr || r->owner->action == 24)) return true;
        release_request(u);
        return false;
    }
    case 'A':
    case '|': {
        // Both letters refuse these weapons; '|' also requires one of the listed fire kinds.
        // People pass the weapon test, since armed_with is false for them.
        if (armed_with(u, {1, 11, 12, 13, 15, 30, 32, 49, 51, 52, 55})) return false;
        if (t->letter == 'A') return true;
        const int32_t f = u->fire_kind;
        return f == 4 || f == 6 || f == 7 || f == 12 || f == 19 || f == 23;
    }
    case 'B': return person_of_class(u, {2}) || (is_vehicle(u) && (u->weapon == 13 || u->weapon == 52));
    case 'C':
    case 'N': return is_cargo_carrier(u);
    case 'D':
    case 'd': return is_vehicle(u) && u->control == control_remote;
    case 'G': return person_of_class(u, {4}) && u->nation == 2;
    case 'I': return is_invisible_person(u);
    case 'K': return is_vehicle(u) && u->nation == 2 && !u->self_destructing;
    case 'L': return person_of_class(u, {4}) && u->nation == 3;
    // A person already inside the target has nothing left to do, so the task no longer fits.
    case 'M': return !is_building(u) && !(is_person(u) && t->target && u->inside == t->target);
    case 'O': return true;
    case 'Q': return is_vehicle(u) && u->vehicle_type != vehicle_type_mastodont;
    case 'T': return person_of_class(u, {4, 11});
    case 'W':
    case '_':
    case 'x':
    case 'y':
    case 'b':
    case 'i':
    case 'j': return is_building(u);
    case 'Y': return person_of_class(u, {2, 16});
    case 'Z':
    case 'z': return person_of_class(u, {11});
    case '[': {
        if (!in_building(u)) return false;
        pjednotka b = u->inside;
        // Holds only while the building has work, and then for one class: 3 in a workshop or
        // factory, 4 in a laboratory.
        if (building_of_kind(b, b_workshop, b_factory) && busy(b)) return u->class_ == 3;
        if (building_of_kind(b, b_lab, b_lab_full) && busy(b)) return u->class_ == 4;
        return false;
    }
    case ']': return is_building(u) && is_building(t->target);
    case '^':
    case '~': return is_last_task(t) || t->next->cycle != 0;
    case 'c':
    case 'w': return person_of_class(u, {1, 7}) && unit_can_act(u);
    case 'g': return person_of_class(u, {2}) && u->nation == 2 && researched(u, 17);
    case 'h': return is_ready_worker(u, t->target);
    case 'k':
        return person_of_class(u, {4}) && researched(u, 33) && t->target && t->target->side != u->side;
    case 'l': return is_person(u) && human_class_type(u) == 4 && unit_can_act(u);
    case 'm': return has_cargo(u, true);
    case 'n': return person_of_class(u, {5});
    case 'o': return is_ready_builder(u, t->target);
    case 'p':
        return person_of_class(u, {1, 7}) && u->nation == 2 && unit_can_act(u) && (t->param1 == 0 || u->charge == 0);
    case 'r': return is_person(u) && human_class_type(u) == 3 && unit_can_act(u);
    case 's': {
        if (is_building(u)) return false;
        // Nothing can be judged about a hex out of sight, so the task stays and its parameters are
        // left alone.
        if (!side_sees_hex(u, t->x, t->y)) return true;
        const bool near = hex_distance(u->x, u->y, t->x, t->y) <= 1;
        pjednotka on = unit_on(t->x, t->y);
        bool fits = true;
        if (!(on && on->kind == kind_crate)) {
            t->param1 = 0;
            // param2 = 1 means that an earlier call found the unit beside the hex. If no crate is
            // there now and another task follows, the unit must carry cargo to go on; otherwise
            // the task is dropped.
            if (t->next && t->param2 == 1) fits = has_cargo(u, true);
        }
        // Set after the test above, so the cargo is first asked for on the next call, not on the
        // one that finds the unit near.
        if (near) t->param2 = 1;
        return fits;
    }
    case '{': return is_last_task(t) && u->plan != 0;
    case 130: return is_person(u) && is_vehicle(t->target);
    case 131: return is_person(u) || is_building(u);
    // Letters without a rule of their own fit everything but buildings.
    default: return !is_building(u);
    }
}

}  // namespace

bool task_fits_unit(pjednotka unit) {
    if (!unit || !unit->tasks) return true;
    return fits_letter(unit, unit->tasks);
}

bool is_standing_task(uint8_t letter) {
    switch (letter) {
    // 39, 92 and 96 are the codes of the apostrophe, the backslash and the backquote.
    case 39: case '(': case ')': case '.': case '0': case '1': case '4': case ':': case '=':
    case '?': case '@': case 'J': case '[': case 92: case 96: return true;
    default: return false;
    }
}

bool is_journey_task(uint8_t letter) {
    // Asked for every unit's head task every tick: a table by letter, made once from the list.
    static constexpr std::string_view journeys = "%&+,/56<>ABCEGLMNOPQTVXY^aefghklnopqrstv{|}~";
    // The letter is a uint8_t, so 256 entries cover every index, including codes above the
    // printable range such as 130.
    static constexpr std::array<bool, 256> is_journey = [] {
        std::array<bool, 256> t{};
        for (const char c : journeys) t[static_cast<uint8_t>(c)] = true;
        return t;
    }();
    return is_journey[letter];
}

namespace {

// Drops the head task; the choice ends.
void drop(pjednotka u) { drop_current_task(u, false); }

bool filter_tasks(pjednotka u) {
    while (u->tasks && !task_fits_unit(u)) {
        u->plan = 0;
        u->expire_stops_to_attack = 0;
        // The loop ends after a cyclic task, so at most one of them goes per call; the head that
        // follows is not tested here until the next call.
        if (u->tasks->cycle) {
            drop_current_task(u, true);
            break;
        }
        drop_current_task(u, false);
    }
    return true;
}

// Rewrites of the head task; false when the choice ends.
bool rewrite_head(pjednotka u) {
    ttasknode* t = u->tasks;
    switch (t->letter) {
    case '6': {
        pjednotka on = unit_on(t->x, t->y);
        // When the awaited kind of unit is seen on the hex, the task becomes an 'A' task on that
        // unit and the caller carries on with the new letter in the same call.
        if (on && side_sees_hex(u, t->x, t->y) && on->kind == t->param1) {
            u->plan = 0;
            t->letter = 'A';
            t->target = on;
        }
        return true;
    }
    case '<':
        if (!is_building(u)) return true;
        // For a building this task is only a setting: the target and cargo kind are copied to the
        // unit before the task is dropped. Without a cargo kind or a target the old setting is
        // cleared.
        if (t->param1 != 0 && t->target) {
            u->transport = t->target;
            u->cargo_kind = t->param1;
        } else {
            u->transport = nullptr;
            u->cargo_kind = 0;
        }
        drop(u);
        return false;
    // Replaces itself with the three tasks 'E', '/' and 'U' for the unit that held it; the first
    // two are aimed at the vehicle. The vehicle is the one the person sits in, or the unit itself
    // if it has a driver. Without one, the task just goes.
    case '\\': {
        pjednotka vehicle = nullptr;
        if (is_person(u) && is_vehicle(u->inside)) vehicle = u->inside;
        else if (is_vehicle(u) && u->driver) vehicle = u;
        drop(u);
        if (!vehicle) return false;
        // Nothing is added while the vehicle has the same task at its head.
        if (vehicle->tasks && vehicle->tasks->letter == '\\') return false;
        pjednotka who = u;
        for (uint8_t letter : {'E', '/', 'U'}) {
            ttasknode* n = push_task(who, u->plan_flag);
            n->letter = letter;
            if (letter != 'U') n->target = vehicle;
        }
        return false;
    }
    case 's':
        // Any later '5', 'm' or 'v' in the list, not just the next task, turns this one into 'C'.
        for (ttasknode* n = t->next; n; n = n->next)
            if (n->letter == '5' || n->letter == 'm' || n->letter == 'v') {
                t->letter = 'C';
                break;
            }
        return true;
    case '{':
        u->mode_x = u->x;
        u->mode_y = u->y;
        return true;
    case '}': {
        // As with '6', but a unit of any kind will do, and one that can be boarded is given 'e'
        // instead of 'A'.
        pjednotka on = unit_on(t->x, t->y);
        if (on && side_sees_hex(u, t->x, t->y)) {
            t->target = on;
            t->letter = unit_can_board(on, u) ? 'e' : 'A';
        }
        return true;
    }
    case 131:
        if (is_building(u)) {
            // Occupants are numbered from 1 to occupant_count. Each gets a 'u' task of their own,
            // and the building's task is then done.
            for (int32_t i = 1; i <= u->occupant_count; ++i) {
                pjednotka p = u->occupants[static_cast<size_t>(i)];
                if (p) push_task(p, 0)->letter = 'u';
            }
        } else if (in_building(u)) {
            push_task(u, 0)->letter = 'u';
        }
        drop(u);
        return false;
    default: return true;
    }
}

}  // namespace

// The order matters: the filter comes first so that every later step sees a head task that was
// tested, and people in buildings leave before the AI hook and the rewrites.
void choose_unit_action(pjednotka unit) {
    if (!unit) return;
    filter_tasks(unit);
    if (in_building(unit)) {
        choose_action_in_building(unit);
        return;
    }
    // Runs before the test for tasks, so it is called for idle and busy units too, and a task it
    // gives can be started in the same call.
    if (action_choice_hooks.ai_step) action_choice_hooks.ai_step(unit);
    if (!unit->tasks || unit->action != 0) {
        unit->expire_stops_to_attack = 0;
        return;
    }
    // The rewrite may have used up the head task or the whole list, so the letter is read only
    // after it.
    if (!rewrite_head(unit) || !unit->tasks) return;
    const uint8_t letter = unit->tasks->letter;
    // Codes outside '%' to '~' go no further; 131 was dealt with in the rewrite, while '!' and 130
    // simply stay in the list.
    if (letter < 37 || letter > 126) return;
    if (is_standing_task(letter)) return;
    // A task that was carried out at once ends the choice, so a letter that is both instant and a
    // journey reaches the journey hook only when this returns false.
    if (run_instant_task(unit)) return;
    if (is_journey_task(letter) && action_choice_hooks.journey_step) action_choice_hooks.journey_step(unit);
}

}  // namespace vnta
