// TECHNOLOGIES and UPGRADES: the tables, the LEVEL fill and the value of an upgrade by research.
#include <gtest/gtest.h>

#include <set>

#include "more_definition_tables.hpp"

namespace vnta {
namespace {

using test::gameinit;
using test::read_result;

class TechnologyDefinitions : public test::MoreDefinitions {};

TEST_F(TechnologyDefinitions, TechnologiesAndTheirOrder) {
    read_game_definition_text(gameinit(
        "TECHNOLOGIES TECHNOLOGY 48 NAME Tech1 LAB 265 NATIONS 1 0 2 REQUIRES 0 TIME 70000 "
        "TECHNOLOGY 6 NAME Radar REQUIRES 2 48 60 "
        "TECHNOLOGY 10 REQUIRES 1 6 END_OF_TECHNOLOGIES"));
    EXPECT_EQ(def_techs_max, 48);
    const tdeftech& t = def_techs[48];
    EXPECT_EQ(t.name, "Tech1");
    EXPECT_EQ(t.lab, 9);  // low byte
    EXPECT_TRUE(t.nations[1]);
    EXPECT_FALSE(t.nations[2]);
    EXPECT_TRUE(t.nations[3]);
    EXPECT_EQ(t.time, static_cast<int16_t>(70000 & 0xFFFF));  // low 16 bits
    EXPECT_EQ(t.order, 1);
    EXPECT_EQ(def_techs[6].order, 2);
    EXPECT_EQ(def_techs[10].order, 3);
    EXPECT_EQ(def_techs[6].required[1], 48);
    EXPECT_EQ(def_techs[6].required[2], 60);
    EXPECT_EQ(def_techs[10].required[1], 6);
    EXPECT_EQ(def_techs[10].required[2], 0);

    // A new section restarts the order and the counter and keeps the entries.
    read_game_definition_text(gameinit("TECHNOLOGIES TECHNOLOGY 6 REQUIRES 0 END_OF_TECHNOLOGIES"));
    EXPECT_EQ(def_techs_max, 6);
    EXPECT_EQ(def_techs[6].order, 1);
    EXPECT_EQ(def_techs[6].required[1], 0);
    EXPECT_EQ(def_techs[6].name, "Radar");
    EXPECT_EQ(def_techs[48].order, 1);
}

TEST_F(TechnologyDefinitions, Refusals) {
    struct Case {
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"TECHNOLOGIES TECHNOLOGY 7 REQUIRES 3 1 2 3", "TECHNOLOGY 7 requires too much (at line 1)"},
        {"TECHNOLOGIES TECHNOLOGY 7 REQUIRES -1", "TECHNOLOGY 7 requires too much (at line 1)"},
        {"TECHNOLOGIES TECHNOLOGY 73", "TECHNOLOGY 73 out of range in TECHNOLOGIES (at line 1)"},
        {"TECHNOLOGIES TECHNOLOGY 7 REQUIRES 1 80", "REQUIRES 80 out of range in TECHNOLOGIES (at line 1)"},
        {"TECHNOLOGIES COST 3", "Unexpected identifier COST in TECHNOLOGIES (at line 1)"},
        {"UPGRADES UPGRADE 51", "UPGRADE 51 out of range in UPGRADES (at line 1)"},
        {"UPGRADES UPGRADE 1 LEVEL -1 5", "LEVEL -1 out of range in UPGRADES (at line 1)"},
        {"UPGRADES UPGRADE 1 TECH 1 2 99", "TECH 99 out of range in UPGRADES (at line 1)"},
        {"UPGRADES UPGRADE 1 FLAG", "Unexpected identifier FLAG in UPGRADES (at line 1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_result(gameinit(c.body)).message, c.message) << c.body;
}

TEST_F(TechnologyDefinitions, LevelFill) {
    struct Case {
        const char* levels;
        std::array<int32_t, 4> values;
    };
    const Case cases[] = {
        {"LEVEL 0 5 LEVEL 2 8", {5, 5, 8, 8}},             // a value holds for the higher levels
        {"LEVEL 2 8 LEVEL 0 5", {5, 5, 5, 5}},             // ... until they are given
        {"LEVEL 0 100 LEVEL 1 110 LEVEL 2 120 LEVEL 3 130", {100, 110, 120, 130}},
        {"LEVEL 3 7", {0, 0, 0, 7}},                        // levels never given stay 0
        {"LEVEL 0 5 LEVEL 4 9 LEVEL 77 1", {5, 5, 5, 5}},  // levels above 3 change nothing
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        read_game_definition_text(gameinit(std::string("UPGRADES UPGRADE 1 ") + c.levels + " END_OF_UPGRADES"));
        EXPECT_EQ(def_upgrades[1].levels, c.values) << c.levels;
    }
}

TEST_F(TechnologyDefinitions, UpgradesClearOnlyAboveTheHighestNumber) {
    read_game_definition_text(gameinit(
        "UPGRADES UPGRADE 3 LEVEL 0 30 TECH 1 2 3 UHP UVP UBP LOS "
        "UPGRADE 5 LEVEL 0 50 "
        "UPGRADE 3 LEVEL 1 31 "  // below the highest: keeps what upgrade 3 held
        "END_OF_UPGRADES"));
    EXPECT_EQ(def_upgrades_max, 5);
    const tdefupgrade& u = def_upgrades[3];
    EXPECT_EQ(u.levels, (std::array<int32_t, 4>{30, 31, 31, 31}));
    EXPECT_EQ(u.techs[3], 3);
    EXPECT_TRUE(u.people && u.vehicles && u.buildings && u.sight);
    EXPECT_EQ(def_upgrades[5].levels[3], 50);

    // A new section restarts the highest number, so upgrade 3 is cleared again.
    read_game_definition_text(gameinit("UPGRADES UPGRADE 3 END_OF_UPGRADES"));
    EXPECT_EQ(def_upgrades_max, 3);
    EXPECT_EQ(u.levels[0], 0);
    EXPECT_FALSE(u.people);
    EXPECT_EQ(def_upgrades[5].levels[0], 50);
}

TEST_F(TechnologyDefinitions, UpgradeValueByResearch) {
    read_game_definition_text(gameinit(
        "UPGRADES UPGRADE 1 LEVEL 0 100 LEVEL 1 110 LEVEL 2 120 LEVEL 3 130 TECH 48 49 50 "
        "UPGRADE 2 LEVEL 0 7 LEVEL 1 8 TECH 0 0 50 END_OF_UPGRADES"));
    def_upgrades[2].techs[2] = 73;  // the reader refuses it; the lookup must not trust the table
    auto value = [](int32_t n, std::set<int32_t> researched) {
        return upgrade_value_by_research(n, [&](int32_t t) { return researched.contains(t); });
    };
    EXPECT_EQ(value(1, {}), 100);
    EXPECT_EQ(value(1, {48}), 110);
    EXPECT_EQ(value(1, {48, 50}), 130);  // levels 1 and 3 but not 2: the level-3 value
    EXPECT_EQ(value(1, {49}), 120);
    // A level whose technology is 0 or beyond the table never counts.
    EXPECT_EQ(value(2, {0, 73}), 7);
    EXPECT_EQ(value(2, {50}), 8);
    // Numbers outside the table give 0.
    EXPECT_EQ(value(0, {48}), 0);
    EXPECT_EQ(value(51, {48}), 0);
    EXPECT_EQ(upgrade_level_value(1, 2), 120);
    EXPECT_EQ(upgrade_level_value(1, 4), 0);
    EXPECT_EQ(upgrade_level_value(60, 0), 0);

    // An upgrade the data leaves undefined is 0, and divides as 1.
    EXPECT_EQ(value(9, {48}), 0);
    EXPECT_EQ(10000 / upgrade_divisor(value(9, {})), 10000);
    EXPECT_EQ(upgrade_divisor(-3), 1);
    EXPECT_EQ(upgrade_divisor(125), 125);
}

}  // namespace
}  // namespace vnta
