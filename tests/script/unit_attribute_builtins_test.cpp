// Built-ins that read and change unit attributes, base pools, crates, cargo, sight and
// distances, run through the interpreter on a small world.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/script_cases.hpp"
#include "../support/test_world.hpp"
#include "base/random_streams.hpp"
#include "script/script_runner.hpp"
#include "sim/experience.hpp"
#include "world/game_screen_state.hpp"
#include "world/map_marks.hpp"
#include "sim/sight.hpp"
#include "world/task_list.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_grid.hpp"

namespace vnta {
namespace {

using test::expect_script_cases;

// Each test sets up units and globals directly in C++, runs script expressions on them through
// expect_script_cases, then reads the C++ fields to catch effects the script text does not show.
// Each case pairs an expression with its expected printed text; a call that gives no value prints
// as nothing, so a list of such calls reads "[,,,]". The cases of one list share the world and run
// in order, and later ones rely on what earlier ones changed.
class UnitAttributeBuiltinsTest : public ::testing::Test {
protected:
    // Areas and sight sources are globals outside the world member, so without this an area or
    // camera made by one test would still be there for the next one in the same process.
    void TearDown() override {
        delete_all_areas();
        clear_sight_sources();
    }

    // Area n: the rectangle of columns left..left+w-1 and rows top..top+h-1.
    static void make_area(int32_t n, int32_t left, int32_t top, int32_t w, int32_t h) {
        auto area = std::make_unique<tarea>();
        area->bitmap = std::make_unique<thexmask>();
        area->bitmap->left = left;
        area->bitmap->top = top;
        area->bitmap->width = w;
        area->bitmap->height = h;
        // One entry per hex, all 1, so every hex of the rectangle belongs to the area: 5 by 5
        // gives 25 entries.
        area->bitmap->data.assign(static_cast<size_t>(w * h), 1);
        // The area number is the index itself and is not checked, so n must be a valid slot of
        // areas.
        areas[static_cast<size_t>(n)] = std::move(area);
        // Holds the highest number in use rather than a tally: making area 2 and then area 1
        // leaves it at 2.
        area_count = std::max(area_count, n);
    }

    // GoogleTest constructs a new fixture for each test, so unit ids start again at 1. Tests with
    // literal ids in their scripts depend on the order in which units are created here; inserting
    // a unit in the middle shifts the ids after it.
    test::TestWorld world;
};

// Splices a unit's id into script text, for tests that do not rely on creation order.
std::string id(const tclovek* u) { return std::to_string(u->id); }

// Script ids 1 to 7 follow the creation order below, and 2001 names no unit. Lists deliberately
// mix fitting units with unfitting or missing ones, to show both the returned flag and that the
// fitting units are still changed.
TEST_F(UnitAttributeBuiltinsTest, SettersOfSingleUnits) {
    const pjednotka placed = world.person(5, 5, 1);                                    // 1
    const pjednotka loose = world.person(6, 6, 1, class_soldier, 1, false);            // 2
    const pjednotka depot = world.building(10, 10, 0, 1, b_armoury);                   // 3
    const pjednotka car = world.vehicle(15, 15, 0, 1);                                 // 4: tank of 100000
    const pjednotka xen = world.vehicle(18, 18, 0, 1, {.engine = engine_xenorite});    // 5
    const pjednotka small = world.vehicle(21, 21, 0, 1);                               // 6
    // Capacities of 150 and 50 put one percent exactly on a half, 1.5 and 0.5, which is where the
    // rounding rule shows.
    small->fuel_capacity = 150;
    const pjednotka tiny = world.vehicle(24, 24, 0, 1);                                // 7
    tiny->fuel_capacity = 50;
    // Starts below the cap so that SetLives has to move both hp and shown_hp.
    depot->hp = depot->shown_hp = 400;
    // Lives are clamped to 0..1000: 5000 becomes 1000 and -3 becomes 0. GetLives averages over the
    // whole list, a missing unit counting as 0, so [3, 2001] gives (1000 + 0) / 2 = 500, and an
    // empty list gives 0. Directions wrap modulo 6: 13 becomes 1 and -61 becomes 5. Building
    // levels are capped, 12 becoming 10.
    expect_script_cases({
        {"[SetRememberedX(1, 7), SetRememberedY(1, -2), SetRememberedX(0, 1), SetRememberedY(2001, 1)]", "[1,1,0,0]"},
        {"[GetRememberedX(1), GetRememberedY(1), GetRememberedX(2001), GetRememberedY(0)]", "[7,-2,-1,-1]"},
        // Only a unit off the map turns; the direction wraps into 0..5.
        {"[SetDir(2, -1), GetDir(2)]", "[1,5]"},
        {"[SetDir(2, 13), GetDir(2)]", "[1,1]"},
        {"[SetDir(2, -61), GetDir(2)]", "[1,5]"},
        {"[SetDir(1, 2), GetDir(1), SetDir(2001, 2), GetDir(2001)]", "[0,0,0,-1]"},
        {"SetLives([1, 3, 2001], 5000)", ""},
        {"[GetLives([1]), GetLives([3])]", "[1000,1000]"},
        {"SetLives([1], -3)", ""},
        {"[GetLives([1]), GetLives([3, 2001]), GetLives([])]", "[0,500,0]"},
        {"[SetMark([1, 3], 7), SetMark([4, 2001], 9), GetMark(1), GetMark(3), GetMark(4)]", "[1,0,7,7,9]"},
        {"GetMark(2001)", ""},
        {"[SetBLevel([3], 12), GetBLevel(3), SetBLevel([3, 1], 4), GetBLevel(3), GetBLevel(1), GetBLevel(2001)]",
         "[1,10,0,4,-1,-1]"},
        {"[SetFuel([4, 5], 50), SetFuel([5, 1, 2001], 50), GetFuel([4, 5, 1])]", "[1,0,50]"},
        // round(1 * 150 / 100) = 2 and round(1 * 50 / 100) = 0, halves to even.
        {"[SetFuel([6, 7], 1), GetFuel([6])]", "[1,1]"},
        {"[SetLastMission([1, 4], 12), SetAttr([1], 2, 77), SetAttr([1], 3, 5), SetAttr([1], 0, 5)]", "[,,,]"},
        {"[GetAttr([1, 4, 2001], 2), GetAttr([1], 3), GetAttr([4], 2)]", "[77,0,0]"},
    });
    EXPECT_EQ(placed->remember_x, 7);
    EXPECT_EQ(loose->dir, 5);
    // SetDir returned 0 for this unit because it stands on the map, and its direction must be
    // untouched.
    EXPECT_EQ(placed->dir, 0);
    EXPECT_EQ(depot->shown_hp, 1000);
    // The list [3, 1] returned 0 because unit 1 is a person, yet the building in it still got its
    // level.
    EXPECT_EQ(depot->level, 4);
    // Fuel is set in percent but stored in absolute units: 50 percent of 100000.
    EXPECT_EQ(car->fuel, 50000);
    EXPECT_EQ(car->out_of_fuel, 0);
    // SetFuel accepted this vehicle in [4, 5] but did not fill it, and GetFuel over [4, 5, 1]
    // still gave 50, so its engine keeps it out of the average.
    EXPECT_EQ(xen->fuel, 1);
    EXPECT_EQ(small->fuel, 2);
    EXPECT_EQ(tiny->fuel, 0);
    // A fill that rounds down to nothing also marks the vehicle as out of fuel.
    EXPECT_EQ(tiny->out_of_fuel, 1);
    EXPECT_EQ(placed->last_mission, 12);
    EXPECT_EQ(placed->attributes[2], 77);
    // Attribute number 0 was refused rather than written into a neighbouring slot.
    EXPECT_EQ(placed->attributes[1], 0);
}

// GetFuel averages percentages only over vehicles that have a tank. Here 30000 of 100000 gives 30;
// counting the vehicle of capacity 0 would give 15, and its own percentage would need a division
// by zero.
TEST_F(UnitAttributeBuiltinsTest, FuelLevelsLeaveOutTanksOfNoCapacity) {
    const pjednotka full = world.vehicle(5, 5, 0, 1);
    const pjednotka empty_tank = world.vehicle(8, 8, 0, 1);
    empty_tank->fuel_capacity = 0;
    empty_tank->fuel = 0;
    full->fuel = 30000;
    expect_script_cases({
        {"GetFuel([" + id(full) + ", " + id(empty_tank) + "])", "30"},
        {"GetFuel([" + id(empty_tank) + "])", "0"},
        {"[SetFuel([" + id(empty_tank) + "], 70), GetFuel([" + id(empty_tank) + "])]", "[1,0]"},
    });
    // SetFuel reports success for this vehicle, but 70 percent of no capacity is still 0, so it
    // counts as out of fuel.
    EXPECT_EQ(empty_tank->out_of_fuel, 1);
}

// The limit lies between 250 and 251 lives: a dying vehicle set to 251 recovers and raises
// UnitGoesFromRed, while one set to 250 stays as it was. The person shows that high lives alone
// are not enough.
TEST_F(UnitAttributeBuiltinsTest, AVehicleLeavingTheRedStateIsPlacedAgainWithoutTasks) {
    const pjednotka red = world.vehicle(5, 5, 0, 1);
    const pjednotka still_red = world.vehicle(9, 9, 0, 1);
    const pjednotka person = world.person(12, 12, 1);
    // All three start alike, dying and with one task, so any difference afterwards comes from the
    // new lives and the kind of unit.
    for (const pjednotka u : {red, still_red, person}) {
        u->hp = 200;
        u->dying = 7;
        append_task(u, 1)->letter = 'M';
    }
    ScriptRunner runner;
    // The raw string is broken off three times to insert ids. The handler appends to got, so a
    // repeated event or one for another unit would show in the text.
    runner.load(R"(
var got;
starting
begin
  got := [];
  SetLives([)" + id(red) + "], 251); SetLives([" + id(still_red) + "], 250); SetLives([" + id(person) + R"(], 900);
end;
on UnitGoesFromRed(u) do got := got ^ [u];
)");
    // One tick is enough for both the starting block and the event it raises.
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("got"), "[" + id(red) + "]");
    EXPECT_EQ(red->dying, 0);
    EXPECT_EQ(red->tasks, nullptr);
    // Recovery must leave the vehicle findable at its hex in the unit grid, not just with its
    // fields reset.
    EXPECT_EQ(unit_on_hex(5, 5), red);
    EXPECT_EQ(still_red->dying, 7);
    EXPECT_NE(still_red->tasks, nullptr);
    EXPECT_EQ(person->dying, 7);  // only vehicles leave the red state here
    EXPECT_EQ(person->hp, 900);
    // The tasks appended above still hang on these two units; the recovered vehicle's list is
    // already null and needs no freeing.
    free_unit_tasks(still_red);
    free_unit_tasks(person);
}

// base_skills holds a floor for each skill. SetSkill cannot go below it, while GiveSkillBonus
// moves skill and floor together, both staying at 0 or above and the skill at 10 or below.
TEST_F(UnitAttributeBuiltinsTest, SkillLevelsFloorsAndTheirExperience) {
    const pjednotka p = world.person(5, 5, 1);
    const pjednotka q = world.person(7, 7, 1);
    const pjednotka car = world.vehicle(9, 9, 0, 1);
    p->base_skills[1] = 3;
    p->skills[1] = 5;
    p->skills[2] = 9;
    p->skills[3] = 3;
    p->base_skills[3] = 2;
    q->skills[2] = 4;
    // Seeding stream 15 makes the experience drawn by the script repeatable, so it can be computed
    // again below.
    set_random_stream_seed(15, 4242);
    // The ids are 1 for p, 2 for q and 3 for the vehicle. Bonuses are clamped: 9 + 3 gives 10 and
    // 3 - 5 gives 0. Skill numbers 0, 5 and 7 change nothing. GetSkill averages over the persons
    // only: p with 10 and q with 4 give 7, which would be lower if the vehicle or the missing unit
    // counted.
    expect_script_cases({
        // Below the floor of 3: raised to it, experience drawn within the first step.
        {"[SetSkill([1, 3, 2001], 1, 2), GetSkill([1], 1)]", "[,3]"},
        {"[SetSkill([2], 4, 10), GetSkill([2], 4)]", "[,10]"},
        {"[SetSkill([1], 5, 7), SetSkill([1], 0, 7)]", "[,]"},
        {"[GiveSkillBonus([1], 2, 3), GetSkill([1], 2)]", "[,10]"},
        {"[GiveSkillBonus([1], 3, -5), GetSkill([1], 3)]", "[,0]"},
        {"[GiveSkillBonus([1], 7, 3), GetSkill([1, 2, 3, 2001], 2), GetSkill([3], 2), GetSkill([1], 9)]", "[,7,0,0]"},
    });
    // This draw records where the script left the stream. It must come straight after the script,
    // before anything else draws or reseeds.
    const int32_t next_after_script = random_stream(15, 1000000);
    // Replaying stream 15 from the same seed: SetSkill drew once, within 0.9 of the first step,
    // and nothing else drew (level 10 takes the threshold without a draw).
    const auto& t = experience_thresholds[0];
    set_random_stream_seed(15, 4242);
    // Asked for 2, the skill ends equal to its floor of 3, and its experience starts from t[0],
    // not from t[3].
    const int32_t expected = t[0] + random_stream(15, (t[1] - t[0]) * 9 / 10);
    // This has to follow the replayed draw: the two values agree only if the script took exactly
    // that one draw.
    EXPECT_EQ(random_stream(15, 1000000), next_after_script);
    EXPECT_EQ(p->experience[1], expected);
    EXPECT_EQ(q->experience[4], t[10]);
    EXPECT_EQ(p->base_skills[2], 3);  // the floor moves with the bonus
    // The floor was 2 and the bonus -5, so it stops at 0 instead of going negative.
    EXPECT_EQ(p->base_skills[3], 0);
    // The vehicle was in the SetSkill list too, and must not have gained any skill.
    EXPECT_EQ(car->skills, (std::array<uint8_t, 5>{}));
}

// The built-in is compared with a direct call of grant_mission_experience on an identical person,
// so the test holds whatever the award's own numbers are.
TEST_F(UnitAttributeBuiltinsTest, MissionExperienceIsTheMissionAward) {
    const pjednotka scripted = world.person(5, 5, 1);
    const pjednotka direct = world.person(7, 7, 1);
    for (const pjednotka p : {scripted, direct}) {
        p->skills = {0, 2, 4, 1, 6};
        p->experience = {0, 5000, 200000, 1000, 400000};
    }
    set_random_stream_seed(15, 99);
    expect_script_cases({{"GiveMissionExperience([" + id(scripted) + ", 2001], 6)", ""}});
    // Reseeding gives the direct call the same random numbers as the script call; without it the
    // two awards could differ by chance.
    set_random_stream_seed(15, 99);
    grant_mission_experience(direct, 6);
    EXPECT_EQ(scripted->experience, direct->experience);
    EXPECT_EQ(scripted->skills, direct->skills);
    // Guards against both paths doing nothing: 5000 + 200000 is the starting sum of these two
    // skills.
    EXPECT_NE(scripted->experience[1] + scripted->experience[2], 205000);
}

// Changing the side of a depot takes the base and its pool to the new side, but the other
// buildings keep their side and drop out of the base. The same call on a selected person must also
// clear the selection.
TEST_F(UnitAttributeBuiltinsTest, SetSideOfADepotHandsItsBaseOver) {
    const pjednotka depot = world.building(10, 10, 0, 1, b_depot);
    const pjednotka lab = world.building(14, 10, 0, 1, b_lab);
    const pjednotka plant = world.building(10, 14, 0, 1, b_oil_power);
    const int32_t n = world.base(1, 100, 100, depot);
    lab->base = plant->base = static_cast<int16_t>(n);
    const pjednotka p = world.person(20, 20, 1);
    // The selection is spread over the unit's flag, two global pointers and a count, and all are
    // set together so that each can be checked for clearing.
    p->selected = 1;
    info_unit = main_selected_unit = p;
    selection_count = 1;
    // Gives the person a preset for every side 0 to 8, so that the reset of all nine entries to -1
    // is a visible change.
    for (int32_t side = 0; side <= 8; ++side) set_unit_preset(p, side, 0);
    // Side 9 is out of range and is refused before anything changes. The later [depot, 2001] style
    // of list is not needed for success: a single valid unit gives 1.
    expect_script_cases({
        {"SetSide([" + id(depot) + ", 2001], 9)", "0"},
        {"SetSide([" + id(depot) + "], 2)", "1"},
        {"SetSide([" + id(p) + "], 3)", "1"},
        {"[GetSide(" + id(depot) + "), GetSide(" + id(lab) + "), GetSide(" + id(p) + ")]", "[2,1,3]"},
        {"[GetBase(" + id(depot) + "), GetBase(" + id(lab) + "), GetBase(" + id(plant) + ")]",
         "[" + std::to_string(n) + ",0,0]"},
    });
    EXPECT_EQ(bases[static_cast<size_t>(n)]->side, 2);
    EXPECT_EQ(bases[static_cast<size_t>(n)]->pool->side, 2);
    EXPECT_EQ(unit_on_hex(10, 10), depot);
    EXPECT_EQ(unit_on_hex(20, 20), p);
    EXPECT_EQ(p->selected, 0);
    EXPECT_EQ(info_unit, nullptr);
    EXPECT_EQ(main_selected_unit, nullptr);
    EXPECT_EQ(selection_count, 0);
    EXPECT_EQ(p->unsuitable, (std::array<int16_t, 9>{-1, -1, -1, -1, -1, -1, -1, -1, -1}));
    // unit_grid_mismatch returns an empty text when the grid agrees with the units, so on failure
    // the text itself names the difference.
    EXPECT_EQ(unit_grid_mismatch(), "") << "the grid follows the new sides and the cleared priorities";
    EXPECT_TRUE(unit_panel_refresh_requested);
}

// Unlike SetSide on the depot alone, this moves all buildings of the base and keeps them in it.
// The third building belongs to no base here and must stay with side 1.
TEST_F(UnitAttributeBuiltinsTest, SetSideBaseMovesEveryBuildingOfTheBase) {
    const pjednotka depot = world.building(10, 10, 0, 1, b_depot);
    const pjednotka lab = world.building(14, 10, 0, 1, b_lab);
    const pjednotka other = world.building(30, 30, 0, 1, b_lab);
    const int32_t n = world.base(1, 100, 100, depot);
    lab->base = static_cast<int16_t>(n);
    const std::string base = std::to_string(n);
    // Sides -1 and 9 are refused. A valid side gives 1 even for base 7, which was not made here,
    // so the result does not tell whether the base exists.
    expect_script_cases({
        {"[SetSideBase(" + base + ", -1), SetSideBase(" + base + ", 9), SetSideBase(7, 4)]", "[0,0,1]"},
        {"SetSideBase(" + base + ", 4)", "1"},
        {"[GetSide(" + id(depot) + "), GetSide(" + id(lab) + "), GetSide(" + id(other) + ")]", "[4,4,1]"},
    });
    EXPECT_EQ(bases[static_cast<size_t>(n)]->side, 4);
    EXPECT_EQ(bases[static_cast<size_t>(n)]->pool->side, 4);
    // The base stays whole, whereas SetSide of the depot would have set this to 0.
    EXPECT_EQ(lab->base, n);
    EXPECT_EQ(unit_on_hex(14, 10), lab);
    EXPECT_EQ(unit_grid_mismatch(), "");
}

TEST_F(UnitAttributeBuiltinsTest, GettersOfSingleUnits) {
    const pjednotka p = world.person(5, 5, 1);                                       // 1
    p->ident = "hero";
    p->hp = 800;
    const pjednotka car = world.vehicle(12, 12, 2, 2, {.chassis = 3, .weapon = 7});  // 2
    const pjednotka driver = world.driver_for(car);                                  // 3
    // The driver's own coordinates are made to differ from the vehicle's, so GetX and GetY giving
    // 12 proves they read the vehicle.
    driver->x = 1;
    driver->y = 1;
    const pjednotka factory = world.building(20, 20, 1, 1, b_factory);              // 4
    factory->turret_weapon = 33;
    const pjednotka lab = world.building(25, 10, 0, 1, b_lab);                       // 5
    // Entry 0 is not a lab kind for scripts: GetLabKind(5, 1) reads index 1, giving 11, and
    // GetLabKind(5, 2) reads index 2, giving 13.
    lab->extension_kinds = {0, test::test_btype(11), test::test_btype(13)};  // types
    world.person(30, 30, 1, class_engineer, 2, false);                              // 6, off the map
    const int32_t n = world.base(1, 100, 100);
    factory->base = static_cast<int16_t>(n);
    std::string slots = "[";
    for (int32_t slot = 1; slot <= 5; ++slot) {
        // Fresh copies for each slot, so that one slot's result cannot carry over into the next
        // and the factory itself is not moved.
        int32_t x = factory->x, y = factory->y, dir = factory->dir;
        extension_position(x, y, dir, slot);
        slots += (slot > 1 ? ",[" : "[") + std::to_string(x) + "," + std::to_string(y) + "]";
    }
    slots += "]";
    // GetLives([1, 2001]) is 800 / 2 = 400. ShiftX along direction 4 lowers x, so a distance of -2
    // raises 10 to 12. Directions outside 0..5 leave the coordinate alone, and ShiftX past the
    // largest 32-bit integer wraps to the smallest instead of stopping.
    expect_script_cases({
        {"[GetType(1), GetType(2), GetType(4), GetType(2001), GetType(0)]", "[1,2,3,0,0]"},
        {"[GetNation(6), GetNation(-4)]", "[2,0]"},
        {"[GetIdent(1), GetIdent(2)]", "[hero,]"},
        {"GetIdent(2001)", ""},
        // A driver counts at his vehicle's hex; a unit off the map at none.
        {"[GetX(3), GetY(3), GetX(1), GetY(1), GetX(6), GetY(6), GetX(2001)]", "[12,12,5,5,-1,-1,-1]"},
        {"[GetDir(2), GetSide(2), GetSide(2001), GetDir(2001)]", "[2,2,-1,-1]"},
        {"[GetClass(1), GetClass(6), GetClass(2), GetSex(1), GetSex(4), GetClass(2001)]", "[1,2,0,1,0,0]"},
        {"[GetEngine(2), GetControl(2), GetWeapon(2), GetChassis(2), GetEngine(1), GetChassis(2001)]",
         "[1,1,7,3,0,0]"},
        {"[GetBType(4), GetBType(5), GetBType(1), GetBType(2001)]", "[3,6,-1,-1]"},
        {"[GetBLevel(4), GetBWeapon(4), GetBWeapon(2), GetBWeapon(2001)]", "[1,33,0,0]"},
        {"[GetLabKind(5, 1), GetLabKind(5, 2), GetLabKind(4, 1), GetLabKind(2001, 3)]", "[11,13,0,0]"},
        {"GetLabKind(5, 3)", ""},
        {"GetExtPositions(4)", slots},
        {"[GetExtPositions(5), GetExtPositions(2001)]", "[[],[]]"},
        {"[GetBase(4), GetBase(5), GetBase(1), GetBase(2001)]", "[" + std::to_string(n) + ",0,0,0]"},
        {"[GetLives([1, 2001]), GetLives([1, 2]), GetLives([2001])]", "[400,900,0]"},
        {"[ShiftX(10, 1, 3), ShiftY(10, 1, 3), ShiftY(10, 0, 2), ShiftX(10, 4, -2), ShiftY(10, 5, 1)]",
         "[13,10,8,12,9]"},
        {"[ShiftX(10, 6, 5), ShiftX(10, 7, 5), ShiftY(10, -1, 5), ShiftX(2147483647, 1, 1)]",
         "[10,10,10,-2147483648]"},
    });
}

TEST_F(UnitAttributeBuiltinsTest, BasePools) {
    const int32_t n = world.base(1, 100, 4);
    // A reference to the live pool behind the base, so the script's changes can be read back
    // through it.
    tpool& pool = *pools[1];
    pool.cans = 10;
    pool.oil = 20;
    pool.xenorium = 30;
    // Three different values, so that a wrong order in GetEnergy's list would show.
    pool.power_demand = 1;
    pool.power_need = 2;
    pool.power_supply = 3;
    const std::string b = std::to_string(n);
    expect_script_cases({
        {"[GetResourceType(" + b + ", 1), GetResourceType(" + b + ", 3)]", "[10,30]"},
        // Materials outside 1..3 and unknown bases give the failure value and change nothing.
        {"[GetResourceType(" + b + ", 4), GetResourceType(" + b + ", 0), GetResourceType(2, 1), GetResourceType(0, 1)]",
         "[-1,-1,-1,-1]"},
        {"[AddResourceType(" + b + ", 2, 5), GetResourceType(" + b + ", 2)]", "[1,25]"},
        {"[AddResourceType(" + b + ", -1, 5), AddResourceType(" + b + ", 4, 5), AddResourceType(9, 1, 1)]", "[0,0,0]"},
        {"[SetResourceType(" + b + ", 3, 7), SetResourceType(" + b + ", 5, 1), SetResourceType(-1, 1, 1)]", "[1,0,0]"},
        {"[GetEnergy(" + b + "), GetResources(" + b + ")]", "[[1,2,3,4],[10,25,7,1]]"},
        {"[GetEnergy(5), GetResources(0)]", "[[],[]]"},
    });
    // Still 7 after the refused calls for material 5 and base -1.
    EXPECT_EQ(pool.xenorium, 7);
}

// The area covers 8..12 in both directions, and the crates lie inside it, inside but not yet
// arrived, and outside it.
TEST_F(UnitAttributeBuiltinsTest, CratesOnTheMap) {
    make_area(1, 8, 8, 5, 5);
    world.crate(8, 8, 2, 30);
    const pjednotka late = world.crate(9, 9, 2, 20);
    // GetResourceArea leaves this crate out, giving 30 and not 50, but the calls by hex find it
    // and EraseResourceArea removes and counts it, giving 2.
    late->arrival_tick = 1000;  // not to be picked up yet
    world.crate(10, 10, 1, 5);
    world.crate(30, 30, 2, 9);  // outside the area
    world.person(11, 11, 1);
    expect_script_cases({
        {"[GetResourceTypeXY(8, 8), GetResourceAmountXY(8, 8), GetResourceTypeXY(9, 9)]", "[2,30,2]"},
        {"[GetResourceTypeXY(11, 11), GetResourceAmountXY(-1, -1), GetResourceTypeXY(5, 5)]", "[,,]"},
        {"[GetResourceArea(1, 2), GetResourceArea(1, 1), GetResourceArea(2, 2), GetResourceArea(0, 2)]", "[30,5,0,0]"},
        {"[ChangeResourceAmountXY(10, 10, 12), GetResourceAmountXY(10, 10), ChangeResourceAmountXY(12, 12, 3)]", "[,12,]"},
        {"[EraseResourceArea(1, 2), GetResourceTypeXY(8, 8), GetResourceTypeXY(9, 9), GetResourceTypeXY(30, 30)]",
         "[2,,,2]"},
        {"[EraseResourceArea(7, 1), EraseResourceArea(1, 3)]", "[0,0]"},
        {"[ChangeResourceAmountXY(10, 10, 0), GetResourceTypeXY(10, 10), GetResourceArea(1, 1)]", "[,,0]"},
    });
    // Setting the amount to 0 removed the crate from the grid too, not just its contents.
    EXPECT_EQ(unit_on_hex(10, 10), nullptr);
}

// Amounts are clamped to what fits, and the result is 0 when not everything fitted, so a 0 can
// still mean a change: 15 for the engineer stores 10 and returns 0.
TEST_F(UnitAttributeBuiltinsTest, CargoOfPersonsAndVehicles) {
    world.person(5, 5, 1, class_engineer);                        // 1: carries up to 10
    world.vehicle(8, 8, 0, 1, {.weapon = us_cargo_bay});          // 2: up to 100 in all
    world.vehicle(11, 11, 0, 1, {.weapon = ru_cargo_bay});        // 3
    world.person(14, 14, 1, class_soldier);                       // 4: no carrier
    // SetCargo replaces the whole load: after material 3, unit 3 has none of material 2. Material
    // 5 in GetCargo means all together, 10 + 40 + 40 = 90. GetCargoType gives 5 for a mixed load,
    // and also for two loaded carriers even when both hold material 2. Setting 0 succeeds for a
    // unit that cannot carry or is missing.
    expect_script_cases({
        {"[CanCarry(1), CanCarry(2), CanCarry(4), CanCarry(2001), Carry(1), CanCarryNext(1), CanCarryNext(4)]",
         "[1,1,0,0,0,1,0]"},
        {"[SetCargo([1], 2, 15), GetCargo([1], 2), Carry(1), CanCarryNext(1)]", "[0,10,1,0]"},
        {"[SetCargo([2, 3], 2, 40), GetCargoType([2]), GetCargoType([2, 3]), GetCargoType([4, 2001])]", "[1,2,5,0]"},
        {"[GetCargo([2, 3], 2), GetCargo([1, 2, 3], 5), GetCargo([2], 0), GetCargo([2], 6), GetCargo([2], -1)]",
         "[80,90,0,0,0]"},
        {"[AddCargo([2], 2, 40), GetCargo([2], 2)]", "[1,80]"},
        // 30 more on 80: only 20 fit.
        {"[AddCargo([2], 1, 30), GetCargo([2], 1), GetCargo([2], 5), GetCargoType([2])]", "[0,20,100,5]"},
        {"[AddCargo([1], 1, 1), AddCargo([1], 2, 5), GetCargo([1], 5)]", "[0,0,10]"},
        {"[SetCargo([4], 1, 5), SetCargo([4], 1, 0), SetCargo([2001], 3, 0)]", "[0,1,1]"},
        // Material 5 and above, and negative materials, are refused; material or amount 0 is no change.
        {"[SetCargo([1], 5, 1), SetCargo([1], -1, 1), AddCargo([1], 5, 1), AddCargo([1], -2, 1), AddCargo([1], 2, -3)]",
         "[0,0,0,0,0]"},
        {"[AddCargo([1], 0, 5), AddCargo([2], 1, 0), AddCargo([4], 1, 0), GetCargo([1, 2], 5)]", "[1,1,1,110]"},
        {"[SetCargo([3], 3, 150), GetCargo([3], 3), GetCargo([3], 2)]", "[0,100,0]"},
        {"[AddCargo([4, 3], 1, 1), GetCargo([3], 5)]", "[0,100]"},
        {"[SetCargo([1], 0, 5), GetCargo([1], 5), Carry(1), SetCargo([2], 3, 0), Carry(2)]", "[1,0,0,1,0]"},
        {"[AddCargo([1], 3, 4), AddCargo([1], 3, 4), GetCargo([1], 3), GetCargoType([1])]", "[1,1,8,3]"},
    });
}

TEST_F(UnitAttributeBuiltinsTest, WhatASideSees) {
    make_area(1, 4, 4, 3, 3);
    make_area(2, -20, -20, 2, 2);  // wholly off the map
    const pjednotka seen = world.person(5, 5, 1);
    const pjednotka loose = world.person(7, 7, 1, class_soldier, 1, false);
    seen->seen_by[1] = 2;
    // Both persons get the same sight and mode values, so the different answers come only from
    // this one being off the map.
    loose->seen_by[1] = 2;
    seen->unitmode = 1;
    loose->unitmode = 1;
    side_fog[3] = 1;  // side 3 sees with side 1's sight
    hex_sight_count(4, 4, 1) = 3;
    hex_sight_count(6, 6, 1) = 1;
    // See(1, seen) is still 1 although the person stands on this hex: See goes by the unit's
    // seen_by, SeeXY by the hex count.
    hex_sight_count(5, 5, 1) = -16000;  // hidden from the side
    hex_sight_count(20, 20, 1) = 1;
    const std::string s = id(seen), l = id(loose);
    // SeeArea counts hexes with a positive sight count and does not add the counts up: (4, 4) with
    // 3 and (6, 6) with 1 give 2, while (5, 5) is negative and (20, 20) lies outside. Unknown
    // sides and areas give 0.
    expect_script_cases({
        {"[See(1, " + s + "), See(3, " + s + "), See(2, " + s + "), See(9, " + s + "), See(-1, " + s + ")]", "[1,1,0,0,0]"},
        {"[See(1, " + l + "), See(1, 2001)]", "[0,0]"},
        {"[SeeXY(1, 6, 6), SeeXY(3, 6, 6), SeeXY(2, 6, 6), SeeXY(1, 5, 5), SeeXY(9, 6, 6), SeeXY(1, -6, 6)]",
         "[1,1,0,0,0,0]"},
        {"[SeeArea(1, 1), SeeArea(3, 1), SeeArea(2, 1), SeeArea(1, 2), SeeArea(1, 3), SeeArea(12, 1)]",
         "[2,2,0,0,0,0]"},
        {"[GetFreeMode(" + s + "), GetFreeMode(" + l + "), GetFreeMode(2001)]", "[1,0,0]"},
    });
}

// Two markers must be kept apart: 99999 for a unit not on the map or an unknown unit or area, 9999
// for an area that exists but has no hex on the map.
TEST_F(UnitAttributeBuiltinsTest, Distances) {
    make_area(1, 20, 10, 2, 2);
    make_area(2, -20, -20, 2, 2);  // wholly off the map
    const pjednotka a = world.person(5, 5, 1);                               // 1
    world.person(8, 5, 1);                                                    // 2
    world.person(9, 9, 1, class_soldier, 1, false);                          // 3, off the map
    const pjednotka hall = world.building(15, 10, 0, 1, b_barracks);         // 4
    const pjednotka inside = world.occupant_for(hall);                        // 5
    // The occupant's own position is set far away, so the distance of 5 can only come from the
    // building: column 15 to column 20.
    inside->x = 0;
    inside->y = 0;
    (void)a;
    // On this grid steps along (1, 1) count once, so (3, 3) is 3 away but (3, -3) is 3 + 3 = 6. A
    // distance too large for 32 bits stops at 2147483647.
    expect_script_cases({
        {"[GetDistUnits(1, 2), GetDistUnits(1, 3), GetDistUnits(1, 2001), GetDistUnits(5, 1)]", "[3,99999,99999,99999]"},
        {"[GetDistUnitXY(1, 8, 8), GetDistUnitXY(3, 8, 8), GetDistUnitXY(0, 8, 8)]", "[3,99999,99999]"},
        {"[GetDistXY(0, 0, 3, 3), GetDistXY(0, 0, 3, -3), GetDistXY(-2147483647, 0, 2147483647, 0)]",
         "[3,6,2147483647]"},
        // From the building the person is in; 9999 for an area with no hex on the map.
        {"[GetDistUnitArea(5, 1), GetDistUnitArea(1, 1), GetDistUnitArea(1, 2)]", "[5,15,9999]"},
        {"[GetDistUnitArea(3, 1), GetDistUnitArea(1, 3), GetDistUnitArea(2001, 1)]", "[99999,99999,99999]"},
    });
}

TEST_F(UnitAttributeBuiltinsTest, TeleportExitsAndHiddenCameras) {
    const pjednotka tp = world.building(30, 30, 0, 2, b_teleport);
    const pjednotka hall = world.building(10, 10, 0, 2, b_barracks);
    world.person(20, 20, 1);
    tenvironment_object tree{};
    // Rows come first in the index: this is column 25, row 5, the hex the script names as 25, 5.
    hex_rows[5][25].env_object = &tree;
    const std::string t = id(tp);
    // A refused exit leaves the former one in place: after -1, 36 the teleport still points to 36,
    // 36. Of the four HiddenCamera calls only the first makes a sight source; the others have no
    // object on the hex, side 9, or a hex off the map.
    expect_script_cases({
        // A hex with a unit, off the map, or no teleport: refused.
        {"[TeleportExit(" + t + ", 20, 20), TeleportExit(" + t + ", -3, 4), TeleportExit(" + id(hall) + ", 37, 37)]",
         "[0,0,0]"},
        {"TeleportExit(" + t + ", 35, 35)", "1"},
        // The old exit's mark goes.
        {"TeleportExit(" + t + ", 36, 36)", "1"},
        {"TeleportExit(" + t + ", -1, 36)", "0"},
        {"[HiddenCamera(25, 5, 2), HiddenCamera(26, 5, 2), HiddenCamera(25, 5, 9), HiddenCamera(-25, 5, 2)]", "[,,,]"},
    });
    // The tree is a local variable, so the map must drop its pointer before the test ends. It is
    // done ahead of the assertions because a failing ASSERT returns at once.
    hex_rows[5][25].env_object = nullptr;
    EXPECT_EQ(map_mark_kind_at(35, 35, -1), -1);
    EXPECT_EQ(map_mark_kind_at(36, 36, -1), mark_teleport_exit);
    EXPECT_EQ(tp->teleport_exit_x, 36);
    EXPECT_EQ(tp->teleport_exit_y, 36);
    // An ASSERT, since front() below is undefined on an empty container.
    ASSERT_EQ(sight_sources.size(), 1u);
    const tsightsource& camera = sight_sources.front();
    EXPECT_EQ(camera.side, 2);
    EXPECT_EQ(camera.x, 25);
    EXPECT_EQ(camera.y, 5);
    EXPECT_EQ(camera.fixed, 0);
    EXPECT_LE(camera.duration, 0);  // never expires
    EXPECT_EQ(camera.radius, upgrade_value(35, 2));
}

}  // namespace
}  // namespace vnta
