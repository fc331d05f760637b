#pragma once
// The bodies of the multiplayer messages between the game clients and the host: one struct and
// one encode/decode pair per body, at fixed offsets, little-endian (offsets count from the first
// body byte, record offset 8).
//
// Short strings: a length byte, then the field's n character bytes: the text cut to n, zeros
// behind it. Variable short strings (lobby change, own command, tick entries) carry only the
// length byte and the characters.
//
// Every body comes from a peer. A decoder reads only inside the body it is given and refuses
// (returns false, leaving its result unspecified) a body shorter than its type's size, a length
// byte larger than its field, a participant count above 12 or a participant index of 12 or more,
// and a tick batch whose count is negative or above 350 or whose entries run past the body. A
// receiver drops a refused body. An encoder clears the record, sets its type and its write
// position behind the body; the socket thread seals it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/datagram.hpp"
#include "net/sock_thread.hpp"

namespace vnta {

inline constexpr int32_t protocol_number = 65;
inline constexpr int32_t max_participants = 12;
// Bytes of tick entries one batch carries at most.
inline constexpr size_t tick_batch_max = 350;
// default_game_port (27963) is the socket thread's.

enum class msg : uint8_t {
    search = 0,
    server_info = 1,
    status = 2,
    status_answer = 3,
    join_request = 4,
    join_answer = 5,
    query = 6,
    names = 7,
    player_list_request = 8,
    player_list = 9,
    settings_request = 10,
    settings = 11,
    tick_request = 12,
    tick_batch = 13,
    message_request = 14,
    message_item = 15,
    phase_notice = 16,
    host_closing = 17,
    leave = 18,
    start_request = 19,
    drop_waited = 20,
    lobby_change = 22,
    string = 24,
    own_command = 25,
    speed_step = 26,
    offer_answer = 27,
    host_offer = 28,
    host_confirm = 29,
    host_lost = 32,
    pause_state = 33,
    lobby_data1 = 34,
    lobby_data1_request = 35,
    lobby_data2 = 36,
    lobby_data2_request = 37,
    probe = 38,
    probe_answer = 39,
};

// True for the 36 types of the protocol (0..39 without 21, 23, 30 and 31).
bool is_message_type(uint8_t type);

// Body sizes (the least a decoder takes; variable bodies add their text).
inline constexpr size_t server_info_size = 69;
inline constexpr size_t probe_answer_size = 65;
inline constexpr size_t status_size = 19;
inline constexpr size_t status_answer_size = 29;
inline constexpr size_t join_request_size = 101;
inline constexpr size_t join_answer_size = 22;
inline constexpr size_t names_size = 256;
inline constexpr size_t player_entry_size = 48;
inline constexpr size_t player_list_size = 6 + 12 * player_entry_size;  // 582
inline constexpr size_t settings_size = 187;
inline constexpr size_t tick_batch_header_size = 6;
inline constexpr size_t message_item_size = 144;
inline constexpr size_t phase_notice_size = 13;
inline constexpr size_t lobby_change_size = 18;
inline constexpr size_t string_size = 132;
inline constexpr size_t own_command_size = 9;
inline constexpr size_t offer_answer_size = 12;
inline constexpr size_t host_offer_size = 12;
inline constexpr size_t host_confirm_size = 4;
inline constexpr size_t tick_request_size = 4;
inline constexpr size_t message_request_size = 4;
inline constexpr size_t start_request_size = 1;
inline constexpr size_t drop_waited_size = 1;
inline constexpr size_t speed_step_size = 1;
inline constexpr size_t pause_state_size = 1;
inline constexpr size_t lobby_entry1_size = 37;
inline constexpr size_t lobby_data1_size = 4 + 12 * lobby_entry1_size + 1;  // 449
inline constexpr size_t lobby_entry2_size = 16;
inline constexpr size_t lobby_data2_size = 5 + 12 * lobby_entry2_size;  // 197

// Field widths of the short strings.
inline constexpr size_t server_name_field = 20;
inline constexpr size_t player_name_field = 20;
inline constexpr size_t mod_name_field = 20;
inline constexpr size_t mod_version_field = 10;
inline constexpr size_t password_field = 25;
inline constexpr size_t names_field = 255;
inline constexpr size_t map_name_field = 128;
inline constexpr size_t message_text_field = 127;
inline constexpr size_t string_text_field = 127;
inline constexpr size_t league_session_field = 32;
inline constexpr size_t map_param_count = 30;
inline constexpr size_t avatar_size = 14;
// Entry bytes a tick record's text needs in a batch: 1 when empty, else length + 9.
size_t tick_entry_size(size_t text_length);

// Types 1 and 39 (the probe answer leaves out the port).
struct tserverinfo {
    int32_t protocol = protocol_number;
    uint8_t players = 0;
    uint8_t most_players = 0;
    std::string name;
    int32_t seed = 0;
    uint8_t has_password = 0;
    uint8_t dedicated = 0;
    std::string mod_name;
    std::string mod_version;
    int32_t port = -1;  // type 1 only
    bool operator==(const tserverinfo&) const = default;
};
void encode_server_info(const tserverinfo& v, bool probe_answer, tmultidatagram& out);
bool decode_server_info(const uint8_t* body, size_t length, bool probe_answer, tserverinfo& v);

// Type 2.
struct tstatus {
    int32_t players_version = 0;
    int32_t settings_version = 0;
    int32_t shown_version = 0;
    uint8_t loaded = 0;
    uint8_t team_chosen = 0;
    uint8_t host_lost = 0;
    int32_t commands_held = 0;
    bool operator==(const tstatus&) const = default;
};
void encode_status(const tstatus& v, tmultidatagram& out);
bool decode_status(const uint8_t* body, size_t length, tstatus& v);

// Type 3. With code 0 every other field is 0.
struct tstatusanswer {
    uint8_t code = 0;
    uint8_t state = 0;
    int32_t players_version = 0;
    int32_t settings_version = 0;
    int32_t tick_ms = 0;
    uint16_t active_mask = 0;
    int32_t lobby_sequence = 0;
    int32_t message_count = 0;
    int32_t strings_taken = 0;
    uint8_t paused = 0;
    bool operator==(const tstatusanswer&) const = default;
};
void encode_status_answer(const tstatusanswer& v, tmultidatagram& out);
bool decode_status_answer(const uint8_t* body, size_t length, tstatusanswer& v);

// Type 4. The password is compared and never written to a log.
struct tjoinrequest {
    int32_t protocol = protocol_number;
    std::string name;
    tipv4address host_address;
    uint8_t own_player = 0;
    std::string mod_name;
    float mod_version = 0;
    int32_t mod_crc = 0;
    int32_t build = 0;
    std::string password;
    bool operator==(const tjoinrequest&) const = default;
};
void encode_join_request(const tjoinrequest& v, tmultidatagram& out);
bool decode_join_request(const uint8_t* body, size_t length, tjoinrequest& v);

// Type 5.
struct tjoinanswer {
    uint8_t code = 0;
    std::string mod_name;
    bool operator==(const tjoinanswer&) const = default;
};
void encode_join_answer(const tjoinanswer& v, tmultidatagram& out);
bool decode_join_answer(const uint8_t* body, size_t length, tjoinanswer& v);

// Type 7: the human names, each followed by a carriage return, cut at 255 characters.
struct tnames {
    std::string text;
    bool operator==(const tnames&) const = default;
};
void encode_names(const tnames& v, tmultidatagram& out);
bool decode_names(const uint8_t* body, size_t length, tnames& v);

// One entry of the player list (type 9).
struct tplayerentry {
    tipv4address address;
    std::string name;
    int16_t id = 0;
    uint8_t nation = 0;
    uint8_t team = 0;
    uint8_t side = 0;
    uint8_t position = 0;
    uint8_t colour = 0;
    uint8_t extra = 0;
    uint8_t closed_side = 0;
    uint8_t ready = 0;
    uint8_t computer = 0;
    bool operator==(const tplayerentry&) const = default;
};
// Type 9: `entries` holds the participants (at most 12); the rest of the 12 slots goes out zero.
struct tplayerlist {
    int32_t version = 0;
    uint8_t own_index = 0;
    std::vector<tplayerentry> entries;
    bool operator==(const tplayerlist&) const = default;
};
void encode_player_list(const tplayerlist& v, tmultidatagram& out);
bool decode_player_list(const uint8_t* body, size_t length, tplayerlist& v);

// Type 11.
struct tsettings {
    int32_t version = 0;
    std::string map_name;
    int32_t seed = 0;
    int32_t reserved1 = 1;
    int32_t reserved2 = 0;
    uint8_t locked = 0;
    std::array<uint8_t, map_param_count> params{};  // the low byte of each map parameter
    std::array<uint8_t, 8> map_team{};              // teams 1..8
    uint8_t league = 0;
    bool operator==(const tsettings&) const = default;
};
void encode_settings(const tsettings& v, tmultidatagram& out);
bool decode_settings(const uint8_t* body, size_t length, tsettings& v);

// One tick of a batch: the tick's commands joined (see the lockstep exchange), with the first
// command's id and time when the text is not empty.
struct ttickentry {
    std::string text;
    int32_t id = 0;
    int32_t time = 0;
    bool operator==(const ttickentry&) const = default;
};
// Type 13. The encoder takes at most 350 bytes of entries (else "Assertion failure").
struct ttickbatch {
    int32_t first_tick = 0;
    std::vector<ttickentry> entries;
    bool operator==(const ttickbatch&) const = default;
};
void encode_tick_batch(const ttickbatch& v, tmultidatagram& out);
bool decode_tick_batch(const uint8_t* body, size_t length, ttickbatch& v);

// The 140-byte item of a participant's message list.
struct tmessageitem {
    uint8_t kind = 0;
    int32_t value = 0;
    int32_t value2 = 0;
    std::string text;
    bool operator==(const tmessageitem&) const = default;
};
// Type 15. A chat item (kind 0) names its sender by participant index, 0..11.
struct tmessageframe {
    int32_t index = 0;
    tmessageitem item;
    bool operator==(const tmessageframe&) const = default;
};
void encode_message_item(const tmessageframe& v, tmultidatagram& out);
bool decode_message_item(const uint8_t* body, size_t length, tmessageframe& v);

// Type 16: kind 3 (Load) or 4 (Game), one byte per participant.
struct tphasenotice {
    uint8_t kind = 0;
    std::array<uint8_t, 12> flags{};
    bool operator==(const tphasenotice&) const = default;
};
void encode_phase_notice(const tphasenotice& v, tmultidatagram& out);
bool decode_phase_notice(const uint8_t* body, size_t length, tphasenotice& v);

// Type 22.
struct tlobbychange {
    uint8_t kind = 0;
    int32_t sequence = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    std::string text;  // at most 255 characters
    bool operator==(const tlobbychange&) const = default;
};
void encode_lobby_change(const tlobbychange& v, tmultidatagram& out);
bool decode_lobby_change(const uint8_t* body, size_t length, tlobbychange& v);

// Type 24.
struct tstringmsg {
    int32_t index = 0;
    std::string text;
    bool operator==(const tstringmsg&) const = default;
};
void encode_string(const tstringmsg& v, tmultidatagram& out);
bool decode_string(const uint8_t* body, size_t length, tstringmsg& v);

// Type 25.
struct towncommand {
    int32_t id = 0;
    int32_t time = 0;
    std::string text;  // at most 255 characters
    bool operator==(const towncommand&) const = default;
};
void encode_own_command(const towncommand& v, tmultidatagram& out);
bool decode_own_command(const uint8_t* body, size_t length, towncommand& v);

// Type 27.
struct tofferanswer {
    int32_t last_tick = 0;
    int32_t strings_confirmed = 0;
    int32_t items_held = 0;
    bool operator==(const tofferanswer&) const = default;
};
void encode_offer_answer(const tofferanswer& v, tmultidatagram& out);
bool decode_offer_answer(const uint8_t* body, size_t length, tofferanswer& v);

// Type 28. The candidate's index lies in 0..11, the number that answered in 0..12.
struct thostoffer {
    int32_t candidate_index = 0;
    int32_t answered = 0;
    int32_t next_tick = 0;
    bool operator==(const thostoffer&) const = default;
};
void encode_host_offer(const thostoffer& v, tmultidatagram& out);
bool decode_host_offer(const uint8_t* body, size_t length, thostoffer& v);

// Type 29: the player index of the host followed, 0..11.
void encode_host_confirm(int32_t host_index, tmultidatagram& out);
bool decode_host_confirm(const uint8_t* body, size_t length, int32_t& host_index);

// The one-number bodies: types 12 (last tick held) and 14 (first index wanted), and the one-byte
// bodies: 19 (start parameter), 20 (host state meant),
// 26 (speed step, signed), 33 (paused).
void encode_i32_body(msg type, int32_t value, tmultidatagram& out);
bool decode_i32_body(const uint8_t* body, size_t length, int32_t& value);
void encode_u8_body(msg type, uint8_t value, tmultidatagram& out);
bool decode_u8_body(const uint8_t* body, size_t length, uint8_t& value);

// Type 34: a league session id and user id per participant slot.
struct tlobbydata1 {
    int32_t version = 0;
    std::array<std::string, 12> session_ids;
    std::array<int32_t, 12> user_ids{};
    bool operator==(const tlobbydata1&) const = default;
};
void encode_lobby_data1(const tlobbydata1& v, tmultidatagram& out);
bool decode_lobby_data1(const uint8_t* body, size_t length, tlobbydata1& v);

// Type 36: avatar, avatar sex and spectator mark per participant slot.
struct tlobbyentry2 {
    std::array<uint8_t, avatar_size> avatar{};
    uint8_t sex = 0;
    uint8_t spectator = 0;
    bool operator==(const tlobbyentry2&) const = default;
};
struct tlobbydata2 {
    int32_t version = 0;
    std::array<tlobbyentry2, 12> entries{};
    bool operator==(const tlobbydata2&) const = default;
};
void encode_lobby_data2(const tlobbydata2& v, tmultidatagram& out);
bool decode_lobby_data2(const uint8_t* body, size_t length, tlobbydata2& v);

// An empty body of the given type (search, query, requests, closing, leave, host lost, probe).
void encode_empty(msg type, tmultidatagram& out);

// The body of a received record (its length as checked).
inline size_t body_length(const tmultidatagram& record) {
    const size_t wire = record.wire_size();
    return wire < datagram_header_size ? 0 : wire - datagram_header_size;
}

}  // namespace vnta
