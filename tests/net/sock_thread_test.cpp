// The UDP socket thread on 127.0.0.1: exchange through the scrambler, the tick period, wake,
// failure, broadcasts to test targets, the error slot and the counters.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/thread_error_slots.hpp"
#include "net/sock_thread.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/net_socket.hpp"

namespace vnta {
namespace {

using namespace std::chrono_literals;

// Owns a copy of the datagram, so a test can look at it after the callback that delivered it has
// returned.
struct Received {
    tipv4address sender;
    std::vector<uint8_t> bytes;
};

// Records what the thread hands over; waits are bounded.
class Recorder : public TSockThread {
public:
    // The thread calls the overrides and uses the members below, so it has to end before they are
    // destroyed. The base destructor would run too late for that.
    ~Recorder() override { Stop(); }

    // Returns true as soon as at least n datagrams are there, also when they came before the call,
    // and false once the limit has passed.
    bool wait_received(size_t n, std::chrono::milliseconds limit = 3000ms) {
        std::unique_lock lock(mutex_);
        return cond_.wait_for(lock, limit, [&] { return received_.size() >= n; });
    }
    bool wait_ticks(size_t n, std::chrono::milliseconds limit = 3000ms) {
        std::unique_lock lock(mutex_);
        return cond_.wait_for(lock, limit, [&] { return ticks_.size() >= n; });
    }
    // Returns a copy made under the lock, because the thread may append while the test reads.
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<uint64_t> ticks() {
        std::lock_guard lock(mutex_);
        return ticks_;
    }

    // Both hooks are read by the socket thread without the lock, so a test sets them before
    // Create.
    std::function<void()> on_tick;
    std::function<void()> on_start;

protected:
    void ReceiveDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) override {
        {
            std::lock_guard lock(mutex_);
            received_.push_back({sender, std::vector<uint8_t>(bytes, bytes + length)});
        }
        // Notified after the lock is released, so a woken waiter does not run straight into a
        // mutex that is still held.
        cond_.notify_all();
    }
    void DoStart() override {
        if (on_start) on_start();
    }
    // The hook runs before the tick is recorded. If it throws, no tick is added, which the
    // exception test relies on.
    void DoTick() override {
        if (on_tick) on_tick();
        {
            std::lock_guard lock(mutex_);
            ticks_.push_back(platform::monotonic_ms());
        }
        cond_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    std::vector<Received> received_;
    std::vector<uint64_t> ticks_;
};

tmultidatagram record_with(uint8_t type, std::string_view body) {
    tmultidatagram r;
    clear_datagram(r);
    r.set_type(type);
    std::memcpy(r.body(), body.data(), body.size());
    // The write position counts from the start of the record: 8 header bytes and the 5 of "hello"
    // give 13.
    r.write_pos = datagram_header_size + body.size();
    return r;
}

// Error texts, broadcast targets and net faults belong to the whole process, so they are put back
// after each test to keep one from affecting the next.
class SockThread : public ::testing::Test {
protected:
    void SetUp() override { thread_error_texts.clear(); }
    void TearDown() override {
        platform::clear_broadcast_targets();
        platform::set_net_faults({});
        thread_error_texts.clear();
    }
};

TEST_F(SockThread, TwoThreadsExchangeSealedRecords) {
    Recorder a, b;
    // Without a fixed port the system picks a free one, which local_port then reports. The last
    // argument is the tick period in milliseconds.
    a.Create(false, 0, false, 1000);
    b.Create(false, 0, false, 1000);
    ASSERT_FALSE(a.failed());
    ASSERT_FALSE(b.failed());
    ASSERT_TRUE(a.started());
    EXPECT_EQ(address_to_text(b.loopback_address(), true), "127.0.0.1:" + std::to_string(b.local_port()));

    tmultidatagram hello = record_with(5, "hello");
    a.SendDatagram(b.loopback_address(), hello);
    ASSERT_TRUE(b.wait_received(1));
    Received got = b.received()[0];
    EXPECT_EQ(got.bytes.size(), 13u);
    tmultidatagram copy;
    ASSERT_TRUE(datagram_from_bytes(got.bytes.data(), got.bytes.size(), copy));
    EXPECT_EQ(copy.type(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.body()), 5), "hello");
    EXPECT_EQ(address_endpoint(got.sender), (platform::Ipv4Endpoint{platform::ipv4_loopback, a.local_port()}));

    // The answer goes back to the address the datagram came from.
    tmultidatagram answer = record_with(6, "");
    b.SendDatagram(got.sender, answer);
    ASSERT_TRUE(a.wait_received(1));
    // A record with an empty body is its header alone.
    EXPECT_EQ(a.received()[0].bytes.size(), 8u);

    EXPECT_EQ(a.bytes_sent, 13);  // the record's bytes, without the scrambler's two
    EXPECT_EQ(a.packets_sent, 1);
    EXPECT_EQ(b.bytes_received, 15);  // what came off the wire
    EXPECT_EQ(b.packets_received, 1);
    EXPECT_EQ(b.bytes_sent, 8);
    // The answer's 8 bytes plus the scrambler's 2.
    EXPECT_EQ(a.bytes_received, 10);

    // Not IPv4: counted, not sent.
    a.SendTo(tipv4address{}, hello.bytes.data(), 13);
    EXPECT_EQ(a.packets_sent, 2);
}

TEST_F(SockThread, EmptyRecordIsTenBytesOnTheWireAndBadDatagramsAreDropped) {
    // A plain socket shows the bytes as they travel, before any thread has unscrambled them.
    platform::UdpSocket raw;
    ASSERT_TRUE(raw.open(0));
    Recorder t;
    t.Create(false, 0, false, 1000);
    ASSERT_FALSE(t.failed());

    tmultidatagram empty = record_with(17, "");
    t.SendDatagram(make_ipv4_address({platform::ipv4_loopback, raw.local_port()}), empty);
    // Waiting here with a limit keeps a lost datagram from turning into a receive with nothing to
    // read.
    ASSERT_TRUE(raw.poll(3000) & platform::poll_readable);
    uint8_t buffer[64];
    auto wire = raw.receive(buffer, sizeof buffer);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->size, 10u);
    std::vector<uint8_t> plain;
    ASSERT_TRUE(TSockThread::Unscramble(buffer, wire->size, plain));
    tmultidatagram copy;
    EXPECT_TRUE(datagram_from_bytes(plain.data(), plain.size(), copy));
    EXPECT_EQ(copy.type(), 17);

    // Fewer than 3 bytes, and a header byte 0, never reach ReceiveDatagram; a good datagram
    // behind them does.
    const platform::Ipv4Endpoint to{platform::ipv4_loopback, t.local_port()};
    const uint8_t two[] = {1, 2};
    const uint8_t zero_header[] = {0, 5, 9, 9, 9};
    raw.send_to(to, two, sizeof two);
    raw.send_to(to, zero_header, sizeof zero_header);
    // Three bytes of content become five on the wire, which is the second 5 in the byte count
    // below.
    auto good = TSockThread::Scramble(reinterpret_cast<const uint8_t*>("abc"), 3, 3, 4);
    raw.send_to(to, good.data(), good.size());
    ASSERT_TRUE(t.wait_received(1));
    // Gives a datagram that was let through by mistake time to be recorded before the count is
    // checked.
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(t.received().size(), 1u);
    EXPECT_EQ(t.received()[0].bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(t.packets_received, 3) << "dropped datagrams still count";
    EXPECT_EQ(t.bytes_received, 2 + 5 + 5);
}

TEST_F(SockThread, PassiveThreadNeitherTicksNorReceives) {
    Recorder passive, sender;
    // With a period of only 5 ms, a thread that did tick would very likely have done so by the end
    // of the test.
    passive.Create(false, 0, true, 5);
    sender.Create(false, 0, false, 1000);
    tmultidatagram r = record_with(1, "x");
    sender.SendDatagram(passive.loopback_address(), r);
    // A passive thread never calls ReceiveDatagram, so nothing would signal the condition
    // variable; the counter is polled instead, for at most three seconds.
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (passive.packets_received == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(passive.packets_received, 1);
    EXPECT_TRUE(passive.received().empty());
    EXPECT_TRUE(passive.ticks().empty());
}

// The period runs from the start of one tick to the next; a tick's own record may lag its start a
// little, so the bounds allow a few milliseconds.
TEST_F(SockThread, TickFollowsTheIntervalAndWakeRestartsThePeriod) {
    {
        Recorder t;
        t.Create(false, 0, false, 40);
        ASSERT_TRUE(t.wait_ticks(6));
        auto ticks = t.ticks();
        // Six ticks span five periods, so 5 * 40 - 5 = 195 ms is the least allowed. There is no
        // upper bound, as a busy machine may delay ticks.
        EXPECT_GE(ticks[5] - ticks[0], 5u * 40 - 5);
    }
    Recorder t;
    t.Create(false, 0, false, 1000);
    ASSERT_TRUE(t.wait_ticks(1)) << "the first tick is due at once";
    // Puts the wake well inside the 1000 ms period, so that a second tick soon afterwards can only
    // come from Wake.
    std::this_thread::sleep_for(150ms);
    const uint64_t woken_at = platform::monotonic_ms();
    t.Wake();
    ASSERT_TRUE(t.wait_ticks(2));
    ASSERT_TRUE(t.wait_ticks(3, 5000ms));
    auto ticks = t.ticks();
    EXPECT_GE(ticks[1], woken_at);
    EXPECT_LT(ticks[1] - ticks[0], 1000u) << "the wake ran the tick before its time";
    // With the wake at about 150 ms the third tick is due near 1150. Had the old period run on, it
    // would come near 1000, a gap of only about 850.
    EXPECT_GE(ticks[2] - ticks[1], 990u) << "the period starts again at the wake";
}

TEST_F(SockThread, TakenPortSetsFailedAndStopEndsTheThread) {
    Recorder first;
    first.Create(false, 0, false, 1000);
    ASSERT_FALSE(first.failed());
    Recorder second;
    // Asks for exactly the port that the first thread still holds, so the bind cannot succeed.
    second.Create(true, first.local_port(), false, 10);
    EXPECT_TRUE(second.failed());
    EXPECT_FALSE(second.started());
    const auto start = std::chrono::steady_clock::now();
    // Stop has to return promptly even for a thread that never got its socket.
    second.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(second.ticks().empty());

    Recorder fixed;
    platform::UdpSocket probe;
    // The probe finds a port that is free and gives it up again. Its number must be read before
    // the close.
    ASSERT_TRUE(probe.open(0));
    const uint16_t port = probe.local_port();
    probe.close();
    fixed.Create(true, port, false, 1000);
    ASSERT_FALSE(fixed.failed());
    EXPECT_EQ(fixed.local_port(), port);
}

TEST_F(SockThread, BroadcastReachesTestTargetsOrGoesOnceToTheLimitedAddress) {
    Recorder peer;
    peer.Create(false, 0, false, 1000);
    platform::set_broadcast_targets({{platform::ipv4_loopback, peer.local_port()}});
    {
        // The scope ends this thread before the targets are changed below.
        Recorder caster;
        caster.Create(false, 0, false, 1000);
        tmultidatagram probe = record_with(0, "");
        caster.BroadcastDatagram(probe);
        ASSERT_TRUE(peer.wait_received(1));
        tmultidatagram copy;
        EXPECT_TRUE(datagram_from_bytes(peer.received()[0].bytes.data(), peer.received()[0].bytes.size(), copy));
    }

    platform::set_broadcast_targets({});  // no interfaces
    Recorder lone;
    lone.Create(false, 0, false, 1000);
    EXPECT_TRUE(lone.broadcast_targets().empty());
    tmultidatagram probe = record_with(0, "");
    lone.BroadcastDatagram(probe);
    // The datagram for the limited address is held back for the test to collect, and the list must
    // have exactly one entry.
    EXPECT_EQ(platform::take_held_broadcasts(),
              (std::vector<platform::Ipv4Endpoint>{{platform::ipv4_limited_broadcast, default_game_port}}));
    EXPECT_EQ(lone.packets_sent, 1);
}

TEST_F(SockThread, ExceptionInTheThreadLandsInTheMultiplayerSlot) {
    Recorder t;
    // Set before Create, since the first tick is due at once.
    t.on_tick = [] { throw Exception("tick went wrong"); };
    t.Create(false, 0, false, 10);
    ASSERT_FALSE(t.failed());
    const auto end = std::chrono::steady_clock::now() + 3s;
    // The failing tick is never recorded, so waiting for ticks would not help; the error slot
    // itself is polled.
    while (thread_error_texts.text(ErrorSlot::multiplayer).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(thread_error_texts.text(ErrorSlot::multiplayer), "tick went wrong");
    t.Stop();
    EXPECT_TRUE(t.ticks().empty());

    // Failing before the socket thread is set up: Create returns and reports the failure.
    thread_error_texts.clear();
    Recorder early;
    early.on_start = [] { throw Exception("start went wrong"); };
    early.Create(false, 0, false, 10);
    // Create must come back although the thread ended before it had a socket, and not wait for it
    // for ever.
    EXPECT_TRUE(early.failed());
    EXPECT_FALSE(early.started());
    early.Stop();
    EXPECT_EQ(thread_error_texts.text(ErrorSlot::multiplayer), "start went wrong");
}

TEST_F(SockThread, CountersAddUpUnderConcurrentSends) {
    Recorder a, b;
    a.Create(false, 0, false, 1000);
    b.Create(false, 0, false, 1000);
    const uint8_t bytes[10] = {};
    auto send_many = [&] {
        for (int i = 0; i < 2000; ++i) a.SendTo(b.loopback_address(), bytes, sizeof bytes);
    };
    std::thread one(send_many), two(send_many);
    one.join();
    two.join();
    // Two threads send 2000 each. An update lost between them would make the sum fall short of
    // 4000.
    EXPECT_EQ(a.packets_sent, 4000);
    EXPECT_EQ(a.bytes_sent, 40000);
    // Loopback may drop under load; what arrives is counted whole.
    b.wait_received(4000, 300ms);
    // The receiver is stopped first, so its counters no longer change between the three checks.
    b.Stop();
    EXPECT_GT(b.packets_received, 0);
    EXPECT_LE(b.packets_received, 4000);
    // Ten bytes of content and the scrambler's two make 12 for each datagram that arrived.
    EXPECT_EQ(b.bytes_received, b.packets_received * 12);
}

}  // namespace
}  // namespace vnta
