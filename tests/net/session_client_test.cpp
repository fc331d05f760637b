// The session client, driven synchronously through a scripted transport and a fake clock: join
// outcomes, the LAN list, status answers, the player list's checks, tick batches, chat pieces and
// recipients, the string channel; once against an in-process host for pause; on loopback with the
// program's own host and two raw peers; and a stress run of commands through the lockstep.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_order.hpp"
#include "base/language_texts.hpp"
#include "base/main_ini.hpp"
#include "net/lockstep.hpp"
#include "net/messages.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/net_socket.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

using Bytes = std::vector<uint8_t>;

// A sent datagram as the transport kept it: `body` is a copy without the header, so it stays valid
// when the caller reuses its record.
struct Sent {
    tipv4address to;
    uint8_t type;
    Bytes body;
};

tipv4address addr(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
    return make_ipv4_address({platform::make_ipv4(a, b, c, d), port});
}
// The three addresses stand for three rights: the host joined by the rig, a player that
// two_players lists, and a sender that is neither.
const tipv4address host_addr = addr(10, 0, 0, 1, 27963);
const tipv4address peer_addr = addr(10, 0, 0, 7, 27963);
const tipv4address stranger = addr(10, 0, 0, 99, 4000);

// Replaces the socket and the waiting of the session. Everything runs on the caller's thread:
// on_send is called inside send(), so a scripted answer reaches the session before its own send
// call returns.
class ScriptTransport : public TClientTransport {
public:
    explicit ScriptTransport(test::FakeClock& clock) : clock_(clock) {}
    void send(const tipv4address& to, tmultidatagram& record) override {
        // Sealing comes first because body_length is read from the sealed record. ASSERT_TRUE
        // returns from this function on failure, so a record that cannot be sealed is not stored.
        ASSERT_TRUE(seal_datagram(record));
        sent.push_back({to, record.type(), Bytes(record.body(), record.body() + body_length(record))});
        // The callback gets a reference into `sent`. If it makes the session send again, the
        // vector may reallocate, so it has to read what it needs before it answers.
        if (on_send) on_send(sent.back());
    }
    void broadcast(tmultidatagram& record) override {
        ASSERT_TRUE(seal_datagram(record));
        broadcasts.push_back(record.type());
    }
    // Moves the fake clock forward and does not sleep, so a join of 30 seconds finishes at once.
    // `waited` adds up the time for the tests that check the length of a join.
    void wait_ms(uint32_t ms) override {
        clock_.advance_ms(ms);
        waited += ms;
    }
    std::vector<Sent> sent;
    std::vector<uint8_t> broadcasts;
    std::function<void(const Sent&)> on_send;
    uint64_t waited = 0;

private:
    test::FakeClock& clock_;
};

// A session object with a scripted transport and a fake clock; the host is 10.0.0.1.
class ClientRig {
public:
    // The transport is set before StartClient so that the client starts on the scripted one.
    ClientRig() {
        m.SetTransport(&net);
        m.StartClient();
    }
    // The hooks and multi_paused are global, and the hooks capture locals of a test by reference.
    // This body runs before the member m is destroyed, so m cannot reach a hook whose captures are
    // going away.
    ~ClientRig() {
        client_hooks = {};
        multi_paused = false;
    }

    // Hands the datagram straight to the session as if it had come from `sender`. The handling is
    // done when this returns, so a test can check the result on the next line.
    void from(const tipv4address& sender, tmultidatagram& record) {
        ASSERT_TRUE(seal_datagram(record));
        m.HandleDatagram(sender, record.wire_size(), record.bytes.data());
    }
    // Empties the whole record of sent datagrams, including those whose type was not asked for. A
    // test that wants two types has to call take() once without a type and sort the result itself.
    std::vector<Sent> take(int type = -1) {
        std::vector<Sent> out;
        for (Sent& s : net.sent)
            if (type < 0 || s.type == type) out.push_back(std::move(s));
        net.sent.clear();
        return out;
    }
    void answer_join(uint8_t code, std::string mod = {}) {
        tmultidatagram r;
        encode_join_answer({code, std::move(mod)}, r);
        from(host_addr, r);
    }
    // Joins the scripted host, which accepts at once.
    void join() {
        // The host accepts from within the session's send call, so the first request is already
        // answered. The script is removed after Join, and the final take() drops the join traffic
        // so that later checks start with an empty list.
        net.on_send = [this](const Sent& s) {
            if (s.type == uint8_t(msg::join_request)) answer_join(0);
        };
        m.Join(host_addr);
        net.on_send = nullptr;
        ASSERT_TRUE(m.Joined);
        take();
    }
    void status(const tstatusanswer& a, const tipv4address& sender = host_addr) {
        tmultidatagram r;
        encode_status_answer(a, r);
        from(sender, r);
    }
    // An answer of a host that still knows the client: code 1, since code 0 means it is no longer
    // in the session. The mask 3 has bits 0 and 1 set, which makes players 0 and 1 present.
    tstatusanswer lobby_answer(int32_t players_version = 1, int32_t settings_version = 1) {
        tstatusanswer a;
        a.code = 1;
        a.state = host_chat_room;
        a.players_version = players_version;
        a.settings_version = settings_version;
        a.tick_ms = 30;
        a.active_mask = 3;
        return a;
    }
    void players(const tplayerlist& list) {
        tmultidatagram r;
        encode_player_list(list, r);
        from(host_addr, r);
    }
    // Both lobby data parts of a players' version.
    void lobby_data(int32_t version) {
        tlobbydata1 d1;
        d1.version = version;
        tmultidatagram r1;
        encode_lobby_data1(d1, r1);
        from(host_addr, r1);
        tlobbydata2 d2;
        d2.version = version;
        tmultidatagram r2;
        encode_lobby_data2(d2, r2);
        from(host_addr, r2);
    }
    // With the default own index of 1 the client is "Me" and its command ids carry 2 << 28, the
    // index plus one. The second entry has peer_addr, so that address counts as a player.
    static tplayerlist two_players(int32_t version = 1, uint8_t own = 1) {
        tplayerlist l;
        l.version = version;
        l.own_index = own;
        tplayerentry a;
        a.name = "Host";
        a.id = 1;
        a.address = addr(192, 168, 0, 2, 27963);
        tplayerentry b;
        b.name = "Me";
        b.id = 2;
        b.address = peer_addr;
        b.team = 1;
        b.colour = 2;
        l.entries = {a, b};
        return l;
    }
    // `first` is the tick of entries[0], and the following entries belong to the ticks after it.
    void batch(int32_t first, std::vector<ttickentry> entries) {
        tmultidatagram r;
        encode_tick_batch({first, std::move(entries)}, r);
        from(host_addr, r);
    }
    int32_t commands() {
        std::lock_guard guard(m.CommandLock);
        return m.Commands.Count();
    }

    // The order of the members matters: net keeps a reference to clock and m a pointer to net, so
    // they are built in this order and destroyed in reverse, m first.
    test::FakeClock clock;
    ScriptTransport net{clock};
    TMulti m;
};

// Lets a test use the rig's members without an object name. Tests that need a fresh session for
// each row of a table create a ClientRig in the loop instead.
class ClientTest : public ::testing::Test, public ClientRig {};

// Language texts by number shown as "T<number>".
class Texts {
public:
    // The overrides make the expected texts independent of any language file: number 883 reads
    // "T883". The list is global, so the destructor clears it for the tests that follow.
    Texts() {
        for (int32_t n : {879, 880, 881, 883, 884, 1021, 1023, 1039})
            lang_overrides.items.push_back({n, text(n)});
    }
    ~Texts() { lang_overrides.items.clear(); }
    static std::u16string to16(int32_t n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }
    static std::u16string text(int32_t n) { return u"T" + to16(n); }
};

// Copies the text while the lock is held, so the comparison afterwards works on a value of its
// own.
std::u16string status_of(TMulti& m) {
    std::lock_guard guard(m.StatusLock);
    return m.StatusText;
}

// ---- joining -------------------------------------------------------------------------------------

TEST(ClientJoin, AnswerCodesGiveTheirTextsAndNoJoin) {
    Texts texts;
    const std::map<uint8_t, std::u16string> expected = {
        {1, Texts::text(879)},  {2, Texts::text(880)},  {3, Texts::text(881)}, {4, Texts::text(883)},
        {5, Texts::text(884)},  {6, Texts::text(1021)}, {7, Texts::text(1021)}, {8, Texts::text(1023)},
        {9, u"Error: vnta dll different"}, {10, Texts::text(1039)},
    };
    for (const auto& [code, text] : expected) {
        ClientRig t;
        int requests = 0;
        t.net.on_send = [&, c = code](const Sent& s) {
            if (s.type != uint8_t(msg::join_request)) return;
            ++requests;
            // Code 4 is played by not answering at all, because its text is the one shown when the
            // steps run out. Code 6 names a mod without a file, so it ends with text 1021 and no
            // switch.
            if (c != 4) t.answer_join(c, c == 6 ? "NotInstalled" : "");
        };
        EXPECT_FALSE(t.m.Join(host_addr)) << int(code);
        EXPECT_FALSE(t.m.Joined) << int(code);
        EXPECT_EQ(status_of(t.m), text) << int(code);
        // A code other than 4 ends the steps at once; 4 is no answer at all.
        EXPECT_EQ(requests, code == 4 ? 19 : 1) << int(code);
    }
}

TEST(ClientJoin, AcceptedJoinEntersTheLobbyWithAnEmptyStatus) {
    Texts texts;
    ClientRig t;
    t.join();
    EXPECT_TRUE(t.m.Joined);
    EXPECT_EQ(t.m.GameState.load(), multi_state::ChatRoom);
    EXPECT_EQ(t.m.ServerAddress(), host_addr);
    EXPECT_EQ(status_of(t.m), u"");
    EXPECT_FALSE(t.m.Join(host_addr));  // already joined
}

TEST(ClientJoin, NoAnswerGivesUpAfter20StepsOr150ForATypedAddress) {
    Texts texts;
    for (const auto& [typed, steps] : {std::pair{false, 20}, std::pair{true, 150}}) {
        ClientRig t;
        // Without a hook Join runs the steps itself and waits through the transport, so the time
        // it spends can be read from net.waited.
        join_wait_hook = nullptr;
        int requests = 0;
        t.net.on_send = [&](const Sent& s) {
            if (s.type == uint8_t(msg::join_request)) {
                ++requests;
                tjoinrequest r;
                ASSERT_TRUE(decode_join_request(s.body.data(), s.body.size(), r));
                // The rig sets no player name, and the request then carries "asdf".
                EXPECT_EQ(r.name, "asdf");
                EXPECT_EQ(r.own_player, 0);
                EXPECT_EQ(r.host_address, host_addr);
            }
        };
        EXPECT_FALSE(t.m.Join(host_addr, typed));
        // The last step gives up and does not ask again: 20 steps send 19 requests and wait 19 *
        // 200 = 3800 ms, 150 steps send 149 and wait 29800 ms.
        EXPECT_EQ(requests, steps - 1);
        EXPECT_EQ(t.net.waited, uint64_t(steps - 1) * 200);  // about 4 s, or 30 s typed
        EXPECT_EQ(status_of(t.m), Texts::text(883));
        EXPECT_FALSE(t.m.Joined);
    }
}

TEST(ClientJoin, TheWaitHookShowsTheShortenedAddressAndRunsTheSteps) {
    ClientRig t;
    std::u16string shown;
    int frames = 0;
    // With a hook installed the waiting belongs to the hook: it calls step() until that returns
    // false and lets time pass in between. Here the hook moves the clock, 50 ms for each frame.
    join_wait_hook = [&](const std::u16string& text, const std::function<bool()>& step) {
        shown = text;
        while (step()) {
            ++frames;
            t.clock.advance_ms(50);  // a frame
        }
    };
    t.m.Join(addr(192, 168, 0, 5, 27963));
    join_wait_hook = nullptr;
    EXPECT_EQ(shown, u"Connecting to: 192.***");
    // A step is due after 200 ms, which is four frames of 50 ms, and 19 waits lie between 20
    // steps: 76 frames.
    EXPECT_EQ(frames, 19 * 4);  // 20 steps of 200 ms at 50 ms a frame
}

TEST(ClientJoin, OtherModSwitchesOnlyWhenItsFileIsInstalled) {
    test::TempDir dir(true);
    dir.write("mods/Other.ini", "[Main]\r\nMod=Other\r\n");
    std::vector<std::string> switched;
    // The second value is what Join must return. An empty mod name needs no file and counts as
    // installed. "../Other" would lead out of the mods folder and is refused like a missing file,
    // without calling the hook.
    for (const auto& [mod, installed] : {std::pair{std::string("Other"), true}, {std::string(""), true},
                                         {std::string("Missing"), false}, {std::string("../Other"), false}}) {
        ClientRig t;
        client_hooks.switch_to_server_mod = [&](const std::string& m) { switched.push_back(m); };
        t.net.on_send = [&, mod = mod](const Sent& s) {
            if (s.type == uint8_t(msg::join_request)) t.answer_join(6, mod);
        };
        // True means here that the switch was started, not that the client joined: Joined stays
        // false in all four cases.
        EXPECT_EQ(t.m.Join(host_addr), installed) << mod;
        EXPECT_FALSE(t.m.Joined);
    }
    EXPECT_EQ(switched, (std::vector<std::string>{"Other", ""}));
}

TEST(ClientJoin, AnswersOutsideAJoinAreIgnored) {
    ClientRig t;
    // An accepting answer counts only while a join is running. Otherwise any sender could put an
    // idle client into a session, so no server address may be set either.
    t.answer_join(0);
    EXPECT_FALSE(t.m.Joined);
    EXPECT_FALSE(address_is_ipv4(t.m.ServerAddress()));
}

// ---- the LAN list --------------------------------------------------------------------------------

TEST_F(ClientTest, LanListTakesProtocol65AndForgetsAHostTwoSecondsAfterItsLastAnswer) {
    auto info = [&](int32_t protocol, const tipv4address& from_addr, std::string name) {
        tserverinfo i;
        i.protocol = protocol;
        i.name = std::move(name);
        i.players = 2;
        i.most_players = 12;
        tmultidatagram r;
        encode_server_info(i, false, r);
        from(from_addr, r);
    };
    m.SearchServers();
    EXPECT_EQ(net.broadcasts, (std::vector<uint8_t>{uint8_t(msg::search)}));
    info(64, host_addr, "Old");
    EXPECT_TRUE(m.lan_servers.empty());
    info(65, host_addr, "Game");
    // The first host answered at 0 ms and again at 1500 ms under a new name. The second answer
    // must renew both its name and its time, or the entry would be gone at the check made at 3500
    // ms.
    clock.advance_ms(1500);
    info(65, peer_addr, "Other");
    info(65, host_addr, "Game 2");  // the same host again: one entry, renewed
    ASSERT_EQ(m.lan_servers.size(), 2u);
    EXPECT_EQ(m.lan_servers[0].name, "Game 2");
    EXPECT_EQ(m.lan_servers[0].players, 2);
    // Both entries were last heard at 1500 ms. After 2000 ms their age equals the limit and they
    // stay; one millisecond more removes them.
    clock.advance_ms(2000);
    m.ClientTick();
    ASSERT_EQ(m.lan_servers.size(), 2u);  // exactly 2000 ms: still listed
    clock.advance_ms(1);
    m.ClientTick();
    EXPECT_TRUE(m.lan_servers.empty());
}

TEST_F(ClientTest, QueryAnswerLandsWhateverTheState) {
    // No join comes before the query, so the answer has to be taken without a session.
    m.QueryServer(host_addr);
    ASSERT_EQ(take(uint8_t(msg::query)).size(), 1u);
    tmultidatagram r;
    encode_names({"Ann\rBob\r"}, r);
    from(host_addr, r);
    EXPECT_EQ(m.query_answer, "Ann\rBob\r");
}

// ---- status answers ------------------------------------------------------------------------------

TEST_F(ClientTest, StatusAnswerRequestsOnlyWhatIsNewer) {
    join();
    status(lobby_answer());
    std::set<uint8_t> types;
    for (const Sent& s : take()) types.insert(s.type);
    // The client holds version 0 of everything and is told 1. Types 8, 35 and 37 fetch the player
    // list and the two lobby data parts, which share the players' version; type 10 fetches the
    // settings.
    EXPECT_EQ(types, (std::set<uint8_t>{8, 10, 35, 37}));
    players(two_players());
    lobby_data(1);
    tsettings s;
    s.version = 1;
    tmultidatagram r;
    encode_settings(s, r);
    from(host_addr, r);
    status(lobby_answer());
    EXPECT_TRUE(take().empty());  // the same versions: nothing to ask
    // The players' version alone rises to 2, so the three requests tied to it come again and the
    // settings request does not.
    status(lobby_answer(2, 1));
    types.clear();
    for (const Sent& x : take()) types.insert(x.type);
    EXPECT_EQ(types, (std::set<uint8_t>{8, 35, 37}));
    tstatusanswer a = lobby_answer();
    a.message_count = 3;
    status(a);
    auto asked = take(uint8_t(msg::message_request));
    ASSERT_EQ(asked.size(), 1u);
    // The request carries 0 because the client holds none of the three announced messages yet.
    EXPECT_EQ(load_i32le(asked[0].body.data()), 0);
    EXPECT_EQ(multi_tick_ms, 30);
    EXPECT_EQ(m.def.players[0].present, 1);
    EXPECT_EQ(m.def.players[2].present, 0);
}

TEST_F(ClientTest, StatusCodeZeroLeavesAndStateFourStopsTheOnlineLobbyOnce) {
    join();
    int irc = 0, master = 0, league = 0;
    client_hooks.stop_irc_lobby = [&] { ++irc; };
    client_hooks.stop_master_server = [&] { ++master; };
    client_hooks.league_result_due = [&] { ++league; };
    m.online_lobby = true;
    m.def.league = 1;
    tstatusanswer a = lobby_answer();
    a.state = host_game;
    // The same answer is given twice on purpose: the hooks must run on the change into the game
    // and not again while the state stays the same.
    status(a);
    status(a);
    EXPECT_EQ(m.GameState.load(), multi_state::Game);
    EXPECT_EQ((std::tuple{irc, master, league}), (std::tuple{1, 1, 1}));
    a.state = 5;  // a state no host sends
    status(a);
    EXPECT_EQ(m.GameState.load(), multi_state::Game);
    // A default answer has code 0, which ends the session. It takes effect when it comes from the
    // host, as the next call shows, and not from another address.
    status({}, stranger);  // code 0 from anybody else changes nothing
    EXPECT_TRUE(m.Joined);
    status({});
    EXPECT_FALSE(m.Joined);
    EXPECT_EQ(m.GameState.load(), multi_state::NotConnected);
    EXPECT_EQ(m.def.seed, no_session_seed);
}

TEST_F(ClientTest, ConfirmedLobbyChangesAreDroppedAndTheRestRepeated) {
    join();
    // A recent answer time and a status due 100 seconds ahead keep ClientTick from treating the
    // host as silent or sending a status, so the lobby changes can be looked at alone.
    m.last_answer_time = net_clock_ms();
    for (int i = 0; i < 3; ++i) m.SendLobbyChange(uint8_t(i + 1), i, 0, 0, "");
    m.next_status_time = net_clock_ms() + 100000;
    m.ClientTick();
    auto sent = take(uint8_t(msg::lobby_change));
    ASSERT_EQ(sent.size(), 3u);
    // The answer confirms by sequence number: 2 drops the changes 1 and 2, numbered from 1 in the
    // order they were queued, and the third is still repeated.
    tstatusanswer a = lobby_answer();
    a.lobby_sequence = 2;
    status(a);
    take();
    m.ClientTick();
    sent = take(uint8_t(msg::lobby_change));
    ASSERT_EQ(sent.size(), 1u);
    tlobbychange c;
    ASSERT_TRUE(decode_lobby_change(sent[0].body.data(), sent[0].body.size(), c));
    EXPECT_EQ(c.sequence, 3);
    EXPECT_EQ(c.kind, 3);
}

TEST_F(ClientTest, SilentHostWarnsAfterFourSecondsAndIsLeftAfterTen) {
    join();
    m.ClientTick();
    EXPECT_FALSE(m.host_silent);
    // The limits are passed by one millisecond: 4001 ms gives the warning, and the further 6000 ms
    // make 10001 ms, which starts leaving. Nothing has been heard from the host in between.
    clock.advance_ms(4001);
    m.ClientTick();
    EXPECT_TRUE(m.host_silent);
    clock.advance_ms(6000);
    m.ClientTick();
    EXPECT_TRUE(m.ChatConnLost);
    // The leave messages went out; no code 0 came, so the next tick leaves.
    EXPECT_EQ(take(uint8_t(msg::leave)).size(), 10u);
    // Ten leave messages went unanswered, so the first tick just marks the failure. Joined is
    // still true at this point and falls with the second tick.
    EXPECT_TRUE(m.leave_failed);
    m.ClientTick();
    EXPECT_FALSE(m.Joined);
}

TEST_F(ClientTest, InTheGameASilentHostIsMarkedAfterThreeSeconds) {
    join();
    tstatusanswer a = lobby_answer();
    a.state = host_game;
    status(a);
    m.ClientTick();
    EXPECT_FALSE(m.WaitNoResponse);
    clock.advance_ms(3001);
    m.ClientTick();
    EXPECT_TRUE(m.WaitNoResponse);
    EXPECT_EQ(m.def.players[0].NoResponse, 1);
}

// ---- the player list and what the host claims ----------------------------------------------------

// The player list and the two lobby data parts of one version may come in any order, and one of
// them may be lost: the session holds the lowest version of the three, so a late list is still
// taken and a lost part is asked for again.
TEST_F(ClientTest, PlayersVersionWaitsForTheListAndBothLobbyParts) {
    join();
    // Both parts are at 4 but the list is still at 0, so the lowest is 0. If the parts alone
    // raised the version to 4, the late list would count as not newer and be dropped.
    lobby_data(4);  // overtook the list
    EXPECT_EQ(m.PlayersVersion, 0);
    players(two_players(4, 1));
    EXPECT_EQ(m.def.player_count, 2);
    EXPECT_EQ(m.PlayersVersion, 4);
    take();
    tlobbydata1 d1;
    // After this part and the list the three versions are 5, 5 and 4. The session stays at 4, so
    // an answer announcing 5 is newer and the missing part is requested.
    d1.version = 5;
    tmultidatagram r1;
    encode_lobby_data1(d1, r1);
    from(host_addr, r1);
    players(two_players(5, 1));  // the second part of version 5 was lost
    EXPECT_EQ(m.PlayersVersion, 4);
    status(lobby_answer(5, 1));
    std::set<uint8_t> types;
    for (const Sent& sent : take()) types.insert(sent.type);
    EXPECT_TRUE(types.count(uint8_t(msg::lobby_data2_request)));
}

TEST_F(ClientTest, PlayerListSetsThePlayerBitsAndIgnoresWhatTheHostCouldNotSend) {
    join();
    players(two_players(3, 1));
    EXPECT_EQ(m.def.player_count, 2);
    EXPECT_EQ(m.def.own_player, 1);
    // Own index 1 is stored as 2, the index plus one, above the 28 bits of the sequence. A value
    // of 0 can therefore mean that no list has been taken yet.
    EXPECT_EQ(m.PlayerBits, 2 << 28);
    EXPECT_EQ(m.def.players[1].name, "Me");
    EXPECT_EQ(m.def.players[1].colour, 2);
    EXPECT_EQ(m.list_version, 3);
    // A lying host: the own index beyond the list, or a value the side set-up cannot index.
    std::vector<std::function<void(tplayerlist&)>> lies = {
        [](tplayerlist& l) { l.own_index = 2; },
        [](tplayerlist& l) { l.entries[0].colour = 9; },
        [](tplayerlist& l) { l.entries[1].team = 200; },
        [](tplayerlist& l) { l.entries[1].nation = 4; },
        [](tplayerlist& l) { l.entries[0].side = 12; },
        [](tplayerlist& l) { l.entries[0].position = 9; },
    };
    // Version 9 is newer than 3, so the version is no reason to refuse these lists; it must be the
    // altered value. The lists also claim own index 0, so a half-taken one would show in
    // own_player.
    for (auto& lie : lies) {
        tplayerlist l = two_players(9, 0);
        lie(l);
        players(l);
        EXPECT_EQ(m.list_version, 3);
        EXPECT_EQ(m.def.own_player, 1);
    }
    players(two_players(3, 0));  // not newer
    EXPECT_EQ(m.def.own_player, 1);
    tsettings s;
    s.version = 2;
    s.seed = -5;
    s.map_name = "_Multiplayer\\Two";
    // The wire byte is signed: 0xFE becomes -2 in the settings. The team array is moved by one on
    // the way in, so map_team[0] of the message is map_team[1] of the definition.
    s.params[3] = 0xFE;
    s.map_team[0] = 2;
    tmultidatagram r;
    encode_settings(s, r);
    from(host_addr, r);
    EXPECT_EQ(m.def.seed, -5);
    EXPECT_EQ(m.def.settings[3], -2);  // sign-extended
    EXPECT_EQ(m.def.map_team[1], 2);
    s.version = 2;
    s.seed = 7;
    encode_settings(s, r);
    from(host_addr, r);
    EXPECT_EQ(m.def.seed, -5);  // not newer
    // Copies the session's definition into the global MultiDef that other code reads. The reset
    // below keeps it from leaking into later tests.
    m.TakeDefinition();
    EXPECT_EQ(MultiDef.MapName, "_Multiplayer\\Two");
    EXPECT_EQ(MultiDef.players[1].name, "Me");
    MultiDef = tmultidef{};
}

TEST_F(ClientTest, HostLostCountsOnlyFromTheHostOrAPlayer) {
    join();
    players(two_players());
    std::vector<tipv4address> lost;
    client_hooks.host_lost = [&](TMulti&, const tipv4address& a) { lost.push_back(a); };
    tmultidatagram r;
    encode_empty(msg::host_lost, r);
    // The message has no body, so the sender's address is all there is to judge. A stranger is
    // ignored, while a listed player may report the loss too.
    from(stranger, r);
    EXPECT_TRUE(lost.empty());
    from(peer_addr, r);
    from(host_addr, r);
    EXPECT_EQ(lost, (std::vector<tipv4address>{peer_addr, host_addr}));
}

TEST_F(ClientTest, OnlyTheHostsAddressIsHeardWhileJoined) {
    join();
    tstatusanswer a = lobby_answer();
    a.state = host_game;
    status(a, stranger);
    EXPECT_EQ(m.GameState.load(), multi_state::ChatRoom);
    tphasenotice notice;
    // In this notice flags[1] belongs to player 1, whose NoResponse must be set once the host
    // itself sends it. From the stranger the same bytes change nothing.
    notice.kind = 4;
    notice.flags[1] = 1;
    tmultidatagram r;
    encode_phase_notice(notice, r);
    from(stranger, r);
    EXPECT_FALSE(m.WaitNoResponse);
    from(host_addr, r);
    EXPECT_TRUE(m.WaitNoResponse);
    EXPECT_EQ(m.def.players[1].NoResponse, 1);
}

// ---- tick batches --------------------------------------------------------------------------------

std::string joined_commands(std::string first, int32_t id2, int32_t time2, std::string second) {
    // One tick can carry several commands: the first text, then for a further command a byte 1,
    // its id and time with the low byte first, and its text. The id and time of the first command
    // are not in the text; they travel in the entry itself.
    std::string s = std::move(first);
    s.push_back('\x01');
    append_u32le(s, uint32_t(id2));
    append_u32le(s, uint32_t(time2));
    return s + second;
}

TEST_F(ClientTest, BatchAfterAGapAsksForTheMissingTicksAndARepeatIsTakenOnce) {
    join();
    batch(0, std::vector<ttickentry>(8));
    ASSERT_EQ(commands(), 8);
    EXPECT_EQ(m.LastAddedTick, 7);
    take();
    // The batch starts at 10 while 8 is expected, so none of it is taken. The request carries 7,
    // the last tick held, and the count stays at 8.
    batch(10, std::vector<ttickentry>(5));  // ticks 8 and 9 missing
    auto asked = take(uint8_t(msg::tick_request));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(load_i32le(asked[0].body.data()), 7);
    EXPECT_EQ(commands(), 8);
    batch(8, std::vector<ttickentry>(7));
    batch(8, std::vector<ttickentry>(7));
    EXPECT_EQ(commands(), 15);
    EXPECT_EQ(m.LastAddedTick, 14);
    // Ticks 12 to 16 arrive with 14 as the last one held, so 12 to 14 are skipped and two are
    // added: 15 + 2 = 17.
    batch(12, std::vector<ttickentry>(5));  // overlaps: only 15 and 16 are new
    EXPECT_EQ(commands(), 17);
    std::lock_guard guard(m.CommandLock);
    for (int32_t i = 0; i < m.Commands.Count(); ++i) {
        EXPECT_EQ(m.Commands.Get(i).tick, i);
        EXPECT_EQ(m.Commands.Get(i).id, 0);  // empty ticks
        EXPECT_EQ(m.Commands.Get(i).text(), "");
    }
}

TEST_F(ClientTest, TickOfTwoCommandsKeepsBothInTheHistoryAndRemovesTheOwn) {
    join();
    players(two_players());  // own index 1: player bits 2 << 28
    m.SendGameString("own order");
    m.SendGameString("later order");
    int32_t own_id;
    {
        std::lock_guard guard(m.CommandLock);
        ASSERT_EQ(m.MyCommands.Count(), 2);
        own_id = m.MyCommands.Get(0).id;
    }
    // Player bits 2 << 28 and sequence 1, since sequences start at 1. The id is what matches a
    // returned command with the pending one.
    EXPECT_EQ(own_id, (2 << 28) | 1);
    const int32_t other_id = (1 << 28) | 1;
    const std::string text = joined_commands("other order", own_id, 77, "own order");
    batch(0, {{text, other_id, 11}, {"", 0, 0}});
    std::lock_guard guard(m.CommandLock);
    // Tick 0 is split into its two commands, and tick 1 adds a record with id 0 to mark that it
    // passed without a command. The history keeps one record for each tick, so it counts 2 where
    // Commands counts 3.
    ASSERT_EQ(m.Commands.Count(), 3);
    EXPECT_EQ(m.Commands.Get(0).id, other_id);
    EXPECT_EQ(m.Commands.Get(0).text(), "other order");
    EXPECT_EQ(m.Commands.Get(1).id, own_id);
    EXPECT_EQ(m.Commands.Get(1).time, 77);
    EXPECT_EQ(m.Commands.Get(1).text(), "own order");
    EXPECT_EQ(m.Commands.Get(1).tick, 0);
    EXPECT_EQ(m.Commands.Get(2).id, 0);  // the empty tick
    EXPECT_EQ(m.Commands.Get(2).tick, 1);
    ASSERT_EQ(m.CommandsHist.Count(), 2);
    EXPECT_EQ(m.CommandsHist.Get(0).text(), text);  // the whole tick, both orders
    EXPECT_EQ(m.CommandsHist.Get(0).id, other_id);
    EXPECT_EQ(m.CommandsHist.Get(0).time, 11);
    ASSERT_EQ(m.MyCommands.Count(), 1);
    EXPECT_EQ(m.MyCommands.Get(0).text(), "later order");
    EXPECT_EQ(m.def.players[0].last_command_seq, 1);
    EXPECT_EQ(m.def.players[1].last_command_seq, 1);
}

// What the host cannot have joined into a tick is left out the same way on every peer: a tail
// that is no whole join, an id outside its player's sequence or of no player, a text with a
// control byte. The other commands and every tick of the batch are taken, and the batch is not
// asked for again.
TEST_F(ClientTest, UnreadableAndForeignCommandsAreLeftOutAndTheTicksTaken) {
    join();
    players(two_players());  // own index 1
    m.SendGameString("own order");
    const int32_t own_id = (2 << 28) | 1;
    const int32_t p0 = 1 << 28;
    // The strings are put together in steps because a hex escape takes in all hex digits that
    // follow: written as one literal, \x01 and "abc" would be read as a single, much larger
    // number.
    std::string cut_short = "order";
    cut_short += '\x01';
    cut_short += "abc";  // a byte 1 without the 8 bytes of id and time
    std::string control = "bad";
    control += '\x02';
    struct Row {
        ttickentry entry;
        std::vector<std::string> taken;  // the texts taken, in order ("" for the empty tick)
        bool refused;
    };
    // Player 0's sequence runs through the rows: 1, 2, 3, 4, then 4 again, which is refused, and
    // 5. The text with a control byte is refused and does not use up 6, so "then" may take 6 two
    // ticks later. Each of the five rows marked true adds exactly one refusal.
    const std::vector<Row> rows = {
        {{"fine", p0 | 1, 0}, {"fine"}, false},
        {{cut_short, p0 | 2, 0}, {"order"}, true},
        {{joined_commands("next", own_id + 2, 0, "forged"), p0 | 3, 0}, {"next"}, true},  // own sequence 3 after none
        {{joined_commands("x", int32_t(13u << 28) | 1, 0, "y"), p0 | 4, 0}, {"x"}, true},  // player 13
        {{joined_commands("again", p0 | 5, 0, "later"), p0 | 4, 0}, {"later"}, true},       // 4 again, then 5
        {{control, p0 | 6, 0}, {""}, true},                                                  // nothing left: the empty tick
        {{"", 0, 0}, {""}, false},
        {{"then", p0 | 6, 0}, {"then"}, false},
    };
    std::vector<ttickentry> entries;
    for (const Row& row : rows) entries.push_back(row.entry);
    take();
    batch(0, entries);
    EXPECT_TRUE(take(uint8_t(msg::tick_request)).empty());
    std::lock_guard guard(m.CommandLock);
    EXPECT_EQ(m.LastAddedTick, int32_t(rows.size()) - 1);
    // The history keeps a record for each of the eight ticks, refused content or not. Dropping a
    // whole tick would leave a gap and start a request that brings the same bytes again.
    EXPECT_EQ(m.CommandsHist.Count(), int32_t(rows.size()));
    int32_t at = 0, refused = 0;
    for (size_t t = 0; t < rows.size(); ++t) {
        SCOPED_TRACE(t);
        refused += rows[t].refused ? 1 : 0;
        for (const std::string& text : rows[t].taken) {
            ASSERT_LT(at, m.Commands.Count());
            EXPECT_EQ(m.Commands.Get(at).tick, int32_t(t));
            EXPECT_EQ(m.Commands.Get(at).text(), text);
            ++at;
        }
    }
    EXPECT_EQ(at, m.Commands.Count());
    EXPECT_EQ(m.commands_refused, refused);
    // Player 0 ends at 6, the last sequence taken. The own player stays at 0 because the forged
    // id, sequence 3 after none, was left out.
    EXPECT_EQ(m.tick_sequences[0], 6);
    EXPECT_EQ(m.tick_sequences[1], 0);
    ASSERT_EQ(m.MyCommands.Count(), 1) << "a forged id does not take the own pending command";
    EXPECT_EQ(m.MyCommands.Get(0).id, own_id);
}

TEST_F(ClientTest, OwnCommandsAreSentUntilTheyComeBack) {
    join();
    players(two_players());
    tstatusanswer a = lobby_answer();
    a.state = host_game;
    status(a);
    m.next_status_time = net_clock_ms() + 100000;
    take();
    // An empty text is accepted without an error but makes no command, which is why the one sent
    // next has sequence 1. 255 characters are the most a command may have, and 256 throw.
    EXPECT_NO_THROW(m.SendGameString(""));
    EXPECT_THROW(m.SendGameString(std::string(256, 'x')), Exception);
    m.SendGameString(std::string(255, 'x'));
    // The command goes out again on each tick, with the same id, until a batch returns it. The
    // repeat covers a lost datagram, and the id lets the host tell it from a new command.
    for (int tick = 0; tick < 2; ++tick) {
        m.ClientTick();
        auto sent = take(uint8_t(msg::own_command));
        ASSERT_EQ(sent.size(), 1u);
        towncommand c;
        ASSERT_TRUE(decode_own_command(sent[0].body.data(), sent[0].body.size(), c));
        EXPECT_EQ(c.id, (2 << 28) | 1);
        EXPECT_EQ(c.text.size(), 255u);
    }
    batch(0, {{std::string(255, 'x'), (2 << 28) | 1, 0}});
    m.ClientTick();
    EXPECT_TRUE(take(uint8_t(msg::own_command)).empty());
}

// ---- strings and chat ----------------------------------------------------------------------------

TEST_F(ClientTest, StringsAreSentAgainUntilTheHostHasTakenThem) {
    join();
    m.next_status_time = net_clock_ms() + 100000;
    m.last_answer_time = net_clock_ms();
    m.QueueString("first");
    m.QueueString("second");
    EXPECT_EQ(take(uint8_t(msg::string)).size(), 2u);  // sent at once
    m.ClientTick();
    EXPECT_EQ(take(uint8_t(msg::string)).size(), 2u);
    // Versions 0 and 0 announce nothing newer than the client holds, so this answer concerns the
    // strings alone.
    tstatusanswer a = lobby_answer(0, 0);
    // A count, not an index: 1 means that string 0 has arrived, so the string with index 1 is the
    // one still repeated.
    a.strings_taken = 1;
    status(a);
    take();
    m.ClientTick();
    auto sent = take(uint8_t(msg::string));
    ASSERT_EQ(sent.size(), 1u);
    tstringmsg s;
    ASSERT_TRUE(decode_string(sent[0].body.data(), sent[0].body.size(), s));
    EXPECT_EQ(s.index, 1);
    EXPECT_EQ(s.text, "second");
    a.strings_taken = 2;
    status(a);
    take();
    m.ClientTick();
    EXPECT_TRUE(take(uint8_t(msg::string)).empty());
}

TEST(ChatPieces, LongTextsAreCutAtSpacesWithTheFirstPieceMarked) {
    std::string text;
    // Each word with its space takes 6 characters, so 34 words make 204 and the cut to 200 leaves
    // "wo" at the end. No piece border can then hide behind a trailing space.
    for (int i = 0; text.size() < 200; ++i) text += "word" + std::to_string(i % 10) + " ";
    text.resize(200);
    const auto pieces = chat_pieces(text, 90);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_LE(pieces.size(), 3u);
    EXPECT_TRUE(pieces[0].ends_with("..."));
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The mark is added after the cut and may go beyond the limit, so it is removed before the
        // length is checked. The space at a cut is dropped, which is why joining with one space
        // restores the text.
        std::string p = i == 0 ? pieces[i].substr(0, pieces[i].size() - 3) : pieces[i];
        EXPECT_LE(p.size(), 90u);
        joined += (i ? " " : "") + p;
    }
    EXPECT_EQ(joined, std::string(text.substr(0, text.find_last_not_of(' ') + 1)));
    EXPECT_EQ(chat_pieces("  short  ", 90), (std::vector<std::string>{"  short"}));
    // Without a space the cut falls at exactly 90. The first piece is then 93 characters long with
    // its mark. The line above it shows that trailing spaces are removed and leading ones kept.
    EXPECT_EQ(chat_pieces(std::string(100, 'a'), 90), (std::vector<std::string>{std::string(90, 'a') + "...", std::string(10, 'a')}));
}

// Four players: 0 (own) and 1 command colour 2, 2 commands colour 3, 3 watches.
class ChatTest : public ClientTest {
protected:
    // Chat reads the global MultiDef, not the session's own definition, so the sides are set up
    // there and cleared again in TearDown. The name ends in a carriage return to show that it does
    // not reach the "[Ann#0]" of a message.
    void SetUp() override {
        MultiDef = tmultidef{};
        MultiDef.player_count = 4;
        MultiDef.own_player = 0;
        for (int i = 0; i < 4; ++i) MultiDef.players[size_t(i)].present = 1;
        MultiDef.players[0].colour = 2;
        MultiDef.players[1].colour = 2;
        MultiDef.players[2].colour = 3;
        MultiDef.players[3].spectator = 1;
        for (tmulticolour& c : MultiDef.Colors) c.flag = 0;
        MultiDef.Colors[2].player_count = 2;
        MultiDef.Colors[2].players[0] = 0;
        MultiDef.Colors[2].players[1] = 1;
        MultiDef.Colors[3].player_count = 1;
        MultiDef.Colors[3].players[0] = 2;
        m.player_name = "Ann\r";
    }
    void TearDown() override { MultiDef = tmultidef{}; }
    std::vector<std::string> strings() {
        std::lock_guard guard(m.MessageLock);
        return m.strings;
    }
    // The recipients stand in front of the first byte 1, one character for each: '0' plus the
    // index.
    static std::string recipients(const std::string& s) { return s.substr(0, s.find('\x01')); }
};

TEST_F(ChatTest, RecipientsFollowTheSidesFlagsAndSpectators) {
    m.SendChat("hello");
    ASSERT_EQ(strings().size(), 1u);
    EXPECT_EQ(strings()[0], "013\x01[Ann#0]  hello");  // own side and the spectator
    // The flag on colour 3 brings in its commander, player 2. Without it the same chat goes to
    // "013".
    MultiDef.Colors[3].flag = 1;
    m.SendChat("allies too");
    EXPECT_EQ(recipients(strings()[1]), "0123");
    MultiDef.Colors[3].flag = 0;
    MultiDef.players[0].spectator = 1;
    m.SendChat("from the stands");
    EXPECT_EQ(recipients(strings()[2]), "0123");
    // Goes by the command colour alone: player 3, who watches, gets nothing, and the text carries
    // no sender's name.
    m.SendToAllies("script");
    EXPECT_EQ(strings()[3], "01\x01script");
    m.SendChatToAll("all");
    // The literal is split in two because 'a' is a hex digit and would otherwise become part of
    // the escape.
    EXPECT_EQ(strings()[4], "0123\x01" "all");
    MultiDef.players[0].spectator = 0;
    MultiDef.players[0].present = 0;
    m.SendChat("gone");
    EXPECT_EQ(strings().size(), 5u);  // neither present nor a spectator
}

TEST_F(ChatTest, TwelveRecipientsAndALongNameLoseNoCharacter) {
    MultiDef.player_count = 12;
    MultiDef.players[0].spectator = 1;
    for (int i = 0; i < 12; ++i) MultiDef.players[size_t(i)].present = 1;
    m.player_name = std::string(20, 'N');
    std::string text;
    for (int i = 0; text.size() < 250; ++i) text += "w" + std::to_string(i) + " ";
    while (text.back() == ' ') text.pop_back();
    m.SendChat(text);
    std::string joined;
    // Indices 10 and 11 become ':' and ';', the characters after '9'. The prefix takes 12 + 1 + 21
    // + 3 + 2 = 39 bytes of each string, so the pieces must be cut shorter than for a short name
    // or the end of a string would be lost.
    const std::string prefix = "0123456789:;\x01[" + std::string(20, 'N') + "#0]  ";
    const auto sent = strings();
    ASSERT_GE(sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_LE(sent[i].size(), string_text_field) << i;
        ASSERT_TRUE(sent[i].starts_with(prefix));
        std::string piece = sent[i].substr(prefix.size());
        if (i == 0) {
            ASSERT_TRUE(piece.ends_with("..."));
            piece.resize(piece.size() - 3);
        }
        joined += (i ? " " : "") + piece;
    }
    EXPECT_EQ(joined, text);
}

// ---- against an in-process host ------------------------------------------------------------------

// The session object and a host joined through queues: what one sends the other takes on pump().
class PairRig {
public:
    struct ToHost : TClientTransport {
        PairRig* rig;
        void send(const tipv4address&, tmultidatagram& r) override { rig->queue(true, r); }
        void broadcast(tmultidatagram& r) override { rig->queue(true, r); }
        // Join waits through this call, so pumping here is what lets the host see the request and
        // its answer come back while Join is still running.
        void wait_ms(uint32_t ms) override {
            if (rig->clock) rig->clock->advance_ms(ms);
            rig->pump();
        }
    };
    struct ToClient : THostTransport {
        PairRig* rig;
        void send(const tipv4address&, tmultidatagram& r) override {
            // Counted when the host sends it, so a repeated state shows up even if the client
            // ignores it.
            if (r.type() == uint8_t(msg::pause_state)) ++rig->pause_states;
            rig->queue(false, r);
        }
        void wait_ms(uint32_t) override {}
    };

    explicit PairRig(test::FakeClock* c) : clock(c) {
        to_host.rig = this;
        to_client.rig = this;
        m.SetTransport(&to_host);
        m.StartClient();
        host.StartDetached();
    }
    ~PairRig() { host.StopDetached(); }

    // Copies the sealed bytes, so the sender may reuse its record at once. The lock is needed
    // because the stress test sends from two threads.
    void queue(bool to_host_side, tmultidatagram& r) {
        seal_datagram(r);
        std::lock_guard guard(wire_lock);
        wire.push_back({to_host_side, Bytes(r.bytes.begin(), r.bytes.begin() + ptrdiff_t(r.wire_size()))});
    }
    // Runs until the queue is empty, replies to replies included. The lock is given up before a
    // datagram is handled because the handler may send and so enter queue(), which locks the same
    // non-recursive mutex and would deadlock.
    void pump() {
        for (;;) {
            std::pair<bool, Bytes> item;
            {
                std::lock_guard guard(wire_lock);
                if (wire.empty()) return;
                item = std::move(wire.front());
                wire.pop_front();
            }
            if (item.first)
                host.HandleDatagram(client_at, item.second.size(), item.second.data());
            else
                m.HandleDatagram(host_at, item.second.size(), item.second.data());
        }
    }
    // The host's own player joins and takes the player list.
    void join_as_host_player() {
        m.Host = true;
        m.Join(host_at);
        ASSERT_TRUE(m.Joined);
        // The list takes more than one exchange: a status, its answer, the request for the list
        // and the list. Nonzero player bits show that it has arrived, and three tries bound the
        // wait.
        for (int i = 0; i < 3 && m.PlayerBits == 0; ++i) {
            m.SendStatus();
            pump();
        }
        ASSERT_EQ(m.PlayerBits, 1 << 28);
    }

    const tipv4address client_at = addr(127, 0, 0, 1, 5000);
    const tipv4address host_at = addr(127, 0, 0, 1, 27963);
    test::FakeClock* clock;
    ToHost to_host;
    ToClient to_client;
    TMulti m;
    TServer host{&to_client};
    std::mutex wire_lock;
    std::deque<std::pair<bool, Bytes>> wire;
    int pause_states = 0;
};

TEST(ClientWithHost, PauseTwicePausesOnceAndOnlyUnpauseEndsIt) {
    test::FakeClock clock;
    PairRig t(&clock);
    t.join_as_host_player();
    multi_paused = false;
    t.m.Pause();
    t.pump();
    EXPECT_TRUE(multi_paused);
    t.m.Pause();
    t.pump();
    // The host sent a pause state for the first request and none for the second. The unpause sends
    // the other one, which makes 2 in the end.
    EXPECT_EQ(t.pause_states, 1);
    EXPECT_TRUE(multi_paused);
    t.m.Unpause();
    t.pump();
    EXPECT_FALSE(multi_paused);
    EXPECT_EQ(t.pause_states, 2);
}

// The main thread queues 10,000 commands and consumes the ticks, while a second thread runs the
// client's tick and the host's: every command comes back exactly once.
TEST(ClientWithHost, TenThousandCommandsReturnExactlyOnce) {
    test::FakeClock clock;
    PairRig t(&clock);
    t.join_as_host_player();
    // Sets the state directly and so skips the lobby and loading, since the test needs ticks and
    // no start procedure.
    t.host.state = host_game;
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) {
            // The client's commands go out first and are pumped to the host before its tick, so
            // they can enter that tick. The second pump carries the batches back.
            t.m.ClientTick();
            t.pump();
            t.host.HandleTick();
            t.pump();
            clock.advance_ms(50);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    constexpr int32_t total = 10000;
    // Sequences start at 1, so index 0 stays unused and seen[seq] needs no shift.
    std::vector<int> seen(total + 1, 0);
    int32_t returned = 0;
    auto consume = [&] {
        std::lock_guard guard(t.m.CommandLock);
        while (t.m.Commands.Count() > 0) {
            const ttickrecord r = t.m.Commands.Get(0);
            t.m.Commands.Delete(0);
            // An id of 0 marks a tick without commands. Other ids are split into the low 28 bits,
            // the sequence, and the player number above them, which is 1 for index 0.
            if (r.id == 0) continue;
            const int32_t seq = r.id & 0x0FFFFFFF;
            ASSERT_EQ(r.id >> 28, 1);
            ASSERT_GE(seq, 1);
            ASSERT_LE(seq, total);
            EXPECT_EQ(r.text(), "c" + std::to_string(seq));
            ++seen[size_t(seq)];
            ++returned;
        }
    };
    // Measured with the real clock, because the worker moves the fake one by 50 ms in each round
    // whatever time has really passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int32_t queued = 0;
    while (returned < total && std::chrono::steady_clock::now() < deadline) {
        int32_t waiting;
        {
            std::lock_guard guard(t.m.CommandLock);
            waiting = t.m.MyCommands.Count();
        }
        // Queues at most 40 in a round, and none while 150 or more are pending. The number is read
        // once before the loop, so up to 149 + 40 = 189 can be waiting.
        for (int i = 0; i < 40 && queued < total && waiting < 150; ++i) t.m.SendGameString("c" + std::to_string(++queued));
        consume();
        std::this_thread::yield();
    }
    // The worker is joined before the last consume(), which picks up what it delivered after the
    // loop ended. The pending list must then be empty, as each command has come back.
    stop = true;
    worker.join();
    consume();
    EXPECT_EQ(returned, total);
    for (int32_t s = 1; s <= total; ++s) ASSERT_EQ(seen[size_t(s)], 1) << s;
    std::lock_guard guard(t.m.CommandLock);
    EXPECT_EQ(t.m.MyCommands.Count(), 0);
}

// ---- on loopback ---------------------------------------------------------------------------------

// A peer that speaks the codecs over its own socket.
class RawPeer {
public:
    // Port 0 lets the system choose a free port, so several peers can run side by side.
    explicit RawPeer(uint16_t host_port) : to_{platform::ipv4_loopback, host_port} { ok = socket_.open(0); }
    void send(tmultidatagram& r) {
        seal_datagram(r);
        // On a real socket the bytes travel scrambled, unlike in the scripted rigs, which hand
        // over sealed records directly. read() reverses this before it parses.
        const auto wire = TSockThread::Scramble(r.bytes.data(), r.wire_size());
        socket_.send_to(to_, wire.data(), wire.size());
    }
    // Reads what has come, for at most `ms`; keeps the newest of each kind.
    void read(int ms) {
        std::vector<uint8_t> buffer(2000), plain;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            // Waits for at most 10 ms at a time so that the end time is checked again even when
            // nothing comes. What cannot be received, unscrambled or parsed is skipped.
            if (!(socket_.poll(10) & platform::poll_readable)) continue;
            auto got = socket_.receive(buffer.data(), buffer.size());
            tmultidatagram r;
            if (!got || !TSockThread::Unscramble(buffer.data(), got->size, plain) ||
                !datagram_from_bytes(plain.data(), plain.size(), r))
                continue;
            const uint8_t* b = r.body();
            const size_t n = body_length(r);
            switch (msg(r.type())) {
                case msg::join_answer: {
                    tjoinanswer a;
                    if (decode_join_answer(b, n, a)) join_code = a.code;
                    break;
                }
                case msg::status_answer: {
                    tstatusanswer a;
                    if (decode_status_answer(b, n, a)) {
                        answer = a;
                        // `answer` keeps the newest status and loses the ones before it. The set
                        // remembers each state seen, so a short loading phase can still be checked
                        // after the game has begun.
                        states.insert(a.state);
                    }
                    break;
                }
                case msg::player_list: {
                    tplayerlist l;
                    if (decode_player_list(b, n, l)) list = l;
                    break;
                }
                case msg::settings: {
                    tsettings s;
                    if (decode_settings(b, n, s)) settings = s;
                    break;
                }
                default: break;
            }
        }
    }
    void join(const std::string& name) {
        tjoinrequest j;
        j.name = name;
        tmultidatagram r;
        encode_join_request(j, r);
        send(r);
    }
    // A status with what it holds; asks for what is newer.
    void status(uint8_t loaded = 0, uint8_t host_lost = 0) {
        tstatus s;
        s.host_lost = host_lost;
        s.players_version = list ? list->version : 0;
        s.settings_version = settings ? settings->version : 0;
        // The peer reports the list it holds as already shown, since it has no lobby to show it
        // in.
        s.shown_version = s.players_version;
        s.loaded = loaded;
        tmultidatagram r;
        encode_status(s, r);
        send(r);
        // Asks when it has no list yet or an older one than the last answer announced. A lost list
        // is therefore requested again with the next status.
        if (answer && (!list || list->version < answer->players_version)) {
            encode_empty(msg::player_list_request, r);
            send(r);
        }
        if (answer && (!settings || settings->version < answer->settings_version)) {
            encode_empty(msg::settings_request, r);
            send(r);
        }
    }

    bool ok = false;
    // Empty means that no answer came, which has to stay distinct from code 0, the accepted join.
    std::optional<int> join_code;
    std::optional<tstatusanswer> answer;
    std::optional<tplayerlist> list;
    std::optional<tsettings> settings;
    std::set<uint8_t> states;

private:
    platform::Ipv4Endpoint to_;
    platform::UdpSocket socket_;
};

TEST(ClientLoopback, OwnHostAndTwoPeersSeeOneSessionAndStartTogether) {
    // Opens and closes a socket to learn a free port for the host. The global server_port is
    // changed to it and put back at the end.
    platform::UdpSocket probe;
    ASSERT_TRUE(probe.open(0));
    const uint16_t port = probe.local_port();
    probe.close();
    const int32_t saved_port = server_port;
    server_port = port;
    TMulti m;
    m.player_name = "Boss";
    m.StartClient();
    m.CreateServer();
    ASSERT_TRUE(m.Joined);
    ASSERT_TRUE(m.IsHost());
    RawPeer a(port), b(port);
    ASSERT_TRUE(a.ok && b.ok);
    // Alpha joins and is read for 150 ms before Beta starts, so the order of joining is settled:
    // the checks below expect index 1 for Alpha and 2 for Beta, behind the host's own player at 0.
    a.join("Alpha");
    a.read(150);
    b.join("Beta");
    b.read(150);
    EXPECT_EQ(a.join_code, 0);
    EXPECT_EQ(b.join_code, 0);
    // One status period: everybody asks for what changed.
    auto exchange = [&](uint8_t loaded, int ms) {
        // One round reads each peer for 100 ms and so lasts about 200 ms. 1300 ms give several
        // rounds, enough for an answer, the requests that follow it and their replies.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            a.status(loaded);
            b.status(loaded);
            a.read(100);
            b.read(100);
        }
    };
    exchange(0, 1300);
    ASSERT_TRUE(a.list && b.list && a.settings && b.settings);
    tmultidef seen;
    {
        // Nothing in this test ticks the session, so it runs in the background. The definition is
        // copied under its lock and compared afterwards.
        std::lock_guard guard(m.PlayerLock);
        seen = m.def;
    }
    ASSERT_EQ(seen.player_count, 3);
    ASSERT_EQ(a.list->entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen.players[i].name, a.list->entries[i].name);
        EXPECT_EQ(b.list->entries[i].name, a.list->entries[i].name);
    }
    EXPECT_EQ(seen.players[0].name, "Boss");
    EXPECT_EQ(seen.own_player, 0);
    EXPECT_EQ(a.list->own_index, 1);
    EXPECT_EQ(b.list->own_index, 2);
    EXPECT_EQ(seen.seed, a.settings->seed);
    EXPECT_EQ(b.settings->seed, a.settings->seed);
    EXPECT_EQ(m.MapVersion, a.settings->version);
    // The lobby has shown the list; the host starts: load, then the game once all have loaded.
    m.shown_version = m.PlayersVersion.load();
    m.RequestStart(0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool saw_load = false;
    while (std::chrono::steady_clock::now() < end && m.GameState != multi_state::Game) {
        // The test plays the game's part here and reports the map as loaded once the state is
        // Load. The raw peers report theirs after Alpha has seen the loading state.
        if (m.GameState == multi_state::Load && !m.Loaded) {
            saw_load = true;
            m.Loaded = 1;  // the map is loaded: the game reports it with the next status
        }
        if (m.Loaded) m.next_status_time = 0;  // no need to wait a whole status period here
        exchange(a.states.count(host_load) ? 1 : 0, 200);
    }
    EXPECT_TRUE(saw_load);
    EXPECT_EQ(m.GameState.load(), multi_state::Game);
    // The session may enter the game before the peers have read an answer with that state, so they
    // get another 300 ms before their sets are checked.
    exchange(1, 300);
    EXPECT_TRUE(a.states.count(host_load) && a.states.count(host_game));
    EXPECT_TRUE(b.states.count(host_load) && b.states.count(host_game));
    // The host closes the game: the peers confirm, as their clients do when the host goes.
    std::atomic<bool> closed{false};
    // StopClient occupies this thread, so the confirmations have to come from another one.
    // `closed` is atomic because both threads use it, and the thread is joined before the peers go
    // out of scope.
    std::thread confirm([&] {
        while (!closed) {
            a.status(1, 1);
            b.status(1, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    m.StopClient();
    closed = true;
    confirm.join();
    EXPECT_FALSE(m.Joined);
    EXPECT_EQ(multi_server, nullptr);
    server_port = saved_port;
}

}  // namespace
}  // namespace vnta
