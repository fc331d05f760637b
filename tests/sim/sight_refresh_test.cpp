// The sight refreshes that placement offers other rules (around a hex, with a building's
// surroundings, after a technology) and the own-side mark in `seen_by`. A refreshed unit is
// vacated and entered again, so `seen_by` is computed afresh from the hex counts: a stale value
// planted beforehand shows which units a refresh reached.
#include <gtest/gtest.h>

#include <memory>

#include "world/side_tables.hpp"
#include "sim/unit_placement.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// No hex is seen by side 5 here, so a fresh placement gives 0 in its slot.
constexpr size_t probe_side = 5;
constexpr uint8_t stale = 77;

void make_stale(pjednotka u) { u->seen_by[probe_side] = stale; }
bool refreshed(pjednotka u) { return u->seen_by[probe_side] != stale; }

TEST(SightRefresh, AroundAHexReachesThePlacedBuildingsThatSeeIt) {
    TestWorld world(60, 60);
    pjednotka near = world.building(12, 10, 0, 1, b_depot);  // 2 hexes from (10, 10)
    near->sight_range = 10;
    pjednotka excepted = world.building(8, 14, 0, 1, b_depot);
    excepted->sight_range = 10;
    pjednotka blind = world.building(14, 14, 0, 1, b_depot);
    blind->sight_range = 0;
    pjednotka short_sighted = world.building(16, 10, 0, 2, b_depot);  // 6 hexes, sees 1
    short_sighted->sight_range = 1;
    pjednotka far = world.building(50, 50, 0, 1, b_depot);  // 40 hexes: beyond extra + 30
    far->sight_range = 100;
    pjednotka unplaced = world.building(10, 16, 0, 1, b_depot, false);
    unplaced->sight_range = 10;
    for (pjednotka b : {near, excepted, blind, short_sighted, far, unplaced}) make_stale(b);

    for (bool add : {false, true}) {
        refresh_sight_around(excepted, 10, 10, add, 0);
        EXPECT_TRUE(refreshed(near)) << add;
        EXPECT_FALSE(refreshed(excepted));
        EXPECT_FALSE(refreshed(blind));
        EXPECT_FALSE(refreshed(short_sighted));
        EXPECT_FALSE(refreshed(far));
        EXPECT_FALSE(refreshed(unplaced));
        // The building stays entered: taken out and put back.
        EXPECT_EQ(hex_rows[10][12].occupant, near);
        EXPECT_EQ(near->placement_count, 1);
        make_stale(near);
    }
    // A larger extra reaches the short-sighted one: (4 + 1) x 86 + 30 covers 4 hexes.
    refresh_sight_around(nullptr, 14, 10, true, 4);
    EXPECT_TRUE(refreshed(short_sighted));
    EXPECT_TRUE(refreshed(excepted));
}

TEST(SightRefresh, BuildingEntersAndLeavesWithItsSurroundings) {
    TestWorld world;
    pjednotka neighbour = world.building(14, 10, 0, 1, b_depot);
    neighbour->sight_range = 8;
    pjednotka site = world.building(10, 10, 0, 1, b_depot, false);
    site->sight_range = 8;

    make_stale(neighbour);
    occupy_unit_hexes_with_surroundings(site, true);
    EXPECT_TRUE(site->placed);
    EXPECT_EQ(hex_rows[10][10].occupant, site);
    EXPECT_EQ(hex_rows[11][10].occupant, site);
    EXPECT_TRUE(refreshed(neighbour));
    EXPECT_EQ(site->placement_count, 1);  // the second refresh took it out and put it back

    make_stale(neighbour);
    vacate_unit_hexes_with_surroundings(site, true);
    EXPECT_TRUE(site->placed);  // the callers set it afterwards
    EXPECT_EQ(hex_rows[10][10].occupant, nullptr);
    EXPECT_EQ(hex_rows[11][10].occupant, nullptr);
    EXPECT_TRUE(refreshed(neighbour));
    EXPECT_EQ(site->placement_count, 0);
    site->placed = 0;

    // A person enters and leaves without refreshing its surroundings.
    pjednotka p = world.person(20, 20, 1, class_soldier, 1, false);
    make_stale(neighbour);
    occupy_unit_hexes_with_surroundings(p, true);
    EXPECT_TRUE(p->placed);
    EXPECT_EQ(hex_rows[20][20].occupant, p);
    vacate_unit_hexes_with_surroundings(p, true);
    EXPECT_EQ(hex_rows[20][20].occupant, nullptr);
    EXPECT_FALSE(refreshed(neighbour));
}

// Restores the upgrade table and the technology records after a test.
class TechnologyRefresh : public ::testing::Test {
protected:
    void TearDown() override { def_upgrades = saved_; }
    std::array<tdefupgrade, def_upgrades_last + 1> saved_ = def_upgrades;
};

TEST_F(TechnologyRefresh, RefreshesThePlacedUnitsOfTheAffectedKindsOfTheSide) {
    TestWorld world;
    constexpr int32_t tech = 50;
    def_upgrades = {};
    tdefupgrade& sight_of_people = def_upgrades[7];
    sight_of_people.techs[1] = tech;
    sight_of_people.levels = {0, 5, 5, 5};
    sight_of_people.people = true;
    sight_of_people.sight = true;
    tdefupgrade& vehicles_without_sight = def_upgrades[8];
    vehicles_without_sight.techs[2] = tech;
    vehicles_without_sight.levels = {0, 0, 3, 3};
    vehicles_without_sight.vehicles = true;

    pjednotka person = world.person(10, 10, 1);
    pjednotka enemy = world.person(12, 10, 2);
    pjednotka car = world.vehicle(20, 20, 0, 1);
    pjednotka depot = world.building(30, 10, 0, 1, b_depot);
    pjednotka clerk = world.occupant_for(depot);
    clerk->placed = 1;  // a person inside something is never re-entered
    for (pjednotka u : {person, enemy, car, depot, clerk}) make_stale(u);

    refresh_sight_after_technology(tech, 1);
    EXPECT_TRUE(refreshed(person));
    EXPECT_FALSE(refreshed(enemy));
    EXPECT_FALSE(refreshed(car));  // affected, but not its sight
    EXPECT_FALSE(refreshed(depot));
    EXPECT_FALSE(refreshed(clerk));
    EXPECT_EQ(hex_rows[10][10].occupant, person);
    EXPECT_EQ(person->placement_count, 1);
    clerk->placed = 0;

    // Once researched, only a level that differs from the one below still counts.
    TestWorld::research(1, tech);
    make_stale(person);
    sight_of_people.levels = {5, 5, 5, 5};
    refresh_sight_after_technology(tech, 1);
    EXPECT_FALSE(refreshed(person));
    sight_of_people.levels = {0, 5, 5, 5};
    refresh_sight_after_technology(tech, 1);
    EXPECT_TRUE(refreshed(person));

    // Buildings and vehicles with their sight come in the second pass.
    def_upgrades[9].techs[3] = tech + 1;
    def_upgrades[9].levels = {0, 0, 0, 1};
    def_upgrades[9].buildings = true;
    def_upgrades[9].vehicles = true;
    def_upgrades[9].sight = true;
    for (pjednotka u : {person, car, depot}) make_stale(u);
    refresh_sight_after_technology(tech + 1, 1);
    EXPECT_FALSE(refreshed(person));
    EXPECT_TRUE(refreshed(car));
    EXPECT_TRUE(refreshed(depot));
}

// The own side's sight group gets one mark per placement; slot 0 (side 0, or a side sharing its
// sight) is counted afresh each time like the others, never summed over placements.
TEST(SightRefresh, OwnSightGroupMarkIsOneWhateverTheNumberOfPlacements) {
    TestWorld world;
    pjednotka animal = world.person(10, 10, 0, class_tiger, 0);
    side_fog[3] = 0;
    pjednotka shares_nature = world.person(14, 10, 3);
    for (int i = 0; i < 300; ++i) {
        for (pjednotka u : {animal, shares_nature}) {
            vacate_hexes_at_position(u, false);
            Place_unit(u, false);
        }
    }
    EXPECT_EQ(animal->seen_by[0], 1);
    EXPECT_EQ(shares_nature->seen_by[0], 1);
    EXPECT_EQ(shares_nature->seen_by[3], 0);
    side_fog[3] = 3;
}

}  // namespace
}  // namespace vnta
