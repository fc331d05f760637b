/*
 * Packs message structs into datagram bodies and unpacks them again at hand-written byte offsets.
 * An encoder constructs a BodyWriter, which prepares the caller's record, and then stores its
 * fields; a decoder wraps the received bytes in a BodyReader, tests the length with holds() and
 * only then reads. Neither helper checks single offsets, so the size passed to the constructor or
 * to holds() has to cover the accesses that follow. Each layout is spelled out in both the encoder
 * and its decoder, so the two and the size constant must change together. No state is kept between
 * calls.
 */
#include "net/messages.hpp"

#include <algorithm>
#include <cstring>

#include "base/byte_order.hpp"
#include "net/session_containers.hpp"
#include "platform/error.hpp"

namespace vnta {

namespace {

// Writes a body at fixed offsets into a cleared record.
class BodyWriter {
public:
    // Must run before any field is stored, because clearing afterwards would wipe the body. The
    // size check comes after the clearing, so when it throws, the record has already lost its
    // former contents.
    BodyWriter(tmultidatagram& out, msg type, size_t size) : out_(out) {
        clear_datagram(out);
        out.set_type(uint8_t(type));
        if (size > datagram_max_body) throw Exception("Assertion failure: message body over 600 bytes");
        // The write position is fixed here from the declared size and not advanced by the setters.
        // Fields may therefore be written in any order, and skipped bytes still go out, as zeros.
        out.write_pos = datagram_header_size + size;
    }
    // Offsets count from the first body byte, not from the start of the record. The pointer is not
    // checked against the declared size.
    uint8_t* at(size_t offset) { return out_.body() + offset; }
    void u8(size_t offset, uint8_t v) { *at(offset) = v; }
    void i16(size_t offset, int16_t v) { store_u16le(at(offset), uint16_t(v)); }
    void u16(size_t offset, uint16_t v) { store_u16le(at(offset), v); }
    void i32(size_t offset, int32_t v) { store_u32le(at(offset), uint32_t(v)); }
    void f32(size_t offset, float v) {
        uint32_t bits;
        // Copies the bit pattern rather than converting the number, so the reader's f32 gets back
        // the same float.
        std::memcpy(&bits, &v, 4);
        store_u32le(at(offset), bits);
    }
    // Length byte, the text cut to the field, zeros behind (the record is cleared).
    void fixed_string(size_t offset, const std::string& text, size_t field) {
        // Text longer than the field is cut silently: 25 characters in a field of 20 give length
        // byte 20 and the first 20 characters. The field must not exceed 255, or the length would
        // not fit its byte.
        const size_t n = std::min(text.size(), field);
        u8(offset, uint8_t(n));
        if (n) std::memcpy(at(offset + 1), text.data(), n);
    }
    void address(size_t offset, const tipv4address& a) { std::memcpy(at(offset), a.bytes.data(), a.bytes.size()); }

private:
    // Borrowed from the caller; the record must outlive the writer.
    tmultidatagram& out_;
};

// Reads fixed offsets of a body already known to hold `size` bytes.
class BodyReader {
public:
    BodyReader(const uint8_t* body, size_t length) : body_(body), length_(length) {}
    // Has to succeed before any getter is called, since the getters index the bytes directly. A
    // null body is refused even for size 0, and a longer body than asked for is accepted.
    bool holds(size_t size) const { return body_ != nullptr && length_ >= size; }
    uint8_t u8(size_t offset) const { return body_[offset]; }
    int16_t i16(size_t offset) const { return load_i16le(body_ + offset); }
    uint16_t u16(size_t offset) const { return load_u16le(body_ + offset); }
    int32_t i32(size_t offset) const { return load_i32le(body_ + offset); }
    float f32(size_t offset) const {
        const uint32_t bits = load_u32le(body_ + offset);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // False when the length byte exceeds the field.
    bool fixed_string(size_t offset, size_t field, std::string& text) const {
        // Compares the length byte with the field width only, not with the body's end; the
        // caller's holds() must already cover offset + 1 + field. Bytes behind the first n are
        // ignored, whatever they contain.
        const size_t n = body_[offset];
        if (n > field) return false;
        text.assign(reinterpret_cast<const char*>(body_ + offset + 1), n);
        return true;
    }
    tipv4address address(size_t offset) const {
        tipv4address a;
        std::memcpy(a.bytes.data(), body_ + offset, a.bytes.size());
        return a;
    }

private:
    // Points into the caller's buffer and is not owned; the strings and addresses handed out are
    // copies.
    const uint8_t* body_;
    size_t length_;
};

// Shortens text before a variable-size body is measured, so that the declared size and the stored
// characters agree. Text that already fits comes back whole.
std::string cut(const std::string& text, size_t n) { return text.substr(0, std::min(text.size(), n)); }

}  // namespace

bool is_message_type(uint8_t type) {
    // The gaps are numbers without a msg enumerator. A type added to or removed from the enum has
    // to be changed here as well.
    return type <= 39 && type != 21 && type != 23 && type != 30 && type != 31;
}

// An empty text costs just its length byte. Otherwise the length byte, the text, and 4 bytes each
// for id and time are needed: "abc" takes 1 + 3 + 8 = 12. Encoder and decoder both rely on this
// sum.
size_t tick_entry_size(size_t text_length) { return text_length == 0 ? 1 : text_length + 9; }

// The constructor does all the work: with size 0 the write position stands right behind the
// header.
void encode_empty(msg type, tmultidatagram& out) { BodyWriter w(out, type, 0); }

// ---- server info -------------------------------------------------------------------------------

void encode_server_info(const tserverinfo& v, bool probe_answer, tmultidatagram& out) {
    // Both types share the layout up to offset 65; only the type number and the size differ.
    BodyWriter w(out, probe_answer ? msg::probe_answer : msg::server_info,
                 probe_answer ? probe_answer_size : server_info_size);
    w.i32(0, v.protocol);
    w.u8(4, v.players);
    w.u8(5, v.most_players);
    // A short string takes one byte more than its field, so the name fills offsets 6 to 26 and the
    // seed follows at 27.
    w.fixed_string(6, v.name, server_name_field);
    w.i32(27, v.seed);
    w.u8(31, v.has_password);
    w.u8(32, v.dedicated);
    w.fixed_string(33, v.mod_name, mod_name_field);
    w.fixed_string(54, v.mod_version, mod_version_field);
    // In a probe answer offset 65 is already the end of the body, so storing the port there would
    // write past the declared size.
    if (!probe_answer) w.i32(65, v.port);
}

bool decode_server_info(const uint8_t* body, size_t length, bool probe_answer, tserverinfo& v) {
    BodyReader r(body, length);
    // The flag must match the type of the received record, because it selects the required size
    // and whether a port is read.
    if (!r.holds(probe_answer ? probe_answer_size : server_info_size)) return false;
    v.protocol = r.i32(0);
    v.players = r.u8(4);
    v.most_players = r.u8(5);
    v.seed = r.i32(27);
    v.has_password = r.u8(31);
    v.dedicated = r.u8(32);
    // Sets -1 explicitly, so a port left in a reused struct does not survive a probe answer.
    v.port = probe_answer ? -1 : r.i32(65);
    // The strings are checked last, after the numbers have been stored, so v may be partly filled
    // when this returns false.
    return r.fixed_string(6, server_name_field, v.name) && r.fixed_string(33, mod_name_field, v.mod_name) &&
           r.fixed_string(54, mod_version_field, v.mod_version);
}

// ---- status and its answer ---------------------------------------------------------------------

void encode_status(const tstatus& v, tmultidatagram& out) {
    BodyWriter w(out, msg::status, status_size);
    w.i32(0, v.players_version);
    w.i32(4, v.settings_version);
    w.i32(8, v.shown_version);
    w.u8(12, v.loaded);
    w.u8(13, v.team_chosen);
    w.u8(14, v.host_lost);
    w.i32(15, v.commands_held);
}

bool decode_status(const uint8_t* body, size_t length, tstatus& v) {
    BodyReader r(body, length);
    if (!r.holds(status_size)) return false;
    v.players_version = r.i32(0);
    v.settings_version = r.i32(4);
    v.shown_version = r.i32(8);
    v.loaded = r.u8(12);
    v.team_chosen = r.u8(13);
    v.host_lost = r.u8(14);
    v.commands_held = r.i32(15);
    return true;
}

void encode_status_answer(const tstatusanswer& v, tmultidatagram& out) {
    BodyWriter w(out, msg::status_answer, status_answer_size);
    w.u8(0, v.code);
    // The early return leaves the remaining bytes as the constructor cleared them, whatever v
    // holds. The body keeps its full 29 bytes, so the decoder needs no special case for code 0.
    if (v.code == 0) return;  // all other fields 0
    w.u8(1, v.state);
    w.i32(2, v.players_version);
    w.i32(6, v.settings_version);
    w.i32(10, v.tick_ms);
    w.u16(14, v.active_mask);
    w.i32(16, v.lobby_sequence);
    w.i32(20, v.message_count);
    w.i32(24, v.strings_taken);
    w.u8(28, v.paused);
}

bool decode_status_answer(const uint8_t* body, size_t length, tstatusanswer& v) {
    BodyReader r(body, length);
    if (!r.holds(status_answer_size)) return false;
    v.code = r.u8(0);
    v.state = r.u8(1);
    v.players_version = r.i32(2);
    v.settings_version = r.i32(6);
    v.tick_ms = r.i32(10);
    v.active_mask = r.u16(14);
    v.lobby_sequence = r.i32(16);
    v.message_count = r.i32(20);
    v.strings_taken = r.i32(24);
    v.paused = r.u8(28);
    return true;
}

// ---- join ----------------------------------------------------------------------------------------

void encode_join_request(const tjoinrequest& v, tmultidatagram& out) {
    BodyWriter w(out, msg::join_request, join_request_size);
    w.i32(0, v.protocol);
    w.fixed_string(4, v.name, player_name_field);
    // The address has offsets 25 to 40 to itself; the byte at 41 follows directly.
    w.address(25, v.host_address);
    w.u8(41, v.own_player);
    w.fixed_string(42, v.mod_name, mod_name_field);
    w.f32(63, v.mod_version);
    w.i32(67, v.mod_crc);
    w.i32(71, v.build);
    // The last field: 1 length byte and 25 characters from offset 75 end at 101, which is
    // join_request_size.
    w.fixed_string(75, v.password, password_field);
}

bool decode_join_request(const uint8_t* body, size_t length, tjoinrequest& v) {
    BodyReader r(body, length);
    if (!r.holds(join_request_size)) return false;
    v.protocol = r.i32(0);
    v.host_address = r.address(25);
    v.own_player = r.u8(41);
    v.mod_version = r.f32(63);
    v.mod_crc = r.i32(67);
    v.build = r.i32(71);
    return r.fixed_string(4, player_name_field, v.name) && r.fixed_string(42, mod_name_field, v.mod_name) &&
           r.fixed_string(75, password_field, v.password);
}

void encode_join_answer(const tjoinanswer& v, tmultidatagram& out) {
    BodyWriter w(out, msg::join_answer, join_answer_size);
    w.u8(0, v.code);
    w.fixed_string(1, v.mod_name, mod_name_field);
}

bool decode_join_answer(const uint8_t* body, size_t length, tjoinanswer& v) {
    BodyReader r(body, length);
    if (!r.holds(join_answer_size)) return false;
    v.code = r.u8(0);
    return r.fixed_string(1, mod_name_field, v.mod_name);
}

void encode_names(const tnames& v, tmultidatagram& out) {
    BodyWriter w(out, msg::names, names_size);
    w.fixed_string(0, v.text, names_field);
}

bool decode_names(const uint8_t* body, size_t length, tnames& v) {
    BodyReader r(body, length);
    // The size test must stand first, since && then keeps fixed_string from reading a body that is
    // too short.
    return r.holds(names_size) && r.fixed_string(0, names_field, v.text);
}

// ---- player list and settings --------------------------------------------------------------------

void encode_player_list(const tplayerlist& v, tmultidatagram& out) {
    // Checked before the writer exists, so a refused list leaves the record untouched. A
    // thirteenth entry would start at 6 + 12 * 48 = 582, the end of the body.
    if (v.entries.size() > size_t(max_participants))
        throw Exception("Assertion failure: player list of more than 12 participants");
    // The size is the same for any number of participants; the count at offset 4 tells how many
    // slots are in use.
    BodyWriter w(out, msg::player_list, player_list_size);
    w.i32(0, v.version);
    w.u8(4, uint8_t(v.entries.size()));
    w.u8(5, v.own_index);
    for (size_t i = 0; i < v.entries.size(); ++i) {
        const tplayerentry& e = v.entries[i];
        // Entry 1 starts at 54, and entry 11 at 534 and ends at 582. Within an entry the name
        // takes 21 bytes from 16, which puts the id at 37.
        const size_t o = 6 + i * player_entry_size;
        w.address(o, e.address);
        w.fixed_string(o + 16, e.name, player_name_field);
        w.i16(o + 37, e.id);
        w.u8(o + 39, e.nation);
        w.u8(o + 40, e.team);
        w.u8(o + 41, e.side);
        w.u8(o + 42, e.position);
        w.u8(o + 43, e.colour);
        w.u8(o + 44, e.extra);
        w.u8(o + 45, e.closed_side);
        w.u8(o + 46, e.ready);
        w.u8(o + 47, e.computer);
    }
}

bool decode_player_list(const uint8_t* body, size_t length, tplayerlist& v) {
    BodyReader r(body, length);
    if (!r.holds(player_list_size)) return false;
    const uint8_t count = r.u8(4);
    v.version = r.i32(0);
    v.own_index = r.u8(5);
    // Bounds the count before it sizes the vector and drives the reads below. own_index is held
    // against the 12 slots, not against count, so it may name an unused slot. An empty list
    // passes.
    if (count > max_participants || v.own_index >= max_participants) return false;
    // Replaces old entries with default ones, so a reused struct keeps nothing from an earlier
    // list.
    v.entries.assign(count, {});
    for (size_t i = 0; i < count; ++i) {
        tplayerentry& e = v.entries[i];
        const size_t o = 6 + i * player_entry_size;
        e.address = r.address(o);
        if (!r.fixed_string(o + 16, player_name_field, e.name)) return false;
        e.id = r.i16(o + 37);
        e.nation = r.u8(o + 39);
        e.team = r.u8(o + 40);
        e.side = r.u8(o + 41);
        e.position = r.u8(o + 42);
        e.colour = r.u8(o + 43);
        e.extra = r.u8(o + 44);
        e.closed_side = r.u8(o + 45);
        e.ready = r.u8(o + 46);
        e.computer = r.u8(o + 47);
    }
    return true;
}

void encode_settings(const tsettings& v, tmultidatagram& out) {
    BodyWriter w(out, msg::settings, settings_size);
    w.i32(0, v.version);
    w.fixed_string(4, v.map_name, map_name_field);
    w.i32(133, v.seed);
    w.i32(137, v.reserved1);
    w.i32(141, v.reserved2);
    w.u8(145, v.locked);
    // Offsets 146 and 177, on either side of the 30 parameter bytes, are not written and go out as
    // zeros. The decoder skips them too.
    std::memcpy(w.at(147), v.params.data(), map_param_count);
    std::memcpy(w.at(178), v.map_team.data(), 8);
    w.u8(186, v.league);
}

bool decode_settings(const uint8_t* body, size_t length, tsettings& v) {
    BodyReader r(body, length);
    if (!r.holds(settings_size)) return false;
    v.version = r.i32(0);
    v.seed = r.i32(133);
    v.reserved1 = r.i32(137);
    v.reserved2 = r.i32(141);
    v.locked = r.u8(145);
    // Copies straight from the body; the holds() test above covers these ranges, which end at 177
    // and 186.
    std::memcpy(v.params.data(), body + 147, map_param_count);
    std::memcpy(v.map_team.data(), body + 178, 8);
    v.league = r.u8(186);
    return r.fixed_string(4, map_name_field, v.map_name);
}

// ---- ticks -----------------------------------------------------------------------------------------

void encode_tick_batch(const ttickbatch& v, tmultidatagram& out) {
    // First pass: measures and checks the entries, because the writer needs the final size at
    // construction. A failed check throws before the record is changed.
    size_t size = 0;
    for (const ttickentry& e : v.entries) {
        // The length has to fit the single length byte; a longer text would be announced with a
        // wrapped length and the entries behind it misread.
        if (e.text.size() > tick_text_max) throw Exception("Assertion failure: tick text over 255 characters");
        size += tick_entry_size(e.text.size());
    }
    if (size > tick_batch_max) throw Exception("Assertion failure: tick batch over 350 bytes of entries");
    BodyWriter w(out, msg::tick_batch, tick_batch_header_size + size);
    // The cast cannot overflow: an entry takes at least 1 byte, so 350 bytes hold at most 350
    // entries.
    w.i16(0, int16_t(v.entries.size()));
    w.i32(2, v.first_tick);
    // Second pass, advancing by the same amounts as tick_entry_size. The entries "" and "abc" go
    // to offsets 6 and 7, with the id at 11 and the time at 15, and end at 19 = 6 + 13.
    size_t o = tick_batch_header_size;
    for (const ttickentry& e : v.entries) {
        w.u8(o, uint8_t(e.text.size()));
        if (!e.text.empty()) {
            std::memcpy(w.at(o + 1), e.text.data(), e.text.size());
            o += 1 + e.text.size();
            w.i32(o, e.id);
            w.i32(o + 4, e.time);
            o += 8;
        } else {
            // The id and time of an entry with empty text are not sent; the decoder gives them
            // back as 0.
            o += 1;
        }
    }
}

bool decode_tick_batch(const uint8_t* body, size_t length, ttickbatch& v) {
    BodyReader r(body, length);
    if (!r.holds(tick_batch_header_size)) return false;
    const int16_t n = r.i16(0);
    // The sign is tested before the cast to size_t. The upper limit keeps a short body from
    // demanding a large allocation, and 350 is reached only when all entries are empty.
    if (n < 0 || size_t(n) > tick_batch_max) return false;
    v.first_tick = r.i32(2);
    v.entries.assign(size_t(n), {});
    size_t o = tick_batch_header_size;
    for (ttickentry& e : v.entries) {
        // Must precede the subtraction below: with o past length the unsigned difference would
        // wrap to a huge value and pass.
        if (o >= length) return false;
        const size_t text = body[o];
        // Covers the length byte, the text and, for a non-empty text, the id and time, so the
        // reads below stay inside the body. Bytes left over after the last entry are ignored.
        if (length - o < tick_entry_size(text)) return false;
        e.text.assign(reinterpret_cast<const char*>(body + o + 1), text);
        o += 1 + text;
        if (text) {
            e.id = r.i32(o);
            e.time = r.i32(o + 4);
            o += 8;
        }
    }
    return true;
}

// ---- message items and notices -------------------------------------------------------------------

void encode_message_item(const tmessageframe& v, tmultidatagram& out) {
    BodyWriter w(out, msg::message_item, message_item_size);
    w.i32(0, v.index);
    w.u8(4, v.item.kind);
    // Offsets 5 to 7 stay zero, which places the value at 8.
    w.i32(8, v.item.value);
    w.i32(12, v.item.value2);
    w.fixed_string(16, v.item.text, message_text_field);
}

bool decode_message_item(const uint8_t* body, size_t length, tmessageframe& v) {
    BodyReader r(body, length);
    if (!r.holds(message_item_size)) return false;
    v.index = r.i32(0);
    v.item.kind = r.u8(4);
    v.item.value = r.i32(8);
    v.item.value2 = r.i32(12);
    // For kind 0 the value is a participant index, so anything outside 0..11 is refused here.
    // Other kinds pass with any value.
    if (v.item.kind == 0 && (v.item.value < 0 || v.item.value >= max_participants)) return false;
    return r.fixed_string(16, message_text_field, v.item.text);
}

void encode_phase_notice(const tphasenotice& v, tmultidatagram& out) {
    BodyWriter w(out, msg::phase_notice, phase_notice_size);
    w.u8(0, v.kind);
    std::memcpy(w.at(1), v.flags.data(), v.flags.size());
}

bool decode_phase_notice(const uint8_t* body, size_t length, tphasenotice& v) {
    BodyReader r(body, length);
    if (!r.holds(phase_notice_size)) return false;
    v.kind = r.u8(0);
    std::memcpy(v.flags.data(), body + 1, v.flags.size());
    return true;
}

// ---- lobby change, strings, commands ---------------------------------------------------------------

void encode_lobby_change(const tlobbychange& v, tmultidatagram& out) {
    // Cut first, because the body size depends on the text actually sent: 300 characters become
    // 255 and the body 18 + 255 = 273 bytes. The 18 already includes the length byte at 17.
    const std::string text = cut(v.text, 255);
    BodyWriter w(out, msg::lobby_change, lobby_change_size + text.size());
    w.u8(0, v.kind);
    w.i32(1, v.sequence);
    w.i32(5, v.a);
    w.i32(9, v.b);
    w.i32(13, v.c);
    w.fixed_string(17, text, 255);
}

bool decode_lobby_change(const uint8_t* body, size_t length, tlobbychange& v) {
    BodyReader r(body, length);
    if (!r.holds(lobby_change_size)) return false;
    const size_t n = r.u8(17);
    // Second length test: the first only guarantees the fixed part with the length byte, this one
    // the n characters announced by it.
    if (!r.holds(lobby_change_size + n)) return false;
    v.kind = r.u8(0);
    v.sequence = r.i32(1);
    v.a = r.i32(5);
    v.b = r.i32(9);
    v.c = r.i32(13);
    v.text.assign(reinterpret_cast<const char*>(body + 18), n);
    return true;
}

void encode_string(const tstringmsg& v, tmultidatagram& out) {
    BodyWriter w(out, msg::string, string_size);
    w.i32(0, v.index);
    w.fixed_string(4, v.text, string_text_field);
}

bool decode_string(const uint8_t* body, size_t length, tstringmsg& v) {
    BodyReader r(body, length);
    if (!r.holds(string_size)) return false;
    v.index = r.i32(0);
    return r.fixed_string(4, string_text_field, v.text);
}

void encode_own_command(const towncommand& v, tmultidatagram& out) {
    // Same scheme as the lobby change: the text is cut before it is measured, and the 9 fixed
    // bytes include the length byte at 8.
    const std::string text = cut(v.text, tick_text_max);
    BodyWriter w(out, msg::own_command, own_command_size + text.size());
    w.i32(0, v.id);
    w.i32(4, v.time);
    w.fixed_string(8, text, tick_text_max);
}

bool decode_own_command(const uint8_t* body, size_t length, towncommand& v) {
    BodyReader r(body, length);
    if (!r.holds(own_command_size)) return false;
    const size_t n = r.u8(8);
    // Needed before the text is copied: a 9-byte body whose length byte says 5 is refused, since
    // 14 bytes are required.
    if (!r.holds(own_command_size + n)) return false;
    v.id = r.i32(0);
    v.time = r.i32(4);
    v.text.assign(reinterpret_cast<const char*>(body + 9), n);
    return true;
}

// ---- host change ---------------------------------------------------------------------------------

void encode_offer_answer(const tofferanswer& v, tmultidatagram& out) {
    BodyWriter w(out, msg::offer_answer, offer_answer_size);
    w.i32(0, v.last_tick);
    w.i32(4, v.strings_confirmed);
    w.i32(8, v.items_held);
}

bool decode_offer_answer(const uint8_t* body, size_t length, tofferanswer& v) {
    BodyReader r(body, length);
    if (!r.holds(offer_answer_size)) return false;
    v.last_tick = r.i32(0);
    v.strings_confirmed = r.i32(4);
    v.items_held = r.i32(8);
    return true;
}

void encode_host_offer(const thostoffer& v, tmultidatagram& out) {
    BodyWriter w(out, msg::host_offer, host_offer_size);
    w.i32(0, v.candidate_index);
    w.i32(4, v.answered);
    w.i32(8, v.next_tick);
}

bool decode_host_offer(const uint8_t* body, size_t length, thostoffer& v) {
    BodyReader r(body, length);
    if (!r.holds(host_offer_size)) return false;
    v.candidate_index = r.i32(0);
    v.answered = r.i32(4);
    v.next_tick = r.i32(8);
    // The candidate is an index and stops at 11, while answered is a count and may be 12.
    return v.candidate_index >= 0 && v.candidate_index < max_participants && v.answered >= 0 &&
           v.answered <= max_participants;
}

void encode_host_confirm(int32_t host_index, tmultidatagram& out) {
    BodyWriter w(out, msg::host_confirm, host_confirm_size);
    w.i32(0, host_index);
}

bool decode_host_confirm(const uint8_t* body, size_t length, int32_t& host_index) {
    BodyReader r(body, length);
    if (!r.holds(host_confirm_size)) return false;
    host_index = r.i32(0);
    // The result is stored before the range test, so the caller's variable may hold a refused
    // index when this returns false.
    return host_index >= 0 && host_index < max_participants;
}

// ---- small bodies ----------------------------------------------------------------------------------

void encode_i32_body(msg type, int32_t value, tmultidatagram& out) {
    // The type is taken as given; the caller must pick one whose body is a single 4-byte number.
    BodyWriter w(out, type, 4);
    w.i32(0, value);
}

bool decode_i32_body(const uint8_t* body, size_t length, int32_t& value) {
    BodyReader r(body, length);
    if (!r.holds(4)) return false;
    value = r.i32(0);
    return true;
}

// Signed values travel as their raw byte: a step of -1 is passed as 255, and the receiver has to
// convert it back.
void encode_u8_body(msg type, uint8_t value, tmultidatagram& out) {
    BodyWriter w(out, type, 1);
    w.u8(0, value);
}

bool decode_u8_body(const uint8_t* body, size_t length, uint8_t& value) {
    BodyReader r(body, length);
    if (!r.holds(1)) return false;
    value = r.u8(0);
    return true;
}

// ---- lobby data ------------------------------------------------------------------------------------

void encode_lobby_data1(const tlobbydata1& v, tmultidatagram& out) {
    BodyWriter w(out, msg::lobby_data1, lobby_data1_size);
    w.i32(0, v.version);
    for (size_t i = 0; i < 12; ++i) {
        // Entries advance by 37 bytes, yet the user id covers entry bytes 34 to 37, so its last
        // byte falls on byte 0 of the next entry. That is why the string starts at o + 1, and why
        // the body has one byte extra: the last id, at 445, ends at 449.
        const size_t o = 4 + i * lobby_entry1_size;
        w.fixed_string(o + 1, v.session_ids[i], league_session_field);
        w.i32(o + 34, v.user_ids[i]);
    }
}

bool decode_lobby_data1(const uint8_t* body, size_t length, tlobbydata1& v) {
    BodyReader r(body, length);
    if (!r.holds(lobby_data1_size)) return false;
    v.version = r.i32(0);
    for (size_t i = 0; i < 12; ++i) {
        const size_t o = 4 + i * lobby_entry1_size;
        // A single bad length refuses the whole body, although earlier slots have already been
        // overwritten.
        if (!r.fixed_string(o + 1, league_session_field, v.session_ids[i])) return false;
        v.user_ids[i] = r.i32(o + 34);
    }
    return true;
}

void encode_lobby_data2(const tlobbydata2& v, tmultidatagram& out) {
    BodyWriter w(out, msg::lobby_data2, lobby_data2_size);
    w.i32(0, v.version);
    for (size_t i = 0; i < 12; ++i) {
        // Entries start at 5, leaving offset 4 as an unused zero byte. Each takes 14 avatar bytes
        // plus two single bytes, so slot 11 starts at 181 and ends at 197.
        const size_t o = 5 + i * lobby_entry2_size;
        std::memcpy(w.at(o), v.entries[i].avatar.data(), avatar_size);
        w.u8(o + 14, v.entries[i].sex);
        w.u8(o + 15, v.entries[i].spectator);
    }
}

bool decode_lobby_data2(const uint8_t* body, size_t length, tlobbydata2& v) {
    BodyReader r(body, length);
    if (!r.holds(lobby_data2_size)) return false;
    v.version = r.i32(0);
    for (size_t i = 0; i < 12; ++i) {
        const size_t o = 5 + i * lobby_entry2_size;
        // The avatar bytes are copied as they come, without a check of their contents.
        std::memcpy(v.entries[i].avatar.data(), body + o, avatar_size);
        v.entries[i].sex = r.u8(o + 14);
        v.entries[i].spectator = r.u8(o + 15);
    }
    return true;
}

}  // namespace vnta
