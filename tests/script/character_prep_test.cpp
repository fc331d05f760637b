// Character preparation from random stream 14 (the draws and their order), the skill searches,
// skill copies, experience and LoadCharacter's choice of character built-in.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../support/script_cases.hpp"
#include "../support/test_world.hpp"
#include "base/random_streams.hpp"
#include "save/campaign_state.hpp"
#include "script/builtin_families.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "sim/experience.hpp"

namespace vnta {
namespace {

using test::expect_script_cases;
using test::TestWorld;

// The script under test and the replay both start stream 14 from this number, so the test can work
// out the expected results from the same draws.
constexpr int32_t seed = 12345;

// The draws stream 14 gives from `seed` for the bounds in order.
std::vector<int32_t> replay(const std::vector<int32_t>& bounds) {
    // Replaying sets the stream back, so whatever position the script left it at is lost. The draw
    // that drew() compares has to be taken before the first replay.
    set_random_stream_seed(14, seed);
    std::vector<int32_t> out;
    for (const int32_t n : bounds) out.push_back(random_stream_14(n));
    return out;
}

// The tests recompute each result from replayed draws and then check how many numbers were used.
// An extra or reordered draw would change all later random results even where this one still looks
// right.
class CharacterPrep : public ::testing::Test {
protected:
    void TearDown() override {
        // LoadCharacter's test stores sets in both slots.
        clear_campaign_state(0);
        clear_campaign_state(1);
    }
    // Runs `body` with stream 14 at `seed`; returns hc_attr, hc_basic_skills and hc_skills.
    std::array<std::string, 3> prepare(const std::string& body) {
        ScriptRunner runner;
        runner.load("var attr, basic, skills;\nstarting\nbegin\n" + body +
                    "\nattr := hc_attr; basic := hc_basic_skills; skills := hc_skills;\nend;\n");
        // The seed is set after load and right before the run, so the first draw of the body is
        // the first draw of the replay.
        set_random_stream_seed(14, seed);
        runner.run_ticks(1);
        EXPECT_TRUE(runner.errors().empty()) << runner.errors().front();
        // Taken at once, while the stream still stands where the body left it.
        next_draw_ = random_stream_14(1000);
        return {runner.text("attr"), runner.text("basic"), runner.text("skills")};
    }
    // Whether the prepared body drew exactly n numbers: the draw after it is the (n + 1)-th.
    bool drew(size_t n) {
        // The bounds of the replay need not match those of the body, because each draw moves the
        // stream on by one step whatever its bound. With n = 4 the fifth number is compared.
        std::vector<int32_t> bounds(n, 1000);
        bounds.push_back(1000);
        return replay(bounds).back() == next_draw_;
    }
    // Writes four numbers the way a script list prints, without blanks, so they can be compared
    // with the runner's text.
    static std::string list(const std::array<int32_t, 4>& v) {
        return "[" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
               std::to_string(v[3]) + "]";
    }
    // Basic skills and skills (basic + increment) from the class rules for level <= 10 and the
    // draws (r100, r70) of each skill.
    static std::array<std::string, 2> class_rule(int32_t main, int32_t level, const std::vector<int32_t>& d) {
        std::array<int32_t, 4> basic{}, total{};
        for (int32_t i = 1; i <= 4; ++i) {
            // Each skill uses two draws in a row: skill 1 takes d[0] and d[1], skill 4 takes d[6]
            // and d[7].
            const int32_t r = d[static_cast<size_t>(2 * i - 2)], r70 = d[static_cast<size_t>(2 * i - 1)];
            int32_t b = 0;
            // The main skill gets better odds. With r = 50 it starts at 2 for a negative level and
            // at 1 otherwise, while any other skill starts at 0 in both cases. A main of 0 matches
            // no skill.
            if (i == main) b = level < 0 ? (r < 10 ? 3 : r < 80 ? 2 : 1) : (r < 10 ? 2 : r < 80 ? 1 : 0);
            else b = level < 0 ? (r < 10 ? 1 : 0) : (r < 10 ? 2 : r < 40 ? 1 : 0);
            // The sign of the level matters only for the basic skills; here its size counts. A
            // main skill with r70 = 30 at level -4 gets (30 + 70) * 4 / 100 = 4.
            const int32_t inc = round_ratio(int64_t(i == main ? r70 + 70 : r70) * std::abs(level), 100);
            basic[static_cast<size_t>(i - 1)] = b;
            // The total is the larger of the basic skill and the computed one: basic 2 with 4
            // computed gives 4, and basic 2 with 1 computed stays at 2.
            total[static_cast<size_t>(i - 1)] = b + std::max(inc - b, 0);
        }
        return {list(basic), list(total)};
    }

    TestWorld world;
    // -1 cannot be a draw, so drew() fails if no draw was stored first.
    int32_t next_draw_ = -1;
};

TEST(RoundRatio, HalvesGoToEven) {
    struct Case {
        int64_t num, den;
        int32_t expected;
    };
    // 2.5 goes to 2 and 3.5 to 4, with the same rule below zero: -2.5 goes to -2. Ordinary
    // rounding away from zero would give 3 and -3.
    for (const Case c : {Case{250, 100, 2}, Case{350, 100, 4}, Case{251, 100, 3}, Case{149, 100, 1}, Case{50, 100, 0},
                         Case{-250, 100, -2}, Case{-251, 100, -3}, Case{0, 100, 0}})
        EXPECT_EQ(round_ratio(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

TEST_F(CharacterPrep, HighLevelDrawsOnlyTheBasicSkills) {
    // Above level 10 the basic skills set beforehand are overwritten with 0 and every skill gets
    // the level itself. Only one number per skill is drawn, four in all instead of eight.
    const auto r = prepare("hc_basic_skills := [3, 3, 3, 3]; PrepareClassSkills(1, 15);");
    EXPECT_EQ(r[1], "[0,0,0,0]");
    EXPECT_EQ(r[2], "[15,15,15,15]");
    EXPECT_TRUE(drew(4));
}

TEST_F(CharacterPrep, ClassSkillsFollowTheDraws) {
    struct Case {
        std::string call;
        int32_t main;
        int32_t level;
    };
    // The cases cover a negative level, a class number that favours no skill, the top level that
    // still follows the draws, and level 0, where the skills equal the basic ones. All four use
    // eight draws.
    for (const Case& c : {Case{"PrepareSoldierSkills(-4)", 1, -4}, Case{"PrepareClassSkills(30, 5)", 0, 5},
                          Case{"PrepareScientistSkills(10)", 4, 10}, Case{"PrepareClassSkills(2, 0)", 2, 0}}) {
        const auto r = prepare(c.call + ";");
        const auto d = replay({100, 70, 100, 70, 100, 70, 100, 70});
        const auto expected = class_rule(c.main, c.level, d);
        EXPECT_EQ(r[1], expected[0]) << c.call;
        EXPECT_EQ(r[2], expected[1]) << c.call;
        EXPECT_TRUE(drew(8)) << c.call;
    }
    // The soldier's combat skill is born at 1 to 3 at a negative level.
    const auto r = prepare("PrepareSoldierSkills(-4);");
    // The text starts with a bracket, so character 1 is the digit of the first skill.
    const char first = r[1][1];
    EXPECT_TRUE(first >= '1' && first <= '3') << r[1];
}

TEST_F(CharacterPrep, CustomSkillsDrawForEverySkill) {
    const auto r = prepare("PrepareCustomSkills([5]);");
    // The list has one level, and the three skills it leaves out count as level 0. Those draw one
    // number each, a skill with a level draws two, which makes five.
    const auto d = replay({100, 70, 70, 70, 70});
    const int32_t basic = d[0] < 30 ? 1 : 0;
    const int32_t inc = std::max(round_ratio(int64_t(d[1] + 70) * 5, 100) - basic, 0);
    EXPECT_EQ(r[1], "[" + std::to_string(basic) + ",0,0,0]");
    EXPECT_EQ(r[2], "[" + std::to_string(basic + inc) + ",0,0,0]");
    EXPECT_TRUE(drew(5));

    // The fifth item, 99, is ignored. The draws are 2 + 1 + 2 + 2 = 7, the single one being for
    // level 0.
    const auto n = prepare("PrepareCustomSkills([-3, 0, 2, 1, 99]);");
    const auto e = replay({100, 70, 70, 100, 70, 100, 70});
    const std::array<int32_t, 4> levels = {-3, 0, 2, 1};
    std::array<int32_t, 4> b{}, t{};
    size_t k = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Level 0 skips both branches and uses no draw for its basic skill, so k moves on by one
        // for that skill and by two for the others.
        if (levels[i] < 0) b[i] = e[k++] < 70 ? 2 : 1;
        else if (levels[i] > 0) b[i] = e[k++] < 30 ? 1 : 0;
        // At level 0 the product is 0, but the draw is still taken to keep the later skills in
        // step.
        t[i] = b[i] + std::max(round_ratio(int64_t(e[k++] + 70) * std::abs(levels[i]), 100) - b[i], 0);
    }
    EXPECT_EQ(n[1], list(b));
    EXPECT_EQ(n[2], list(t));
    EXPECT_TRUE(drew(7));
}

// Skills beyond the basic ones are kept as the difference, computed wide: the extreme numbers
// neither overflow on the way in nor on the way back.
TEST_F(CharacterPrep, ExtremeSkillsStayInTheNumbers) {
    ScriptRunner runner;
    // A skill far below its basic value is kept as a difference of 0 and reads back as 10. In the
    // second line skill 2 is stored as 2147483647 above 0; raising its basic skill to 10 then has
    // to stop at the largest number. The subtraction in the script reaches the smallest number
    // without writing it as one literal.
    runner.load("var low, high;\nstarting\nbegin\n"
                "hc_basic_skills := [10, 0, 0, 0]; hc_skills := [0 - 2147483647 - 1, 0, 0, 0]; low := hc_skills;\n"
                "hc_skills := [2147483647, 2147483647, 0, 0]; hc_basic_skills := [10, 10, 0, 0]; high := hc_skills;\nend;\n");
    runner.run_ticks(1);
    EXPECT_TRUE(runner.errors().empty());
    EXPECT_EQ(runner.text("low"), "[10,0,0,0]");
    EXPECT_EQ(runner.text("high"), "[2147483647,2147483647,0,0]");
}

TEST_F(CharacterPrep, HumanDrawsSexClassAttributesThenSkills) {
    ScriptRunner runner;
    // A sex and a class of 0 leave both to the draws.
    runner.load("var sex, cls, attr, basic, skills;\nstarting\nbegin\n"
                "PrepareHuman(0, 0, 3);\nsex := hc_sex; cls := hc_class; attr := hc_attr; basic := hc_basic_skills; "
                "skills := hc_skills;\nend;\n");
    set_random_stream_seed(14, seed);
    runner.run_ticks(1);
    // This test has its own runner instead of prepare(), so it must store the next draw itself for
    // drew().
    next_draw_ = random_stream_14(1000);
    // In order: one draw for the sex, one for the class, three for each attribute and two for each
    // skill, 16 in all.
    const auto d = replay({100, 4, 2, 2, 2, 2, 2, 2, 100, 70, 100, 70, 100, 70, 100, 70});
    // Of the hundred possible draws, 30 give sex 2 and the other 70 give sex 1.
    const int32_t sex = d[0] >= 30 ? 1 : 2;
    const int32_t cls = d[1] + 1;
    EXPECT_EQ(runner.integer("sex"), sex);
    EXPECT_EQ(runner.integer("cls"), cls);
    // The sex is the favoured attribute: + + for it, + - for the other.
    const int32_t a1 = sex == 1 ? 10 - d[2] + d[3] + d[4] : 10 - d[2] + d[3] - d[4];
    const int32_t a2 = sex == 2 ? 10 - d[5] + d[6] + d[7] : 10 - d[5] + d[6] - d[7];
    EXPECT_EQ(runner.text("attr"), "[" + std::to_string(a1) + "," + std::to_string(a2) + "]");
    // The skills start at the ninth draw and follow the same rule as PrepareClassSkills, with the
    // drawn class as the main skill.
    const auto expected = class_rule(cls, 3, std::vector<int32_t>(d.begin() + 8, d.end()));
    EXPECT_EQ(runner.text("basic"), expected[0]);
    EXPECT_EQ(runner.text("skills"), expected[1]);
    EXPECT_TRUE(drew(16));
}

TEST_F(CharacterPrep, AttributesWithoutFavour) {
    const auto r = prepare("PrepareAttr(0);");
    // Without a favoured attribute there are only two draws for each, with bound 3 instead of 2:
    // the first is taken from 10, the second added.
    const auto d = replay({3, 3, 3, 3});
    EXPECT_EQ(r[0], "[" + std::to_string(10 - d[0] + d[1]) + "," + std::to_string(10 - d[2] + d[3]) + "]");
    EXPECT_TRUE(drew(4));
}

TEST_F(CharacterPrep, SkillSearchesAndCopies) {
    // Units are numbered from 1 in the order they are made, which the numbers in the script cases
    // rely on.
    auto person = [&](int32_t x, std::array<uint8_t, 4> s, bool place = true) {
        pjednotka u = world.person(x, 10, 1, class_soldier, 1, place);
        for (size_t i = 0; i < 4; ++i) u->skills[i + 1] = s[i];
        return u;
    };
    person(2, {5, 1, 1, 1});          // 1
    person(4, {5, 2, 2, 2});          // 2: same combat, higher sum
    person(6, {5, 2, 2, 2});          // 3: a full tie with 2
    person(8, {9, 0, 0, 0}, false);   // 4: off the map
    person(10, {1, 3, 3, 3});         // 5
    world.vehicle(20, 20, 0, 1);      // 6
    // Units 1 to 3 tie at 5 in skill 1, so the sum of skills decides, 11 against 8, and a full tie
    // goes to the unit listed first. FindMaxSkill passes over unit 4, which is off the map, while
    // FindMaxSkill2 takes it. Vehicles, unknown units and skill numbers outside 1 to 4 give 0.
    // CopySkills changes unit 1, so it has to come after the searches.
    expect_script_cases({
        {"[FindMaxSkill([1, 2, 3], 1), FindMaxSkill([3, 2], 1), FindMaxSkill([1, 4], 1), FindMaxSkill2([1, 4], 1)]",
         "[2,3,1,4]"},
        {"[FindMaxSkill([], 1), FindMaxSkill([6, 2001], 1), FindMaxSkill([1, 2], 0), FindMaxSkill2([1], 5)]",
         "[0,0,0,0]"},
        {"[FindMinSkill([2, 1, 3], 2), FindMinSkill([2, 3], 1), FindMinSkill([4, 6], 1), FindMinSkill([1], -1)]",
         "[1,2,0,0]"},
        {"[CopySkills(5, 1), CopySkills(1, 6), CopySkills(2001, 1)]", "[1,0,0]"},
        {"[AddExperience(2, 5, 10), AddExperience(6, 1, 10), AddExperience(2, 3, 100)]", "[0,0,1]"},
        {"[SetPerfectExperience(3), SetPerfectExperience(6)]", "[1,0]"},
    });
    // Unit 5 is the source and unit 1 the target, and the experience goes along with the skills.
    const pjednotka copy = unit_by_id(1);
    EXPECT_EQ(std::vector<int>(copy->skills.begin() + 1, copy->skills.end()), (std::vector<int>{1, 3, 3, 3}));
    EXPECT_EQ(copy->experience, unit_by_id(5)->experience);
    EXPECT_GT(unit_by_id(2)->experience[3], 0);
    const pjednotka perfect = unit_by_id(3);
    for (size_t s = 1; s <= 4; ++s) {
        EXPECT_EQ(perfect->skills[s], skill_level_max);
        // The stored experience has to be exactly the threshold of the top level, so that level
        // and experience agree.
        EXPECT_EQ(perfect->experience[s], experience_thresholds[0][skill_level_max]);
    }
}

TEST_F(CharacterPrep, LoadCharacterChoosesByWhatIsStored) {
    std::vector<int32_t> ids;
    for (const char* name : {"Solo", "Duo1", "Duo2", "Fresh"}) {
        pjednotka u = world.person(5, 5, 1, class_soldier, 1, false);
        u->name = name;
        ids.push_back(u->id);
    }
    // The three sets cover the choices: one person in slot 0, several in slot 0, and one found
    // only in slot 1.
    save_campaign_characters("solo", {ids[0]}, 0);
    save_campaign_characters("duo", {ids[1], ids[2]}, 0);
    save_campaign_characters("fresh", {ids[3]}, 1);
    ScriptRunner runner;
    // The second argument is the class and the third the position. A set from slot 1 ignores both.
    // A single person ignores the position, so 5 does no harm. For several people position 0 makes
    // all of them and returns a list, any other position makes that one. Class 0 keeps the stored
    // class.
    runner.load("var fresh, solo, solo_class, duo_all, duo_second, duo_class;\nstarting\nbegin\n"
                "fresh := LoadCharacter('fresh', 3, 2); solo := LoadCharacter('solo', 0, 5);\n"
                "solo_class := LoadCharacter('solo', 3, 0); duo_all := LoadCharacter('duo', 2, 0);\n"
                "duo_second := LoadCharacter('duo', 0, 2); duo_class := LoadCharacter('duo', 4, 1);\nend;\n");
    runner.run_ticks(1);
    ASSERT_TRUE(runner.errors().empty()) << runner.errors().front();
    auto unit = [&](const char* v) { return unit_by_id(runner.integer(v)); };
    // duo_all is left out here because it holds a list, not a unit number.
    ASSERT_TRUE(unit("fresh") && unit("solo") && unit("solo_class") && unit("duo_second") && unit("duo_class"));
    EXPECT_EQ(unit("fresh")->name, "Fresh");
    // The class 3 passed for this name had no effect.
    EXPECT_EQ(unit("fresh")->class_, class_soldier);
    EXPECT_EQ(unit("solo")->name, "Solo");
    EXPECT_EQ(unit("solo_class")->class_, 3);
    EXPECT_EQ(unit("duo_second")->name, "Duo2");
    EXPECT_EQ(unit("duo_class")->name, "Duo1");
    EXPECT_EQ(unit("duo_class")->class_, 4);
    const tzuvevalue& all = runner.variable("duo_all");
    ASSERT_EQ(all.type, zuve_list);
    // For a list, word holds the number of items. It is checked before the first item is read.
    ASSERT_EQ(all.word, 2);
    EXPECT_EQ(unit_by_id(get_var_int(all.payload.first->value))->name, "Duo1");
}

}  // namespace
}  // namespace vnta
