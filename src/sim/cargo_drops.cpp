/*
 * Turns carried or leftover material into crates on the map, and answers side limits and small
 * unit questions for other rules. Carriers and remains count material in units while crates count
 * in tens, so amounts are divided by ten on their way into a crate. Unloading and scattering both
 * pick a hex, test it with crate_fits and then create through new_crate; unloading can also top up
 * a crate already there. The limit functions read technologies and per-side counts, and become
 * reachable through hooks only after install_cargo_drop_hooks has run.
 */
#include "sim/cargo_drops.hpp"

#include <algorithm>

#include "base/random_streams.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/action_choice.hpp"
#include "sim/building_occupants.hpp"
#include "world/game_globals.hpp"
#include "sim/grass.hpp"
#include "world/mission_state.hpp"
#include "world/move_costs.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "sim/unit_creation.hpp"
#include "world/bases.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// These two must agree: 5 tens are the same load as 50 units. The first caps crate amounts, the
// second caps what is taken from a carrier or from remains.
constexpr int32_t crate_tens_max = 5;
constexpr int32_t crate_units_max = 50;
constexpr int32_t scatter_tries = 100;
constexpr int32_t crate_variants = 6;

// The second remainder handles negative directions: -1 % 6 is -1 in C++, plus 6 is 5, so -1
// becomes direction 5. A plain remainder would give a negative array index.
int32_t wrap6(int32_t d) { return ((d % 6) + 6) % 6; }
int32_t step_x(int32_t x, int32_t d, int32_t n = 1) { return x + hex_dx[static_cast<size_t>(wrap6(d))] * n; }
int32_t step_y(int32_t y, int32_t d, int32_t n = 1) { return y + hex_dy[static_cast<size_t>(wrap6(d))] * n; }

pjednotka crate_on(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return nullptr;
    const pjednotka u = unit_on_hex(x, y);
    return u && u->kind == kind_crate ? u : nullptr;
}

// The crate test and the real creation build their request here, so both describe the hex in the
// same way. The amount is in tens, not units.
tcratecreate crate_request(int32_t x, int32_t y, int32_t tens, int32_t material) {
    tcratecreate r;
    r.head.id = -1;
    r.head.place = 1;
    r.head.x = x;
    r.head.y = y;
    r.head.hp = 200;
    r.amount = tens;
    r.crate_type = static_cast<uint8_t>(material);
    return r;
}

// A new crate at a hex the caller has checked, with a picture variant drawn from stream 15; nil
// when the unlisted table refuses it.
pjednotka new_crate(int32_t x, int32_t y, int32_t tens, int32_t material) {
    const tcratecreate r = crate_request(x, y, tens, material);
    // The variant is drawn before creation, so stream 15 advances even when no crate results.
    // Drawing only on success would shift every later draw from that stream.
    const auto variant = static_cast<uint8_t>(random_stream(15, crate_variants));
    const pjednotka crate = create_crates(r);
    if (crate) crate->crate_variant = variant;
    return crate;
}

// The crate remembers who put material into it, unless the unit is marked to stay unnamed.
void note_unloader(pjednotka crate, pjednotka u) {
    if (crate && !u->unloader_mark) crate->unloader_id = u->id;
}

// The trial load is one ten of cans whatever the caller wants to put down, so the answer concerns
// the hex and takes no account of the real load.
bool crate_fits(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return false;
    return can_create_crates(crate_request(x, y, 1, mat_cans));
}

// A person holds a single kind of material, so the kind alone tells; a vehicle holds several and
// is judged by element 0 of its cargo.
bool carries_nothing(pjednotka u) { return is_person(u) ? u->cargo_kind == mat_none : u->cargo[0] <= 0; }

// The hex of place k (0..5) about the unloading unit; false for a place that is skipped.
bool unload_place(pjednotka u, int32_t k, int32_t& x, int32_t& y) {
    const int32_t d = u->dir;
    if (is_person(u)) {
        // Turns relative to the facing: ahead first, then the two beside it, then the rest. A
        // person facing 2 tries directions 2, 3, 1, 4, 5 and 0.
        static constexpr int32_t order[6] = {0, 1, 5, 2, 3, 4};
        x = step_x(u->x, d + order[k]);
        y = step_y(u->y, d + order[k]);
        return true;
    }
    // A vehicle has five places, not six; place 0 has no hex.
    if (k == 0) return false;
    // Direction d + 3 is straight back, so the base hex lies 2 hexes behind the centre, or 3 for
    // footprint 4.
    const int32_t b = u->footprint_kind == 4 ? 3 : 2;
    const int32_t bx = step_x(u->x, d + 3, b);
    const int32_t by = step_y(u->y, d + 3, b);
    // Place 1 is the base hex itself (reach 0). Places 2 and 3 lie one step from it towards d + 1
    // and d - 1, places 4 and 5 two steps, which makes a V opening forwards.
    static constexpr int32_t turn[6] = {0, 0, 1, 5, 1, 5};
    static constexpr int32_t reach[6] = {0, 0, 1, 1, 2, 2};
    x = step_x(bx, d + turn[k], reach[k]);
    y = step_y(by, d + turn[k], reach[k]);
    return true;
}

// The limits by the highest of three technologies: base, then the three levels.
int32_t limit_by_techs(int32_t side, int32_t t1, int32_t t2, int32_t t3, int32_t base, int32_t v1, int32_t v2, int32_t v3) {
    // A side outside 1..8 gets the base limit without any technology lookup.
    if (side < 1 || side > 8) return base;
    // Tested from the highest down, so t3 alone gives v3 even when the side lacks t1 and t2.
    if (side_has_tech(side, t3)) return v3;
    if (side_has_tech(side, t2)) return v2;
    if (side_has_tech(side, t1)) return v1;
    return base;
}

constexpr int32_t tech_Weap1 = 51, tech_Weap2 = 52, tech_Weap3 = 53;
constexpr int32_t tech_Comp1 = 57, tech_Comp2 = 58, tech_Comp3 = 59;
constexpr int32_t tech_Opto1 = 60, tech_Opto2 = 61, tech_Opto3 = 62;

bool is_civilian_class(int32_t c) { return c == 2 || c == 3 || c == 4 || c == 12 || c == 16 || c == 17; }

// The unit was last hit by a unit of another side that still exists.
bool attacked_by_other_side(pjednotka u) {
    const pjednotka attacker = unit_by_id(u->hit_info[0]);
    return attacker && attacker->side != u->side;
}

}  // namespace

// Each place takes at most one crate's worth, so a vehicle with its five places puts down no more
// than 250 units per call; whatever finds no place stays aboard.
void unload_cargo(pjednotka u) {
    if (!u) return;
    if (is_person(u) ? u->cargo_kind == mat_none : !(is_vehicle(u) && u->cargo[0] > 0)) return;
    for (int32_t k = 0; k < 6 && !carries_nothing(u); ++k) {
        int32_t x = 0, y = 0;
        if (!unload_place(u, k, x, y) || hex_outside_map(x, y)) continue;
        pjednotka crate = crate_on(x, y);
        // A full crate or an artefact crate is treated as if no crate were found, so it is never
        // topped up; crate_fits then decides whether the hex can take a new one.
        if (crate && (crate->crate_type == mat_artefact || crate->amount >= crate_tens_max)) crate = nullptr;
        if (!crate && !crate_fits(x, y)) continue;
        int32_t material = mat_none;
        int32_t amount = 0;
        if (is_person(u)) {
            // This test has to come before the load is cleared, because a person skips the hex and
            // keeps the load for the next one.
            if (crate && crate->crate_type != u->cargo_kind) continue;
            material = u->cargo_kind;
            amount = cargo_unit;
            u->cargo_kind = mat_none;
            u->cargo_amount = 0;
        } else {
            // Takes the lowest-numbered material with at least one whole ten; when topping up,
            // only the crate's own material qualifies. One material goes down per hex.
            for (int32_t m = 1; m <= 4; ++m) {
                if (u->cargo[static_cast<size_t>(m)] > 9 && (!crate || crate->crate_type == m)) {
                    material = m;
                    break;
                }
            }
            if (material == mat_none) continue;
            int32_t& held = u->cargo[static_cast<size_t>(material)];
            // With 47 units held, a new crate gets 40 and 7 stay aboard. A crate already at 3 tens
            // has room for 10 * (5 - 3) = 20, so 27 stay.
            amount = std::min(held, crate_units_max);
            if (crate) amount = std::min(amount, 10 * (crate_tens_max - crate->amount));
            // Only whole tens go into a crate; the rest stays in the vehicle.
            amount -= amount % 10;
            held -= amount;
            // The loop condition reads cargo[0], which is not written here directly, so the
            // recount has to follow each change of a single material.
            recount_cargo(u);
        }
        if (crate) {
            // A top-up ends the work on this hex without an event. Artefacts never come this way,
            // since their crates were ruled out above.
            crate->amount = std::min(crate_tens_max, crate->amount + amount / 10);
            note_unloader(crate, u);
            continue;
        }
        pjednotka made = new_crate(x, y, amount / 10, material);
        note_unloader(made, u);
        if (made && material == mat_artefact) raise_event_2(zuve_event::ArtifactUnloaded, u->id, amount / 10);
    }
    // Requested once the entry tests are passed, even if no hex took anything.
    request_panel_refresh(u, false);
}

// The amount goes to the crate as tens, with no division by ten. If the hex is refused, no other
// hex is tried.
void drop_artefact_crate(int32_t x, int32_t y, int32_t amount) {
    if (!crate_fits(x, y)) return;
    new_crate(x, y, amount, mat_artefact);
}

// The reduction applies only above 50 and comes before the caps: 50 cans stay 50, 52 become 26,
// and 700 become 350 and then 300. Oil of 600 becomes 120 and then 110. Xenorite has no cap, and
// artefacts are left alone.
void limit_remains(tmaterialamounts& r) {
    if (r[mat_cans] > 50) r[mat_cans] /= 2;
    if (r[mat_oil] > 50) r[mat_oil] /= 5;
    if (r[mat_xenorit] > 50) r[mat_xenorit] /= 2;
    r[mat_cans] = std::min(r[mat_cans], 300);
    r[mat_oil] = std::min(r[mat_oil], 110);
}

// Offsets are drawn from a square and those farther than the radius are rejected. Each try costs
// two draws from stream 6, x before y, even when the hex is refused. The fixed number of tries
// ends the loop on crowded ground, where material may remain in the record.
void scatter_remains(tmaterialamounts& r, int32_t x, int32_t y, int32_t radius) {
    if (radius < 0) radius = 0;
    for (int32_t i = 0; i < scatter_tries; ++i) {
        const int32_t hx = x + random_stream(6, 2 * radius + 1) - radius;
        const int32_t hy = y + random_stream(6, 2 * radius + 1) - radius;
        if (hex_distance(x, y, hx, hy) > radius || !crate_fits(hx, hy)) continue;
        int32_t material = mat_none;
        for (int32_t m = 1; m <= 4; ++m) {
            if (r[static_cast<size_t>(m)] > 9) {
                material = m;
                break;
            }
        }
        if (material == mat_none) return;
        // The amount leaves the record unrounded while the crate takes whole tens: 47 units make a
        // crate of 4 tens and leave nothing for a later try.
        const int32_t amount = std::min(r[static_cast<size_t>(material)], crate_units_max);
        new_crate(hx, hy, amount / 10, material);
        r[static_cast<size_t>(material)] -= amount;
    }
}

bool side_limits_in_force() { return multiplayer && !campaign_mission(); }

// Does not ask whether the limits are in force; vehicle_limit_allows does that. The sign of -15
// must survive here, so code that compares counts has to take the absolute value.
int32_t vehicle_limit(int32_t side, int32_t control) {
    if (control == control_remote) return limit_by_techs(side, tech_Opto1, tech_Opto2, tech_Opto3, 6, 9, 12, -15);
    if (control == control_computer) return limit_by_techs(side, tech_Comp1, tech_Comp2, tech_Comp3, 6, 9, 12, -15);
    return 100;
}

bool vehicle_limit_allows(int32_t side, int32_t control) {
    if (!side_limits_in_force()) return true;
    if (side < 0 || side > 8) return false;
    const tsidestate& s = side_state[static_cast<size_t>(side)];
    int32_t count = 0;
    if (control == control_computer) count = s.computer_vehicles;
    else if (control == control_remote) count = s.remote_vehicles;
    else return true;
    // Strictly less, because the question is about one more vehicle: with a limit of 15, a count
    // of 14 passes and 15 does not.
    return count < std::abs(vehicle_limit(side, control));
}

// The levels are 2, 3, 4 and -5, the last again counting by its magnitude.
int32_t side_special_soldier_limit(int32_t side) {
    if (!side_limits_in_force()) return 100;
    return limit_by_techs(side, tech_Weap1, tech_Weap2, tech_Weap3, 2, 3, 4, -5);
}

namespace {

// The id of the side's only placed unit of the kind; 0 when none or several.
int32_t only_placed_unit_of(int32_t side, bool (*is_kind)(pjednotka)) {
    int32_t found = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || u->side != side || !u->placed || !is_kind(u)) continue;
        if (found) return 0;
        found = id;
    }
    return found;
}

}  // namespace

int32_t only_teleport_of(int32_t side) { return only_placed_unit_of(side, is_teleport); }

int32_t only_exit_scientist_of(int32_t side) { return only_placed_unit_of(side, is_russian_scientist); }

bool base_has_material_for(pjednotka b) {
    if (!is_building(b) || !b->service_flag || b->base <= 0) return false;
    const tpool* pool = base_pool(b->base);
    if (!pool) return false;
    // Kind 5 is content with any one of the three materials; a kind not listed never has material.
    switch (b->cargo_kind) {
        case 1: return pool->cans > 0;
        case 2: return pool->oil > 0;
        case 3: return pool->xenorium > 0;
        case 5: return pool->cans > 0 || pool->oil > 0 || pool->xenorium > 0;
        default: return false;
    }
}

// This test also writes: a healer who qualifies neither way is cleared from the unit. Once hp
// rises above hranice_zraneni, only a head task 'l' aimed at this unit keeps the healer.
bool keeps_healer(pjednotka u) {
    if (!u || !u->healer) return false;
    const pjednotka h = u->healer;
    const bool healing = h->action == 14 && h->action_ref == u && u->hp <= hranice_zraneni;
    const bool coming = h->tasks && h->tasks->letter == 'l' && h->tasks->target == u;
    if (!healing && !coming) u->healer = nullptr;
    return u->healer != nullptr;
}

bool is_invisible(pjednotka u) { return u && u->importance >= 100; }

bool near_empty_vehicle(pjednotka p) {
    // Only when mode_x is -1 is mode_y read as a unit id.
    if (!is_person(p) || p->inside || p->mode_x != -1) return false;
    const pjednotka v = unit_by_id(p->mode_y);
    return is_vehicle(v) && v->hp > hranice_umirani && v->control == control_manual && !v->driver &&
           unit_distance(*p, *v) < 6;
}

// The weights add up to 9, so seven nodes of level 2 give 18. A node that does not exist counts as
// 0, which lowers sums at the map edge.
int32_t hex_node_sum(int32_t x, int32_t y) {
    const auto level = [](int32_t nx, int32_t ny) {
        const tnode* n = ground_node(nx, ny);
        return n ? node_grass_level(*n) : 0;
    };
    int32_t nx = 0, ny = 0;
    hex_to_node(x, y, nx, ny);
    int32_t sum = 3 * level(nx, ny);
    for (int32_t d = 0; d < 6; ++d) {
        hex_to_node_with_dir(x, y, d, nx, ny);
        sum += level(nx, ny);
    }
    return sum;
}

bool extension_site_usable(int32_t x, int32_t y, int32_t d) {
    const int32_t ex = step_x(x, d, 5);
    const int32_t ey = step_y(y, d, 5);
    if (hex_outside_map(ex, ey) || hex_move_cost(ex, ey, 6) == 0) return false;
    // The pass with k = -1 checks the centre, the other six its neighbours. Only buildings rule
    // the site out here; other units standing there do not.
    for (int32_t k = -1; k < 6; ++k) {
        const int32_t hx = k < 0 ? ex : step_x(ex, k);
        const int32_t hy = k < 0 ? ey : step_y(ey, k);
        if (hex_outside_map(hx, hy)) return false;
        const pjednotka on = unit_on_hex(hx, hy);
        if (on && on->kind == kind_building) return false;
    }
    return true;
}

// The side is checked first because it indexes side_state. Outside multiplayer only units of
// your_side can want flight. Civilian classes also react to the civil alarm; vehicles have an
// alarm of their own, and mastodonts never qualify.
bool unit_wants_flight(pjednotka u) {
    if (!u || u->side > 8) return false;
    const tsidestate& s = side_state[u->side];
    const bool side_cond = multiplayer || u->side == your_side;
    if (is_person(u)) {
        const bool alarm = s.side_alarm != 0 || (is_civilian_class(u->class_) && s.side_civil_alarm != 0);
        return alarm && attacked_by_other_side(u) && u->hp <= hranice_zraneni && side_cond;
    }
    if (is_vehicle(u)) {
        return s.side_vehicle_alarm != 0 && u->hp <= hranice_zraneni && side_cond && attacked_by_other_side(u) &&
               !is_mastodont(u);
    }
    return false;
}

// The vehicle_limit hook hands out the signed value, so its users also meet -15.
void install_cargo_drop_hooks() {
    vehicle_limit_allows_hook = vehicle_limit_allows;
    special_soldier_limit_hook = side_special_soldier_limit;
    action_choice_hooks.drop_carried_material = unload_cargo;
    action_choice_hooks.vehicle_limit = vehicle_limit;
}

}  // namespace vnta
