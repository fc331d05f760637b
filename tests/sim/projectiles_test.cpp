// The projectiles in flight: the core's table and step, which every program runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/hits.hpp"
#include "sim/projectiles.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {
namespace {

struct texplosion {
    int32_t x, y, sub, type, depth_mode;
    bool forced;
};
std::vector<texplosion> explosions_made;

struct tbeam {
    int32_t shooter, x, y, type, duration;
};
std::vector<tbeam> beams;

class Projectiles : public ::testing::Test {
protected:
    Projectiles() {
        clear_projectiles();
        explosions_made.clear();
        beams.clear();
        hit_hooks.create_explosion = [](int32_t x, int32_t y, int32_t sub, int32_t type, int32_t depth_mode, bool forced) {
            explosions_made.push_back({x, y, sub, type, depth_mode, forced});
        };
        game_tick = 100;
    }
    ~Projectiles() override {
        hit_hooks = saved_hits_;
        projectile_hooks = {};
        clear_projectiles();
    }

    int32_t active_count() const {
        int32_t n = 0, index = 0;
        for (TStrela* p = first_projectile(index); p; p = next_projectile(index)) ++n;
        return n;
    }

    // A projectile flying from (sx, sy) to (tx, ty) at height 72 from tick `start` to `end`.
    static TStrela& flying(int32_t type, int32_t arc, int32_t sx, int32_t sy, int32_t tx, int32_t ty, int32_t start,
                           int32_t end) {
        TStrela& p = *free_projectile_record();
        p = TStrela{};
        p.active = 1;
        p.type = type;
        p.arc = arc;
        p.start_x = sx;
        p.start_y = sy;
        p.start_z = p.target_z = 72;
        p.target_x = tx;
        p.target_y = ty;
        p.start_tick = start;
        p.end_tick = end;
        return p;
    }

    thithooks saved_hits_ = hit_hooks;
    test::TestWorld world_;
};

TEST_F(Projectiles, AMortarShellClimbsItsArcAndItsPictureTurns) {
    // 200 pixels to the right in 10 ticks, arc 85.
    struct row {
        int32_t tick, x, y, z, direction;
    };
    // e = rnd(sin(pi (10 - r) / 10) * 85): 50 at r = 8 and 2, 85 at r = 5. The direction: a = -20,
    // b = 85 cos(phase) / (10 pi): 2.1889 rising (90 - 6), about 0 at the top (90), -2.1889 falling.
    const std::vector<row> expected = {{2, 140, 150, 122, 84}, {5, 200, 115, 157, 90}, {8, 260, 150, 122, 96}};
    for (const row& r : expected) {
        TStrela& p = flying(2, 85, 100, 200, 300, 200, 0, 10);
        game_tick = r.tick;
        step_projectile(p);
        EXPECT_EQ(p.x, r.x) << r.tick;
        EXPECT_EQ(p.y, r.y) << r.tick;
        EXPECT_EQ(p.z, r.z) << r.tick;
        EXPECT_EQ(p.direction, r.direction) << r.tick;
        EXPECT_EQ(p.remaining, 10 - r.tick);
        p.active = 0;
    }
}

TEST_F(Projectiles, ABazookaRocketAndItsTrail) {
    // (0, 0) to (100, 50) in 4 ticks, arc 10; one tick out: r = 3.
    TStrela& p = flying(1, 10, 0, 0, 100, 50, 0, 4);
    game_tick = 1;
    step_projectile(p);
    EXPECT_EQ(p.x, 25);   // 100 - 100 * 3 div 4
    EXPECT_EQ(p.y, 6);    // 50 - 150 div 4, less rnd(sin(pi / 4) * 10) = 7
    EXPECT_EQ(p.z, 79);
    // a = -25, b = 10 cos(pi / 4) / (10 pi) - 12.5 = -12.2749: 90 + rnd(atan(0.491) in degrees).
    EXPECT_EQ(p.direction, 116);
    // Only point 1 exists (v >= r + i): the start point, less the jitter of point 1 at tick 1 (-1),
    // raised by the current height h = 7.07.
    EXPECT_EQ(p.trail[0], (std::array<int32_t, 3>{-1, -7, 79}));
    for (size_t i = 1; i < 10; ++i) EXPECT_EQ(p.trail[i][0], trail_point_absent) << i;
    game_tick = 4;
    step_projectile(p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    EXPECT_NE(p.trail[3][0], trail_point_absent);
    EXPECT_EQ(p.trail[4][0], trail_point_absent);
}

TEST_F(Projectiles, AFlameSlowsDownNearItsTarget) {
    TStrela& p = flying(5, 10, 0, 0, 170, 0, 0, 2);
    p.drift_x = 40;
    p.drift_y = -20;
    // v = 2. r = 1: f = 2 / 4 = 0.5, lift = 30; x = rnd(170 - 1.7 * 170 / 2.89 + 40 * 0.5 * 0.5) =
    // rnd(170 - 100 + 10) = 80; y = rnd(0 - 0 - 20 * 0.5 * 0.25 - 30) = -32 (-32.5 to even);
    // z = rnd(72 - 2.5 - 30) = 40 (39.5 to even).
    game_tick = 1;
    step_projectile(p);
    EXPECT_EQ(p.x, 80);
    EXPECT_EQ(p.y, -32);
    EXPECT_EQ(p.z, 40);
    // r = 0: f = 1, lift = 60: x = rnd(170 - 170 / 2.89 + 20) = rnd(131.18).
    game_tick = 2;
    step_projectile(p);
    EXPECT_EQ(p.x, 131);
    EXPECT_EQ(p.y, -65);  // -5 - 60
    EXPECT_EQ(p.z, 7);    // 72 - 5 - 60
    // After the end the flame keeps its last place.
    game_tick = 3;
    step_projectile(p);
    EXPECT_EQ(p.x, 131);
    EXPECT_EQ(p.active, 0);
}

TEST_F(Projectiles, TheTrailJitter) {
    // u = i - tick; w = u xor (u * (u and (u * u * 34421231))); k = w rem 5; j = (i (k - 2)) div 2,
    // all in wrapping 32-bit integers.
    const std::vector<std::pair<int32_t, std::array<int32_t, 10>>> table = {
        {0, {-1, 0, -3, 4, 2, -6, 7, 4, 4, -10}},      {1, {-1, -2, 0, -4, 5, 3, -7, 8, 4, 5}},
        {2, {-1, -2, -3, 0, -5, 6, 3, -8, 9, 5}},      {37, {-1, -6, -7, -4, -10, -15, 7, -8, -9, -10}},
        {1000, {-1, -6, -4, -6, -10, 3, -3, 4, 4, 10}}, {-5, {-1, 2, 1, 2, -5, 0, 0, -4, -4, 5}}};
    for (const auto& [tick, values] : table) {
        for (int32_t i = 1; i <= 10; ++i) EXPECT_EQ(trail_jitter(i, tick), values[size_t(i - 1)]) << tick << " " << i;
    }
}

TEST_F(Projectiles, TheImpactComesAtTheFirstStepPastTheEndTick) {
    pjednotka shooter = world_.person(10, 10, 1);
    game_tick = 100;
    launch_projectile(shooter, 3, 14, 10, 6, 4);  // bazooka: type 1, impact kind 1
    ASSERT_EQ(active_count(), 1);
    int32_t index = 0;
    const TStrela* p = first_projectile(index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(p->end_tick, 103);
    for (game_tick = 101; game_tick <= 103; ++game_tick) {
        projectiles_step();
        EXPECT_EQ(active_count(), 1) << game_tick;
    }
    EXPECT_TRUE(explosions_made.empty());
    game_tick = 104;
    projectiles_step();
    EXPECT_EQ(active_count(), 0) << "freed by the step that makes the impact, so not drawn in that frame";
    ASSERT_EQ(explosions_made.size(), 1u);
    const texplosion& e = explosions_made[0];
    EXPECT_EQ(e.x, 14);
    EXPECT_EQ(e.y, 10);
    EXPECT_EQ(e.sub, 6);
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.depth_mode, 1);
    EXPECT_FALSE(e.forced);
}

TEST_F(Projectiles, TheImpactBlowsTheGrassAwayAndPicksItsExplosion) {
    pjednotka shooter = world_.person(10, 10, 1);
    world_.building(20, 20, 0, 2, 1);
    world_.vehicle(14, 14, 0, 2);
    struct row {
        int32_t shot_kind, col, row, dir, type;
    };
    // Kind 4 (impact 1) gives 2, kind 6 (impact 2) 3, each 13 over a vehicle or a building;
    // kind 16 (impact 3) 9 even over a building; kind 7 (impact 4) 11.
    const std::vector<row> rows = {{4, 12, 12, 6, 2}, {6, 12, 12, 2, 3}, {4, 20, 20, 6, 13},
                                   {6, 14, 14, 0, 13}, {16, 20, 20, 6, 9}, {7, 12, 12, 4, 11}};
    for (const row& r : rows) {
        explosions_made.clear();
        int32_t nx = 0, ny = 0;
        hex_to_node_with_dir(r.col, r.row, r.dir, nx, ny);
        node_rows[ny][nx].grass1 = 0x0C;
        game_tick = 200;
        launch_projectile(shooter, 2, r.col, r.row, r.dir, r.shot_kind);
        for (game_tick = 201; game_tick <= 203; ++game_tick) projectiles_step();
        ASSERT_EQ(explosions_made.size(), 1u) << r.shot_kind;
        EXPECT_EQ(explosions_made[0].type, r.type) << r.shot_kind << " at " << r.col;
        EXPECT_EQ(explosions_made[0].sub, r.dir);
        EXPECT_EQ(node_rows[ny][nx].grass1 & 15, 0) << "the impact node's grass is blown away";
    }
    // Kinds without an impact, and an impact hex off the map, blow nothing away.
    explosions_made.clear();
    game_tick = 300;
    launch_projectile(shooter, 1, 12, 12, 6, 9);
    launch_projectile(shooter, 1, -50, 12, 6, 4);
    for (game_tick = 301; game_tick <= 302; ++game_tick) projectiles_step();
    EXPECT_TRUE(explosions_made.empty());
    EXPECT_EQ(active_count(), 0);
}

TEST_F(Projectiles, TheShotKindsAndTheirStart) {
    pjednotka shooter = world_.person(10, 10, 3, class_soldier, 1);
    shooter->screen_x = 500;
    shooter->screen_y = 300;
    struct row {
        int32_t shot_kind;
        uint8_t nation;
        int32_t type, arc, variant;
    };
    const std::vector<row> rows = {{4, 1, 1, 10, 0},  {6, 1, 2, 85, 0}, {7, 1, 7, 10, 3},  {7, 2, 9, 10, 3},
                                   {7, 3, 8, 10, 3},  {9, 1, 3, 10, 0}, {10, 1, 5, 10, 0}, {15, 1, 1, 10, 0},
                                   {16, 1, 1, 10, 0}, {23, 1, 4, 85, 3}, {23, 2, 6, 85, 3}};
    int32_t tx = 0, ty = 0;
    node_screen_xy(2 * 14 - 10 + 1, 14 + 10 + 1, tx, ty);
    for (const row& r : rows) {
        clear_projectiles();
        shooter->nation = r.nation;
        launch_projectile(shooter, 5, 14, 10, 6, r.shot_kind);
        int32_t index = 0;
        const TStrela* p = first_projectile(index);
        ASSERT_NE(p, nullptr) << r.shot_kind;
        EXPECT_EQ(p->type, r.type) << r.shot_kind << " nation " << int(r.nation);
        EXPECT_EQ(p->arc, r.arc);
        EXPECT_EQ(p->variant, r.variant);
        EXPECT_EQ(p->start_x, 500);
        EXPECT_EQ(p->start_y, 260);
        EXPECT_EQ(p->start_z, 72);
        EXPECT_EQ(p->target_x, tx);
        EXPECT_EQ(p->target_y, ty);
        EXPECT_EQ(p->target_z, 72);
        EXPECT_EQ(p->shooter_id, shooter->id);
        EXPECT_EQ(p->visible, 0) << "nothing installed: nobody sees it";
    }
    // A rocket of nation 4, the laser kinds without a beam hook, other kinds: nothing flies.
    clear_projectiles();
    shooter->nation = 4;
    launch_projectile(shooter, 5, 14, 10, 6, 7);
    shooter->nation = 1;
    for (int32_t kind : {1, 2, 3, 5, 8, 11, 17, 28, 99}) launch_projectile(shooter, 5, 14, 10, 6, kind);
    launch_projectile(nullptr, 5, 14, 10, 6, 4);
    EXPECT_EQ(active_count(), 0);
    // Shot kind -1 is the shooter's fire kind.
    shooter->fire_kind = 6;
    launch_projectile(shooter, 5, 14, 10, 6, -1);
    int32_t index = 0;
    ASSERT_NE(first_projectile(index), nullptr);
    EXPECT_EQ(projectiles[0].type, 2);
}

TEST_F(Projectiles, APersonInABuildingShootsFromTheBuilding) {
    pjednotka bunker = world_.building(20, 20, 0, 1, 1);
    pjednotka soldier = world_.occupant_for(bunker);
    bunker->screen_x = 700;
    bunker->screen_y = 400;
    static pjednotka refreshed = nullptr;
    projectile_hooks.refresh_anchor = [](pjednotka u) { refreshed = u; };
    projectile_hooks.unit_seen = [](pjednotka u) { return u->kind == kind_building; };
    launch_projectile(soldier, 4, 24, 20, 6, 4);
    EXPECT_EQ(refreshed, bunker);
    EXPECT_EQ(projectiles[0].start_x, 700);
    EXPECT_EQ(projectiles[0].start_y, 370);
    EXPECT_EQ(projectiles[0].start_z, 62);
    EXPECT_EQ(projectiles[0].visible, 1) << "the building's visibility decides";
}

TEST_F(Projectiles, LaserShotsStartABeamAndFlyNothing) {
    pjednotka shooter = world_.person(10, 10, 1);
    projectile_hooks.laser_beam = [](pjednotka s, int32_t x, int32_t y, int32_t type, int32_t duration) {
        beams.push_back({s->id, x, y, type, duration});
    };
    int32_t tx = 0, ty = 0, nx = 0, ny = 0;
    hex_to_node_with_dir(14, 10, 3, nx, ny);
    node_screen_xy(nx, ny, tx, ty);
    for (int32_t kind : {8, 17, 28}) launch_projectile(shooter, 6, 14, 10, 3, kind);
    EXPECT_EQ(active_count(), 0);
    ASSERT_EQ(beams.size(), 3u);
    const std::array<int32_t, 3> types = {1, 3, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(beams[i].type, types[i]);
        EXPECT_EQ(beams[i].duration, 12);
        EXPECT_EQ(beams[i].x, tx);
        EXPECT_EQ(beams[i].y, ty - 45);
        EXPECT_EQ(beams[i].shooter, shooter->id);
    }
}

TEST_F(Projectiles, OneLaunchedOutOfSightBecomesVisibleOverASeenSectorAndStaysSo) {
    // Sight only for x in 150..250.
    projectile_hooks.pixel_seen = [](int32_t x, int32_t) { return x >= 150 && x <= 250; };
    TStrela& p = flying(2, 0, 0, 100, 400, 100, 0, 8);  // 50 pixels a tick
    std::vector<int32_t> shown;
    for (game_tick = 1; game_tick <= 8; ++game_tick) {
        step_projectile(p);
        shown.push_back(p.visible);
    }
    // x = 50, 100, 150, ...: seen first at 150 (tick 3), and kept beyond 250.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 1, 1, 1, 1, 1, 1}));
}

TEST_F(Projectiles, TheTableIsFullAtThreeHundred) {
    pjednotka shooter = world_.person(10, 10, 1);
    for (int32_t i = 0; i < projectile_slots + 5; ++i) launch_projectile(shooter, 50, 14, 10, 6, 4);
    EXPECT_EQ(active_count(), projectile_slots);
    EXPECT_EQ(free_projectile_record(), nullptr);
    projectiles[17].active = 0;
    EXPECT_EQ(free_projectile_record(), &projectiles[17]);
    int32_t index = 17;
    EXPECT_EQ(next_projectile(index), &projectiles[18]);
    EXPECT_EQ(index, 19);
    clear_projectiles();
    EXPECT_EQ(first_projectile(index), nullptr);
    EXPECT_EQ(index, 0);
}

TEST_F(Projectiles, WildSavedValuesStayInRange) {
    // Values a damaged saved game may hold: the step neither overflows nor loops.
    TStrela& p = flying(5, 2000000000, -2000000000, 2000000000, 2000000000, -2000000000, -2000000000, 2000000000);
    game_tick = 0;
    step_projectile(p);
    TStrela& q = flying(7, -2000000000, 2000000000, -2000000000, -2000000000, 2000000000, 2000000000, -2000000000);
    step_projectile(q);
    EXPECT_EQ(q.active, 0);
}

}  // namespace
}  // namespace vnta
