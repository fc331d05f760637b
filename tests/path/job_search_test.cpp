// The job search of idle units: which job a unit takes up, where it goes, and retreats.
#include <gtest/gtest.h>

#include "sim/job_search.hpp"
#include "path/path_search.hpp"
#include "path/search_goals.hpp"
#include "path/search_state.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "sim/sight.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/terrain_data.hpp"
#include "sim/tick_steps.hpp"
#include "support/test_world.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_grid.hpp"

namespace vnta {
namespace {

// Gives each test a fresh world and known search settings, then puts the shared globals back. A
// test places units, gives one of them an order and calls job(), then reads the returned plan
// together with the globals the search leaves behind, such as the found letter, the found unit and
// the attack candidate.
class JobSearch : public ::testing::Test {
protected:
    // The members are built before this body runs, so the old settings are already saved and the
    // map exists when its terrain is prepared.
    JobSearch() : saved_micrologic_(def_micrologic) {
        def_micrologic.searching.max_job = 500;  // job radius 20
        def_micrologic.searching.min_plan = 65536;
        search_credits = 2000;
        search_hooks = {};
        prepare_map_terrain();
        // Accepts every pair of units, so the choice of a target in these tests does not hang on
        // the real attack check.
        all_unit_steps.can_attack_target = [](pjednotka, pjednotka) { return true; };
    }
    // Tests change your_side and fog_mode freely and rely on this reset, which also runs when an
    // ASSERT ends a test early.
    ~JobSearch() override {
        def_micrologic = saved_micrologic_;
        all_unit_steps = default_all_unit_steps();
        your_side = 0;
        multiplayer = false;
        fog_mode = 2;
    }

    // Replaces the unit's tasks with a single one and returns it, so that a caller can fill in
    // further fields, as the crate test does with param1.
    static ttasknode* order(pjednotka u, uint8_t letter, int32_t x = 0, int32_t y = 0, pjednotka target = nullptr) {
        ttasknode* t = set_single_task(u, 0);
        t->letter = letter;
        t->x = x;
        t->y = y;
        t->target = target;
        return t;
    }

    // Clears the found letter and unit first, so a result left by an earlier search cannot pass
    // for a new one. The plan is 0 for a job done on the spot, positive when there are steps to
    // walk, and -1 when nothing was found.
    static int32_t job(pjednotka u) {
        search_found_letter = no_found_letter;
        search_found_unit = nullptr;
        return search_path_limited(u, def_micrologic.searching.max_job);
    }

    static pjednotka armed_person(test::TestWorld& w, int32_t x, int32_t y, uint8_t side, int32_t range) {
        pjednotka p = w.person(x, y, side);
        p->fire_max_range = static_cast<uint8_t>(range);
        p->attack = {0, 100, 100, 100};
        return p;
    }

    test::TestWorld w;
    tmicrologic saved_micrologic_;
};

TEST_F(JobSearch, EngineerBesideDamagedBuildingRepairsWithoutMoving) {
    pjednotka b = w.building(20, 20, 0, 1, b_workshop);
    b->hp = 600;
    // The surroundings hold offsets from the building's position, so adding the first one puts the
    // engineer right beside it.
    const tshapeitem side = b->surroundings->items[0];
    pjednotka near = w.person(b->x + side.x, b->y + side.y, 1, class_engineer);
    order(near, '~');
    EXPECT_EQ(job(near), 0);
    EXPECT_EQ(search_found_letter, 'o');
    EXPECT_EQ(search_found_unit, b);

    // Farther away it walks towards the job; an aggressive search leaves repairs alone.
    vacate_hexes_at_position(near, false);
    // The first engineer has to leave both the hexes and the placed state, or it would still stand
    // beside the building during the second search.
    near->placed = 0;
    pjednotka far = w.person(28, 20, 1, class_engineer);
    order(far, '~');
    EXPECT_GT(job(far), 0);
    order(far, '^');
    EXPECT_EQ(job(far), -1);
}

TEST_F(JobSearch, EngineerRaisesTheLevelOfASoundBuilding) {
    struct Case {
        int32_t skill;
        int32_t level;
        bool takes_it;
    };
    pjednotka b = w.building(20, 20, 0, 1, b_workshop);
    // With full hit points there is nothing to repair, so an 'o' job can only come from raising
    // the level.
    b->hp = b->max_hp;
    const tshapeitem side = b->surroundings->items[0];
    pjednotka eng = w.person(b->x + side.x, b->y + side.y, 1, class_engineer);
    // The skill must exceed the building's level: 3 against 1 is taken, while the equal pair 2
    // against 2 is already refused.
    for (const Case& c : {Case{3, 1, true}, Case{2, 2, false}, Case{1, 2, false}}) {
        b->level = static_cast<uint8_t>(c.level);
        eng->skills[2] = static_cast<uint8_t>(c.skill);
        order(eng, '~');
        const int32_t plan = job(eng);
        EXPECT_EQ(search_found_letter == 'o' && search_found_unit == b, c.takes_it) << c.skill << " " << c.level;
        EXPECT_EQ(plan, c.takes_it ? 0 : -1) << c.skill << " " << c.level;
    }
}

TEST_F(JobSearch, WoundedSoldierOfThePlayerFiresInPlace) {
    your_side = 1;
    pjednotka soldier = armed_person(w, 10, 10, 1, 3);
    // The enemy stands 8 hexes away, well beyond the fire range of 3, so a healthy soldier has to
    // walk first.
    pjednotka enemy = w.person(10, 18, 2);
    order(soldier, '^');
    EXPECT_GT(job(soldier), 0);  // healthy: it walks into range
    soldier->hp = 400;
    EXPECT_EQ(job(soldier), 0);  // wounded: it attacks the best candidate from where it stands
    EXPECT_EQ(search_found_letter, 'A');
    EXPECT_EQ(search_found_unit, enemy);
    EXPECT_EQ(attack_candidate, enemy);
}

// The search visits the units near the searcher through the unit grid: still by number (the
// first of equal candidates is kept, whatever cell it lies in) and out to the search radius.
TEST_F(JobSearch, CandidatesComeByNumberOutToTheAttackRadius) {
    your_side = 1;
    pjednotka soldier = armed_person(w, 12, 12, 1, 3);
    soldier->hp = 400;  // wounded: keeps the first of the best candidates
    pjednotka lower = w.person(12, 16, 2, class_soldier, 1, true, 90);
    pjednotka higher = w.person(12, 8, 2, class_soldier, 1, true, 91);
    // Both enemies are 4 hexes away, so distance cannot decide between them. The lower number lies
    // in the later grid cell, so a search that simply followed the cell order would keep the wrong
    // unit.
    ASSERT_EQ(hex_distance(12, 12, 12, 16), hex_distance(12, 12, 12, 8));
    ASSERT_GT(unit_grid_cell_of(12, 16), unit_grid_cell_of(12, 8));
    order(soldier, '^');
    EXPECT_EQ(job(soldier), 0);
    EXPECT_EQ(attack_candidate, lower);
    // The radius is an output of the search, so it can be read only after the job() call above.
    const int32_t radius = search_attack_radius;
    // Makes sure that the farther of the two positions tried below is still on the map; otherwise
    // a miss there would prove nothing about the radius.
    ASSERT_FALSE(hex_outside_map(12 + radius + 1, 12 + radius + 1));
    // The two near enemies are taken away so that the far one is the only possible candidate.
    for (pjednotka u : {lower, higher}) {
        vacate_hexes_at_position(u, false);
        u->placed = 0;
    }
    // Equal steps in x and y give a hex distance of that same step, so these two positions lie
    // exactly on the radius and one hex past it.
    for (const int32_t d : {radius, radius + 1}) {
        pjednotka far = w.person(12 + d, 12 + d, 2);
        ASSERT_EQ(hex_distance(12, 12, far->x, far->y), d);
        order(soldier, '^');
        job(soldier);
        // The second round also shows that the search itself clears the candidate, because job()
        // does not and the first round left one there.
        EXPECT_EQ(attack_candidate, d <= radius ? far : nullptr) << d;
        vacate_hexes_at_position(far, false);
        far->placed = 0;
    }
}

TEST_F(JobSearch, FrightenedCivilianRetreatsFiveHexes) {
    your_side = 1;
    side_state[1].side_civil_alarm = 1;
    pjednotka civ = w.person(20, 20, 1, class_engineer);
    pjednotka enemy = w.person(17, 20, 2);
    // The first entry names the unit that the civilian flees from.
    civ->hit_info = {enemy->id, 0};
    order(civ, '^');
    EXPECT_GT(job(civ), 0);
    EXPECT_EQ(search_found_letter, '{');
    const int32_t gx = search_state.target_x, gy = search_state.target_y;
    EXPECT_EQ(hex_distance(civ->x, civ->y, gx, gy), 5);
    // The enemy starts 3 hexes away; five hexes of walking are only a retreat if the goal lies
    // farther from it than that.
    EXPECT_GT(hex_distance(enemy->x, enemy->y, gx, gy), hex_distance(enemy->x, enemy->y, civ->x, civ->y));
    EXPECT_EQ(civ->hit_info[0], 0);  // the threat is forgotten once the retreat is planned
}

TEST_F(JobSearch, RetreatWithoutLengthMarksNothing) {
    pjednotka p = w.person(20, 20, 1);
    reset_plain_search();
    // Zeroed by hand so that the checks below see only what mark_retreat itself sets.
    search_state.goals_marked = 0;
    EXPECT_FALSE(mark_retreat(p, 0, 0));
    EXPECT_FALSE(mark_retreat(p, 20, 20));  // threat on the unit: no way to flee from it
    EXPECT_EQ(search_state.goals_marked, 0);
    EXPECT_TRUE(mark_retreat(p, 18, 20));
    EXPECT_EQ(search_state.goals_marked, 1);
}

TEST_F(JobSearch, UnseenOrUnarrivedCratesAreNeverChosen) {
    fog_mode = 0;
    pjednotka eng = w.person(5, 5, 1, class_engineer);
    pjednotka crate = w.crate(30, 30, mat_cans, 3);
    order(eng, 'N', 30, 30)->param1 = mat_cans;
    EXPECT_EQ(search_path(eng, task_end_limit), -1);  // nobody of side 1 sees the hex
    // Gives side 1 sight of the crate's hex, which leaves the arrival tick as the only reason to
    // refuse it.
    add_sight_disc(30, 30, 2, 1, side_fog[1]);
    crate->arrival_tick = game_tick + 50;
    EXPECT_EQ(search_path(eng, task_end_limit), -1);  // seen, but not landed yet
    // An arrival tick of -1 counts as landed, whereas one 50 ticks ahead does not.
    crate->arrival_tick = -1;
    EXPECT_GT(search_path(eng, task_end_limit), 0);
}

TEST_F(JobSearch, TargetPriorityByKind) {
    pjednotka a = w.person(10, 10, 1);
    pjednotka p = w.person(10, 14, 2);  // 4 hexes away
    p->importance = 30;
    // Importance plus distance: 30 + 4 = 34. The low hit points below add 250, which makes 284.
    EXPECT_EQ(target_priority(a, p), 34);
    p->hp = 200;
    EXPECT_EQ(target_priority(a, p), 284);  // dying
    p->unsuitable[1] = 5;
    // A positive preset replaces the importance and the dying bonus, but the distance still
    // counts: 5 + 4 = 9. A negative one rules the target out.
    EXPECT_EQ(target_priority(a, p), 9);  // the preset holds
    p->unsuitable[1] = -2;
    EXPECT_EQ(target_priority(a, p), -1);

    pjednotka v = w.vehicle(14, 10, 0, 2);
    const int32_t d = hex_distance(10, 10, 14, 10);
    // Without attack values the base is 220, so at 4 hexes the result is 224; an armed vehicle
    // drops to 70 + 4 = 74.
    EXPECT_EQ(target_priority(a, v), 220 + d);
    v->attack = {0, 5, 0, 0};
    EXPECT_EQ(target_priority(a, v), 70 + d);
    v->hp = 250;
    // Low hit points work the other way round here: they raise a person's priority, but exclude a
    // vehicle.
    EXPECT_EQ(target_priority(a, v), -1);

    pjednotka plain_building = w.building(20, 20, 0, 2, b_workshop);
    pjednotka bunker = w.building(20, 26, 0, 2, b_bunker);
    EXPECT_EQ(target_priority(a, plain_building), -1);  // unarmed
    plain_building->turret_weapon = 3;
    bunker->turret_weapon = 3;
    // Once armed, the workshop counts 200 plus its distance, 210 at 10 hexes, and the bunker 120
    // plus its own, 136 at 16 hexes.
    EXPECT_EQ(target_priority(a, plain_building), 200 + hex_distance(10, 10, 20, 20));
    EXPECT_EQ(target_priority(a, bunker), 120 + hex_distance(10, 10, 20, 26));
}

}  // namespace
}  // namespace vnta
