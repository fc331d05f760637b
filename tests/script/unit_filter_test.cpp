// The unit filter language: combinators, negation, parameter counts, the error reports and the
// conditions, on units of a small world.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../support/script_lists.hpp"
#include "../support/test_world.hpp"
#include "zuve/script_records.hpp"
#include "script/unit_filter.hpp"
#include "world/areas.hpp"

namespace vnta {
namespace {

// Checks unit filters from filter text to verdict: each case is parsed into a list value, handed
// to unit_matches_filter or to one of the area and table walkers, and compared with the expected
// answer. Runtime errors go through a global hook into a vector of the fixture, so a test can
// demand an exact report or silence. Areas and the hook are global state, which is why TearDown
// resets both after each test. The units come from a small world owned by the fixture, and many
// expectations depend on the order in which a test creates them.
class UnitFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda keeps a pointer to this fixture, so the hook must not outlive the test;
        // TearDown clears it for that reason.
        runtime_error_hook = [this](const std::string& text) { errors.push_back(text); };
    }
    void TearDown() override {
        runtime_error_hook = nullptr;
        delete_all_areas();
    }

    // Parses the text, evaluates the unit against the first item of the list and releases the
    // list. The verdict is stored before finalize_var because the filter walks the items that the
    // list owns. For "[]" the filter holds for the unit.
    bool matches(const tclovek& u, std::string_view filter) {
        tzuvevalue list;
        clear_var(list);
        test::ListParser(filter).parse(list);
        const bool result = unit_matches_filter(u, list.payload.first);
        finalize_var(list);
        return result;
    }

    // Area 1: the rectangle of columns 8..12 and rows 8..12, hexes set where `inside` says.
    static void make_area() {
        auto area = std::make_unique<tarea>();
        area->name = "zone";
        area->bitmap = std::make_unique<thexmask>();
        area->bitmap->left = 8;
        area->bitmap->top = 8;
        area->bitmap->width = 5;
        area->bitmap->height = 5;
        // One byte per hex, row by row: (x, y) is at (y - 8) * 5 + (x - 8), so (10, 10) is byte
        // 12. The size has to stay width times height.
        area->bitmap->data.assign(25, 1);
        area->bitmap->data[0] = 2;  // (8, 8): a byte without the low bit is outside
        // Only number 1 exists afterwards; the tests use 0, 2 and -1 as areas that are not there.
        areas[1] = std::move(area);
        area_count = 1;
    }

    test::TestWorld world;
    std::vector<std::string> errors;
};

// Wraps the short reason in the full text of the report. The comparison is exact, including the
// two spaces before "Result".
std::string filter_error(std::string_view text) {
    return "Runtime error at 0: Filter error: " + std::string(text) + "  Result set to false!";
}

TEST_F(UnitFilterTest, GrammarAndErrors) {
    const pjednotka side1 = world.person(3, 3, 1);
    const pjednotka side2 = world.person(5, 3, 2);
    const pjednotka vehicle = world.vehicle(7, 7, 0, 1);
    struct Case {
        const char* filter;
        pjednotka unit;
        bool expected;
        const char* error;  // nullptr: no report
    };
    // 1 is "and", 2 is "or" and 3 negates the item after it; a list that starts with a list is an
    // "and" as well. An empty "and" holds and an empty "or" does not. In "[2, [22, 2], 3, [22,
    // 3]]" a side 1 unit fails the first item, then passes because it is not of side 3. A class
    // test on a vehicle is simply false, while a wrong number of parameters is false with a
    // report.
    const Case cases[] = {
        {"[]", side2, true, nullptr},
        {"[1]", side2, true, nullptr},
        {"[2]", side1, false, nullptr},
        {"[22, 1]", side1, true, nullptr},
        {"[3, [22, 1]]", side1, false, nullptr},
        {"[3, [22, 1]]", side2, true, nullptr},
        {"[3, 3, [22, 1]]", side1, true, nullptr},
        {"[[22, 1], [21, 1]]", side1, true, nullptr},
        {"[[22, 1], [21, 2]]", side1, false, nullptr},
        {"[2, [22, 2], [22, 1]]", side1, true, nullptr},
        {"[2, [22, 2], 3, [22, 3]]", side1, true, nullptr},
        {"[22, 1, 2]", side1, false, "too many parameters in f_side"},
        {"[22]", side1, false, "parameters missing in f_side"},
        {"[25]", side1, false, "parameters missing in f_class"},
        {"[25, 1, 2]", side1, false, "too many parameters in f_class"},
        {"[25, 1]", vehicle, false, nullptr},
        {"[92, 1]", side1, false, "parameters missing in f_distxy"},
        {"[61, 7, 8]", vehicle, false, "too many parameters in f_linked"},
        // The first item decides for side 2 before the malformed second one is reached.
        {"[1, [22, 1], 5]", side1, false, "list or 'not' expected"},
        {"[1, [22, 1], 5]", side2, false, nullptr},
        // f_or stops at the first item that holds.
        {"[2, [22, 1], 5]", side1, true, nullptr},
        {"[2, [22, 1], 5]", side2, false, "list or 'not' expected"},
        {"[1, 3]", side1, false, "list or 'not' expected"},
        {"[[22, 1], 3]", side1, false, "list or 'not' expected"},
        // Unknown keywords are false without a report.
        {"[99, 1]", side1, false, nullptr},
        {"[0]", side1, false, nullptr},
        {"[3, [99]]", side1, true, nullptr},
    };
    for (const Case& c : cases) {
        // The vector is shared by all cases, and each case counts its own reports, so leftovers
        // would spoil the next one.
        errors.clear();
        EXPECT_EQ(matches(*c.unit, c.filter), c.expected) << c.filter << " unit " << c.unit->id;
        if (c.error) {
            // ASSERT rather than EXPECT: errors[0] on the next line needs an element, and a
            // failure here leaves the test at once.
            ASSERT_EQ(errors.size(), 1u) << c.filter;
            EXPECT_EQ(errors[0], filter_error(c.error)) << c.filter;
        } else {
            EXPECT_TRUE(errors.empty()) << c.filter << ": " << (errors.empty() ? "" : errors[0]);
        }
    }
}

// The brackets wrap a condition that is true for this side 1 person, so a false result can only
// come from the depth limit. There is one report for the whole filter, not one per level. The
// exact limit is not pinned, only that 1000 levels exceed it.
TEST_F(UnitFilterTest, DeepNestingIsReportedNotFollowed) {
    const pjednotka p = world.person(3, 3, 1);
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "[";
    deep += "22, 1";
    for (int i = 0; i < 1000; ++i) deep += "]";
    EXPECT_FALSE(matches(*p, deep));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], filter_error("nesting too deep"));
}

TEST_F(UnitFilterTest, Conditions) {
    const pjednotka soldier = world.person(3, 3, 1);
    // Skills are numbered from 1, and element 0 is not one of them: skill 1 is 3, skill 2 is 1,
    // skill 3 is 2 and skill 4 is 4. Filters 28 and 29 ask for at least and at most a level, and
    // numbers 0 and 5 fail even for a minimum of 0.
    soldier->skills = {0, 3, 1, 2, 4};
    soldier->sex = 2;
    soldier->hp = 600;
    soldier->seen_by[4] = 1;
    const pjednotka dying = world.person(20, 20, 2);
    dying->hp = 100;
    const pjednotka vehicle = world.vehicle(15, 15, 0, 1, {.chassis = 2, .engine = 2, .control = 1, .weapon = 5});
    const pjednotka remote = world.vehicle(25, 25, 0, 1, {.control = control_remote});
    const pjednotka operator_ = world.person(27, 25, 1);
    remote->remote_driver = operator_;
    const pjednotka building = world.building(30, 5, 0, 1, 4);
    // Filter 35 finds this weapon on the building, whereas 34, which matches the vehicle's weapon,
    // stays false for it.
    building->turret_weapon = 7;
    const pjednotka driven = world.vehicle(15, 30, 0, 2);
    const pjednotka driver = world.driver_for(driven);
    const pjednotka occupant = world.occupant_for(building);
    // The last argument keeps the person off the map. He is then neither fit, dying nor placed for
    // the filters, and is not near (1, 1) although those are his coordinates.
    const pjednotka unplaced = world.person(1, 1, 1, class_soldier, 1, false);
    // The first index is the side named in the filter, the second the unit's own: "[81, 3]" on the
    // side 1 soldier meets the entry [3][1].
    side_attitudes[3][1] = att_enemy;
    side_attitudes[5][1] = att_neutral;
    side_attitudes[6][1] = att_friend;
    const std::string op = std::to_string(operator_->id);
    const std::string sid = std::to_string(soldier->id);
    struct Case {
        pjednotka unit;
        // An owning string, since some filters are joined from unit numbers at run time and a
        // plain pointer would dangle.
        std::string filter;
        bool expected;
    };
    // Distances include their limit: from (3, 3) to (5, 3) is 2 and passes a limit of 2, while (6,
    // 3) is 3 away and fails. Sides, units and skills that do not exist give false.
    const Case cases[] = {
        {soldier, "[21, 1]", true},
        {vehicle, "[21, 2]", true},
        {building, "[21, 3]", true},
        {soldier, "[23, 1]", true},
        {soldier, "[24, 600]", true},
        {soldier, "[24, 601]", false},
        {soldier, "[26, 2]", true},
        {soldier, "[28, 1, 3]", true},
        {soldier, "[28, 4, 5]", false},
        {soldier, "[29, 2, 1]", true},
        {soldier, "[29, 4, 3]", false},
        {soldier, "[28, 0, 0]", false},
        {soldier, "[28, 5, 0]", false},
        {vehicle, "[28, 1, 0]", false},
        {building, "[30, 4]", true},
        {building, "[30, 5]", false},
        {vehicle, "[30, 4]", false},
        {vehicle, "[31, 2]", true},
        {vehicle, "[32, 2]", true},
        {vehicle, "[33, 1]", true},
        {vehicle, "[34, 5]", true},
        {building, "[34, 7]", false},
        {building, "[35, 7]", true},
        {soldier, "[50]", true},
        {dying, "[50]", false},
        {dying, "[51]", true},
        {unplaced, "[51]", false},
        {unplaced, "[52]", false},
        {soldier, "[52]", true},
        {occupant, "[54]", true},
        {occupant, "[55]", false},
        {driver, "[55]", true},
        {driver, "[56]", false},
        {soldier, "[56]", true},
        {vehicle, "[58]", true},
        {driven, "[58]", false},
        {driven, "[59]", true},
        {building, "[59]", true},
        {vehicle, "[59]", false},
        {remote, "[61]", true},
        {remote, "[61, " + op + "]", true},
        {remote, "[61, " + sid + "]", false},
        {vehicle, "[61]", false},
        {soldier, "[81, 3]", true},
        {soldier, "[82, 6]", true},
        {soldier, "[83, 5]", true},
        {soldier, "[81, 9]", false},
        {soldier, "[83, -1]", false},
        {soldier, "[101, 4]", true},
        {soldier, "[101, 3]", false},
        {soldier, "[101, 9]", false},
        {soldier, "[92, 5, 3, 2]", true},
        {soldier, "[92, 6, 3, 2]", false},
        {unplaced, "[92, 1, 1, 5]", false},
        {soldier, "[91, " + sid + ", 0]", true},
        {soldier, "[91, 2001, 100]", false},
        {soldier, "[91, 0, 100]", false},
        // A person inside counts at the building's hex.
        {occupant, "[92, 30, 5, 0]", true},
    };
    for (const Case& c : cases) EXPECT_EQ(matches(*c.unit, c.filter), c.expected) << c.filter << " unit " << c.unit->id;
    // Checked once for the whole table: out-of-range arguments are answered with false and not
    // reported.
    EXPECT_TRUE(errors.empty());
}

TEST_F(UnitFilterTest, AreasCountPersonsAtTheirContainer) {
    make_area();
    const pjednotka in_area = world.person(10, 10, 1);
    const pjednotka low_bit_clear = world.person(8, 8, 1);
    const pjednotka outside = world.person(13, 10, 1);
    const pjednotka building = world.building(9, 11, 0, 1, 4);
    const pjednotka occupant = world.occupant_for(building);
    const pjednotka far_building = world.building(20, 20, 0, 1, 4);
    const pjednotka far_occupant = world.occupant_for(far_building);
    // The hex (10, 9) belongs to the area, so only the missing placement makes this case false.
    const pjednotka unplaced = world.person(10, 9, 1, class_soldier, 1, false);
    struct Case {
        pjednotka unit;
        int32_t area;
        bool expected;
    };
    const Case cases[] = {
        {in_area, 1, true},   {low_bit_clear, 1, false}, {outside, 1, false},  {occupant, 1, true},
        {far_occupant, 1, false}, {unplaced, 1, false},  {in_area, 0, false},  {in_area, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unit_in_area(c.unit->id, c.area), c.expected) << c.unit->id << " area " << c.area;
        const std::string a = std::to_string(c.area);
        EXPECT_EQ(matches(*c.unit, "[95, " + a + "]"), c.expected) << c.unit->id;
        // 96 is the exact opposite of 95, so it also holds for unplaced units and for areas that
        // do not exist.
        EXPECT_EQ(matches(*c.unit, "[96, " + a + "]"), !c.expected) << c.unit->id;
    }
    EXPECT_FALSE(unit_in_area(0, 1));
    EXPECT_FALSE(unit_in_area(2001, 1));
    EXPECT_FALSE(unit_in_area(-1, 1));
}

// The units of an area come in map order, each once at its own hex; the whole table in number
// order, placed units only.
TEST_F(UnitFilterTest, FilteredUnitsOfTheAreaAndOfTheTable) {
    make_area();
    const pjednotka low = world.person(11, 12, 1);                      // 1: row 12
    const pjednotka high = world.person(12, 9, 2);                      // 2: row 9
    const pjednotka building = world.building(9, 10, 0, 1, 4);          // 3: covers (9, 10), (10, 10), (9, 11)
    world.occupant_for(building);                                       // 4: inside, not on the map
    world.person(8, 8, 1);                                              // 5: low bit clear
    world.person(20, 20, 1);                                            // 6: outside the area
    world.person(10, 12, 1, class_soldier, 1, false);                   // 7: not placed
    // Gathers unit numbers in the order of the callbacks, which is what the expectations compare.
    // Area 0 is a marker of this helper for the walk over the whole table.
    const auto collect = [](int32_t area, std::string_view filter) {
        tzuvevalue list;
        clear_var(list);
        test::ListParser(filter).parse(list);
        std::vector<int32_t> ids;
        const auto add = [&ids](pjednotka u) { ids.push_back(u->id); };
        if (area == 0)
            filter_all_units(list.payload.first, add);
        else
            filter_units_in_area(area, list.payload.first, add);
        finalize_var(list);
        return ids;
    };
    // Rows decide first: unit 2 in row 9, the building in row 10, unit 1 in row 12. The building
    // covers three hexes of the area but is listed once.
    EXPECT_EQ(collect(1, "[]"), (std::vector<int32_t>{high->id, building->id, low->id}));
    EXPECT_EQ(collect(1, "[22, 1]"), (std::vector<int32_t>{building->id, low->id}));
    EXPECT_TRUE(collect(2, "[]").empty());
    EXPECT_TRUE(collect(-1, "[]").empty());
    // Units 5 and 6 appear because the area plays no part here; 2 is of the other side, and 4 and
    // 7 are not placed.
    EXPECT_EQ(collect(0, "[22, 1]"), (std::vector<int32_t>{1, 3, 5, 6}));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace vnta
