// The unit path search on small prepared maps: golden plans of the families over fixture maps,
// the pass and limit rules of the entry points, the crowded move target, the oriented hysteresis,
// the credits, the frontier's stale entries and its limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "path/path_search.hpp"
#include "path/search_goals.hpp"
#include "path/search_state.hpp"
#include "path/search_goals.hpp"
#include "world/game_globals.hpp"
#include "world/move_costs.hpp"
#include "world/multi_def.hpp"
#include "world/task_list.hpp"
#include "sim/terrain_data.hpp"
#include "support/test_world.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {
namespace {

// The plan's digits, first step first ("" for 0, "-" for -1).
std::string digits(int32_t plan) {
    if (plan < 0) return "-";
    std::string s;
    for (; plan > 0; plan >>= 4) s += "0123456789abcdef"[plan & 15];
    return s;
}

enum class Family { person, vehicle, foot, behemoth, tracks };

const char* family_name(Family f) {
    switch (f) {
        case Family::person: return "person";
        case Family::vehicle: return "vehicle";
        case Family::foot: return "foot";
        case Family::behemoth: return "behemoth";
        case Family::tracks: return "tracks";
    }
    return "?";
}

class PathSearch : public ::testing::Test {
public:
    PathSearch() : saved_micrologic_(def_micrologic) {
        def_micrologic.searching.subst_target_count = 3;
        def_micrologic.searching.subst_target_incr = 6;
        def_micrologic.searching.min_plan = 65536;
        def_micrologic.searching.max_job = 60;
        search_credits = 2000;
        search_hooks = {};
        prepare_map_terrain();
    }
    ~PathSearch() override {
        def_micrologic = saved_micrologic_;
        search_hooks = {};
    }

    // A unit of the family at (x, y) facing dir, not on the map, with a calm nervousness.
    pjednotka searcher(Family f, int32_t x, int32_t y, uint8_t dir = 1) {
        pjednotka u = nullptr;
        if (f == Family::person) {
            u = world_.person(x, y, 1, class_soldier, 1, false);
        } else {
            test::VehicleMake make;
            make.size = 3;
            make.move_class = f == Family::foot ? move_foot : f == Family::tracks ? move_special_tracks : move_wheeled;
            make.vehicle_type = f == Family::behemoth ? vehicle_type_behemoth : vehicle_type_combined;
            u = world_.vehicle(x, y, dir, 1, make, false);
        }
        u->state_tick = 0;
        return u;
    }

    static ttasknode* order(pjednotka u, uint8_t letter, int32_t x, int32_t y, pjednotka target = nullptr) {
        ttasknode* t = set_single_task(u, 1);
        t->letter = letter;
        t->x = x;
        t->y = y;
        t->target = target;
        return t;
    }

    // A busy unit standing on the hex (only the hex cell knows it).
    tclovek& busy_at(int32_t x, int32_t y, uint8_t state = 4) {
        tclovek& u = others_.emplace_back();
        u.kind = kind_person;
        u.state = state;
        u.side = 2;
        hex_rows[y][x].occupant = &u;
        touched_.push_back({x, y});
        return u;
    }

    static void close_hex(int32_t x, int32_t y) { hex_rows[y][x].closed = 1; }

    test::TestWorld world_;
    tmicrologic saved_micrologic_;
    std::vector<tclovek> others_ = std::vector<tclovek>();
    std::vector<thexpos> touched_;

    void SetUp() override { others_.reserve(64); }
    void TearDown() override {
        for (thexpos p : touched_) hex_rows[p.y][p.x].occupant = nullptr;
    }
};

// ---- Fixture maps: about row 20 of the 40 x 40 test map (columns 10..49) ----

constexpr int32_t start_x = 16, start_y = 20, goal_x = 26, goal_y = 20;

void water(int32_t x, int32_t y) { hex_rows[y][x].ground_type = 4; }

struct Fixture {
    const char* name;
    void (*build)(PathSearch& t);
};

void build_open(PathSearch&) {}
void build_walls(PathSearch&) {
    for (int32_t y = 13; y <= 27; ++y) hex_rows[y][21].closed = 1;
}
void build_water(PathSearch&) {
    for (int32_t y = 16; y <= 24; ++y)
        for (int32_t x = 20; x <= 23; ++x) water(x, y);
}
void build_maze(PathSearch&) {
    for (int32_t y = 14; y <= 22; ++y) hex_rows[y][19].closed = 1;
    for (int32_t y = 18; y <= 26; ++y) hex_rows[y][23].closed = 1;
}
void build_busy(PathSearch& t) { t.busy_at(goal_x, goal_y); }
void build_subst(PathSearch&) { water(goal_x, goal_y); }

const Fixture fixtures[] = {
    {"open", build_open}, {"walls", build_walls}, {"water", build_water},
    {"maze", build_maze}, {"busy", build_busy},   {"subst", build_subst},
};

struct Golden {
    const char* fixture;
    Family family;
    int32_t result;
    const char* plan;
    int32_t work;
};

const Golden goldens[] = {
#include "path_search_golden.inc"
};

// A fresh map: no closed hexes, bare ground, no occupants.
void clear_map() {
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y) {
        for (int32_t x = map_geometry->hex_first_col[static_cast<size_t>(y)]; x <= map_geometry->hex_last_col[static_cast<size_t>(y)]; ++x) {
            hex_rows[y][x].closed = 0;
            hex_rows[y][x].ground_type = 1;
            hex_rows[y][x].occupant = nullptr;
        }
    }
}

TEST_F(PathSearch, GoldenPlansOverFixtureMaps) {
    const bool print = std::getenv("VNTA_PRINT_GOLDEN") != nullptr;
    size_t row = 0;
    for (const Fixture& fx : fixtures) {
        for (Family f : {Family::person, Family::vehicle, Family::foot, Family::behemoth, Family::tracks}) {
            clear_map();
            fx.build(*this);
            prepare_map_terrain();
            pjednotka u = searcher(f, start_x, start_y);
            order(u, 'M', goal_x, goal_y);
            search_credits = 2000;
            const int32_t result = search_path(u, task_end_limit);
            const int32_t work = search_state.work;
            if (print) {
                std::printf("    {\"%s\", Family::%s, %d, \"%s\", %d},\n", fx.name, family_name(f), result, digits(result).c_str(), work);
            } else if (row < std::size(goldens)) {
                const Golden& g = goldens[row];
                SCOPED_TRACE(std::string(fx.name) + " " + family_name(f));
                EXPECT_STREQ(g.fixture, fx.name);
                EXPECT_EQ(g.family, f);
                EXPECT_EQ(result, g.result);
                EXPECT_EQ(digits(result), g.plan);
                EXPECT_EQ(work, g.work);
                EXPECT_EQ(search_credits, 2000 - g.work - 1000);
            }
            ++row;
        }
    }
    if (!print) {
        EXPECT_EQ(row, std::size(goldens));
    }
}

TEST_F(PathSearch, StandingOnTheGoalGivesNothingToWalk) {
    for (Family f : {Family::person, Family::vehicle, Family::tracks}) {
        SCOPED_TRACE(family_name(f));
        pjednotka u = searcher(f, 20, 20);
        order(u, 'M', 20, 20);
        search_credits = 2000;
        EXPECT_EQ(search_path(u, task_end_limit), 0);
        EXPECT_EQ(search_state.best_score, 0);
        EXPECT_EQ(search_credits, 2000 - search_state.work - 1000);
    }
}

TEST_F(PathSearch, EndLimitBelowTheFirstPassRunsOnePass) {
    pjednotka u = searcher(Family::person, 16, 20);
    order(u, 'M', 28, 20);  // distance 12: the first pass would have 325
    EXPECT_EQ(search_path(u, 100), -1);
    const int32_t work = search_state.work;
    // The same marking and a single pass with the end limit do the same work.
    ASSERT_TRUE(mark_search_goals(u, 5));
    run_search_pass(u, 100, true);
    EXPECT_EQ(search_state.work, work);
    EXPECT_FALSE(current_stack_empty());  // the dearer entries wait for a pass never run
    // With room for the first pass the goal is found.
    EXPECT_EQ(digits(search_path(u, task_end_limit)), "2222");
}

TEST_F(PathSearch, CrowdedMoveTargetStopsNearIt) {
    def_micrologic.searching.subst_target_count = 0;  // only the busy hex itself is a goal
    struct Case {
        Family family;
        int32_t distance;
        bool group_move;
        uint8_t local_side;
        bool multi;
        int32_t result;
    } cases[] = {
        {Family::person, 4, false, 1, false, 0},   {Family::person, 5, false, 1, false, -1},
        {Family::vehicle, 6, false, 1, false, 0},  {Family::vehicle, 7, false, 1, false, -1},
        {Family::person, 3, true, 1, false, 0x222},   {Family::person, 3, false, 2, false, -1},
        {Family::person, 3, false, 0, false, 0},   {Family::person, 3, false, 2, true, 0},
    };
    busy_at(26, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(family_name(c.family)) + " " + std::to_string(c.distance));
        your_side = c.local_side;
        multiplayer = c.multi;
        search_hooks.group_command_kind = c.group_move ? +[](int32_t) { return 2; } : nullptr;
        pjednotka u = searcher(c.family, 26 - c.distance, 20);
        u->mc_id = 1;
        order(u, 'M', 26, 20);
        EXPECT_EQ(search_path(u, task_end_limit), c.result);
    }
    multiplayer = false;
    your_side = 0;
    // A unit going to the same hex, or remembering it, crowds it as well.
    tclovek& other = busy_at(26, 20, 1);
    ttasknode* t = set_single_task(&other, 1);
    t->letter = 'M';
    t->x = 26;
    t->y = 20;
    pjednotka u = searcher(Family::person, 23, 20);
    order(u, 'M', 26, 20);
    EXPECT_EQ(search_path(u, task_end_limit), 0);
    free_unit_tasks(&other);
    other.remember_x = 26;
    other.remember_y = 20;
    EXPECT_EQ(search_path(u, task_end_limit), 0);
    other.remember_x = 0;
    EXPECT_NE(search_path(u, task_end_limit), 0);  // a moving occupant: the hex is a goal
}

TEST_F(PathSearch, GroupMoveVehicleHysteresis) {
    search_hooks.group_command_kind = [](int32_t slot) { return slot == 5 ? 2 : 1; };
    struct Case {
        int32_t distance;
        uint8_t precise;
        int32_t mc_id;
        uint8_t precise_after;
    } cases[] = {
        {12, 0, 5, 1}, {13, 0, 5, 0}, {29, 1, 5, 1}, {30, 1, 5, 0}, {12, 0, 261, 1}, {12, 0, 6, 0}, {12, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        pjednotka u = searcher(Family::vehicle, 20, 4 + c.distance);
        u->mc_id = c.mc_id;
        order(u, 'M', 20, 4);
        u->tree = c.precise;
        search_path(u, task_end_limit);
        EXPECT_EQ(u->tree, c.precise_after);
    }
    // A crusher (fire kind 12, a bulldozer) always plans fully oriented, whatever the distance.
    search_hooks.group_command_kind = nullptr;
    pjednotka crusher = searcher(Family::vehicle, 20, 34);
    crusher->fire_kind = 12;
    order(crusher, 'M', 20, 4);
    EXPECT_GT(search_path(crusher, task_end_limit), 0);
    EXPECT_EQ(crusher->tree, 1);
    EXPECT_EQ(search_state.plan_limit, oriented_plan_limit);
    // Persons never switch.
    search_hooks.group_command_kind = [](int32_t slot) { return slot == 5 ? 2 : 1; };
    pjednotka p = searcher(Family::person, 20, 10);
    p->mc_id = 5;
    order(p, 'M', 20, 4);
    search_path(p, task_end_limit);
    EXPECT_EQ(p->tree, 0);
}

TEST_F(PathSearch, CreditsGoNegativeSoTheNextSearchWaits) {
    search_credits = 2000;
    // A walled-in target: the search floods the map before it gives up.
    for (int32_t d = 0; d < 6; ++d) hex_rows[20 + hex_dy[static_cast<size_t>(d)]][28 + hex_dx[static_cast<size_t>(d)]].closed = 1;
    prepare_map_terrain();
    pjednotka a = searcher(Family::person, 16, 20);
    order(a, 'M', 28, 20);
    EXPECT_EQ(search_path(a, task_end_limit), -1);
    const int32_t first = search_state.work;
    EXPECT_GT(first, 1000);
    EXPECT_EQ(search_credits, 2000 - first - 1000);
    EXPECT_LT(search_credits, 0);  // the unit step lets the next unit wait for a later tick
}

TEST_F(PathSearch, StaleEntryHandedOutWhenTheStackRunsEmpty) {
    pjednotka u = searcher(Family::person, 20, 20);
    // A cell whose only entry went stale is still expanded: its neighbour (the goal) is found
    // with the stale entry's plan.
    reset_plain_search();
    set_search_goal(21, 20, 0, 0);
    relax_cell(20, 20, 0, 0, 100, 3, 0, true);
    search_state.best_ref(static_cast<size_t>(plain_index(20, 20))) = 90;
    run_search_pass(u, 110, false);
    EXPECT_EQ(search_state.best_score, 125);
    EXPECT_EQ(digits(search_state.best_plan), "32");
    EXPECT_EQ(search_state.work, 2);  // one take and the empty one
    // Followed by a current entry, the stale one is dropped and the current one is expanded.
    reset_plain_search();
    set_search_goal(21, 20, 0, 0);
    set_search_goal(20, 22, 0, 0);
    relax_cell(20, 20, 0, 0, 100, 3, 0, true);
    relax_cell(20, 21, 0, 0, 100, 4, 0, true);
    search_state.best_ref(static_cast<size_t>(plain_index(20, 20))) = 90;
    run_search_pass(u, 110, false);
    EXPECT_EQ(search_state.best_score, 125);
    EXPECT_EQ(digits(search_state.best_plan), "44");
    EXPECT_EQ(search_state.work, 2);
}

TEST_F(PathSearch, FullFrontierStopsLikeTheWorkLimit) {
    reset_plain_search();
    search_state.low_next = 50000;
    search_state.high_next = 49999;
    relax_cell(20, 20, 0, 0, 10, 1, 0, true);
    EXPECT_EQ(search_state.stop, 1);
    EXPECT_EQ(search_state.low_next, 50000);
    EXPECT_EQ(search_state.best_at(static_cast<size_t>(plain_index(20, 20))), unreached);
}

// A reset starts a new search generation rather than filling the arrays: whatever an earlier
// search of any family wrote reads as no goal / unreached, also after the generation counter has
// gone all the way round.
TEST_F(PathSearch, ResetForgetsEveryCellOfEarlierSearches) {
    reset_two_mode_search();
    set_search_goal(30, 30, 3, 7);
    relax_cell(30, 30, 3, 2, 60, 1, 0, true);
    EXPECT_EQ(search_goal(30, 30, 3), 7);
    EXPECT_EQ(search_best(30, 30, 3, 2), 60);
    reset_plain_search();
    EXPECT_EQ(search_goal(30, 30, 0), no_goal);
    EXPECT_EQ(search_best(30, 30, 0, 0), unreached);
    for (int32_t x = 0; x < search_columns; x += 13) {
        EXPECT_EQ(search_best(x, 199, 0, 0), unreached);
    }
    set_search_goal(5, 6, 0, 3);
    relax_cell(5, 6, 0, 0, 40, 1, 0, true);
    reset_oriented_search();
    EXPECT_EQ(search_goal(5, 6, 0), no_goal);
    EXPECT_EQ(search_best(5, 6, 0, 0), unreached);
    // Round the counter: the cell's stamp comes up again as the running generation.
    set_search_goal(5, 6, 0, 3);
    relax_cell(5, 6, 0, 0, 40, 1, 0, true);
    for (int32_t n = 0; n < 65536; ++n) reset_oriented_search();
    EXPECT_EQ(search_goal(5, 6, 0), no_goal);
    EXPECT_EQ(search_best(5, 6, 0, 0), unreached);
    reset_plain_search();
}

TEST_F(PathSearch, RetreatWithoutThreatPointFails) {
    pjednotka u = searcher(Family::person, 20, 20);
    order(u, '{', 0, 0);
    search_state.target_x = 0;
    search_state.target_y = 0;
    search_credits = 2000;
    EXPECT_EQ(search_path(u, task_end_limit), -1);
    EXPECT_EQ(search_credits, 2000);
}

TEST_F(PathSearch, SizeClassOutsideTheFamiliesFindsNothing) {
    pjednotka u = searcher(Family::vehicle, 20, 20);
    order(u, 'M', 24, 20);
    search_state.best_score = 0;  // left by an earlier search
    search_state.best_plan = 0x22;
    u->footprint_kind = 6;
    EXPECT_EQ(search_path(u, task_end_limit), -1);
    EXPECT_EQ(search_path_limited(u, 60), -1);
    u->footprint_kind = 5;
    EXPECT_EQ(search_path_short(u, 250), 0);
    u->footprint_kind = 3;
    EXPECT_GT(search_path(u, task_end_limit), 0);
}

TEST_F(PathSearch, ClosedOrOffMapTargetFails) {
    pjednotka u = searcher(Family::person, 20, 20);
    order(u, 'M', 24, 20);
    hex_rows[20][24].closed = 1;
    EXPECT_EQ(search_path(u, task_end_limit), -1);
    order(u, 'M', 5, 20);  // row 20 starts at column 10
    EXPECT_EQ(search_path(u, task_end_limit), -1);
    // A take order without a take goal (nothing to take) has no goals.
    pjednotka v = searcher(Family::vehicle, 20, 20);
    order(v, 'N', 22, 20);
    EXPECT_EQ(search_path(v, task_end_limit), -1);
}

// A job search that finds nothing (0), a job where the unit stands (1), or one 3 hexes east (2).
struct Hooks {
    static void job_search(pjednotka u, bool) {
        reset_plain_search();
        search_state.goals_marked = 0;
        if (mode == 1) search_state.job_ready = 1;
        if (mode == 2) {
            set_search_goal(u->x + 3, u->y, 0, 0);
            search_state.goals_marked = 1;
        }
    }
    static uint8_t letter() { return '^'; }
    static inline int32_t mode = 0;
};

TEST_F(PathSearch, JobSearchOfAnIdleUnit) {
    job_goal_hooks.job_search = Hooks::job_search;
    job_goal_hooks.chosen_job_letter = Hooks::letter;
    struct Case {
        int32_t mode;
        int32_t result;
    } cases[] = {{0, -1}, {1, 0}, {2, 0x222}};
    for (const Case& c : cases) {
        Hooks::mode = c.mode;
        pjednotka u = searcher(Family::person, 16, 20);
        u->fire_max_range = 4;
        hex_rows[20][16].height = 10;
        order(u, '^', 0, 0);
        search_credits = 2000;
        EXPECT_EQ(search_path_limited(u, 300), c.result) << c.mode;
        EXPECT_EQ(search_job_radius, 12);
        EXPECT_EQ(search_attack_radius, 4 + 12 + (18 * 24 + 30) / 86);
        EXPECT_EQ(search_state.job_ready, 0);
    }
    // A job 14 hexes away lies beyond the limit of 300: at most five passes, then -1.
    job_goal_hooks.job_search = [](pjednotka u, bool) {
        reset_plain_search();
        set_search_goal(u->x + 14, u->y, 0, 0);
    };
    pjednotka u = searcher(Family::person, 16, 20);
    order(u, '^', 0, 0);
    EXPECT_EQ(search_path_limited(u, 300), -1);
    EXPECT_EQ(search_path_limited(u, 400), 0x2222);
    job_goal_hooks = {};
}

TEST_F(PathSearch, DebugDisplayReadsTheSearch) {
    pjednotka u = searcher(Family::person, 16, 20);
    order(u, 'M', 20, 20);
    ASSERT_GT(search_path(u, task_end_limit), 0);
    compute_hex_debug_values(14, 0);  // plain goal - 1
    EXPECT_EQ(hex_rows[20][20].debug_value, -1);
    compute_hex_debug_values(5, 0);  // plain search state: reached cells show their best cost
    EXPECT_EQ(hex_rows[20][17].debug_value, 25);
}

TEST(PathSearchLargeMap, FarTargetStopsWithinTheFrontier) {
    test::TestWorld world(161, 200);
    const tmicrologic saved = def_micrologic;
    def_micrologic.searching.min_plan = 65536;
    def_micrologic.searching.subst_target_count = 0;
    prepare_map_terrain();
    // The target is walled in: the search floods the map until its work limit.
    const int32_t tx = 150, ty = 190;
    for (int32_t d = 0; d < 6; ++d) hex_rows[ty + hex_dy[static_cast<size_t>(d)]][tx + hex_dx[static_cast<size_t>(d)]].closed = 1;
    for (int32_t kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        pjednotka u = nullptr;
        if (kind > 0) {
            test::VehicleMake make;
            make.size = 3;
            make.weapon = kind == 2 ? 12 : 0;  // weapon 12: fully oriented
            u = world.vehicle(20, 10, 1, 1, make, false);
        } else {
            u = world.person(20, 10, 1, class_soldier, 1, false);
        }
        u->state_tick = 0;
        ttasknode* t = set_single_task(u, 1);
        t->letter = 'M';
        t->x = tx;
        t->y = ty;
        EXPECT_EQ(search_path(u, task_end_limit), -1);
        EXPECT_EQ(search_state.stop, 1);
        EXPECT_LE(search_state.work, work_limit + 400);
        EXPECT_LE(search_state.low_next, search_state.high_next + 1);
    }
    def_micrologic = saved;
}

}  // namespace
}  // namespace vnta
