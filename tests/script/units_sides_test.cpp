// Built-ins on task lists, teleports, selection, target priorities, health, shots taken,
// artefacts, side contacts, counters and multiplayer scores, and the random hexes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/test_world.hpp"
#include "base/random_streams.hpp"
#include "sim/job_search.hpp"
#include "script/builtin_families.hpp"
#include "script/script_runner.hpp"
#include "sim/game_strings.hpp"
#include "sim/hits.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/selection_state.hpp"
#include "sim/side_contacts.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/areas.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_grid.hpp"

namespace vnta {
namespace {

// The queue of game strings is global and outlives a test, so it is cleared before and after: the
// test that walks order_queue_head must find just what its own script queued.
class UnitsSidesBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override { clear_game_strings(); }
    void TearDown() override { clear_game_strings(); }
    test::TestWorld world;
};

// The script names units by number, and numbers follow creation order: a is 1, b is 2 and the
// target is 3. Calls that copy take the receiving unit first and the source second.
TEST_F(UnitsSidesBuiltinsTest, TaskListsRoundTrip) {
    const pjednotka a = world.person(3, 3, 1);
    const pjednotka b = world.person(5, 5, 1);
    const pjednotka target = world.person(9, 9, 2);
    // The assignment below replaces the whole node, its next pointer included, so it must come
    // before the second append; done later it would cut the second task off the list. The last two
    // values are that pointer and the cycle flag, which the script sees as the seventh element.
    ttasknode* first = append_task(a, 1);
    *first = ttasknode{'A', 9, 9, target, 3, -4, nullptr, 1};
    ttasknode* second = append_task(a, 1);
    second->letter = 'M';
    second->x = 10;
    second->y = 12;
    ScriptRunner runner;
    // Unit 2 ends with four tasks: CopyTasks(2, 1) replaces its list with two, the copy from the
    // idle unit 3 returns 0 and leaves them alone, and AddCopyTasks(2, 1) adds two more. Unit 99
    // does not exist, so that copy returns 0 as well.
    runner.load(R"(
var t, set_ok, again, bad, bad_tasks, copied, none, removed, activity;
starting
begin
  t := GetTaskList(1);
  set_ok := SetTaskList(2, t);
  again := GetTaskList(2);
  bad := SetTaskList(2, [['M', 1, 1, 0, 0, 0, 0], ['MM', 2, 2, 0, 0, 0, 0]]);
  bad_tasks := GetTaskList(2);
  copied := [CopyTasks(2, 1), CopyTasks(2, 3), AddCopyTasks(2, 1), CopyTasks(99, 1)];
  none := GetTaskList(2001);
  removed := [RemoveTasks([3, 1]), RemoveTasks([1, 0])];
  activity := GetUnitActivity(1) + GetUnitActivity(0);
end;
)");
    runner.run_ticks(1);
    const std::string t = std::to_string(target->id);
    EXPECT_EQ(runner.text("t"), "[[A,9,9," + t + ",3,-4,1],[M,10,12,0,0,0,0]]");
    EXPECT_EQ(runner.integer("set_ok"), 1);
    EXPECT_EQ(runner.text("again"), runner.text("t"));
    EXPECT_EQ(runner.integer("bad"), 0);
    // A bad entry does not undo the ones before it. The valid first task is stored, the entry with
    // the two-letter name reads back as a blank with zeros, and the call still reports 0.
    EXPECT_EQ(runner.text("bad_tasks"), "[[M,1,1,0,0,0,0],[ ,0,0,0,0,0,0]]");
    EXPECT_EQ(runner.text("copied"), "[1,0,1,0]");
    EXPECT_EQ(runner.text("none"), "[]");
    // One invalid number is enough for a 0: the second call lists unit 1, whose tasks are already
    // gone, and unit 0, which is none.
    EXPECT_EQ(runner.text("removed"), "[1,0]");
    EXPECT_EQ(runner.integer("activity"), 0);
    EXPECT_EQ(a->tasks, nullptr);
    ASSERT_NE(b->tasks, nullptr);  // copied twice: four tasks
    int count = 0;
    for (const ttasknode* n = b->tasks; n; n = n->next) ++count;
    EXPECT_EQ(count, 4);
    // Unit a lost its nodes through RemoveTasks, but b still holds its four, so the test frees
    // them itself.
    free_unit_tasks(b);
}

TEST_F(UnitsSidesBuiltinsTest, PrioritiesShotsScoresAndForcedInvisibility) {
    const pjednotka u = world.person(3, 3, 1);
    u->hit_side = 4;
    u->hit_info[0] = 17;
    ScriptRunner runner;
    // The priority calls take the side first and the unit second. Side 9 is out of range and 2001
    // names no unit, so the last two return 0. SideShoot and UnitShoot answer -1 for no unit,
    // while GetMultiScore answers 0 for a side out of range.
    runner.load(R"(
var p, shots, scores;
starting
begin
  p := [PriorityAttack(2, 1), DoNotAttack(3, 1), NormalAttack(4, 1), DoNotAttack(9, 1), DoNotAttack(2, 2001)];
  shots := [SideShoot(1), UnitShoot(1), SideShoot(0), UnitShoot(2001)];
  SetMultiScore(0, 10); SetMultiScore(3, 7); SetMultiScore(9, 5);
  scores := [GetMultiScore(3), GetMultiScore(0), GetMultiScore(9)];
  ResetMultiScore;
  scores := scores ^ [GetMultiScore(3)];
  ComForceInvisible([1]);
  AddComForceInvisible([1, 2001]);
  ComForceInvisible([]);
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("p"), "[1,1,1,0,0]");
    // PriorityAttack stores 0, DoNotAttack -2 and NormalAttack -1, each at the index of its side.
    // The refused DoNotAttack(2, 2001) must not disturb the 0 at side 2.
    EXPECT_EQ(u->unsuitable[2], 0);
    EXPECT_EQ(u->unsuitable[3], -2);
    EXPECT_EQ(u->unsuitable[4], -1);
    EXPECT_EQ(unit_grid_mismatch(), "") << "the grid follows the priorities";
    EXPECT_EQ(runner.text("shots"), "[4,17,-1,-1]");
    EXPECT_EQ(runner.text("scores"), "[7,0,0,0]");
    std::vector<std::string> strings;
    // The first six characters of a queued text are cut off, so the comparison rests on the
    // command and its unit list alone.
    for (tgamestringitem* i = order_queue_head; i; i = i->next) strings.push_back(i->text.substr(6));
    // Three calls leave two strings: the empty list queues nothing, and unit 2001 is dropped from
    // the second call, so both lists name just unit 1. The literals are split after \x8E because a
    // hex escape takes in all hex digits that follow, and the zeros would become part of it.
    EXPECT_EQ(strings, (std::vector<std::string>{">\x8E" "0001:0001", "+\x8E" "0001:0001"}));
}

// Area 1: the hexes (12, 12) and (13, 12); area 2 exists without hexes.
void make_areas() {
    // The mask starts at (12, 12), is 2 wide and 1 high, and has both cells set. Areas are
    // numbered from 1, so area_count is also the highest valid number. The areas are global, and a
    // test that calls this must end with delete_all_areas.
    auto one = std::make_unique<tarea>();
    one->bitmap = std::make_unique<thexmask>();
    *one->bitmap = thexmask{12, 12, 2, 1, {1, 1}};
    areas[1] = std::move(one);
    areas[2] = std::make_unique<tarea>();
    area_count = 2;
}

TEST_F(UnitsSidesBuiltinsTest, RandomHexesAcceptOnlyWhatTheyMay) {
    make_areas();
    hex_rows[20][20].hex_kind = 0;  // blocked, yet on the map
    struct Case {
        const char* call;
        const char* result;
        bool draws;  // stream 12 moves
    };
    // With radius 0 the centre is the one candidate, so on the blocked hex (20, 20) the last
    // argument alone decides between a result and 0. The expression 0 - 2147483647 - 1 reaches the
    // smallest 32-bit integer without writing 2147483648, which such an integer cannot hold.
    const Case cases[] = {
        {"RandHexXYR(20, 20, 0, true)", "[20,20]", true},
        {"RandHexXYR(20, 20, 0, false)", "0", true},  // a hundred refused draws
        {"RandHexXYR(7, 7, 0, false)", "[7,7]", true},
        {"RandHexXYR(-50, -50, 3, true)", "0", true},
        // The largest radius and the farthest centre: computed wide, off the map.
        {"RandHexXYR(20, 20, 2147483647, true)", "0", true},
        {"RandHexXYR(0 - 2147483647 - 1, 2147483647, 2147483647, true)", "0", true},
        {"RandHexArea(1, false)", "", true},  // one of the area's two hexes
        {"RandHexArea(2, true)", "0", false},  // an area without hexes
        {"RandHexArea(3, true)", "0", false},  // above the area count
        {"RandHexArea(0, true)", "0", false},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        runner.load(std::string("var r; starting begin r := ") + c.call + "; end;");
        // The streams are seeded afresh for each case and the seed is read before the script runs,
        // so a difference afterwards comes from that run and not from an earlier case.
        init_random_streams(5);
        const uint32_t before = random_seeds[12];
        runner.run_ticks(1);
        const std::string r = runner.text("r");
        if (*c.result)
            EXPECT_EQ(r, c.result) << c.call;
        else
            EXPECT_TRUE(r == "[12,12]" || r == "[13,12]") << c.call << " gave " << r;
        // A result of 0 has two causes that the text cannot tell apart: a request refused before
        // drawing, as for area 3, and draws that were all refused, as around (-50, -50). The seed
        // of stream 12 separates them.
        EXPECT_EQ(random_seeds[12] != before, c.draws) << c.call;
    }
    // Without `any` a map hex is drawn until one is open: every result is a hex of the map.
    ScriptRunner runner;
    runner.load("var r, all_ok; starting begin all_ok := 1; for r := 1 to 50 do begin if RandHex(false) = 0 then all_ok := 0; end; end;");
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("all_ok"), 1);
    delete_all_areas();
}

// The hook lambdas capture nothing, so they count in variables at namespace scope; the test sets
// both back to 0 before it installs the hooks.
int teleport_effects = 0;
int special_sounds = 0;

TEST_F(UnitsSidesBuiltinsTest, TeleportsMoveOnlyFreePeopleAndVehicles) {
    const pjednotka walker = world.person(5, 5, 1);                   // 1
    const pjednotka vehicle = world.vehicle(10, 10, 0, 1);            // 2
    const pjednotka building = world.building(20, 20, 0, 1, 0);      // 3
    const pjednotka passenger = world.driver_for(vehicle);            // 4
    world.person(30, 30, 1);                                          // 5
    (void)building;
    (void)passenger;
    teleport_effects = special_sounds = 0;
    presentation_hooks.show_teleport_effect = [](int32_t, int32_t, int32_t) { ++teleport_effects; };
    const auto saved_sound = hit_hooks.special_sound;
    // Sound number 1 adds 1 and any other number adds 100, so the expected total of 1 proves both
    // the count and the number.
    hit_hooks.special_sound = [](pjednotka, int32_t n) { special_sounds += n == 1 ? 1 : 100; };
    ScriptRunner runner;
    // The arguments are unit, column, row, spread and whether to play the sound. The third call
    // names a building and the fourth a person inside a vehicle, which are both refused; 2001
    // names no unit, and a spread of -9 is refused too.
    runner.load(R"(
var r, e;
starting
begin
  r := [TeleportUnit(1, 8, 8, 0, true), TeleportUnit(2, 15, 15, 0, false), TeleportUnit(3, 25, 25, 0, true),
        TeleportUnit(4, 12, 12, 0, true), TeleportUnit(1, 100, 8, 0, true), TeleportUnit(5, 8, 8, 0, true),
        TeleportUnit(2001, 8, 8, 0, true), TeleportUnit(5, 8, 8, 2147483647, true), TeleportUnit(5, 8, 8, -9, true)];
  e := [EffectTeleport(3, 3), EffectTeleport(-1, 3)];
end;
)");
    runner.run_ticks(1);
    // The sixth finds its hex reserved by the first; a spread of 0 tries no other, and the
    // widest spread looks only far off the map.
    EXPECT_EQ(runner.text("r"), "[1,1,0,0,0,0,0,0,0]");
    EXPECT_EQ(runner.text("e"), "[1,0]");
    EXPECT_EQ(walker->action, 45);
    EXPECT_EQ(walker->action_par[0], 8);
    EXPECT_EQ(vehicle->action_par[0], 15);
    EXPECT_EQ(special_sounds, 1) << "only the first asked for its sound";
    // Two effects come from each of the two teleports that succeed and one from EffectTeleport(3,
    // 3). The refused calls, EffectTeleport(-1, 3) among them, show nothing.
    EXPECT_EQ(teleport_effects, 2 + 2 + 1);
    presentation_hooks.show_teleport_effect = nullptr;
    hit_hooks.special_sound = saved_sound;
}

TEST_F(UnitsSidesBuiltinsTest, SelectionLinksDisplayNumbersAndHealth) {
    const pjednotka a = world.person(5, 5, 1);
    const pjednotka b = world.person(6, 5, 1);
    const pjednotka v = world.vehicle(12, 12, 0, 2);
    a->remote_count = 2;
    v->hp = 400;
    // The vehicle stands on (12, 12), a hex of area 1, while a and b stand outside it. That is why
    // the area call for side 1 must leave those two unchanged.
    make_areas();
    static int picks = 0;
    picks = 0;
    const tscriptselectionhooks saved = script_selection_hooks;
    script_selection_hooks.pick_main_selected_unit = [] { ++picks; };
    selection_count = 0;
    ScriptRunner runner;
    // The vehicle starts at 400, and adding 2147483647 would overflow, so its health stops at the
    // largest integer. The two persons get just the -30: 1000 - 30 = 970. Area 5 lies above the
    // area count and changes nothing.
    runner.load(R"(
var linked;
starting
begin
  SelectUnits([1, 2, 2001]);
  DeselectUnits([1]);
  linked := [UnitsLinked(1), UnitsLinked(3), UnitsLinked(0)];
  SetUnitDisplayNumber(3, 105);
  SetUnitDisplayNumber(2001, 7);
  RegenerateArea(50, 1, [f_side, 2]);
  RegenerateArea(50, 1, [f_side, 1]);
  RegenerateArea(50, 5, []);
  RegenerateUnits(2147483647, [f_side, 2]);
  RegenerateUnits(-30, [f_side, 1]);
end;
)");
    info_unit = a;
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("linked"), "[2,0,0]");
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(b->selected, 1);
    EXPECT_EQ(selection_count, 1);
    EXPECT_EQ(info_unit, nullptr) << "the deselected info unit is none";
    // The main unit is picked once for the SelectUnits call and once for the DeselectUnits call,
    // not once for each unit they name.
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(v->display_number, 105);
    EXPECT_EQ(v->hp, INT32_MAX) << "no bound but the integer's";
    EXPECT_EQ(a->hp, 970);
    EXPECT_EQ(b->hp, 970);
    script_selection_hooks = saved;
    delete_all_areas();
}

TEST_F(UnitsSidesBuiltinsTest, DoNotAttackKeepsTheSideAway) {
    const pjednotka attacker = world.person(5, 5, 2);
    const pjednotka target = world.person(6, 5, 1);
    ScriptRunner runner;
    // Wait(1) parts the two calls, so the test can look at the state between them: the first tick
    // ends after DoNotAttack, and the next two let the script go on to NormalAttack.
    runner.load(R"(
var a, b;
starting
begin
  a := DoNotAttack(2, 2);
  Wait(1);
  b := NormalAttack(2, 2);
end;
)");
    // Taken before the script runs, this shows that the attacker accepts the target at first.
    // Without it the later -1 could come from some other cause than the order.
    EXPECT_GE(target_priority(attacker, target), 0);
    runner.run_ticks(1);
    EXPECT_EQ(target->unsuitable[2], -2);
    EXPECT_EQ(target_priority(attacker, target), -1) << "side 2 leaves the unit alone";
    runner.run_ticks(2);
    EXPECT_EQ(target->unsuitable[2], -1);
    EXPECT_GE(target_priority(attacker, target), 0);
    EXPECT_EQ(runner.integer("a") + runner.integer("b"), 2);
}

TEST_F(UnitsSidesBuiltinsTest, ArtefactTablesAndFinding) {
    const pjednotka carrier = world.person(5, 5, 1);                  // 1
    const pjednotka vehicle = world.vehicle(10, 10, 0, 1);            // 2
    const pjednotka crate = world.crate(20, 21, 4, 3);                // unlisted
    carrier->cargo_kind = 4;
    vehicle->cargo[4] = 2;
    ScriptRunner runner;
    // Slots run from 1 to 15, so 15 is accepted while 0 and 16 are refused, as is side 9. The
    // finds cover a person with cargo kind 4, a vehicle with an amount in cargo[4] and a crate of
    // kind 4; the numbers 4 and 0 find nothing.
    runner.load(R"(
var res, use, found;
starting
begin
  res := [SetArtifactRes(3, true), SetArtifactRes(9, true), SetArtifactRes(-1, true)];
  use := [SetArtifactUse(2, 15, 4, -3), SetArtifactUse(2, 16, 1, 1), SetArtifactUse(2, 0, 1, 1), SetArtifactUse(9, 1, 1, 1)];
  found := [FindArtifact(1), FindArtifact(2), FindArtifact(3), FindArtifact(4), FindArtifact(0)];
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("res"), "[1,0,0]");
    EXPECT_EQ(side_artefact_flag[3], 1);
    EXPECT_EQ(runner.text("use"), "[1,0,0,0]");
    EXPECT_EQ(artefact_slots[2][15][0], 4);
    EXPECT_EQ(artefact_slots[2][15][1], -3);
    EXPECT_EQ(runner.text("found"), "[[5,5],[10,10],[20,21],0,0]");
    (void)crate;
}

TEST_F(UnitsSidesBuiltinsTest, ContactsAndPeopleKilled) {
    clear_side_contacts();
    game_tick = 10;
    record_side_contact(1, 2);
    // The flag is set in one direction only, yet the script expects InBattle to be 1 for [1, 2]
    // and for [2, 1].
    side_combat[1][2] = 1;
    persons_killed_by = {0, 0, 5, 0, 0, 0, 0, 0, 8};
    ScriptRunner runner;
    // ContactTime gives 100000 for a valid side without a contact and -1 for a list it cannot use:
    // a side out of range, an empty list or three sides. The contact at tick 10 seen from tick 50
    // gives 40 in both orders.
    runner.load(R"(
var t, b, k;
starting
begin
  t := [ContactTime([3]), ContactTime([9]), ContactTime([1, 2]), ContactTime([2, 1]), ContactTime([1]),
        ContactTime([1, 9]), ContactTime([]), ContactTime([1, 2, 3]), ContactTime([-1])];
  b := [InBattle([1, 2]), InBattle([2, 1]), InBattle([1]), InBattle([3]), InBattle([9]), InBattle([1, 3]),
        InBattle([1, 2, 3])];
  k := [GetHumansKilled(2), GetHumansKilled(8), GetHumansKilled(9), GetHumansKilled(-1)];
  ClearHumansKilled;
  k := k ^ [GetHumansKilled(2)];
end;
)");
    game_tick = 50;
    runner.run_ticks(1);
    // The clock is set again because the expected value below is computed from game_tick and must
    // use the same tick the script started from.
    game_tick = 50;
    const std::string any = std::to_string(ticks_since_any_contact(1));
    EXPECT_EQ(runner.text("t"), "[100000,-1,40,40," + any + ",-1,-1,-1,-1]");
    EXPECT_EQ(runner.text("b"), std::string("[1,1,") + (side_has_contact(1) ? "1" : "0") + ",0,0,0,0]");
    EXPECT_EQ(runner.text("k"), "[5,8,-1,-1,0]");
    clear_side_contacts();
}

}  // namespace
}  // namespace vnta
