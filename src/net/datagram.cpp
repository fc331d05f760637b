/*
 * Seals outgoing datagram records and checks incoming ones. Both directions end in check_datagram,
 * so sender and receiver apply the same rules for length, version and checksum.
 */
#include "net/datagram.hpp"

#include <cstring>
#include <string_view>

#include "base/byte_order.hpp"
#include "base/crc32.hpp"
#include "platform/error.hpp"

namespace vnta {

uint32_t tmultidatagram::checksum() const { return load_u32le(bytes.data()); }
int16_t tmultidatagram::length() const { return load_i16le(bytes.data() + 4); }

// Gives 0 for a stored length outside 0..600, so a damaged length never yields a size beyond the
// record; a length of 20 gives 28.
size_t tmultidatagram::wire_size() const {
    const int16_t n = length();
    return n < 0 || size_t(n) > datagram_max_body ? 0 : size_t(n) + datagram_header_size;
}

void clear_datagram(tmultidatagram& record) {
    record.bytes.fill(0);
    record.write_pos = 0;
}

uint32_t datagram_crc(const uint8_t* bytes, size_t count) {
    return crc32_of(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

bool seal_datagram(tmultidatagram& record) {
    if (record.write_pos < datagram_header_size || record.write_pos > datagram_max_wire)
        throw Exception("Assertion failure: datagram write position " + std::to_string(record.write_pos) +
                        " outside 8..608");
    const size_t length = record.write_pos - datagram_header_size;
    store_u16le(record.bytes.data() + 4, static_cast<uint16_t>(length));
    record.bytes[6] = datagram_version;
    // Must come after the length and version are stored, because the checksum covers them. With a
    // write position of 28 the length is 20 and the CRC runs over 24 bytes from offset 4.
    store_u32le(record.bytes.data(), datagram_crc(record.bytes.data() + 4, length + 4));
    return check_datagram(record, length + datagram_header_size);
}

bool check_datagram(const tmultidatagram& record, size_t received_size) {
    const int16_t length = record.length();
    // The range test comes first because this length decides how many bytes the CRC below reads.
    if (length < 0 || size_t(length) > datagram_max_body) return false;
    if (received_size != size_t(length) + datagram_header_size) return false;
    if (record.version() != datagram_version) return false;
    return record.checksum() == datagram_crc(record.bytes.data() + 4, size_t(length) + 4);
}

bool datagram_from_bytes(const uint8_t* bytes, size_t size, tmultidatagram& record) {
    clear_datagram(record);
    if (size > datagram_max_wire) return false;
    // An empty input skips the copy, as its pointer may be null. The cleared record then has
    // length 0, which calls for 8 received bytes, so the check refuses it.
    if (size > 0) std::memcpy(record.bytes.data(), bytes, size);
    return check_datagram(record, size);
}

}  // namespace vnta
