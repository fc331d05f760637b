// The game strings of script orders, the expansion of garrisons in attack orders, and task lists
// written from script lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/script_lists.hpp"
#include "../support/test_world.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/script_records.hpp"
#include "script/script_runner.hpp"
#include "script/script_orders.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/game_strings.hpp"
#include "world/task_list.hpp"
#include "world/areas.hpp"

namespace vnta {
namespace {

// Checks orders at three depths: the encoder functions called directly, the Com built-ins called
// from small scripts, and the tasks left once the resulting strings are interpreted. An order ends
// up as text in the global queue at order_queue_head, and the fixture reads it there and empties
// the queue, so one check does not see the strings of another. The global com_queue picks the mode
// character and game_tick the number that starts a string. The second fixture builds on the first,
// adds four numbered units and runs scripts through a ScriptRunner. Task lists written from script
// lists are compared node by node.
class ScriptOrdersTest : public ::testing::Test {
protected:
    // Tick 12 is the source of the "000012" in the expected strings, and com_queue false gives the
    // mode character '>'. All three are globals, so a value left by an earlier test would change
    // the text.
    void SetUp() override {
        clear_game_strings();
        game_tick = 12;
        com_queue = false;
    }
    void TearDown() override {
        clear_game_strings();
        com_queue = false;
    }

    // The texts are copied out in queue order before the queue is emptied, so the caller owns
    // plain strings and the next order starts from an empty queue.
    static std::vector<std::string> drain() {
        std::vector<std::string> out;
        for (tgamestringitem* i = order_queue_head; i; i = i->next) out.push_back(i->text);
        clear_game_strings();
        return out;
    }

    // The string one order sends for the units of the list text; "" when none.
    template <typename Send>
    static std::string sent(std::string_view units, Send send) {
        // The list belongs to this function. The encoder is handed just its first item, and the
        // value is finalized once the order has been sent, because the text in the queue no longer
        // needs it.
        tzuvevalue list = test::script_list(units);
        send(list.payload.first);
        finalize_var(list);
        const std::vector<std::string> strings = drain();
        // This is an EXPECT, so a second string is reported but the first is still returned for
        // the comparison. A refused order and an empty queue look the same to the caller: both
        // give "".
        EXPECT_LE(strings.size(), 1u);
        return strings.empty() ? std::string() : strings[0];
    }

    // Builds list text with the ids from 1 up, without a trailing comma: ids(3) is "[1,2,3]".
    static std::string ids(int32_t count) {
        std::string text = "[";
        for (int32_t i = 1; i <= count; ++i) text += std::to_string(i) + (i < count ? "," : "");
        return text + "]";
    }

    // As a fixture member it is constructed before SetUp runs and destroyed after TearDown, so
    // units can be created anywhere in between.
    test::TestWorld world;
};

TEST_F(ScriptOrdersTest, EncodersInBothModes) {
    using L = const tzuvelistitem*;
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*send)(L);
        const char* body;  // after the tick field and the mode
    };
    // A body is the order's letter, the unit count in four digits, a colon and the ids, then any
    // labelled fields. A labelled field ends in a space and the next one begins with a space,
    // hence the two spaces in "unit:0009  to:". In the last row the literal is split after \x8E
    // because a hex escape takes in the hex digits that follow, so the zeros of "0002" would
    // become part of it.
    const Case cases[] = {
        {[](L l) { encode_script_order(l, 'S'); }, "S0002:0003,0017"},
        {[](L l) { encode_script_order_to(l, 'M', 10, 2047); }, "M0002:0003,0017 to:0010,2047 "},
        {[](L l) { encode_script_order_unit(l, 'A', 9); }, "A0002:0003,0017 unit:0009 "},
        {[](L l) { encode_script_order_unit_to(l, 'D', 9, 4, 5); }, "D0002:0003,0017 unit:0009  to:0004,0005 "},
        {[](L l) { encode_script_order_unit_par(l, 'g', 9, 3); }, "g0002:0003,0017 unit:0009  par:0003 "},
        {[](L l) { encode_script_order_label(l, 'P', " prof:", 4); }, "P0002:0003,0017 prof:0004 "},
        {[](L l) { encode_script_order_label4(l, 'j', " comb:", 1, 2, 3, 4); },
         "j0002:0003,0017 comb:0001 0002 0003 0004 "},
        {[](L l) { encode_script_order(l, 0x8E); }, "\x8E" "0002:0003,0017"},
    };
    // The mode character is the sole difference: with com_queue set an order reads "000012+S...",
    // otherwise "000012>S...".
    for (const bool queue : {false, true}) {
        com_queue = queue;
        for (const Case& c : cases)
            EXPECT_EQ(sent("[3, 17]", c.send), std::string("000012") + (queue ? "+" : ">") + c.body);
    }
}

TEST_F(ScriptOrdersTest, UnitListLimitsAndRefusals) {
    auto stop = [](const tzuvelistitem* l) { encode_script_order(l, 'S'); };
    // Six tick digits, the mode and the letter make 8 characters, the count makes 4, and a unit
    // takes 5: its colon or comma and four digits. For 42 units that is 8 + 4 + 210 = 222.
    EXPECT_EQ(sent(ids(42), stop).size(), 8u + 4u + 42u * 5u);
    // One unit too many refuses the whole order; the list is not shortened to 42.
    EXPECT_EQ(sent(ids(43), stop), "");
    EXPECT_EQ(sent("[]", stop), "");
    // Ids outside 0..2000 are left out and do not count towards the 42.
    EXPECT_EQ(sent("[-1, 2001, 5, 0]", stop), "000012>S0002:0005,0000");
    // Once the ids out of range are gone nothing is left, and the order is refused just like one
    // for an empty list.
    EXPECT_EQ(sent("[-1, 2001]", stop), "");
    // -1 is 65535 as an unsigned 16-bit number, which the four-digit field cannot hold: refused.
    EXPECT_EQ(sent("[5]", [](const tzuvelistitem* l) { encode_script_order_to(l, 'M', -1, 5); }), "");
    // A long string is cut to 255 bytes.
    const std::string label(60, 'x');
    // Uncut, this would be 222 characters for the units, 60 for the label and 5 for "0001 ", 287
    // together, so the cut removes the last 32, including the number.
    const std::string cut = sent(ids(42), [&](const tzuvelistitem* l) { encode_script_order_label(l, 'P', label, 1); });
    EXPECT_EQ(cut.size(), 255u);
}

// An attack order given to a garrisoned building has to name the people inside, not the building.
// The units here cover a garrison, a building that stands for itself and a fort with nobody in it.
TEST_F(ScriptOrdersTest, AttackOrdersNameTheGarrison) {
    const pjednotka barracks = world.building(10, 10, 0, 1, b_barracks);
    const pjednotka first = world.occupant_for(barracks);
    const pjednotka second = world.occupant_for(barracks);
    const pjednotka depot = world.building(20, 10, 0, 1, 0);
    const pjednotka empty_fort = world.building(30, 10, 0, 1, b_fort);
    auto attack = [](const tzuvelistitem* l) { encode_attack_order_expanded(l, 'A', 77); };
    const std::string b = std::to_string(barracks->id), f = std::to_string(first->id);
    const std::string head = "000012>A";
    // Expected ids come from the units themselves, so the test does not depend on the numbers the
    // world hands out.
    const auto id4 = [](pjednotka u) { return int_to_4digits(u->id); };
    // One id goes in and two come out: the barracks is replaced by its occupants in the order they
    // were added, and the count field follows the expanded list.
    EXPECT_EQ(sent("[" + b + "]", attack), head + "0002:" + id4(first) + "," + id4(second) + " unit:0077 ");
    // The first occupant is listed by name and again through the barracks, yet appears once.
    // Without dropping the duplicate the count would be 0003.
    EXPECT_EQ(sent("[" + f + "," + b + "]", attack), head + "0002:" + id4(first) + "," + id4(second) + " unit:0077 ");
    // The depot is not expanded and keeps its own id, while 1999, which belongs to no unit, is
    // left out.
    EXPECT_EQ(sent("[" + std::to_string(depot->id) + ", 1999]", attack), head + "0001:" + id4(depot) + " unit:0077 ");
    // An empty fort expands to nobody, so no string is sent at all; the fort does not take the
    // place of its missing garrison.
    EXPECT_EQ(sent("[" + std::to_string(empty_fort->id) + "]", attack), "");
}

// An element of the script list has seven fields in fixed order: letter, x, y, target id, two
// parameters and the cycle flag. The function returns whether the whole list was well formed, but
// nodes made before a fault stay, so a false result does not mean an unchanged task list.
TEST_F(ScriptOrdersTest, TaskListsFromScriptLists) {
    const pjednotka p = world.person(5, 5, 1);
    const pjednotka target = world.person(8, 8, 1);
    const std::string t = std::to_string(target->id);
    struct Task {
        char letter;
        int32_t x, y;
        pjednotka target;
        int32_t p1, p2;
        uint8_t cycle;
    };
    struct Case {
        std::string tasks;
        bool result;
        std::vector<Task> expected;
    };
    // A target of 0, or 2001 which is out of range, gives a null target and still counts as well
    // formed. A two-letter string or a number in the letter's place leaves a node with a blank
    // letter, and reading stops there, so the third task of that row never appears. A short
    // element keeps the fields it had, and an empty element adds no node.
    const Case cases[] = {
        {"[['M', 10, 12, 0, 0, 0, 0]]", true, {{'M', 10, 12, nullptr, 0, 0, 0}}},
        {"[['A', 1, 2, " + t + ", 3, 4, 1], ['M', 5, 6, 2001, 0, 0, 0]]", true,
         {{'A', 1, 2, target, 3, 4, 1}, {'M', 5, 6, nullptr, 0, 0, 0}}},
        // The node of a malformed element stays with the fields filled so far.
        {"[['M', 1, 1, 0, 0, 0, 0], ['MM', 10, 12, 0, 0, 0, 0], ['M', 2, 2, 0, 0, 0, 0]]", false,
         {{'M', 1, 1, nullptr, 0, 0, 0}, {' ', 0, 0, nullptr, 0, 0, 0}}},
        {"[['M', 7, 8, " + t + "]]", false, {{'M', 7, 8, target, 0, 0, 0}}},
        {"[[7, 8]]", false, {{' ', 0, 0, nullptr, 0, 0, 0}}},
        {"[['M', 1, 1, 0, 0, 0, 0], []]", false, {{'M', 1, 1, nullptr, 0, 0, 0}}},
        {"[]", true, {}},
    };
    for (const Case& c : cases) {
        // Drops the nodes of the previous case, so the list compared below holds just what this
        // case wrote.
        free_unit_tasks(p);
        tzuvevalue list = test::script_list(c.tasks);
        EXPECT_EQ(set_tasks_from_list(p->id, list.payload.first), c.result) << c.tasks;
        finalize_var(list);
        const ttasknode* node = p->tasks;
        for (const Task& e : c.expected) {
            // ASSERT ends the test here, since the lines below read through the pointer and a list
            // that is too short would make it null.
            ASSERT_NE(node, nullptr) << c.tasks;
            EXPECT_EQ(node->letter, static_cast<uint8_t>(e.letter)) << c.tasks;
            EXPECT_EQ(node->x, e.x) << c.tasks;
            EXPECT_EQ(node->y, e.y) << c.tasks;
            EXPECT_EQ(node->target, e.target) << c.tasks;
            EXPECT_EQ(node->param1, e.p1) << c.tasks;
            EXPECT_EQ(node->param2, e.p2) << c.tasks;
            EXPECT_EQ(node->cycle, e.cycle) << c.tasks;
            node = node->next;
        }
        // Reaching the end catches surplus nodes, which comparing the expected ones alone would
        // miss.
        EXPECT_EQ(node, nullptr) << c.tasks;
    }
    tzuvevalue list = test::script_list("[['M', 1, 1, 0, 0, 0, 0]]");
    // The list is valid, so the refusal comes from the unit number: 0 and 2001 lie just outside
    // the ids 1 to 2000.
    EXPECT_FALSE(set_tasks_from_list(0, list.payload.first));
    EXPECT_FALSE(set_tasks_from_list(2001, list.payload.first));
    finalize_var(list);
    free_unit_tasks(p);
}

}  // namespace
}  // namespace vnta

namespace vnta {
namespace {

// The orders of the Com built-ins, and of their AddCom twins, as scripts give them.
class ScriptOrderBuiltinsTest : public ScriptOrdersTest {
protected:
    // Ids follow the order of creation, and the tables below use them as literal numbers in
    // scripts and expected strings. A unit added ahead of these would shift them all; new ones
    // belong at the end.
    void SetUp() override {
        ScriptOrdersTest::SetUp();
        world.person(3, 3, 1);                // 1
        world.person(4, 3, 1);                // 2
        world.vehicle(10, 10, 0, 1);          // 3
        world.building(20, 20, 0, 1, 0);      // 4
    }

    // Runs the statements once; game_tick is 12 while they run.
    std::vector<std::string> run(const std::string& statements) {
        ScriptRunner runner;
        // The statements share one starting block with two variables: r takes the result of a
        // build order and s any state the test wants to look at.
        runner.load("var r, s; starting begin " + statements + " end;");
        // Set on each run, because one test runs many scripts and the expected strings carry a
        // fixed tick.
        game_tick = 12;
        runner.run_ticks(1);
        // The runner is local, so results and errors are copied out before it goes. A variable the
        // script never assigned reads as 0.
        last_r = runner.integer("r");
        last_s = runner.integer("s");
        errors.insert(errors.end(), runner.errors().begin(), runner.errors().end());
        return drain();
    }

    // Collects over successive runs and is not cleared by run(), so a test can check once at its
    // end. A test that counts the errors of a single run has to clear it first.
    std::vector<std::string> errors;
    int32_t last_r = 0;
    int32_t last_s = 0;
};

// Puts the whole table into one script per mode, so the order of the strings is checked as well as
// their text.
TEST_F(ScriptOrderBuiltinsTest, EveryOrderInBothModes) {
    struct Row {
        const char* call;  // name and arguments after the unit list
        const char* body;  // the string after the tick and the mode; "" sends nothing
    };
    // The L in a body marks where the unit list goes. ComEnterUnit depends on its target: vehicle
    // 3 gives an E order, building 4 a move to the unit, and 99, which is no unit, nothing. A
    // delayed charge carries its delay 3 in the unit field and ends in 0, a remote one ends in 1.
    const Row rows[] = {
        {"ComMoveXY(L, 5, 6)", "ML to:0005,0006 "},
        {"ComMoveUnit(L, 3)", "mL unit:0003 "},
        {"ComMoveToArea(L, 2)", "kL unit:0002 "},
        {"ComAgressiveMove(L, 5, 6)", "aL to:0005,0006 "},
        {"ComAttackUnit(L, 3)", "AL unit:0003 "},
        {"ComAttackPlace(L, 5, 6)", "|L to:0005,0006 "},
        {"ComCollect(L, 5, 6)", "cL to:0005,0006 "},
        {"ComTurnXY(L, 5, 6)", "/L to:0005,0006 "},
        {"ComTurnUnit(L, 3)", "\\L unit:0003 "},
        {"ComEnterUnit(L, 3)", "EL unit:0003 "},
        {"ComEnterUnit(L, 4)", "mL unit:0004 "},
        {"ComEnterUnit(L, 99)", ""},
        {"ComExitVehicle(L)", "UL"},
        {"ComExitBuilding(L)", "uL"},
        {"ComChangeProfession(L, 4)", "PL prof:0004 "},
        {"ComResearch(L, 7)", "iL tech:0007 "},
        {"ComConstruct(L, 1, 2, 3, 4)", "jL comb:0001 0002 0003 0004 "},
        {"ComPause(L)", "_L"},
        {"ComCancel(L)", "xL"},
        {"ComHeal(L, 3)", "LL unit:0003 "},
        {"ComRepairVehicle(L, 3)", "RL unit:0003 "},
        {"ComRepairBuilding(L, 4)", "rL unit:0004 "},
        {"ComTameXY(L, 5, 6)", "TL unit:0000  to:0005,0006 "},
        {"ComPlaceDelayedCharge(L, 5, 6, 3)", "pL unit:0003  x:0005  y:0006 0 "},
        {"ComPlaceRemoteCharge(L, 5, 6, 0)", "pL unit:0000  x:0005  y:0006 1 "},
        {"ComFireExplosives(L)", "*L"},
        {"ComLinkTo(L, 3)", ""},
        {"ComLinkTo(L, 0)", ""},
        {"ComUnlink(L)", "nL"},
        {"ComCrawl(L)", "CL"},
        {"ComWalk(L)", "WL"},
        {"ComFree(L)", "FL"},
        {"ComHold(L)", "HL"},
        {"ComStop(L)", "SL"},
        {"ComWait(L, 30)", "sL wait:0030 "},
        {"ComRemember(L)", "@L"},
        {"ComReturn(L)", "#L"},
        {"ComUpgrade(L)", "bL unitcr:0000 "},
        {"ComUpgradeLab(L, 9)", "bL unitcr:0009 "},
        {"ComPlaceWeapon(L, 5)", "wL weapon:0005 "},
        {"ComAnim(L, 2)", "-L a_type:0002 "},
        {"ComRefuel(L, 3)", "OL unit:0003 "},
        {"ComTransport(L, 3, 8)", "<L unit:0003  par:0008 "},
        {"ComInvisible(L)", "IL"},
        {"ComSpaceShift(L, 5, 6)", "%L to:0005,0006 "},
        {"ComTimeShift(L, 5, 6)", "&L to:0005,0006 "},
        {"ComHack(L, 3)", "hL unit:0003 "},
        {"ComTeleportExit(L, 5, 6, 1)", "eL to:0005,0006  par:0001 "},
        {"ComHiddenCamera(L, 5, 6)", "gL to:0005,0006 "},
        {"ComContaminate(L, 5, 6)", "GL to:0005,0006 "},
        {"ComUnload(L)", "JL"},
        {"ComGet(L, 5, 6)", "NL to:0005,0006 "},
        {"ComGive(L, 3)", "vL unit:0003 "},
        {"ComCarabine(L)", "ZL"},
        {"ComSabre(L)", "zL"},
        {"ComZuveEvent(L, 12)", ";L zuve:0012 "},
        {"ComStand(L)", "4L"},
        {"ComAttackSoporific(L, 3)", "tL unit:0003 "},
        {"ComDismantle(L, 4)", "YL unit:0004 "},
        {"ComRecycle(L, 4)", "QL unit:0004 "},
        {"ComLinkToBase(L, 4)", "]L unit:0004 "},
    };
    const std::string list = "0002:0001,0002";
    for (const bool add : {false, true}) {
        std::string statements;
        std::vector<std::string> expected;
        for (const Row& row : rows) {
            std::string call = row.call;
            // Searching for "(L" and not for "L" keeps names such as ComLinkTo intact.
            call.replace(call.find("(L"), 2, "([1, 2]");
            statements += (add ? "Add" : "") + call + "; ";
            std::string body = row.body;
            // The call stays in the script although no string is expected; if it did send one, the
            // two vectors would differ.
            if (body.empty()) continue;
            // Position 1 is always the placeholder, even where the order's letter is itself an L:
            // "LL unit:0003 " becomes "L0002:0001,0002 unit:0003 ".
            body.replace(1, 1, list);
            expected.push_back(std::string("000012") + (add ? "+" : ">") + body);
        }
        // The script itself reads com_queue after its last order, so a twin that left the flag set
        // would show up in s.
        EXPECT_EQ(run(statements + "s := com_queue;"), expected);
        EXPECT_EQ(last_s, 0) << "com_queue is restored";
    }
    EXPECT_TRUE(errors.empty());
    // With the flag already set from outside, a plain Com order is queued too: the built-in
    // follows com_queue and does not force '>'.
    com_queue = true;
    EXPECT_EQ(run("ComStop([1]);"), std::vector<std::string>{"000012+S0001:0001"});
}

TEST_F(ScriptOrderBuiltinsTest, HexesOffTheMapAreRefused) {
    // Covers an x and a y that are too large or negative, in plain orders, an AddCom twin, a
    // charge and both kinds of build order.
    for (const char* call : {"ComMoveXY([1], 200, 5)", "AddComCollect([1], 5, -1)", "ComTameXY([1], 100, 100)",
                             "ComPlaceDelayedCharge([1], -1, 0, 3)", "r := ComBuild([1], 0, 5, 200, 0)",
                             "r := AddComBuildBehemoth([1], 0, 99, 3, 0)"}) {
        errors.clear();
        EXPECT_TRUE(run(std::string(call) + ";").empty()) << call;
        // Exactly one error per call, and an ASSERT because the next line reads the first element.
        ASSERT_EQ(errors.size(), 1u) << call;
        EXPECT_NE(errors[0].find(": Command to invalid hex!"), std::string::npos) << errors[0];
        // A refused build order returns 0, the value a script can test for.
        EXPECT_EQ(last_r, 0);
    }
}

// A build order promises a unit number before the building exists, so the script gets the future
// id at once. The steps depend on each other, as the reservations and jednotky_max_id carry over
// from one run to the next.
TEST_F(ScriptOrderBuiltinsTest, BuildOrdersReserveTheBuildingsNumber) {
    ASSERT_EQ(jednotky_max_id, 4);
    EXPECT_EQ(run("r := ComBuild([1, 2], 0, 5, 6, 2);"),
              std::vector<std::string>{"000012>B0002:0001,0002 to:0005,0006 unitcr:0001,0002 "});
    EXPECT_EQ(last_r, 5);
    // The highest id rises with the reservation although no building has been placed, so the
    // number cannot be given to another unit meanwhile.
    EXPECT_EQ(jednotky_max_id, 5);
    EXPECT_EQ(Jednotky[1]->reserved_building_id, 5) << "kept in the person's record, where the build reads it";
    // The same person again, before the building exists: the same number.
    EXPECT_EQ(run("r := AddComBuildBehemoth([1], 0, 5, 6, 3);"),
              std::vector<std::string>{"000012+X0001:0001 to:0005,0006  par:0003 "});
    EXPECT_EQ(last_r, 5);
    // Another person reserves the next number.
    run("r := ComBuild([2], 0, 5, 6, 0);");
    // Person 2 was in the first order's list as well, but that reservation was kept for person 1,
    // so 2 receives a number of its own.
    EXPECT_EQ(last_r, 6);
    // A vehicle, no unit, no building definition: nothing.
    for (const char* call : {"r := ComBuild([3], 0, 5, 6, 0);", "r := ComBuild([77], 0, 5, 6, 0);",
                             "r := ComBuild([1], 99, 5, 6, 0);", "r := ComBuild([], 0, 5, 6, 0);"}) {
        EXPECT_TRUE(run(call).empty()) << call;
        // Each run has a fresh runner, so this 0 is not a leftover of an earlier call. The empty
        // list in the last call behaves the same way.
        EXPECT_EQ(last_r, 0) << call;
    }
    // A full unit table refuses a new reservation.
    jednotky_max_id = max_units;
    // Persons 1 and 2 already hold numbers and would get them back without needing a free place,
    // so the refusal has to be tried with someone new.
    world.person(5, 3, 1, class_soldier, 1, true, 1500);  // 1500: no reservation yet
    EXPECT_TRUE(run("r := ComBuild([1500], 0, 5, 6, 0);").empty());
    EXPECT_EQ(last_r, 0);
    EXPECT_EQ(jednotky_max_id, max_units);
}

// Every order a script gives, read back by the game-string interpreter: the tasks it leaves in
// the ordered unit's list, each "letter x y target parameter1 parameter2" ("" for none).
TEST_F(ScriptOrderBuiltinsTest, EveryOrderRunsThroughTheInterpreter) {
    // Adds the two units that the exit orders need. Their ids are asserted because the rows below
    // name 5 and 6 directly.
    const pjednotka driver = world.driver_for(Jednotky[3]);          // 5
    const pjednotka occupant = world.occupant_for(Jednotky[4]);      // 6
    ASSERT_EQ(driver->id, 5);
    ASSERT_EQ(occupant->id, 6);
    // ComMoveToArea refers to area 2, so it must exist. The areas are globals outside the test
    // world and are deleted at the end of the test.
    areas[1] = std::make_unique<tarea>();
    areas[2] = std::make_unique<tarea>();
    area_count = 2;
    struct Row {
        const char* call;              // the unit list is U
        int32_t unit;                  // the unit ordered
        const char* tasks;             // and the tasks it has then
        const char* appended = nullptr;  // where the AddCom twin leaves others
    };
    // The task's letter is often not the letter in the string: ComCollect is sent as c and leaves
    // s. ComConstruct packs two numbers into each parameter, 1 + 2 * 256 = 513 and 3 + 4 * 256 =
    // 1027, and ComPlaceWeapon stores 5 * 256 = 1280. ComReturn leads to 3,3, where person 1
    // stands, so keep the ComRemember row ahead of it.
    const Row rows[] = {
        {"ComMoveXY(U, 5, 6)", 1, "M 5 6 0 0 0"},
        {"ComMoveUnit(U, 3)", 1, "M 0 0 3 0 0"},
        {"ComMoveToArea(U, 2)", 1, "M 0 0 0 0 2"},
        {"ComAgressiveMove(U, 5, 6)", 1, "a 5 6 0 0 0"},
        {"ComAttackUnit(U, 3)", 1, "A 0 0 3 0 0"},
        {"ComAttackPlace(U, 5, 6)", 1, "| 5 6 0 0 0"},
        {"ComCollect(U, 5, 6)", 1, "s 5 6 0 0 0"},
        {"ComTurnXY(U, 5, 6)", 1, "R 5 6 0 0 0"},
        {"ComTurnUnit(U, 3)", 1, "R 0 0 3 0 0"},
        {"ComEnterUnit(U, 3)", 1, "E 0 0 3 0 0"},
        {"ComEnterUnit(U, 4)", 1, "M 0 0 4 0 0"},
        // Replacing its tasks, the driver's vehicle gets the order; appended, the driver.
        {"ComExitVehicle(U)", 5, "vehicle: U 0 0 0 0 0", "U 0 0 0 0 0"},
        {"ComExitBuilding(U)", 6, "u 0 0 0 0 0"},
        {"ComChangeProfession(U, 4)", 1, "! 0 0 0 4 0"},
        {"ComResearch(U, 7)", 4, "i 0 0 0 7 0"},
        {"ComConstruct(U, 1, 2, 3, 4)", 4, "j 0 0 0 513 1027"},
        {"ComPause(U)", 4, "_ 0 0 0 0 0"},
        {"ComCancel(U)", 4, "x 0 0 0 0 0"},
        {"ComHeal(U, 2)", 1, "l 0 0 2 0 0"},
        {"ComRepairVehicle(U, 3)", 1, "r 0 0 3 0 0"},
        {"ComRepairBuilding(U, 4)", 1, "o 0 0 4 0 0"},
        {"ComTameXY(U, 5, 6)", 1, "T 5 6 0 0 0"},
        {"ComPlaceDelayedCharge(U, 5, 6, 3)", 1, "p 5 6 3 0 0"},
        {"ComPlaceRemoteCharge(U, 5, 6, 0)", 1, "p 5 6 0 1 0"},
        {"ComFireExplosives(U)", 1, "* 0 0 0 0 0"},
        {"ComUnlink(U)", 1, "D 0 0 0 0 0"},
        {"ComCrawl(U)", 1, "c 0 0 0 0 0"},
        {"ComWalk(U)", 1, "w 0 0 0 0 0"},
        {"ComFree(U)", 1, "F 0 0 0 0 0"},
        {"ComHold(U)", 1, "H 0 0 0 0 0"},
        {"ComStop(U)", 1, ""},
        {"ComWait(U, 30)", 1, "S 0 0 0 30 0"},
        {"ComRemember(U)", 1, ""},
        {"ComReturn(U)", 1, "M 3 3 0 0 0"},
        {"ComUpgrade(U)", 4, "b 0 0 0 0 0"},
        {"ComUpgradeLab(U, 9)", 4, "b 0 0 0 9 0"},
        {"ComPlaceWeapon(U, 5)", 4, "W 0 0 0 0 1280"},
        {"ComAnim(U, 2)", 1, "- 0 0 0 2 0"},
        {"ComRefuel(U, 3)", 1, "O 0 0 3 0 0"},
        {"ComTransport(U, 3, 8)", 1, "< 0 0 3 8 0"},
        {"ComInvisible(U)", 1, "I 0 0 0 0 0"},
        {"ComForceInvisible(U)", 1, "I 0 0 0 1 0"},
        {"ComSpaceShift(U, 5, 6)", 1, "% 5 6 0 0 0"},
        {"ComTimeShift(U, 5, 6)", 1, "& 5 6 0 0 0"},
        {"ComHack(U, 3)", 1, "k 0 0 3 0 0"},
        {"ComTeleportExit(U, 5, 6, 1)", 1, "L 5 6 0 1 0"},
        {"ComHiddenCamera(U, 5, 6)", 1, "g 5 6 0 0 0"},
        {"ComContaminate(U, 5, 6)", 1, "G 5 6 0 0 0"},
        {"ComUnload(U)", 1, "m 0 0 0 0 0"},
        {"ComGet(U, 5, 6)", 1, "C 5 6 0 0 0"},
        {"ComGive(U, 3)", 1, "v 0 0 3 0 0"},
        {"ComCarabine(U)", 1, "Z 0 0 0 0 0"},
        {"ComSabre(U)", 1, "z 0 0 0 0 0"},
        {"ComZuveEvent(U, 12)", 1, "; 0 0 0 12 0"},
        {"ComStand(U)", 1, "4 0 0 0 0 0"},
        {"ComAttackSoporific(U, 3)", 1, "n 0 0 3 0 0"},
        {"ComDismantle(U, 4)", 1, "Y 0 0 4 0 0"},
        {"ComRecycle(U, 4)", 1, "Q 0 0 4 0 0"},
        {"ComLinkToBase(U, 4)", 1, "] 0 0 4 0 0"},
        {"r := ComBuild(U, 0, 5, 6, 0)", 1, "B 5 6 0 1 0"},
        {"r := ComBuildBehemoth(U, 0, 5, 6, 4)", 1, "f 5 6 0 0 4"},
    };
    for (const bool add : {false, true}) {
        for (const Row& row : rows) {
            const pjednotka u = Jednotky[static_cast<size_t>(row.unit)];
            free_unit_tasks(u);
            std::string call = row.call;
            call.replace(call.find("(U"), 2, "([" + std::to_string(row.unit) + "]");
            // Build orders assign their result, and "Add" has to go in front of the name, not the
            // assignment. The five characters of "r := " are cut off and put back first: "r :=
            // ComBuild(" becomes "r := AddComBuild(".
            const bool assigns = call.rfind("r := ", 0) == 0;
            const std::string statement =
                (assigns ? "r := " : "") + std::string(add ? "Add" : "") + call.substr(assigns ? 5 : 0) + ";";
            const std::vector<std::string> strings = run(statement);
            // The script has finished by now and the queue is empty; the interpreter works on the
            // copied texts, as a receiver of the strings would.
            for (const std::string& text : strings) execute_game_string(text, 0);
            // Writes the list as one line so that a surplus task shows up as "; " and more text. A
            // null target prints as 0, which is no unit's id.
            const auto tasks_of = [](const tclovek* holder) {
                std::string text;
                for (const ttasknode* n = holder->tasks; n; n = n->next) {
                    if (!text.empty()) text += "; ";
                    text += std::string(1, static_cast<char>(n->letter)) + " " + std::to_string(n->x) + " " +
                            std::to_string(n->y) + " " + std::to_string(n->target ? n->target->id : 0) + " " +
                            std::to_string(n->param1) + " " + std::to_string(n->param2);
                }
                return text;
            };
            std::string tasks = tasks_of(u);
            // Null for a person on foot or in a building, so the vehicle's tasks are looked at
            // just for the driver.
            const pjednotka vehicle = u->inside && u->inside->kind == kind_vehicle ? u->inside : nullptr;
            // The prefix tells who got the order. If both driver and vehicle had tasks, the two
            // parts would run together and match neither expectation.
            if (vehicle && vehicle->tasks) tasks += "vehicle: " + tasks_of(vehicle);
            EXPECT_EQ(tasks, add && row.appended ? row.appended : row.tasks) << (add ? "Add" : "") << row.call;
            free_unit_tasks(u);
            // The driver's order may have landed on the vehicle, and a task left there would turn
            // up again when the row runs in the other mode.
            if (vehicle) free_unit_tasks(vehicle);
        }
    }
    EXPECT_TRUE(errors.empty());
    delete_all_areas();
}

}  // namespace
}  // namespace vnta
