// Fuzzes the session host: a sequence of datagrams from four sender addresses (127.0.0.1:5000,
// 10.0.0.5:6000, 10.0.0.6:6001, 127.0.0.2:5001) into a `TServer` with a recording transport and a
// fake clock. The input is a list of steps; each begins with a control byte c, whose low two bits
// choose the sender and bits 2..3 the step:
//   0: a message: a type byte, a u16 body length (mod 601), the body; the harness seals it;
//   1: raw received bytes: a u16 length (mod 700), the bytes as they come (checksum and all);
//   2: the host's tick;
//   3: the clock moves on by the next byte x 100 ms; with bit 4 of c set the host's state becomes
//      1, 3, 4 or 6 (the next byte mod 4) instead, as a running session would reach it.
// In state 6 the host is a candidate of a host change: it takes answers (27) and confirmations
// (29) and offers itself on its tick.
// Every record the host sends must seal and decode with its type's decoder; the host never holds
// more than 12 participants or more message items than its bound, and throws nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/messages.hpp"
#include "net/session_host.hpp"
#include "platform/error.hpp"
#include "support/fake_clock.hpp"

namespace {

using namespace vnta;

// The host's records must always be well formed.
bool decodes(const tmultidatagram& r) {
    const uint8_t* b = r.body();
    const size_t n = body_length(r);
    switch (msg(r.type())) {
        case msg::server_info: { tserverinfo v; return decode_server_info(b, n, false, v); }
        case msg::probe_answer: { tserverinfo v; return decode_server_info(b, n, true, v); }
        case msg::status_answer: { tstatusanswer v; return decode_status_answer(b, n, v); }
        case msg::join_answer: { tjoinanswer v; return decode_join_answer(b, n, v); }
        case msg::names: { tnames v; return decode_names(b, n, v); }
        case msg::player_list: { tplayerlist v; return decode_player_list(b, n, v); }
        case msg::settings: { tsettings v; return decode_settings(b, n, v); }
        case msg::tick_batch: { ttickbatch v; return decode_tick_batch(b, n, v) && n - 6 <= tick_batch_max; }
        case msg::message_item: { tmessageframe v; return decode_message_item(b, n, v); }
        case msg::phase_notice: { tphasenotice v; return decode_phase_notice(b, n, v); }
        case msg::pause_state: { uint8_t v; return decode_u8_body(b, n, v); }
        case msg::lobby_data1: { tlobbydata1 v; return decode_lobby_data1(b, n, v); }
        case msg::lobby_data2: { tlobbydata2 v; return decode_lobby_data2(b, n, v); }
        case msg::host_closing: return n == 0;
        case msg::host_offer: { thostoffer v; return decode_host_offer(b, n, v); }
        default: return false;
    }
}

class CheckingTransport : public THostTransport {
public:
    void send(const tipv4address&, tmultidatagram& record) override {
        if (!seal_datagram(record) || !decodes(record)) std::abort();
    }
    void wait_ms(uint32_t) override {}
};

tipv4address sender(int i) {
    static const tipv4address senders[4] = {
        make_ipv4_address({platform::make_ipv4(127, 0, 0, 1), 5000}),
        make_ipv4_address({platform::make_ipv4(10, 0, 0, 5), 6000}),
        make_ipv4_address({platform::make_ipv4(10, 0, 0, 6), 6001}),
        make_ipv4_address({platform::make_ipv4(127, 0, 0, 2), 5001}),
    };
    return senders[i & 3];
}

void check_bounds(const TServer& host) {
    if (host.participant_count() > max_participants) std::abort();
    for (const TClientInfo& c : host.participants)
        if (c.messages.size() > host_message_items_max) std::abort();
    if (host.history.Count() > tick_history_capacity) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static test::FakeClock* clock = new test::FakeClock();
    CheckingTransport transport;
    TServer host(&transport);
    host.StartDetached();
    size_t at = 0;
    auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    // The host must take any input without an exception: on its thread one would end the session.
    {
        while (at < size) {
            const uint8_t c = byte();
            const tipv4address from = sender(c);
            switch ((c >> 2) & 3) {
                case 0: {
                    tmultidatagram r;
                    clear_datagram(r);
                    r.set_type(byte());
                    size_t n = size_t(byte()) | size_t(byte()) << 8;
                    n = std::min({n % (datagram_max_body + 1), size - at});
                    std::memcpy(r.body(), data + at, n);
                    at += n;
                    r.write_pos = datagram_header_size + n;
                    seal_datagram(r);
                    host.HandleDatagram(from, r.wire_size(), r.bytes.data());
                    break;
                }
                case 1: {
                    size_t n = size_t(byte()) | size_t(byte()) << 8;
                    n = std::min(n % 700, size - at);
                    host.HandleDatagram(from, n, data + at);
                    at += n;
                    break;
                }
                case 2: host.HandleTick(); break;
                case 3: {
                    const uint8_t v = byte();
                    if (c & 0x10) {
                        static const uint8_t states[4] = {host_chat_room, host_load, host_game, host_find_server};
                        host.state = states[v & 3];
                    } else {
                        clock->advance_ms(double(v) * 100);
                    }
                    break;
                }
            }
            check_bounds(host);
        }
        host.StopDetached();
    }
    return 0;
}
