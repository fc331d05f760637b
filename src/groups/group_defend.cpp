/*
 * Runs the Defend command: it picks units from a candidate list and sends them against the enemies
 * its Registry has found, until their combined strength exceeds the wanted advantage. The step
 * ends the command when the Registry is gone, and otherwise works only when the Registry's refresh
 * counter is 1. A pass sorts the candidates into lists in one shared pass record, then uses them
 * up stage by stage, from positions already manned to people sent out on foot. Each unit chosen is
 * taken into the membership, and units not taken again are released when the step ends. Taking a
 * unit raises a script event that can end the command, so `gone` must be checked after each take
 * before the Defend record is used again.
 */
#include "groups/group_defend.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "groups/group_registry.hpp"
#include "groups/group_unit_orders.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "sim/value_previews.hpp"
#include "sim/weapon_use.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// Index into `tpass::people`: whether the person was inside a building or vehicle when the pass
// sorted the candidates. The outside group is used first in each stage.
constexpr int32_t group_inside = 0;
constexpr int32_t group_outside = 1;
// Passed in place of a category to search all of them; only such a search considers retraining.
constexpr int32_t any_category = 0;
// Extra hexes a way through a retraining stop may cost: the two legs together must stay below the
// direct distance plus this.
constexpr int32_t detour_limit = 25;

// How a person who sits in a vehicle travels: gets out at once, rides as far as the retraining
// stop and goes on by foot, or rides every leg. People without a vehicle are always `walk`.
enum class way : uint8_t { walk, ride_to_stop, ride_all };

// What a pass works with; kept between passes so that a pass allocates nothing.
struct tpass {
    // Borrowed from the pool for one pass. `d` must not be followed once `gone` is set, because
    // the record may have been deleted.
    tmcdefend* d = nullptr;
    tmcregistry* reg = nullptr;
    int32_t slot = -1;
    bool gone = false;  // a handler of a take event ended the command
    std::array<std::array<tintlist, 7>, 2> people;  // [group][category 1..6]
    // `driverless` holds manually controlled armed vehicles without a driver. A remote vehicle
    // without an operator is in neither list and stays out of the pass.
    tintlist crewed, driverless;
    // `manned` holds turrets and occupied bunkers. `armoury_places` has one entry per free place,
    // so the same building can appear up to five times.
    tintlist manned, empty_bunkers, manned_breastworks, empty_breastworks, manned_armouries, armoury_places;
    tintlist buildings;  // judged after the people: an empty breastwork needs the longest range
    tintlist armouries, barracks, workshops;  // the side's stops that can act
    pjednotka longest = nullptr;
    // Members below their retreat health and where they retreat to: they leave the command, so
    // their orders are given once the step has dropped them (dropping frees a unit's tasks).
    std::vector<std::pair<int32_t, tplace>> retreats;
};

tpass pass_state;

// Nil for a slot out of range and for a command without a Defend record, so it also tells after an
// event whether the command still stands.
tmcdefend* defend_of(int32_t slot) {
    if (slot < 0 || slot >= mc_pool_size) return nullptr;
    return mc_pool[static_cast<size_t>(slot)].defend;
}

// Goes by id and kind rather than by a kept pointer, since the Registry can be freed while the
// Defend command lives on.
tmcregistry* live_registry(int32_t id) {
    const int32_t slot = mc_slot_of(id);
    if (slot < 0 || mc_pool[static_cast<size_t>(slot)].kind != mc_kind_registry) return nullptr;
    return mc_pool[static_cast<size_t>(slot)].registry;
}

// Groups classes that the pass treats alike; 8, for example, falls in category 2 with 5 and 9.
// Category 0 leaves the person out of the pass. Category 3 is tried first for driving, and 5 and 6
// are never sent to a retraining stop when a post is filled.
int32_t category_of(uint8_t cls) {
    switch (cls) {
        case 1: return 1;
        case 5:
        case 8:
        case 9: return 2;
        case 3: return 3;
        case 2:
        case 4: return 4;
        case 11:
        case 15: return 5;
        case 12:
        case 16:
        case 17: return 6;
        default: return 0;
    }
}

// Distances for a person inside something are measured from the building or vehicle that holds
// him.
pjednotka container_or_self(pjednotka u) { return is_person(u) && u->inside ? u->inside : u; }

// On the map, or a person inside a vehicle or building that is.
bool on_map(pjednotka u) { return u->placed || (is_person(u) && u->inside && u->inside->placed); }

bool is_armed_vehicle(pjednotka u) {
    return is_vehicle(u) && u->vehicle_type == vehicle_type_combined && u->fire_max_range != 0 && u->shown_chassis != 17 &&
           u->shown_chassis != 18;
}

// Computer and apeman control need nobody aboard. Any control value not listed counts as uncrewed.
bool is_crewed(pjednotka u) {
    switch (u->control) {
        case control_manual: return u->driver != nullptr;
        case control_remote: return u->remote_driver != nullptr;
        case control_computer:
        case control_apeman: return true;
        default: return false;
    }
}

// The class a barracks of the nation trains besides soldiers when the side has its technology; 0
// for none.
int32_t barracks_class(pjednotka b) {
    switch (b->nation) {
        case 1: return side_has_tech(b->side, tech_LasSight) ? class_sniper : 0;
        case 2: return side_has_tech(b->side, tech_Mortar) ? class_mortar : 0;
        case 3: return side_has_tech(b->side, tech_Bazooka) ? class_bazooker : 0;
        default: return 0;
    }
}

// Falls back to soldier for an armoury, and for a barracks whose side lacks the technology of its
// nation.
int32_t trained_class(pjednotka b) {
    const int32_t special = unit_building_kind(b) == b_barracks ? barracks_class(b) : 0;
    return special ? special : class_soldier;
}

// The upgrade number that `armoury_could_fire` passes to `upgrade_value` to extend the range; a
// class not listed passes 0.
int32_t class_upgrade(int32_t cls) {
    switch (cls) {
        case class_soldier: return 9;
        case class_sniper: return 20;
        case class_bazooker: return 18;
        default: return 0;
    }
}

// One reachable enemy is enough. Found numbers whose unit no longer exists are skipped.
bool can_fire_at_found(const tpass& p, pjednotka position, int32_t min_range, int32_t max_range) {
    for (int32_t i = 0; i < p.reg->found_count; ++i) {
        pjednotka e = unit_by_id(p.reg->found[static_cast<size_t>(i)]);
        if (e && can_fire_at(position, e, min_range, max_range)) return true;
    }
    return false;
}

bool can_fire_own(const tpass& p, pjednotka position) {
    return can_fire_at_found(p, position, position->fire_min_range, position->fire_max_range);
}

// An empty breastwork: as if the longest-ranged person of the command stood in it, with a
// soldier's range and the side's range upgrade.
bool breastwork_could_fire(const tpass& p, pjednotka b) {
    // `longest` is set while the people are sorted; without any usable person the breastwork
    // cannot be manned and is not offered.
    if (!p.longest) return false;
    const tunitproperties props = imagine_unit_properties(b, p.longest, class_soldier);
    return can_fire_at_found(p, b, b->fire_min_range, props.range + upgrade_value(9, p.d->side) + 1);
}

// An armoury or barracks: as if a person of the class it trains stood in it.
bool armoury_could_fire(const tpass& p, pjednotka b) {
    // Occupants are numbered from 1. The first one lends his traits to the estimate; an empty
    // building borrows those of the longest-ranged person.
    pjednotka traits = b->occupant_count > 0 ? b->occupants[1] : p.longest;
    if (!traits) return false;
    const int32_t cls = trained_class(b);
    const tunitproperties props = imagine_unit_properties(b, traits, cls);
    return can_fire_at_found(p, b, b->fire_min_range, props.range + 1 + upgrade_value(class_upgrade(cls), p.d->side));
}

// A building that cannot reach any found enemy enters no list, so it is neither counted as
// strength nor filled with people.
void judge_position(tpass& p, pjednotka b) {
    switch (unit_building_kind(b)) {
        case b_turret:
            if (can_fire_own(p, b)) intlist_add(p.manned, b->id);
            break;
        case b_bunker:
            if (!can_fire_own(p, b)) break;
            intlist_add(b->occupant_count > 0 ? p.manned : p.empty_bunkers, b->id);
            break;
        case b_breastwork:
            if (b->occupant_count > 0) {
                if (can_fire_own(p, b)) intlist_add(p.manned_breastworks, b->id);
            } else if (breastwork_could_fire(p, b)) {
                intlist_add(p.empty_breastworks, b->id);
            }
            break;
        case b_armoury:
        case b_barracks:
            if (!armoury_could_fire(p, b)) break;
            if (b->occupant_count > 0) intlist_add(p.manned_armouries, b->id);
            // One entry per free place up to five: with 2 occupants, i runs 2, 3, 4 and the
            // building is added three times. With 5 or more nothing is added.
            for (int32_t i = b->occupant_count; i < 5; ++i) intlist_add(p.armoury_places, b->id);
            break;
        default: break;
    }
}

// The side's buildings that can serve as retraining stops.
void find_stops(tpass& p) {
    const int32_t last = std::min(jednotky_max_id, max_units);
    for (int32_t i = 1; i <= last; ++i) {
        pjednotka u = Jednotky[static_cast<size_t>(i)];
        if (!u || !u->placed || !is_building(u) || u->side != p.d->side || !unit_can_act(u)) continue;
        const int32_t k = unit_building_kind(u);
        if (k == b_armoury) intlist_add(p.armouries, i);
        else if (k == b_barracks) intlist_add(p.barracks, i);
        else if (k == 2 || k == 3) intlist_add(p.workshops, i);
    }
}

// Sorts the candidates into the lists of the pass. Entries that are dead, off the map, of another
// side, unable to fight or not available to this command are passed over but stay in the candidate
// list for later passes.
void classify(tpass& p) {
    tmcdefend& d = *p.d;
    int32_t longest_range = -1;
    for (const tzuvelistitem* e = d.units; e; e = e->next) {
        pjednotka u = unit_by_id(get_var_int(e->value));
        if (!u || !mc_can_take_unit(d.id, u) || !on_map(u) || u->side != d.side || !unit_can_fight(u)) continue;
        // Every candidate accepted here loses its current tasks, even if no later stage picks it.
        free_unit_tasks(u);
        if (is_person(u)) {
            // The limit itself still fights: with a retreat health of 250, a person at 249
            // retreats and one at 250 stays. Those who retreat enter no list, so they are never
            // taken and the step releases them.
            if (u->hp < d.people_retreat_health) {
                p.retreats.emplace_back(u->id, d.people_retreat_area);
                continue;
            }
            const int32_t category = category_of(u->class_);
            // People in an armed vehicle are left where they are: they man no position and do not
            // compete for the longest range.
            if (category == 0 || (u->inside && is_armed_vehicle(u->inside))) continue;
            const int32_t group = u->inside ? group_inside : group_outside;
            intlist_add(p.people[static_cast<size_t>(group)][static_cast<size_t>(category)], u->id);
            // Starting from -1 lets even a person with range 0 become `longest`; among equals the
            // first candidate stays.
            if (u->fire_max_range > longest_range) {
                longest_range = u->fire_max_range;
                p.longest = u;
            }
        } else if (is_armed_vehicle(u)) {
            if (u->hp < d.vehicle_retreat_health) p.retreats.emplace_back(u->id, d.vehicle_retreat_area);
            else if (is_crewed(u)) intlist_add(p.crewed, u->id);
            else if (u->control == control_manual) intlist_add(p.driverless, u->id);
        } else if (is_building(u) && !is_under_construction(u)) {
            intlist_add(p.buildings, u->id);
        }
    }
    // Int lists count from 1 to `count`, which is why these loops start at 1 and the last entry is
    // `values[count]`.
    for (int32_t i = 1; i <= p.buildings.count; ++i)
        if (pjednotka b = unit_by_id(p.buildings.values[static_cast<size_t>(i)])) judge_position(p, b);
}

// The ratio to the Registry's strength is compared as a percentage and must exceed the advantage:
// with an advantage of 150, a ratio of 2 gives 200 and is enough, while 1.5 gives 150 and is not.
void recompute_enough(tpass& p) {
    p.d->enough = strength_ratio(p.d->strength, p.reg->strength) * 100 > p.d->advantage;
}

// Adds to the running total and refreshes `enough` at once, so that the loops stop right after the
// unit that tips the balance.
void add_components(tpass& p, pjednotka unit, const std::array<int32_t, 3>& components) {
    add_strength(p.d->strength, unit_body_class(unit), components);
    recompute_enough(p);
}

// Takes a unit into the command; false when a handler of the take event ended it.
bool take(tpass& p, pjednotka u) {
    mc_take_unit(u);
    // The event handler may have freed the command or put another one in its slot; comparing the
    // slot's record with the pass's own catches both.
    if (defend_of(p.slot) != p.d) p.gone = true;
    return !p.gone;
}

// `gone` must be tested first: when it is set, `p.d` may point to a deleted record.
bool stop_now(const tpass& p) { return p.gone || p.d->enough; }

// Takes a person out of the people lists; false when it is in none.
bool leave_people_lists(tpass& p, int32_t id) {
    for (auto& group : p.people)
        for (tintlist& list : group)
            if (intlist_remove(id, list)) return true;
    return false;
}

// Weighs the three strength components with the Registry's coefficients. Components 10, 0, 5 with
// coefficients 2, 1, 4 give 20 + 0 + 20 = 40. The products are 64-bit so that large values do not
// overflow.
int64_t sort_key(const tpass& p, pjednotka u) {
    const std::array<int32_t, 3> c = unit_strength(u);
    int64_t key = 0;
    for (size_t k = 0; k < 3; ++k) key += static_cast<int64_t>(c[k]) * p.reg->strength.ceff[k];
    return key;
}

// Stable bubble sort, strongest first.
void sort_by_strength(const tpass& p, tintlist& list) {
    for (int32_t pass = 1; pass < list.count; ++pass)
        for (int32_t i = 1; i <= list.count - pass; ++i) {
            pjednotka a = unit_by_id(list.values[static_cast<size_t>(i)]);
            pjednotka b = unit_by_id(list.values[static_cast<size_t>(i + 1)]);
            // Strict comparison leaves equals in their order. An entry whose unit is gone is never
            // swapped; the loops that use the list skip it.
            if (a && b && sort_key(p, a) < sort_key(p, b))
                std::swap(list.values[static_cast<size_t>(i)], list.values[static_cast<size_t>(i + 1)]);
        }
}

// `ex` and `ey` are written only when an enemy is found; a result of INT32_MAX tells the caller
// that they hold nothing useful.
int32_t nearest_enemy_distance_hex(const tpass& p, pjednotka from, int32_t& ex, int32_t& ey) {
    int32_t best = INT32_MAX;
    pjednotka at = container_or_self(from);
    for (int32_t i = 0; i < p.reg->found_count; ++i) {
        pjednotka e = unit_by_id(p.reg->found[static_cast<size_t>(i)]);
        if (!e) continue;
        const int32_t dist = hex_distance(at->x, at->y, e->x, e->y);
        if (dist < best) {
            best = dist;
            ex = e->x;
            ey = e->y;
        }
    }
    return best;
}

// The nearest stop of the lists on the way from the person's hex to (x, y), nil when none lies
// within the detour limit.
pjednotka retraining_stop(const tintlist& first, const tintlist* second, pjednotka person, int32_t x, int32_t y) {
    pjednotka at = container_or_self(person);
    const int32_t direct = hex_distance(at->x, at->y, x, y);
    pjednotka best = nullptr;
    int32_t best_sum = INT32_MAX;
    for (const tintlist* list : {&first, second}) {
        if (!list) continue;
        for (int32_t i = 1; i <= list->count; ++i) {
            pjednotka b = unit_by_id(list->values[static_cast<size_t>(i)]);
            if (!b) continue;
            // Ranks a stop by the whole way through it, not by its distance from the person. On a
            // tie the earlier entry wins, and the first list comes before the second.
            const int32_t sum = hex_distance(at->x, at->y, b->x, b->y) + hex_distance(b->x, b->y, x, y);
            if (sum < best_sum) {
                best_sum = sum;
                best = b;
            }
        }
    }
    // With a direct way of 30 hexes, a way of 54 through the stop is accepted and one of 55 is
    // refused.
    return best && best_sum < detour_limit + direct ? best : nullptr;
}

// Mode 1 serves bunkers and takes the shortest way among armouries and barracks. Mode 2 serves
// breastworks and turns to armouries only when no barracks is within the limit. Mode 3 serves
// drivers. Mode 0 means no retraining.
pjednotka stop_for_mode(const tpass& p, int32_t mode, pjednotka person, int32_t x, int32_t y) {
    switch (mode) {
        case 1: return retraining_stop(p.armouries, &p.barracks, person, x, y);
        case 2: {
            pjednotka b = retraining_stop(p.barracks, nullptr, person, x, y);
            return b ? b : retraining_stop(p.armouries, nullptr, person, x, y);
        }
        case 3: return retraining_stop(p.workshops, nullptr, person, x, y);
        default: return nullptr;
    }
}

// The best offer so far. A nil `person` means nobody was found, and the starting cost lets any
// real offer win. `new_class` is the class the person will have on arrival, which the strength
// estimate needs.
struct tchoice {
    pjednotka person = nullptr;
    int32_t cost = INT32_MAX;
    way how = way::walk;
    pjednotka stop = nullptr;
    int32_t new_class = 0;
};

// The cost of a person's way to (x, y), through the stop when one is given.
tchoice cost_of(pjednotka person, pjednotka stop, int32_t x, int32_t y) {
    pjednotka at = container_or_self(person);
    // Scripts can set a speed of 0: it counts as 1.
    const int32_t speed = std::max(person->speed, 1);
    tchoice c;
    c.person = person;
    c.stop = stop;
    const int32_t to_stop = stop ? hex_distance(at->x, at->y, stop->x, stop->y) : 0;
    const int32_t from_stop = stop ? hex_distance(stop->x, stop->y, x, y) : 0;
    const int32_t direct = hex_distance(at->x, at->y, x, y);
    // Time in hundredths, rounded down: 20 hexes at speed 10 cost 20 * 100 / 10 = 200.
    c.cost = stop ? to_stop * 100 / speed + from_stop * 100 / speed : direct * 100 / speed;
    // A vehicle that cannot move is no ride; this also keeps its speed of 0 out of the divisions
    // below.
    pjednotka vehicle = is_vehicle(person->inside) && person->inside->speed > 0 ? person->inside : nullptr;
    if (!vehicle) return c;
    const int32_t vspeed = vehicle->speed;
    // Riding costs 130 per hex plus 50 per leg, so it pays on long ways only. For a walker of
    // speed 10 in a vehicle of speed 40, 20 hexes cost 65 + 50 = 115 against 200 on foot, and he
    // rides; 4 hexes cost 13 + 50 = 63 against 40, and he walks.
    const int32_t ride_all = stop ? to_stop * 130 / vspeed + 50 + from_stop * 130 / vspeed + 50 : direct * 130 / vspeed + 50;
    // INT32_MAX rules this way out when there is no stop to ride to.
    const int32_t ride_to_stop = stop ? to_stop * 130 / vspeed + 50 + from_stop * 100 / speed : INT32_MAX;
    if (std::min(ride_all, ride_to_stop) < c.cost) {
        if (ride_all < ride_to_stop) {
            c.cost = ride_all;
            c.how = way::ride_all;
        } else {
            c.cost = ride_to_stop;
            c.how = way::ride_to_stop;
        }
    }
    return c;
}

// Whether a person of the category needs retraining for the mode.
bool differs_from_mode(int32_t category, uint8_t cls, int32_t mode) {
    switch (mode) {
        case 1: return cls != class_soldier;
        case 2: return category != 1 && category != 2;
        case 3: return cls != 3;
        default: return false;
    }
}

// Finds the person with the cheapest way to the position and takes him out of his list, so he
// cannot be chosen twice in a pass. Lower categories and earlier entries win ties.
tchoice choose_person(tpass& p, int32_t group, int32_t category, int32_t mode, pjednotka position) {
    tchoice best;
    int32_t best_category = 0;
    const auto consider = [&](int32_t cat) {
        const tintlist& list = p.people[static_cast<size_t>(group)][static_cast<size_t>(cat)];
        for (int32_t i = 1; i <= list.count; ++i) {
            pjednotka u = unit_by_id(list.values[static_cast<size_t>(i)]);
            if (!u) continue;
            pjednotka stop = nullptr;
            // When no stop lies within the detour limit, `stop` stays nil and the person still
            // competes, in his present class and by the direct way.
            if (category == any_category && cat <= 4 && differs_from_mode(cat, u->class_, mode))
                stop = stop_for_mode(p, mode, u, position->x, position->y);
            const tchoice c = cost_of(u, stop, position->x, position->y);
            if (c.cost < best.cost) {
                best = c;
                best_category = cat;
            }
        }
    };
    if (category != any_category) {
        consider(category);
    } else {
        // Categories 5 and 6 are not offered in mode 2, that is, for breastworks while retraining
        // is on.
        for (int32_t cat = 1; cat <= 6; ++cat)
            if (!(mode == 2 && cat >= 5)) consider(cat);
    }
    if (!best.person) return best;
    // The winner leaves its list; the last entry takes its place.
    tintlist& list = p.people[static_cast<size_t>(group)][static_cast<size_t>(best_category)];
    for (int32_t i = 1; i <= list.count; ++i)
        if (list.values[static_cast<size_t>(i)] == best.person->id) {
            list.values[static_cast<size_t>(i)] = list.values[static_cast<size_t>(list.count)];
            --list.count;
            break;
        }
    // Predicts the class the stop will give, by the same rule the orders use; without a stop the
    // person keeps his own.
    best.new_class = best.person->class_;
    if (best.stop) {
        if (mode == 1) best.new_class = class_soldier;
        if (mode == 2) {
            const int32_t special = unit_building_kind(best.stop) == b_barracks ? barracks_class(best.stop) : 0;
            best.new_class = special ? special : class_soldier;
        }
        if (mode == 3) best.new_class = 3;
    }
    return best;
}

// A move of the vehicle to the hex five steps in front of the building or vehicle.
void move_in_front(pjednotka vehicle, pjednotka of) {
    const size_t dir = of->dir % 6;
    int32_t x = of->x + 5 * hex_dx[dir];
    int32_t y = of->y + 5 * hex_dy[dir];
    // Five steps from a building near the border can lie outside the map.
    clamp_hex_to_map(x, y);
    ttasknode* t = give_task(vehicle, 'M', nullptr, false);
    t->x = x;
    t->y = y;
}

void change_class(pjednotka person, int32_t new_class) {
    if (new_class != person->class_) give_task(person, '!', nullptr, false)->param1 = new_class;
}

// Replaces all tasks of the person and his vehicle. For `ride_all` with a stop, the vehicle moves
// to the stop, lets people out, moves on to the position and lets them out again. Meanwhile the
// person enters the stop, changes class, leaves, boards the vehicle and finally enters the
// position. The tasks must be given in this sequence.
void give_orders(pjednotka person, pjednotka position, const tchoice& c) {
    pjednotka vehicle = is_vehicle(person->inside) ? person->inside : nullptr;
    const bool riding = vehicle && c.how != way::walk;
    free_unit_tasks(person);
    if (vehicle) free_unit_tasks(vehicle);
    // Getting out of a vehicle is ordered through the vehicle, getting out of a building through
    // the person.
    if (vehicle && !riding) give_task(vehicle, 'U', nullptr, false);
    else if (is_building(person->inside)) give_task(person, 'u', nullptr, false);
    if (c.stop) {
        if (riding) {
            move_in_front(vehicle, c.stop);
            give_task(vehicle, 'U', nullptr, false);
        }
        give_task(person, 'e', c.stop, false);
        change_class(person, c.new_class);
        if (position) {
            give_task(person, 'u', nullptr, false);
            if (c.how == way::ride_all) give_task(person, 'E', vehicle, false);
        }
    } else if (vehicle && !riding) {
        return;  // the get-out is all
    }
    if (!position) return;
    if (c.how == way::ride_all && vehicle) {
        move_in_front(vehicle, position);
        give_task(vehicle, 'U', nullptr, false);
    }
    give_task(person, is_building(position) ? 'e' : 'E', position, false);
}

// Fills one list of positions with people; the positions served leave the list.
void fill_list(tpass& p, tintlist& positions, int32_t group, int32_t category, int32_t mode_if_retraining, bool armoury) {
    int32_t served = 0;
    while (served < positions.count && !stop_now(p)) {
        pjednotka position = unit_by_id(positions.values[static_cast<size_t>(served + 1)]);
        if (!position) {
            ++served;
            continue;
        }
        const bool retrain = category != 1 && category != 2 && p.d->change_to_soldiers;
        // An armoury place needs no stop on the way, since the building itself turns the newcomer
        // into a soldier.
        const int32_t mode = armoury ? 0 : retrain ? mode_if_retraining : 0;
        tchoice c = choose_person(p, group, category, mode, position);
        if (!c.person) break;
        // Counted before the take, so a position that already has its person leaves the list even
        // when the loop ends there.
        ++served;
        if (armoury) c.new_class = class_soldier;
        // Taking comes before the orders: if a handler ends the command, the person gets none from
        // it.
        if (!take(p, c.person)) break;
        give_orders(c.person, position, c);
        // Must follow `give_orders`, which clears the person's tasks first.
        if (armoury) change_class(c.person, class_soldier);
        // Counts the position at once as if the person already stood in it with his new class,
        // though he may still be on his way.
        add_components(p, position,
                       strength_components(position->hp, imagine_unit_properties(position, c.person, c.new_class)));
    }
    for (int32_t i = 0; i < served; ++i) intlist_delete_at(1, positions);
}

// Bunkers come first, then breastworks, then armoury places; bunkers have their own category
// because the caller pairs them differently.
void fill(tpass& p, int32_t group, int32_t bunker_category, int32_t other_category) {
    fill_list(p, p.empty_bunkers, group, bunker_category, 1, false);
    fill_list(p, p.empty_breastworks, group, other_category, 2, false);
    fill_list(p, p.armoury_places, group, other_category, 0, true);
}

void drivers(tpass& p, int32_t group, int32_t category) {
    int32_t served = 0;
    while (served < p.driverless.count && !stop_now(p)) {
        pjednotka vehicle = unit_by_id(p.driverless.values[static_cast<size_t>(served + 1)]);
        if (!vehicle) {
            ++served;
            continue;
        }
        // Category 3 drives without retraining. For others the workshop detour needs
        // `change_to_mechanics`; without that option they drive in their present class.
        const int32_t mode = category != 3 && p.d->change_to_mechanics ? 3 : 0;
        const tchoice c = choose_person(p, group, category, mode, vehicle);
        if (!c.person) break;
        ++served;
        if (!take(p, c.person)) break;
        give_orders(c.person, vehicle, c);
        add_components(p, vehicle, strength_components(vehicle->hp, imagine_unit_properties(vehicle, c.person, c.new_class)));
    }
    for (int32_t i = 0; i < served; ++i) intlist_delete_at(1, p.driverless);
}

// Takes a unit and sends it against the found enemy nearest to it. If none of the found enemies
// exists any more, the unit is still taken but gets no attack task.
void send_to_fight(tpass& p, pjednotka u) {
    if (!take(p, u)) return;
    free_unit_tasks(u);
    if (is_person(u) && is_building(u->inside)) give_task(u, 'u', nullptr, false);
    int32_t ex = 0;
    int32_t ey = 0;
    if (nearest_enemy_distance_hex(p, u, ex, ey) == INT32_MAX) return;
    const uint8_t cls = u->class_;
    // Vehicles and these classes attack as they are. Others first look for an armoury or barracks
    // on the way to the enemy.
    const bool fighter = !is_person(u) || cls == 1 || cls == 5 || cls == 8 || cls == 9 || cls == 15;
    pjednotka stop = fighter ? nullptr : retraining_stop(p.armouries, &p.barracks, u, ex, ey);
    if (!stop) {
        ttasknode* t = give_task(u, 'a', nullptr, false);
        t->x = ex;
        t->y = ey;
        return;
    }
    // Someone sent for retraining gets no attack task in this pass; later passes sort him by his
    // new class.
    give_task(u, 'e', stop, false);
    const int32_t special = unit_building_kind(stop) == b_barracks ? barracks_class(stop) : 0;
    change_class(u, special ? special : class_soldier);
}

// Empties the given categories in the order listed, people outside first, until the strength is
// enough. Each person leaves the list before he is taken.
void send_categories(tpass& p, std::initializer_list<int32_t> categories) {
    for (int32_t group : {group_outside, group_inside})
        for (int32_t cat : categories) {
            tintlist& list = p.people[static_cast<size_t>(group)][static_cast<size_t>(cat)];
            while (list.count > 0 && !stop_now(p)) {
                pjednotka u = unit_by_id(list.values[1]);
                intlist_delete_at(1, list);
                if (!u) continue;
                send_to_fight(p, u);
                // After the command has ended, the strength total must not be touched.
                if (!p.gone) add_components(p, u, unit_strength(u));
            }
            if (stop_now(p)) return;
        }
}

// Counts positions that are already manned. It does not stop when the strength is enough, because
// these units are in place anyway.
void count_manned(tpass& p) {
    const auto occupants = [&p](pjednotka b) {
        for (int32_t i = 1; i <= b->occupant_count && !p.gone; ++i) {
            if (i == 6) continue;
            pjednotka o = b->occupants[static_cast<size_t>(i)];
            if (o && leave_people_lists(p, o->id)) take(p, o);
        }
    };
    for (int32_t i = 1; i <= p.manned.count && !p.gone; ++i) {
        pjednotka b = unit_by_id(p.manned.values[static_cast<size_t>(i)]);
        if (!b) continue;
        // Strength is added before the take, while the Defend record is known to exist.
        add_components(p, b, unit_strength(b));
        if (take(p, b)) occupants(b);
    }
    // Unlike turrets and bunkers, these buildings do not become members; only those occupants who
    // are candidates do.
    for (const tintlist* list : {&p.manned_breastworks, &p.manned_armouries})
        for (int32_t i = 1; i <= list->count && !p.gone; ++i) {
            pjednotka b = unit_by_id(list->values[static_cast<size_t>(i)]);
            if (!b) continue;
            add_components(p, b, unit_strength(b));
            occupants(b);
        }
}

// Goes from the readiest forces to the least ready and stops once the strength is enough: manned
// positions, crewed vehicles, empty positions and driverless vehicles, then people sent to attack.
void defence_pass(tpass& p) {
    classify(p);
    // Each pass counts from zero, so losses since the last one show up and surplus members are
    // released.
    clear_strength(p.d->strength);
    p.d->enough = false;
    find_stops(p);
    count_manned(p);
    if (stop_now(p)) return;
    // Starting with the strongest reaches the wanted strength with fewer vehicles; the same holds
    // for bunkers and driverless vehicles below.
    sort_by_strength(p, p.crewed);
    for (int32_t i = 1; i <= p.crewed.count && !stop_now(p); ++i) {
        pjednotka v = unit_by_id(p.crewed.values[static_cast<size_t>(i)]);
        if (!v) continue;
        send_to_fight(p, v);
        if (p.gone) return;
        add_components(p, v, unit_strength(v));
        if (v->driver && leave_people_lists(p, v->driver->id)) take(p, v->driver);
    }
    if (stop_now(p)) return;
    sort_by_strength(p, p.empty_bunkers);
    sort_by_strength(p, p.driverless);
    // First round, without retraining: bunkers get category 1 and the other positions category 2,
    // then the other way round, and category 3 drives.
    for (int32_t group : {group_outside, group_inside}) {
        fill(p, group, 1, 2);
        fill(p, group, 2, 1);
        drivers(p, group, 3);
        if (stop_now(p)) return;
    }
    // Second round for whatever is still empty: anyone may serve, retrained where the options
    // allow it. Vehicles now come before positions.
    for (int32_t group : {group_outside, group_inside}) {
        drivers(p, group, any_category);
        fill(p, group, any_category, any_category);
        if (stop_now(p)) return;
    }
    send_categories(p, {5, 2, 1});
    if (stop_now(p)) return;
    send_categories(p, {6, 3, 4});
}

// Defend has a single candidate list, so `which` makes no difference.
tzuvelistitem** defend_candidates(tmc& mc, int32_t) { return mc.defend ? &mc.defend->units : nullptr; }

tmcregistry** defend_registry_link(tmc& mc) { return mc.defend ? &mc.defend->registry : nullptr; }

// Leaves the Registry's user count alone; `mc_defend_free` lowers it before calling this. Clearing
// the pointer makes a second call do nothing.
void defend_discard(tmc& mc) {
    if (!mc.defend) return;
    free_list_elements(mc.defend->units);
    delete mc.defend;
    mc.defend = nullptr;
}

bool defend_has_specs(const tmc& mc) { return mc.defend != nullptr; }

void defend_save_specs(int32_t slot) {
    if (const tmcdefend* d = defend_of(slot)) mc_defend_save(*d);
}

void defend_load_specs(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    // The old record goes first, so a load that fails by an exception leaves the slot without a
    // Defend record.
    defend_discard(mc);
    mc.defend = mc_defend_load();
}

}  // namespace

tmckind mc_defend_rules() {
    tmckind k;
    k.step = mc_defend_step;
    k.release = mc_defend_free;
    k.discard = defend_discard;
    k.has_specs = defend_has_specs;
    k.save_specs = defend_save_specs;
    k.load_specs = defend_load_specs;
    k.candidates = defend_candidates;
    k.registry_link = defend_registry_link;
    k.take_event = zuve_event::McDefendTakesUnit;
    k.return_event = zuve_event::McDefendReturnsUnit;
    k.has_remember = false;
    return k;
}

// The caller must have written the command's id already, because it is copied here. Without a live
// Registry the command is still created with the default side, and its first step ends it.
void mc_defend_create(int32_t slot, const tzuvelistitem* units, int32_t registry_id, const tzuvelistitem* options) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    defend_discard(mc);
    auto* d = new tmcdefend;
    d->id = mc.id;
    d->registry_id = registry_id;
    d->registry = live_registry(registry_id);
    if (d->registry) {
        ++d->registry->defend_users;
        d->side = d->registry->side;
    }
    // Appending through `tail` keeps the script's order, which decides between equals later in the
    // pass.
    tzuvelistitem** tail = &d->units;
    for (; units; units = units->next) {
        const int32_t n = get_var_int(units->value);
        pjednotka u = n > 0 ? unit_by_id(n) : nullptr;
        // Each unit once: the list then holds at most every unit there is, as a saved game can.
        if (!u || !on_map(u) || u->side != d->side || list_contains_int(n, d->units)) continue;
        list_push_int(n, *tail);
        tail = &(*tail)->next;
    }
    for (const tzuvelistitem* e = options; e; e = e->next) {
        if (e->value.type != zuve_list) {
            const int32_t v = get_var_int(e->value);
            // A bare option number switches by its sign: 3 turns retraining to soldiers on, -3
            // turns it off.
            if (v == 3 || v == -3) d->change_to_soldiers = v > 0;
            if (v == 4 || v == -4) d->change_to_mechanics = v > 0;
            continue;
        }
        const tzuvelistitem* first = e->value.payload.first;
        // A pair without a value is ignored and the default stays.
        if (!first || !first->next) continue;
        const tzuvevalue& value = first->next->value;
        switch (get_var_int(first->value)) {
            case 1: d->advantage = get_var_int(value); break;
            case 2: place_from_var(d->area, value); break;
            case 5: d->people_retreat_health = get_var_int(value); break;
            case 6: d->vehicle_retreat_health = get_var_int(value); break;
            case 7: place_from_var(d->people_retreat_area, value); break;
            case 8: place_from_var(d->vehicle_retreat_area, value); break;
            default: break;
        }
    }
    mc.defend = d;
}

void mc_defend_step(int32_t slot) {
    tmcdefend* d = defend_of(slot);
    if (!d) return;
    tmcregistry* reg = live_registry(d->registry_id);
    if (!reg) {
        // The id is copied because freeing the command deletes `d`. The event comes after the
        // free, so its handler finds the command already gone.
        const int32_t id = d->id;
        free_mc(id);
        raise_event_2(zuve_event::McDone, id, -2);
        return;
    }
    // Members are refreshed only on the tick when the Registry's counter is 1; on other ticks they
    // keep their orders.
    if (reg->refresh_counter != 1) return;
    mc_begin_take(slot);
    std::vector<std::pair<int32_t, tplace>> retreats;
    // With no enemy strength the pass is skipped, but the refresh around it still runs, so all
    // members are released.
    if (reg->strength.sum > 0) {
        tpass& p = pass_state;
        p = tpass{};
        p.d = d;
        p.reg = reg;
        p.slot = slot;
        defence_pass(p);
        retreats = std::move(p.retreats);
    }
    mc_drop_released_units(slot);
    for (const auto& [id, place] : retreats) {
        // Looked up again by id, since a unit may have vanished during the events of the pass.
        if (pjednotka u = unit_by_id(id)) give_move_to_place(u, place, nullptr, false);
    }
}

// The release hook: gives up the claim on the Registry, never taking its count below zero, then
// frees the record.
void mc_defend_free(int32_t slot) {
    tmcdefend* d = defend_of(slot);
    if (!d) return;
    if (d->registry && d->registry->defend_users > 0) --d->registry->defend_users;
    defend_discard(mc_pool[static_cast<size_t>(slot)]);
}

void mc_defend_save(const tmcdefend& d) {
    save_int_line(kw("IDENT"), d.id);
    save_int_line(kw("SIDE"), d.side);
    save_int_line(kw("REGID"), d.registry_id);
    // An empty list writes no UNITS line, and the loader then leaves the list empty.
    if (d.units) {
        save_keyword(kw("UNITS"));
        save_list(d.units);
    }
    save_strength(d.strength);
    save_bool_line(kw("ENOUGH"), d.enough);
    save_int_line(kw("ADVANTAGE"), d.advantage);
    save_bool_line(kw("CHANGE_TO_SOLDIERS"), d.change_to_soldiers);
    save_bool_line(kw("CHANGE_TO_MECHANICS"), d.change_to_mechanics);
    save_place_kw(kw("AREA_DONT_LEAVE"), d.area);
    save_newline();
    save_place_kw(kw("AREA_RETREAT_PEOPLE"), d.people_retreat_area);
    save_newline();
    save_place_kw(kw("AREA_RETREAT_VEHICLES"), d.vehicle_retreat_area);
    save_newline();
    save_int_line(kw("RETREAT_LIVES_PEOPLE"), d.people_retreat_health);
    save_int_line(kw("RETREAT_LIVES_VEHICLES"), d.vehicle_retreat_health);
}

tmcdefend* mc_defend_load() {
    // Owns the half-read record, so that an exception from any read frees it together with its
    // unit list.
    struct Owner {
        tmcdefend* d = new tmcdefend;
        ~Owner() {
            if (!d) return;
            free_list_elements(d->units);
            delete d;
        }
    } owner;
    tmcdefend& d = *owner.d;
    // Accepts the keywords in any order; a field whose keyword is absent keeps its default.
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SPECS")) {
            tmcdefend* done = owner.d;
            // Hands the finished record to the caller; without this the destructor would delete it
            // on return.
            owner.d = nullptr;
            return done;
        }
        if (k == kw("IDENT")) {
            d.id = load_int();
        } else if (k == kw("SIDE")) {
            d.side = load_int();
        } else if (k == kw("REGID")) {
            d.registry_id = load_int();
            // Nil while the Registry's command is not yet in the pool. The step does not rely on
            // this link but looks the id up each time.
            d.registry = live_registry(d.registry_id);
        } else if (k == kw("UNITS")) {
            load_list(d.units);
        } else if (k == kw("STRENGTH")) {
            load_strength(d.strength);
        } else if (k == kw("ENOUGH")) {
            d.enough = load_bool();
        } else if (k == kw("ADVANTAGE")) {
            d.advantage = load_int();
        } else if (k == kw("CHANGE_TO_SOLDIERS")) {
            d.change_to_soldiers = load_bool();
        } else if (k == kw("CHANGE_TO_MECHANICS")) {
            d.change_to_mechanics = load_bool();
        } else if (k == kw("AREA_DONT_LEAVE")) {
            load_place(d.area);
        } else if (k == kw("AREA_RETREAT_PEOPLE")) {
            load_place(d.people_retreat_area);
        } else if (k == kw("AREA_RETREAT_VEHICLES")) {
            load_place(d.vehicle_retreat_area);
        } else if (k == kw("RETREAT_LIVES_PEOPLE")) {
            d.people_retreat_health = load_int();
        } else if (k == kw("RETREAT_LIVES_VEHICLES")) {
            d.vehicle_retreat_health = load_int();
        } else {
            refuse_specs_keyword(k);
        }
    }
}

}  // namespace vnta
