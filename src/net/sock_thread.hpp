#pragma once
// The transport of the multiplayer protocol: `TSockThread`, one worker thread that owns one UDP
// socket, receives and unscrambles datagrams and hands them to its owner, runs a periodic tick,
// and sends scrambled datagrams to one address or to the LAN's broadcast addresses. The host and
// the client derive from it. Beside it the IPv4 address helpers of the lobby.
//
// Wire scrambling: a datagram of n bytes leaves as n + 2 bytes. Bytes 0 and 1 are two header bytes
// h1, h2 drawn from 1..127; byte i + 2 is (in[i] + d1[j] + d2[k] + scramble_addend) mod 256, where
// d1 and d2 are the digit strings of h1 and h2 (`scramble_digits`) and j, k run through them in
// turn, each starting again at its first digit after its last.
#include <atomic>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/datagram.hpp"
#include "platform/net_socket.hpp"

namespace vnta {

// The game's default UDP port: where LAN broadcasts go.
inline constexpr uint16_t default_game_port = 27963;
// The fixed byte the scrambler adds to every byte, the same in every program of the system.
inline constexpr uint8_t scramble_addend = 0x5B;
// The receive buffer: longer datagrams are dropped.
inline constexpr size_t sock_receive_buffer = 2000;

// The 16-byte socket address: u16 family (2 for IPv4, little-endian), the port in network order,
// the 4 address bytes, 8 zero bytes.
struct tipv4address {
    std::array<uint8_t, 16> bytes{};
    bool operator==(const tipv4address&) const = default;
};
inline constexpr uint16_t address_family_ipv4 = 2;

tipv4address make_ipv4_address(const platform::Ipv4Endpoint& endpoint);
platform::Ipv4Endpoint address_endpoint(const tipv4address& address);
bool address_is_ipv4(const tipv4address& address);
// Sets the text to "TCP/IP" for an IPv4 address; leaves it unchanged otherwise.
void protocol_name(const tipv4address& address, std::string& text);
bool same_address(const tipv4address& a, const tipv4address& b);
// 10.x.x.x, 172.16.x.x to 172.31.x.x and 192.168.x.x.
bool is_private_address(const tipv4address& address);
// "a.b.c.d", with ":port" when asked; empty for an address that is not IPv4 (family 0 included).
std::string address_to_text(const tipv4address& address, bool with_port);
// Fills the address from the first IPv4 answer of name resolution; false when the name does not
// resolve (the address is then left unchanged).
bool resolve_address(const std::string& host, uint16_t port, tipv4address& address);

// |sin n| (n in radians) written in the general form with at most 15 significant digits, without
// its ".", "0" and "-" characters, cut to 9: the digit string of both scramblers (the wire's and
// the web replies'). Empty for 0; below 0.0001 the form is scientific, so an "e" may stand among
// the digits.
std::string sine_digit_text(int32_t n);
// sine_digit_text of a header byte (digits only for every byte); empty for 0.
std::string_view scramble_digits(uint8_t h);

// A socket thread's counters: datagrams and bytes sent and received.
struct tsocktraffic {
    int32_t packets_sent = 0, bytes_sent = 0, packets_received = 0, bytes_received = 0;
};

class TSockThread {
public:
    TSockThread() = default;
    // Stops the thread if its owner did not. A descendant must call Stop in its own destructor,
    // since the thread calls its overrides; the socket thread never destroys its own object.
    virtual ~TSockThread();
    TSockThread(const TSockThread&) = delete;
    TSockThread& operator=(const TSockThread&) = delete;

    // Starts the thread on the port (use_fixed_port) or a port the system chooses, and returns once
    // the socket is set up or has failed; read failed() then. A passive thread neither receives nor
    // ticks. The tick runs every tick_interval_ms, measured from the end of the previous tick.
    void Create(bool use_fixed_port, uint16_t port, bool passive, uint32_t tick_interval_ms);

    // Counts the bytes, then sends count + 2 scrambled bytes when the address is IPv4. Any thread.
    void SendTo(const tipv4address& address, const uint8_t* bytes, size_t count);
    // To every broadcast address on port 27963 (the test targets while set), or once to
    // 255.255.255.255:27963 when there is none.
    void Broadcast(const uint8_t* bytes, size_t count);
    // Seal the record, then send its length + 8 bytes.
    void SendDatagram(const tipv4address& address, tmultidatagram& record);
    void BroadcastDatagram(tmultidatagram& record);

    // A new tick period; it counts from the end of the current one. Any thread.
    void SetTickInterval(uint32_t ms) { tick_interval_ms_ = ms; }
    uint32_t tick_interval() const { return tick_interval_ms_.load(); }

    // Runs DoTick at once and restarts the tick period.
    void Wake();
    // Ends the loop and waits for the thread (from the thread itself: ends the loop only).
    void Stop();

    // Two header bytes drawn from 1..127 (a generator of the calling thread, never a game stream).
    static std::vector<uint8_t> Scramble(const uint8_t* bytes, size_t count);
    static std::vector<uint8_t> Scramble(const uint8_t* bytes, size_t count, uint8_t h1, uint8_t h2);
    // count - 2 bytes into `out`; false for fewer than 2 bytes or a header byte without digits.
    static bool Unscramble(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

    bool failed() const { return failed_.load(); }
    bool started() const { return started_.load(); }
    uint16_t local_port() const { return local_port_.load(); }
    // 127.0.0.1 with the local port (the session joins its own host through it).
    tipv4address loopback_address() const;
    // Where Broadcast sends, fixed when the thread set up its socket.
    const std::vector<platform::Ipv4Endpoint>& broadcast_targets() const { return broadcast_list_; }

    std::atomic<bool> receiving{false};
    std::atomic<bool> ticking{false};
    std::atomic<int32_t> bytes_sent{0};
    std::atomic<int32_t> bytes_received{0};
    std::atomic<int32_t> packets_sent{0};
    std::atomic<int32_t> packets_received{0};
    tsocktraffic traffic() const { return {packets_sent, bytes_sent, packets_received, bytes_received}; }

protected:
    // All four run on the socket thread; empty here.
    virtual void ReceiveDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes);
    virtual void DoTick();
    virtual void DoStart();
    virtual void DoStop();

private:
    void Execute();
    void Loop();

    platform::UdpSocket socket_;
    std::thread thread_;
    uint16_t port_ = 0;
    std::atomic<uint32_t> tick_interval_ms_{0};
    std::vector<platform::Ipv4Endpoint> broadcast_list_;
    std::atomic<uint16_t> local_port_{0};
    std::atomic<bool> started_{false};
    std::atomic<bool> failed_{false};
};

}  // namespace vnta
