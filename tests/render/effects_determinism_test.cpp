// The projectiles fly and land in the core on every peer; what the local player's drawing adds
// (explosions, lasers, warps, the projectiles' visibility and laser beams) never reaches the
// sync checksum.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/crc32.hpp"
#include "game/headless_run.hpp"
#include "render/explosions.hpp"
#include "render/lasers_warps.hpp"
#include "render/overlay.hpp"
#include "render/projectiles.hpp"
#include "sim/hits.hpp"
#include "sim/projectiles.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// Serves both as the length of the run and as the tick at which run_combat takes its grass
// figures. If no callback carried this number, grass and blasted would stay 0.
constexpr int32_t combat_ticks = 700;

// File-wide because the hook that counts is a plain function without a context argument. The first
// test zeroes both counters before its runs.
int32_t impacts = 0;
int32_t explosions_shown = 0;
// The hook that counting_explosion passes each call on to. It has to be filled before the counting
// one goes in, or the first impact would call a null pointer.
decltype(hit_hooks.create_explosion) installed_explosion = nullptr;

void counting_explosion(int32_t x, int32_t y, int32_t sub, int32_t type, int32_t depth_mode, bool forced) {
    ++impacts;
    installed_explosion(x, y, sub, type, depth_mode, forced);
}

// The grass bytes of every node of the map.
uint32_t grass_hash() {
    // Each row has its own first and last column, so the walk takes its bounds per row. Single
    // bytes are collected instead of whole nodes, which keeps other node fields and padding out of
    // the hash.
    const tmapgeometry* m = map_geometry;
    std::vector<uint8_t> bytes;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int32_t c = m->node_first_col[static_cast<size_t>(r)]; c <= m->node_last_col[static_cast<size_t>(r)]; ++c) {
            bytes.push_back(node_rows[r][c].grass1);
            bytes.push_back(node_rows[r][c].grass2);
        }
    }
    return ~crc32_update(0xFFFFFFFFu, bytes.data(), bytes.size());
}

// Counts the nodes whose low four bits of grass1 are 0: 0x30 counts, 0x31 does not.
int32_t blasted_nodes() {
    const tmapgeometry* m = map_geometry;
    int32_t n = 0;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r)
        for (int32_t c = m->node_first_col[static_cast<size_t>(r)]; c <= m->node_last_col[static_cast<size_t>(r)]; ++c)
            if ((node_rows[r][c].grass1 & 15) == 0) ++n;
    return n;
}

// What one run leaves for comparison: a record per tick, and the two grass figures read inside the
// last callback.
struct trun {
    std::vector<theadlesstick> ticks;
    uint32_t grass = 0;
    int32_t blasted = 0;
};

// A multiplayer game of two players on sides 1 and 2 (both sides are shown, whoever is local).
void two_players() {
    multiplayer = true;
    MultiDef.Colors[1].players[0] = 0;
    MultiDef.Colors[2].players[0] = 1;
}

// The combat scenario; with `effects` the drawing's hooks are installed and its per-tick effects
// step (and draw) beside every tick, with the local side and fog of `side`.
trun run_combat(bool effects, uint8_t side) {
    // Static, so the lambda below can read it without a capture. The initialiser runs once, hence
    // the assignment on each call.
    static uint8_t local_side = 1;
    local_side = side;
    // two_players overwrites part of the session, so a copy is taken first and put back at the end
    // for the next run.
    const tmultidef saved_session = MultiDef;
    trun out;
    theadlessoptions options;
    options.seed = 4711;
    options.ticks = combat_ticks;
    options.state_lines = true;
    if (effects) {
        // The order matters: install the real hook, remember it, then put the counting one in its
        // place.
        install_explosion_hooks();
        installed_explosion = hit_hooks.create_explosion;
        hit_hooks.create_explosion = &counting_explosion;
        overlay_register = std::make_unique<TRegBack>();
        options.before_tick = [](int32_t tick) {
            if (tick == 0) {
                two_players();
                fog_mode = 0;
            }
            your_side = local_side;
            explosions_step();
            lasers_step();
            warp_animations_step();
            // Emptied before the draws of each tick, otherwise the pieces of 700 ticks would pile
            // up.
            overlay_register->Clear();
            draw_lasers();
            draw_projectiles();
            draw_explosions();
            draw_warp_animations();
            // Adds the active slots every tick, so one explosion counts once for each tick it is
            // up.
            for (const texplosionslot& s : explosion_table) explosions_shown += s.active;
        };
    } else {
        // The bare run needs the same two players at tick 0, so that the effects are the one
        // difference between the runs.
        options.before_tick = [](int32_t tick) {
            if (tick == 0) two_players();
        };
    }
    run_headless(*find_headless_scenario("combat"), options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        out.ticks.push_back(theadlesstick{tick, checksum, lines});
        if (tick == combat_ticks) {
            out.grass = grass_hash();
            out.blasted = blasted_nodes();
        }
    });
    // The real hook goes back in before the clearing, so the counting wrapper does not outlive
    // this run.
    if (effects) {
        hit_hooks.create_explosion = installed_explosion;
        clear_explosion_hooks();
        overlay_register.reset();
    }
    multiplayer = false;
    your_side = 0;
    MultiDef = saved_session;
    return out;
}

TEST(EffectsDeterminism, CombatGivesTheSameChecksumsWithAndWithoutTheEffects) {
    impacts = 0;
    explosions_shown = 0;
    // The bare run does not install the counting hook, so impacts come from the second run.
    const trun bare = run_combat(false, 1);
    const trun shown = run_combat(true, 1);
    ASSERT_EQ(bare.ticks.size(), static_cast<size_t>(combat_ticks));
    EXPECT_EQ(compare_headless_runs(bare.ticks, shown.ticks), "");
    EXPECT_GT(impacts, 0) << "the shells landed";
    EXPECT_GT(explosions_shown, 0);
    EXPECT_GT(bare.blasted, 0) << "their impacts blew grass away without any drawing installed";
    EXPECT_EQ(bare.grass, shown.grass) << "the same grass with or without the drawing";
}

// Both runs draw, and they differ just in your_side. A checksum or grass byte that depended on the
// local side would separate them.
TEST(EffectsDeterminism, TwoLocalFogSidesGiveEqualChecksums) {
    const trun one = run_combat(true, 1);
    const trun two = run_combat(true, 2);
    EXPECT_EQ(compare_headless_runs(one.ticks, two.ticks), "");
    EXPECT_EQ(one.grass, two.grass);
}

}  // namespace
}  // namespace vnta
