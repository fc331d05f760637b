// The command queue: due ticks, order, cutting, the multiplayer hand-over and the drain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "world/multi_def.hpp"
#include "sim/game_strings.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

// Returns the queue's global state to a known start around each GameStringQueue test. The
// constructor only empties the queue. The destructor also clears the multiplayer flag, both hooks
// and the tick, because the hooks installed by the tests capture test locals by reference and must
// not outlive the test.
struct QueueGuard {
    QueueGuard() { clear_game_strings(); }
    ~QueueGuard() {
        clear_game_strings();
        multiplayer = false;
        send_game_string_hook = nullptr;
        fetch_game_string_hook = nullptr;
        game_tick = 0;
    }
};

TEST(GameStringQueue, DueTickAndOrder) {
    QueueGuard guard;
    game_tick = 40;
    queue_game_string("first");
    queue_game_string("second");
    std::string out;
    // Both items were queued at tick 40, so stepping back to 39 makes them not yet due. The failed
    // call must leave them queued, since the calls at 41 still return both in order.
    game_tick = 39;
    EXPECT_FALSE(next_game_string(out, 255)) << "never before its due tick";
    game_tick = 41;
    ASSERT_TRUE(next_game_string(out, 255));
    EXPECT_EQ(out, "first");
    ASSERT_TRUE(next_game_string(out, 255));
    EXPECT_EQ(out, "second");
    EXPECT_EQ(order_queue_head, nullptr);
    EXPECT_EQ(order_queue_tail, nullptr);
    EXPECT_FALSE(next_game_string(out, 255));

    queue_game_string("third");  // after taking the last item: head and tail again
    EXPECT_EQ(order_queue_head, order_queue_tail);
    ASSERT_NE(order_queue_head, nullptr);
    // The due tick is the value of game_tick at queueing, 41 here, with no delay added.
    EXPECT_EQ(order_queue_head->due_tick, 41);
}

TEST(GameStringQueue, CutsToMaximumLengthAndStillRemoves) {
    QueueGuard guard;
    queue_game_string(std::string(30, 'x'));
    std::string out;
    ASSERT_TRUE(next_game_string(out, 10));
    EXPECT_EQ(out, std::string(10, 'x'));
    // The 20 bytes beyond the limit are dropped with the item and not kept for a later call.
    EXPECT_EQ(order_queue_head, nullptr);

    queue_game_string(std::string(300, 'y'));  // a game string holds at most 255 bytes
    // The caller's limit of 1000 does not bind here, so the length comes from game_string_max
    // alone.
    ASSERT_TRUE(next_game_string(out, 1000));
    EXPECT_EQ(out.size(), game_string_max);
}

TEST(GameStringQueue, MultiplayerSendsOrQueuesLocallyWithoutSender) {
    QueueGuard guard;
    multiplayer = true;
    std::vector<std::string> sent;
    send_game_string_hook = [&](std::string_view text) { sent.emplace_back(text); };
    queue_game_string("000123>S0001:0001");
    EXPECT_EQ(sent, std::vector<std::string>{"000123>S0001:0001"});
    EXPECT_EQ(order_queue_head, nullptr) << "nothing is kept locally";

    send_game_string_hook = nullptr;  // no sender installed: the order is not lost
    queue_game_string("000124>S0001:0001");
    ASSERT_NE(order_queue_head, nullptr);
    EXPECT_EQ(order_queue_head->text, "000124>S0001:0001");
}

TEST(GameStringQueue, DrainExecutesDueStringsInOrder) {
    QueueGuard guard;
    test::TestWorld world;
    pjednotka a = world.person(5, 5, 1);
    game_tick = 7;
    // The '>' order becomes the head of the person's task list, and the '+' order lands behind it.
    // If the second replaced the first, tasks->next would be null and the head's x would be 12
    // instead of 10.
    queue_game_string("000007>M0001:0001 to:0010,0011 ");
    queue_game_string("000007+M0001:0001 to:0012,0013 ");
    execute_queued_game_strings();
    ASSERT_NE(a->tasks, nullptr);
    EXPECT_EQ(a->tasks->x, 10);
    ASSERT_NE(a->tasks->next, nullptr);
    EXPECT_EQ(a->tasks->next->x, 12);
    EXPECT_EQ(order_queue_head, nullptr);
}

TEST(GameStringQueue, MultiplayerDrainFetchesAndSkipsEmpty) {
    QueueGuard guard;
    test::TestWorld world;
    pjednotka a = world.person(5, 5, 1);
    multiplayer = true;
    // The empty string sits in the middle on purpose: the task with x 14 exists only if the drain
    // goes on past it.
    std::vector<std::string> feed = {"000000>M0001:0001 to:0010,0011 ", "", "000000+M0001:0001 to:0014,0015 "};
    size_t next = 0;
    fetch_game_string_hook = [&](std::string& destination, size_t max_length, int32_t&) {
        // Returning false is what ends the drain. An empty string returned with true does not end
        // it.
        if (next == feed.size()) return false;
        destination = feed[next++].substr(0, max_length);
        return true;
    };
    execute_queued_game_strings();
    EXPECT_EQ(next, feed.size());
    ASSERT_NE(a->tasks, nullptr);
    ASSERT_NE(a->tasks->next, nullptr);
    EXPECT_EQ(a->tasks->next->x, 14);
}

TEST(GameStringQueue, TickFieldIsAlwaysSixDigits) {
    QueueGuard guard;
    // The field is the tick modulo 1000000, so 1234567 gives "234567" and the digits start again
    // from zero at each million.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "000000"}, {123, "000123"}, {999999, "999999"}, {1000000, "000000"}, {1234567, "234567"}};
    for (const auto& [tick, digits] : cases) {
        game_tick = tick;
        EXPECT_EQ(game_string_tick_field(), digits) << tick;
    }
}

TEST(GameStringNumbers, FixedWidthOrNothing) {
    struct Case {
        std::string (*writer)(int32_t);
        int32_t value;
        std::string expected;
    };
    // A value that does not fit gives an empty string, never a shortened number. 65536 + 7 catches
    // a cut to 16 bits, which would print "0007". The ten-digit writer reads its value as
    // unsigned, so -1 prints as 4294967295.
    const Case cases[] = {
        {int_to_4digits, 0, "0000"},          {int_to_4digits, 42, "0042"},
        {int_to_4digits, 9999, "9999"},       {int_to_4digits, 10000, ""},
        {int_to_4digits, 65536 + 7, ""},      {int_to_4digits, -1, ""}, {int_to_4digits, 70000, ""}, {int_to_4digits, INT32_MIN, ""},
        {int_to_6digits, 999999, "999999"},   {int_to_6digits, 1000000, ""},
        {int_to_6digits, -5, ""},             {int_to_10digits, 0, "0000000000"},
        {int_to_10digits, -1, "4294967295"},  {int_to_10digits, 123456789, "0123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.writer(c.value), c.expected) << c.value;
    EXPECT_EQ(order_mode_char(true), '+');
    EXPECT_EQ(order_mode_char(false), '>');
}

}  // namespace
}  // namespace vnta
