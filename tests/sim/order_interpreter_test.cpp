// The game-string interpreter against its letter table: one row per order letter and mode with
// the string, the task it must give and whether the Command event is raised; then the rules
// around it (factories in unit lists, targets, side strings, patrols, acknowledgements) and a
// table of malformed strings that must leave the world unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "world/game_globals.hpp"
#include "base/random_streams.hpp"
#include "script/script_runner.hpp"
#include "world/areas.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/game_strings.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/unit_grid.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// The world of these tests: ids 1 and 2 soldiers of side 1, 3 an enemy soldier of side 2, 4 a
// depot of side 1, 5 a friendly soldier of side 1, 6 a workshop of side 1; a crate at (8, 8).
struct OrderWorld {
    TestWorld world;
    pjednotka s1, s2, enemy, depot, friend_, workshop, crate;
    ScriptRunner runner;

    OrderWorld() {
        s1 = world.person(10, 10, 1);
        s2 = world.person(12, 10, 1);
        enemy = world.person(15, 15, 2);
        depot = world.building(20, 20, 0, 1, b_depot);
        friend_ = world.person(14, 10, 1);
        workshop = world.building(25, 25, 0, 1, b_workshop);
        crate = world.crate(8, 8, 2, 30);
        runner.load("var events, last;\non Command(c) do begin events := events + 1; last := c; end;\n");
    }
    int32_t events() const { return runner.integer("events"); }
    int32_t last_event() const { return runner.integer("last"); }
};

std::string ids_field(const std::vector<int32_t>& ids) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(ids.size()));
    std::string out = text;
    for (size_t i = 0; i < ids.size(); ++i) {
        std::snprintf(text, sizeof text, "%c%04d", i == 0 ? ':' : ',', static_cast<int>(ids[i]));
        out += text;
    }
    return out;
}

std::string order(char mode, uint8_t letter, const std::vector<int32_t>& ids, std::string_view fields = "") {
    std::string out = "000042";
    out += mode;
    out += static_cast<char>(letter);
    out += ids_field(ids);
    out += fields;
    return out;
}

void run(std::string_view text) { execute_game_string(text, 0); }

// Which unit a node targets in the table below.
enum class Ref { none, enemy, depot, friend_, crate, workshop };

pjednotka resolve(const OrderWorld& w, Ref r) {
    switch (r) {
        case Ref::none: return nullptr;
        case Ref::enemy: return w.enemy;
        case Ref::depot: return w.depot;
        case Ref::friend_: return w.friend_;
        case Ref::crate: return w.crate;
        case Ref::workshop: return w.workshop;
    }
    return nullptr;
}

struct LetterRow {
    uint8_t letter;
    std::string fields;  // written as the encoders write them
    int32_t unit_id;     // the listed unit
    uint8_t task;        // 0: no node expected
    int32_t x, y;
    Ref target;
    int32_t param1, param2;
    bool event;
};

// Unit ids: 1 soldier, 3 enemy, 4 depot, 5 friend, 6 workshop.
const std::vector<LetterRow> letter_rows = {
    {'M', " to:0012,0013 ", 1, 'M', 12, 13, Ref::none, 0, 0, true},
    {'d', " to:0012,0013 ", 1, 'M', 12, 13, Ref::none, 0, 0, true},
    {'a', " to:0012,0013 ", 1, 'a', 12, 13, Ref::none, 0, 0, true},
    {'|', " to:0012,0013 ", 1, '|', 12, 13, Ref::none, 0, 0, true},
    {'|', " to:0008,0008 ", 1, 'A', 8, 8, Ref::crate, 0, 0, true},
    {'c', " to:0008,0008 ", 1, 's', 8, 8, Ref::none, 2, 0, true},
    {'c', " to:0012,0013 ", 1, 's', 12, 13, Ref::none, 0, 0, true},
    {'A', " unit:0003 ", 1, 'A', 0, 0, Ref::enemy, 0, 0, true},
    {'L', " unit:0005 ", 1, 'l', 0, 0, Ref::friend_, 0, 0, true},
    {'R', " unit:0005 ", 1, 'r', 0, 0, Ref::friend_, 0, 0, true},
    {'r', " unit:0004 ", 1, 'o', 0, 0, Ref::depot, 0, 0, true},
    {'s', " wait:0050 ", 1, 'S', 0, 0, Ref::none, 50, 0, true},
    {'C', "", 1, 'c', 0, 0, Ref::none, 0, 0, true},
    {'W', "", 1, 'w', 0, 0, Ref::none, 0, 0, true},
    {'U', "", 1, 'U', 0, 0, Ref::none, 0, 0, true},
    {'H', "", 1, 'H', 0, 0, Ref::none, 0, 0, true},
    {'F', "", 1, 'F', 0, 0, Ref::none, 0, 0, true},
    {'B', " to:0012,0013 unitcr:0005,0002 ", 1, 'B', 12, 13, Ref::none, 5, 2, true},
    {'b', " unitcr:0007 ", 6, 'b', 0, 0, Ref::none, 7, 0, true},
    {'P', " prof:0003 ", 1, '!', 0, 0, Ref::none, 3, 0, true},
    {';', " zuve:0009 ", 1, ';', 0, 0, Ref::none, 9, 0, true},
    {'j', " comb:0001 0001 0001 0000 ", 1, '[', 0, 0, Ref::none, 0, 0, true},
    {'j', " comb:0002 0003 0001 0004 ", 4, 'j', 0, 0, Ref::none, 2 + 256 * 3, 1 + 256 * 4, true},
    {'i', " tech:0012 ", 1, '[', 0, 0, Ref::none, 0, 0, true},
    {'i', " tech:0012 ", 6, 'i', 0, 0, Ref::none, 12, 0, true},
    {'_', "", 6, '_', 0, 0, Ref::none, 0, 0, true},
    {'_', "", 1, 0, 0, 0, Ref::none, 0, 0, true},
    {'x', "", 6, 'x', 0, 0, Ref::none, 0, 0, true},
    {'p', " unit:0003  x:0012  y:0013 1 ", 1, 'p', 12, 13, Ref::enemy, 1, 0, true},
    {'p', " unit:0000  x:0012  y:0013 0 ", 1, 'p', 12, 13, Ref::none, 0, 0, true},
    {'*', "", 1, '*', 0, 0, Ref::none, 0, 0, true},
    {'T', " unit:0003  to:0012,0013 ", 1, 'T', 12, 13, Ref::enemy, 0, 0, true},
    {'w', " weapon:0004 ", 1, 'W', 0, 0, Ref::none, 0, 1024, true},
    {'-', " a_type:0006 ", 1, '-', 0, 0, Ref::none, 6, 0, true},
    {'/', " to:0012,0013 ", 1, 'R', 12, 13, Ref::none, 0, 0, true},
    {'\\', " unit:0003 ", 1, 'R', 0, 0, Ref::enemy, 0, 0, true},
    {'k', " unit:0001 ", 1, 'M', 0, 0, Ref::none, 0, 1, true},
    {'m', " unit:0003 ", 1, 'M', 0, 0, Ref::enemy, 0, 0, true},
    {'D', " unit:0003 ", 1, 'A', 0, 0, Ref::enemy, 0, 0, true},  // the default at an enemy: attack
    {'2', "", 1, '2', 0, 0, Ref::none, 0, 0, true},
    {'3', "", 1, '3', 0, 0, Ref::none, 0, 0, true},
    {'4', "", 1, '4', 0, 0, Ref::none, 0, 0, true},
    {'I', "", 1, 'I', 0, 0, Ref::none, 0, 0, true},
    {'J', "", 1, 'm', 0, 0, Ref::none, 0, 0, true},
    {'K', "", 1, 'K', 0, 0, Ref::none, 0, 0, true},
    {'Z', "", 1, 'Z', 0, 0, Ref::none, 0, 0, true},
    {'n', "", 1, 'D', 0, 0, Ref::none, 0, 0, true},
    {'u', "", 1, 'u', 0, 0, Ref::none, 0, 0, true},
    {'y', "", 1, 'y', 0, 0, Ref::none, 0, 0, true},
    {'z', "", 1, 'z', 0, 0, Ref::none, 0, 0, true},
    {0x8D, "", 1, '\\', 0, 0, Ref::none, 0, 0, true},
    {0x8E, "", 1, 'I', 0, 0, Ref::none, 1, 0, true},
    {0x90, "", 1, 0x83, 0, 0, Ref::none, 0, 0, true},
    {'6', " unit:0003 ", 1, '8', 0, 0, Ref::enemy, 0, 0, true},
    {'E', " unit:0003 ", 1, 'E', 0, 0, Ref::enemy, 0, 0, true},
    {'O', " unit:0003 ", 1, 'O', 0, 0, Ref::enemy, 0, 0, true},
    {'Q', " unit:0005 ", 1, 'Q', 0, 0, Ref::friend_, 0, 0, true},
    {'Q', " unit:0003 ", 1, 0, 0, 0, Ref::none, 0, 0, true},  // only friends of the target's side
    {'Y', " unit:0003 ", 1, 'Y', 0, 0, Ref::enemy, 0, 0, true},
    {']', " unit:0004 ", 1, ']', 0, 0, Ref::depot, 0, 0, true},
    {'h', " unit:0003 ", 1, 'k', 0, 0, Ref::enemy, 0, 0, true},
    {'l', " unit:0003 ", 1, 'd', 0, 0, Ref::enemy, 0, 0, true},
    {'t', " unit:0003 ", 1, 'n', 0, 0, Ref::enemy, 0, 0, true},
    {'v', " unit:0003 ", 1, 'v', 0, 0, Ref::enemy, 0, 0, true},
    {0x82, " unit:0003 ", 1, 'M', 0, 0, Ref::enemy, 0, 0, true},
    {0x84, " unit:0003 ", 1, 't', 0, 0, Ref::enemy, 0, 0, true},
    {0x86, " unit:0003 ", 1, 'h', 0, 0, Ref::enemy, 0, 0, true},
    {0x87, " unit:0003 ", 1, 'e', 0, 0, Ref::enemy, 0, 0, true},
    {0x88, " unit:0003 ", 1, 'v', 0, 0, Ref::enemy, 0, 0, true},
    {0x89, " unit:0003 ", 1, 'q', 0, 0, Ref::enemy, 0, 0, true},
    {0x8A, " unit:0003 ", 1, 'X', 0, 0, Ref::enemy, 0, 0, true},
    {0x8B, " unit:0003 ", 1, '5', 0, 0, Ref::enemy, 0, 0, true},
    {0x8F, " unit:0003 ", 1, 0x82, 0, 0, Ref::enemy, 0, 0, true},
    {'5', " unit:0003  par:0007 ", 1, '7', 0, 0, Ref::enemy, 7, 0, true},
    {'<', " unit:0000  par:0007 ", 1, '<', 0, 0, Ref::none, 7, 0, true},
    {'%', " to:0012,0013 ", 1, '%', 12, 13, Ref::none, 0, 0, true},
    {'&', " to:0012,0013 ", 1, '&', 12, 13, Ref::none, 0, 0, true},
    {'G', " to:0020,0020 ", 1, 'G', 20, 20, Ref::depot, 0, 0, true},
    {'N', " to:0012,0013 ", 1, 'C', 12, 13, Ref::none, 0, 0, true},
    {'g', " to:0012,0013 ", 1, 'g', 12, 13, Ref::none, 0, 0, true},
    {'7', " to:0012,0013  par:0004 ", 1, '9', 12, 13, Ref::none, 4, 0, true},
    {'V', " to:0012,0013  par:0004 ", 1, '6', 12, 13, Ref::none, 4, 0, true},
    {'X', " to:0012,0013  par:0004 ", 1, 'f', 12, 13, Ref::none, 0, 4, true},  // no behemoth of nation 3
    {'e', " to:0012,0013  par:0004 ", 1, 'L', 12, 13, Ref::none, 4, 0, true},
    {0x8C, " to:0012,0013  par:0004 ", 1, '}', 12, 13, Ref::none, 4, 0, true},
    {'#', "", 1, 'M', 3, 4, Ref::none, 0, 0, true},
    // Orders that make no task.
    {'@', "", 1, 0, 0, 0, Ref::none, 0, 0, true},
    {'S', "", 1, 0, 0, 0, Ref::none, 0, 0, true},
    {'o', " on:0003,0001 ", 1, 0, 0, 0, Ref::none, 0, 0, true},
    {'~', "", 1, 0, 0, 0, Ref::none, 0, 0, true},
    {'0', " par:0000 ", 1, 0, 0, 0, Ref::none, 0, 0, true},
    {'1', " par:0000 ", 1, 0, 0, 0, Ref::none, 0, 0, true},
    {'8', " par:0002 ", 1, 0, 0, 0, Ref::none, 0, 0, true},
    {'9', " par:0002 ", 1, 0, 0, 0, Ref::none, 0, 0, true},
    // A letter the table does not list: nothing but the event.
    {0xC4, "", 1, 0, 0, 0, Ref::none, 0, 0, true},
};

TEST(OrderInterpreter, LetterTableConformance) {
    for (const LetterRow& row : letter_rows) {
        for (char mode : {'>', '+'}) {
            OrderWorld w;
            area_count = 1;
            w.s1->remember_x = 3;
            w.s1->remember_y = 4;
            const pjednotka unit = unit_by_id(row.unit_id);
            ASSERT_NE(unit, nullptr);
            if (mode == '+') {  // something to append behind
                ttasknode* first = append_task(unit, 1);
                first->letter = 'H';
            }
            const std::string text = order(mode, row.letter, {row.unit_id}, row.fields);
            SCOPED_TRACE(text);
            run(text);
            area_count = 0;
            EXPECT_EQ(w.events(), row.event ? 1 : 0);
            if (row.event) {
                EXPECT_EQ(w.last_event(), row.letter);
            }
            const ttasknode* node = unit->tasks;
            if (mode == '+') node = node ? node->next : nullptr;
            if (row.task == 0) {
                EXPECT_EQ(node, nullptr);
                continue;
            }
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->letter, row.task);
            EXPECT_EQ(node->x, row.x);
            EXPECT_EQ(node->y, row.y);
            EXPECT_EQ(node->target, resolve(w, row.target));
            EXPECT_EQ(node->param1, row.param1);
            EXPECT_EQ(node->param2, row.param2);
            EXPECT_EQ(node->next, nullptr);
            if (mode == '>') {
                EXPECT_EQ(unit->tasks, node) << "'>' replaces the tasks";
            }
        }
    }
}

// Every ordinary letter of the table has a row above ('f' and 'q' have their own tests below).
TEST(OrderInterpreter, TableCoversEveryLetter) {
    for (const tgameorder& order_row : game_order_table) {
        if (order_row.letter == 'f' || order_row.letter == 'q') continue;
        const bool covered = std::any_of(letter_rows.begin(), letter_rows.end(),
                                         [&](const LetterRow& r) { return r.letter == order_row.letter; });
        EXPECT_TRUE(covered) << "letter " << static_cast<int>(order_row.letter);
        EXPECT_EQ(find_game_order(order_row.letter), &order_row);
    }
    EXPECT_EQ(find_game_order(':'), nullptr);
    EXPECT_EQ(find_game_order('+'), nullptr);
    EXPECT_EQ(find_game_order(side_option_letter), nullptr);
}

TEST(OrderInterpreter, DirectChangesWithoutTasks) {
    OrderWorld w;
    run(order('>', 'o', {1}, " on:0003,0001 "));
    EXPECT_EQ(w.s1->own_options[3], 1);
    run(order('>', 'o', {1}, " on:0012,0001 "));
    EXPECT_EQ(w.s1->use_side_options, 1);
    run(order('>', 'o', {1}, " on:0013,0005 "));
    EXPECT_EQ(side_unit_options[1][13], 5);
    run(order('>', 'o', {1}, " on:9999,0005 "));  // outside both rows: nothing

    w.s1->unsuitable[2] = -1;
    run(order('>', '8', {1}, " par:0002 "));
    EXPECT_EQ(w.s1->unsuitable[2], 0);
    EXPECT_EQ(unit_grid_mismatch(), "") << "the grid follows the priority";
    run(order('>', '8', {1}, " par:0002 "));
    EXPECT_EQ(w.s1->unsuitable[2], -1);
    run(order('>', '9', {1}, " par:0002 "));
    EXPECT_EQ(w.s1->unsuitable[2], -2);
    run(order('>', '9', {1}, " par:0009 "));  // side outside 0..8: nothing

    your_side = 1;
    run(order('>', '1', {1}, " par:0000 "));
    EXPECT_EQ(w.s1->replay_selected, 0) << "only the machine of that side counts";
    run(order('>', '1', {1}, " par:0001 "));
    run(order('>', '1', {1}, " par:0001 "));
    run(order('>', '0', {1}, " par:0001 "));
    EXPECT_EQ(w.s1->replay_selected, 1);

    // Remember and return: into the depot the person was in.
    pjednotka inside = w.world.occupant_for(w.depot);
    run(order('>', '@', {inside->id}));
    EXPECT_EQ(inside->remember_unit_id, w.depot->id);
    inside->inside = nullptr;
    run(order('>', '#', {inside->id}));
    ASSERT_NE(inside->tasks, nullptr);
    EXPECT_EQ(inside->tasks->letter, 'e');
    EXPECT_EQ(inside->tasks->target, w.depot);

    // Stop: tasks freed, held at its hex.
    append_task(w.s2, 1)->letter = 'M';
    w.s2->action = 36;
    run(order('>', 'S', {2}));
    EXPECT_EQ(w.s2->tasks, nullptr);
    EXPECT_EQ(w.s2->state, 3);
    EXPECT_EQ(w.s2->action, 0);
    EXPECT_EQ(w.s2->mode_x, w.s2->x);
    EXPECT_EQ(w.s2->unitmode, 1);
}

TEST(OrderInterpreter, FactoriesAreDroppedFromTheSecondIdOn) {
    OrderWorld w;
    // 1, the workshop, 2: the workshop is dropped for a move ...
    run(order('>', 'M', {1, 6, 2}, " to:0012,0013 "));
    EXPECT_NE(w.s1->tasks, nullptr);
    EXPECT_EQ(w.workshop->tasks, nullptr);
    EXPECT_NE(w.s2->tasks, nullptr);
    // ... but stays for a research order, and is never dropped first.
    run(order('>', 'i', {1, 6}, " tech:0012 "));
    EXPECT_NE(w.workshop->tasks, nullptr);
    free_unit_tasks(w.workshop);
    run(order('>', 'M', {6, 1}, " to:0012,0013 "));
    EXPECT_NE(w.workshop->tasks, nullptr);
}

TEST(OrderInterpreter, TargetRules) {
    OrderWorld w;
    // A missing or unplaced target: nothing and no event.
    run(order('>', 'A', {1}, " unit:0077 "));
    w.enemy->placed = 0;
    run(order('>', 'A', {1}, " unit:0003 "));
    w.enemy->placed = 1;
    EXPECT_EQ(w.s1->tasks, nullptr);
    EXPECT_EQ(w.events(), 0);
    // The target itself gets nothing.
    run(order('>', 'A', {1, 3}, " unit:0003 "));
    EXPECT_NE(w.s1->tasks, nullptr);
    EXPECT_EQ(w.enemy->tasks, nullptr);
    // An attack at a person seated in a vehicle targets the vehicle.
    pjednotka car = w.world.vehicle(30, 10, 0, 2);
    pjednotka driver = w.world.driver_for(car);
    run(order('>', 'A', {2}, " unit:" + std::to_string(10000 + driver->id).substr(1) + " "));
    ASSERT_NE(w.s2->tasks, nullptr);
    EXPECT_EQ(w.s2->tasks->target, car);
    // Repair of a building being built.
    w.depot->action = 18;
    run(order('>', 'r', {5}, " unit:0004 "));
    EXPECT_EQ(w.friend_->tasks->letter, 'h');
    // An area outside 1..area_count: no task and no event.
    const int32_t before = w.events();
    run(order('>', 'k', {1}, " unit:0002 "));
    EXPECT_EQ(w.events(), before);
}

TEST(OrderInterpreter, ModesAndSpecialStrings) {
    OrderWorld w;
    run("000042&M0001:0001 to:0012,0013 ");
    EXPECT_EQ(w.s1->tasks, nullptr);
    EXPECT_EQ(w.events(), 0) << "a text record raises no event";
    run("000042?M0001:0001 to:0012,0013 ");
    EXPECT_EQ(w.s1->tasks, nullptr) << "an unknown mode makes no node";
    const int32_t events = w.events();

    // Side attitudes and allied victory.
    run("000042>+0001 0003 0001 ");
    EXPECT_EQ(side_attitudes[1][3], att_friend);
    allied_victory[3] = 1;
    run("000042>+0003 0003 0000 ");
    EXPECT_EQ(allied_victory[3], 0);
    // Side options.
    run(std::string("000042>\x95\x98") + "0002 0001 ");
    EXPECT_EQ(run_away_wounded[2], 1);
    run(std::string("000042>\x95\x96") + "0002 0000 ");
    EXPECT_EQ(stand_ground[2], 0);
    run(std::string("000042>\x95\x97") + "0002 0001 ");  // an unknown option letter
    EXPECT_EQ(w.events(), events) << "side strings raise no event";

    // ">" on a crawling unit keeps the lie-down first.
    append_task(w.s1, 1)->letter = 'c';
    run(order('>', 'M', {1}, " to:0012,0013 "));
    ASSERT_NE(w.s1->tasks, nullptr);
    EXPECT_EQ(w.s1->tasks->letter, 'c');
    ASSERT_NE(w.s1->tasks->next, nullptr);
    EXPECT_EQ(w.s1->tasks->next->letter, 'M');
    // "C" in ">" mode pushes instead of replacing.
    run(order('>', 'C', {1}));
    EXPECT_EQ(w.s1->tasks->letter, 'c');
    EXPECT_EQ(w.s1->tasks->next->letter, 'c');

    // The formation move: entries of id, column, row.
    free_unit_tasks(w.s1);
    run("000042>f0002:0001(0030,0031),0002(0032,0033)");
    EXPECT_EQ(w.s1->tasks->letter, 'M');
    EXPECT_EQ(w.s1->tasks->x, 30);
    EXPECT_EQ(w.s2->tasks->y, 33);
    // 'q': the node goes to the unit named by the parameter.
    run(order('>', 'q', {1}, " to:0012,0013  par:0005 "));
    ASSERT_NE(w.friend_->tasks, nullptr);
    EXPECT_EQ(w.friend_->tasks->letter, 'L');
    EXPECT_EQ(w.friend_->tasks->param1, 1);
}

TEST(OrderInterpreter, PatrolsFromOrders) {
    OrderWorld w;
    run(order('+', 'M', {1}, " to:0012,0013 "));
    run(order('+', 'M', {1}, " to:0020,0013 "));
    run(order('+', 'M', {1}, " to:0012,0013 "));
    int32_t marked = 0;
    for (const ttasknode* n = w.s1->tasks; n; n = n->next) marked += n->cycle && n->letter == 'a';
    EXPECT_EQ(marked, 3);
    // A "+" move to a hex already in the list ends the patrol (the marks are cleared per row).
    run(order('+', 'M', {1}, " to:0020,0013 "));
    for (const ttasknode* n = w.s1->tasks; n; n = n->next) EXPECT_EQ(n->cycle, 0);

    // Two "+" "D" orders at the same unit: the loop check matches the order's target.
    run(order('+', 'D', {2}, " unit:0005 "));
    run(order('+', 'D', {2}, " unit:0005 "));
    ASSERT_NE(w.s2->tasks, nullptr);
    ASSERT_NE(w.s2->tasks->next, nullptr);
    EXPECT_EQ(w.s2->tasks->cycle, 1);
    EXPECT_EQ(w.s2->tasks->letter, 'a');

    // '~' toggles the patrol of the whole list.
    run(order('>', '~', {2}));
    EXPECT_EQ(w.s2->tasks->cycle, 0);
    run(order('>', '~', {2}));
    EXPECT_EQ(w.s2->tasks->next->cycle, 1);
}

TEST(OrderInterpreter, ConstructionNeedsTheMoney) {
    OrderWorld w;
    const int32_t base = w.world.base(1);
    w.workshop->base = static_cast<int16_t>(base);
    def_vehicles.chassis[2].costs = {0, 10, 0, 0};
    your_side = 1;
    presentation_hooks.add_hint_message = [](pjednotka, int32_t text, int32_t, int32_t, int32_t) {
        EXPECT_EQ(text, 455);
    };
    run(order('>', 'j', {6}, " comb:0002 0001 0001 0000 "));
    EXPECT_EQ(w.workshop->tasks, nullptr) << "the pool cannot pay";
    run(order('+', 'j', {6}, " comb:0002 0001 0001 0000 "));
    EXPECT_NE(w.workshop->tasks, nullptr) << "appending is not checked";
    free_unit_tasks(w.workshop);
    bases[static_cast<size_t>(base)]->pool->cans = 10;
    run(order('>', 'j', {6}, " comb:0002 0001 0001 0000 "));
    EXPECT_NE(w.workshop->tasks, nullptr);
    presentation_hooks.add_hint_message = nullptr;
}

TEST(OrderInterpreter, AcknowledgementsDrawFromStreamSeven) {
    OrderWorld w;
    std::vector<int32_t> spoke;
    static std::vector<int32_t>* speakers = nullptr;
    speakers = &spoke;
    presentation_hooks.play_unit_exclamation = [](pjednotka u, int32_t, uint8_t) { speakers->push_back(u->id); };
    // "ack, first": the first person always speaks, without a draw.
    run(order('>', '*', {1, 2, 5}));
    ASSERT_FALSE(spoke.empty());
    EXPECT_EQ(spoke.front(), 1);
    // Buildings never speak; the synchronised streams are not touched.
    const uint32_t stream1 = random_seeds[1];
    spoke.clear();
    run(order('>', 'x', {6}));
    EXPECT_TRUE(spoke.empty());
    EXPECT_EQ(random_seeds[1], stream1);
    presentation_hooks.play_unit_exclamation = nullptr;
}

// A snapshot of everything the interpreter may change.
std::string world_state() {
    std::ostringstream out;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const tclovek* u = Jednotky[static_cast<size_t>(id)];
        if (!u) continue;
        out << id << ':';
        for (const ttasknode* n = u->tasks; n; n = n->next) {
            out << n->letter << ',' << n->x << ',' << n->y << ',' << (n->target ? n->target->id : 0) << ',' << n->param1
                << ',' << n->param2 << ',' << int(n->cycle) << ';';
        }
        out << u->remember_x << u->remember_y << u->remember_unit_id << int(u->replay_selected) << u->unitmode
            << u->mode_x << u->mode_y << int(u->state) << u->action << int(u->use_side_options);
        for (int16_t v : u->unsuitable) out << v << ' ';
        for (uint8_t v : u->own_options) out << int(v);
        out << '\n';
    }
    for (const auto& row : side_attitudes) for (uint8_t v : row) out << int(v);
    for (uint8_t v : allied_victory) out << int(v);
    for (const auto* row : {&stand_ground, &run_away_wounded, &run_away_noncombat, &run_away_vehicles})
        for (uint8_t v : *row) out << int(v);
    for (const auto& row : side_unit_options) for (uint8_t v : row) out << int(v);
    return out.str();
}

TEST(OrderInterpreter, MalformedStringsLeaveTheWorldUnchanged) {
    const std::vector<std::string> malformed = {
        "",
        "0",
        "000042",
        "000042>",
        "00x042>M0001:0001 to:0012,0013 ",  // a tick that is not digits
        "000042>M00a1:0001 to:0012,0013 ",  // a count that is not digits
        "000042>M0001:00-1 to:0012,0013 ",  // an id that is not digits
        "000042>M0001:0001 to:00x2,0013 ",  // a field that is not digits
        "000042>M0001:9999 to:0012,0013 ",  // an id beyond the table
        "000042>M0001:0000 to:0012,0013 ",  // id 0
        "000042>M9999:0077",                 // more ids than the string holds, naming nothing
        "000042>A0001:0001 unit:9999 ",      // a target beyond the table
        "000042>80001:0001 par:0042 ",       // a side beyond 0..8
        "000042>o0001:0001 on:0777,0001 ",   // an option beyond the rows
        "000042>+0012 0003 0001 ",           // side attitude of side 12
        "000042>+0001 0031 0001 ",
        "000042>\x95\x96" "0012 0001 ",      // side option of side 12
        "000042>\x95\x96" "00a1 0001 ",
        "000042>k0001:0001 unit:0000 ",      // area 0
        "000042>k0001:0001 unit:0051 ",
        "000042>f0003:0077(0001,0001)",      // formation entries naming nothing, one cut short
        "000042>f0002:0001(00x1,0001),0002(0001,0001)",
        "000042>q0001:0001 to:0012,0013  par:0099 ",  // the receiver does not exist
    };
    OrderWorld w;
    const std::string before = world_state();
    for (const std::string& text : malformed) {
        run(text);
        EXPECT_EQ(world_state(), before) << text;
    }
}

// A handler of the Command event that gives an order queues a string due now; the drain that
// raised the event leaves it for the next drain instead of taking it at once, for ever.
TEST(OrderInterpreter, OrdersFromCommandHandlersWaitForTheNextDrain) {
    TestWorld world;
    world.person(10, 10, 1);
    ScriptRunner runner;
    runner.load("var n;\non Command(c) do begin n := n + 1; ComMoveXY([1], 5, 5); end;\n");
    clear_game_strings();
    queue_game_string(order('>', 'M', {1}, " to:0012,0013 "));
    execute_queued_game_strings();
    EXPECT_EQ(runner.integer("n"), 1);
    ASSERT_NE(order_queue_head, nullptr) << "the handler's order waits";
    EXPECT_EQ(order_queue_head, order_queue_tail);
    execute_queued_game_strings();
    EXPECT_EQ(runner.integer("n"), 2);
    EXPECT_EQ(unit_by_id(1)->tasks->x, 5);
    clear_game_strings();
}

// Orders against a sender rule that lets the sender order side 1 only: every unit that gets a
// task must be of side 1, the receiver of a 'q' as much as the listed units.
TEST(OrderInterpreter, SenderRuleCoversEveryUnitThatGetsATask) {
    struct Row {
        std::string text;
        int32_t unit_id;  // the unit to look at
        bool gets_task;
    };
    const std::vector<Row> rows = {
        {order('>', 'M', {1}, " to:0012,0013 "), 1, true},
        {order('>', 'M', {3}, " to:0012,0013 "), 3, false},
        {order('>', 'A', {3}, " unit:0001 "), 3, false},
        {order('>', 'q', {1}, " to:0012,0013  par:0005 "), 5, true},
        {order('>', 'q', {1}, " to:0012,0013  par:0003 "), 3, false},  // the receiver is of side 2
        {order('>', 'q', {3}, " to:0012,0013  par:0005 "), 5, false},  // the listed unit is of side 2
        {"000042>f0001:0003(0012,0013)", 3, false},
        {"000042>f0001:0001(0012,0013)", 1, true},
    };
    sender_side_rule = [](int32_t, int32_t side) { return side == 1; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        OrderWorld w;
        run(row.text);
        EXPECT_EQ(unit_by_id(row.unit_id)->tasks != nullptr, row.gets_task);
    }
    sender_side_rule = nullptr;
}

// Orders that clear task cycles clear them only for the units that get a node: a patrolling
// soldier listed in an order that gives him nothing goes on patrolling.
TEST(OrderInterpreter, UnitsWithoutANodeKeepTheirPatrol) {
    const std::vector<std::string> rows = {
        order('>', 'x', {1}),                              // buildings only
        order('>', 'x', {6, 1}),
        order('>', 'Q', {1}, " unit:0003 "),               // friends of the target only
        order('+', 'Q', {1}, " unit:0003 "),
        order('>', 'P', {6, 1}, " prof:0003 "),            // the soldier is second: factories leave, he gets it
        order('>', 'q', {1}, " to:0012,0013  par:0099 "),  // no receiver
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        OrderWorld w;
        run(order('+', 'M', {1}, " to:0012,0013 "));
        run(order('+', 'M', {1}, " to:0020,0013 "));
        run(order('+', 'M', {1}, " to:0012,0013 "));
        ASSERT_EQ(w.s1->tasks->cycle, 1);
        run(rows[i]);
        const bool got_node = i == 4;
        if (got_node) {
            EXPECT_EQ(w.s1->tasks->letter, '!');
        } else {
            for (const ttasknode* n = w.s1->tasks; n; n = n->next) EXPECT_EQ(n->cycle, 1);
        }
    }
    // A building in '>' 'P' gets nothing and keeps its cycles too.
    OrderWorld w;
    ttasknode* node = append_task(w.workshop, 1);
    node->letter = 'j';
    set_task_cycles(w.workshop);
    run(order('>', 'P', {6}, " prof:0003 "));
    EXPECT_EQ(w.workshop->tasks->cycle, 1);
}

// A '+' order past the most tasks a list takes is refused; '>' still replaces the list.
TEST(OrderInterpreter, AppendingStopsAtAFullList) {
    OrderWorld w;
    for (int32_t i = 0; i < unit_task_max; ++i) append_task(w.s1, 1)->letter = 'H';
    run(order('+', 'M', {1, 1, 1}, " to:0012,0013 "));
    EXPECT_EQ(task_count(w.s1, INT32_MAX), unit_task_max);
    EXPECT_EQ(last_task(w.s1)->letter, 'H');
    run(order('>', 'M', {1}, " to:0012,0013 "));
    EXPECT_EQ(task_count(w.s1, INT32_MAX), 1);
}

}  // namespace
}  // namespace vnta
