// Host changes of vtnet games under lost, duplicated, delayed and reordered datagrams: three and
// four peers on TwoRivers, the host leaving after tick 300, each of six fault seeds; and two
// host changes in one game (the player who took over leaves too), with and without the faults.
// Every peer that plays to the end gives the same tick lines as the others, none loses the
// synchronisation, and each peer that left gave the same lines as the others up to shortly before
// its leaving.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/vtnet_peers.hpp"

namespace vnta {
namespace {

// Each peer moves units of its own camp at a few ticks, before and after the host leaves.
const std::vector<std::string> orders[4] = {
    {"20 000020>M0004:0001,0002,0003,0004 to:0012,0010", "150 000150>M0001:0005 to:0010,0014"},
    {"30 000030>M0004:0007,0008,0009,0010 to:0020,0016", "310 000310>M0001:0011 to:0022,0018",
     "400 000400>M0002:0007,0008 to:0018,0014"},
    {"40 000040>M0004:0013,0014,0015,0016 to:0020,0008", "330 000330>M0001:0017 to:0018,0010",
     "420 000420>M0002:0013,0014 to:0016,0012"},
    {"50 000050>M0004:0019,0020,0021,0022 to:0010,0020", "360 000360>M0001:0023 to:0012,0022"},
};

const char* const faults = "loss=20,dup=5,delay=0-80,reorder=10,seed=";

struct Plan {
    int peers = 3;
    int ticks = 450;
    int host_leaves = 300;
    int taker_leaves = -1;  // the player who hosts after the first change leaves after this tick
    int seed = 0;           // 0: no faults
};

std::vector<std::string> peer_args(test::NetGame& game, const Plan& plan, int i) {
    std::string text;
    for (const std::string& line : orders[i]) text += line + "\n";
    std::vector<std::string> a = {"--ticks", std::to_string(plan.ticks), "--rate", "100", "--orders",
                                  game.write("orders" + std::to_string(i) + ".txt", text).string()};
    if (plan.seed > 0) a.insert(a.end(), {"--faults", faults + std::to_string(plan.seed * 10 + i)});
    if (i == 0) {
        a.insert(a.begin(), {"--map", "TwoRivers\\Duel", "--players", std::to_string(plan.peers), "--leave-at",
                             std::to_string(plan.host_leaves)});
    } else {
        a.insert(a.end(), {"--name", "player" + std::to_string(i)});
        if (plan.taker_leaves > 0) a.insert(a.end(), {"--leave-as-host", std::to_string(plan.taker_leaves)});
    }
    return a;
}

// Plays every plan's game at once (the peers wait for the network, not for the processor) and
// returns when all have ended.
std::vector<std::unique_ptr<test::NetGame>> play_all(const std::vector<Plan>& plans) {
    std::vector<std::unique_ptr<test::NetGame>> games;
    for (const Plan& plan : plans) {
        games.push_back(std::make_unique<test::NetGame>());
        games.back()->launch_host(peer_args(*games.back(), plan, 0));
    }
    for (auto& game : games) EXPECT_TRUE(game->await_port()) << game->peers[0].err_text();
    for (int i = 1; i < 4; ++i) {
        for (size_t g = 0; g < games.size(); ++g)
            if (i < plans[g].peers && !games[g]->port.empty())
                games[g]->start_join(peer_args(*games[g], plans[g], i), false);
        std::this_thread::sleep_for(test::NetGame::join_turn);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (auto& game : games) game->finish_by(deadline);
    return games;
}

// The lines of a peer that left after tick `last`: the first `last` tick lines.
std::vector<std::string> first_ticks(const std::vector<std::string>& lines, int last) {
    return std::vector<std::string>(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), size_t(last)));
}

void expect_in_step(test::NetGame& game, const Plan& plan) {
    for (const test::NetPeer& p : game.peers) ASSERT_EQ(p.exit_code, 0) << p.err_text();
    std::vector<const test::NetPeer*> stayed, left;
    for (size_t i = 1; i < game.peers.size(); ++i) {
        const test::NetPeer& p = game.peers[i];
        (p.game_lines().size() == size_t(plan.ticks) + 1 ? stayed : left).push_back(&p);
    }
    const size_t changes = plan.taker_leaves > 0 ? 2 : 1;
    ASSERT_EQ(left.size(), changes - 1);
    ASSERT_GE(stayed.size(), 1u);
    const std::vector<std::string> lines = stayed[0]->game_lines();
    EXPECT_EQ(lines.back(), "end state 0");
    for (const test::NetPeer* p : stayed) {
        EXPECT_EQ(test::first_difference(p->game_lines(), lines), "");
        EXPECT_FALSE(p->lost_sync()) << p->err_text();
    }
    // The host, and the player who took over and left, ran the same ticks as the others, but for
    // their last few: a leaving host runs what it published last, and those ticks may have been
    // lost to every other player (nobody asks for what follows the last batch), so the new host
    // gives those tick numbers its own contents.
    const int margin = 20;
    const std::vector<std::string> host_lines = game.peers[0].game_lines();
    ASSERT_GE(host_lines.size(), size_t(plan.host_leaves));
    EXPECT_EQ(test::first_difference(first_ticks(host_lines, plan.host_leaves - margin),
                                     first_ticks(lines, plan.host_leaves - margin)),
              "");
    for (const test::NetPeer* p : left) {
        EXPECT_TRUE(p->became_host());
        const std::vector<std::string> taker = p->game_lines();
        ASSERT_GE(taker.size(), size_t(plan.taker_leaves));
        EXPECT_EQ(test::first_difference(first_ticks(taker, plan.taker_leaves - margin),
                                         first_ticks(lines, plan.taker_leaves - margin)),
                  "");
    }
    int hosts = 0;
    for (const test::NetPeer* p : stayed) hosts += p->became_host() ? 1 : 0;
    EXPECT_EQ(hosts, 1) << "one of the players who stayed hosts the end of the game";
}

// Three and four peers, fault seeds 1 to 6, the host leaving after tick 300.
TEST(VtnetHostChange, UnderFaultsEveryRemainingPeerStaysInStep) {
    std::vector<Plan> plans;
    for (int peers : {3, 4})
        for (int seed = 1; seed <= 6; ++seed) plans.push_back({peers, 450, 300, -1, seed});
    const auto games = play_all(plans);
    for (size_t g = 0; g < plans.size(); ++g) {
        SCOPED_TRACE(std::to_string(plans[g].peers) + " peers, seed " + std::to_string(plans[g].seed));
        expect_in_step(*games[g], plans[g]);
    }
}

// Four peers: the host leaves after tick 200 and the player who took over after tick 340; the two
// who stay play to the end, with and without the faults.
TEST(VtnetHostChange, TwoChangesInOneGame) {
    const std::vector<Plan> plans = {{4, 480, 200, 340, 0}, {4, 480, 200, 340, 7}};
    const auto games = play_all(plans);
    for (size_t g = 0; g < plans.size(); ++g) {
        SCOPED_TRACE(plans[g].seed == 0 ? "without faults" : "with faults");
        expect_in_step(*games[g], plans[g]);
    }
}

}  // namespace
}  // namespace vnta
