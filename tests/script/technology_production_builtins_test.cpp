// Built-ins on research, production, costs, building states, names and shapes, run through the
// interpreter on a small world; and a determinism check of a script that changes the map with
// the environment, mine and technology built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/script_cases.hpp"
#include "../support/test_world.hpp"
#include "base/random_streams.hpp"
#include "script/script_runner.hpp"
#include "sim/building_occupants.hpp"
#include "sim/hits.hpp"
#include "sim/sync_check.hpp"
#include "world/areas.hpp"
#include "world/def_environment.hpp"
#include "world/def_techs.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

using test::expect_script_cases;
using test::test_btype;

std::string id(const tclovek* u) { return std::to_string(u->id); }

// Members are initialised in the order of their declaration, so the world is built first and the
// tables are copied after it. The destructor body runs before the world is destroyed, so the areas
// are deleted and the limits put back while it still exists.
class TechnologyProductionTest : public ::testing::Test {
protected:
    TechnologyProductionTest()
        : saved_techs_(def_techs), saved_engines_(def_engines_max), saved_controls_(def_controls_max), saved_weapons_(def_weapons_max) {}
    ~TechnologyProductionTest() override {
        delete_all_areas();
        def_techs = saved_techs_;
        def_engines_max = saved_engines_;
        def_controls_max = saved_controls_;
        def_weapons_max = saved_weapons_;
    }

    static void tech(int32_t t, uint8_t lab, std::initializer_list<int32_t> nations, uint8_t first = 0, uint8_t second = 0) {
        tdeftech& d = def_techs[static_cast<size_t>(t)];
        // The whole record is reset first, so nations or requirements from the loaded definitions
        // cannot leak into a case.
        d = tdeftech{};
        d.lab = lab;
        for (const int32_t n : nations) d.nations[static_cast<size_t>(n)] = true;
        // Slot 0 is only padding: the two requirements sit in slots 1 and 2, and a 0 there means
        // none. The built-in drops zeros, so {0, 0, 31} is reported as [31].
        d.required = {0, first, second};
    }

    test::TestWorld world;
    decltype(def_techs) saved_techs_;
    int32_t saved_engines_, saved_controls_, saved_weapons_;
};

TEST_F(TechnologyProductionTest, WhatALaboratoryMayResearch) {
    tech(30, 9, {1});             // basic
    tech(31, 12, {1});            // needs a specialisation of kind 12
    tech(32, 9, {1});             // researched already
    tech(33, 9, {1});             // not allowed to the side
    tech(34, 9, {2}, 30, 0);      // nation 2 only
    tech(35, 12, {1, 3}, 0, 31);
    // Technology 33 is left out on purpose and set to 0 below, which makes the missing permission
    // the only thing that separates it from 30.
    for (const int32_t t : {30, 31, 32, 34, 35}) side_techs[static_cast<size_t>(t)][1].available = 1;
    side_techs[32][1].researched = 1;
    side_techs[33][1].available = 0;
    const pjednotka lab = world.building(10, 10, 0, 1, b_lab);             // 1
    const pjednotka half = world.building(14, 10, 0, 1, b_lab_half);       // 2
    // This extension is the only difference that lets laboratory 2 take on technologies 31 and 35,
    // while laboratory 1 can do just the basic kind 9.
    half->extension_kinds[1] = test_btype(12);
    world.building(18, 10, 0, 1, b_factory);                               // 3
    world.person(22, 10, 1);                                               // 4
    (void)lab;
    // CanBeResearched(2, 35) answers 1 although 35 requires 31 and nothing here has researched 31:
    // the built-in does not test the requirements, which scripts can read with GetTechTechsReq. A
    // factory, a person, an unknown id and a technology out of range all give 0.
    expect_script_cases({
        {"[CanBeResearched(1, 30), CanBeResearched(2, 30), CanBeResearched(1, 31), CanBeResearched(2, 31)]", "[1,1,0,1]"},
        {"[CanBeResearched(1, 32), CanBeResearched(1, 33), CanBeResearched(1, 34), CanBeResearched(2, 35)]", "[0,0,0,1]"},
        {"[CanBeResearched(3, 30), CanBeResearched(4, 30), CanBeResearched(2001, 30), CanBeResearched(1, 73),"
         " CanBeResearched(1, 0)]",
         "[0,0,0,0,0]"},
        {"[GetTechTechsReq(34), GetTechTechsReq(35), GetTechTechsReq(30), GetTechTechsReq(73), GetTechTechsReq(-1)]",
         "[[30],[31],[],[],[]]"},
        {"[GetTechLab(31), GetTechLab(30), GetTechLab(0), GetTechLab(73)]", "[12,9,-1,-1]"},
        {"[TechNationAvailable(35, 3), TechNationAvailable(35, 2), TechNationAvailable(35, 0), TechNationAvailable(35, 4),"
         " TechNationAvailable(73, 1)]",
         "[1,0,0,0,0]"},
    });
}

TEST_F(TechnologyProductionTest, ResearchStateOfLaboratories) {
    // Only this entry gets a technology. The queries with the second argument 2 and with type 99
    // have to give -1 and not 0.
    def_buildings.buildings[test_btype(b_depot)].technology = 17;
    const pjednotka lab = world.building(10, 10, 0, 1, b_lab);               // 1
    const pjednotka busy = world.building(14, 10, 0, 1, b_lab);              // 2
    busy->action = 26;
    busy->research = 30;
    const pjednotka site = world.building(18, 10, 0, 1, b_lab);              // 3
    // Action 18 marks a building still under construction, which must refuse research in the same
    // way as the unplaced laboratory 4 and the person 5.
    site->action = 18;
    world.building(22, 10, 0, 1, b_lab, false);                             // 4: not placed
    world.person(26, 10, 1);                                                 // 5
    expect_script_cases({
        {"[GetBuildingTechReq(0, 1), GetBuildingTechReq(0, 2), GetBuildingTechReq(99, 1)]", "[17,-1,-1]"},
        {"[GetActResearch(1), GetActResearch(2), GetActResearch(5), GetActResearch(2001)]", "[0,30,0,0]"},
        {"[SetSpecResearch(3, 10, true), SetSpecResearch(4, 10, true), SetSpecResearch(1, 0, true),"
         " SetSpecResearch(5, 10, true), SetSpecResearch(1, 10, true), GetActResearch(1)]",
         "[0,0,0,0,1,0]"},
    });
    // Special research uses the ordinary research action but names no technology, which is why
    // GetActResearch(1) still reads 0 after the successful call.
    EXPECT_EQ(lab->action, 26);
    EXPECT_EQ(lab->research, 0);
    // The duration is given in units of 50 ticks, so 10 becomes 500.
    EXPECT_EQ(lab->action_duration, 500);
    EXPECT_EQ(lab->action_progress, 1);
    // With the last argument true the laboratory refers to itself; with false, as for laboratory 2
    // below, the reference is null. This is how the flag is kept.
    EXPECT_EQ(lab->action_ref, lab);
    expect_script_cases({{"[SetSpecResearch(2, 2147483647, false), SetNoActivity(1), SetNoActivity(4), SetNoActivity(5)]",
                          "[1,1,0,0]"}});
    EXPECT_EQ(busy->action_ref, nullptr);
    // 2147483647 times 50 does not fit in 32 bits, so the duration has to stop at the largest
    // value instead of wrapping round to a negative one.
    EXPECT_EQ(busy->action_duration, INT32_MAX);
    // SetNoActivity does more than clear the action: it also gives the short duration 2 and marks
    // the action as started. For the unplaced building and the person it answers 0.
    EXPECT_EQ(lab->action, 0);
    EXPECT_EQ(lab->action_duration, 2);
    EXPECT_EQ(lab->action_started, 1);
}

TEST_F(TechnologyProductionTest, CostsAndCombinations) {
    // Slot 0 of each cost table is unused, and slots 1 to 3 are the three materials. The parts add
    // up slot by slot: 10 + 1 + 4 + 5 = 20, 20 + 2 + 0 + 0 = 22 and 30 + 3 + 0 + 5 = 38.
    def_vehicles.chassis[1].costs = {0, 10, 20, 30};
    def_vehicles.engines[1].costs = {0, 1, 2, 3};
    def_vehicles.controls[1].costs = {0, 4, 0, 0};
    def_vehicles.weapons[1].costs = {0, 5, 0, 5};
    def_buildings.buildings[test_btype(b_workshop)].costs = {0, 40, 5, 0};
    expect_script_cases({
        {"CostOfVehicle(1, 1, 1, 1)", "[20,22,38]"},
        // Any part outside its range: the engine 4, the control 6, the weapon 201, chassis 0.
        {"[CostOfVehicle(1, 4, 1, 1), CostOfVehicle(1, 1, 6, 1), CostOfVehicle(1, 1, 1, 201), CostOfVehicle(0, 1, 1, 1)]",
         "[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]"},
        {"[CostOfWeapon(1), CostOfWeapon(0), CostOfWeapon(201)]", "[[5,0,5],[0,0,0],[0,0,0]]"},
        {"[CostOfBuilding(2, 1), CostOfBuilding(2, 3), CostOfBuilding(77, 1)]", "[[40,5,0],[0,0,0],[0,0,0]]"},
        {"[Constructable(0, 1, 1, 1), CanBeConstructed(2001, 1, 1, 1, 1)]", "[0,0]"},
    });
}

TEST_F(TechnologyProductionTest, PartsAFactoryCanMake) {
    // The limits cut the lists short, so the expected results depend only on the entries set up
    // below. The fixture puts the old limits back.
    def_engines_max = 3;
    def_controls_max = 2;
    def_weapons_max = 6;
    for (const int32_t c : {1, 2, 3, 5}) def_vehicles.chassis[static_cast<size_t>(c)].nation = 1;
    def_vehicles.chassis[4].nation = 2;
    def_vehicles.chassis[2].technology = 40;     // not researched
    def_vehicles.chassis[3].produced_in = 17;    // an extension the factory lacks
    def_vehicles.chassis[5].technology = 41;     // researched
    def_vehicles.engines[2].technology = 40;
    def_vehicles.engines[3].produced_in = b_depot;
    for (const int32_t w : {1, 3, 4, 5, 6}) def_vehicles.weapons[static_cast<size_t>(w)].nation = 1;
    def_vehicles.weapons[2].nation = 2;
    def_vehicles.weapons[1].has_attack = true;
    def_vehicles.weapons[1].attack.max_range = 5;
    def_vehicles.weapons[3].technology = 40;
    def_vehicles.weapons[4].produced_in = 17;
    def_vehicles.weapons[5].sight = -1;          // no attack, sees nothing: a building's weapon
    def_vehicles.weapons[6].has_attack = true;   // reaches one hex only
    def_vehicles.weapons[6].attack.max_range = 1;
    // This separates chassis 5, whose technology is now researched, from chassis 2, engine 2 and
    // weapon 3, which wait for technology 40.
    world.research(1, 41);
    const pjednotka factory = world.building(10, 10, 0, 1, b_workshop);   // 1
    const pjednotka bunker = world.building(14, 10, 0, 1, b_bunker);      // 2
    world.building(18, 10, 0, 1, b_bunker);                               // 3: without a base
    world.building(22, 10, 0, 1, b_lab);                                  // 4
    const int32_t base = world.base(1);
    // Both buildings need a base to list any parts. Bunker 3 has the same kind and side as bunker
    // 2 but no base, and gets an empty list.
    factory->base = static_cast<int16_t>(base);
    bunker->base = static_cast<int16_t>(base);
    // Engine 3 is listed although its place of production is the depot, while parts that need the
    // lacking extension 17 are not. Weapon 6 is offered to the factory but not to the bunker,
    // because it reaches one hex only; weapon 5, made for buildings, is offered to both.
    expect_script_cases({
        {"AvailableChassisList(1)", "[1,5]"},
        {"AvailableEngineList(1)", "[1,3]"},
        {"AvailableControlList(1)", "[1,2]"},
        {"AvailableWeaponList(1)", "[1,5,6]"},
        {"AvailableWeaponList(2)", "[1,5]"},
        {"[AvailableWeaponList(3), AvailableWeaponList(4), AvailableChassisList(2), AvailableEngineList(4),"
         " AvailableControlList(2001)]",
         "[[],[],[],[],[]]"},
    });
}

TEST_F(TechnologyProductionTest, BuildingStates) {
    // With a demand of 20, the base without power leaves the first factory short, while the one
    // with 100 can run the second. All else about the two factories is equal.
    def_buildings.buildings[test_btype(b_factory)].power = 20;
    const int32_t dark = world.base(1, 0);
    const int32_t lit = world.base(1, 100);
    // A crewed building also creates a mechanic, who takes the next id. That is why the building
    // numbers jump from 1 to 3 and from 8 to 10, and why the order of these calls matters.
    const auto producing = [&](int32_t x, int32_t kind, int32_t base, bool crew) {
        const pjednotka b = world.building(x, 10, 0, 1, kind);
        b->action = 23;
        b->base = static_cast<int16_t>(base);
        if (crew) world.occupant_for(b, class_mechanic);
        return b;
    };
    const pjednotka unpowered = producing(10, b_factory, dark, true);          // 1, 2
    const pjednotka powered = producing(14, b_factory, lit, true);             // 3, 4
    const pjednotka turret = world.building(18, 10, 0, 1, b_turret);          // 5
    const pjednotka site = world.building(22, 10, 0, 1, b_workshop);          // 6
    site->action = 18;
    const pjednotka empty = producing(26, b_workshop, lit, false);             // 7
    const pjednotka ape = producing(30, b_workshop, lit, true);                // 8, 9
    // The crew is a mechanic, so people are present, but this control asks for an apeman. The
    // state is therefore the need of an ape and not of people.
    ape->construct[3] = control_apeman;
    ape->action_duration = 100;
    def_vehicles.chassis[2].produced_in = 17;
    const pjednotka lacking = producing(34, b_workshop, lit, true);            // 10, 11
    // Chassis 2 now needs an extension that this workshop does not have, which is reported even
    // though the crew and the power are there.
    lacking->construct[1] = 2;
    const pjednotka lab = world.building(10, 16, 0, 1, b_lab);                // 12
    lab->action = 26;
    lab->research = 30;
    const pjednotka manned_lab = world.building(14, 16, 0, 1, b_lab);         // 13, 14
    manned_lab->action = 26;
    manned_lab->research = 30;
    world.occupant_for(manned_lab, class_scientistic);
    def_techs[30] = tdeftech{};
    def_techs[30].lab = 9;
    (void)unpowered, (void)powered, (void)turret, (void)empty;
    // The cases below use literal numbers. This string is built from the real units and compared
    // afterwards, so a change in the order of creation shows up as a wrong id rather than as a
    // puzzling state.
    const std::string ids = "[" + id(unpowered) + ", " + id(powered) + ", " + id(turret) + ", " + id(site) + ", " +
                            id(empty) + ", " + id(ape) + ", " + id(lacking) + ", " + id(lab) + ", " + id(manned_lab) + "]";
    expect_script_cases({
        // need_power, working, idle, build, need_people, need_ape, need_extension, need_people, working
        {"[BuildingStatus(1), BuildingStatus(3), BuildingStatus(5), BuildingStatus(6), BuildingStatus(7),"
         " BuildingStatus(8), BuildingStatus(10), BuildingStatus(12), BuildingStatus(13)]",
         "[7,3,2,1,6,10,8,6,3]"},
        {"[BuildingStatus(2), BuildingStatus(2001), BuildingStatus(0)]", "[0,0,0]"},
    });
    EXPECT_EQ(ids, "[1, 3, 5, 6, 7, 8, 10, 12, 13]");
    // The plain activity codes.
    for (const auto& [action, state] : std::vector<std::pair<int32_t, std::string>>{
             {24, "9"}, {25, "9"}, {49, "9"}, {27, "3"}, {28, "3"}, {29, "5"}, {30, "4"}, {31, "2"}, {0, "2"}}) {
        turret->action = action;
        expect_script_cases({{"BuildingStatus(5)", state}});
    }
}

TEST_F(TechnologyProductionTest, BuildListsOfBasesAndUnits) {
    const pjednotka shop = world.building(10, 10, 1, 1, b_workshop);     // 1
    const pjednotka full = world.building(14, 10, 2, 1, b_lab_full);     // 2
    // A laboratory with two extensions yields two rows, [10,14,10,2] and [13,14,10,2]: both carry
    // the laboratory's own position and direction, and its own kind does not appear. The half
    // laboratory yields one.
    full->extension_kinds = {0, test_btype(10), test_btype(13)};
    const pjednotka half = world.building(18, 10, 0, 1, b_lab_half);     // 3
    half->extension_kinds = {0, test_btype(11), 0};
    const pjednotka depot = world.building(22, 10, 3, 1, b_depot);       // 4
    const pjednotka loose = world.building(26, 10, 0, 1, b_armoury, false);  // 5: not placed
    const pjednotka other = world.building(30, 10, 0, 1, b_armoury);     // 6: another base
    world.person(34, 10, 1);                                              // 7
    // The depot joins the base through this call and is therefore not in the loop below. It heads
    // the list of the base, before the other buildings in the order of their ids.
    const int32_t base = world.base(1, 100, 100, depot);
    world.base(1);
    for (const pjednotka b : {shop, full, half, loose}) b->base = static_cast<int16_t>(base);
    other->base = 2;
    // Each row is type, column, row and direction. Given a list of units, the rows follow the
    // order of that list, so laboratory 2 comes before workshop 1, and the person, the unplaced
    // building and the unknown id are passed over. A string is not taken as a base number.
    expect_script_cases({
        {"GetBuildList(1)", "[[0,22,10,3],[2,10,10,1],[10,14,10,2],[13,14,10,2],[11,18,10,0]]"},
        {"GetBuildList(2)", "[[4,30,10,0]]"},
        {"GetBuildList([2, 7, 5, 2001, 1])", "[[10,14,10,2],[13,14,10,2],[2,10,10,1]]"},
        {"[GetBuildList(3), GetBuildList(0), GetBuildList([]), GetBuildList('1')]", "[[],[],[],[]]"},
    });
}

TEST_F(TechnologyProductionTest, NamesCarriersAndProperties) {
    const pjednotka hall = world.building(10, 10, 0, 1, b_barracks);   // 1
    world.person(14, 10, 1);                                            // 2
    const pjednotka engineer = world.person(16, 10, 1, class_engineer); // 3
    engineer->cargo_kind = 1;
    // An engineer holds 10, so 4 in hand leaves room for 6. The cargo bay below holds 100 and with
    // 30 aboard has room for 70.
    engineer->cargo_amount = 4;
    const pjednotka carrier = world.vehicle(18, 10, 0, 1, {.weapon = us_cargo_bay});  // 4
    carrier->cargo[0] = 30;
    // An unknown id does not spoil the answer, but a person in the list does: SetBName([2, 1],
    // 'Fort') gives 0 and still renames the building, as the check below shows.
    expect_script_cases({
        {"[SetBName([1, 2001], 'Headquarters'), SetBName([2, 1], 'Fort')]", "[1,0]"},
        {"[CanCarryHowMuch(3), CanCarryHowMuch(4), CanCarryHowMuch(2), CanCarryHowMuch(1), CanCarryHowMuch(2001)]",
         "[6,70,0,0,0]"},
        {"[GetProperties(2001), ImagineProperties(2001, 2001, 1), ImagineProperties(1, 2, 300), ImagineProperties(1, 2, -1)]",
         "[[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],[0,0,0,0,0,0,0]]"},
    });
    EXPECT_EQ(hall->advantage, "Fort");
    expect_script_cases({{"SetBName([1], 'Headquarters')", "1"}});
    // The name is cut to nine characters without an error, and the call still answers 1.
    EXPECT_EQ(hall->advantage, "Headquart");
    carrier->speed = 12;
    carrier->armour = 3;
    carrier->sight_range = 9;
    // The first three places are speed, armour and sight range. An unknown unit gives a list of
    // the same seven places filled with zeros, so a script may index it either way.
    expect_script_cases({{"GetProperties(4)", "[12,3,9,0,0,0,0]"}});
}

TEST_F(TechnologyProductionTest, CustomRates) {
    struct tcase {
        int32_t value, row, column, expected;
    };
    // Takes the expected value from the table itself, so the clamping cases hold whatever its
    // entries are, while the literal 1080 pins one entry. It has no limit of its own, so the two
    // cases beyond int32 are written out instead.
    const auto rate = [](int32_t value, size_t row, size_t column) {
        return static_cast<int32_t>(std::nearbyint(value * power_table[row][column]));
    };
    for (const tcase& c : std::vector<tcase>{
             {1000, 0, 17, 1000},                      // row 0 is the factor 1
             {1000, -3, 7, 1000},
             {1000, 4, 1, 1080},
             {1000, 2, -10, rate(1000, 2, 0)},
             {100, 9, 100, rate(100, 6, 60)},          // row and column clamped
             {100, 6, -99, rate(100, 6, 0)},
             {2000000000, 6, 50, INT32_MAX},           // beyond int32: clamped
             {-2000000000, 6, 50, INT32_MIN},
         }) {
        EXPECT_EQ(custom_rate(c.value, c.row, c.column), c.expected) << c.value << " " << c.row << " " << c.column;
    }
    expect_script_cases({{"[GetCustomRate(1000, 4, 1), GetCustomRate(5, 0, 0)]", "[1080,5]"}});
}

TEST_F(TechnologyProductionTest, BuildingShapes) {
    auto area = std::make_unique<tarea>();
    // The mask starts at (10, 10) and is 6 by 6, so it covers columns and rows 10..15. The vector
    // must hold width times height bytes, here 36.
    area->bitmap = std::make_unique<thexmask>(thexmask{10, 10, 6, 6, std::vector<uint8_t>(36, 1)});
    areas[1] = std::move(area);
    area_count = 1;
    // The three hexes of the footprint grow to fourteen, each listed once. The order is part of
    // what is compared. Amounts 1 and 3 give the same list, so the argument does not widen the
    // ring.
    const std::string enlarged = "[[0,0],[-1,1],[1,1],[-1,0],[-1,-1],[1,-1],[0,1],[1,0],[2,1],[0,-1],[2,-1],[-1,2],[1,2],[0,2]]";
    // The calls at the end run before the cases. The last two must change nothing, as type 0 has
    // no shape and area 7 does not exist; both aim at (13, 13), which is why that hex is expected
    // to remain in the area.
    expect_script_cases({
        {"GetBuildingShape(1, 0)", "[[0,0],[1,0],[0,1]]"},
        {"[GetBuildingShape(0, 0), GetBuildingShape(99, 0), GetBuildingShape_Enlarge(-1, 0, 1)]", "[[],[],[]]"},
        {"GetBuildingShape_Enlarge(1, 0, 1)", enlarged},
        {"GetBuildingShape_Enlarge(1, 0, 3)", enlarged},
        // The footprint at (12, 12) leaves the area; the enlarged one at (15, 15) also takes the
        // hexes around it that lie in the area.
        {"[InArea(12, 12, 1), InArea(13, 12, 1), InArea(12, 13, 1), InArea(13, 13, 1), InArea(11, 12, 1)]",
         "[0,0,0,1,1]"},
        {"[InArea(15, 15, 1), InArea(14, 14, 1), InArea(14, 15, 1), InArea(15, 14, 1), InArea(13, 15, 1)]",
         "[0,0,0,0,1]"},
    },
                        "RemoveBuildingShapeFromArea(1, 0, 0, 12, 12, 1); RemoveBuildingShapeFromArea(1, 0, 2, 15, 15, 1);"
                        " RemoveBuildingShapeFromArea(0, 0, 0, 13, 13, 1); RemoveBuildingShapeFromArea(1, 0, 0, 13, 13, 7);");
}

TEST_F(TechnologyProductionTest, EnlargingMoreThanOnceGivesTheSameShape) {
    ScriptRunner runner;
    runner.load("var a, b, c, d, e, f; starting begin a := GetBuildingShape_Enlarge(1, 4, 0);"
                " b := GetBuildingShape_Enlarge(1, 4, 2); c := GetBuildingShape(1, 8); d := GetBuildingShape(1, 2);"
                " e := GetBuildingShape_Enlarge(1, -1, 1); f := GetBuildingShape_Enlarge(1, 5, 1); end;");
    runner.run_ticks(1);
    // An amount of 0 gives the same enlarged shape as 2, so the amount has no influence at all.
    EXPECT_EQ(runner.text("a"), runner.text("b"));
    // Directions wrap round after six: 8 is read as 2, and below -1 is read as 5.
    EXPECT_EQ(runner.text("c"), runner.text("d"));
    EXPECT_EQ(runner.text("e"), runner.text("f"));
    // Directions 4 and 5 must differ. Without this check, the equalities above would also hold if
    // each call returned an empty list.
    EXPECT_NE(runner.text("a"), runner.text("f"));
}

// A script that scatters elements and mines, contaminates, sets research and lays charges that go
// off, run twice on the same world: the same world hash and the same random streams.
TEST(EnvironmentMinesDeterminism, SameWorldHashOnTwoRuns) {
    const char* script = R"(var i, n;
starting
begin
  n := PlaceTreesToArea(1, [3, 4], 40, 5, 3);
  PlaceEnvironmentList([[5, 5, 3], [6, 6, 4], [7, 7, 4, 1]]);
  for i := 1 to 6 do PlaceRandEnvironment(12 + i, 25, 4);
  PlaceMinesToArea(1, 12, 2, 2, 0);
  PlaceMinesToArea(1, 8, 2, 3, 5);
  PlaceMine(20, 20, 1, 3);
  CheckMinesInArea(1, []);
  Contaminate(1, 30, 30);
  SendXenoriteRocket(25, 25);
  SetSpecResearch(1, 4, true);
  CheckBuildUpArea(1, 2, []);
  RemoveEnvironment(5, 5);
end;
)";
    // Holds what is compared between the runs. The counts and the two seeds stand beside the
    // checksum so that a failure can be narrowed down: differing seeds point to a different number
    // of random draws.
    struct trun {
        int32_t checksum;
        int32_t elements;
        int32_t marks;
        uint32_t seed12, seed14;
        bool operator==(const trun&) const = default;
    };
    auto once = [&] {
        // The definitions are overwritten below and put back before returning, so the second run
        // starts from the same table as the first.
        const auto saved_env = std::make_unique<tdefenviroments>(def_enviroments);
        const int32_t saved_env_max = def_enviroments_max;
        trun r{};
        {
            test::TestWorld world;
            // Both runs need the same seed at the same point, after the world is built and before
            // anything draws a random number.
            init_random_streams(4321);
            // These are the two sets that the script names in [3, 4]. They differ in one respect:
            // elements of set 3 are obstacles and those of set 4 are not.
            for (const uint8_t set : {3, 4}) {
                tdefenviroment& e = def_enviroments.elements[set];
                e = tdefenviroment{};
                e.zbuffer = true;
                e.count = 3;
                e.type = env_type_single_tree;
                e.obstacle = set == 3;
            }
            def_enviroments_max = 4;
            // The laboratory is created first so that it gets id 1, which the script passes to
            // SetSpecResearch.
            world.building(8, 30, 0, 1, b_lab);
            for (int32_t i = 0; i < 10; ++i) world.person(12 + i, 14, static_cast<uint8_t>(1 + i % 3));
            // The script contaminates exactly this hex, so the mark has to be there before it
            // runs.
            EXPECT_TRUE(add_map_mark(30, 30, mark_xenorium, -1));
            auto area = std::make_unique<tarea>();
            // Area 1 covers columns 10..29 and rows 10..21, 20 times 12 being the 240 bytes. Area
            // 2 below covers columns 20..29 and rows 26..31 with 60.
            area->bitmap = std::make_unique<thexmask>(thexmask{10, 10, 20, 12, std::vector<uint8_t>(240, 1)});
            areas[1] = std::move(area);
            auto target = std::make_unique<tarea>();
            target->bitmap = std::make_unique<thexmask>(thexmask{20, 26, 10, 6, std::vector<uint8_t>(60, 1)});
            areas[2] = std::move(target);
            area_count = 2;
            ScriptRunner runner;
            runner.load(script);
            runner.run_ticks(1);
            EXPECT_TRUE(runner.errors().empty());
            // The script only lays the charges. These eight ticks let them go off, and the hits
            // they cause are handled after the tick has advanced, so the explosions are part of
            // what is compared.
            for (int32_t t = 0; t < 8; ++t) {
                update_charges();
                ++game_tick;
                process_pending_hits();
            }
            r = {sync_checksum(), environment_count, map_mark_count, random_seeds[12], random_seeds[14]};
            // Guards against an empty success: two runs in which nothing was placed would also be
            // equal.
            EXPECT_GT(r.elements, 20);
            // Hits may still be waiting after the eight ticks. They are released while the world
            // they were made in still exists, and before the next run begins.
            free_pending_hits();
            delete_all_areas();
        }
        def_enviroments = *saved_env;
        def_enviroments_max = saved_env_max;
        return r;
    };
    // Both runs share one process, so any state that outlives the first and influences the second
    // would also show up here as a difference.
    const trun first = once();
    const trun second = once();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace vnta
