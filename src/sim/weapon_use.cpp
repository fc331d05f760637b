// The choice of a target and the reach of a weapon; the per-tick weapon steps are in
// weapon_steps.cpp.
#include "sim/weapon_use.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "sim/job_search.hpp"
#include "sim/action_choice.hpp"
#include "sim/close_range.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "world/def_environment.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"
#include "world/sight_tables.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

tweaponsoundhooks weapon_sound_hooks;

namespace {

constexpr uint8_t chassis_behemoth_part = 26;
constexpr int32_t action_attacking = 32;

const tdefattack* volley_row(pjednotka u) {
    if (is_person(u)) {
        if (u->class_ < 1 || u->class_ > def_classes_last) return nullptr;
        if (u->active_attack < 1 || u->active_attack > class_attacks_last) return nullptr;
        return &def_human.classes[u->class_].attacks[static_cast<size_t>(u->active_attack)];
    }
    const int32_t w = unit_weapon(u);
    if (w < 1 || w > def_weapons_last) return nullptr;
    return &def_vehicles.weapons[static_cast<size_t>(w)].attack;
}

int32_t byte_of(int32_t v) { return std::clamp(v, 0, 255); }

// Kinds whose reach is tested against the unit standing on the hex, with the line of fire.
bool fires_along_line(int32_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 8; }
bool contact_weapon(int32_t kind) { return kind == 11 || kind == 12 || kind == 19 || kind == 26; }

// The fine distance (sight_step units) of an offset of n hexes is never below n * 74.47 (a hex's
// inner radius, 86 * sqrt(3) / 2) less the rounding: n * 74 never exceeds it by more than 1.
constexpr int32_t fine_per_hex_at_least = 74;

// A unit the search may choose, with its priority.
struct tcandidate {
    int32_t priority;
    int32_t id;
    pjednotka target;
};

// The farthest fine distance at which the line-of-fire rules let a weapon of this range hit, the
// shooter standing `climb` above the target's hex.
int32_t fire_reach_fine(int32_t max_range, int32_t climb) {
    const int64_t r = int64_t(max_range) * sight_step + int64_t(climb) * 24 + 30;
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN / 2, INT32_MAX / 2));
}

// The ground height of a hex, 0 off the map (as the line-of-fire rules take it).
inline int32_t ground_height(const tmapgeometry* m, int32_t x, int32_t y) {
    if (!m || y < m->first_hex_row || y > m->last_hex_row) return 0;
    const auto row = static_cast<size_t>(y);
    if (x < m->hex_first_col[row] || x > m->hex_last_col[row]) return 0;
    return hex_rows[y][x].height;
}

bool beyond_fire_reach(int32_t hexes, int32_t reach_fine) { return int64_t(hexes) * fine_per_hex_at_least > int64_t(reach_fine) + 1; }

// What a search for targets tests each unit it meets against.
struct tsearchtarget {
    pjednotka u = nullptr;
    int32_t own = 0;  // the searcher's side, 0 beyond 8
    int32_t fog_side = 0;
    bool fog_side_ok = false;
    const tmapgeometry* map = nullptr;
    int32_t own_height = 0;
    int32_t level_reach = 0;  // the weapon's fine reach on level ground
    // The sides whose units may be enemies of the searcher (may_be_enemy_of_side), by side byte.
    std::array<bool, 256> enemy_side{};
};

std::vector<tcandidate> search_candidates;  // main thread only; kept to spare allocations

// Files the unit of the grid entry, `distance` hexes from the searcher, as a candidate when it
// passes every test but the reach test. Kept out of the walk's loop: most units it meets fail
// the distance test before.
[[gnu::noinline]] void consider_target(const tsearchtarget& s, const tunitgridentry& e, int32_t distance) {
    if (e.id > jednotky_max_id) return;
    const pjednotka u = s.u;
    // The grid holds the unit's position (one setter writes both), so its hex is read before
    // the unit's record. Within the reach on level ground a target is within it from any
    // height.
    if (beyond_fire_reach(distance, s.level_reach)) {
        const int32_t target_height = ground_height(s.map, e.x, e.y);
        if (beyond_fire_reach(distance, fire_reach_fine(u->fire_max_range, std::max(0, s.own_height - target_height)))) return;
    }
    const pjednotka t = Jednotky[static_cast<size_t>(e.id)];
    if (!t || !t->placed || t->x < 0) return;
    // A unit of a side that cannot be an enemy, with no preset priority for the searcher's side:
    // the enemy test below would sort it out too, and these two read the start of the record.
    const bool preset = t->unsuitable[static_cast<size_t>(s.own)] >= 0;
    if (!preset && !s.enemy_side[t->side]) return;
    if (fog_mode == 0 && (!s.fog_side_ok || t->seen_by[static_cast<size_t>(s.fog_side)] == 0)) return;
    if (is_person(t) && t->inside) return;
    if (!preset && !is_enemy_of(u, t)) return;
    const int32_t p = target_priority(u, t);
    if (p < 0 || p >= 100000) return;
    search_candidates.push_back({p, e.id, t});
}

// Steps 1 to 4 of the reach test; `target` when a unit is aimed at (else the one on the hex).
bool reaches(pjednotka u, int32_t col, int32_t row, pjednotka target, int32_t min_range, int32_t max_range) {
    const int32_t kind = u->fire_kind;
    if (kind == 0) return false;
    if (contact_weapon(kind)) return in_close_reach(u, col, row);
    if (fires_along_line(kind)) {
        const pjednotka t = target ? target : unit_on_hex(col, row);
        return t && check_line_of_fire(u, t, min_range, max_range);
    }
    return in_fire_range(u, col, row, max_range, min_range);
}

bool fixed_gun(pjednotka u) { return is_vehicle(u) && u->weapon_rotation == 2; }
bool faces(pjednotka u, int32_t col, int32_t row) { return hex_direction_to(u->x, u->y, col, row) == u->dir; }

bool fog_hides(pjednotka u, pjednotka target) {
    if (is_building(target) || fog_mode != 0) return false;
    if (!multiplayer && u->side != your_side) return false;
    const int32_t own = u->side <= 8 ? u->side : 0;
    const int32_t fog_side = side_fog[static_cast<size_t>(own)];
    if (fog_side < 0 || fog_side > 8) return true;
    return target->seen_by[static_cast<size_t>(fog_side)] == 0;
}

bool test_target(pjednotka u, pjednotka target, int32_t min_range, int32_t max_range) {
    if (!u || !target) return false;
    if (fog_hides(u, target)) return false;
    if (is_vehicle(u) && u->chassis == chassis_behemoth_part && fixed_gun(u)) {
        const pjednotka whole = u->parts[1];
        const int32_t base = whole ? whole->weapon_dest_dir : u->weapon_dest_dir;
        const int32_t a = angle36(base + u->specs[0]);
        const int32_t c = fold36(hex_direction36(u->x, u->y, target->x, target->y) - a);
        if (std::abs(c) > firing_arc(u->weapon) / 2) return false;
    }
    if (const pjednotka mount = rider_mount(u); mount && u->class_ == class_desert_warior) {
        if (std::abs(fold36(hex_direction36(mount->x, mount->y, target->x, target->y) - mount->dir * 6)) > 9) return false;
    }
    if (!reaches(u, target->x, target->y, target, min_range, max_range)) return false;
    if (fixed_gun(u) && u->chassis != chassis_behemoth_part && !faces(u, target->x, target->y)) return false;
    return true;
}

bool attackable(pjednotka u, pjednotka t) { return t && !is_hiding(t) && can_attack_target(u, t); }

// A target unit of an order that has left the map: every reference to it goes.
void forget_unplaced(pjednotka t) { replace_unit_references(t, nullptr); }

void attack_hex(pjednotka u, int32_t x, int32_t y) {
    u->attack_x = x;
    u->attack_y = y;
}

tenvironment_object* object_at(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return nullptr;
    return hex_rows[y][x].env_object;
}

bool object_destroyable(const tenvironment_object* o) {
    return o->set >= 1 && o->set <= def_enviroments_last && def_enviroments.elements[o->set].destroy;
}

// Step 2: the orders of the head task; true when the choice ends here.
bool head_task_order(pjednotka u) {
    if (is_person(u)) u->shot_mode = static_cast<uint8_t>(byte_of(u->active_attack));
    ttasknode* t = u->tasks;
    switch (t->letter) {
        case 'A': {
            const pjednotka target = t->target;
            if (!target || (is_hiding(target) && target->side != u->side)) return false;
            if (can_attack_target(u, target)) {
                if (target->placed)
                    u->attack_target = target;
                else
                    forget_unplaced(target);
            } else if (is_building(u)) {
                drop_current_task(u, true);
            }
            return true;
        }
        case '|': {
            if (!can_fire_at_hex(u, t->x, t->y)) return false;
            if (const tenvironment_object* o = object_at(t->x, t->y); o && !object_destroyable(o)) {
                drop_current_task(u, true);
            } else {
                attack_hex(u, t->x, t->y);
            }
            return true;
        }
        case '%':
            if (!can_fire_at_hex(u, t->x, t->y) || !faces(u, t->x, t->y)) return false;
            u->shot_mode = 2;
            attack_hex(u, t->x, t->y);
            return true;
        case '&': {
            int32_t x = t->x, y = t->y;
            if (const pjednotka target = t->target) {
                if (target->placed) {
                    x = target->x;
                    y = target->y;
                } else {
                    forget_unplaced(target);
                    x = y = 0;
                }
            }
            if (!can_fire_at_hex(u, x, y) || !faces(u, x, y)) return false;
            u->shot_mode = 3;
            attack_hex(u, x, y);
            return true;
        }
        case 'n': {
            const pjednotka target = t->target;
            if (!target || !can_attack_target(u, target)) return false;
            if (!target->placed) {
                forget_unplaced(target);
                return false;
            }
            u->shot_mode = 2;
            u->attack_target = u->action_ref;
            return true;
        }
        case 'Y':
            if (!in_close_reach(u, t->x, t->y)) return false;
            set_human_attack_mode(u, 2);
            u->attack_target = u->action_ref;
            return true;
        default:
            return false;
    }
}

// The order of a multi-part vehicle's whole, taken by its part; true when it gave one.
bool whole_vehicle_order(pjednotka u) {
    const pjednotka whole = u->parts[1];
    if (!whole) return false;
    if (const ttasknode* t = whole->tasks) {
        if (t->letter == 'A' && t->target && can_attack_target(u, t->target)) {
            u->attack_target = t->target;
            return true;
        }
        if (t->letter == '|' && can_fire_at_hex(u, t->x, t->y)) {
            const pjednotka there = unit_on_hex(t->x, t->y);
            if (!there || there == u)
                attack_hex(u, t->x, t->y);
            else
                u->attack_target = there;
            return true;
        }
    }
    if (whole->action == action_attacking && attackable(u, whole->action_ref)) {
        u->attack_target = whole->action_ref;
        return true;
    }
    return false;
}

// The target carried over from the last tick, when it is still good.
pjednotka kept_target(pjednotka u) {
    if (u->attack_target_id <= 0) return nullptr;
    const pjednotka k = unit_by_id(u->attack_target_id);
    if (!k || !k->placed || is_hiding(k) || !can_attack_target(u, k)) return nullptr;
    return k;
}

// Step 3: no order decided.
void own_choice(pjednotka u, int32_t mode) {
    if (u->action == action_attacking && attackable(u, u->action_ref)) {
        u->attack_target = u->action_ref;
        return;
    }
    if (has_time_lapser(u) || u->fire_kind == 23) return;
    if (is_vehicle(u) && u->chassis == chassis_behemoth_part && whole_vehicle_order(u)) return;
    const pjednotka kept = kept_target(u);
    if (mode == 1) {
        u->attack_target = nearest_target(u);
    } else if (kept) {
        // Every tenth tick the search decides afresh: a kept target that is no longer the
        // search's choice (one that is not an enemy once its order ended) is let go.
        u->attack_target = (u->id + game_tick) % 10 == 0 ? nearest_target(u) : kept;
    } else if ((u->id + game_tick) % 8 == 0) {
        u->attack_target = nearest_target(u);
    }
}

}  // namespace

int32_t angle36(int32_t a) { return ((a % 36) + 36) % 36; }

int32_t fold36(int32_t d) {
    d = angle36(d);
    return d >= 18 ? d - 36 : d;
}

pjednotka rider_mount(pjednotka u) {
    return is_person(u) && u->inside && is_mastodont(u->inside) ? u->inside : nullptr;
}

int32_t unit_weapon(pjednotka u) {
    if (is_vehicle(u)) return u->weapon;
    if (is_building(u)) return u->turret_weapon;
    return 0;
}

tvolley weapon_volley(pjednotka u) {
    tvolley v;
    const tdefattack* row = u ? volley_row(u) : nullptr;
    if (!row) return v;
    v.length = byte_of(row->frequency[1]);
    v.pause = byte_of(row->frequency[2]);
    const int32_t w = unit_weapon(u);
    if (w == 6 || w == 46) v.pause = byte_of(v.pause * upgrade_value(14, u->side) / 100);
    if (w == 2 || w == 24 || w == 42) v.length = byte_of(v.length * upgrade_value(11, u->side) / 100);
    return v;
}

int32_t firing_arc(int32_t weapon) {
    if (weapon == 56 || weapon == 57) return 10;
    if (weapon == 58) return 12;
    return 4;
}

bool can_fire_at_hex(pjednotka u, int32_t col, int32_t row) {
    if (!u || !reaches(u, col, row, nullptr, u->fire_min_range, u->fire_max_range)) return false;
    return !fixed_gun(u) || faces(u, col, row);
}

bool can_attack_target(pjednotka u, pjednotka target) {
    return u && test_target(u, target, u->fire_min_range, u->fire_max_range);
}

bool can_fire_at(pjednotka u, pjednotka target, int32_t min_range, int32_t max_range) {
    return test_target(u, target, min_range, max_range);
}

pjednotka nearest_target_in_table(pjednotka u) {
    if (!u) return nullptr;
    const int32_t own = u->side <= 8 ? u->side : 0;
    const int32_t fog_side = side_fog[static_cast<size_t>(own)];
    const bool fog_side_ok = fog_side >= 0 && fog_side <= 8;
    pjednotka best = nullptr;
    int32_t best_priority = 100000;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka t = Jednotky[static_cast<size_t>(id)];
        if (!t || !t->placed || t->x < 0 || (is_person(t) && t->inside)) continue;
        // With the fog off every side sees everything.
        if (fog_mode == 0 && (!fog_side_ok || t->seen_by[static_cast<size_t>(fog_side)] == 0)) continue;
        if (!is_enemy_of(u, t) && t->unsuitable[static_cast<size_t>(own)] < 0) continue;
        if (hex_distance(u->x, u->y, t->x, t->y) > target_search_reach) continue;
        // Only a target that would be chosen over the best so far is tested for reach, the
        // costly part; the choice is the same as testing every one.
        const int32_t p = target_priority(u, t);
        if (p < 0 || p >= best_priority) continue;
        if (is_hiding(t) || !can_attack_target(u, t)) continue;
        best = t;
        best_priority = p;
    }
    return best;
}

pjednotka nearest_target(pjednotka u) {
    if (!u) return nullptr;
    // A weapon of no kind reaches nothing; a contact weapon's reach test may turn a tiger, so
    // its candidates come in the table's order, every one.
    if (u->fire_kind == 0) return nullptr;
    if (contact_weapon(u->fire_kind)) return nearest_target_in_table(u);
    const int32_t own = u->side <= 8 ? u->side : 0;
    const int32_t fog_side = side_fog[static_cast<size_t>(own)];
    const bool fog_side_ok = fog_side >= 0 && fog_side <= 8;
    const tmapgeometry* map = map_geometry;
    const int32_t own_height = ground_height(map, u->x, u->y);
    // Every hex is at least 0 high, so the climb is at most the unit's own height: the hexes to
    // walk.
    const int32_t reach = std::clamp(
            static_cast<int32_t>((int64_t(fire_reach_fine(u->fire_max_range, own_height)) + 1) / fine_per_hex_at_least), 0,
            target_search_reach);
    // The table loop chooses the smallest (priority, unit number) among the candidates that pass
    // every test. Here the cheap tests sort the candidates out first, and the costly reach test
    // runs in that order until one passes: the tests are pure, so the choice is the same.
    tsearchtarget search;
    search.u = u;
    search.own = own;
    search.fog_side = fog_side;
    search.fog_side_ok = fog_side_ok;
    search.map = map;
    search.own_height = own_height;
    search.level_reach = fire_reach_fine(u->fire_max_range, 0);
    // The cells to walk: those holding a unit of a side that may be an enemy, or one with a
    // preset priority.
    uint16_t kinds = unit_grid_presets;
    for (int32_t s = 0; s <= 8; ++s) {
        search.enemy_side[static_cast<size_t>(s)] = may_be_enemy_of_side(u->side, s);
        if (search.enemy_side[static_cast<size_t>(s)]) kinds |= static_cast<uint16_t>(1u << s);
    }
    std::vector<tcandidate>& candidates = search_candidates;
    candidates.clear();
    // Most units the walk meets are friends with no preset priority (the grid holds side and
    // preset, so they are passed over unread) or beyond the reach: those tests stay in the walk's
    // loop.
    const int32_t ux = u->x, uy = u->y;
    for_unit_numbers_near(ux, uy, reach, [&](const tunitgridentry& e) {
        if (!e.preset && !search.enemy_side[e.side]) return;
        const int32_t distance = hex_distance(ux, uy, e.x, e.y);
        if (distance <= reach) consider_target(search, e, distance);
    }, kinds);
    std::sort(candidates.begin(), candidates.end(),
              [](const tcandidate& a, const tcandidate& b) { return a.priority != b.priority ? a.priority < b.priority : a.id < b.id; });
    for (const tcandidate& c : candidates) {
        if (!is_hiding(c.target) && can_attack_target(u, c.target)) return c.target;
    }
    return nullptr;
}

void choose_attack(pjednotka u, int32_t mode) {
    if (!u) return;
    u->attack_target = nullptr;
    attack_hex(u, 0, 0);
    u->shot_mode = 1;
    if (rider_mount(u)) set_human_attack_mode(u, 2);
    if (!(u->tasks && head_task_order(u))) own_choice(u, mode);
    u->attack_target_id = u->attack_target ? u->attack_target->id : 0;
}

void install_weapon_rules() { action_choice_hooks.can_fire_at_hex = &can_fire_at_hex; }

}  // namespace vnta
