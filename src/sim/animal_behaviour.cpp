/*
 * Decides what animals do, both in reaction to units around them and when idle. On every tenth
 * tick a step function gathers the nearby units, sums up how threatening or attractive they are,
 * and turns the result into a state such as fleeing, attacking or being tamed, for which it pushes
 * tasks. For apemen, mastodonts and tigers the same pass moves the taming progress, which in the
 * end binds the animal to its tamer or the tamer's side. The list of nearby units is shared by all
 * animals, so it must be filled for an animal before its survey or flight reads it. The idle
 * functions work apart from this and roll dice for animations, turns and single steps.
 */
#include "sim/animal_behaviour.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/random_streams.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/action_ticks.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "sim/grass.hpp"
#include "world/move_costs.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_placement.hpp"
#include "world/def_techs.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// Entries from nearby_count on are left over from earlier surveys and must not be read. flee_hex
// uses the list that the survey of the same animal has just filled.
std::array<pjednotka, nearby_limit> nearby_units{};
int32_t nearby_count = 0;

namespace {

constexpr int animal_stream = 6;
constexpr int approach_stream = 16;
constexpr int32_t text_tamed = 461;
constexpr int32_t text_tamed_log = 386;
constexpr uint8_t log_kind_tamed = 12;
constexpr int32_t upgrade_taming = 42;
constexpr int32_t terrain_water = 4;
constexpr int32_t terrain_home_water = 5;

int32_t rnd(int32_t n) { return random_stream(animal_stream, n); }

// Also takes negative directions: -1 gives 5, as the plain remainder would be -1.
int32_t wrap6(int32_t d) { return ((d % 6) + 6) % 6; }

uint8_t head_letter(pjednotka u) { return u && u->tasks ? u->tasks->letter : 0; }

// The id spreads the surveys over the ticks: unit 3 looks around on ticks 7, 17 and 27.
bool survey_tick(pjednotka u) { return (game_tick + u->id) % 10 == 0; }

// num / den rounded to the nearest integer, a half to the even neighbour (den > 0).
int32_t div_round_even(int64_t num, int64_t den) {
    int64_t q = num / den;
    int64_t r = num % den;
    // Turns the truncated quotient into a floor, so that the rest is never negative: -5 / 2
    // becomes -3 with rest 1.
    if (r < 0) {
        r += den;
        --q;
    }
    // On an exact half only an odd quotient goes up: 5 / 2 stays 2, 7 / 2 becomes 4, and -5 / 2
    // goes from -3 to -2.
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
    return static_cast<int32_t>(q);
}

int32_t round_factor(int32_t weight, double factor) {
    return static_cast<int32_t>(std::nearbyint(static_cast<long double>(weight) * static_cast<long double>(factor)));
}

pjednotka last_attacker(pjednotka u) { return u->hit_info[0] > 0 ? unit_by_id(u->hit_info[0]) : nullptr; }
void forget_attacker(pjednotka u) { u->hit_info[0] = -1; }
// Tests the stored id only, so it does not tell whether the attacker still exists; last_attacker
// looks the unit up.
bool was_hit(pjednotka u) { return u->hit_info[0] > 0; }

// Tasks of a unit with plan_flag set are left alone.
void free_unplanned_tasks(pjednotka u) {
    if (u->tasks && !u->plan_flag) free_unit_tasks(u);
}

int32_t terrain_kind(int32_t col, int32_t row) {
    // Off the map the kind is -1, which no terrain test matches, so callers may pass any hex.
    return hex_outside_map(col, row) ? -1 : hex_rows[row][col].ground_type;
}

bool water_kind(int32_t kind) { return kind == terrain_water || kind == terrain_home_water; }

void set_guard_here(pjednotka u) {
    u->mode_x = u->x;
    u->mode_y = u->y;
}

void set_follow(pjednotka u, pjednotka leader) {
    u->unitmode = 1;
    // The -1 marks mode_y as a unit id instead of a row. tamed_tiger_step checks for this pair to
    // see whether it still follows.
    u->mode_x = -1;
    u->mode_y = leader->id;
}

// Action 11 with anim_state k for Random(m) + its table duration.
void start_animation(pjednotka u, int32_t k, int32_t m) {
    u->anim_state = k;
    begin_action(u, 11, 0, rnd(m) + anim_11_durations[static_cast<size_t>(k)]);
}

// The step code of a move relative to the facing: one- and two-hex units take the absolute
// direction + 1, the bigger footprints the relative code (1..3 forward, 4..6 backward).
int32_t step_code(pjednotka u, int32_t turn) {
    // A small unit facing 4 that turns by 1 gets 5 + 1 = 6. A bigger one gets code 3 for the same
    // turn whatever its facing.
    if (u->footprint_kind == 1 || u->footprint_kind == 2) return wrap6(u->dir + turn) + 1;
    switch (wrap6(turn)) {
        case 5: return 1;
        case 0: return 2;
        case 1: return 3;
        case 2: return 4;
        case 3: return 5;
        default: return 6;
    }
}

// A step set up with the unit taken off its hexes; true when it started, then it lasts
// `duration` ticks.
bool idle_step(pjednotka u, int32_t turn, int32_t duration, int32_t progress = 0) {
    // The unit is taken off its hexes first, so that its own body does not block the step, and is
    // put back whether or not the step starts.
    vacate_hexes_at_position(u, false);
    u->action = step_code(u, turn);
    start_step(u);
    Place_unit(u, false);
    // start_step can replace the action. A code still between 1 and 6 means that the step was
    // accepted, and only then are its duration and progress overwritten.
    const bool started = u->action >= 1 && u->action <= 6;
    if (started) {
        u->action_duration = duration;
        u->action_progress = progress;
    }
    return started;
}

void idle_turn(pjednotka u, int32_t duration) {
    u->action = rnd(2) == 0 ? 7 : 8;
    start_step(u);
    u->action_duration = duration;
    u->action_progress = 0;
}

void ahead_hex(pjednotka u, int32_t steps, int32_t& col, int32_t& row) {
    // The result may lie off the map.
    col = u->x + steps * hex_dx[u->dir % 6];
    row = u->y + steps * hex_dy[u->dir % 6];
}

// The common end of a taming: values recomputed and back on the map, tasks gone.
void rejoin_map(pjednotka animal) {
    // Expects the animal's hexes to be vacated already, before its side was changed.
    recolor_unit_palettes(animal);
    update_unit_stats(animal);
    occupy_unit_hexes(animal, true);
    free_unit_tasks(animal);
    units_changed = true;
}

// The result of one look around, built anew for each survey. The assess functions add one unit at
// a time.
struct tsurvey {
    // Can fall below 0, since a tamer at work subtracts from it.
    int32_t fear = 0;
    int32_t attraction = 0;
    // The unit the animal will attack, or an apeman will approach.
    pjednotka focus = nullptr;
    // The first unit found in action 35; without one no taming can finish.
    pjednotka tamer = nullptr;
};

// ---- Apeman ----

void apeman_assess(pjednotka apeman, pjednotka u, tsurvey& s) {
    const int32_t a = unit_distance(*apeman, *u);
    if (is_vehicle(u)) {
        // Vehicles and buildings frighten an apeman but return before the focus is set, so an
        // apeman never picks one as its target.
        if (!is_mastodont(u)) s.fear += nearness_weighted(a, 75);
        return;
    }
    if (is_building(u)) {
        s.fear += nearness_weighted(a, 50);
        return;
    }
    if (!is_person(u)) return;
    bool focus = true;
    switch (human_class_type(u)) {
        case classtype_soldier:
            if (!u->crawl) s.fear += nearness_weighted(a, 25);
            break;
        case classtype_engineer:
        case classtype_mechanic: s.fear += nearness_weighted(a, 10); break;
        case classtype_scientist: {
            const double f = skill4_level_factor(u);
            // At a skill factor of 1 a scientist with head task 'T' adds 10 to the attraction and
            // takes 15 off the fear. One that attacks frightens like a standing soldier.
            if (head_letter(u) == 'T') {
                s.attraction += round_factor(10, f);
                s.fear += round_factor(-15, f);
            } else if (head_letter(u) == 'A') {
                s.fear += nearness_weighted(a, 25);
            }
            break;
        }
        case classtype_apeman:
            // The mood of other apemen carries over: states 1 and 3, fleeing and attacking, make
            // taming harder, states 0 and 2 make it easier. An apeman never becomes the focus.
            focus = false;
            if (u->hp < hranice_umirani) {
                s.fear += 50;
            } else {
                switch (u->apeman_state) {
                    case 0: s.fear -= 10; break;
                    case 1: s.attraction -= 10; break;
                    case 2: s.attraction += 10; break;
                    case 3: s.attraction -= 20; break;
                    default: break;
                }
            }
            break;
        default: focus = false; break;
    }
    if (!focus) return;
    // The list is in the order of the ids, so the focus is the fitting unit with the lowest id,
    // not the nearest.
    if (!s.focus) s.focus = u;
    if (!s.tamer && u->action == 35) s.tamer = u;
}

void apeman_joins(pjednotka apeman, pjednotka tamer) {
    // The hexes are given up under the old side and taken again by rejoin_map under the new one.
    vacate_unit_hexes(apeman, true);
    set_unit_side(apeman, tamer->side);
    set_follow(apeman, tamer);
    apeman->state = 3;
    apeman->tamer = tamer;
    rejoin_map(apeman);
    show_side_text_message(apeman->side, text_tamed, 3000, 0);
    raise_event_2(zuve_event::ApemanTamed, apeman->id, tamer->id);
    say(2, tamer, 4, 0, 0);
    clear_unit_presets(apeman);
    add_statistics_event(stat_creature_tamed, tamer->side, 0);
    add_person_dialog_line(apeman, text_tamed_log, log_kind_tamed);
    gain_taming_experience(tamer, 1000);
    set_unit_timestamp(apeman);
}

// ---- Mastodont and tiger ----

// The focus prefers persons; units of the animal's own side are not weighed.
void note_focus(tsurvey& s, pjednotka u) {
    // The first person found stays the focus; anything else gives way to a person.
    if (!s.focus || (is_person(u) && !is_person(s.focus))) s.focus = u;
}

void mastodont_assess(pjednotka m, pjednotka u, tsurvey& s) {
    if (u->side == m->side) return;
    if (is_person(u)) {
        switch (human_class_type(u)) {
            case classtype_soldier: s.fear += 15; break;
            case classtype_engineer:
            case classtype_mechanic:
            case classtype_scientist: s.fear += 10; break;
            case classtype_noble:
                // The noble must be taming this very mastodont. At a skill factor of 1.5 the fear
                // drops by 60, enough to outweigh four soldiers.
                if (u->action == 35 && u->action_ref == m) {
                    s.fear -= round_factor(40, skill4_level_factor(u));
                } else if (head_letter(u) == 'A') {
                    s.fear += 15;
                }
                break;
            default: break;
        }
        if (!s.tamer && u->action == 35 && u->action_ref == m) s.tamer = u;
    } else if (is_vehicle(u)) {
        if (!is_mastodont(u)) s.fear += 50;
    } else if (is_building(u)) {
        s.fear += 20;
    } else {
        return;
    }
    note_focus(s, u);
}

void tiger_assess(pjednotka tiger, pjednotka u, tsurvey& s) {
    const int32_t a = unit_distance(*tiger, *u);
    // Keeps 10 - a between 1 and 9, so the inner division below never divides by 0 and never
    // yields 0.
    if (a < 1 || a > 9) return;
    int32_t c = 0;
    if (is_person(u)) {
        switch (human_class_type(u)) {
            case classtype_engineer:
            case classtype_mechanic:
            case classtype_scientist:
            case classtype_apeman: c = 100; break;
            case classtype_soldier: c = 150; break;
            case classtype_noble:
                if (head_letter(u) == 'A') c = 150;
                if (u->action == 35 && u->action_ref == tiger) s.fear -= round_factor(40, skill4_level_factor(u));
                break;
            default: break;
        }
        if (!s.tamer && u->action == 35) s.tamer = u;
    } else if (is_vehicle(u)) {
        if (!is_mastodont(u)) c = 400;
    } else if (is_building(u)) {
        c = 300;
    } else {
        return;
    }
    // All divisions drop the rest. A weight of 100 counts 100 / 10 = 10 at 1 hex, 100 / 18 = 5 at
    // 5 hexes and 100 / 90 = 1 at 9 hexes.
    s.fear += c / (90 / (10 - a));
    note_focus(s, u);
}

int32_t clamp_progress(int32_t p) { return p < 0 ? 0 : p; }

void flee(pjednotka animal) {
    int32_t col = 0, row = 0;
    // Relies on nearby_units holding the surroundings of this animal. The hex fled to also becomes
    // its mode position, so it does not return to the old one.
    flee_hex(animal, col, row);
    push_move_to(animal, col, row, true);
}

// An attacker that still exists becomes the focus; it is forgotten now and then.
bool take_attacker_as_focus(pjednotka u, int32_t chance_range, int32_t chance, tsurvey& s) {
    const pjednotka attacker = last_attacker(u);
    // The dice are rolled only if there is an attacker, so an animal that was not hit makes no
    // draw here.
    if (!attacker || rnd(chance_range) >= chance) return false;
    s.focus = attacker;
    if (rnd(100) < 30) forget_attacker(u);
    return true;
}

}  // namespace

// Returns a reference to the stored number, so the step functions change the animal itself through
// it. A vehicle record keeps it in cargo, a person in apeman_values.
int32_t& tame_progress(pjednotka animal) { return is_vehicle(animal) ? animal->cargo[1] : animal->apeman_values[0]; }

int32_t nearness_weighted(int32_t hexes, int32_t weight) {
    if (hexes <= 4) return weight;
    if (hexes > 9) return 0;
    // Falls evenly from the full weight at 4 hexes to 0 at 9: a weight of 75 gives 60 at 5 hexes,
    // 45 at 6 and 15 at 8.
    return div_round_even(static_cast<int64_t>(weight) * (9 - hexes), 5);
}

void collect_nearby_units(pjednotka unit, int32_t r) {
    nearby_count = 0;
    // For r = 9 the limit is 9 * 86 + 43 = 817 in the units of hex_euclid_distance. find_tameable
    // uses the same formula, so a person and an animal look equally far.
    const int32_t limit = r * 86 + 43;
    // The ids are taken in rising order. When the list is full the search stops, so the highest
    // ids are left out, however near they are.
    for (int32_t id = 1; id <= jednotky_max_id && nearby_count < static_cast<int32_t>(nearby_limit); ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || u == unit || !u->placed) continue;
        if (hex_euclid_distance(u->x - unit->x, u->y - unit->y) < limit) nearby_units[static_cast<size_t>(nearby_count++)] = u;
    }
}

void flee_hex(pjednotka animal, int32_t& col, int32_t& row) {
    int64_t sx = 0, sy = 0;
    const bool mastodont = is_vehicle(animal);
    for (int32_t i = 0; i < nearby_count; ++i) {
        const pjednotka u = nearby_units[static_cast<size_t>(i)];
        const int32_t b = unit_distance(*animal, *u);
        const int64_t ox = u->x - animal->x, oy = u->y - animal->y;
        if (mastodont) {
            if (b >= 10) continue;
            // Both parts have the same factor, (10 - b) * 1.5: a vehicle at distance 4 and 2
            // columns to the right pushes the mastodont 2 * 9 = 18 to the left. Persons count
            // half, other mastodonts not at all.
            const int64_t dx = ox * (150 - 15 * b) / 10, dy = (10 - b) * oy * 15 / 10;
            if (is_person(u)) {
                sx -= dx / 2;
                sy -= dy / 2;
            } else if (is_vehicle(u) && !is_mastodont(u)) {
                sx -= dx;
                sy -= dy;
            }
            continue;
        }
        if (b >= 9) continue;
        // Here the factor is 9 - b, so the nearer unit pushes harder: at distance 3 an offset of 2
        // columns counts 12.
        const int64_t dx = ox * (90 - 10 * b) / 10, dy = oy * (9 - b);
        if (is_person(u) && human_class_type(u) == classtype_apeman && human_class_type(animal) == classtype_apeman) {
            // An apeman runs away from fleeing and attacking apemen but towards calm or nearly
            // tamed ones of side 0.
            if (u->apeman_state == 1 || u->apeman_state == 3) {
                sx -= dx;
                sy -= dy;
            } else if ((u->apeman_state == 0 || u->apeman_state == 2) && u->side == 0) {
                sx += dx;
                sy += dy;
            }
        } else if (is_person(u)) {
            sx -= dx / 2;
            sy -= dy / 2;
        } else if (is_vehicle(u) || is_building(u)) {
            sx -= dx;
            sy -= dy;
        }
    }
    // A sum reaching further than 8 hexes is scaled down to 8 along its larger component.
    const int64_t larger = std::max(std::llabs(sx), std::llabs(sy));
    if (larger > 8) {
        // The larger component is fixed before either is changed, which keeps the direction: (24,
        // -6) becomes (8, -2).
        sx = sx * 8 / larger;
        sy = sy * 8 / larger;
    }
    col = animal->x + static_cast<int32_t>(sx);
    row = animal->y + static_cast<int32_t>(sy);
    // The animal's own hexes are vacated during the test, so that it does not count as an obstacle
    // to itself.
    vacate_unit_hexes(animal, false);
    if (hex_outside_map(col, row) || hex_move_cost(col, row, 6) < 1) {
        // A hex that cannot be entered is shifted once by up to 12 each way. The new hex is not
        // tested again, just clamped to the map at the end.
        col += rnd(25) - 12;
        row += rnd(25) - 12;
    }
    occupy_unit_hexes(animal, false);
    clamp_hex_to_map(col, row);
}

void apeman_step(pjednotka a) {
    if (a->tasks && a->plan_flag) return;
    // Counts on every tick, while the part after survey_tick runs on every tenth.
    ++a->task_delay;
    // Pushing a move or an attack sets the delay back to 0, so this drops a task that has lasted
    // more than 104 ticks. A task '>' may last longer.
    if (a->tasks && a->tasks->letter != '>' && a->task_delay > 104) {
        free_unit_tasks(a);
        a->task_delay = 0;
        a->apeman_state = 0;
    }
    if (!survey_tick(a)) return;
    tsurvey s;
    collect_nearby_units(a, 9);
    for (int32_t i = 0; i < nearby_count; ++i) apeman_assess(a, nearby_units[static_cast<size_t>(i)], s);
    int32_t& progress = tame_progress(a);
    const int32_t mf = fear_memory(a), ma = attraction_memory(a);
    int32_t f = s.fear, at = s.attraction;
    // Progress in taming dulls new fear. With 15000 done the fear is lowered by 15000 * 50 / 30000
    // = 25 for this test: a rise from 10 to 40 counts as 15, and at an aggressivity of 20 the old
    // 10 is kept. A stronger rise takes full effect at once.
    if (mf < f && f - progress * 50 / 30000 <= a->aggressivity) {
        f = mf;
    } else if (f < mf) {
        // Fear fades slowly, by a tenth of the difference and 1 more: from 60 towards 10 it goes
        // to 60 - 1 - 5 = 54. The extra 1 keeps it moving when the tenth is rounded down to 0.
        f = mf - 1 - (mf - f) * 10 / 100;
    }
    if (ma < at) {
        // Attraction eases in both directions: from 20 towards 60 it goes to 20 + 1 + 4 = 25.
        at = ma + 1 + (at - ma) * 10 / 100;
    } else if (at < ma) {
        at = ma - 1 - (ma - at) * 10 / 100;
    }
    const int32_t aggr = a->aggressivity;
    uint8_t state = 0;
    // Aggressivity is the threshold for both values: the fear must not exceed it and the
    // attraction must reach it. Being tamed is tested before flight and attack.
    if (s.tamer && f <= aggr && at >= aggr) {
        state = 2;
    } else if (s.focus && f != 0 && f > aggr) {
        state = 1;
    } else if (s.focus && at < aggr && f < aggr && rnd(100) < aggr + 50 - f - at) {
        // The calmer and less attracted the apeman, the likelier the attack: with aggressivity 30,
        // fear 10 and attraction 20 the roll must be below 50.
        state = 3;
    }
    // Tasks pushed for the previous state would contradict the new one, so they go first; the
    // block below then finds no tasks and can push its own.
    if (a->tasks && !a->plan_flag && state != a->apeman_state) free_unit_tasks(a);
    if (!a->tasks) {
        if (state == 1) {
            flee(a);
        } else if (state == 2) {
            apeman_approach(a, s.focus);
        } else if (state == 3) {
            push_attack_task(a, s.focus, 0);
        }
    }
    a->apeman_state = state;
    switch (state) {
        case 0: progress -= 200; break;
        case 2:
            // An upgrade the side has not defined divides by 1.
            progress += s.tamer ? (at - f) * 2000 / upgrade_divisor(upgrade_value(upgrade_taming, s.tamer->side)) : -200;
            break;
        default: progress -= 500; break;
    }
    progress = clamp_progress(progress);
    // Clamping first means a setback stops at 0 and leaves no debt to work off.
    if (progress > tame_complete && s.tamer) apeman_joins(a, s.tamer);
    // The eased values are stored, not the raw sums, so the next survey goes on from them.
    fear_memory(a) = f;
    attraction_memory(a) = at;
}

void apeman_approach(pjednotka a, pjednotka u) {
    const bool keen = random_stream(approach_stream, 100) <= 9;
    // Moves when the draw says so, or when more than 70 ticks have gone by since the last task.
    // Together with the reset at the end this keeps the apeman from moving on each survey.
    if (!u || (!keen && a->task_delay <= 70)) return;
    const int32_t d = unit_distance(*a, *u);
    // The distance it wants to keep shrinks with the taming: 9 hexes at progress 0, 20000 * 9 /
    // 30000 = 6 at 10000, and 0 at 30000.
    const int32_t w = (30000 - tame_progress(a)) * 9 / 30000;
    if (d == w) return;
    const int32_t e = std::abs(d - w) + 1;
    int32_t sx = (u->x > a->x) - (u->x < a->x), sy = (u->y > a->y) - (u->y < a->y);
    // Closer than wanted, so the signs are turned round and it backs off.
    if (d < w) {
        sx = -sx;
        sy = -sy;
    }
    const int32_t col = a->x + sx * random_stream(approach_stream, e);
    const int32_t row = a->y + sy * random_stream(approach_stream, e);
    push_move_to(a, col, row, false);
    a->task_delay = 0;
}

void mastodont_step(pjednotka m) {
    if ((m->tasks && m->plan_flag) || !survey_tick(m)) return;
    tsurvey s;
    collect_nearby_units(m, 9);
    for (int32_t i = 0; i < nearby_count; ++i) mastodont_assess(m, nearby_units[static_cast<size_t>(i)], s);
    const int32_t fear = s.fear;
    int32_t state = 0;
    // One soldier adds 15 and is still tolerated; any second unit that adds fear drives a
    // mastodont of side 0 away. One that belongs to another side flees only on some of the
    // surveys.
    if (fear >= 16 && (m->side == 0 || rnd(100) < 20)) {
        state = 1;
    } else if (s.tamer && !m->tasks) {
        state = 2;
    } else if (rnd(50000) < 660 && s.focus) {
        state = 3;
    } else if (take_attacker_as_focus(m, 5000, 660, s)) {
        state = 3;
    }
    // Both ways into state 3 guarantee a focus, so it can be read here. A focus of the mastodont's
    // own side, such as an attacker from it, is not attacked.
    if (state == 3 && s.focus->side == m->side) state = 0;
    int32_t& progress = tame_progress(m);
    switch (state) {
        case 0:
            progress -= 400;
            if (rnd(1000) < 30) free_unplanned_tasks(m);
            break;
        case 1:
            progress -= 400;
            free_unit_tasks(m);
            flee(m);
            break;
        case 2:
            turn_to_unit(m, s.tamer, 40);
            // The calmer the animal, the faster it is tamed: fear 5 adds 100 per survey, fear -25
            // adds 400.
            progress += (15 - fear) * 1000 / 100;
            m->cargo[0] = 1;
            break;
        default:
            progress -= 400;
            free_unit_tasks(m);
            push_attack_task(m, s.focus, 0);
            break;
    }
    progress = clamp_progress(progress);
    if (progress <= tame_complete || !s.tamer) return;
    const pjednotka tamer = s.tamer;
    progress = 0;
    m->cargo[0] = 0;
    vacate_unit_hexes(m, true);
    set_unit_side(m, tamer->side);
    m->unitmode = 1;
    // A tamed mastodont guards the place where it stands, whereas apemen and tigers follow their
    // tamer.
    set_guard_here(m);
    m->state = 3;
    rejoin_map(m);
    show_side_text_message(m->side, text_tamed, 3000, 0);
    raise_event_2(zuve_event::MastodonTamed, m->id, tamer->id);
    clear_unit_presets(m);
    say(2, tamer, 6, 0, 0);
    start_anim_11(m);
}

void tiger_step(pjednotka t) {
    if (!survey_tick(t)) return;
    // Once there is a tamer the tiger no longer weighs its surroundings but acts by its leader.
    if (t->tamer) {
        tamed_tiger_step(t);
        return;
    }
    if (t->tasks && t->plan_flag) return;
    tsurvey s;
    collect_nearby_units(t, 9);
    for (int32_t i = 0; i < nearby_count; ++i) tiger_assess(t, nearby_units[static_cast<size_t>(i)], s);
    const int32_t threat = s.fear;
    const int32_t aggr = t->aggressivity;
    int32_t state = 0;
    if (aggr < threat) {
        // Action 35 alone is not enough: the tamer must be working on this tiger, and the tiger
        // must have no tasks.
        state = 1;
    } else if (s.tamer && s.tamer->action_ref == t && !t->tasks) {
        state = 2;
    } else {
        // With aggressivity 30 the value is 810. Against a range of 40000 an attack out of nothing
        // is rare, while the range of 1000 for an attacker makes a tiger that was hit strike back
        // on most surveys.
        const int32_t v = (aggr + 51) * 10;
        if (rnd(40000) < v) {
            // If the roll succeeds but the focus is missing, of its own side or a building, the
            // tiger stays in state 0.
            state = s.focus && s.focus->side != t->side && !is_building(s.focus) ? 3 : 0;
        } else if (take_attacker_as_focus(t, 1000, v, s)) {
            state = 3;
        }
    }
    int32_t& progress = tame_progress(t);
    switch (state) {
        case 0:
            progress -= 400;
            if (rnd(1000) < 30) {
                forget_attacker(t);
                free_unplanned_tasks(t);
            }
            break;
        case 1:
            progress -= 400;
            free_unit_tasks(t);
            flee(t);
            break;
        case 2:
            turn_to_unit(t, s.tamer, 30);
            // State 1 has taken the cases with a threat above the aggressivity, so this never
            // subtracts: aggressivity 30 and threat 10 add 20 * 1500 / 100 = 300.
            progress += (aggr - threat) * 1500 / 100;
            break;
        default:
            progress -= 400;
            free_unit_tasks(t);
            push_attack_task(t, s.focus, 0);
            break;
    }
    progress = clamp_progress(progress);
    if (progress <= tame_complete || !s.tamer) return;
    const pjednotka tamer = s.tamer;
    progress = 0;
    // Setting the tamer is what moves the tiger over to tamed_tiger_step. Its side is not changed
    // here, unlike that of the other two animals.
    t->tamer = tamer;
    free_unit_tasks(t);
    vacate_unit_hexes(t, true);
    set_follow(t, tamer);
    t->state = 3;
    update_unit_stats(t);
    occupy_unit_hexes(t, true);
    recolor_unit_palettes(t);
    show_side_text_message(tamer->side, text_tamed, 3000, 0);
    raise_event_2(zuve_event::TigerTamed, t->id, tamer->id);
    say(2, tamer, 5, 0, 0);
}

void tamed_tiger_step(pjednotka t) {
    const pjednotka leader = t->tamer;
    if (!leader) return;
    const int32_t d = unit_distance(*t, *leader);
    // The tiger breaks off its own attack when the leader is more than 12 hexes away, or more than
    // 7 if the leader has no tasks.
    if (head_letter(t) == 'A' && (d > 12 || (d > 7 && !leader->tasks))) {
        free_unit_tasks(t);
        push_follow_move(t, leader);
    } else if (d == 1 && head_letter(t) == 'M' && t->tasks->target == leader && !t->plan_flag) {
        remove_task_node(t, t->tasks);
    }
    if (t->mode_x != -1 || t->mode_y != leader->id) set_follow(t, leader);
    pjednotka prey = nullptr;
    // The leader's attack order goes before the target it is shooting at.
    if (head_letter(leader) == 'A' && leader->tasks->target) {
        prey = leader->tasks->target;
    } else if (leader->attack_target) {
        prey = leader->attack_target;
    }
    if (prey) {
        // Done on every survey, so the tiger changes its target when the leader does. Planned
        // tasks stay and keep it from joining in.
        free_unplanned_tasks(t);
        if (!t->tasks) push_attack_task(t, prey, 1);
        return;
    }
    const pjednotka leaders_attacker = last_attacker(leader);
    if (leaders_attacker && leaders_attacker->side != leader->side) {
        // Only the head task is removed. If another follows, no attack is pushed.
        if (t->tasks && t->tasks->letter != 'A') remove_task_node(t, t->tasks);
        if (!t->tasks) push_attack_task(t, leaders_attacker, 1);
        // Forgetting the attacker makes one hit on the leader call the tiger once and not again on
        // each survey.
        forget_attacker(leader);
        return;
    }
    const pjednotka own_attacker = last_attacker(t);
    if (!t->tasks && own_attacker && own_attacker->side != leader->side) {
        push_attack_task(t, own_attacker, 1);
        forget_attacker(t);
    }
}

void phororhacos_step(pjednotka bird) {
    if (!survey_tick(bird)) return;
    collect_nearby_units(bird, 7);
    int32_t threat = 0;
    for (int32_t i = 0; i < nearby_count; ++i) {
        const pjednotka u = nearby_units[static_cast<size_t>(i)];
        if (is_person(u)) {
            // Other birds of this kind count only when they were hit, so an attack on one alarms
            // its neighbours.
            if (!is_phororhacos(u) || was_hit(u)) threat += 20;
        } else if (is_vehicle(u) && u->side != 0 && u->driver) {
            threat += 50;
        }
    }
    // The threat must exceed the aggressivity in either case. A bird that was hit then flees at
    // once, another only if the roll succeeds: with aggressivity 20 below 710 of 3000.
    if (bird->aggressivity < threat && (rnd(3000) < bird->aggressivity * 10 + 510 || was_hit(bird))) {
        if (bird->tasks && bird->plan_flag) return;
        free_unit_tasks(bird);
        flee(bird);
    } else if (rnd(1000) < 30) {
        free_unplanned_tasks(bird);
        forget_attacker(bird);
    }
}

void nature_unit_step(pjednotka u) {
    if (!u || u->nation != 0) return;
    if (is_person(u)) {
        // An apeman taken over by a side other than 0 no longer comes here, nor does a mastodont
        // with a driver. A tamed tiger still does, as tiger_step also guides it.
        if (u->class_ == class_apeman && u->side == 0) {
            apeman_step(u);
        } else if (u->class_ == class_tiger) {
            tiger_step(u);
        } else if (u->class_ == class_phororhacos) {
            phororhacos_step(u);
        }
    } else if (is_mastodont(u) && !u->driver) {
        mastodont_step(u);
    }
}

void baggie_flee(pjednotka baggie) {
    // An amount of 0 means not alarmed.
    if (baggie->amount == 0) return;
    std::array<int64_t, 6> score{};
    // The random start decides between directions that are about equally good, so the flight is
    // not the same each time.
    for (int64_t& s : score) s = rnd(3000);
    for (int32_t radius = 1; radius <= 10; ++radius) {
        // The ring starts `radius` hexes out in direction 4 and walks directions 0..5.
        int32_t x = baggie->x + radius * hex_dx[4], y = baggie->y + radius * hex_dy[4];
        for (size_t side = 0; side < 6; ++side) {
            for (int32_t k = 0; k < radius; ++k) {
                if (!hex_outside_map(x, y)) {
                    const pjednotka u = hex_rows[y][x].occupant;
                    if (u && u->hp > hranice_umirani && u->side != baggie->side) {
                        for (size_t s = 0; s < 6; ++s) {
                            // The nearer an enemy is to the neighbouring hex in direction s, the
                            // more that direction costs: 8000 at distance 3. The farthest possible
                            // distance is 11, which gives 0, so no enemy lowers a score.
                            score[s] += 11000 - 1000 * hex_distance(x, y, baggie->x + hex_dx[s], baggie->y + hex_dy[s]);
                        }
                    } else if (u && u != baggie && is_baggie(u)) {
                        // The alarm spreads at half strength: an amount of 60 raises others nearby
                        // to at least 30. A higher amount of their own is kept.
                        u->amount = std::max(u->amount, baggie->amount / 2);
                    }
                }
                x += hex_dx[side];
                y += hex_dy[side];
            }
        }
    }
    size_t best = 0;
    for (size_t s = 1; s < 6; ++s) {
        // The lowest score wins; on a tie the lower direction is kept.
        if (score[s] < score[best]) best = s;
    }
    vacate_hexes_at_position(baggie, false);
    baggie->action = static_cast<int32_t>(best) + 1;
    start_step(baggie);
    Place_unit(baggie, false);
}

void apeman_idle(pjednotka a) {
    if (a->unitmode && rnd(1000) < 9) {
        if (rnd(5) <= 3) {
            start_animation(a, 2, 20);
        } else {
            start_animation(a, 6, 15);
        }
        return;
    }
    // A first roll of 0 to 19 leads to the turn. Only otherwise is a second roll made, which must
    // also fall in that range for a step.
    if (rnd(1000) > 19) {
        if (rnd(1000) <= 19) idle_step(a, 0, 30);
    } else {
        idle_turn(a, 10);
    }
}

void tiger_idle(pjednotka t, int32_t chance, bool forced) {
    if (t->tamer) return;
    // While it is being tamed the tiger moves less often. With a chance of 5 the roll below stays
    // under 10, so it starts with the step ahead.
    if (tame_progress(t) > 0) chance = 5;
    if (chance <= 0 || rnd(100) >= chance) return;
    int32_t b = forced ? 0 : rnd(chance);
    if (b < 10 || b > 20) {
        int32_t col = 0, row = 0;
        ahead_hex(t, 2, col, row);
        // If the step ahead fails, b = 10 leads into the sideways branch below on the same call.
        if (hex_outside_map(col, row) || !idle_step(t, 0, 30)) b = 10;
    }
    if (b >= 10 && b <= 20) {
        // One random side is tried first, then a step back.
        if (!idle_step(t, rnd(2) == 0 ? -1 : 1, 30)) idle_step(t, 3, 30);
    }
    set_guard_here(t);
    t->state = 4;
}

namespace {

void wader_idle(pjednotka u, bool frog) {
    if (rnd(1000) < 30) {
        if (rnd(10) < 5) {
            start_animation(u, frog ? 20 : 17, 20);
        } else if (frog) {
            start_animation(u, 21, 20);
        } else if (terrain_kind(u->x, u->y) == terrain_home_water) {
            // This animation belongs to home water; on other ground nothing happens on this call.
            start_animation(u, 18, 20);
        }
    } else if (rnd(1000) < 20) {
        idle_turn(u, 10);
    } else if (rnd(1000) >= 30) {
        // The usual case. As long as the mode position is not home water, one random hex up to 6
        // away is tried per call and kept if it fits, so a home is found little by little.
        if (terrain_kind(u->mode_x, u->mode_y) != terrain_home_water) {
            const int32_t col = u->x - 6 + rnd(13);
            const int32_t row = u->y - 6 + rnd(13);
            if (terrain_kind(col, row) == terrain_home_water) {
                u->mode_x = col;
                u->mode_y = row;
            }
        }
    } else {
        idle_step(u, 0, 30);
    }
    // On home water the current hex becomes the new home, so the unit is not tied to the first one
    // it found.
    if (terrain_kind(u->x, u->y) == terrain_home_water) set_guard_here(u);
    u->state = 4;
}

}  // namespace

void phororhacos_idle(pjednotka bird) { wader_idle(bird, false); }

void frog_idle(pjednotka frog) { wader_idle(frog, true); }

void fish_idle(pjednotka fish) {
    const int32_t r = rnd(34);
    // Of the 34 values 21 lead straight ahead, 5 each to the left and right, and one each to the
    // three backward directions. The code minus 2 is the turn, so 5 stands for 3, straight back.
    const int32_t a = r <= 20 ? 2 : r <= 25 ? 1 : r <= 30 ? 3 : r == 31 ? 5 : r == 32 ? 4 : 6;
    const int32_t turn = a - 2;
    const int32_t dir = wrap6(fish->dir + turn);
    const int32_t col = fish->x + hex_dx[static_cast<size_t>(dir)], row = fish->y + hex_dy[static_cast<size_t>(dir)];
    const bool in_water = water_kind(terrain_kind(fish->x, fish->y));
    // A fish in water only swims into water. On land it may try any hex of the map, which can
    // bring it back.
    if (!hex_outside_map(col, row) && (water_kind(terrain_kind(col, row)) || !in_water)) {
        if (idle_step(fish, turn, 25, 1) && terrain_kind(fish->x, fish->y) == terrain_home_water) set_guard_here(fish);
    }
    // Uses the terrain found before the step, so a fish lying on land is brought down to
    // hranice_umirani even if it is just heading for water.
    if (!in_water && fish->hp > hranice_umirani) {
        fish->hp = hranice_umirani;
        fish->pool = -1000;
    }
    fish->state = 4;
}

void class21_idle(pjednotka u, int32_t chance, bool forced) {
    const bool hit = was_hit(u);
    if (rnd(100) >= chance + (hit ? 40 : 0)) return;
    int32_t d = 0;
    if (forced) {
        // When forced, an animal already in animation 27 starts it again if there is grass;
        // otherwise it walks.
        d = u->action == 11 && u->anim_state == 27 ? 0 : 20;
    } else {
        d = rnd(100);
        // An animal that was hit is moved out of the low grazing values: a roll of 10 becomes 25,
        // which is a walk.
        if (d < 15 && hit) d += 15;
    }
    u->action = 0;
    int32_t e = d;
    const bool walks = d >= 20 && d <= 60;
    if (walks) {
        int32_t col = 0, row = 0;
        ahead_hex(u, 1, col, row);
        if (!hex_outside_map(col, row) && !idle_step(u, 0, 30)) {
            const pjednotka there = unit_on_hex(col, row);
            // A person or vehicle in the way makes it stop and play animation 26 (value 16); other
            // obstacles make it go sideways (value 61). After a successful step e keeps its
            // walking value and no branch below applies.
            e = there && (is_person(there) || is_vehicle(there)) ? 16 : 61;
        }
    }
    if (e >= 61 && e <= 100) {
        // A sideways step lasts twice as long; a walker that is blocked there too steps back.
        const int32_t side = rnd(2) == 0 ? -1 : 1;
        if (!idle_step(u, side, 60) && !idle_step(u, -side, 60) && walks) idle_step(u, 3, 60);
    } else if (e < 16) {
        if (grass_around(u->x, u->y) > 0) {
            u->anim_state = 27;
            begin_action(u, 11, 0, rnd(20) + 60);
        }
    } else if (e >= 16 && e <= 19) {
        u->anim_state = 26;
        begin_action(u, 11, 0, rnd(15) + 50);
    }
    set_guard_here(u);
    u->state = 4;
    // The hit influences one reaction only.
    forget_attacker(u);
}

void mastodont_idle(pjednotka m) {
    if (m->unitmode && rnd(1000) < 30) {
        if (rnd(10) < 9) {
            // Animation 10 is the one in which animation_work eats the grass, so it is started
            // only where some grows.
            if (grass_around(m->x, m->y) > 0) start_animation(m, 10, 20);
        } else {
            start_animation(m, 9, 15);
        }
    } else if (!m->driver && tame_progress(m) == 0) {
        if (rnd(1000) < 8) {
            idle_turn(m, 40);
        } else if (m->unitmode && rnd(1000) < 10) {
            int32_t col = 0, row = 0;
            ahead_hex(m, 1, col, row);
            // It steps only towards more grass than it has now, so it drifts to rich ground and
            // stays there.
            if (grass_around(col, row) > grass_around(m->x, m->y)) idle_step(m, 0, 40);
        }
    }
    m->state = 4;
}

pjednotka find_tameable(pjednotka person, pjednotka preferred) {
    if (!is_person(person)) return nullptr;
    const bool scientist = person->class_ == class_scientistic;
    if (!scientist && person->class_ != class_desert_warior) return nullptr;
    // A sight above 9 brings nothing: the limit is at most 9 * 86 + 43 = 817.
    const int32_t limit = std::min(person->sight_range, 9) * 86 + 43;
    pjednotka best = nullptr;
    int32_t best_distance = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u == person) continue;
        // A scientist looks for apemen of side 0, a desert warrior for mastodonts of any other
        // side and for tigers without a tamer.
        const bool fits = scientist ? is_person(u) && human_class_type(u) == classtype_apeman && u->side == 0
                                    : u->side != person->side && (is_mastodont(u) || (is_tiger(u) && !u->tamer));
        if (!fits) continue;
        const int32_t distance = hex_euclid_distance(u->x - person->x, u->y - person->y);
        if (distance >= limit) continue;
        // The preferred unit wins over nearer ones, but only if it fits and is within range;
        // otherwise the nearest is taken, and the lower id on a tie.
        if (u == preferred) return u;
        if (!best || distance < best_distance) {
            best = u;
            best_distance = distance;
        }
    }
    return best;
}

void push_move_to(pjednotka unit, int32_t col, int32_t row, bool set_guard) {
    // For the unit's own hex no task is made and the mode position stays as it is.
    if (col == unit->x && row == unit->y) return;
    ttasknode* t = append_task(unit, 0);
    t->letter = 'M';
    t->x = col;
    t->y = row;
    if (set_guard) {
        unit->mode_x = col;
        unit->mode_y = row;
    }
    if (is_person(unit)) unit->task_delay = 0;
}

void push_follow_move(pjednotka unit, pjednotka leader) {
    ttasknode* t = append_task(unit, 0);
    t->letter = 'M';
    t->x = leader->x;
    t->y = leader->y;
    // The hex is where the leader stands now. The target is what tamed_tiger_step later recognises
    // the move by.
    t->target = leader;
    set_follow(unit, leader);
}

void push_attack_task(pjednotka unit, pjednotka target, int32_t flag) {
    // Callers may pass a null target; it is ignored, as is any order to a unit at or below
    // hranice_umirani.
    if (!target || unit->hp <= hranice_umirani) return;
    ttasknode* t = append_task(unit, flag);
    t->letter = 'A';
    t->x = target->x;
    t->y = target->y;
    t->target = target;
    if (is_person(unit)) unit->task_delay = 0;
}

int32_t grass_around(int32_t col, int32_t row) {
    int32_t sum = 0;
    for (int32_t k = 0; k <= 6; ++k) {
        int32_t nx = 0, ny = 0;
        hex_to_node_with_dir(col, row, k, nx, ny);
        // Node 6 counts three times: with 2 on each node the sum is 6 * 2 + 2 * 3 = 18. Missing
        // nodes add nothing, so a hex beyond the edge of the map may be passed.
        if (const tnode* n = ground_node(nx, ny)) sum += node_grass_amount(*n) * (k == 6 ? 3 : 1);
    }
    return sum;
}

}  // namespace vnta
