// Fuzzes the session client: a sequence of datagrams from four sender addresses (the host
// 10.0.0.1:27963, a player 10.0.0.7:27963, a stranger 10.0.0.99:4000, 127.0.0.1:5000) into a
// joined `TMulti` with a checking transport and a fake clock, mixed with its tick and the main
// thread's calls. The input is a list of steps; each begins with a control byte c, whose low two
// bits choose the sender and bits 2..3 the step:
//   0: a message: a type byte, a u16 body length (mod 601), the body; the harness seals it;
//   1: raw received bytes: a u16 length (mod 700), the bytes as they come (checksum and all);
//   2: the client's tick; with bit 4 of c set a main-thread call instead, chosen by the next byte
//      (a game string of the following length byte's bytes, a chat text, the definition taken
//      into MultiDef, the received commands consumed, a lobby change, a pause, a rejoin);
//   3: the clock moves on by the next byte x 100 ms; with bit 4 of c set the next byte sets the
//      state (low 3 bits) and, with its bit 3, toggles the lost host instead.
// The host change's hooks are installed (offers, the choice, adopting the winner, a lost host); the
// program's host is always a candidate without a socket, so that no step opens one.
// Every record the client sends must seal and decode with its type's decoder; the client's lists
// stay within their bounds, the definition's indices within the player table, and nothing throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "net/host_change.hpp"
#include "net/messages.hpp"
#include "net/session_host.hpp"
#include "net/session_client.hpp"
#include "support/fake_clock.hpp"

namespace {

using namespace vnta;

bool decodes(const tmultidatagram& r) {
    const uint8_t* b = r.body();
    const size_t n = body_length(r);
    switch (msg(r.type())) {
        case msg::status: { tstatus v; return decode_status(b, n, v); }
        case msg::join_request: { tjoinrequest v; return decode_join_request(b, n, v); }
        case msg::lobby_change: { tlobbychange v; return decode_lobby_change(b, n, v); }
        case msg::string: { tstringmsg v; return decode_string(b, n, v); }
        case msg::own_command: { towncommand v; return decode_own_command(b, n, v); }
        case msg::tick_request:
        case msg::message_request: { int32_t v; return decode_i32_body(b, n, v); }
        case msg::start_request:
        case msg::drop_waited: { uint8_t v; return decode_u8_body(b, n, v); }
        case msg::search:
        case msg::query:
        case msg::player_list_request:
        case msg::settings_request:
        case msg::lobby_data1_request:
        case msg::lobby_data2_request:
        case msg::leave:
        case msg::host_lost: return n == 0;
        case msg::offer_answer: { tofferanswer v; return decode_offer_answer(b, n, v); }
        default: return false;
    }
}

class CheckingHostTransport : public THostTransport {
public:
    void send(const tipv4address&, tmultidatagram& record) override {
        if (!seal_datagram(record)) std::abort();
    }
    void wait_ms(uint32_t) override {}
};

class CheckingTransport : public TClientTransport {
public:
    void send(const tipv4address&, tmultidatagram& record) override {
        if (!seal_datagram(record) || !decodes(record)) std::abort();
    }
    void broadcast(tmultidatagram& record) override { send({}, record); }
    void wait_ms(uint32_t) override {}
};

tipv4address sender(int i) {
    static const tipv4address senders[4] = {
        make_ipv4_address({platform::make_ipv4(10, 0, 0, 1), 27963}),
        make_ipv4_address({platform::make_ipv4(10, 0, 0, 7), 27963}),
        make_ipv4_address({platform::make_ipv4(10, 0, 0, 99), 4000}),
        make_ipv4_address({platform::make_ipv4(127, 0, 0, 1), 5000}),
    };
    return senders[i & 3];
}

void check_bounds(TMulti& m) {
    {
        std::lock_guard guard(m.CommandLock);
        if (m.Commands.Count() > commands_held_max + int32_t(tick_batch_max)) std::abort();
        if (m.CommandsHist.Count() > tick_history_capacity) std::abort();
    }
    {
        std::lock_guard guard(m.MessageLock);
        if (m.message_items.size() > message_items_max) std::abort();
    }
    {
        std::lock_guard guard(m.ListLock);
        if (m.lan_servers.size() > lan_list_max) std::abort();
    }
    std::lock_guard guard(m.PlayerLock);
    if (m.def.player_count < 0 || m.def.player_count > multi_max_players) std::abort();
    if (m.def.player_count > 0 && (m.def.own_player < 0 || m.def.own_player >= m.def.player_count)) std::abort();
    for (const tmultiplayer& p : m.def.players)
        if (p.nation > 3 || p.team > 8 || p.side > 11 || p.position > 8 || p.colour > 8) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static test::FakeClock* clock = new test::FakeClock();
    CheckingTransport transport;
    TMulti m;
    m.SetTransport(&transport);
    m.StartClient();
    m.SetJoined(true);
    m.SetServerAddress(sender(0));
    m.last_answer_time = net_clock_ms();
    MultiDef = tmultidef{};
    static CheckingHostTransport* host_transport = new CheckingHostTransport();
    install_host_change();
    const auto keep_candidate = [] {
        if (multi_server) return;
        multi_server = std::make_unique<TServer>(host_transport);
        multi_server->StartDetached();
    };
    keep_candidate();
    size_t at = 0;
    auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    auto text = [&]() {
        const size_t wanted = byte();
        const size_t n = std::min(wanted, size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    };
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
                m.HandleDatagram(from, r.wire_size(), r.bytes.data());
                break;
            }
            case 1: {
                size_t n = size_t(byte()) | size_t(byte()) << 8;
                n = std::min(n % 700, size - at);
                m.HandleDatagram(from, n, data + at);
                at += n;
                break;
            }
            case 2: {
                if (!(c & 0x10)) {
                    m.ClientTick();
                    break;
                }
                switch (byte() % 7) {
                    case 0: m.SendGameString(text()); break;
                    case 1: m.SendChat(text()); break;
                    case 2: m.TakeDefinition(); break;
                    case 3: {
                        std::lock_guard guard(m.CommandLock);
                        while (m.Commands.Count() > 0) m.Commands.Delete(0);
                        break;
                    }
                    case 4: {
                        const uint8_t kind = byte();
                        const uint8_t value = byte();
                        m.SendLobbyChange(kind, value, 0, 0, text());
                        break;
                    }
                    case 5: m.Pause(); break;
                    case 6:
                        m.SetJoined(false);
                        m.SetJoined(true);
                        m.SetServerAddress(sender(0));
                        break;
                }
                break;
            }
            case 3: {
                const uint8_t v = byte();
                if (c & 0x10) {
                    if (v & 8)
                        m.ServerLost = !m.ServerLost;
                    else
                        m.GameState = multi_state(v & 7);
                } else {
                    clock->advance_ms(double(v) * 100);
                }
                break;
            }
        }
        check_bounds(m);
        keep_candidate();
    }
    multi_server.reset();
    MultiDef = tmultidef{};
    return 0;
}
