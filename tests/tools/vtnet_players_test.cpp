// Games of more players on the eight-position demo map OpenField (no teams, random positions on
// by default): eight vtnet peers, also with lost, duplicated, delayed and reordered datagrams on
// two of them, and three and five peers with random positions on and off. Every peer plays its
// 600 ticks with the same checksum every tick, and every order of every peer's orders file (the
// map's own, data/Missions/_Multiplayer/OpenField/orders<N>.txt) runs once on every peer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/vtnet_peers.hpp"

namespace vnta {
namespace {

constexpr int game_ticks = 600;

struct Plan {
    int peers = 8;
    std::string random_positions;  // "on", "off", or empty for the map's default
    std::vector<int> faulty;       // the peers whose datagrams suffer the faults
    std::string name;
};

// The map's orders file of player i (1..8).
std::filesystem::path orders_file(int player) {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "Missions" /
           "_Multiplayer" / "OpenField" / ("orders" + std::to_string(player) + ".txt");
}

std::vector<std::string> peer_args(const Plan& plan, int i) {
    std::vector<std::string> a = {"--ticks", std::to_string(game_ticks), "--rate", "100", "--orders",
                                  orders_file(i + 1).string()};
    for (int f : plan.faulty)
        if (f == i) a.insert(a.end(), {"--faults", "loss=10,dup=5,delay=0-60,reorder=10,seed=" + std::to_string(40 + i)});
    if (i == 0) {
        a.insert(a.begin(), {"--map", "OpenField\\Skirmish", "--players", std::to_string(plan.peers)});
        if (!plan.random_positions.empty()) a.insert(a.end(), {"--random-positions", plan.random_positions});
    } else {
        a.insert(a.end(), {"--name", "player" + std::to_string(i)});
    }
    return a;
}

void expect_in_step(const test::NetGame& game, const Plan& plan) {
    SCOPED_TRACE(plan.name);
    ASSERT_EQ(game.peers.size(), size_t(plan.peers));
    for (const test::NetPeer& p : game.peers) ASSERT_EQ(p.exit_code, 0) << p.err_text();
    const std::vector<std::string> lines = game.peers[0].game_lines();
    ASSERT_EQ(lines.size(), size_t(game_ticks) + 1);
    EXPECT_EQ(lines.back(), "end state 0");
    // Every order given by any peer, as it ran on the host.
    std::map<std::string, int> given;
    for (const test::NetPeer& p : game.peers)
        for (const test::RanOrder& o : p.given()) ++given[o.text];
    ASSERT_FALSE(given.empty());
    for (size_t i = 0; i < game.peers.size(); ++i) {
        SCOPED_TRACE("peer " + std::to_string(i));
        const test::NetPeer& p = game.peers[i];
        EXPECT_EQ(test::first_difference(p.game_lines(), lines), "");
        EXPECT_FALSE(p.lost_sync()) << p.err_text();
        std::map<std::string, int> ran;
        for (const test::RanOrder& o : p.orders()) ++ran[o.text];
        for (const auto& [text, n] : given) EXPECT_EQ(ran[text], n) << text;
        EXPECT_EQ(p.orders_run(), game.peers[0].orders_run());
    }
    // Each peer gave every order of its file.
    for (int i = 0; i < plan.peers; ++i)
        EXPECT_EQ(game.peers[size_t(i)].given().size(),
                  test::lines_of(platform::read_file(orders_file(i + 1)).value_or("")).size())
            << "peer " << i;
}

// All the games at once: the peers wait on the network, not on the processor.
TEST(VtnetPlayers, EightThreeAndFivePeersOnTheEightPositionMap) {
    const std::vector<Plan> plans = {
        {8, "", {}, "8 peers"},
        {8, "", {3, 6}, "8 peers, faults on two"},
        {3, "on", {}, "3 peers, random positions"},
        {3, "off", {}, "3 peers, chosen positions"},
        {5, "on", {}, "5 peers, random positions"},
        {5, "off", {}, "5 peers, chosen positions"},
    };
    std::vector<std::unique_ptr<test::NetGame>> games;
    for (const Plan& plan : plans) {
        games.push_back(std::make_unique<test::NetGame>());
        games.back()->launch_host(peer_args(plan, 0));
    }
    for (auto& game : games) ASSERT_TRUE(game->await_port()) << game->peers[0].err_text();
    for (int i = 1; i < 8; ++i) {
        for (size_t g = 0; g < games.size(); ++g)
            if (i < plans[g].peers) games[g]->start_join(peer_args(plans[g], i), false);
        std::this_thread::sleep_for(test::NetGame::join_turn);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (auto& game : games) game->finish_by(deadline);
    for (size_t g = 0; g < plans.size(); ++g) expect_in_step(*games[g], plans[g]);
}

}  // namespace
}  // namespace vnta
