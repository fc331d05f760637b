/*
 * Assigns buildings to numbered bases and bases to pools, pays costs out of the pools, balances
 * power and raises warning marks. Bases and pools are numbered from 1 without gaps, and 0 in a
 * building means no base. Creating or removing a base renumbers what is needed and then has
 * link_buildings_to_bases place the buildings left at 0. update_bases recomputes demand, supply
 * and percentage per pool, then corrects time lapser fields and refreshes the map marks, whose
 * hook calls back here for the warnings. Extension links must be current before a power update,
 * because a factory's demand is summed through them.
 */
#include "sim/base_rules.hpp"

#include <algorithm>
#include <string>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "world/game_globals.hpp"
#include "world/map_marks.hpp"
#include "world/sim_globals.hpp"
#include "sim/weapon_links.hpp"
#include "sim/value_previews.hpp"
#include "world/def_buildings.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// Both hooks may stay null; their callers test them before the call.
void (*common_hint_hook)(int32_t kind) = nullptr;
int32_t (*remote_disconnection_count_hook)(pjednotka vehicle) = nullptr;

namespace {

constexpr int32_t action_being_built = 18;
constexpr int32_t action_working = 23;
constexpr int32_t action_researching = 26;
constexpr int32_t action_plant_on = 28;
constexpr int32_t action_plant_off = 31;

void log_base_error(const char* text) { log_write(log_channel_objects, text); }


// Positive for a consumer, negative for a power plant; an unknown building type counts as 0, so it
// takes no part in the power balance.
int32_t def_power(const tclovek* b) {
    const tdefbuilding* def = building_def(b->btype);
    return def ? def->power : 0;
}

// Progress and duration keep their old values, so a caller that starts a timed action sets them
// itself.
void set_action(pjednotka u, int32_t action) {
    u->action = action;
    u->action_started = 1;
}

// Visits units in ascending id, which settles ties: the first heir depot found and the order in
// which plants are switched on depend on it. The placed flag is read at each visit, so clearing it
// hides a unit from the sweep, as remove_base does with the leaving depot.
template <class Op>
void for_each_placed(Op op) {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->placed) op(u);
    }
}

void refresh_tower_operators(pjednotka tower) {
    for (size_t i = 1; i <= tower->occupant_count && i <= max_occupants; ++i) {
        const pjednotka o = tower->occupants[i];
        if (o && o->remote_count > 0) refresh_remote_vehicles(o);
    }
}

// The new number is stored before the tower's operators are refreshed, and setting the same number
// again costs no refresh.
void set_building_base(pjednotka b, int32_t base) {
    const bool changed = b->base != base;
    b->base = static_cast<int16_t>(base);
    if (changed && unit_building_kind(b) == b_control_tower) refresh_tower_operators(b);
}

// The kinds of the workshops that make the parts of the vehicle under construction.
bool required_by_construct(pjednotka factory, int32_t kind) {
    // Entries 1 to 4 index the chassis, engine, control and weapon tables. An index of 0 or past
    // the end of its table is an absent part and requires no workshop.
    const int32_t c = factory->construct[1], e = factory->construct[2], k = factory->construct[3], w = factory->construct[4];
    const auto in = [kind](const auto& table, int32_t n, int32_t last) {
        return n >= 1 && n <= last && table[static_cast<size_t>(n)].produced_in == kind;
    };
    return in(def_vehicles.chassis, c, def_chassis_last) || in(def_vehicles.engines, e, def_engines_last) ||
           in(def_vehicles.controls, k, def_controls_last) || in(def_vehicles.weapons, w, def_weapons_last);
}

// All or nothing: the three amounts are checked before the first is reduced, so a refusal leaves
// the pool as it was.
bool take_from_pool(tpool* p, const tmaterials& cost) {
    if (!p || p->cans < cost[1] || p->oil < cost[2] || p->xenorium < cost[3]) return false;
    p->cans -= cost[1];
    p->oil -= cost[2];
    p->xenorium -= cost[3];
    return true;
}

// Maps the 1-based index of tmaterials to the pool's fields; anything but 1 or 2 lands on
// xenorium, so callers keep to 1..3.
int32_t& pool_amount(tpool& p, size_t i) { return i == 1 ? p.cans : i == 2 ? p.oil : p.xenorium; }

// Finds the nearest mark of the kind and moves the position onto it if it is at most 4 hexes away;
// otherwise the position stays as given. Equal distances go to the lower mark number.
bool snap_to_deposit(int32_t& col, int32_t& row, int32_t side, uint8_t kind) {
    int32_t best = -1;
    int32_t best_d = 0;
    const int32_t group = side >= 0 && side <= 8 ? side_fog[static_cast<size_t>(side)] : -1;
    for (int32_t n = 1; n <= map_mark_count && n <= max_map_marks; ++n) {
        const tmapmark& m = map_marks[static_cast<size_t>(n)];
        if (m.kind != kind) continue;
        // A negative side considers every mark of the kind. For a real side the mark must have
        // been seen by its fog group, and a side without a valid group finds nothing.
        if (side >= 0 && (group < 0 || group > 8 || !m.seen_by[static_cast<size_t>(group)])) continue;
        const int32_t d = hex_distance(col, row, m.x, m.y);
        if (best < 0 || d < best_d) {
            best = n;
            best_d = d;
        }
    }
    if (best < 0 || best_d > 4) return false;
    col = map_marks[static_cast<size_t>(best)].x;
    row = map_marks[static_cast<size_t>(best)].y;
    return true;
}

// The field should be up exactly while the pool has some power capacity; without a pool an applied
// field is already a mismatch. A nonzero lapser_field_x is what marks the field as applied.
bool time_lapser_field_mismatch(pjednotka b) {
    const bool applied = b->lapser_field_x != 0;
    const tpool* p = base_pool(b->base);
    if (!p) return applied;
    return (p->power_capacity == 0 && applied) || (p->power_capacity > 0 && !applied);
}

void reapply_time_lapser(pjednotka b) {
    remove_time_lapser_field(b);
    apply_time_lapser_field(b);
}

bool armed_post_with_lapser(pjednotka u) {
    const int32_t k = unit_building_kind(u);
    return (k == b_bunker || k == b_turret) && u->turret_weapon == ru_time_lapser;
}

// Does not test the mark limit; the caller must make sure map_mark_count is below max_map_marks.
void add_warning(pjednotka u, uint8_t kind, bool hint) {
    const int32_t n = ++map_mark_count;
    tmapmark& m = map_marks[static_cast<size_t>(n)];
    // The slot may still hold an earlier mark, whose seen_by entries would otherwise show through.
    m = tmapmark{};
    m.x = u->x;
    m.y = u->y;
    m.kind = kind;
    m.seen_by[0] = 1;
    if (u->side <= 8) {
        const int32_t group = side_fog[u->side];
        if (group >= 0 && group <= 8) m.seen_by[static_cast<size_t>(group)] = 1;
    }
    if (hint && u->side == your_side && common_hint_hook) common_hint_hook(kind);
}

// The warning of a building, 0 for none; sets its low_power_flag.
uint8_t building_warning(pjednotka b) {
    // Cleared first so that every early return below leaves it at 0. The order of the tests
    // matters, as the first that applies decides the warning.
    b->low_power_flag = 0;
    const int32_t k = unit_building_kind(b);
    const bool workshop = k == b_workshop || k == b_factory;
    const bool lab = k >= b_lab && k <= b_lab_full;
    const bool busy = b->action == action_working || b->action == action_researching;
    if (k == b_teleport && b->teleport_exit_x == 0 && b->teleport_exit_y == 0) return 11;
    if (b->action == 52 && workshop && !building_is_manned(b)) return 8;
    // True in the last two steps before the end: with a duration of 10, at progress 8 and 9.
    if (b->action == 24 && (b->action_progress == b->action_duration - 2 || b->action_progress == b->action_duration - 1)) {
        return 12;
    }
    const uint8_t tw = b->turret_weapon;
    const bool armed_post = (k == b_bunker || k == b_turret) && tw != 0 && tw != us_radar && tw != ar_radar && tw != ru_time_lapser;
    if (((workshop || lab) && busy && building_is_working(b)) || armed_post) {
        // A working workshop or basic lab ends here without a warning; only the other kinds go on
        // to the power test.
        if (k != b_factory && k != b_lab_half && k != b_lab_full && k != b_bunker && k != b_turret) return 0;
        const tpool* p = base_pool(b->base);
        uint8_t warning = 0;
        // Armed posts have a demand of 0 in building_power_demand, so the percentage below never
        // applies to them and they are judged by the pool's capacity instead.
        if (!p || (armed_post && p->power_capacity == 0)) {
            warning = 6;
        } else if (building_power_demand(b) > 0) {
            const int32_t pct = p->power_percent;
            // A supply of 30 against a demand of 50 is 60 percent and gives 4; at 59 it would be
            // 5, and the low power flag would be set as well.
            warning = pct < 25 ? 6 : pct < 60 ? 5 : pct < 85 ? 4 : pct < 100 ? 3 : 0;
        }
        if (warning != 0) b->low_power_flag = !p || p->power_percent < 60;
        return warning;
    }
    // A busy workshop that gets this far is not working, since working ones returned above; what
    // remains is to find the reason.
    if (busy && workshop) {
        if (!building_is_manned(b)) return 8;
        // With a duration of 100 the apeman warning can appear up to progress 25; after that the
        // general one is given.
        const bool first_quarter = b->action_progress <= b->action_duration / 4;
        bool apeman = false;
        for (size_t i = 1; i <= b->occupant_count && i <= max_occupants; ++i) {
            apeman = apeman || human_class_type(b->occupants[i]) == classtype_apeman;
        }
        if (b->construct[3] == control_apeman && first_quarter && !apeman) return 13;
        return 9;
    }
    if (busy && lab) return building_is_manned(b) ? 13 : 7;
    if (k == b_control_tower && building_is_manned(b) && base_without_power(b->base)) {
        b->low_power_flag = 1;
        return 6;
    }
    return 0;
}

}  // namespace

// Once a building is gone the extensions are relinked for all sides before all pools are updated,
// since factory demand follows those links.
void install_base_hooks() {
    unit_hooks.depot_removed = remove_base;
    unit_hooks.building_removed = [] {
        link_factory_extensions(0);
        update_bases(0);
    };
    refresh_map_marks_hook = add_building_warning_marks;
    // A building warning of the player's side gives its common hint once per profile.
    common_hint_hook = show_common_hint;
}

// ---- Bases ----

void create_base(pjednotka building) {
    // Makes a new base only for a depot, and when bases are shared only for the side's first one.
    // Any other building is set to 0 and gets its number from link_buildings_to_bases. Reaching
    // the base limit leaves the building's number untouched.
    if (!is_building(building)) return;
    const int32_t side = building->side;
    if (!is_depot_kind(unit_building_kind(building)) || (!one_base_per_depot && last_base_of_side(side) != 0)) {
        building->base = 0;
        link_buildings_to_bases();
        return;
    }
    if (base_count < 0 || base_count > 99) {
        log_base_error("Fatal error in bases!");
        return;
    }
    if (base_count >= max_bases) {
        log_base_error("Too many bases!");
        return;
    }
    tpool* pool = nullptr;
    // Without one_pool_per_base, later bases of a side point to the pool the side already has, so
    // pools can be fewer than bases.
    if (one_pool_per_base || last_pool_of_side(side) == 0) {
        const int32_t p = ++pool_count;
        pools[static_cast<size_t>(p)] = std::make_unique<tpool>();
        pools[static_cast<size_t>(p)]->side = static_cast<uint8_t>(side);
        pool = pools[static_cast<size_t>(p)].get();
    } else {
        pool = pools[static_cast<size_t>(last_pool_of_side(side))].get();
    }
    const int32_t n = ++base_count;
    bases[static_cast<size_t>(n)] = std::make_unique<tbase>(tbase{static_cast<uint8_t>(side), pool, building});
    // Set before linking, so that the depot no longer counts as a building without a base.
    building->base = static_cast<int16_t>(n);
    link_buildings_to_bases();
}

// Acts only for the depot registered in the base; other buildings return early. The base either
// passes to another depot or is removed and the numbers above it close up.
void remove_base(pjednotka building) {
    if (!is_building(building)) return;
    const int32_t n = building->base;
    tbase* base = base_by_number(n);
    if (!base || base->depot != building) return;
    if (!one_base_per_depot) {
        // With shared bases the first other placed depot of the same base takes over. The base
        // keeps its number and pool, so nothing needs renumbering.
        pjednotka heir = nullptr;
        for_each_placed([&](pjednotka u) {
            if (!heir && u != building && u->kind == kind_building && u->base == n && is_depot_kind(unit_building_kind(u))) heir = u;
        });
        if (heir) {
            base->depot = heir;
            building->base = 0;
            return;
        }
    }
    tpool* pool = base->pool;
    bool shared = false;
    // The pool goes only with its last base; a pool that another base still points to must stay.
    for (int32_t m = 1; m <= base_count; ++m) shared = shared || (m != n && bases[static_cast<size_t>(m)]->pool == pool);
    if (!shared && pool) {
        const int32_t p = pool_index(pool);
        // Closes the gap by moving owners, not pools: removing 2 of 3 puts pool 3 into slot 2,
        // while its address, held by its bases, stays valid.
        for (int32_t q = p; q < pool_count; ++q) pools[static_cast<size_t>(q)] = std::move(pools[static_cast<size_t>(q + 1)]);
        pools[static_cast<size_t>(pool_count)].reset();
        --pool_count;
    }
    for_each_placed([&](pjednotka u) {
        if (u->kind != kind_building || u == building) return;
        // Numbers in buildings follow the shift of the bases: when base 2 of 4 goes, its buildings
        // drop to 0 and those of 3 and 4 become 2 and 3.
        if (u->base == n) set_building_base(u, 0);
        else if (u->base > n) set_building_base(u, u->base - 1);
    });
    building->base = 0;
    for (int32_t m = n; m < base_count; ++m) bases[static_cast<size_t>(m)] = std::move(bases[static_cast<size_t>(m + 1)]);
    bases[static_cast<size_t>(base_count)].reset();
    --base_count;
    // The depot is still on the map while it leaves; it must not count as a depot without a base.
    const uint8_t placed = building->placed;
    building->placed = 0;
    link_buildings_to_bases();
    building->placed = placed;
}

// Touches only buildings whose number is 0; to have one assigned afresh, reset it first. A depot
// left over is logged once per call, not once per depot.
void link_buildings_to_bases() {
    bool reported = false;
    for_each_placed([&](pjednotka u) {
        if (u->kind != kind_building || u->base != 0) return;
        set_building_base(u, base_for_building(u));
        if (one_base_per_depot && u->base == 0 && is_depot_kind(unit_building_kind(u)) && !reported) {
            log_base_error("Depot with no base.");
            reported = true;
        }
    });
}

// Unlike link_buildings_to_bases this also takes buildings that already belong to another base, if
// base_for_building now answers n. Depots keep their numbers.
void relink_base_buildings(int32_t n) {
    const tbase* base = base_by_number(n);
    if (!base) return;
    for_each_placed([&](pjednotka u) {
        if (u->kind == kind_building && u->side == base->side && !is_depot_kind(unit_building_kind(u)) &&
            base_for_building(u) == n) {
            set_building_base(u, n);
        }
    });
    update_bases(0);
}

// Everything but the depot is reset to 0 first, because linking skips buildings that still have a
// number.
void detach_base_buildings(int32_t n) {
    const tbase* base = base_by_number(n);
    if (!base) return;
    for_each_placed([&](pjednotka u) {
        if (u->kind == kind_building && u->base == n && u != base->depot) set_building_base(u, 0);
    });
    link_buildings_to_bases();
    update_bases(0);
}

void add_base_resources(int32_t base, const tmaterials& amounts) {
    tpool* p = base_pool(base);
    if (!p) return;
    for (size_t i = 1; i <= 3; ++i) pool_amount(*p, i) += amounts[i];
}

// ---- Factory extensions and deposits ----

bool snap_to_extension_slot(int32_t& col, int32_t& row, int32_t& dir, pjednotka& factory, int32_t nation, int32_t side) {
    // Works in two steps, the nearest factory and then its nearest slot, each at most 10 hexes
    // from the given position. On failure factory is null and the position and direction are
    // unchanged. Side 0 accepts factories of any side.
    factory = nullptr;
    int32_t best_d = 0;
    for_each_placed([&](pjednotka u) {
        if (unit_building_kind(u) != b_factory || u->nation != nation || (side != 0 && u->side != side)) return;
        const int32_t d = hex_distance(col, row, u->x, u->y);
        if (!factory || d < best_d) {
            factory = u;
            best_d = d;
        }
    });
    if (!factory || best_d > 10) {
        factory = nullptr;
        return false;
    }
    int32_t best_slot = 0;
    int32_t slot_d = 0;
    for (int32_t slot = 1; slot <= 5; ++slot) {
        // extension_position overwrites its arguments, so each slot starts from fresh copies of
        // the factory's place and direction.
        int32_t x = factory->x, y = factory->y, d = factory->dir;
        extension_position(x, y, d, slot);
        const int32_t dist = hex_distance(col, row, x, y);
        if (best_slot == 0 || dist < slot_d) {
            best_slot = slot;
            slot_d = dist;
        }
    }
    if (slot_d > 10) {
        factory = nullptr;
        return false;
    }
    int32_t x = factory->x, y = factory->y, d = factory->dir;
    extension_position(x, y, d, best_slot);
    col = x;
    row = y;
    dir = d;
    return true;
}

// Rebuilds the links in both directions, for one side or, with 0, for all. Clearing is a sweep of
// its own: in a joint sweep an extension with a higher id than its factory would lose the link
// just made.
void link_factory_extensions(int32_t side) {
    const auto of_side = [side](pjednotka u) { return side == 0 || u->side == side; };
    for_each_placed([&](pjednotka u) {
        if (!of_side(u)) return;
        const int32_t k = unit_building_kind(u);
        if (is_extension_kind(k)) u->extensions[1] = nullptr;
        if (k == b_workshop) std::fill(u->extensions.begin() + 1, u->extensions.end(), nullptr);
    });
    for_each_placed([&](pjednotka f) {
        if (!of_side(f) || unit_building_kind(f) != b_factory) return;
        for (int32_t slot = 1; slot <= 5; ++slot) {
            f->extensions[static_cast<size_t>(slot)] = nullptr;
            int32_t x = f->x, y = f->y, d = f->dir;
            extension_position(x, y, d, slot);
            if (hex_outside_map(x, y)) continue;
            const pjednotka e = hex_rows[y][x].occupant;
            if (!is_building(e) || e->side != f->side || e->nation != f->nation) continue;
            // Only an idle or working extension is linked; one still being built (18) leaves the
            // slot empty.
            if (!is_extension_kind(unit_building_kind(e)) || (e->action != 0 && e->action != action_working)) continue;
            f->extensions[static_cast<size_t>(slot)] = e;
            e->extensions[1] = f;
        }
    });
}

bool snap_to_oil_deposit(int32_t& col, int32_t& row, int32_t side) { return snap_to_deposit(col, row, side, mark_oil); }
bool snap_to_xenorium_deposit(int32_t& col, int32_t& row, int32_t side) {
    return snap_to_deposit(col, row, side, mark_xenorium);
}

// ---- Payments ----

bool pay_vehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon) {
    if (!can_afford_vehicle(chassis, engine, control, base, weapon)) return false;
    return take_from_pool(base_pool(base), vehicle_cost(chassis, engine, control, weapon));
}

bool pay_weapon(int32_t weapon, int32_t base) {
    if (weapon < 1 || weapon > def_weapons_last) return false;
    return take_from_pool(base_pool(base), def_vehicles.weapons[static_cast<size_t>(weapon)].costs);
}

// Materials on the site are used before the pool. With a cost of 30, 10 on the site and 25 in the
// pool, the site ends at 0 and the pool at 5. All three materials are checked before anything is
// taken, and without pay the call only answers. A building that costs nothing passes even without
// a base.
bool try_pay_building(int32_t btype, int32_t base, tmaterials& site, bool pay) {
    const tmaterials cost = building_cost(btype);
    if (cost[1] + cost[2] + cost[3] == 0) return true;
    tpool* p = base_pool(base);
    if (!p) return false;
    for (size_t i = 1; i <= 3; ++i) {
        if (pool_amount(*p, i) + site[i] < cost[i]) return false;
    }
    if (pay) {
        for (size_t i = 1; i <= 3; ++i) {
            if (site[i] >= cost[i]) {
                site[i] -= cost[i];
            } else {
                pool_amount(*p, i) -= cost[i] - site[i];
                site[i] = 0;
            }
        }
    }
    return true;
}

bool pay_building(int32_t btype, int32_t base, tmaterials& site) { return try_pay_building(btype, base, site, true); }

// ---- Power ----

void stop_factory_extensions(pjednotka factory) {
    for (size_t slot = 1; slot <= 5; ++slot) {
        const pjednotka e = factory->extensions[slot];
        if (e && e->action == action_working) set_action(e, 0);
    }
}

// With apply it also switches the extensions: those the current construction needs are started and
// the rest go idle. Without apply it only adds up those already working and changes nothing.
int32_t factory_power_demand(pjednotka factory, bool apply) {
    if (factory->action != action_working) {
        if (apply) stop_factory_extensions(factory);
        return 0;
    }
    int32_t demand = def_power(factory);
    for (size_t slot = 1; slot <= 5; ++slot) {
        const pjednotka e = factory->extensions[slot];
        if (!e || !unit_can_act(e)) continue;
        if (!apply) {
            if (e->action == action_working) demand += def_power(e);
        } else if (required_by_construct(factory, unit_building_kind(e))) {
            // Only a fresh start sets the progress; an extension already working must not be
            // thrown back at every power update.
            if (e->action != action_working) {
                set_action(e, action_working);
                e->action_progress = 5;
                e->action_duration = 10;
            }
            demand += def_power(e);
        } else if (e->action != 0) {
            set_action(e, 0);
        }
    }
    return demand;
}

int32_t building_power_demand(pjednotka b, bool apply) {
    const int32_t k = unit_building_kind(b);
    switch (k) {
        case b_factory:
            if (b->action == action_working && building_is_working(b)) return factory_power_demand(b, apply);
            if (apply) stop_factory_extensions(b);
            return 0;
        case b_lab: case b_lab_half: case b_lab_full: {
            if (b->action != action_researching || !building_is_working(b)) return 0;
            // Research without a valid technology still draws a flat 50.
            if (b->research < 1 || b->research > def_techs_last) return 50;
            // The draw follows the lab kind of the technology, looked up for the building's
            // nation, not the kind of the building it is researched in.
            const int32_t lab = def_techs[static_cast<size_t>(b->research)].lab;
            const int32_t t = find_building_def(lab, b->nation);
            const tdefbuilding* def = t > 0 ? building_def(t) : nullptr;
            return def ? def->power : 0;
        }
        case b_bunker: case b_turret:
            return 0;
        case b_control_tower:
            return building_is_manned(b) ? def_power(b) : 0;
        default:
            return b->action == action_working ? def_power(b) : 0;
    }
}

bool building_is_operational(pjednotka b) {
    if (!b || !building_is_working(b)) return false;
    return !(building_power_demand(b) > 0 && base_without_power(b->base));
}

// The first sweep adds up capacity and demand and parks oil and solar plants, the second switches
// on as many as needed, and the third passes the result on to time lapsers and control towers.
void update_base_power(tpool* pool) {
    if (!pool) return;
    // Read before the reset below, to tell later whether capacity appeared or vanished.
    const bool had_no_capacity = pool->power_capacity == 0;
    pool->power_demand = pool->power_need = pool->power_supply = pool->power_capacity = 0;
    int32_t oil_total = 0, solar_total = 0;
    bool tower = false, lapser = false;
    const auto of_pool = [pool](pjednotka u) {
        return u->kind == kind_building && u->hp > hranice_umirani && base_pool(u->base) == pool;
    };
    for_each_placed([&](pjednotka b) {
        if (!of_pool(b)) return;
        const int32_t power = def_power(b);
        const int32_t k = unit_building_kind(b);
        if (power < 0) {
            if (b->action == 0) {
                set_action(b, action_plant_on);
                b->action_progress = 1;
                // Grows with the level: 52 steps at level 3.
                b->action_duration = (b->level + 10) * 4;
            }
            if (b->action != action_plant_on && b->action != action_plant_off) return;
            const int32_t p = building_power_production(b);
            pool->power_capacity += p;
            if (k == b_oil_power || k == b_solar_power) {
                // Parked for now and left out of the supply; the second sweep turns it back on if
                // demand calls for it.
                set_action(b, action_plant_off);
                (k == b_oil_power ? oil_total : solar_total) += p;
            } else if (k == b_xenorite_power) {
                pool->power_supply += p;
            }
        } else if (power > 0) {
            // Extensions are skipped because their factory's demand already includes them;
            // counting them here would double it.
            if (b->action == action_being_built || b->action == 29 || is_extension_kind(k)) return;
            pool->power_need += building_power_consumption(b);
            pool->power_demand += building_power_demand(b, true);
            tower = tower || k == b_control_tower;
            lapser = lapser || b->turret_weapon == ru_time_lapser;
        }
    });
    // What oil must cover after all solar output. With a demand of 100, 30 solar and oil plants of
    // 50, the deficit is 70, then 20, then -30, so a third oil plant stays off. Reckoning solar
    // beforehand keeps an oil plant with a lower id from starting where solar suffices.
    int32_t deficit = std::max(0, pool->power_demand - pool->power_supply - solar_total);
    for_each_placed([&](pjednotka b) {
        if (pool->power_supply >= pool->power_demand) return;
        if (!of_pool(b) || def_power(b) >= 0 || b->action != action_plant_off) return;
        const int32_t k = unit_building_kind(b);
        const int32_t p = building_power_production(b);
        if (k == b_solar_power || k == b_xenorite_power) {
            set_action(b, action_plant_on);
            pool->power_supply += p;
        } else if (k == b_oil_power && deficit > 0) {
            set_action(b, action_plant_on);
            pool->power_supply += p;
            deficit -= p;
        }
    });
    // A supply of 30 for a demand of 40 gives 75. Zero demand takes the second branch, which also
    // avoids dividing by zero.
    pool->power_percent = pool->power_supply < pool->power_demand
                              ? static_cast<uint8_t>(pool->power_supply * 100 / pool->power_demand)
                              : 100;
    if (!tower && !lapser) return;
    const bool capacity_flipped = had_no_capacity != (pool->power_capacity == 0);
    for_each_placed([&](pjednotka b) {
        if (b->kind != kind_building || base_pool(b->base) != pool) return;
        if (lapser && capacity_flipped && armed_post_with_lapser(b)) reapply_time_lapser(b);
        if (tower && unit_building_kind(b) == b_control_tower) refresh_tower_operators(b);
    });
}

// A number above 0 updates the pool of that base, 0 updates all pools. While the world loads
// nothing is done.
void update_bases(int32_t n) {
    if (world_loading || n > base_count || n < 0) return;
    if (n > 0) {
        update_base_power(base_pool(n));
    } else {
        for (int32_t p = 1; p <= pool_count && p <= max_bases; ++p) update_base_power(pools[static_cast<size_t>(p)].get());
    }
    // Catches posts the pool update does not reach, such as one that has lost its base and still
    // has its field applied.
    for_each_placed([](pjednotka b) {
        if (b->kind == kind_building && armed_post_with_lapser(b) && time_lapser_field_mismatch(b)) reapply_time_lapser(b);
    });
    // Comes last because the warnings read the percentages just computed.
    refresh_map_marks();
}

// Succeeds with the pool's power percentage as its chance; at 75 a draw below 75 wins. No pool, 0
// and 100 are settled without a draw and so do not advance the random stream.
bool base_power_roll(int32_t n) {
    const tpool* p = base_pool(n);
    if (!p || p->power_percent == 0) return false;
    if (p->power_percent >= 100) return true;
    return random_stream_6(100) < p->power_percent;
}

void add_building_warning_marks() {
    for_each_placed([](pjednotka u) {
        // Tested for every unit, since each warning takes a slot and add_warning relies on one
        // being free.
        if (map_mark_count >= max_map_marks) return;
        if (u->kind == kind_vehicle) {
            if (u->control == control_remote && u->remote_driver && remote_disconnection_count_hook &&
                remote_disconnection_count_hook(u) > 0) {
                add_warning(u, 6, false);
            }
        } else if (u->kind == kind_building) {
            if (const uint8_t kind = building_warning(u)) add_warning(u, kind, true);
        }
    });
}

}  // namespace vnta
