// The unit grid and the search for targets that walks it: the grid follows every move, renumber,
// release, side change and preset priority; the reach bound never cuts off a hex the
// line-of-fire rules could hit; and in every built-in scenario, after every tick, the grid equals
// one filed afresh (sides and presets too) and every armed unit's search chooses what the walk
// over the whole table chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/unit_actions.hpp"
#include "sim/unit_removal.hpp"
#include "sim/weapon_use.hpp"
#include "support/test_world.hpp"
#include "game/headless_run.hpp"
#include "world/hex_geometry.hpp"
#include "world/task_list.hpp"
#include "world/sight_tables.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

using test::TestWorld;

std::vector<int32_t> numbers_near(int32_t x, int32_t y, int32_t reach) {
    std::vector<int32_t> ids;
    for_unit_numbers_near(x, y, reach, [&](const tunitgridentry& e) { ids.push_back(e.id); });
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool holds(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(UnitGrid, FollowsMovesRenumbersAndReleases) {
    TestWorld w(60, 60);
    pjednotka a = w.person(10, 10, 1);
    pjednotka far = w.person(50, 50, 2);
    pjednotka unplaced = w.person(12, 10, 2, class_soldier, 1, false);
    EXPECT_EQ(unit_grid_mismatch(), "");
    EXPECT_TRUE(holds(numbers_near(10, 10, 3), a->id));
    EXPECT_TRUE(holds(numbers_near(10, 10, 3), unplaced->id)) << "filed whether placed or not";
    EXPECT_FALSE(holds(numbers_near(10, 10, 3), far->id));

    // A move into another cell, one beyond the grid (always visited) and back.
    set_unit_position(a, 40, 40);
    EXPECT_FALSE(holds(numbers_near(10, 10, 3), a->id));
    EXPECT_TRUE(holds(numbers_near(40, 40, 0), a->id));
    for (const auto& [x, y] : {std::pair{-5, 10}, std::pair{10, -1}, std::pair{4000, 10}, std::pair{10, 700}}) {
        set_unit_position(a, x, y);
        EXPECT_EQ(unit_grid_mismatch(), "");
        EXPECT_TRUE(holds(numbers_near(50, 50, 1), a->id)) << x << "," << y;
    }
    // A position written past the setter is caught when the unit is put on the map.
    vacate_unit_hexes(far, true);
    far->x = 20;
    far->y = 22;
    EXPECT_NE(unit_grid_mismatch(), "");
    TestWorld::put_on_map(far);
    EXPECT_EQ(unit_grid_mismatch(), "");
    EXPECT_TRUE(holds(numbers_near(20, 22, 0), far->id));

    // A vehicle renumbered is filed under its new number only.
    pjednotka v = w.vehicle(30, 30, 0, 1);
    const int32_t old_id = v->id;
    renumber_vehicle(v);
    ASSERT_NE(v->id, old_id);
    EXPECT_EQ(unit_grid_mismatch(), "");
    const std::vector<int32_t> around = numbers_near(30, 30, 1);
    EXPECT_TRUE(holds(around, v->id));
    EXPECT_FALSE(holds(around, old_id));

    // A released record leaves the grid.
    const int32_t gone = unplaced->id;
    destroy_unit(unplaced, false);
    EXPECT_FALSE(holds(numbers_near(12, 10, 2), gone));
    EXPECT_EQ(unit_grid_mismatch(), "");
}

// Every unit within the reach is visited, whatever cell it lies in (cells beyond the reach along
// the diagonal band are skipped); a unit beyond the square of the reach is not.
TEST(UnitGrid, WalkCoversEveryHexWithinTheReach) {
    TestWorld w(40, 40);
    std::vector<pjednotka> units;
    for (int32_t y = 2; y < 38; ++y) {
        for (int32_t x = (y + 1) / 2 + 2; x < (y + 1) / 2 + 38; ++x) units.push_back(w.person(x, y, 1));
    }
    int32_t checked = 0;
    for (const auto& [cx, cy] : {std::pair{20, 20}, std::pair{21, 19}, std::pair{23, 18}, std::pair{24, 24}, std::pair{27, 21}}) {
        for (const int32_t reach : {0, 1, 3, 4, 5, 7, 8, 11}) {
            const std::vector<int32_t> ids = numbers_near(cx, cy, reach);
            for (pjednotka u : units) {
                const int32_t d = hex_distance(cx, cy, u->x, u->y);
                if (d <= reach) {
                    EXPECT_TRUE(holds(ids, u->id)) << u->x << "," << u->y << " from " << cx << "," << cy << " reach " << reach;
                    ++checked;
                }
                if (std::abs(u->x - cx) > reach + unit_grid_cell || std::abs(u->y - cy) > reach + unit_grid_cell) {
                    EXPECT_FALSE(holds(ids, u->id)) << u->x << "," << u->y << " from " << cx << "," << cy << " reach " << reach;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// The bound the search uses: an offset of n hexes is never nearer than n * 74 - 1 fine units, so
// a target beyond (reach + 1) / 74 hexes is beyond every line-of-fire test.
TEST(UnitGrid, ReachBoundNeverCutsOffAHexTheFineDistanceAllows) {
    for (int32_t dx = -sight_max_ring; dx <= sight_max_ring; ++dx) {
        for (int32_t dy = -sight_max_ring; dy <= sight_max_ring; ++dy) {
            const int32_t n = hex_distance(0, 0, dx, dy);
            ASSERT_LE(74 * n, sight_distance(dx, dy) + 1) << dx << "," << dy;
            ASSERT_EQ(sight_distance(dx, dy), hex_euclid_distance(dx, dy)) << dx << "," << dy;
        }
    }
}

// The search against the table walk where the bound matters: hills (the climb lets a weapon
// reach farther down), targets just inside and outside the reach, ties of priority.
TEST(UnitGrid, SearchEqualsTheTableWalkOnHills) {
    TestWorld w(60, 60);
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = (y + 1) / 2; x < 60 + (y + 1) / 2; ++x) hex_rows[y][x].height = static_cast<uint8_t>((x * 7 + y * 13) % 40);
    }
    std::vector<pjednotka> shooters;
    for (int32_t i = 0; i < 12; ++i) {
        const int32_t y = 20 + (i % 4) * 3;
        pjednotka p = w.person((y + 1) / 2 + 20 + (i / 4) * 5, y, 1);
        p->fire_kind = i % 2 ? 4 : 1;  // a mortar-like weapon and one firing along the line
        p->fire_max_range = 3 + i;
        shooters.push_back(p);
    }
    // Enemies, and units that are candidates without being enemies of side 1's sides: friends
    // with a priority preset for side 1, side-0 units attacking a shooter, a neutral side.
    std::vector<pjednotka> others;
    for (int32_t i = 0; i < 120; ++i) {
        const int32_t y = 2 + (i * 7) % 56;
        const int32_t x = (y + 1) / 2 + 2 + (i * 11) % 56;
        if (hex_rows[y][x].occupant) continue;
        static constexpr uint8_t sides[] = {2, 1, 0, 3, 2};
        pjednotka o = w.person(x, y, sides[i % 5]);
        if (i % 5 == 1 && i % 3 == 0) set_unit_preset(o, 1, static_cast<int16_t>(i % 7));
        if (i % 5 == 2) o->attack_target = shooters[static_cast<size_t>(i % 12)];
        others.push_back(o);
    }
    int32_t found = 0, found_not_side_2 = 0;
    for (int32_t pass = 0; pass < 2; ++pass) {  // the second without the side-0 units' attacks
        for (pjednotka p : shooters) {
            const pjednotka t = nearest_target(p);
            EXPECT_EQ(t, nearest_target_in_table(p)) << "shooter " << p->id;
            found += t != nullptr;
            found_not_side_2 += t && t->side != 2;
        }
        for (pjednotka o : others) o->attack_target = nullptr;
    }
    EXPECT_GT(found, 12);
    EXPECT_GT(found_not_side_2, 0);
}

// The walk passes over friends by the side and preset priority their entries hold: a side or a
// priority changed through the setters counts at the next search; one written past them leaves
// the grid differing from a refiling.
TEST(UnitGrid, FollowsSidesAndPresetPriorities) {
    TestWorld w(40, 40);
    pjednotka shooter = w.person(20, 20, 1);
    shooter->fire_kind = 4;
    shooter->fire_max_range = 6;
    pjednotka other = w.person(22, 20, 1);
    const auto expect_target = [&](pjednotka want, const char* step) {
        EXPECT_EQ(unit_grid_mismatch(), "") << step;
        EXPECT_EQ(nearest_target(shooter), want) << step;
        EXPECT_EQ(nearest_target_in_table(shooter), want) << step;
    };
    expect_target(nullptr, "a friend");
    set_unit_side(other, 2);
    expect_target(other, "gone over to the enemy");
    set_unit_side(other, 1);
    expect_target(nullptr, "back");
    set_unit_preset(other, 1, 0);
    expect_target(other, "a friend with a priority for the shooter's side");
    set_unit_preset(other, 1, -1);
    set_unit_preset(other, 3, 0);
    expect_target(nullptr, "a priority for another side only");
    set_unit_preset(other, 9, 0);  // no such side: nothing written
    EXPECT_EQ(other->unsuitable.size(), 9u);
    clear_unit_presets(other);
    expect_target(nullptr, "every priority cleared");

    other->side = 2;
    EXPECT_NE(unit_grid_mismatch(), "") << "a side written past the setter";
    set_unit_side(other, 2);
    other->unsuitable[4] = 1;
    EXPECT_NE(unit_grid_mismatch(), "") << "a priority written past the setter";
    clear_unit_presets(other);
    expect_target(other, "of side 2 again");
}

// After every tick of every built-in scenario; and no unit's task list grows without bound (the
// guards of "jobs", kept busy away from their posts, once gained a return task every few ticks).
TEST(UnitGrid, EqualsARefilingAndTheTableWalkInEveryScenario) {
    ASSERT_FALSE(headless_scenarios().empty());
    int32_t all_found = 0;
    for (const theadlessscenario& scenario : headless_scenarios()) {
        SCOPED_TRACE(scenario.name);
        theadlessoptions options;
        options.seed = 0;
        options.ticks = 400;
        int32_t searches = 0, found = 0;
        size_t longest_tasks = 0;
        std::string fault;
        run_headless(scenario, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
            if (!fault.empty()) return;
            for (int32_t id = 1; id <= jednotky_max_id; ++id) {
                size_t n = 0;
                if (const pjednotka u = Jednotky[static_cast<size_t>(id)])
                    for (const ttasknode* t = u->tasks; t; t = t->next) ++n;
                longest_tasks = std::max(longest_tasks, n);
            }
            if (const std::string m = unit_grid_mismatch(); !m.empty()) {
                fault = "tick " + std::to_string(tick) + ": " + m;
                return;
            }
            for (int32_t id = 1; id <= jednotky_max_id; ++id) {
                const pjednotka u = Jednotky[static_cast<size_t>(id)];
                // Contact weapons take the table walk itself (their reach test may turn a tiger).
                if (!u || !u->placed || u->fire_kind == 0 || u->fire_kind == 11 || u->fire_kind == 12 ||
                    u->fire_kind == 19 || u->fire_kind == 26)
                    continue;
                const pjednotka a = nearest_target(u);
                const pjednotka b = nearest_target_in_table(u);
                ++searches;
                found += a != nullptr;
                if (a != b) {
                    fault = "tick " + std::to_string(tick) + ": unit " + std::to_string(id) + " chose " +
                            std::to_string(a ? a->id : 0) + ", the table walk " + std::to_string(b ? b->id : 0);
                    return;
                }
            }
        });
        EXPECT_EQ(fault, "");
        EXPECT_LE(longest_tasks, 40u);
        RecordProperty(std::string(scenario.name) + "_searches", searches);
        RecordProperty(std::string(scenario.name) + "_found", found);
        all_found += found;
    }
    EXPECT_GT(all_found, 1000) << "the scenarios' battles give the searches targets to choose";
}

}  // namespace
}  // namespace vnta
