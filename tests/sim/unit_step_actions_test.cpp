// The action machine of the unit step on small worlds: production through the release of the
// vehicle, research shared across laboratories, mines and power plants, captures, hacking,
// contamination, recycling, the behemoth, rockets, teleports and remote links, each checked by
// the world it leaves after a number of ticks.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "zuve/mission_variables.hpp"
#include "sim/action_choice.hpp"
#include "sim/action_completion.hpp"
#include "sim/action_ticks.hpp"
#include "sim/base_rules.hpp"
#include "sim/building_occupants.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_step.hpp"
#include "sim/hits.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::add_task;
using test::task_letters;

// A small world whose ticks run the real step of all units, with the vehicle definitions and
// upgrades the tests change restored afterwards. A table of cases takes a fresh world per case.
class ActionScenario : public ::testing::Test {
protected:
    // An optional can destroy its world and build the next one in the same storage, which is what
    // fresh_world does; the reference below keeps naming that storage.
    std::optional<TestWorld> holder_{std::in_place};
    TestWorld& world = *holder_;
    // These copies are taken while the fixture is constructed, before SetUp calls prepare, so they
    // hold the chassis cost and the limits as they were before prepare changes them.
    tdefvehicles saved_vehicles_ = def_vehicles;
    decltype(def_upgrades) saved_upgrades_ = def_upgrades;
    tgamevalues saved_game_ = def_game;
    decltype(def_techs) saved_techs_ = def_techs;
    int32_t saved_engines_ = def_engines_max, saved_controls_ = def_controls_max, saved_weapons_ = def_weapons_max;

    void SetUp() override { prepare(); }
    // Shared by SetUp and fresh_world. It sets only the values listed here: a definition that a
    // test case changes otherwise stays changed in the next fresh world and goes back only in
    // TearDown.
    static void prepare() {
        stop_action = false;
        free_pending_hits();
        def_engines_max = 3;
        def_controls_max = 5;
        def_weapons_max = 60;
        // The second cost is cans, so a vehicle on chassis 1 costs 10 cans here. The refund tests
        // count on it: 10 back for a cancel at the start, 5 for recycling.
        def_vehicles.chassis[1].costs = {0, 10, 0, 0};
    }
    // Runs while holder_ still has its world, since members are destroyed after it. Hooks such as
    // action_choice_hooks and special_soldier_limit_hook are not restored here; a test that sets
    // one clears it itself.
    void TearDown() override {
        def_vehicles = saved_vehicles_;
        def_upgrades = saved_upgrades_;
        def_game = saved_game_;
        def_techs = saved_techs_;
        def_engines_max = saved_engines_;
        def_controls_max = saved_controls_;
        def_weapons_max = saved_weapons_;
        free_pending_hits();
        stop_action = false;
    }

    // Replaces the world by a fresh one (the old one is freed first: one world at a time).
    TestWorld& fresh_world() {
        // Unit pointers taken from the previous world dangle from here on, so each case must fetch
        // its units again from the returned world.
        holder_.reset();
        holder_.emplace();
        prepare();
        return *holder_;
    }

    // The counter goes up before the step, so the units see the new tick number. Rules tied to
    // divisibility, such as the release of a vehicle, depend on that order.
    static void ticks(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            ++game_tick;
            StepAllUnits();
        }
    }
    // Ticks until the condition holds (at most `limit`); the number of ticks run.
    template <class Cond>
    static int32_t ticks_until(Cond cond, int32_t limit) {
        // The condition is looked at only after a tick, so one that already holds still costs a
        // tick and gives 1. Running out of ticks gives -1, which is why callers assert a result
        // above 0.
        for (int32_t i = 1; i <= limit; ++i) {
            ticks(1);
            if (cond()) return i;
        }
        return -1;
    }
    // A person inside the building who takes part in the steps, as the persons inside do.
    pjednotka worker(pjednotka building, uint8_t cls) {
        // Goes through holder_, so the person always joins the current world, also after
        // fresh_world.
        pjednotka p = holder_->occupant_for(building, cls);
        p->placed = 1;
        return p;
    }
    // Expects a world without bases: the base made here is then number 1 and its stock is
    // pools[1]. The cans are written after the base exists, because the pool comes with it.
    pjednotka factory_with_base(int32_t cans) {
        pjednotka f = holder_->building(10, 20, 0, 1, b_factory);
        holder_->base(1, 100, 100, f);
        pools[1]->cans = cans;
        return f;
    }
    // Puts the factory straight into action 23 without giving an order, so no cost is taken from
    // the pool and production runs even with 0 cans. The fourth value of construct is the control
    // and the last the weapon.
    static void produce(pjednotka f, int32_t control, int32_t duration) {
        f->construct = {0, 1, 1, control, 2};
        f->action = 23;
        f->action_progress = 1;
        f->action_duration = duration;
    }
};

TEST_F(ActionScenario, ProductionRunsOnTheWorkerRhythmAndReleasesTheVehicleWithADriver) {
    pjednotka f = factory_with_base(0);
    pjednotka mechanic = worker(f, class_mechanic);
    pjednotka soldier = worker(f, class_soldier);
    produce(f, control_manual, 3);

    // Progress starts at 1 and the duration is 3, so two contributions of the mechanic finish the
    // work.
    const int32_t ticks_to_finish = ticks_until([&] { return f->action == 24; }, 200);
    ASSERT_GT(ticks_to_finish, 0);
    // The mechanic's contributions come on the worker rhythm (the first on its 20th tick), then
    // the completion on the next step.
    EXPECT_GE(ticks_to_finish, 21);
    // Two contributions at most 25 ticks apart, plus two ticks of slack for the completion: 52.
    EXPECT_LE(ticks_to_finish, 2 * 25 + 2);
    // Action 24 brings its own duration, which replaces the 3 of the production.
    EXPECT_EQ(f->action_duration, 105);
    EXPECT_LT(mechanic->idle_ticks, 25) << "a working mechanic is not idle for long";

    // A new unit gets an id above the highest one so far, so a rise of the maximum signals the
    // release, and the id at the maximum is then the vehicle.
    const int32_t before = jednotky_max_id;
    ASSERT_GT(ticks_until([&] { return jednotky_max_id > before; }, 20), 0) << "released on a tick divisible by 10";
    EXPECT_EQ(game_tick % release_try_period, 0);
    pjednotka v = Jednotky[static_cast<size_t>(jednotky_max_id)];
    ASSERT_TRUE(is_vehicle(v));
    EXPECT_EQ(v->x, 10);
    EXPECT_EQ(v->y, 15) << "five hexes in front of the factory";
    EXPECT_EQ(v->driver, soldier) << "a soldier drives before a mechanic";
    // The soldier has left with the vehicle and the mechanic stays. Occupant slots count from 1,
    // so the only one left sits in slot 1.
    EXPECT_EQ(f->occupant_count, 1);
    EXPECT_EQ(f->occupants[1], mechanic);
    EXPECT_EQ(v->action, 25);
    EXPECT_EQ(v->action_duration, 150);
    ticks(2);
    EXPECT_EQ(f->action, 0) << "the factory is free again";
}

TEST_F(ActionScenario, ApemanControlWaitsForAnApemanAndConsumesItAtAQuarter) {
    pjednotka f = factory_with_base(0);
    worker(f, class_mechanic);
    // A quarter of the duration 12 is 3, hence the progress at which the apeman goes.
    produce(f, control_apeman, 12);  // the apeman is taken at progress 3
    // More than two worker periods of 25 ticks, so a mechanic who was allowed to work would have
    // raised the progress by now.
    ticks(60);
    EXPECT_EQ(f->action_progress, 1) << "no mechanic works without an apeman inside";
    pjednotka ape = worker(f, class_apeman);
    // The id is kept because the apeman ceases to exist as a unit; afterwards it is looked up by
    // id and the old pointer is not followed.
    const int32_t ape_id = ape->id;
    ASSERT_GT(ticks_until([&] { return unit_by_id(ape_id) == nullptr; }, 60), 0) << "the apeman became the vehicle's control";
    EXPECT_GE(f->action_progress, 3) << "taken once the work reached a quarter";
    EXPECT_EQ(f->occupant_count, 1);
}

// A working extension follows the factory it is linked to (the link both ways): it works while
// that factory produces and stops with it, or when the link is gone.
TEST_F(ActionScenario, AWorkingExtensionFollowsItsLinkedFactory) {
    struct Case {
        const char* what;
        bool linked_back;   // the factory's slot names the extension
        bool producing;
        bool keeps_working;
    };
    const Case cases[] = {
        {"the factory produces", true, true, true},
        {"the factory stands idle", true, false, false},
        {"the factory's slot holds something else", false, true, false},
    };
    for (const Case& c : cases) {
        TestWorld& w = fresh_world();
        pjednotka f = w.building(10, 20, 0, 1, b_factory);
        pjednotka ext = w.building(20, 20, 0, 1, b_ext_track);
        // The link has two halves: the extension names the factory in its slot 1, and the factory
        // names the extension in one of its own slots. The third case leaves out the second half.
        ext->extensions[1] = f;
        if (c.linked_back) f->extensions[2] = ext;
        // A duration of 1000000 keeps the factory from finishing within the three ticks, so the
        // extension can stop only because of its link or an idle factory.
        if (c.producing) produce(f, control_manual, 1000000);
        ext->action = 23;
        ext->action_duration = 1000000;
        ticks(3);
        EXPECT_EQ(ext->action == 23, c.keeps_working) << c.what;
    }
}

TEST_F(ActionScenario, CancelledProductionRefundsByProgress) {
    // With a cost of 10 cans, progress 50 of 100 gives 10 * (1 - 0.25) = 7.5, rounded to the even
    // 8; full progress gives 10 * 0.5 = 5.
    struct Case {
        int32_t progress, duration, cans;
    };
    // Chassis 10 cans: 1 - progress * 0.5 / duration, halves to even.
    for (const Case& c : std::vector<Case>{{0, 100, 10}, {50, 100, 8}, {100, 100, 5}}) {
        TestWorld& w = fresh_world();
        pjednotka f = w.building(10, 20, 0, 1, b_factory);
        w.base(1, 100, 100, f);
        produce(f, control_computer, c.duration);
        // Written after produce, which sets the progress to 1. The refund is then called directly,
        // with no tick that could move the progress.
        f->action_progress = c.progress;
        add_task(f, 'x');
        refund_production(f);
        EXPECT_EQ(pools[1]->cans, c.cans) << c.progress;
    }
    // The same cancel, now carried by a tick through the task 'x'. Progress 1 of 100 gives 9.95,
    // rounded to 10 cans.
    fresh_world();
    pjednotka f = factory_with_base(0);
    produce(f, control_computer, 100);
    add_task(f, 'x');
    ticks(1);
    EXPECT_EQ(f->action, 0);
    EXPECT_EQ(f->action_progress, 1);
    EXPECT_EQ(f->tasks, nullptr);
    EXPECT_EQ(pools[1]->cans, 10);
}

TEST_F(ActionScenario, PausedProductionResumesAndAWeaponForATurretIsInstalled) {
    pjednotka f = factory_with_base(0);
    worker(f, class_mechanic);
    pjednotka turret = world.building(20, 20, 0, 1, b_turret);
    f->construct = {0, 0, 0, 0, 2};
    // With a building in action_ref the product is a weapon for that turret, not a vehicle; the
    // turret points back at the factory in the same way.
    f->action_ref = turret;
    f->action = 23;
    f->action_progress = 1;
    // One contribution after progress 1 completes the work, so the test needs a single worker
    // period once production resumes.
    f->action_duration = 2;
    turret->action = 37;  // as task 'W' leaves it
    turret->action_progress = 1;
    turret->action_duration = 35;
    turret->action_ref = f;
    // The same letter '_' both pauses and resumes: the first turns action 23 into 30, the second
    // turns 30 back into 23 with the progress kept.
    add_task(f, '_');
    ticks(1);
    EXPECT_EQ(f->action, 30);
    // Longer than the 25 tick worker rhythm, so unchanged progress means that the mechanic really
    // did nothing.
    ticks(30);
    EXPECT_EQ(f->action_progress, 1) << "nothing is made while paused";
    add_task(f, '_');
    ticks(1);
    EXPECT_EQ(f->action, 23);
    ASSERT_GT(ticks_until([&] { return turret->action == 0; }, 60), 0);
    EXPECT_EQ(turret->turret_weapon, 2);
    EXPECT_EQ(f->action_ref, nullptr);
}

TEST_F(ActionScenario, ResearchProgressStaysWithTheSideAcrossLaboratories) {
    def_techs[6].lab = 9;
    def_techs[6].time = 1;  // 50 ticks of research
    pjednotka a = world.building(10, 10, 0, 1, b_lab);
    pjednotka b = world.building(20, 10, 0, 1, b_lab);
    world.base(1, 100, 100, a);
    // The second laboratory joins base 1 by number; world.base was given only the first one.
    b->base = 1;
    worker(a, class_scientistic);
    worker(b, class_scientistic);
    add_task(a, 'i')->param1 = 6;
    ticks(60);
    ASSERT_EQ(a->action, 26);
    // Indexed by technology first and side second. The laboratory's own action_progress mirrors
    // this value while it works.
    const int32_t done = side_techs[6][1].progress;
    EXPECT_GE(done, 3);
    EXPECT_EQ(a->action_progress, done);

    add_task(a, '_');
    ticks(30);
    EXPECT_EQ(a->action, 30);
    EXPECT_EQ(side_techs[6][1].progress, done) << "paused";

    // The cancel arrives while the research is paused, so it also shows that action 30 accepts an
    // 'x'.
    add_task(a, 'x');
    ticks(2);
    EXPECT_EQ(a->action, 0);
    EXPECT_EQ(side_techs[6][1].progress, done) << "a cancel keeps what was done";

    add_task(b, 'i')->param1 = 6;
    ticks(1);
    EXPECT_EQ(b->action, 26);
    // At least, not exactly: the tick that starts the research may already add to the progress.
    EXPECT_GE(b->action_progress, done) << "the other laboratory goes on from the side's progress";
    // Shortened to a single further contribution, so that the technology completes within a few
    // worker periods.
    b->action_duration = b->action_progress + 1;
    ASSERT_GT(ticks_until([&] { return b->action == 0; }, 60), 0);
    EXPECT_NE(side_techs[6][1].researched, 0);
}

TEST_F(ActionScenario, MinesFillTheirPoolAndPowerPlantsBurnOil) {
    pjednotka mine = world.building(10, 10, 0, 1, b_oil_mine);
    world.base(1, 100, 100, mine);
    // No order was given: a mine that belongs to a base starts action 27 on its own.
    ticks(1);
    EXPECT_EQ(mine->action, 27);
    EXPECT_EQ(mine->action_progress, 2) << "started at 1, then the idle tick's + 1";
    // A cycle of 5 ticks fits eight times into the 40 ticks below, which gives the lower bound of
    // 8 oil.
    mine->action_duration = 5;
    ticks(40);
    EXPECT_EQ(mine->action, 27) << "never completes";
    EXPECT_GE(pools[1]->oil, 8);
    EXPECT_LE(pools[1]->oil, 10);

    pjednotka plant = world.building(20, 10, 0, 1, b_oil_power);
    plant->base = 1;
    plant->action = 28;
    plant->action_progress = 1;
    plant->action_duration = 4;
    pools[1]->oil = 0;
    // The mine is put to rest with a very long idle duration, so that it does not start again and
    // add oil while the plant's consumption is measured.
    mine->action = 0;
    mine->action_duration = 100000;
    ticks(2);
    EXPECT_EQ(plant->action, 49) << "no oil above the reserve";
    // The plant comes back from action 49 by itself once there is oil again; no task restarts it.
    pools[1]->oil = 3;
    ticks(2);
    EXPECT_EQ(plant->action, 28);
    // About three cycles of 4 ticks, enough for the plant to reach progress 2 and burn oil at
    // least once.
    ticks(12);
    EXPECT_LT(pools[1]->oil, 3) << "one oil at progress 2 of every cycle";

    pjednotka lone = world.building(30, 10, 0, 1, b_xenorite_mine);
    lone->action = 27;
    lone->action_progress = 1;
    lone->action_duration = 3;
    ticks(3);
    EXPECT_EQ(lone->action, 49) << "a mine without a base";
}

TEST_F(ActionScenario, CaptureRunsShrinkingRoundsThenTakesTheBaseAlong) {
    pjednotka depot = world.building(10, 10, 0, 2, b_depot);
    const int32_t n = world.base(2, 100, 100, depot);
    pjednotka barracks = world.building(14, 10, 0, 2, b_barracks);
    // Joins the depot's base by hand, so the test can see what the capture does to a building that
    // was not captured itself.
    barracks->base = static_cast<int16_t>(n);
    pjednotka engineer = world.person(12, 13, 1, class_engineer);
    // Both the task and the running action are set up: the action is what the ticks advance, and
    // the task must be gone once the capture is over.
    add_task(engineer, 'e', depot);
    engineer->action = 36;
    engineer->action_ref = depot;
    engineer->action_progress = 0;
    engineer->action_duration = 53;

    std::vector<int32_t> rounds;
    int32_t last = 0;
    const int32_t took = ticks_until(
        [&] {
            // Each change of the duration marks a new round. It is recorded before the side is
            // checked, so the tick of the capture is covered as well.
            if (engineer->action_duration != last) rounds.push_back(last = engineer->action_duration);
            return depot->side == 1;
        },
        400);
    ASSERT_GT(took, 0);
    EXPECT_EQ(rounds, (std::vector<int32_t>{53, 52, 51, 50}));
    // The rounds add up to 206 ticks; one tick less is allowed for each of the four.
    EXPECT_GE(took, 53 + 52 + 51 + 50 - 4);
    EXPECT_EQ(bases[static_cast<size_t>(n)]->side, 1);
    EXPECT_EQ(pools[1]->side, 1);
    EXPECT_EQ(barracks->side, 2);
    EXPECT_EQ(barracks->base, 0) << "the other buildings of the base lose it";
    EXPECT_EQ(unit_grid_mismatch(), "") << "the grid follows the new side";
    EXPECT_EQ(engineer->tasks, nullptr);
    EXPECT_EQ(engineer->action_ref, nullptr);
}

TEST_F(ActionScenario, HackingTakesTheVehicleOverUnderANewIdUnlessTheTableIsFull) {
    // The flag decides whether a free id is left for the hacked vehicle. Both cases must change
    // its side; only the id differs.
    for (const bool full : {false, true}) {
        TestWorld& w = fresh_world();
        def_upgrades[29].levels[0] = 100;
        def_game.hackdelay = 20;  // two rounds of + 10
        pjednotka hacker = w.person(10, 10, 1, class_scientistic);
        pjednotka v = w.vehicle(10, 11, 0, 2);
        // The hacker already faces the vehicle, so no turn comes between and the rounds fall where
        // the tick counts below expect them.
        hacker->dir = static_cast<uint8_t>(hex_direction_to(10, 10, 10, 11));
        add_task(hacker, 'k', v);
        hacker->action = 44;
        hacker->action_ref = v;
        hacker->action_duration = 10;
        const int32_t old_id = v->id;
        // Only the highest id is raised, which makes the table look full without creating the
        // units.
        if (full) jednotky_max_id = max_units;
        // A round lasts 10 ticks: 12 ticks hold one round, worth 10 of the 20 needed, and 24 ticks
        // hold two.
        ticks(12);
        EXPECT_EQ(v->side, 2) << "one round is not enough";
        ticks(12);
        EXPECT_EQ(v->side, 1);
        EXPECT_EQ(unit_grid_mismatch(), "") << "the grid follows the new side";
        EXPECT_EQ(v->unitmode, 1);
        EXPECT_EQ(hacker->tasks, nullptr);
        if (full) {
            EXPECT_EQ(v->id, old_id) << "keeps its id at the cap";
        } else {
            // The unit object stays the same and only its id changes, so v is still valid while a
            // lookup by the old id finds nothing.
            EXPECT_NE(v->id, old_id);
            EXPECT_EQ(unit_by_id(v->id), v);
            EXPECT_EQ(unit_by_id(old_id), nullptr);
        }
        EXPECT_GT(hacker->experience[4], 0);
    }
}

TEST_F(ActionScenario, ContaminationQueuesALastingHitAndMarksThePerson) {
    def_upgrades[25].levels[0] = 50;
    def_game.contaminatedelay = 40;
    pjednotka p = world.person(10, 10, 1, class_scientistic, 2);
    ttasknode* t = add_task(p, 'G');
    t->x = 11;
    t->y = 12;
    p->action = 47;
    p->action_duration = 20;
    // The delay of 40 is two rounds of 20 ticks; 45 ticks reach past the second.
    ticks(45);
    ASSERT_NE(pending_hits, nullptr);
    ASSERT_EQ(pending_hits->next, nullptr);
    const thit& h = *pending_hits;
    EXPECT_EQ(h.kind, 20);
    EXPECT_EQ(h.x, 11);
    EXPECT_EQ(h.y, 12);
    EXPECT_EQ(h.attacker_id, -1);
    EXPECT_EQ(h.due, def_game.contamination_duration);
    EXPECT_EQ(h.damage, (tdamage{0, 5, 5, 0})) << "scaled by the upgrade, integer division";
    EXPECT_EQ(p->tasks, nullptr);
    // Read after the contamination has taken effect, so the three ticks that follow measure the
    // lasting loss alone.
    const int32_t hp = p->hp;
    ticks(3);
    EXPECT_EQ(p->hp, hp - 3) << "a contaminated person loses 1 a tick";
}

TEST_F(ActionScenario, RecyclingRefundsHalfThePartsAndTheFuelAsOil) {
    pjednotka f = factory_with_base(0);
    pjednotka v = world.vehicle(10, 12, 0, 1, {.chassis = 1, .engine = engine_combustion});
    pjednotka driver = world.driver_for(v);
    // The 10 left over is less than a whole unit and is dropped, so the pool gets exactly 3 oil.
    v->fuel = 3 * fuel_per_resource_unit + 10;
    v->action = 51;
    v->action_ref = f;
    v->action_progress = 1;
    v->action_duration = 6;
    // Recycling removes the vehicle at the end, so its disappearance is checked by id and not
    // through v.
    const int32_t vid = v->id;
    ticks(6);
    EXPECT_EQ(f->action, 52);
    EXPECT_EQ(unit_on_hex(10, 12), nullptr) << "the vehicle left the map";
    EXPECT_EQ(driver->inside, nullptr) << "the factory has no room; the driver got out";
    // The mechanic comes in only after the vehicle has been taken in; without a worker action 52
    // would not advance.
    worker(f, class_mechanic);
    // Reduces the dismantling to a short piece of work, so that it ends within 80 ticks on the
    // worker rhythm.
    f->action_duration = 2;
    ASSERT_GT(ticks_until([&] { return unit_by_id(vid) == nullptr; }, 80), 0);
    EXPECT_EQ(pools[1]->cans, 5);
    EXPECT_EQ(pools[1]->oil, 3);
    EXPECT_EQ(f->action, 0);
}

TEST_F(ActionScenario, FinishedBehemothSiteBecomesTheVehicle) {
    // Makes chassis 30 a behemoth by definition, since is_behemoth finds the finished vehicle
    // below by its kind.
    def_vehicles.chassis[30].vehicle_type = vehicle_type_behemoth;
    pjednotka site = world.building(10, 10, 0, 1, b_behemoth);
    const int32_t site_id = site->id;
    site->action = 18;
    site->action_progress = 1;
    site->action_duration = 1;
    ticks(2);
    EXPECT_EQ(unit_by_id(site_id), nullptr);
    pjednotka b = nullptr;
    // The site is replaced by a new unit whose id the test doesn't know, so the whole table is
    // searched; ids start at 1 and the highest one is included.
    for (int32_t id = 1; id <= jednotky_max_id; ++id)
        if (is_behemoth(Jednotky[static_cast<size_t>(id)])) b = Jednotky[static_cast<size_t>(id)];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 10);
    EXPECT_EQ(b->y, 10);
    EXPECT_EQ(b->action, 57);
    EXPECT_EQ(b->side, 1);
}

TEST_F(ActionScenario, RocketCountdownFiresAndLeavesTheSpentWeapon) {
    struct Case {
        uint8_t weapon, spent;
    };
    // Each launcher weapon has its own spent form: 8 and 48 must not end up with the same
    // remainder.
    for (const Case& c : std::vector<Case>{{8, us_xenorium_rocket_remainder}, {48, ru_xenorium_rocket_remainder}}) {
        TestWorld& w = fresh_world();
        pjednotka v = w.vehicle(10, 10, 0, 1, {.weapon = c.weapon});
        w.driver_for(v);
        v->action = 55;
        v->action_progress = 1;
        v->action_duration = 20;
        v->action_par = {15, 15, 0};
        // Eight rounds of 20 ticks pass without a launch. The 25 ticks after them cover one more
        // round and a little slack, and in that time the weapon turns into its remainder.
        ticks(8 * 20);
        EXPECT_EQ(v->weapon, c.weapon) << "eight rounds reach 160";
        ticks(25);
        EXPECT_EQ(v->weapon, c.spent);
    }
}

TEST_F(ActionScenario, TeleportMovesAtHalfTime) {
    pjednotka p = world.person(10, 10, 1);
    p->action = 46;
    p->action_duration = 10;
    // Target x, target y and the direction faced on arrival.
    p->action_par = {20, 22, 3};
    p->mode_x = 10;
    p->mode_y = 10;
    // Chosen different from the guard position, so the test can tell that only the latter follows
    // the person.
    p->remember_x = 5;
    p->remember_y = 6;
    // Three of 10 ticks are before the middle; the two after them reach 5, half the duration, and
    // the person is on the target.
    ticks(3);
    EXPECT_EQ(p->x, 10);
    ticks(2);
    EXPECT_EQ(p->x, 20);
    EXPECT_EQ(p->y, 22);
    EXPECT_EQ(p->mode_x, 20) << "the guard position moves along";
    EXPECT_EQ(p->mode_y, 22);
    EXPECT_EQ(p->remember_x, 5) << "the remembered hex stays";
    EXPECT_EQ(p->remember_y, 6);
    EXPECT_EQ(p->dir, 3);
    EXPECT_EQ(unit_on_hex(20, 22), p);
    EXPECT_EQ(unit_on_hex(10, 10), nullptr);
    // The second half runs out at the target: 11 ticks in all cover the duration of 10.
    ticks(6);
    EXPECT_EQ(p->action, 0);
}

TEST_F(ActionScenario, RemoteVehicleWithoutItsOperatorDisconnectsAndDropsItsTasksAfterTheLimit) {
    struct Case {
        uint8_t head;
        bool kept;
    };
    // The letters kept past the limit are all carried out by the choice at once, so only the
    // dropping shows here.
    for (const Case& c : std::vector<Case>{{'M', false}}) {
        TestWorld& w = fresh_world();
        pjednotka v = w.vehicle(10, 10, 0, 1, {.control = control_remote});
        ttasknode* t = append_task(v, 0);
        t->letter = c.head;
        v->state = 4;
        v->action = 0;
        // The journey step is replaced by one that does nothing, so the 'M' task is neither
        // carried out nor finished and can vanish only through the disconnection.
        action_choice_hooks.journey_step = [](pjednotka) {};
        ticks(1);
        // For a remote vehicle amount counts the ticks without an operator.
        EXPECT_EQ(v->amount, 1) << "out of contact";
        // With the tick before, exactly the limit has passed and the tasks are still there; the
        // two ticks after that go beyond it.
        ticks(remote_disconnection_limit - 1);
        EXPECT_NE(v->tasks, nullptr) << "still within the limit";
        ticks(2);
        EXPECT_EQ(v->tasks != nullptr, c.kept) << c.head;
        // The hooks are global and outlive the fixture, so they are cleared in each round of the
        // loop. The checks above are EXPECTs, which do not leave the loop early.
        action_choice_hooks = {};
    }
}

TEST_F(ActionScenario, ClassChangesOfTwoPeopleCompleteInTheSameTick) {
    pjednotka b = world.building(10, 10, 0, 1, b_barracks);
    pjednotka p1 = worker(b, class_soldier);
    pjednotka p2 = worker(b, class_soldier);
    for (pjednotka p : {p1, p2}) {
        p->action = 22;
        // During action 22 other_value holds the class the person changes to; class_ keeps the old
        // one until completion.
        p->other_value = class_engineer;
        p->action_progress = 0;
        p->action_duration = 5;
    }
    ticks(6);
    EXPECT_EQ(p1->class_, class_engineer);
    EXPECT_EQ(p2->class_, class_engineer);
    EXPECT_EQ(p1->action, 0);
}

TEST_F(ActionScenario, ClassChangesUnderWayCountAgainstTheSpecialistLimitOnLaterTicks) {
    // A fixed limit of two specialists. The hook is global, so the last line of the test removes
    // it.
    special_soldier_limit_hook = [](int32_t) { return 2; };
    TestWorld::research(1, tech_LasSight);
    pjednotka b = world.building(10, 10, 0, 1, b_barracks);
    std::vector<pjednotka> people;
    for (int32_t i = 0; i < 4; ++i) people.push_back(worker(b, class_soldier));
    int32_t started = 0;
    // While the first two are still in training they count as soldiers by class. The third order
    // can be refused only if changes under way are counted too.
    for (pjednotka p : people) {  // one order a tick, each seen by the census of the next tick
        add_task(p, '!')->param1 = class_sniper;
        ticks(1);
        if (p->action == 22) ++started;
    }
    EXPECT_EQ(started, 2);
    // Time for the two accepted changes to complete. The other two people must still be soldiers,
    // so the final count equals the limit.
    ticks(110);
    int32_t snipers = 0;
    for (pjednotka p : people) snipers += p->class_ == class_sniper;
    EXPECT_EQ(snipers, 2);
    special_soldier_limit_hook = nullptr;
}

TEST_F(ActionScenario, AStepMovesTheUnitPastHalfItsDuration) {
    pjednotka p = world.person(10, 10, 1);
    p->plan_flag = 1;
    p->mode_x = 10;
    p->mode_y = 10;
    p->remember_x = 5;
    p->remember_y = 6;
    p->speed = 10;
    p->dir = 3;
    // Step actions run from 1 to 6, one above the direction 0 to 5; start_step works out the
    // target hex and the duration from it.
    p->action = 3 + 1;  // absolute direction 3 (+ 1)
    start_step(p);
    ASSERT_GE(p->action, 1);
    ASSERT_LE(p->action, 6);
    // Duration and target are copied now, because the checks below need the values of this step
    // after the unit's fields have moved on.
    const int32_t duration = p->action_duration;
    const int32_t tx = p->move_x, ty = p->move_y;
    EXPECT_EQ(hex_distance(10, 10, tx, ty), 1);
    int32_t moved_at = ticks_until([&] { return p->x == tx && p->y == ty; }, duration + 2);
    ASSERT_GT(moved_at, 0);
    // With a duration of 10, for example, arriving on tick 5 would fail and tick 6 would pass.
    EXPECT_GT(moved_at * 2, duration) << "not before half the step";
    EXPECT_EQ(unit_on_hex(tx, ty), p);
    EXPECT_EQ(unit_on_hex(10, 10), nullptr);
    EXPECT_EQ(p->moving, 0);
    EXPECT_EQ(p->mode_x, tx) << "a planned step takes the guard position along";
    EXPECT_EQ(p->mode_y, ty);
    EXPECT_EQ(p->remember_x, 5) << "the remembered hex stays";
    EXPECT_EQ(p->remember_y, 6);
    // Reaching the hex does not end the step: the action goes on for the second half before the
    // unit is idle.
    ASSERT_GT(ticks_until([&] { return p->action == 0; }, duration + 2), 0);
}

TEST_F(ActionScenario, SmallCompletionsStartTheirNextAction) {
    // In prepare and also an empty function means there is nothing to do. When action_after is 0
    // the duration is not compared, so the 1 in those rows has no effect.
    struct Case {
        const char* what;
        int32_t action;
        std::function<void(pjednotka)> prepare;
        int32_t action_after, duration_after;
        std::function<bool(pjednotka)> also;
    };
    const std::vector<Case> cases = {
        {"reload, second phase", 39,
         [](pjednotka u) {
             // The third frequency value is the duration of the second reload phase, hence the 7
             // in the expected result.
             u->weapon = 5;
             def_vehicles.weapons[5].attack.frequency = {0, 3, 7};
         },
         40, 7, nullptr},
        // The engine counter starts at 1 and counts the idle tick that follows at once.
        {"engine started", 12, nullptr, 0, 1, [](pjednotka u) { return u->arrival_tick == 2; }},
        {"engine stopped", 13, [](pjednotka u) { u->arrival_tick = 5; }, 0, 1, [](pjednotka u) { return u->arrival_tick == 0; }},
        {"off the map repeats", action_off_map, nullptr, action_off_map, 20, nullptr},
        {"site wait again", 54,
         [](pjednotka u) {
             // A wait round adds 20 to action_par[2]: from 40 it goes to 60 and the wait starts
             // again. From 180, in the next case, the wait ends and the task is dropped.
             ttasknode* t = add_task(u, 'B');
             t->x = 20;
             t->y = 20;
             u->action_par[2] = 40;
         },
         54, 20, [](pjednotka u) { return u->action_par[2] == 60; }},
        {"site wait over", 54,
         [](pjednotka u) {
             add_task(u, 'B');
             u->action_par[2] = 180;
         },
         0, 1, [](pjednotka u) { return u->tasks == nullptr; }},
    };
    for (const Case& c : cases) {
        TestWorld& w = fresh_world();
        // Computer control lets the vehicle act without a driver, so no occupant has to be set up.
        pjednotka u = w.vehicle(10, 10, 0, 1, {.control = control_computer, .move_class = 7});
        u->action = c.action;
        // Progress has already reached the duration, so the single step below completes the
        // action. The case's prepare runs afterwards and may override these fields.
        u->action_progress = 1;
        u->action_duration = 1;
        if (c.prepare) c.prepare(u);
        // Steps this one unit directly and leaves game_tick alone, so what is seen is the
        // completion plus whatever the same step does next.
        step_unit(u);
        EXPECT_EQ(u->action, c.action_after) << c.what;
        if (c.action_after != 0) {
            EXPECT_EQ(u->action_duration, c.duration_after) << c.what;
        }
        if (c.also) {
            EXPECT_TRUE(c.also(u)) << c.what;
        }
    }
}

}  // namespace
}  // namespace vnta
