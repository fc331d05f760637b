// Built-ins that change the map: environment elements, mines and charges, explosions, the
// xenorite rocket, contamination and moving units out of an area, run through the interpreter on
// a small world.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../support/script_cases.hpp"
#include "../support/test_world.hpp"
#include "base/random_streams.hpp"
#include "script/script_runner.hpp"
#include "sim/hits.hpp"
#include "world/map_marks.hpp"
#include "sim/side_contacts.hpp"
#include "sim/unit_creation.hpp"
#include "world/areas.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"

namespace vnta {
namespace {

using test::expect_script_cases;

// Environment elements of the fixture: 3 an obstacle of two pictures, 4 a non-obstacle of three,
// 12 an obstacle of one; 20 exists in the table but the definitions never name it.
constexpr uint8_t tree = 3;
constexpr uint8_t bush = 4;
constexpr uint8_t rock = 12;
constexpr uint8_t unnamed = 20;
constexpr int32_t action_teleport = 45;

class EnvironmentMinesTest : public ::testing::Test {
protected:
    EnvironmentMinesTest() : saved_env_(std::make_unique<tdefenviroments>(def_enviroments)), saved_env_max_(def_enviroments_max) {
        for (const auto& [set, count] : {std::pair<uint8_t, int32_t>{tree, 2}, {bush, 3}, {rock, 1}, {unnamed, 2}}) {
            tdefenviroment& e = def_enviroments.elements[set];
            e = tdefenviroment{};
            e.zbuffer = set != unnamed;
            e.count = count;
            e.type = env_type_single_tree;
            e.obstacle = set != bush;
        }
        def_enviroments_max = rock;
        init_random_streams(77);
    }
    ~EnvironmentMinesTest() override {
        free_pending_hits();
        delete_all_areas();
        def_enviroments = *saved_env_;
        def_enviroments_max = saved_env_max_;
    }

    // Area n: the box of width x height hexes from (left, top), every hex in it.
    static void make_area(int32_t n, int32_t left, int32_t top, int32_t width, int32_t height) {
        auto a = std::make_unique<tarea>();
        a->bitmap = std::make_unique<thexmask>(
            thexmask{left, top, width, height, std::vector<uint8_t>(static_cast<size_t>(width * height), 1)});
        areas[static_cast<size_t>(n)] = std::move(a);
        area_count = std::max(area_count, n);
    }

    static std::set<std::pair<int32_t, int32_t>> element_hexes() {
        std::set<std::pair<int32_t, int32_t>> out;
        for (int32_t n = 1; n <= environment_count; ++n) out.insert({environment_objects[n]->x, environment_objects[n]->y});
        return out;
    }

    static int32_t explosives() {
        int32_t n = 0;
        for (int32_t i = 1; i <= map_mark_count; ++i) n += signed_mark_kind(map_marks[i].kind) <= 0;
        return n;
    }

    test::TestWorld world;
    std::unique_ptr<tdefenviroments> saved_env_;
    int32_t saved_env_max_;
};

TEST_F(EnvironmentMinesTest, PlacingAndRemovingSingleElements) {
    make_area(1, 10, 10, 6, 6);
    world.person(14, 14, 1);
    expect_script_cases({
        {"[PlaceEnvironment(10, 10, 3, 1), IsEnvironment(10, 10), IsEnvironment(11, 10)]", "[1,1,0]"},
        // An occupied hex: the call still succeeds and the element stays as it was.
        {"[PlaceEnvironment(10, 10, 12, 1), ListEnvironmentArea(1)]", "[1,[[10,10,3,1]]]"},
        // Refused placements report success too: on a unit, an unknown or unnamed element, a
        // picture beyond the element's count or below 1, an element number that would wrap.
        {"[PlaceEnvironment(14, 14, 3, 1), PlaceEnvironment(11, 11, 20, 1), PlaceEnvironment(11, 12, 3, 3),"
         " PlaceEnvironment(11, 13, 3, 0), PlaceEnvironment(11, 14, 259, 1), IsEnvironment(14, 14),"
         " IsEnvironment(11, 11), IsEnvironment(11, 12), IsEnvironment(11, 13), IsEnvironment(11, 14)]",
         "[1,1,1,1,1,0,0,0,0,0]"},
        {"[PlaceEnvironment(-5, 10, 3, 1), PlaceEnvironment(10, 500, 3, 1), PlaceRandEnvironment(-5, 3, 3)]", "[0,0,0]"},
        {"[ReplaceEnvironment(10, 10, 12, 1), ListEnvironmentArea(1)]", "[1,[[10,10,12,1]]]"},
        {"[ReplaceEnvironment(-1, 10, 12, 1), IsEnvironment(-1, 10)]", "[0,0]"},
        {"[RemoveEnvironment(10, 10), RemoveEnvironment(10, 10), IsEnvironment(10, 10)]", "[1,0,0]"},
        {"[PlaceEnvironment(12, 12, 4, 2), RemoveEnvironmentWithoutRebuild(12, 12), IsEnvironment(12, 12)]", "[1,1,0]"},
        {"[ListEnvironmentArea(0), ListEnvironmentArea(2), RemoveEnvironmentArea(2)]", "[[],[],0]"},
    });
}

TEST_F(EnvironmentMinesTest, RandomVariantsComeFromStreamFourteen) {
    make_area(1, 10, 10, 6, 6);
    const uint32_t seed14 = random_seeds[14];
    const uint32_t seed12 = random_seeds[12];
    expect_script_cases({{"PlaceRandEnvironment(10, 10, 4)", "1"}});
    ASSERT_EQ(environment_count, 1);
    random_seeds[14] = seed14;
    EXPECT_EQ(environment_objects[1]->variant, random_stream_14(3) + 1);
    EXPECT_EQ(random_seeds[12], seed12);
}

TEST_F(EnvironmentMinesTest, ListsOfElements) {
    make_area(1, 2, 2, 30, 30);
    ScriptRunner runner;
    runner.load(R"(var n, m, listed;
starting
begin
  n := PlaceEnvironmentList([[3, 4, 12], [5]]);
  m := PlaceEnvironmentList([[11, 11, 4, 2], [12, 12, 4], 7, [-3, 5, 3, 1], [3, 4, 3, 1], [13, 13, 3, 2]]);
  listed := ListEnvironmentArea(1);
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("n"), 1);
    EXPECT_EQ(runner.integer("m"), 3);
    // Table order: the missing variant of [12, 12, 4] was drawn.
    const std::string listed = runner.text("listed");
    EXPECT_EQ(listed.substr(0, 28), "[[3,4,12,1],[11,11,4,2],[12,");
    EXPECT_NE(listed.find("[13,13,3,2]"), std::string::npos);
    // Each list reports its errors once, after the whole list.
    const std::vector<std::string> expected{
        "PlaceEnvironmentList: list format error.",
        "PlaceEnvironmentList: list format error.",
        "PlaceEnvironmentList: creating environment error.",
    };
    ASSERT_EQ(runner.errors().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NE(runner.errors()[i].find(expected[i]), std::string::npos) << runner.errors()[i];
}

TEST_F(EnvironmentMinesTest, RemovingAnAreaKeepsTheRest) {
    make_area(1, 10, 10, 3, 3);
    for (int32_t i = 0; i < 6; ++i) {
        tenvironmentcreate r{.x = 9 + i, .y = 11, .set = bush, .variant = 1, .check_variant = 1};
        ASSERT_TRUE(can_create_environment(r));
        create_environment(r);
    }
    expect_script_cases({{"RemoveEnvironmentArea(1)", "1"}});
    EXPECT_EQ(element_hexes(), (std::set<std::pair<int32_t, int32_t>>{{9, 11}, {13, 11}, {14, 11}}));
}

TEST_F(EnvironmentMinesTest, ScatteringTreesWithOneCandidateTakesTheFirstFreeHexes) {
    make_area(1, 10, 10, 8, 8);
    const uint32_t seed12 = random_seeds[12];
    expect_script_cases({{"PlaceTreesToArea(1, [0, 3, 100, 20, 3], 5, 1, 4)", "5"}});
    // Replayed: on flat ground every draw is free, so the trees stand on the first five distinct
    // draws of stream 12 (a hex drawn again already holds a tree and is passed over).
    random_seeds[12] = seed12;
    std::set<std::pair<int32_t, int32_t>> expected;
    for (int32_t draws = 0; draws < 5; ++draws) expected.insert(random_hex_in_area(1));
    EXPECT_EQ(element_hexes(), expected);
    for (int32_t n = 1; n <= environment_count; ++n) EXPECT_EQ(environment_objects[n]->set, tree);
}

TEST_F(EnvironmentMinesTest, ScatteringTreesPrefersEmptySurroundings) {
    // The area's west half lies beside a wall of rocks, its east half in the open.
    make_area(1, 10, 10, 12, 3);
    for (int32_t y = 8; y <= 14; ++y) {
        tenvironmentcreate r{.x = 9, .y = y, .set = rock, .variant = 1, .check_variant = 1};
        ASSERT_TRUE(can_create_environment(r));
        create_environment(r);
    }
    const int32_t rocks = environment_count;
    expect_script_cases({{"PlaceTreesToArea(1, [4], 3, 5, 3)", "3"}});
    for (int32_t n = rocks + 1; n <= environment_count; ++n) EXPECT_GE(environment_objects[n]->x, 13) << n;
    // Without a neighbour to count (radius 0) the first candidate scores 0 and ends the search:
    // as many hexes are drawn as with one candidate.
    make_area(2, 10, 20, 12, 3);
    const uint32_t before = random_seeds[12];
    expect_script_cases({{"PlaceTreesToArea(2, [4], 4, 1, 0)", "4"}});
    const uint32_t after_one = random_seeds[12];
    expect_script_cases({{"RemoveEnvironmentArea(2)", "1"}});
    random_seeds[12] = before;
    expect_script_cases({{"PlaceTreesToArea(2, [4], 4, 5, 0)", "4"}});
    EXPECT_EQ(random_seeds[12], after_one);
}

TEST_F(EnvironmentMinesTest, ScatteringTreesEdges) {
    make_area(1, 10, 10, 4, 4);
    expect_script_cases({
        {"[PlaceTreesToArea(1, [3], 0, 5, 2), PlaceTreesToArea(2, [3], 5, 5, 2), PlaceTreesToArea(1, [20, 100, -3], 5, 5, 2)]",
         "[0,0,0]"},
    });
    // Sixteen hexes take sixteen obstacles at most; a huge radius weighs only the rings that count.
    ScriptRunner runner;
    runner.load("var n; starting begin n := PlaceTreesToArea(1, [3, 12], 40, 3, 1000000); end;");
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("n"), environment_count);
    EXPECT_LE(environment_count, 16);
    EXPECT_GE(environment_count, 8);
}

// The work a count argument asks for is charged to the thread's step budget: a call with the
// largest count ends the thread as running too long, at once, instead of stalling the game.
TEST_F(EnvironmentMinesTest, CountsAreChargedToTheStepBudget) {
    make_area(1, 2, 2, 4, 4);
    for (const char* call : {"MultiRand(1, 6, 2147483647)", "PlaceMinesToArea(1, 2147483647, 3, 1, 0)",
                             "PlaceTreesToArea(1, [3], 2147483647, 1, 3)", "PlaceTreesToArea(1, [3], 1, 2147483647, 3)"}) {
        SCOPED_TRACE(call);
        ScriptRunner runner;
        runner.load(std::string("var n, after; starting begin n := ") + call + "; after := 1; end;");
        runner.run_ticks(1);
        ASSERT_EQ(runner.errors().size(), 1u);
        EXPECT_NE(runner.errors()[0].find("thread ran too long"), std::string::npos) << runner.errors()[0];
        EXPECT_EQ(runner.variable("after").type, zuve_empty);
        EXPECT_EQ(map_mark_count, 0);
        EXPECT_EQ(environment_count, 0);
    }
    // Ordinary counts run as before.
    expect_script_cases({{"MultiRand(4, 4, 1000)", "4"}});
}

TEST_F(EnvironmentMinesTest, TimedChargesAndWaitingMines) {
    expect_script_cases({
        {"[PlaceMine(10, 10, 2, 30), PlaceMine(11, 11, 2, 500), PlaceMine(12, 12, 2, -7), PlaceMine(13, 13, 2, 0)]",
         "[0,0,0,1]"},
        // A side outside 0..8 or a hex off the map lays nothing.
        {"[PlaceMine(14, 14, 9, 0), PlaceMine(-14, 14, 2, 0), MineAtPos(14, 14), MineAtPos(10, 10), MineAtPos(10, 11)]",
         "[0,0,0,1,0]"},
    });
    ASSERT_EQ(map_mark_count, 4);
    // Newest first: the waiting mine, then the charges of -7, -100 and -30, all owned by side 2
    // (kept as -2: a script's mine names no unit) and seen by it.
    const std::vector<int8_t> values{-101, -7, -100, -30};
    for (int32_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(signed_mark_kind(map_marks[n].kind), values[n - 1]) << n;
        EXPECT_EQ(map_marks[n].owner_id, -2);
        EXPECT_EQ(map_marks[n].seen_by[2], 1);
        EXPECT_EQ(map_marks[n].seen_by[1], 0);
    }
    // A second timed charge on a hex among the leading explosives is refused.
    expect_script_cases({{"[PlaceMine(10, 10, 3, 5), MineAtPos(10, 10)]", "[0,1]"}});
    EXPECT_EQ(map_mark_count, 4);
    // The charge of 30 goes off on the 31st step; the waiting mine stays.
    const auto charge_at = [](int32_t x) {
        for (int32_t n = 1; n <= map_mark_count; ++n)
            if (map_marks[n].x == x) return true;
        return false;
    };
    for (int32_t step = 1; step <= 30; ++step) update_charges();
    EXPECT_TRUE(charge_at(10));
    update_charges();
    EXPECT_FALSE(charge_at(10));
    EXPECT_TRUE(pending_hit_of_kind(13));
    for (int32_t step = 0; step < 200; ++step) update_charges();
    EXPECT_EQ(map_mark_count, 1);
    EXPECT_EQ(signed_mark_kind(map_marks[1].kind), -101);
}

TEST_F(EnvironmentMinesTest, SettingOffAndShowingMines) {
    ASSERT_TRUE(add_map_mark(20, 20, mark_oil, -1));
    ASSERT_TRUE(add_remote_charge_mark(15, 15, 4));  // mark 1, the oil deposit is mark 2
    expect_script_cases({
        {"[LaunchMine(2), LaunchMine(0), LaunchMine(3), MineAtPos(20, 20)]", "[0,0,0,0]"},
        // Side 3 does not see side 4's mine until it is shown to it.
        {"[LaunchMineAtPos(15, 15, 3), ViewMineAtPos(15, 15, 3), ViewMineAtPos(20, 20, 3), ViewMineAtPos(15, 15, 9)]",
         "[0,1,0,0]"},
        {"[GetResourceVisibility(15, 15, 3), GetResourceVisibility(15, 15, 5), GetResourceVisibility(20, 20, 5)]",
         "[1,0,1]"},
        {"[SetResourceVisibility(16, 16, 5), SetResourceVisibility(15, 15, 5), GetResourceVisibility(15, 15, 5)]",
         "[0,1,1]"},
    });
    EXPECT_EQ(map_marks[1].kind, mark_remote_charge);
    expect_script_cases({{"[LaunchMineAtPos(15, 15, 3), LaunchMine(1)]", "[1,0]"}});
    EXPECT_EQ(map_marks[1].kind, 0);
    update_charges();
    EXPECT_EQ(explosives(), 0);
    EXPECT_TRUE(pending_hit_of_kind(13));
    // A waiting mine set off by number goes off on the next step.
    ASSERT_TRUE(add_remote_charge_mark(16, 16, 4));
    expect_script_cases({{"LaunchMine(1)", "1"}});
    update_charges();
    EXPECT_EQ(explosives(), 0);
}

TEST_F(EnvironmentMinesTest, TheMineOfAPerson) {
    const pjednotka sapper = world.person(12, 12, 1);  // 1
    world.vehicle(14, 14, 0, 1);                        // 2
    place_remote_charge(sapper);
    ASSERT_TRUE(add_remote_charge_mark(18, 18, 2));    // the sapper's mark moves to number 2
    ASSERT_EQ(sapper->charge, 2);
    expect_script_cases({
        {"[MineOfUnit(1), MineOfUnit(2), MineOfUnit(2001), RemoveMineOfUnit(2), RemoveMineOfUnit(0)]",
         "[[12,12],0,0,0,0]"},
        {"[RemoveMineOfUnit(1), MineOfUnit(1), MineAtPos(12, 12), MineAtPos(18, 18)]", "[1,0,0,1]"},
    });
    EXPECT_EQ(sapper->charge, 0);
    // A link beyond the list names nothing.
    sapper->charge = 30;
    expect_script_cases({{"[MineOfUnit(1), RemoveMineOfUnit(1)]", "[0,0]"}});
    EXPECT_EQ(map_mark_count, 1);
}

TEST_F(EnvironmentMinesTest, MinefieldsAndUnitsWalkingIntoThem) {
    make_area(1, 10, 10, 6, 6);
    expect_script_cases({{"[PlaceMinesToArea(1, 4, 2, 3, 0), PlaceMinesToArea(7, 4, 2, 3, 0)]", "[0,0]"}});
    EXPECT_GE(explosives(), 2);
    EXPECT_LE(explosives(), 4);
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        EXPECT_EQ(map_marks[n].kind, mark_remote_charge);
        EXPECT_EQ(map_marks[n].owner_id, -3);
    }
    // An enemy on a mine sets it off; the owner's own people do not.
    const int32_t x = map_marks[1].x, y = map_marks[1].y;
    make_area(2, x, y, 1, 1);
    world.person(x, y, 3);
    expect_script_cases({{"CheckMinesInArea(2, [])", "1"}});
    EXPECT_EQ(map_marks[1].kind, mark_remote_charge);
    Jednotky[static_cast<size_t>(jednotky_max_id)]->side = 4;
    expect_script_cases({{"CheckMinesInArea(2, [])", "1"}});
    EXPECT_EQ(map_marks[1].kind, 0);

    // A charge a person planted belongs to his side: his friends pass, an enemy sets it off.
    const pjednotka planter = world.person(x + 3, y, 5);
    map_marks[1].owner_id = static_cast<int16_t>(planter->id);
    map_marks[1].kind = mark_remote_charge;
    map_marks[1].seen_by[5] = 1;
    Jednotky[static_cast<size_t>(jednotky_max_id - 1)]->side = 5;
    expect_script_cases({{"CheckMinesInArea(2, [])", "1"}});
    EXPECT_EQ(map_marks[1].kind, mark_remote_charge);
    Jednotky[static_cast<size_t>(jednotky_max_id - 1)]->side = 4;
    expect_script_cases({{"CheckMinesInArea(2, [])", "1"}});
    EXPECT_EQ(map_marks[1].kind, 0);
}

TEST_F(EnvironmentMinesTest, ResourcesInAnAreaRowByRow) {
    make_area(1, 10, 10, 6, 6);
    ASSERT_TRUE(add_map_mark(14, 12, mark_oil, -1));
    ASSERT_TRUE(add_map_mark(11, 12, mark_xenorium, -1));
    ASSERT_TRUE(add_map_mark(15, 10, mark_oil, -1));
    ASSERT_TRUE(add_map_mark(30, 20, mark_oil, -1));   // outside the area
    ASSERT_TRUE(add_remote_charge_mark(12, 11, 1));   // no resource
    expect_script_cases({
        {"GetListOfResourcesInArea(1)", "[15,10,1,11,12,2,14,12,1]"},
        {"[GetListOfResourcesInArea(0), GetListOfResourcesInArea(5)]", "[[],[]]"},
    });
}

TEST_F(EnvironmentMinesTest, ContaminatingADeposit) {
    ASSERT_TRUE(add_map_mark(12, 12, mark_xenorium, -1));
    ASSERT_TRUE(add_map_mark(14, 14, mark_oil, -1));
    expect_script_cases({
        {"[Contaminate(1, 14, 14), Contaminate(9, 12, 12), Contaminate(1, 13, 13), Contaminate(1, -12, 12)]",
         "[0,0,0,0]"},
        // The second call finds the first contamination still lasting.
        {"[Contaminate(1, 12, 12), Contaminate(2, 12, 12)]", "[1,0]"},
    });
    int32_t hits = 0;
    for_each_pending_hit([&](const thit& h) {
        ++hits;
        EXPECT_EQ(h.kind, 20);
        EXPECT_EQ(h.due, 6000);
        EXPECT_EQ(h.attacker, nullptr);
        EXPECT_EQ(h.damage[3], 0);
    });
    EXPECT_EQ(hits, 1);
    free_pending_hits();
    expect_script_cases({{"[ArtContamination(12, 12, 50), ArtContamination(-12, 12, 50)]", "[1,0]"}});
    ASSERT_NE(pending_hits, nullptr);
    EXPECT_EQ(pending_hits->kind, 25);
    EXPECT_EQ(pending_hits->due, 3000);
    EXPECT_EQ(pending_hits->damage, (tdamage{0, 2000, 2000, 0}));
}

TEST_F(EnvironmentMinesTest, RocketsAndExplosions) {
    static std::vector<std::pair<int32_t, int32_t>> effects;
    effects.clear();
    hit_hooks.create_explosion = [](int32_t x, int32_t, int32_t sub, int32_t type, int32_t depth_mode, bool forced) {
        effects.push_back({x, type});
        EXPECT_EQ(sub, 6);
        // The rocket's blast shows under the fog, without depth; the mine's with depth mode 1.
        EXPECT_EQ(forced, type == 7);
        EXPECT_EQ(depth_mode, type == 7 ? 0 : 1);
    };
    expect_script_cases({
        {"[SendXenoriteRocket(12, 12), SendXenoriteRocket(12, -12), MineExplosion(-1, 5, 1)]", "[1,0,0]"},
        {"[MineExplosion(14, 14, 0), MineExplosion(15, 15, 1)]", "[1,1]"},
        {"XenoriteRocket(0, 0, 0, [1, 2])", "[1,2]"},
    }, "XenoriteExplosion(16, 16); XenoriteExplosion(16, -16);");
    hit_hooks = {};
    // The queue, newest first: the mine's charge hit one tick ahead (the script ran at tick 0),
    // then the rocket.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> hits;
    for_each_pending_hit([&](const thit& h) { hits.emplace_back(h.kind, h.due, h.x); });
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], std::make_tuple(13, 1, 15));
    EXPECT_EQ(hits[1], std::make_tuple(24, 125, 12));
    EXPECT_EQ(pending_hits->damage, (tdamage{0, 1000, 1000, 1000}));
    EXPECT_EQ(pending_hits->next->damage, (tdamage{0, 2000, 20000, 17000}));
    EXPECT_EQ(pending_hits->next->attacker, nullptr);
    EXPECT_EQ(effects, (std::vector<std::pair<int32_t, int32_t>>{{16, 7}, {14, 5}, {15, 5}}));
}

TEST_F(EnvironmentMinesTest, ARocketStageHitsEachUnitOnce) {
    const pjednotka near = world.vehicle(20, 20, 0, 1);  // 1
    const pjednotka far = world.vehicle(36, 20, 0, 1);   // 2: beyond ring 3
    expect_script_cases({{"XenoriteRocket(22, 20, 3, 7)", "7"}}, "PrepareXenoriteRocket;");
    EXPECT_EQ(near->hp, 50);
    EXPECT_EQ(far->hp, 1000);
    // Centres anywhere, even at the ends of the coordinates, reach nobody new.
    expect_script_cases({{"[XenoriteRocket(22, 20, 3, 0), XenoriteRocket(-2147483647 - 1, 2147483647, 10, 1),"
                          " XenoriteRocket(22, 20, 2147483647, 2)]",
                          "[0,1,2]"}});
    EXPECT_EQ(near->hp, 50);
    EXPECT_EQ(far->hp, 1000);
}

TEST_F(EnvironmentMinesTest, MovingUnitsOutOfAnArea) {
    make_area(1, 10, 10, 3, 3);
    make_area(2, 20, 20, 2, 1);
    const pjednotka walker = world.person(11, 11, 1);  // 1
    const pjednotka car = world.vehicle(12, 11, 0, 1);  // 2
    world.person(20, 20, 1);                           // 3 and 4 fill area 2
    world.person(21, 20, 1);
    // Into a full area: every unit gives up after its draws and stays.
    expect_script_cases({{"CheckBuildUpArea(1, 2, [])", "0"}});
    EXPECT_EQ(walker->action, 0);
    EXPECT_EQ(car->action, 0);
    make_area(3, 25, 25, 4, 4);
    expect_script_cases({{"[CheckBuildUpArea(1, 3, []), CheckBuildUpArea(1, 9, [])]", "[0,0]"}});
    EXPECT_EQ(walker->action, action_teleport);
    EXPECT_EQ(car->action, action_teleport);
}

}  // namespace
}  // namespace vnta
