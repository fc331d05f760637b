// Wildlife: fear, flight, taming, the tamed tiger, and the idle fish and baggies.
#include <gtest/gtest.h>

#include <string>

#include "base/random_streams.hpp"
#include "sim/animal_behaviour.hpp"
#include "sim/unit_removal.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/unit_step.hpp"
#include "support/test_world.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_grid.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Joins the letters from the head of the queue to its end, so one comparison checks the whole
// list. An empty queue gives "", and a result of "M" proves that the move order is there and that
// nothing else was queued with it.
std::string letters(pjednotka u) {
    std::string out;
    for (ttasknode* t = u->tasks; t; t = t->next) out += static_cast<char>(t->letter);
    return out;
}

// The next tick on which the unit surveys its surroundings.
void survey_tick_of(pjednotka u) { game_tick = (10 - u->id % 10) % 10; }

// Side 0 is what the taming test later sees replaced by the tamer's side.
pjednotka wild(TestWorld& w, int32_t x, int32_t y, uint8_t cls) {
    pjednotka u = w.person(x, y, 0, cls, 0);
    u->speed = 10;  // a unit without speed cannot step
    return u;
}

// A mastodont is built as a vehicle, not as a person, so it needs its own chassis, vehicle type
// and control. Callers pass side 0 for a wild one; the nation is cleared whatever the side.
pjednotka mastodont(TestWorld& w, int32_t x, int32_t y, uint8_t side) {
    test::VehicleMake make;
    make.chassis = chassis_mastodont;
    make.vehicle_type = vehicle_type_mastodont;
    make.control = control_rider;
    pjednotka m = w.vehicle(x, y, 0, side, make);
    m->nation = 0;
    return m;
}

TEST(AnimalBehaviour, NearnessWeightsFallOffFromFourToNineHexes) {
    const struct {
        int32_t hexes, weight, expected;
    } cases[] = {{0, 25, 25}, {4, 25, 25}, {5, 25, 20}, {7, 25, 10}, {8, 75, 15}, {9, 75, 0}, {12, 50, 0}, {6, 50, 30}};
    // The expected values fit weight * (9 - hexes) / 5 beyond four hexes: 25 at 7 hexes gives 25 *
    // 2 / 5 = 10, and 75 at 8 hexes gives 15. Up to four hexes the weight counts in full, and from
    // nine on it is zero.
    for (const auto& c : cases) EXPECT_EQ(nearness_weighted(c.hexes, c.weight), c.expected) << c.hexes << " " << c.weight;
}

TEST(AnimalBehaviour, ApemanFearsASoldierAndFleesFromHim) {
    const struct {
        int32_t distance, fear, flee_col;
    } cases[] = {
        {3, 25, 12},  // the offset sum -9 is scaled to 8 hexes
        {7, 10, 13},  // -7 is used as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        TestWorld w;
        init_random_streams(1);
        pjednotka a = wild(w, 20, 20, class_apeman);
        w.person(20 + c.distance, 20, 1, class_soldier);
        // The tick depends on the unit's id, so this must follow the unit's creation and precede
        // its step. Id 7 gives tick 3 and id 20 gives tick 0; tick plus id is then a multiple of
        // ten.
        survey_tick_of(a);
        apeman_step(a);
        EXPECT_EQ(fear_memory(a), c.fear);
        EXPECT_EQ(a->apeman_state, 1);
        // An assertion that ends the test is needed here, because the next lines read through
        // a->tasks, which is null when no flight was queued.
        ASSERT_EQ(letters(a), "M");
        EXPECT_EQ(a->tasks->x, c.flee_col);
        EXPECT_EQ(a->tasks->y, 20);
        EXPECT_EQ(a->mode_x, c.flee_col);
    }
}

// At 3 hexes the vehicle counts with its full 75, three times the soldier's 25, yet the state
// stays 0 and no move is queued. Fear alone is therefore not enough to start a flight.
TEST(AnimalBehaviour, VehicleAloneFrightensButGivesNoFocus) {
    TestWorld w;
    pjednotka a = wild(w, 20, 20, class_apeman);
    w.vehicle(23, 20, 0, 1);
    survey_tick_of(a);
    apeman_step(a);
    EXPECT_EQ(fear_memory(a), 75);
    EXPECT_EQ(a->apeman_state, 0);
    EXPECT_EQ(a->tasks, nullptr);
}

TEST(AnimalBehaviour, FearIsSmoothedTowardsTheMemory) {
    TestWorld w;
    pjednotka a = wild(w, 20, 20, class_apeman);
    fear_memory(a) = 100;
    attraction_memory(a) = 50;
    survey_tick_of(a);
    apeman_step(a);
    EXPECT_EQ(fear_memory(a), 89);        // 100 - 1 - 10
    EXPECT_EQ(attraction_memory(a), 44);  // 50 - 1 - 5
    // Off the survey ticks only the task delay counts.
    ++game_tick;
    // The tick is now one past the survey tick, so the memories must stay at 89 and 44 while the
    // delay grows by exactly one. The old delay is read first, as the survey may have changed it.
    const int32_t delay = a->task_delay;
    apeman_step(a);
    EXPECT_EQ(fear_memory(a), 89);
    EXPECT_EQ(a->task_delay, delay + 1);
}

TEST(AnimalBehaviour, ScientistTamesAnApemanThatJoinsHisSide) {
    TestWorld w;
    init_random_streams(2);
    pjednotka a = wild(w, 20, 20, class_apeman);
    pjednotka s = w.person(22, 20, 1, class_scientistic);
    s->skills[4] = 5;
    // The scientist is shown taming both in his task list and in his current action, and each of
    // them points at the same animal.
    ttasknode* t = append_task(s, 1);
    t->letter = 'T';
    t->target = a;
    s->action = 35;
    s->action_ref = a;
    // Progress starts so close to the goal that the single survey below completes the taming.
    tame_progress(a) = 29990;
    const int32_t experience = s->experience[4];
    survey_tick_of(a);
    apeman_step(a);
    EXPECT_EQ(a->side, 1);
    EXPECT_EQ(a->tamer, s);
    // With mode_x at -1, mode_y holds the tamer's id and not a map row. In the flight test mode_x
    // is the column the animal runs to, so code that reads mode_y has to look at mode_x first.
    EXPECT_EQ(a->mode_x, -1);
    EXPECT_EQ(a->mode_y, s->id);
    EXPECT_EQ(a->unitmode, 1);
    EXPECT_EQ(a->state, 3);
    EXPECT_EQ(a->tasks, nullptr);
    EXPECT_EQ(a->unsuitable[1], -1);
    EXPECT_EQ(unit_grid_mismatch(), "") << "the grid follows the new side";
    EXPECT_TRUE(a->placed);
    EXPECT_EQ(unit_on_hex(20, 20), a);
    EXPECT_GT(s->experience[4], experience);
}

TEST(AnimalBehaviour, TamingDecaysWithoutATamer) {
    TestWorld w;
    pjednotka a = wild(w, 20, 20, class_apeman);
    tame_progress(a) = 1000;
    survey_tick_of(a);
    apeman_step(a);
    // One survey without a tamer costs 200. The second round starts at 100 and ends at 0, which
    // shows that progress is cut off there and does not go negative.
    EXPECT_EQ(tame_progress(a), 800);
    tame_progress(a) = 100;
    // Ten ticks later is again a survey tick for the same id; any step that is not a multiple of
    // ten would leave the progress untouched.
    game_tick += 10;
    apeman_step(a);
    EXPECT_EQ(tame_progress(a), 0);
}

TEST(AnimalBehaviour, TamedMastodontFleesOnlyNowAndThen) {
    TestWorld w;
    init_random_streams(7);
    pjednotka tame = mastodont(w, 20, 20, 3);
    pjednotka wild_one = mastodont(w, 20, 30, 0);
    w.person(22, 20, 1, class_soldier);  // 15 each: fear 30
    w.person(20, 22, 1, class_soldier);
    w.person(22, 30, 1, class_soldier);
    w.person(20, 32, 1, class_soldier);
    int32_t fled = 0, wild_fled = 0;
    const int32_t surveys = 2000;
    for (int32_t i = 0; i < surveys; ++i) {
        // Both queues are emptied before each survey, or an "M" left from the previous round would
        // be counted as a new flight.
        free_unit_tasks(tame);
        free_unit_tasks(wild_one);
        // The two animals have different ids, so the tick is set separately right before each
        // step. One common tick could be a survey tick for only one of them.
        survey_tick_of(tame);
        mastodont_step(tame);
        if (letters(tame) == "M") ++fled;
        survey_tick_of(wild_one);
        mastodont_step(wild_one);
        if (letters(wild_one) == "M") ++wild_fled;
    }
    // A wild one always runs, unless the retry around a blocked flight hex lands on its own hex.
    EXPECT_GT(wild_fled, surveys * 99 / 100);
    // Of 2000 surveys between 320 and 480 flights are accepted, a band around one in five. The
    // fixed seed makes the count repeatable.
    EXPECT_GT(fled, surveys * 16 / 100);
    EXPECT_LT(fled, surveys * 24 / 100);
}

TEST(AnimalBehaviour, TigerFleesWhenTheThreatPassesItsAggressivity) {
    for (const bool soldier_far_off : {true, false}) {
        SCOPED_TRACE(soldier_far_off);
        TestWorld w;
        init_random_streams(4);
        pjednotka t = wild(w, 20, 20, class_tiger);
        // Set to exactly the engineer's share, to pin down a strict comparison: 100 / 10 = 10 does
        // not pass 10, while the distant soldier's 150 / 90, cut to 1, makes 11 and tips the tiger
        // into flight.
        t->aggressivity = 10;
        w.person(20, 19, 1, class_engineer);              // 1 hex: 100 div 10
        if (soldier_far_off) w.person(29, 20, 1, class_soldier);  // 9 hexes: 150 div 90
        survey_tick_of(t);
        tiger_step(t);
        if (soldier_far_off) {
            EXPECT_EQ(letters(t), "M");  // threat 11
        } else {
            EXPECT_NE(letters(t), "M");  // threat 10
        }
    }
}

TEST(AnimalBehaviour, TamedTigerFollowsATamerTooFarAway) {
    // The distance a tiger tolerates depends on whether its tamer has a task. At 10 hexes it goes
    // on attacking while the tamer is busy but follows him when he is idle; at 13 it follows even
    // a busy one.
    const struct {
        int32_t distance;
        bool tamer_busy;
        char expected;
    } cases[] = {{13, true, 'M'}, {10, true, 'A'}, {10, false, 'M'}, {6, false, 'A'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        TestWorld w;
        pjednotka t = wild(w, 10, 20, class_tiger);
        pjednotka tamer = w.person(10 + c.distance, 20, 1, class_desert_warior);
        pjednotka prey = w.person(10, 25, 2, class_soldier);
        t->tamer = tamer;
        ttasknode* attack = append_task(t, 0);
        attack->letter = 'A';
        attack->target = prey;
        if (c.tamer_busy) {
            ttasknode* m = append_task(tamer, 1);
            m->letter = 'M';
            m->x = 30;
            m->y = 30;
        }
        survey_tick_of(t);
        tiger_step(t);
        ASSERT_NE(t->tasks, nullptr);
        EXPECT_EQ(t->tasks->letter, c.expected);
        // Following replaces the attack at the head of the queue by a move whose target is the
        // tamer himself. Otherwise the attack on the prey stays first.
        EXPECT_EQ(t->tasks->target, c.expected == 'M' ? tamer : prey);
        EXPECT_EQ(t->mode_x, -1);
        EXPECT_EQ(t->mode_y, tamer->id);
    }
}

TEST(AnimalBehaviour, TamedTigerJoinsItsTamersFight) {
    TestWorld w;
    pjednotka t = wild(w, 10, 20, class_tiger);
    pjednotka tamer = w.person(12, 20, 1, class_desert_warior);
    pjednotka enemy = w.person(14, 25, 2, class_soldier);
    t->tamer = tamer;
    // The first hit_info entry names the tamer's opponent by id, and the tiger finds its target
    // through it.
    tamer->hit_info = {enemy->id, 0};
    survey_tick_of(t);
    tiger_step(t);
    ASSERT_EQ(letters(t), "A");
    EXPECT_EQ(t->tasks->target, enemy);
    // The step uses the entry up: the positive id must not remain after the tiger has taken the
    // target over.
    EXPECT_LE(tamer->hit_info[0], 0);
}

TEST(AnimalBehaviour, FishStaysInItsWaterAndSuffersOnLand) {
    TestWorld w;
    init_random_streams(9);
    pjednotka on_land = wild(w, 10, 10, class_fish);
    fish_idle(on_land);
    EXPECT_EQ(on_land->hp, 250);
    EXPECT_EQ(on_land->pool, -1000);
    EXPECT_EQ(on_land->state, 4);

    pjednotka in_pond = wild(w, 20, 20, class_fish);
    // The rows of hex_rows come first, so [20][20] is the fish's own hex and [19][20] below is
    // column 20, row 19.
    hex_rows[20][20].ground_type = 4;  // its neighbours are all land
    // The fish chooses at random, so a single quiet call would prove little. After sixty it must
    // still be in place with full health.
    for (int i = 0; i < 60; ++i) fish_idle(in_pond);
    EXPECT_EQ(in_pond->action, 0);
    EXPECT_EQ(in_pond->hp, 1000);

    // With water straight ahead it swims there sooner or later.
    hex_rows[19][20].ground_type = 5;
    // The counter bounds the loop: a fish that never swims fails the checks below after 200 tries,
    // and the test does not hang.
    int i = 0;
    while (in_pond->action == 0 && i++ < 200) fish_idle(in_pond);
    EXPECT_EQ(in_pond->move_x, 20);
    EXPECT_EQ(in_pond->move_y, 19);
    EXPECT_EQ(in_pond->action_duration, 25);
    EXPECT_EQ(in_pond->action_progress, 1);
}

TEST(AnimalBehaviour, BaggiePanicSpreadsAndItRunsFromStrangers) {
    TestWorld w;
    init_random_streams(5);
    pjednotka b = wild(w, 20, 20, class_baggie);
    b->amount = 40;
    pjednotka calm = wild(w, 22, 20, class_baggie);
    calm->amount = 5;
    pjednotka nervous = wild(w, 20, 23, class_baggie);
    nervous->amount = 30;
    // A column of strangers to the north: the three southern neighbours lie farthest from
    // each of them, by enough to outweigh the random start of the scores.
    for (int32_t row = 14; row <= 17; ++row) w.person(20, row, 1, class_soldier);
    baggie_flee(b);
    // Panic lifts the calm baggie from 5 to 20, but the one that already has 30 keeps its value;
    // spreading never lowers it here.
    EXPECT_EQ(calm->amount, 20);
    EXPECT_EQ(nervous->amount, 30);
    ASSERT_GE(b->action, 1);
    ASSERT_LE(b->action, 6);
    // Actions 1 to 6 are steps in directions 0 to 5, so one is taken off to index hex_dx and
    // hex_dy. The two assertions above keep that index in range.
    const size_t d = static_cast<size_t>(b->action - 1);
    EXPECT_EQ(hex_distance(20, 17, 20 + hex_dx[d], 20 + hex_dy[d]), 4);  // one of the farthest
    pjednotka still = wild(w, 34, 34, class_baggie);  // beyond the rings
    baggie_flee(still);
    EXPECT_EQ(still->action, 0);
}

TEST(AnimalBehaviour, TameableAnimalsByTamerClass) {
    TestWorld w;
    pjednotka scientist = w.person(20, 20, 1, class_scientistic);
    scientist->sight_range = 5;
    pjednotka far_ape = wild(w, 23, 20, class_apeman);   // 3 hexes
    pjednotka near_ape = wild(w, 20, 22, class_apeman);  // 2 hexes
    pjednotka out_of_sight = wild(w, 26, 20, class_apeman);
    w.person(19, 20, 1, class_apeman);  // already of his side
    EXPECT_EQ(find_tameable(scientist, nullptr), near_ape);
    EXPECT_EQ(find_tameable(scientist, far_ape), far_ape);
    // The second argument is a preferred animal. It wins over a nearer one only if it qualifies
    // itself; this ape is 6 hexes away with a sight of 5, so the search falls back to the nearest.
    EXPECT_EQ(find_tameable(scientist, out_of_sight), near_ape);

    pjednotka warrior = w.person(10, 10, 1, class_desert_warior);
    warrior->sight_range = 12;  // counts as 9
    pjednotka tamed_tiger = wild(w, 12, 10, class_tiger);
    // This tiger is nearer and still on side 0, but having a tamer rules it out, so the free tiger
    // at 3 hexes is found.
    tamed_tiger->tamer = scientist;
    pjednotka tiger = wild(w, 13, 10, class_tiger);
    mastodont(w, 14, 10, 0);
    mastodont(w, 10, 21, 0);  // beyond 9 hexes
    EXPECT_EQ(find_tameable(warrior, nullptr), tiger);
    EXPECT_EQ(find_tameable(w.person(30, 30, 1, class_soldier), nullptr), nullptr);
}

TEST(AnimalBehaviour, UnitStepRunsTheWildlife) {
    TestWorld w;
    init_random_streams(1);
    pjednotka a = wild(w, 20, 20, class_apeman);
    w.person(23, 20, 1, class_soldier);
    survey_tick_of(a);
    step_unit(a);
    // The same values as from calling apeman_step directly with a soldier 3 hexes away, so
    // step_unit must reach that code on the survey tick.
    EXPECT_EQ(fear_memory(a), 25);
    EXPECT_EQ(a->apeman_state, 1);
}

// A wild tiger that finishes a step without tasks sometimes walks straight on instead of going
// idle; a tamed one always stops.
TEST(AnimalBehaviour, WildTigerMayWalkOnAfterAStep) {
    TestWorld w;
    init_random_streams(3);
    int32_t walked_on = 0;
    int32_t stopped = 0;
    for (int32_t i = 0; i < 200; ++i) {
        pjednotka t = wild(w, 20, 20, class_tiger);
        t->action = 2;
        // Progress equal to duration marks the step as complete, the condition in which an action
        // is finished.
        t->action_progress = t->action_duration = 10;
        finish_unit_action(t);
        if (t->action >= 1 && t->action <= 6) {
            ++walked_on;
            EXPECT_EQ(t->action_duration, 30);
            EXPECT_EQ(t->state, 4);
        } else {
            ++stopped;
            EXPECT_EQ(t->action, 0);
        }
        // Each round places a new tiger on the same hex, so the old one has to go first.
        destroy_unit(t, false);
    }
    EXPECT_GT(walked_on, 0);
    EXPECT_GT(stopped, walked_on);

    pjednotka scientist = w.person(30, 30, 1, class_scientistic);
    for (int32_t i = 0; i < 50; ++i) {
        pjednotka t = wild(w, 20, 20, class_tiger);
        t->tamer = scientist;
        t->action = 2;
        t->action_progress = t->action_duration = 10;
        finish_unit_action(t);
        EXPECT_EQ(t->action, 0);
        destroy_unit(t, false);
    }
}

}  // namespace
}  // namespace vnta
