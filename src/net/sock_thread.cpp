/*
 * Runs a UDP worker thread and the scrambling its datagrams pass through. Create starts Execute,
 * which opens the socket, notes the port and broadcast list, calls DoStart and stays in Loop until
 * Stop ends the poll. Incoming bytes go through Unscramble to ReceiveDatagram on that thread;
 * outgoing ones go through SendTo and Scramble on the calling thread. Both sides share the atomic
 * flags and counters, while the broadcast list is filled before started_ is set and only read
 * after that.
 */
#include "net/sock_thread.hpp"

#include <cmath>
#include <cstdio>
#include <random>

#include "base/byte_order.hpp"
#include "base/thread_error_slots.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"

namespace vnta {

// ---- addresses ---------------------------------------------------------------------------------

tipv4address make_ipv4_address(const platform::Ipv4Endpoint& endpoint) {
    tipv4address a;
    store_u16le(a.bytes.data(), address_family_ipv4);
    // High byte first whatever the machine's own order: port 27963 is 0x6D3B, so the two bytes are
    // 109 and 59.
    a.bytes[2] = uint8_t(endpoint.port >> 8);
    a.bytes[3] = uint8_t(endpoint.port);
    a.bytes[4] = uint8_t(endpoint.address >> 24);
    a.bytes[5] = uint8_t(endpoint.address >> 16);
    a.bytes[6] = uint8_t(endpoint.address >> 8);
    a.bytes[7] = uint8_t(endpoint.address);
    return a;
}

platform::Ipv4Endpoint address_endpoint(const tipv4address& a) {
    const auto& b = a.bytes;
    return {platform::make_ipv4(b[4], b[5], b[6], b[7]), uint16_t((b[2] << 8) | b[3])};
}

bool address_is_ipv4(const tipv4address& a) { return load_u16le(a.bytes.data()) == address_family_ipv4; }

void protocol_name(const tipv4address& a, std::string& text) {
    if (address_is_ipv4(a)) text = "TCP/IP";
}

// The port takes part in the comparison, so one machine on two ports counts as two addresses.
bool same_address(const tipv4address& a, const tipv4address& b) { return a.bytes == b.bytes; }

bool is_private_address(const tipv4address& a) {
    const auto& b = a.bytes;
    return b[4] == 10 || (b[4] == 172 && b[5] >= 16 && b[5] <= 31) || (b[4] == 192 && b[5] == 168);
}

std::string address_to_text(const tipv4address& a, bool with_port) {
    if (!address_is_ipv4(a)) return {};
    const platform::Ipv4Endpoint e = address_endpoint(a);
    return with_port ? platform::endpoint_text(e) : platform::ipv4_text(e.address);
}

bool resolve_address(const std::string& host, uint16_t port, tipv4address& address) {
    auto found = platform::resolve_ipv4(host, port);
    if (!found) return false;
    address = make_ipv4_address(*found);
    return true;
}

// ---- scrambling --------------------------------------------------------------------------------

namespace {

// Worked out once for all 256 header bytes, since each datagram needs two rows. sine_digit_text
// gives at most 9 characters, which is just what a row holds.
struct DigitTable {
    std::array<std::array<uint8_t, 9>, 256> digits{};
    std::array<uint8_t, 256> count{};
    std::array<std::string, 256> text;

    DigitTable() {
        // |sin h| is at least 0.0088 for h in 1..255, so these digit strings hold digits only.
        for (int h = 0; h < 256; ++h) {
            std::string& t = text[size_t(h)];
            t = sine_digit_text(h);
            count[size_t(h)] = uint8_t(t.size());
            for (size_t i = 0; i < t.size(); ++i) digits[size_t(h)][i] = uint8_t(t[i] - '0');
        }
    }
};

const DigitTable& digit_table() {
    // A local static is built once even when several threads arrive together, which matters
    // because senders may run beside the receiver.
    static const DigitTable table;
    return table;
}

std::mt19937& scramble_generator() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

std::string sine_digit_text(int32_t n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", std::fabs(std::sin(double(n))));
    std::string digits;
    // For n = 1 the buffer holds 0.841470984807897 and the result is 841479848.
    for (const char* p = buffer; *p && digits.size() < 9; ++p)
        if (*p != '.' && *p != '0' && *p != '-') digits.push_back(*p);
    return digits;
}

std::string_view scramble_digits(uint8_t h) { return digit_table().text[h]; }

std::vector<uint8_t> TSockThread::Scramble(const uint8_t* bytes, size_t count) {
    // 0 stays outside the range because it has no digits and the other overload throws for it.
    std::uniform_int_distribution<int> header(1, 127);
    auto& g = scramble_generator();
    const auto h1 = uint8_t(header(g));
    const auto h2 = uint8_t(header(g));
    return Scramble(bytes, count, h1, h2);
}

std::vector<uint8_t> TSockThread::Scramble(const uint8_t* bytes, size_t count, uint8_t h1, uint8_t h2) {
    const DigitTable& t = digit_table();
    const auto& d1 = t.digits[h1];
    const auto& d2 = t.digits[h2];
    const size_t n1 = t.count[h1], n2 = t.count[h2];
    if (n1 == 0 || n2 == 0) throw Exception("Assertion failure: scramble header byte without digits");
    std::vector<uint8_t> out(count + 2);
    out[0] = h1;
    out[1] = h2;
    size_t j = 0, k = 0;
    for (size_t i = 0; i < count; ++i) {
        // With h1 = 1 (digits 84...) and h2 = 2 (digits 99...) a first byte of 0 becomes 0 + 8 + 9
        // + 91 = 108 and a second one 0 + 4 + 9 + 91 = 104. Sums wrap at 256, and the subtraction
        // in Unscramble wraps back.
        out[i + 2] = uint8_t(bytes[i] + d1[j] + d2[k] + scramble_addend);
        if (++j == n1) j = 0;
        if (++k == n2) k = 0;
    }
    return out;
}

// Walks the digits exactly as Scramble does, so the two must change together. True says only that
// the bytes could be turned back, not that their content makes sense; exactly 2 bytes give true
// and an empty result.
bool TSockThread::Unscramble(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
    out.clear();
    if (count < 2) return false;
    const DigitTable& t = digit_table();
    const uint8_t h1 = bytes[0], h2 = bytes[1];
    const size_t n1 = t.count[h1], n2 = t.count[h2];
    if (n1 == 0 || n2 == 0) return false;
    const auto& d1 = t.digits[h1];
    const auto& d2 = t.digits[h2];
    out.resize(count - 2);
    size_t j = 0, k = 0;
    for (size_t i = 0; i + 2 < count; ++i) {
        out[i] = uint8_t(bytes[i + 2] - d1[j] - d2[k] - scramble_addend);
        if (++j == n1) j = 0;
        if (++k == n2) k = 0;
    }
    return true;
}

// ---- the thread --------------------------------------------------------------------------------

TSockThread::~TSockThread() { Stop(); }

void TSockThread::ReceiveDatagram(const tipv4address&, size_t, const uint8_t*) {}
void TSockThread::DoTick() {}
void TSockThread::DoStart() {}
void TSockThread::DoStop() {}

void TSockThread::Create(bool use_fixed_port, uint16_t port, bool passive, uint32_t tick_interval_ms) {
    if (thread_.joinable()) throw Exception("Assertion failure: socket thread created twice");
    port_ = use_fixed_port ? port : 0;
    tick_interval_ms_ = tick_interval_ms;
    // Set before the thread starts, so its first round already sees them. A passive thread still
    // polls, empties and counts its socket but hands nothing on.
    receiving = !passive;
    ticking = !passive;
    thread_ = std::thread([this] { Execute(); });
    while (!started_.load() && !failed_.load()) platform::sleep_ms(1);
}

// The port is 0 until the worker has opened its socket, so call this after Create has returned
// without failure.
tipv4address TSockThread::loopback_address() const {
    return make_ipv4_address({platform::ipv4_loopback, local_port()});
}

// An exception leaving a thread's function would end the whole program, so both handlers turn it
// into an error text. DoStop runs only when Loop returns normally, not after a throw.
void TSockThread::Execute() {
    try {
        if (!socket_.open(port_)) {
            socket_.close();
            failed_ = true;
            // Idle until Stop.
            while (!(socket_.poll(-1) & platform::poll_stop)) {
            }
            return;
        }
        local_port_ = socket_.local_port();
        broadcast_list_ = platform::broadcast_endpoints(default_game_port);
        // Comes before started_, so Create returns only once the descendant's own set-up is done,
        // and a throw from here counts as a failed start.
        DoStart();
        started_ = true;
        Loop();
        DoStop();
    } catch (const std::exception& e) {
        thread_error_texts.set(ErrorSlot::multiplayer, e.what());
    } catch (...) {
        thread_error_texts.set(ErrorSlot::multiplayer, "unknown error in the socket thread");
    }
    socket_.close();
    // A thread that ended before it was set up counts as failed, so Create returns.
    if (!started_.load()) failed_ = true;
}

void TSockThread::Loop() {
    std::vector<uint8_t> buffer(sock_receive_buffer);
    std::vector<uint8_t> plain;
    uint64_t last_tick = 0;
    for (;;) {
        // The time left: last tick 1000, interval 50 and clock 1030 give 20. It is worked out
        // afresh each round, so arriving datagrams do not push the tick back. An overdue tick
        // makes it negative; the poll is then skipped and flags stay 0, which leads to the tick
        // below.
        const int64_t wait = int64_t(last_tick) + int64_t(tick_interval_ms_.load()) - int64_t(platform::monotonic_ms());
        uint32_t flags = 0;
        if (wait >= 0) flags = socket_.poll(wait > 0x7FFFFFFF ? 0x7FFFFFFF : int(wait));
        if (flags & platform::poll_stop) return;
        if (flags & platform::poll_readable) {
            if (auto got = socket_.receive(buffer.data(), buffer.size())) {
                bytes_received.fetch_add(int32_t(got->size));
                packets_received.fetch_add(1);
                // Fewer than 3 bytes would carry no payload beside the header. The next datagram
                // overwrites plain, so ReceiveDatagram must copy what it wants to keep.
                if (got->size >= 3 && Unscramble(buffer.data(), got->size, plain) && receiving.load())
                    ReceiveDatagram(make_ipv4_address(got->sender), plain.size(), plain.data());
            }
        }
        if (flags == 0 || (flags & platform::poll_wake)) {
            // Taken before DoTick, so a DoTick of 20 ms in a period of 50 leaves a wait of 30.
            last_tick = platform::monotonic_ms();
            if (ticking.load()) DoTick();
        }
    }
}

void TSockThread::SendTo(const tipv4address& address, const uint8_t* bytes, size_t count) {
    // Counts the plain bytes, even for an address that is then refused. The receiving side counts
    // wire bytes: a payload of 10 adds 10 here and 12 there.
    bytes_sent.fetch_add(int32_t(count));
    packets_sent.fetch_add(1);
    if (!address_is_ipv4(address)) return;
    const std::vector<uint8_t> wire = Scramble(bytes, count);
    socket_.send_to(address_endpoint(address), wire.data(), wire.size());
}

void TSockThread::Broadcast(const uint8_t* bytes, size_t count) {
    if (broadcast_list_.empty()) {
        SendTo(make_ipv4_address({platform::ipv4_limited_broadcast, default_game_port}), bytes, count);
        return;
    }
    for (const platform::Ipv4Endpoint& target : broadcast_list_) SendTo(make_ipv4_address(target), bytes, count);
}

void TSockThread::SendDatagram(const tipv4address& address, tmultidatagram& record) {
    seal_datagram(record);
    SendTo(address, record.bytes.data(), record.wire_size());
}

void TSockThread::BroadcastDatagram(tmultidatagram& record) {
    seal_datagram(record);
    Broadcast(record.bytes.data(), record.wire_size());
}

void TSockThread::Wake() { socket_.wake(); }

void TSockThread::Stop() {
    if (!thread_.joinable()) return;
    socket_.stop();
    // A thread cannot join itself. It stays joinable here, so a later Stop from another thread
    // still waits for its end.
    if (thread_.get_id() == std::this_thread::get_id()) return;
    thread_.join();
}

}  // namespace vnta
