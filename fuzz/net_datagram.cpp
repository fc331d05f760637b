// Fuzzes the multiplayer wire: what a socket thread receives, up to the checked record. The first
// byte chooses the path of the rest:
//   0: the bytes as they come off the wire: unscrambled, then copied into a record and checked;
//   1: the bytes after unscrambling: copied into a record and checked;
//   2: a round trip: two header bytes, a type and a body are sealed, scrambled and received again,
//      which must give the same record.
//   3: a message body: a type byte, then the body, read by that type's decoder; a body it takes
//      must encode again to a body the decoder reads to the same value.
// A record that passes must seal again to the same bytes. Expected failures are vnta::Exception;
// anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/datagram.hpp"
#include "net/messages.hpp"
#include "net/sock_thread.hpp"
#include "platform/error.hpp"

namespace {

using namespace vnta;

// A record that passed its check must come out of sealing unchanged.
void check_accepted(const tmultidatagram& record, size_t size) {
    if (record.wire_size() != size) std::abort();
    tmultidatagram again = record;
    again.write_pos = size;
    if (!seal_datagram(again) || again.bytes != record.bytes) std::abort();
}

void receive_plain(const uint8_t* bytes, size_t size) {
    tmultidatagram record;
    if (datagram_from_bytes(bytes, size, record)) check_accepted(record, size);
}

void receive_wire(const uint8_t* bytes, size_t size) {
    if (size < 3 || size > sock_receive_buffer) return;  // as the socket thread drops them
    std::vector<uint8_t> plain;
    if (!TSockThread::Unscramble(bytes, size, plain)) return;
    if (plain.size() != size - 2) std::abort();
    // Scrambling again with the same header bytes gives the wire bytes back.
    if (std::memcmp(TSockThread::Scramble(plain.data(), plain.size(), bytes[0], bytes[1]).data(), bytes, size) != 0)
        std::abort();
    receive_plain(plain.data(), plain.size());
}

void round_trip(const uint8_t* bytes, size_t size) {
    if (size < 3) return;
    const uint8_t h1 = uint8_t(bytes[0] % 127 + 1), h2 = uint8_t(bytes[1] % 127 + 1);
    const size_t body = std::min(size - 3, datagram_max_body);
    tmultidatagram sent;
    clear_datagram(sent);
    sent.set_type(bytes[2]);
    std::memcpy(sent.body(), bytes + 3, body);
    sent.write_pos = datagram_header_size + body;
    if (!seal_datagram(sent)) std::abort();
    auto wire = TSockThread::Scramble(sent.bytes.data(), sent.wire_size(), h1, h2);
    std::vector<uint8_t> plain;
    tmultidatagram got;
    if (!TSockThread::Unscramble(wire.data(), wire.size(), plain)) std::abort();
    if (!datagram_from_bytes(plain.data(), plain.size(), got) || got.bytes != sent.bytes) std::abort();
}

// Decodes, encodes the result and decodes that again: the second encoding must give the same
// bytes (compared as bytes, so that a NaN version number compares too).
template <class T, class Decode, class Encode>
void again(const uint8_t* body, size_t size, Decode decode, Encode encode) {
    T first{};
    if (!decode(body, size, first)) return;
    tmultidatagram record;
    encode(first, record);
    T second{};
    if (!decode(record.body(), record.write_pos - datagram_header_size, second)) std::abort();
    tmultidatagram record2;
    encode(second, record2);
    if (record.write_pos != record2.write_pos || record.bytes != record2.bytes) std::abort();
}

void decode_body(uint8_t type, const uint8_t* b, size_t n) {
    if (n > datagram_max_body) return;  // the record never holds more
    switch (msg(type)) {
        case msg::server_info:
        case msg::probe_answer: {
            const bool probe = msg(type) == msg::probe_answer;
            again<tserverinfo>(
                b, n, [probe](auto p, auto s, auto& v) { return decode_server_info(p, s, probe, v); },
                [probe](auto& v, auto& r) { encode_server_info(v, probe, r); });
            break;
        }
        case msg::status: again<tstatus>(b, n, decode_status, encode_status); break;
        case msg::status_answer: {
            again<tstatusanswer>(b, n, decode_status_answer, encode_status_answer);
            break;
        }
        case msg::join_request: again<tjoinrequest>(b, n, decode_join_request, encode_join_request); break;
        case msg::join_answer: again<tjoinanswer>(b, n, decode_join_answer, encode_join_answer); break;
        case msg::names: again<tnames>(b, n, decode_names, encode_names); break;
        case msg::player_list: again<tplayerlist>(b, n, decode_player_list, encode_player_list); break;
        case msg::settings: again<tsettings>(b, n, decode_settings, encode_settings); break;
        case msg::tick_batch: {
            ttickbatch v;
            size_t entries = 0;
            if (!decode_tick_batch(b, n, v)) break;
            for (const auto& e : v.entries) entries += tick_entry_size(e.text.size());
            // A batch of more than 350 bytes of entries is read but never sent.
            if (entries <= tick_batch_max) again<ttickbatch>(b, n, decode_tick_batch, encode_tick_batch);
            break;
        }
        case msg::message_item: again<tmessageframe>(b, n, decode_message_item, encode_message_item); break;
        case msg::phase_notice: again<tphasenotice>(b, n, decode_phase_notice, encode_phase_notice); break;
        case msg::lobby_change: again<tlobbychange>(b, n, decode_lobby_change, encode_lobby_change); break;
        case msg::string: again<tstringmsg>(b, n, decode_string, encode_string); break;
        case msg::own_command: again<towncommand>(b, n, decode_own_command, encode_own_command); break;
        case msg::offer_answer: again<tofferanswer>(b, n, decode_offer_answer, encode_offer_answer); break;
        case msg::host_offer: again<thostoffer>(b, n, decode_host_offer, encode_host_offer); break;
        case msg::host_confirm:
            again<int32_t>(b, n, decode_host_confirm, [](int32_t v, auto& r) { encode_host_confirm(v, r); });
            break;
        case msg::tick_request:
        case msg::message_request:
            again<int32_t>(b, n, decode_i32_body, [type](int32_t v, auto& r) { encode_i32_body(msg(type), v, r); });
            break;
        case msg::start_request:
        case msg::drop_waited:
        case msg::speed_step:
        case msg::pause_state:
            again<uint8_t>(b, n, decode_u8_body, [type](uint8_t v, auto& r) { encode_u8_body(msg(type), v, r); });
            break;
        case msg::lobby_data1: again<tlobbydata1>(b, n, decode_lobby_data1, encode_lobby_data1); break;
        case msg::lobby_data2: again<tlobbydata2>(b, n, decode_lobby_data2, encode_lobby_data2); break;
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    try {
        switch (data[0]) {
        case 0: receive_wire(data + 1, size - 1); break;
        case 1: receive_plain(data + 1, size - 1); break;
        case 2: round_trip(data + 1, size - 1); break;
        case 3:
            if (size >= 2) decode_body(data[1], data + 2, size - 2);
            break;
        default: break;
        }
    } catch (const vnta::Exception&) {
    }
    return 0;
}
