// The session host, driven synchronously through a recording transport and a fake clock: joins
// and their codes, lobby changes and their rights, commands into ticks, the game tick's waits and
// lag limit, tick requests, speed steps, time-outs and drops; and once over loopback with its
// own socket thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/messages.hpp"
#include "base/main_ini.hpp"
#include "net/session_host.hpp"
#include "platform/net_socket.hpp"
#include "support/fake_clock.hpp"

namespace vnta {
namespace {

using Bytes = std::vector<uint8_t>;

// One datagram as the host sent it, with the body cut to its used length and kept as a copy, so it
// stays valid after the host reuses its record.
struct Sent {
    tipv4address to;
    uint8_t type;
    Bytes body;
};

class RecordingTransport : public THostTransport {
public:
    // Seals the record before reading it. A failed assertion returns from this function, so a
    // datagram that cannot be sealed fails the test and is not recorded.
    void send(const tipv4address& to, tmultidatagram& record) override {
        ASSERT_TRUE(seal_datagram(record));
        sent.push_back({to, record.type(), Bytes(record.body(), record.body() + body_length(record))});
    }
    // Only notes the wait, so a test can check the host's pauses without spending the time.
    void wait_ms(uint32_t ms) override { waits.push_back(ms); }
    std::vector<Sent> sent;
    std::vector<uint32_t> waits;
};

tipv4address addr(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
    return make_ipv4_address({platform::make_ipv4(a, b, c, d), port});
}
// The own player has to come from loopback; a join that claims to be the own player from another
// address gets no answer.
const tipv4address own = addr(127, 0, 0, 1, 5000);
const tipv4address guest_a = addr(10, 0, 0, 5, 6000);
const tipv4address guest_b = addr(10, 0, 0, 6, 6001);
const tipv4address guest_c = addr(192, 168, 1, 9, 7000);

// A host with a recording transport and a fake clock; the host's mod is "ModX" 1.5, CRC 0x1234.
class HostRig {
public:
    // These three values match the ones in request(), so an unchanged request is accepted with
    // code 0 and a test needs to alter only the field it is about.
    HostRig() {
        host.host_mod_name = "ModX";
        host.host_mod_version_value = 1.5f;
        host.host_mod_crc = 0x1234;
        host.StartDetached();
    }

    // Hands the datagram straight to the host in the test's own thread. All effects and answers
    // are therefore complete when this returns, and tests can check them without waiting.
    void from(const tipv4address& sender, tmultidatagram& record) {
        ASSERT_TRUE(seal_datagram(record));
        host.HandleDatagram(sender, record.wire_size(), record.bytes.data());
    }
    void empty_from(const tipv4address& sender, msg type) {
        tmultidatagram r;
        encode_empty(type, r);
        from(sender, r);
    }
    // Empties the record, so each call returns just what was sent since the last one. The clear is
    // needed because a moved-from vector is not guaranteed to be empty.
    std::vector<Sent> take() {
        std::vector<Sent> s = std::move(net.sent);
        net.sent.clear();
        return s;
    }
    // Datagrams of other types are dropped as well, not kept for a later take.
    std::vector<Sent> take(uint8_t type) {
        std::vector<Sent> out;
        for (Sent& s : take())
            if (s.type == type) out.push_back(std::move(s));
        return out;
    }

    // The address stands for the one under which the guest reached the host. Its IP later shows up
    // as the own player's public address.
    tjoinrequest request(std::string name, uint8_t own_player = 0) {
        return {protocol_number, std::move(name), addr(192, 168, 1, 2, 27963), own_player, "ModX", 1.5f, 0x1234, 0,
                ""};
    }
    // The join answer's code, or nothing when the host did not answer.
    std::optional<int> join(const tipv4address& sender, const tjoinrequest& req) {
        // Throws away earlier datagrams, so an old join answer cannot be mistaken for this one.
        // The second take below leaves the record empty for the caller.
        take();
        tmultidatagram r;
        encode_join_request(req, r);
        from(sender, r);
        std::optional<int> code;
        for (const Sent& s : take())
            if (s.type == uint8_t(msg::join_answer) && s.to == sender) code = s.body[0];
        return code;
    }
    // The own player and the guests, in that order.
    void join_all(std::initializer_list<tipv4address> guests) {
        // The own player must be first, as the host ignores guests until then. On a fresh host the
        // ids become 1, 2, 3 and so on, and the guests are named G0, G1 in the order given.
        ASSERT_EQ(join(own, request("Host", 1)), 0);
        int n = 0;
        for (const tipv4address& g : guests) ASSERT_EQ(join(g, request("G" + std::to_string(n++))), 0);
        take();
    }

    // A lobby change with the sender's next sequence number.
    void lobby(const tipv4address& sender, uint8_t kind, int32_t a = 0, int32_t b = 0, int32_t c = 0,
               std::string text = {}) {
        // The counter starts at 1 for each address and port and rises with every call, whether or
        // not the host acts on the change. Changes sent through lobby_seq do not move it, so
        // mixing the two for one sender can leave a gap or a repeat.
        lobby_seq(sender, ++sequences[address_to_text(sender, true)], kind, a, b, c, std::move(text));
    }
    void lobby_seq(const tipv4address& sender, int32_t seq, uint8_t kind, int32_t a = 0, int32_t b = 0,
                   int32_t c = 0, std::string text = {}) {
        tmultidatagram r;
        encode_lobby_change({kind, seq, a, b, c, std::move(text)}, r);
        from(sender, r);
    }

    void command(const tipv4address& sender, int32_t id, std::string text, int32_t time = 0) {
        tmultidatagram r;
        encode_own_command({id, time, std::move(text)}, r);
        from(sender, r);
    }
    void status(const tipv4address& sender, tstatus s) {
        tmultidatagram r;
        encode_status(s, r);
        from(sender, r);
    }
    // Every participant holds and has shown the current versions.
    void all_current() {
        // Goes over a copy, because each status runs host code that owns the real list and may
        // change it during the loop.
        for (const TClientInfo& c : std::vector<TClientInfo>(host.participants))
            status(c.address, {host.players_version, host.settings_version, host.players_version, 0, 0, 0, 0});
    }
    // The versions are confirmed first, since the host ignores a start request while a participant
    // is behind. Parameter 0 leads into the load phase, which HandleTick ends once nobody is left
    // to load; after the default 1, the tests expect ticks from the next HandleTick on.
    void start_game(uint8_t parameter = 1) {
        all_current();
        tmultidatagram r;
        encode_u8_body(msg::start_request, parameter, r);
        from(own, r);
        take();
    }
    // Keeps every participant heard from now.
    void heard_all() {
        // Writes the field directly, so no datagram is recorded and values a test has set, such as
        // commands_held, stay as they are.
        for (TClientInfo& c : host.participants) c.last_heard = net_clock_ms();
    }
    TClientInfo& p(size_t i) { return host.participants.at(i); }

    // The order of these members matters: the host is built last, with a pointer to net, and
    // destroyed first, so the clock and the transport outlive it.
    test::FakeClock clock;
    RecordingTransport net;
    TServer host{&net};
    std::map<std::string, int32_t> sequences;
};

class HostTest : public ::testing::Test, public HostRig {};

// ---- joins -----------------------------------------------------------------------------------------

TEST_F(HostTest, FirstJoinMustBeTheOwnPlayerFromLoopback) {
    // Both refusals are silence, not a code: a plain guest is too early, and one that claims to be
    // the own player does not come from loopback.
    EXPECT_EQ(join(guest_a, request("Remote")), std::nullopt);
    EXPECT_EQ(join(guest_a, request("Claims own", 1)), std::nullopt);  // byte 41 from 10.0.0.5
    EXPECT_TRUE(host.participants.empty());
    EXPECT_EQ(join(own, request("Host", 1)), 0);
    ASSERT_EQ(host.participants.size(), 1u);
    EXPECT_EQ(join(guest_a, request("Guest")), 0);
    EXPECT_EQ(host.participants.size(), 2u);
}

TEST(HostJoin, CodesInTheirOrder) {
    struct Row {
        const char* name;
        std::function<void(HostRig&)> setup;
        std::function<void(tjoinrequest&)> change;
        int code;
    };
    // Most rows break two rules at once, and the expected code tells which one is checked first.
    // Read downwards, the order is protocol 5, build 9, mod name 6, mod version 7, mod CRC 8,
    // state 3, full 1, locked 2 and password 10. The password row differs only in the case of one
    // letter.
    const std::vector<Row> rows = {
        {"protocol before build", {}, [](auto& r) { r.protocol = 64, r.build = 1; }, 5},
        {"build before mod name", {}, [](auto& r) { r.build = 1, r.mod_name = "Other"; }, 9},
        {"mod name before version", {}, [](auto& r) { r.mod_name = "Other", r.mod_version = 2; }, 6},
        {"mod version before crc", {}, [](auto& r) { r.mod_version = 2, r.mod_crc = 1; }, 7},
        {"mod crc before state", [](HostRig& t) { t.host.state = host_game; }, [](auto& r) { r.mod_crc = 1; }, 8},
        {"state before full",
         [](HostRig& t) {
             // Eleven computer players and the own player make 12, the most the host takes, so
             // this host is full as well as out of the lobby, and the state must win.
             for (int i = 0; i < 11; ++i) t.lobby(own, 14, 1);
             t.host.state = host_load;
         },
         {}, 3},
        {"full before locked",
         [](HostRig& t) {
             for (int i = 0; i < 11; ++i) t.lobby(own, 14, 1);
             t.lobby(own, 12, 1);
         },
         {}, 1},
        {"locked before password",
         [](HostRig& t) {
             t.lobby(own, 12, 1);
             t.host.password = "pw";
         },
         {}, 2},
        {"password", [](HostRig& t) { t.host.password = "pw"; }, [](auto& r) { r.password = "pW"; }, 10},
        {"accepted with the password", [](HostRig& t) { t.host.password = "pw"; },
         [](auto& r) { r.password = "pw"; }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new host for every row, so that a lock, a password or a changed state cannot reach the
        // next one.
        HostRig t;
        ASSERT_EQ(t.join(own, t.request("Host", 1)), 0);
        if (row.setup) row.setup(t);
        tjoinrequest req = t.request("Guest");
        if (row.change) row.change(req);
        const size_t before = t.host.participants.size();
        t.take();
        // Sends the request by hand instead of through join(), which returns just the first byte:
        // this test also counts the answers and reads the second byte for code 6.
        tmultidatagram r;
        encode_join_request(req, r);
        t.from(guest_a, r);
        const auto answers = t.take(uint8_t(msg::join_answer));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].body[0], row.code);
        if (row.code == 6) {
            EXPECT_EQ(answers[0].body[1], 4);  // the host's mod name "ModX"
        }
        EXPECT_EQ(t.host.participants.size(), before + (row.code == 0 ? 1 : 0));
    }
}

TEST_F(HostTest, AcceptedJoinAndASecondJoinFromTheSameAddress) {
    std::vector<int16_t> hooked;
    host_build.join_accepted = [&](int16_t id) { hooked.push_back(id); };
    join_all({guest_a});
    // The hook refers to the local vector and host_build is shared by all tests, so it must be
    // reset before this test ends. A failed assertion inside join_all returns from join_all alone,
    // so this line still runs.
    host_build = {};
    EXPECT_EQ(hooked, (std::vector<int16_t>{1, 2}));
    const int32_t version = host.players_version;
    // A repeated request from a known address is answered with 0 again but adds nobody and raises
    // no version, so a guest whose answer was lost can simply ask again.
    EXPECT_EQ(join(guest_a, request("Again")), 0);
    EXPECT_EQ(host.participants.size(), 2u);
    EXPECT_EQ(host.players_version, version);
    // Ids from the join count, sides the lowest free in team 0, the own player's public address
    // as the guest addressed the host.
    EXPECT_EQ(p(0).id, 1);
    EXPECT_EQ(p(1).id, 2);
    EXPECT_EQ(p(0).side, 0);
    EXPECT_EQ(p(1).side, 1);
    // The IP is the one in the guest's request, while port 5000 is the own player's and not the
    // 27963 of the request.
    EXPECT_EQ(address_to_text(p(0).public_address, true), "192.168.1.2:5000");
    EXPECT_EQ(p(1).address_text, "10.0.0.5");
    // The join was announced to both as message kind 1.
    ASSERT_EQ(p(0).messages.size(), 2u);
    EXPECT_EQ(p(0).messages[1].kind, message_joined);
    EXPECT_EQ(p(0).messages[1].text, "G0");
}

TEST_F(HostTest, SearchProbeAndQueryAnswerAnyoneStrangersGetCodeZero) {
    join_all({guest_a});
    host.name_setting = "";
    host.profile_name = "";
    // The three requests are answered in both states; what differs is the most players, 12 in the
    // lobby and the present 2 in the game. The answers are handled synchronously, so sent[0] to
    // sent[2] follow the order of the requests.
    for (const uint8_t state : {uint8_t(host_chat_room), uint8_t(host_game)}) {
        host.state = state;
        empty_from(guest_c, msg::search);
        empty_from(guest_c, msg::probe);
        empty_from(guest_c, msg::query);
        const auto sent = take();
        ASSERT_EQ(sent.size(), 3u);
        tserverinfo info;
        ASSERT_TRUE(decode_server_info(sent[0].body.data(), sent[0].body.size(), false, info));
        EXPECT_EQ(info.name, "Host");  // no setting, no profile name: the first participant
        EXPECT_EQ(info.players, 2);
        EXPECT_EQ(info.most_players, state == host_chat_room ? 12 : 2);
        EXPECT_EQ(sent[1].type, uint8_t(msg::probe_answer));
        EXPECT_EQ(sent[1].body.size(), 65u);
        tnames names;
        ASSERT_TRUE(decode_names(sent[2].body.data(), sent[2].body.size(), names));
        // Each name ends with a carriage return, the last one too.
        EXPECT_EQ(names.text, "Host\rG0\r");
    }
    host.state = host_chat_room;
    // A sender who is no participant still gets an answer: 29 zero bytes, whose first byte is the
    // code 0.
    status(guest_c, {});
    const auto answers = take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].type, uint8_t(msg::status_answer));
    EXPECT_EQ(answers[0].body, Bytes(29, 0));
}

TEST_F(HostTest, ServerNameSources) {
    join_all({});
    host.name_setting = "Setting";
    host.profile_name = "Profile";
    EXPECT_EQ(host.announced_name(), "Setting");
    host.name_setting = "";
    EXPECT_EQ(host.announced_name(), "Profile");
    // With this switch off the profile name is skipped and the first participant's name is used.
    // host_build is shared, so it is reset at the end.
    host_build.name_from_profile = false;  // the dedicated server's
    EXPECT_EQ(host.announced_name(), "Host");
    host_build = {};
}

// ---- lobby changes -----------------------------------------------------------------------------------

TEST_F(HostTest, LobbySequenceMustBeOneMore) {
    join_all({guest_a});
    // Each accepted change sets the nation to its own number, so 3 shows that all three were
    // taken. Number 5 leaves a gap and 3 is a repeat; neither moves the counter, which is why 4 is
    // still accepted afterwards.
    for (int32_t seq = 1; seq <= 3; ++seq) lobby_seq(guest_a, seq, 1, seq);
    EXPECT_EQ(p(1).nation, 3);
    lobby_seq(guest_a, 5, 1, 1);
    lobby_seq(guest_a, 3, 1, 1);  // a repeat
    EXPECT_EQ(p(1).nation, 3);
    EXPECT_EQ(p(1).lobby_sequence, 3);
    lobby_seq(guest_a, 4, 1, 2);
    EXPECT_EQ(p(1).nation, 2);
}

TEST_F(HostTest, GuestsHaveNoHostKinds) {
    join_all({guest_a});
    for (const uint8_t kind : {10, 11, 12, 13, 14, 16}) {
        SCOPED_TRACE(int(kind));
        const int32_t pv = host.players_version, sv = host.settings_version;
        // A is 1, the own player's id, so a removal by kind 13 that got through would show in the
        // participant count, and an added computer player in the list checked last.
        lobby(guest_a, kind, kind == 13 ? 1 : 1, 1, 0, "map");
        EXPECT_EQ(host.players_version, pv);
        EXPECT_EQ(host.settings_version, sv);
    }
    EXPECT_EQ(host.participants.size(), 2u);
    EXPECT_TRUE(host.computers.empty());
}

TEST_F(HostTest, HostRightsGoWithTheOwnPlayer) {
    join_all({guest_a});
    empty_from(own, msg::leave);
    ASSERT_EQ(host.participants.size(), 1u);
    // Host rights belong to the own player and not to index 0, which the guest now holds.
    EXPECT_FALSE(host.is_host_player(0));  // the guest is first now, but no host
    const int32_t sv = host.settings_version;
    lobby(guest_a, 12, 1);
    EXPECT_EQ(host.settings_version, sv);
    EXPECT_EQ(join(guest_b, request("Late")), 0);
    // With the own player gone, the first participant's public address is its own sender address;
    // the IP in the late guest's request is not applied to it.
    EXPECT_EQ(address_to_text(p(0).public_address, true), "10.0.0.5:6000");
}

TEST_F(HostTest, SideMinusOneTakesTheLowestFreeSide) {
    join_all({guest_a, guest_b});
    lobby(own, 3, 1, 0);
    lobby(guest_a, 3, 1, 1);
    // Sides 0 and 1 of team 1 are taken, so -1 resolves to 2.
    lobby(guest_b, 3, 1, -1);
    EXPECT_EQ(p(2).team, 1);
    EXPECT_EQ(p(2).side, 2);
}

TEST_F(HostTest, SharedSidesInBothDirections) {
    join_all({guest_a});
    lobby(own, 3, 1, 0);
    lobby(own, 1, 2);
    lobby(own, 5, 3);
    lobby(own, 2, 4);
    // Gives the guest another nation than the mate's, so the checks can tell who took whose
    // values: both must end with nation 2.
    lobby(guest_a, 1, 1);
    // Joining the side with C = -1 takes the mate's values.
    take();
    lobby(guest_a, 3, 1, 0, -1);
    EXPECT_EQ(p(1).nation, 2);
    EXPECT_EQ(p(1).colour, 3);
    EXPECT_EQ(p(1).position, 4);
    EXPECT_EQ(p(0).nation, 2);
    // The sender got the player list and both lobby data.
    const auto sent = take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, uint8_t(msg::player_list));
    EXPECT_EQ(sent[1].type, uint8_t(msg::lobby_data1));
    EXPECT_EQ(sent[2].type, uint8_t(msg::lobby_data2));
    // A change of one member reaches the others.
    lobby(guest_a, 5, 7);
    EXPECT_EQ(p(0).colour, 7);
}

TEST_F(HostTest, MapSettingsAndLists) {
    join_all({guest_a});
    lobby(guest_a, 3, 2, 0);
    int32_t pv = host.players_version, sv = host.settings_version;
    // Both indexes lie outside the settings and must leave the version alone; 27 is valid and
    // raises the players' version as well as the settings' version.
    for (const int32_t index : {30, -1}) {
        lobby(own, 11, index, 5);
        EXPECT_EQ(host.settings_version, sv);
    }
    lobby(own, 11, 27, 1);
    EXPECT_EQ(host.settings_version, sv + 1);
    EXPECT_EQ(host.players_version, pv + 1);
    take();
    lobby(own, 11, 5, 9);  // settings only: the sender gets type 11
    const auto sent = take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, uint8_t(msg::settings));
    // A new map puts every human into team 0, side by index, position 0.
    lobby(guest_a, 2, 3);
    lobby(own, 10, 0, 0, 0, "_Multiplayer\\Two");
    EXPECT_EQ(host.map_name, "_Multiplayer\\Two");
    EXPECT_EQ(p(1).team, 0);
    EXPECT_EQ(p(1).side, 1);
    EXPECT_EQ(p(1).position, 0);
    // Computer players: "COMP" + the number before it, closed side; removal by id.
    lobby(own, 14, 2);
    lobby(own, 14, 2);
    ASSERT_EQ(host.computers.size(), 2u);
    EXPECT_EQ(host.computers[1].name, "COMP1");
    EXPECT_EQ(host.computers[1].side, 1);
    EXPECT_EQ(host.computers[1].closed_side, 1);
    // Kind 13 looks up the id among computers and humans alike: here it removes a computer player,
    // and two lines on the guest, which the remaining player is told about.
    lobby(own, 13, host.computers[0].id);
    EXPECT_EQ(host.computers.size(), 1u);
    lobby(own, 13, p(1).id);
    ASSERT_EQ(host.participants.size(), 1u);
    EXPECT_EQ(p(0).messages.back().kind, message_removed);
    // Avatar numbers: not decimal 0, missing -1; always a change.
    pv = host.players_version;
    lobby(own, 17, 1, 0, 0, "1;x;300;;7");
    EXPECT_EQ(host.players_version, pv + 1);
    // One byte per number: 1 stays 1, x becomes 0, 300 keeps its low byte (300 - 256 = 44), the
    // empty entry becomes 0 and 7 stays 7. The nine entries not given are -1, which is 255 in a
    // byte.
    const std::array<uint8_t, 14> avatar{1, 0, 44, 0, 7, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(p(0).avatar, avatar);
    // The same text again still raises the version, as the host does not compare it with the old
    // numbers.
    lobby(own, 17, 1, 0, 0, "1;x;300;;7");
    EXPECT_EQ(host.players_version, pv + 2);
}

TEST_F(HostTest, ForeignTargetOnlyFromTheHost) {
    join_all({guest_a, guest_b});
    const int16_t b_id = p(2).id;
    // For kind 3 a positive C names the participant to move. From a guest this is ignored, from
    // the host's player it works.
    lobby(guest_a, 3, 1, 0, b_id);
    EXPECT_EQ(p(2).team, 0);
    lobby(own, 3, 1, 0, b_id);
    EXPECT_EQ(p(2).team, 1);
    lobby(own, 3, 2, 0, 999);  // nobody has that id
    // An unknown id must not fall back to the sender, who would otherwise now be in team 2.
    EXPECT_EQ(p(0).team, 0);
}

TEST_F(HostTest, ValuesTheirFieldsCannotHoldAreIgnored) {
    join_all({guest_a});
    struct Row {
        uint8_t kind;
        int32_t a, b;
    };
    // Each row lies just or far outside what its kind accepts, such as nation 4 when 3 is valid,
    // or -1 for a value that cannot be negative. Neither version may rise, so nothing is announced
    // for a refused change.
    for (const Row& r : {Row{1, 4, 0}, Row{1, -1, 0}, Row{2, 9, 0}, Row{5, 9, 0}, Row{5, -1, 0}, Row{3, 9, 0},
                         Row{3, 1, 12}, Row{3, 1, 254}, Row{9, 1, 9}, Row{9, 0, 1}, Row{9, 9, 1}, Row{7, 256, 0}}) {
        SCOPED_TRACE(::testing::Message() << int(r.kind) << " " << r.a << " " << r.b);
        const int32_t pv = host.players_version, sv = host.settings_version;
        lobby(guest_a, r.kind, r.a, r.b);
        EXPECT_EQ(host.players_version, pv);
        EXPECT_EQ(host.settings_version, sv);
    }
    // For kind 9 A counts from 1 to 8, so 8 lands in the last entry, index 7; 0 and 9 were refused
    // above.
    lobby(guest_a, 9, 8, 8);
    EXPECT_EQ(host.map_team[7], 8);
}

// ---- strings and messages ------------------------------------------------------------------------

TEST_F(HostTest, StringsDeliverChatAndSwitchThePause) {
    join_all({guest_a, guest_b});
    tmultidatagram r;
    // The digits before the byte 1 are the indexes of the recipients, here participants 0 and 2,
    // and the rest is the text. Participant 1 is not listed, so its last message is still a join.
    encode_string({0, "02\x01hello"}, r);
    from(guest_a, r);
    EXPECT_EQ(p(0).messages.back().text, "hello");
    EXPECT_EQ(p(0).messages.back().value, 1);
    EXPECT_EQ(p(1).messages.back().kind, message_joined);  // not a recipient
    EXPECT_EQ(p(2).messages.back().text, "hello");
    // A string's index must equal the number already taken from that sender. After index 0 the
    // host expects 1, so the repeat is dropped and the pause strings below use 1 and 2.
    from(guest_a, r);  // index 0 again: ignored
    EXPECT_EQ(p(1).strings_taken, 1);
    take();
    encode_string({1, "#PAUSE#"}, r);
    from(guest_a, r);
    EXPECT_TRUE(host.paused);
    const auto sent = take(uint8_t(msg::pause_state));
    // All three participants are told, the sender included.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].body, Bytes{1});
    encode_string({2, "#UNPAUSE#"}, r);
    from(guest_a, r);
    EXPECT_FALSE(host.paused);
}

TEST_F(HostTest, MessageRequestsResendFromTheIndexInRangeOnly) {
    join_all({guest_a});
    ASSERT_EQ(p(1).message_count(), 1);  // its own join
    tmultidatagram r;
    // The guest holds one message, so 0 is the only index in range. The smallest 32-bit number is
    // included because subtracting from it would overflow.
    for (const int32_t index : {-1, 2, int32_t(0x80000000)}) {
        encode_i32_body(msg::message_request, index, r);
        from(guest_a, r);
        EXPECT_TRUE(take(uint8_t(msg::message_item)).empty()) << index;
    }
    encode_i32_body(msg::message_request, 0, r);
    from(guest_a, r);
    EXPECT_EQ(take(uint8_t(msg::message_item)).size(), 1u);
}

// ---- start, load, game ---------------------------------------------------------------------------

TEST_F(HostTest, StartNeedsCurrentVersionsAndTheHostsPlayer) {
    join_all({guest_a});
    tmultidatagram r;
    encode_u8_body(msg::start_request, 1, r);
    // The same request fails first and is repeated after all_current, so the sender and the
    // versions are what decide. Parameter 0 then enters the load phase.
    from(own, r);  // nobody holds the versions yet
    EXPECT_EQ(host.state, host_chat_room);
    all_current();
    from(guest_a, r);  // a guest cannot start the game
    EXPECT_EQ(host.state, host_chat_room);
    encode_u8_body(msg::start_request, 0, r);
    from(own, r);
    EXPECT_EQ(host.state, host_load);
    EXPECT_EQ(host.tick_rate, 35);
}

TEST_F(HostTest, LoadPhaseAndDrops) {
    join_all({guest_a, guest_b});
    start_game(0);
    // The fourth value reports the own player as loaded; the two guests have not reported.
    status(own, {host.players_version, host.settings_version, host.players_version, 1, 0, 0, 0});
    host.HandleTick();
    auto notices = take(uint8_t(msg::phase_notice));
    ASSERT_EQ(notices.size(), 3u);
    // The first byte is the state, 3 for the load phase, followed by twelve flags by participant
    // index. Only index 0 is loaded, so only the first flag is 1.
    EXPECT_EQ(notices[0].body, (Bytes{3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Dropping the waited players in state 3: those not loaded.
    tmultidatagram r;
    encode_u8_body(msg::drop_waited, 4, r);
    // The parameter must name the state the host is in, so a request for state 4 drops nobody
    // during the load phase.
    from(own, r);  // not the state
    EXPECT_FALSE(p(1).left);
    encode_u8_body(msg::drop_waited, 3, r);
    from(own, r);
    // Outside the lobby a dropped player keeps its entry and index and is marked as left, with its
    // address cleared. The own player is loaded, so the next HandleTick no longer waits and the
    // game starts.
    EXPECT_TRUE(p(1).left && p(2).left);
    EXPECT_EQ(p(0).messages.back().kind, message_dropped);
    EXPECT_FALSE(address_is_ipv4(p(1).address));
    host.HandleTick();
    EXPECT_EQ(host.state, host_game);
}

// A player who leaves in the Load phase is left, and the phase ends without it.
TEST_F(HostTest, LeavingInTheLoadPhase) {
    join_all({guest_a, guest_b});
    start_game(0);
    for (const tipv4address& a : {own, guest_a})
        status(a, {host.players_version, host.settings_version, host.players_version, 1, 0, 0, 0});
    host.HandleTick();
    // Two of three have loaded, so the phase goes on until the third one leaves.
    EXPECT_EQ(host.state, host_load);
    empty_from(guest_b, msg::leave);
    EXPECT_TRUE(p(2).left);
    EXPECT_EQ(p(0).messages.back().kind, message_left);
    host.HandleTick();
    EXPECT_EQ(host.state, host_game);
}

TEST_F(HostTest, DropInTheGameAfterTenSeconds) {
    join_all({guest_a, guest_b});
    start_game();
    heard_all();
    // The limit itself is still allowed: 10000 ms of silence keeps the player, 10001 ms drops it.
    p(1).last_heard -= 10000;
    p(2).last_heard -= 10001;
    tmultidatagram r;
    encode_u8_body(msg::drop_waited, 4, r);
    from(own, r);
    EXPECT_FALSE(p(1).left);
    EXPECT_TRUE(p(2).left);
}

TEST_F(HostTest, LobbyTimeOutAfterFiveSeconds) {
    join_all({guest_a});
    // Both were last heard when they joined. The own player's status renews its time, so the guest
    // alone reaches the limit; it stays at exactly 5000 ms and goes one millisecond later.
    clock.advance_ms(5000);
    status(own, {});
    host.HandleTick();
    EXPECT_EQ(host.participants.size(), 2u);
    clock.advance_ms(1);
    host.HandleTick();
    ASSERT_EQ(host.participants.size(), 1u);
    EXPECT_EQ(p(0).messages.back().kind, message_timed_out);
    EXPECT_EQ(p(0).messages.back().text, "G0");
}

TEST_F(HostTest, CommandsFillRecordsUpTo255Characters) {
    join_all({guest_a});
    start_game();
    const std::string text(120, 'x');
    command(guest_a, 0x20000001, text, 10);
    command(guest_a, 0x20000002, text, 11);
    command(guest_a, 0x20000003, text, 12);
    ASSERT_EQ(host.history.Count(), 2);
    // Two commands of 120 characters are joined by 9 bytes, a byte 1 and then the 4-byte id and
    // 4-byte time of the second: 120 + 9 + 120 = 249. A third would need 129 more, 378 in all, so
    // it starts the record of the next tick with its own time, 12.
    EXPECT_EQ(host.history.Get(0).text_length, 249);
    EXPECT_EQ(host.history.Get(0).id, 0x20000001);
    EXPECT_EQ(uint8_t(host.history.Get(0).text()[120]), 1);
    EXPECT_EQ(host.history.Get(1).tick, 1);
    EXPECT_EQ(host.history.Get(1).time, 12);
    // A repeat, a gap, and a command under another player's bits are ignored.
    command(guest_a, 0x20000003, "again");
    command(guest_a, 0x20000005, "gap");
    command(guest_a, 0x10000004, "forged");
    EXPECT_EQ(p(1).commands_taken, 3);
    EXPECT_EQ(host.history.Count(), 2);
    command(guest_a, 0x20000004, "ok");
    EXPECT_EQ(p(1).commands_taken, 4);
    // A text the players could not read as one command is not taken: a byte below 32 (the joins
    // of a record are made of them), or no text at all.
    std::string forged = "&x";
    forged += '\x01';
    // Imitates a join within a record: the byte 1, id 0x10000001 with its low byte first, time 0,
    // then a second command in the own player's name. The explicit length 8 is needed because the
    // zero bytes would end the string early.
    forged += std::string("\x01\x00\x00\x10\x00\x00\x00\x00", 8) + ">M0004:0001 to:0001,0001";
    std::string poisoned = "&x";
    poisoned += std::string("\x01\x02\x03", 3);
    for (const std::string& text : {forged, poisoned, std::string("tab\tin"), std::string()}) {
        command(guest_a, 0x20000005, text);
        EXPECT_EQ(p(1).commands_taken, 4);
    }
    // 0xE9 is negative where char is signed, so the test for bytes below 32 has to treat it as
    // unsigned.
    command(guest_a, 0x20000005, "\xE9 is no control byte");
    EXPECT_EQ(p(1).commands_taken, 5);
}

// One player's flood of long commands: the history never runs more than 64 ticks ahead of what
// was published, the flood takes at most its share of the ticks ahead, another player's order
// goes in a few ticks after it, and every published tick can still be asked for.
TEST_F(HostTest, AFloodOfCommandsTakesOnlyItsShareOfTheTicksAhead) {
    join_all({guest_a, guest_b});
    start_game();
    int32_t flood = 0, published_order_tick = -1;
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 300; ++k) {
            // The id is always the one the host expects next, so a command refused for lack of
            // room is offered again under the same number and leaves no gap. With 250 characters
            // no two commands fit into one record.
            const int32_t id = 0x20000000 | (p(1).commands_taken + 1);
            command(guest_a, id, std::string(250, 'f'));
        }
        flood = p(1).commands_taken;
        EXPECT_LE(host.first_tick + host.history.Count() - host.next_tick, unpublished_ticks_max);
        if (round == 10) {
            // The tick after the last one in the history, which is where the other player's order
            // must go.
            const int32_t before = host.first_tick + host.history.Count();
            command(guest_b, 0x30000001, "order of the other player");
            ASSERT_EQ(p(2).commands_taken, 1);
            const ttickrecord& r = host.history.Get(host.history.Count() - 1);
            EXPECT_EQ(r.id, 0x30000001);
            published_order_tick = r.tick;
            EXPECT_LE(r.tick - host.next_tick, 3) << "behind the flood's share only";
            EXPECT_EQ(r.tick, before);
        }
        // Keeps the host from waiting for a silent player, so each round publishes ticks and makes
        // room for the flood's next share.
        heard_all();
        host.HandleTick();
    }
    EXPECT_EQ(flood, 2 * 40) << "two records of 250 characters per publication";
    EXPECT_GE(published_order_tick, 0);
    take();
    tmultidatagram r;
    // The request names the last tick the player holds, so -1 asks for everything from tick 0.
    // Each batch must start where the previous one ended.
    encode_i32_body(msg::tick_request, -1, r);
    from(guest_b, r);
    int32_t next = 0;
    for (const Sent& s : take(uint8_t(msg::tick_batch))) {
        ttickbatch b;
        ASSERT_TRUE(decode_tick_batch(s.body.data(), s.body.size(), b));
        EXPECT_EQ(b.first_tick, next);
        next += int32_t(b.entries.size());
    }
    EXPECT_EQ(next, host.next_tick) << "no published tick was lost";
}

TEST_F(HostTest, GameTickAdvancesUnlessWaitingLaggingOrPaused) {
    join_all({guest_a});
    start_game();
    heard_all();
    host.HandleTick();
    // One HandleTick publishes five ticks, even when there are no commands, and sends them to both
    // participants.
    EXPECT_EQ(host.next_tick, 5);
    auto batches = take(uint8_t(msg::tick_batch));
    ASSERT_EQ(batches.size(), 2u);
    ttickbatch batch;
    ASSERT_TRUE(decode_tick_batch(batches[1].body.data(), batches[1].body.size(), batch));
    EXPECT_EQ(batch.first_tick, 0);
    EXPECT_EQ(batch.entries.size(), 5u);

    struct Row {
        int32_t held;
        bool advances;
    };
    // At next_tick 5 a player with 52 commands held stops the game and one with 51 does not. The
    // stopping row comes first and leaves next_tick unchanged for the second.
    for (const Row row : {Row{52, false}, Row{51, true}}) {
        SCOPED_TRACE(row.held);
        heard_all();
        p(1).commands_held = row.held;
        const int32_t next = host.next_tick;
        host.HandleTick();
        EXPECT_EQ(host.next_tick, next + (row.advances ? 5 : 0));
    }
    take();
    // Paused: no ticks; a waited player still gets its notices, once more after the wait.
    host.paused = true;
    host.HandleTick();
    EXPECT_TRUE(take().empty());
    // After 3 seconds only the own player has been heard, so the guest is waited for: both
    // participants get a notice whose third byte, the flag of index 1, is 1. Once the guest
    // reports, one more notice clears the flag, and then nothing is sent.
    clock.advance_ms(3000);
    status(own, {});
    take();
    host.HandleTick();
    auto sent = take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, uint8_t(msg::phase_notice));
    EXPECT_EQ(sent[0].body[2], 1);
    status(guest_a, {});
    take();
    host.HandleTick();
    sent = take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body[2], 0);
    host.HandleTick();
    EXPECT_TRUE(take().empty());
    // A host that closes the game publishes nothing more.
    host.paused = false;
    host.closing = true;
    heard_all();
    const int32_t next = host.next_tick;
    host.HandleTick();
    EXPECT_EQ(host.next_tick, next);
}

// A full queue holds the others back out of a budget of 5 s, which the time it does not refills
// at a tenth: a queue that stays full, or claims to now and then, slows the game, never stops it.
TEST_F(HostTest, AFullQueueHoldsTheGameOutOfABudget) {
    join_all({guest_a, guest_b});
    start_game();
    // Plays one tick and tells whether it was published. Everyone counts as heard after the clock
    // moves, so only the queues can hold the game; 60 is above the limit and 0 below it.
    auto step = [&](int32_t held_a, int32_t held_b, uint64_t ms) {
        clock.advance_ms(ms);
        heard_all();
        p(1).commands_held = held_a;
        p(2).commands_held = held_b;
        const int32_t next = host.next_tick;
        host.HandleTick();
        return host.next_tick != next;
    };
    EXPECT_TRUE(step(0, 0, 0));
    // Fifty held steps of 100 ms use up the whole 5000 ms.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(step(60, 0, 100)) << i;  // 5 s held
    EXPECT_TRUE(step(60, 0, 100)) << "the budget is spent";
    EXPECT_FALSE(step(60, 0, 100)) << "10 ms regained: held once more";
    int advanced = 0;
    // A held step costs 100 ms and an advancing one gives back 10, so one held step is followed by
    // about ten that advance. In 110 steps that makes some 10 held and 100 advancing.
    for (int i = 0; i < 110; ++i) advanced += step(60, 0, 100) ? 1 : 0;
    EXPECT_GE(advanced, 99) << "a tenth of the time at most";
    EXPECT_FALSE(step(60, 60, 100)) << "the other player's budget is its own";
    // Ten seconds of play give one second back.
    for (int i = 0; i < 100; ++i) step(0, 0, 100);
    int held = 0;
    for (int i = 0; i < 20; ++i) held += step(60, 0, 100) ? 0 : 1;
    EXPECT_GE(held, 9);
    EXPECT_LE(held, 12);
}

TEST_F(HostTest, LongTickRequestInBatchesOf350Bytes) {
    join_all({guest_a});
    start_game();
    int32_t id = 0;
    // Eight commands of 200 characters in eight separate publications. Two of them do not fit into
    // 350 bytes, so the answer has to be split into more than three batches.
    for (int round = 0; round < 8; ++round) {
        command(guest_a, 0x20000000 | ++id, std::string(200, 'c'));
        heard_all();
        host.HandleTick();
    }
    take();
    tmultidatagram r;
    encode_i32_body(msg::tick_request, -1, r);
    from(guest_a, r);
    const auto batches = take(uint8_t(msg::tick_batch));
    ASSERT_GT(batches.size(), 3u);
    int32_t expect_first = 0;
    for (const Sent& s : batches) {
        ttickbatch b;
        ASSERT_TRUE(decode_tick_batch(s.body.data(), s.body.size(), b));
        // The first 6 bytes of the body do not count towards the 350.
        EXPECT_LE(s.body.size() - 6, 350u);
        EXPECT_EQ(b.first_tick, expect_first);
        expect_first += int32_t(b.entries.size());
    }
    EXPECT_EQ(expect_first, host.next_tick);
    // Outside the history's range nothing is sent.
    encode_i32_body(msg::tick_request, host.next_tick - 1, r);
    from(guest_a, r);
    EXPECT_TRUE(take().empty());
}

TEST_F(HostTest, SpeedSteps) {
    join_all({guest_a});
    start_game();
    tmultidatagram r;
    encode_u8_body(msg::speed_step, 1, r);
    from(guest_a, r);  // only the host's player sets the speed
    EXPECT_EQ(host.tick_rate, 35);
    from(own, r);
    // One step is 10, so 35 becomes 45. The interval is 5000 / rate in milliseconds, the time of
    // the five ticks one HandleTick publishes: 5000 / 45 gives 111.
    EXPECT_EQ(host.tick_rate, 45);
    EXPECT_EQ(host.tick_interval_ms, 111u);
    host.tick_rate = 35;
    // The step travels as a signed byte. 35 - 30 would be 5, so the rate stops at its lower limit
    // of 10; seven steps up from there make 80.
    encode_u8_body(msg::speed_step, uint8_t(-3), r);
    from(own, r);
    EXPECT_EQ(host.tick_rate, 10);
    encode_u8_body(msg::speed_step, 7, r);
    from(own, r);
    EXPECT_EQ(host.tick_rate, 80);
    EXPECT_EQ(host.tick_interval_ms, 62u);  // 62.5, half to even
    EXPECT_EQ(TServer::interval_for_rate(40), 125u);
    EXPECT_EQ(TServer::interval_for_rate(400), 12u);  // 12.5
    EXPECT_EQ(TServer::interval_for_rate(1000), 5u);
}

TEST_F(HostTest, LeaveAndClosingTheLobby) {
    join_all({guest_a, guest_b});
    empty_from(guest_a, msg::leave);
    ASSERT_EQ(host.participants.size(), 2u);
    EXPECT_EQ(p(0).messages.back().kind, message_left);
    take();
    host.StopDetached();
    const auto sent = take(uint8_t(msg::status_answer));
    // The notice is repeated in four rounds with 100 ms between them, so there are three waits and
    // none after the last round.
    EXPECT_EQ(sent.size(), 8u);  // two participants, four times
    EXPECT_EQ(net.waits, (std::vector<uint32_t>{100, 100, 100}));
}

// ---- over loopback ---------------------------------------------------------------------------------

// The program's host on the server-port setting: a taken port fails and leaves no host.
TEST(HostLoopback, CreateAndStopTheProgramsHost) {
    platform::UdpSocket taken;
    // Port 0 lets the system choose a free port. Holding it open makes create_server fail on a
    // port that is certainly in use, and after the close the same number must work.
    ASSERT_TRUE(taken.open(0));
    const int32_t saved = server_port;
    server_port = taken.local_port();
    EXPECT_FALSE(create_server());
    EXPECT_EQ(multi_server, nullptr);
    const uint16_t port = taken.local_port();
    taken.close();
    server_port = port;
    ASSERT_TRUE(create_server());
    ASSERT_NE(multi_server, nullptr);
    EXPECT_EQ(server_local_port, port);
    EXPECT_EQ(address_to_text(server_loopback_address, true), "127.0.0.1:" + std::to_string(port));
    TServer* first = multi_server.get();
    // A second call succeeds but keeps the running host instead of replacing it.
    EXPECT_TRUE(create_server());
    EXPECT_EQ(multi_server.get(), first);
    stop_server();
    EXPECT_EQ(multi_server, nullptr);
    // The port setting is global, so the old value is put back for the tests that follow.
    server_port = saved;
}

TEST(HostLoopback, SearchProbeAndStrangersOnTheRealThread) {
    TServer host;
    host.Create(false, 0, false, host_tick_ms);
    ASSERT_FALSE(host.failed());
    platform::UdpSocket client;
    ASSERT_TRUE(client.open(0));
    const platform::Ipv4Endpoint to{platform::ipv4_loopback, host.local_port()};
    // Sends one request in its scrambled wire form, which the tests with HostRig skip, and returns
    // the first answer that can be read. It polls in steps of 100 ms for up to 3 seconds, because
    // the host answers from its own thread; datagrams that do not decode are passed over.
    auto exchange = [&](tmultidatagram& r) -> std::optional<tmultidatagram> {
        seal_datagram(r);
        const auto wire = TSockThread::Scramble(r.bytes.data(), r.wire_size());
        client.send_to(to, wire.data(), wire.size());
        std::vector<uint8_t> buffer(2000), plain;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!(client.poll(100) & platform::poll_readable)) continue;
            auto got = client.receive(buffer.data(), buffer.size());
            tmultidatagram answer;
            if (got && TSockThread::Unscramble(buffer.data(), got->size, plain) &&
                datagram_from_bytes(plain.data(), plain.size(), answer))
                return answer;
        }
        return std::nullopt;
    };
    tmultidatagram r;
    encode_empty(msg::search, r);
    auto answer = exchange(r);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type(), uint8_t(msg::server_info));
    // Nobody has joined this host, so the client is a stranger and gets the code 0.
    encode_status({}, r);
    answer = exchange(r);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type(), uint8_t(msg::status_answer));
    EXPECT_EQ(answer->body()[0], 0);
    host.state = host_game;
    encode_empty(msg::probe, r);
    answer = exchange(r);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type(), uint8_t(msg::probe_answer));
    encode_empty(msg::search, r);
    answer = exchange(r);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type(), uint8_t(msg::server_info));
    host.Stop();
}

}  // namespace
}  // namespace vnta
