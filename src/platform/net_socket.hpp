#pragma once
// IPv4 sockets over POSIX: a UDP socket with one wait for data, wake and stop; a TCP socket with
// time-outs; the broadcast addresses of the network interfaces; name resolution.
//
// For tests the layer can disturb every outgoing UDP datagram of the process (loss, duplicates,
// reordering, delay; `set_net_faults`) and replace the interface broadcast list by loopback
// targets (`set_broadcast_targets`). While such targets are set, a datagram to the limited
// broadcast address 255.255.255.255 never leaves the process: it is kept in a list that
// `take_held_broadcasts` empties, so a test can see it without touching a real network.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vnta::platform {

// An IPv4 address and port, both in host order (127.0.0.1 is 0x7F000001).
struct Ipv4Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
    bool operator==(const Ipv4Endpoint&) const = default;
};

constexpr uint32_t make_ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}
inline constexpr uint32_t ipv4_any = 0;
inline constexpr uint32_t ipv4_loopback = make_ipv4(127, 0, 0, 1);
inline constexpr uint32_t ipv4_limited_broadcast = 0xFFFFFFFFu;

// "a.b.c.d" and, with the port, "a.b.c.d:port".
std::string ipv4_text(uint32_t address);
std::string endpoint_text(const Ipv4Endpoint& endpoint);

// The descriptor of an open socket, closed when the last holder lets it go (a datagram waiting
// in the test faults' delay queue keeps its socket's descriptor).
class SocketHandle;

// What `UdpSocket::poll` saw; several may be set at once, none on a time-out.
enum PollFlags : uint32_t {
    poll_readable = 1,
    poll_wake = 2,
    poll_stop = 4,
};

struct UdpReceived {
    size_t size = 0;
    Ipv4Endpoint sender;
};

// A UDP socket with two auto-reset signals (wake, stop) that another thread may raise while the
// owner waits in `poll`. `send_to`, `wake` and `stop` may be called from any thread; `open`,
// `receive`, `poll` and `close` belong to the owning thread.
class UdpSocket {
public:
    UdpSocket();  // makes the two signals; throws vnta::Exception when the system refuses
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens the socket with the broadcast option on and binds it to any interface on the port
    // (0: a port the system chooses). False when any step fails, e.g. the port is taken.
    bool open(uint16_t port);
    bool is_open() const;
    void close();
    uint16_t local_port() const;  // 0 when not open

    // Sends one datagram through the test faults. False when the socket is not open or the
    // system refused the send at once (a datagram the faults drop or delay counts as sent).
    bool send_to(const Ipv4Endpoint& to, const void* bytes, size_t size);

    // Takes one waiting datagram into the buffer. Nothing when none waits, on an error, and for
    // a datagram longer than the capacity (it is dropped whole).
    std::optional<UdpReceived> receive(void* buffer, size_t capacity);

    // Waits until data is readable, a wake or a stop is raised, or the time-out passes (< 0: no
    // limit); returns the PollFlags seen and clears the wake and stop it reports. Without an open
    // socket it waits for the signals alone.
    uint32_t poll(int timeout_ms);
    void wake();
    void stop();

private:
    std::shared_ptr<SocketHandle> handle() const;

    mutable std::mutex mutex_;  // guards handle_ against a send during close
    std::shared_ptr<SocketHandle> handle_;
    int wake_fd_ = -1;
    int stop_fd_ = -1;
};

enum class TcpReadStatus { data, closed, timeout, error };
struct TcpRead {
    TcpReadStatus status = TcpReadStatus::error;
    size_t size = 0;
};

// A TCP connection or listening socket, movable. Every wait has a time-out.
class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects within the time-out; false (and closed) when it fails or takes longer.
    bool connect(const Ipv4Endpoint& to, uint32_t timeout_ms);
    // Binds the local address (address 0: any interface; port 0: the system chooses) with address
    // reuse and listens. False when it fails, e.g. the port is taken or needs privileges.
    bool listen(const Ipv4Endpoint& local, int backlog = 8);
    // One waiting connection, or nothing after the time-out or on an error.
    std::optional<TcpSocket> accept(uint32_t timeout_ms);
    // Sends every byte; false when the connection fails or the bytes do not leave in time.
    bool send(const void* bytes, size_t size, uint32_t timeout_ms);
    // Reads what has arrived, up to the capacity, waiting up to the time-out for the first byte.
    TcpRead read(void* buffer, size_t capacity, uint32_t timeout_ms);
    void close();

    bool is_open() const { return fd_ >= 0; }
    uint16_t local_port() const;  // 0 when not open
    const Ipv4Endpoint& peer() const { return peer_; }

private:
    int fd_ = -1;
    Ipv4Endpoint peer_;
};

// The broadcast address (address OR NOT netmask) of each IPv4 interface that has the broadcast
// flag and is not a loopback interface, in the system's order, at most 10.
std::vector<uint32_t> broadcast_addresses();
inline constexpr size_t max_broadcast_addresses = 10;

// Where a LAN broadcast goes: the test targets while they are set, else every broadcast address
// of `broadcast_addresses` on the given port.
std::vector<Ipv4Endpoint> broadcast_endpoints(uint16_t port);

// The first IPv4 address that name resolution gives for the host, with the port. Nothing when the
// name does not resolve (an empty name does not).
std::optional<Ipv4Endpoint> resolve_ipv4(const std::string& host, uint16_t port);

// Test faults for every outgoing UDP datagram of the process, drawn from a generator of their own:
// - loss: chance that a datagram is dropped;
// - duplicate: chance that a datagram leaves twice (the copy passes the delay on its own);
// - delay_min_ms..delay_max_ms: each datagram waits a time drawn from this range; a socket's
//   datagrams still leave in their sending order;
// - reorder: chance that a datagram keeps its own drawn time instead (with no delay range, it waits
//   1..20 ms), so it may overtake others or be overtaken.
// Waiting datagrams leave from a timer queue, through the socket they were sent with.
struct NetFaults {
    double loss = 0;
    double duplicate = 0;
    double reorder = 0;
    uint32_t delay_min_ms = 0;
    uint32_t delay_max_ms = 0;
    uint64_t seed = 0;
};
// Replaces the faults and re-seeds their generator; `NetFaults{}` switches them off.
void set_net_faults(const NetFaults& faults);

// Replaces the interface list for `broadcast_endpoints` by these targets (an empty list: no
// interfaces) and holds back datagrams to 255.255.255.255; `clear_broadcast_targets` ends both.
void set_broadcast_targets(std::vector<Ipv4Endpoint> targets);
void clear_broadcast_targets();
// The destinations of the datagrams held back since the last call (see the header comment).
std::vector<Ipv4Endpoint> take_held_broadcasts();

}  // namespace vnta::platform
