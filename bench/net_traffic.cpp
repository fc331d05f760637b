// The traffic of a multiplayer game: 3 and then 8 vtnet peers on 127.0.0.1 play 350 ticks of
// OpenField at the game's own rate (35 ticks a second), each giving the orders of the map's
// orders file. Counters, per game of n peers (suffix _n): the datagrams and bytes a second the
// host's socket and an average player's socket send and receive (`host_out_datagrams_s`, ...,
// `joiner_in_bytes_s`), and the ticks from an order given to the tick it runs in, that tick
// counted (1: the very next tick; mean and most). The ratios `host_bytes_per_peer_8_over_3` and `joiner_bytes_8_over_3` tell how the
// traffic grows from 3 to 8 peers: the host's grows with the players (about 1 per peer), a
// player's does not (about 1). It reports and never fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vtnet_peers.hpp"

namespace {

using namespace vnta;

constexpr int game_ticks = 350;

std::filesystem::path orders_file(int player) {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "Missions" / "_Multiplayer" /
           "OpenField" / ("orders" + std::to_string(player) + ".txt");
}

struct Traffic {
    double out_datagrams = 0, out_bytes = 0, in_datagrams = 0, in_bytes = 0;  // a second
    bool read(const std::string& err, const std::string& what) {
        for (const std::string& line : test::lines_of(err)) {
            if (line.rfind("traffic " + what + " ", 0) != 0) continue;
            std::istringstream in(line.substr(9 + what.size()));
            double sent = 0, sent_bytes = 0, received = 0, received_bytes = 0, ms = 0;
            if (!(in >> sent >> sent_bytes >> received >> received_bytes >> ms) || ms <= 0) return false;
            out_datagrams = sent * 1000 / ms;
            out_bytes = sent_bytes * 1000 / ms;
            in_datagrams = received * 1000 / ms;
            in_bytes = received_bytes * 1000 / ms;
            return true;
        }
        return false;
    }
};

struct Game {
    Traffic host;
    Traffic joiner;  // the average of the players who joined
    double delay_mean = 0, delay_max = 0;
    bool ok = false;
};

Game play(int peers) {
    Game result;
    test::NetGame game;
    auto args = [&](int i) {
        return std::vector<std::string>{"--ticks", std::to_string(game_ticks), "--orders", orders_file(i + 1).string()};
    };
    std::vector<std::string> host = {"--map", "OpenField\\Skirmish", "--players", std::to_string(peers)};
    for (const std::string& a : args(0)) host.push_back(a);
    if (!game.start_host(host)) return result;
    for (int i = 1; i < peers; ++i) game.start_join(args(i));
    game.finish(std::chrono::seconds(120));
    for (const test::NetPeer& p : game.peers)
        if (p.exit_code != 0) return result;
    if (!result.host.read(game.peers[0].err_text(), "host")) return result;
    int delays = 0;
    double sum = 0;
    for (size_t i = 0; i < game.peers.size(); ++i) {
        const std::string err = game.peers[i].err_text();
        if (i > 0) {
            Traffic t;
            if (!t.read(err, "client")) return result;
            result.joiner.out_datagrams += t.out_datagrams / (peers - 1);
            result.joiner.out_bytes += t.out_bytes / (peers - 1);
            result.joiner.in_datagrams += t.in_datagrams / (peers - 1);
            result.joiner.in_bytes += t.in_bytes / (peers - 1);
        }
        // Each order the peer gave, and the tick its game ran it in.
        std::map<std::string, int32_t> ran;
        for (const test::RanOrder& o : game.peers[i].orders()) ran.emplace(o.text, o.tick);
        for (const test::RanOrder& o : game.peers[i].given()) {
            const auto it = ran.find(o.text);
            if (it == ran.end()) continue;
            // "given T": after T ticks had run; "order T": in the tick run after T ticks. 1 is the
            // very next tick.
            const double d = it->second - o.tick + 1;
            sum += d;
            ++delays;
            result.delay_max = std::max(result.delay_max, d);
        }
    }
    result.delay_mean = delays ? sum / delays : 0;
    result.ok = true;
    return result;
}

void report(benchmark::State& state, const Game& g, const std::string& n) {
    state.counters["host_out_datagrams_s_" + n] = g.host.out_datagrams;
    state.counters["host_out_bytes_s_" + n] = g.host.out_bytes;
    state.counters["host_in_datagrams_s_" + n] = g.host.in_datagrams;
    state.counters["host_in_bytes_s_" + n] = g.host.in_bytes;
    state.counters["joiner_out_datagrams_s_" + n] = g.joiner.out_datagrams;
    state.counters["joiner_out_bytes_s_" + n] = g.joiner.out_bytes;
    state.counters["joiner_in_datagrams_s_" + n] = g.joiner.in_datagrams;
    state.counters["joiner_in_bytes_s_" + n] = g.joiner.in_bytes;
    state.counters["order_ticks_mean_" + n] = g.delay_mean;
    state.counters["order_ticks_max_" + n] = g.delay_max;
}

void BM_vtnet_traffic_3_and_8_peers(benchmark::State& state) {
    Game three, eight;
    for (auto _ : state) {
        three = play(3);
        eight = play(8);
    }
    if (!three.ok || !eight.ok) {
        state.SkipWithError("a game did not play to its end");
        return;
    }
    report(state, three, "3");
    report(state, eight, "8");
    const auto host_bytes = [](const Game& g) { return g.host.out_bytes + g.host.in_bytes; };
    const auto joiner_bytes = [](const Game& g) { return g.joiner.out_bytes + g.joiner.in_bytes; };
    const auto host_datagrams = [](const Game& g) { return g.host.out_datagrams + g.host.in_datagrams; };
    const auto joiner_datagrams = [](const Game& g) { return g.joiner.out_datagrams + g.joiner.in_datagrams; };
    state.counters["host_datagrams_per_peer_8_over_3"] = (host_datagrams(eight) / 8) / (host_datagrams(three) / 3);
    state.counters["joiner_datagrams_8_over_3"] = joiner_datagrams(eight) / joiner_datagrams(three);
    state.counters["host_bytes_per_peer_8_over_3"] = (host_bytes(eight) / 8) / (host_bytes(three) / 3);
    state.counters["joiner_bytes_8_over_3"] = joiner_bytes(eight) / joiner_bytes(three);
}
BENCHMARK(BM_vtnet_traffic_3_and_8_peers)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
