// The command icon table and its groups, the interface categories and the reader of the icons'
// layout.
#include "screen/command_icons.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/error.hpp"
#include "support/test_world.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

// Checks the fixed tables of command icons and icon groups, the lookups over them, and the layout
// parser that writes places into the same icon table. The lookups return a row index, or -1 when
// nothing matches, so a test goes from a code or name to a row and then to the icon. A code is not
// a row number, and this helper turns a name into a code, passing -1 on for an unknown name. The
// layout tests change the shared table, and each parse clears the places set by the one before.
int32_t code_of(std::string_view name) {
    const int32_t row = find_icon_by_name(name);
    return row < 0 ? -1 : icon_table[static_cast<size_t>(row)].code;
}

TEST(CommandIcons, TheTableHoldsEveryCodeOnceInButtonOrder) {
    // An ASSERT, because the checks below index rows up to 238 directly.
    ASSERT_EQ(icon_table.size(), 239u);
    std::set<int32_t> codes;
    for (const ticondef& icon : icon_table) codes.insert(icon.code);
    // 239 rows with 239 distinct codes, the smallest 0 and the largest 238, leave no gap: every
    // code occurs exactly once.
    EXPECT_EQ(codes.size(), 239u);
    EXPECT_EQ(*codes.begin(), 0);
    EXPECT_EQ(*codes.rbegin(), 238);
    // Rows in the panel's order, not the codes' order.
    const std::vector<std::pair<size_t, std::string_view>> rows = {
        {0, "Move"},        {7, "Free"},          {37, "RepairBuilding"},  {39, "ExitVehicle"},
        {46, "IconGroupCancel"}, {73, "RebuildToTurret"}, {74, "LR_SolPow"}, {145, "LR_Bio3"},
        {146, "CP_Soldier"}, {158, "FE_Track"},   {168, "LabWeapon"},      {174, "Transport"},
        {237, ""},           {238, ""}};
    for (const auto& [row, name] : rows) EXPECT_EQ(icon_table[row].name, name) << row;
    // The last two rows have no name, and their codes fall in the middle of the range, so new code
    // must look rows up and not use a code as an index.
    EXPECT_EQ(icon_table[237].code, 74);
    EXPECT_EQ(icon_table[238].code, 147);
    // Hints and the groups the sub-menu icons open.
    const ticondef& transport = icon_table[static_cast<size_t>(find_icon(196))];
    EXPECT_EQ(transport.hint, 57);
    EXPECT_EQ(transport.group, 52);
    EXPECT_EQ(icon_table[static_cast<size_t>(find_icon(15))].hint, 0);  // NormalGrenades
    EXPECT_EQ(icon_table[static_cast<size_t>(find_icon(233))].hint, 297);  // UseArtefact15
    EXPECT_EQ(icon_table[static_cast<size_t>(find_icon(233))].name, "UseArtefact15");
    EXPECT_EQ(find_icon(239), -1);
}

TEST(CommandIcons, ResearchRowsAndTechIconsAreInverse) {
    int32_t research = 0;
    for (const ticondef& icon : icon_table) {
        // Technology 0 means the icon researches nothing, and such an icon must not have a short
        // name either.
        if (icon.technology == 0) {
            EXPECT_EQ(icon.short_name, 0) << icon.name;
            continue;
        }
        ++research;
        EXPECT_GE(icon.code, 75);
        EXPECT_LE(icon.code, 146);
        EXPECT_EQ(icon.name.substr(0, 3), "LR_");
        // The short name's text directly follows the hint's text. Icon 75 has hint 105, so its
        // short name is text 106.
        EXPECT_EQ(icon.short_name, icon.hint + 1);
        EXPECT_EQ(technology_icon(icon.technology), icon.code);
        EXPECT_EQ(icon_technology(icon.code), icon.technology);
    }
    // Codes 75 to 146 are 72 values, so 72 distinct research icons fill the range completely.
    // Technologies run from 1 to 72, and the values just outside, 0 and 73, give 0.
    EXPECT_EQ(research, 72);
    EXPECT_EQ(technology_icon(0), 0);
    EXPECT_EQ(technology_icon(73), 0);
    const ticondef& sol_pow = icon_table[static_cast<size_t>(find_icon(75))];
    EXPECT_EQ(sol_pow.technology, 35);
    EXPECT_EQ(sol_pow.hint, 105);
    EXPECT_EQ(icon_technology(104), 72);  // LR_SibImpl
}

TEST(CommandIcons, NamesIgnoreCaseAndFindTheFirstRow) {
    EXPECT_EQ(code_of("attack"), 5);
    EXPECT_EQ(code_of("Infect"), 34);
    EXPECT_EQ(code_of("INFECT"), 34);
    EXPECT_EQ(code_of("Nothing"), -1);
    EXPECT_EQ(code_of(""), 74);  // the first row without a name
}

TEST(CommandIcons, GroupsFormOneTreeUnderTheRoot) {
    ASSERT_EQ(icon_groups.size(), 68u);
    std::set<int32_t> codes;
    for (const ticongroup& g : icon_groups) codes.insert(g.code);
    EXPECT_EQ(codes.size(), 68u);
    for (const ticongroup& g : icon_groups) {
        // Every parent must itself be a group in the table, or a walk up the tree would end at a
        // missing row.
        EXPECT_GE(find_icon_group(g.parent), 0) << g.name;
        // A group counts as being within itself, with the root as the one exception.
        EXPECT_TRUE(group_is_within(g.code, g.code) || g.code == icon_group_root) << g.name;
    }
    const std::vector<std::pair<int32_t, int32_t>> parents = {
        {0, 69}, {2, 1}, {11, 1}, {9, 69}, {13, 12}, {15, 14}, {17, 16}, {19, 18}, {20, 18},
        {22, 21}, {27, 25}, {29, 28}, {31, 28}, {35, 69}, {40, 69}, {36, 10}, {41, 37}, {50, 37},
        {51, 69}, {66, 69}, {65, 69}};
    for (const auto& [group, parent] : parents)
        EXPECT_EQ(icon_groups[static_cast<size_t>(find_icon_group(group))].parent, parent) << group;
    // The walk climbs over several levels: 15 has parent 14 and still lies within 10. It stops
    // short of the root, so nothing is reported as within 69, and an unknown group is not even
    // within itself.
    EXPECT_TRUE(group_is_within(15, 10));
    EXPECT_TRUE(group_is_within(50, 10));
    EXPECT_FALSE(group_is_within(15, 12));
    EXPECT_FALSE(group_is_within(15, 69));
    EXPECT_FALSE(group_is_within(99, 99));
    EXPECT_EQ(find_icon_group(99), -1);
}

TEST(CommandIcons, GroupIconSetsTakeOnlyTheFirstGroupsOwnIcons) {
    const ticonset factory = group_icon_set(15);
    for (int32_t code : {45, 47, 42, 148, 159, 219, 233}) EXPECT_TRUE(factory.has(code)) << code;
    // A group does not inherit its parent's icons: 14 has icon 43 and its child 15 does not, just
    // as 12 has it and its child 13 does not.
    EXPECT_FALSE(factory.has(43));  // UpgradeBuilding belongs to the Workshop alone
    EXPECT_TRUE(group_icon_set(14).has(43));
    EXPECT_FALSE(group_icon_set(13).has(43));  // Warehouse
    EXPECT_TRUE(group_icon_set(12).has(43));
    EXPECT_TRUE(group_icon_set(13).has(181));  // the Depot's TransportStop
    EXPECT_FALSE(group_icon_set(17).has(44));  // Barracks
    EXPECT_TRUE(group_icon_set(17).has(22));
    EXPECT_TRUE(group_icon_set(6).has(34));   // the Scientist's Infect is code 34
    EXPECT_FALSE(group_icon_set(6).has(199));
    // The root has no icons of its own, and an unknown group gives an empty set instead of an
    // error.
    EXPECT_TRUE(group_icon_set(69).empty());
    EXPECT_TRUE(group_icon_set(99).empty());
}

TEST(CommandIcons, OptionFlagsNameTheTopGroup) {
    // The upper 16 bits hold the group's ancestor directly below the root, the lower bits hold its
    // options. Group 2 has parent 1, so it gives 65536 + 1 = 65537. Group 9 hangs directly under
    // the root and names itself.
    EXPECT_EQ(group_option_flags(2), 1 * 65536 + 0x1);
    EXPECT_EQ(group_option_flags(6), 1 * 65536 + 0x402);
    EXPECT_EQ(group_option_flags(9), 9 * 65536 + 0x810);
    EXPECT_EQ(group_option_flags(15), 10 * 65536);
    EXPECT_EQ(group_option_flags(69), 0);
    EXPECT_EQ(group_option_flags(99), 0);
}

TEST(CommandIcons, StateSetters) {
    TIconState s;
    // The flag is set beforehand to show that the plain setter clears it.
    s.checked = 1;
    set_icon_state(true, s);
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.checked, 0);
    set_icon_state_checked(false, 1, s);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.checked, 1);
    // Both conditions must hold for state 1. This setter leaves the checked flag alone, so the 1
    // set by the checked setter is still there at the end.
    set_icon_state_both(true, false, s);
    EXPECT_EQ(s.state, 0);
    set_icon_state_both(true, true, s);
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.checked, 1);
}

TEST(CommandIcons, BuildingKindsOfThePlacingIcons) {
    const std::vector<std::pair<int32_t, int32_t>> kinds = {
        {57, 0}, {58, 2}, {61, 36}, {62, 34}, {63, 27}, {64, 26}, {66, 29}, {70, 33}, {71, 37},
        {160, 10}, {165, 15}, {166, 16}, {175, 25}};
    for (const auto& [icon, kind] : kinds) EXPECT_EQ(icon_building_kind(icon, true), kind) << icon;
    // Kind 0 is a real building kind (icon 57), so "no building" is reported as -1. With true as
    // the second argument the same icon raises an exception instead.
    EXPECT_EQ(icon_building_kind(2, false), -1);
    try {
        icon_building_kind(2, true);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Icon IT_Move is not building");
    }
}

TEST(CommandIcons, InterfaceCategories) {
    struct Row {
        bool vehicle, person, building;
        int32_t kind, key, category;
    };
    // The flags are tried in the order shown by the rows: a vehicle wins over everything else, a
    // person is decided by the key, a building by the kind. With no flag set the result is 0,
    // whatever kind and key say.
    const std::vector<Row> rows = {
        {true, true, true, 0, 0, 9},   {false, true, false, 0, 1, 2},  {false, true, false, 0, 16, 8},
        {false, true, false, 0, 11, 11}, {false, true, false, 0, 7, 1}, {false, false, true, 0, 0, 12},
        {false, false, true, 8, 0, 20}, {false, false, true, 12, 0, 0}, {false, false, true, 16, 0, 41},
        {false, false, true, 25, 0, 50}, {false, false, true, 26, 0, 23}, {false, false, true, 36, 0, 32},
        {false, false, true, 39, 0, 38}, {false, false, false, 3, 3, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(ui_category_for(r.vehicle, r.person, r.building, r.kind, r.key), r.category)
            << r.kind << " " << r.key;

    test::TestWorld world;
    // Class 16 has class type 6 in the test world: the unit's category follows the class type.
    const pjednotka person = world.person(5, 5, 1, 16);
    EXPECT_EQ(ui_category_for(false, true, false, 0, 16), 8);
    // The same number 16 gives 8 when passed directly as a key, but the unit's class is first
    // turned into its type 6, and that falls back to the general person category 1.
    EXPECT_EQ(unit_ui_category(person), 1);  // class type 6 is no person key of its own
    EXPECT_EQ(unit_ui_category(world.vehicle(8, 8, 0, 1)), 9);
    EXPECT_EQ(unit_ui_category(world.building(12, 12, 0, 1, b_factory)), 15);
    EXPECT_EQ(unit_ui_category(nullptr), 0);
}

TEST(CommandIcons, LayoutLinesPlaceIcons) {
    // A line holds the cell, the part of the cell, the picture and the name. Cells are 36 wide,
    // three to a row, counted from 1. Part 0 is the whole cell, 1 its left half, 2 its right half.
    // For "5 1 2 Move", 5 - 1 = 4 is row 1, column 1, so left and top are both 36 and the width is
    // 18. The unknown name is skipped without an error.
    parse_icon_layout("1 2 5 Move\r\n4 0 7   attack  \n 2\n1\n-1 Stop\n5 0 3 Infect\n3 0 9 NoSuchIcon\n5 1 2 Move\n");
    // Returns a copy of the icon, so each call shows the table as it stands after the latest
    // parse.
    auto icon = [](int32_t code) { return icon_table[static_cast<size_t>(find_icon(code))]; };
    // The later line for Move replaces the first.
    EXPECT_EQ(icon(2).left, 36);
    EXPECT_EQ(icon(2).top, 36);
    EXPECT_EQ(icon(2).width, 18);
    EXPECT_EQ(icon(2).picture, 2);
    EXPECT_EQ(icon(5).left, 0);  // cell 4: the first of the second row
    EXPECT_EQ(icon(5).top, 36);
    EXPECT_EQ(icon(5).width, 36);
    EXPECT_EQ(icon(5).height, 36);
    EXPECT_EQ(icon(5).state.state, 1);
    EXPECT_EQ(icon(3).left, 36);  // the numbers may stand on lines of their own
    EXPECT_EQ(icon(3).picture, -1);
    EXPECT_EQ(icon(34).width, 36);
    // The Infect line places one icon only, the code 34 that the name lookup finds. Width 0 marks
    // an icon that has no place in the layout.
    EXPECT_EQ(icon(199).width, 0);
    EXPECT_EQ(icon(4).width, 0);

    parse_icon_layout("1 2 5 Move");
    // Cell 1 is the top left one, and part 2 is its right half, which begins 18 to the right.
    EXPECT_EQ(icon(2).left, 18);
    EXPECT_EQ(icon(2).top, 0);
    EXPECT_EQ(icon(2).width, 18);
    EXPECT_EQ(icon(2).height, 36);
    EXPECT_EQ(icon(2).picture, 5);
    EXPECT_EQ(icon(5).width, 0);  // a new layout starts empty
}

TEST(CommandIcons, LayoutFieldsThatAreNoNumbersRaise) {
    // In order: a letter where a number belongs, text ending before the third number, no gap
    // between number and name, a number too large for 32 bits, and a name standing first.
    for (const char* text : {"1 x 5 Move", "1 2", "1 2 5Move", "99999999999 0 0 Move", "Move 1 2 3"}) {
        EXPECT_THROW(parse_icon_layout(text), EInOutError) << text;
    }
    // Text of blanks and line ends alone starts no entry, so it is an empty layout and not an
    // error.
    EXPECT_NO_THROW(parse_icon_layout(" \r\n\t\n"));
}

}  // namespace
}  // namespace vnta
