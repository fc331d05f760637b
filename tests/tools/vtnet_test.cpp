// vtnet end to end: three peers on 127.0.0.1 (the host on a port the system chooses) play the
// demo map TwoRivers at rate 100 for 600 ticks, each giving the orders of its own file. Their
// tick lines must agree, also when every peer's datagrams are lost, duplicated, delayed and
// reordered; the host may leave and another player takes over; a peer whose world was changed is
// found out and voted out. Usage errors end with exit code 2.
//
// The rate is one every peer keeps up with under the sanitizers: the host publishes ticks at the
// rate whether or not the players follow, so at a rate faster than a peer simulates, the peers
// drift hundreds of ticks apart, and the orders and checksums a slow peer sends late reach the
// others only after they have run their 600 ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/vtnet_peers.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

using test::lines_of;
using Peer = test::NetPeer;

// The orders of the three peers: each moves units of one camp at a few ticks.
const std::vector<std::string> order_files[3] = {
    {"20 000020>M0004:0001,0002,0003,0004 to:0012,0010", "150 000150>M0001:0005 to:0010,0014",
     "260 000260>M0002:0001,0002 to:0008,0006"},
    {"30 000030>M0004:0007,0008,0009,0010 to:0020,0016", "160 000160>M0001:0011 to:0022,0018"},
    {"40 000040>M0004:0013,0014,0015,0016 to:0020,0008", "200 000200>M0001:0017 to:0018,0010",
     "380 000380>M0002:0013,0014 to:0016,0012"},
};

class VtnetGame : public ::testing::Test {
protected:
    VtnetGame() {
        for (int i = 0; i < 3; ++i) {
            std::string text;
            for (const std::string& line : order_files[i]) text += line + "\n";
            game.write("orders" + std::to_string(i) + ".txt", text);
        }
    }

    // Starts the host, reads its port, starts two players; `extra` are per peer.
    void play(const std::vector<std::string> extra[3]) {
        auto args = [&](int i) {
            std::vector<std::string> a = {"--ticks", "600", "--rate", "100", "--orders",
                                          (game.folder() / ("orders" + std::to_string(i) + ".txt")).string()};
            a.insert(a.end(), extra[i].begin(), extra[i].end());
            return a;
        };
        std::vector<std::string> host_args = {"--map", "TwoRivers\\Duel", "--players", "3"};
        for (const std::string& a : args(0)) host_args.push_back(a);
        ASSERT_TRUE(game.start_host(host_args)) << game.peers[0].err_text();
        for (int i = 1; i < 3; ++i) {
            std::vector<std::string> a = {"--name", "player" + std::to_string(i)};
            for (const std::string& s : args(i)) a.push_back(s);
            game.start_join(a);
        }
        game.finish(std::chrono::seconds(90));
        for (int i = 0; i < 3; ++i) peers[i] = game.peers[size_t(i)];
    }

    // Every order of every file ran exactly once on the peer.
    void expect_orders_ran_once(const Peer& peer) {
        std::map<std::string, int> seen;
        for (const std::string& text : peer.orders_run()) ++seen[text];
        for (const auto& file : order_files)
            for (const std::string& line : file) {
                std::string text = line.substr(line.find(' ') + 1);
                text.erase(0, text.find_first_not_of("0123456789"));
                EXPECT_EQ(seen[text], 1) << text;
            }
    }

    test::NetGame game;
    Peer peers[3];
};

TEST_F(VtnetGame, ThreePeersAgree) {
    const std::vector<std::string> extra[3];
    play(extra);
    for (const Peer& p : peers) ASSERT_EQ(p.exit_code, 0) << p.err_text();
    const std::vector<std::string> lines = peers[0].game_lines();
    ASSERT_EQ(lines.size(), 601u);
    EXPECT_EQ(lines.back(), "end state 0");
    EXPECT_EQ(peers[1].game_lines(), lines);
    EXPECT_EQ(peers[2].game_lines(), lines);
    for (const Peer& p : peers) expect_orders_ran_once(p);
    EXPECT_EQ(peers[1].orders_run(), peers[0].orders_run());
}

TEST_F(VtnetGame, FaultsOnEveryPeerChangeNothing) {
    std::vector<std::string> extra[3];
    for (int i = 0; i < 3; ++i)
        extra[i] = {"--faults", "loss=20,dup=5,delay=0-80,reorder=10,seed=" + std::to_string(11 + i)};
    play(extra);
    for (const Peer& p : peers) ASSERT_EQ(p.exit_code, 0) << p.err_text();
    const std::vector<std::string> lines = peers[0].game_lines();
    ASSERT_EQ(lines.size(), 601u);
    EXPECT_EQ(peers[1].game_lines(), lines);
    EXPECT_EQ(peers[2].game_lines(), lines);
    for (const Peer& p : peers) expect_orders_ran_once(p);
}

// The host leaves after tick 300: the other two choose a new host among themselves and finish.
TEST_F(VtnetGame, HostLeavesAndAnotherTakesOver) {
    std::vector<std::string> extra[3];
    extra[0] = {"--leave-at", "300"};
    play(extra);
    for (const Peer& p : peers) ASSERT_EQ(p.exit_code, 0) << p.err_text();
    const std::vector<std::string> lines = peers[1].game_lines();
    ASSERT_EQ(lines.size(), 601u);
    EXPECT_EQ(peers[2].game_lines(), lines);
    const std::vector<std::string> host_lines = peers[0].game_lines();
    ASSERT_GE(host_lines.size(), 301u);
    EXPECT_EQ(std::vector<std::string>(host_lines.begin(), host_lines.begin() + 300),
              std::vector<std::string>(lines.begin(), lines.begin() + 300));
    int became_host = 0;
    for (int i = 1; i < 3; ++i) {
        const std::vector<std::string> out = lines_of(peers[i].out_text());
        became_host += int(std::count(out.begin(), out.end(), "host"));
        EXPECT_NE(peers[i].err_text().find("is the new host."), std::string::npos) << peers[i].err_text();
    }
    EXPECT_EQ(became_host, 1);
}

// One player's world is changed before tick 200: the checksums of tick 205 disagree, every peer
// writes its sync log, the vote ends the changed peer's game with end state 10 and the other two
// play on together.
TEST_F(VtnetGame, DesyncIsFoundAndVotedOut) {
    std::vector<std::string> extra[3];
    extra[1] = {"--desync-at", "200"};
    play(extra);
    for (const Peer& p : peers) ASSERT_EQ(p.exit_code, 0) << p.err_text();
    for (const Peer& p : peers) EXPECT_NE(p.err_text().find("sync lost at tick 205"), std::string::npos) << p.err_text();
    const std::vector<std::string> changed = peers[1].game_lines();
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), "end state 10");
    EXPECT_LT(changed.size(), 601u);
    const std::vector<std::string> lines = peers[0].game_lines();
    ASSERT_EQ(lines.size(), 601u);
    EXPECT_EQ(lines.back(), "end state 0");
    EXPECT_EQ(peers[2].game_lines(), lines);
    for (int player = 0; player < 3; ++player) {
        bool dumped = false;
        for (const auto& entry : fs::directory_iterator(game.folder() / "data" / "debug")) {
            const std::string name = entry.path().filename().string();
            if (name.find("zuve.txt_" + std::to_string(player) + "_") == std::string::npos) continue;
            dumped = platform::read_file(entry.path()).value_or("").find("DUMPED:") != std::string::npos;
        }
        EXPECT_TRUE(dumped) << "player " << player;
    }
}

// The host's own world is changed: the vote ends the host's game, and the host goes on serving the
// ticks, so the other two play their 600 ticks together.
TEST_F(VtnetGame, DesyncOnTheHostEndsOnlyTheHostsGame) {
    std::vector<std::string> extra[3];
    extra[0] = {"--desync-at", "200"};
    play(extra);
    for (const Peer& p : peers) ASSERT_EQ(p.exit_code, 0) << p.err_text();
    const std::vector<std::string> changed = peers[0].game_lines();
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), "end state 10");
    const std::vector<std::string> lines = peers[1].game_lines();
    ASSERT_EQ(lines.size(), 601u) << peers[1].err_text();
    EXPECT_EQ(lines.back(), "end state 0");
    EXPECT_EQ(peers[2].game_lines(), lines);
}

TEST(Vtnet, UsageErrors) {
    test::TempDir dir;
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"serve"},
        {"host", "--players", "3"},
        {"host", "--map", "TwoRivers\\Duel", "--players", "13"},
        {"join"},
        {"join", "127.0.0.1", "--faults", "loss=150"},
        {"join", "127.0.0.1", "--faults", "delay=80-0"},
        {"join", "127.0.0.1", "--leave-at", "300"},
        {"host", "--map", "TwoRivers\\Duel", "--players", "3", "--leave-as-host", "300"},
        {"join", "127.0.0.1", "--rate", "5"},
    };
    for (const auto& args : rows) {
        const test::ProgramRun run = test::run_built_program("vtnet", args, dir.path() / "config", dir.path());
        EXPECT_EQ(run.exit_code, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(run.err, "");
    }
}

// More players than the map takes are refused at once, naming the map's limit (the room waited
// without a word for players it could never place); a joining player says whom it waits for.
TEST(Vtnet, AHostRefusesMorePlayersThanTheMapTakesAndAJoinSaysWhomItWaitsFor) {
    test::NetGame game;
    ASSERT_TRUE(game.start_host({"--map", "TwoRivers\\Duel", "--players", "9", "--ticks", "10"}))
        << game.peers[0].err_text();
    game.finish(std::chrono::seconds(60));
    EXPECT_NE(game.peers[0].exit_code, 0);
    EXPECT_NE(game.peers[0].err_text().find("the map TwoRivers\\Duel takes at most 4 players, not 9"), std::string::npos)
        << game.peers[0].err_text();

    // The host has gone: nobody listens on its port.
    game.start_join({"--ticks", "10"}, false);
    const test::NetPeer& joiner = game.peers.back();
    const std::string waiting = "waiting for the host at 127.0.0.1:" + game.port + "\n";
    for (int i = 0; i < 500 && joiner.err_text().find(waiting) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(joiner.err_text().rfind(waiting, 0), 0u) << joiner.err_text();
    game.finish(std::chrono::seconds(0));  // ends the waiting player
}

}  // namespace
}  // namespace vnta
