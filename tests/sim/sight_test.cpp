#include "sim/close_range.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "base/random_streams.hpp"
#include "sim/hits.hpp"
#include "sim/side_contacts.hpp"
#include "sim/unit_stats.hpp"
#include "sim/weapon_links.hpp"
#include "support/test_world.hpp"
#include "world/def_environment.hpp"
#include "world/def_techs.hpp"
#include "world/hex_geometry.hpp"
#include "world/hex_heights.hpp"
#include "world/unit_grid.hpp"
#include "sim/weapon_use.hpp"

namespace vnta {
namespace {

using test::TestWorld;

constexpr uint8_t env_tree = 1;    // blocks sight
constexpr uint8_t env_shrub = 2;   // does not
constexpr uint8_t env_pine = 3;    // blocks sight, and burns
constexpr uint8_t env_scorched = 45;  // what a scorched pine becomes
constexpr uint8_t env_rocket_burnt = 34;  // what a pine burnt by the rocket becomes

// A test world with sight: no sight sources, no hooks, fog seen by nobody, and these
// environment elements: a sight-blocking tree, a see-through, destroyable shrub, a sight-blocking
// pine that burns, and the see-through remains of a pine scorched or burnt by the rocket.
class SightWorld : public TestWorld {
public:
    SightWorld() : TestWorld(40, 40) {
        clear_sight_sources();
        sight_hooks = {};
        for (const uint8_t e : {env_tree, env_shrub, env_pine, env_scorched, env_rocket_burnt}) {
            saved_.emplace_back(e, def_enviroments.elements[e]);
        }
        def_enviroments.elements[env_tree].obstacle = true;
        def_enviroments.elements[env_shrub].obstacle = false;
        def_enviroments.elements[env_shrub].destroy = true;
        def_enviroments.elements[env_pine].obstacle = true;
        def_enviroments.elements[env_pine].destroy = true;
        for (const uint8_t e : {env_scorched, env_rocket_burnt}) {
            def_enviroments.elements[e].obstacle = false;
            def_enviroments.elements[e].count = 1;
        }
    }
    ~SightWorld() {
        clear_sight_sources();
        sight_hooks = {};
        for (const auto& [e, def] : saved_) def_enviroments.elements[e] = def;
    }

    pjednotka viewer(int32_t x, int32_t y, uint8_t side, int32_t range, uint8_t cls = class_soldier) {
        pjednotka p = person(x, y, side, cls, 1, false);
        p->sight_range = range;
        put_on_map(p);
        return p;
    }
    static void leave(pjednotka u) {
        vacate_unit_hexes(u, true);
        u->placed = 0;
    }
    static tenvironment_object* object(int32_t x, int32_t y, uint8_t set) {
        auto* obj = new tenvironment_object;
        obj->x = x;
        obj->y = y;
        obj->set = set;
        obj->variant = 1;
        obj->type = 1;
        add_env_object(obj);
        return obj;
    }
    static int32_t count(int32_t x, int32_t y, int32_t side) { return hex_sight_count(x, y, static_cast<size_t>(side)); }

    // Every side's counters over the map, for sides 1 and 2.
    static std::vector<int32_t> counts() {
        std::vector<int32_t> out;
        const tmapgeometry* m = map_geometry;
        for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
            for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
                for (size_t side : {1u, 2u}) out.push_back(hex_sight_count(x, y, side));
            }
        }
        return out;
    }

private:
    std::vector<std::pair<uint8_t, tdefenviroment>> saved_;
};

TEST(SightTables, EveryRingCoversEachLaneOnceWithItsOwnHexes) {
    const tsighttables& t = sight_tables();
    for (int32_t n = 1; n <= sight_max_ring; ++n) {
        std::vector<int32_t> covered(sight_lanes, 0);
        for (int32_t j = ring_start(n); j < ring_start(n + 1); ++j) {
            const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
            ASSERT_EQ(hex_distance(0, 0, c.dx, c.dy), n) << "ring " << n;
            EXPECT_EQ(t.cell_of_offset[static_cast<size_t>(c.dx + 100)][static_cast<size_t>(c.dy + 100)], j);
            for (int32_t i = 0; i < c.count; ++i) {
                const int32_t lane = (c.first + i) % sight_lanes;
                ++covered[static_cast<size_t>(lane)];
                EXPECT_EQ(t.lane_cells[static_cast<size_t>(n)][static_cast<size_t>(lane)], j);
            }
        }
        for (int32_t lane = 0; lane < sight_lanes; ++lane) ASSERT_EQ(covered[static_cast<size_t>(lane)], 1) << "ring " << n << " lane " << lane;
    }
    // Ring 1 starts west at lanes 111..10; side p of ring n begins at lane 20p.
    EXPECT_EQ(t.ring_cells[0].dx, -1);
    EXPECT_EQ(t.ring_cells[0].first, 111);
    EXPECT_EQ(t.ring_cells[0].count, 20);
    EXPECT_EQ(sight_distance(1, 0), 86);
    EXPECT_EQ(sight_distance(500, -3), sight_distance(100, 100));
}

// The spread's slopes come from a reciprocal per ring cell; every cell of every ring and every
// rise the map's heights can give must match the division they replace, sign and truncation too,
// up to the -128 and 128 beyond which a spread tells no slopes apart.
TEST(SightTables, SlopesByReciprocalEqualTheDivision) {
    const tsighttables& t = sight_tables();
    int32_t mismatches = 0;
    for (int32_t j = ring_start(1); j < ring_cell_total; ++j) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
        const int32_t d = sight_distance(c.dx, c.dy);
        for (int32_t rise = -263; rise <= 263; ++rise) {
            if (ring_cell_slope(rise, j) != std::clamp(rise * 1000 / d, -128, 128) && ++mismatches < 5) {
                ADD_FAILURE() << "cell " << j << " rise " << rise;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Sight, NearAndFarRadiiFollowHeightAndSightRange) {
    {
        SightWorld w;
        w.person(23, 20, 2);
        // Range 6: near up to 4 hexes ((2 * 6 + 2) div 3), far up to 6.
        w.viewer(20, 20, 1, 6);
        EXPECT_EQ(w.count(20, 20, 1), 256);
        EXPECT_EQ(w.count(24, 20, 1), 256);
        EXPECT_EQ(w.count(25, 20, 1), 1);
        EXPECT_EQ(w.count(26, 20, 1), 1);
        EXPECT_EQ(w.count(27, 20, 1), 0);
        EXPECT_EQ(w.count(20, 20, 2), 0);
        EXPECT_NE(hex_explored(26, 20) & explored_mask(1), 0);
        EXPECT_EQ(hex_explored(27, 20) & explored_mask(1), 0);
        EXPECT_EQ(hex_seen_kind(25, 20, 1), 0);
        EXPECT_EQ(hex_seen_kind(23, 20, 1), kind_person);
        EXPECT_EQ(hex_seen_kind(23, 20, 3), 255);
    }
    {
        // A viewer standing 5 higher sees 5 * 24 fine units farther.
        SightWorld hill;
        hex_rows[20][20].height = 5;
        hill.viewer(20, 20, 1, 6);
        EXPECT_EQ(hill.count(27, 20, 1), 1);
        EXPECT_EQ(hill.count(28, 20, 1), 0);
    }
    // Below -1: the radius of its absolute value without obstacles; -1 sees nothing.
    SightWorld open;
    hex_rows[20][21].height = 30;
    open.viewer(10, 20, 1, -1);
    EXPECT_EQ(open.count(10, 20, 1), 0);
    open.viewer(20, 20, 2, -5);
    EXPECT_EQ(open.count(22, 20, 2), 256);  // near radius |(-10 + 2) div 3| = 2
    EXPECT_EQ(open.count(23, 20, 2), 1);    // behind the wall, still seen
    EXPECT_EQ(open.count(25, 20, 2), 1);
    EXPECT_EQ(open.count(26, 20, 2), 0);
}

TEST(Sight, CamouflageTenIsMissedByFarViewersAndCaughtByNearOnes) {
    SightWorld w;
    pjednotka target = w.person(20, 20, 2, class_soldier, 1, false);
    target->stealth = 10;
    target->sight_range = -1;
    TestWorld::put_on_map(target);
    // Range 6 at 6 hexes sees far (+1 each); ten of them leave the count at the camouflage.
    const tsighttables& t = sight_tables();
    auto on_ring_6 = [&](int32_t i) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(ring_start(6) + 3 * i)];
        return w.viewer(20 + c.dx, 20 + c.dy, 1, 6);
    };
    for (int32_t i = 0; i < 10; ++i) on_ring_6(i);
    ASSERT_EQ(w.count(20, 20, 1), 10);
    EXPECT_EQ(target->seen_by[1], 0);
    pjednotka eleventh = on_ring_6(10);
    EXPECT_EQ(w.count(20, 20, 1), 11);
    EXPECT_EQ(target->seen_by[1], 1);
    SightWorld::leave(eleventh);
    EXPECT_EQ(target->seen_by[1], 0);
    pjednotka near = w.viewer(22, 20, 1, 6);
    EXPECT_EQ(w.count(20, 20, 1), 266);
    EXPECT_EQ(target->seen_by[1], 1);
    SightWorld::leave(near);
    EXPECT_EQ(target->seen_by[1], 0);
    EXPECT_EQ(target->seen_by[2], 1);  // its own sight group
}

// A camouflage that changes while its unit stays on its hex (a loaded crawling unit gets its
// camouflage from its stats after it is placed): viewers coming later count it by the camouflage
// it has now.
TEST(Sight, ACamouflageChangedInPlaceCountsForLaterViewers) {
    SightWorld w;
    pjednotka target = w.person(20, 20, 2, class_soldier, 1, false);
    TestWorld::put_on_map(target);
    target->crawl = 1;
    update_human_stats(target);
    ASSERT_EQ(target->stealth, 255);
    target->sight_range = -1;
    pjednotka first = w.viewer(13, 20, 1, 8);
    ASSERT_EQ(w.count(20, 20, 1), 1);  // far sight
    EXPECT_EQ(target->seen_by[1], 0) << "lying, it is missed";
    SightWorld::leave(first);
    target->crawl = 0;
    update_human_stats(target);
    ASSERT_EQ(target->stealth, 0);
    target->sight_range = -1;
    w.viewer(13, 20, 1, 8);
    EXPECT_EQ(target->seen_by[1], 1) << "standing, it is seen";
}

TEST(Sight, ManyNearViewersKeepCountingPastSixteenBits) {
    SightWorld w;
    pjednotka target = w.person(20, 20, 2, class_soldier, 1, false);
    target->sight_range = -1;
    TestWorld::put_on_map(target);
    // 140 soldiers within 7 hexes, each seeing the hex near with range 15 (near radius 10).
    const tsighttables& t = sight_tables();
    std::vector<pjednotka> viewers;
    for (int32_t i = 0; i < 140; ++i) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(ring_start(1) + i)];
        viewers.push_back(w.viewer(20 + c.dx, 20 + c.dy, 1, 15));
    }
    EXPECT_EQ(w.count(20, 20, 1), 140 * 256);
    EXPECT_EQ(target->seen_by[1], 1);
    for (pjednotka v : viewers) SightWorld::leave(v);
    EXPECT_EQ(w.count(20, 20, 1), 0);
    EXPECT_EQ(target->seen_by[1], 0);
}

TEST(Sight, TwoNearViewersGive512AndOneLeavingKeepsTheHexOpen) {
    SightWorld w;
    your_side = 1;
    fog_mode = 0;
    redraw_fog_all();
    EXPECT_EQ(hex_rows[21][21].fog, 0x84);
    pjednotka a = w.viewer(20, 20, 1, 6);
    w.viewer(20, 22, 1, 6);
    EXPECT_EQ(w.count(21, 21, 1), 512);
    EXPECT_EQ(hex_rows[21][21].fog, 0x81);
    SightWorld::leave(a);
    EXPECT_EQ(w.count(21, 21, 1), 256);
    EXPECT_EQ(hex_rows[21][21].fog, 0x81);
    EXPECT_EQ(w.count(20, 15, 1), 0);
    EXPECT_EQ(hex_rows[15][20].fog, 0x82);  // explored, no longer seen
}

struct BlockerCase {
    const char* name;
    int32_t x;        // blocker on the row of the viewer at (10, 20)
    bool building;
    bool seen_behind;  // (14, 20)
};

TEST(Sight, TreesBlockBeyondRingTwoAndBuildingsEverywhere) {
    const BlockerCase cases[] = {
        {"tree in ring 1", 11, false, true},
        {"tree in ring 2", 12, false, true},
        {"tree in ring 3", 13, false, false},
        {"shrub in ring 3", 13, false, true},
        {"building in ring 1", 11, true, false},
    };
    for (const BlockerCase& c : cases) {
        SightWorld w;
        if (c.building) {
            w.building(c.x, 20, 0, 2, b_depot);
        } else {
            SightWorld::object(c.x, 20, std::string_view(c.name).starts_with("shrub") ? env_shrub : env_tree);
        }
        w.viewer(10, 20, 1, 8);
        EXPECT_EQ(w.count(14, 20, 1) > 0, c.seen_behind) << c.name;
        EXPECT_GT(w.count(c.x, 20, 1), 0) << c.name << ": the blocker itself is seen";
    }
}

// The spread reads heights, objects and blocking buildings from packed copies beside the hex
// records: each must follow its field as the world changes, also across maps of the same size
// (whose rows are taken over), and while an object burns.
TEST(Sight, PackedFieldsFollowTheMapTheObjectsAndTheBuildings) {
    auto seen_behind = [](SightWorld& w) {
        pjednotka v = w.viewer(10, 20, 1, 8);
        const bool seen = w.count(14, 20, 1) > 0;
        SightWorld::leave(v);
        return seen;
    };
    {
        SightWorld w;
        hex_rows[20][12].height = 20;
        EXPECT_FALSE(seen_behind(w)) << "a wall written before the first spread";
        hex_rows[20][12].height = 0;
        hex_heights_changed();
        EXPECT_TRUE(seen_behind(w)) << "the wall taken down and reported";
        hex_rows[20][12].water_level = 20;
        hex_heights_changed();
        EXPECT_TRUE(seen_behind(w)) << "water above the ground is seen over: only the ground blocks";
        hex_rows[20][12].height = 20;
        hex_heights_changed();
        EXPECT_FALSE(seen_behind(w));
    }
    {
        // The same size again takes over the rows of the map before: nothing of its wall stays.
        SightWorld w;
        EXPECT_TRUE(seen_behind(w));
        tenvironment_object* tree = SightWorld::object(13, 20, env_tree);
        EXPECT_FALSE(seen_behind(w)) << "a tree placed";
        tree->set = env_shrub;  // a shrub now, in place: its record is read
        env_object_changed_in_place(tree);
        EXPECT_TRUE(seen_behind(w)) << "the tree changed in place";
        tree->set = env_tree;
        sight_obstacles_changed();
        EXPECT_FALSE(seen_behind(w)) << "changed back, without saying where";
        remove_env_object(tree);
        delete tree;
        EXPECT_TRUE(seen_behind(w)) << "the tree removed";
        pjednotka depot = w.building(11, 20, 0, 2, b_depot);
        EXPECT_FALSE(seen_behind(w)) << "a building placed";
        vacate_unit_hexes(depot, false);
        depot->placed = 0;
        EXPECT_TRUE(seen_behind(w)) << "the building gone";
    }
}

// A recompute adds every sight again. A sight whose walk would read what its record's walk read
// takes the recorded list; any other walks again. Either way the counters are those of a reset,
// which walks every sight.
TEST(Sight, RecomputeWalksAgainWhereWhatTheWalkReadChanged) {
    struct tcase {
        const char* name;
        std::function<void(SightWorld&)> change;
        int64_t rereads;  // of the two viewers
        std::function<void()> before = [] {};  // before the viewers see
    };
    const tcase cases[] = {
        {"nothing changed", [](SightWorld&) {}, 2},
        // More hexes changed than are kept by name: both compare what they read, and find it unchanged.
        {"rows raised between them", [](SightWorld&) {
             for (int32_t y : {20, 21}) {
                 for (int32_t x = map_geometry->hex_first_col[static_cast<size_t>(y)]; x <= map_geometry->hex_last_col[static_cast<size_t>(y)]; ++x) {
                     hex_rows[y][x].height = 3;
                 }
             }
         }, 2},
        {"a wall written beside one viewer", [](SightWorld&) { hex_rows[10][12].height = 20; }, 1},
        {"water raised beside the other", [](SightWorld&) { hex_rows[30][28].water_level = 9; }, 1},
        {"a blocking building beside one", [](SightWorld& w) { w.building(12, 12, 0, 3, b_depot, true)->sight_range = -1; }, 1},
        {"a tree planted beside one", [](SightWorld&) { SightWorld::object(28, 29, env_tree); }, 1},
        // The hex keeps an object; only what the object is changes.
        {"a shrub beside one replaced by a tree", [](SightWorld&) {
             tenvironment_object* shrub = hex_rows[10][12].env_object;
             remove_env_object(shrub);
             delete shrub;
             SightWorld::object(12, 10, env_tree);
         }, 1, [] { SightWorld::object(12, 10, env_shrub); }},
        {"a pine far from both scorched", [](SightWorld&) { scorch_environment_at(20, 2); }, 2,
         [] { SightWorld::object(20, 2, env_pine); }},
        // The scorching itself took the sight beside it back and added it again.
        {"a pine beside one scorched", [](SightWorld&) { scorch_environment_at(28, 30); }, 2,
         [] { SightWorld::object(28, 30, env_pine); }},
        // Changed without notice: every sight walks again.
        {"an object far from both changed without notice", [](SightWorld&) {
             hex_rows[2][20].env_object->set = env_shrub;
             sight_obstacles_changed();
         }, 0, [] { SightWorld::object(20, 2, env_tree); }},
        // A sight walked after such a change read the object's cells before they followed it;
        // the object then replaced by one that blocks as the old bits said.
        {"an object changed without notice, seen past, and planted again", [](SightWorld&) {
             tenvironment_object* tree = hex_rows[10][13].env_object;
             tree->set = env_shrub;
             sight_obstacles_changed();
             pjednotka v = hex_rows[10][10].occupant;
             SightWorld::leave(v);
             TestWorld::put_on_map(v);
             remove_env_object(tree);
             delete tree;
             SightWorld::object(13, 10, env_tree);
         }, 0, [] { SightWorld::object(13, 10, env_tree); }},
    };
    for (const tcase& c : cases) {
        SightWorld w;
        c.before();
        w.viewer(10, 10, 1, 6);
        w.viewer(30, 30, 2, 6);
        c.change(w);
        const int64_t before = sight_replay_stats().rereads;
        recompute_sight();
        EXPECT_EQ(sight_replay_stats().rereads - before, c.rereads) << c.name;
        const std::vector<int32_t> recomputed = SightWorld::counts();
        reset_sight();
        EXPECT_EQ(recomputed, SightWorld::counts()) << c.name;
    }
}

// A burnt pine lets sight through at once: the sights around it are taken back before and added
// again after, so the counters are those of a reset, also once the viewer has gone.
TEST(Sight, ABurntPineLetsSightThroughAtOnce) {
    struct tcase {
        const char* name;
        std::function<void()> burn;
        uint8_t burnt;
    };
    const tcase cases[] = {
        {"scorched", [] { scorch_environment_at(13, 10); }, env_scorched},
        // Seven rows off: the rocket's third band, which burns.
        {"burnt by the rocket", [] { xenorite_rocket_ground(13, 17, 1); }, env_rocket_burnt},
    };
    for (const tcase& c : cases) {
        SightWorld w;
        SightWorld::object(13, 10, env_pine);
        pjednotka v = w.viewer(10, 10, 1, 8);
        auto as_reset = [] {
            const std::vector<int32_t> now = SightWorld::counts();
            reset_sight();
            return now == SightWorld::counts();
        };
        EXPECT_EQ(w.count(14, 10, 1), 0) << c.name << ": behind the pine";
        c.burn();
        EXPECT_EQ(hex_rows[10][13].env_object->set, c.burnt) << c.name;
        EXPECT_GT(w.count(14, 10, 1), 0) << c.name << ": behind the burnt pine";
        EXPECT_TRUE(as_reset()) << c.name;
        SightWorld::leave(v);
        EXPECT_EQ(w.count(14, 10, 1), 0) << c.name;
        EXPECT_TRUE(as_reset()) << c.name << ": the viewer gone";
    }
}

// Without a recompute: a sight taken back and added again takes its record, but not after
// something a walk reads was said to have changed without saying where, until a recompute has
// made the cells follow the objects again. (Taken back after the change, it is spread in the
// changed world: the recompute puts the counters right.)
TEST(Sight, ASightAddedAgainWalksAfterObstaclesChangedWithoutNotice) {
    SightWorld w;
    tenvironment_object* tree = SightWorld::object(13, 10, env_tree);
    pjednotka v = w.viewer(10, 10, 1, 8);
    auto again = [&] {
        const int64_t before = sight_replay_stats().rereads;
        SightWorld::leave(v);
        TestWorld::put_on_map(v);
        return sight_replay_stats().rereads - before;
    };
    EXPECT_EQ(again(), 1);
    EXPECT_EQ(w.count(14, 10, 1), 0) << "behind the tree";
    tree->set = env_shrub;
    sight_obstacles_changed();
    EXPECT_EQ(again(), 0);
    EXPECT_EQ(again(), 0) << "the cells may not follow the objects yet";
    recompute_sight();
    EXPECT_GT(w.count(14, 10, 1), 0) << "behind the shrub";
    EXPECT_EQ(again(), 1);
    EXPECT_GT(w.count(14, 10, 1), 0);
}

// A unit keeps the records of two hexes: stepping back and forth between two it walks neither
// again, and stepping on to a third it walks that one.
TEST(Sight, AViewerSteppingBackTakesTheRecordOfTheHexItLeft) {
    SightWorld w;
    SightWorld::object(13, 10, env_tree);
    pjednotka v = w.viewer(10, 10, 1, 8);
    auto step_to = [&](int32_t x, int32_t y) {
        const int64_t before = sight_replay_stats().rereads;
        SightWorld::leave(v);
        v->x = x;
        v->y = y;
        TestWorld::put_on_map(v);
        return sight_replay_stats().rereads - before;
    };
    EXPECT_EQ(step_to(11, 10), 0);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(step_to(10, 10), 1) << "back, step " << i;
        EXPECT_EQ(step_to(11, 10), 1) << "forth, step " << i;
    }
    EXPECT_EQ(step_to(12, 10), 0) << "a new hex";
    EXPECT_EQ(step_to(11, 10), 1);
    EXPECT_EQ(step_to(10, 10), 0) << "its record gave way to the new hex's";
}

TEST(Sight, AWallTwentyHigherBlocksSightAndFire) {
    SightWorld w;
    pjednotka shooter = w.viewer(10, 20, 1, 8);
    pjednotka target = w.person(12, 20, 2);
    EXPECT_GT(w.count(12, 20, 1), 0);
    EXPECT_TRUE(check_line_of_fire(shooter, target, 0, 8));

    hex_rows[20][11].height = 20;
    recompute_sight();
    EXPECT_GT(w.count(11, 20, 1), 0);
    EXPECT_EQ(w.count(12, 20, 1), 0);
    EXPECT_EQ(w.count(13, 20, 1), 0);
    EXPECT_FALSE(check_line_of_fire(shooter, target, 0, 8));
    // A low step does not block fire over it; one rising above the line does.
    hex_rows[20][11].height = 5;
    EXPECT_TRUE(check_line_of_fire(shooter, target, 0, 8));
    hex_rows[20][11].height = 9;
    EXPECT_FALSE(check_line_of_fire(shooter, target, 0, 8));
}

TEST(LineOfFire, RangeAndNeighbours) {
    SightWorld w;
    pjednotka shooter = w.person(20, 20, 1);
    // Adjacent hexes always have a line of fire, whatever stands around or how high.
    w.building(22, 18, 0, 2, b_depot);
    hex_rows[20][21].height = 40;
    for (int32_t d = 0; d < 6; ++d) {
        pjednotka target = w.person(20 + hex_dx[static_cast<size_t>(d)], 20 + hex_dy[static_cast<size_t>(d)], 2, class_soldier, 1, false);
        EXPECT_TRUE(check_line_of_fire(shooter, target, 0, 1)) << "direction " << d;
        EXPECT_FALSE(check_line_of_fire(shooter, target, 2, 5)) << "direction " << d << ": below the minimum range";
    }
    // A building between blocks, except the shooter's own and the target's.
    hex_rows[20][21].height = 0;
    pjednotka far_target = w.person(23, 20, 2);
    EXPECT_TRUE(check_line_of_fire(shooter, far_target, 0, 5));
    pjednotka wall = w.building(21, 20, 0, 2, b_depot);
    EXPECT_FALSE(check_line_of_fire(shooter, far_target, 0, 5));
    EXPECT_TRUE(check_line_of_fire(wall, far_target, 0, 5));
    EXPECT_FALSE(check_line_of_fire(shooter, far_target, 0, 2));  // out of range

    // in_fire_range: 86 per hex plus 24 a height step down, plus 30.
    EXPECT_TRUE(in_fire_range(shooter, 25, 20, 5, 0));
    EXPECT_FALSE(in_fire_range(shooter, 26, 20, 5, 0));
    EXPECT_FALSE(in_fire_range(shooter, 21, 20, 5, 2));
    hex_rows[20][20].height = 3;
    EXPECT_TRUE(in_fire_range(shooter, 26, 20, 5, 0));
    EXPECT_FALSE(in_fire_range(shooter, 2000000000, 20, 5, 0));
    // Beyond the 100 hexes of the table the distance is measured, not read from its corner.
    EXPECT_FALSE(in_fire_range(shooter, 170, 20, 120, 0));
    EXPECT_TRUE(in_fire_range(shooter, 170, 20, 150, 0));
    EXPECT_FALSE(in_fire_range(shooter, 122, 20, 100, 0));  // 102 hexes: 8772 > 8600 + 72 + 30
    EXPECT_TRUE(in_fire_range(shooter, 122, 20, 101, 0));
    EXPECT_FALSE(in_fire_range(shooter, 220, 20, 300, 201)) << "the minimum range too";
    EXPECT_TRUE(in_fire_range(shooter, 220, 20, 300, 199));
}

// A script's hides (-1) and shows (+1) on a hex that a unit sees near: each step changes the
// counter at once, and a rebuild of all sight gives the same counter. Hides and shows need not
// pair; the counter carries two hides or one show at most.
TEST(Sight, ScriptStepsOutlastRecompute) {
    struct tcase {
        std::vector<int32_t> steps;
        std::vector<int32_t> counts;  // after each step
    };
    const std::vector<tcase> cases{
        {{-1, 1}, {256 - 16384, 256}},
        {{1, -1}, {256 + 16384, 256}},
        {{1, 1, -1, -1}, {256 + 16384, 256 + 16384, 256 + 16384, 256}},
        {{-1, -1, -1, 1, 1, 1}, {256 - 16384, 256 - 32768, 256 - 32768, 256 - 32768, 256 - 16384, 256}},
    };
    for (const tcase& c : cases) {
        SightWorld w;
        w.viewer(20, 20, 1, 6);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            add_script_sight(21, 20, 1, c.steps[i]);
            EXPECT_EQ(w.count(21, 20, 1), c.counts[i]) << "case " << c.steps.size() << " step " << i;
            recompute_sight();
            EXPECT_EQ(w.count(21, 20, 1), c.counts[i]) << "case " << c.steps.size() << " step " << i;
            EXPECT_EQ(w.count(22, 20, 1), 256);
            EXPECT_EQ(w.count(21, 20, 2), 0);
        }
    }
    // A hex no unit sees, shown and explored, then forgotten by a reset.
    SightWorld w;
    add_script_sight(30, 30, 1, 1);
    EXPECT_EQ(w.count(30, 30, 1), 16384);
    EXPECT_NE(hex_explored(30, 30) & explored_mask(1), 0);
    reset_sight();
    EXPECT_EQ(w.count(30, 30, 1), 0);
    recompute_sight();
    EXPECT_EQ(w.count(30, 30, 1), 0);
}

TEST(Sight, ScientistsDetectDepositsUpToTheirLevel) {
    SightWorld w;
    your_side = 1;
    static std::vector<int32_t> said;
    said.clear();
    sight_hooks.exclamation = [](pjednotka, int32_t situation) { said.push_back(situation); };
    ASSERT_TRUE(add_map_mark(14, 20, mark_oil, -1));
    ASSERT_TRUE(add_map_mark(14, 22, mark_xenorium, -1));
    ASSERT_TRUE(add_map_mark(14, 24, mark_teleport_exit, -1));
    const tmapmark& oil = map_marks[hex_rows[20][14].mark_index];
    const tmapmark& xeno = map_marks[hex_rows[22][14].mark_index];
    EXPECT_EQ(oil.detection_level, 1);
    EXPECT_EQ(xeno.detection_level, 2);

    w.viewer(10, 22, 1, 8);  // a soldier detects nothing
    EXPECT_EQ(oil.detected[1], 0);
    w.viewer(10, 24, 2, -8, class_scientistic);  // nor a spread without obstacles
    EXPECT_EQ(oil.detected[2], 0);
    w.viewer(10, 20, 1, 8, class_scientistic);
    EXPECT_EQ(oil.detected[1], 1);
    EXPECT_EQ(xeno.detected[1], 0);
    EXPECT_EQ(said, std::vector<int32_t>{24});
    TestWorld::research(1, tech_SibDet);
    refresh_scientist_sight(1);
    EXPECT_EQ(xeno.detected[1], 1);
    EXPECT_EQ(said, (std::vector<int32_t>{24, 25}));
    EXPECT_EQ(oil.detected[2], 0);
}

TEST(SightSources, DiscsExpireAndPermanentSourcesSeeWithLineOfSight) {
    SightWorld w;
    add_sight_source(1, 20, 20, false, 2, 2);
    EXPECT_EQ(w.count(22, 20, 1), 256);
    EXPECT_EQ(w.count(23, 20, 1), 0);
    expire_sight_sources();
    EXPECT_EQ(sight_sources.size(), 1u);
    expire_sight_sources();
    EXPECT_TRUE(sight_sources.empty());
    EXPECT_EQ(w.count(20, 20, 1), 0);
    EXPECT_EQ(w.count(22, 20, 1), 0);

    // Every side (side below 0), with line of sight: the tree three rings out hides what lies
    // behind it.
    SightWorld::object(23, 20, env_tree);
    add_sight_source(-1, 20, 20, true, -1, 6);
    for (int32_t s = 1; s <= 8; ++s) EXPECT_EQ(w.count(21, 20, s), 256) << s;
    EXPECT_EQ(w.count(24, 20, 3), 0);
    EXPECT_EQ(w.count(20, 20, 0), 0);
    remove_sight_sources_at(-1, 20, 20);
    EXPECT_TRUE(sight_sources.empty());
    EXPECT_EQ(w.count(21, 20, 5), 0);
}

// Sources going from the middle leave the others in their order, newest first (the order the
// saved game and the checksum keep).
TEST(SightSources, ExpiryAndRemovalKeepTheOrderOfTheRest) {
    SightWorld w;
    const auto columns = [] {
        std::vector<int32_t> out;
        for (const tsightsource& s : sight_sources) out.push_back(s.x);
        return out;
    };
    add_sight_source(1, 10, 10, false, 3, 1);
    add_sight_source(1, 12, 10, false, 1, 1);
    add_sight_source(1, 14, 10, false, 2, 1);
    add_sight_source(1, 16, 10, true, -1, 1);
    add_sight_source(1, 18, 10, false, 1, 1);
    add_sight_source(2, 14, 10, false, 5, 1);
    EXPECT_EQ(columns(), (std::vector<int32_t>{14, 18, 16, 14, 12, 10}));
    expire_sight_sources();
    EXPECT_EQ(columns(), (std::vector<int32_t>{14, 16, 14, 10}));
    remove_sight_sources_at(1, 14, 10);
    EXPECT_EQ(columns(), (std::vector<int32_t>{14, 16, 10}));
    EXPECT_EQ(sight_sources[0].side, 2);
    expire_sight_sources();
    expire_sight_sources();
    EXPECT_EQ(columns(), (std::vector<int32_t>{14, 16}));
    EXPECT_EQ(w.count(10, 10, 1), 0);
    EXPECT_EQ(w.count(12, 10, 1), 0);
    EXPECT_EQ(w.count(16, 10, 1), 256);
    EXPECT_EQ(w.count(14, 10, 2), 256);
}

TEST(SightSources, UnfixedPermanentSourcesFollowUpgrade35) {
    SightWorld w;
    const tdefupgrade saved = def_upgrades[35];
    def_upgrades[35].levels = {2, 5, 5, 5};
    def_upgrades[35].techs = {0, tech_HidCam, 0, 0};
    add_sight_source(1, 20, 20, false, -1, upgrade_value(35, 1));
    add_sight_source(1, 10, 10, true, -1, 2);
    EXPECT_EQ(w.count(23, 20, 1), 0);
    TestWorld::research(1, tech_HidCam);
    refresh_sight_source_radii();
    EXPECT_EQ(sight_sources[1].radius, 5);
    EXPECT_EQ(sight_sources[0].radius, 2);
    EXPECT_EQ(w.count(23, 20, 1), 256);
    // The counts equal a fresh computation.
    std::vector<int32_t> before;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = (y + 1) / 2; x < 40 + (y + 1) / 2; ++x) before.push_back(hex_sight_count(x, y, 1));
    }
    recompute_sight();
    size_t i = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = (y + 1) / 2; x < 40 + (y + 1) / 2; ++x) ASSERT_EQ(hex_sight_count(x, y, 1), before[i++]);
    }
    def_upgrades[35] = saved;
}

TEST(CloseReach, ReachHexesByKind) {
    SightWorld w;
    pjednotka man = w.person(20, 20, 1);
    EXPECT_TRUE(in_close_reach(man, 20, 20));
    EXPECT_TRUE(in_close_reach(man, 19, 19));
    EXPECT_FALSE(in_close_reach(man, 22, 20));
    pjednotka depot = w.building(22, 21, 3, 2, b_depot);  // covers (21, 21), a neighbour
    EXPECT_TRUE(in_close_reach(man, depot->x, depot->y));
    man->action = 5;
    EXPECT_FALSE(in_close_reach(man, 21, 20));

    // A tiger facing direction 1 reaches directions 5, 0, 1 and 2, and turns towards 3.
    pjednotka tiger = w.person(10, 10, 0, class_tiger, 0, false);
    tiger->dir = 1;
    TestWorld::put_on_map(tiger);
    for (int32_t d : {5, 0, 1, 2}) {
        EXPECT_TRUE(in_close_reach(tiger, 10 + hex_dx[static_cast<size_t>(d)], 10 + hex_dy[static_cast<size_t>(d)])) << d;
    }
    EXPECT_FALSE(in_close_reach(tiger, 10 + hex_dx[4], 10 + hex_dy[4]));
    EXPECT_EQ(tiger->action, 0);
    EXPECT_FALSE(in_close_reach(tiger, 10 + hex_dx[3], 10 + hex_dy[3]));
    EXPECT_EQ(tiger->action, 5);  // the turn action (1 + 3) mod 6 + 1
    EXPECT_EQ(tiger->action_progress, 1);
    EXPECT_EQ(hex_rows[10][10].occupant, tiger);

    // Vehicles facing direction 1 (east).
    test::VehicleMake mast;
    mast.chassis = chassis_mastodont;
    mast.vehicle_type = vehicle_type_mastodont;
    pjednotka mastodont = w.vehicle(20, 30, 1, 0, mast);
    EXPECT_TRUE(in_close_reach(mastodont, 22, 30));
    EXPECT_FALSE(in_close_reach(mastodont, 21, 30));
    test::VehicleMake digger;
    digger.chassis = 12;
    pjednotka twelve = w.vehicle(30, 30, 1, 1, digger);
    EXPECT_TRUE(in_close_reach(twelve, 30, 30));
    EXPECT_TRUE(in_close_reach(twelve, 32, 30));
    EXPECT_TRUE(in_close_reach(twelve, 31, 29));  // ahead-left of the hex in front
    EXPECT_TRUE(in_close_reach(twelve, 32, 31));  // ahead-right
    EXPECT_FALSE(in_close_reach(twelve, 31, 30));
    pjednotka car = w.vehicle(40, 30, 1, 1);
    EXPECT_TRUE(in_close_reach(car, 40, 30));
    EXPECT_FALSE(in_close_reach(car, 41, 30));  // the empty hex in front
    w.person(42, 30, 2);
    EXPECT_TRUE(in_close_reach(car, 42, 30));
    EXPECT_FALSE(in_close_reach(depot, 21, 21));
}

TEST(CloseReach, ObjectsAheadAndNearby) {
    SightWorld w;
    pjednotka car = w.vehicle(20, 20, 1, 1);
    EXPECT_EQ(object_in_front(car), nullptr);
    tenvironment_object* right = SightWorld::object(22, 21, env_tree);
    EXPECT_EQ(object_in_front(car), right);
    tenvironment_object* left = SightWorld::object(21, 19, env_tree);
    EXPECT_EQ(object_in_front(car), left);

    // One draw of stream 6 per target object met; a tree is no target and draws nothing.
    tenvironment_object* shrub = SightWorld::object(20, 23, env_shrub);
    for (int32_t seed = 1; seed <= 20; ++seed) {
        init_random_streams(seed);
        const int32_t draw = random_stream_6(100);
        init_random_streams(seed);
        EXPECT_EQ(random_object_nearby(car, 3), draw > 70 ? shrub : nullptr) << seed;
        EXPECT_EQ(random_object_nearby(car, 2), nullptr);  // ring 3 not walked
    }
    init_random_streams(5);
    const int32_t first = random_stream_6(100);
    init_random_streams(5);
    EXPECT_EQ(random_object_nearby(car, 2), nullptr);
    EXPECT_EQ(random_stream_6(100), first);
}

TEST(GrassDisplay, ChangedNodesAreRedrawnWhereThePlayerSees) {
    SightWorld w;
    static std::vector<std::pair<int32_t, int32_t>> dirty;
    dirty.clear();
    sight_hooks.mark_node_dirty = [](int32_t x, int32_t y) { dirty.emplace_back(x, y); };
    save_grass_state();
    int32_t nx = 0, ny = 0;
    hex_to_node(20, 20, nx, ny);
    tnode& n = node_rows[ny][nx];
    n.grass1 = 7;
    n.grass_flags |= 1;
    your_side = 1;
    fog_mode = 0;
    refresh_node_cell(nx, ny);  // fogged: nothing drawn, the change bit cleared
    EXPECT_TRUE(dirty.empty());
    EXPECT_EQ(n.grass_flags & 1, 0);
    w.viewer(20, 20, 1, 3);  // opening the hex refreshes its nodes
    EXPECT_EQ(dirty, (std::vector<std::pair<int32_t, int32_t>>{{nx, ny}}));
    EXPECT_EQ(n.drawn_grass1, 7);
    EXPECT_EQ(n.drawn_grass_flags & 1, 1);
    refresh_hex_nodes(20, 20);
    EXPECT_EQ(dirty.size(), 1u);  // drawn already
    n.grass2 = static_cast<uint8_t>(n.grass2 ^ 0x08);  // a low uprightness bit is not drawn
    refresh_hex_nodes(20, 20);
    EXPECT_EQ(dirty.size(), 1u);
    n.grass2 = static_cast<uint8_t>(n.grass2 ^ 0x80);
    refresh_hex_nodes(20, 20);
    EXPECT_EQ(dirty.size(), 2u);
}

// ---- Spreads against a plain walk ----

// The hexes one spread from (x, y) reaches and their amounts, walked ring by ring and lane by
// lane with a division per slope, as the sight rules read.
std::vector<int32_t> plain_spread(int32_t x, int32_t y, int32_t near, int32_t far, int32_t r, int32_t e) {
    const tsighttables& t = sight_tables();
    std::vector<int32_t> amounts(map_hex_cells, 0);
    const bool obstacles = r >= -1;
    const int32_t ground = hex_rows[y][x].height;
    const int32_t eye = ground + 8;
    amounts[hex_cell_index(x, y)] += near;
    std::array<int8_t, sight_lanes> horizon;
    horizon.fill(-128);
    for (int32_t ring = 1; ring <= sight_max_ring; ++ring) {
        bool productive = false;
        for (int32_t j = ring_start(ring); j < ring_start(ring + 1); ++j) {
            const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
            const int32_t hx = x + c.dx, hy = y + c.dy;
            if (hex_outside_map(hx, hy)) continue;
            const thex& h = hex_rows[hy][hx];
            const int32_t d = sight_distance(c.dx, c.dy);
            if (obstacles) {
                const int32_t top = (std::max<int32_t>(h.height, h.water_level) - eye + 8) * 1000 / d;
                const bool blocked = building_blocks_sight(h.occupant) ||
                                     (ring > 2 && h.env_object && def_enviroments.elements[h.env_object->set].obstacle);
                const int8_t blocking = blocked ? int8_t{127} : static_cast<int8_t>(std::clamp((h.height - eye) * 1000 / d, -128, 127));
                int32_t lowest = 127;
                for (int32_t i = 0; i < c.count; ++i) {
                    int8_t& lane = horizon[static_cast<size_t>((c.first + i) % sight_lanes)];
                    lowest = std::min<int32_t>(lowest, lane);
                    lane = std::max(lane, blocking);
                }
                if (lowest >= top) continue;
            }
            const int32_t dh = std::max(0, ground - h.height);
            int32_t amount = 0;
            if (std::abs(e) * sight_step + dh * 12 + 15 >= d) {
                amount = near;
            } else if (std::abs(r) * sight_step + dh * 24 + 30 >= d) {
                amount = far;
            }
            if (amount == 0) continue;
            productive = true;
            amounts[hex_cell_index(hx, hy)] += amount;
        }
        if (!productive) break;
    }
    return amounts;
}

// Steep random ground with water, trees, shrubs and sight-blocking buildings; spreads from every
// kind of hex, the map's edges and corners among them, with and without obstacles, each compared
// hex by hex with the plain walk, and taken back to nothing. Once with the vector instructions
// (where the build has them), once looking at cells and lanes one by one as builds without do.
TEST(Sight, SpreadsReachWhatAPlainWalkReaches) {
    SightWorld w;
    struct tplainlanes {
        ~tplainlanes() { sight_replay_stats().plain_lanes = false; }
    } restore;
    std::mt19937 rng(59);
    auto draw = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = (y + 1) / 2; x < 40 + (y + 1) / 2; ++x) {
            thex& h = hex_rows[y][x];
            h.height = static_cast<uint8_t>(draw(4) == 0 ? draw(60) : draw(8));
            h.water_level = static_cast<uint8_t>(draw(10) == 0 ? h.height + draw(12) : 0);
        }
    }
    hex_heights_changed();
    for (int32_t i = 0; i < 60; ++i) {
        const int32_t y = draw(40), x = (y + 1) / 2 + draw(40);
        if (hex_free_for_placement(x, y)) SightWorld::object(x, y, draw(3) ? env_tree : env_shrub);
    }
    w.building(12, 20, 0, 2, b_depot);
    w.building(30, 8, 0, 2, b_depot);
    const int32_t side = 3;
    int32_t compared = 0;
    for (const bool plain : {false, true}) {
        sight_replay_stats().plain_lanes = plain;
        for (int32_t k = 0; k < 400; ++k) {
            const int32_t y = k < 4 ? (k < 2 ? 0 : 39) : draw(40);
            const int32_t x = (y + 1) / 2 + (k < 4 ? (k % 2 ? 39 : 0) : draw(40));
            const int32_t r = draw(8) == 0 ? -2 - draw(6) : draw(8) == 0 ? -1 : 1 + draw(24);
            const int32_t e = draw(2) ? (2 * r + 2) / 3 : draw(12) - 4;
            const int32_t near = draw(6) == 0 ? 0 : 256, far = draw(6) == 0 ? 0 : 1;
            const std::vector<int32_t> expected = plain_spread(x, y, near, far, r, e);
            const std::vector<int32_t> before(hex_sight.count[side].begin(), hex_sight.count[side].end());
            spread_sight(nullptr, x, y, 0, near, far, side, r, e);
            int32_t mismatches = 0;
            for (size_t i = 0; i < map_hex_cells; ++i) {
                const int32_t got = hex_sight.count[side][i] - before[i];
                if (got != expected[i] && ++mismatches < 4) {
                    ADD_FAILURE() << (plain ? "plain " : "") << "spread " << k << " from (" << x << ", " << y << ") r " << r
                                  << " e " << e << ": hex " << i << " got " << got << ", the plain walk " << expected[i];
                }
            }
            ASSERT_EQ(mismatches, 0);
            spread_sight(nullptr, x, y, 0, -near, -far, side, r, e);
            for (size_t i = 0; i < map_hex_cells; ++i) ASSERT_EQ(hex_sight.count[side][i], before[i]) << "spread " << k << " taken back";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 800);
}

// Beyond ring 20 a ring has more hexes than lanes and some hexes cover none: such a hex is seen
// only when its top's slope reaches 128, above all a lane can hold. Towers on them from the
// corner, at 255 and just at and just below that slope.
TEST(Sight, HexesWithoutLanesAreSeenOnlyAboveEverySlope) {
    SightWorld w;
    const tsighttables& t = sight_tables();
    int32_t towers = 0;
    for (int32_t n = 21; n <= 24; ++n) {
        for (int32_t j = ring_start(n); j < ring_start(n + 1); ++j) {
            const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
            if (c.count != 0 || hex_outside_map(c.dx, c.dy)) continue;
            const int32_t d = sight_distance(c.dx, c.dy);
            int32_t at_128 = 0;
            while (at_128 * 1000 / d < 128) ++at_128;
            const std::array<int32_t, 3> heights = {255, at_128, at_128 - 1};
            hex_rows[c.dy][c.dx].height = static_cast<uint8_t>(std::min(255, heights[static_cast<size_t>(towers++ % 3)]));
        }
    }
    ASSERT_GE(towers, 12);
    hex_heights_changed();
    for (const bool plain : {false, true}) {
        sight_replay_stats().plain_lanes = plain;
        const std::vector<int32_t> expected = plain_spread(0, 0, 256, 1, 30, 20);
        const std::vector<int32_t> before(hex_sight.count[3].begin(), hex_sight.count[3].end());
        spread_sight(nullptr, 0, 0, 0, 256, 1, 3, 30, 20);
        int32_t seen = 0, hidden = 0;
        for (int32_t j = ring_start(21); j < ring_start(25); ++j) {
            const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
            if (c.count != 0 || hex_outside_map(c.dx, c.dy)) continue;
            const size_t i = hex_cell_index(c.dx, c.dy);
            EXPECT_EQ(hex_sight.count[3][i] - before[i], expected[i]) << (plain ? "plain, " : "") << "ring cell " << j;
            ++(expected[i] != 0 ? seen : hidden);
        }
        EXPECT_GT(seen, 0);
        EXPECT_GT(hidden, 0);
        spread_sight(nullptr, 0, 0, 0, -256, -1, 3, 30, 20);
    }
    sight_replay_stats().plain_lanes = false;
}

// ---- Incremental sight against a fresh recompute ----

struct SightSnapshot {
    std::vector<std::pair<int32_t, int32_t>> hexes;
    std::vector<std::array<int32_t, 9>> counts;
    std::vector<uint8_t> explored;
    std::vector<std::pair<pjednotka, std::array<uint8_t, 9>>> seen;

    static SightSnapshot take(const std::vector<pjednotka>& units) {
        SightSnapshot s;
        const tmapgeometry* m = map_geometry;
        for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
            for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
                s.hexes.emplace_back(x, y);
                std::array<int32_t, 9> counts{};
                for (size_t side = 0; side < counts.size(); ++side) counts[side] = hex_sight_count(x, y, side);
                s.counts.push_back(counts);
                s.explored.push_back(hex_explored(x, y));
            }
        }
        for (pjednotka u : units) {
            if (!u->placed) continue;
            std::array<uint8_t, 9> seen = u->seen_by;
            seen[0] = 0;  // side 0's slot is not kept by placement
            s.seen.emplace_back(u, seen);
        }
        return s;
    }
};

class SightProperty : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SightProperty, IncrementalSightEqualsRecompute) {
    SightWorld w;
    // Every sight taken back by replaying its record is compared with a spread made instead.
    struct tcheckedreplays {
        tcheckedreplays() {
            sight_replay_stats() = {};
            sight_replay_stats().check = true;
        }
        ~tcheckedreplays() { sight_replay_stats() = {}; }
    } checked_replays;
    std::mt19937 rng(GetParam());
    auto draw = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    // Hilly ground with a few walls nobody can stand on, trees and shrubs.
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = (y + 1) / 2; x < 40 + (y + 1) / 2; ++x) {
            thex& h = hex_rows[y][x];
            h.height = static_cast<uint8_t>(draw(6));
            if (draw(40) == 0) {
                h.height = 20;
                h.hex_kind = 4;
            }
        }
    }
    for (int32_t i = 0; i < 25; ++i) {
        const int32_t y = 2 + draw(36), x = (y + 1) / 2 + 2 + draw(36);
        if (hex_free_for_placement(x, y)) SightWorld::object(x, y, draw(2) ? env_tree : env_shrub);
    }
    std::vector<pjednotka> units;
    std::vector<std::pair<int32_t, int32_t>> hidden;  // (hex index, side)
    auto random_hex = [&](int32_t& x, int32_t& y) {
        y = 1 + draw(38);
        x = (y + 1) / 2 + 1 + draw(38);
    };
    auto sight_range = [&] {
        const int32_t k = draw(10);
        return k == 0 ? -1 : k == 1 ? -2 - draw(7) : 1 + draw(10);
    };
    // Every hex of the footprint free (units never overlap) and the unit allowed there.
    auto fits = [&](pjednotka u) {
        for (const thexpos& p : footprint_hexes(*u, u->x, u->y, u->dir)) {
            if (!hex_free_for_placement(p.x, p.y)) return false;
        }
        return can_place_unit(u);
    };
    // A building never covers a sight source's hex.
    auto clear_of_sources = [&](pjednotka u) {
        if (u->kind != kind_building) return true;
        for (const tsightsource& s : sight_sources) {
            if (hex_distance(s.x, s.y, u->x, u->y) <= 2) return false;
        }
        return true;
    };
    auto try_place = [&](pjednotka u) {
        for (int32_t attempt = 0; attempt < 20; ++attempt) {
            int32_t x, y;
            random_hex(x, y);
            set_unit_position(u, x, y);
            if (fits(u) && clear_of_sources(u)) {
                if (u->kind == kind_building) {
                    // The building's own sight comes with the refresh of the units around it;
                    // permanent sight sources nearby see again with the building in the way.
                    reapply_sight_sources_near(u->x, u->y, 15, false);
                    occupy_unit_hexes_with_surroundings(u, false);
                    reapply_sight_sources_near(u->x, u->y, 15, true);
                } else {
                    TestWorld::put_on_map(u);
                }
                return true;
            }
        }
        return false;
    };
    auto take_off = [&](pjednotka u) {
        if (u->kind == kind_building) {
            reapply_sight_sources_near(u->x, u->y, 15, false);
            vacate_unit_hexes_with_surroundings(u, true);
            u->placed = 0;  // before the sources see again past it
            reapply_sight_sources_near(u->x, u->y, 15, true);
        } else {
            vacate_unit_hexes(u, true);
            u->placed = 0;
        }
    };
    auto check = [&](int32_t step) {
        const SightSnapshot incremental = SightSnapshot::take(units);
        recompute_sight();
        const SightSnapshot fresh = SightSnapshot::take(units);
        for (size_t i = 0; i < fresh.counts.size(); ++i) {
            ASSERT_EQ(incremental.counts[i], fresh.counts[i]) << "step " << step << " hex " << fresh.hexes[i].first << ","
                                                              << fresh.hexes[i].second;
        }
        ASSERT_EQ(incremental.explored, fresh.explored) << "step " << step;
        // The unit grid follows every move, and the search that walks it chooses as the walk
        // over the whole table does.
        ASSERT_EQ(unit_grid_mismatch(), "") << "step " << step;
        // Each unit armed for the comparison: along the line of fire or not, short and long.
        for (pjednotka u : units) {
            if (!u->placed) continue;
            const int32_t kind = u->fire_kind, range = u->fire_max_range;
            u->fire_kind = u->id % 2 ? 1 : 4;
            u->fire_max_range = 2 + u->id % 9;
            const pjednotka searched = nearest_target(u), walked = nearest_target_in_table(u);
            u->fire_kind = kind;
            u->fire_max_range = range;
            ASSERT_EQ(searched, walked) << "step " << step << " unit " << u->id;
        }
        for (size_t i = 0; i < fresh.seen.size(); ++i) {
            ASSERT_EQ(incremental.seen[i].second, fresh.seen[i].second)
                << "step " << step << " unit " << fresh.seen[i].first->id << " kind " << int(fresh.seen[i].first->kind)
                << " size " << int(fresh.seen[i].first->footprint_kind) << " moving " << int(fresh.seen[i].first->moving);
        }
    };

    for (int32_t step = 1; step <= 400; ++step) {
        const int32_t op = draw(12);
        if (op <= 2 || units.size() < 6) {
            // A new person, vehicle (one or seven hexes) or building of sides 1..4 (or a crate).
            const uint8_t side = static_cast<uint8_t>(1 + draw(4));
            const int32_t what = draw(10);
            pjednotka u = nullptr;
            if (what < 5) {
                u = w.person(0, 0, side, draw(4) == 0 ? class_scientistic : class_soldier, 1, false);
            } else if (what < 8) {
                test::VehicleMake make;
                make.size = draw(2) ? 1 : 3;
                u = w.vehicle(0, 0, static_cast<uint8_t>(draw(6)), side, make, false);
            } else if (what < 9) {
                u = w.building(0, 0, static_cast<uint8_t>(draw(6)), side, draw(2) ? b_depot : b_lab, false);
            } else {
                int32_t x, y;
                random_hex(x, y);
                if (hex_free_for_placement(x, y)) units.push_back(w.crate(x, y));
                continue;
            }
            u->sight_range = u->kind == kind_building ? 1 + draw(10) : sight_range();
            u->stealth = static_cast<uint8_t>(draw(3) == 0 ? draw(12) : 0);
            if (try_place(u)) units.push_back(u);
        } else if (op <= 5) {
            // A unit moves, or steps between two hexes, or finishes such a step.
            pjednotka u = units[static_cast<size_t>(draw(static_cast<int32_t>(units.size())))];
            if (!u->placed || u->kind == kind_building || u->kind == kind_crate) continue;
            vacate_unit_hexes(u, true);
            if (u->moving) {
                u->x = u->move_x;
                u->y = u->move_y;
                u->dir = u->move_dir;
                u->moving = 0;
                occupy_unit_hexes(u, true);
                continue;
            }
            const int32_t dir = draw(6);
            const int32_t x0 = u->x, y0 = u->y;
            u->x = x0 + hex_dx[static_cast<size_t>(dir)];
            u->y = y0 + hex_dy[static_cast<size_t>(dir)];
            const uint8_t dir0 = u->dir;
            u->dir = static_cast<uint8_t>(dir);
            const bool step_fits = fits(u);
            u->x = x0;
            u->y = y0;
            u->dir = dir0;
            if (step_fits && draw(2)) {
                u->moving = 1;
                u->dir = static_cast<uint8_t>(dir);
                u->move_x = x0 + hex_dx[static_cast<size_t>(dir)];
                u->move_y = y0 + hex_dy[static_cast<size_t>(dir)];
                u->move_dir = static_cast<uint8_t>(dir);
                occupy_unit_hexes(u, true);
            } else if (!try_place(u)) {
                u->placed = 0;
            }
        } else if (op <= 6) {
            pjednotka u = units[static_cast<size_t>(draw(static_cast<int32_t>(units.size())))];
            if (u->placed && u->kind != kind_crate) take_off(u);
        } else if (op <= 7) {
            // A script hides a hex from a side, or shows one hidden before.
            if (!hidden.empty() && draw(2)) {
                const auto [index, side] = hidden.back();
                hidden.pop_back();
                add_script_sight(index % 1000, index / 1000, side, 1);
            } else {
                int32_t x, y;
                random_hex(x, y);
                const int32_t side = 1 + draw(4);
                if (hex_sight_count(x, y, static_cast<size_t>(side)) > -8192) {
                    add_script_sight(x, y, side, -1);
                    hidden.emplace_back(y * 1000 + x, side);
                }
            }
        } else if (op <= 9) {
            int32_t x, y;
            random_hex(x, y);
            if (hex_blocked(x, y)) continue;  // seeing from a wall reaches past the refreshes
            const int32_t kind = draw(4);
            if (kind == 0) {
                add_sight_source(1 + draw(4), x, y, false, 1 + draw(5), 1 + draw(4));
            } else if (kind == 1) {
                const pjednotka b = hex_rows[y][x].occupant;
                if (b && b->kind == kind_building) continue;  // (a building keeps sources away, above)
                add_sight_source(draw(5) == 0 ? -1 : 1 + draw(4), x, y, true, -1, draw(2) ? 1 + draw(8) : -2 - draw(5));
            } else if (kind == 2 && !sight_sources.empty()) {
                const tsightsource s = sight_sources[static_cast<size_t>(draw(static_cast<int32_t>(sight_sources.size())))];
                remove_sight_sources_at(draw(3) == 0 ? -1 : s.side, s.x, s.y);
            } else {
                expire_sight_sources();
            }
        } else {
            expire_sight_sources();
        }
        check(step);  // every step: a fault shows where it is made
        if (HasFatalFailure()) return;
    }
    check(401);
    EXPECT_EQ(sight_replay_stats().mismatches, 0);
    EXPECT_GT(sight_replay_stats().replays, 0);
    EXPECT_GT(sight_replay_stats().rereads, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SightProperty, ::testing::Range(1u, 9u));

}  // namespace
}  // namespace vnta
