#include "sim/job_search.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

#include "path/path_search.hpp"
#include "path/search_goals.hpp"
#include "path/search_state.hpp"
#include "sim/cargo_drops.hpp"
#include "world/game_globals.hpp"
#include "world/move_costs.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_creation.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

uint8_t search_found_letter = no_found_letter;
pjednotka search_found_unit = nullptr;
int32_t job_best = 1000;
pjednotka attack_candidate = nullptr;
int32_t attack_candidate_value = 1000;
bool job_search_walk_check = false;
int64_t job_search_walks_checked = 0;
int64_t job_search_walk_mismatches = 0;

namespace {

tsearchstate& st() { return search_state; }

constexpr int32_t person_job_best = 1000;
constexpr int32_t vehicle_job_best = 255;
constexpr int32_t crate_value_cap = 250;
constexpr int32_t crate_point_reach = 12;
constexpr int32_t crate_corridor_reach = 8;
constexpr int32_t unload_reach = 50;
constexpr int32_t retreat_enemy_reach = 10;

// ---- Profiles ----

struct tjob {
    uint8_t letter;
    int32_t priority;
};
constexpr std::array<tjob, 5> no_jobs{{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
// By class type 1..8 (index 0 unused).
constexpr std::array<std::array<tjob, 5>, 9> job_profiles{{
    no_jobs,
    {{{'A', 0}, {'h', 30}, {0, 0}, {0, 0}, {0, 0}}},
    {{{'o', 0}, {'h', 10}, {'A', 0}, {'C', 30}, {'<', 30}}},
    {{{'r', 0}, {'A', 0}, {'h', 30}, {0, 0}, {0, 0}}},
    {{{'l', 0}, {'A', 30}, {'h', 30}, {0, 0}, {0, 0}}},
    {{{'A', 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {{{'A', 0}, {'C', 0}, {'o', 0}, {'h', 10}, {'<', 30}}},
    no_jobs,
    no_jobs,
}};

// The enabled jobs of one search: priority per letter, -1 disabled.
struct tprofile {
    std::array<int32_t, 128> priority{};
    tprofile() { priority.fill(-1); }
    bool on(uint8_t l) const { return priority[l & 127] >= 0; }
    int32_t of(uint8_t l) const { return priority[l & 127]; }
};

tprofile profile_for(pjednotka u, uint8_t task_letter) {
    tprofile p;
    const int32_t type = human_class_type(u);
    if (type < 1 || type > 8) return p;
    for (const tjob& j : job_profiles[static_cast<size_t>(type)])
        if (j.letter) p.priority[j.letter] = j.priority;
    if (task_letter == '^' || task_letter == 'a') {
        for (uint8_t l : {'<', 'C', 'h', 'o'}) p.priority[l] = -1;
    } else if (task_letter == '/') {
        const int32_t r = p.priority['r'];
        p.priority.fill(-1);
        p.priority['r'] = r;
    }
    return p;
}

// ---- Layout ----

bool reset_done = false;
tsearchfamily wanted_family = tsearchfamily::plain;

// The first marking of a job search resets the layout of the family.
void ensure_reset() {
    if (reset_done) return;
    reset_done = true;
    switch (wanted_family) {
        case tsearchfamily::plain: reset_plain_search(); break;
        case tsearchfamily::oriented: reset_oriented_search(); break;
        case tsearchfamily::two_mode: reset_two_mode_search(); break;
    }
    st().goals_marked = 1;
}

void begin_search(pjednotka u, bool vehicle) {
    reset_done = false;
    wanted_family = !vehicle ? tsearchfamily::plain
                    : (u->move_class == 5 || u->move_class == 6) ? tsearchfamily::two_mode
                                                                 : tsearchfamily::oriented;
    st().goals_marked = 0;
    st().target_x = u->x;
    st().target_y = u->y;
    st().estimate_weight = 0;
}

// The job at the unit's own cell is taken up when its goal value beats the best so far.
void job_choice(pjednotka u, uint8_t letter, pjednotka target) {
    if (!reset_done) return;
    const int32_t layer = st().family == tsearchfamily::plain ? 0 : u->dir % 6;
    const int32_t g = search_goal(u->x, u->y, layer);
    if (g < job_best) {
        job_best = g;
        search_found_letter = letter;
        search_found_unit = target;
    }
}

void attack_marks(pjednotka u, pjednotka target, int32_t v) {
    ensure_reset();
    ttasknode node;
    node.letter = 'A';
    node.target = target;
    node.x = target->x;
    node.y = target->y;
    mark_attack_positions(u, node, std::min(v, no_goal - 1));
}

// ---- Unit tests of the search ----

bool dying(pjednotka u) { return u->hp <= hranice_umirani && !stim_keeps_up(u); }

bool side_sees_unit(pjednotka u, pjednotka other) {
    if (fog_mode != 0) return true;
    if (u->side > 8) return false;
    const int32_t fog = side_fog[u->side];
    return fog >= 0 && fog <= 8 && other->seen_by[static_cast<size_t>(fog)] > 0;
}

bool side_sees_hex(pjednotka u, int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return false;
    if (fog_mode != 0) return true;
    if (u->side > 8) return false;
    const int32_t fog = side_fog[u->side];
    return fog >= 0 && fog < map_side_count && hex_sight_count(x, y, static_cast<size_t>(fog)) >= 1;
}

bool armed(pjednotka u) {
    if (is_building(u)) return u->turret_weapon != 0;
    return u->fire_max_range > 0 && (u->attack[1] > 0 || u->attack[2] > 0 || u->attack[3] > 0);
}

int32_t full_health(pjednotka u) { return u->max_hp > 0 ? u->max_hp : hranice_zdravi; }

// A group command of a kind with its own record (Registry, Defend, Attack, Patrol, Skirmish,
// Repair, Withdraw).
bool in_command_with_record(pjednotka u) {
    if (u->mc_id <= 0 || !search_hooks.group_command_kind) return false;
    const int32_t kind = search_hooks.group_command_kind(u->mc_id % 256);
    return (kind >= 3 && kind <= 7) || kind == 9 || kind == 10;
}

pjednotka threat_of(pjednotka u) {
    const pjednotka t = unit_by_id(u->hit_info[0]);
    return t && t->side != u->side ? t : nullptr;
}

void clear_threat(pjednotka u) {
    u->hit_info = {0, 0};
    u->hit_side = 0;
}

bool civilian_class(int32_t c) { return c == 2 || c == 3 || c == 4 || c == 12 || c == 16 || c == 17; }

// The walk of the numbers near a unit as it was made before the grid's cells were passed over by
// kind: every filed number within reach, gathered and sorted. The walk made must equal it without
// the numbers of the cells passed over, and the units left out must be of kinds not asked for (as
// their records say, not only the grid). `walk` becomes the whole walk, so that a checked game
// acts on every unit near, as before: its checksums show whether a passed-over unit mattered.
void check_walk(pjednotka u, int32_t reach, uint16_t kinds, std::vector<int32_t>& walk) {
    ++job_search_walks_checked;
    std::vector<std::pair<int32_t, bool>> all;  // number, its cell passed over
    for_unit_numbers_near(u->x, u->y, reach, [&](const tunitgridentry& e) {
        if (e.id <= jednotky_max_id && hex_distance(u->x, u->y, e.x, e.y) <= reach) {
            const auto cell = static_cast<size_t>(unit_grid_cell_of(e.x, e.y));
            all.emplace_back(e.id, (unit_grid_cell_kinds[cell] & kinds) == 0);
        }
    });
    std::sort(all.begin(), all.end());
    std::vector<int32_t> expected;
    bool sound = true;
    for (const auto& [id, passed_over] : all) {
        if (!passed_over) {
            expected.push_back(id);
            continue;
        }
        const pjednotka other = Jednotky[static_cast<size_t>(id)];
        if (!other) continue;
        const auto kind = static_cast<uint16_t>(other->side <= 8 ? 1u << other->side : unit_grid_other_sides);
        if (kind & kinds) sound = false;
    }
    if (expected != walk || !sound) ++job_search_walk_mismatches;
    walk.clear();
    for (const auto& entry : all) walk.push_back(entry.first);
}

// The sides whose units the callers below may act on: every cell holds them all.
constexpr uint16_t any_side = 0xffff;

// The cells' kinds of the units that may be enemies of the side: side 0 (its units count as
// enemies while they attack the side), the sides the side holds as enemies, and the units of a
// side byte beyond the table.
uint16_t enemy_kinds_of(int32_t side) {
    if (side < 0 || side > 8) return any_side;
    uint16_t kinds = unit_grid_other_sides;
    for (int32_t s = 0; s <= 8; ++s)
        if (may_be_enemy_of_side(side, s)) kinds = static_cast<uint16_t>(kinds | (1u << s));
    return kinds;
}

// The numbers near a unit, in ascending order: marked in a bit set over the unit numbers while
// the grid's cells are walked, then read out in order (the cells' lists are each ascending; the
// set gives their merge without a sort).
class tnumberset {
public:
    void mark(int32_t id) {
        const auto word = static_cast<size_t>(id) >> 6;
        bits_[word] |= uint64_t{1} << (id & 63);
        first_ = std::min(first_, word);
        last_ = std::max(last_, word);
    }
    // Appends the marked numbers in ascending order and clears the set.
    void take(std::vector<int32_t>& out) {
        for (size_t w = first_; w <= last_ && first_ <= last_; ++w) {
            uint64_t b = bits_[w];
            bits_[w] = 0;
            while (b) {
                out.push_back(static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(b))));
                b &= b - 1;
            }
        }
        first_ = bits_.size();
        last_ = 0;
    }

private:
    std::array<uint64_t, max_units / 64 + 1> bits_{};
    size_t first_ = bits_.size();
    size_t last_ = 0;
};

// Walks every placed listed unit but the searcher within `reach` hexes, by ascending id: the
// searches test nothing with an effect on a unit farther away, so the unit grid names the units
// near enough, and they come in the order of the table, every mark and choice with them. With
// `kinds`, the grid's cells that hold no unit of those kinds are passed over: a caller gives the
// kinds of the units its callback can act on, so a passed-over unit is one the callback would
// have left alone.
template <class F>
void for_candidates(pjednotka u, int32_t reach, F&& fn, uint16_t kinds = any_side) {
    // The numbers go into a buffer kept from walk to walk; a walk begun inside another takes a
    // fresh one (the set is empty again before the first callback runs).
    static std::vector<int32_t> kept;
    static tnumberset marked;
    std::vector<int32_t> near;
    near.swap(kept);
    near.clear();
    reach = std::max(reach, 0);
    if (kinds != 0) {
        for_unit_numbers_near(
            u->x, u->y, reach,
            [&](const tunitgridentry& e) {
                if (e.id >= 1 && e.id <= jednotky_max_id && hex_distance(u->x, u->y, e.x, e.y) <= reach) marked.mark(e.id);
            },
            kinds);
        marked.take(near);
    }
    if (job_search_walk_check) check_walk(u, reach, kinds, near);
    for (const int32_t id : near) {
        const pjednotka other = Jednotky[static_cast<size_t>(id)];
        if (!other || other == u || !other->placed) continue;
        if (is_person(other) && other->inside) continue;
        if (other->action == 43) continue;
        fn(other);
    }
    kept.swap(near);
}

// ---- Crates ----

bool corridor_passable(int32_t x, int32_t y, int32_t tx, int32_t ty, bool rows_first) {
    // Walks along the row, then the column (or the other way round), hex by hex.
    int32_t cx = x, cy = y;
    const auto step_to = [&](bool along_row) {
        while (along_row ? cx != tx : cy != ty) {
            if (along_row) cx += cx < tx ? 1 : -1;
            else cy += cy < ty ? 1 : -1;
            if (cx == tx && cy == ty) return true;
            if (hex_outside_map(cx, cy) || hex_move_cost(cx, cy, 6) == 0) return false;
        }
        return true;
    };
    if (!step_to(rows_first)) return false;
    return step_to(!rows_first);
}

bool material_wanted(pjednotka crate, int32_t material) {
    return material == 0 ? crate->crate_type != mat_artefact : crate->crate_type == material;
}

bool crate_arrived(pjednotka c) { return c->placed && (c->arrival_tick < 0 || c->arrival_tick <= game_tick); }

// Marks a crate for the unit; false when it is skipped.
bool mark_crate(pjednotka u, pjednotka crate, int32_t value, bool scripted) {
    if (!scripted && crate->action != 0 && crate->action != u->id) return false;
    if (crate->crate_type == mat_artefact && !can_load_cargo(u, 10 * crate->amount)) return false;
    ensure_reset();
    mark_adjacent_goal(u, crate->x, crate->y, std::min(value, crate_value_cap));
    job_choice(u, 'C', crate);
    return true;
}

// One pass over the crates of the map; returns how many were marked, the nearest in `nearest`.
int32_t evaluate_crates(pjednotka u, int32_t value, bool scripted, int32_t material, int32_t cx, int32_t cy,
                        pjednotka& nearest) {
    int32_t marked = 0;
    int32_t nearest_distance = 0;
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        const pjednotka c = n->unit;
        if (!c || c->kind != kind_crate || !crate_arrived(c) || !side_sees_hex(u, c->x, c->y)) continue;
        if (!material_wanted(c, material)) continue;
        const int32_t from_point = hex_distance(c->x, c->y, cx, cy);
        const int32_t from_unit = hex_distance(c->x, c->y, u->x, u->y);
        const bool near_point = from_point <= crate_point_reach;
        const bool by_corridor = from_unit <= crate_corridor_reach &&
                                 (corridor_passable(u->x, u->y, c->x, c->y, true) ||
                                  corridor_passable(u->x, u->y, c->x, c->y, false));
        if (!near_point && !by_corridor) continue;
        if (!mark_crate(u, c, value + 15 * from_point, scripted)) continue;
        ++marked;
        if (!nearest || from_unit < nearest_distance) {
            nearest = c;
            nearest_distance = from_unit;
        }
    }
    return marked;
}

bool depot_takes(pjednotka depot, pjednotka u) {
    (void)depot;
    for (int32_t m = 1; m <= 3; ++m)
        if (carries_material(u, m)) return true;
    return false;
}

// ---- Person search ----

void person_friend(pjednotka u, pjednotka other, const tprofile& p, int32_t t) {
    const int32_t hp = other->hp;
    int32_t w = 0;
    if (hp >= full_health(other) || hp < 0) w = 255;
    else if (hp >= 500) w = 20;
    else if (hp >= 250) w = 10;
    else w = is_person(other) && other->class_ == class_scientistic ? 0 : 5;
    if (other->action == 18) {
        if (p.on('h') && is_ready_worker(u, other) && t <= search_job_radius + 1) {
            ensure_reset();
            mark_building_border_goal(other, p.of('h'));
            job_choice(u, 'h', other);
        }
        return;
    }
    if (w >= 255) {
        // A sound building the engineer can still raise a level.
        if (is_building(other) && hp == full_health(other) && p.on('o') && is_ready_builder(u, other) &&
            building_needs_engineer(other, u) && t <= search_job_radius) {
            ensure_reset();
            mark_building_border_goal(other, p.of('o'));
            job_choice(u, 'o', other);
        }
        return;
    }
    if (is_healable(other) && p.on('l')) {
        if (t <= search_job_radius) {
            ensure_reset();
            mark_unit_border_goal(other, p.of('l') + w);
            job_choice(u, 'l', other);
        }
    } else if (is_repairable_machine(other) && p.on('r')) {
        if (t <= search_job_radius + 1) {
            ensure_reset();
            mark_unit_border_goal(other, p.of('r') + w);
            job_choice(u, 'r', other);
        }
    } else if (is_building(other) && p.on('o') && is_ready_builder(u, other) && t <= search_job_radius + 2) {
        ensure_reset();
        mark_building_border_goal(other, p.of('o') + w);
        job_choice(u, 'o', other);
    }
}

void retreat_from(pjednotka u, pjednotka threat) {
    ensure_reset();
    if (near_empty_vehicle(u)) {
        st().goals_marked = 0;
        st().target_x = 0;
        st().target_y = 0;
    } else if (u->tasks) {
        // The retreat keeps its threat point for the searches that follow it.
        u->tasks->x = threat->x;
        u->tasks->y = threat->y;
        mark_retreat(u, threat->x, threat->y);
    } else {
        mark_retreat(u, threat->x, threat->y);
    }
    search_found_letter = '{';
    search_found_unit = nullptr;
    job_best = 0;
}

}  // namespace

int32_t target_priority(pjednotka attacker, pjednotka target) {
    if (!attacker || !target) return -1;
    const int32_t side = attacker->side <= 8 ? attacker->side : 0;
    const int32_t preset = target->unsuitable[static_cast<size_t>(side)];
    const bool preset_skipped = in_command_with_record(attacker) && target->hp <= hranice_umirani && !stim_keeps_up(target);
    int32_t v = -1;
    if (!preset_skipped && preset < -1) return -1;
    if (!preset_skipped && preset >= 0) {
        v = preset;
    } else if (is_person(target)) {
        v = target->importance + ((dying(target) || target->inside) ? 250 : 0);
    } else if (is_vehicle(target)) {
        if (target->hp <= hranice_umirani) return -1;
        const bool fights = target->attack[1] >= 1 || target->attack[2] >= 1 || target->attack[3] >= 1;
        v = fights ? 70 : 220;
    } else if (is_building(target)) {
        const int32_t k = unit_building_kind(target);
        const bool sound_and_armed = target->hp > hranice_umirani && armed(target);
        const bool defence = k == 4 || k == 5 || (k >= 31 && k <= 33) || k == 35 || k == 36;
        if (!sound_and_armed) return -1;
        v = defence ? 120 : 200;
    } else {
        return -1;
    }
    if (v < 0) return -1;
    return std::max(0, v + hex_distance(attacker->x, attacker->y, target->x, target->y));
}

void person_job_search(pjednotka u) {
    const uint8_t letter = u->tasks ? u->tasks->letter : '^';
    const tprofile p = profile_for(u, letter);
    job_best = person_job_best;
    attack_candidate = nullptr;
    attack_candidate_value = person_job_best;
    const tsidestate& side = side_state[u->side <= 8 ? u->side : 0];
    const bool civil = civilian_class(u->class_);
    const bool alarm = side.side_alarm != 0 || (civil && side.side_civil_alarm != 0);
    const pjednotka threat = threat_of(u);
    const bool threatened = alarm && threat != nullptr;
    const bool frightened = (u->hp <= hranice_zraneni || (civil && side.side_civil_alarm != 0)) &&
                            (multiplayer || u->side == your_side);
    if (!(threatened && frightened)) {
        const bool may_fire = unit_can_attack(u) && u->fire_max_range > 0;
        // Nothing below acts on a unit farther than the attack radius or the job radius plus 2.
        const int32_t reach = std::max(search_attack_radius, search_job_radius + 2);
        // The units the walk may act on: enemies to attack; with a job letter for friends (or an
        // eon building of any side) or a transport building to enter, every unit.
        const bool attacks = p.on('A') && may_fire;
        const bool helps = p.on('h') || p.on('o') || p.on('l') || p.on('r') ||
                           (!threatened && p.on('<') && is_cargo_carrier(u));
        const uint16_t kinds = helps ? any_side : attacks ? enemy_kinds_of(u->side) : uint16_t{0};
        for_candidates(u, reach, [&](pjednotka other) {
            const int32_t t = hex_distance(u->x, u->y, other->x, other->y);
            if (is_enemy_of(u, other)) {
                if (!p.on('A') || !may_fire || !side_sees_unit(u, other) || t > search_attack_radius) return;
                const int32_t priority = p.of('A') * (threatened ? 100 : 1);
                const int32_t v = target_priority(u, other);
                if (v < 0) return;
                if (!frightened) {
                    attack_marks(u, other, priority + v / 5);
                    job_choice(u, 'A', other);
                } else if (all_unit_steps.can_attack_target(u, other) && priority + v < attack_candidate_value) {
                    attack_candidate = other;
                    attack_candidate_value = priority + v;
                }
                return;
            }
            if (is_friendly_to(u, other)) person_friend(u, other, p, t);
            if (!threatened && p.on('<') && is_cargo_carrier(u) && is_building(other) && other->transport &&
                other != u->transport && t <= search_job_radius && base_has_material_for(other)) {
                ensure_reset();
                mark_building_entry_goal(u, other, p.of('<'));
                job_choice(u, '<', other);
            }
        }, kinds);
    }
    if (!threatened && p.on('C') && u->side != 0 && is_cargo_carrier(u)) {
        if (u->cargo_kind == mat_none) {
            take_material(u, nullptr, p.of('C'), false, 0, u->x, u->y);
        } else if (u->cargo_kind != mat_artefact) {
            unload_target(u, nullptr, false);
        }
    }
    if (!threatened && attack_candidate && attack_candidate_value < job_best &&
        (u->class_ != class_scientistic || !st().goals_marked)) {
        st().job_ready = 1;
        search_found_unit = attack_candidate;
        search_found_letter = 'A';
    }
    if (threatened && !(u->hp > hranice_zraneni && st().goals_marked)) {
        if (!st().goals_marked) ensure_reset();
        retreat_from(u, threat);
        clear_threat(u);
    }
}

void vehicle_job_search(pjednotka u) {
    const uint8_t letter = u->tasks ? u->tasks->letter : '^';
    job_best = vehicle_job_best;
    const tsidestate& side = side_state[u->side <= 8 ? u->side : 0];
    const pjednotka threat = threat_of(u);
    const bool must_retreat = side.side_vehicle_alarm != 0 && u->hp <= hranice_zraneni &&
                              (multiplayer || u->side == your_side) && threat && !is_mastodont(u);
    if (must_retreat) {
        ensure_reset();
        mark_retreat(u, threat->x, threat->y);
        search_found_letter = '{';
        search_found_unit = nullptr;
        clear_threat(u);
        return;
    }
    const bool aggressive = letter == '^' || letter == 'a';
    if (is_cargo_carrier(u) && !aggressive) {
        if (can_load_cargo(u, 10)) take_material(u, nullptr, 0, false, 0, u->x, u->y);
        else if (has_cargo(u, false)) unload_target(u, nullptr, false);
        for_candidates(u, search_job_radius, [&](pjednotka b) {
            if (!is_building(b) || !is_friendly_to(u, b) || !b->transport || b == u->transport) return;
            if (hex_distance(u->x, u->y, b->x, b->y) > search_job_radius || !base_has_material_for(b)) return;
            ensure_reset();
            mark_building_entry_goal(u, b, 0);
            job_choice(u, '<', b);
        });
        return;
    }
    const bool constructor = u->weapon == 13 || u->weapon == 52;
    if (!constructor || aggressive) {
        static constexpr std::array<int32_t, 12> non_combat{1, 11, 12, 13, 15, 29, 30, 32, 49, 51, 52, 55};
        if (u->fire_max_range == 0 || std::find(non_combat.begin(), non_combat.end(), u->weapon) != non_combat.end()) return;
        for_candidates(u, search_attack_radius, [&](pjednotka other) {
            if (!is_enemy_of(u, other) || !side_sees_unit(u, other)) return;
            if (hex_distance(u->x, u->y, other->x, other->y) > search_attack_radius) return;
            const int32_t v = target_priority(u, other);
            if (v < 0) return;
            if (!(is_mastodont(u) || u->hp > 499 || all_unit_steps.can_attack_target(u, other))) return;
            attack_marks(u, other, v / 5);
            job_choice(u, 'A', other);
        }, enemy_kinds_of(u->side));
        return;
    }
    for_candidates(u, search_job_radius + 2, [&](pjednotka b) {
        if (!is_building(b) || !is_friendly_to(u, b)) return;
        if (hex_distance(u->x, u->y, b->x, b->y) > search_job_radius + 2) return;
        if (b->action == 18 && is_ready_worker(u, b)) {
            ensure_reset();
            mark_service_positions(*u, b, 0);
            job_choice(u, 'h', b);
        } else if (b->hp < hranice_zdravi && is_ready_builder(u, b)) {
            ensure_reset();
            mark_service_positions(*u, b, 0);
            job_choice(u, 'o', b);
        }
    });
}

pjednotka take_material(pjednotka u, pjednotka given, int32_t value, bool scripted, int32_t material, int32_t cx,
                        int32_t cy) {
    if (!is_cargo_carrier(u) || !can_load_cargo(u, is_person(u) ? cargo_unit : 10)) return nullptr;
    if (given && given->kind == kind_crate && material_wanted(given, material)) {
        return mark_crate(u, given, value, true) ? given : nullptr;
    }
    if (pjednotka beside = find_crate_beside(u, material); beside && material_wanted(beside, material)) {
        if (mark_crate(u, beside, value, scripted)) return beside;
    }
    pjednotka nearest = nullptr;
    const int32_t found = evaluate_crates(u, value, scripted, material, cx, cy, nearest);
    if (material != 0 && found <= 1 && side_sees_hex(u, cx, cy)) {
        const pjednotka at_point = hex_in_map(cx, cy) ? unit_on_hex(cx, cy) : nullptr;
        if (at_point && at_point->kind == kind_crate) evaluate_crates(u, value, scripted, 0, cx, cy, nearest);
    }
    return nearest;
}

pjednotka unload_target(pjednotka u, pjednotka given, bool scripted) {
    if (given && is_building(given) && given->action != 18) {
        ensure_reset();
        mark_building_entry_goal(u, given, 0);
        job_choice(u, 'v', given);
        return given;
    }
    pjednotka nearest = nullptr;
    int32_t nearest_distance = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka b = Jednotky[static_cast<size_t>(id)];
        if (!b || !b->placed || b->side != u->side || !is_depot_building(b) || b == u->transport) continue;
        if (b->hp <= hranice_umirani || b->action == 18 || !depot_takes(b, u)) continue;
        const int32_t d = hex_distance(u->x, u->y, b->x, b->y);
        if (!scripted && d > unload_reach) continue;
        ensure_reset();
        mark_building_entry_goal(u, b, 0);
        job_choice(u, 'v', b);
        if (!nearest || d < nearest_distance) {
            nearest = b;
            nearest_distance = d;
        }
    }
    return nearest;
}

bool mark_retreat(pjednotka u, int32_t tx, int32_t ty) {
    if (tx == 0 && ty == 0) return false;
    const int32_t ox = u->x - tx;
    const int32_t oy = u->y - ty;
    int64_t vx = 2 * int64_t{ox};
    int64_t vy = 2 * int64_t{oy};
    const bool same_sign_x_any = ox == 0;
    const bool same_sign_y_any = oy == 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka e = Jednotky[static_cast<size_t>(id)];
        if (!e || e == u || !e->placed || !is_enemy_of(u, e) || !armed(e) || !side_sees_unit(u, e)) continue;
        const int32_t d = hex_distance(u->x, u->y, e->x, e->y);
        if (d > retreat_enemy_reach) continue;
        const int64_t ax = (100 - 10 * int64_t{d}) * (u->x - e->x) / 10;
        const int64_t ay = (100 - 10 * int64_t{d}) * (u->y - e->y) / 10;
        if (same_sign_x_any || (ax > 0) == (ox > 0)) vx += ax;
        if (same_sign_y_any || (ay > 0) == (oy > 0)) vy += ay;
    }
    if (vx == 0 && vy == 0) {
        // Enemies cancelled the push away from the threat: flee straight away from it.
        vx = ox;
        vy = oy;
    }
    if (vx == 0 && vy == 0) return false;
    const int64_t length = hex_distance(0, 0, static_cast<int32_t>(std::clamp<int64_t>(vx, -100000, 100000)),
                                        static_cast<int32_t>(std::clamp<int64_t>(vy, -100000, 100000)));
    if (length <= 0) return false;
    const int64_t reach = is_person(u) ? 5 : 7;
    int32_t gx = u->x + static_cast<int32_t>(vx * reach / length);
    int32_t gy = u->y + static_cast<int32_t>(vy * reach / length);
    clamp_hex_to_map(gx, gy);
    mark_hex_goal(u, gx, gy);
    st().target_x = gx;
    st().target_y = gy;
    st().estimate_weight = 25;
    st().goals_marked = 1;
    return true;
}

namespace {

void job_search_hook(pjednotka u, bool vehicle) {
    begin_search(u, vehicle);
    if (vehicle) vehicle_job_search(u);
    else person_job_search(u);
    if (search_found_letter == '{') return;
    st().target_x = u->x;
    st().target_y = u->y;
    st().estimate_weight = 0;
}

uint8_t chosen_letter() { return search_found_letter; }

void take_goal_hook(pjednotka u, ttasknode& task, bool vehicle) {
    begin_search(u, vehicle);
    reset_done = true;  // the family reset has run
    const pjednotka given = task.target && task.target->kind == kind_crate ? task.target : nullptr;
    take_material(u, given, 0, false, task.param1, task.x, task.y);
}

void unload_goal_hook(pjednotka u, ttasknode& task, bool vehicle) {
    begin_search(u, vehicle);
    reset_done = true;
    const pjednotka depot = unload_target(u, is_building(task.target) ? task.target : nullptr, false);
    if (!depot) return;
    task.target = depot;
    task.x = depot->x;
    task.y = depot->y;
}

void collect_goal_hook(pjednotka u, ttasknode& task, bool vehicle) {
    begin_search(u, vehicle);
    reset_done = true;
    st().target_x = task.x;
    st().target_y = task.y;
    st().estimate_weight = 25;
    pjednotka crate = nullptr;
    if (can_load_cargo(u, 10)) {
        const pjednotka given = task.target && task.target->kind == kind_crate ? task.target : nullptr;
        crate = take_material(u, given, 0, false, task.param1, task.x, task.y);
    }
    if (crate) {
        task.target = crate;
        return;
    }
    if (has_cargo(u, true)) {
        if (const pjednotka depot = unload_target(u, nullptr, false)) task.target = depot;
    }
}

void retreat_goal_hook(pjednotka u, ttasknode& task) {
    const int32_t tx = task.target ? task.target->x : task.x;
    const int32_t ty = task.target ? task.target->y : task.y;
    st().goals_marked = 0;
    st().target_x = 0;
    st().target_y = 0;
    mark_retreat(u, tx, ty);
}

}  // namespace

namespace {

// The site of a build task as the builder's own placement check lays it out.
pshape planned_build_site(pjednotka builder, const ttasknode& task) {
    tbuildingcreate request;
    request.head.x = task.x;
    request.head.y = task.y;
    request.head.dir = static_cast<uint8_t>((task.param2 & 0xFF) % 6);
    request.head.side = builder->side;
    request.head.nation = builder->nation;
    request.head.place = 1;
    request.btype = task.param1;
    request.level = 1;
    request.kind1 = 255;
    request.kind2 = 255;
    return building_footprint_layout(request);
}


}  // namespace

void install_job_search() {
    job_goal_hooks.job_search = job_search_hook;
    job_goal_hooks.chosen_job_letter = chosen_letter;
    job_goal_hooks.take_goal = take_goal_hook;
    job_goal_hooks.unload_goal = unload_goal_hook;
    job_goal_hooks.collect_goal = collect_goal_hook;
    job_goal_hooks.retreat_goal = retreat_goal_hook;
    build_site_footprint = planned_build_site;
}

}  // namespace vnta
