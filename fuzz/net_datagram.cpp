// Fuzzes the multiplayer wire: what a socket thread receives, up to the checked record. The first
// byte chooses the path of the rest:
//   0: the bytes as they come off the wire: unscrambled, then copied into a record and checked;
//   1: the bytes after unscrambling: copied into a record and checked;
//   2: a round trip: two header bytes, a type and a body are sealed, scrambled and received again,
//      which must give the same record.
// Values above 2 are left for the message decoders. A record that passes must seal again to the
// same bytes. Expected failures are vnta::Exception; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/datagram.hpp"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    try {
        switch (data[0]) {
        case 0: receive_wire(data + 1, size - 1); break;
        case 1: receive_plain(data + 1, size - 1); break;
        case 2: round_trip(data + 1, size - 1); break;
        default: break;
        }
    } catch (const vnta::Exception&) {
    }
    return 0;
}
