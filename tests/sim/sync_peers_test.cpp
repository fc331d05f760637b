// Peers in step: a multiplayer session whose participants run the same scenario and exchange
// every string through one fake host, in one order. The world is the process's one world, so the
// peers run one after the other: each run receives the strings that every peer sent in the
// previous round (at the tick they were sent), and the rounds repeat until every peer sends what
// it received. Since the checksum records never feed the world, that fixed point is exactly what
// peers running side by side would see.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "zuve/mission_variables.hpp"
#include "world/game_globals.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"
#include "sim/sync_check.hpp"
#include "sim/unit_removal.hpp"
#include "support/temp_dir.hpp"
#include "game/game_state_start.hpp"
#include "game/headless_run.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

// One string as the host passes it on: the tick at which it was sent, its sender and its text
// without the tick digits.
struct Sent {
    int32_t tick;
    int32_t player;
    std::string text;
    bool operator==(const Sent&) const = default;
};

struct PeerResult {
    std::vector<Sent> sent;        // checksum strings (and, from player 0, the orders)
    int32_t last_tick = 0;         // game_tick when the run stopped
    int32_t end_state = 0;         // end_of_mission at the end
    int32_t dumps = 0;             // times the sync log was written out
    int32_t lost_tick = -1;        // the tick of the first lost record
};

// The end-of-mission check reduced to what the synchronisation check needs: a mission_result
// list's first value ends the mission.
int32_t mission_result_end() {
    const tzuvevalue& v = mission_result.v;
    return v.type == zuve_list && v.payload.first ? get_var_int(v.payload.first->value) : 0;
}

PeerResult run_peer(int32_t players, int32_t own, int32_t ticks, const std::vector<Sent>& delivered,
                    const std::function<void(int32_t tick)>& inject) {
    const theadlessscenario& walk = *find_headless_scenario("walk");
    free_world();
    init_game_state();
    game_tick = 0;
    end_of_mission = 0;
    finalize_var(mission_result.v);  // the previous peer's result
    clear_var(mission_result.v);
    init_random_streams(0);
    walk.setup();
    game_running = true;
    MultiDef = tmultidef{};
    MultiDef.player_count = players;
    MultiDef.own_player = own;
    for (int32_t p = 0; p < players; ++p) MultiDef.players[static_cast<size_t>(p)].present = 1;
    multiplayer = true;
    tick_steps.check_mission_end = &mission_result_end;

    std::map<int32_t, std::vector<const Sent*>> by_tick;
    for (const Sent& s : delivered) by_tick[s.tick].push_back(&s);
    PeerResult result;
    std::deque<std::string> tick_list;
    send_game_string_hook = [&](std::string_view text) {
        result.sent.push_back(Sent{game_tick, own, std::string(text.substr(6))});
    };
    fetch_game_string_hook = [&](std::string& destination, size_t, int32_t&) {
        if (tick_list.empty()) return false;
        destination = "000000" + tick_list.front();
        tick_list.pop_front();
        return true;
    };
    for (int32_t i = 0; i < ticks && end_of_mission == 0; ++i) {
        const int32_t tick = game_tick;
        walk.orders(tick);
        if (inject) inject(tick);
        if (delivered.empty()) {
            for (const Sent& s : result.sent)
                if (s.tick == tick) tick_list.push_back(s.text);  // alone: its own orders
        } else if (auto it = by_tick.find(tick); it != by_tick.end()) {
            for (const Sent* s : it->second) tick_list.push_back(s->text);
        }
        const bool dumped = sync_log_dumped;
        GameTick();
        if (sync_log_dumped && !dumped) ++result.dumps;
        if (sync_loss && result.lost_tick < 0) result.lost_tick = sync_loss->tick;
    }
    result.last_tick = game_tick;
    result.end_state = end_of_mission;
    // The orders are player 0's; every peer wrote the same.
    if (own != 0) std::erase_if(result.sent, [](const Sent& s) { return s.text[1] != ':'; });

    send_game_string_hook = nullptr;
    fetch_game_string_hook = nullptr;
    tick_steps = default_tick_steps();
    multiplayer = false;
    game_running = false;
    MultiDef = tmultidef{};
    free_world();
    init_game_state();
    return result;
}

// Every string of the round, in the host's order: by tick, then by player, each player's in the
// order sent.
std::vector<Sent> host_order(const std::vector<PeerResult>& peers) {
    std::vector<Sent> all;
    for (const PeerResult& p : peers) all.insert(all.end(), p.sent.begin(), p.sent.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const Sent& a, const Sent& b) { return a.tick != b.tick ? a.tick < b.tick : a.player < b.player; });
    return all;
}

std::vector<PeerResult> run_session(int32_t players, int32_t ticks, int32_t changed_peer) {
    auto inject_for = [&](int32_t peer) -> std::function<void(int32_t)> {
        if (peer != changed_peer) return nullptr;
        return [](int32_t tick) {
            if (tick == 300) Jednotky[7]->hp -= 1;
        };
    };
    std::vector<PeerResult> peers;
    for (int32_t p = 0; p < players; ++p) peers.push_back(run_peer(players, p, ticks, {}, inject_for(p)));
    std::vector<Sent> delivered = host_order(peers);
    for (int round = 0; round < 6; ++round) {
        peers.clear();
        for (int32_t p = 0; p < players; ++p) peers.push_back(run_peer(players, p, ticks, delivered, inject_for(p)));
        std::vector<Sent> next = host_order(peers);
        if (next == delivered) return peers;
        delivered = std::move(next);
    }
    ADD_FAILURE() << "the peers' strings did not settle";
    return peers;
}

TEST(SyncPeers, WalkInStepAndAChangedPeerLosesTheVote) {
    test::TempDir dir(true);
    log_init();
    struct Case {
        const char* what;
        int32_t players;
        int32_t changed_peer;  // -1: none
        int32_t loser;         // -1: none
    };
    const Case cases[] = {
        {"three in step", 3, -1, -1},
        {"one of three changed", 3, 2, 2},
        {"a tie: the first player's value wins", 2, 1, 1},
        {"a tie won by the changed first player", 2, 0, 1},
    };
    constexpr int32_t ticks = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PeerResult> peers = run_session(c.players, ticks, c.changed_peer);
        ASSERT_EQ(static_cast<int32_t>(peers.size()), c.players);
        for (int32_t p = 0; p < c.players; ++p) {
            const PeerResult& r = peers[static_cast<size_t>(p)];
            SCOPED_TRACE("peer " + std::to_string(p));
            // Every peer sent a checksum on every checksum tick it ran.
            int32_t checksums = 0;
            for (const Sent& s : r.sent) checksums += s.text[1] == ':';
            EXPECT_EQ(checksums, (r.last_tick - sync_phase) / sync_interval + 1);
            if (c.changed_peer < 0) {
                EXPECT_EQ(r.dumps, 0);
                EXPECT_EQ(r.lost_tick, -1);
                EXPECT_EQ(r.last_tick, ticks);
                continue;
            }
            // Detected by everybody at the first checksum tick after the change, dumped once.
            EXPECT_EQ(r.lost_tick, 305);
            EXPECT_EQ(r.dumps, 1);
            if (p == c.loser) {
                EXPECT_EQ(r.end_state, 10);
                EXPECT_EQ(r.last_tick, 305 + sync_vote_delay + 1);
            } else {
                EXPECT_EQ(r.end_state, 0);
                EXPECT_EQ(r.last_tick, ticks);
            }
        }
    }
}

}  // namespace
}  // namespace vnta
