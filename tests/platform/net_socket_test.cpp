// The socket layer on 127.0.0.1: UDP send, receive and the wait; the test faults and broadcast
// targets; TCP with its time-outs; name resolution.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/net_socket.hpp"

namespace vnta::platform {
namespace {

using Clock = std::chrono::steady_clock;

Ipv4Endpoint loopback(uint16_t port) { return {ipv4_loopback, port}; }

// Collects datagrams of 4-byte numbers until `count` arrived or the time is up.
std::vector<uint32_t> receive_numbers(UdpSocket& s, size_t count, int limit_ms) {
    // The deadline is fixed once at the start, so several polls share one time limit. The count is
    // checked only between drains, so the result can hold more than `count` numbers, and surplus
    // datagrams show up in the callers' comparisons.
    std::vector<uint32_t> got;
    const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
    while (got.size() < count && Clock::now() < end) {
        // The time left can be negative when the deadline passes after the loop's check. It is
        // raised to 0 because a poll with -1 waits without limit.
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        if (!(s.poll(std::max(left, 0)) & poll_readable)) continue;
        uint8_t buffer[16];
        // One readable report can stand for several datagrams, so the socket is read until nothing
        // is left.
        while (auto r = s.receive(buffer, sizeof buffer)) {
            uint32_t n = 0;
            // A datagram of another size is not skipped but counted as 0, so it spoils the
            // comparison in the calling test.
            if (r->size == 4) std::memcpy(&n, buffer, 4);
            got.push_back(n);
        }
    }
    return got;
}

// Every test leaves the faults and the broadcast targets off.
class NetSocket : public ::testing::Test {
protected:
    // The faults and targets are set by free functions and belong to no socket, so they would
    // carry over into the next test. TearDown also runs when an ASSERT has left the test body
    // early.
    void TearDown() override {
        set_net_faults({});
        clear_broadcast_targets();
    }
};

TEST_F(NetSocket, UdpSendReceiveAndTakenPort) {
    UdpSocket a, b;
    // Port 0 lets the system pick a free port, so the tests need no fixed number.
    ASSERT_TRUE(a.open(0));
    ASSERT_TRUE(b.open(0));
    ASSERT_NE(a.local_port(), 0);
    ASSERT_NE(a.local_port(), b.local_port());

    const char text[] = "hello";
    ASSERT_TRUE(a.send_to(loopback(b.local_port()), text, 5));
    // The whole mask is compared, so a stray wake or stop flag would fail the check too.
    ASSERT_EQ(b.poll(2000), uint32_t(poll_readable));
    char buffer[32];
    auto got = b.receive(buffer, sizeof buffer);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(got->sender, loopback(a.local_port()));
    EXPECT_FALSE(b.receive(buffer, sizeof buffer)) << "nothing else waits";

    // A datagram longer than the buffer is dropped whole.
    const std::vector<char> big(40, 'x');
    // 40 bytes against a buffer of 32: the datagram makes the socket readable, yet the receive
    // gives nothing and uses it up.
    ASSERT_TRUE(a.send_to(loopback(b.local_port()), big.data(), big.size()));
    ASSERT_EQ(b.poll(2000), uint32_t(poll_readable));
    EXPECT_FALSE(b.receive(buffer, sizeof buffer));
    EXPECT_EQ(b.poll(0), 0u) << "the long datagram is gone";

    UdpSocket c;
    // A failed open must leave the socket as if never opened: not open, unable to send and with
    // local port 0.
    EXPECT_FALSE(c.open(b.local_port())) << "the port is taken";
    EXPECT_FALSE(c.is_open());
    EXPECT_FALSE(c.send_to(loopback(b.local_port()), text, 5));
    EXPECT_EQ(c.local_port(), 0);
}

TEST_F(NetSocket, PollReportsWakeStopAndTimeOut) {
    UdpSocket s;
    ASSERT_TRUE(s.open(0));
    auto start = Clock::now();
    EXPECT_EQ(s.poll(30), 0u);
    // The bound is 1 ms below the wait asked for, which leaves room for rounding.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(29));

    // Two wakes raised before a poll merge into a single report.
    s.wake();
    s.wake();
    EXPECT_EQ(s.poll(1000), uint32_t(poll_wake));
    EXPECT_EQ(s.poll(0), 0u) << "a wake is reported once";
    s.stop();
    s.wake();
    // Signals raised together come back in one mask, and neither hides the other.
    EXPECT_EQ(s.poll(1000), uint32_t(poll_wake | poll_stop));

    // Raised from another thread while the owner waits without limit; also without a socket.
    s.close();
    // The result does not depend on which thread is faster: a stop raised before the wait begins
    // is reported as well.
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s.stop();
    });
    EXPECT_EQ(s.poll(-1), uint32_t(poll_stop));
    other.join();
}

TEST_F(NetSocket, LossOfAllDeliversNothing) {
    UdpSocket a, b;
    ASSERT_TRUE(a.open(0));
    ASSERT_TRUE(b.open(0));
    set_net_faults({.loss = 1.0, .seed = 1});
    // A lost datagram still counts as sent, so the sender cannot tell the loss from the return
    // value.
    for (uint32_t i = 0; i < 20; ++i) EXPECT_TRUE(a.send_to(loopback(b.local_port()), &i, 4));
    EXPECT_TRUE(receive_numbers(b, 1, 150).empty());

    // Faults act on sockets that are already open, and switching them off restores delivery
    // without reopening.
    set_net_faults({});
    uint32_t n = 99;
    a.send_to(loopback(b.local_port()), &n, 4);
    EXPECT_EQ(receive_numbers(b, 1, 2000), std::vector<uint32_t>{99});
}

TEST_F(NetSocket, DelayKeepsTheOrderAndReorderBreaksIt) {
    UdpSocket a, b;
    ASSERT_TRUE(a.open(0));
    ASSERT_TRUE(b.open(0));
    constexpr uint32_t count = 30;
    std::vector<uint32_t> sent(count);
    for (uint32_t i = 0; i < count; ++i) sent[i] = i;

    struct Case {
        double reorder;
        bool same_order;
    };
    // With reorder 0.0 the order must hold although each delay may lie anywhere from 10 to 50 ms.
    // With 0.5 a single number out of place is enough.
    for (const Case& c : {Case{0.0, true}, Case{0.5, false}}) {
        set_net_faults({.reorder = c.reorder, .delay_min_ms = 10, .delay_max_ms = 50, .seed = 7});
        // The clock starts before the first send, so even the first datagram's shortest delay of
        // 10 ms must lie within the measured time.
        const auto start = Clock::now();
        for (uint32_t i : sent) ASSERT_TRUE(a.send_to(loopback(b.local_port()), &i, 4));
        std::vector<uint32_t> got = receive_numbers(b, count, 3000);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(10));
        // Every datagram once, and nothing more behind them.
        EXPECT_EQ(std::multiset<uint32_t>(got.begin(), got.end()), std::multiset<uint32_t>(sent.begin(), sent.end()));
        // The 80 ms of silence exceed the longest delay of 50 ms, so a late extra copy would still
        // be caught.
        EXPECT_TRUE(receive_numbers(b, 1, 80).empty());
        EXPECT_EQ(got == sent, c.same_order) << "reorder " << c.reorder;
    }
}

TEST_F(NetSocket, DuplicatesArriveTwice) {
    UdpSocket a, b;
    ASSERT_TRUE(a.open(0));
    ASSERT_TRUE(b.open(0));
    set_net_faults({.duplicate = 1.0, .seed = 3});
    for (uint32_t i = 0; i < 5; ++i) a.send_to(loopback(b.local_port()), &i, 4);
    std::vector<uint32_t> got = receive_numbers(b, 10, 2000);
    // Each copy comes directly behind its original, before the next number.
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
}

// A delayed datagram still leaves after its socket was closed by the owner.
TEST_F(NetSocket, DelayedDatagramOutlivesItsSocket) {
    UdpSocket b;
    ASSERT_TRUE(b.open(0));
    set_net_faults({.delay_min_ms = 30, .delay_max_ms = 30, .seed = 1});
    {
        // This socket is destroyed right after the send, while the datagram still has its 30 ms to
        // wait, so the waiting data cannot depend on the UdpSocket object.
        UdpSocket a;
        ASSERT_TRUE(a.open(0));
        uint32_t n = 5;
        a.send_to(loopback(b.local_port()), &n, 4);
    }
    EXPECT_EQ(receive_numbers(b, 1, 2000), std::vector<uint32_t>{5});
}

TEST_F(NetSocket, BroadcastTargetsReplaceTheInterfacesAndHoldLimitedBroadcasts) {
    // The top byte is the first number of the dotted address, so 127 marks a loopback address,
    // which must not be listed.
    for (uint32_t a : broadcast_addresses()) EXPECT_NE(a >> 24, 127u) << ipv4_text(a);
    EXPECT_LE(broadcast_addresses().size(), max_broadcast_addresses);

    UdpSocket a;
    ASSERT_TRUE(a.open(0));
    set_broadcast_targets({loopback(4000), loopback(4001)});
    // The targets keep their own ports; the port passed in is not applied to them.
    EXPECT_EQ(broadcast_endpoints(27963), (std::vector<Ipv4Endpoint>{loopback(4000), loopback(4001)}));
    uint32_t n = 1;
    // A held broadcast reports success like a real send, whatever its port.
    EXPECT_TRUE(a.send_to({ipv4_limited_broadcast, 27963}, &n, 4));
    EXPECT_TRUE(a.send_to({ipv4_limited_broadcast, 5}, &n, 4));
    EXPECT_EQ(take_held_broadcasts(),
              (std::vector<Ipv4Endpoint>{{ipv4_limited_broadcast, 27963}, {ipv4_limited_broadcast, 5}}));
    // Taking the held broadcasts, which come in the order sent, also empties the list.
    EXPECT_TRUE(take_held_broadcasts().empty());

    // An empty target list differs from a cleared one: it yields no endpoints, while clearing
    // brings the interfaces back.
    set_broadcast_targets({});
    EXPECT_TRUE(broadcast_endpoints(27963).empty()) << "no interfaces";
    clear_broadcast_targets();
    for (const Ipv4Endpoint& e : broadcast_endpoints(27963)) EXPECT_EQ(e.port, 27963);
}

TEST_F(NetSocket, TcpConnectSendReadAndTimeOuts) {
    TcpSocket server;
    ASSERT_TRUE(server.listen(loopback(0)));
    const uint16_t port = server.local_port();
    ASSERT_NE(port, 0);
    EXPECT_FALSE(server.accept(20)) << "no one connects";

    TcpSocket client;
    ASSERT_TRUE(client.connect(loopback(port), 2000));
    auto accepted = server.accept(2000);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->peer(), loopback(client.local_port()));

    char buffer[64];
    auto start = Clock::now();
    // A read that times out leaves the connection usable, as the ping below arrives on it.
    EXPECT_EQ(accepted->read(buffer, sizeof buffer, 30).status, TcpReadStatus::timeout);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(29));

    ASSERT_TRUE(client.send("ping", 4, 1000));
    std::string got;
    // TCP keeps no message bounds, so even four bytes may come in pieces.
    while (got.size() < 4) {
        TcpRead r = accepted->read(buffer, sizeof buffer, 2000);
        ASSERT_EQ(r.status, TcpReadStatus::data);
        got.append(buffer, r.size);
    }
    EXPECT_EQ(got, "ping");

    // A large send reaches the other side whole (partial sends are continued).
    std::string large(1 << 20, 'q');
    // The send needs its own thread: 1 MiB may not fit into the socket buffers, and then it
    // proceeds only while the client reads.
    std::thread writer([&] { EXPECT_TRUE(accepted->send(large.data(), large.size(), 5000)); });
    size_t total = 0;
    while (total < large.size()) {
        TcpRead r = client.read(buffer, sizeof buffer, 5000);
        ASSERT_EQ(r.status, TcpReadStatus::data);
        total += r.size;
    }
    writer.join();
    EXPECT_EQ(total, large.size());

    accepted->close();
    // The far side's close reads as `closed`, while reading a socket closed on this side is an
    // `error`.
    EXPECT_EQ(client.read(buffer, sizeof buffer, 2000).status, TcpReadStatus::closed);
    EXPECT_FALSE(accepted->send("x", 1, 100)) << "closed";
    EXPECT_EQ(accepted->read(buffer, sizeof buffer, 10).status, TcpReadStatus::error);

    // A moved socket keeps the connection; the port that no one listens on refuses at once.
    TcpSocket moved = std::move(client);
    EXPECT_FALSE(client.is_open());
    EXPECT_TRUE(moved.is_open());
    server.close();
    TcpSocket refused;
    start = Clock::now();
    EXPECT_FALSE(refused.connect(loopback(port), 2000));
    // The bound lies below the 2000 ms limit, so a connect that merely timed out would fail here.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(refused.is_open());
}

TEST_F(NetSocket, TcpListenOnATakenPortFails) {
    TcpSocket a, b;
    ASSERT_TRUE(a.listen(loopback(0)));
    EXPECT_FALSE(b.listen(loopback(a.local_port())));
}

TEST_F(NetSocket, ResolveNumericAndLocalNames) {
    EXPECT_EQ(resolve_ipv4("127.0.0.1", 80), loopback(80));
    EXPECT_EQ(resolve_ipv4("localhost", 7), loopback(7));
    EXPECT_FALSE(resolve_ipv4("", 80));
    // The explicit length of 11 keeps the zero byte and the x. Without it the string would end at
    // the zero and be a valid address.
    EXPECT_FALSE(resolve_ipv4(std::string("127.0.0.1\0x", 11), 80));
    EXPECT_EQ(endpoint_text({make_ipv4(192, 168, 1, 20), 27963}), "192.168.1.20:27963");
}

}  // namespace
}  // namespace vnta::platform
