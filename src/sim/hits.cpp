/*
 * Turns attacks into wounds, either at once or through a list of pending hits that land on a later
 * tick. An attack picks its kind of hit, its target hex and a delay that may grow with the
 * distance; when the tick comes, the hit's pattern collects the units it meets with a weight each.
 * Every weighted share then goes through one wound routine, which settles experience, armour,
 * battle flags and attitudes before the health itself is lowered. A few kinds stay in the list and
 * act on each tick until their countdown ends, and some hits queue further ones. Random draws come
 * from shared numbered streams, so the order of the draws is part of the result.
 */
#include "sim/hits.hpp"
#include "sim/projectiles.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "base/random_streams.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/event_table.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "sim/game_session.hpp"
#include "sim/grass.hpp"
#include "world/map_marks.hpp"
#include "world/multi_def.hpp"
#include "sim/side_contacts.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/terrain_data.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_removal.hpp"
#include "sim/unit_tasks.hpp"
#include "sim/weapon_links.hpp"
#include "world/battle_flags.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/def_people.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// Head of a singly linked list that owns its entries. New hits go in front, which
// process_pending_hits relies on; entries are freed there or by free_pending_hits.
thit* pending_hits = nullptr;
// Entries 1 to 5 are rewritten by each scatter_five_shots call, so perform_attack reads them
// straight after it. Entry 0 stays unused.
std::array<tscatterpoint, 6> scatter_points{};
// Optional callbacks for pictures and sound. Each one is tested before it is called here, so the
// hits work with none installed.
thithooks hit_hooks;
bool unit_values_changed = false;
// Raised by contaminate around its wounds. It mutes the ordinary wound lines in apply_damage, but
// not the line said on crossing into dying.
bool reactions_suppressed = false;

namespace {

// Ratio of screen height to map distance. Rows lie 18 pixels apart, and 18 / 0.7414 is about
// 24.28; with the sideways shift of 14 a neighbour in the next row is about 28.0 away, the same as
// one in the own row.
constexpr double screen_y_factor = 0.7414285714285714;
// Indexed by the hex distance 0 to 5, so shock_wave must drop units farther than 5 before it reads
// this.
constexpr std::array<int32_t, 6> knockback_strength{10, 9, 8, 6, 4, 2};
constexpr size_t max_victims = 60;

constexpr int32_t upg_mine_damage = 16;
constexpr int32_t upg_scatter = 19;
constexpr int32_t upg_tau_field = 36;
constexpr int32_t upg_time_shift = 37;
constexpr int32_t upg_shock_wave = 39;
constexpr int32_t upg_stun = 47;

// The game speed in force when a xenorite rocket struck (restored when its explosion ends).
int32_t speed_before_rocket = normal_game_speed;

// Converting a floating value outside the int32_t range is undefined in C++, so large values stop
// at the limits and NaN becomes 0.
int32_t to_int(long double v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<long double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<long double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t nearest(long double v) { return to_int(std::nearbyint(v)); }

bool in_map(int32_t x, int32_t y) { return !hex_outside_map(x, y); }
pjednotka occupant_at(int32_t x, int32_t y) { return in_map(x, y) ? hex_rows[y][x].occupant : nullptr; }

// Reads the attitude of a towards b, one direction of the table. A side outside 0..8 is nobody's
// friend, which also protects the index.
bool is_friend(int32_t a, int32_t b) {
    if (a < 0 || a > 8 || b < 0 || b > 8) return false;
    return side_attitudes[static_cast<size_t>(a)][static_cast<size_t>(b)] == att_friend;
}

// Visits the hexes at distance r around (cx, cy) in ring order (r 0: the centre).
template <class F>
void walk_ring(int32_t cx, int32_t cy, int32_t r, F f) {
    if (r <= 0) {
        f(cx, cy);
        return;
    }
    // Takes r steps in each of the six directions, so ring 2 visits 12 hexes. Hexes outside the
    // map are visited too; the callback has to test them.
    int32_t x = cx - r, y = cy;
    for (size_t d = 0; d < 6; ++d) {
        for (int32_t s = 0; s < r; ++s) {
            f(x, y);
            x += hex_dx[d];
            y += hex_dy[d];
        }
    }
}

// The units a pattern meets, with their weights; at most 60 (the rest are not wounded).
struct tvictims {
    std::array<pjednotka, max_victims> unit{};
    std::array<int32_t, max_victims> weight{};
    size_t count = 0;
    bool sum = true;  // a unit met again adds the weight (never for persons)

    void add(pjednotka u, int32_t w) {
        if (!u) return;
        // The search comes before the test for a full list, so a unit already noted can still gain
        // weight when no new one fits.
        for (size_t i = 0; i < count; ++i) {
            if (unit[i] != u) continue;
            if (sum && u->kind != kind_person) weight[i] += w;
            return;
        }
        if (count == max_victims) return;
        unit[count] = u;
        weight[count] = w;
        ++count;
    }
    void add_hex(int32_t x, int32_t y, int32_t w, pjednotka skip = nullptr) {
        if (!in_map(x, y)) return;
        pjednotka u = hex_rows[y][x].occupant;
        if (u && u != skip) add(u, w);
    }
};

// Element 0 is left at 0 because damage is indexed by target_class, whose values for real units
// are 1 to 3.
tdamage hit_damage(const std::array<int32_t, 3>& values) { return {0, values[0], values[1], values[2]}; }

tdamage scaled_damage(const tdamage& d, int32_t percent) {
    tdamage out{};
    // The product is formed in 64 bits and the division drops the fraction: 55 at 150 percent
    // gives 82.
    for (size_t c = 1; c <= 3; ++c) out[c] = to_int(static_cast<long double>(int64_t(d[c]) * percent / 100));
    return out;
}

// Each unit gets weight / divisor of the damage. A weight of 2 with a divisor of 3 means two
// thirds of the hit.
void wound_all(const tvictims& v, const thit& hit, long double divisor, double experience_scale) {
    for (size_t i = 0; i < v.count; ++i) {
        vyhodnot_zraneni(hit.damage, v.unit[i], hit.attacker_side, static_cast<double>(v.weight[i] / divisor), hit.attacker,
                         experience_scale);
    }
}

void explosion_effect(int32_t x, int32_t y, int32_t sub, int32_t type, bool forced = false) {
    if (hit_hooks.create_explosion) hit_hooks.create_explosion(x, y, sub, type, forced ? 0 : 1, forced);
}

void speak(pjednotka u, int32_t situation, int32_t type, bool forced) {
    if (hit_hooks.reaction) hit_hooks.reaction(u, situation, type, forced);
}

// The attacker of a hit while the unit table still holds it under the remembered id.
bool attacker_alive(const thit& h) {
    // The remembered pointer is compared but not followed, so it may belong to a record that is
    // already gone. For units outside the table the id is compared as well, read from the record
    // found in the list.
    if (!h.attacker) return false;
    if (h.attacker_id >= 1 && h.attacker_id <= max_units) return Jednotky[static_cast<size_t>(h.attacker_id)] == h.attacker;
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        if (n->unit == h.attacker) return n->unit->id == h.attacker_id;
    }
    return false;
}

// A unit collected by a scan is still the same record (an earlier destruction may have taken it).
bool still_exists(pjednotka u, int32_t id) {
    if (id >= 1 && id <= max_units) return Jednotky[static_cast<size_t>(id)] == u;
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        if (n->unit == u) return true;
    }
    return false;
}

// Counts of the time-shift fields over the hexes of a disc.
void change_time_shift(int32_t x, int32_t y, int32_t radius, int32_t change) {
    // Each hex counts how many fields cover it, so overlapping fields can end one by one. The call
    // that ends a field must use the same centre and radius as the call that began it.
    radius = std::min(radius, max_hit_ring);
    for (int32_t r = 0; r <= radius; ++r) {
        walk_ring(x, y, r, [&](int32_t hx, int32_t hy) {
            if (!in_map(hx, hy)) return;
            uint8_t& v = hex_rows[hy][hx].time_shift;
            v = static_cast<uint8_t>(std::clamp<int32_t>(v + change, 0, 255));
        });
    }
}

void clear_grass_at_node(int32_t nx, int32_t ny) { lower_node_grass(nx, ny, 127); }

// The active time-shift fields (kind-21 hits) for the slowing of units.
std::vector<ttimeshifteffect> time_shift_list;
// Rebuilds one shared vector per call, so the returned span holds until the next call.
std::span<const ttimeshifteffect> active_time_shifts() {
    time_shift_list.clear();
    for (thit* h = pending_hits; h; h = h->next) {
        if (h->kind == 21 && !h->processed && h->due > 0) time_shift_list.push_back({h->x, h->y, h->attacker_side, h->due});
    }
    return time_shift_list;
}
// The initialiser is run for its side effect of installing the hook; the constant itself is not
// read.
[[maybe_unused]] const bool time_shift_hook_installed = [] {
    time_shift_effects_hook = &active_time_shifts;
    return true;
}();

}  // namespace

void play_special_sound(pjednotka u, int32_t n) {
    if (hit_hooks.special_sound) hit_hooks.special_sound(u, n);
}

// Gives the index into a damage array: 1 for persons and mastodonts, 2 for other vehicles, 3 for
// everything else including crates. Null gives 0.
int32_t target_class(pjednotka u) {
    if (!u) return 0;
    switch (u->kind) {
        case kind_person: return 1;
        case kind_vehicle: return u->vehicle_type == vehicle_type_mastodont ? 1 : 2;
        default: return 3;
    }
}

// Mastodonts follow the setting for persons, not the one for vehicles. That is why they are tested
// before the vehicle kind.
bool withdraws_when_wounded(pjednotka u) {
    if (!u || u->side > 8) return false;
    const size_t s = u->side;
    if (is_human_or_mastodont(u)) return run_away_wounded[s] != 0;
    if (u->kind == kind_vehicle) return run_away_vehicles[s] != 0;
    return false;
}

// ---- The list of pending hits ----

thit* new_hit() {
    thit* h = new thit();
    h->attacker_id = 0;
    h->attacker_side = 0;
    h->next = pending_hits;
    pending_hits = h;
    return h;
}

void free_pending_hits() {
    while (pending_hits) {
        thit* next = pending_hits->next;
        delete pending_hits;
        pending_hits = next;
    }
}

bool pending_hit_of_kind(int32_t kind) {
    for (thit* h = pending_hits; h; h = h->next) {
        if (h->kind == kind) return true;
    }
    return false;
}

// For one-shot kinds `due` is the game tick of the impact; for the continuous kinds it is the
// number of ticks left. Id and side are copied from the attacker, so a hit still knows its side
// when the attacker has died before the impact. Without an attacker both are -1.
thit* queue_hit(int32_t due, int32_t kind, pjednotka attacker, const tdamage& damage, int32_t x, int32_t y,
                int32_t direction) {
    thit* h = new_hit();
    h->due = due;
    h->kind = static_cast<uint8_t>(kind);
    h->x = x;
    h->y = y;
    h->direction = static_cast<uint8_t>(direction);
    h->damage = damage;
    h->attacker = attacker;
    h->attacker_id = attacker ? attacker->id : -1;
    h->attacker_side = attacker ? attacker->side : -1;
    return h;
}

thit* queue_hit_plain(int32_t due, int32_t kind, pjednotka attacker, int32_t x, int32_t y, int32_t direction) {
    return queue_hit(due, kind, attacker, tdamage{}, x, y, direction);
}

void queue_hit_after(int32_t delay, int32_t kind, pjednotka attacker, const tdamage& damage, int32_t x, int32_t y,
                     int32_t direction) {
    if (kind == 10) {
        // A direction above 6 is the mark perform_attack sets for a target at most 2 hexes away.
        // The first of ten equal entries is then the hex itself instead of the firing direction,
        // so a close shot stays on its hex in 4 draws of 10 and a far one in 3.
        const int32_t v = direction;
        const std::array<int32_t, 10> spread{v > 6 ? 6 : v, 0, 1, 2, 3, 4, 5, 6, 6, 6};
        // The mark is taken off again, since the rest of the code expects a plain direction: 11
        // becomes 4.
        if (v > 6) direction = v - 7;
        const size_t m = static_cast<size_t>(std::clamp(spread[static_cast<size_t>(random_stream_11(10))], 0, 6));
        x += hex_dx[m];
        y += hex_dy[m];
    }
    // The delay becomes an absolute tick here, so callers of this method pass ticks from now,
    // unlike those of queue_hit.
    queue_hit(game_tick + delay, kind, attacker, damage, x, y, direction);
    // The projectile runs in the core in every program: its impact blows the grass away.
    if (kind == 4 || (kind >= 6 && kind <= 9) || (kind >= 15 && kind <= 17) || kind == 23) {
        launch_projectile(attacker, delay, x, y, direction, -1);
    } else if (kind == 28) {
        launch_projectile(attacker, delay, x, y, direction, 28);
    } else if (kind == 10) {
        // The projectile is given a quarter more time than the hit itself: with a delay of 18 it
        // gets 22 ticks.
        launch_projectile(attacker, delay * 5 / 4, x, y, direction, -1);
    }
}

// ---- Wounds ----

namespace {

// The share of experience a building yields when hit. Most kinds have a fixed value; power, people
// inside or a weapon change it for the others.
double building_factor(pjednotka t) {
    const int32_t k = unit_building_kind(t);
    const bool powered = !base_without_power(t->base);
    switch (k) {
        case b_depot:
        case b_warehouse: return 0.8;
        case b_workshop:
        case b_factory: return powered ? 0.5 : 0.3;
        case b_armoury:
        case b_barracks:
        // Each person inside adds a tenth: four occupants give 1.4, an empty building 0.7.
        case b_breastwork: return t->occupant_count > 0 ? 1 + 0.1 * t->occupant_count : 0.7;
        case b_lab:
        case b_lab_half:
        case b_lab_full: return 0.6;
        case b_oil_power:
        case b_solar_power:
        case b_xenorite_power: return t->base == 0 ? 0.3 : 0.5;
        case b_oil_mine:
        case b_xenorite_mine: return 0.3;
        case b_bunker:
        case b_turret:
            // Missing power is tested first, so a bunker or turret without it counts 0.4 whatever
            // its weapon or crew.
            if (!powered) return 0.4;
            if (k == b_bunker && t->occupant_count == 0) return 0.4;
            if (t->fire_max_range > 0) return 1.0;
            return t->turret_weapon == us_double_laser || t->turret_weapon == ru_time_lapser ? 0.8 : 0.4;
        case b_teleport: return 0.2;
        case b_control_tower: return t->occupant_count > 0 && powered ? 0.7 : 0.3;
        default:
            if (k >= 16 && k <= 25) return powered ? 0.4 : 0.3;
            return 0.2;
    }
}

// Weighs a target by how much it is worth fighting; `c` must be the result of target_class for the
// same unit.
double experience_factor(pjednotka t, int32_t c) {
    switch (c) {
        case 1:
            switch (human_class_type(t)) {
                case 0: return 1.0;
                case 1: case 2: case 3: case 4: case 5: return 1.1;
                case 6: return 0.9;
                case 7: return 0.2;
                case 8: return 1.0;
                default: return 0.5;
            }
        case 2:
            if (t->fire_max_range > 0) return 1.0;
            return t->weapon == us_double_laser || t->weapon == ar_control_tower || t->weapon == ru_time_lapser ? 0.8 : 0.4;
        default:
            return building_factor(t);
    }
}

int32_t flag_defend(const tbattleflag& f, int32_t c, pjednotka t) {
    // 100 percent leaves a wound unchanged. Crates need their own test because target_class puts
    // them with the buildings.
    if (t->kind == kind_crate) return 100;
    switch (c) {
        case 1: return f.defend_people;
        case 2: return f.defend_vehicles;
        default: return f.defend_buildings;
    }
}

}  // namespace

// `damage` holds one value per target class, `s` is the share of the hit this unit takes and `e`
// scales the attacker's experience. `attitude_side` is separate from `a`, so a hit whose attacker
// is gone can still turn sides into enemies. Experience is settled before the wound, since it
// depends on the health the target had until now.
void vyhodnot_zraneni(const tdamage& damage, pjednotka t, int32_t attitude_side, double s, pjednotka a, double e) {
    if (!t) return;
    // 1. The last hit.
    if (a) {
        t->hit_info = {a->id, game_tick};
        t->hit_side = static_cast<int8_t>(a->side);
    } else if (t->hp > hranice_umirani) {
        // A wound without an attacker wipes the record of the last hit while the unit is above
        // hranice_umirani. At or below it, the earlier attacker stays noted.
        t->hit_info = {-1, 0};
        t->hit_side = 0;
    }
    // 2. Class and stun.
    const int32_t c = target_class(t);
    const size_t ci = static_cast<size_t>(c);
    // This one attack stuns instead of wounding: apply_damage leaves the health alone when the
    // flag is set.
    const bool stun = a && a->kind == kind_person && a->fire_kind == 3 && a->active_attack == 2;
    // 3. Experience.
    if (a && t->kind != kind_crate && !is_friend(a->side, t->side) && t->pool <= 0) {
        // A target must be seen by the fog side of the attacker to give experience, unless
        // fog_mode is not 0. Attackers of sides above 8 have no fog side and count as not seeing.
        const int32_t fog_side = a->side <= 8 ? side_fog[a->side] : -1;
        const bool seen = fog_side >= 0 && fog_side <= 8 && t->seen_by[static_cast<size_t>(fog_side)] != 0;
        if (fog_mode != 0 || seen) {
            double f = experience_factor(t, c);
            // A target already at or below hranice_umirani gives a third, unless stimulation holds
            // it up.
            if (t->hp <= hranice_umirani && !stim_keeps_up(t)) f /= 3;
            // Experience uses the damage before armour: 40 damage, half a share and a factor of
            // 1.1 give 22. Stunning a unit that is still stunned gives none.
            if (!(stun && t->stun_ticks > 0)) gain_combat_experience(a, t, nearest(damage[ci] * s * f * e));
        }
    }
    // 4. Armour.
    int32_t n = nearest(damage[ci] * 10.0L * s);
    // Zero armour would mean a division by zero, so the wound is set to 0; the later minimum still
    // makes it 1, except for crates, which return earlier. Otherwise 40 damage at half a share is
    // 200, and armour 20 leaves 10 points. A crawling person divides by one and a half times the
    // armour and loses 7.
    if (t->armour == 0) {
        n = 0;
    } else if (t->kind == kind_person && t->crawl) {
        n = nearest(n / (1.5L * t->armour));
    } else {
        n = nearest(static_cast<long double>(n) / t->armour);
    }
    // 5. The tau field slows the wounds of the dying.
    if (t->kind == kind_person && t->dying > 0 && t->side > 0 && side_has_tech(t->side, tech_TauField) &&
        (t->nation == 0 || t->nation == 3)) {
        n = to_int(static_cast<long double>(int64_t(n) * upgrade_value(upg_tau_field, t->side) / 100));
    }
    // 6. Crates.
    if (t->kind == kind_crate && !godmode) {
        // A negative `dying` marks a crate whose explosion is already queued, so further hits must
        // not queue it again. Artefact crates cannot be harmed.
        if (t->dying < 0 || t->crate_type == crate_artefact) return;
        // A crate is a stack in which `hp` belongs to the top item, so each item used up adds a
        // full max_hp. With hp 100, max_hp 100, amount 3 and a wound of 250, two items go, hp
        // climbs to 300 and ends at 50 with amount 1.
        while (t->hp < n && t->amount > 0) {
            if (t->crate_type == 2 && !(a && a->fire_kind == 12)) {
                // The explosion grows with the amount still in the crate. Its hit is queued with
                // the crate as attacker and lands 4 ticks later, in the six hexes around it.
                for (size_t i = 1; i <= 3; ++i) t->attack[i] = to_int(static_cast<long double>(int64_t(t->attack[i]) * t->amount));
                queue_hit(game_tick + 4, 27, t, t->attack, t->x, t->y, 0);
                t->dying = -1;
                return;
            }
            t->hp += t->max_hp;
            --t->amount;
        }
        if (t->amount <= 0) {
            destroy_unit(t, true, false);
        } else {
            t->hp -= n;
        }
        return;
    }
    // 7. Battle flags of the target's side.
    for (int32_t i = 1; i <= battle_flag_count; ++i) {
        // Flags work one after another, each on the result of the one before. Full effect holds up
        // to the range and fades to nothing at twice the range: with 50 percent and range 10, a
        // unit 15 hexes away takes 75 percent. A range of 0 reaches no division, because distance
        // 0 takes the first branch and larger ones take none.
        const tbattleflag& f = battle_flags[static_cast<size_t>(i)];
        if (f.side != t->side) continue;
        const int32_t p = flag_defend(f, c, t);
        if (p == 100) continue;
        const int32_t d = hex_distance(t->x, t->y, f.x, f.y);
        const int32_t r = f.range;
        if (d <= r) {
            n = nearest(static_cast<long double>(n) * p / 100);
        } else if (d <= 2 * r) {
            n = nearest((100 - (2 - static_cast<long double>(d) / r) * (100 - p)) * n / 100);
        }
    }
    // 8. At least 1.
    if (n < 1) n = 1;
    // Side 0 stands for no attacker; apply_damage then leaves `pool` alone.
    const int32_t side = a ? a->side : 0;
    apply_damage(t, n, side, stun);
    // 9, 10.
    if (t->kind == kind_building && !(a && a->kind == kind_person && a->fire_kind == 26)) t->shown_hp = t->hp;
    if (t->kind == kind_person) t->amount = 250;
    // 11. The driver.
    if (t->kind == kind_vehicle && (t->control == control_manual || t->control == control_rider) && t->driver) {
        // The driver shares each hit on the vehicle, through his own armour and, except for fire
        // kind 3 from a person, through the vehicle's as well. With damage 60, vehicle armour 20
        // and driver armour 10 he loses 60 / 20 * 150 / 3 / 10 = 15. Zero armour on either makes
        // the loss 0, and no minimum of 1 applies here.
        const pjednotka dv = t->driver;
        int32_t w = 0;
        if (dv->armour != 0) {
            if (a && a->kind == kind_person && a->fire_kind == 3) {
                w = nearest(damage[1] * 10.0L * s / dv->armour / 4);
            } else if (t->armour != 0) {
                w = nearest(static_cast<long double>(damage[1]) / t->armour * 150 / 3 / dv->armour);
            }
        }
        apply_damage(dv, w, side, stun);
    }
    // 12. Attitudes.
    if (attitude_side >= 0 && attitude_side <= 8 && autoenemy && attitude_side != t->side && t->side > 0 && attitude_side > 0 &&
        t->side <= 8 && side_attitudes[t->side][static_cast<size_t>(attitude_side)] == att_neutral) {
        // Both directions of the table change together. This happens from neutral only, so a stray
        // shot does not end a friendship, and side 0 takes no part.
        side_attitudes[t->side][static_cast<size_t>(attitude_side)] = att_enemy;
        side_attitudes[static_cast<size_t>(attitude_side)][t->side] = att_enemy;
    }
    // 13. Big hits.
    if (n > 1000) {
        // The test is on the wound after armour and flags, not on the health lost. Such a hit
        // destroys what the unit carries, but an artefact in a person's hands stays.
        if (t->kind == kind_person) {
            if (t->cargo_kind != mat_artefact && t->cargo_kind != mat_none) {
                t->cargo_kind = mat_none;
                t->cargo_amount = 0;
            }
        } else if (t->kind == kind_vehicle) {
            for (size_t i = 1; i <= 3; ++i) t->cargo[i] = 0;
            recount_cargo(t);
        } else if (t->kind == kind_building && is_depot_building(t) && t->base != 0) {
            // A depot that belongs to a base takes the stored goods of the whole base with it.
            if (tpool* pool = base_pool(t->base)) pool->cans = pool->oil = pool->xenorium = 0;
        }
    }
}

// The last step of every wound: lowers the health without regard to armour and handles what
// follows from it. Splash damage comes here directly and so skips experience, attitudes and flags.
void apply_damage(pjednotka u, int32_t a, int32_t b, bool stun) {
    if (!u) return;
    if (stun) {
        // `h` is how far the target is from falling. A stun at least that large takes for certain;
        // a smaller one takes with chance 1 - (1 - a / h)^2, so 50 against 100 works in about 750
        // of 1000 cases. The division needs no further test, since a smaller nonnegative `a` means
        // `h` is above 0.
        const int32_t h = u->hp - (stim_keeps_up(u) ? 0 : hranice_umirani);
        bool takes = a >= h;
        if (!takes) {
            const long double x = static_cast<long double>(a) / h;
            takes = nearest((1 - (1 - x) * (1 - x)) * 1000) >= random_stream_6(1000);
        }
        if (takes) u->stun_ticks = upgrade_value(upg_stun, b) * 35;
    }
    // The old health is kept because the steps below act on crossing a threshold, not on being
    // under it. Otherwise each further wound would repeat them.
    const int32_t old = u->hp;
    if (!godmode && !stun) u->hp = std::max(0, u->hp - a);
    unit_values_changed = true;
    if (old > hranice_zraneni && u->hp <= hranice_zraneni && withdraws_when_wounded(u) && u->tasks) {
        // A unit that withdraws gives up its task if its whole list consists of attacks and '|'
        // entries. One other order in the list is enough to keep it going.
        bool attacks_only = true;
        for (ttasknode* n = u->tasks; n; n = n->next) attacks_only = attacks_only && (n->letter == 'A' || n->letter == '|');
        if (attacks_only) drop_current_task(u, true);
    }
    if (u->kind == kind_building && u->dismantle == 0) u->shown_hp = u->hp;
    if (hit_hooks.hit_marker && !(u->kind == kind_building && u->side == your_side && u->dismantle != 0)) hit_hooks.hit_marker(u);
    if (b > 0) {
        // Harm from friends lowers `pool` without a floor, while harm from others just uses up a
        // positive one. From 30, a wound of 50 gives -20 in the first case and 0 in the second.
        // While `pool` is above 0, hits on the unit earn no experience.
        if (is_friend(b, u->side)) {
            u->pool -= a;
        } else if (u->pool > 0) {
            u->pool = std::max(0, u->pool - a);
        }
    }
    if (u->kind != kind_person) return;
    if (old >= hranice_umirani && u->hp < hranice_umirani) {
        // The dying line is said even while bulk operations mute the others.
        forced_wound_flag = 1;
        speak(u, 7, 18, true);
        forced_wound_flag = 0;
    } else if (!reactions_suppressed && (old > hranice_umirani || stim_keeps_up(u)) && a >= 10 && random_stream_7(250) < a) {
        // Reached with chance a in 250, so a wound of 25 speaks one time in ten. The second draw
        // is made only when the first fails, so both the order and the conditions decide how far
        // stream 7 moves on.
        if (random_stream_7(100) < 30) {
            speak(u, 7, 3, false);
        } else if (random_stream_7(100) < 50 || u->hp > hranice_zraneni) {
            speak(u, 7, 17, false);
        } else {
            speak(u, 7, u->hp <= hranice_umirani ? 18 : 19, false);
        }
    }
}

// ---- Attacks ----

namespace {

// The attack row is clamped into the table and an unknown class gives 0, so the result is usable
// for any unit.
int32_t class_attack_duration(pjednotka a) {
    const int32_t cls = a->class_;
    const int32_t row = std::clamp<int32_t>(a->active_attack, 1, class_attacks_last);
    if (cls < 1 || cls > def_classes_last) return 0;
    const tdefattack& at = def_human.classes[static_cast<size_t>(cls)].attacks[static_cast<size_t>(row)];
    return at.frequency[1] + at.frequency[2];
}

// Null when the unit has no weapon from the table; the callers then use a duration of 0.
const tdefattack* weapon_attack(pjednotka a) {
    if (a->weapon < 1 || a->weapon > def_weapons_last) return nullptr;
    return &def_vehicles.weapons[a->weapon].attack;
}

void melee_animation(pjednotka a, int32_t x, int32_t y) {
    a->action = 11;
    a->action_started = 1;
    a->action_progress = 1;
    // Mastodonts are vehicles, so they are picked out before the tests that require a person.
    if (is_mastodont(a)) {
        a->anim_state = 14;
        const tdefattack* w = weapon_attack(a);
        a->action_duration = w ? w->frequency[1] + w->frequency[2] : 0;
        if (!(hit_hooks.voice_playing && hit_hooks.voice_playing(a))) play_special_sound(a, 8);
    } else if (a->kind == kind_person && a->class_ == class_tiger) {
        a->anim_state = 19;
        a->action_duration = class_attack_duration(a);
        // The turn is brought into -2..1 sixths, the range the picture can show. Facing 0 with the
        // target in direction 5 gives 5, then -1; with the target in direction 3 it gives 3, then
        // -3, which falls back to 0.
        int32_t turn = hex_direction_to(a->x, a->y, x, y) - a->dir;
        if (turn > 1) turn -= 6;
        if (turn < -2) turn = 0;
        a->action_par[0] = turn;
        play_special_sound(a, 5);
    } else if (a->kind == kind_person && (a->class_ == class_apeman || a->class_ == class_apeman_engineer)) {
        a->anim_state = 15;
        a->action_duration = class_attack_duration(a);
        play_special_sound(a, 3);
    } else if (a->kind == kind_person && a->class_ == class_desert_warior) {
        a->anim_state = 22 + random_stream_6(4);
        a->action_duration = 20;
        play_special_sound(a, 11);
    }
}

void reveal_and_note(pjednotka a, int32_t victim_side) {
    add_sight_source(victim_side, a->x, a->y, false, 50, 1);
    record_side_contact(a->side, victim_side);
}

}  // namespace

// Direct kinds wound `t` at once; the others aim at the hex (x, y) and become pending hits, so `t`
// may move out of the way. `fresh` marks the start of an attack: only then is the attacker
// revealed and an animation begun. A `kind` of 0 means the attacker's own fire kind.
void perform_attack(pjednotka a, pjednotka t, int32_t x, int32_t y, int32_t fresh, int32_t kind) {
    if (!a) return;
    if (fresh) {
        if (t) {
            reveal_and_note(a, t->side);
        } else if (pjednotka on = occupant_at(x, y); on && on->kind != kind_crate) {
            reveal_and_note(a, on->side);
        }
    }
    const int32_t k = kind == 0 ? a->fire_kind : kind;
    const int32_t d = hex_distance(a->x, a->y, x, y);
    const tdamage& dmg = a->attack;
    switch (k) {
        case 0: case 1: case 3: case 5:
            vyhodnot_zraneni(dmg, t, a->side, 1.0, a, 1.0);
            break;
        case 26:
            vyhodnot_zraneni(dmg, t, a->side, 1.0, a, 0.5);
            break;
        case 2:
            // The random direction does not move the impact; it chooses which two neighbours share
            // the wedge.
            queue_hit_after(d, 2, a, dmg, x, y, random_stream_11(6));
            break;
        case 4: case 7: case 15: case 16: case 23:
            queue_hit_after(2 * d, k, a, dmg, x, y, random_stream_11(6));
            break;
        case 6: {
            int32_t dir = 6;
            // Without the scatter upgrade the shot goes to one of seven places, the aimed hex or a
            // neighbour; with it direction 6 keeps the aim.
            if (upgrade_value(upg_scatter, a->side) <= 0) dir = random_stream_11(7);
            // Leaving this draw out would shift every later value taken from stream 11.
            random_stream_11(7);  // drawn and not used
            int32_t ix = x + hex_dx[static_cast<size_t>(dir)], iy = y + hex_dy[static_cast<size_t>(dir)];
            if (hex_outside_map(ix, iy)) {
                ix = x;
                iy = y;
            }
            queue_hit_after(3 * d, 6, a, dmg, ix, iy, 6);
            break;
        }
        case 8:
            queue_hit_after(d / 3 + 3, 8, a, dmg, x, y, 6);
            break;
        case 9:
            scatter_five_shots(a, x, y);
            for (size_t i = 1; i <= 5; ++i) {
                const tscatterpoint& p = scatter_points[i];
                // A negative x marks a shot that left the map. The sub-position travels as the
                // direction of the hit, where 6 means near the hex centre and gives a wedge
                // instead of a single hex.
                if (p.x >= 0) queue_hit_after(3 * d, 9, a, dmg, p.x, p.y, p.sub);
            }
            break;
        case 10:
            // Adding 7 tells queue_hit_after that the target is close. At distance 2 in direction
            // 4 it passes 11 with a delay of 18 ticks.
            queue_hit_after(4 * d + 10, 10, a, dmg, x, y, hex_direction_to(a->x, a->y, x, y) + (d <= 2 ? 7 : 0));
            break;
        case 11:
            vyhodnot_zraneni(dmg, t, a->side, 1.0, a, 1.0);
            if (fresh) melee_animation(a, x, y);
            break;
        case 12: {
            const size_t f = a->dir % 6;
            // Aims at the hex two ahead of the attacker whatever the target is. With the two
            // neighbours added in process_hit, the flame covers an arc of three hexes, each two
            // away from the attacker.
            queue_hit_after(1, 12, a, dmg, a->x + 2 * hex_dx[f], a->y + 2 * hex_dy[f], a->dir);
            if (fresh) {
                a->action = 39;
                a->action_started = 1;
                a->action_progress = 1;
                const tdefattack* w = weapon_attack(a);
                a->action_duration = w ? w->frequency[1] : 0;
            }
            break;
        }
        case 17: {
            tdamage four{};
            for (size_t i = 1; i <= 3; ++i) four[i] = to_int(4.0L * dmg[i]);
            queue_hit_after(10, 17, a, four, x, y, 6);
            break;
        }
        case 28: {
            tdamage quarter{};
            for (size_t i = 1; i <= 3; ++i) quarter[i] = dmg[i] / 4;
            queue_hit_after(10, 28, a, quarter, x, y, 6);
            break;
        }
        case 19:
            // Placed on the attacker's own hex, so the later pattern is centred on the unit that
            // blows itself up.
            queue_hit_after(1, 19, a, dmg, a->x, a->y, 6);
            break;
        default:
            break;
    }
}

namespace {

// The squared distance of a map-pixel point from the centre of hex (c, r), rows stretched back by
// the screen factor so that the six neighbours lie at one distance.
double centre_distance2(int32_t sx, int32_t sy, int32_t c, int32_t r) {
    const double dx = sx - (28.0 * c - 14.0 * r);
    const double dy = (sy - 18.0 * r) / screen_y_factor;
    return dx * dx + dy * dy;
}

}  // namespace

void screen_point_to_hex(int32_t sx, int32_t sy, int32_t& col, int32_t& row, int32_t& sub) {
    // Hex centres lie at (28c - 14r, 18r).
    const int32_t r0 = static_cast<int32_t>(std::floor(sy / 18.0));
    double best = std::numeric_limits<double>::max();
    int32_t bc = 0, br = 0;
    for (int32_t r = r0 - 1; r <= r0 + 2; ++r) {
        const int32_t c0 = static_cast<int32_t>(std::floor((sx + 14.0 * r) / 28.0));
        for (int32_t c = c0 - 1; c <= c0 + 2; ++c) {
            if (const double q = centre_distance2(sx, sy, c, r); q < best) {
                best = q;
                bc = c;
                br = r;
            }
        }
    }
    sub = 6;
    // Within 7 pixels of the centre the point belongs to no neighbour and `sub` stays 6.
    if (best > 7.0 * 7.0) {
        // The neighbour the point leans to.
        double nearest_q = std::numeric_limits<double>::max();
        for (size_t d = 0; d < 6; ++d) {
            if (const double q = centre_distance2(sx, sy, bc + hex_dx[d], br + hex_dy[d]); q < nearest_q) {
                nearest_q = q;
                sub = static_cast<int32_t>(d);
            }
        }
    }
    // Col and row of -1 tell the caller that the point is off the map; `sub` is set all the same.
    if (hex_outside_map(bc, br)) {
        col = -1;
        row = -1;
        return;
    }
    col = bc;
    row = br;
}

void scatter_five_shots(pjednotka a, int32_t col, int32_t row) {
    int32_t sx = 0, sy = 0, tx = 0, ty = 0;
    hex_screen_xy_checked(a->x, a->y, sx, sy);
    hex_screen_xy_checked(col, row, tx, ty);
    const long double dx = tx - sx;
    const long double dy = (ty - sy) / static_cast<long double>(screen_y_factor);
    const long double dist = std::sqrt(dx * dx + dy * dy);
    const long double pi = std::numbers::pi_v<long double>;
    long double angle;
    // The angle is measured clockwise from straight up, with y growing downwards. A target level
    // with the shooter would divide by zero and gets its quarter turn directly; one below needs
    // half a turn more, since atan covers just the upper half.
    if (dy == 0) {
        angle = dx >= 0 ? pi / 2 : 3 * pi / 2;
    } else {
        angle = std::atan(dx / -dy);
        if (dy > 0) angle += pi;
    }
    for (size_t i = 1; i <= 5; ++i) {
        const int32_t r1 = 80 + random_stream_11(41);
        // The shots fan out by -20, -10, 0, 10 and 20 degrees, each scaled by 80 to 120 percent,
        // so the last lies between 16 and 24 degrees. The middle one keeps the exact direction and
        // varies in distance alone.
        const long double ai = angle + (static_cast<int32_t>(i) - 3) * 10.0L * r1 / 100 * pi / 180;
        const int32_t r2 = 80 + random_stream_11(41);
        const long double di = dist * r2 / 100;
        const int32_t px = nearest(sx + std::sin(ai) * di);
        // The distance was taken with rows stretched, so the vertical part is pressed back to
        // screen pixels here.
        const int32_t py = nearest(sy - std::cos(ai) * di * static_cast<long double>(screen_y_factor));
        tscatterpoint& p = scatter_points[i];
        screen_point_to_hex(px, py, p.x, p.y, p.sub);
    }
}

// ---- Explosions ----

namespace {

// Side effect of an explosion on one occupant, straight to the health and without an attacker.
// Crates are left alone.
void splash(int32_t x, int32_t y) {
    pjednotka u = occupant_at(x, y);
    if (!u) return;
    switch (u->kind) {
        case kind_person: apply_damage(u, 100, 0, false); break;
        case kind_vehicle:
        case kind_building: apply_damage(u, 50, 0, false); break;
        default: break;
    }
}

}  // namespace

void explode_unit(pjednotka u, int32_t x, int32_t y) {
    // The pair (0, 0) asks for the unit's own place. With no unit at all, the hex is treated like
    // a crate and gets the smallest effect, without splash.
    if (x == 0 && y == 0 && u) {
        x = u->x;
        y = u->y;
    }
    const uint8_t kind = u ? u->kind : kind_crate;
    switch (kind) {
        case kind_vehicle:
            if (in_map(x, y)) {
                hex_grass_effect_a(x, y, 50);
                hex_grass_effect_b(x, y, -300);
            }
            for (int32_t r = 1; r <= 2; ++r) {
                walk_ring(x, y, r, [&](int32_t hx, int32_t hy) {
                    if (!in_map(hx, hy)) return;
                    // The effect halves with the distance: 20 in ring 1 and 10 in ring 2.
                    hex_grass_effect_a(hx, hy, 20 / r);
                    hex_grass_effect_b(hx, hy, -300);
                    splash(hx, hy);
                });
            }
            ring_grass_effect(x, y, 2);
            break;
        case kind_building:
            if (u->shape) {
                // The shape lists offsets from the given hex, and each covered hex takes the
                // effect.
                for (const tshapeitem& it : u->shape->items) {
                    const int32_t hx = x + it.x, hy = y + it.y;
                    if (!in_map(hx, hy)) continue;
                    hex_grass_effect_a(hx, hy, 10);
                    hex_grass_effect_b(hx, hy, -300);
                    splash(hx, hy);
                }
            }
            ring_grass_effect(x, y, 6);
            break;
        default:
            if (in_map(x, y)) {
                hex_grass_effect_a(x, y, 20);
                hex_grass_effect_b(x, y, -300);
            }
            walk_ring(x, y, 1, [&](int32_t hx, int32_t hy) {
                if (!in_map(hx, hy)) return;
                hex_grass_effect_a(hx, hy, 10);
                hex_grass_effect_b(hx, hy, -300);
            });
            ring_grass_effect(x, y, 1);
            break;
    }
}

// Replaces an element by its burnt set, which is 45 unless the old set has its own. Elements whose
// set is not marked `destroy` stay as they are.
void scorch_environment_at(int32_t x, int32_t y) {
    if (!in_map(x, y)) return;
    tenvironment_object* e = hex_rows[y][x].env_object;
    if (!e || e->set < 1 || e->set > def_enviroments_last || !def_enviroments.elements[e->set].destroy) return;
    int32_t next = 45;
    switch (e->set) {
        case 4: next = 5; break;
        case 10: next = 31; break;
        case 22: next = 23; break;
        case 24: next = 25; break;
        default: break;
    }
    change_env_object_in_place(e, [&] {
        e->set = static_cast<uint8_t>(next);
        e->variant = static_cast<uint8_t>(random_stream_15(def_enviroments.elements[static_cast<size_t>(next)].count) + 1);
    });
    if (creation_hooks.load_environment_pictures) creation_hooks.load_environment_pictures(e);
    if (hit_hooks.redraw_element) hit_hooks.redraw_element(x, y);
    remove_sight_sources_at(-1, x, y);
}

// ---- Charges ----

void update_charges() {
    if (stop_action) return;
    int32_t n = 1;
    while (n <= map_mark_count) {
        tmapmark& m = map_marks[static_cast<size_t>(n)];
        // The first mark with a kind from 1 to 127 ends the scan, so running charges have to stand
        // before such marks in the list.
        if (m.kind != 0 && m.kind < 128) break;
        if (m.kind == mark_remote_charge) {
            ++n;
            continue;
        }
        if (m.kind != 0) {
            // The kind itself is the fuse. From 250 it takes six calls to pass 255 and reach 0,
            // and the seventh call sets the charge off.
            m.kind = static_cast<uint8_t>(m.kind + 1);  // 255 wraps to 0
            ++n;
            continue;
        }
        // Position and owner are read before the entry is removed, because afterwards `m` refers
        // to whatever moved into its place. The index is not advanced, so that mark is handled in
        // the same call.
        const int32_t x = m.x, y = m.y;
        int32_t nx = 0, ny = 0;
        hex_to_node(x, y, nx, ny);
        clear_grass_at_node(nx, ny);
        for (int32_t d = 0; d < 6; ++d) {
            int32_t cx = 0, cy = 0;
            hex_to_node_with_dir(x, y, d, cx, cy);
            clear_grass_at_node(cx, cy);
        }
        const pjednotka owner = unit_by_id(m.owner_id);
        const std::array<int32_t, 4> d = charge_damage(owner);
        queue_hit_after(1, 13, owner, d, x, y, 6);
        remove_map_mark_entry(n);  // later marks move down to n
    }
}

// ---- Pending hits ----

namespace {

// These kinds act on every tick, use `due` as a countdown and must lower it themselves in
// process_hit; otherwise they would stay in the list.
bool is_continuous(int32_t kind) { return kind == 20 || kind == 21 || kind == 24 || kind == 25; }

// Three hexes share the hit, a third each: the impact, the neighbour in direction d and the one
// before it. A person takes one third; a building on all three takes the whole.
void wedge(const thit& h, int32_t d, pjednotka skip) {
    tvictims v;
    const size_t dd = static_cast<size_t>(std::clamp(d, 0, 6));
    const size_t d5 = static_cast<size_t>((std::clamp(d, 0, 6) + 5) % 6);
    v.add_hex(h.x, h.y, 1, skip);
    v.add_hex(h.x + hex_dx[dd], h.y + hex_dy[dd], 1, skip);
    v.add_hex(h.x + hex_dx[d5], h.y + hex_dy[d5], 1, skip);
    wound_all(v, h, 3, 1);
}

// Rings first..last about the hit, weight by ring; `crush_to` crushes elements up to that ring,
// `scorch` scorches those beyond it.
template <class W>
void ring_pattern(const thit& h, int32_t first, int32_t last, W weight, pjednotka skip, int32_t crush_to, bool scorch,
                  double experience_scale) {
    // Weights are percent of the damage. A vehicle or building adds up the weight of each hex it
    // covers, a person counts once. The elements are changed first and the units wounded after the
    // whole area is walked. Ring 0 is neither crushed nor scorched.
    tvictims v;
    for (int32_t r = first; r <= last; ++r) {
        const int32_t w = weight(r);
        walk_ring(h.x, h.y, r, [&](int32_t x, int32_t y) {
            if (!in_map(x, y)) return;
            if (r >= 1 && r <= crush_to) {
                crush_environment_at(x, y);
            } else if (scorch && r > crush_to) {
                scorch_environment_at(x, y);
            }
            v.add_hex(x, y, w, skip);
        });
    }
    wound_all(v, h, 100, experience_scale);
}

// Persons and animal vehicles within R of the hit are wounded every `period` ticks.
void contaminate(const thit& h, int32_t range, int32_t period, long double age_divisor, bool use_t_prime) {
    range = std::max(range, 0);
    // A period of 0 from the definitions would divide by zero in the test below.
    period = std::max(period, 1);
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || !is_human_or_mastodont(u)) continue;
        const int32_t dx = u->x - h.x, dy = u->y - h.y;
        if (hex_distance(u->x, u->y, h.x, h.y) > 100) continue;
        const int32_t t = sight_distance(dx, dy) / sight_step;
        // Adding the id spreads the work over the ticks. With a period of 10, unit 23 is wounded
        // on ticks 7, 17, 27 and so on.
        if (t > range || (int64_t(id) + game_tick) % period != 0) continue;
        const int32_t tt = use_t_prime ? std::max(t, 1) : t;
        // The share falls evenly with distance: at range 5 and distance 2 it is 4/6. With
        // `use_t_prime` a unit on the hit's own hex counts as one step away and gets 5/6 instead
        // of the whole.
        const long double scale = static_cast<long double>(range - tt + 1) / (range + 1) / age_divisor;
        // The general wound lines are muted so that the one for contamination below is spoken
        // instead.
        reactions_suppressed = true;
        vyhodnot_zraneni(h.damage, u, -1, static_cast<double>(scale), nullptr, 1);
        reactions_suppressed = false;
        speak(u, 9, 31, false);
    }
}

void deposit_explosion(thit& h) {
    const int32_t range = std::max(def_game.contamination_range, 0);
    const tdamage d = hit_damage(def_game.contamination_explosiondamage);
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || (u->kind == kind_person && u->inside)) continue;
        const int32_t dist = hex_distance(u->x, u->y, h.x, h.y);
        if (dist > range) continue;
        // Distance 0 counts as 1. At range 5 the nearest units take 5/6 and those at the edge 1/6.
        const long double scale = static_cast<long double>(range - std::max(dist, 1) + 1) / (range + 1);
        vyhodnot_zraneni(d, u, -1, static_cast<double>(scale), nullptr, 1);
    }
    remove_map_mark(h.x, h.y, mark_xenorium);
    raise_event_2(zuve_event::XenoriteDepositDestroyed, h.x, h.y);
    // Whatever stands on the deposit is left with no health, regardless of the wound it took
    // above.
    if (pjednotka u = occupant_at(h.x, h.y)) u->hp = 0;
}

void shock_wave(const thit& h) {
    const int32_t v = upgrade_value(upg_shock_wave, h.attacker_side);
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u == h.attacker || u->action == action_off_map) continue;
        const int32_t d = hex_distance(h.x, h.y, u->x, u->y);
        if (d > 5) continue;
        // Strength falls with distance and grows with the side's upgrade: distance 2 at 150
        // percent gives 8 * 150 / 100 = 12. The hit throws units about but does not wound them
        // here.
        const int32_t strength = to_int(std::trunc(static_cast<long double>(knockback_strength[static_cast<size_t>(d)]) * v / 100));
        const int32_t dir = d == 0 ? random_stream_6(6) : hex_direction_to(h.x, h.y, u->x, u->y);
        throw_unit(u, strength, dir);
    }
}

void rocket_impact(const thit& h) {
    // The explosion runs as a hit of its own, without an attacker, and its `due` is the number of
    // ticks left. At least 1 is needed, since rocket_explosion handles it on the next tick and
    // divides by the same duration.
    queue_hit(std::max(def_game.xenoriteexplosion_duration, 1), 24, nullptr, hit_damage(def_game.xenoriteexplosion_damage), h.x,
              h.y, 6);
    if (h.attacker_id > 0) raise_event_3(zuve_event::XenoriteRocketExploded, h.attacker_id, h.x, h.y);
    if (!multiplayer) {
        // The speed is saved before it is set to 0; rocket_explosion puts it back on its last
        // tick.
        speed_before_rocket = game_speed;
        game_speed = 0;
        ingame_video = true;
        if (hit_hooks.video_mode) hit_hooks.video_mode(true);
    }
    if (hit_hooks.centre_view) hit_hooks.centre_view(h.x, h.y);
}

void rocket_explosion(thit& h) {
    const int32_t total = std::max(def_game.xenoriteexplosion_duration, 1);
    const int32_t range = std::clamp(def_game.xenoriterocket_range, 1, max_hit_ring);
    const int32_t c = std::clamp(h.due, 0, total);
    if (c == total) explosion_effect(h.x, h.y, 6, 7, true);
    // The countdown is turned into rings moving outwards. With 100 ticks and range 20 a ring falls
    // every 5 ticks: c 100 gives ring 0, c 95 ring 1 and c 5 ring 19.
    if ((int64_t(range) * c) % total == 0) {
        const int32_t i = static_cast<int32_t>(int64_t(total - c) * range / total);
        if (i == 0) {
            add_sight_source(-1, h.x, h.y, true, -1, -7);
        } else if (i == 7 || i == 14) {
            // The old source goes before the new one is added, so the explosion has a single sight
            // source at a time.
            remove_sight_sources_at(-1, h.x, h.y);
            add_sight_source(-1, h.x, h.y, true, -1, i == 7 ? -14 : -20);
        }
        apply_hit(h, i);
    }
    // Contamination starts halfway through. It is queued in front of the list and so begins on the
    // next tick.
    if (c == total / 2) {
        queue_hit(def_game.xenoriteexplosion_contamination_duration, 25, nullptr,
                  hit_damage(def_game.xenoriteexplosion_contamination_damage), h.x, h.y, 6);
    }
    if (c == 1) {
        remove_sight_sources_at(-1, h.x, h.y);
        // A speed above 1 was chosen during the explosion and is kept.
        if (game_speed <= 1) game_speed = speed_before_rocket;
        ingame_video = false;
        if (hit_hooks.video_mode) hit_hooks.video_mode(false);
        ring_grass_effect(h.x, h.y, range);
    }
    --h.due;
    // hit_ground_in_ring sets direction 100 once it has destroyed an element. Passability, ground
    // and sight of the whole map are then rebuilt a single time at the end, not for each ring.
    if (h.due == 0 && h.direction == 100) {
        compute_all_hex_passability();
        compute_all_hex_ground();
        recompute_sight();
    }
}

}  // namespace

// Applies one hit that is due, with the pattern of its kind. It may queue new hits and clear the
// attacker, but does not remove the hit; process_pending_hits does that afterwards.
void process_hit(thit& h) {
    switch (h.kind) {
        case 2: case 4: case 8: case 17: case 28:
            wedge(h, h.direction, nullptr);
            if (h.kind == 2) explosion_effect(h.x, h.y, h.direction, 2);
            break;
        case 6: {
            tvictims v;
            // The hex and its six neighbours count one sixth each, so a person takes a sixth and a
            // large building more, according to the hexes it covers.
            for (size_t d = 0; d <= 6; ++d) v.add_hex(h.x + hex_dx[d], h.y + hex_dy[d], 1);
            wound_all(v, h, 6, 1);
            break;
        }
        case 7:
            // Rings 0, 1 and 2 weigh 100, 67 and 33 percent.
            ring_pattern(h, 0, 2, [](int32_t r) { return nearest((3 - r) * 100.0L / 3); }, nullptr, 0, false, 1);
            break;
        case 9:
            // A shot that fell near a hex centre spreads over a wedge; the others give their whole
            // damage to the one unit on the hex. The attacker is spared in both cases.
            if (h.direction == 6) {
                wedge(h, 6, h.attacker);
                break;
            }
            [[fallthrough]];
        case 10:
            if (pjednotka u = occupant_at(h.x, h.y); u && u != h.attacker) {
                vyhodnot_zraneni(h.damage, u, h.attacker_side, 1, h.attacker, 1);
            }
            break;
        case 12: {
            tvictims v;
            // With `sum` off, a vehicle or building touched by several of the hexes is burnt once,
            // at the full damage.
            v.sum = false;
            const size_t d2 = (h.direction + 2u) % 6, d4 = (h.direction + 4u) % 6;
            v.add_hex(h.x, h.y, 1);
            v.add_hex(h.x + hex_dx[d2], h.y + hex_dy[d2], 1);
            v.add_hex(h.x + hex_dx[d4], h.y + hex_dy[d4], 1);
            wound_all(v, h, 1, 1);
            break;
        }
        case 13:
            h.damage = scaled_damage(h.damage, upgrade_value(upg_mine_damage, h.attacker_side));
            // Rings 0 to 3 weigh 100, 100, 67 and 33 percent, and the first ring of elements is
            // crushed.
            ring_pattern(h, 0, 3, [](int32_t r) { return r == 0 ? 100 : nearest((4 - r) * 100.0L / 3); }, nullptr, 1, false, 1.0 / 3);
            explosion_effect(h.x, h.y, 6, 5);
            explode_unit(nullptr, h.x, h.y);
            break;
        case 19: {
            if (!h.attacker) break;
            const pjednotka a = h.attacker;
            // A vehicle's rings begin one hex farther out than a person's, but the weights are the
            // same: 100, 75, 50 and 25 percent. Only a vehicle crushes and scorches the elements
            // around it.
            const int32_t z = a->kind == kind_vehicle ? 1 : 0;
            ring_pattern(h, z + 1, z + 4, [z](int32_t r) { return nearest((z - r + 5) * 100.0L / 4); }, a,
                         z == 1 ? 3 : 0, z == 1, 0.5);
            // Event and explosion need the unit's id, kind and place, so they come before its
            // destruction. The pointer is cleared afterwards because the record may be gone.
            raise_event_1(zuve_event::UnitKamikazed, a->id);
            explode_unit(a, 0, 0);
            explosion_effect(h.x, h.y, 6, 5);
            destroy_unit(a, true, false);
            h.attacker = nullptr;
            break;
        }
        case 22: {
            if (!h.attacker) break;
            const int32_t z = h.attacker->kind == kind_vehicle ? 1 : 0;
            h.damage = scaled_damage(h.damage, upgrade_value(upg_mine_damage, h.attacker_side));
            // Five rings weigh 100, 80, 60, 40 and 20 percent.
            ring_pattern(h, z + 1, z + 5, [z](int32_t r) { return nearest((z - r + 6) * 100.0L / 5); }, nullptr, 3, false, 0.5);
            // The wounds above may have taken the attacker's record, so it is looked up again
            // before its health is set to 0.
            if (h.attacker && attacker_alive(h)) h.attacker->hp = 0;
            break;
        }
        case 27: {
            explosion_effect(h.x, h.y, 6, 12);
            explode_unit(nullptr, h.x, h.y);
            tvictims v;
            v.sum = false;
            for (size_t d = 0; d < 6; ++d) {
                const int32_t x = h.x + hex_dx[d], y = h.y + hex_dy[d];
                pjednotka u = occupant_at(x, y);
                // Artefact crates are left out before they can take a place in the list.
                if (u && !(u->kind == kind_crate && u->crate_type == crate_artefact)) v.add(u, 1);
            }
            wound_all(v, h, 1, 1);
            break;
        }
        case 15:
            shock_wave(h);
            break;
        case 16: {
            const int32_t up = upgrade_value(upg_time_shift, h.attacker_side);
            // The definitions' range is bounded by what a map can hold.
            const int32_t r = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t(up) * std::clamp(def_game.timeshifting_range, 0, max_hit_ring) / 100, 0, max_hit_ring));
            // The radius is stored in the damage field, which this kind does not need for wounds.
            // An upgrade of 150 percent turns a range of 4 into 6.
            h.damage[1] = r;
            thit* follow = queue_hit_plain(static_cast<int32_t>(int64_t(up) * def_game.timeshifting_duration / 100), 21, h.attacker,
                                           h.x, h.y, 6);
            // The attacker may have died while the shot was under way, and queue_hit_plain would
            // then write -1. Copying id and side keeps the field with its owner.
            follow->attacker_id = h.attacker_id;
            follow->attacker_side = h.attacker_side;
            follow->damage[1] = r;
            change_time_shift(h.x, h.y, r, 1);
            break;
        }
        case 21:
            // Uses the stored radius, so exactly the hexes raised at the start are lowered even if
            // the side's upgrade has changed since.
            if (--h.due <= 0) change_time_shift(h.x, h.y, h.damage[1], -1);
            break;
        case 20:
            if (map_mark_kind_at(h.x, h.y, -1) != mark_xenorium) {
                h.due = 0;  // the deposit is gone: the contamination ends quietly
                break;
            }
            // The deposit poisons its surroundings until the countdown ends, and the last tick
            // brings the explosion instead.
            if (--h.due > 0) {
                contaminate(h, def_game.contamination_range, def_game.contamination_period, 1, true);
            } else {
                deposit_explosion(h);
            }
            break;
        case 23:
            rocket_impact(h);
            break;
        case 24:
            rocket_explosion(h);
            break;
        case 25:
            if (--h.due > 0) {
                // The poison weakens with the square root of its age: at age 4 it is halved, at
                // age 100 a tenth is left.
                const int32_t age = std::max(def_game.xenoriteexplosion_contamination_duration - h.due + 1, 1);
                contaminate(h, def_game.xenoriteexplosion_contamination_range, def_game.xenoriteexplosion_contamination_period,
                            std::sqrt(static_cast<long double>(age)), false);
            }
            break;
        default:
            break;
    }
}

void process_pending_hits() {
    for (thit* h = pending_hits; h; h = h->next) h->processed = false;
    // Hits queued while the step runs are pushed in front of the first one and wait a tick.
    thit* const first = pending_hits;
    // New hits change the head of the list but not the links after `first`, so the walk does not
    // meet them. Finished hits stay linked until the walk is over, which keeps `h->next` valid.
    for (thit* h = first; h; h = h->next) {
        const bool continuous = is_continuous(h->kind);
        // A hit whose tick has passed (queued late, or loaded) lands now.
        if (!continuous && h->due > game_tick) continue;
        // Clearing the pointer lets process_hit treat the attacker as absent, while the copied id
        // and side still serve upgrades, attitudes and events.
        if (h->attacker && !attacker_alive(*h)) h->attacker = nullptr;
        process_hit(*h);
        // One-shot kinds are done after a single call; the others when their countdown has run
        // out.
        h->processed = continuous ? h->due <= 0 : true;
    }
    // Walking over the links instead of the entries lets the head be removed like any other entry.
    thit** link = &pending_hits;
    while (*link) {
        thit* h = *link;
        if (h->processed) {
            *link = h->next;
            delete h;
        } else {
            link = &h->next;
        }
    }
}

// ---- Xenorite explosion rings ----

namespace {

struct tringvictim {
    pjednotka unit = nullptr;
    // Copied because the record may be gone by the time this victim's turn comes.
    int32_t id = 0;
    int32_t weight = 0;
};
std::vector<tringvictim> ring_victims;

void ring_victim(pjednotka u, const thit& h, int32_t ring, int32_t range, int32_t limit) {
    const int32_t dx = u->x - h.x, dy = u->y - h.y;
    if (std::abs(dx) > limit || std::abs(dy) > limit) return;
    const int32_t t = sight_distance(dx, dy);
    // The bands are open below and closed above, so neighbouring rings neither overlap nor leave a
    // gap. Ring 3 takes distances from above 215 up to 301.
    if (t <= ring * 86 - 43 || t > ring * 86 + 43) return;
    const int64_t r86 = int64_t(range) * 86;
    // The weight is in thousandths. With range 20, a unit at 172 gets (1720 - 172 + 86) * 1000 /
    // 1720 = 950.
    ring_victims.push_back({u, u->id, nearest(static_cast<long double>(r86 - t + 86) * 1000 / r86)});
}

}  // namespace

// Victims are collected first and struck afterwards, because destroying units changes the very
// tables the scan walks through.
void hit_units_in_ring(thit& h, int32_t ring) {
    const int32_t range = std::max(def_game.xenoriterocket_range, 1);
    ring_victims.clear();
    if (pjednotka u = occupant_at(h.x, h.y); ring == 0 && u) {
        // A unit on the centre hex takes ring 0 alone; with that hex empty, the usual scan runs.
        ring_victims.push_back({u, u->id, 1000});
    } else {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u2 = Jednotky[static_cast<size_t>(id)];
            if (!u2 || !u2->placed || (u2->kind == kind_person && u2->inside)) continue;
            ring_victim(u2, h, ring, range, 100);
        }
        for (tunlistednode* n = unlisted_units; n; n = n->next) {
            if (n->unit) ring_victim(n->unit, h, ring, range, 99);
        }
    }
    const bool destroys = ring <= def_game.xenoriteexplosion_totaldestroyrange;
    for (const tringvictim& v : ring_victims) {
        // Destroying one victim may already have removed another in the list.
        if (!still_exists(v.unit, v.id)) continue;
        if (!destroys) {
            vyhodnot_zraneni(h.damage, v.unit, h.attacker_side, v.weight / 1000.0, h.attacker, 1);
            continue;
        }
        // Loss and events are noted while the record can still be read, and a driver gets an event
        // of his own. The unit is looked up once more before its destruction, since these calls
        // may have removed it.
        record_unit_loss(v.unit, h.attacker_side);
        raise_event_1(zuve_event::UnitDestroyed, v.id);
        if (v.unit->kind == kind_vehicle && v.unit->driver) raise_event_1(zuve_event::UnitDestroyed, v.unit->driver->id);
        if (still_exists(v.unit, v.id)) destroy_unit(v.unit, true, false);
    }
}

void hit_ground_in_ring(thit& h, int32_t ring) {
    if (ring == 0) {
        if (!in_map(h.x, h.y)) return;
        if (tenvironment_object* e = hex_rows[h.y][h.x].env_object) {
            destroy_environment(e);
            // The direction has no use in this kind, so it serves as the note for rocket_explosion
            // that an element was destroyed.
            h.direction = 100;
        }
        flatten_node_under_hex(h.x, h.y);
        return;
    }
    const bool destroys = ring <= def_game.xenoriteexplosion_totaldestroyrange;
    // The band is measured by sight_distance, which does not follow the hexagonal rings. So
    // several hex rings are walked and the test below keeps the hexes that belong.
    for (int32_t r = ring; r <= ring + 3; ++r) {
        walk_ring(h.x, h.y, r, [&](int32_t x, int32_t y) {
            if (!in_map(x, y)) return;
            const int32_t t = sight_distance(x - h.x, y - h.y);
            if (t <= ring * 86 - 43 || t > ring * 86 + 43) return;
            // Hexes nearer than one full step count as one step (no division by zero).
            const int32_t q = std::max(t / 86, 1);
            // Both effects weaken with the steps from the centre: at 4 steps the first is 100 / 2
            // = 50 and the second -60000 / 17, about -3529.
            hex_grass_effect_a(x, y, to_int(std::trunc(100 / std::sqrt(static_cast<long double>(q)))));
            hex_grass_effect_b(x, y, nearest(-60000.0L / (static_cast<long double>(q) * q + 1)));
            // Elements within the total range are destroyed, those in rings below the ruin range
            // are scorched, and farther out only the grass suffers.
            if (destroys) {
                if (tenvironment_object* e = hex_rows[y][x].env_object) {
                    destroy_environment(e);
                    h.direction = 100;
                }
            } else if (ring < def_game.xenoriterocket_ruinrange) {
                scorch_environment_at(x, y);
            }
        });
    }
}

void apply_hit(thit& h, int32_t ring) {
    hit_units_in_ring(h, ring);
    hit_ground_in_ring(h, ring);
}

}  // namespace vnta
