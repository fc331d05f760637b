// The datagram record (seal and check) and the wire scrambler.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "base/byte_order.hpp"
#include "net/datagram.hpp"
#include "net/sock_thread.hpp"
#include "platform/error.hpp"

namespace vnta {
namespace {

// Builds a valid record with a predictable body of 1, 8, 15 and so on, wrapping past 255. The seal
// is checked with an expectation because a gtest assertion cannot be used in a function that
// returns a value.
tmultidatagram sealed(uint8_t type, size_t body_size) {
    tmultidatagram r;
    clear_datagram(r);
    r.set_type(type);
    for (size_t i = 0; i < body_size; ++i) r.body()[i] = uint8_t(i * 7 + 1);
    // The seal takes the body length from the write position: 3 body bytes put it at 11, and the
    // record's length becomes 3.
    r.write_pos = datagram_header_size + body_size;
    EXPECT_TRUE(seal_datagram(r));
    return r;
}

TEST(Datagram, LayoutOfASealedRecord) {
    tmultidatagram r = sealed(23, 3);
    EXPECT_EQ(r.length(), 3);
    EXPECT_EQ(r.version(), 1);
    EXPECT_EQ(r.type(), 23);
    EXPECT_EQ(r.wire_size(), 11u);
    // The length sits at offset 4, low byte first, behind the four checksum bytes. Version and
    // type follow at 6 and 7 and the body at 8, hence the wire size of 11.
    EXPECT_EQ(load_u16le(r.bytes.data() + 4), 3);
    // The checksum is zlib's CRC-32 of length, version, type and body.
    const uint8_t covered[] = {3, 0, 1, 23, 1, 8, 15};
    // Seven bytes are covered, the length plus 4; the checksum does not cover itself.
    EXPECT_EQ(r.checksum(), datagram_crc(covered, sizeof covered));
    // The standard check value of CRC-32 for this text, which pins the algorithm independently of
    // the record.
    EXPECT_EQ(datagram_crc(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
    EXPECT_EQ(load_u32le(r.bytes.data()), r.checksum());
}

TEST(Datagram, CheckAcceptsOnlyTheExactRecord) {
    // fix_crc: the checksum is made to match the changed bytes (over the claimed length + 4), so
    // the rule under test alone must refuse the record.
    struct Case {
        const char* what;
        size_t body;
        // May change the record, the received size or both. A plain function pointer is enough
        // because the lambdas capture nothing.
        void (*change)(tmultidatagram&, size_t& size);
        bool fix_crc;
        bool accepted;
    };
    // In the last two cases size and length agree: 0xFFFF reads as -1 and goes with 7 bytes, 601
    // goes with 609. With the checksum fixed too, only the range of 0 to 600 can refuse them.
    // Bytes behind the body are neither checked nor covered, so that record passes.
    const Case cases[] = {
        {"empty body", 0, [](tmultidatagram&, size_t&) {}, false, true},
        {"largest body", 600, [](tmultidatagram&, size_t&) {}, false, true},
        {"version 0", 4, [](tmultidatagram& r, size_t&) { r.bytes[6] = 0; }, true, false},
        {"version 2", 4, [](tmultidatagram& r, size_t&) { r.bytes[6] = 2; }, true, false},
        {"one byte long", 4, [](tmultidatagram&, size_t& n) { ++n; }, false, false},
        {"one byte short", 4, [](tmultidatagram&, size_t& n) { --n; }, false, false},
        {"bytes behind the body", 4, [](tmultidatagram& r, size_t&) { r.bytes[12] = 0xEE; r.bytes[608] = 1; }, false, true},
        {"length -1", 4, [](tmultidatagram& r, size_t& n) { store_u16le(r.bytes.data() + 4, 0xFFFF); n = 7; }, true, false},
        {"length 601", 600, [](tmultidatagram& r, size_t& n) { store_u16le(r.bytes.data() + 4, 601); n = 609; }, true, false},
    };
    for (const Case& c : cases) {
        tmultidatagram r = sealed(9, c.body);
        size_t size = c.body + 8;
        c.change(r, size);
        // Comes after the change because it reads the changed length: for -1 it covers 3 bytes,
        // for 601 it covers 605.
        if (c.fix_crc) store_u32le(r.bytes.data(), datagram_crc(r.bytes.data() + 4, size_t(r.length() + 4)));
        EXPECT_EQ(check_datagram(r, size), c.accepted) << c.what;
    }

    // A changed byte anywhere from offset 4 to the end of the body.
    tmultidatagram base = sealed(30, 20);
    // A body of 20 makes 28 bytes on the wire. Each pass starts from a fresh copy, so one changed
    // bit at a time must be caught; at offset 4 it turns the length from 20 into 4.
    for (size_t offset = 4; offset < 28; ++offset) {
        tmultidatagram r = base;
        r.bytes[offset] ^= 0x10;
        EXPECT_FALSE(check_datagram(r, 28)) << offset;
    }
    tmultidatagram r = base;
    r.bytes[0] ^= 1;
    EXPECT_FALSE(check_datagram(r, 28)) << "checksum";
}

TEST(Datagram, ReceiverCopiesAndRefusesOversizedDatagrams) {
    tmultidatagram sent = sealed(12, 600);
    std::vector<uint8_t> wire(sent.bytes.begin(), sent.bytes.begin() + 608);
    tmultidatagram got;
    // A leftover position, to show that receiving sets it back to 0.
    got.write_pos = 77;
    EXPECT_TRUE(datagram_from_bytes(wire.data(), wire.size(), got));
    EXPECT_EQ(got.write_pos, 0u);
    // Compares the whole buffer, including what lies behind the 608 received bytes.
    EXPECT_EQ(got.bytes, sent.bytes);

    // 609..613 bytes: a record that would claim them never passes, and nothing is copied.
    for (size_t size = 609; size <= 613; ++size) {
        std::vector<uint8_t> longer(size, 0xAB);
        // The first 608 bytes are a valid record, so the refusal rests on the surplus bytes.
        std::memcpy(longer.data(), wire.data(), 608);
        EXPECT_FALSE(datagram_from_bytes(longer.data(), longer.size(), got)) << size;
        // Offset 7 is the type, which held 12 from the record received before. Zero shows that a
        // refused datagram leaves nothing of the old one there.
        EXPECT_EQ(got.bytes[7], 0) << "left cleared";
    }
    EXPECT_FALSE(datagram_from_bytes(nullptr, 0, got));
    EXPECT_FALSE(datagram_from_bytes(wire.data(), 3, got));
}

TEST(Datagram, SealRefusesAWritePositionOutsideTheRecord) {
    // The values lie just outside both ends: the header needs 8 bytes and the largest record has
    // 608. An empty body at 8 and a full one at 608 are sealed by the tests above.
    for (size_t pos : {size_t(0), size_t(7), size_t(609), size_t(5000)}) {
        tmultidatagram r;
        clear_datagram(r);
        r.write_pos = pos;
        EXPECT_THROW(seal_datagram(r), Exception) << pos;
    }
}

TEST(Scramble, DigitStrings) {
    // The three strings have nine digits each and contain no 0.
    EXPECT_EQ(scramble_digits(1), "841479848");
    EXPECT_EQ(scramble_digits(22), "885139294");  // zeros right behind the point
    EXPECT_EQ(scramble_digits(113), "971819589");
    EXPECT_EQ(scramble_digits(0), "");
    // The counter is an int, since a uint8_t would wrap from 255 to 0 and never end the loop. Only
    // 0 may have no digits, and Unscramble refuses it as a header byte.
    for (int h = 1; h < 256; ++h) EXPECT_FALSE(scramble_digits(uint8_t(h)).empty()) << h;
}

TEST(Scramble, EveryHeaderPairRoundTrips) {
    // The fixed seed gives the same data on each run, so a failing pair can be reproduced.
    std::mt19937 g(5);
    std::vector<uint8_t> data(608);
    for (auto& b : data) b = uint8_t(g());
    std::vector<uint8_t> back;
    for (int h1 = 1; h1 <= 127; ++h1)
        for (int h2 = 1; h2 <= 127; ++h2) {
            auto wire = TSockThread::Scramble(data.data(), data.size(), uint8_t(h1), uint8_t(h2));
            // The largest record of 608 bytes plus the two header bytes. Assertions stop at the
            // first bad pair instead of reporting up to 16129 of them.
            ASSERT_EQ(wire.size(), 610u);
            ASSERT_EQ(wire[0], h1);
            ASSERT_EQ(wire[1], h2);
            ASSERT_TRUE(TSockThread::Unscramble(wire.data(), wire.size(), back));
            ASSERT_EQ(back, data) << h1 << " " << h2;
        }
}

TEST(Scramble, WireBytesAndRefusals) {
    // out[i+2] = in[i] + d1[j] + d2[k] + 0x5B, j cycling through 9 digits and k likewise.
    std::vector<uint8_t> zeros(10, 0);
    // Zero input leaves just the added values on the wire: the first byte is 8 + 9 + 0x5B = 108.
    // Ten bytes are one more than the nine digits, so the last one checks that the cycle starts
    // over.
    auto wire = TSockThread::Scramble(zeros.data(), zeros.size(), 1, 113);
    const char* d1 = "841479848";
    const char* d2 = "971819589";
    for (size_t i = 0; i < zeros.size(); ++i)
        EXPECT_EQ(wire[i + 2], uint8_t((d1[i % 9] - '0') + (d2[i % 9] - '0') + scramble_addend)) << i;

    // Drawn header bytes lie in 1..127.
    for (int i = 0; i < 200; ++i) {
        // Without given header bytes Scramble draws them itself, hence the repeated tries. Zero
        // must not be drawn, as the receiver would refuse it.
        auto w = TSockThread::Scramble(zeros.data(), 1);
        EXPECT_TRUE(w[0] >= 1 && w[0] <= 127 && w[1] >= 1 && w[1] <= 127);
    }

    // Filled beforehand, so the empty result shows that old content is removed. Two bytes are a
    // header with no data and are accepted; one byte is no full header.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_TRUE(TSockThread::Unscramble(wire.data(), 2, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(TSockThread::Unscramble(wire.data(), 1, out));
    // A zero in either place is enough for a refusal.
    for (auto header : {std::array<uint8_t, 2>{0, 5}, std::array<uint8_t, 2>{5, 0}}) {
        std::vector<uint8_t> w = wire;
        w[0] = header[0];
        w[1] = header[1];
        EXPECT_FALSE(TSockThread::Unscramble(w.data(), w.size(), out));
    }
    // Header bytes above 127 come only from a peer, and still unscramble.
    wire = TSockThread::Scramble(zeros.data(), zeros.size(), 200, 255);
    EXPECT_TRUE(TSockThread::Unscramble(wire.data(), wire.size(), out));
    EXPECT_EQ(out, zeros);
}

TEST(Addresses, Helpers) {
    const tipv4address a = make_ipv4_address({platform::make_ipv4(192, 168, 4, 7), 27963});
    // The port stands high byte first: 27963 is 0x6D3B. The address follows in reading order and
    // the rest is zero.
    EXPECT_EQ(a.bytes, (std::array<uint8_t, 16>{2, 0, 0x6D, 0x3B, 192, 168, 4, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(address_is_ipv4(a));
    EXPECT_EQ(address_to_text(a, false), "192.168.4.7");
    EXPECT_EQ(address_to_text(a, true), "192.168.4.7:27963");
    EXPECT_EQ(address_to_text(tipv4address{}, true), "");

    std::string name = "IPX";
    // An address that is not IPv4 leaves the caller's name as it was.
    protocol_name(tipv4address{}, name);
    EXPECT_EQ(name, "IPX");
    protocol_name(a, name);
    EXPECT_EQ(name, "TCP/IP");

    tipv4address b = a;
    EXPECT_TRUE(same_address(a, b));
    // The comparison takes in all 16 bytes, even the last one, which is no part of port or
    // address.
    b.bytes[15] = 1;
    EXPECT_FALSE(same_address(a, b));

    struct Case {
        uint8_t a, b;
        bool is_private;
    };
    // Tests both sides of the limits, such as 172.15 against 172.16 and 172.31 against 172.32.
    // Loopback does not count as private.
    for (const Case& c : {Case{10, 0, true}, Case{10, 255, true}, Case{172, 15, false}, Case{172, 16, true},
                          Case{172, 31, true}, Case{172, 32, false}, Case{192, 168, true}, Case{192, 169, false},
                          Case{11, 0, false}, Case{127, 0, false}})
        EXPECT_EQ(is_private_address(make_ipv4_address({platform::make_ipv4(c.a, c.b, 1, 2), 1})), c.is_private)
            << int(c.a) << "." << int(c.b);

    tipv4address resolved;
    ASSERT_TRUE(resolve_address("127.0.0.1", 27963, resolved));
    EXPECT_EQ(address_to_text(resolved, true), "127.0.0.1:27963");
    tipv4address untouched = a;
    // An empty host fails and must leave the output as it was.
    EXPECT_FALSE(resolve_address("", 1, untouched));
    EXPECT_EQ(untouched, a);
}

}  // namespace
}  // namespace vnta
