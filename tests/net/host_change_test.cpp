// The host change's choice and its offers, on a session object driven synchronously with a fake
// clock: the table of candidate records, the 2000 ms hold before the own candidate adopts itself,
// the answer to an offer, an offer from a foreign address, and the candidate host's answers.
#include <gtest/gtest.h>

#include <vector>

#include "net/host_change.hpp"
#include "net/messages.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "platform/net_socket.hpp"
#include "support/fake_clock.hpp"

namespace vnta {
namespace {

tipv4address addr(uint8_t d, uint16_t port) { return make_ipv4_address({platform::make_ipv4(10, 0, 0, d), port}); }

struct Recorder : TClientTransport {
    std::vector<std::pair<tipv4address, uint8_t>> sent;
    void send(const tipv4address& to, tmultidatagram& record) override { sent.emplace_back(to, record.type()); }
    void broadcast(tmultidatagram&) override {}
    void wait_ms(uint32_t) override {}
};

thostcandidate cand(int32_t answered, int32_t tick) { return {answered, tick, {}}; }

TEST(HostChange, ChoiceTable) {
    struct Row {
        std::vector<thostcandidate> records;
        int32_t best;
    };
    const std::vector<Row> rows = {
        {{}, -1},
        {{cand(0, 50), cand(0, 90)}, -1},                 // nobody answered either
        {{cand(0, 90), cand(1, 50)}, 1},                  // only an answered candidate counts
        {{cand(1, 50), cand(2, 60)}, 1},                  // more ticks
        {{cand(2, 60), cand(2, 60)}, 0},                  // equal: the lower index
        {{cand(3, 60), cand(3, 70)}, 1},                  // equal answers: the most ticks, not the lowest index
        {{cand(3, 80), cand(1, 70)}, 0},                  // fewer answers do not matter, ticks do
        {{cand(2, 50), cand(1, 70), cand(3, 80)}, 2},
        {{cand(1, 0), cand(1, 0), cand(1, 1)}, 2},
        {{cand(1, 0)}, 0},                                // a game without a tick yet
    };
    for (const Row& row : rows) {
        std::array<thostcandidate, 12> records{};
        for (size_t i = 0; i < row.records.size(); ++i) records[i] = row.records[i];
        EXPECT_EQ(choose_host(records), row.best);
    }
}

class HostChangeSession : public ::testing::Test {
protected:
    HostChangeSession() {
        m.SetTransport(&net);
        m.StartClient();
        m.Joined = true;
        m.GameState = multi_state::Game;
        m.def.player_count = 3;
        m.def.own_player = 1;
        for (int32_t i = 0; i < 3; ++i) {
            m.def.players[size_t(i)].present = 1;
            m.def.players[size_t(i)].address = addr(uint8_t(1 + i), 27963).bytes;
        }
        m.ServerLost = true;
        m.BestServer = -1;
    }
    ~HostChangeSession() override {
        multi_server.reset();
        m.SetTransport(nullptr);
    }

    void offer(const tipv4address& from, int32_t index, int32_t answered, int32_t tick) {
        tmultidatagram record;
        encode_host_offer({index, answered, tick}, record);
        ASSERT_TRUE(seal_datagram(record));
        host_change_datagram(m, from, record);
    }

    test::FakeClock clock;
    Recorder net;
    TMulti m;
};

// The own candidate (player 1, at 10.0.0.2) stays the choice: it adopts itself only after it has
// been the choice for more than 2000 ms and every player still in the game has answered it; a
// player that never answers holds it up for 10 s.
TEST_F(HostChangeSession, OwnCandidateAdoptsAfterTheHold) {
    multi_server = std::make_unique<TServer>(&net);
    const tipv4address own_candidate = addr(2, 40000);
    offer(own_candidate, 1, 2, 100);
    ASSERT_FALSE(net.sent.empty());
    EXPECT_EQ(net.sent.back().second, uint8_t(msg::offer_answer));
    EXPECT_TRUE(same_address(net.sent.back().first, own_candidate));
    host_choice_tick(m);
    EXPECT_EQ(m.BestServer.load(), 1);
    clock.advance_ms(2000);
    host_choice_tick(m);
    EXPECT_TRUE(m.ServerLost) << "held exactly 2000 ms";
    clock.advance_ms(1);
    host_choice_tick(m);
    EXPECT_TRUE(m.ServerLost) << "two of the three players have answered";
    offer(own_candidate, 1, 3, 100);
    host_choice_tick(m);
    EXPECT_FALSE(m.ServerLost);
    EXPECT_TRUE(multi_server->adopted);
    EXPECT_TRUE(same_address(m.ServerAddress(), own_candidate));
    EXPECT_EQ(m.ServerPlayer.load(), 1);
}

TEST_F(HostChangeSession, APlayerWhoNeverAnswersHoldsTheChoiceForTenSeconds) {
    multi_server = std::make_unique<TServer>(&net);
    offer(addr(2, 40000), 1, 2, 100);
    host_choice_tick(m);
    clock.advance_ms(10000);
    host_choice_tick(m);
    EXPECT_TRUE(m.ServerLost);
    clock.advance_ms(1);
    host_choice_tick(m);
    EXPECT_FALSE(m.ServerLost);
    // The old host's player, gone at closing, is not waited for.
    m.ServerLost = true;
    m.BestServer = -1;
    m.def.players[0].present = 0;
    host_choice_tick(m);
    clock.advance_ms(2001);
    host_choice_tick(m);
    EXPECT_FALSE(m.ServerLost);
}

TEST_F(HostChangeSession, ABetterOfferRestartsTheHoldAndTheWinnersBatchIsAdopted) {
    multi_server = std::make_unique<TServer>(&net);
    offer(addr(2, 40000), 1, 1, 100);
    host_choice_tick(m);
    clock.advance_ms(1500);
    const tipv4address winner = addr(3, 40001);
    offer(winner, 2, 2, 120);
    host_choice_tick(m);
    EXPECT_EQ(m.BestServer.load(), 2);
    clock.advance_ms(5000);
    host_choice_tick(m);
    EXPECT_TRUE(m.ServerLost) << "only the own candidate adopts itself";

    tmultidatagram batch;
    encode_empty(msg::tick_batch, batch);
    ASSERT_TRUE(seal_datagram(batch));
    host_change_datagram(m, addr(2, 40000), batch);  // not the chosen one
    EXPECT_TRUE(m.ServerLost);
    host_change_datagram(m, winner, batch);
    EXPECT_FALSE(m.ServerLost);
    EXPECT_EQ(m.ServerPlayer.load(), 2);
    EXPECT_TRUE(same_address(m.ServerAddress(), winner));
    EXPECT_EQ(multi_server, nullptr) << "the own losing candidate is stopped";
}

// An offer counts only from the address the game definition holds for the player it names.
TEST_F(HostChangeSession, OfferFromAForeignAddressIsIgnored) {
    offer(addr(99, 40000), 2, 3, 500);  // claims player 2, who is at 10.0.0.3
    offer(addr(3, 40000), 7, 3, 500);   // a player the session does not have
    EXPECT_TRUE(net.sent.empty());
    host_choice_tick(m);
    EXPECT_EQ(m.BestServer.load(), -1);
    offer(addr(3, 40000), 2, 3, 500);
    host_choice_tick(m);
    EXPECT_EQ(m.BestServer.load(), 2);
}

// The candidate host: BecomeHost copies the ticks and the players; an answer pads the player's
// message list; once adopted its tick delivers the notices and runs the game.
TEST_F(HostChangeSession, CandidateHostTakesAnswersAndAdopts) {
    struct HostNet : THostTransport {
        std::vector<std::pair<tipv4address, uint8_t>> sent;
        void send(const tipv4address& to, tmultidatagram& record) override { sent.emplace_back(to, record.type()); }
        void wait_ms(uint32_t) override {}
    } host_net;
    {
        std::lock_guard guard(m.CommandLock);
        for (int32_t t = 10; t <= 14; ++t) m.CommandsHist.Add(t, 0, 0, {});
        m.LastAddedTick = 14;
    }
    m.def.players[0].present = 0;  // the old host closed
    m.tick_sequences[2] = 7;  // player 2's last command in the ticks held
    multi_server = std::make_unique<TServer>(&host_net);
    multi_server->StartDetached();
    m.ServerPlayer = 0;
    BecomeHost(m, true);
    TServer& host = *multi_server;
    EXPECT_EQ(host.first_tick, 10);
    EXPECT_EQ(host.next_tick, 14);
    EXPECT_EQ(host.history.Count(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(host.history.Get(i).sent) << "published by the old host";
    ASSERT_EQ(host.participants.size(), 3u);
    EXPECT_TRUE(host.participants[0].left);
    EXPECT_EQ(host.participants[2].commands_taken, 7);
    EXPECT_EQ(host.own_index, 1);
    EXPECT_EQ(host.state.load(), host_find_server);

    host.HandleTick();
    int offers = 0;
    for (const auto& [to, type] : host_net.sent) offers += type == uint8_t(msg::host_offer) ? 1 : 0;
    EXPECT_EQ(offers, 2) << "to the players still in the game";

    tmultidatagram answer;
    encode_offer_answer({14, 3, 40}, answer);
    ASSERT_TRUE(seal_datagram(answer));
    host.HandleDatagram(addr(3, 27963), answer.wire_size(), answer.bytes.data());
    EXPECT_EQ(host.participants[2].answered, 1);
    EXPECT_EQ(host.participants[2].message_count(), 40);
    EXPECT_EQ(host.participants[2].strings_taken, 3);

    host.adopted = true;
    host_net.sent.clear();
    host.HandleTick();
    EXPECT_EQ(host.state.load(), host_game);
    EXPECT_EQ(host.participants[2].message_count(), 42) << "left and new host";

    // A command after the change goes into a tick of its own, not into tick 14, which the players
    // hold already.
    host.participants[2].last_heard = net_clock_ms();
    host.participants[1].last_heard = net_clock_ms();
    tmultidatagram command;
    encode_own_command({int32_t(0x30000008), 0, "order"}, command);
    ASSERT_TRUE(seal_datagram(command));
    host.HandleDatagram(addr(3, 27963), command.wire_size(), command.bytes.data());
    EXPECT_EQ(host.participants[2].commands_taken, 8);
    EXPECT_EQ(host.history.Get(4).text_length, 0);
    EXPECT_EQ(host.history.Get(5).tick, 15);
    EXPECT_EQ(host.history.Get(5).id, int32_t(0x30000008));

    // The new host offers itself, with its growing ticks, to the players that do not follow it
    // yet: player 2 until it sends a status.
    host_net.sent.clear();
    host.participants[1].last_heard = host.participants[2].last_heard = net_clock_ms();
    host.HandleTick();
    auto offers_to = [&](const tipv4address& a) {
        int n = 0;
        for (const auto& [to, type] : host_net.sent) n += type == uint8_t(msg::host_offer) && same_address(to, a) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(offers_to(addr(3, 27963)), 1);
    tmultidatagram status;
    encode_status({}, status);
    ASSERT_TRUE(seal_datagram(status));
    host.HandleDatagram(addr(3, 27963), status.wire_size(), status.bytes.data());
    host_net.sent.clear();
    host.participants[1].last_heard = net_clock_ms();
    host.HandleTick();
    EXPECT_EQ(offers_to(addr(3, 27963)), 0);
    host.StopDetached();
}

// The host of a game that a first change adopted becomes a candidate again when a player reports
// it lost: it starts the second change from a clean state, and does not adopt itself at once.
TEST_F(HostChangeSession, ASecondChangeStartsFromACleanCandidate) {
    struct HostNet : THostTransport {
        void send(const tipv4address&, tmultidatagram&) override {}
        void wait_ms(uint32_t) override {}
    } host_net;
    multi_server = std::make_unique<TServer>(&host_net);
    multi_server->StartDetached();
    TServer& host = *multi_server;
    host.participants.resize(3);
    for (TClientInfo& c : host.participants) c.answered = c.confirmed = 1;
    host.adopted = true;
    host.host_dropped = true;
    host.state = host_game;
    m.ServerLost = false;
    m.ServerPlayer = 1;  // this program hosts since the first change
    LoseHost(m, false);
    EXPECT_TRUE(m.ServerLost);
    EXPECT_EQ(host.state.load(), host_find_server);
    EXPECT_FALSE(host.adopted);
    EXPECT_FALSE(host.host_dropped);
    for (const TClientInfo& c : host.participants) EXPECT_FALSE(c.answered || c.confirmed);
    host.HandleTick();
    EXPECT_EQ(host.state.load(), host_find_server) << "it offers itself, it has not been chosen";
    host.StopDetached();
}

}  // namespace
}  // namespace vnta
