// The built-ins that create, place and remove units, crates and deposits, run from scripts on a
// small world: what they return, where the units end up, and which random draws they make.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../support/box_area.hpp"
#include "../support/test_world.hpp"
#include "base/random_streams.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "sim/side_contacts.hpp"
#include "sim/sync_check.hpp"
#include "sim/tick_steps.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"
#include "world/hex_mask.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Each test runs a short script against a fresh small world and compares what the built-ins return
// with what the units, map and random streams show afterwards. Setup code makes units directly,
// and the script then names them by number, counted from 1 in order of creation, so adding or
// moving a setup line changes what the script acts on. The request variables keep their values
// from one script statement to the next, so the order inside a script matters too. Tests about
// randomness save a stream's seed, run the script, put the seed back and repeat the expected
// draws. The last test stands outside the fixture and compares two complete runs.
class CreationBuiltins : public ::testing::Test {
protected:
    // The areas and the multiplayer flag are globals that outlive the fixture, so without this an
    // area or the multiplayer rules of one test would still hold in the next.
    void TearDown() override {
        delete_all_areas();
        multiplayer = false;
    }

    // Area 1: the box of columns left..left + w - 1 and rows top..top + h - 1, every hex in it.
    static void make_area(int32_t left, int32_t top, int32_t w, int32_t h) { test::make_box_area(left, top, w, h); }

    // Runs a script whose starting block is `body` with the variables `vars`.
    void run(ScriptRunner& runner, const std::string& vars, const std::string& body) {
        runner.load("var " + vars + ";\nstarting\nbegin\n" + body + "\nend;\n");
        // The starting block runs in the first tick, so one tick finishes any body that does not
        // wait.
        runner.run_ticks(1);
        // The message after << is evaluated only when the check fails, so front() is not reached
        // with an empty error list.
        EXPECT_TRUE(runner.errors().empty()) << runner.errors().front();
    }

    // Crates are looked up by walking the unlisted units, not by number. The placed flag is not
    // tested, so a crate that is announced but has not landed is found as well. Returns null when
    // no crate has these coordinates.
    static pjednotka crate_at(int32_t x, int32_t y) {
        for (tunlistednode* n = unlisted_units; n; n = n->next) {
            if (n->unit && n->unit->kind == kind_crate && n->unit->x == x && n->unit->y == y) return n->unit;
        }
        return nullptr;
    }

    TestWorld world;
};

TEST_F(CreationBuiltins, CreateHumanChecksOnlyWhatItPlaces) {
    world.person(8, 8, 1);  // unit 1 blocks its hex
    ScriptRunner runner;
    // The first call succeeds at -5, -5 because uc_placed is still off after InitUc; the same
    // coordinates fail once it is on. The limit switch is read back after the call to show that
    // CreateHuman has cleared it.
    run(runner, "unplaced, limit, off_map, blocked, placed, no_class",
        "InitUc; InitHc;\n"
        "uc_x := -5; uc_y := -5; hc_noskilllimit := true;\n"
        "unplaced := CreateHuman; limit := hc_noskilllimit;\n"
        "uc_placed := true; off_map := CreateHuman;\n"
        "uc_x := 8; uc_y := 8; blocked := CreateHuman;\n"
        "uc_x := 6; uc_y := 7; hc_importance := 40; placed := CreateHuman;\n"
        "InitHc; hc_class := 99; no_class := CreateHuman;");
    // A failed creation returns 0 and a successful one the unit's number, so a lookup by number
    // tells the two apart.
    const pjednotka unplaced = unit_by_id(runner.integer("unplaced"));
    ASSERT_NE(unplaced, nullptr);
    EXPECT_FALSE(unplaced->placed);
    EXPECT_EQ(std::pair(unplaced->x, unplaced->y), std::pair(-5, -5));
    EXPECT_EQ(runner.integer("limit"), 0);
    EXPECT_EQ(runner.integer("off_map"), 0);
    EXPECT_EQ(runner.integer("blocked"), 0);
    EXPECT_EQ(runner.integer("no_class"), 0);
    const pjednotka placed = unit_by_id(runner.integer("placed"));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(unit_on_hex(6, 7), placed);
    EXPECT_EQ(placed->importance, 40);  // InitHc keeps the importance
}

TEST_F(CreationBuiltins, MultiplayerSideZeroIsForAnimalsOnly) {
    multiplayer = true;
    ScriptRunner runner;
    // The soldier and the tiger differ only in class, and the soldier of side 1 differs from the
    // refused one only in side. Together the three calls show that it is the combination of side 0
    // and a human class that is refused.
    run(runner, "soldier, tiger, side_one",
        "InitUc; InitHc; uc_side := 0;\n"
        "hc_class := 1; soldier := CreateHuman;\n"
        "hc_class := 14; tiger := CreateHuman;\n"
        "uc_side := 1; hc_class := 1; side_one := CreateHuman;");
    EXPECT_EQ(runner.integer("soldier"), 0);
    ASSERT_NE(unit_by_id(runner.integer("tiger")), nullptr);
    EXPECT_EQ(unit_by_id(runner.integer("tiger"))->class_, class_tiger);
    EXPECT_NE(runner.integer("side_one"), 0);
}

TEST_F(CreationBuiltins, VehiclesAndBuildingsFromTheirRequests) {
    ScriptRunner runner;
    // One set of requests serves all the calls, so values are changed and put back between them.
    // uc_placed is switched off after the parked vehicle, and uc_nation returns to 1 after the
    // foreign building, because the laboratory that follows needs the earlier nation.
    // CreateAndPlaceBuildingXYD places at its own arguments even with uc_placed off, while
    // CreateBuilding with uc_placed off leaves the shed off the map.
    run(runner, "car, parked, depot, type_after, unknown, foreign, lab, kind1_after, shed",
        "InitUc; InitVc; InitBc;\n"
        "car := CreateVehicle;\n"
        "uc_placed := true; uc_x := 4; uc_y := 4; parked := CreateVehicle;\n"
        "uc_placed := false; bc_type := 0; depot := CreateAndPlaceBuildingXYD(12, 12, 1); type_after := bc_type;\n"
        "bc_type := 45; unknown := CreateAndPlaceBuildingXYD(20, 12, 0);\n"
        "bc_type := 2; uc_nation := 2; foreign := CreateAndPlaceBuildingXYD(20, 12, 0); uc_nation := 1;\n"
        "bc_type := 6; bc_kind1 := 44; bc_kind2 := 13; lab := CreateAndPlaceBuildingXYD(20, 20, 0);\n"
        "kind1_after := bc_kind1;\n"
        "uc_x := -1; uc_y := -1; bc_type := 5; shed := CreateBuilding;");
    const pjednotka car = unit_by_id(runner.integer("car"));
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->placed);
    ASSERT_NE(unit_by_id(runner.integer("parked")), nullptr);
    EXPECT_EQ(unit_on_hex(4, 4), unit_by_id(runner.integer("parked")));

    const pjednotka depot = unit_by_id(runner.integer("depot"));
    ASSERT_NE(depot, nullptr);
    EXPECT_TRUE(depot->placed);
    EXPECT_EQ(depot->dir, 1);
    // The script gives a type number, here 0, but the unit stores the number of a building
    // definition, so the expected value goes through test_btype.
    EXPECT_EQ(depot->btype, test::test_btype(b_depot));
    EXPECT_GT(depot->base, 0);  // InitBc asks for a new base
    EXPECT_EQ(runner.integer("type_after"), 0);
    // Placing through the arguments must not leave the placing switch set in the request, or the
    // next plain CreateBuilding would try to place as well.
    EXPECT_EQ(bc_request.head.place, 0);

    EXPECT_EQ(runner.integer("unknown"), 0);
    EXPECT_EQ(runner.integer("foreign"), 0);

    // A laboratory's extension kinds become definitions; a kind without one the basic lab's.
    const pjednotka lab = unit_by_id(runner.integer("lab"));
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->extension_kinds[1], test::test_btype(9));
    EXPECT_EQ(lab->extension_kinds[2], test::test_btype(13));
    // The replacement of kind 44 is made in the unit only; the script still reads the number it
    // wrote.
    EXPECT_EQ(runner.integer("kind1_after"), 44);

    const pjednotka shed = unit_by_id(runner.integer("shed"));
    ASSERT_NE(shed, nullptr);
    EXPECT_FALSE(shed->placed);
    // A building that is not on the map has no base yet, unlike the depot above, which was placed.
    EXPECT_EQ(shed->base, 0);
}

TEST_F(CreationBuiltins, PlacingAtAHexAndTheMaterialisation) {
    // The numbers used in the script follow from this order: walker 1, car 2, the person standing
    // on 15, 15 is 3, and the blocked person 4.
    const pjednotka walker = world.person(0, 0, 1, class_soldier, 1, false);
    const pjednotka car = world.vehicle(0, 0, 0, 1, {}, false);
    world.person(15, 15, 2);
    const pjednotka blocked = world.person(0, 0, 1, class_soldier, 1, false);
    ScriptRunner runner;
    // The last three calls fail for different reasons: unit 4 meets the person on 15, 15, unit 1
    // is on the map already, and 2001 is the number of no unit here.
    run(runner, "r",
        "r := [PlaceUnitXY(1, 5, 5, false), PlaceUnitXY(2, 9, 9, true), PlaceUnitXY(4, 15, 15, false),\n"
        "      PlaceUnitXY(1, 6, 6, false), PlaceUnitXY(2001, 6, 6, false)];");
    EXPECT_EQ(runner.text("r"), "[1,1,0,0,0]");
    // The second call for unit 1 asked for 6, 6; finding it here shows that the refused call did
    // not move it.
    EXPECT_EQ(unit_on_hex(5, 5), walker);
    EXPECT_EQ(walker->action, 0);
    EXPECT_EQ(std::pair(walker->action_duration, walker->action_progress), std::pair(2, 1));
    EXPECT_EQ(std::pair(walker->mode_x, walker->mode_y), std::pair(5, 5));
    EXPECT_EQ(unit_on_hex(9, 9), car);
    // With the last argument true the car starts action 21 at progress 0 of 30, where the walker,
    // placed with false, has action 0 at progress 1 of 2.
    EXPECT_EQ(car->action, 21);
    EXPECT_EQ(std::pair(car->action_duration, car->action_progress), std::pair(30, 0));
    // A refused placement leaves the unit off the map where it was tried.
    EXPECT_FALSE(blocked->placed);
    // The coordinates alone therefore do not tell whether a unit is on the map; the placed flag
    // has to be asked.
    EXPECT_EQ(std::pair(blocked->x, blocked->y), std::pair(15, 15));
}

TEST_F(CreationBuiltins, AnnouncedPersonArrives525TicksLater) {
    const pjednotka p = world.person(0, 0, 1, class_soldier, 1, false);
    ScriptRunner runner;
    runner.load("var r;\nstarting\nbegin\nenable_human_prediction := true;\nr := PlaceUnitXY(1, 22, 30, true);\nend;\n");
    // Seed and tick are taken after loading and before the first tick, so they are the values the
    // script itself meets. That is why this test does not use run().
    const uint32_t seed15 = random_seeds[15];
    const int32_t start = game_tick;
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("r"), 1);
    EXPECT_FALSE(p->placed);
    EXPECT_EQ(p->arrival_tick, start + 525);
    // Two draws of stream 15, column first; a hex off the map turns both round.
    random_seeds[15] = seed15;
    // The two initialisers run from left to right, so dx takes the first draw and dy the second,
    // the order the placement must use. A draw of 3, for example, gives an offset of -7.
    int32_t dx = random_stream_15(11) - 10, dy = random_stream_15(11) - 10;
    // The test is on the sum of position and offset, and both signs change together even if only
    // one coordinate is off the map.
    if (hex_outside_map(22 + dx, 30 + dy)) dx = -dx, dy = -dy;
    EXPECT_EQ((std::pair<int32_t, int32_t>(p->crate_dx, p->crate_dy)), std::pair(dx, dy));
    stop_action = true;
    // The clock is set by hand instead of running hundreds of ticks. One step at 524 and one at
    // 525 pin the exact tick of arrival.
    game_tick = start + 524;
    StepAllUnits();
    EXPECT_FALSE(p->placed);
    game_tick = start + 525;
    StepAllUnits();
    EXPECT_TRUE(p->placed);
    EXPECT_EQ(unit_on_hex(22, 30), p);
}

TEST_F(CreationBuiltins, RandomPlacementTestsNinetyNineDrawsOfStream12) {
    // The area has four hexes and the loop below puts a person on each, so no draw can find a free
    // one and the search has to run to its limit.
    make_area(10, 10, 2, 2);
    for (int32_t y = 10; y <= 11; ++y) {
        for (int32_t x = 10; x <= 11; ++x) world.person(x, y, 2);
    }
    const pjednotka p = world.person(0, 0, 1, class_soldier, 1, false);  // unit 5
    {
        ScriptRunner runner;
        runner.load("var full, no_area;\nstarting\nbegin\n"
                    "full := PlaceUnitArea(5, 1, false);\nno_area := PlaceUnitArea(5, 2, false);\n"
                    "end;\n");
        // Taken just before the script runs, so that the same draws can be repeated from the same
        // point afterwards.
        const uint32_t seed12 = random_seeds[12];
        runner.run_ticks(1);
        EXPECT_EQ(runner.integer("full"), 0);
        EXPECT_EQ(runner.integer("no_area"), 0);
        EXPECT_FALSE(p->placed);
        const uint32_t after = random_seeds[12];
        random_seeds[12] = seed12;
        std::pair<int32_t, int32_t> hex;
        // Repeats the search's draws; hex is left with the result of the hundredth.
        for (int k = 0; k < 100; ++k) hex = random_hex_in_area(1);
        EXPECT_EQ(random_seeds[12], after);  // exactly 100 draws, none for the unknown area
        // The refused unit keeps the coordinates of the last hex drawn although it is not on the
        // map.
        EXPECT_EQ(std::pair(p->x, p->y), hex);
    }
    ScriptRunner runner;
    // Area 1 is still full, but this call searches around 20, 20 and succeeds. That puts unit 5 on
    // the map, so the second call has to refuse it.
    run(runner, "near, anywhere", "near := PlaceUnitXYR(5, 20, 20, 2, false); anywhere := PlaceUnitAnywhere(5, false);");
    EXPECT_EQ(runner.integer("near"), 1);
    EXPECT_EQ(runner.integer("anywhere"), 0);  // placed already
    EXPECT_TRUE(p->placed);
    // The hex is a random one, so only its distance from the centre can be checked.
    EXPECT_LE(hex_distance(p->x, p->y, 20, 20), 2);
}

TEST_F(CreationBuiltins, PlaceHumanInUnit) {
    const pjednotka car = world.vehicle(5, 5, 0, 1);                                    // 1
    const pjednotka barracks = world.building(10, 10, 0, 1, b_barracks);                // 2
    // Five people leave one free place: the guard becomes the sixth and unit 10 is turned away.
    for (int i = 0; i < 5; ++i) world.occupant_for(barracks);                           // 3..7
    const pjednotka driver = world.person(0, 0, 1, class_mechanic, 1, false);           // 8
    const pjednotka guard = world.person(0, 0, 1, class_soldier, 1, false);             // 9
    const pjednotka late = world.person(3, 3, 1, class_soldier, 1, false);              // 10
    world.person(20, 20, 1);                                                            // 11
    ScriptRunner runner;
    // Unit 11 is standing on the map, unit 1 is a vehicle and not a person, and container 0 does
    // not exist; each of these calls returns 0.
    run(runner, "r",
        "r := [PlaceHumanInUnit(8, 1), PlaceHumanInUnit(9, 2), PlaceHumanInUnit(10, 2), PlaceHumanInUnit(11, 2),\n"
        "      PlaceHumanInUnit(1, 2), PlaceHumanInUnit(10, 0)];");
    EXPECT_EQ(runner.text("r"), "[1,1,0,0,0,0]");
    EXPECT_EQ(car->driver, driver);
    EXPECT_EQ(driver->inside, car);
    EXPECT_TRUE(driver->placed);
    // For a person inside a unit the mode pair holds -1 and the container's number in place of a
    // column and row.
    EXPECT_EQ(std::pair(driver->mode_x, driver->mode_y), std::pair(-1, int32_t{car->id}));
    EXPECT_EQ(barracks->occupant_count, 6);
    // The occupants are counted from 1, so the sixth is at index 6.
    EXPECT_EQ(barracks->occupants[6], guard);
    EXPECT_EQ(std::pair(guard->x, guard->y), std::pair(10, 10));
    // The full barracks leaves the late person as he was.
    EXPECT_EQ(late->inside, nullptr);
    EXPECT_FALSE(late->placed);
    // Unlike a refused placement on a hex, a refused entry does not touch the coordinates.
    EXPECT_EQ(std::pair(late->x, late->y), std::pair(3, 3));
}

TEST_F(CreationBuiltins, CratesAndResources) {
    make_area(10, 10, 3, 3);
    world.person(25, 25, 1);
    ScriptRunner runner;
    // The area crate has to come first in this script, because its direction is compared with the
    // first draw of stream 15. The zeros in the result stand for the missing area 7, the hex taken
    // by the person on 25, 25, the resource kind 9 and the column -4.
    runner.load("var r;\nstarting\nbegin\n"
                "r := [CreateCratesArea(9, 1, false), CreateCratesArea(1, 7, false), CreateCratesXY(3, 25, 25, false),\n"
                "      CreateResourcesXY(2, 40, 30, 30, false), CreateResourcesXY(9, 40, 31, 31, false),\n"
                "      CreateCratesXY(2, -4, 5, false), CreateCratesXYR(4, 33, 5, 1, false),\n"
                "      CreateResourcesAnywhere(3, 12, false)];\n"
                "disable_prediction := false; CreateCratesXY(5, 26, 34, true);\n"
                "end;\n");
    const uint32_t seed15 = random_seeds[15];
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("r"), "[1,0,0,1,0,0,1,1]");
    // The area crate holds 5 cans, faces the first stream-15 draw and lies in the area.
    random_seeds[15] = seed15;
    // Only one draw is repeated, since the direction of the first crate is the first use of the
    // stream.
    const int32_t dir = random_stream_15(6);
    pjednotka area_crate = nullptr;
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        if (hex_in_area(1, n->unit->x, n->unit->y)) area_crate = n->unit;
    }
    ASSERT_NE(area_crate, nullptr);
    EXPECT_EQ(area_crate->dir, dir);
    EXPECT_EQ(area_crate->crate_type, mat_cans);
    // The script passed 9 as the first argument, and the crate holds 5 all the same.
    EXPECT_EQ(area_crate->amount, 5);
    const pjednotka oil = crate_at(30, 30);
    ASSERT_NE(oil, nullptr);
    EXPECT_EQ(oil->crate_type, mat_oil);
    // For resources the amount is the script's own number, taken over unchanged.
    EXPECT_EQ(oil->amount, 40);
    // A dropped crate with prediction on is announced and lands later.
    const pjednotka dropped = crate_at(26, 34);
    ASSERT_NE(dropped, nullptr);
    EXPECT_FALSE(dropped->placed);
    // The tick counter has already moved on by one since the script ran, so 1 is taken off to get
    // the tick from which the 525 are counted.
    EXPECT_EQ(dropped->arrival_tick, game_tick - 1 + 525);
}

TEST_F(CreationBuiltins, DepositMarks) {
    ScriptRunner runner;
    // The second call finds a mark already on 5, 5, kind 1 is refused, and column -1 is off the
    // map. Removing the mark on 5, 5 works once, and afterwards the hex can take a new one.
    run(runner, "r",
        "r := [CreateDepositXY(5, 5, 2), CreateDepositXY(5, 5, 3), CreateDepositXY(6, 6, 1), CreateDepositXY(-1, 4, 2),\n"
        "      CreateDepositXY(7, 7, 3), RemoveDepositXY(5, 5), RemoveDepositXY(5, 5), RemoveDepositXY(-1, 4),\n"
        "      CreateDepositXY(5, 5, 2)];");
    EXPECT_EQ(runner.text("r"), "[1,0,0,0,1,1,0,0,1]");
    // The xenorite mark moved down to number 1; the new oil mark is number 2.
    ASSERT_EQ(map_mark_count, 2);
    EXPECT_EQ(map_marks[1].kind, mark_xenorium);
    // Hex and mark refer to each other by number, so when the marks close up, the hex of the moved
    // mark has to be given its new number.
    EXPECT_EQ(hex_rows[7][7].mark_index, 1);
    EXPECT_EQ(map_marks[2].kind, mark_oil);
    EXPECT_EQ(hex_rows[5][5].mark_index, 2);
}

TEST_F(CreationBuiltins, RemovingDestroyingAndKilling) {
    const pjednotka victim = world.person(3, 3, 1);                       // 1
    // An unusual value, so that the 730 in the result can only be the hit points the victim had
    // before the kill. The second KillUnit then returns 0.
    victim->hp = 730;
    const pjednotka car = world.vehicle(6, 6, 0, 1);                      // 2
    const pjednotka driver = world.driver_for(car);                       // 3
    driver->placed = 1;  // people inside share their container's placed flag
    const pjednotka barracks = world.building(12, 12, 0, 1, b_barracks);  // 4
    // The inmate goes in before the other person and so holds place 1; his removal shows whether
    // the rest move up.
    const pjednotka inmate = world.occupant_for(barracks);                // 5
    inmate->placed = 1;
    const pjednotka other = world.occupant_for(barracks);                 // 6
    const pjednotka depot = world.building(20, 20, 0, 1, b_depot);        // 7
    const int32_t base = world.base(1, 100, 100, depot);
    EXPECT_EQ(depot->base, base);
    world.person(25, 25, 1);                                              // 8
    ScriptRunner runner;
    // A second call on the same unit returns 0 for killing, removing and destroying alike. The
    // last line needs unit 7 to be off the map already, so it must follow the list.
    run(runner, "r, placed_again",
        "r := [KillUnit(1), KillUnit(1), KillUnit(0), RemoveUnit(2), RemoveUnit(2), RemoveUnit(5), RemoveUnit(7),\n"
        "      DestroyUnit(8), DestroyUnit(8), RemoveUnit(2001)];\n"
        "placed_again := PlaceUnitXY(7, 30, 20, false);");
    EXPECT_EQ(runner.text("r"), "[730,0,0,1,0,1,1,1,0,0]");
    EXPECT_EQ(victim->hp, 0);
    // The vehicle leaves with its driver, who stays inside.
    EXPECT_FALSE(car->placed);
    EXPECT_EQ(unit_on_hex(6, 6), nullptr);
    EXPECT_EQ(driver->inside, car);
    EXPECT_FALSE(driver->placed);
    // The inmate leaves the barracks; the building stays on the map.
    EXPECT_EQ(inmate->inside, nullptr);
    EXPECT_FALSE(inmate->placed);
    EXPECT_EQ(barracks->occupant_count, 1);
    EXPECT_EQ(barracks->occupants[1], other);
    EXPECT_EQ(unit_on_hex(12, 12), barracks);
    // A destroyed unit can no longer be found by number, while the removed depot still exists and
    // can be placed again.
    EXPECT_EQ(unit_by_id(8), nullptr);
    // The depot took its base with it and gets a new one where it is placed again, with its
    // part hexes worked out at the new position.
    EXPECT_EQ(runner.integer("placed_again"), 1);
    EXPECT_EQ(unit_on_hex(30, 20), depot);
    EXPECT_EQ(base_count, 1);
    // The old base was number 1 and is gone, so the new base gets the same number.
    EXPECT_EQ(depot->base, 1);
    EXPECT_EQ(bases[1]->depot, depot);
    EXPECT_EQ(depot->params, (std::array<int32_t, 5>{0, 32, 21, 28, 19}));
}

// A world made, placed and changed by a script is the same on every run from the same seeds.
TEST(CreationBuiltinsDeterminism, TwoRunsOfTheSameScriptMakeTheSameWorld) {
    // Every fourth of the 200 units is a vehicle, which makes 50 vehicles and 150 people. The
    // loops over made go by unit number, not by position in the list. InitHc leaves the importance
    // as it was, so the script sets it itself; otherwise an earlier test could change the outcome.
    const std::string script = R"(
var i, n, made;
starting
begin
  made := [];
  InitUc; InitHc; InitVc; hc_importance := 0; hc_agressivity := 0; hc_face_number := 0;
  for i := 1 to 200 do
  begin
    if i mod 4 = 0 then n := CreateVehicle else n := CreateHuman;
    made := made ^ [n];
    if i mod 3 = 0 then PlaceUnitArea(n, 1, i mod 2 = 0) else PlaceUnitXYR(n, 18, 18, 9, false);
  end;
  for i in made do if i mod 5 = 0 then KillUnit(i);
  for i in made do if i mod 7 = 0 then RemoveUnit(i);
  CreateCratesAnywhere(3, false); CreateResourcesArea(2, 30, 1, false);
end;
)";
    // The seeds are kept beside the checksum because a stream's final seed also shows draws that
    // left no trace in the world.
    struct trun {
        int32_t checksum;
        int32_t placed;
        uint32_t seed12, seed15;
    };
    auto once = [&] {
        TestWorld world;
        // Seeded after the world is made, so the script starts from the same stream state in both
        // runs.
        init_random_streams(1234);
        auto area = std::make_unique<tarea>();
        // The mask needs one entry for each hex, 30 * 30 = 900, all set.
        area->bitmap = std::make_unique<thexmask>(thexmask{2, 2, 30, 30, std::vector<uint8_t>(900, 1)});
        areas[1] = std::move(area);
        area_count = 1;
        ScriptRunner runner;
        runner.load(script);
        runner.run_ticks(1);
        EXPECT_TRUE(runner.errors().empty());
        trun r{sync_checksum(), 0, random_seeds[12], random_seeds[15]};
        for (int32_t id = 1; id <= jednotky_max_id; ++id) r.placed += Jednotky[static_cast<size_t>(id)]->placed;
        // There is no fixture here to clear the areas, so the run does it itself before the next
        // one starts.
        delete_all_areas();
        return r;
    };
    const trun first = once();
    const trun second = once();
    EXPECT_EQ(first.checksum, second.checksum);
    EXPECT_EQ(first.placed, second.placed);
    // Two empty worlds would be equal as well; this makes sure that the script really put units on
    // the map.
    EXPECT_GT(first.placed, 100);
    // The draws of the random positions and of the crate directions, as recorded.
    EXPECT_EQ(first.seed12, 755730232u);
    // Any draw added, left out or moved to another stream changes these numbers, even when both
    // runs still agree with each other.
    EXPECT_EQ(first.seed15, 465727698u);
}

}  // namespace
}  // namespace vnta
