// Health over time: falling, bleeding and dying of persons, damaged vehicles and buildings,
// corpses and healing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "zuve/mission_variables.hpp"
#include "sim/health.hpp"
#include "sim/hits.hpp"
#include "sim/unit_removal.hpp"
#include "support/test_world.hpp"
#include "world/task_list.hpp"
#include "world/hex_geometry.hpp"
#include "world/def_buildings.hpp"
#include "world/corpses.hpp"

namespace vnta {
namespace {

using test::TestWorld;

void tick_health() {
    ++game_tick;
    update_health();
}

TEST(Health, AFallenPersonBleedsToDeathByHisStamina) {
    TestWorld w;
    pjednotka p = w.person(10, 10, 1);
    p->attributes[1] = 10;  // 2 every 20 ticks
    p->hp = 250;
    game_tick = 1;
    update_health();
    ASSERT_EQ(p->dying, 1);
    while (p->dying > 0 && p->dying < 2499) tick_health();
    EXPECT_EQ(p->dying, 2499);
    EXPECT_EQ(p->hp, 2);  // 124 bleeding ticks so far
    tick_health();        // the 125th: nothing left to bleed, and well past 36 ticks
    EXPECT_EQ(p->hp, 0);
    EXPECT_EQ(p->dying, -1);
}

TEST(Health, AStaminaOfZeroStillBleedsEveryOtherTick) {
    TestWorld w;
    pjednotka p = w.person(10, 10, 1);
    p->attributes[1] = 0;
    p->hp = 100;
    p->dying = 1;
    tick_health();  // dying 2
    EXPECT_EQ(p->hp, 98);
    tick_health();
    EXPECT_EQ(p->hp, 98);
    tick_health();
    EXPECT_EQ(p->hp, 96);
}

TEST(Health, WhoFallsAndWhoStands) {
    TestWorld w;
    struct Case {
        int32_t hp;
        uint8_t nation;
        bool drugs;
        bool falls;
    };
    const Case cases[] = {
        {250, 1, false, true}, {251, 1, false, false}, {100, 2, true, false}, {100, 1, true, true}, {100, 0, true, false},
    };
    for (const Case& c : cases) {
        side_techs[tech_StimDrugs][1].researched = c.drugs ? 1 : 0;
        pjednotka p = w.person(10, 10, 1, class_soldier, c.nation);
        p->hp = c.hp;
        update_health();
        EXPECT_EQ(p->dying != 0, c.falls) << c.hp << " " << int(c.nation);
        destroy_unit(p, false, false);
    }
    // Held up by drugs he still bleeds, 2 every 2 * stamina ticks.
    side_techs[tech_StimDrugs][1].researched = 1;
    pjednotka p = w.person(10, 10, 1, class_soldier, 2);
    p->attributes[1] = 5;
    p->hp = 100;
    game_tick = 0;
    for (int32_t i = 0; i < 20; ++i) tick_health();
    EXPECT_EQ(p->hp, 96);
    EXPECT_EQ(p->dying, 0);
}

TEST(Health, AStunnedPersonLiesUntilTheStunEnds) {
    TestWorld w;
    pjednotka p = w.person(10, 10, 1);
    p->stun_ticks = 3;
    update_health();
    EXPECT_EQ(p->dying, 1);
    EXPECT_EQ(p->hp, 1000);
    for (int32_t left = 2; left >= 1; --left) {
        p->stun_ticks = left;  // the step of all units counts it down
        tick_health();
        EXPECT_GT(p->dying, 0) << left;
    }
    p->stun_ticks = 0;
    tick_health();
    EXPECT_EQ(p->dying, 0);
    EXPECT_EQ(p->action, 0);
}

TEST(Health, ADamagedPersonInsideAVehicleGetsOut) {
    TestWorld w;
    pjednotka v = w.vehicle(10, 10, 0, 1);
    pjednotka d = w.driver_for(v);
    d->placed = 1;  // the health step visits placed units only
    d->hp = 200;
    update_health();
    ASSERT_NE(d->tasks, nullptr);
    EXPECT_EQ(d->tasks->letter, 'U');
    EXPECT_EQ(d->dying, 0);
    d->placed = 0;
}

TEST(Health, AVehicleFinishesItsActionBeforeItBurns) {
    TestWorld w;
    pjednotka v = w.vehicle(10, 10, 0, 1);
    v->hp = 200;
    v->action = 5;
    update_health();
    EXPECT_EQ(v->dying, 0);
    v->action = 0;
    update_health();
    EXPECT_EQ(v->dying, 1);
    EXPECT_EQ(v->hp, 200);
    tick_health();  // a chassis of DEFEND 0 burns every tick
    EXPECT_EQ(v->hp, 197);
    v->hp = 2;
    tick_health();
    EXPECT_EQ(v->hp, 0);
    EXPECT_EQ(v->dying, -1);
    tick_health();
    EXPECT_EQ(v->dying, -2);  // the countdown of the wreck
}

TEST(Health, ABuildingUnderConstructionDoesNotBurn) {
    TestWorld w;
    pjednotka b = w.building(10, 10, 0, 1, b_barracks);
    b->hp = 150;
    b->action = 18;
    for (int32_t i = 0; i < 5; ++i) tick_health();
    EXPECT_EQ(b->dying, 0);
    EXPECT_EQ(b->hp, 150);
    // Built, it is damaged, suspended and burns from that tick on (armour 0: every tick).
    b->action = 0;
    tick_health();
    EXPECT_EQ(b->dying, 2);
    EXPECT_EQ(b->action, 29);
    EXPECT_EQ(b->suspend, 0);
    EXPECT_EQ(b->action_duration, 2);
    EXPECT_EQ(b->hp, 146);
    tick_health();
    EXPECT_EQ(b->hp, 142);
    // Repaired above 250 it takes up its action again.
    b->hp = 300;
    tick_health();
    EXPECT_EQ(b->dying, 0);
    EXPECT_EQ(b->action, 0);
    EXPECT_EQ(b->action_duration, 1);
    // An upgrade under construction burns like a finished building.
    pjednotka u = w.building(20, 10, 0, 1, b_factory);
    def_buildings.buildings[u->btype].upgraded_from = b_workshop;
    u->hp = 150;
    u->action = 18;
    tick_health();
    EXPECT_EQ(u->dying, 2);
    EXPECT_EQ(u->hp, 146);
}

TEST(Health, OccupantsLeaveADamagedBuilding) {
    TestWorld w;
    pjednotka b = w.building(10, 10, 0, 1, b_barracks);
    pjednotka o = w.occupant_for(b);
    b->hp = 0;
    b->dying = 5;
    o->hp = 15;
    update_health();
    ASSERT_NE(o->tasks, nullptr);
    EXPECT_EQ(o->tasks->letter, 'u');
    EXPECT_EQ(o->hp, 1);
    update_health();
    EXPECT_EQ(o->tasks->next, nullptr);  // not a second 'u'
}

TEST(Health, CorpsesGoOnePerTick) {
    TestWorld w;
    tcorpserequest r;
    r.age = corpse_lifetime - 1;
    tcorpse* older = create_corpse_record(r);
    tcorpse* newer = create_corpse_record(r);
    r.age = corpse_lifetime - 3;
    create_corpse_record(r);
    age_corpses();
    EXPECT_EQ(corpses->next, older);  // the first one due (the head) went
    EXPECT_NE(corpses, newer);
    age_corpses();
    ASSERT_NE(corpses, nullptr);
    EXPECT_EQ(corpses->next, nullptr);
    EXPECT_EQ(corpses->age, corpse_lifetime - 1);
    age_corpses();
    EXPECT_EQ(corpses, nullptr);
}

TEST(Health, HealingUpToFullHealth) {
    TestWorld w;
    static std::vector<std::pair<int32_t, int32_t>> heard;
    heard.clear();
    hit_hooks.reaction = [](pjednotka, int32_t situation, int32_t type, bool) { heard.emplace_back(situation, type); };
    pjednotka h = w.person(10, 10, 1, class_scientistic);
    h->work_value = 5;
    h->idle_ticks = 40;
    pjednotka p = w.person(11, 10, 1);
    p->hp = 999;
    heal_unit(h, p);
    EXPECT_EQ(p->hp, 1000);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::pair<int32_t, int32_t>{2, 14}));
    EXPECT_EQ(h->idle_ticks, 0);
    heal_unit(h, p);
    EXPECT_EQ(heard.size(), 1u);

    // A lying patient stands up; a negative balance is repaid before experience is paid.
    pjednotka lying = w.person(12, 10, 1);
    lying->hp = 240;
    lying->dying = 30;
    lying->pool = -30;
    h->work_value = 20;
    const int32_t before = h->experience[4];
    heal_unit(h, lying);
    EXPECT_EQ(lying->hp, 260);
    EXPECT_EQ(lying->dying, 0);
    EXPECT_EQ(lying->healer, h);
    EXPECT_EQ(lying->pool, -10);
    EXPECT_EQ(h->experience[4], before);
    heal_unit(h, lying);
    EXPECT_EQ(lying->pool, 0);
    heal_unit(h, lying);
    EXPECT_GT(h->experience[4], before);
    // An enemy healer adds to the balance and learns nothing.
    pjednotka enemy = w.person(14, 10, 2, class_scientistic);
    enemy->work_value = 7;
    const int32_t enemy_before = enemy->experience[4];
    heal_unit(enemy, lying);
    EXPECT_EQ(lying->pool, 7);
    EXPECT_EQ(enemy->experience[4], enemy_before);
    hit_hooks = {};
}

TEST(Health, StepBackMovesOnlyToAFreeHex) {
    TestWorld w;
    pjednotka p = w.vehicle(10, 10, 0, 1);  // back is direction 4: (9, 10)
    step_back(p);
    EXPECT_EQ(p->x, 9);
    EXPECT_EQ(p->y, 10);
    EXPECT_EQ(p->move_step, 4);
    EXPECT_EQ(unit_on_hex(9, 10), p);
    w.vehicle(8, 10, 0, 1);
    step_back(p);
    EXPECT_EQ(p->x, 9);
    EXPECT_EQ(p->move_step, 6);
    EXPECT_EQ(unit_on_hex(9, 10), p);
}

}  // namespace
}  // namespace vnta
