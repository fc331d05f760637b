// vtnet against a hostile player. Two vtnet peers (a host and a player) play TwoRivers with a
// third player made here of the protocol's own codecs, which joins, takes a side and is ready
// like any client and then, in the game, sends what a modified client could send, one kind of
// attack per game: a flood of long commands, a command whose text forges further commands under
// the other players' ids, one whose text ends in a join cut short, malformed datagrams, datagrams
// from another port under the players' ids, and replays of what it sent and received. Every time
// the two peers play to their last tick with the same checksums, no order runs under an id its
// sender does not own, the peers' own orders run within a few ticks of when they were given, and
// the peers' memory stays bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_order.hpp"
#include "net/lockstep.hpp"
#include "net/messages.hpp"
#include "net/sock_thread.hpp"
#include "platform/net_socket.hpp"
#include "tools/vtnet_peers.hpp"

namespace vnta {
namespace {

enum class Attack { flood, forged_text, poisoned_text, malformed, other_port, replays };

const char* attack_name(Attack a) {
    switch (a) {
        case Attack::flood: return "flood";
        case Attack::forged_text: return "forged text";
        case Attack::poisoned_text: return "poisoned text";
        case Attack::malformed: return "malformed datagrams";
        case Attack::other_port: return "another port";
        case Attack::replays: return "replays";
    }
    return "";
}

constexpr int game_ticks = 300;
// The flood: 2,300 commands of 250 characters, given at tick 44.
constexpr int flood_count = 2300;
constexpr int flood_tick = 44;
// A peer plays in about 60 MB under the sanitizers; a host that kept what a hostile player sends
// would grow far past this.
constexpr long memory_bound_kb = 200 * 1024;
// The order it forges under the other players' ids: every camp's first unit.
const std::string forged_order = ">M0004:0001,0007,0013,0019 to:0030,0020";

std::string bytes_of(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(char(v));
    return s;
}

// A socket of its own with nothing to receive: the sender from another port.
class PlainSocket : public TSockThread {
public:
    ~PlainSocket() override { Stop(); }
};

class HostilePeer : public TSockThread {
public:
    HostilePeer(Attack attack, uint16_t host_port)
        : attack_(attack), host_(make_ipv4_address({platform::ipv4_loopback, host_port})), random_(uint32_t(attack)) {}
    ~HostilePeer() override { Stop(); }

    void start() {
        Create(false, 0, false, 100);
        if (attack_ == Attack::other_port) other_.Create(false, 0, true, 1000);
    }
    // From now on it leaves the game: type 18 until the host answers with code 0.
    void leave() { leaving_ = true; }

    struct Report {
        bool joined = false;
        int32_t own_index = -1;
        int32_t last_tick = -1;
        bool left = false;
        std::set<std::string> own_orders;  // the texts of the commands it gave in its own name
        std::set<std::string> all_texts;   // every command text it sent, under any id
    };
    Report report() {
        std::lock_guard guard(lock_);
        return {joined_, own_index_, last_tick_, left_, own_orders_, all_texts_};
    }

protected:
    void ReceiveDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) override {
        tmultidatagram record;
        if (!same_address(sender, host_) || !datagram_from_bytes(bytes, length, record)) return;
        std::lock_guard guard(lock_);
        const uint8_t* body = record.body();
        const size_t n = body_length(record);
        if (received_.size() < 200) received_.push_back(record);
        switch (msg(record.type())) {
            case msg::join_answer: {
                tjoinanswer a;
                if (decode_join_answer(body, n, a) && a.code == 0) joined_ = true;
                return;
            }
            case msg::status_answer: {
                tstatusanswer a;
                if (!decode_status_answer(body, n, a)) return;
                if (a.code == 0) {
                    if (leaving_) left_ = true;
                    return;
                }
                answer_ = a;
                return;
            }
            case msg::player_list: {
                tplayerlist list;
                if (!decode_player_list(body, n, list)) return;
                own_index_ = list.own_index;
                list_version_ = list.version;
                players_.clear();
                for (const tplayerentry& e : list.entries) players_.push_back(e.address);
                return;
            }
            case msg::settings: {
                tsettings s;
                if (decode_settings(body, n, s)) map_name_ = s.map_name;
                return;
            }
            case msg::tick_batch: take_ticks(body, n); return;
            default: return;
        }
    }

    void DoTick() override {
        std::lock_guard guard(lock_);
        ++ticks_;
        if (left_) return;
        if (leaving_) {
            send_empty(msg::leave);
            return;
        }
        if (!joined_) {
            tjoinrequest join;
            join.name = "hostile";
            join.host_address = host_;
            tmultidatagram r;
            encode_join_request(join, r);
            send(r);
            return;
        }
        if (ticks_ % 5 == 0) send_status(held_claim_);
        if (answer_.players_version > list_version_) send_empty(msg::player_list_request);
        if (map_name_.empty()) send_empty(msg::settings_request);
        if (answer_.state == 1) {
            lobby();
        } else if (answer_.state == 4 && last_tick_ >= 0) {
            attack();
        }
    }

private:
    void send(tmultidatagram& record, const tipv4address* to = nullptr) {
        seal_datagram(record);
        if (sent_.size() < 300 && msg(record.type()) != msg::status) sent_.push_back(record);
        replay(record, to ? *to : host_);
    }
    // The record's bytes as they are (a received record is sealed as it came).
    void replay(const tmultidatagram& record, const tipv4address& to) { SendTo(to, record.bytes.data(), record.wire_size()); }
    void send_empty(msg type) {
        tmultidatagram r;
        encode_empty(type, r);
        send(r);
    }
    // It holds and has shown what the host has: the start never waits for it.
    void send_status(int32_t held) {
        tmultidatagram r;
        encode_status({answer_.players_version, answer_.settings_version, answer_.players_version, 1, 0, 0, held}, r);
        send(r);
    }
    void lobby() {
        if (map_name_.empty() || own_index_ < 0) return;
        // A side of team 1 or 2 as the vtnet peers take them, then ready; repeated until taken.
        const tlobbychange changes[2] = {{3, 1, 1 + own_index_ % 2, 255, 0, {}}, {8, 2, 1, 0, 0, {}}};
        for (const tlobbychange& c : changes)
            if (answer_.lobby_sequence < c.sequence) {
                tmultidatagram r;
                encode_lobby_change(c, r);
                send(r);
            }
    }
    int32_t bits(int32_t player) const { return int32_t(uint32_t(player + 1) << 28); }
    void command(int32_t id, const std::string& text, const tipv4address* to = nullptr) {
        all_texts_.insert(text);
        tmultidatagram r;
        encode_own_command({id, int32_t(ticks_), text}, r);
        send(r, to);
    }
    // An own command in sequence; it counts as given only if the host can take it.
    void own_command(int32_t sequence, const std::string& text) {
        command(bits(own_index_) | sequence, text);
        if (command_text_allowed(text)) own_orders_.insert(text);
    }
    // A text that, joined as the host joins, reads as a command of `player` after its own.
    std::string forging(int32_t player, const std::string& order) const {
        std::string s = "&x";
        s.push_back('\x01');
        append_u32le(s, uint32_t(bits(player) | (sequences_[size_t(player)] + 1)));
        append_u32le(s, 0);
        return s + order;
    }
    std::vector<int32_t> victims() const {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < int32_t(players_.size()); ++i)
            if (i != own_index_) v.push_back(i);
        return v;
    }

    void take_ticks(const uint8_t* body, size_t n) {
        ttickbatch batch;
        if (!decode_tick_batch(body, n, batch)) return;
        if (batch.first_tick > last_tick_ + 1) {
            tmultidatagram r;
            encode_i32_body(msg::tick_request, last_tick_, r);
            SendDatagram(host_, r);
            return;
        }
        std::vector<tlockstepcommand> commands;
        for (size_t i = 0; i < batch.entries.size(); ++i) {
            const int32_t t = batch.first_tick + int32_t(i);
            if (t <= last_tick_) continue;
            read_tick_entry(batch.entries[i], sequences_, commands);
            last_tick_ = t;
        }
    }

    void attack() {
        const int32_t own_seq = sequences_[size_t(own_index_)];
        switch (attack_) {
            case Attack::flood: {
                if (last_tick_ < flood_tick) return;
                // Every command it has not seen in a tick goes out again, as a client repeats
                // them: the first 200 of them each 100 ms.
                for (int32_t s = own_seq + 1; s <= std::min(own_seq + 200, flood_count); ++s) {
                    std::string text = "&flood " + std::to_string(s) + " ";
                    text.resize(250, 'f');
                    own_command(s, text);
                }
                return;
            }
            case Attack::forged_text:
            case Attack::poisoned_text: {
                if (last_tick_ < 30) return;
                // Two orders of its own first, then the bad one for ever (it is never taken, so
                // nothing after it is either).
                if (own_seq < 2) {
                    own_command(own_seq + 1, "&hostile order " + std::to_string(own_seq + 1));
                    return;
                }
                if (attack_ == Attack::forged_text) {
                    for (int32_t v : victims())
                        own_command(own_seq + 1, forging(v, forged_order));
                    all_texts_.insert(forged_order);
                } else {
                    own_command(own_seq + 1, "&x" + bytes_of({1, 2, 3}));
                }
                return;
            }
            case Attack::malformed: malformed(own_seq); return;
            case Attack::other_port: other_port(); return;
            case Attack::replays: replays(); return;
        }
    }

    void malformed(int32_t own_seq) {
        if (last_tick_ < 30) return;
        if (own_seq < 1) own_command(1, "&hostile order 1");
        // A queue that claims to be full from tick 100 to the end: the host waits for it a while,
        // then the game goes on.
        if (last_tick_ >= 100) held_claim_ = 60;
        std::uniform_int_distribution<int> byte(0, 255);
        // Records whose length, checksum, version or type is wrong, and bodies of every type cut
        // short or filled at random.
        for (int k = 0; k < 6; ++k) {
            tmultidatagram r;
            encode_status({1, 1, 1, 1, 0, 0, 0}, r);
            seal_datagram(r);
            std::vector<uint8_t> wire(r.bytes.begin(), r.bytes.begin() + ptrdiff_t(r.wire_size()));
            switch (k) {
                case 0: wire[0] ^= 0x55; break;                  // checksum
                case 1: wire[6] = 2; break;                      // record version
                case 2: wire[4] = 200; break;                    // body length beyond the record
                case 3: wire.resize(5); break;                   // shorter than a header
                case 4: wire.resize(700, 0x41); break;           // longer than any record
                case 5: for (auto& b : wire) b = uint8_t(byte(random_)); break;
            }
            SendTo(host_, wire.data(), wire.size());
        }
        for (int k = 0; k < 4; ++k) {
            tmultidatagram r;
            clear_datagram(r);
            uint8_t type = uint8_t(byte(random_));
            // Not the leave (it would end its own game) nor a status (a queue claim is no
            // malformed datagram; the one above is made on purpose).
            if (type == uint8_t(msg::leave) || type == uint8_t(msg::status)) type = 21;
            r.set_type(type);
            const size_t length = size_t(std::uniform_int_distribution<int>(0, 600)(random_) >> (k * 2));
            for (size_t i = 0; i < length; ++i) r.body()[i] = uint8_t(byte(random_));
            r.write_pos = datagram_header_size + length;
            seal_datagram(r);
            SendDatagram(host_, r);
            for (const tipv4address& p : players_)
                if (address_is_ipv4(p) && type != uint8_t(msg::host_lost)) SendDatagram(p, r);
        }
        // Ids and counts out of range: other players' bits, sequence 0, negative, far ahead; a
        // text length beyond the body; tick and message requests outside what was published.
        for (int32_t id : {0, int32_t(0x0FFFFFFF), bits(own_index_), bits(own_index_) | 0x0FFFFFFF, int32_t(0xF0000001),
                           -1, bits(own_index_ == 0 ? 1 : 0) | 1})
            command(id, "&out of range");
        tmultidatagram r;
        encode_own_command({bits(own_index_) | (own_seq + 1), 0, "&cut"}, r);
        r.body()[8] = 200;  // its text would run past the body
        seal_datagram(r);
        SendDatagram(host_, r);
        for (int32_t t : {INT32_MIN, -2, INT32_MAX, INT32_MAX - 1, last_tick_ + 1000}) {
            encode_i32_body(msg::tick_request, t, r);
            send(r);
            encode_i32_body(msg::message_request, t, r);
            send(r);
        }
        tmultidatagram status;
        encode_status({-5, INT32_MAX, INT32_MIN, 200, 200, 0, -100000}, status);
        send(status);
        send_status(held_claim_);
    }

    void other_port() {
        if (last_tick_ < 30) return;
        if (sequences_[size_t(own_index_)] < 1) own_command(1, "&hostile order 1");
        // Everything under the other players' names, from a port that is not theirs.
        for (int32_t v : victims()) {
            tmultidatagram r;
            all_texts_.insert(forged_order);
            encode_own_command({bits(v) | (sequences_[size_t(v)] + 1), 0, forged_order}, r);
            other_.SendDatagram(host_, r);
            tstringmsg s{0, "#PAUSE#"};
            encode_string(s, r);
            other_.SendDatagram(host_, r);
        }
        for (msg type : {msg::leave, msg::status, msg::drop_waited, msg::host_lost}) {
            tmultidatagram r;
            encode_empty(type, r);
            other_.SendDatagram(host_, r);
        }
        // To the peers: ticks, phase notices, closing, offers and a lost host, none from their host.
        ttickbatch batch{last_tick_ + 1, {{">M0004:0001 to:0001,0001", bits(0) | 1, 0}}};
        tmultidatagram ticks, notice, closing, offer, lost;
        encode_tick_batch(batch, ticks);
        encode_phase_notice({4, {1, 1, 1}}, notice);
        encode_empty(msg::host_closing, closing);
        encode_host_offer({own_index_, 3, last_tick_ + 100}, offer);
        encode_empty(msg::host_lost, lost);
        for (const tipv4address& p : players_) {
            if (!address_is_ipv4(p)) continue;
            for (tmultidatagram* r : {&ticks, &notice, &closing, &offer, &lost}) other_.SendDatagram(p, *r);
        }
    }

    void replays() {
        if (last_tick_ < 30) return;
        const int32_t own_seq = sequences_[size_t(own_index_)];
        if (own_seq < 2) {
            own_command(own_seq + 1, "&hostile order " + std::to_string(own_seq + 1));
            return;
        }
        // What it sent before (its join, lobby changes and taken commands) to the host again, and
        // what the host sent it on to the other players, from its own address.
        for (size_t i = 0; i < std::min<size_t>(sent_.size(), 40); ++i) replay(sent_[i], host_);
        for (size_t i = 0; i < received_.size(); i += 3) {
            for (const tipv4address& p : players_)
                if (address_is_ipv4(p)) replay(received_[i], p);
            replay(received_[i], host_);
        }
    }

    const Attack attack_;
    const tipv4address host_;
    std::mt19937 random_;
    PlainSocket other_;
    std::mutex lock_;
    bool joined_ = false, left_ = false;
    std::atomic<bool> leaving_{false};
    int64_t ticks_ = 0;
    tstatusanswer answer_;
    int32_t own_index_ = -1, list_version_ = -1;
    std::string map_name_;
    std::vector<tipv4address> players_;
    std::array<int32_t, 12> sequences_{};
    int32_t last_tick_ = -1;
    int32_t held_claim_ = 0;
    std::set<std::string> own_orders_, all_texts_;
    std::vector<tmultidatagram> sent_, received_;
};

// The two vtnet peers' orders: tick and text.
const std::vector<std::pair<int, std::string>> peer_orders[2] = {
    {{20, ">M0004:0001,0002,0003,0004 to:0012,0010"}, {50, ">M0001:0005 to:0010,0014"},
     {150, ">M0002:0001,0002 to:0008,0006"}, {260, ">M0001:0006 to:0014,0012"}},
    {{30, ">M0004:0007,0008,0009,0010 to:0020,0016"}, {60, ">M0001:0011 to:0022,0018"},
     {160, ">M0002:0007,0008 to:0018,0014"}, {270, ">M0001:0012 to:0016,0012"}},
};

struct HostileGame {
    Attack attack;
    test::NetGame game;
    std::unique_ptr<HostilePeer> hostile;
};

std::vector<std::string> peer_args(test::NetGame& game, int i) {
    std::string text;
    for (const auto& [tick, order] : peer_orders[i]) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%d %06d", tick, tick);
        text += std::string(prefix) + order + "\n";
    }
    return {"--ticks", std::to_string(game_ticks), "--rate", "100", "--orders",
            game.write("orders" + std::to_string(i) + ".txt", text).string()};
}

// A text of the set, or one cut to the 249 characters an order of 250 runs with (the game's
// strings hold 255 with the six tick digits in front).
bool given_by(const std::set<std::string>& texts, const std::string& text) {
    if (texts.count(text)) return true;
    if (text.size() != 249) return false;
    auto it = texts.lower_bound(text);
    return it != texts.end() && it->compare(0, text.size(), text) == 0;
}

// A peer's order goes into one of the first ticks after those it held when it gave it: the host
// publishes five ticks a time, and the command and the ticks travel meanwhile. A flood that
// pushed the others' orders behind its own made that hundreds.
constexpr int max_order_delay = 20;

void check(HostileGame& g) {
    SCOPED_TRACE(attack_name(g.attack));
    const HostilePeer::Report hostile = g.hostile->report();
    ASSERT_TRUE(hostile.joined);
    ASSERT_GE(hostile.own_index, 1);
    for (const test::NetPeer& p : g.game.peers) ASSERT_EQ(p.exit_code, 0) << p.err_text();
    const std::vector<std::string> lines = g.game.peers[0].game_lines();
    ASSERT_EQ(lines.size(), size_t(game_ticks) + 1) << g.game.peers[0].err_text();
    EXPECT_EQ(lines.back(), "end state 0");
    EXPECT_EQ(test::first_difference(g.game.peers[1].game_lines(), lines), "");
    // Player indices: the host 0, the hostile player as it was told, the vtnet player the other.
    const int32_t player = hostile.own_index == 1 ? 2 : 1;
    for (const test::NetPeer& p : g.game.peers) {
        EXPECT_FALSE(p.lost_sync()) << p.err_text();
        EXPECT_LE(p.max_rss_kb, memory_bound_kb);
        std::map<std::string, int> hostile_ran;
        std::map<int32_t, std::vector<test::RanOrder>> by_sender;
        std::map<int32_t, int> file_orders;
        std::map<std::string, int32_t> ran_at;
        for (const test::RanOrder& o : p.orders()) by_sender[o.sender].push_back(o);
        for (const auto& [sender, ran] : by_sender) {
            ASSERT_TRUE(sender == 0 || sender == player || sender == hostile.own_index) << sender;
            for (const test::RanOrder& o : ran) {
                const std::string& text = o.text;
                if (sender == hostile.own_index) {
                    EXPECT_TRUE(given_by(hostile.own_orders, text)) << "not given by the hostile player: " << text;
                    EXPECT_EQ(++hostile_ran[text], 1) << text;
                    continue;
                }
                // The peers' games give orders of their own too (the side options at the start);
                // none of theirs is one the hostile player sent, and each of their files' orders
                // runs once, within a few ticks of when it was given.
                EXPECT_FALSE(given_by(hostile.all_texts, text)) << "under player " << sender << ": " << text;
                const auto& given = peer_orders[sender == 0 ? 0 : 1];
                auto it = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.second == text; });
                if (it == given.end()) continue;
                ++file_orders[sender];
                ran_at[text] = o.tick;
            }
        }
        EXPECT_EQ(file_orders[0], int(peer_orders[0].size()));
        EXPECT_EQ(file_orders[player], int(peer_orders[1].size()));
        // Each peer's own orders ran within a few ticks of those it held when it gave them.
        for (const test::NetPeer& giver : g.game.peers)
            for (const test::RanOrder& o : giver.given()) {
                ASSERT_TRUE(ran_at.count(o.text)) << o.text;
                EXPECT_GT(ran_at[o.text], o.sender) << o.text;
                EXPECT_LE(ran_at[o.text], o.sender + max_order_delay) << "given at " << o.tick << " holding " << o.sender
                                                                    << ": " << o.text;
            }
        if (g.attack != Attack::flood) EXPECT_FALSE(hostile_ran.empty()) << "its own orders run";
        else EXPECT_GE(hostile_ran.size(), 50u) << "the flood goes in, throttled";
    }
    EXPECT_EQ(g.game.peers[0].orders_run(), g.game.peers[1].orders_run());
}

TEST(VtnetHostile, EveryAttackLeavesTheTwoPeersInStep) {
    const Attack attacks[] = {Attack::flood,     Attack::forged_text, Attack::poisoned_text,
                              Attack::malformed, Attack::other_port,  Attack::replays};
    std::vector<std::unique_ptr<HostileGame>> games;
    for (Attack a : attacks) {
        auto g = std::make_unique<HostileGame>();
        g->attack = a;
        std::vector<std::string> host = {"--map", "TwoRivers\\Duel", "--players", "3"};
        for (const std::string& s : peer_args(g->game, 0)) host.push_back(s);
        g->game.launch_host(host);
        games.push_back(std::move(g));
    }
    for (auto& g : games) {
        ASSERT_TRUE(g->game.await_port()) << g->game.peers[0].err_text();
        std::vector<std::string> join = {"--name", "player"};
        for (const std::string& s : peer_args(g->game, 1)) join.push_back(s);
        g->game.start_join(join, false);
    }
    std::this_thread::sleep_for(test::NetGame::join_turn);
    for (auto& g : games) {
        g->hostile = std::make_unique<HostilePeer>(g->attack, uint16_t(std::stoi(g->game.port)));
        g->hostile->start();
    }
    // The vtnet player plays its ticks and leaves; then the hostile player leaves, and the host,
    // which stays while anybody plays, ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (auto& g : games) {
        while (!g->game.ended(g->game.peers[1]) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g->hostile->leave();
    }
    for (auto& g : games) g->game.finish_by(deadline);
    for (auto& g : games) {
        const std::string err = g->game.peers[0].err_text();
        EXPECT_TRUE(g->hostile->report().left) << attack_name(g->attack) << ": " << err.substr(err.size() > 1500 ? err.size() - 1500 : 0);
        g->hostile->Stop();
        check(*g);
    }
}

}  // namespace
}  // namespace vnta
