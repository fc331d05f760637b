/*
 * Decides what a unit does by itself when its orders leave it free. ai_step is the entry: a unit
 * without tasks first goes through idle_reaction, then requests to make way are turned into tasks,
 * stale head tasks are dropped, guard_return counts the time away from the post or leader, and
 * last come the idle moves. Most decisions end as a task pushed on the unit's list, while some
 * start an action directly, so ai_step looks at tasks and action again after the calls that may
 * change them. guard_count carries the waiting time from one call to the next. install_unit_ai has
 * to run before the action choice and the journeys can reach this code.
 */
#include "sim/unit_ai.hpp"

#include <array>
#include <string_view>

#include "base/random_streams.hpp"
#include "sim/action_choice.hpp"
#include "sim/action_ticks.hpp"
#include "sim/animal_behaviour.hpp"
#include "sim/cargo_drops.hpp"
#include "sim/clear_way.hpp"
#include "sim/journeys.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/unit_actions.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

constexpr int ai_stream = 6;

int32_t rnd(int32_t n) { return random_stream(ai_stream, n); }

uint8_t head_letter(pjednotka u) { return u->tasks ? u->tasks->letter : 0; }

// A task the AI gives: it keeps the plan flag of the orders the unit has.
ttasknode* push_ai_task(pjednotka u, uint8_t letter) {
    ttasknode* t = push_task(u, u->tasks ? u->plan_flag : 0);
    t->letter = letter;
    return t;
}

// Reaction letters by class type 1..8 ('<' has no reaction).
constexpr std::array<std::string_view, 9> reaction_letters = {"", "Ah", "ohAC<", "rAh", "lAh", "A", "ACoh<", "", ""};

template <typename Match>
pjednotka find_around(pjednotka u, int32_t reach, Match match) {
    // Looks only at the six hexes straight out at exactly this reach. The loop runs on after a
    // match, so a later direction replaces an earlier one.
    pjednotka found = nullptr;
    for (size_t d = 0; d < 6; ++d) {
        const pjednotka o = unit_on_hex(u->x + reach * hex_dx[d], u->y + reach * hex_dy[d]);
        if (o && o != u && match(o)) found = o;
    }
    return found;
}

// People look next to them; the seven- and ten-hex vehicles two and three hexes out.
int32_t cargo_reach(pjednotka u) {
    if (!is_vehicle(u)) return 1;
    return u->footprint_kind == 3 ? 2 : u->footprint_kind == 4 ? 3 : 1;
}

// True means a reaction has begun and person_reactions must stop; false lets it try the next
// letter. The attack comes before the test for sitting inside, so a person in a vehicle can still
// attack but does none of the work below.
bool react_with(pjednotka p, char letter) {
    if (letter == 'A') {
        if (!p->attack_target) return false;
        start_attack(p, p->attack_target);
        return true;
    }
    if (p->inside) return false;
    switch (letter) {
        case 'C':
            // Empty hands look for a crate, full hands for a depot. Only the one crate the finder
            // returns is judged; if it is refused, no other neighbour is tried in this pass.
            if (p->cargo_kind < 1) {
                const pjednotka crate = find_adjacent_crate(p);
                if (!crate || crate->crate_type == 4 || crate->action == p->id) return false;
                ttasknode* t = push_ai_task(p, 'C');
                t->x = crate->x;
                t->y = crate->y;
                return true;
            } else {
                const pjednotka depot = find_adjacent_depot(p);
                if (!depot) return false;
                deliver_cargo(p, depot);
                return true;
            }
        case 'h':
            if (const pjednotka b = find_adjacent_unfinished_building(p)) {
                start_help_build(p, b);
                return true;
            }
            return false;
        case 'l':
            if (const pjednotka patient = find_adjacent_patient(p)) {
                start_heal(p, patient);
                return true;
            }
            return false;
        case 'o':
            if (const pjednotka b = find_adjacent_building_to_repair(p)) {
                start_repair_building(p, b);
                return true;
            }
            return false;
        case 'r':
            if (const pjednotka v = find_adjacent_damaged_vehicle(p)) {
                start_repair_vehicle(p, v);
                return true;
            }
            return false;
        default: return false;
    }
}

// The followed unit of a unit in follow mode; an id outside the unit table names nobody.
pjednotka followed_unit(pjednotka u) { return u->mode_y >= 1 && u->mode_y <= max_units ? unit_by_id(u->mode_y) : nullptr; }

// A task of the list that already takes the unit where the homesickness would send it: to the
// leader (that letter, that target) or to the post (a move there, whether still 'a' or turned
// into a seek '^' or a return '{' by the journey). While one is pending no second one is pushed:
// a guard kept busy by the jobs it finds on the way would otherwise gain a task every DELAY
// checks and never serve them.
bool has_pending_task(pjednotka u, uint8_t letter, pjednotka target) {
    // The whole list is searched, not just the head, because the pending task may wait below jobs
    // pushed later.
    for (const ttasknode* t = u->tasks; t; t = t->next) {
        if (t->letter == letter && t->target == target) return true;
    }
    return false;
}

bool has_pending_return(pjednotka u) {
    for (const ttasknode* t = u->tasks; t; t = t->next) {
        if ((t->letter == 'a' || t->letter == '^' || t->letter == '{') && !t->target && t->x == u->mode_x &&
            t->y == u->mode_y)
            return true;
    }
    return false;
}

void follow_leader(pjednotka u) {
    const pjednotka leader = followed_unit(u);
    if (!leader || !leader->placed || !is_person(u) || u->inside) return;
    // The count must exceed the delay: with a delay of 5, five calls return here and the sixth
    // acts. The count is cleared before the search for a pending task, so finding one costs
    // another full wait.
    if (++u->guard_count <= def_micrologic.homesickness.delay) return;
    u->guard_count = 0;
    const uint8_t letter = is_vehicle(leader) ? 'E' : is_building(leader) ? 'e' : 'M';
    if (has_pending_task(u, letter, leader)) return;
    ttasknode* t = push_ai_task(u, letter);
    t->target = leader;
    t->x = leader->x;
    t->y = leader->y;
}

void return_to_post(pjednotka u) {
    const auto& home = def_micrologic.homesickness;
    // Being near enough clears the count, so only an unbroken time away adds up to a return.
    if (hex_distance(u->x, u->y, u->mode_x, u->mode_y) <= home.distance) {
        u->guard_count = 0;
        return;
    }
    if (++u->guard_count <= home.delay) return;
    // Another guard holds a post within two hexes of ours and stands on our post: wait longer.
    const pjednotka other = unit_on_hex(u->mode_x, u->mode_y);
    if (other && other != u && other->unitmode && other->mode_x != -1 &&
        hex_distance(other->mode_x, other->mode_y, u->mode_x, u->mode_y) <= 2) {
        // Halving shortens the next wait instead of starting it over: with a delay of 10 the count
        // gets here at 11, drops to 5, and the post is tried again six checks later.
        u->guard_count /= 2;
        return;
    }
    u->guard_count = 0;
    if (has_pending_return(u)) return;
    ttasknode* t = push_ai_task(u, 'a');
    t->x = u->mode_x;
    t->y = u->mode_y;
}

// True for a unit whose head task is 'Q' but which is not at distance 4 from a target it can use
// now: the target is missing, at another distance, or in action 24. ai_step then lets it make way
// despite the task.
bool recycle_waits_elsewhere(pjednotka u) {
    const ttasknode* t = u->tasks;
    if (!t || t->letter != 'Q') return false;
    return !t->target || unit_distance(*u, *t->target) != 4 || t->target->action == 24;
}

// Gives the journey hook its one-argument form; a nil unit or an empty list does nothing.
void clear_site_of_head_task(pjednotka u) {
    if (u && u->tasks) clear_building_site(u, *u->tasks);
}

}  // namespace

pjednotka find_adjacent_patient(pjednotka u) {
    return find_around(u, 1, [u](pjednotka o) { return is_friendly_to(u, o) && is_healable(o); });
}

pjednotka find_adjacent_damaged_vehicle(pjednotka u) {
    return find_around(u, 1, [u](pjednotka o) { return is_friendly_to(u, o) && is_repairable_machine(o); });
}

pjednotka find_adjacent_building_to_repair(pjednotka u) {
    return find_around(u, 1, [u](pjednotka o) {
        return is_friendly_to(u, o) && is_ready_builder(u, o) && building_needs_engineer(o, u);
    });
}

pjednotka find_adjacent_unfinished_building(pjednotka u) {
    return find_around(u, 1, [u](pjednotka o) { return is_friendly_to(u, o) && is_under_construction(o); });
}

pjednotka find_adjacent_crate(pjednotka u) {
    return find_around(u, cargo_reach(u), [](pjednotka o) { return o->kind == kind_crate; });
}

pjednotka find_adjacent_depot(pjednotka u) {
    return find_around(u, cargo_reach(u), [u](pjednotka o) {
        return o->side == u->side && is_depot_building(o) && o != u->transport;
    });
}

void person_reactions(pjednotka p) {
    const uint8_t type = human_class_type(p);
    if (type >= reaction_letters.size()) return;
    // The order of letters is the order of preference, and the first that starts ends the pass.
    // For type 2, "ohAC<", a building to repair next to the person wins over an attack target.
    for (const char letter : reaction_letters[type]) {
        if (react_with(p, letter)) return;
    }
}

void cargo_bay_reactions(pjednotka v) {
    if (v->weapon != us_cargo_bay && v->weapon != ar_cargo_bay && v->weapon != ru_cargo_bay) return;
    // Below 100 in cargo[0] the vehicle only looks for crates, and from 100 on only for a depot,
    // so a partly filled one does not deliver by itself.
    if (v->cargo[0] < 100) {
        if (const pjednotka crate = find_adjacent_crate(v)) {
            ttasknode* t = push_ai_task(v, 'C');
            t->x = crate->x;
            t->y = crate->y;
        }
        return;
    }
    const pjednotka depot = find_adjacent_depot(v);
    // A depot always belongs to a base; one that does not has nowhere to put the load.
    if (depot && depot->action != v->id && depot->base != 0) drop_vehicle_cargo(v, depot);
}

void class_reactions(pjednotka u) {
    if (is_person(u)) {
        person_reactions(u);
    } else if (is_vehicle(u)) {
        cargo_bay_reactions(u);
    }
}

void idle_reaction(pjednotka u) {
    if (!u || is_building(u)) return;
    if (is_person(u) && u->class_ == class_baggie) {
        baggie_flee(u);
        return;
    }
    // Units in unit mode count as free too when they are people inside something or when
    // keeps_healer holds; they get the class reactions instead of the '~' task.
    const bool free = !u->unitmode || (is_person(u) && u->inside) || keeps_healer(u);
    if (!free) {
        // A progress of 0 passes as well, so the look happens at 0, 20, 40 and so on. The test for
        // tasks matters because ai_step also calls this with a '4' task at the head.
        if (u->action_progress % 20 == 0 && !u->tasks && !has_time_lapser(u) && !is_wild_creature(u)) push_ai_task(u, '~');
    } else if (u->action_progress % 15 == 0) {
        class_reactions(u);
    }
}

void guard_return(pjednotka u) {
    // Time away counts only in unit mode, without planned orders and in actions 0 to 8; anything
    // else clears the count and the wait starts afresh.
    if (!u->unitmode || (u->tasks && u->plan_flag) || u->action >= 9) {
        u->guard_count = 0;
        return;
    }
    // A mode_x of -1 marks follow mode, where mode_y holds a unit id; otherwise the two are the
    // coordinates of the post.
    if (u->mode_x == -1) {
        follow_leader(u);
    } else {
        return_to_post(u);
    }
}

void wander_near_guard(pjednotka p) {
    std::array<int32_t, 6> w{};
    int32_t sum = 0;
    for (size_t d = 0; d < 6; ++d) {
        // Nearer neighbours weigh more. On the post each of the six weighs 64; one hex away the
        // weights are 128 for the post, 64 twice and 32 three times, 352 together, so the step
        // back has 128 chances in 352.
        w[d] = guard_weight(hex_distance(p->x + hex_dx[d], p->y + hex_dy[d], p->mode_x, p->mode_y));
        sum += w[d];
    }
    // With each neighbour 8 or more hexes from the post there is nothing to choose from; leaving
    // here also saves the draw.
    if (sum == 0) return;
    int32_t r = rnd(sum);
    size_t d = 0;
    while (d < 5 && r >= w[d]) r -= w[d++];
    p->action = static_cast<int32_t>(d) + 1;
    start_step(p);
    // Makes the stroll half as long again, 10 becoming 15; it works on the duration the step
    // already has, so it must follow start_step.
    p->action_duration = p->action_duration * 3 / 2;
}

void person_idle(pjednotka p) {
    if (p->crawl || keeps_healer(p)) return;
    switch (p->class_) {
        case class_apeman: apeman_idle(p); return;
        case class_tiger: tiger_idle(p, tiger_idle_chance, false); return;
        case class_phororhacos: phororhacos_idle(p); return;
        case class_frog: frog_idle(p); return;
        case class_fish: fish_idle(p); return;
        case class_21_creature: class21_idle(p, 10, false); return;
        default: break;
    }
    // A person in unit mode who misses the first 20 in 1000 still draws for the second branch. The
    // number of draws taken from the stream thus depends on mode and health.
    if (p->unitmode && p->hp > hranice_zraneni && rnd(1000) < 20) {
        wander_near_guard(p);
    } else if (rnd(1000) < 20) {
        p->action = rnd(2) == 0 ? 7 : 8;
        start_step(p);
        // Set after start_step so that these values are the ones that stand.
        p->action_duration = 3;
        p->action_progress = 0;
    }
}

void ai_step(pjednotka u) {
    if (!u) return;
    if (!u->tasks) {
        idle_reaction(u);
        if (u->tasks || u->action != 0) return;
    }
    const bool inside_person = is_person(u) && u->inside;
    // A request to make way goes before the unit's own idle work, but it interrupts only an empty
    // list, a '4' task or a waiting 'Q' task.
    if (u->serve_for && !inside_person && (!u->tasks || head_letter(u) == '4' || recycle_waits_elsewhere(u))) {
        push_ai_task(u, '>');
        return;
    }
    if (head_letter(u) == '4') {
        idle_reaction(u);
        // A second node behind or before the '4', or an action begun, ends the step; a lone '4'
        // goes on to the guard check.
        if (u->tasks->next || u->action != 0) return;
    }
    // The request this task served is gone or has no owner. It is released before its node is
    // removed.
    if (head_letter(u) == '>' && (!u->serve_for || !u->serve_for->owner)) {
        release_request(u);
        remove_task_node(u, u->tasks);
        u->plan = 0;
    }
    // The list is tested again because the block above may have emptied it. A task aimed at the
    // unit itself is dropped.
    if (u->tasks && u->tasks->target == u) {
        remove_task_node(u, u->tasks);
        u->plan = 0;
    }
    guard_return(u);
    // Spreads the idle moves over four ticks by id: unit 7 gets its turn on ticks 3, 7, 11. Adding
    // 4 before the second remainder keeps negative numbers within 0..3.
    if (u->tasks || ((game_tick % 4 + 4) % 4) != ((u->id % 4 + 4) % 4)) return;
    if (is_person(u) && !u->inside) {
        person_idle(u);
    } else if (is_mastodont(u)) {
        mastodont_idle(u);
    } else if (is_vehicle(u) && u->move_class == 7 && u->arrival_tick > 250) {
        begin_action(u, 13, 0, 20);  // the engine stops
    }
}

void install_unit_ai() {
    action_choice_hooks.ai_step = ai_step;
    action_choice_hooks.clear_entrances = clear_entrances;
    journey_hooks.clear_path_ahead = clear_path_ahead;
    journey_hooks.clear_building_site = clear_site_of_head_task;
}

}  // namespace vnta
