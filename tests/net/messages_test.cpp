// The message bodies: golden bytes per type, round trips, and the refusal of every truncated or
// overlong body a peer may send.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/messages.hpp"
#include "platform/error.hpp"

namespace vnta {
namespace {

using Bytes = std::vector<uint8_t>;

// A body of `size` zero bytes with the given bytes placed at their offsets.
struct Patch {
    // Counted from the start of the body, not of the datagram, because body_of drops the header
    // before the comparison.
    size_t offset;
    Bytes bytes;
};
// Bytes that no patch names must be zero, so comparing with the result also checks unused gaps and
// the padding behind short strings. A later patch overwrites an earlier one, and at() throws
// std::out_of_range for a patch that runs past `size` instead of growing the body.
Bytes golden(size_t size, std::initializer_list<Patch> patches) {
    Bytes out(size, 0);
    for (const Patch& p : patches) {
        for (size_t i = 0; i < p.bytes.size(); ++i) out.at(p.offset + i) = p.bytes[i];
    }
    return out;
}
// Gives a length byte and then the characters, with no terminator: "1.5" becomes 3, '1', '.', '5'.
// The rest of a fixed field is left to golden's zeros. The length is narrowed to one byte, so the
// text must stay within 255 characters.
Bytes str(std::string_view text) {
    Bytes b(text.size() + 1);
    b[0] = uint8_t(text.size());
    for (size_t i = 0; i < text.size(); ++i) b[i + 1] = uint8_t(text[i]);
    return b;
}
// Low byte first: 27963 is 0x6D3B and gives 3B 6D 00 00, while -1 gives four FF bytes.
Bytes le32(int32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// write_pos counts the header as well, hence the subtraction. It is the encoder's own position, so
// this works on a record that has not been sealed; a received record is measured with body_length
// instead.
Bytes body_of(const tmultidatagram& r) {
    return Bytes(r.body(), r.body() + (r.write_pos - datagram_header_size));
}

tipv4address addr(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
    return make_ipv4_address({platform::make_ipv4(a, b, c, d), port});
}

// Examples of every body with distinct values in every field.
tserverinfo sample_info() { return {65, 3, 12, "Arena", 0x01020304, 1, 0, "ModX", "1.5", 27963}; }
tstatus sample_status() { return {5, 6, 7, 1, 1, 0, 9}; }
tstatusanswer sample_answer() { return {1, 4, 10, 11, 30, 0x0805, 3, 2, 1, 1}; }
tjoinrequest sample_join() {
    return {65, "Petra", addr(10, 0, 0, 1, 27963), 1, "ModX", 1.5f, 0x11223344, 0, "secret"};
}
tplayerlist sample_list() {
    tplayerlist l;
    l.version = 8;
    l.own_index = 1;
    l.entries.push_back({addr(127, 0, 0, 1, 5000), "Host", 1, 1, 2, 0, 3, 4, 5, 0, 1, 0});
    l.entries.push_back({addr(10, 0, 0, 5, 6000), "Guest", 2, 2, 2, 1, 4, 5, 0, 1, 0, 0});
    return l;
}
tsettings sample_settings() {
    tsettings s;
    s.version = 4;
    s.map_name = "_Multiplayer\\Two";
    s.seed = -5;
    s.locked = 1;
    s.params[0] = 7;
    s.params[29] = 1;
    s.map_team[0] = 2;
    s.map_team[7] = 8;
    s.league = 1;
    return s;
}
ttickbatch sample_batch() { return {100, {{"", 0, 0}, {"ab", 0x10000001, 77}, {"", 0, 0}}}; }
tlobbydata1 sample_data1() {
    tlobbydata1 d;
    d.version = 9;
    d.session_ids[0] = "S0";
    d.user_ids[0] = 42;
    d.session_ids[11] = "last";
    d.user_ids[11] = -1;
    return d;
}
tlobbydata2 sample_data2() {
    tlobbydata2 d;
    d.version = 9;
    d.entries[0].avatar = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    d.entries[0].sex = 1;
    d.entries[11].spectator = 1;
    return d;
}

// The codecs are held as std::function so that messages with different structs share one loop. The
// rows give `type` as a plain number, so a renumbered enumerator in msg shows up as a failure. The
// expected bytes are spelled out by hand because a round trip alone would pass if encoder and
// decoder agreed on the same wrong layout.
struct GoldenRow {
    const char* name;
    uint8_t type;
    std::function<void(tmultidatagram&)> encode;
    Bytes expected;
    std::function<bool(const uint8_t*, size_t)> decode_equal;  // decodes and compares with the sample
};

// Binds a decoder to the value it must produce. The result is false both when the decoder refuses
// the body and when it yields something else, and `got` starts afresh on each call, so nothing is
// left over from an earlier length. Both arguments are captured by copy because the rows outlive
// the calls that build them.
template <class T, class Dec>
std::function<bool(const uint8_t*, size_t)> same_as(T sample, Dec decode) {
    return [sample, decode](const uint8_t* b, size_t n) {
        T got{};
        return decode(b, n, got) && got == sample;
    };
}

std::vector<GoldenRow> golden_rows() {
    std::vector<GoldenRow> rows;
    // The strings sit in fixed fields of one length byte plus the capacity: the name starts at 6
    // and takes 1 + 20, so the next value is at 27; the last string starts at 54 and takes 1 + 10,
    // which puts the port at 65 and the end at 69.
    rows.push_back({"server info", 1, [](auto& r) { encode_server_info(sample_info(), false, r); },
                    golden(69, {{0, le32(65)}, {4, {3, 12}}, {6, str("Arena")}, {27, le32(0x01020304)},
                                {31, {1, 0}}, {33, str("ModX")}, {54, str("1.5")}, {65, le32(27963)}}),
                    same_as(sample_info(), [](auto b, auto n, auto& v) { return decode_server_info(b, n, false, v); })});
    // The probe form leaves out the four port bytes, 65 instead of 69, and its decoder must report
    // the port as -1. Comparing with the unchanged sample would fail on that field.
    tserverinfo probe = sample_info();
    probe.port = -1;
    rows.push_back({"probe answer", 39, [](auto& r) { encode_server_info(sample_info(), true, r); },
                    golden(65, {{0, le32(65)}, {4, {3, 12}}, {6, str("Arena")}, {27, le32(0x01020304)},
                                {31, {1, 0}}, {33, str("ModX")}, {54, str("1.5")}}),
                    same_as(probe, [](auto b, auto n, auto& v) { return decode_server_info(b, n, true, v); })});
    rows.push_back({"status", 2, [](auto& r) { encode_status(sample_status(), r); },
                    golden(19, {{0, le32(5)}, {4, le32(6)}, {8, le32(7)}, {12, {1, 1, 0}}, {15, le32(9)}}),
                    same_as(sample_status(), decode_status)});
    rows.push_back({"status answer", 3, [](auto& r) { encode_status_answer(sample_answer(), r); },
                    golden(29, {{0, {1, 4}}, {2, le32(10)}, {6, le32(11)}, {10, le32(30)}, {14, {5, 8}},
                                {16, le32(3)}, {20, le32(2)}, {24, le32(1)}, {28, {1}}}),
                    same_as(sample_answer(), decode_status_answer)});
    // The address takes 16 bytes from 25 to 40. Inside it the port is in network order, 27963 as
    // 6D 3B, unlike the integers around it, which are low byte first. 1.5f is 0x3FC00000, hence 00
    // 00 C0 3F at 63. The password field ends the body: 75 + 1 + 25 = 101.
    rows.push_back({"join request", 4, [](auto& r) { encode_join_request(sample_join(), r); },
                    golden(101, {{0, le32(65)}, {4, str("Petra")}, {25, {2, 0, 0x6D, 0x3B, 10, 0, 0, 1}},
                                 {41, {1}}, {42, str("ModX")}, {63, {0, 0, 0xC0, 0x3F}}, {67, le32(0x11223344)},
                                 {75, str("secret")}}),
                    same_as(sample_join(), decode_join_request)});
    rows.push_back({"join answer", 5, [](auto& r) { encode_join_answer({6, "ModX"}, r); },
                    golden(22, {{0, {6}}, {1, str("ModX")}}), same_as(tjoinanswer{6, "ModX"}, decode_join_answer)});
    rows.push_back({"names", 7, [](auto& r) { encode_names({"A\rB\r"}, r); }, golden(256, {{0, str("A\rB\r")}}),
                    same_as(tnames{"A\rB\r"}, decode_names)});
    // An entry takes 48 bytes, so the second starts at 6 + 48 = 54. The body has room for 12
    // entries whatever the count at offset 4 says: 6 + 12 * 48 = 582, with the unused ones zero.
    // The id after the name takes two bytes.
    rows.push_back({"player list", 9, [](auto& r) { encode_player_list(sample_list(), r); },
                    golden(582, {{0, le32(8)}, {4, {2, 1}},
                                 {6, {2, 0, 0x13, 0x88, 127, 0, 0, 1}}, {22, str("Host")},
                                 {43, {1, 0, 1, 2, 0, 3, 4, 5, 0, 1, 0}},
                                 {54, {2, 0, 0x17, 0x70, 10, 0, 0, 5}}, {70, str("Guest")},
                                 {91, {2, 0, 2, 2, 1, 4, 5, 0, 1, 0, 0}}}),
                    same_as(sample_list(), decode_player_list)});
    // The first and last elements of the arrays are set to pin both ends: params[29] lands at 147
    // + 29 = 176 and map_team[7] at 178 + 7 = 185, directly before league. Byte 177 lies between
    // the arrays and stays zero.
    rows.push_back({"settings", 11, [](auto& r) { encode_settings(sample_settings(), r); },
                    golden(187, {{0, le32(4)}, {4, str("_Multiplayer\\Two")}, {133, le32(-5)}, {137, le32(1)},
                                 {145, {1}}, {147, {7}}, {176, {1}}, {178, {2}}, {185, {8, 1}}}),
                    same_as(sample_settings(), decode_settings)});
    // This body has no fixed size. After the 6 bytes of count and first tick, an empty entry is a
    // single zero length byte without id or time, and "ab" takes 1 + 2 + 4 + 4 = 11. The zero at
    // offset 6 is the first empty entry, so "ab" starts at 7.
    rows.push_back({"tick batch", 13, [](auto& r) { encode_tick_batch(sample_batch(), r); },
                    golden(6 + 1 + 11 + 1, {{0, {3, 0}}, {2, le32(100)}, {7, str("ab")}, {10, le32(0x10000001)},
                                            {14, le32(77)}}),
                    same_as(sample_batch(), decode_tick_batch)});
    const tmessageframe item{5, {2, 9, 0, "Petra"}};
    rows.push_back({"message item", 15, [item](auto& r) { encode_message_item(item, r); },
                    golden(144, {{0, le32(5)}, {4, {2}}, {8, le32(9)}, {16, str("Petra")}}),
                    same_as(item, decode_message_item)});
    const tphasenotice notice{4, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
    rows.push_back({"phase notice", 16, [notice](auto& r) { encode_phase_notice(notice, r); },
                    golden(13, {{0, {4, 0, 1}}, {12, {1}}}), same_as(notice, decode_phase_notice)});
    const tlobbychange change{3, 7, 1, -1, 0, "xy"};
    rows.push_back({"lobby change", 22, [change](auto& r) { encode_lobby_change(change, r); },
                    golden(20, {{0, {3}}, {1, le32(7)}, {5, le32(1)}, {9, le32(-1)}, {17, str("xy")}}),
                    same_as(change, decode_lobby_change)});
    const tstringmsg string{2, "0\x01hi"};
    rows.push_back({"string", 24, [string](auto& r) { encode_string(string, r); },
                    golden(132, {{0, le32(2)}, {4, str("0\x01hi")}}), same_as(string, decode_string)});
    // The id 0x20000003 is (2 << 28) | 3, the player number in the top four bits and the sequence
    // below. The text is not padded to a field, so the body ends with it at 8 + 1 + 5 = 14.
    const towncommand command{0x20000003, 1234, "M 1 2"};
    rows.push_back({"own command", 25, [command](auto& r) { encode_own_command(command, r); },
                    golden(14, {{0, le32(0x20000003)}, {4, le32(1234)}, {8, str("M 1 2")}}),
                    same_as(command, decode_own_command)});
    rows.push_back({"offer answer", 27, [](auto& r) { encode_offer_answer({10, 2, 3}, r); },
                    golden(12, {{0, le32(10)}, {4, le32(2)}, {8, le32(3)}}),
                    same_as(tofferanswer{10, 2, 3}, decode_offer_answer)});
    rows.push_back({"host offer", 28, [](auto& r) { encode_host_offer({1, 3, 55}, r); },
                    golden(12, {{0, le32(1)}, {4, le32(3)}, {8, le32(55)}}),
                    same_as(thostoffer{1, 3, 55}, decode_host_offer)});
    // The plain integer bodies decode into a scalar instead of a struct, so same_as is not used
    // for them. The expected value is copied into the inner lambda, which outlives this call.
    auto i32_same = [](int32_t v) {
        return [v](const uint8_t* b, size_t n) {
            int32_t got = 0;
            return decode_i32_body(b, n, got) && got == v;
        };
    };
    auto u8_same = [](uint8_t v) {
        return [v](const uint8_t* b, size_t n) {
            uint8_t got = 0;
            return decode_u8_body(b, n, got) && got == v;
        };
    };
    rows.push_back({"tick request", 12, [](auto& r) { encode_i32_body(msg::tick_request, 99, r); },
                    golden(4, {{0, le32(99)}}), i32_same(99)});
    rows.push_back({"message request", 14, [](auto& r) { encode_i32_body(msg::message_request, 3, r); },
                    golden(4, {{0, le32(3)}}), i32_same(3)});
    // This body has a decoder of its own that also checks the range, refusing 12 for example, so
    // i32_same with the plain integer decoder would not exercise it.
    rows.push_back({"host confirmation", 29, [](auto& r) { encode_host_confirm(2, r); }, golden(4, {{0, le32(2)}}),
                    [](const uint8_t* b, size_t n) {
                        int32_t got = 0;
                        return decode_host_confirm(b, n, got) && got == 2;
                    }});
    rows.push_back({"start request", 19, [](auto& r) { encode_u8_body(msg::start_request, 1, r); },
                    golden(1, {{0, {1}}}), u8_same(1)});
    rows.push_back({"drop waited", 20, [](auto& r) { encode_u8_body(msg::drop_waited, 4, r); },
                    golden(1, {{0, {4}}}), u8_same(4)});
    // A negative step travels as its two's complement byte: -3 is 0xFD, and the decoder hands back
    // that byte unchanged.
    rows.push_back({"speed step", 26, [](auto& r) { encode_u8_body(msg::speed_step, uint8_t(-3), r); },
                    golden(1, {{0, {0xFD}}}), u8_same(0xFD)});
    rows.push_back({"pause state", 33, [](auto& r) { encode_u8_body(msg::pause_state, 1, r); },
                    golden(1, {{0, {1}}}), u8_same(1)});
    // An entry takes 37 bytes, a 33-byte string field and a four-byte id. The first starts at 5,
    // not directly behind the version, so the last starts at 5 + 11 * 37 = 412 and the body ends
    // at 449.
    rows.push_back({"lobby data 1", 34, [](auto& r) { encode_lobby_data1(sample_data1(), r); },
                    golden(449, {{0, le32(9)}, {5, str("S0")}, {38, le32(42)}, {4 + 11 * 37 + 1, str("last")},
                                 {4 + 11 * 37 + 34, le32(-1)}}),
                    same_as(sample_data1(), decode_lobby_data1)});
    // Entries of 16 bytes start at 5: 14 avatar bytes, then sex, then spectator. The last
    // spectator byte is at 5 + 11 * 16 + 15 = 196, the final byte of the body.
    rows.push_back({"lobby data 2", 36, [](auto& r) { encode_lobby_data2(sample_data2(), r); },
                    golden(197, {{0, le32(9)}, {5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1}},
                                 {5 + 11 * 16 + 15, {1}}}),
                    same_as(sample_data2(), decode_lobby_data2)});
    return rows;
}

TEST(Messages, GoldenBytesRoundTripsAndTruncations) {
    for (const GoldenRow& row : golden_rows()) {
        SCOPED_TRACE(row.name);
        tmultidatagram record;
        row.encode(record);
        EXPECT_EQ(record.type(), row.type);
        EXPECT_TRUE(is_message_type(row.type));
        const Bytes body = body_of(record);
        EXPECT_EQ(body, row.expected);
        EXPECT_TRUE(row.decode_equal(body.data(), body.size()));
        // After sealing and a receiver's copy the body reads the same.
        ASSERT_TRUE(seal_datagram(record));
        tmultidatagram received;
        ASSERT_TRUE(datagram_from_bytes(record.bytes.data(), record.wire_size(), received));
        EXPECT_EQ(Bytes(received.body(), received.body() + body_length(received)), body);
        // Every shorter body is refused, read from a buffer of exactly that size.
        for (size_t n = 0; n < body.size(); ++n) {
            // The copy is exactly n bytes long, so a read past the given length leaves the
            // allocation, where a memory checker can see it. For n = 0 data() may be null, so a
            // decoder has to test the length before it reads anything.
            const Bytes cut(body.begin(), body.begin() + ptrdiff_t(n));
            EXPECT_FALSE(row.decode_equal(cut.data(), cut.size())) << "length " << n;
        }
    }
}

TEST(Messages, TypesAreTheThirtySixOfTheProtocol) {
    int count = 0;
    // The loop variable is an int because a uint8_t would wrap before reaching 256 and the loop
    // would not end. The count alone would miss one number exchanged for another, hence the
    // unassigned numbers named below it.
    for (int t = 0; t < 256; ++t) count += is_message_type(uint8_t(t)) ? 1 : 0;
    EXPECT_EQ(count, 36);
    for (uint8_t t : {21, 23, 30, 31, 40}) EXPECT_FALSE(is_message_type(t)) << int(t);
}

TEST(Messages, ShortStringsAreCutAndZeroFilled) {
    tmultidatagram r;
    // 26 letters go into a field of 20. The length byte must say 20, the stored length, and the
    // body stays at 1 + 1 + 20 = 22 bytes.
    encode_join_answer({6, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, r);
    const Bytes body = body_of(r);
    EXPECT_EQ(body[1], 20);
    EXPECT_EQ(std::string(body.begin() + 2, body.end()), "ABCDEFGHIJKLMNOPQRST");
    // The upper edge of a [127] field: 4 + 1 + 127 = 132 bytes with no padding left, and no
    // character may be cut.
    encode_string({0, std::string(127, 'x')}, r);
    tstringmsg s;
    ASSERT_TRUE(decode_string(r.body(), 132, s));
    EXPECT_EQ(s.text.size(), 127u);
}

// Length bytes that exceed their fields, counts and indices beyond 12, and tick batches whose count
// or entries do not fit, are refused.
TEST(Messages, OverlongFieldsAndCountsAreRefused) {
    tmultidatagram r;
    encode_join_answer({0, ""}, r);
    Bytes body = body_of(r);
    // The body keeps its 22 bytes, so what is refused here is the length byte against its field
    // and not a short body. The same body with 20 is accepted below, which fixes the edge.
    body[1] = 21;  // a [20] field
    tjoinanswer answer;
    EXPECT_FALSE(decode_join_answer(body.data(), body.size(), answer));
    body[1] = 20;
    EXPECT_TRUE(decode_join_answer(body.data(), body.size(), answer));

    encode_join_request(sample_join(), r);
    body = body_of(r);
    body[75] = 26;  // the password's [25] field
    tjoinrequest join;
    EXPECT_FALSE(decode_join_request(body.data(), body.size(), join));

    encode_player_list(sample_list(), r);
    body = body_of(r);
    tplayerlist list;
    body[4] = 13;
    EXPECT_FALSE(decode_player_list(body.data(), body.size(), list));
    // A count of 12 is the largest allowed. The ten entries that the sample does not fill are zero
    // and still decode. With this count in place, the own index 12 set next is refused for itself.
    body[4] = 12;
    EXPECT_TRUE(decode_player_list(body.data(), body.size(), list));
    body[5] = 12;
    EXPECT_FALSE(decode_player_list(body.data(), body.size(), list));

    ttickbatch batch;
    // The counts are 16 bits and signed: -1 is FF FF and 351 is 5F 01. The 400 zero bytes would be
    // enough for 351 empty entries of one byte each, so the limit on the count is what refuses
    // them.
    for (const int16_t n : {int16_t(-1), int16_t(351)}) {
        Bytes b = golden(6 + 400, {{0, {uint8_t(n), uint8_t(n >> 8)}}});
        EXPECT_FALSE(decode_tick_batch(b.data(), b.size(), batch)) << n;
    }
    // Two entries announced, one present; an entry whose text runs past the body; a text without
    // its id and time.
    for (const Bytes& b : {golden(7, {{0, {2}}}), golden(9, {{0, {1}}, {6, {5, 'a', 'b'}}}),
                           golden(10, {{0, {1}}, {6, {2, 'a', 'b'}}})})
        EXPECT_FALSE(decode_tick_batch(b.data(), b.size(), batch));
    const Bytes empties = golden(6 + 350, {{0, {0x5E, 1}}});  // 350 empty ticks
    ASSERT_TRUE(decode_tick_batch(empties.data(), empties.size(), batch));
    EXPECT_EQ(batch.entries.size(), 350u);

    // Participant indices of 12 or more: a chat item's sender, a host offer's candidate and count,
    // the host a confirmation follows.
    tmessageframe item;
    // Kind 0 comes from golden's zeros, and for it the value at offset 8 is a participant index,
    // so 12 is one too many.
    Bytes mi = golden(144, {{8, le32(12)}});
    EXPECT_FALSE(decode_message_item(mi.data(), mi.size(), item));
    mi[4] = 2;  // a left player's item carries its id, not an index
    EXPECT_TRUE(decode_message_item(mi.data(), mi.size(), item));
    thostoffer offer;
    // The first value is an index and may reach 11, the second is a count and may reach 12, so the
    // values just outside are 12, -1 and 13.
    for (const Bytes& b : {golden(12, {{0, le32(12)}}), golden(12, {{0, le32(-1)}}), golden(12, {{4, le32(13)}})})
        EXPECT_FALSE(decode_host_offer(b.data(), b.size(), offer));
    int32_t host_index = 0;
    const Bytes confirm = le32(12);
    EXPECT_FALSE(decode_host_confirm(confirm.data(), confirm.size(), host_index));

    tlobbychange change;
    Bytes lc = golden(20, {{17, {3, 'a', 'b'}}});  // a text of 3, 2 present
    EXPECT_FALSE(decode_lobby_change(lc.data(), lc.size(), change));
    towncommand cmd;
    Bytes oc = golden(10, {{8, {2, 'a'}}});
    EXPECT_FALSE(decode_own_command(oc.data(), oc.size(), cmd));
}

TEST(Messages, TickBatchEncoderKeepsTo350Bytes) {
    ttickbatch batch;
    // An entry of 166 characters takes 1 + 166 + 4 + 4 = 175 bytes. The limit of 350 covers the
    // entries without the 6 bytes of count and first tick, which gives the 356 below.
    batch.entries.assign(2, {std::string(166, 'c'), 1, 2});  // 2 x 175 = 350
    tmultidatagram r;
    encode_tick_batch(batch, r);
    EXPECT_EQ(r.write_pos - datagram_header_size, 356u);
    // An empty entry still costs its length byte, so 351 bytes would be needed. The encoder throws
    // and does not drop the entry.
    batch.entries.push_back({});
    EXPECT_THROW(encode_tick_batch(batch, r), Exception);
}

}  // namespace
}  // namespace vnta
