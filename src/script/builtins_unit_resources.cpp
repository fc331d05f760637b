// Built-ins on the resources of bases, the crates lying on the map, the cargo of carriers, what
// a side sees, and distances. Base numbers outside 1..base_count, materials outside 1..3 in the
// pools and negative materials in the cargo give the failure result and change nothing; sides
// outside 0..8 see nothing.
#include <algorithm>
#include <cstdint>

#include "script/builtin_families.hpp"
#include "script/builtin_unit_args.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"
#include "world/bases.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {

namespace {

// A load of more than one material, or more than one load (GetCargoType).
constexpr int32_t mat_multi = 5;
// Given when a unit is not named or not placed, or when the area does not exist. It is kept apart
// from the next value, so that a script can tell a bad argument from an existing area that yields
// no hex.
constexpr int32_t distance_none = 99999;
constexpr int32_t distance_area_off_map = 9999;

// ---- Pools ----

int32_t* pool_material(tpool* pool, int32_t material) {
    // Passing a null pool through lets callers nest script_pool in the call and test one pointer
    // for both a bad base number and a bad material.
    if (!pool) return nullptr;
    switch (material) {
        case mat_cans: return &pool->cans;
        case mat_oil: return &pool->oil;
        case mat_xenorit: return &pool->xenorium;
        default: return nullptr;
    }
}

// The pool of base n; nil for an invalid base number.
tpool* script_pool(int32_t n) { return base_by_number(n) ? base_pool(n) : nullptr; }

// The failure value is -1 rather than 0, because 0 is what an empty pool reports.
void builtin_get_resource_type(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t* value = pool_material(script_pool(args.i(1)), args.i(2));
    set_var_int(result, value ? *value : -1);
}

void builtin_add_resource_type(tzuvevalue& result, const ZuveArguments& args) {
    int32_t* value = pool_material(script_pool(args.i(1)), args.i(2));
    // The sum goes through unsigned arithmetic because signed overflow is undefined in C++; here
    // it wraps, so 2147483647 plus 1 becomes -2147483648. A negative amount subtracts: 100 plus
    // -30 leaves 70.
    if (value) *value = static_cast<int32_t>(static_cast<uint32_t>(*value) + static_cast<uint32_t>(args.i(3)));
    set_var_bool(result, value != nullptr);
}

void builtin_set_resource_type(tzuvevalue& result, const ZuveArguments& args) {
    int32_t* value = pool_material(script_pool(args.i(1)), args.i(2));
    // The value replaces the old one as it stands, with no limit applied at either end.
    if (value) *value = args.i(3);
    set_var_bool(result, value != nullptr);
}

// Shared body of the two list built-ins. The empty list is set first, so an invalid base number
// gives an empty list and not a list of zeros.
void pool_list(tzuvevalue& result, const ZuveArguments& args, bool energy) {
    set_var_empty_list(result);
    const tpool* pool = script_pool(args.i(1));
    if (!pool) return;
    tzuvelistitem* tail = nullptr;
    // Scripts pick these values by position, so the order is part of the result. Both lists have
    // four elements, and power_demand is in both: first in the energy list, last in the resource
    // list.
    const auto values = energy ? std::array<int32_t, 4>{pool->power_demand, pool->power_need, pool->power_supply, pool->power_capacity}
                               : std::array<int32_t, 4>{pool->cans, pool->oil, pool->xenorium, pool->power_demand};
    for (const int32_t v : values) list_append_int(result, tail, v);
}

void builtin_get_energy(tzuvevalue& r, const ZuveArguments& a) { pool_list(r, a, true); }
void builtin_get_resources(tzuvevalue& r, const ZuveArguments& a) { pool_list(r, a, false); }

// ---- Crates ----

pjednotka crate_at(int32_t x, int32_t y) {
    // A hex held by a unit of another kind counts as having no crate, so the callers below need
    // only a null test.
    const pjednotka u = unit_on_hex(x, y);
    return u && u->kind == kind_crate ? u : nullptr;
}

// Without a crate on the hex the result is left as the caller handed it in; the amount built-in
// below does the same.
void builtin_get_resource_type_xy(tzuvevalue& result, const ZuveArguments& args) {
    if (const pjednotka c = crate_at(args.i(1), args.i(2))) set_var_int(result, c->crate_type);
}

void builtin_get_resource_amount_xy(tzuvevalue& result, const ZuveArguments& args) {
    if (const pjednotka c = crate_at(args.i(1), args.i(2))) set_var_int(result, c->amount);
}

void builtin_change_resource_amount_xy(tzuvevalue&, const ZuveArguments& args) {
    const pjednotka c = crate_at(args.i(1), args.i(2));
    if (!c) return;
    // An amount of 0 removes the crate from the map instead of leaving an empty one there. Other
    // amounts are stored unchanged, and the result is not written in either case.
    if (args.i(3) == 0)
        destroy_unit_for_script(c, true);
    else
        c->amount = args.i(3);
}

void builtin_erase_resource_area(tzuvevalue& result, const ZuveArguments& args) {
    int32_t removed = 0;
    // The crate is looked up afresh for each hex, so no pointer to a destroyed crate is carried to
    // the next step.
    for_each_area_hex(args.i(1), [&](int32_t x, int32_t y) {
        const pjednotka c = crate_at(x, y);
        if (c && c->crate_type == args.i(2)) {
            destroy_unit_for_script(c, true);
            ++removed;
        }
    });
    set_var_int(result, removed);
}

void builtin_get_resource_area(tzuvevalue& result, const ZuveArguments& args) {
    // The total is kept in 64 bits and clamped at the end. Two crates of 2000000000 add up to
    // 4000000000 and are reported as 2147483647, not as a wrapped negative number.
    int64_t sum = 0;
    for_each_area_hex(args.i(1), [&](int32_t x, int32_t y) {
        const pjednotka c = crate_at(x, y);
        // Crates whose arrival tick still lies ahead are left out of the total. Erasing an area
        // has no such test, so it can remove a crate that is not counted here.
        if (c && c->crate_type == args.i(2) && c->arrival_tick <= game_tick) sum += c->amount;
    });
    set_var_int(result, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

// ---- Cargo ----

void builtin_can_carry(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, is_cargo_carrier(named_unit(args.i(1))));
}

void builtin_carry(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, has_cargo(named_unit(args.i(1)), true));
}

void builtin_can_carry_next(tzuvevalue& result, const ZuveArguments& args) {
    // Asks about room for one more full cargo_unit, so a carrier with less space than that answers
    // false.
    set_var_bool(result, can_load_cargo(named_unit(args.i(1)), cargo_unit));
}

// Counts loads, not different materials: two people who both carry oil already give mat_multi. One
// load gives its own material, and no load at all gives 0.
void builtin_get_cargo_type(tzuvevalue& result, const ZuveArguments& args) {
    int32_t loads = 0;
    int32_t material = 0;
    auto load = [&](int32_t m) {
        if (++loads == 1) material = m;
    };
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!is_cargo_carrier(u)) return;
        if (u->kind == kind_person) {
            if (u->cargo_kind != mat_none) load(u->cargo_kind);
            return;
        }
        for (int32_t m = 1; m <= 4; ++m)
            if (u->cargo[static_cast<size_t>(m)] > 0) load(m);
    });
    set_var_int(result, loads > 1 ? mat_multi : material);
}

void builtin_get_cargo(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t m = args.i(2);
    int64_t sum = 0;
    // mat_multi is accepted here as a request for all materials together; a number outside 1..5
    // gives 0 without walking the list.
    if (m >= 1 && m <= mat_multi) {
        for_each_list_unit(args.l(1), [&](pjednotka u) {
            if (!is_cargo_carrier(u)) return;
            if (u->kind == kind_person) {
                if (u->cargo_kind != mat_none && (m == mat_multi || u->cargo_kind == m)) sum += u->cargo_amount;
            } else {
                // Slot 0 of a vehicle's cargo holds the total of slots 1 to 4, so the request for
                // all materials reads that slot. mat_multi itself is not used as an index.
                sum += u->cargo[static_cast<size_t>(m == mat_multi ? 0 : m)];
            }
        });
    }
    set_var_int(result, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void builtin_set_cargo(tzuvevalue& result, const ZuveArguments& args) {
    int32_t m = args.i(2);
    int32_t amount = args.i(3);
    // Refused before the list is walked, so a bad material changes no unit. mat_multi is refused
    // too, since a load is stored under a single material.
    if (m < 0 || m >= mat_multi) {
        set_var_bool(result, false);
        return;
    }
    // Either sign of an empty load is turned into the same pair, none and 0. This keeps a person
    // from holding a material with no amount, and makes this call the way to empty carriers.
    if (m == mat_none || amount < 1) {
        m = mat_none;
        amount = 0;
    }
    // The test has to come before the clamp, which would hide the excess. A request that is too
    // large still loads the units up to the limit but answers false.
    bool ok = amount <= vehicle_cargo_max;
    amount = std::min(amount, vehicle_cargo_max);
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!is_cargo_carrier(u)) {
            // Emptying a unit that cannot carry anything counts as done; only a real load makes
            // such a unit spoil the answer.
            if (amount > 0) ok = false;
        } else if (u->kind == kind_person) {
            u->cargo_kind = m;
            // A person holds at most one cargo_unit, a smaller limit than the vehicle one applied
            // above, so one list can fill its vehicles and still answer false because of a person
            // in it.
            u->cargo_amount = std::min(amount, cargo_unit);
            if (amount > cargo_unit) ok = false;
        } else {
            // All slots are cleared first because setting replaces the whole load, other materials
            // included. Slot 0 then gets the same amount, which keeps it equal to the sum of the
            // material slots.
            u->cargo.fill(0);
            if (m != mat_none) u->cargo[static_cast<size_t>(m)] = amount;
            u->cargo[0] = amount;
        }
        request_panel_refresh(u, false);
    });
    set_var_bool(result, ok);
}

void builtin_add_cargo(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t m = args.i(2);
    int32_t amount = args.i(3);
    // A negative amount would drive the loads below zero.
    if (m < 0 || m >= mat_multi || amount < 0) {
        set_var_bool(result, false);
        return;
    }
    // Adding nothing succeeds at once, even if the list names units that cannot carry cargo.
    if (m == mat_none || amount == 0) {
        set_var_bool(result, true);
        return;
    }
    // As when setting cargo, the excess is noted before it is cut off, and the units are still
    // loaded.
    bool ok = amount <= vehicle_cargo_max;
    amount = std::min(amount, vehicle_cargo_max);
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!is_cargo_carrier(u)) {
            ok = false;
        } else if (u->kind == kind_person) {
            // A person carries one material at a time. A different one is refused and the present
            // load stays as it is.
            if (u->cargo_kind != mat_none && u->cargo_kind != m) {
                ok = false;
            } else {
                // An amount left in the field while the kind is none does not count as a load. The
                // sum below is taken in 64 bits and cut to cargo_unit: if that limit were 10, a
                // person with 7 given 5 would end with 10 and the answer false.
                const int64_t old = u->cargo_kind == mat_none ? 0 : u->cargo_amount;
                u->cargo_kind = m;
                u->cargo_amount = static_cast<int32_t>(std::min<int64_t>(old + amount, cargo_unit));
                if (old + amount > cargo_unit) ok = false;
            }
        } else {
            int32_t added = amount;
            // The limit applies to the total of all materials, not to each one. If it were 100, a
            // vehicle with 90 in all given 20 would take 10. The lower bound of 0 keeps a vehicle
            // already above the limit from losing cargo.
            if (int64_t(u->cargo[0]) + amount > vehicle_cargo_max) {
                ok = false;
                added = std::max(vehicle_cargo_max - u->cargo[0], 0);
            }
            // The material slot and the total in slot 0 must grow by the same number, or later
            // limit tests and cargo queries disagree.
            u->cargo[static_cast<size_t>(m)] += added;
            u->cargo[0] += added;
        }
        request_panel_refresh(u, false);
    });
    set_var_bool(result, ok);
}

// ---- Sight ----

// The sight group whose counters side s uses; -1 for a side outside 0..8.
int32_t sight_group(int32_t s) {
    // Sight counters are kept per group, and side_fog maps a side to its group, so sides with the
    // same entry see the same things. An entry outside 0..map_side_count - 1 is treated like an
    // invalid side.
    if (s < 0 || s > 8) return -1;
    const int32_t g = side_fog[static_cast<size_t>(s)];
    return g >= 0 && g < map_side_count ? g : -1;
}

// The order of the tests matters: the group and the hex are checked before the counter is read.
// Callers may therefore pass the -1 of sight_group straight in.
bool hex_seen(int32_t group, int32_t x, int32_t y) {
    return group >= 0 && !hex_outside_map(x, y) && hex_sight_count(x, y, static_cast<size_t>(group)) > 0;
}

void builtin_see(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t g = sight_group(args.i(1));
    const pjednotka u = named_unit(args.i(2));
    // seen_by is indexed by the sight group, not by the side number, and only after the group is
    // known to be valid.
    set_var_bool(result, g >= 0 && u && u->placed && u->seen_by[static_cast<size_t>(g)] != 0);
}

void builtin_see_xy(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, hex_seen(sight_group(args.i(1)), args.i(2), args.i(3)));
}

void builtin_see_area(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t g = sight_group(args.i(1));
    int32_t count = 0;
    // An invalid side skips the walk and leaves the count at 0.
    if (g >= 0)
        for_each_area_hex(args.i(2), [&](int32_t x, int32_t y) {
            if (hex_seen(g, x, y)) ++count;
        });
    set_var_int(result, count);
}

void builtin_get_free_mode(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_bool(result, u && u->placed && u->unitmode != 0);
}

// ---- Distances ----

void builtin_get_dist_units(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka a = named_unit(args.i(1));
    const pjednotka b = named_unit(args.i(2));
    // Both units must be placed, since an unplaced one has no hex to measure from.
    set_var_int(result, a && b && a->placed && b->placed ? unit_distance(*a, *b) : distance_none);
}

void builtin_get_dist_unit_xy(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, u && u->placed ? hex_distance(u->x, u->y, args.i(2), args.i(3)) : distance_none);
}

void builtin_get_dist_xy(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, hex_distance(args.i(1), args.i(2), args.i(3), args.i(4)));
}

void builtin_get_dist_unit_area(tzuvevalue& result, const ZuveArguments& args) {
    // The hex is that of the position holder, and the placed test is made on the holder rather
    // than on the named unit.
    const pjednotka holder = position_holder(named_unit(args.i(1)));
    if (!holder || !holder->placed || !script_area_exists(args.i(2))) {
        set_var_int(result, distance_none);
        return;
    }
    // This value survives only if the area exists but the walk visits no hex.
    int32_t best = distance_area_off_map;
    bool any = false;
    for_each_area_hex(args.i(2), [&](int32_t x, int32_t y) {
        const int32_t d = hex_distance(holder->x, holder->y, x, y);
        // The flag lets the first hex replace the starting value whatever its distance is; after
        // that only a smaller distance wins. Distances 7, 4 and 9 give 4.
        if (!any || d < best) best = d;
        any = true;
    });
    set_var_int(result, best);
}

}  // namespace

// The index is the number of the built-in, so moving an entry changes which body a script reaches.
// The entries fill 275 to 299 without a gap.
void install_unit_resource_builtins(ZuveBuiltinBodies& bodies) {
    bodies[275] = builtin_get_resource_type;
    bodies[276] = builtin_add_resource_type;
    bodies[277] = builtin_set_resource_type;
    bodies[278] = builtin_get_energy;
    bodies[279] = builtin_get_resources;
    bodies[280] = builtin_can_carry;
    bodies[281] = builtin_carry;
    bodies[282] = builtin_can_carry_next;
    bodies[283] = builtin_get_resource_type_xy;
    bodies[284] = builtin_get_resource_amount_xy;
    bodies[285] = builtin_change_resource_amount_xy;
    bodies[286] = builtin_erase_resource_area;
    bodies[287] = builtin_get_resource_area;
    bodies[288] = builtin_get_cargo_type;
    bodies[289] = builtin_get_cargo;
    bodies[290] = builtin_set_cargo;
    bodies[291] = builtin_add_cargo;
    bodies[292] = builtin_see;
    bodies[293] = builtin_see_xy;
    bodies[294] = builtin_see_area;
    bodies[295] = builtin_get_free_mode;
    bodies[296] = builtin_get_dist_units;
    bodies[297] = builtin_get_dist_unit_xy;
    bodies[298] = builtin_get_dist_xy;
    bodies[299] = builtin_get_dist_unit_area;
}

}  // namespace vnta
