// The unit's own reactions: work next to it, the look for targets, guard posts and followed
// leaders, and the requests to make way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "sim/action_completion.hpp"
#include "sim/clear_way.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/unit_ai.hpp"
#include "support/test_world.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// The homesickness values for one test, restored afterwards.
struct Homesickness {
    tmicrologic saved = def_micrologic;
    Homesickness(int32_t distance, int32_t delay) {
        def_micrologic.homesickness.distance = distance;
        def_micrologic.homesickness.delay = delay;
    }
    ~Homesickness() { def_micrologic = saved; }
};

std::string letters(pjednotka u) {
    std::string out;
    for (ttasknode* t = u->tasks; t; t = t->next) out += static_cast<char>(t->letter);
    return out;
}

// Keeps the idle moves of the fourth tick out of a test.
void off_the_units_tick(pjednotka u) { game_tick = u->id % 4 + 1; }

TEST(UnitAi, ClassReactionsPickTheFirstLetterThatFindsWork) {
    struct Case {
        const char* name;
        uint8_t cls;
        bool damaged_building;   // in direction 0
        bool unfinished_building;  // in direction 3
        bool wounded_friend;     // in direction 4
        bool damaged_vehicle;    // in direction 5
        int32_t action;
    };
    const Case cases[] = {
        {"engineer repairs before helping", class_engineer, true, true, false, false, 20},
        {"engineer helps build", class_engineer, false, true, false, false, 19},
        {"mechanic repairs the vehicle", class_mechanic, false, true, false, true, 15},
        {"scientist heals", class_scientistic, false, true, true, false, 14},
        {"soldier helps build", class_soldier, false, true, false, false, 19},
        {"soldier with nothing near", class_soldier, false, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        pjednotka p = w.person(10, 10, 1, c.cls);
        p->unitmode = 0;
        p->action_progress = 0;  // the reactions come every 15 ticks of progress
        off_the_units_tick(p);
        // Footprints (0,0), (1,0), (0,1): the first covers only the neighbour in direction 0,
        // the second only the one in direction 3.
        if (c.damaged_building) w.building(10, 8, 0, 1, b_depot)->hp = 400;
        if (c.unfinished_building) w.building(9, 11, 0, 1, b_factory)->action = 18;
        if (c.wounded_friend) w.person(10 + hex_dx[4], 10 + hex_dy[4], 1, class_soldier)->hp = 600;
        if (c.damaged_vehicle) w.vehicle(10 + hex_dx[5], 10 + hex_dy[5], 0, 1)->hp = 600;
        ai_step(p);
        EXPECT_EQ(p->action, c.action);
        EXPECT_EQ(p->tasks, nullptr);
    }
}

TEST(UnitAi, SoldierInUnitModeLooksForTargetsEveryTwentyTicks) {
    for (const int32_t progress : {0, 20, 40, 15, 7}) {
        SCOPED_TRACE(progress);
        TestWorld w;
        pjednotka s = w.person(10, 10, 1, class_soldier);
        s->unitmode = 1;
        s->mode_x = 10;
        s->mode_y = 10;
        s->action_progress = progress;
        idle_reaction(s);
        EXPECT_EQ(letters(s), progress % 20 == 0 ? "~" : "");
    }
}

TEST(UnitAi, AttackTargetIsAttackedByASoldier) {
    TestWorld w;
    pjednotka s = w.person(10, 10, 1, class_soldier);
    pjednotka enemy = w.person(10, 9, 2, class_soldier);  // straight ahead (direction 0)
    s->unitmode = 0;
    s->action_progress = 0;
    off_the_units_tick(s);
    s->attack_target = enemy;
    ai_step(s);
    EXPECT_EQ(s->action, 32);
    EXPECT_EQ(s->action_ref, enemy);
}

TEST(UnitAi, FollowerSetsOffAfterDelayPlusOneChecks) {
    Homesickness h(2, 3);
    struct Case {
        const char* name;
        int kind;  // leader: 1 person, 2 vehicle, 3 building
        char letter;
    };
    for (const Case& c : {Case{"person", 1, 'M'}, Case{"vehicle", 2, 'E'}, Case{"building", 3, 'e'}}) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        pjednotka leader = c.kind == 1 ? w.person(20, 20, 1) : c.kind == 2 ? w.vehicle(20, 20, 0, 1) : w.building(20, 20, 0, 1, b_barracks);
        pjednotka f = w.person(10, 10, 1);
        f->unitmode = 1;
        f->mode_x = -1;
        f->mode_y = leader->id;
        for (int i = 0; i < 3; ++i) guard_return(f);
        EXPECT_EQ(f->tasks, nullptr);
        guard_return(f);
        ASSERT_NE(f->tasks, nullptr);
        EXPECT_EQ(f->tasks->letter, c.letter);
        EXPECT_EQ(f->tasks->target, leader);
        EXPECT_EQ(f->guard_count, 0);
    }
}

TEST(UnitAi, FollowedIdOutsideTheTableNamesNobody) {
    Homesickness h(2, 0);
    for (const int32_t id : {0, -5, 2001, 70000}) {
        SCOPED_TRACE(id);
        TestWorld w;
        pjednotka f = w.person(10, 10, 1);
        f->unitmode = 1;
        f->mode_x = -1;
        f->mode_y = id;
        guard_return(f);
        guard_return(f);
        EXPECT_EQ(f->tasks, nullptr);
    }
}

TEST(UnitAi, GuardReturnsToItsPostUnlessAnotherGuardHoldsIt) {
    Homesickness h(2, 2);
    TestWorld w;
    pjednotka g = w.person(20, 20, 1);
    g->unitmode = 1;
    g->mode_x = 10;
    g->mode_y = 11;
    // The other guard stands on g's post; its own post is one hex away.
    pjednotka other = w.person(10, 11, 1);
    other->unitmode = 1;
    other->mode_x = 10;
    other->mode_y = 10;
    for (int i = 0; i < 3; ++i) guard_return(g);
    EXPECT_EQ(g->tasks, nullptr);
    EXPECT_EQ(g->guard_count, 1);  // 3 halved
    // Once the post is free the guard goes back, fighting on the way.
    vacate_unit_hexes(other, true);
    other->placed = 0;
    guard_return(g);
    guard_return(g);
    ASSERT_NE(g->tasks, nullptr);
    EXPECT_EQ(g->tasks->letter, 'a');
    EXPECT_EQ(g->tasks->x, 10);
    EXPECT_EQ(g->tasks->y, 11);
    // Back within DISTANCE the counter is reset.
    pjednotka near = w.person(11, 12, 1);
    near->unitmode = 1;
    near->mode_x = 10;
    near->mode_y = 11;
    near->guard_count = 2;
    guard_return(near);
    EXPECT_EQ(near->guard_count, 0);
    EXPECT_EQ(near->tasks, nullptr);
}

// A guard kept away from its post by the jobs it finds (a seek task it never finishes) is
// checked again every DELAY + 1 steps: it keeps one return task, not one more each time.
TEST(UnitAi, StrayedGuardOrFollowerKeepsOnePendingTask) {
    Homesickness h(2, 1);
    struct Case {
        const char* name;
        uint8_t pending;  // the letter the journey left on the return task
        bool follower;
    };
    for (const Case& c : {Case{"return still 'a'", 'a', false}, Case{"return turned into a seek", '^', false},
                          Case{"return turned into '{'", '{', false}, Case{"follower", 'M', true}}) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        pjednotka leader = w.person(30, 30, 1);
        pjednotka g = w.person(20, 20, 1);
        g->unitmode = 1;
        g->mode_x = c.follower ? -1 : 10;
        g->mode_y = c.follower ? leader->id : 11;
        // A seek of the unit's own (no plan flag) that it works on and never ends.
        ttasknode* seek = push_task(g, 0);
        seek->letter = '^';
        seek->x = 25;
        seek->y = 25;
        for (int i = 0; i < 2; ++i) guard_return(g);
        ASSERT_EQ(letters(g), c.follower ? "M^" : "a^");
        g->tasks->letter = c.pending;
        for (int i = 0; i < 40; ++i) guard_return(g);
        EXPECT_EQ(letters(g), std::string(1, static_cast<char>(c.pending)) + "^");
        EXPECT_EQ(g->guard_count, 0);
        // Once it is served, the next check sends the unit back again.
        remove_task_node(g, g->tasks);
        for (int i = 0; i < 2; ++i) guard_return(g);
        EXPECT_EQ(letters(g), c.follower ? "M^" : "a^");
    }
}

TEST(ClearWay, FriendOnThePathTakesTheRequestAndStepsAsideEnemyIsReported) {
    static std::vector<std::pair<pjednotka, pjednotka>> reports;
    reports.clear();
    TestWorld w;  // its start values install the group commands' own hook
    mc_report_blocker = [](int32_t, pjednotka unit, pjednotka blocker) { reports.emplace_back(unit, blocker); };
    pjednotka mover = w.person(10, 10, 1);
    mover->mc_id = 4;
    mover->plan = 2 | (3 << 4);  // east to (11, 10), then south-east to (12, 11)
    pjednotka friend_ = w.person(11, 10, 1);
    friend_->state = 3;
    friend_->unitmode = 0;
    friend_->action_progress = 1;
    off_the_units_tick(friend_);
    pjednotka enemy = w.person(12, 11, 2);
    enemy->state = 4;
    clear_path_ahead(mover);
    ASSERT_NE(friend_->serve_for, nullptr);
    EXPECT_EQ(friend_->serve_for->owner, mover);
    EXPECT_EQ(friend_->serve_for->holders, 1);
    EXPECT_EQ(friend_->serve_for->values, (std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {11, 10}, {12, 11}}));
    EXPECT_EQ(enemy->serve_for, nullptr);
    EXPECT_EQ(reports, (std::vector<std::pair<pjednotka, pjednotka>>{{mover, enemy}}));
    // At its next AI step the friend gets the step-aside task.
    ai_step(friend_);
    EXPECT_EQ(letters(friend_), ">");
    mc_report_blocker = nullptr;
}

TEST(ClearWay, StepAsideTaskOfAGoneAskerIsDropped) {
    TestWorld w;
    pjednotka mover = w.person(10, 10, 1);
    mover->plan = 2;
    pjednotka friend_ = w.person(11, 10, 1);
    friend_->state = 3;
    friend_->unitmode = 0;
    friend_->action_progress = 1;
    off_the_units_tick(friend_);
    clear_path_ahead(mover);
    ai_step(friend_);
    ASSERT_EQ(letters(friend_), ">");
    clear_unit_task_owners(mover);  // the asker dies
    ai_step(friend_);
    EXPECT_EQ(friend_->serve_for, nullptr);
    EXPECT_EQ(letters(friend_), "");
}

// A size-3 vehicle at (20, 20) facing 0 follows its plan's codes; a friend on the last hex gets
// the hexes asked for. Directions: 0 (0, -1), 1 (1, 0), 2 (1, 1), 3 (0, 1), 4 (-1, 0), 5 (-1, -1).
TEST(ClearWay, BigFootprintPlanReadsHeadingChanges) {
    using hexes = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* what;
        std::vector<int32_t> codes;
        hexes asked;
    };
    const std::vector<Case> cases = {
        // Heading 0: (20, 19); heading 1: (21, 19); back along 1 + 3 = 4: (20, 19), facing 1.
        {"straight on, turn right, one step back", {2, 3, 5}, {{20, 20}, {20, 19}, {21, 19}, {20, 19}}},
        // Back-right along 2 to (21, 21) leaves it facing 5; forward right is then 0.
        {"back right, then forward right and straight", {4, 3, 2}, {{20, 20}, {21, 21}, {21, 20}, {21, 19}}},
        {"a turn right in place, then straight", {8, 2, 2}, {{20, 20}, {21, 20}, {22, 20}}},
        {"a turn left in place, then straight", {7, 2, 2}, {{20, 20}, {19, 19}, {18, 18}}},
    };
    for (const Case& c : cases) {
        TestWorld w;
        test::VehicleMake make;
        make.size = 3;
        pjednotka v = w.vehicle(20, 20, 0, 1, make);
        v->plan = 0;
        for (size_t i = 0; i < c.codes.size(); ++i) v->plan |= c.codes[i] << (4 * i);
        pjednotka a = w.person(c.asked.back().first, c.asked.back().second, 1);
        a->state = 3;
        clear_path_ahead(v);
        ASSERT_NE(a->serve_for, nullptr) << c.what;
        EXPECT_EQ(a->serve_for->values, c.asked) << c.what;
    }
}

TEST(ClearWay, ExitLaneAsksEveryoneInItOnce) {
    TestWorld w;
    pjednotka factory = w.building(20, 20, 0, 1, b_factory);
    // The lane starts two hexes out in direction 0 from the three start hexes.
    const std::pair<int32_t, int32_t> starts[] = {{20 + hex_dx[4], 20 + hex_dy[4]}, {20, 20}, {20 + hex_dx[2], 20 + hex_dy[2]}};
    std::vector<pjednotka> in_lane;
    int32_t k = 2;
    for (const auto& [sx, sy] : starts) {
        pjednotka p = w.person(sx + k * hex_dx[0], sy + k * hex_dy[0], 1);
        p->state = 3;
        in_lane.push_back(p);
        ++k;
    }
    pjednotka busy_animal = w.person(20, 20 - 4, 0, class_apeman, 0);
    busy_animal->state = 4;
    in_lane.push_back(busy_animal);
    pjednotka busy_friend = w.person(starts[0].first + 3 * hex_dx[0], starts[0].second + 3 * hex_dy[0], 1);
    busy_friend->state = 1;
    pjednotka beyond = w.person(20, 20 - 5, 1);
    beyond->state = 3;
    clear_exit_lane(factory, 3);
    ASSERT_NE(in_lane[0]->serve_for, nullptr);
    for (pjednotka p : in_lane) EXPECT_EQ(p->serve_for, in_lane[0]->serve_for);
    EXPECT_EQ(in_lane[0]->serve_for->holders, 4);
    EXPECT_EQ(in_lane[0]->serve_for->values.size(), 10u);  // the building's hex and 3 x 3 hexes
    EXPECT_EQ(in_lane[0]->serve_for->values[0], (std::pair<int32_t, int32_t>{20, 20}));
    EXPECT_EQ(busy_friend->serve_for, nullptr);
    EXPECT_EQ(beyond->serve_for, nullptr);
}

// A factory releasing a finished vehicle first asks whoever stands in its lane to step aside; the
// vehicle comes out five hexes ahead once the hex is free.
TEST(ClearWay, ReleasedVehicleClearsTheFactoryLane) {
    TestWorld w;
    pjednotka factory = w.building(20, 20, 0, 1, b_factory);
    factory->construct = {0, 1, 1, 3, 0};
    pjednotka idler = w.person(20 + 3 * hex_dx[0], 20 + 3 * hex_dy[0], 1);
    idler->state = 3;
    EXPECT_TRUE(release_built_vehicle(factory));
    ASSERT_NE(idler->serve_for, nullptr);
    const pjednotka v = unit_on_hex(20 + 5 * hex_dx[0], 20 + 5 * hex_dy[0]);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind, kind_vehicle);
}

TEST(ClearWay, RequestKeepsAtMostThirtyHexesAfterItsReference) {
    TestWorld w(60, 60);
    pjednotka factory = w.building(30, 50, 0, 1, b_factory);
    pjednotka p = w.person(30, 50 - 2, 1);
    p->state = 3;
    clear_exit_lane(factory, 15);  // 45 hexes
    ASSERT_NE(p->serve_for, nullptr);
    EXPECT_EQ(p->serve_for->values.size(), 31u);
}

TEST(ClearWay, InternalErrorsForAskersWithoutTheirWay) {
    TestWorld w;
    pjednotka v = w.vehicle(10, 10, 0, 1);
    pjednotka p = w.person(14, 14, 1);
    EXPECT_THROW(clear_entrances(v), Exception);
    EXPECT_THROW(clear_exit_lane(p, 3), Exception);
    EXPECT_THROW(clear_exit_lane(v, 3), Exception);
}

TEST(ClearWay, EntrancesOfTheBuildingAPersonIsInAreCleared) {
    TestWorld w;
    pjednotka b = w.building(10, 10, 0, 1, b_barracks);
    pjednotka inside = w.occupant_for(b);
    // The test building's entrance is (1, 1) from its hex; nature is asked even when busy.
    pjednotka animal = w.person(11, 11, 0, class_apeman, 0);
    animal->state = 4;
    clear_entrances(inside);
    ASSERT_NE(animal->serve_for, nullptr);
    EXPECT_EQ(animal->serve_for->owner, inside);
    EXPECT_EQ(animal->serve_for->values, (std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {11, 11}}));
}

TEST(UnitAi, IdleTurnsAndWandersOnlyOnTheUnitsTick) {
    TestWorld w;
    init_random_streams(3);
    pjednotka p = w.person(10, 10, 1);
    p->unitmode = 0;
    p->action_progress = 1;  // no reactions
    int32_t turns = 0;
    for (int32_t tick = 0; tick < 4000; ++tick) {
        game_tick = tick;
        ai_step(p);
        if (p->action != 0) {
            EXPECT_EQ(tick % 4, p->id % 4);
            EXPECT_TRUE(p->action == 7 || p->action == 8);
            EXPECT_EQ(p->action_duration, 3);
            ++turns;
            p->action = 0;
        }
    }
    // About one in fifty of the thousand ticks checked.
    EXPECT_GT(turns, 5);
    EXPECT_LT(turns, 40);
}

TEST(UnitAi, GuardWeightsHalveWithDistance) {
    const int32_t expected[] = {128, 64, 32, 16, 8, 4, 2, 1, 0, 0};
    for (int32_t d = 0; d < 10; ++d) EXPECT_EQ(guard_weight(d), expected[d]) << d;
}

}  // namespace
}  // namespace vnta
