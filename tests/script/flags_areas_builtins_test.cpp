// The built-ins of battle flags, scenario areas and map queries, run from scripts in a small
// world: the flag table's slots and ids, the areas' moves and lists, and what the map queries
// read from hexes, marks, fog and units.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/test_world.hpp"
#include "area_script_fixture.hpp"
#include "base/random_streams.hpp"
#include "script/script_runner.hpp"
#include "world/map_marks.hpp"
#include "sim/sync_check.hpp"
#include "world/areas.hpp"
#include "world/battle_flags.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_mask.hpp"
#include "world/map_geometry.hpp"

namespace vnta {
namespace {


class FlagAreaBuiltins : public test::AreaScriptTest {
protected:
    void TearDown() override {
        AreaScriptTest::TearDown();
        battle_flag_hooks = {};
    }
};

TEST_F(FlagAreaBuiltins, FlagTableHoldsThirtyTwoFlags) {
    EXPECT_EQ(run("r := []; for a := 1 to 33 do r := r ^ [SetBattleFlag(1, 5 + a, 12, [])];"),
              "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,0]");
    EXPECT_EQ(battle_flag_count, 32);
    EXPECT_EQ(battle_flags[32].x, 37);
    // A freed slot takes the next flag, with a new id.
    EXPECT_EQ(value("[KillBattleFlag(5), SetBattleFlag(2, 20, 20, [])]"), "[1,33]");
    EXPECT_EQ(battle_flags[32].id, 33);
}

TEST_F(FlagAreaBuiltins, SlotsMoveDownWhileIdsStay) {
    battle_flag_hooks.init_pictures = [](int32_t) {};
    battle_flag_hooks.free_pictures = [](int32_t n) { EXPECT_EQ(n, 1); };
    const std::pair<const char*, const char*> cases[] = {
        {"[SetBattleFlag(1, 10, 10, []), SetBattleFlag(2, 12, 10, []), SetBattleFlag(3, 14, 10, [])]", "[1,2,3]"},
        {"FindBattleFlag(14, 10)", "3"},
        {"KillBattleFlag(1)", "1"},
        {"FindBattleFlag(14, 10)", "2"},
        {"FindBattleFlag(10, 10)", "-1"},
        {"[GetBattleFlagSide(3), GetBattleFlagSide(1), GetBattleFlagSide(0)]", "[3,0,0]"},
        {"KillBattleFlag(1)", "0"},
        {"[ChangeBattleFlagSide(3, 6), GetBattleFlagSide(3), ChangeBattleFlagSide(3, 9), ChangeBattleFlagSide(1, 2)]",
         "[1,6,0,0]"},
        {"[ChangeBattleFlagOptions(2, [[10, 5]]), ChangeBattleFlagOptions(7, [[10, 5]])]", "[1,0]"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
    EXPECT_EQ(battle_flags[1].id, 2);
    EXPECT_EQ(battle_flags[1].range, 5);
    EXPECT_EQ(battle_flags[2].id, 3);
    EXPECT_EQ(battle_flags[2].range, 17);
}

TEST_F(FlagAreaBuiltins, FlagOptionsAndRefusedFlags) {
    static int32_t palettes = 0;
    palettes = 0;
    battle_flag_hooks.prepare_palette = [](int32_t n) {
        EXPECT_EQ(n, 1);
        ++palettes;
    };
    EXPECT_EQ(value("[SetBattleFlag(2, 10, 10, [[20, 150], [10, 4], [1, 0]]), SetBattleFlag(9, 10, 10, []), "
                    "SetBattleFlag(-1, 10, 10, []), SetBattleFlag(1, 0, 30, []), SetBattleFlag(1, 10, 45, [])]"),
              "[1,0,0,0,0]");
    ASSERT_EQ(battle_flag_count, 1);
    const tbattleflag& f = battle_flags[1];
    EXPECT_EQ(f.side, 2);
    EXPECT_EQ(f.height, 100);
    EXPECT_EQ(f.range, 4);
    EXPECT_EQ(f.defend_people, 100);
    EXPECT_EQ(f.defend_vehicles, 71);
    EXPECT_EQ(value("[ChangeBattleFlagOptions(1, [[20, -7]]), ChangeBattleFlagSide(1, 8)]"), "[1,1]");
    EXPECT_EQ(f.height, 0);
    EXPECT_EQ(f.side, 8);
    EXPECT_EQ(palettes, 1);
    // A malformed option is reported and the rest still applies.
    EXPECT_EQ(run("r := ChangeBattleFlagOptions(1, [[20], [10, 9]]);"), "1");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(f.range, 9);
}

TEST_F(FlagAreaBuiltins, MovedAreaKeepsItsShape) {
    make_area(1, 10, 10, {"#..", "#.+", "###"});
    update_area_bounds(1);
    const trect before = areas[1]->bounds;
    // Hexes moved off the map are left out; unknown areas and modes give two empty lists.
    const std::pair<const char*, const char*> cases[] = {
        {"r := AreaToList(1, 0);", "[[10,10,10,11,12],[10,11,12,12,12]]"},
        {"MoveAreaXY(1, 20, 5); r := AreaToList(1, 0);", "[[20,20,20,21,22],[5,6,7,7,7]]"},
        {"MoveAreaXY(1, 19, 37); r := AreaToList(1, 0);", "[[19,19,20,21],[37,38,39,39]]"},
        {"MoveAreaXY(5, 1, 1); MoveAreaXY(0, 1, 1); r := AreaToList(1, 0);", "[[19,19,20,21],[37,38,39,39]]"},
        {"r := [AreaToList(2, 0), AreaToList(0, 0), AreaToList(1, 2), AreaToList(1, -1)];", "[[[],[]],[[],[]],[[],[]],[[],[]]]"},
    };
    for (const auto& [statements, expected] : cases) {
        EXPECT_EQ(run(statements), expected) << statements;
        EXPECT_TRUE(errors.empty()) << statements;
    }
    EXPECT_GT(areas[1]->bounds.top, before.top);
    EXPECT_EQ(areas[1]->bitmap->data, (std::vector<uint8_t>{1, 0, 0, 1, 0, 2, 1, 1, 1}));
}

TEST_F(FlagAreaBuiltins, MarksStrictlyInsideTheAreaBox) {
    make_area(1, 10, 10, {"#####", "####+", "#####", "#####"});
    const std::pair<int32_t, int32_t> marks[] = {
        {10, 11},  // first column, in the bitmap
        {12, 11},  // inside
        {14, 11},  // last column
        {13, 10},  // first row
        {14, 12},  // last column again
        {13, 12},  // inside
        {12, 13},  // last row
        {20, 20},  // outside the box
    };
    for (const auto& [x, y] : marks) ASSERT_TRUE(add_map_mark(x, y, mark_oil, -1));
    EXPECT_TRUE(add_timed_charge_mark(11, 12, 1, mark_timed_charge));  // a charge counts as well
    // The charge went to the front of the marks; the first column and row are left out, and the
    // box hex that is not in the area.
    EXPECT_EQ(value("AreaToList(1, 1)"), "[[11,12,14,13,12],[12,11,12,12,13]]");
    make_area(2, 11, 10, {"###", "##+", "###"});
    ASSERT_TRUE(add_map_mark(13, 11, mark_xenorium, -1));
    EXPECT_EQ(value("AreaToList(2, 1)"), "[[12,13],[11,12]]");
}

TEST_F(FlagAreaBuiltins, AreaDisplayMode) {
    make_area(1, 10, 10, {"##", "+#"});
    const auto display = [] {
        return std::vector<int>{hex_rows[10][10].area_display, hex_rows[10][11].area_display, hex_rows[11][10].area_display,
                                hex_rows[11][11].area_display};
    };
    run("SetAreaMapShow(1, 7);");
    EXPECT_EQ(display(), (std::vector<int>{7, 7, 0, 7}));
    run("SetAreaMapShow(1, 11); SetAreaMapShow(1, -1); SetAreaMapShow(2, 3); SetAreaMapShow(0, 3);");
    EXPECT_EQ(display(), (std::vector<int>{7, 7, 0, 7}));
    EXPECT_EQ(areas[1]->minimap, 7);
    run("SetAreaMapShow(1, 0);");
    EXPECT_EQ(display(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(FlagAreaBuiltins, HexQueries) {
    world.person(10, 10, 1);                                    // 1
    world.building(14, 10, 0, 2, b_depot);                       // 2: covers (14, 10), (15, 10), (14, 11)
    world.person(20, 20, 1, class_soldier, 1, false);           // 3: unplaced
    tenvironment_object tree;
    hex_rows[12][12].env_object = &tree;
    hex_rows[12][13].hex_kind = 4;  // map border
    hex_rows[12][14].hex_kind = 5;  // withdraw zone
    hex_rows[12][15].hex_kind = 3;
    const std::pair<const char*, const char*> cases[] = {
        {"[HexInfo(10, 10), HexInfo(15, 10), HexInfo(12, 12), HexInfo(11, 11), HexInfo(-3, 200)]", "[1,2,-1,0,0]"},
        {"[GetUnitNumber(10, 10), GetUnitNumber(14, 11), GetUnitNumber(12, 12), GetUnitNumber(20, 20), GetUnitNumber(0, 99)]",
         "[1,2,0,0,0]"},
        {"[ValidHex(11, 11), ValidHex(12, 12), ValidHex(13, 12), ValidHex(14, 12), ValidHex(15, 12)]", "[2,2,1,1,2]"},
        {"[ValidHex(5, 10), ValidHex(4, 10), ValidHex(44, 10), ValidHex(45, 10), ValidHex(20, 40)]", "[2,0,2,0,0]"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
    hex_rows[12][12].env_object = nullptr;
}

TEST_F(FlagAreaBuiltins, CratesThatHaveAppeared) {
    make_area(1, 10, 10, {"####", "####", "+###"});
    world.crate(13, 12);                      // row 12
    world.crate(11, 10);                      // row 10
    world.crate(12, 12)->arrival_tick = 1;   // not yet down at tick 0
    world.crate(12, 11)->arrival_tick = 0;
    world.crate(10, 12);                      // in the box, not in the area
    world.crate(20, 20);                      // outside
    world.person(10, 11, 1);                  // not a crate
    EXPECT_EQ(value("GetListOfCratesInArea(1)"), "[11,10,12,11,13,12]");
    EXPECT_EQ(value("[GetListOfCratesInArea(2), GetListOfCratesInArea(-1)]"), "[[],[]]");
}

TEST_F(FlagAreaBuiltins, SeenAndGreyHexesOfAnArea) {
    make_area(1, 10, 10, {"###", "#+#"});
    for (int32_t x = 10; x <= 12; ++x)
        for (int32_t y = 10; y <= 11; ++y) hex_rows[y][x].fog = 4 | 0x80;  // black
    hex_rows[10][11].fog = 2;         // grey
    hex_rows[11][10].fog = 1;         // open
    hex_sight_count(12, 10, 3) = 1;  // side 3 sees a black hex
    hex_sight_count(12, 11, 3) = -5;
    hex_sight_count(11, 11, 3) = 9;  // not in the area
    const std::pair<const char*, const char*> cases[] = {
        {"SeeGreyArea(3, 1)", "3"},
        {"SeeGreyArea(2, 1)", "2"},
        {"SeeGreyArea(9, 1)", "2"},
        {"SeeGreyArea(-1, 1)", "2"},
        {"SeeGreyArea(3, 2)", "0"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
}

TEST_F(FlagAreaBuiltins, NearestPoint) {
    const std::pair<const char*, const char*> cases[] = {
        {"FindNearestPoint([1, 1, 5, 5, 9, 2], 6, 6)", "[5,5]"},
        {"FindNearestPoint([4, 5, 6, 5], 5, 5)", "[4,5]"},  // the first of equals
        {"FindNearestPoint([10, 10, 5], 5, 5)", "[10,10]"},  // the odd last number is ignored
        {"FindNearestPoint([7], 1, 1)", "[]"},
        {"FindNearestPoint([], 1, 1)", "[]"},
        {"FindNearestPoint(3, 1, 1)", "[]"},
        {"FindNearestPoint([-2000000000, 0, 2000000000, 0], 0, 0)", "[-2000000000,0]"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
}

TEST_F(FlagAreaBuiltins, UnitsNearAUnit) {
    world.person(10, 10, 1);                               // 1
    world.person(12, 10, 2);                               // 2: 2 away
    world.person(13, 10, 1);                               // 3: 3 away
    const pjednotka car = world.vehicle(11, 11, 0, 2);     // 4: 1 away
    world.driver_for(car);                                 // 5: inside, at the car's hex
    world.person(11, 10, 1, class_soldier, 1, false);     // 6: unplaced
    const pjednotka hall = world.building(20, 10, 0, 1, b_barracks);  // 7
    world.occupant_for(hall);                              // 8: inside the hall
    world.person(22, 10, 1);                               // 9: 2 from the hall
    const std::pair<const char*, const char*> cases[] = {
        {"GetUnitsNearUnit([], 1, 2)", "[2,4]"},
        {"GetUnitsNearUnit([], 1, 3)", "[2,3,4]"},
        {"GetUnitsNearUnit([f_side, 1], 1, 3)", "[3]"},
        {"GetUnitsNearUnit([], 1, 0)", "[]"},
        {"GetUnitsNearUnit([], 5, 1)", "[1,4]"},   // a driver measures from his vehicle
        {"GetUnitsNearUnit([], 8, 2)", "[7,9]"},   // an occupant from his building
        {"GetUnitsNearUnit([], 6, 30)", "[1,2,3,4,7,9]"},
        {"GetUnitsNearUnit([], 99, 30)", "[]"},
        {"GetUnitsNearUnit([], 0, 30)", "[]"},
        {"GetUnitsNearUnit([], 1, -1)", "[]"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
}

}  // namespace
}  // namespace vnta
