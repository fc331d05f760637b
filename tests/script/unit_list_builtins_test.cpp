// The built-ins that list units through a filter, find the nearest unit of a list and sort a list
// by a list of keys, run from scripts: the order of their results is what scripts rely on.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../support/test_world.hpp"
#include "script/script_runner.hpp"
#include "world/areas.hpp"
#include "world/hex_mask.hpp"

namespace vnta {
namespace {

using test::TestWorld;

class UnitListBuiltins : public ::testing::Test {
protected:
    void TearDown() override { delete_all_areas(); }

    // Area 1: columns 4..12, rows 2..8; the hex (5, 8) is in the box but not in the area.
    static void make_area() {
        auto area = std::make_unique<tarea>();
        area->bitmap = std::make_unique<thexmask>(thexmask{4, 2, 9, 7, std::vector<uint8_t>(63, 1)});
        area->bitmap->data[6 * 9 + 1] = 2;
        areas[1] = std::move(area);
        area_count = 1;
    }

    // The value of `expression` in a script run.
    std::string value(const std::string& expression) {
        ScriptRunner runner;
        runner.load("var r;\nstarting\nbegin\nr := " + expression + ";\nend;\n");
        runner.run_ticks(1);
        EXPECT_TRUE(runner.errors().empty()) << expression;
        return runner.text("r");
    }

    TestWorld world;
};

TEST_F(UnitListBuiltins, FilteringAllUnitsAnAreaAndAList) {
    make_area();
    world.person(10, 5, 1);                                  // 1: row 5
    world.person(6, 5, 2);                                   // 2: row 5, left of 1
    world.person(30, 30, 1);                                 // 3: outside the area
    const pjednotka hall = world.building(8, 2, 0, 1, b_barracks);  // 4: covers (8..9, 2..3)
    world.occupant_for(hall)->placed = 1;                   // 5: inside, not on the hex map
    world.person(20, 20, 1, class_soldier, 1, false);       // 6: unplaced
    world.person(11, 3, 2);                                  // 7: row 3
    world.building(12, 7, 0, 1, b_armoury);                 // 8: covers (12..13, 7..8), (13, 7) outside
    world.person(5, 8, 1);                                   // 9: box hex without the area bit
    world.building(3, 4, 0, 1, b_depot);                    // 10: its own hex is left of the area
    const std::pair<const char*, const char*> cases[] = {
        {"FilterAllUnits([])", "[1,2,3,4,5,7,8,9,10]"},
        {"FilterAllUnits([f_side, 2])", "[2,7]"},
        {"FilterUnitsInArea(1, [])", "[4,7,2,1,8]"},
        {"FilterUnitsInArea(1, [f_side, 2])", "[7,2]"},
        {"FilterUnitsInArea(0, [])", "[]"},
        {"FilterUnitsInArea(2, [])", "[]"},
        {"FilterUnitsExceptArea(1, [])", "[3,9,10]"},
        {"FilterUnitsExceptArea(2, [])", "[]"},
        {"UnitFilter([6, 9999, 3, 0, 6], [])", "[6,3,6]"},
        {"UnitFilter([1, 2, 7], [f_side, 2])", "[2,7]"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
}

TEST_F(UnitListBuiltins, NearestUnits) {
    world.person(10, 10, 1);                                   // 1
    world.person(14, 10, 1);                                   // 2: 4 from (10, 10)
    world.person(6, 10, 1);                                    // 3: 4 from (10, 10)
    const pjednotka car = world.vehicle(11, 10, 0, 1);         // 4: 1 from unit 1
    world.driver_for(car)->placed = 1;                         // 5: inside unit 4
    world.person(12, 10, 1, class_soldier, 1, false);          // 6: unplaced
    const std::pair<const char*, const char*> cases[] = {
        {"NearestUnitToXY([2, 3], 10, 10)", "2"},
        {"NearestUnitToXY([3, 2], 10, 10)", "3"},
        {"NearestUnitToXY([5, 6, 2], 11, 10)", "2"},  // inside and unplaced units do not count
        {"NearestUnitToXY([6, 0], 11, 10)", "0"},
        {"NearestUnitToUnit([2, 5, 4], 1)", "4"},
        {"NearestUnitToUnit([1, 2], 1)", "1"},
        {"NearestUnitToUnit([2], 5)", "0"},
        {"NearestUnitToUnit([2], 6)", "0"},
        {"AllNearestUnitToUnit([2, 5, 4], 1)", "5"},  // at its vehicle's hex, listed first
        {"AllNearestUnitToUnit([2, 6], 1)", "2"},
        {"AllNearestUnitToUnit([2], 5)", "0"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
}

TEST_F(UnitListBuiltins, SortingByKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"SortListByListDesc([10, 20, 30], [1, 5, 5])", "[20,30,10]"},
        {"SortListByListAsc([10, 20, 30], [1, 5])", "[10,20]"},
        {"SortListByListAsc([1, 2, 3, 4, 5], [3, -1, 3, 2, -1])", "[2,5,4,1,3]"},
        {"SortListByListAsc(['a', [7, 8], 'c'], [2, 1, 0])", "[c,[7,8],a]"},
        {"SortListByListAsc(7, 3)", "[7]"},
        {"SortListByListAsc([], [1, 2])", "0"},
        {"SortListByListDesc([1, 2], [])", "0"},
        {"BestFromListByList([7, 8], [2, 2])", "7"},
        {"BestFromListByList([7, 8, 9], [1, 4, 3])", "8"},
        {"WorstFromListByList([1, 2], [])", "0"},
        {"WorstFromListByList([4, 5, 6], [3, 1, 1])", "5"},
        {"WorstFromListByList([[1, 2], 5], [0, 9])", "[1,2]"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(value(expression), expected) << expression;
}

}  // namespace
}  // namespace vnta
