/*
 * Tests units against filters written as nested script lists and collects the units that match.
 * matches looks at the first element and passes the list either to walk_items, which calls matches
 * again for each sub-list, or to condition, which checks the parameter count against the keyword
 * table before condition_holds evaluates it. Bad items, wrong parameter counts and too deep
 * nesting are reported as runtime errors and count as false. The two collecting functions share
 * this test and differ in what they walk: unit numbers, or the hexes of an area.
 */
#include "script/unit_filter.hpp"

#include <string>

#include "zuve/builtin_calls.hpp"
#include "script/builtin_unit_args.hpp"
#include "script/named_unit.hpp"
#include "zuve/script_records.hpp"
#include "world/side_tables.hpp"
#include "world/areas.hpp"
#include "world/def_buildings.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

struct tfilterkeyword {
    int32_t keyword;
    std::string_view name;
    int8_t parameters;  // -1: none or one
};

// A new keyword needs a row here and a case in condition_holds; without the row, condition answers
// false before the case is reached. No count may exceed 3, the size of the parameter array in
// condition.
constexpr tfilterkeyword filter_keywords[] = {
    {f_type, "f_type", 1},         {f_side, "f_side", 1},           {f_nation, "f_nation", 1},
    {f_lives, "f_lives", 1},       {f_class, "f_class", 1},         {f_sex, "f_sex", 1},
    {f_minskill, "f_minskill", 2}, {f_maxskill, "f_maxskill", 2},   {f_btype, "f_btype", 1},
    {f_chassis, "f_chassis", 1},   {f_engine, "f_engine", 1},       {f_control, "f_control", 1},
    {f_weapon, "f_weapon", 1},     {f_bweapon, "f_bweapon", 1},     {f_ok, "f_ok", 0},
    {f_alive, "f_alive", 0},       {f_placed, "f_placed", 0},       {f_ready, "f_ready", 0},
    {f_inside, "f_inside", 0},     {f_driving, "f_driving", 0},     {f_outside, "f_outside", 0},
    {f_constructed, "f_constructed", 0}, {f_empty, "f_empty", 0},   {f_occupied, "f_occupied", 0},
    {f_hastask, "f_hastask", 0},   {f_linked, "f_linked", -1},      {f_enemy, "f_enemy", 1},
    {f_ally, "f_ally", 1},         {f_neutral, "f_neutral", 1},     {f_dist, "f_dist", 2},
    {f_distxy, "f_distxy", 3},     {f_inarea, "f_inarea", 1},       {f_exceptarea, "f_exceptarea", 1},
    {f_see, "f_see", 1},
};

const tfilterkeyword* find_keyword(int32_t keyword) {
    for (const tfilterkeyword& k : filter_keywords)
        if (k.keyword == keyword) return &k;
    return nullptr;
}

// The unit whose hex stands for u: its container for a person inside something.
const tclovek& reference_unit(const tclovek& u) {
    // Only one level is followed: the container itself is taken as it is, even if it were inside
    // something.
    return u.kind == kind_person && u.inside ? *u.inside : u;
}

bool valid_side(int32_t s) { return s >= 0 && s <= 8; }

// Reads the attitude of `side` towards the unit's side, not the other way round. Both numbers
// index the table, so anything outside 0..8 is answered with false first.
bool attitude_is(int32_t side, const tclovek& u, uint8_t attitude) {
    if (!valid_side(side) || u.side > 8) return false;
    return side_attitudes[static_cast<size_t>(side)][u.side] == attitude;
}

// Skills are numbered 1 to 4 and index the array directly; another number, or a unit that is no
// person, fails both the minimum and the maximum test. For example, [f_minskill, 2, 5] holds when
// skills[2] is 5 or more.
bool skill_compare(const tclovek& u, int32_t skill, int32_t value, bool at_least) {
    if (u.kind != kind_person || skill < 1 || skill > 4) return false;
    const int32_t level = u.skills[static_cast<size_t>(skill)];
    return at_least ? level >= value : level <= value;
}

// A building type that takes no persons is never empty, so it matches neither f_empty nor
// f_occupied.
bool building_is_empty(const tclovek& u) {
    if (u.btype >= def_buildings.buildings.size()) return false;
    return def_buildings.buildings[u.btype].persons != 0 && u.occupant_count == 0;
}

// p holds the parameters in script order and count says how many were given; condition has already
// checked the number, so only f_linked, whose parameter is optional, looks at count.
bool condition_holds(const tclovek& u, int32_t keyword, const int32_t* p, int32_t count) {
    const bool person = u.kind == kind_person, vehicle = u.kind == kind_vehicle, building = u.kind == kind_building;
    switch (keyword) {
        case f_type: return u.kind == p[0];
        case f_side: return u.side == p[0];
        case f_nation: return u.nation == p[0];
        case f_lives: return u.hp >= p[0];
        case f_class: return person && u.class_ == p[0];
        case f_sex: return person && u.sex == p[0];
        case f_minskill: return skill_compare(u, p[0], p[1], true);
        case f_maxskill: return skill_compare(u, p[0], p[1], false);
        case f_btype: return building && unit_building_kind(const_cast<pjednotka>(&u)) == p[0];
        case f_chassis: return vehicle && u.chassis == p[0];
        case f_engine: return vehicle && u.engine == p[0];
        case f_control: return vehicle && u.control == p[0];
        case f_weapon: return vehicle && u.weapon == p[0];
        case f_bweapon: return building && u.turret_weapon == p[0];
        case f_ok: return u.placed && (u.hp > hranice_umirani || stim_keeps_up(const_cast<pjednotka>(&u)));
        case f_alive: return u.placed && u.hp > 0;
        case f_placed: return u.placed != 0;
        case f_ready: return unit_is_ready(const_cast<pjednotka>(&u));
        case f_inside: return person && u.inside && u.inside->kind == kind_building;
        case f_driving: return person && u.inside && u.inside->kind == kind_vehicle;
        case f_outside: return person && !u.inside;
        case f_constructed: return building && u.action == 18;
        case f_empty:
            // A vehicle counts as empty only when it is one that a driver could steer by hand;
            // others without a driver match neither f_empty nor f_occupied.
            if (vehicle) return u.vehicle_type == 1 && u.control == control_manual && !u.driver;
            return building && building_is_empty(u);
        case f_occupied: return (vehicle && u.driver) || (building && u.occupant_count > 0);
        case f_hastask: return u.tasks && u.plan_flag;
        case f_linked:
            if (!vehicle || !u.remote_driver) return false;
            // Without a parameter any remote driver will do; with one, it must be that very unit.
            if (count == 0) return true;
            return named_unit(p[0]) && u.remote_driver == named_unit(p[0]);
        case f_enemy: return attitude_is(p[0], u, att_enemy);
        case f_ally: return attitude_is(p[0], u, att_friend);
        case f_neutral: return attitude_is(p[0], u, att_neutral);
        case f_dist: {
            const pjednotka v = named_unit(p[0]);
            if (!v) return false;
            // Both ends are replaced by their containers, so the distance to a person in a vehicle
            // is measured to the vehicle, and it is the container that must be placed.
            const tclovek& a = reference_unit(u);
            const tclovek& b = reference_unit(*v);
            return a.placed && b.placed && unit_distance(a, b) <= p[1];
        }
        case f_distxy: {
            const tclovek& a = reference_unit(u);
            return a.placed && hex_distance(a.x, a.y, p[0], p[1]) <= p[2];
        }
        case f_inarea:
        case f_exceptarea: {
            // Units outside the table (crates) are tested by their record, as unit_in_area does.
            const tclovek& a = reference_unit(u);
            // An unknown area or an unplaced unit gives false here, and f_exceptarea inverts that:
            // such a unit matches f_exceptarea and not f_inarea.
            const bool in = area_by_number(p[0]) && a.placed && hex_in_area(p[0], a.x, a.y);
            return keyword == f_inarea ? in : !in;
        }
        case f_see: return valid_side(p[0]) && u.seen_by[static_cast<size_t>(p[0])] != 0;
        default: return false;
    }
}

// Declared ahead because walk_items and matches call each other.
bool matches(const tclovek& u, const tzuvelistitem* f, int32_t depth);

bool is_not(const tzuvelistitem* item) {
    return item->value.type != zuve_list && get_var_int(item->value) == f_not;
}

// The items of an f_and / f_or walk from `item` on; `any` for f_or.
bool walk_items(const tclovek& u, const tzuvelistitem* item, bool any, int32_t depth) {
    // The walk stops at the first item that decides the result, so a malformed item behind it is
    // not reported: [f_or, [f_ok], 7] is simply true for a unit that is ok.
    while (item) {
        bool negated = false;
        // Each f_not flips the sign, so two in a row cancel out.
        for (; item && is_not(item); item = item->next) negated = !negated;
        // Also reached when the list ends right after an f_not, which leaves nothing to negate.
        if (!item || item->value.type != zuve_list) {
            report_filter_error("list or 'not' expected");
            return false;
        }
        const bool holds = matches(u, item->value.payload.first, depth + 1) != negated;
        if (any && holds) return true;
        if (!any && !holds) return false;
        item = item->next;
    }
    // Nothing decided: all items of an f_and held, or none of an f_or did. This also gives the
    // results for an empty walk, true and false.
    return !any;
}

bool condition(const tclovek& u, const tzuvelistitem* head) {
    const tfilterkeyword* k = find_keyword(get_var_int(head->value));
    // An unknown keyword is false without a report.
    if (!k) return false;
    int32_t p[3] = {};
    int32_t count = 0;
    const int32_t wanted = k->parameters < 0 ? 1 : k->parameters;
    for (const tzuvelistitem* item = head->next; item; item = item->next) {
        // Tested before the write, which keeps p within its bounds.
        if (count == wanted) {
            report_filter_error("too many parameters in " + std::string(k->name));
            return false;
        }
        p[count++] = get_var_int(item->value);
    }
    // For f_linked the count is -1, so this never fires and [f_linked] alone is accepted. [f_dist,
    // 5] gives one parameter where two are wanted and is reported.
    if (count < k->parameters) {
        report_filter_error("parameters missing in " + std::string(k->name));
        return false;
    }
    return condition_holds(u, k->keyword, p, count);
}

// depth is 0 for the outermost list and grows by one with each sub-list, so the recursion ends at
// max_filter_depth whatever the script has built.
bool matches(const tclovek& u, const tzuvelistitem* f, int32_t depth) {
    if (!f) return true;
    if (depth > max_filter_depth) {
        report_filter_error("nesting too deep");
        return false;
    }
    if (f->value.type == zuve_list) return walk_items(u, f, false, depth);
    switch (get_var_int(f->value)) {
        case f_and: return walk_items(u, f->next, false, depth);
        case f_or: return walk_items(u, f->next, true, depth);
        // Passes f itself, not f->next, so that walk_items counts this f_not too.
        case f_not: return walk_items(u, f, false, depth);
        default: return condition(u, f);
    }
}

}  // namespace

void report_filter_error(std::string_view text) {
    std::string message = "Filter error: ";
    message += text;
    message += "  Result set to false";
    report_runtime_error(calling_thread, message);
}

bool unit_matches_filter(const tclovek& unit, const tzuvelistitem* filter) { return matches(unit, filter, 0); }

bool unit_in_area(int32_t n, int32_t area) {
    if (!area_by_number(area)) return false;
    const pjednotka u = named_unit(n);
    if (!u) return false;
    const tclovek& a = reference_unit(*u);
    // The container must be placed, not the person inside it.
    return a.placed && hex_in_area(area, a.x, a.y);
}

void filter_all_units(const tzuvelistitem* filter, const std::function<void(pjednotka)>& found) {
    for (int32_t n = 1; n <= jednotky_max_id && n <= max_units; ++n) {
        const pjednotka u = Jednotky[static_cast<size_t>(n)];
        if (u && u->placed && unit_matches_filter(*u, filter)) found(u);
    }
}

void filter_units_in_area(int32_t area, const tzuvelistitem* filter, const std::function<void(pjednotka)>& found) {
    // A unit counts at its own hex only, so one that covers several hexes is listed once; crates
    // and heaps are not numbered units, and people inside are not on the hex map.
    for_each_area_hex(area, [&](int32_t x, int32_t y) {
        const pjednotka u = unit_on_hex(x, y);
        if (u && u->id >= 1 && u->x == x && u->y == y && unit_matches_filter(*u, filter)) found(u);
    });
}

}  // namespace vnta
