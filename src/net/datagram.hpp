#pragma once
// The multiplayer datagram record: every message between a client and the host, and the LAN
// probes, travels as one record in one UDP datagram (scrambled on the wire by the socket thread).
//
// Layout, little-endian at fixed offsets:
//   0  u32  checksum: CRC-32 of the bytes from offset 4 to the end of the body (length + 4 bytes)
//   4  i16  body length
//   6  u8   record version, always 1
//   7  u8   message type
//   8  ...  body: 601 bytes of room, a sealed body holds at most 600
// On the wire a record is 8 + body length bytes, at most 608. The write position (where the body
// written so far ends) is kept beside the bytes and never sent.
//
// A sender clears a record, sets the type, writes the body at its fixed offsets and sets the write
// position behind the last body byte; the socket thread seals it before sending. A receiver never
// works on the network buffer: `datagram_from_bytes` copies the bytes into a cleared record and
// checks the copy. Records longer than 608 bytes and body lengths outside 0..600 are refused.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vnta {

inline constexpr size_t datagram_header_size = 8;
inline constexpr size_t datagram_room = 601;
inline constexpr size_t datagram_record_size = datagram_header_size + datagram_room;  // 609
inline constexpr size_t datagram_max_body = 600;
inline constexpr size_t datagram_max_wire = datagram_header_size + datagram_max_body;  // 608
inline constexpr uint8_t datagram_version = 1;

struct tmultidatagram {
    std::array<uint8_t, datagram_record_size> bytes{};
    size_t write_pos = 0;  // offset from the record's start; never sent

    uint32_t checksum() const;
    int16_t length() const;
    uint8_t version() const { return bytes[6]; }
    uint8_t type() const { return bytes[7]; }
    void set_type(uint8_t type) { bytes[7] = type; }
    uint8_t* body() { return bytes.data() + datagram_header_size; }
    const uint8_t* body() const { return bytes.data() + datagram_header_size; }
    // The bytes a sender puts on the wire: length + 8 (valid after sealing).
    size_t wire_size() const;
};

// Sets the whole record, write position included, to 0.
void clear_datagram(tmultidatagram& record);

// CRC-32 as zlib computes it.
uint32_t datagram_crc(const uint8_t* bytes, size_t count);

// Finishes a record before it is sent: body length from the write position, version 1, checksum.
// The write position must lie in 8..608 (else a vnta::Exception "Assertion failure": a programming
// error of the sender). Returns check_datagram of the result, which is true.
bool seal_datagram(tmultidatagram& record);

// True when the received size equals body length + 8, the body length lies in 0..600, the version
// is 1 and the stored checksum is the CRC of the length, version, type and body.
bool check_datagram(const tmultidatagram& record, size_t received_size);

// The receiver's step: refuses more than 608 bytes, else copies them into the cleared record and
// returns check_datagram of the copy.
bool datagram_from_bytes(const uint8_t* bytes, size_t size, tmultidatagram& record);

}  // namespace vnta
