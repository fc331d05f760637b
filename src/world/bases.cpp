/*
 * Answers questions about bases, factories, costs and power from the unit records and the
 * definition tables; apart from clearing the tables and setting their start values it changes
 * nothing. A building stores a base number, base_by_number turns that into a record, and the
 * record leads to the pool with the materials and power figures. Base choice rests on
 * depot_distance, while the production checks combine part_workshops with factory_has_extension.
 * The sign of a definition's power separates consumers (positive) from plants (negative).
 */
#include "world/bases.hpp"

#include <cmath>

#include "platform/error.hpp"
#include "world/side_tables.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// This table and pools own their records; the pool and depot pointers inside a base are plain
// references. Several bases can point at one pool when one_pool_per_base is off, so a pool must
// not be freed through a base.
std::array<std::unique_ptr<tbase>, max_bases + 1> bases;
int16_t base_count = 0;
std::array<std::unique_ptr<tpool>, max_bases + 1> pools;
int16_t pool_count = 0;
bool one_base_per_depot = true;
bool one_pool_per_base = true;

namespace {


// Uses the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4.
int32_t round_even(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

bool is_lab_kind(int32_t k) { return k >= b_lab && k <= b_lab_full; }

const tdefbuilding* def_of_kind(int32_t kind, int32_t nation) {
    const int32_t t = find_building_def(kind, nation);
    return t > 0 ? building_def(t) : nullptr;
}

int32_t def_power(const tclovek* b) {
    const tdefbuilding* def = building_def(b->btype);
    return def ? def->power : 0;
}

bool has_occupant_of_type(const tclovek* b, uint8_t class_type) {
    // Occupants are numbered from 1, and the second test stops the scan at max_occupants even if
    // the stored count is larger.
    for (size_t i = 1; i <= b->occupant_count && i <= max_occupants; ++i) {
        if (human_class_type(b->occupants[i]) == class_type) return true;
    }
    return false;
}

// The building kinds that make the four parts of a vehicle; -1 for a part that needs none.
std::array<int32_t, 4> part_workshops(int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
    // A part index outside its table keeps -1, which has_needed_extension accepts. That is how
    // find_weapon_factory can pass 0 for the other three parts and ask about the weapon alone.
    std::array<int32_t, 4> k{-1, -1, -1, -1};
    if (chassis >= 1 && chassis <= def_chassis_last) k[0] = def_vehicles.chassis[static_cast<size_t>(chassis)].produced_in;
    if (engine >= 1 && engine <= def_engines_last) k[1] = def_vehicles.engines[static_cast<size_t>(engine)].produced_in;
    if (control >= 1 && control <= def_controls_last) k[2] = def_vehicles.controls[static_cast<size_t>(control)].produced_in;
    if (weapon >= 1 && weapon <= def_weapons_last) k[3] = def_vehicles.weapons[static_cast<size_t>(weapon)].produced_in;
    return k;
}

bool has_needed_extension(pjednotka factory, int32_t kind) { return kind < 0 || factory_has_extension(factory, kind); }

void add_costs(tmaterials& sum, const std::array<int32_t, 4>& costs) {
    for (size_t i = 1; i <= 3; ++i) sum[i] += costs[i];
}

}  // namespace

tbase* base_by_number(int32_t n) {
    if (n < 1 || n > base_count || n > max_bases) return nullptr;
    return bases[static_cast<size_t>(n)].get();
}

tpool* base_pool(int32_t n) {
    const tbase* b = base_by_number(n);
    return b ? b->pool : nullptr;
}

bool base_without_power(int32_t n) {
    const tpool* pool = base_pool(n);
    return !pool || pool->power_percent == 0;
}

void clear_bases() {
    // Bases go before pools so that no base is left pointing at a freed pool.
    for (auto& b : bases) b.reset();
    for (auto& p : pools) p.reset();
    base_count = 0;
    pool_count = 0;
}

void init_bases() {
    clear_bases();
    one_base_per_depot = true;
    one_pool_per_base = true;
}

bool is_depot_kind(int32_t kind) { return kind == b_depot || kind == b_warehouse || kind == b_fort; }
bool is_extension_kind(int32_t kind) { return kind >= b_ext_track && kind <= b_ext_laser; }

int32_t last_base_of_side(int32_t side) {
    for (int32_t n = base_count; n >= 1; --n) {
        if (const tbase* b = base_by_number(n); b && b->side == side) return n;
    }
    return 0;
}

int32_t last_pool_of_side(int32_t side) {
    for (int32_t n = std::min<int32_t>(pool_count, max_bases); n >= 1; --n) {
        if (const tpool* p = pools[static_cast<size_t>(n)].get(); p && p->side == side) return n;
    }
    return 0;
}

int32_t pool_index(const tpool* pool) {
    for (int32_t n = 1; n <= pool_count && n <= max_bases; ++n) {
        // A null pool never matches, not even an empty slot, and so ends in the exception.
        if (pool && pools[static_cast<size_t>(n)].get() == pool) return n;
    }
    throw Exception("Pool error.");
}

// ---- Which base a building belongs to ----

int32_t depot_distance(pjednotka depot, int32_t col, int32_t row) {
    if (!depot) return 999;
    const tdefbuilding* def = building_def(depot->btype);
    // A depot being upgraded from another kind goes on serving its base during the work, whereas a
    // newly built one does not count until it is finished.
    const bool upgrade = def && def->upgraded_from != -1;
    if (!(depot->hp > hranice_umirani && (depot->action != 18 || upgrade))) return 999;
    int32_t d = hex_distance(col, row, depot->x, depot->y);
    // The bonus stretches a finished warehouse's reach: at 34 hexes it yields 26, which is still
    // below base_reach. Close to the warehouse the result can be negative, at 3 hexes -5.
    if (unit_building_kind(depot) == b_warehouse && depot->action != 18) d -= 8;
    return d;
}

int32_t nearest_base(int32_t side, int32_t col, int32_t row) {
    int32_t chosen = 0;
    int32_t chosen_d = 0;
    for (int32_t n = 1; n <= base_count; ++n) {
        const tbase* b = base_by_number(n);
        if (!b || b->side != side) continue;
        const int32_t d = depot_distance(b->depot, col, row);
        // The side's first base becomes the candidate whatever its distance, even 999; the reach
        // is tested only after the loop.
        if (chosen == 0) {
            chosen = n;
            chosen_d = d;
            continue;
        }
        const tpool* mine = base_pool(chosen);
        const tpool* theirs = b->pool;
        // A closer base does not win by distance alone. If the candidate is within reach at 20
        // hexes with 500 cans, a base at 10 hexes with 300 cans is passed over, but one with 500
        // takes its place. A candidate at 30 hexes is out of reach and loses to any closer base,
        // whatever the cans. The outcome can therefore depend on the order of the base numbers.
        const bool richer = mine && theirs && theirs->cans >= mine->cans;
        if (d < chosen_d && (chosen_d >= base_reach || richer)) {
            chosen = n;
            chosen_d = d;
        }
    }
    // With one_base_per_depot off, the chosen base is returned even when it is out of reach.
    if (chosen != 0 && one_base_per_depot && chosen_d >= base_reach) return 0;
    return chosen;
}

int32_t base_number_at_hex(int32_t btype, int32_t dir, int32_t side, int32_t row, int32_t col) {
    if (is_extension_kind(building_kind(btype))) {
        // The double modulo brings negative directions into 0..5 as well: -1 becomes 5.
        const size_t d = static_cast<size_t>(((dir % 6) + 6) % 6);
        const int32_t x = col + 2 * hex_dx[d];
        const int32_t y = row + 2 * hex_dy[d];
        // This test has to come before hex_rows is indexed with the computed position.
        if (hex_outside_map(x, y)) return 0;
        const pjednotka there = hex_rows[y][x].occupant;
        return there && there->kind == kind_building ? there->base : 0;
    }
    return nearest_base(side, col, row);
}

int32_t base_for_building(pjednotka unit) {
    if (!is_building(unit)) return 0;
    // Row goes before column in this call, the reverse of nearest_base and depot_distance.
    return base_number_at_hex(unit->btype, unit->dir, unit->side, unit->y, unit->x);
}

bool can_attach_building_to_base(pjednotka building, int32_t base) {
    const tbase* b = base_by_number(base);
    if (!b || !is_building(building) || !building->placed || building->side != b->side || building->base == base) {
        return false;
    }
    const int32_t k = unit_building_kind(building);
    // Depots define bases and extensions take theirs from the building they face, so neither is
    // moved on its own.
    if (is_depot_kind(k) || is_extension_kind(k)) return false;
    return depot_distance(b->depot, building->x, building->y) < base_reach;
}

bool building_can_change_base(pjednotka building) {
    if (!is_building(building)) return false;
    const tbase* own = base_by_number(building->base);
    // The depot that anchors the base cannot leave it.
    if (!own || own->depot == building) return false;
    bool other_base = false;
    for (int32_t n = 1; n <= base_count && !other_base; ++n) {
        other_base = n != building->base && bases[static_cast<size_t>(n)]->side == building->side;
    }
    if (!other_base) return false;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        // can_attach_building_to_base refuses members of the base, so only a building of the same
        // side that belongs elsewhere can make this true.
        if (u && u->side == building->side && can_attach_building_to_base(u, building->base)) return true;
    }
    return false;
}

int32_t nearest_depot_distance(int32_t side, int32_t col, int32_t row) {
    int32_t best = 9999;
    for (int32_t n = 1; n <= base_count; ++n) {
        const tbase* b = base_by_number(n);
        if (!b || b->side != side || !b->depot) continue;
        // This is the bare hex distance: unlike depot_distance it ignores the depot's health,
        // unfinished construction and the warehouse bonus.
        best = std::min(best, hex_distance(col, row, b->depot->x, b->depot->y));
    }
    return best;
}

// ---- Factory extensions ----

void extension_position(int32_t& col, int32_t& row, int32_t& dir, int32_t slot) {
    // Per slot: steps, the direction of the steps and the extension's direction, both from dir.
    static constexpr int32_t steps[6] = {0, 3, 3, 4, 4, 4};
    static constexpr int32_t step_dir[6] = {0, 2, 4, 1, 5, 3};
    // Each turn equals the step direction plus 3, modulo 6, so an extension faces back along its
    // steps. base_number_at_hex depends on that when it looks two steps ahead for the factory.
    static constexpr int32_t turn[6] = {0, 5, 1, 4, 2, 0};
    if (slot < 1 || slot > 5) return;
    // The step direction is worked out before dir is overwritten below, as both offsets count from
    // the factory's own direction. With dir 0 and slot 2 the position moves 3 steps in direction 4
    // and dir becomes 1.
    const size_t v = static_cast<size_t>(((dir + step_dir[slot]) % 6 + 6) % 6);
    col += steps[slot] * hex_dx[v];
    row += steps[slot] * hex_dy[v];
    dir = ((dir + turn[slot]) % 6 + 6) % 6;
}

bool factory_has_extension(pjednotka building, int32_t kind) {
    const int32_t own = unit_building_kind(building);
    if (own != b_workshop && own != b_factory) return false;
    // A part made in a depot or workshop needs no extension, so these kinds pass without looking
    // at the slots.
    if (kind == b_depot || kind == b_workshop || kind == own) return true;
    for (size_t slot = 1; slot <= 5; ++slot) {
        const pjednotka e = building->extensions[slot];
        if (e && unit_building_kind(e) == kind && e->action != 18) return true;
    }
    return false;
}

bool base_has_factory_extension(int32_t base, int32_t kind, int32_t nation) {
    // Buildings without a base also store 0, so without this test they would be taken for members
    // of one base.
    if (base == 0) return false;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->base != base || u->nation != nation) continue;
        const int32_t k = unit_building_kind(u);
        if ((k == b_workshop || k == b_factory) && unit_can_act(u) && factory_has_extension(u, kind)) return true;
    }
    return false;
}

pjednotka find_weapon_factory(pjednotka building, int32_t weapon) {
    if (!is_building(building) || building->base == 0) return nullptr;
    // A weapon number outside the table gives -1 here, and then the first able workshop or factory
    // of the base and nation qualifies. The scan runs by rising id, so the lowest id wins.
    const int32_t needed = part_workshops(0, 0, 0, weapon)[3];
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->base != building->base || u->nation != building->nation) continue;
        const int32_t k = unit_building_kind(u);
        if ((k == b_workshop || k == b_factory) && unit_can_act(u) && has_needed_extension(u, needed)) return u;
    }
    return nullptr;
}

bool factory_can_produce(pjednotka factory, int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
    const int32_t k = unit_building_kind(factory);
    if (k != b_workshop && k != b_factory) return false;
    int32_t reason = 0;
    if (!vehicle_combination_allowed(chassis, engine, control, weapon, reason)) return false;
    // Chassis and weapon are compulsory and must be in range before the tables are indexed. An
    // engine or control out of range gets technology 0 and workshop -1, which add no condition in
    // the loop below.
    if (chassis < 1 || chassis > def_chassis_last || weapon < 1 || weapon > def_weapons_last) return false;
    if (def_vehicles.chassis[static_cast<size_t>(chassis)].nation != factory->nation) return false;
    if (def_vehicles.weapons[static_cast<size_t>(weapon)].nation != factory->nation) return false;
    const std::array<int32_t, 4> techs{
        def_vehicles.chassis[static_cast<size_t>(chassis)].technology,
        engine >= 1 && engine <= def_engines_last ? def_vehicles.engines[static_cast<size_t>(engine)].technology : 0,
        control >= 1 && control <= def_controls_last ? def_vehicles.controls[static_cast<size_t>(control)].technology : 0,
        def_vehicles.weapons[static_cast<size_t>(weapon)].technology};
    const std::array<int32_t, 4> shops = part_workshops(chassis, engine, control, weapon);
    for (size_t i = 0; i < 4; ++i) {
        if (techs[i] != 0 && !side_has_tech(factory->side, techs[i])) return false;
        if (!has_needed_extension(factory, shops[i])) return false;
    }
    return true;
}

// ---- Costs ----

tmaterials vehicle_cost(int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
    // Parts outside their tables add nothing, so a partial design can be priced; index 0 of the
    // result stays 0.
    tmaterials sum{};
    if (chassis >= 1 && chassis <= def_chassis_last) add_costs(sum, def_vehicles.chassis[static_cast<size_t>(chassis)].costs);
    if (engine >= 1 && engine <= def_engines_last) add_costs(sum, def_vehicles.engines[static_cast<size_t>(engine)].costs);
    if (control >= 1 && control <= def_controls_last) add_costs(sum, def_vehicles.controls[static_cast<size_t>(control)].costs);
    if (weapon >= 1 && weapon <= def_weapons_last) add_costs(sum, def_vehicles.weapons[static_cast<size_t>(weapon)].costs);
    return sum;
}

tmaterials5 vehicle_cost_parts(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, double factor) {
    const tmaterials c = vehicle_cost(chassis, engine, control, weapon);
    // The total is taken before scaling and is not adjusted afterwards. Costs of 15, 20 and 5 with
    // factor 0.5 give a total of 40, then 8 cans, 20 oil and 2 xenorium.
    tmaterials5 v{c[1] + c[2] + c[3], c[1], c[2], c[3], 0};
    v[1] = round_even(v[1] * factor);
    v[3] = round_even(v[3] * factor);
    return v;
}

tmaterials building_cost(int32_t btype) {
    if (btype == 0) return {};
    const tdefbuilding* def = building_def(btype);
    return def ? def->costs : tmaterials{};
}

tmaterials5 building_refund_value(pjednotka building, double factor) {
    if (!is_building(building)) return {};
    tmaterials cost = building_cost(building->btype);
    const tdefbuilding* def = building_def(building->btype);
    if (is_lab_kind(unit_building_kind(building))) {
        for (size_t i = 1; i <= 2; ++i) {
            if (lab_extension_kind(*building, int32_t(i)) < 10) continue;
            // extension_kinds holds building types, which is what building_def looks up, while the
            // test above works on the kind from lab_extension_kind. Only the extension's cans are
            // added.
            if (const tdefbuilding* ext = building_def(building->extension_kinds[i])) cost[1] += ext->costs[1];
        }
    } else if (def && def->upgraded_from >= 0) {
        // Only the direct predecessor is added, in the building's own nation; earlier upgrades are
        // not followed.
        if (const tdefbuilding* from = def_of_kind(def->upgraded_from, building->nation)) cost[1] += from->costs[1];
    }
    tmaterials5 v{};
    for (size_t i = 1; i <= 3; ++i) v[i] = round_even(cost[i] * factor);
    // The total still includes the oil and xenorium cleared below. Costs of 40 cans and 10 oil
    // with factor 0.5 give a total of 25 but only 20 in the cans entry.
    v[0] = v[1] + v[2] + v[3];
    v[2] = 0;
    v[3] = 0;
    return v;
}

bool can_afford_vehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon) {
    const tpool* p = base_pool(base);
    if (!p) return false;
    const tmaterials c = vehicle_cost(chassis, engine, control, weapon);
    // The full cost is compared, without the factor of vehicle_cost_parts. In this function's
    // parameters the base comes before the weapon, so the last two arguments are easily swapped.
    return p->cans >= c[1] && p->oil >= c[2] && p->xenorium >= c[3];
}

// ---- Power ----

bool building_is_manned(pjednotka b) {
    // Looks only at crew and turret weapon; building_is_working adds the conditions of the current
    // action. Kinds not listed need no crew.
    switch (unit_building_kind(b)) {
        case b_workshop: case b_factory: case b_control_tower:
            return has_occupant_of_type(b, classtype_mechanic);
        case b_lab: case b_lab_half: case b_lab_full:
            return has_occupant_of_type(b, classtype_scientist);
        case b_bunker:
            return b->turret_weapon != 0 && b->occupant_count > 0;
        case b_turret:
            return b->turret_weapon != 0;
        default:
            return true;
    }
}

bool building_is_working(pjednotka b) {
    const int32_t k = unit_building_kind(b);
    switch (k) {
        case b_workshop: case b_factory: {
            if (!has_occupant_of_type(b, classtype_mechanic)) return false;
            // Only action 23 depends on the parts in construct. It counts as working while every
            // part still has its workshop, so losing a needed extension stops it.
            if (b->action != 23) return true;
            const auto shops = part_workshops(b->construct[1], b->construct[2], b->construct[3], b->construct[4]);
            for (const int32_t s : shops) {
                if (!has_needed_extension(b, s)) return false;
            }
            if (b->construct[3] == control_apeman) {
                // An apeman is needed only for the first quarter. With a duration of 400, progress
                // 100 still requires one and 101 does not.
                return b->action_progress > b->action_duration / 4 || best_apeman_inside(b) != nullptr;
            }
            return true;
        }
        case b_lab: case b_lab_half: case b_lab_full: {
            if (!has_occupant_of_type(b, classtype_scientist)) return false;
            const int32_t r = b->research;
            // These four subjects need an apeman inside in addition to the scientist.
            if (b->action == 26 && (r == tech_ApePsych || r == 3 || r == tech_ApeBrain || r == tech_ApeAgres)) {
                return has_occupant_of_type(b, classtype_apeman);
            }
            return true;
        }
        case b_bunker:
            return b->turret_weapon != 0 && b->occupant_count > 0;
        case b_turret:
            return b->turret_weapon != 0;
        case b_control_tower:
            return has_occupant_of_type(b, classtype_mechanic);
        default:
            return true;
    }
}

int32_t building_power_consumption(pjednotka b) {
    const int32_t own = def_power(b);
    // Plants have negative power and stop here, as do buildings without a definition.
    if (own < 1) return 0;
    const int32_t k = unit_building_kind(b);
    if (k == b_factory) {
        int32_t sum = own;
        int32_t smallest = 0;
        int32_t linked = 0;
        for (size_t slot = 1; slot <= 5; ++slot) {
            if (const pjednotka e = b->extensions[slot]) {
                const int32_t p = def_power(e);
                sum += p;
                // The first extension found sets the minimum; starting from 0 would keep it at 0.
                smallest = linked == 0 ? p : std::min(smallest, p);
                ++linked;
            }
        }
        // A factory with all five slots filled gets its least demanding extension free. With own
        // power 10 and extensions of 5, 5, 5, 5 and 3, the sum of 33 drops to 30. With four or
        // fewer, the full sum applies.
        return linked == 5 ? sum - smallest : sum;
    }
    if (is_lab_kind(k)) {
        // A lab draws the larger of its two extension powers, not their sum: 2 and 5 give 5. Its
        // own power only decides whether it consumes at all.
        int32_t best = 0;
        for (size_t i = 1; i <= 2; ++i) {
            const tdefbuilding* ext = building_def(b->extension_kinds[i]);
            const int32_t p = ext ? ext->power : 0;
            best = i == 1 ? p : std::max(best, p);
        }
        return best;
    }
    return own;
}

int32_t building_power_production(pjednotka b) {
    const int32_t power = def_power(b);
    if (power >= 0) return 0;
    switch (unit_building_kind(b)) {
        // These two plant kinds take their output from the side's upgrade value; other plants use
        // the definition's power with its sign reversed.
        case b_xenorite_power: return upgrade_value(23, b->side);
        case b_solar_power: return upgrade_value(50, b->side);
        default: return -power;
    }
}

int32_t building_power_output(pjednotka b) { return b->action == 28 ? building_power_production(b) : 0; }

bool unit_has_power(pjednotka unit) {
    if (!unit) return false;
    if (unit->kind != kind_building) return true;
    const tpool* p = base_pool(unit->base);
    // Capacity includes plants that are switched off, so this can be true while base_without_power
    // is also true.
    return p && p->power_capacity > 0;
}

}  // namespace vnta
