// The step of one unit: freezing, the idle counter and its warning, completion only when the
// progress meets the duration, reset of unknown actions and the choice for idle units.
#include <gtest/gtest.h>

#include <vector>

#include "sim/action_choice.hpp"
#include "world/game_globals.hpp"
#include "sim/side_statistics.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/unit_step.hpp"
#include "support/task_helpers.hpp"
#include "support/test_world.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::add_task;
using test::task_letters;

TEST(UnitStep, FrozenUnitDoesNothingElse) {
    TestWorld world;
    const tgamevalues saved = def_game;
    def_game.timelapser_minlimit = 1;
    def_game.timelapser_intensity = 1000;
    pjednotka u = world.person(5, 5, 1);
    u->action = 9;
    u->action_duration = 10;
    u->action_progress = 3;
    hex_rows[5][5].lapser_value = 5;
    step_unit(u);
    EXPECT_EQ(u->time_frozen, 1);
    EXPECT_EQ(u->action_progress, 3);
    EXPECT_EQ(u->idle_ticks, 0);
    EXPECT_EQ(stepping_unit_id, 0);
    hex_rows[5][5].lapser_value = 0;
    step_unit(u);
    EXPECT_EQ(u->time_frozen, 0);
    EXPECT_EQ(u->action_progress, 4);
    def_game = saved;
}

TEST(UnitStep, ActionsCompleteOnlyWhenProgressMeetsDuration) {
    struct Case {
        int32_t action, duration, progress;
        int32_t action_after, progress_after;
    };
    const std::vector<Case> cases = {
        {9, 10, 10, 0, 1},    // completes, then the idle tick counts
        {9, 10, 9, 9, 10},    // one short
        {9, 10, 12, 9, 13},   // jumped past the duration: never completes
        {61, 10, 5, 0, 0},    // beyond the known actions: reset
        {200, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        TestWorld world;
        pjednotka u = world.vehicle(5, 5, 0, 1);
        world.driver_for(u);
        u->action = c.action;
        u->action_duration = c.duration;
        u->action_progress = c.progress;
        step_unit(u);
        EXPECT_EQ(u->action, c.action_after) << c.action << "/" << c.progress;
        EXPECT_EQ(u->action_progress, c.progress_after) << c.action << "/" << c.progress;
    }
}

struct Spoken {
    static inline std::vector<bool> exclamations;
};

TEST(UnitStep, IdleWarningFromTheLimitAndItsTextOnceAtTheUnitsTick) {
    TestWorld world;
    Spoken::exclamations.clear();
    clear_dialog_log();
    const uint8_t saved_side = your_side;
    your_side = 1;  // the log keeps the player's people only
    unit_step_hooks.exclamation = [](int32_t situation, pjednotka, int32_t number, int32_t first, int32_t) {
        if (situation == 9 && number == 34) Spoken::exclamations.push_back(first != 0);
    };
    pjednotka u = world.person(5, 5, 1);
    u->idle_ticks = idle_warning_ticks - 2;
    step_unit(u);
    EXPECT_TRUE(Spoken::exclamations.empty());
    step_unit(u);
    EXPECT_EQ(Spoken::exclamations.size(), 1u) << "every step from the limit";
    u->idle_ticks = idle_warning_ticks + 100 * u->id - 1;
    step_unit(u);
    ASSERT_EQ(Spoken::exclamations.size(), 2u);
    EXPECT_TRUE(Spoken::exclamations.back());
    // The person's line: kind 6, selecting him (jump 3), named by his id.
    ASSERT_EQ(dialog_log.size(), 1u);
    EXPECT_EQ(dialog_log[0].kind, 6);
    EXPECT_EQ(dialog_log[0].jump, 3);
    EXPECT_EQ(dialog_log[0].x, -1);
    EXPECT_EQ(dialog_log[0].y, u->id);
    step_unit(u);
    EXPECT_FALSE(Spoken::exclamations.back());
    EXPECT_EQ(dialog_log.size(), 1u);
    add_task(u, 'M');
    step_unit(u);
    EXPECT_EQ(u->idle_ticks, 0) << "a task resets the counter";
    unit_step_hooks = {};
    your_side = saved_side;
    clear_dialog_log();
}

TEST(UnitStep, IdleUnitChoosesAndAnUnreadyDriverHandsItsTasksToTheVehicle) {
    TestWorld world;
    pjednotka u = world.person(5, 5, 1);
    add_task(u, 'S')->param1 = 4;
    step_unit(u);
    EXPECT_EQ(u->action, 9);
    EXPECT_EQ(u->action_duration, 4);
    EXPECT_EQ(u->tasks, nullptr);

    pjednotka v = world.vehicle(8, 8, 0, 1);
    pjednotka d = world.driver_for(v);
    add_task(d, 'M');
    step_unit(d);
    EXPECT_EQ(d->tasks, nullptr);
    ASSERT_NE(v->tasks, nullptr);
    EXPECT_EQ(v->tasks->letter, 'M');
}

// Waits and heals started by the choice get their first tick of work at once; one of 0 ticks (a
// data value of 0) must still end, or the unit stands for good.
TEST(UnitStep, WaitsAndHealsOfZeroTicksEnd) {
    const tmicrologic saved_micrologic = def_micrologic;
    const tdefupgrade saved_heal_time = def_upgrades[46];
    def_micrologic.waiting = {};  // CANNOT, SOMEONE, ATTACK and FOLLOW all 0
    def_upgrades[46].levels[0] = 0;
    enum class kind { heal, cannot, someone };
    for (kind k : {kind::heal, kind::cannot, kind::someone}) {
        TestWorld world;
        pjednotka u = world.person(10, 10, 1, k == kind::heal ? class_scientistic : class_soldier);
        u->skills = {0, 5, 5, 5, 5};
        update_unit_stats(u);
        u->speed = 10;
        pjednotka other = world.person(11, 10, k == kind::cannot ? 2 : 1);
        other->hp = 400;
        if (k == kind::heal) {
            add_task(u, 'l', other);
        } else if (k == kind::cannot) {
            add_task(u, 'A', other);  // a soldier without a weapon cannot attack: he waits CANNOT
        } else {
            add_task(u, 'M')->x = 14;
            u->tasks->y = 10;
            u->plan = 2;  // east, into the friend: blocked, he waits SOMEONE and then plans anew
        }
        const int32_t hp_before = other->hp;
        int32_t starts = 0;
        for (int32_t tick = 0; tick < 4; ++tick) {
            search_credits = 2000;  // a fresh tick's
            step_unit(u);
            if (u->action != 0) {
                EXPECT_LE(u->action_progress, u->action_duration) << static_cast<int>(k) << " tick " << tick;
            }
            if (u->action != 0 && u->action_progress == 1) ++starts;
        }
        if (k != kind::someone) {
            EXPECT_GE(starts, 2) << static_cast<int>(k) << ": the unit chose again";
        }
        if (k == kind::heal) {
            EXPECT_GT(other->hp, hp_before + u->work_value);
        }
    }
    def_micrologic = saved_micrologic;
    def_upgrades[46] = saved_heal_time;
}

}  // namespace
}  // namespace vnta
