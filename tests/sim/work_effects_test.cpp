// Work effects: vehicle repair with its capture, construction, building repair and upgrade,
// research, production and training.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "base/language_texts.hpp"
#include "sim/experience.hpp"
#include "world/mission_state.hpp"
#include "world/unit_grid.hpp"
#include "sim/side_statistics.hpp"
#include "sim/work_effects.hpp"
#include "support/test_world.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// The statistics and the log outlive a game; each test starts them empty.
void clear_records() {
    clear_side_statistics();
    clear_dialog_log();
}

// The sum runs over every skill in 64 bits, so a gain in any of them shows without the test naming
// which one.
int64_t total_experience(pjednotka p) { return std::accumulate(p->experience.begin(), p->experience.end(), int64_t{0}); }

// Holds the three message texts for the lifetime of the object. The destructor empties the whole
// override list, not just these three entries, so a failed ASSERT that leaves the test early still
// leaves no text behind for the next one.
struct Texts {
    Texts() { lang_overrides.items = {{453, u"Built"}, {462, u"Researched"}, {383, u"Produced"}}; }
    ~Texts() { lang_overrides.items.clear(); }
};

// Health gained is work_value div DEFEND, in whole numbers: 300 div 7 is 42, so 500 becomes 542.
// In the last row 900 + 300 would be 1200 and is cut to 1000.
TEST(WorkEffects, VehicleRepairDividesByTheChassisDefend) {
    struct Case {
        int32_t defend;
        int32_t hp;
        int32_t expected;
    } cases[] = {
        {7, 500, 542},   // 300 div 7
        {0, 500, 800},   // a chassis without DEFEND repairs as with 1
        {1, 900, 1000},  // never above 1000
    };
    for (const Case& c : cases) {
        // A new world for each case, so no health, idle time or side carries over from the case
        // before.
        TestWorld w;
        clear_records();
        def_vehicles.chassis[1].defence = c.defend;
        pjednotka v = w.vehicle(10, 10, 0, 1);
        v->hp = c.hp;
        pjednotka m = w.person(12, 10, 1, class_mechanic);
        m->work_value = 300;
        // Starts above 0 so that the check for 0 below proves the repair itself reset it.
        m->idle_ticks = 40;
        repair_vehicle(m, v);
        EXPECT_EQ(v->hp, c.expected) << "DEFEND " << c.defend;
        EXPECT_EQ(m->idle_ticks, 0);
    }
}

// A positive dying value is a state that repair can undo: 100 div 1 lifts the health from 200 to
// 300 and sets dying back to 0. The value -1 is final, and the same call with the same mechanic
// must then leave the health at 200.
TEST(WorkEffects, RepairOutOfTheRedEndsDyingAndLeavesDestroyedVehiclesAlone) {
    TestWorld w;
    clear_records();
    def_vehicles.chassis[1].defence = 1;
    pjednotka v = w.vehicle(10, 10, 0, 1);
    pjednotka m = w.person(12, 10, 1, class_mechanic);
    m->work_value = 100;
    v->hp = 200;
    v->dying = 30;
    repair_vehicle(m, v);
    EXPECT_EQ(v->hp, 300);
    EXPECT_EQ(v->dying, 0);
    EXPECT_TRUE(v->placed);
    v->hp = 200;
    v->dying = -1;  // destroyed
    repair_vehicle(m, v);
    EXPECT_EQ(v->hp, 200);
}

// The pool moves by the 42 health points repaired (300 div 7). For a friend a debt of -100 becomes
// -58, while -10 + 42 stops at 0 and does not turn into a credit. Only a repair that starts at 0
// teaches him anything; work that pays off a debt does not, even if the debt is smaller than the
// work. An enemy adds the full amount, 5 + 42 = 47, and learns nothing.
TEST(WorkEffects, TheBalanceOfTheTargetDecidesTheExperience) {
    struct Case {
        const char* what;
        uint8_t worker_side;
        int32_t pool;
        int32_t pool_after;
        bool experience;
    } cases[] = {
        {"friend pays off a debt", 1, -100, -58, false},
        {"friend pays off a small debt up to 0", 1, -10, 0, false},
        {"friend with a clear balance learns", 1, 0, 0, true},
        {"enemy adds to the balance", 2, 5, 47, false},
    };
    for (const Case& c : cases) {
        TestWorld w;
        clear_records();
        def_vehicles.chassis[1].defence = 7;
        pjednotka v = w.vehicle(10, 10, 0, 1);
        w.driver_for(v);  // driven: no capture
        v->hp = 500;
        v->pool = c.pool;
        pjednotka m = w.person(12, 10, c.worker_side, class_mechanic);
        m->work_value = 300;
        // Taken before the repair, so the check is about the gain and does not depend on the
        // experience a new person starts with.
        const int64_t before = total_experience(m);
        repair_vehicle(m, v);
        EXPECT_EQ(v->pool, c.pool_after) << c.what;
        EXPECT_EQ(total_experience(m) > before, c.experience) << c.what;
        EXPECT_EQ(v->side, 1) << c.what;
    }
}

// The repair itself succeeds either way, 500 + 42, so health alone cannot tell a capture from a
// plain repair. What differs is the side, which turns from 1 to 2 only without a driver, and the
// single event counted for the capturing side.
TEST(WorkEffects, AnEnemyMechanicCapturesOnlyAnEmptyManualVehicle) {
    for (const bool driven : {false, true}) {
        TestWorld w;
        clear_records();
        // clear_records has just emptied the statistics, and back() below needs a sample to read,
        // so this has to come after the clearing and before the repair.
        sample_side_statistics(true);
        def_vehicles.chassis[1].defence = 7;
        pjednotka v = w.vehicle(10, 10, 0, 1);
        if (driven) w.driver_for(v);
        v->hp = 500;
        pjednotka m = w.person(12, 10, 2, class_mechanic);
        m->work_value = 300;
        repair_vehicle(m, v);
        EXPECT_EQ(v->hp, 542);
        EXPECT_EQ(v->side, driven ? 1 : 2) << (driven ? "driven" : "empty");
        // The side change must leave the unit grid in agreement with the units; this is checked in
        // the driven case too, where nothing changed hands.
        EXPECT_EQ(unit_grid_mismatch(), "");
        EXPECT_EQ(side_statistics[2].back().events.size(), driven ? 0u : 1u);
    }
}

// One step of 10 out of a duration of 1000 is worth 10 health points, so progress and health both
// go from 490 to 500. A new building also raises its maximum by the same 10, while an upgrade
// already has the full 1000 and keeps it.
TEST(WorkEffects, ConstructionMovesHealthAndMaximumWithTheProgress) {
    Texts texts;
    for (const bool upgrade : {false, true}) {
        TestWorld w;
        clear_records();
        // The value -1 stands for a type that is built from nothing; any real predecessor makes
        // the same work an upgrade. Both passes write the field, so the second does not depend on
        // the first.
        def_buildings.buildings[test::test_btype(b_factory)].upgraded_from = upgrade ? b_workshop : -1;
        pjednotka b = w.building(10, 10, 0, 1, b_factory);
        b->action = 18;
        b->action_duration = 1000;
        b->action_progress = 490;
        b->hp = 490;
        b->max_hp = upgrade ? 1000 : 490;
        pjednotka e = w.person(14, 10, 1, class_engineer);  // engineering work 10
        construct_building(e, b);
        EXPECT_EQ(b->action_progress, 500);
        EXPECT_EQ(b->hp, 500);
        EXPECT_EQ(b->max_hp, upgrade ? 1000 : 500) << (upgrade ? "upgrade" : "new type");
        EXPECT_EQ(b->shown_hp, 500);
    }
}

// With a duration of 997 no step's share of 1000 is a whole number (10 x 1000 / 997 is 10.03), so
// rounding each step by itself would drift. The shares must still add up to exactly 1000, and
// completion must be reported once.
TEST(WorkEffects, ConstructionInUnevenStepsAddsItsShareOf1000AndFinishesOnce) {
    Texts texts;
    TestWorld w;
    clear_records();
    your_side = 1;
    sample_side_statistics(true);
    // An upgrade keeps its maximum, so the health shows the sum of the shares: 1 + 1000, capped.
    def_buildings.buildings[test::test_btype(b_factory)].upgraded_from = b_workshop;
    pjednotka b = w.building(10, 10, 0, 1, b_factory);
    b->action = 18;
    b->action_duration = 997;
    b->action_progress = 0;
    b->hp = 1;
    b->max_hp = 1000;
    pjednotka e = w.person(14, 10, 1, class_engineer);
    int32_t steps = 0;
    std::vector<int32_t> gains;
    // The limit of 1000 steps only keeps a stalled construction from hanging the test. One round
    // of four steps adds 52, so 19 rounds give 988 and the 77th step reaches the end.
    while (b->action_progress < b->action_duration && steps < 1000) {
        // The stored skill counts double for an engineer: skills 0 to 3 act as levels 0, 2, 4 and
        // 6, and 10 x 1.08^level rounds to 10, 12, 14 and 16.
        e->skills[2] = static_cast<uint8_t>(steps % 4);  // works 10, 12, 14 and 16 in turn
        const int32_t before = b->hp;
        construct_building(e, b);
        gains.push_back(b->hp - before);
        ++steps;
    }
    // The building starts with 1 point, so of the 1000 that the shares are worth only 999 fit
    // below the maximum.
    EXPECT_EQ(std::accumulate(gains.begin(), gains.end(), 0), 999);
    EXPECT_EQ(b->hp, 1000);
    EXPECT_EQ(std::count(gains.begin(), gains.end(), 0), 0) << "every step of at least 10 shows";
    construct_building(e, b);  // finished: nothing more
    EXPECT_EQ(b->hp, 1000);
    // Counted after the extra call above, so a second completion would show here as a second event
    // and a second log line.
    ASSERT_EQ(side_statistics[1].back().events.size(), 1u);
    EXPECT_EQ(side_statistics[1].back().events[0], (tstatevent{stat_building_finished, 0}));
    ASSERT_EQ(dialog_log.size(), 1u);
    EXPECT_EQ(dialog_log[0].text, u"Built");
    EXPECT_EQ(dialog_log[0].kind, 4);
    EXPECT_EQ(dialog_log[0].y, b->id);
}

// At full health each call is an upgrade attempt. Six calls are made, but the level stops at 3,
// which is his stored skill and not the effective level 6 that his work is computed from.
TEST(WorkEffects, AnEngineerUpgradesAtFullHealthUpToHisEngineeringLevel) {
    TestWorld w;
    clear_records();
    def_buildings.buildings[test::test_btype(b_factory)].defence = 7;
    pjednotka b = w.building(10, 10, 0, 1, b_factory);
    pjednotka e = w.person(14, 10, 1, class_engineer);
    e->skills[2] = 3;
    for (int32_t i = 0; i < 6; ++i) repair_building(e, b);
    EXPECT_EQ(b->level, 3);
    // Below full health the same call repairs: the engineering work (effective level 6:
    // nearest(1.08^6 x 10) = 16) x 35 div DEFENSE.
    b->hp = 500;
    repair_building(e, b);
    // With the work of 16 this is 16 x 35 = 560, div 7 = 80, so the health becomes 580.
    EXPECT_EQ(b->hp, 500 + engineering_work(e) * 35 / 7);
    EXPECT_EQ(b->shown_hp, b->hp);
    // Another 80 points would make 1075; the health is cut to 1000.
    b->hp = 995;
    repair_building(e, b);
    EXPECT_EQ(b->hp, 1000);
    EXPECT_EQ(b->level, 3);
    // A type whose DEFENSE is below 1 cannot be repaired.
    def_buildings.buildings[test::test_btype(b_factory)].defence = 0;
    // Unlike a vehicle chassis, where a value of 0 counts as 1, a building with 0 gets no repair
    // at all.
    b->hp = 500;
    repair_building(e, b);
    EXPECT_EQ(b->hp, 500);
}

TEST(WorkEffects, ResearchAndProductionCompletion) {
    Texts texts;
    TestWorld w;
    clear_records();
    your_side = 1;
    sample_side_statistics(true);
    pjednotka lab = w.building(10, 10, 0, 1, b_lab);
    pjednotka s = w.person(14, 10, 1, class_scientistic);
    s->skills[4] = 1;  // effective 2: research work nearest(1.1664 x 5) = 6
    lab->action_duration = 100;
    lab->action_progress = 0;
    research_step(s, lab);
    EXPECT_EQ(lab->action_progress, 6);
    // A global switch, on for this one step only. The progress goes from 6 to 13, which shows the
    // 7.
    multiplayer = true;  // a nation-1 scientist works nearest(6 x 1.1) = 7 in multiplayer
    research_step(s, lab);
    multiplayer = false;
    EXPECT_EQ(lab->action_progress, 13);
    // 98 + 6 passes the duration, so the progress is held at exactly 100 and the completion line
    // is written.
    lab->action_progress = 98;
    research_step(s, lab);
    EXPECT_EQ(lab->action_progress, 100);
    ASSERT_EQ(dialog_log.size(), 1u);
    EXPECT_EQ(dialog_log[0].kind, 3);
    EXPECT_TRUE(side_statistics[1].back().events.empty()) << "research events are counted by its completion";

    // Quiet production finishes the work in the same way, with progress held at 10 and the idle
    // time reset, but writes no log line and counts no event. The loud pass comes last because the
    // checks after the loop read the newest entry of both lists.
    for (const bool quiet : {true, false}) {
        pjednotka f = w.building(20, 20, 0, 1, b_factory);
        pjednotka m = w.person(24, 20, 1, class_mechanic);
        f->action_duration = 10;
        f->action_progress = 8;
        f->idle_ticks = 9;
        // The log still holds the research line, so each pass compares with its own starting
        // counts.
        const size_t lines = dialog_log.size();
        const size_t events = side_statistics[1].back().events.size();
        produce_step(m, f, quiet);
        EXPECT_EQ(f->action_progress, 10);
        EXPECT_EQ(f->idle_ticks, 0);
        EXPECT_EQ(dialog_log.size(), lines + (quiet ? 0 : 1));
        EXPECT_EQ(side_statistics[1].back().events.size(), events + (quiet ? 0 : 1));
    }
    EXPECT_EQ(dialog_log.back().kind, 5);
    EXPECT_EQ(side_statistics[1].back().events.back(), (tstatevent{stat_vehicle_produced, 0}));
}

// The first call must give some experience, otherwise the unchanged value after the campaign call
// would prove nothing. The campaign number is a global and goes back to 0 before the last check.
TEST(WorkEffects, TrainingCountsOutsideCampaignsOnly) {
    TestWorld w;
    clear_records();
    pjednotka b = w.building(10, 10, 0, 1, b_barracks);
    pjednotka p = w.occupant_for(b);
    train_in_building(p, b);
    const int32_t trained = p->experience[1];
    EXPECT_GT(trained, 0);
    mission_campaign = 1;
    train_in_building(p, b);
    mission_campaign = 0;
    EXPECT_EQ(p->experience[1], trained);
}

}  // namespace
}  // namespace vnta
