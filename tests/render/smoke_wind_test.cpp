// The smoke ring of a burning vehicle: its start, its level, the puffs' drift and spawning.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/random_streams.hpp"
#include "render/smoke_wind.hpp"
#include "save/world_state_hooks.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

TEST(Smoke, LevelsFromTheDamage) {
    struct Case {
        int32_t health, maximum, level;
    } cases[] = {{1000, 1000, 0}, {500, 1000, 0}, {499, 1000, 4}, {333, 1000, 4}, {250, 1000, 2}, {200, 1000, 1},
                 {100, 1000, -1}, {0, 1000, -1}, {0, 0, 0}, {-5, 1000, -1}};
    // Half of the maximum is still level 0, one point less is level 4, and the number then falls
    // with the health down to -1. A maximum of 0 has its own result, 0, and negative health gives
    // the same as none.
    for (const Case& c : cases) EXPECT_EQ(smoke_level_for_health(c.health, c.maximum), c.level) << c.health;
}

TEST(Smoke, StartAndLevel) {
    tsmokeblock s;
    start_smoke(s, 0, 12);
    EXPECT_EQ(s.head, s.tail) << "a new vehicle has no smoke";
    EXPECT_EQ(s.maximum_age, 12);
    // The empty ring gets its first slot. A slot with age 0 is the spawner, a negative age is a
    // pause and a positive age is a visible puff.
    set_smoke_level(s, 4);
    EXPECT_EQ(s.tail, 1);
    EXPECT_EQ(s.puffs[0].age, 0);
    EXPECT_EQ(s.short_delay, 6);
    EXPECT_EQ(s.long_delay, 12);
    set_smoke_level(s, 1);  // a ring that runs keeps its slots
    EXPECT_EQ(s.tail, 1);
    EXPECT_EQ(s.short_delay, 3);
    EXPECT_EQ(s.long_delay, 3);
    // Starting again discards the running ring; its first slot begins as a pause of -1, not as a
    // ready spawner.
    start_smoke(s, 2, 20);
    EXPECT_EQ(s.tail, 1);
    EXPECT_EQ(s.puffs[0].age, -1);
    EXPECT_EQ(s.long_delay, 12);
}

TEST(Smoke, PuffsRiseAndDriftWithTheWind) {
    for (int32_t wind : {0, 50}) {
        init_random_streams(8);
        tsmokeblock s;
        start_smoke(s, 0, 12);
        set_smoke_level(s, 2);
        smoke_step(s, 4, wind, 300, 200);  // the spawning slot becomes a puff
        ASSERT_EQ(s.tail, 2);
        // A copy, because the following steps move the puff in its slot.
        const tsmokepuff p = s.puffs[0];
        EXPECT_EQ(p.age, 1);
        // Positions are in hundredths of a pixel: the puff starts less than 1.2 pixels to either
        // side of x = 300 and at least 3.76 above y = 200.
        EXPECT_GE(p.x, 300 * 100 - 119);
        EXPECT_LE(p.x, 300 * 100 + 119);
        EXPECT_LE(p.y, 200 * 100 - 400 + 24);
        EXPECT_GE(p.picture, 2);
        EXPECT_LE(p.picture, 3);
        EXPECT_LT(s.puffs[1].age, 0) << "a pause behind it";
        EXPECT_GE(s.puffs[1].age, -6);
        EXPECT_LE(s.puffs[1].age, -3);
        for (int32_t tick = 5; tick <= 7; ++tick) smoke_step(s, tick, wind, 300, 200);
        // With wind 50 each step adds 100, one pixel, to the puff's own drift, so three steps add
        // three pixels. The height does not depend on the wind.
        EXPECT_EQ(s.puffs[0].x, p.x + 3 * (p.drift_x + 2 * wind)) << wind;
        EXPECT_EQ(s.puffs[0].y, p.y + 3 * (p.drift_y - 70));
        // Drawn 23 pixels up, frame = age.
        std::vector<tsmokeitem> items;
        draw_unit_smoke(s, 100, 50, items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].x, s.puffs[0].x / 100 - 100);
        EXPECT_EQ(items[0].y, s.puffs[0].y / 100 - 50 - 23);
        EXPECT_EQ(items[0].frame, 1);
    }
}

TEST(Smoke, AFullRingDoesNotSpawnAndOldPuffsExpire) {
    init_random_streams(2);
    tsmokeblock s;
    s.long_delay = 3;
    s.short_delay = 3;
    s.maximum_age = 5;
    s.head = 0;
    // Head equal to tail means empty, so one slot has to stay free and a full ring holds one less
    // than its size.
    s.tail = 14;  // 14 slots: full
    for (int32_t i = 0; i < 13; ++i) s.puffs[static_cast<size_t>(i)].age = 1;
    s.puffs[13].age = 0;
    // An unchanged seed shows that a waiting spawner draws no random number from this stream.
    const uint32_t before = random_seeds[17];
    smoke_step(s, 8, 0, 0, 0);
    EXPECT_EQ(s.tail, 14);
    EXPECT_EQ(s.puffs[13].age, 0) << "the spawner waits";
    EXPECT_EQ(random_seeds[17], before);
    // Ageing past the maximum drops the oldest, one per slot that expires.
    for (int32_t tick = 12; tick <= 24; tick += 4) smoke_step(s, tick, 0, 0, 0);
    // The puffs have age 1 before tick 8; the steps at 8, 12, 16, 20 and 24 bring them to 6, past
    // the maximum of 5.
    EXPECT_NE(s.head, 0);
    // Without a long delay a spawner never spawns.
    tsmokeblock quiet;
    quiet.tail = 1;
    quiet.maximum_age = 12;
    smoke_step(quiet, 4, 0, 0, 0);
    EXPECT_EQ(quiet.tail, 1);
    EXPECT_EQ(quiet.puffs[0].age, 0);
}

TEST(Smoke, TheSavedRingComesBackFromSlotZeroAndRunsOnAlike) {
    init_random_streams(9);
    tsmokeblock s;
    start_smoke(s, 4, 12);
    s.head = s.tail = 11;  // a ring that wraps round
    // The ring is empty at slot 11, so this opens the spawner there and later slots run past the
    // end of the array.
    set_smoke_level(s, 4);
    for (int32_t tick = 1; tick <= 60; ++tick) smoke_step(s, tick, 7, 300, 200);
    ASSERT_NE(s.head, s.tail);
    tunitdrawstate state;
    save_smoke_block(s, state);
    EXPECT_EQ(state.smoke_intensity, (std::array<uint8_t, 3>{s.short_delay, s.long_delay, 12}));
    EXPECT_EQ(state.smoke.size(), static_cast<size_t>((s.tail - s.head + smoke_ring_size) % smoke_ring_size));
    tsmokeblock back;
    ASSERT_TRUE(load_smoke_block(state, back));
    EXPECT_EQ(back.head, 0);
    std::vector<tsmokeitem> a, b;
    draw_unit_smoke(s, 0, 0, a);
    draw_unit_smoke(back, 0, 0, b);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    auto same = [](const std::vector<tsmokeitem>& x, const std::vector<tsmokeitem>& y) {
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const tsmokeitem& p, const tsmokeitem& q) {
                   return p.x == q.x && p.y == q.y && p.picture == q.picture && p.frame == q.frame;
               });
    };
    EXPECT_TRUE(same(a, b));
    // Both rings draw from stream 17. Setting the seed back gives the loaded ring the same numbers
    // as the saved one had over the same ticks.
    const uint32_t seed = random_seeds[17];
    for (int32_t tick = 61; tick <= 100; ++tick) smoke_step(s, tick, 7, 300, 200);
    random_seeds[17] = seed;
    for (int32_t tick = 61; tick <= 100; ++tick) smoke_step(back, tick, 7, 300, 200);
    a.clear();
    b.clear();
    draw_unit_smoke(s, 0, 0, a);
    draw_unit_smoke(back, 0, 0, b);
    EXPECT_TRUE(same(a, b)) << "the loaded ring runs on as the saved one";
    // Outside input: a puff of another picture, or more slots than the ring holds, is refused.
    const uint8_t head = back.head, tail = back.tail;
    tunitdrawstate bad = state;
    bad.smoke.push_back({1, 4, 0, 0, 0, 0});
    EXPECT_FALSE(load_smoke_block(bad, back));
    bad.smoke.assign(smoke_ring_size, {});
    EXPECT_FALSE(load_smoke_block(bad, back));
    EXPECT_EQ(back.head, head) << "left as it was";
    EXPECT_EQ(back.tail, tail);
}

TEST(Smoke, TheWorldStateHooksKeepAVehiclesRing) {
    install_smoke_save_hooks();
    clear_unit_smoke();
    tclovek car;
    car.kind = kind_vehicle;
    car.id = 5;
    tsmokeblock& s = unit_smoke(5);
    set_smoke_level(s, 2);
    for (int32_t tick = 1; tick <= 40; ++tick) smoke_step(s, tick, 0, 10, 10);
    tunitdrawstate state;
    world_state_hooks.unit_drawing.get(car, state);
    EXPECT_FALSE(state.smoke.empty());
    // A ring that stopped spawning is saved without its intensity: its puffs keep their maximum age.
    tunitdrawstate loaded = state;
    loaded.smoke_intensity = {};
    // This clears the ring behind s, so the code below fetches unit 5 again and does not use s.
    clear_unit_smoke();
    world_state_hooks.unit_drawing.set(car, loaded);
    EXPECT_EQ(unit_smoke(5).maximum_age, 12);
    // The tail equals the number of saved slots because loading starts at slot 0.
    EXPECT_EQ(unit_smoke(5).tail, state.smoke.size());
    tclovek person;
    person.kind = kind_person;
    person.id = 6;
    tunitdrawstate none;
    world_state_hooks.unit_drawing.get(person, none);
    EXPECT_TRUE(none.smoke.empty());
    // The hooks are global, so they are taken out again before other tests run.
    clear_smoke_save_hooks();
    EXPECT_FALSE(world_state_hooks.unit_drawing.get);
    clear_unit_smoke();
}

}  // namespace
}  // namespace vnta
