// The firing positions an attack marks (mark_attack_positions for a weapon that reaches beyond
// the next hex) against a plain reference walk kept here: every ring about the target, every lane
// of the line-of-fire horizon, every hex tested. They must lower the same goal bytes of the same
// cells to the same values, on a fixture with hills, water, obstacles, buildings, friends and
// enemies near the map's edges, and for every attack the job search could mark in every built-in
// scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/headless_run.hpp"
#include "path/search_goals.hpp"
#include "path/search_state.hpp"
#include "support/test_world.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/multi_def.hpp"
#include "world/sight_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

// What the reference met on its walks, so that a fixture can show it reaches every rule.
struct tcoverage {
    int32_t obstacle_blocks = 0;       // a lane closed behind an obstacle
    int32_t building_blocks = 0;       // a hex under a building that stops fire
    int32_t beyond_level_reach = 0;    // a hex marked only because it stands above the target
    int32_t hidden = 0;                // a hex in reach left unmarked behind the horizon
    int32_t off_map = 0;               // a ring hex outside the map
    int32_t inside_min_range = 0;      // a hex nearer than the minimum range
    int32_t marks = 0;
};

bool in_map(int32_t x, int32_t y) { return !hex_outside_map(x, y); }

void reference_mark(int32_t x, int32_t y, int32_t layer, int32_t v) {
    if (!in_map(x, y) || v >= no_goal) return;
    bool lowered = false;
    if (search_state.family == tsearchfamily::plain) {
        lowered = lower_search_goal(x, y, 0, v);
    } else if (layer < 0) {
        for (int32_t l = 0; l <= 6; ++l) lowered = lower_search_goal(x, y, l, v) || lowered;
    } else {
        lowered = lower_search_goal(x, y, ((layer % 6) + 6) % 6, v);
        lowered = lower_search_goal(x, y, 6, v) || lowered;
    }
    if (lowered) search_state.goals_marked = 1;
}

bool reference_obstacle(const tenvironment_object* obj) {
    if (!obj || obj->set < 1 || obj->set > def_enviroments_last) return false;
    return def_enviroments.elements[obj->set].obstacle;
}

bool reference_blocks_fire(const tclovek* u) {
    if (!is_building(u)) return false;
    const tdefbuilding* def = building_def(u->btype);
    return def && !def->passable;
}

// The walk as first written: ring by ring about the target out to sight_max_ring, a ring's every
// hex, each lane of a hex read and then raised to its own slope; the walk ends after a ring with
// no hex inside the minimum range and none marked. Returns the last ring walked.
int32_t reference_firing_positions(const tclovek& unit, pjednotka target, int32_t v, tcoverage& seen) {
    const int32_t tx = target->x;
    const int32_t ty = target->y;
    const tsighttables& t = sight_tables();
    const thex& aim = hex_rows[ty][tx];
    const int32_t target_height = aim.height;
    const int32_t reference = std::max<int32_t>(aim.height, aim.water_level) + 8;
    const int32_t range = unit.fire_max_range;
    const int32_t min_range = unit.fire_min_range;
    const int32_t k = unit.fire_kind;
    const bool clear_line = k == 1 || k == 2 || k == 3 || k == 5 || k == 8;
    const bool building = is_building(target);
    int32_t rotation_layers = 0;
    if (unit.kind == kind_vehicle) {
        const int32_t r = unit.weapon_rotation;
        rotation_layers = (r == 1 || r == 2 || r == 5 || r == 6) ? 1 : (r == 3 || r == 4) ? 2 : 0;
    }
    std::array<int32_t, sight_lanes> horizon{};
    std::array<int32_t, sight_lanes> obstacle{};
    horizon.fill(-128);
    int32_t n = 1;
    for (; n <= sight_max_ring; ++n) {
        const int32_t i = n - 1;
        bool inside_min = false;
        bool marked = false;
        for (int32_t c = ring_start(n); c < ring_start(n) + 6 * n; ++c) {
            const tringcell& rc = t.ring_cells[static_cast<size_t>(c)];
            const int32_t x = tx + rc.dx;
            const int32_t y = ty + rc.dy;
            if (!in_map(x, y)) {
                ++seen.off_map;
                continue;
            }
            const thex& h = hex_rows[y][x];
            const int32_t g = sight_distance(rc.dx, rc.dy);
            if (g < min_range * sight_step) {
                inside_min = true;
                ++seen.inside_min_range;
            }
            int32_t lowest = 127;
            for (int32_t j = 0, lane = rc.first; j < rc.count; ++j, lane = (lane + 1) % sight_lanes) {
                if (obstacle[static_cast<size_t>(lane)] > 0 && obstacle[static_cast<size_t>(lane)] == i - 2) {
                    horizon[static_cast<size_t>(lane)] = 127;
                    ++seen.obstacle_blocks;
                }
                lowest = std::min(lowest, horizon[static_cast<size_t>(lane)]);
            }
            const bool visible = g > 0 && lowest < (h.height + 8 - reference) * 1000 / g;
            const int32_t margin = range * sight_step + std::max(0, h.height - target_height) * 24 - g + 30;
            if (g >= min_range * sight_step && margin >= 0 && clear_line && !visible) ++seen.hidden;
            if (g >= min_range * sight_step && margin >= 0 && (!clear_line || visible)) {
                const int32_t value = margin < sight_step && !building ? v + 5 : v;
                bool marks = true;
                if (unit.kind != kind_vehicle) {
                    reference_mark(x, y, -1, value);
                } else if (rotation_layers == 1) {
                    reference_mark(x, y, hex_direction_to(x, y, tx, ty), value);
                } else if (rotation_layers == 2) {
                    reference_mark(x, y, -1, value);
                } else {
                    marks = false;
                }
                if (marks) {
                    marked = true;
                    ++seen.marks;
                    if (g > range * sight_step + 30) ++seen.beyond_level_reach;
                }
            }
            const pjednotka there = h.occupant;
            const bool blocks = there && there != &unit && there != target && reference_blocks_fire(there);
            seen.building_blocks += blocks;
            const int32_t own = blocks ? 127 : std::clamp((h.height - reference) * 1000 / g, -128, 127);
            const bool obstacle_here = reference_obstacle(h.env_object);
            for (int32_t j = 0, lane = rc.first; j < rc.count; ++j, lane = (lane + 1) % sight_lanes) {
                int32_t& hz = horizon[static_cast<size_t>(lane)];
                hz = std::max(hz, own);
                if (obstacle_here) obstacle[static_cast<size_t>(lane)] = i + 1;
            }
        }
        if (!inside_min && !marked) break;
    }
    return std::min(n, sight_max_ring);
}

// Whether an attack of the unit on the target marks firing positions (not the melee rules, nor
// the border of a target the player's side does not see).
bool marks_firing_positions(const tclovek& unit, const tclovek& target) {
    if (unit.fire_max_range == 1 || !in_map(target.x, target.y)) return false;
    if (fog_mode != 0 || !(multiplayer || unit.side == your_side)) return true;
    const int32_t group = unit.side <= 8 ? side_fog[unit.side] : -1;
    return group >= 0 && group <= 8 && target.seen_by[static_cast<size_t>(group)] != 0;
}

// A fresh layout of the unit's family with nothing marked.
void fresh_layout(const tclovek& unit) {
    if (unit.kind == kind_vehicle) reset_oriented_search();
    else reset_plain_search();
    search_state.goals_marked = 0;
}

// The goal bytes of every layer within `radius` of (x, y), and the goals-marked flag last.
std::vector<uint8_t> goals_around(int32_t x, int32_t y, int32_t radius) {
    std::vector<uint8_t> goals;
    const int32_t layers = search_state.family == tsearchfamily::plain ? 1 : 7;
    for (int32_t gy = y - radius; gy <= y + radius; ++gy) {
        for (int32_t gx = x - radius; gx <= x + radius; ++gx) {
            for (int32_t l = 0; l < layers; ++l) goals.push_back(static_cast<uint8_t>(search_goal(gx, gy, l)));
        }
    }
    goals.push_back(search_state.goals_marked);
    return goals;
}

// The attack's marks against the reference's: "" when the same, else where they differ.
std::string compare_with_reference(pjednotka unit, pjednotka target, int32_t v, tcoverage& seen) {
    fresh_layout(*unit);
    const int32_t rings = reference_firing_positions(*unit, target, v, seen);
    const std::vector<uint8_t> expected = goals_around(target->x, target->y, rings + 2);
    fresh_layout(*unit);
    ttasknode task;
    task.letter = 'A';
    task.target = target;
    task.x = target->x;
    task.y = target->y;
    mark_attack_positions(unit, task, v);
    const std::vector<uint8_t> got = goals_around(target->x, target->y, rings + 2);
    if (got == expected) return "";
    const auto at = std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
    return "unit " + std::to_string(unit->id) + " at " + std::to_string(unit->x) + "," + std::to_string(unit->y) +
           " on target " + std::to_string(target->id) + " at " + std::to_string(target->x) + "," +
           std::to_string(target->y) + ", value " + std::to_string(v) + ": entry " + std::to_string(at) + " is " +
           std::to_string(got[static_cast<size_t>(at)]) + ", the reference " +
           std::to_string(expected[static_cast<size_t>(at)]);
}

// Hills up to 120 (a shooter on a peak reaches far beyond its range on the level), pools of
// water, a wall of obstacles and buildings on both sides that stop fire, crowds of friends and
// enemies, shooters of every kind out to the map's edges.
TEST(FiringPositions, EqualTheReferenceOnHillsWithObstaclesFriendsAndEnemies) {
    constexpr int32_t size = 44;
    test::TestWorld w(size, size);
    const bool saved_obstacle = def_enviroments.elements[3].obstacle;
    def_enviroments.elements[3].obstacle = true;
    std::vector<tenvironment_object> objects(40);
    for (tenvironment_object& o : objects) o.set = 3;
    objects.back().set = 4;  // an element that is no obstacle
    const auto column = [](int32_t y, int32_t i) { return (y + 1) / 2 + i; };
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t i = 0; i < size; ++i) {
            thex& h = hex_rows[y][column(y, i)];
            const int32_t peak = std::max(0, 12 - hex_distance(column(y, i), y, column(30, 28), 30));
            h.height = static_cast<uint8_t>((i * 7 + y * 13) % 23 + 9 * peak);
            if ((i + 2 * y) % 17 == 0) h.water_level = static_cast<uint8_t>(h.height + 6);
        }
    }
    for (size_t k = 0; k < objects.size(); ++k) {
        const int32_t y = 6 + static_cast<int32_t>(k % 20);
        hex_rows[y][column(y, k < 20 ? 14 : 27)].env_object = &objects[k];
    }
    std::vector<pjednotka> shooters, targets;
    w.building(column(20, 8), 20, 0, 1, b_bunker);
    w.building(column(12, 33), 12, 1, 2, b_workshop);
    targets.push_back(w.building(column(34, 20), 34, 0, 2, b_depot));
    for (int32_t k = 0; k < 60; ++k) {
        const int32_t y = (k * 7) % size;
        const int32_t x = column(y, (k * 11 + 3) % size);
        if (hex_rows[y][x].occupant) continue;
        pjednotka p = w.person(x, y, static_cast<uint8_t>(k % 3 == 0 ? 1 : 2));
        if (p->side == 2) targets.push_back(p);
    }
    test::VehicleMake tank;
    targets.push_back(w.vehicle(column(0, 0), 0, 0, 2, tank));                 // a corner
    targets.push_back(w.vehicle(column(size - 1, size - 1), size - 1, 3, 2, tank));  // the other
    targets.push_back(w.person(column(22, size - 1), 22, 2));                 // the right edge
    for (int32_t k = 0; k < 28; ++k) {
        const int32_t y = 2 + (k * 5) % (size - 4);
        const int32_t x = column(y, 1 + (k * 13) % (size - 2));
        if (hex_rows[y][x].occupant) continue;
        pjednotka s = k % 4 == 3 ? w.vehicle(x, y, static_cast<uint8_t>(k % 6), 1, tank) : w.person(x, y, 1);
        s->fire_max_range = static_cast<uint8_t>(k % 9 == 0 ? 0 : 2 + k % 11);
        s->fire_min_range = static_cast<uint8_t>(k % 5 == 0 ? 2 + k % 3 : 0);
        s->fire_kind = static_cast<uint8_t>(k % 3 == 2 ? 4 : 1);  // a mortar-like weapon, else along the line
        s->weapon_rotation = static_cast<uint8_t>(k % 7);
        shooters.push_back(s);
    }
    // A shooter on the peak, one beside it, and one in a pool.
    for (const int32_t i : {28, 27}) {
        pjednotka p = w.person(column(30, i), 30, 1);
        p->fire_max_range = 6;
        p->fire_kind = 1;
        shooters.push_back(p);
    }
    tcoverage seen;
    int32_t pairs = 0;
    for (pjednotka s : shooters) {
        for (pjednotka t : targets) {
            if (!marks_firing_positions(*s, *t)) continue;
            ++pairs;
            const int32_t v = (s->id * 37 + t->id * 11) % 256;  // 250 and more: the near hexes drop out
            const std::string fault = compare_with_reference(s, t, v, seen);
            ASSERT_EQ(fault, "");
        }
    }
    def_enviroments.elements[3].obstacle = saved_obstacle;
    EXPECT_GT(pairs, 800);
    EXPECT_GT(seen.marks, 10000);
    EXPECT_GT(seen.obstacle_blocks, 0);
    EXPECT_GT(seen.building_blocks, 0);
    EXPECT_GT(seen.beyond_level_reach, 0);
    EXPECT_GT(seen.hidden, 0);
    EXPECT_GT(seen.off_map, 0);
    EXPECT_GT(seen.inside_min_range, 0);
}

// The first ring beyond the reach on the level holds one hex standing just high enough to be in
// reach (its margin exactly 0), or one step lower: the walk goes on to mark it, or ends there.
TEST(FiringPositions, ARingBeyondTheLevelReachIsWalkedForOneHexJustHighEnough) {
    constexpr int32_t size = 60, ty = 30;
    const int32_t tx = (ty + 1) / 2 + 30;
    const tsighttables& t = sight_tables();
    int32_t hills = 0;
    for (int32_t range = 2; range <= 12; ++range) {
        test::TestWorld w(size, size);
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = (y + 1) / 2; x < size + (y + 1) / 2; ++x) hex_rows[y][x].height = 10;
        }
        pjednotka target = w.person(tx, ty, 2);
        pjednotka shooter = w.person(tx - 3, ty, 1);
        shooter->fire_max_range = static_cast<uint8_t>(range);
        shooter->fire_kind = 4;  // no line of fire to keep
        const int32_t level_reach = range * sight_step + 30;
        int32_t n = 1;
        const auto nearest = [&](int32_t ring) {
            int32_t d = INT32_MAX;
            for (int32_t c = ring_start(ring); c < ring_start(ring) + 6 * ring; ++c) {
                const tringcell& rc = t.ring_cells[static_cast<size_t>(c)];
                d = std::min(d, sight_distance(rc.dx, rc.dy));
            }
            return d;
        };
        while (nearest(n) <= level_reach) ++n;
        for (int32_t c = ring_start(n); c < ring_start(n) + 6 * n; ++c) {
            const tringcell& rc = t.ring_cells[static_cast<size_t>(c)];
            const int32_t over = sight_distance(rc.dx, rc.dy) - level_reach;
            if (over % 24 != 0) continue;
            thex& h = hex_rows[ty + rc.dy][tx + rc.dx];
            for (const int32_t lower : {0, 1}) {
                h.height = static_cast<uint8_t>(10 + over / 24 - lower);
                tcoverage seen;
                ASSERT_EQ(compare_with_reference(shooter, target, 40, seen), "") << "range " << range << ", " << lower;
                EXPECT_EQ(seen.beyond_level_reach, lower ? 0 : 1) << "range " << range;
            }
            h.height = 10;
            ++hills;
        }
    }
    EXPECT_GT(hills, 5);
}

// After every fourth tick of every built-in scenario: each armed unit whose staggered turn falls
// on the tick, on every enemy the job search could attack from where it stands.
TEST(FiringPositions, EqualTheReferenceInEveryScenario) {
    ASSERT_FALSE(headless_scenarios().empty());
    int32_t all_marks = 0;
    for (const theadlessscenario& scenario : headless_scenarios()) {
        SCOPED_TRACE(scenario.name);
        theadlessoptions options;
        options.seed = 0;
        options.ticks = 400;
        tcoverage seen;
        int32_t pairs = 0;
        std::string fault;
        run_headless(scenario, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
            if (!fault.empty() || tick % 4 != 0) return;
            for (int32_t id = 1; id <= jednotky_max_id && fault.empty(); ++id) {
                const pjednotka u = Jednotky[static_cast<size_t>(id)];
                if (!u || !u->placed || u->fire_max_range == 0 || (id + tick / 4) % 8 != 0) continue;
                const int32_t reach = u->fire_max_range + 12;
                for (int32_t other = 1; other <= jednotky_max_id && fault.empty(); ++other) {
                    const pjednotka t = Jednotky[static_cast<size_t>(other)];
                    if (!t || t == u || !t->placed || !is_enemy_of(u, t) || !marks_firing_positions(*u, *t) ||
                        hex_distance(u->x, u->y, t->x, t->y) > reach)
                        continue;
                    ++pairs;
                    fault = compare_with_reference(u, t, (id + other + tick) % 256, seen);
                    if (!fault.empty()) fault = "tick " + std::to_string(tick) + ": " + fault;
                }
            }
        });
        EXPECT_EQ(fault, "");
        RecordProperty(std::string(scenario.name) + "_pairs", pairs);
        all_marks += seen.marks;
    }
    EXPECT_GT(all_marks, 10000) << "the scenarios' battles give the attacks hexes to mark";
}

}  // namespace
}  // namespace vnta
