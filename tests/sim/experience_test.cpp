// Skills and experience: thresholds, limits, the class rules, conversions and gains.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/random_streams.hpp"
#include "sim/experience.hpp"
#include "world/mission_state.hpp"
#include "support/test_world.hpp"
#include "world/def_tuning.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Puts the code under test into a campaign for one scope. The destructor writes 0 rather than the
// previous value, so an outer guard would not get its campaign back after an inner one ends.
struct CampaignGuard {
    explicit CampaignGuard(uint8_t campaign) { mission_campaign = campaign; }
    ~CampaignGuard() { mission_campaign = 0; }
};

// Lives as long as the test program, so a test that reads it has to clear it first. The recorder
// drops the person and keeps the pair of situation and type.
std::vector<std::pair<int32_t, int32_t>> reactions;
void record_reaction(pjednotka, int32_t situation, int32_t type) { reactions.emplace_back(situation, type); }

TEST(Experience, ALevelRisesOnlyAboveTheThreshold) {
    TestWorld w;
    pjednotka p = w.person(5, 5, 1, class_soldier);
    p->skills[1] = 3;
    p->base_skills[1] = 3;
    add_experience(p, 1, 30000);  // relative level 0 -> 1 needs more than 30 * 1000
    EXPECT_EQ(p->skills[1], 3);
    // The total is now 30001, one past the threshold; the comparison is strict, so 30000 itself
    // was not enough.
    add_experience(p, 1, 1);
    EXPECT_EQ(p->skills[1], 4);
    // Several levels at once; level 10 is the end.
    add_experience(p, 1, 30 * 240000);
    EXPECT_EQ(p->skills[1], 10);
    add_experience(p, 1, 30 * 240000);
    EXPECT_EQ(p->skills[1], 10);
    // In a multiplayer game the thresholds are ten times G.
    multiplayer = true;
    pjednotka q = w.person(7, 5, 1, class_soldier);
    // 10001 is the least that passes 10 * 1000; with the single-player factor of 30 it would be
    // far too little.
    add_experience(q, 1, 10001);
    EXPECT_EQ(q->skills[1], 1);
    multiplayer = false;
    // A basic level above the level counts as relative level 0: the skill climbs through the
    // levels below its basic level and on to basic + 1, never reading before the table.
    pjednotka r = w.person(9, 5, 1, class_soldier);
    r->skills[2] = 1;
    r->base_skills[2] = 5;
    // Levels 1 to 5 all compare with the first threshold, 30000, so one gain of 30001 carries the
    // skill past each of them to 6, where the next threshold stops it.
    add_experience(r, 2, 30001);
    EXPECT_EQ(r->skills[2], 6);
}

TEST(Experience, LimitsApplyOnlyInCampaignMissions) {
    TestWorld w;
    pjednotka p = w.person(5, 5, 1, class_soldier);
    p->limits[1] = 100;
    {
        CampaignGuard campaign(1);
        add_experience(p, 1, 500);
        EXPECT_EQ(p->experience[1], 100);
        // The 500 is cut to the 100 that remained and the limit is used up. In a campaign a limit
        // of 0 means that nothing more can be gained, not that the skill is unlimited.
        EXPECT_EQ(p->limits[1], 0);
        add_experience(p, 1, 500);
        EXPECT_EQ(p->experience[1], 100);
        // add_experience_all knows no limits.
        add_experience_all(p, 1, 40);
        // The named skill gets the full 40, the others a quarter: 40 / 4 = 10.
        EXPECT_EQ(p->experience[1], 140);
        EXPECT_EQ(p->experience[2], 10);
    }
    // The guard has set the campaign back to 0, so the used-up limit is ignored and the whole 500
    // counts: 140 + 500 = 640.
    add_experience(p, 1, 500);
    EXPECT_EQ(p->experience[1], 640);
}

TEST(Experience, ApemenAndNoblesKeepTheirSkillsTied) {
    TestWorld w;
    pjednotka ape = w.person(5, 5, 1, class_apeman);
    ape->experience = {0, 10, 20, 30, 40};
    add_experience(ape, 3, 1000);
    // The gain was given for skill 3, yet skills 1 and 2 end up equal while 3 and 4 are wiped,
    // including the 30 and 40 they held before.
    EXPECT_EQ(ape->experience, (std::array<int32_t, 5>{0, 510, 510, 0, 0}));
    pjednotka noble = w.person(7, 5, 1, 6);  // class type 5 in the test world
    add_experience(noble, 2, 31000);
    EXPECT_EQ(noble->experience, (std::array<int32_t, 5>{0, 31000, 31000, 31000, 31000}));
    // All four skills hold 31000, above the 30000 for a first level, but only the level of skill 1
    // follows.
    EXPECT_EQ(noble->skills[1], 1);
    EXPECT_EQ(noble->skills[2], 0);
}

TEST(Experience, CombatGainsAreCompressed) {
    TestWorld w;
    pjednotka soldier = w.person(5, 5, 1, class_soldier);
    pjednotka enemy = w.person(6, 5, 2, class_soldier);
    pjednotka friend_ = w.person(7, 5, 1, class_soldier);
    // The 3000 is itself the damage halved above 1000: 1000 + (5000 - 1000) / 2. The part above
    // 2000 is then halved again.
    gain_combat_experience(soldier, enemy, 5000);  // 2000 + (3000 - 2000) div 2 = 2500
    EXPECT_EQ(soldier->experience[1], 12 * 2500);
    gain_combat_experience(soldier, friend_, 5000);
    EXPECT_EQ(soldier->experience[1], 12 * 2500);
    // Only the first halving applies here: 1000 + 500 / 2 = 1250, which brings the sum to 2500 +
    // 1250 = 3750.
    gain_combat_experience(soldier, enemy, 1500);  // 1250
    EXPECT_EQ(soldier->experience[1], 12 * 3750);
    // No expectation follows: the call just has to return when there is no shooter.
    gain_combat_experience(nullptr, enemy, 100);
    pjednotka v = w.vehicle(10, 10, 0, 1);
    pjednotka driver = w.driver_for(v);
    // A vehicle's gain goes to its driver, in skill 3 and with factor 6 instead of 12.
    gain_combat_experience(v, enemy, 10);
    EXPECT_EQ(driver->experience[3], 60);
    // Half the amount in whole numbers: 9 / 2 = 4, so 60 becomes 64.
    gain_driving_experience(v, 9);
    EXPECT_EQ(driver->experience[3], 64);
    gain_healing_experience(driver, 2, true);
    EXPECT_EQ(driver->experience[4], 1060);
    gain_repair_experience(driver, 9);
    EXPECT_EQ(driver->experience[3], 70);
}

TEST(Experience, AnnouncesTheLowestRisenSkill) {
    TestWorld w;
    reactions.clear();
    person_reaction_hook = record_reaction;
    pjednotka p = w.person(5, 5, 1, class_soldier);
    // The factor 4 makes the quarter share exactly 30001, so the three other skills also just pass
    // their first threshold and all four rise in one call.
    add_experience_all(p, 3, 4 * 30001);
    // Unhooked before the checks, because a failing ASSERT leaves the test at once and would keep
    // the recorder installed.
    person_reaction_hook = nullptr;
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions[0], (std::pair<int32_t, int32_t>{5, 20}));
    EXPECT_EQ(p->skills, (std::array<uint8_t, 5>{0, 1, 1, 2, 1}));
}

TEST(Experience, MissionExperienceFavoursTheStrongestSkill) {
    TestWorld w;
    init_random_streams(3);
    pjednotka p = w.person(5, 5, 1, class_soldier);
    p->skills[2] = 9;
    EXPECT_EQ(choose_favoured_skill(p), 2);
    // The mission number is clamped to 1..20: 0 counts as 1 and 99 as 20.
    for (const int32_t n : {0, 1, 20, 99}) {
        p->experience = {};
        grant_mission_experience(p, n);
        const int32_t m = n < 1 ? 1 : n > 20 ? 20 : n;
        const int32_t base = mission_exp_base[static_cast<size_t>(m)] * 30;
        const int32_t limit = def_game.mission_exp_limits[static_cast<size_t>(m)];
        // The favoured skill gets the whole base and 60% of the limit, each other skill a quarter
        // of the base and 20%.
        EXPECT_EQ(p->experience[2], base + static_cast<int32_t>(std::nearbyint(limit * 0.6 * 30))) << n;
        EXPECT_EQ(p->experience[1], base / 4 + static_cast<int32_t>(std::nearbyint(limit * 0.2 * 30))) << n;
    }
}

TEST(Experience, Conversions) {
    TestWorld w;
    init_random_streams(5);
    const auto& t = experience_thresholds[0];
    pjednotka p = w.person(5, 5, 1, class_soldier);
    p->base_skills = {0, 0, 3, 0, 10};
    p->skills = {0, 2, 1, 10, 4};
    experience_from_levels(p);
    // The amount is drawn at random within the level, from its threshold to at most 90% of the way
    // to the next, so the test checks bounds.
    EXPECT_GE(p->experience[1], t[2]);
    EXPECT_LT(p->experience[1], t[2] + std::nearbyint((t[3] - t[2]) * 0.9));
    EXPECT_EQ(p->skills[2], 3);  // raised to the basic level
    EXPECT_GE(p->experience[2], t[0]);
    EXPECT_EQ(p->experience[3], t[10]);
    EXPECT_EQ(p->skills[4], 10);
    // Thresholds are indexed by the level above the basic one: a skill at its basic level 10
    // starts at t[0], while skill 3, ten levels above 0, gets t[10].
    EXPECT_EQ(p->experience[4], t[0]);
    levels_from_experience(p);
    EXPECT_EQ(p->skills, (std::array<uint8_t, 5>{0, 2, 3, 10, 10}));
    p->experience[1] = t[3];  // reaching a threshold counts here
    levels_from_experience(p);
    EXPECT_EQ(p->skills[1], 3);
    settle_experience(p);
    EXPECT_EQ(p->experience[1], 0);
    EXPECT_EQ(p->experience[2], t[8]);
    EXPECT_EQ(p->experience[4], t[1]);
    EXPECT_EQ(experience_shown(p, 2), t[8] / 10);
    EXPECT_EQ(next_threshold_shown(p, 1), 11000);
    // A value equal to a threshold belongs to the bracket that starts there, as 20000 shows; past
    // the last threshold both ends are 240000.
    EXPECT_EQ(level_bracket(0), (std::pair<int32_t, int32_t>{0, 1000}));
    EXPECT_EQ(level_bracket(20000), (std::pair<int32_t, int32_t>{20000, 35000}));
    EXPECT_EQ(level_bracket(999999), (std::pair<int32_t, int32_t>{240000, 240000}));
    const tskillpreview preview = recompute_unit_skill_levels(p, 1, 4 * 30001);
    EXPECT_EQ(preview.experience[1], 4 * 30001);
    EXPECT_EQ(preview.levels[1], 3);
    // The preview works on its own copy of the figures, so the person's experience is still 0.
    EXPECT_EQ(p->experience[1], 0);
}

}  // namespace
}  // namespace vnta
