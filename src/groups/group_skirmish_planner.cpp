// The planning step of a Skirmish command: worker pools, the survey of the base's jobs, the walk
// of the script's strategy, the planning counts, the assignment of workers, then the orders.
// Every choice among equals keeps the first one found; nothing depends on container order.
#include <algorithm>

#include "groups/group_skirmish_planner.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "sim/unit_creation.hpp"
#include "world/def_buildings.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// Working state shared by the whole planning run: pools, demands, crate candidates and the budget.
// mc_skirmish_plan resets it at the start of a run, so its contents stay readable through
// mcs_work_area until the next run. Two plans can't be worked out side by side.
tmcsworkarea work;

// Work one unit adds to a demand, indexed by pool number; index 0 stands for no pool. The sum is
// compared with the demand's need, so a need of 10 is met by four of pool 1 (3 + 3 + 3 + 3 = 12)
// or by ten of pool 4.
constexpr std::array<int32_t, 5> work_units = {0, 3, 5, 1, 1};

// Context handed to the planning steps. It holds references, so changes made through it land in
// the command's own state and in the shared work area.
struct tplanner {
    tmcskirmish& s;
    tmcsworkarea& w;
    int32_t side = 0;
    int32_t nation = 0;
};

bool is_crane(const tclovek* u) { return u->weapon == us_crane || u->weapon == 52; }
bool is_cargo_bay(const tclovek* u) {
    return u->weapon == us_cargo_bay || u->weapon == ar_cargo_bay || u->weapon == ru_cargo_bay;
}

// Sorts a unit into a pool: 1 cranes, 2 cargo bays, 3 apemen, 4 persons from soldier to scientist.
// 0 keeps the unit out of the plan. The numbers index work_units, pool_count and pool_planned, so
// they must change together.
int32_t pool_of(pjednotka u) {
    if (is_vehicle(u)) {
        if (!unit_can_act(u)) return 0;
        if (is_crane(u)) return 1;
        if (is_cargo_bay(u)) return 2;
        return 0;
    }
    if (!is_person(u)) return 0;
    const uint8_t ct = human_class_type(u);
    if (ct == classtype_apeman) return 3;
    if (ct >= classtype_soldier && ct <= classtype_scientist) return 4;
    return 0;
}

// Where a unit stands: a person inside something stands where its container does.
const tclovek* standing(const tclovek* u) { return u->kind == kind_person && u->inside ? u->inside : u; }

// Measures from the container when a person is inside one, so people in a vehicle or building are
// compared by where they would step out.
int32_t distance_to(const tclovek* u, int32_t x, int32_t y) {
    const tclovek* at = standing(u);
    return hex_distance(at->x, at->y, x, y);
}

// Technologies an apeman may help to research. research_item, accepts and worker_score all ask
// this, so a number added here changes the choice of item, the counts and the scoring together.
bool lab_tech_for_apemen(int32_t t) { return t == 2 || t == 3 || t == 4 || t == 11; }

// Appends an offered demand, or returns null when the table is full, so callers that use the
// result must test it. Entries are reused from run to run, which is why the fields are reset here;
// old worker ids may remain, but worker_count 0 hides them.
tmcdemand* add_demand(tmcsworkarea& w, uint8_t kind, pjednotka building, int32_t needed) {
    if (w.demand_count >= mcs_max_demands) return nullptr;
    tmcdemand& d = w.demands[static_cast<size_t>(w.demand_count++)];
    d.kind = kind;
    d.building = building;
    d.state = mcs_offered;
    d.priority = 0;
    d.target = nullptr;
    d.item = -1;
    d.needed = needed;
    d.planned = 0;
    d.pool_planned.fill(0);
    d.worker_count = 0;
    // These four fields change meaning with the kind: site and building definition for a build,
    // chassis, engine, control and weapon for a factory, and the technology in x for a lab.
    d.x = d.y = d.direction = d.definition = 0;
    return &d;
}

// Searches in the order the demands were added, so the survey's order decides which one is used up
// first. Null means that the kind has run out.
tmcdemand* first_offered(tmcsworkarea& w, uint8_t kind) {
    for (int32_t i = 0; i < w.demand_count; ++i) {
        tmcdemand& d = w.demands[static_cast<size_t>(i)];
        if (d.kind == kind && d.state == mcs_offered) return &d;
    }
    return nullptr;
}

// Marks the demand as used by one strategy item, so first_offered passes over it from now on.
// Callers fill in target, site and need afterwards.
void take(tmcdemand& d, double priority, int32_t item) {
    d.priority = priority;
    d.state = mcs_taken;
    d.item = item;
}

// ---- Crate candidates ----

void build_candidates(tplanner& p, int32_t limit) {
    tmcsworkarea& w = p.w;
    w.candidate_count = 0;
    // Without a depot there is no point to measure distances from, and a limit of 0 would make the
    // eviction test below read index -1.
    if (limit <= 0 || !w.depot) return;
    for (int32_t l = 1; l <= 6; ++l) {
        const tintlist& list = p.s.crate_lists[static_cast<size_t>(l)];
        // The list number is added to the distance as a handicap, with 14 for list 6. A crate of
        // list 1 at 20 hexes gets key 21, one of list 6 at the same distance gets 34.
        const int32_t add = l == 6 ? 14 : l;
        for (int32_t i = 1; i <= list.count; ++i) {
            const int32_t hex = list.values[static_cast<size_t>(i)];
            // A crate position is packed as y * 1024 + x, so the remainder gives x and the
            // quotient gives y.
            const int32_t key = hex_distance(w.depot->x, w.depot->y, hex % 1024, hex / 1024) + add;
            if (key >= 150) continue;
            // With the table full, a newcomer must beat the last and worst key. That entry is then
            // dropped to make room, so the count never passes the limit.
            if (w.candidate_count == limit) {
                if (key >= w.candidates[static_cast<size_t>(limit - 1)].key) continue;
                --w.candidate_count;
            }
            // Insertion keeps the table sorted by rising key. With keys 5, 7 and 9 in place, a new
            // 7 stops at index 1, in front of the older 7, and the later entries move up by one.
            int32_t at = 0;
            while (at < w.candidate_count && w.candidates[static_cast<size_t>(at)].key < key) ++at;
            for (int32_t k = w.candidate_count; k > at; --k)
                w.candidates[static_cast<size_t>(k)] = w.candidates[static_cast<size_t>(k - 1)];
            // The weight is the list number capped at 5, so lists 5 and 6 weigh the same. The
            // survey adds these weights up into the need for carriers.
            w.candidates[static_cast<size_t>(at)] = {hex, key, std::min(l, 5)};
            ++w.candidate_count;
        }
    }
}

// ---- Survey ----

void survey(tplanner& p) {
    tmcsworkarea& w = p.w;
    tmcskirmish& s = p.s;
    const int32_t p1 = w.pool_count[1], p2 = w.pool_count[2], p3 = w.pool_count[3], p4 = w.pool_count[4];
    pjednotka depot = s.depot > 0 ? unit_by_id(s.depot) : nullptr;
    // The remembered depot counts only while it still exists and belongs to this side. A depot
    // that can't act still supplies the base and the build demands, but no crate demand.
    if (depot && depot->side == p.side) {
        w.depot = depot;
        w.base = depot->base;
        if (unit_can_act(depot)) {
            tmcdemand* crates = add_demand(w, mcs_demand_crates, depot, 0);
            // At most one candidate per possible carrier is kept, since more crates than carriers
            // could not be served in one run.
            build_candidates(p, std::min(p2 + p3 + p4, mcs_max_candidates));
            // The nearest candidates, one per cargo bay, count as 1 each, and the rest count with
            // their weight. With two cargo bays and weights 1, 2, 3, 4, 5 in key order the need is
            // 2 + 3 + 4 + 5 = 14.
            const int32_t first = std::min(p2, w.candidate_count);
            int32_t needed = first;
            for (int32_t i = first; i < w.candidate_count; ++i) needed += w.candidates[static_cast<size_t>(i)].weight;
            // At least 1, because a demand with need 0 is already full for planning_counts and
            // would never get a worker.
            if (crates) crates->needed = std::max(needed, 1);
        }
        // One extra build demand per six points of building strength: 3 per crane, 1 per person,
        // half per apeman. Two cranes, three apemen and five persons give (6 + 1 + 5) / 6 = 2.
        const int32_t builders = (3 * p1 + p3 / 2 + p4) / 6;
        for (int32_t i = 0; i < builders; ++i) add_demand(w, mcs_demand_build, depot, 10);
    } else {
        // Forgetting the id lets building_item adopt another depot that stands on a listed site.
        s.depot = 0;
    }
    // One build demand is offered even without a depot or builders, so the strategy can start a
    // base from nothing. The need given here is replaced once an item takes the demand.
    add_demand(w, mcs_demand_build, w.depot, w.depot ? 10 : 15);
    if (w.base > 0) {
        // Walking by rising id gives factories and labs a fixed order, which later settles ties
        // between equal scores.
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            pjednotka b = Jednotky[static_cast<size_t>(id)];
            if (!b || b->kind != kind_building || !b->placed || b->side != p.side || b->base != w.base ||
                !unit_can_act(b))
                continue;
            const int32_t kind = unit_building_kind(b);
            // The limit of 20 counts all demands so far, crates and builds included. Buildings met
            // after that get no demand, but mines are still noted, as they take no entry.
            if ((kind == 2 || kind == 3) && w.demand_count < 20) add_demand(w, mcs_demand_factory, b, 6);
            else if (kind >= 6 && kind <= 8 && w.demand_count < 20) add_demand(w, mcs_demand_lab, b, 6);
            else if (kind == 29) w.has_oil_mine = true;
            else if (kind == 30) w.has_xenorite_mine = true;
        }
    }
    // Also true when there are carriers but no crate is near enough, or when the depot can't act,
    // since the candidate table is empty then too.
    s.need_crates = w.depot != nullptr && w.candidate_count == 0;
}

// ---- Strategy walk helpers ----

// True when short. A first resource below the cost lifts the first offered crate demand.
bool cost_test(tplanner& p, const tmaterials& cost, double priority, int32_t item) {
    tmaterials& budget = p.w.budget;
    bool short_of = false;
    // Index 0 of a cost is unused. A resource that the item doesn't need can't make it short, even
    // when earlier items have pushed the budget below zero.
    for (size_t i = 1; i <= 3; ++i)
        if (cost[i] > 0 && cost[i] > budget[i]) short_of = true;
    // Only the first resource can be raised by hauling crates. There is one crate demand, so the
    // earliest short item sets its priority and later ones find none on offer.
    if (budget[1] < cost[1]) {
        if (tmcdemand* crates = first_offered(p.w, mcs_demand_crates)) take(*crates, priority, item);
    }
    // The cost is taken off even when the item is short, which saves up for it: with 50 left and a
    // cost of 70 the budget falls to -20, and a later, cheaper item can't spend what this one
    // waits for.
    for (size_t i = 1; i <= 3; ++i) budget[i] -= cost[i];
    return short_of;
}

// Work wanted at a building, from its size: two thirds of the usable hexes, at least 1. Hexes held
// by another building or by another side's units don't count.
int32_t footprint_needed(pjednotka b) {
    int32_t count = 0;
    if (b->shape && hex_rows) {
        for (const tshapeitem& it : b->shape->items) {
            const int32_t x = b->x + it.x, y = b->y + it.y;
            if (!hex_in_map(x, y)) continue;
            const pjednotka there = hex_rows[y][x].occupant;
            if (!there || there == b || (there->kind != kind_building && there->side == b->side)) ++count;
        }
    }
    // Seven usable hexes give 14 / 3 = 4, which stays 4 for an ordinary building and becomes 5 for
    // a depot. Nine give 6, which becomes 5 for an ordinary building and stays 6 for a depot.
    int32_t n = std::max(count * 2 / 3, 1);
    if (is_depot_kind(unit_building_kind(b))) {
        if (n < 5) ++n;
    } else if (n > 4) {
        --n;
    }
    return n;
}

// Technology 0 means that none is needed, and a negative produced_in means that no extension is
// needed.
bool part_allowed(int32_t side, pjednotka factory, int32_t technology, int32_t produced_in) {
    if (technology != 0 && !side_has_tech(side, technology)) return false;
    return produced_in < 0 || factory_has_extension(factory, produced_in);
}

// The parts a factory would make and their price. Both score functions leave the price at zero
// when the factory is already making the thing, so cost_test then takes nothing from the budget.
struct tcombo {
    int32_t chassis = 0;
    int32_t engine = 0;
    int32_t control = 0;
    int32_t weapon = 0;
    tmaterials cost{};
};

// A price in oil or xenorium needs the matching mine in the base, found by the survey. Stock in
// the base's pool is not enough.
bool mines_allow(const tplanner& p, const tmaterials& cost) {
    return (cost[2] == 0 || p.w.has_oil_mine) && (cost[3] == 0 || p.w.has_xenorite_mine);
}

// The production score of a factory for a vehicle template (0: it cannot serve it).
int32_t production_score(const tplanner& p, pjednotka f, const tmcsvehicletemplate& t, tcombo& out) {
    // Action 23 is a factory at work on something. Besides that only actions 0 and 30 may take a
    // new order; in other states the factory scores 0.
    const bool producing = f->action == 23;
    if (!producing && f->action != 0 && f->action != 30) return 0;
    int32_t counter = 0;
    bool first = true;
    // Counts the options looked at, without the very first. If the first weapon, chassis, engine
    // and control all fit, counter is 3 and the score 9997. Templates thus list their preferred
    // parts first, and a factory that can follow them earlier wins.
    auto next = [&] {
        if (!first) ++counter;
        first = false;
    };
    const auto& dv = def_vehicles;
    for (const tzuvelistitem* wi = t.weapons; wi; wi = wi->next) {
        next();
        const int32_t wp = get_var_int(wi->value);
        // Range and permission tests are skipped for a producing factory, since its parts are just
        // compared with what it is building and never used as table indexes.
        if (!producing && (wp < 0 || wp > def_weapons_last ||
                           !part_allowed(p.side, f, dv.weapons[static_cast<size_t>(wp)].technology,
                                         dv.weapons[static_cast<size_t>(wp)].produced_in)))
            continue;
        for (const tzuvelistitem* ci = t.chassis; ci; ci = ci->next) {
            next();
            const int32_t c = get_var_int(ci->value);
            if (!producing && (c < 1 || c > def_chassis_last ||
                               !part_allowed(p.side, f, dv.chassis[static_cast<size_t>(c)].technology,
                                             dv.chassis[static_cast<size_t>(c)].produced_in)))
                continue;
            for (const tzuvelistitem* ei = t.engines; ei; ei = ei->next) {
                next();
                const int32_t e = get_var_int(ei->value);
                if (!producing && (e < 0 || e > def_engines_last ||
                                   !part_allowed(p.side, f, dv.engines[static_cast<size_t>(e)].technology,
                                                 dv.engines[static_cast<size_t>(e)].produced_in)))
                    continue;
                for (const tzuvelistitem* ki = t.controls; ki; ki = ki->next) {
                    next();
                    const int32_t k = get_var_int(ki->value);
                    if (producing) {
                        if (f->construct[1] == c && f->construct[2] == e && f->construct[3] == k && f->construct[4] == wp) {
                            out = {c, e, k, wp, {}};
                            // The base of 20000 puts a factory already making this vehicle above
                            // those that would have to start it, which score 10000 at most.
                            // Another factory is then not put on the same item.
                            return 20000 - counter;
                        }
                        continue;
                    }
                    if (k < 0 || k > def_controls_last ||
                        !part_allowed(p.side, f, dv.controls[static_cast<size_t>(k)].technology,
                                      dv.controls[static_cast<size_t>(k)].produced_in))
                        continue;
                    int32_t reason = 0;
                    // The four parts may each be allowed and still not go together; the reason
                    // code is not used here.
                    if (!vehicle_combination_allowed(c, e, k, wp, reason)) continue;
                    const tmaterials cost = vehicle_cost(c, e, k, wp);
                    if (!mines_allow(p, cost)) continue;
                    out = {c, e, k, wp, cost};
                    return 10000 - counter;
                }
            }
        }
    }
    return 0;
}

// The score of a factory for a fortification weapon among the first `limit` of the list.
int32_t fort_weapon_score(const tplanner& p, pjednotka f, const tzuvelistitem* weapons, int32_t limit, tcombo& out) {
    const bool producing = f->action == 23;
    if (!producing && f->action != 0 && f->action != 30) return 0;
    int32_t position = 0;
    // The limit cuts the list off before the weapon a fortification already has, so an upgrade
    // can't end in the same or a later weapon.
    for (const tzuvelistitem* wi = weapons; wi && position < limit; wi = wi->next, ++position) {
        const int32_t wp = get_var_int(wi->value);
        if (producing) {
            // Three zero parts mark the order as a weapon alone, so a vehicle that carries the
            // same weapon doesn't match.
            if (f->construct[1] == 0 && f->construct[2] == 0 && f->construct[3] == 0 && f->construct[4] == wp) {
                out = {0, 0, 0, wp, {}};
                return 20000 - position;
            }
            continue;
        }
        if (wp < 1 || wp > def_weapons_last) continue;
        const tdefweapon& dw = def_vehicles.weapons[static_cast<size_t>(wp)];
        if (!part_allowed(p.side, f, dw.technology, dw.produced_in)) continue;
        const tmaterials cost = vehicle_cost(0, 0, 0, wp);
        if (!mines_allow(p, cost)) continue;
        out = {0, 0, 0, wp, cost};
        return 10000 - position;
    }
    return 0;
}

// The offered factory demand with the best fortification weapon score (nil: none scores).
tmcdemand* best_weapon_factory(const tplanner& p, const tzuvelistitem* weapons, int32_t limit, tcombo& out,
                               bool offered_only) {
    tmcdemand* best = nullptr;
    // Starting from 0 with a strict comparison means that a factory scoring 0 is never returned,
    // and that the earlier demand wins a tie. out is written just when a better one is found.
    int32_t best_score = 0;
    for (int32_t i = 0; i < p.w.demand_count; ++i) {
        tmcdemand& d = p.w.demands[static_cast<size_t>(i)];
        if (d.kind != mcs_demand_factory || (offered_only && d.state != mcs_offered)) continue;
        tcombo c;
        const int32_t score = fort_weapon_score(p, d.building, weapons, limit, c);
        if (score > best_score) {
            best_score = score;
            best = &d;
            out = c;
        }
    }
    return best;
}

int32_t lab_score(pjednotka lab, int32_t k) {
    const int32_t kind = unit_building_kind(lab);
    const bool idle = lab->action == 0;
    // Lab kinds up to 9 can be served by any lab. An idle lab of kind 6 scores 188 and a busy one
    // 94, so idle labs come first, then lower kinds.
    if (k <= 9) return idle ? 200 - 2 * kind : 100 - kind;
    // Higher lab kinds need the matching extension on either side. The score is then the base's
    // power percentage, doubled for kind 7 and again when idle: at 60 percent an idle kind 7 gets
    // 240, another busy lab 60. Without power it is 0 and the lab is passed over.
    if ((lab_extension_kind(*lab, 1) != k && lab_extension_kind(*lab, 2) != k) || lab->base == 0) return 0;
    const tpool* pool = base_pool(lab->base);
    int32_t v = pool ? pool->power_percent : 0;
    if (kind == 7) v *= 2;
    if (idle) v *= 2;
    return v;
}

// The site of a position list entry; false for an empty or skipped entry or one off the map.
bool site_of(const tmcskirmish& s, int32_t list, int32_t position, tmcsposition& site) {
    // Positions count from 1 in the script and from 0 in the table. A true result also promises
    // that the hex is on the map and hex_rows exists, so callers index hex_rows without testing
    // again.
    if (list < 0 || list >= mcs_position_lists || position < 1 || position > mcs_positions) return false;
    site = s.positions[static_cast<size_t>(list)][static_cast<size_t>(position - 1)];
    return !site.empty() && site.direction != mcs_skip_direction && hex_in_map(site.x, site.y) && hex_rows;
}

bool under_construction(const tclovek* b) { return b->action == 18; }

// Compares the mark read for side -1 with the one this side reads. They differ while the side
// hasn't learned of the deposit, and xenorium counts only once the side has tech_SibDet.
bool unknown_deposit_at(const tplanner& p, int32_t x, int32_t y) {
    const int32_t mark = map_mark_kind_at(x, y, -1);
    if (mark != mark_oil && mark != mark_xenorium) return false;
    if (mark == mark_xenorium && !side_has_tech(p.side, tech_SibDet)) return false;
    return map_mark_kind_at(x, y, p.side) != mark;
}

// A new building of a definition at an empty site (or one where only units stand).
void plan_new_building(tplanner& p, const tmcsposition& site, int32_t kind, int32_t def, double priority, int32_t item) {
    if (def == 0) return;
    const tdefbuilding* bd = building_def(def);
    if (!bd) return;
    const bool researched = bd->technology == 0 || side_has_tech(p.side, bd->technology);
    tbuildingcreate req;
    req.head.place = 1;
    req.head.x = site.x;
    req.head.y = site.y;
    req.head.dir = static_cast<uint8_t>(site.direction);
    req.head.side = static_cast<uint8_t>(p.side);
    req.head.nation = static_cast<uint8_t>(p.nation);
    req.btype = def;
    int32_t code = 0;
    // tread is looked at after the call and only when the call refuses. A non-zero value makes the
    // site count as fitting.
    const bool fits = can_create_building(req, false, code, false) || req.tread != 0;
    if (researched && fits) {
        // The cost is tested before a build demand is looked for, so the price is set aside even
        // when all build demands are taken.
        if (cost_test(p, building_cost(def), priority, item)) return;
        if (tmcdemand* d = first_offered(p.w, mcs_demand_build)) {
            take(*d, priority, item);
            d->x = site.x;
            d->y = site.y;
            d->direction = site.direction;
            d->definition = static_cast<int16_t>(def);
            d->needed = 1;
        }
        return;
    }
    // A mine can't be placed on a deposit the side doesn't know. The build demand becomes a visit
    // to that hex instead, and nothing is charged to the budget.
    if (!fits && (kind == 29 || kind == 30) && unknown_deposit_at(p, site.x, site.y)) {
        if (tmcdemand* d = first_offered(p.w, mcs_demand_build)) {
            take(*d, priority, item);
            d->kind = mcs_demand_site_visit;
            d->x = site.x;
            d->y = site.y;
            d->needed = 1;
            d->target = nullptr;
            // The first lab among the demands becomes the target, whatever its state; without one
            // the target stays null.
            for (int32_t i = 0; i < p.w.demand_count; ++i)
                if (p.w.demands[static_cast<size_t>(i)].kind == mcs_demand_lab) {
                    d->target = p.w.demands[static_cast<size_t>(i)].building;
                    break;
                }
        }
    }
}

// Finishing a started building passes no cost test, so the budget for later items is left alone.
void take_construction(tplanner& p, pjednotka b, double priority, int32_t item) {
    if (tmcdemand* d = first_offered(p.w, mcs_demand_build)) {
        take(*d, priority, item);
        d->target = b;
        d->needed = footprint_needed(b);
    }
}

// Why a building item found no site, for the editor: a kind without a position list, a position
// number that names no entry of a list, an entry that is empty or off the map. An entry marked to
// be skipped is no error.
void report_site_error(const tmcskirmish& s, int32_t list, int32_t position, int32_t item) {
    const int32_t entry = item + 1;
    if (list < 0 || list >= mcs_position_lists) return mc_skirmish_error_hook("Unsupported kind of building.", entry);
    if (position < 1 || position > mcs_positions)
        return mc_skirmish_error_hook("Totally out of building position list.", entry);
    const tmcsposition& site = s.positions[static_cast<size_t>(list)][static_cast<size_t>(position - 1)];
    if (site.empty() || (site.direction != mcs_skip_direction && !hex_in_map(site.x, site.y)))
        mc_skirmish_error_hook("Out of building position list.", entry);
}

void building_item(tplanner& p, const tmcsitem& it, int32_t item, int32_t rank) {
    const int32_t kind = it.byte_value;
    tmcsposition site;
    const int32_t list = mcs_list_of_kind(kind);
    if (!site_of(p.s, list, it.int16_value, site)) {
        if (mc_skirmish_error_hook) report_site_error(p.s, list, it.int16_value, item);
        return;
    }
    const double priority = mcs_rank_priority(rank);
    const pjednotka there = hex_rows[site.y][site.x].occupant;
    if (there && there->kind == kind_building) {
        if (there->side != p.side) return;
        const int32_t own = unit_building_kind(there);
        // Kinds from 9 up also match as lab extensions, so a lab already carrying the extension on
        // either side counts as done.
        const bool same = own == kind || (kind >= 9 && (lab_extension_kind(*there, 1) == kind || lab_extension_kind(*there, 2) == kind));
        if (same) {
            if (under_construction(there)) {
                // An unfinished depot is treated as five ranks higher, about three times the
                // priority (1.25 to the fifth is 3.05), ahead of items listed just before it.
                take_construction(p, there, is_depot_kind(kind) ? mcs_rank_priority(rank - 5) : priority, item);
            } else if (p.s.depot == 0 && is_depot_kind(own)) {
                // Adopts a finished depot for the command. The work area's own depot stays null
                // for this run, so crates and the base survey start with the next plan.
                p.s.depot = there->id;
            }
            return;
        }
        const tdefbuilding* def = building_def(there->btype);
        // Two ways to improve a standing building: its definition names the wanted kind as its
        // upgrade, or a lab of kind 6 or 7 gets one of the extensions 9 to 15.
        const bool upgrade = (def && def->upgraded_to == kind) || ((own == 6 || own == 7) && kind >= 9 && kind <= 15);
        if (!upgrade || under_construction(there)) return;
        if (cost_test(p, building_cost(find_building_def(kind, there->nation)), priority, item)) return;
        if (there->action == 23) return;
        // An earlier item may already have given this building work, and production or research
        // must not be cut off by a later upgrade. Crate and build demands carry the depot as their
        // building, so for the depot they count too.
        for (int32_t i = 0; i < p.w.demand_count; ++i) {
            const tmcdemand& d = p.w.demands[static_cast<size_t>(i)];
            if (d.building == there && d.state == mcs_taken) return;
        }
        tmcdemand* d = first_offered(p.w, mcs_demand_build);
        if (!d) return;
        take(*d, priority, item);
        d->target = there;
        d->needed = footprint_needed(there);
        // Withdraws what the building still had on offer, so later items can't order production or
        // research from it while it is being upgraded.
        for (int32_t i = 0; i < p.w.demand_count; ++i) {
            tmcdemand& o = p.w.demands[static_cast<size_t>(i)];
            if (o.building == there && o.state == mcs_offered) o.state = mcs_reserved;
        }
        return;
    }
    // An extension can't stand alone, so an empty site gets a basic lab of kind 6 first. Once it
    // is finished, a later run finds it there and takes the upgrade path.
    const int32_t def = base_building_def(find_building_def(kind >= 9 && kind <= 15 ? 6 : kind, p.nation), p.nation);
    plan_new_building(p, site, kind, def, priority, item);
}

// The fortification kind of a template: the first of its kinds that is possible; 0 none.
int32_t fort_kind_of(const tplanner& p, const tmcsforttemplate& ft, bool has_weapon) {
    tcombo c;
    // Asks whether some factory could make a listed weapon at all, so demands that are already
    // taken count here as well.
    const bool factory = has_weapon || best_weapon_factory(p, ft.fort_weapons, mc_unit_list_size, c, false);
    for (const tzuvelistitem* e = ft.fort_kinds; e; e = e->next) {
        const int32_t k = get_var_int(e->value);
        if (k == b_breastwork) return k;
        if (k == b_bunker && factory) return k;
        if (k == b_turret && side_has_tech(p.side, 32) && factory) return k;
    }
    return 0;
}

void plan_fort_weapon(tplanner& p, const tmcsitem& it, const tmcsforttemplate& ft, pjednotka fort, double priority,
                      int32_t item) {
    const int32_t current = fort->turret_weapon;
    tcombo c;
    if (it.type == mcs_item_fort) {
        // For a plain fortification item any weapon of the list will do. Replacing it with a
        // better one is left to the upgrade item.
        if (list_contains_int(current, ft.fort_weapons)) return;
        tmcdemand* d = best_weapon_factory(p, ft.fort_weapons, mc_unit_list_size, c, true);
        if (!d) {
            // No factory can take the job now, so a token 10 of the first resource is held back
            // from later items.
            cost_test(p, {0, 10, 0, 0}, priority, item);
            return;
        }
        if (cost_test(p, c.cost, priority, item)) return;
        take(*d, priority, item);
        d->target = fort;
        d->x = d->y = d->direction = 0;
        d->definition = static_cast<int16_t>(c.weapon);
        return;
    }
    int32_t limit = 0;
    bool found = false;
    // The step runs once more after a match, so limit ends one past the current weapon and is
    // lowered again. With the weapon in third place it goes to 3 and back to 2, and the two better
    // weapons are tried. In first place it becomes 0 and nothing is planned.
    for (const tzuvelistitem* e = ft.fort_weapons; e && !found; e = e->next, ++limit)
        found = get_var_int(e->value) == current;
    if (found) --limit;
    else limit = mc_unit_list_size;
    tmcdemand* d = best_weapon_factory(p, ft.fort_weapons, limit, c, true);
    if (!d) return;
    if (cost_test(p, c.cost, priority, item)) return;
    take(*d, priority, item);
    d->target = fort;
    // Zero chassis, engine and control tell the order that a bare weapon is wanted; the weapon
    // number goes into definition.
    d->x = d->y = d->direction = 0;
    d->definition = static_cast<int16_t>(c.weapon);
}

void fort_item(tplanner& p, const tmcsitem& it, int32_t item, int32_t rank) {
    if (it.int32_value < 1 || it.int32_value > mcs_fort_templates) return;
    const tmcsforttemplate& ft = p.s.fortifications[static_cast<size_t>(it.int32_value)];
    tmcsposition site;
    if (!site_of(p.s, 5, it.int16_value2, site)) return;
    const double priority = mcs_rank_priority(rank);
    const pjednotka there = hex_rows[site.y][site.x].occupant;
    if (!there || there->kind != kind_building) {
        const int32_t fk = fort_kind_of(p, ft, false);
        if (fk == 0) return;
        plan_new_building(p, site, fk, base_building_def(find_building_def(fk, p.nation), p.nation), priority, item);
        return;
    }
    if (there->side != p.side) return;
    const int32_t own = unit_building_kind(there);
    // A plain item accepts any kind of the template. An upgrade item wants the first kind that is
    // possible now, so a standing breastwork stops being enough once a listed bunker or turret
    // ahead of it becomes possible.
    const bool allowed = it.type == mcs_item_fort ? list_contains_int(own, ft.fort_kinds)
                                                  : own == fort_kind_of(p, ft, there->turret_weapon != 0);
    if (allowed) {
        if (under_construction(there)) {
            take_construction(p, there, priority, item);
        } else if (own == b_bunker || own == b_turret) {
            plan_fort_weapon(p, it, ft, there, priority, item);
        }
        return;
    }
    // Other buildings on the site are left alone; only kinds from breastwork to turret are turned
    // into the wanted one.
    if (own < b_breastwork || own > b_turret || under_construction(there)) return;
    const int32_t fk = fort_kind_of(p, ft, there->turret_weapon != 0);
    if (fk == 0) return;
    const int32_t def = find_building_def(fk, there->nation);
    if (cost_test(p, building_cost(def), priority, item)) return;
    if (tmcdemand* d = first_offered(p.w, mcs_demand_build)) {
        take(*d, priority, item);
        d->target = there;
        d->definition = static_cast<int16_t>(def);
        d->needed = footprint_needed(there);
    }
}

void vehicle_item(tplanner& p, const tmcsitem& it, int32_t item, int32_t rank) {
    const int32_t wanted = it.int16_value2;
    if (wanted < 1 || wanted > 20 || it.int32_value < 1 || it.int32_value > mcs_vehicle_templates) return;
    const tmcsvehicletemplate& t = p.s.vehicle_slots[static_cast<size_t>(it.int32_value)];
    // built.count is the number standing now, so the item orders again when vehicles are lost and
    // falls silent once enough exist.
    if (!t.used || t.built.count >= wanted) return;
    tmcdemand* best = nullptr;
    int32_t best_score = 0;
    tcombo combo;
    for (int32_t i = 0; i < p.w.demand_count; ++i) {
        tmcdemand& d = p.w.demands[static_cast<size_t>(i)];
        if (d.kind != mcs_demand_factory || d.state != mcs_offered) continue;
        tcombo c;
        const int32_t score = production_score(p, d.building, t, c);
        if (score > best_score) {
            best_score = score;
            best = &d;
            combo = c;
        }
    }
    const double priority = mcs_rank_priority(rank);
    const tmaterials cost = best ? combo.cost : tmaterials{0, 30, 0, 0};
    if (cost_test(p, cost, priority, item) || !best) return;
    take(*best, priority, item);
    best->x = static_cast<int16_t>(combo.chassis);
    best->y = static_cast<int16_t>(combo.engine);
    best->direction = static_cast<int16_t>(combo.control);
    best->definition = static_cast<int16_t>(combo.weapon);
}

void research_item(tplanner& p, const tmcsitem& it, int32_t item, int32_t rank) {
    const int32_t tech = it.int16_value;
    if (tech < 1 || tech > def_techs_last || side_has_tech(p.side, tech)) return;
    // The wanted technology may rest on others, so the walk researches the first one still missing
    // and reaches the goal over several runs.
    const int32_t t = first_missing_requirement(p.side, tech);
    if (t < 1 || t > def_techs_last) return;
    // These technologies need an apeman, so without one in the pool the item gives up before it
    // occupies a lab.
    if (lab_tech_for_apemen(t) && p.w.pool_count[3] == 0) return;
    const int32_t lab_kind = def_techs[static_cast<size_t>(t)].lab;
    tmcdemand* best = nullptr;
    int32_t best_score = 0;
    for (int32_t i = 0; i < p.w.demand_count; ++i) {
        tmcdemand& d = p.w.demands[static_cast<size_t>(i)];
        if (d.kind != mcs_demand_lab || d.state != mcs_offered) continue;
        const int32_t score = lab_score(d.building, lab_kind);
        if (score > best_score) {
            best_score = score;
            best = &d;
        }
    }
    if (!best) return;
    take(*best, mcs_rank_priority(rank), item);
    best->target = best->building;
    // The technology travels in x, where accepts and worker_score read it to decide whether an
    // apeman may help.
    best->x = static_cast<int16_t>(t);
}

void strategy_walk(tplanner& p) {
    const tpool* pool = p.w.base > 0 ? base_pool(p.w.base) : nullptr;
    // Without a base pool the budget is all zeros, so an item with a price is short and raises the
    // crate demand if there is one.
    p.w.budget = pool ? tmaterials{0, pool->cans, pool->oil, pool->xenorium} : tmaterials{};
    // Rank grows by one per list entry, whatever its type, so earlier entries get a higher
    // priority.
    int32_t rank = 1;
    const int32_t n = static_cast<int32_t>(p.s.strategy.size());
    for (int32_t i = 0; i < n; ++i) {
        const tmcsitem it = p.s.strategy[static_cast<size_t>(i)];
        switch (it.type) {
            case mcs_item_building: building_item(p, it, i, rank); break;
            case mcs_item_fort:
            case mcs_item_fort_upgrade: fort_item(p, it, i, rank); break;
            case mcs_item_vehicles: vehicle_item(p, it, i, rank); break;
            case mcs_item_research: research_item(p, it, i, rank); break;
            case mcs_item_reserve: cost_test(p, {0, it.int32_value, 0, 0}, mcs_rank_priority(rank), i); break;
            default: break;
        }
        // The rank stays within what a priority can tell apart.
        int64_t next = static_cast<int64_t>(rank) + 1;
        // A lowering entry adds its value to the usual step: at rank 4 with value 5 the next rank
        // is 10. A negative value raises the items after it. The sum is made in 64 bits, so a
        // large value can't overflow before it is clamped.
        if (it.type == mcs_item_lower) next += it.int32_value;
        rank = static_cast<int32_t>(std::clamp<int64_t>(next, -100000, 100000));
    }
}

// ---- Parking ----

bool outside_parking(const tmcskirmish& s, const tclovek* v) {
    // Without a parking area no vehicle counts as outside it, so no driver is asked for.
    const tplace* area = mc_skirmish_parking_area(s, v);
    return area && !unit_in_place(v, *area);
}

bool in_no_command(const tclovek* v) { return mc_of_unit(v) == nullptr; }

void clean_up(tplanner& p) {
    tmcsworkarea& w = p.w;
    int32_t kept = 0;
    for (int32_t i = 0; i < w.demand_count; ++i) {
        tmcdemand& d = w.demands[static_cast<size_t>(i)];
        // The crate demand stays even if no item was short. With priority 0 it takes just the
        // workers that other demands leave over.
        if (d.kind == mcs_demand_crates && d.state != mcs_taken) {
            d.priority = 0;
            d.state = mcs_taken;
        }
        if (d.state != mcs_taken) continue;
        // Kept demands slide down over dropped ones, so a demand pointer held from the strategy
        // walk may name another demand after this.
        if (kept != i) w.demands[static_cast<size_t>(kept)] = d;
        ++kept;
    }
    w.demand_count = kept;
    if (p.s.parked.count == 0) return;
    int32_t needed = 0;
    for (int32_t i = 1; i <= p.s.parked.count; ++i) {
        const pjednotka v = unit_by_id(p.s.parked.values[static_cast<size_t>(i)]);
        // Counts vehicles nobody in a command uses, under manual control and outside the area;
        // each needs one driver. With a count of 0 the demand below is still added but gets no
        // worker.
        if (v && in_no_command(v) && v->control == control_manual && outside_parking(p.s, v)) ++needed;
    }
    if (tmcdemand* d = add_demand(w, mcs_demand_parking, nullptr, needed)) {
        d->priority = mcs_rank_priority(3);
        d->state = mcs_taken;
    }
}

// ---- Planning counts and assignment ----

bool accepts(const tplanner& p, const tmcdemand& d, int32_t pool) {
    // Apemen may work on a standing building, not open a new site, and need technology 2 for that
    // and for crates. A lab takes at most one apeman. Demands for factories, visits and parking go
    // to pool 4 alone.
    switch (d.kind) {
        case mcs_demand_build:
            return pool == 1 || pool == 4 || (pool == 3 && d.target && side_has_tech(p.side, 2));
        case mcs_demand_lab:
            if (lab_tech_for_apemen(d.x)) return pool == 4 || (pool == 3 && d.pool_planned[3] < 1);
            return pool == 4;
        case mcs_demand_crates: return pool == 2 || pool == 4 || (pool == 3 && side_has_tech(p.side, 2));
        default: return pool == 4;
    }
}

// Decides how many of each pool go to each demand, before any unit is picked. Cranes and cargo
// bays are dealt out first, so persons fill what they leave open.
void planning_counts(tplanner& p) {
    tmcsworkarea& w = p.w;
    for (int32_t pool = 1; pool <= 4; ++pool) {
        for (int32_t n = 0; n < w.pool_count[static_cast<size_t>(pool)]; ++n) {
            tmcdemand* best = nullptr;
            double best_value = 0;
            for (int32_t i = 0; i < w.demand_count; ++i) {
                tmcdemand& d = w.demands[static_cast<size_t>(i)];
                if (d.planned >= d.needed || !accepts(p, d, pool)) continue;
                // Dividing by the work already planned spreads the workers. Priorities 10 and 6
                // draw persons in this order: first (10), second (6), first (10 / 2 = 5), first
                // again (3.33 against 3).
                double v = d.priority / (d.planned + 1);
                // Apemen lean towards labs and crates, which frees persons for other work. The
                // factors apply to this pool's comparison and leave the demand's priority as it
                // is.
                if (pool == 3 && d.kind == mcs_demand_lab) v *= 3;
                if (pool == 3 && d.kind == mcs_demand_crates) v *= 1.5;
                if (!best || v > best_value) {
                    best = &d;
                    best_value = v;
                }
            }
            // No open demand accepts this pool, and the answer is the same for its remaining
            // members, so they stay without work.
            if (!best) break;
            ++best->pool_planned[static_cast<size_t>(pool)];
            best->planned += work_units[static_cast<size_t>(pool)];
        }
    }
}

bool head_task_is(const tclovek* u, uint8_t letter) { return u->tasks && u->tasks->letter == letter; }

// Wound state and level from health: wounded at or below the wound line, a level per 50 below it.
int32_t wound_level(const tclovek* u) { return u->hp <= hranice_zraneni ? (hranice_zraneni - u->hp) / 50 + 1 : 0; }

// Rates one unit for one demand; 0 or less means unfit. Scores are compared just within one demand
// and pool, so their scales needn't match between kinds.
int32_t worker_score(const tplanner& p, const tclovek* u, const tmcdemand& d) {
    if (is_vehicle(u)) {
        if (d.kind == mcs_demand_build) return is_crane(u) ? 1000 : 0;
        if (d.kind == mcs_demand_crates) return is_cargo_bay(u) ? 1000 : 0;
        return 0;
    }
    const int32_t cls = u->class_;
    const uint8_t ct = human_class_type(const_cast<pjednotka>(u));
    const bool worker = ct >= classtype_soldier && ct <= classtype_scientist;
    const auto sk = [u](int32_t k) { return static_cast<int32_t>(u->skills[static_cast<size_t>(k)]); };
    const int32_t wound = wound_level(u);
    switch (d.kind) {
        case mcs_demand_build:
            if (d.target) {
                // An engineer with skill 3 at 10 hexes gets 1000 + 60 - 10 = 1050, another person
                // with skill 5 at 4 hexes gets 950 + 75 - 4 = 1021. At 120 points below the wound
                // line the level is 3 and costs 200 + 60.
                int32_t v = (cls == class_engineer ? 1000 : 950) + sk(2) * (cls == class_engineer ? 20 : 15) -
                            distance_to(u, d.target->x, d.target->y);
                if (wound > 0) v -= 200 + 20 * wound;
                return v;
            } else {
                if (!worker) return 0;
                // A new site favours engineers far more, by 400 points instead of 50, and a wound
                // costs less than at a standing building.
                int32_t v = (cls == class_engineer ? 1000 : 600) + 10 * sk(2) - distance_to(u, d.x, d.y);
                if (wound > 0) v -= 20 * wound;
                return v;
            }
        case mcs_demand_factory:
        case mcs_demand_lab: {
            const pjednotka b = d.building;
            if (!b) return 0;
            if (worker) {
                const bool factory = d.kind == mcs_demand_factory;
                const int32_t own = factory ? class_mechanic : class_scientistic;
                // The matching class is worth 40 points, the same as two skill levels. Someone
                // already inside gains 300, which keeps crews in place from one run to the next.
                int32_t v = (cls == own ? 1000 : 960) + 20 * sk(factory ? 3 : 4);
                v += u->inside == b ? 300 : -distance_to(u, b->x, b->y);
                return v;
            }
            if (d.kind == mcs_demand_lab && ct == classtype_apeman && lab_tech_for_apemen(d.x))
                return 1000 - 10 * sk(2) - 2 * distance_to(u, b->x, b->y);
            return 0;
        }
        case mcs_demand_crates: {
            // Hauling goes to the least skilled, and a wound raises the score here, so people of
            // little use elsewhere carry crates. The 500 for a head task of s or P outweighs class
            // and keeps such a person on crates.
            int32_t v = (cls == class_engineer ? 1000 : 900) - sk(2) - sk(1) - sk(3) - sk(4);
            if (wound > 0) v += 200 + 20 * wound;
            if (head_task_is(u, 's') || head_task_is(u, 'P')) v += 500;
            return v;
        }
        case mcs_demand_site_visit: {
            if (!worker) return 0;
            // Among scientists the less skilled and nearer one is preferred, to keep the best in
            // the labs. The others serve as a fallback with a base of 500.
            int32_t v = cls == class_scientistic ? 1500 - 30 * sk(4) - 3 * distance_to(u, d.x, d.y) : 500 + 10 * sk(4);
            if (head_task_is(u, 'M')) v += 50;
            if (u->inside) v -= 100;
            return v;
        }
        case mcs_demand_parking: {
            if (!worker) return 0;
            int32_t v = 1000;
            if (u->inside && u->inside->kind == kind_building) v = 800;
            else if (u->inside) v = intlist_contains(u->inside->id, p.s.parked) && in_no_command(u->inside) ? 2000 : 900;
            if (!u->tasks) v += 50;
            else if (u->tasks->letter == 'E' && u->tasks->target && intlist_contains(u->tasks->target->id, p.s.parked))
                v += 500;
            return v + sk(3);
        }
        default: return 0;
    }
}

// Turns the counts into named units. pool_planned serves as the list of open wishes and shrinks
// with each pick, while planned is counted afresh from the units really assigned.
void assignment(tplanner& p) {
    tmcsworkarea& w = p.w;
    for (int32_t i = 0; i < w.demand_count; ++i) {
        tmcdemand& d = w.demands[static_cast<size_t>(i)];
        d.planned = 0;
        d.worker_count = 0;
    }
    for (int32_t pool = 1; pool <= 4; ++pool) {
        auto& members = w.pool[static_cast<size_t>(pool)];
        int32_t& count = w.pool_count[static_cast<size_t>(pool)];
        while (count > 0) {
            tmcdemand* best = nullptr;
            double best_value = 0;
            for (int32_t i = 0; i < w.demand_count; ++i) {
                tmcdemand& d = w.demands[static_cast<size_t>(i)];
                const int32_t wish = d.pool_planned[static_cast<size_t>(pool)];
                if (wish <= 0) continue;
                // At equal priority the demand with fewer open wishes picks first: one wish
                // divides by 1.1, three divide by 3.1. It gets the best suited unit before larger
                // groups use them up.
                const double v = d.priority / (wish + 0.1);
                if (!best || v > best_value) {
                    best = &d;
                    best_value = v;
                }
            }
            if (!best) break;
            int32_t chosen = -1, chosen_score = 0;
            for (int32_t k = 0; k < count; ++k) {
                const pjednotka u = unit_by_id(members[static_cast<size_t>(k)]);
                const int32_t score = u ? worker_score(p, u, *best) : 0;
                if (chosen < 0 || score > chosen_score) {
                    chosen = k;
                    chosen_score = score;
                }
            }
            // No unit left in the pool fits, so this pool's wishes for the demand are cancelled.
            // Each round either uses up a unit or clears a demand, which is what ends the loop.
            if (chosen < 0 || chosen_score <= 0) {
                best->pool_planned[static_cast<size_t>(pool)] = 0;
                continue;
            }
            if (best->worker_count < mc_unit_list_size)
                best->workers[static_cast<size_t>(best->worker_count++)] = members[static_cast<size_t>(chosen)];
            // Shifting instead of swapping in the last member keeps the pool's order, on which
            // ties between equal scores depend.
            for (int32_t k = chosen; k + 1 < count; ++k) members[static_cast<size_t>(k)] = members[static_cast<size_t>(k + 1)];
            --count;
            --best->pool_planned[static_cast<size_t>(pool)];
            best->planned += work_units[static_cast<size_t>(pool)];
        }
    }
}

}  // namespace

// One rank is worth a factor of 1.25. Rank 100 gives 1, rank 99 gives 1.25, rank 97 gives about
// 1.95 and rank 102 gives 0.64.
double mcs_rank_priority(int32_t rank) {
    // Plain multiplications in the extended type, rounded once: the same bits on every peer.
    const int32_t e = std::clamp(100 - rank, -5000, 5000);
    long double v = 1.0L;
    if (e >= 0) {
        for (int32_t i = 0; i < e; ++i) v *= 1.25L;
    } else {
        for (int32_t i = 0; i < -e; ++i) v /= 1.25L;
    }
    return static_cast<double>(v);
}

const tmcsworkarea& mcs_work_area() { return work; }

// Runs one full plan for a command slot. It returns false with crate_worker 0 when the slot has no
// skirmish data, when no unit fits a pool, or when the first fitting unit has side 0; no orders
// are given then.
bool mc_skirmish_plan(int32_t slot, int32_t& crate_worker) {
    crate_worker = 0;
    tmcskirmish* sp = skirmish_of(slot);
    if (!sp) return false;
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    tmcskirmish& s = *sp;
    tmcsworkarea& w = work;
    w.pool_count.fill(0);
    w.demand_count = 0;
    w.candidate_count = 0;
    w.budget = {};
    w.base = 0;
    w.depot = nullptr;
    w.has_oil_mine = w.has_xenorite_mine = false;
    w.crate_worker = 0;
    // 1. Pools.
    pjednotka first = nullptr;
    for (int32_t i = 0; mc.units && i < mc.unit_count; ++i) {
        const pjednotka u = unit_by_id((*mc.units)[static_cast<size_t>(i)]);
        if (!u) continue;
        const int32_t pool = pool_of(u);
        if (pool == 0) continue;
        int32_t& count = w.pool_count[static_cast<size_t>(pool)];
        // Ids are stored in the order of the command's unit list, which later decides between
        // units of equal score. Members beyond the pool's size are left out.
        if (count < mc_unit_list_size) w.pool[static_cast<size_t>(pool)][static_cast<size_t>(count++)] = u->id;
        if (!first) first = u;
    }
    if (!first) return false;
    // Side and nation come from the first pooled unit on each run, so they follow the units the
    // command holds now.
    s.side = first->side;
    s.nation = first->nation;
    if (s.side == 0) return false;
    tplanner p{s, w, s.side, s.nation};
    // 2. Crates and the built lists.
    mc_skirmish_crate_bookkeeping(s);
    // 3. Survey, 4. strategy, 5. clean-up, 6. planning counts, 7. assignment, 8. orders.
    survey(p);
    // The order of steps matters. The crate lists and built counts must be fresh before the survey
    // and walk read them; the survey offers the demands that the walk takes; clean-up removes the
    // untaken ones before workers are counted, and units are picked from those counts.
    strategy_walk(p);
    clean_up(p);
    planning_counts(p);
    assignment(p);
    mc_skirmish_orders(s, w);
    // Read after the orders, because the steps before them leave this field at the 0 set at the
    // start.
    crate_worker = w.crate_worker;
    return true;
}

}  // namespace vnta
