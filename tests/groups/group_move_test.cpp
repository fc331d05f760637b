// The Move group command: members walking from waypoint to waypoint by their states, the
// options that keep the group together and make it wait, blocked and stuck members, and the
// kind block of the saved-game section.
#include "groups/group_move.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "group_kind_support.hpp"
#include "script/script_runner.hpp"
#include "sim/clear_way.hpp"
#include "world/side_tables.hpp"
#include "world/unit_grid.hpp"
#include "sim/step_setup.hpp"
#include "sim/unit_placement.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

using thexes = std::vector<std::pair<int32_t, int32_t>>;

// "[[a, b],[c, d]]" of the pairs.
std::string pairs_text(const thexes& pairs) {
    std::string text = "[";
    // The length test picks the separator: only the opening bracket is there before the first
    // pair, so {{10, 5}, {20, 5}} gives "[[10,5],[20,5]]". No pairs give "[]", an empty list.
    for (const auto& [a, b] : pairs) text += (text.size() > 1 ? ",[" : "[") + std::to_string(a) + "," + std::to_string(b) + "]";
    return text + "]";
}

// The helpers take a command's id, not its slot, and find the record through id % 256. They call
// mc_move_step directly, so a test decides when the command advances and can move units by hand
// between two steps.
class MoveTest : public ::testing::Test {
protected:
    MoveTest() {
        init_mc_pool();
        // The handler appends one [command, how] pair per finished command, so done() shows the
        // results in the order in which the commands ended.
        runner_.load("var done; on McDone(mc, how) do done := done ^ [[mc, how]];");
        runner_.run_ticks(1);
    }
    // The command pool and save_binary_mode are global. Both are put back here, so that a record
    // or the binary form does not leak into the next test.
    ~MoveTest() override {
        init_mc_pool();
        save_binary_mode = false;
    }

    // A Move command made as McMove makes it; options as [option, value] pairs.
    static int32_t move(const std::vector<pjednotka>& units, const thexes& waypoints, const thexes& options = {}) {
        // The record is taken with no members, because mc_move_create gets them itself. The
        // temporary script lists live until the end of that call, so their first() pointers stay
        // valid throughout it.
        const int32_t slot = test::make_mc(mc_kind_move, 0, {});
        mc_move_create(slot, test::unit_list(units).first(), test::ScriptList(pairs_text(waypoints)).first(),
                       test::ScriptList(pairs_text(options)).first());
        return mc_pool[static_cast<size_t>(slot)].id;
    }
    static void fresh_pool() { test::fresh_mc_pool(); }
    static tmc& rec(int32_t id) { return mc_pool[static_cast<size_t>(id % 256)]; }
    static void step(int32_t id) { mc_move_step(id % 256); }
    // Positions count from 1 here, while the units array is read directly with indexes from 0:
    // position 4 and (*rec(id).units)[3] are the same entry.
    static const tmcmovemember& member(int32_t id, int32_t position) {
        return (*rec(id).move_members)[static_cast<size_t>(position - 1)];
    }
    static std::vector<int32_t> states(int32_t id) {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= rec(id).unit_count; ++i) out.push_back(member(id, i).state);
        return out;
    }
    static std::string letters(const tclovek* u) { return test::task_letters(u); }
    static void place(pjednotka u, int32_t x, int32_t y) {
        // The order matters: the unit gives up its hexes while x and y still name the old place,
        // and takes new ones only after the change. Otherwise the grid would keep the unit at a
        // hex where it no longer stands.
        vacate_unit_hexes(u, false);
        u->x = x;
        u->y = y;
        occupy_unit_hexes(u, false);
    }
    std::string done() const { return runner_.text("done"); }

    TestWorld world_;
    ScriptRunner runner_;
};

TEST_F(MoveTest, EndsAtOnceWithoutWaypointsOrWithoutMembers) {
    pjednotka a = world_.person(5, 5, 1);
    const int32_t no_waypoints = move({a}, {});
    const int32_t no_members = move({}, {{10, 10}});
    step(no_waypoints);
    step(no_members);
    // Both commands end on their first step with result 0, logged in the order of the steps. The
    // person of the first command is free again afterwards.
    EXPECT_EQ(done(), "[[" + std::to_string(no_waypoints) + ",0],[" + std::to_string(no_members) + ",0]]");
    EXPECT_FALSE(mc_exists(no_waypoints));
    EXPECT_FALSE(mc_exists(no_members));
    EXPECT_EQ(a->mc_id, 0);
}

TEST_F(MoveTest, MembersReachTheLastWaypointLeaveAndTheCommandEnds) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    pjednotka v = world_.vehicle(5, 9, 0, 1, VehicleMake{.control = control_computer});
    const int32_t id = move({a, b, v}, {{20, 5}});
    // The numbers run through the whole course of a member: 0 new, 1 walking, 2 arrived at the
    // last waypoint, 10 gone from the command. State 4, waiting at an earlier waypoint, does not
    // occur with a single waypoint.
    EXPECT_EQ(states(id), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_TRUE(member(id, 1).waiting);
    step(id);
    EXPECT_EQ(states(id), (std::vector<int32_t>{1, 1, 1}));
    for (const tclovek* u : {a, b, v}) {
        ASSERT_EQ(letters(u), "M");
        EXPECT_EQ(u->tasks->x, 20);
        EXPECT_EQ(u->tasks->y, 5);
    }
    // Within 3 hexes a person has arrived, within 5 a vehicle; 4 is not enough for a person.
    place(a, 17, 5);
    // Everyone stays in row 5, so the distance to (20, 5) is the difference of columns: 3 for a, 4
    // for b and 5 for v. Only b falls short of its limit.
    place(b, 16, 5);
    place(v, 15, 5);
    step(id);
    EXPECT_EQ(states(id), (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(letters(b), "M");  // not given a second move to the same waypoint
    // Arriving and leaving take separate steps. State 2 becomes 10 here, and only now are a and v
    // released with mc_id 0, while b goes on walking.
    step(id);
    EXPECT_EQ(states(id), (std::vector<int32_t>{10, 1, 10}));
    EXPECT_EQ(a->mc_id, 0);
    EXPECT_EQ(v->mc_id, 0);
    EXPECT_EQ(b->mc_id, id);
    EXPECT_EQ(rec(id).unit_count, 3);  // entries are blanked, positions kept
    // A member that leaves has its number set to 0 instead of being erased, so the positions of
    // the others, and their entries in move_members, still match.
    EXPECT_EQ((*rec(id).units)[0], 0);
    // At distance 1 b has arrived. The next step gives it state 2, the one after releases it, and
    // a third finds nobody left and ends the command with result 1. That is why the command must
    // still exist after two steps.
    place(b, 19, 5);
    step(id);
    step(id);
    EXPECT_TRUE(mc_exists(id));
    step(id);
    EXPECT_EQ(done(), "[[" + std::to_string(id) + ",1]]");
    EXPECT_FALSE(mc_exists(id));
}

TEST_F(MoveTest, ArrivalDistanceWithAndWithoutOption2) {
    struct Case {
        int32_t option2, distance;
        bool arrived;
    };
    // Without option 2 a person arrives at distance 3 but not at 4. With it only the exact hex
    // counts, so even distance 1 leaves the member walking.
    const Case cases[] = {{0, 3, true}, {0, 4, false}, {1, 1, false}, {1, 0, true}};
    pjednotka a = world_.person(5, 5, 1);
    for (const Case& c : cases) {
        fresh_pool();
        place(a, 5, 5);
        // The second waypoint matters: at the last one an arrived member would go to state 2,
        // whereas here it has to stop in the waiting state.
        const int32_t id = move({a}, {{20, 20}, {30, 30}}, {{2, c.option2}});
        step(id);
        place(a, 20 - c.distance, 20);
        step(id);
        EXPECT_EQ(member(id, 1).state, c.arrived ? move_state_waiting : move_state_walking)
            << c.option2 << " " << c.distance;
        EXPECT_EQ(letters(a), c.arrived ? "4" : "M");  // an arrived member is stopped
    }
}

TEST_F(MoveTest, Option3WaitsUntilEveryMemberWaits) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    const int32_t id = move({a, b}, {{10, 5}, {20, 5}, {30, 5}}, {{3, 1}});
    step(id);
    place(a, 10, 5);
    step(id);
    EXPECT_EQ(states(id), (std::vector<int32_t>{4, 1}));
    // This step repeats the situation with b still on its way. Without option 3 it would send a on
    // to waypoint 2, but here a has to keep state 4.
    step(id);
    EXPECT_EQ(states(id), (std::vector<int32_t>{4, 1}));
    place(b, 10, 7);
    step(id);
    EXPECT_EQ(states(id), (std::vector<int32_t>{4, 4}));
    // Arriving does not raise furthest_waypoint. It changes when a member sets out, from 0 to 2 in
    // the next step.
    EXPECT_EQ(rec(id).furthest_waypoint, 0);
    // Both set out in the same step.
    step(id);
    EXPECT_EQ(states(id), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(member(id, 1).waypoint, 2);
    EXPECT_EQ(member(id, 2).waypoint, 2);
    EXPECT_EQ(rec(id).furthest_waypoint, 2);
    // The new move is queued behind the stop task that a got on arrival, which gives "4M".
    EXPECT_EQ(letters(a), "4M");
    // Without option 3 a member sets out on the next step.
    fresh_pool();
    // b is moved well away from (10, 5). At (10, 7), where the first half left it, it would count
    // as arrived too, and the steps could not show a going on alone.
    place(b, 20, 30);
    const int32_t free_id = move({a, b}, {{10, 5}, {20, 5}});
    step(free_id);
    // The first step sends both out, and this one finds a already standing on waypoint 1, so a
    // waits in state 4. The third step moves it on without regard to b.
    step(free_id);
    EXPECT_EQ(states(free_id), (std::vector<int32_t>{4, 1}));
    step(free_id);
    EXPECT_EQ(states(free_id), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(member(free_id, 1).waypoint, 2);
}

TEST_F(MoveTest, Option1HoldsBackTheMemberAheadUntilTheGapCloses) {
    pjednotka behind = world_.person(10, 20, 1);
    pjednotka ahead = world_.person(17, 20, 1);
    const int32_t id = move({behind, ahead}, {{20, 20}, {30, 20}}, {{1, 1}});
    EXPECT_EQ(rec(id).params[3], 1);  // forced by option 1
    step(id);
    // The spread is known after the first step: the option value 1 leads to 4 here. It is the gap
    // at which the member ahead gets held back.
    EXPECT_EQ(rec(id).spread, 4);
    EXPECT_EQ(states(id), (std::vector<int32_t>{1, 1}));
    step(id);  // distances 10 and 3: 10 - 3 is above 4
    // Being 3 hexes from the waypoint is normally enough for a person to arrive, yet ahead gets
    // state 3 and not 4: holding back comes before arriving.
    EXPECT_EQ(states(id), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(letters(ahead), "4");
    place(behind, 15, 20);  // gap 5 - 3 = 2
    step(id);
    // Letting go needs a smaller gap than holding back. With a spread of 4, a gap of 2 still holds
    // the member and a gap of 1 frees it, so it does not switch to and fro around one value.
    EXPECT_EQ(states(id), (std::vector<int32_t>{1, 3}));
    place(behind, 16, 20);  // gap 1
    step(id);
    EXPECT_EQ(states(id), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(letters(ahead), "4M");
}

TEST_F(MoveTest, APersonInAVehicleStartsAgainAtTheFurthestWaypoint) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    pjednotka v = world_.vehicle(8, 8, 0, 1);
    const int32_t id = move({a, b}, {{10, 5}, {20, 5}});
    step(id);
    place(a, 10, 5);
    step(id);
    step(id);  // a sets out for waypoint 2
    ASSERT_EQ(rec(id).furthest_waypoint, 2);
    // Boarding is done by hand: b first gives up its hex, then stops being placed, and is then
    // linked to v from both sides through inside and driver.
    vacate_unit_hexes(b, false);
    b->placed = 0;
    b->inside = v;
    v->driver = b;
    step(id);
    EXPECT_EQ(member(id, 2).state, move_state_new);
    // b was still bound for waypoint 1. It starts over as new at 2, the furthest waypoint anyone
    // has set out for, while a's walk is not disturbed.
    EXPECT_EQ(member(id, 2).waypoint, 2);
    EXPECT_FALSE(member(id, 2).waiting);
    EXPECT_EQ(member(id, 1).state, move_state_walking);
}

TEST_F(MoveTest, BlockedByAStandingUnit) {
    // The attitude is set in both directions, since the table has a separate entry for each side's
    // view of the other.
    side_attitudes[1][3] = att_friend;
    side_attitudes[3][1] = att_friend;
    struct Case {
        const char* name;
        uint8_t blocker_side;
        int32_t option4;
        const char* member_tasks;
        const char* blocker_tasks;
        int16_t priority;
    };
    // Each reported twice: an attack is not given twice, a stand task is.
    const Case cases[] = {
        {"enemy", 2, 0, "AM", "", 0},
        {"enemy, option 4", 2, 1, "M", "", -1},
        {"friend", 3, 0, "M", "44", -1},
        {"own side", 1, 0, "M", "44", -1},
    };
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    int32_t row = 2;
    for (const Case& c : cases) {
        fresh_pool();
        // The blockers stay on the map from case to case, so each gets its own row in column 30:
        // 5, 8, 11 and 14.
        pjednotka blocker = world_.person(30, row += 3, c.blocker_side);
        const int32_t id = move({a, b}, {{20, 5}}, {{4, c.option4}});
        step(id);
        mc_report_blocker(id, a, blocker);
        mc_report_blocker(id, a, blocker);
        EXPECT_EQ(letters(a), c.member_tasks) << c.name;
        EXPECT_EQ(letters(b), c.member_tasks) << c.name;
        EXPECT_EQ(letters(blocker), c.blocker_tasks) << c.name;
        // The index is the members' side. The entry is 0 where the group was told to attack and -1
        // in the other cases, including the enemy under option 4.
        EXPECT_EQ(blocker->unsuitable[1], c.priority) << c.name;
        EXPECT_EQ(unit_grid_mismatch(), "") << c.name;
        if (std::string(c.member_tasks) == "AM") {
            EXPECT_EQ(a->tasks->target, blocker);
        }
        // A blocker that belongs to the same command is left alone.
        blocker->mc_id = id;
        // The tasks from the earlier reports are cleared first, so an empty string proves that the
        // third report gave the blocker nothing.
        free_unit_tasks(blocker);
        mc_report_blocker(id, a, blocker);
        EXPECT_EQ(letters(blocker), "") << c.name;
        blocker->mc_id = 0;
    }
}

TEST_F(MoveTest, AnEmptyManualVehicleInTheWayIsBoarded) {
    pjednotka ape = world_.person(5, 3, 1, class_apeman);
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    pjednotka v = world_.vehicle(6, 5, 0, 2);
    // The case with option 5 comes first because it changes neither the vehicle nor the members'
    // orders. The other one adds v to the command and gives a task to board it.
    for (int32_t option5 : {1, 0}) {
        fresh_pool();
        const int32_t id = move({ape, a, b}, {{20, 5}}, {{5, option5}});
        step(id);
        mc_report_blocker(id, b, v);
        if (option5) {
            EXPECT_EQ(rec(id).unit_count, 3);
            EXPECT_EQ(letters(a), "M");
            continue;
        }
        EXPECT_EQ(letters(ape), "M");  // an apeman does not drive
        // b reports the vehicle but a is sent: the ape is first in the list and is passed over,
        // and a is the next person. Boarding goes before the move, hence "EM".
        ASSERT_EQ(letters(a), "EM");
        EXPECT_EQ(a->tasks->target, v);
        ASSERT_EQ(rec(id).unit_count, 4);
        EXPECT_EQ((*rec(id).units)[3], v->id);
        EXPECT_EQ(member(id, 4).state, move_state_new);
        EXPECT_EQ(member(id, 4).waypoint, 1);
        EXPECT_TRUE(member(id, 4).waiting);
        // v is in the list but its mc_id stays 0, so code that looks a unit's command up through
        // mc_id does not find this one for v.
        EXPECT_EQ(v->mc_id, 0);  // not claimed
        // Reported again: nothing more.
        mc_report_blocker(id, b, v);
        EXPECT_EQ(letters(a), "EM");
        EXPECT_EQ(rec(id).unit_count, 4);
        // The vehicle stays while a member means to board it, then goes.
        step(id);
        EXPECT_EQ((*rec(id).units)[3], v->id);
        // Dropping a's tasks removes the last intention to board. The next step then blanks the
        // vehicle's entry to 0, as it does for members that leave.
        free_unit_tasks(a);
        step(id);
        EXPECT_EQ((*rec(id).units)[3], 0);
    }
}

TEST_F(MoveTest, AVehicleInTheWayOfAFullListDoesNotJoin) {
    std::vector<pjednotka> units;
    // Twenty-five people go in a row, from column 10 on: number 30 stands at (15, 3). This gives
    // each its own hex.
    for (int32_t i = 0; i < mc_unit_list_size; ++i) units.push_back(world_.person(10 + i % 25, 2 + i / 25, 1));
    pjednotka v = world_.vehicle(30, 30, 0, 2);
    const int32_t id = move(units, {{35, 35}});
    ASSERT_EQ(rec(id).unit_count, mc_unit_list_size);
    mc_report_blocker(id, units[5], v);
    // Boarding is still ordered, although v cannot join. It goes to the first person in the list,
    // not to units[5], who reported. No step has run yet, so there is no "M" behind it.
    EXPECT_EQ(letters(units[0]), "E");
    EXPECT_EQ(rec(id).unit_count, mc_unit_list_size);
}

TEST_F(MoveTest, NoPersonToBoardAttacksTheVehicle) {
    pjednotka tank = world_.vehicle(5, 5, 0, 1, VehicleMake{.control = control_computer});
    pjednotka v = world_.vehicle(8, 5, 0, 2);
    const int32_t id = move({tank}, {{20, 5}});
    step(id);
    mc_report_blocker(id, tank, v);
    // The vehicle is empty and could be boarded, but the only member is itself a vehicle. The
    // report therefore falls back to an attack, and the entry for side 1 becomes 0.
    EXPECT_EQ(letters(tank), "AM");
    EXPECT_EQ(v->unsuitable[1], 0);
}

TEST_F(MoveTest, TheBlockerSearchAroundAStuckMember) {
    pjednotka stuck = world_.person(20, 20, 1);
    struct Case {
        int32_t dx, dy;
        bool found;
    };
    // Direction 1 is (1, 0), its side directions 0 (0, -1) and 2 (1, 1).
    const Case cases[] = {
        {1, 0, true}, {3, 0, true}, {4, 0, false}, {1, -1, true}, {2, 1, true},
        {2, -1, true}, {3, -1, false}, {-3, -3, true}, {2, 3, true}, {-2, 2, false},
    };
    for (const Case& c : cases) {
        pjednotka b = world_.person(20 + c.dx, 20 + c.dy, 2);
        b->state = 4;
        EXPECT_EQ(mc_move_find_blocker(stuck), c.found ? b : nullptr) << c.dx << "," << c.dy;
        b->state = 3;  // a unit that is not standing is no blocker
        EXPECT_EQ(mc_move_find_blocker(stuck), nullptr) << c.dx << "," << c.dy;
        // The blocker is taken off the map, so that the next case has one candidate only.
        vacate_unit_hexes(b, false);
        b->placed = 0;
    }
    // Direction 0 comes first, out to three steps; a unit of the same sight group is no blocker.
    pjednotka far_first = world_.person(20, 17, 2);
    pjednotka near_later = world_.person(21, 20, 2);
    pjednotka own = world_.person(20, 19, 1);
    for (pjednotka u : {far_first, near_later, own}) u->state = 4;
    // far_first stands three steps off in direction 0 and near_later only one step off in
    // direction 1, so a direction is searched to its end before the next. The own unit at (20, 19)
    // lies on the same line and does not cut the search short.
    EXPECT_EQ(mc_move_find_blocker(stuck), far_first);
}

TEST_F(MoveTest, AStuckMemberMakesTheGroupAttackOrHalt) {
    side_attitudes[1][3] = att_friend;
    side_attitudes[3][1] = att_friend;
    struct Case {
        const char* name;
        int32_t blocker_side;  // 0: none
        int32_t option7;
        bool attacks, halts;
    };
    // Option 7 matters only when no blocker is found: then the group walks on instead of halting.
    // A friend in the way halts it with or without the option.
    const Case cases[] = {
        {"enemy", 2, 0, true, false},
        {"friend", 3, 0, false, true},
        {"nothing", 0, 0, false, true},
        {"nothing, option 7", 0, 1, false, false},
        {"friend, option 7", 3, 1, false, true},
    };
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 9, 1);
    for (const Case& c : cases) {
        fresh_pool();
        pjednotka blocker = nullptr;
        if (c.blocker_side) {
            blocker = world_.person(6, 5, static_cast<uint8_t>(c.blocker_side));
            blocker->state = 4;
        }
        // Waiting for each other, the halted members stay halted.
        const int32_t id = move({a, b}, {{20, 5}, {30, 5}}, {{3, 1}, {7, c.option7}});
        step(id);
        a->state_tick = 150;
        group_blocked_unit_hook(a);
        group_blocked_unit_hook(b);  // the first one reported is kept
        EXPECT_EQ(rec(id).stuck_unit, a->id);
        // The step handles the report and clears stuck_unit, whatever the outcome, so one report
        // is answered once and a later one can be taken.
        step(id);
        EXPECT_EQ(rec(id).stuck_unit, 0) << c.name;
        // b is the one checked because it is not the stuck unit: its tasks show that the answer
        // goes to the group and not just to a.
        EXPECT_EQ(letters(b), c.attacks ? "AM" : c.halts ? "4" : "M") << c.name;
        if (c.halts) {
            EXPECT_EQ(states(id), (std::vector<int32_t>{4, 4})) << c.name;
            EXPECT_EQ(rec(id).furthest_waypoint, 1) << c.name;
        } else {
            EXPECT_EQ(states(id), (std::vector<int32_t>{1, 1})) << c.name;
        }
        if (blocker) {
            // The next blocker is put on the same hex (6, 5), so this one has to leave the grid
            // first.
            vacate_unit_hexes(blocker, false);
            blocker->placed = 0;
        }
    }
}

TEST_F(MoveTest, AddedMembersTakeTheirWaypoint) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    pjednotka c = world_.person(5, 9, 1);
    for (int32_t option3 : {0, 1}) {
        fresh_pool();
        const int32_t id = move({a, b}, {{10, 5}, {20, 5}, {30, 5}}, {{3, option3}});
        // The waypoints are set by hand, without a step, to 1 and 3. The newcomer gets the larger
        // one, 3, and with option 3 the smaller one, 1, since a group that waits for everybody
        // must not leave a waypoint out for it.
        rec(id).move_members->at(0).waypoint = 1;
        rec(id).move_members->at(1).waypoint = 3;
        ASSERT_TRUE(mc_add_unit(id % 256, c->id, 0));
        EXPECT_EQ(member(id, 3).waypoint, option3 ? 1 : 3) << option3;
        EXPECT_EQ(member(id, 3).state, move_state_new);
        EXPECT_TRUE(member(id, 3).waiting);
    }
}

using test::read_mc_section;
using test::write_mc_section;

TEST_F(MoveTest, TheKindBlockRoundTripsInBothForms) {
    pjednotka a = world_.person(5, 5, 1);
    pjednotka b = world_.person(5, 7, 1);
    // The second waypoint has a negative row to show that signs survive. The gap between the
    // members, 7 at most here, stays below the option's 10, so a arrives with state 4 and is not
    // held back.
    const int32_t id = move({a, b}, {{10, 5}, {20, -1}}, {{1, 10}});
    step(id);
    place(a, 10, 5);
    step(id);
    // With a number other than 0 here, a field that were written but not read back would show up
    // as a difference between the two sections.
    rec(id).stuck_unit = b->id;
    const std::string text = write_mc_section(false);
    EXPECT_NE(text.find("    UNITS 2\r\n    ACTIVE 1 STATE 4 POS T DISTANCE 0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    PATH 2\r\n    10 5\r\n    20 -1\r\n    ACTIVE 0\r\n    DISTANCE 10\r\n    RESTRICTS 2\r\n"),
              std::string::npos)
        << text;
    for (bool binary : {false, true}) {
        // The pool is emptied between writing and reading, so the second section can only come
        // from what was read. The binary pass starts from the record that the text pass restored.
        const std::string first = write_mc_section(binary);
        fresh_pool();
        read_mc_section(binary, first);
        EXPECT_EQ(write_mc_section(binary), first) << binary;
        // b at (5, 7) is 5 columns and 2 rows from (10, 5) in opposite directions, which no
        // diagonal step shortens, so the distance is 7.
        EXPECT_EQ(member(id, 2).distance, 7);
    }
    // The members' items come in any order.
    fresh_pool();
    read_mc_section(false, "MC_COMMANDS IDENT 1 2 UNITS 1 1 SPECS UNITS 1 DISTANCE 3 POS F STATE 1 ACTIVE 2 PATH 0 "
                        "END_OF_SPECS LAST END_OF_MC_COMMANDS");
    EXPECT_EQ(member(1, 1).distance, 3);
    EXPECT_EQ(member(1, 1).state, 1);
    EXPECT_EQ(member(1, 1).waypoint, 2);
    EXPECT_FALSE(member(1, 1).waiting);
}

TEST_F(MoveTest, DamagedKindBlocksAreRefused) {
    // The count is one above the limit and the 201 pairs really follow, so the text is refused for
    // its count and not for ending early.
    std::string path201 = "PATH 201";
    for (int32_t i = 0; i < 201; ++i) path201 += " 1 1";
    struct Case {
        std::string specs, error;
    };
    // Two keyword errors are kept apart: SIDE is a known word in the wrong place, BOGUS is not
    // known at all.
    const Case cases[] = {
        {path201, "Waypoint count 201 outside 0..200"},
        {"PATH -1", "Waypoint count -1 outside 0..200"},
        {"UNITS 1 ACTIVE 1 STATE 1 SIDE 1", "Unexpected keyword 'SIDE'"},
        {"UNITS 1 ACTIVE 1 STATE 300", "Member state 300 out of range"},
        {"PATH 1 70000 1", "Waypoint column 70000 out of range"},
        {"BOGUS", "Unknown keyword found"},
    };
    for (const Case& c : cases) {
        fresh_pool();
        try {
            read_mc_section(false, "MC_COMMANDS IDENT 1 2 UNITS 1 1 SPECS " + c.specs + " END_OF_SPECS LAST END_OF_MC_COMMANDS");
            ADD_FAILURE() << "accepted: " << c.specs.substr(0, 40);
        } catch (const ESaveStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // The record had its number, kind and members before the error in its kind block. After
        // the refusal the slot must be free again, with no half-read member data left.
        EXPECT_EQ(mc_pool[1].kind, 0);
        EXPECT_FALSE(mc_pool[1].move_members);
    }
}

}  // namespace
}  // namespace vnta
