/*
 * Pins down the byte layout of trigger records, the life of script threads, the variable areas,
 * the unit tag table and the runtime error text. The code under test keeps threads, areas, tags
 * and the error hook in globals, so the tests have to put these back themselves: the thread
 * fixture frees the thread list after a test, and the others clear tags, areas or the hook at
 * their end. Records and tags are checked in both directions, written out first and then read
 * back. Trigger records move through a string with a position, tags through callbacks that take or
 * give one line at a time.
 */
#include "zuve/script_records.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace vnta {
namespace {

TEST(ScriptRecords, TriggerRecordIsTwentyFiveBytesLittleEndian) {
    tzuvetrigger t;
    t.code_position = 0x01020304;
    t.mark = -1;
    t.period = 35;
    t.offset = 10;
    t.enabled = 1;
    t.module_number = 2;
    t.line = 0x1234;
    std::string bytes;
    write_trigger_record(bytes, t);
    ASSERT_EQ(bytes.size(), zuve_trigger_record_size);
    // The length 4 is passed because these literals may hold zero bytes; without it the string
    // built for the enabled field would end after its first byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x01\x00\x00\x00", 4));  // enabled and three fillers
    EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 0x34);              // the line's lowest byte

    // The position is both input and output: a successful read moves it past the record, from 0 to
    // 25, and a failed one leaves it where it was.
    size_t pos = 0;
    tzuvetrigger back;
    ASSERT_TRUE(read_trigger_record(bytes, pos, back));
    EXPECT_EQ(pos, 25u);
    EXPECT_EQ(back.code_position, t.code_position);
    EXPECT_EQ(back.mark, -1);
    EXPECT_EQ(back.period, 35);
    EXPECT_EQ(back.offset, 10);
    EXPECT_EQ(back.enabled, 1);
    EXPECT_EQ(back.module_number, 2);
    // One byte is kept for the line, so 0x1234 goes out and 0x34 comes back. That is why this
    // field is not compared with t.line.
    EXPECT_EQ(back.line, 0x34);

    pos = 1;  // 24 bytes left: nothing is read
    EXPECT_FALSE(read_trigger_record(bytes, pos, back));
    EXPECT_EQ(pos, 1u);
}

class ScriptThreads : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so threads left in the global list do not reach the next
    // test.
    void TearDown() override { free_all_threads(); }
    // Follows the next links from the head, so the result shows the order of the list as well as
    // its members. New threads are expected at the end.
    static std::vector<tzuvethread*> list() {
        std::vector<tzuvethread*> out;
        for (tzuvethread* t = zuve_threads; t; t = t->next) out.push_back(t);
        return out;
    }
};

TEST_F(ScriptThreads, StartResetAndFree) {
    tzuvetrigger owner;
    owner.code_position = 120;
    tzuvethread* a = new_zuve_thread();
    tzuvethread* b = new_zuve_thread();
    tzuvethread* c = new_zuve_thread();
    EXPECT_EQ(list(), (std::vector<tzuvethread*>{a, b, c}));
    EXPECT_EQ(c->next, nullptr);

    start_zuve_thread(*b, owner);
    EXPECT_EQ(b->code_position, 120);
    // The thread keeps the address of the trigger, not a copy, so the trigger must outlive the
    // thread's use of it.
    EXPECT_EQ(b->owner, &owner);
    EXPECT_EQ(b->active, 1);
    EXPECT_EQ(b->sync, 1);
    EXPECT_EQ(b->wait_kind, 0);
    EXPECT_EQ(b->expression_depth + b->parameter_depth + b->call_depth, 0);

    // Values on the stacks and in the accumulator are released with the thread.
    set_var_text(b->accumulator, "acc");
    set_var_text(b->expression_stack[0], "on the expression stack");
    // The slots are filled directly here, past any push, so the depth has to be set by hand to
    // mark them as in use.
    b->expression_depth = 1;
    tzuvelistitem* tail = nullptr;
    list_append_copy(b->parameter_stack[0], tail, b->accumulator);
    // A cursor belongs to one list. It goes back to null before the list in the second slot is
    // begun.
    tail = nullptr;
    list_append_int(b->parameter_stack[1], tail, 3);
    b->parameter_depth = 2;

    reset_zuve_thread(*a);
    EXPECT_EQ(a->active, 0);
    EXPECT_EQ(a->owner, nullptr);
    a->active = 0;
    // Of the three, a is now inactive, b was made active by its start and c is made active here,
    // so the sweep takes out just the head of the list.
    c->active = 1;
    free_finished_threads();
    EXPECT_EQ(list(), (std::vector<tzuvethread*>{b, c}));

    b->active = 0;
    free_finished_threads();
    EXPECT_EQ(list(), (std::vector<tzuvethread*>{c}));
    free_all_threads();
    EXPECT_EQ(zuve_threads, nullptr);
}

TEST_F(ScriptThreads, FreeingToleratesDamagedDepths) {
    tzuvethread* t = new_zuve_thread();
    t->expression_depth = 1000000;  // only the 2048 slots exist
    // Neither depth can serve as a loop bound: one is far above the slots, the other below zero.
    // Freeing has to limit them itself.
    t->parameter_depth = -5;
    free_all_threads();
    EXPECT_EQ(zuve_threads, nullptr);
}

TEST(ScriptRecords, VariableAreas) {
    // The counts come in the order global, export, local. Slots are numbered from 1, so an area of
    // 3 answers to 1, 2 and 3 and gives null for 0 and 4.
    allocate_variable_areas(2, 0, 3);
    EXPECT_EQ(zuve_variable_areas.global.size(), 2u);
    EXPECT_TRUE(zuve_variable_areas.exported.empty());
    ASSERT_NE(variable_area_slot(zuve_scope_local, 3), nullptr);
    EXPECT_EQ(variable_area_slot(zuve_scope_local, 3)->type, zuve_empty);
    EXPECT_EQ(variable_area_slot(zuve_scope_local, 4), nullptr);
    EXPECT_EQ(variable_area_slot(zuve_scope_local, 0), nullptr);
    EXPECT_EQ(variable_area_slot(zuve_scope_export, 1), nullptr);
    EXPECT_EQ(variable_area_slot(0, 1), nullptr);  // frames are not areas
    set_var_text(*variable_area_slot(zuve_scope_global, 1), "released with the area");
    set_var_empty_list(*variable_area_slot(zuve_scope_local, 1));
    allocate_variable_areas(1, 1, 1);  // the old values are released
    EXPECT_EQ(variable_area_slot(zuve_scope_global, 1)->type, zuve_empty);
    free_variable_areas();
    EXPECT_TRUE(zuve_variable_areas.global.empty());
}

TEST(ScriptRecords, UnitTags) {
    clear_unit_tags();
    set_unit_tag(9, 7);
    set_unit_tag(4, 0);  // a tag of 0 is stored like any other
    set_unit_tag(6, 1);
    set_unit_tag(6, 2);  // overwrites
    EXPECT_EQ(get_unit_tag(6), 2);
    EXPECT_EQ(get_unit_tag(5), 0);
    // Four calls leave three entries, since unit 6 was set twice. The table stays sorted by unit
    // whatever the order of the calls: 4, 6, 9.
    ASSERT_EQ(unit_tags.size(), 3u);
    EXPECT_EQ(unit_tags[0].unit, 4);
    EXPECT_EQ(unit_tags[2].unit, 9);

    std::vector<std::string> lines;
    save_unit_tags([&](std::string_view line) { lines.emplace_back(line); });
    // A pair is saved as the tag, then the unit, and a single 0 ends the list. Unit 4 has tag 0
    // and is left out, as its tag would read as that end mark.
    EXPECT_EQ(lines, (std::vector<std::string>{"2", "6", "7", "9", "0"}));

    std::deque<std::string> input = {"7", " 9 ", "2", "6", "0", "ignored"};
    auto read_line = [&] {
        // Stands in for a file that ends too early, so the loader meets the same exception type as
        // for a malformed number.
        if (input.empty()) throw EInOutError("Read beyond end of file");
        std::string line = input.front();
        input.pop_front();
        return line;
    };
    set_unit_tag(100, 1);
    load_unit_tags(read_line);
    ASSERT_EQ(unit_tags.size(), 2u);  // cleared first, pairs in unit order
    EXPECT_EQ(unit_tags[0].unit, 6);
    EXPECT_EQ(get_unit_tag(9), 7);
    // Reading stops at the 0, so the line after it is still there for whoever reads next.
    EXPECT_EQ(input.size(), 1u);

    // Pairs in any order are sorted once; of a unit tagged twice the later pair holds; numbers
    // outside the unit table tag nothing.
    input = {"5", "2000", "1", "3", "8", "0", "9", "2001", "4", "-2", "2", "3", "6", "1", "0"};
    // Units 1 to 2000 are accepted. Unit 3 gets 1 and later 2, and keeps 2; units 0, 2001 and -2
    // are dropped; 2000, 3 and 1 remain and are sorted.
    load_unit_tags(read_line);
    ASSERT_EQ(unit_tags.size(), 3u);
    EXPECT_EQ(unit_tags[0].unit, 1);
    EXPECT_EQ(unit_tags[0].tag, 6);
    EXPECT_EQ(unit_tags[1].unit, 3);
    EXPECT_EQ(unit_tags[1].tag, 2);
    EXPECT_EQ(unit_tags[2].unit, 2000);
    EXPECT_EQ(get_unit_tag(0), 0);
    EXPECT_EQ(get_unit_tag(2001), 0);

    // The first input has a unit that is not a number, the second ends between a tag and its unit.
    input = {"3", "x"};
    EXPECT_THROW(load_unit_tags(read_line), EInOutError);
    input = {"3"};
    EXPECT_THROW(load_unit_tags(read_line), EInOutError);
    clear_unit_tags();
    lines.clear();
    save_unit_tags([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"0"}));
}

TEST(ScriptRecords, UnitTagListing) {
    const struct {
        std::vector<std::pair<int32_t, int32_t>> pairs;  // unit, tag
        std::vector<std::string> lines;
    } cases[] = {
        {{}, {" - "}},
        {{{5, 1}, {6, 22}}, {" - ", "Tag 5 ...... 1", "Tag 6 ...... 22", " - "}},
        {{{5, 1}, {7, 2}}, {" - ", "Tag 5 ...... 1", " - ", "Tag 7 ...... 2", " - "}},
        {{{1938494, 3}}, {"Tag 1938494  3", " - "}},
        {{{1234567, -4}, {1234568, 0}}, {" - ", "Tag 1234567  -4", "Tag 1234568  0", " - "}},
        {{{42, 9}}, {" - ", "Tag 42 ..... 9", " - "}},
    };
    for (const auto& c : cases) {
        clear_unit_tags();
        // Goes into the table directly, so the pairs of a case must already be in unit order. In
        // the listing a gap between units, as from 5 to 7, puts a " - " between them, and digits
        // and dots together fill seven places: 5 gets six dots, 42 gets five.
        for (const auto& [unit, tag] : c.pairs) unit_tags.push_back(tzuvetag{unit, tag});
        EXPECT_EQ(list_unit_tags(), c.lines) << c.lines.size();
    }
    clear_unit_tags();
}

TEST(ScriptRecords, RuntimeErrorReport) {
    // Made outside new_zuve_thread, so it never enters the global thread list and is freed by its
    // own pointer.
    auto t = std::make_unique<tzuvethread>();
    t->code_position = 57;
    EXPECT_EQ(runtime_error_text(t.get(), "division by zero (div), result counts as 0"),
              "Runtime error at 57: division by zero (div), result counts as 0!");
    report_runtime_error(t.get(), "silent without a hook");
    std::string shown;
    runtime_error_hook = [&](const std::string& text) { shown = text; };
    report_runtime_error(t.get(), "x");
    // The hook holds a reference to the local string, so it must be gone before this test returns.
    runtime_error_hook = nullptr;
    EXPECT_EQ(shown, "Runtime error at 57: x!");
}

}  // namespace
}  // namespace vnta
