/*
 * Matches workers with damaged or wounded units, and gives the orders for one action on every
 * ninth step. An action sorts the listed, sent and area-found units into workers and patients,
 * decides how many workers each kind of need deserves, ranks the patients by need and then hands
 * out workers in rounds. Afterwards it takes in the patients themselves and moves those able to
 * act to their treatment area. All of this passes through one working state that is cleared at the
 * start of each action. Taking a unit can run a script handler that ends the command, so after
 * each take the code checks that the command still lives before it touches the record again.
 */
#include "groups/group_repair.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "groups/group_unit_orders.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// The limit for all three groups together. The step ranks people first, then vehicles, then
// buildings, so when the table fills up the buildings are the first to be left out.
constexpr int32_t rank_capacity = 300;
// Measured in game ticks: a hit at tick 1000 counts as recent through tick 1174 and no longer at
// 1175.
constexpr int32_t hit_memory_ticks = 175;

// Where a patient came from: the patients list, the sent list or an area find.
constexpr uint8_t from_patients = 0;
// Sent patients are exempt from the hp limits, and take_and_send neither takes nor moves them.
constexpr uint8_t from_sent = 1;
// Area finds are taken like listed patients if they belong to the command's side.
constexpr uint8_t from_area = 2;

enum class role : uint8_t { healer, mechanic, engineer };

// Parallel arrays indexed like the list, from 1: need[i] and origin[i] belong to units.values[i],
// and index 0 stays unused. The sum starts as the plain total of the needs and is weighted at the
// end of classify.
struct tpatients {
    tintlist units;
    std::array<int32_t, intlist_capacity + 1> need{};
    std::array<uint8_t, intlist_capacity + 1> origin{};
    int32_t sum = 0;
};

// Holds the unit number, not a pointer, so assign looks the unit up again on each pass. Dropping
// an entry sets its group to 0 and leaves it in place, which keeps the indices valid while assign
// is walking the table.
struct trankentry {
    int32_t unit = 0;
    int32_t need = 0;
    uint8_t group = 0;  // 1 people, 2 vehicles, 3 buildings; 0 dropped
};

// The working state of one action; kept between actions so that an action allocates nothing.
struct tworkstate {
    // The worker lists shrink as workers are chosen; the workplace lists stay as they are for the
    // whole action.
    tintlist persons, cranes, depots, workshops, labs;
    tpatients people, vehicles, buildings;
    // After classify these counts say how many workers could fill each role; after balance they
    // say how many may still be assigned. From then on person_count can be lower than the length
    // of the persons list.
    int32_t person_count = 0, crane_count = 0;
    int32_t healers = 0, mechanics = 0, engineers = 0;
    int32_t rank_count = 0;
    std::array<trankentry, rank_capacity> rank{};
    // A copy of the command's id, used to test whether the command still exists when its record
    // may already be freed.
    int32_t own_id = 0;
    bool gone = false;  // a handler of a take event ended the command
};

tmcrepair* repair_of(int32_t slot) {
    if (slot < 0 || slot >= mc_pool_size) return nullptr;
    return mc_pool[static_cast<size_t>(slot)].repair;
}

// An area number names a scenario area; any other number counts as no area.
bool area_set(int32_t n) { return n >= 1 && n <= area_count; }

// False for an unset area, so callers need no separate test.
bool unit_in_area(const tclovek* unit, int32_t n) {
    return area_set(n) && unit_in_place(unit, tplace{place_area, n, 0, 0, 0});
}

// A person inside a vehicle or building is measured from where that container stands.
pjednotka container_or_self(pjednotka u) { return is_person(u) && u->inside ? u->inside : u; }

int32_t distance(pjednotka a, pjednotka b) { return unit_distance(*container_or_self(a), *container_or_self(b)); }

// Looks only at the attitude of the first side towards the second, so the order of the arguments
// matters. A side outside 0..8 is a friend to itself alone.
bool is_friend_side(int32_t side, int32_t other) {
    if (side == other) return true;
    if (side < 0 || side > 8 || other < 0 || other > 8) return false;
    return side_attitudes[static_cast<size_t>(side)][static_cast<size_t>(other)] == att_friend;
}

bool is_crane(pjednotka u) { return is_vehicle(u) && (u->weapon == us_crane || u->weapon == ru_crane); }

bool is_depot_kind(int32_t k) { return k == b_depot || k == 1; }
bool is_workshop_kind(int32_t k) { return k == 2 || k == 3; }
bool is_lab_kind(int32_t k) { return k >= b_lab && k <= 8; }

bool recently_hit(pjednotka u) {
    return u->hit_info[0] != 0 && u->hit_info[1] > 0 && game_tick - u->hit_info[1] < hit_memory_ticks;
}

// Decides whether a patient may be helped now. One that can act passes without further tests; for
// the others each bit of safety adds a condition: 1 refuses a patient hit recently, 2 refuses when
// a friendly unit within 10 hexes was hit recently, 4 refuses when an enemy able to attack is
// within 15. The loop over all units runs only if bit 2 or 4 is set.
bool is_safe(const tmcrepair& r, pjednotka p) {
    if (unit_can_act(p)) return true;
    if ((r.safety & 1) && recently_hit(p)) return false;
    if (!(r.safety & 6)) return true;
    const int32_t last = std::min(jednotky_max_id, max_units);
    for (int32_t i = 1; i <= last; ++i) {
        pjednotka u = Jednotky[static_cast<size_t>(i)];
        if (!u || !u->placed || u == p) continue;
        if ((r.safety & 2) && is_friend_side(r.side, u->side) && recently_hit(u) && unit_distance(*u, *container_or_self(p)) <= 10)
            return false;
        if ((r.safety & 4) && is_enemy_of_side(r.side, u) && unit_can_attack(u) && unit_distance(*u, *container_or_self(p)) <= 15)
            return false;
    }
    return true;
}

// Adds a patient to a group unless it is there already or the group is full.
void add_patient(tpatients& g, pjednotka u, int32_t need, uint8_t origin) {
    if (intlist_contains(u->id, g.units) || g.units.count >= intlist_capacity) return;
    intlist_add(g.units, u->id);
    // The list has just grown, so its count is the index of the new patient.
    g.need[static_cast<size_t>(g.units.count)] = need;
    g.origin[static_cast<size_t>(g.units.count)] = origin;
    g.sum += need;
}

void add_workplace(tworkstate& w, pjednotka b) {
    const int32_t k = unit_building_kind(b);
    if (is_depot_kind(k)) intlist_add_unique(b->id, w.depots);
    else if (is_workshop_kind(k)) intlist_add_unique(b->id, w.workshops);
    else if (is_lab_kind(k)) intlist_add_unique(b->id, w.labs);
}

bool usable_workplace(pjednotka b) { return b->hp > hranice_umirani && !is_under_construction(b); }

bool in_list(const tzuvelistitem* head, int32_t n) { return list_contains_int(n, head); }

// A patient of the patients or sent list joins its group (limits and fuel only for the first).
void classify_patient(const tmcrepair& r, tworkstate& w, pjednotka u, uint8_t origin, const tzuvelistitem* workers) {
    // Limits apply to the patients list alone. A listed unit with hp above its limit gets need 0
    // and is left out, while a sent unit with the same hp joins if it has any need at all.
    const bool checked = origin == from_patients;
    if (is_person(u)) {
        // With area_only set and no people area, people are not treated at all; the vehicle branch
        // follows the same rule.
        if (r.area_only && !area_set(r.people_area)) return;
        const int32_t need = checked && u->hp > r.people_limit ? 0 : repair_person_need(r, u);
        if (need > 0 && is_safe(r, u)) add_patient(w.people, u, need, origin);
    } else if (is_vehicle(u)) {
        if (r.area_only && !area_set(r.vehicle_area)) return;
        if (checked && u->out_of_fuel) return;
        // A sent vehicle already driven by one of this command's workers needs nobody else sent to
        // it.
        if (!checked && u->driver && in_list(workers, u->driver->id)) return;
        const int32_t need = checked && (u->hp > r.vehicle_limit || is_mastodont(u)) ? 0 : repair_vehicle_need(r, u);
        if (need > 0 && is_safe(r, u)) add_patient(w.vehicles, u, need, origin);
    } else if (is_building(u)) {
        const int32_t need = checked && u->hp > r.building_limit ? 0 : repair_building_need(r, u);
        if (need > 0 && is_safe(r, u)) {
            add_patient(w.buildings, u, need, origin);
            // A damaged building can be a patient and still serve as a place to change class,
            // provided it is finished and its hp is above hranice_umirani.
            if (usable_workplace(u)) add_workplace(w, u);
        }
    }
}

// Workers and patients. False when there is no person and no crane to work with.
bool classify(tmcrepair& r, tworkstate& w) {
    // The state is shared by all actions, so whatever the previous one left must go first.
    w = tworkstate{};
    w.own_id = r.id;
    for (const tzuvelistitem* e = r.workers; e; e = e->next) {
        pjednotka u = unit_by_id(get_var_int(e->value));
        if (!u || !mc_can_take_unit(r.id, u) || !unit_is_ready(u)) continue;
        if (is_person(u)) {
            const uint8_t type = human_class_type(u);
            // A person listed twice counts once, otherwise the role counts would promise more
            // workers than there are.
            if (type < 1 || type > 4 || intlist_contains(u->id, w.persons) || w.persons.count >= intlist_capacity) continue;
            intlist_add(w.persons, u->id);
            // The command's side follows its persons: the last one accepted sets it, and without
            // any the earlier side stays. It must be known before the patients are rated, because
            // need and safety depend on it.
            r.side = u->side;
            ++w.person_count;
            if (u->class_ == 2) ++w.engineers;
            if (u->class_ == 3) ++w.mechanics;
            if (u->class_ == 4) ++w.healers;
        } else if (is_crane(u)) {
            if (intlist_add_unique(u->id, w.cranes)) continue;
            ++w.crane_count;
        } else if (is_building(u) && usable_workplace(u)) {
            add_workplace(w, u);
        }
    }
    if (w.person_count == 0 && w.crane_count == 0) return false;
    for (const tzuvelistitem* e = r.patients; e; e = e->next) {
        pjednotka u = unit_by_id(get_var_int(e->value));
        // Listed patients may be taken into the command, so they have to be available to it. The
        // sent ones below are not taken and skip this test.
        if (u && mc_can_take_unit(r.id, u)) classify_patient(r, w, u, from_patients, r.workers);
    }
    for (const tzuvelistitem* e = r.sent; e; e = e->next) {
        pjednotka u = unit_by_id(get_var_int(e->value));
        if (u) classify_patient(r, w, u, from_sent, r.workers);
    }
    if (area_set(r.repair_vehicle_area) || area_set(r.capture_vehicle_area) || area_set(r.repair_building_area)) {
        const int32_t last = std::min(jednotky_max_id, max_units);
        for (int32_t i = 1; i <= last; ++i) {
            pjednotka u = Jednotky[static_cast<size_t>(i)];
            // Units on a list were already judged by the rules of that list; one refused there
            // must not come back in through an area.
            if (!u || !u->placed || in_list(r.patients, i) || in_list(r.sent, i)) continue;
            if (is_vehicle(u) && u->side == r.side) {
                // The command's own vehicles are picked up from the area only when their hp is at
                // or below hranice_umirani; lighter damage is left to the patients list.
                if (!unit_in_area(u, r.repair_vehicle_area) || !mc_can_take_unit(r.id, u) || u->hp > hranice_umirani ||
                    is_mastodont(u) || u->out_of_fuel)
                    continue;
                const int32_t need = repair_vehicle_need(r, u);
                if (need > 0 && is_safe(r, u)) add_patient(w.vehicles, u, need, from_area);
            } else if (is_vehicle(u)) {
                // For a side that is not a friend the need is above 0 only if the vehicle is
                // manually controlled and has no driver, so an occupied one is passed over.
                if (!unit_in_area(u, r.capture_vehicle_area)) continue;
                const int32_t need = repair_vehicle_need(r, u);
                if (need > 0 && is_safe(r, u)) add_patient(w.vehicles, u, need, from_area);
            } else if (is_building(u) && u->side == r.side) {
                if (!unit_in_area(u, r.repair_building_area) || !mc_can_take_unit(r.id, u)) continue;
                const int32_t need = u->hp > r.building_limit ? 0 : repair_building_need(r, u);
                if (need > 0 && is_safe(r, u)) add_patient(w.buildings, u, need, from_area);
            }
        }
    }
    // With a usable workplace any person can change to that class, so every person becomes a
    // possible worker of the role. The three counts may then overlap; balance keeps the total
    // within person_count.
    if (w.depots.count > 0) w.engineers = w.person_count;
    if (w.workshops.count > 0) w.mechanics = w.person_count;
    if (w.labs.count > 0) w.healers = w.person_count;
    // Weights the groups against each other for balance only: a total need of 400 becomes 700 for
    // people and 450 for vehicles or buildings. The needs of the single patients, which decide the
    // ranking, stay unweighted.
    w.people.sum = w.people.sum * 140 / 80;
    w.vehicles.sum = w.vehicles.sum * 90 / 80;
    w.buildings.sum = w.buildings.sum * 90 / 80;
    return true;
}

// The need that falls on each worker. Without a worker the value is at least 1010, above every
// stopping threshold in balance, so a group with need and nobody assigned keeps asking: 60 gives
// 1600 with no worker and 30 with two.
int32_t per(int32_t n, int32_t k) {
    if (n <= 0) return 0;
    if (k > 0) return n / k;
    return n * 10 + 1000;
}

// How many workers of each role the need is worth; the results replace the possible counts.
void balance(const tmcrepair& r, tworkstate& w) {
    int32_t healers = 0, mechanics = 0, cranes = 0, engineers = 0, used = 0;
    int32_t people = w.people.sum, vehicles = w.vehicles.sum, buildings = w.buildings.sum;
    const bool any_sent = r.sent != nullptr;
    // A small total is not worth a guaranteed first worker unless something was sent for repair.
    // The loop below may still assign one.
    const auto wanted = [any_sent](int32_t sum) { return sum > 500 || (sum > 0 && any_sent); };
    // First workers are given out in the order people, vehicles, buildings, so a lone person goes
    // to the people. A crane uses up no person and is preferred for buildings.
    if (wanted(people) && w.healers > 0) {
        healers = 1;
        used = 1;
    }
    if (wanted(vehicles) && w.mechanics > 0 && used < w.person_count) {
        mechanics = 1;
        ++used;
    }
    if (wanted(buildings)) {
        if (w.crane_count > 0) {
            cranes = 1;
        } else if (w.engineers > 0 && used < w.person_count) {
            engineers = 1;
            ++used;
        }
    }
    for (;;) {
        // A group that can get no more workers has its need set to 0. It then never wins the
        // comparison below, so each round adds a worker that really is available and the loop must
        // end.
        if (healers >= w.healers) people = 0;
        if (mechanics >= w.mechanics) vehicles = 0;
        if (cranes >= w.crane_count && engineers >= w.engineers) buildings = 0;
        if (used >= w.person_count) {
            people = 0;
            vehicles = 0;
            if (cranes >= w.crane_count) buildings = 0;
        }
        const int32_t p = per(people, healers);
        const int32_t v = per(vehicles, mechanics);
        // One crane counts as two engineers.
        const int32_t b = per(buildings, engineers + 2 * cranes);
        // Workers are added to the most burdened group until every load is below its threshold. A
        // weighted people need of 700 gives 700, 350, 233 and 175 for one to four healers, so it
        // stops at four if there are that many.
        if (p < 200 && v < 300 && b < 400) break;
        if (p >= v && p >= b) {
            ++healers;
            ++used;
        } else if (v >= b) {
            ++mechanics;
            ++used;
        } else if (cranes < w.crane_count) {
            ++cranes;
        } else {
            ++engineers;
            ++used;
        }
    }
    // From here on the fields are budgets that choose counts down.
    w.healers = healers;
    w.mechanics = mechanics;
    w.crane_count = cranes;
    w.engineers = engineers;
    w.person_count = used;
}

// Stable by need, highest first: an entry goes behind every entry of equal or higher need.
void rank_group(tworkstate& w, const tpatients& g, uint8_t group) {
    for (int32_t i = 1; i <= g.units.count && w.rank_count < rank_capacity; ++i) {
        const int32_t need = g.need[static_cast<size_t>(i)];
        int32_t at = w.rank_count;
        // Only a strictly lower need is pushed back. As the groups are added one after another, a
        // person stays ahead of a vehicle with the same need, and a vehicle ahead of a building.
        while (at > 0 && w.rank[static_cast<size_t>(at - 1)].need < need) {
            w.rank[static_cast<size_t>(at)] = w.rank[static_cast<size_t>(at - 1)];
            --at;
        }
        w.rank[static_cast<size_t>(at)] = {g.units.values[static_cast<size_t>(i)], need, group};
        ++w.rank_count;
    }
}

bool building_of_kind_in(pjednotka b, bool (*kind)(int32_t)) { return is_building(b) && kind(unit_building_kind(b)); }

// Inside such a workplace, or with a head task 'M' to one.
bool at_workplace(pjednotka u, bool (*kind)(int32_t)) {
    if (u->inside && building_of_kind_in(u->inside, kind)) return true;
    return u->tasks && u->tasks->letter == 'M' && u->tasks->target && building_of_kind_in(u->tasks->target, kind);
}

bool heading_letter(uint8_t l) {
    return l == 'E' || l == 'M' || l == 'e' || l == 'h' || l == 'l' || l == 'o' || l == 'r';
}

bool heading_to_unit(pjednotka u, pjednotka patient) {
    return u->tasks && heading_letter(u->tasks->letter) && u->tasks->target == patient;
}

// True for a unit standing in the area, for one with a move whose param2 is the area and no target
// unit, and for one whose current task leads to a unit in the area.
bool in_or_heading_to_area(pjednotka u, int32_t area) {
    if (unit_in_area(u, area)) return true;
    const ttasknode* t = u->tasks;
    if (!t) return false;
    if (t->letter == 'M' && !t->target && t->param2 == area) return true;
    return heading_letter(t->letter) && t->target && unit_in_area(t->target, area);
}

// The skill index equals the class number that class_of gives for the same role.
int32_t skill_of(pjednotka u, role r) {
    switch (r) {
        case role::healer: return u->skills[4];
        case role::mechanic: return u->skills[3];
        default: return u->skills[2];
    }
}

uint8_t class_of(role r) { return r == role::healer ? 4 : r == role::mechanic ? 3 : 2; }

enum class score_kind : uint8_t { walking_healer, healer, near_mechanic, far_mechanic, building };

// Keeps a suitable candidate above 0 however large its own need is, because best_of reads 0 as
// unsuitable.
int32_t at_least_1(int32_t v) { return std::max(v, 1); }

// Rates a person for one job; 0 rules the person out. Each skill point is worth 100, a person of
// the right class gets 1500, or 2000 when already close or on the way, and other classes get 1, or
// 301 at a workplace. With skill 3 and no wounds that makes 1800 or 2300 against 301 or 601. The
// 500 for being close outweighs up to four skill points and keeps workers from swapping jobs
// between actions.
int32_t person_score(const tmcrepair& r, const tworkstate& w, score_kind kind, pjednotka u, pjednotka patient) {
    const role rl = kind == score_kind::building ? role::engineer
                    : kind == score_kind::near_mechanic || kind == score_kind::far_mechanic ? role::mechanic
                                                                                            : role::healer;
    const int32_t n = 100 * skill_of(u, rl);
    const int32_t own = repair_person_need(r, u);
    const bool of_role = u->class_ == class_of(rl);
    // The other classes: nothing without a workplace of the role, more at one.
    const auto other = [&](const tintlist& places, bool (*kind_of)(int32_t), bool add, int32_t cut) {
        if (places.count == 0) return 0;
        const int32_t v = n + (at_workplace(u, kind_of) ? 301 : 1);
        return add ? v + cut : at_least_1(v - cut);
    };
    switch (kind) {
        case score_kind::walking_healer:
            if (!area_set(r.people_area)) return 0;
            // The worker's own need is added here, so a hurt healer is preferred for going to the
            // people area; the other kinds subtract it. A far mechanic loses the whole need
            // instead of half.
            if (of_role) return n + (in_or_heading_to_area(u, r.people_area) ? 2000 : 1500) + own / 2;
            return other(w.labs, is_lab_kind, true, own / 2);
        case score_kind::healer:
            if (of_role)
                return at_least_1(n + (distance(u, patient) > 2 && !heading_to_unit(u, patient) ? 1500 : 2000) - own / 2);
            return other(w.labs, is_lab_kind, false, own / 2);
        case score_kind::near_mechanic:
            if (!area_set(r.vehicle_area)) return 0;
            if (of_role) return at_least_1(n + (in_or_heading_to_area(u, r.vehicle_area) ? 2000 : 1500) - own / 2);
            return other(w.workshops, is_workshop_kind, false, own / 2);
        case score_kind::far_mechanic:
            if (of_role)
                return at_least_1(n + (distance(u, patient) > 3 && !heading_to_unit(u, patient) ? 1500 : 2000) - own);
            return other(w.workshops, is_workshop_kind, false, own);
        case score_kind::building:
            if (of_role)
                return at_least_1(n + (distance(u, patient) > 4 && !heading_to_unit(u, patient) ? 1500 : 2000) - own / 2);
            if (w.depots.count == 0) return 0;
            // A person at a b_fort building also gets the higher value, although such a building
            // is not in the depots list.
            return at_least_1(n + (at_workplace(u, [](int32_t k) { return is_depot_kind(k) || k == b_fort; }) ? 301 : 1) -
                              own / 2);
    }
    return 0;
}

// Being close, or already on the way, is worth 700. A nearby crane with a repair need of 600
// scores 3400 and still beats an undamaged distant one at 3000.
int32_t crane_score(const tmcrepair& r, pjednotka crane, pjednotka building) {
    const int32_t base = distance(crane, building) <= 5 || heading_to_unit(crane, building) ? 3700 : 3000;
    return at_least_1(base - repair_vehicle_need(r, crane) / 2);
}

// The best of a list by a score (strictly higher replaces); 0 when none scores above 0.
template <typename Score>
int32_t best_of(const tintlist& list, Score score) {
    int32_t best = 0;
    int32_t best_score = 0;
    for (int32_t i = 1; i <= list.count; ++i) {
        pjednotka u = unit_by_id(list.values[static_cast<size_t>(i)]);
        if (!u) continue;
        const int32_t s = score(u);
        // On equal scores the earlier entry of the list stays.
        if (s > best_score) {
            best_score = s;
            best = u->id;
        }
    }
    return best;
}

// Sends a worker to change class at the nearest workplace of the list.
void send_to_change_class(pjednotka worker, const tintlist& places, uint8_t new_class) {
    // A worker already inside a suitable building needs no travel and gets the class change as its
    // one order.
    if (worker->inside && intlist_contains(worker->inside->id, places)) {
        give_task(worker, '!', nullptr, true)->param1 = new_class;
        return;
    }
    pjednotka from = container_or_self(worker);
    const pjednotka current = worker->tasks ? worker->tasks->target : nullptr;
    pjednotka nearest = nullptr;
    int32_t nearest_distance = INT32_MAX;
    for (int32_t i = 1; i <= places.count; ++i) {
        pjednotka b = unit_by_id(places.values[static_cast<size_t>(i)]);
        if (!b) continue;
        // The building the worker is already heading for counts as distance 0, so repeated actions
        // do not turn it around when another becomes slightly nearer.
        const int32_t d = b == current ? 0 : unit_distance(*from, *b);
        if (d < nearest_distance) {
            nearest_distance = d;
            nearest = b;
        }
    }
    // With no building found the worker gets no order, although it has already been taken and
    // counted.
    if (!nearest) return;
    bool single = true;
    if (is_building(worker->inside)) {
        give_task(worker, 'u', nullptr, true);
        // Leaving the building is now the worker's first task, so the next one has to be queued
        // behind it and not start the list afresh.
        single = false;
    } else if (is_vehicle(worker->inside)) {
        // This order goes to the vehicle, not to the worker, so the worker's own list still begins
        // with the order to enter.
        give_task(worker->inside, 'U', nullptr, true);
    }
    give_task(worker, 'e', nearest, single);
    give_task(worker, '!', nullptr, false)->param1 = new_class;
}

// A worker can also be a patient. Once it has a job it is dropped from the ranking, so that no one
// is assigned to treat it in this action.
void drop_entries_of(tworkstate& w, int32_t unit) {
    for (int32_t i = 0; i < w.rank_count; ++i)
        if (w.rank[static_cast<size_t>(i)].unit == unit) w.rank[static_cast<size_t>(i)].group = 0;
}

// Takes a unit into the command; false when a handler of the take event ended the command.
bool take(tworkstate& w, pjednotka u) {
    mc_take_unit(u);
    // The command is looked up by its id because its record may have been deleted by the handler.
    // Once gone is set, the command's record must not be read again.
    if (mc_slot_of(w.own_id) < 0) w.gone = true;
    return !w.gone;
}

// The chosen worker leaves its list and is taken into the command.
pjednotka choose(tworkstate& w, tintlist& list, int32_t id, int32_t& count, int32_t& role_count) {
    pjednotka u = unit_by_id(id);
    if (!u) return nullptr;
    intlist_remove(id, list);
    --count;
    --role_count;
    return take(w, u) ? u : nullptr;
}

bool serve_person(const tmcrepair& r, tworkstate& w, pjednotka patient) {
    if (w.healers <= 0 || w.person_count <= 0) return false;
    // A patient able to act comes to the people area itself, sent there by take_and_send. The
    // healer is then rated for the area and not for the distance to the patient.
    const bool walking = area_set(r.people_area) && unit_can_act(patient);
    const score_kind kind = walking ? score_kind::walking_healer : score_kind::healer;
    const int32_t id = best_of(w.persons, [&](pjednotka u) { return person_score(r, w, kind, u, patient); });
    if (id == 0) return false;
    pjednotka worker = choose(w, w.persons, id, w.person_count, w.healers);
    if (!worker) return false;
    if (worker->class_ == 4) {
        // From 6 hexes on the healer goes to the area to meet the patient; closer than that it is
        // sent straight to the patient.
        if (walking && distance(worker, patient) >= 6)
            give_move_to_place(worker, tplace{place_area, r.people_area, 0, 0, 0}, patient, true);
        else
            give_task(worker, 'l', patient, true);
    } else {
        // A person of another class spends this action's slot on becoming a healer; a later action
        // can then use it as one.
        send_to_change_class(worker, w.labs, 4);
    }
    drop_entries_of(w, id);
    return true;
}

bool serve_vehicle(const tmcrepair& r, tworkstate& w, pjednotka vehicle) {
    if (w.mechanics <= 0 || w.person_count <= 0) return false;
    const bool near = area_set(r.vehicle_area) && unit_can_act(vehicle);
    const score_kind kind = near ? score_kind::near_mechanic : score_kind::far_mechanic;
    const int32_t id = best_of(w.persons, [&](pjednotka u) { return person_score(r, w, kind, u, vehicle); });
    if (id == 0) return false;
    pjednotka worker = choose(w, w.persons, id, w.person_count, w.mechanics);
    if (!worker) return false;
    if (worker->class_ != 3) {
        send_to_change_class(worker, w.workshops, 3);
    } else if (near) {
        if (distance(worker, vehicle) < 10)
            give_task(worker, 'r', vehicle, true);
        else
            give_move_to_place(worker, tplace{place_area, r.vehicle_area, 0, 0, 0}, vehicle, true);
    } else {
        // This branch is reached with a vehicle area set only when the vehicle cannot act. A sent
        // one that can still fight and stands outside that area is boarded instead of being
        // repaired where it is.
        const bool board = area_set(r.vehicle_area) && !unit_in_area(vehicle, r.vehicle_area) && unit_can_fight(vehicle) &&
                           in_list(r.sent, vehicle->id);
        give_task(worker, board ? 'E' : 'r', vehicle, true);
    }
    drop_entries_of(w, id);
    return true;
}

bool serve_building(const tmcrepair& r, tworkstate& w, pjednotka building) {
    if (!(w.engineers > 0 && w.person_count > 0) && w.crane_count <= 0) return false;
    // Cranes go first while their budget lasts; engineers are tried only when there is no crane
    // left to use.
    if (w.crane_count > 0 && w.cranes.count > 0) {
        const int32_t id = best_of(w.cranes, [&](pjednotka c) { return crane_score(r, c, building); });
        if (id == 0) return false;
        // A crane does not use up a person, so the person budget that choose would lower is
        // replaced by a throwaway counter.
        int32_t unused = 0;
        pjednotka crane = choose(w, w.cranes, id, unused, w.crane_count);
        if (!crane) return false;
        give_task(crane, 'o', building, true);
        drop_entries_of(w, id);
        return true;
    }
    if (w.engineers <= 0 || w.person_count <= 0) return false;
    const int32_t id =
        best_of(w.persons, [&](pjednotka u) { return person_score(r, w, score_kind::building, u, building); });
    if (id == 0) return false;
    pjednotka worker = choose(w, w.persons, id, w.person_count, w.engineers);
    if (!worker) return false;
    if (worker->class_ == 2) give_task(worker, 'o', building, true);
    else send_to_change_class(worker, w.depots, 2);
    drop_entries_of(w, id);
    return true;
}

// Each pass gives at most one more worker to each patient, in order of need, so nobody gets a
// second worker before all have had a chance at a first. With three healers and two patients, the
// first pass serves both and the second gives the last healer to the one in greater need. Four
// passes limit a patient to four workers.
void assign(const tmcrepair& r, tworkstate& w) {
    for (int32_t pass = 0; pass < 4; ++pass) {
        for (int32_t i = 0; i < w.rank_count && !w.gone; ++i) {
            trankentry& e = w.rank[static_cast<size_t>(i)];
            if (e.group == 0) continue;
            pjednotka patient = unit_by_id(e.unit);
            bool served = false;
            if (patient) {
                switch (e.group) {
                    case 1: served = serve_person(r, w, patient); break;
                    case 2: served = serve_vehicle(r, w, patient); break;
                    default: served = serve_building(r, w, patient); break;
                }
            }
            // Budgets and worker lists only shrink during an action, so a patient that could not
            // be served now is not tried again in later passes.
            if (!served) e.group = 0;
        }
    }
}

// Gets the side and area as values instead of the record, because an earlier take may have ended
// the command. All takes come before the first order, so if a handler ends the command here no
// patient of this group is moved.
void take_and_send(tworkstate& w, uint8_t side, const tpatients& g, int32_t area) {
    for (int32_t i = 1; i <= g.units.count && !w.gone; ++i) {
        pjednotka u = unit_by_id(g.units.values[static_cast<size_t>(i)]);
        if (u && u->side == side && g.origin[static_cast<size_t>(i)] != from_sent) take(w, u);
    }
    // Without a treatment area the patients are still taken, but they get no order.
    if (w.gone || !area_set(area)) return;
    for (int32_t i = 1; i <= g.units.count; ++i) {
        pjednotka u = unit_by_id(g.units.values[static_cast<size_t>(i)]);
        if (!u || g.origin[static_cast<size_t>(i)] == from_sent || !unit_can_act(u)) continue;
        // A patient already in the area drops its tasks, so that it stays there for treatment.
        if (unit_in_area(u, area)) free_unit_tasks(u);
        else give_move_to_place(u, tplace{place_area, area, 0, 0, 0}, nullptr, true);
    }
}

// Returns the address of the list head, so the caller can change the list itself. The numbers 0 to
// 2 are the same ones that mc_repair_save writes before each list.
tzuvelistitem** repair_candidates(tmc& mc, int32_t which) {
    if (!mc.repair) return nullptr;
    switch (which) {
        case 0: return &mc.repair->workers;
        case 1: return &mc.repair->patients;
        case 2: return &mc.repair->sent;
        default: return nullptr;
    }
}

// The record owns the elements of its three lists, so they are freed before it. A second call
// finds null and does nothing.
void repair_discard(tmc& mc) {
    if (!mc.repair) return;
    free_list_elements(mc.repair->workers);
    free_list_elements(mc.repair->patients);
    free_list_elements(mc.repair->sent);
    delete mc.repair;
    mc.repair = nullptr;
}

bool repair_has_specs(const tmc& mc) { return mc.repair != nullptr; }

void repair_save_specs(int32_t slot) {
    if (const tmcrepair* r = repair_of(slot)) mc_repair_save(*r);
}

void repair_load_specs(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    // Leaves the slot's pointer null while the new record is read, so a failed load does not leave
    // a dangling one.
    repair_discard(mc);
    mc.repair = mc_repair_load();
}

void save_area_item(int32_t which, int32_t area) {
    save_keyword(kw("AREA"));
    save_int(which);
    save_int(area);
    save_newline();
}

}  // namespace

tmckind mc_repair_rules() {
    tmckind k;
    k.step = mc_repair_step;
    k.release = mc_repair_free;
    k.discard = repair_discard;
    k.has_specs = repair_has_specs;
    k.save_specs = repair_save_specs;
    k.load_specs = repair_load_specs;
    k.candidates = repair_candidates;
    k.take_event = zuve_event::McRepairTakesUnit;
    k.return_event = zuve_event::McRepairReturnsUnit;
    k.has_remember = false;
    return k;
}

// Looks the command up by its id; null when no such command lives or when it is of another kind.
tmcrepair* live_repair(int32_t id) {
    const int32_t slot = mc_slot_of(id);
    if (slot < 0 || mc_pool[static_cast<size_t>(slot)].kind != mc_kind_repair) return nullptr;
    return mc_pool[static_cast<size_t>(slot)].repair;
}

// Need rises in steps as hp falls: 700 gives 201 and 501 gives 333, while 500, if still above
// hranice_umirani, jumps to 550. At 1000 the need is still 1, so such a person counts as a
// patient. People of sides that are not friends have none.
int32_t repair_person_need(const tmcrepair& r, pjednotka u) {
    if (!is_friend_side(r.side, u->side)) return 0;
    const int32_t h = u->hp;
    if (h > 1000) return 0;
    if (h > 500) return (1000 - h) * 2 / 3 + 1;
    if (h > hranice_umirani) return 1050 - h;
    // At the same hp such a person rates 100 below one not kept up this way, but is not subject to
    // the area condition that follows.
    if (stim_keeps_up(u)) return 1400 - 2 * h;
    // With area_only set, someone in this state counts only inside the people area; if that area
    // is unset, the need is 0.
    return !r.area_only || unit_in_area(u, r.people_area) ? 1500 - 2 * h : 0;
}

int32_t repair_vehicle_need(const tmcrepair& r, pjednotka u) {
    // A vehicle of another side is rated by whether it can be taken over, not by damage: a flat
    // 500 when it is manually controlled and empty.
    if (!is_friend_side(r.side, u->side)) return u->control == control_manual && !u->driver ? 500 : 0;
    const int32_t h = u->hp;
    if (h >= 1000) return 0;
    if (h <= hranice_umirani) return !r.area_only || unit_in_area(u, r.vehicle_area) ? 1400 - 2 * h : 0;
    return 1000 - h;
}

int32_t repair_building_need(const tmcrepair& r, pjednotka u) {
    const int32_t h = u->hp;
    int32_t need = 0;
    // Tested before the side, so an unfinished building is rated by its missing hp whoever owns
    // it: 300 of 900 gives 200.
    if (is_under_construction(u)) need = std::max(0, (u->max_hp - h) / 3);
    else if (u->side != r.side) need = 500;
    else if (h >= 1000) need = 0;
    else if (h <= hranice_umirani) need = 1500 - 2 * h;
    else need = 1000 - h;
    const int32_t k = unit_building_kind(u);
    // The kinds that let persons become engineers, and b_fort, count double, which moves them up
    // in the ranking.
    return k == b_depot || k == 1 || k == b_fort ? need * 2 : need;
}

void mc_repair_create(int32_t slot, const tzuvelistitem* workers, const tzuvelistitem* patients) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    repair_discard(mc);
    auto* r = new tmcrepair;
    r->id = mc.id;
    // The lists are copied, so the record owns its elements and the caller keeps its own.
    copy_list_as_ints(workers, r->workers);
    copy_list_as_ints(patients, r->patients);
    mc.repair = r;
}

void mc_repair_step(int32_t slot) {
    tmcrepair* r = repair_of(slot);
    if (!r) return;
    ++r->step_counter;
    if (r->step_counter % 9 != 0) return;
    r->step_counter = 0;
    // One working state serves all Repair commands; this works because classify clears it at the
    // start of each action.
    static tworkstate w;
    // The take round opened here is closed at the end on every path, even if there was nothing to
    // do. Both calls use the slot, not the record, which may be gone by then.
    mc_begin_take(slot);
    // At least one person is required even when cranes are available.
    if (classify(*r, w) && w.person_count > 0 &&
        w.people.units.count + w.vehicles.units.count + w.buildings.units.count > 0) {
        balance(*r, w);
        rank_group(w, w.people, 1);
        rank_group(w, w.vehicles, 2);
        rank_group(w, w.buildings, 3);
        // The areas are read before the first take: a handler may end the command.
        const uint8_t side = r->side;
        const int32_t people_area = r->people_area;
        const int32_t vehicle_area = r->vehicle_area;
        assign(*r, w);
        // Buildings are neither taken nor moved, so only people and vehicles are passed on.
        take_and_send(w, side, w.people, people_area);
        take_and_send(w, side, w.vehicles, vehicle_area);
    }
    mc_drop_released_units(slot);
}

void mc_repair_free(int32_t slot) {
    if (slot < 0 || slot >= mc_pool_size) return;
    repair_discard(mc_pool[static_cast<size_t>(slot)]);
}

// Empty lists and a cleared area_only are not written, so the loader has to treat a missing
// keyword as empty or false.
void mc_repair_save(const tmcrepair& r) {
    save_int_line(kw("IDENT"), r.id);
    save_int_line(kw("SIDE"), r.side);
    save_int_line(kw("SEQ_REC"), r.step_counter);
    const tzuvelistitem* lists[] = {r.workers, r.patients, r.sent};
    for (int32_t i = 0; i < 3; ++i) {
        if (!lists[i]) continue;
        save_keyword(kw("UNITS"));
        save_int(i);
        save_list(lists[i]);
    }
    save_area_item(1, r.people_area);
    save_area_item(2, r.vehicle_area);
    if (r.area_only) save_keyword_line(kw("ONLY_IMPORTANT"));
    save_int_line(kw("FLAG"), r.safety);
    save_keyword(kw("LIMITS"));
    save_int(3);
    save_int(r.people_limit);
    save_int(r.vehicle_limit);
    save_int(r.building_limit);
    save_newline();
    save_area_item(3, r.repair_vehicle_area);
    save_area_item(4, r.capture_vehicle_area);
    save_area_item(5, r.repair_building_area);
    save_area_item(6, r.capture_building_area);
}

tmcrepair* mc_repair_load() {
    // Frees the record and the list elements read so far if loading ends in an exception. Setting
    // its pointer to null at the end keyword hands the record to the caller.
    struct Owner {
        tmcrepair* r = new tmcrepair;
        ~Owner() {
            if (!r) return;
            free_list_elements(r->workers);
            free_list_elements(r->patients);
            free_list_elements(r->sent);
            delete r;
        }
    } owner;
    tmcrepair& r = *owner.r;
    // The keyword is written only when the flag is on, so its absence has to mean off.
    r.area_only = false;
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SPECS")) {
            tmcrepair* done = owner.r;
            owner.r = nullptr;
            return done;
        }
        if (k == kw("IDENT")) {
            r.id = load_int();
        } else if (k == kw("SIDE")) {
            const int32_t side = load_int();
            // Checked before the value is narrowed to 8 bits, where 256 would silently become 0.
            if (side < 0 || side > 255) raise_load_error("Side " + std::to_string(side) + " outside 0..255");
            r.side = static_cast<uint8_t>(side);
        } else if (k == kw("SEQ_REC")) {
            r.step_counter = load_int16_value();
        } else if (k == kw("UNITS")) {
            const int32_t which = load_int();
            if (which < 0 || which > 2) raise_load_error("Repair list " + std::to_string(which) + " outside 0..2");
            load_list(which == 0 ? r.workers : which == 1 ? r.patients : r.sent);
        } else if (k == kw("AREA")) {
            const int32_t which = load_int();
            // Indexed by the number that save_area_item writes; entry 0 is a filler, and the range
            // check keeps it from being used.
            int16_t* areas[] = {nullptr, &r.people_area, &r.vehicle_area, &r.repair_vehicle_area,
                                &r.capture_vehicle_area, &r.repair_building_area, &r.capture_building_area};
            if (which < 1 || which > 6) raise_load_error("Repair area " + std::to_string(which) + " outside 1..6");
            *areas[which] = load_int16_value();
        } else if (k == kw("ONLY_IMPORTANT")) {
            r.area_only = true;
        } else if (k == kw("FLAG")) {
            r.safety = static_cast<uint8_t>(load_int());
        } else if (k == kw("LIMITS")) {
            // The number of limits comes first, and the three values are read only when it is 3.
            if (load_int() == 3) {
                r.people_limit = load_int16_value();
                r.vehicle_limit = load_int16_value();
                r.building_limit = load_int16_value();
            }
        } else {
            refuse_specs_keyword(k);
        }
    }
}

}  // namespace vnta
