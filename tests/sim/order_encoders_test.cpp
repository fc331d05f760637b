// The writers of player orders: one row per writer with the exact strings it queues, whether it
// is silent during videos, and what the interpreter makes of those strings (the letter table's
// conformance with its writers); then the unit-list builders, select messages and refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "platform/files.hpp"
#include "zuve/mission_variables.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/game_strings.hpp"
#include "sim/order_encoders.hpp"
#include "sim/side_options.hpp"
#include "world/task_list.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

using test::TestWorld;

constexpr int32_t people = 95;       // ids 1..95, side 1
constexpr int32_t enemy_id = 96;     // a soldier of side 2
constexpr int32_t info_id = 2;

// 95 persons of side 1 and an enemy; the queue is emptied before and after.
struct EncoderWorld {
    TestWorld world{60, 60};
    std::vector<pjednotka> units{nullptr};

    EncoderWorld() {
        clear_game_strings();
        for (int32_t i = 1; i <= people; ++i) units.push_back(world.person(2 + (i - 1) % 30, 2 + 2 * ((i - 1) / 30), 1));
        units.push_back(world.person(50, 50, 2));
        game_tick = 1234567;
        your_side = 3;
    }
    ~EncoderWorld() {
        clear_game_strings();
        ingame_video = false;
        mp_selectmsg = false;
    }
    // Selects ids 1..n with the info unit id 2 (none for n = 0).
    void select(int32_t n) {
        for (int32_t i = 1; i <= people; ++i) units[static_cast<size_t>(i)]->selected = i <= n ? 1 : 0;
        info_unit = n > 0 ? units[info_id] : nullptr;
    }
    static std::vector<std::string> queued() {
        std::vector<std::string> out;
        for (const tgamestringitem* item = order_queue_head; item; item = item->next) out.push_back(item->text);
        return out;
    }
};

std::string four(int32_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(n));
    return text;
}

// The unit list of the ids in the order given.
std::string list_of(const std::vector<int32_t>& ids) {
    std::string out = four(static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) out += (i == 0 ? ":" : ",") + four(ids[i]);
    return out;
}

// The selection's ids in order of numbering: the info unit 2, then 1, 3, 4, ... n; from the
// number `first` on, at most `count` of them.
std::vector<int32_t> numbered(int32_t n, int32_t first, int32_t count) {
    std::vector<int32_t> all = {2, 1};
    for (int32_t id = 3; id <= n; ++id) all.push_back(id);
    std::vector<int32_t> out;
    for (int32_t i = first - 1; i < static_cast<int32_t>(all.size()) && static_cast<int32_t>(out.size()) < count; ++i)
        out.push_back(all[static_cast<size_t>(i)]);
    return out;
}

const std::string small = list_of({2, 1, 3});  // the selection of rows with 3 units

struct ExpectedTask {
    uint8_t letter = 0;  // 0: the interpreter gives the info unit no task
    int32_t x = 0, y = 0, param1 = 0, param2 = 0;
    int32_t target = 0;
};

struct EncoderRow {
    const char* name;
    int32_t selected;  // units 1..n selected
    std::function<void()> send;
    std::vector<std::string> strings;
    bool silent_in_video;
    ExpectedTask task;
    int32_t units_with_task = 0;  // how many units the strings give a task
};

const std::vector<EncoderRow>& encoder_rows() {
    static const std::vector<EncoderRow> rows = {
        {"order", 3, [] { encode_order('H', false, false); }, {"234567>H" + small}, true, {'H'}, 3},
        {"order, main only and append", 3, [] { encode_order('H', true, true); }, {"234567+H0001:0002"}, true, {'H'}, 1},
        {"order, nothing selected", 0, [] { encode_order('H', false, false); }, {}, true, {}, 0},
        {"order at a unit", 3, [] { encode_order_unit('A', enemy_id, false, true); },
         {"234567+A" + small + " unit:0096 "}, false, {'A', 0, 0, 0, 0, enemy_id}, 3},
        {"order at a unit and hex", 3, [] { encode_order_unit_to('T', 0, 10, false, false, 11); },
         {"234567>T" + small + " unit:0000  to:0010,0011 "}, false, {'T', 10, 11}, 3},
        {"order at a unit with a parameter", 3, [] { encode_order_unit_par('5', enemy_id, 3, false, false); },
         {"234567>5" + small + " unit:0096  par:0003 "}, false, {'7', 0, 0, 3, 0, enemy_id}, 3},
        {"order at a hex", 3, [] { encode_order_to('%', 12, 13, false, false); },
         {"234567>%" + small + " to:0012,0013 "}, false, {'%', 12, 13}, 3},
        {"order at a hex with a parameter", 3, [] { encode_order_to_par('V', 12, 13, false, false, 3); },
         {"234567>V" + small + " to:0012,0013  par:0003 "}, false, {'6', 12, 13, 3}, 3},
        {"single unit", 3, [] { encode_single_unit_order('9', info_id, 2, true); }, {"234567+90001:0002 par:0002 "}, false,
         {}, 0},
        {"move", 3, [] { encode_move_order(14, 15, false, false); }, {"234567>M" + small + " to:0014,0015 "}, false,
         {'M', 14, 15}, 3},
        {"move of 95 units: 40, 40 and 15 ids", people, [] { encode_move_order(14, 15, false, false); },
         {"234567>M" + list_of(numbered(people, 1, 40)) + " to:0014,0015 ",
          "234567>M" + list_of(numbered(people, 41, 40)) + " to:0014,0015 ",
          "234567>M" + list_of(numbered(people, 81, 40)) + " to:0014,0015 "},
         false, {'M', 14, 15}, people},
        {"build: the first 40 of 95", people, [] { encode_build_order(20, 21, false, false, 5, 2); },
         {"234567>B" + list_of(numbered(people, 1, 40)) + " to:0020,0021 unitcr:0005,0002 "}, false, {'B', 20, 21, 5, 2}, 40},
        {"upgrade", 3, [] { encode_upgrade_order(255, false, false); }, {"234567>b" + small + " unitcr:0255 "}, true,
         {'b', 0, 0, 255}, 3},
        {"profession", 3, [] { encode_profession_order(3, false, false); }, {"234567>P" + small + " prof:0003 "}, true,
         {'!', 0, 0, 3}, 3},
        {"construct (persons get '[')", 3, [] { encode_construct_order(1, 2, 1, false, false, 5); },
         {"234567>j" + small + " comb:0001 0002 0001 0005 "}, true, {'['}, 3},
        {"research (persons get '[')", 3, [] { encode_research_order(12, false, false); },
         {"234567>i" + small + " tech:0012 "}, true, {'['}, 3},
        {"explosive charge", 3, [] { encode_place_charge(true, 0, 7, false, false, 8); },
         {"234567>p" + small + " unit:0000  x:0007  y:0008 1 "}, false, {'p', 7, 8, 1}, 3},
        {"delayed charge at a unit", 3, [] { encode_place_charge(false, enemy_id, 7, true, false, 8); },
         {"234567+p" + small + " unit:0096  x:0007  y:0008 0 "}, false, {'p', 7, 8, 0, 0, enemy_id}, 3},
        {"behaviour option", 3, [] { encode_order_on_target(3, 1, false, false); }, {"234567>o" + small + " on:0003,0001 "},
         false, {}, 0},
        {"place weapon", 3, [] { encode_place_weapon(4, false, false); }, {"234567>w" + small + " weapon:0004 "}, true,
         {'W', 0, 0, 0, 4 * 256}, 3},
        // Refusals: a value that does not fit its field queues nothing.
        {"parameter 10000", 3, [] { encode_order_unit_par('5', enemy_id, 10000, false, false); }, {}, false, {}, 0},
        {"negative hex", 3, [] { encode_move_order(-1, 5, false, false); }, {}, false, {}, 0},
        {"single unit, parameter 10000", 3, [] { encode_single_unit_order('9', info_id, 10000, false); }, {}, false, {}, 0},
    };
    return rows;
}

void free_all_tasks(EncoderWorld& w) {
    for (pjednotka u : w.units) {
        if (u) free_unit_tasks(u);
    }
}

TEST(OrderEncoders, EveryWriterWritesItsExactStrings) {
    for (const EncoderRow& row : encoder_rows()) {
        SCOPED_TRACE(row.name);
        EncoderWorld w;
        w.select(row.selected);
        row.send();
        EXPECT_EQ(EncoderWorld::queued(), row.strings);
        for (const std::string& s : EncoderWorld::queued()) EXPECT_LE(s.size(), game_string_max);

        // During a video the marked writers are silent, the others write the same strings.
        clear_game_strings();
        ingame_video = true;
        row.send();
        ingame_video = false;
        EXPECT_EQ(EncoderWorld::queued(), row.silent_in_video ? std::vector<std::string>{} : row.strings);
    }
}

// The interpreter reads every writer's strings as the letter table says: the info unit gets the
// expected task, and every unit written gets one.
TEST(OrderEncoders, InterpreterReadsWhatTheWritersWrite) {
    for (const EncoderRow& row : encoder_rows()) {
        SCOPED_TRACE(row.name);
        EncoderWorld w;
        w.select(row.selected);
        free_all_tasks(w);
        row.send();
        game_tick = 1234567;
        execute_queued_game_strings();
        EXPECT_EQ(order_queue_head, nullptr);
        const ttasknode* node = w.units[info_id]->tasks;
        if (row.task.letter == 0) {
            EXPECT_EQ(node, nullptr);
        } else {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->letter, row.task.letter);
            EXPECT_EQ(node->x, row.task.x);
            EXPECT_EQ(node->y, row.task.y);
            EXPECT_EQ(node->param1, row.task.param1);
            EXPECT_EQ(node->param2, row.task.param2);
            EXPECT_EQ(node->target, row.task.target ? unit_by_id(row.task.target) : nullptr);
        }
        int32_t with_task = 0;
        for (pjednotka u : w.units) with_task += u && u->tasks ? 1 : 0;
        EXPECT_EQ(with_task, row.units_with_task);
    }
}

TEST(OrderEncoders, OptionStringsReachTheirTargets) {
    EncoderWorld w;
    w.select(3);
    encode_order_on_target(3, 1, false, false);
    execute_queued_game_strings();
    for (int32_t id : {1, 2, 3}) EXPECT_EQ(w.units[static_cast<size_t>(id)]->own_options[3], 1);
    EXPECT_EQ(w.units[4]->own_options[3], 0);

    // Side options: your_side 3, the option letter behind 0x95.
    multiplayer = true;
    encode_side_option(side_option_run_away_wounded, 1);
    set_side_stand_ground(false);
    EXPECT_EQ(EncoderWorld::queued(),
              (std::vector<std::string>{"234567>\x95\x98" "0003 0001 ", "234567>\x95\x96" "0003 0000 "}));
    multiplayer = false;
    execute_queued_game_strings();
    EXPECT_EQ(run_away_wounded[3], 1);
    EXPECT_EQ(stand_ground[3], 0);

    // In single player the setters write the local side's entry and send nothing.
    set_side_run_away_vehicles(true);
    EXPECT_EQ(run_away_vehicles[3], 1);
    EXPECT_EQ(order_queue_head, nullptr);
    // In multiplayer without a side of one's own nothing is sent.
    multiplayer = true;
    your_side = 0;
    set_side_run_away_non_combat(true);
    multiplayer = false;
    EXPECT_EQ(order_queue_head, nullptr);
}

TEST(OrderEncoders, FormationOf30IsSentIn14s) {
    EncoderWorld w;
    std::vector<tformationmember> formation;
    for (int32_t i = 1; i <= 30; ++i) formation.push_back({w.units[static_cast<size_t>(i)], i % 5, i / 5});
    encode_formation_move(10, 20, formation, false);
    const auto strings = EncoderWorld::queued();
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].substr(0, 13), "234567>f0014:");
    EXPECT_EQ(strings[0].substr(13, 32), "0001(0011,0020),0002(0012,0020),");
    EXPECT_EQ(strings[1].substr(0, 13), "234567>f0014:");
    EXPECT_EQ(strings[2], "234567>f0002:0029(0014,0025),0030(0010,0026)");
    EXPECT_EQ(strings[0].size(), 13u + 14 * 16 - 1);

    free_all_tasks(w);
    execute_queued_game_strings();
    for (int32_t i = 1; i <= 30; ++i) {
        const ttasknode* node = w.units[static_cast<size_t>(i)]->tasks;
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(node->letter, 'M');
        EXPECT_EQ(node->x, 10 + i % 5);
        EXPECT_EQ(node->y, 20 + i / 5);
    }
    EXPECT_EQ(w.units[31]->tasks, nullptr);

    // Shift appends; a member whose hex does not fit is left out, the others are still sent.
    encode_formation_move(1, 1, std::vector<tformationmember>{{w.units[1], 0, 0}}, true);
    EXPECT_EQ(EncoderWorld::queued(), std::vector<std::string>{"234567+f0001:0001(0001,0001)"});
    clear_game_strings();
    encode_formation_move(1, 1, std::vector<tformationmember>{{w.units[1], -2, 0}}, false);
    EXPECT_EQ(order_queue_head, nullptr);
    encode_formation_move(
        1, 1, std::vector<tformationmember>{{w.units[1], 0, 0}, {w.units[2], -2, 0}, {w.units[3], 1, 1}}, false);
    EXPECT_EQ(EncoderWorld::queued(), std::vector<std::string>{"234567>f0002:0001(0001,0001),0003(0002,0002)"});
    clear_game_strings();
    // Fourteen members a string are counted among those that fit.
    std::vector<tformationmember> gapped;
    for (int32_t i = 1; i <= 15; ++i) gapped.push_back({w.units[static_cast<size_t>(i)], i == 3 ? -5 : 0, 0});
    encode_formation_move(1, 1, gapped, false);
    const auto gapped_strings = EncoderWorld::queued();
    ASSERT_EQ(gapped_strings.size(), 1u);
    EXPECT_EQ(gapped_strings[0].substr(0, 13), "234567>f0014:");
    EXPECT_EQ(gapped_strings[0].find("0003("), std::string::npos);
    clear_game_strings();
}

TEST(OrderEncoders, SelectionUnitListChunks) {
    EncoderWorld w;
    w.select(people);
    // The ids stop growing at 220 characters: 44 ids even when more are allowed.
    int32_t start = 1;
    EXPECT_EQ(selection_unit_list(false, start, 100), list_of(numbered(people, 1, 44)));
    EXPECT_EQ(start, 45);
    EXPECT_EQ(selection_unit_list(false, start, 100), list_of(numbered(people, 45, 44)));
    EXPECT_EQ(start, 89);
    EXPECT_EQ(selection_unit_list(false, start, 100), list_of(numbered(people, 89, 44)));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(selection_unit_list(false, start, 100), "");

    // A chunk ending exactly with the last unit leaves the continuation at the next number; the
    // following call has nothing left.
    w.select(40);
    start = 1;
    EXPECT_EQ(selection_unit_list(false, start, 40), list_of(numbered(40, 1, 40)));
    EXPECT_EQ(selection_unit_list(false, start, 40), "");
    EXPECT_EQ(start, -1);

    // Main only: the info unit alone. Unplaced units are left out.
    start = 5;
    EXPECT_EQ(selection_unit_list(true, start, 40), "0001:0002");
    EXPECT_EQ(start, -1);
    w.units[1]->placed = 0;
    std::vector<int32_t> without_1 = {2};
    for (int32_t id = 3; id <= 40; ++id) without_1.push_back(id);
    EXPECT_EQ(selection_unit_list_first(false), list_of(without_1));
    w.units[1]->placed = 1;

    // Without an info unit the selected units are numbered from 1 on.
    w.select(3);
    info_unit = nullptr;
    EXPECT_EQ(selection_unit_list_first(false), list_of({1, 2, 3}));
    EXPECT_EQ(selection_unit_list_first(true), "");
}

TEST(OrderEncoders, ScriptUnitLists) {
    std::vector<int32_t> ids42;
    for (int32_t i = 1; i <= 42; ++i) ids42.push_back(i);
    std::vector<int32_t> ids43 = ids42;
    ids43.push_back(43);
    std::vector<int32_t> ids42_and_outside = ids42;
    ids42_and_outside.insert(ids42_and_outside.begin(), {-1, 2001, 70000});
    const struct {
        const char* name;
        std::vector<int32_t> ids;
        std::string expected;
    } cases[] = {
        {"plain", {5, 0, 2000}, "0003:0005,0000,2000"},
        {"outside 0..2000 skipped", {-3, 7, 2001}, "0001:0007"},
        {"none", {}, "0000"},
        {"42 ids", ids42, list_of(ids42)},
        {"43 ids give nothing", ids43, ""},
        {"skipped ids do not count", ids42_and_outside, list_of(ids42)},
    };
    for (const auto& c : cases) EXPECT_EQ(unit_list_text(c.ids), c.expected) << c.name;
}

TEST(OrderEncoders, SelectMessages) {
    EncoderWorld w;
    send_select_message(w.units[5], true);
    EXPECT_EQ(order_queue_head, nullptr) << "only while mp_selectmsg is set";
    mp_selectmsg = true;
    send_select_message(w.units[5], true);
    EXPECT_EQ(EncoderWorld::queued(), std::vector<std::string>{"234567>10001:0005 par:0003 "});
    execute_queued_game_strings();
    EXPECT_EQ(w.units[5]->replay_selected, 1);  // counted on the machine of side 3
    send_select_message(w.units[5], false);
    EXPECT_EQ(EncoderWorld::queued(), std::vector<std::string>{"234567>00001:0005 par:0003 "});
    execute_queued_game_strings();
    EXPECT_EQ(w.units[5]->replay_selected, 0);
}

TEST(OrderEncoders, RefusalIsLogged) {
    test::TempDir program(true);
    log_switch = true;
    log_init();
    EncoderWorld w;
    w.select(3);
    encode_order_unit_par('5', enemy_id, 10000, false, false);
    EXPECT_EQ(order_queue_head, nullptr);
    log_flush_all();
    const std::string log = platform::read_file(log_file_path(log_channel_multi)).value_or("");
    log_switch = false;
    log_init();
    EXPECT_NE(log.find("Order refused, a value does not fit its field: \"234567>5" + small + " unit:0096  par: \""),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace vnta
