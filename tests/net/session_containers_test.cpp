// The session's containers: the slot list, the tick ring and the counting lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "net/session_containers.hpp"

namespace vnta {
namespace {

// The id is ten times the tick, so a check that mixed up the two fields would fail.
ttickrecord record(int32_t tick, std::string_view text = {}) {
    ttickrecord r;
    r.tick = tick;
    r.id = tick * 10;
    r.set_text(text);
    return r;
}

std::vector<int32_t> ticks_of(const TTickList& list) {
    std::vector<int32_t> ticks;
    for (int32_t i = 0; i < list.Count(); ++i) ticks.push_back(list.Get(i).tick);
    return ticks;
}

TEST(StaticList, GrowsByDoublingAndKeepsTheOrder) {
    TStaticList<ttickrecord> list("Growing", 0);
    EXPECT_EQ(list.Capacity(), 16);
    // Sixteen items fill the starting capacity exactly without growth; the seventeenth doubles it
    // to 32, and the loop below checks that growing lost or reordered nothing.
    for (int32_t i = 1; i <= 16; ++i) list.Add(record(i));
    EXPECT_EQ(list.Capacity(), 16);
    list.Add(record(17));
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(list.Count(), 17);
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(list.Get(i).tick, i + 1);

    TTickList ticks{std::string(commands_list_name)};
    EXPECT_EQ(ticks.Capacity(), 200);
    EXPECT_EQ(ticks.Name(), "Commands");
}

TEST(StaticList, DeleteClosesTheGapAndAddReusesTheSlot) {
    TTickList list("Cmds");
    list.Add(record(1, "a"));
    list.Add(record(2, "b"));
    list.Add(record(3, "c"));
    // These addresses are taken before the delete. They show that Delete(0) changes only the order
    // of the slots: record 2 moves to index 0 but keeps its address, and the slot of record 1
    // becomes free for the next Add.
    ttickrecord* freed = &list.Get(0);
    ttickrecord* second = &list.Get(1);
    list.Delete(0);
    EXPECT_EQ(ticks_of(list), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(&list.Get(0), second) << "items stay where they are";
    list.Add(record(4, "d"));
    EXPECT_EQ(ticks_of(list), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(&list.Get(2), freed) << "the freed slot is reused";
    EXPECT_EQ(list.Get(2).text(), "d");

    list.Delete(1);
    EXPECT_EQ(ticks_of(list), (std::vector<int32_t>{2, 4}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add(record(5));
    EXPECT_EQ(&list.Get(0), freed) << "after Clear the first slot is free again";
}

TEST(StaticList, ErrorTexts) {
    TTickList list("MyCommands");
    list.Add(record(1));
    struct Case {
        int32_t position;
        bool del;
        const char* text;
    };
    for (const Case& c : {Case{1, false, "MyCommands: Invalid index : 1 in GET"},
                          Case{-1, false, "MyCommands: Invalid index : -1 in GET"},
                          Case{1, true, "MyCommands: Invalid index : 1 in DELETE"},
                          Case{-3, true, "MyCommands: Invalid index : -3 in DELETE"}}) {
        // A call that returns normally reaches ADD_FAILURE; an exception of another type leaves
        // the test and fails it too.
        try {
            if (c.del)
                list.Delete(c.position);
            else
                list.Get(c.position);
            ADD_FAILURE() << c.text;
        } catch (const ESessionListError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // The failed deletes must not have changed the count. With one item still held, a capacity of
    // 0 has to be refused.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_THROW(list.SetCapacity(0), Exception);
}

TEST(TickHist, RingOverwritesTheOldest) {
    TTickHist hist(tick_history_capacity, server_history_name);
    for (int32_t i = 1; i <= 2000; ++i) ASSERT_FALSE(hist.Add(i, i, 0, "x")) << i;
    EXPECT_EQ(hist.Count(), 2000);
    // Marks the oldest record as sent. The next Add overwrites that record, so the later check for
    // 0 shows that a reused slot does not keep its old flag.
    hist.Get(0).sent = 1;
    EXPECT_TRUE(hist.Add(2001, 2001, 7, "last"));
    EXPECT_EQ(hist.Count(), 2000);
    EXPECT_EQ(hist.Get(0).tick, 2) << "the former second record";
    EXPECT_EQ(hist.Get(1999).tick, 2001);
    EXPECT_EQ(hist.Get(1999).text(), "last");
    EXPECT_EQ(hist.Get(1999).sent, 0) << "a new record is not sent";
    // Add returns true whenever a record was lost: tick 2 goes here, so index 0 now holds tick 3.
    EXPECT_TRUE(hist.Add(2002, 0, 0, ""));
    EXPECT_EQ(hist.Get(0).tick, 3);

    try {
        hist.Get(2000);
        ADD_FAILURE();
    } catch (const ESessionListError& e) {
        EXPECT_STREQ(e.what(), "ServerTickHistory: Invalid GetItem index.");
    }
    EXPECT_THROW(hist.Get(-1), ESessionListError);

    hist.Clear();
    EXPECT_EQ(hist.Count(), 0);
    // After Clear the ring is no longer full, so Add reports no loss and index 0 is the new
    // record.
    EXPECT_FALSE(hist.Add(9, 0, 0, ""));
    EXPECT_EQ(hist.Get(0).tick, 9);
}

TEST(TickRecord, TextKeeps255Characters) {
    ttickrecord r;
    r.set_text(std::string(300, 'z'));
    EXPECT_EQ(r.text(), std::string(255, 'z'));
    // A shorter text after a long one must not show the rest of the old characters.
    r.set_text("short");
    EXPECT_EQ(r.text(), "short");
}

TEST(TMutex, NestedLocksStayLockedUntilTheOutermostUnlock) {
    TMutex m;
    EXPECT_FALSE(m.Locked());
    EXPECT_THROW(m.Unlock(), Exception) << "not locked";
    m.Lock();
    m.Lock();
    m.Lock();
    m.Unlock();
    EXPECT_TRUE(m.Locked());
    m.Unlock();
    EXPECT_TRUE(m.Locked());

    // Another thread can neither unlock it nor take it while it is held.
    std::atomic<bool> other_unlock_failed{false}, other_got_it{false};
    // The thread does not own the lock, so Unlock throws; its Lock then blocks until the main
    // thread gives up the last level.
    std::thread other([&] {
        try {
            m.Unlock();
        } catch (const Exception&) {
            other_unlock_failed = true;
        }
        m.Lock();
        other_got_it = true;
        m.Unlock();
    });
    // Gives the thread time to reach Lock. A slow start cannot fail the next check, since the flag
    // stays false for as long as the lock is held here.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(other_got_it);
    // This has to come before join, or the thread would wait in Lock forever.
    m.Unlock();
    other.join();
    EXPECT_TRUE(other_unlock_failed);
    EXPECT_TRUE(other_got_it);
    EXPECT_FALSE(m.Locked());
    EXPECT_THROW(m.Unlock(), Exception);

    {
        std::lock_guard guard(m);
        EXPECT_TRUE(m.Locked());
    }
    EXPECT_FALSE(m.Locked());
}

}  // namespace
}  // namespace vnta
