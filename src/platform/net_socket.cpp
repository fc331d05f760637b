/*
 * Wraps POSIX IPv4 sockets, converting host-order endpoints to network order for the system calls.
 * A UDP send takes a shared reference to the descriptor, then passes through the process-wide
 * fault state, which sends the datagram at once, drops it, holds it back or plans a time for it.
 * Planned datagrams go to a delay queue whose own thread sends them later. UDP waits combine the
 * socket with two eventfds; TCP sockets are non-blocking and wait in poll when a call cannot
 * proceed. The fault mutex and the queue mutex are never held together.
 */
#include "platform/net_socket.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <utility>

#include "platform/error.hpp"

namespace vnta::platform {

class SocketHandle {
public:
    explicit SocketHandle(int fd) : fd_(fd) {}
    ~SocketHandle() { ::close(fd_); }
    // A copy would close the same descriptor twice, so holders share one object through
    // shared_ptr.
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    int fd() const { return fd_; }

    // Kept by the test faults under their lock: the latest time at which an in-order datagram of
    // this socket leaves, and how many of them still wait.
    uint64_t last_due_ms = 0;
    // Counts in-order datagrams only: raised when one is planned, lowered after it was sent. While
    // it is not zero, a datagram without delay must queue too.
    uint32_t waiting = 0;

private:
    int fd_;
};

namespace {

using Clock = std::chrono::steady_clock;

// Steady time, so a change of the system clock cannot shift the due times.
uint64_t now_ms() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

sockaddr_in to_sockaddr(const Ipv4Endpoint& e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(e.port);
    a.sin_addr.s_addr = htonl(e.address);
    return a;
}

Ipv4Endpoint from_sockaddr(const sockaddr_in& a) { return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)}; }

// Asks the system rather than remembering the requested port, so a socket bound to port 0 reports
// the port it really got.
uint16_t bound_port(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

// Never blocks: a full send buffer gives false. Only an interrupted call is repeated, and a
// datagram goes out whole, so no partial count needs handling.
bool raw_send(int fd, const Ipv4Endpoint& to, const void* bytes, size_t size) {
    const sockaddr_in a = to_sockaddr(to);
    for (;;) {
        ssize_t n = ::sendto(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT,
                             reinterpret_cast<const sockaddr*>(&a), sizeof a);
        if (n >= 0) return true;
        if (errno != EINTR) return false;
    }
}

// Remaining milliseconds of a wait that started at `start` (for poll after an interruption).
int remaining_ms(int timeout_ms, Clock::time_point start) {
    // A negative time-out stays -1, which poll takes as no limit. Otherwise 500 ms with 120 spent
    // gives 380, and with 600 spent gives 0, never a negative number that would wait forever.
    if (timeout_ms < 0) return -1;
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return spent >= timeout_ms ? 0 : static_cast<int>(timeout_ms - spent);
}

// poll() on one descriptor, repeated after interruptions; the revents, 0 on a time-out, -1 on error.
int wait_one(int fd, short events, int timeout_ms) {
    const auto start = Clock::now();
    for (;;) {
        pollfd p{fd, events, 0};
        // The time left is computed anew on each pass, so repeated signals cannot stretch the
        // wait.
        int r = ::poll(&p, 1, remaining_ms(timeout_ms, start));
        if (r > 0) return p.revents;
        if (r == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

// ---- test faults -------------------------------------------------------------------------------

// Datagrams that wait for their time, sent by a thread of the queue's own.
class DelayQueue {
public:
    struct Item {
        std::shared_ptr<SocketHandle> handle;
        Ipv4Endpoint to;
        std::vector<uint8_t> bytes;
        bool in_order = false;
    };

    ~DelayQueue() {
        {
            // Set under the mutex so that the thread cannot miss it between testing quit_ and
            // starting to wait. Datagrams still queued are discarded unsent.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        cond_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void push(uint64_t due_ms, Item item) {
        {
            std::lock_guard lock(mutex_);
            // The sequence number keeps keys unique and lets datagrams with the same due time
            // leave in the order they were pushed.
            items_.emplace(std::make_pair(due_ms, next_seq_++), std::move(item));
            // The thread starts with the first delayed datagram, so a process without delays never
            // has one.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        cond_.notify_all();
    }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable cond_;
    std::map<std::pair<uint64_t, uint64_t>, Item> items_;  // by due time, then sending order
    uint64_t next_seq_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

struct FaultState {
    std::mutex mutex;
    // Atomic so that send_with_faults can skip the mutex when nothing is set; update_active
    // refreshes it under the mutex.
    std::atomic<bool> active{false};  // faults on or broadcast targets set
    bool faults_on = false;
    NetFaults faults;
    std::mt19937_64 generator;
    bool targets_set = false;
    std::vector<Ipv4Endpoint> targets;
    // Destinations only; the contents of a held datagram are not kept.
    std::vector<Ipv4Endpoint> held;

    // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1, so a loss of
    // 1 drops every datagram.
    double chance() { return static_cast<double>(generator() >> 11) * 0x1.0p-53; }
    uint32_t between(uint32_t lo, uint32_t hi) {
        if (hi <= lo) return lo;
        // Both ends are included: 1 and 20 give a remainder of 0..19 plus 1. The 64-bit span keeps
        // the full 32-bit range from wrapping to a modulus of 0.
        return lo + static_cast<uint32_t>(generator() % (uint64_t(hi) - lo + 1));
    }
    void update_active() { active.store(faults_on || targets_set); }
};

FaultState& fault_state() {
    static FaultState state;
    return state;
}

// send_with_faults calls fault_state() before this, so the fault state is built first and
// destroyed last, and the queue's thread can use it until it is joined.
DelayQueue& delay_queue() {
    static DelayQueue queue;
    return queue;
}

void DelayQueue::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (items_.empty()) {
            cond_.wait(lock);
            continue;
        }
        auto first = items_.begin();
        const uint64_t due = first->first.first;
        const uint64_t now = now_ms();
        if (due > now) {
            // The wait may end early because a push woke it, so the loop looks up the first item
            // again: a new datagram due at 1015 goes ahead of one due at 1050.
            cond_.wait_for(lock, std::chrono::milliseconds(due - now));
            continue;
        }
        Item item = std::move(first->second);
        items_.erase(first);
        // Sending happens without the queue lock, so pushes are not held up and the fault mutex is
        // not taken inside this one.
        lock.unlock();
        raw_send(item.handle->fd(), item.to, item.bytes.data(), item.bytes.size());
        if (item.in_order) {
            FaultState& s = fault_state();
            std::lock_guard fault_lock(s.mutex);
            // Lowered only after the send; earlier, an undelayed datagram could see zero and
            // overtake this one.
            --item.handle->waiting;
        }
        // This may be the last reference and close the descriptor, so it is dropped before the
        // queue lock is taken again.
        item.handle.reset();
        lock.lock();
    }
}

bool send_with_faults(const std::shared_ptr<SocketHandle>& handle, const Ipv4Endpoint& to,
                      const void* bytes, size_t size) {
    FaultState& s = fault_state();
    if (!s.active.load()) return raw_send(handle->fd(), to, bytes, size);

    struct Planned {
        uint64_t due;
        bool in_order;
    };
    Planned plans[2];
    int copies = 0;
    {
        std::lock_guard lock(s.mutex);
        // Checked before the faults, so a held broadcast is recorded even when loss would have
        // dropped it.
        if (s.targets_set && to.address == ipv4_limited_broadcast) {
            s.held.push_back(to);
            return true;
        }
        if (!s.faults_on) {
            // Broadcast targets alone: the datagram leaves at once.
        } else {
            const NetFaults& f = s.faults;
            // A dropped datagram reports success, as a loss on the network would. A fault whose
            // chance is zero draws nothing from the generator.
            if (f.loss > 0 && s.chance() < f.loss) return true;
            copies = (f.duplicate > 0 && s.chance() < f.duplicate) ? 2 : 1;
            const uint64_t now = now_ms();
            // Each copy draws its own reordering and delay, so the two may leave at different
            // times.
            for (int i = 0; i < copies; ++i) {
                const bool reordered = f.reorder > 0 && s.chance() < f.reorder;
                uint32_t delay = s.between(f.delay_min_ms, f.delay_max_ms);
                // Without a delay range a reordered datagram would get no wait and could not be
                // overtaken, so it draws 1..20 ms.
                if (reordered && f.delay_max_ms == 0) delay = s.between(1, 20);
                uint64_t due = now + delay;
                if (!reordered) {
                    if (delay == 0 && handle->waiting == 0) {
                        // A due time of 0 marks a copy to send directly after the lock is
                        // released.
                        plans[i] = {0, false};  // leaves at once, nothing of its socket waits
                        continue;
                    }
                    // Keeps sending order by never going below the previous due time. If one
                    // datagram is due at 1050 and the next draws 5 ms at 1010, its 1015 is raised
                    // to 1050, and the queue's sequence number puts it second.
                    due = std::max(due, handle->last_due_ms);
                    handle->last_due_ms = due;
                    ++handle->waiting;
                }
                plans[i] = {due, !reordered};
            }
        }
    }
    // Reached with no copies when only broadcast targets are set or the faults were switched off
    // since the atomic test.
    if (copies == 0) return raw_send(handle->fd(), to, bytes, size);
    bool ok = true;
    for (int i = 0; i < copies; ++i) {
        if (plans[i].due == 0) {
            // The send stands left of && so that it runs even after an earlier copy failed.
            ok = raw_send(handle->fd(), to, bytes, size) && ok;
            continue;
        }
        const auto* b = static_cast<const uint8_t*>(bytes);
        // The bytes are copied because the caller may reuse its buffer on return, and the shared
        // handle keeps the descriptor open until the datagram leaves.
        delay_queue().push(plans[i].due, {handle, to, std::vector<uint8_t>(b, b + size), plans[i].in_order});
    }
    return ok;
}

int make_eventfd() {
    // Non-blocking, so draining a signal that is not raised returns at once instead of hanging.
    int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) throw Exception(std::string("Cannot create a socket signal: ") + std::strerror(errno));
    return fd;
}

// Adds one to the eventfd's counter. Several raises before a poll merge into one report.
void raise_eventfd(int fd) {
    const uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void drain_eventfd(int fd) {
    // One read returns the whole count and resets it to zero, which is what makes the signal
    // auto-reset.
    uint64_t value;
    while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

}  // namespace

// Takes the bytes from the highest down: 0x7F000001 becomes 127.0.0.1.
std::string ipv4_text(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

std::string endpoint_text(const Ipv4Endpoint& endpoint) {
    return ipv4_text(endpoint.address) + ":" + std::to_string(endpoint.port);
}

// ---- UDP ---------------------------------------------------------------------------------------

UdpSocket::UdpSocket() {
    wake_fd_ = make_eventfd();
    try {
        stop_fd_ = make_eventfd();
    } catch (...) {
        ::close(wake_fd_);
        // The destructor does not run when a constructor throws, so the first signal has to be
        // closed here.
        throw;
    }
}

UdpSocket::~UdpSocket() {
    close();
    ::close(wake_fd_);
    ::close(stop_fd_);
}

// The returned copy keeps the descriptor open for the caller's whole operation, even if close()
// runs meanwhile; otherwise its number could be reused by another socket.
std::shared_ptr<SocketHandle> UdpSocket::handle() const {
    std::lock_guard lock(mutex_);
    return handle_;
}

bool UdpSocket::open(uint16_t port) {
    close();
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Owns the descriptor from here, so each early return below closes it. handle_ is set only
    // after the bind succeeded, so no sender sees a half-open socket.
    auto h = std::make_shared<SocketHandle>(fd);
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) return false;
    const sockaddr_in a = to_sockaddr({ipv4_any, port});
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return false;
    std::lock_guard lock(mutex_);
    handle_ = std::move(h);
    return true;
}

bool UdpSocket::is_open() const { return handle() != nullptr; }

void UdpSocket::close() {
    // Declared before the lock and so destroyed after it: if this is the last reference, the
    // descriptor is closed with the mutex already free.
    std::shared_ptr<SocketHandle> h;
    std::lock_guard lock(mutex_);
    h.swap(handle_);
}

uint16_t UdpSocket::local_port() const {
    auto h = handle();
    return h ? bound_port(h->fd()) : 0;
}

bool UdpSocket::send_to(const Ipv4Endpoint& to, const void* bytes, size_t size) {
    auto h = handle();
    if (!h) return false;
    return send_with_faults(h, to, bytes, size);
}

std::optional<UdpReceived> UdpSocket::receive(void* buffer, size_t capacity) {
    auto h = handle();
    if (!h) return std::nullopt;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n;
    do {
        // MSG_TRUNC returns the datagram's true length: 1500 bytes arriving for a capacity of 512
        // give 1500, and the check below then rejects the cut datagram.
        n = ::recvfrom(h->fd(), buffer, capacity, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
    } while (n < 0 && errno == EINTR);
    if (n < 0 || static_cast<size_t>(n) > capacity) return std::nullopt;
    UdpReceived r;
    r.size = static_cast<size_t>(n);
    // For any other address family the sender stays 0:0.
    if (len >= sizeof from && from.sin_family == AF_INET) r.sender = from_sockaddr(from);
    return r;
}

uint32_t UdpSocket::poll(int timeout_ms) {
    auto h = handle();
    const auto start = Clock::now();
    for (;;) {
        // poll ignores an entry with descriptor -1, so a closed socket leaves only the signals.
        // The handle was taken once above; a socket opened during the wait is seen by the next
        // call.
        pollfd fds[3] = {{wake_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}, {h ? h->fd() : -1, POLLIN, 0}};
        int r = ::poll(fds, 3, remaining_ms(timeout_ms, start));
        if (r == 0) return 0;
        if (r < 0) {
            if (errno == EINTR) continue;
            throw Exception(std::string("Socket wait failed: ") + std::strerror(errno));
        }
        uint32_t flags = 0;
        // Both signals and the socket are examined before returning, so one call can report
        // several flags and clears only the signals it reports.
        if (fds[0].revents & POLLIN) {
            drain_eventfd(wake_fd_);
            flags |= poll_wake;
        }
        if (fds[1].revents & POLLIN) {
            drain_eventfd(stop_fd_);
            flags |= poll_stop;
        }
        // An error on the socket (e.g. a refused port reported by ICMP) is taken by the next
        // receive, which fails and is ignored.
        if (fds[2].revents & (POLLIN | POLLERR)) flags |= poll_readable;
        if (flags) return flags;
    }
}

void UdpSocket::wake() { raise_eventfd(wake_fd_); }
void UdpSocket::stop() { raise_eventfd(stop_fd_); }

// ---- TCP ---------------------------------------------------------------------------------------

TcpSocket::~TcpSocket() { close(); }

// The source is left with -1, so its destructor does not close the descriptor that moved here.
TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), peer_(other.peer_) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    // On self-assignment close() would destroy the very connection that is to be kept.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        peer_ = other.peer_;
    }
    return *this;
}

void TcpSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 stored, a second close does nothing, and the descriptor's number, which the system
    // may reuse, is not closed again.
    fd_ = -1;
    peer_ = {};
}

uint16_t TcpSocket::local_port() const { return fd_ >= 0 ? bound_port(fd_) : 0; }

bool TcpSocket::connect(const Ipv4Endpoint& to, uint32_t timeout_ms) {
    close();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const sockaddr_in a = to_sockaddr(to);
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // A non-blocking connect normally reports EINPROGRESS and finishes in the background; the
        // socket becomes writable when it has succeeded or failed.
        if (errno != EINPROGRESS || wait_one(fd, POLLOUT, static_cast<int>(timeout_ms)) <= 0) {
            ::close(fd);
            return false;
        }
        int error = 0;
        socklen_t len = sizeof error;
        // Writable does not mean connected: SO_ERROR holds the outcome, for example a refused
        // connection.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            ::close(fd);
            return false;
        }
    }
    fd_ = fd;
    peer_ = to;
    return true;
}

bool TcpSocket::listen(const Ipv4Endpoint& local, int backlog) {
    close();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const int on = 1;
    const sockaddr_in a = to_sockaddr(local);
    // Address reuse must be set before the bind to affect it; it allows a restart while old
    // connections on the port linger in TIME_WAIT.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

std::optional<TcpSocket> TcpSocket::accept(uint32_t timeout_ms) {
    if (fd_ < 0) return std::nullopt;
    const auto start = Clock::now();
    for (;;) {
        // The deadline counts from the first call, so connections that vanish before the accept do
        // not extend it.
        int ev = wait_one(fd_, POLLIN, remaining_ms(static_cast<int>(timeout_ms), start));
        if (ev <= 0) return std::nullopt;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // The flags are given again because on Linux an accepted socket does not inherit them;
        // send() relies on the non-blocking mode for its time-out.
        int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            TcpSocket s;
            s.fd_ = fd;
            s.peer_ = from_sockaddr(from);
            return s;
        }
        // The connection went away between the wait and the accept: wait again.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
            return std::nullopt;
    }
}

// Size 0 succeeds without a system call. After a false result part of the bytes may already have
// gone out, so the stream cannot simply be resumed.
bool TcpSocket::send(const void* bytes, size_t size, uint32_t timeout_ms) {
    if (fd_ < 0) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    const auto start = Clock::now();
    while (size > 0) {
        ssize_t n = ::send(fd_, p, size, MSG_NOSIGNAL);
        if (n > 0) {
            // The system may take only part: of 1000 bytes with 600 accepted, the next pass offers
            // the remaining 400.
            p += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The time-out matters only once the send buffer is full; bytes that fit at once go
            // out even with a time-out of 0.
            int left = remaining_ms(static_cast<int>(timeout_ms), start);
            if (left == 0 || wait_one(fd_, POLLOUT, left) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

TcpRead TcpSocket::read(void* buffer, size_t capacity, uint32_t timeout_ms) {
    if (fd_ < 0) return {TcpReadStatus::error, 0};
    const auto start = Clock::now();
    for (;;) {
        // Reading comes before waiting, so data already there is returned even with a time-out of
        // 0.
        ssize_t n = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
        if (n > 0) return {TcpReadStatus::data, static_cast<size_t>(n)};
        // Zero bytes mean the peer closed its side, except with capacity 0, where they say nothing
        // about the connection.
        if (n == 0) return {capacity == 0 ? TcpReadStatus::data : TcpReadStatus::closed, 0};
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {TcpReadStatus::error, 0};
        int left = remaining_ms(static_cast<int>(timeout_ms), start);
        if (left == 0) return {TcpReadStatus::timeout, 0};
        // Any event leads back to recv, which tells data, an orderly close and an error apart.
        int ev = wait_one(fd_, POLLIN, left);
        if (ev == 0) return {TcpReadStatus::timeout, 0};
        if (ev < 0) return {TcpReadStatus::error, 0};
    }
}

// ---- interfaces, names, test settings ----------------------------------------------------------

std::vector<uint32_t> broadcast_addresses() {
    std::vector<uint32_t> list;
    ifaddrs* all = nullptr;
    if (::getifaddrs(&all) != 0) return list;
    for (ifaddrs* i = all; i && list.size() < max_broadcast_addresses; i = i->ifa_next) {
        // An interface may have no address or netmask, and entries of other families also appear
        // in the list.
        if (!i->ifa_addr || !i->ifa_netmask || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_BROADCAST) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        const uint32_t mask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
        // Sets every host bit: a netmask of 24 one bits turns the last byte into 255.
        list.push_back(address | ~mask);
    }
    ::freeifaddrs(all);
    return list;
}

std::vector<Ipv4Endpoint> broadcast_endpoints(uint16_t port) {
    {
        FaultState& s = fault_state();
        std::lock_guard lock(s.mutex);
        // Test targets carry their own ports, so `port` is not used for them. An empty list is
        // returned as it is.
        if (s.targets_set) return s.targets;
    }
    std::vector<Ipv4Endpoint> list;
    for (uint32_t a : broadcast_addresses()) list.push_back({a, port});
    return list;
}

std::optional<Ipv4Endpoint> resolve_ipv4(const std::string& host, uint16_t port) {
    // An embedded null would cut the name short in c_str() and resolve a different host.
    if (host.empty() || host.find('\0') != std::string::npos) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the system from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result) return std::nullopt;
    std::optional<Ipv4Endpoint> found;
    for (addrinfo* r = result; r; r = r->ai_next) {
        if (r->ai_family == AF_INET && r->ai_addr && r->ai_addrlen >= sizeof(sockaddr_in)) {
            found = Ipv4Endpoint{ntohl(reinterpret_cast<const sockaddr_in*>(r->ai_addr)->sin_addr.s_addr), port};
            break;
        }
    }
    ::freeaddrinfo(result);
    return found;
}

void set_net_faults(const NetFaults& faults) {
    FaultState& s = fault_state();
    std::lock_guard lock(s.mutex);
    s.faults = faults;
    s.faults_on = faults.loss > 0 || faults.duplicate > 0 || faults.reorder > 0 || faults.delay_max_ms > 0;
    // Restarts the sequence, so the same seed and the same order of sends draw the same faults.
    // Datagrams already in the delay queue keep their times.
    s.generator.seed(faults.seed);
    s.update_active();
}

void set_broadcast_targets(std::vector<Ipv4Endpoint> targets) {
    FaultState& s = fault_state();
    std::lock_guard lock(s.mutex);
    s.targets = std::move(targets);
    // A flag of its own, since an empty target list is a valid setting and differs from none set.
    s.targets_set = true;
    s.update_active();
}

void clear_broadcast_targets() {
    FaultState& s = fault_state();
    std::lock_guard lock(s.mutex);
    s.targets.clear();
    s.targets_set = false;
    // Held destinations are discarded too, so a test must take them before clearing the targets.
    s.held.clear();
    s.update_active();
}

std::vector<Ipv4Endpoint> take_held_broadcasts() {
    FaultState& s = fault_state();
    std::lock_guard lock(s.mutex);
    // Reads and empties the list under one lock, so a broadcast held meanwhile is neither lost nor
    // returned twice.
    return std::exchange(s.held, {});
}

}  // namespace vnta::platform
