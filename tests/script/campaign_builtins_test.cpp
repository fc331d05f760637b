// The campaign built-ins run from scripts: variables and character sets of the campaign state,
// characters re-created as units, the campaign file beside the mission folders, the squad
// selection and the experience handed out after a mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/script_cases.hpp"
#include "../support/temp_dir.hpp"
#include "../support/test_world.hpp"
#include "save/campaign_state.hpp"
#include "script/campaign_screens.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "sim/experience.hpp"
#include "world/mission_state.hpp"
#include "world/def_people.hpp"

namespace vnta {
namespace {

using test::expect_script_cases;
using test::TestWorld;

// Campaign state, hooks and mission settings are globals that outlive a test, so they are cleared
// around each one. The fixture object itself, with its world and its count of placed people, is
// new for every test.
class CampaignBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        saved_skills_max_ = def_skills_max;
        def_skills_max = def_skills_last;  // people are made with all four skills
        // Both slots are emptied: slot 0 holds the running campaign's sets and variables, slot 1
        // the characters that PrepareNewCharacter and NewCharacter read.
        clear_campaign_state(0);
        clear_campaign_state(1);
    }
    void TearDown() override {
        def_skills_max = saved_skills_max_;
        clear_campaign_state(0);
        clear_campaign_state(1);
        // The hooks hold lambdas that refer to local variables of the finished test, so they must
        // be dropped before another test can open a screen.
        team_selection_hook = nullptr;
        skills_screen_hook = nullptr;
        mission_number = 0;
        mission_campaign = 0;
        mission_path.clear();
        // Scripts in the reward tests assign this variable, and the next test would otherwise be
        // rewarded for the same medals.
        set_var_empty_list(gained_medals.v);
    }

    // Wraps the body in a starting block and runs it for one tick. The caller owns the runner
    // because variables and errors are read from it afterwards.
    static void run(ScriptRunner& runner, const std::string& vars, const std::string& body) {
        runner.load("var " + vars + ";\nstarting\nbegin\n" + body + "\nend;\n");
        runner.run_ticks(1);
    }

    // A person with a name and skills, off the map unless placed.
    pjednotka named_person(const std::string& name, std::array<uint8_t, 4> skills, bool place = false) {
        // Only a placed person uses up a column, so the next placed one stands one step further
        // on; people off the map can share the same coordinates.
        pjednotka u = world.person(5 + placed_count_, 5, 1, class_soldier, 1, place);
        if (place) ++placed_count_;
        u->name = name;
        // Skills are numbered from 1 in the unit and from 0 in the argument, so {3, 1, 0, 2} fills
        // skills 1 to 4.
        for (size_t s = 0; s < 4; ++s) u->skills[s + 1] = skills[s];
        experience_from_levels(u);  // the levels the stored experience gives back
        return u;
    }

    TestWorld world;
    int32_t placed_count_ = 0;
    // Holds the global skill limit between SetUp and TearDown.
    int32_t saved_skills_max_ = 0;
};

// Names ignore case: x and X are one variable. SaveVariable gives 0 for a new name and 1 when it
// replaces a value, DeleteVariable gives 1 only if there was something to delete, and LoadVariable
// falls back to its second argument.
TEST_F(CampaignBuiltins, VariablesAndMissingSets) {
    // The cases build on each other in this order: the value saved in the fifth is loaded in the
    // sixth and deleted in the seventh.
    expect_script_cases({
        {"CreateCharacter('nobody')", "0"},
        {"CheckCharacterSet('nobody')", "0"},
        {"[TestCharacters('nobody'), PrepareCharacter('nobody'), CreateCharacterSet('nobody')]", "[0,0,[]]"},
        {"LoadVariable('x', 7)", "7"},
        {"[TestVariable('x'), SaveVariable([1, 'two'], 'X'), SaveVariable(3, 'x'), TestVariable('X')]", "[0,0,1,1]"},
        {"LoadVariable('X', 7)", "3"},
        {"[DeleteVariable('x'), DeleteVariable('x'), LoadVariable('x', 'gone')]", "[1,0,gone]"},
    });
}

// A value nested deeper than the state file holds is refused with a runtime error, the thread goes
// on, and the state can still be written at the mission's end.
TEST_F(CampaignBuiltins, DeeplyNestedVariableIsRefused) {
    ScriptRunner runner;
    // Each pass of a loop wraps the value in one more list, so deep has 257 levels and shallow
    // 256, one on either side of the limit.
    run(runner, "deep, shallow, i, stored, kept, after",
        "deep := 0; for i := 1 to 257 do deep := [deep];\n"
        "shallow := 0; for i := 1 to 256 do shallow := [shallow];\n"
        "stored := SaveVariable(deep, 'deep');\n"
        "kept := SaveVariable(shallow, 'shallow');\n"
        "after := TestVariable('deep');");
    ASSERT_EQ(runner.errors().size(), 1u);
    EXPECT_NE(runner.errors()[0].find("SaveVariable: lists nested deeper than 256 levels"), std::string::npos) << runner.errors()[0];
    // A first save gives 0 as well, so this alone proves nothing; the error and the TestVariable
    // result show that the value was refused.
    EXPECT_EQ(runner.integer("stored"), 0);
    EXPECT_EQ(runner.integer("after"), 0);
    // Exactly 256 levels are still accepted, and the save after the refused one is carried out.
    EXPECT_TRUE(campaign_variable_exists("shallow", 0));
    // The state now holds a value at the limit, so the writer has to cope with the full depth that
    // SaveVariable lets in.
    EXPECT_NO_THROW(campaign_state_text(0));
}

TEST_F(CampaignBuiltins, SavedSetComesBackAsUnplacedUnits) {
    const pjednotka a = named_person("Ann", {3, 1, 0, 2});
    const pjednotka b = named_person("Bob", {0, 4, 0, 0});
    const pjednotka c = named_person("Cid", {1, 1, 1, 1});
    const pjednotka car = world.vehicle(20, 20, 0, 1);
    const pjednotka dead = named_person("Dan", {0, 0, 0, 0});
    // A person with no hit points counts as dead, though the unit is still there to be listed by
    // its number.
    dead->hp = 0;
    ScriptRunner runner;
    const std::string ids = std::to_string(a->id) + ", " + std::to_string(car->id) + ", " + std::to_string(dead->id) +
                            ", " + std::to_string(b->id) + ", " + std::to_string(c->id);
    // The second save uses another spelling of the same name and replaces the first set. In the
    // script uc_side has to be assigned after InitUc, which sets the side back to 1.
    run(runner, "first, again, count, set, one, other, classed, beyond",
        "first := SaveCharacters([" + std::to_string(a->id) + ", " + std::to_string(car->id) + "], 'squad');\n"
        "again := SaveCharacters([" + ids + "], 'Squad');\n"
        "count := CheckCharacterSet('SQUAD');\n"
        "InitUc; uc_side := 3; set := CreateCharacterSet('squad');\n"
        "one := CreateOneCharacterFromSet('squad', 2);\n"
        "other := CreateCharacter('squad');\n"
        "classed := CreateOneCharacterFromSetWithClass('squad', 3, 4);\n"
        "beyond := CreateOneCharacterFromSet('squad', 4);");
    ASSERT_TRUE(runner.errors().empty()) << runner.errors().front();
    EXPECT_EQ(runner.integer("first"), 0);
    // 1 tells that a set of this name existed already.
    EXPECT_EQ(runner.integer("again"), 1);  // the vehicle and the dead person are left out
    EXPECT_EQ(runner.integer("count"), 3);
    // The set has three people, so position 4 gives 0 and no error.
    EXPECT_EQ(runner.integer("beyond"), 0);

    const tzuvevalue& set = runner.variable("set");
    std::vector<pjednotka> made;
    // payload.first is read only if the value is a list. Any other type leaves the vector empty
    // and the size check stops the test.
    for (const tzuvelistitem* e = set.type == zuve_list ? set.payload.first : nullptr; e; e = e->next)
        made.push_back(unit_by_id(get_var_int(e->value)));
    ASSERT_EQ(made.size(), 3u);
    // The new units come in the order in which the people were saved, with the gaps left by the
    // car and the dead person closed.
    const std::vector<std::pair<pjednotka, pjednotka>> pairs = {{made[0], a}, {made[1], b}, {made[2], c}};
    for (const auto& [copy, original] : pairs) {
        ASSERT_NE(copy, nullptr);
        // The originals still exist in the world, so each copy has to be a separate unit.
        EXPECT_NE(copy, original);
        EXPECT_FALSE(copy->placed);
        // The side comes from uc_side, not from the saved person.
        EXPECT_EQ(copy->side, 3);
        EXPECT_EQ(copy->name, original->name);
        for (size_t s = 1; s <= 4; ++s) EXPECT_EQ(copy->skills[s], original->skills[s]) << original->name << s;
    }
    // Positions count from 1, so 2 is Bob. CreateCharacter on a set of several takes the first,
    // Ann.
    EXPECT_EQ(unit_by_id(runner.integer("one"))->name, "Bob");
    EXPECT_EQ(unit_by_id(runner.integer("other"))->name, "Ann");
    EXPECT_EQ(unit_by_id(runner.integer("classed"))->name, "Cid");
    // The class argument replaces the class Cid was saved with.
    EXPECT_EQ(unit_by_id(runner.integer("classed"))->class_, 4);
}

TEST_F(CampaignBuiltins, StartCharactersComeFromTheSecondSlot) {
    const pjednotka a = named_person("Eve", {2, 2, 2, 2});
    // The last argument is the slot. CreateCharacter looks in slot 0 and finds nobody there, which
    // the final check relies on.
    save_campaign_characters("eve", {a->id}, 1);
    ScriptRunner runner;
    run(runner, "prepared, fresh, made, in_slot0",
        "prepared := PrepareNewCharacter('Eve');\n"
        "fresh := hc_name;\n"
        "made := NewCharacter('eve');\n"
        "in_slot0 := CreateCharacter('eve');");
    EXPECT_EQ(runner.integer("prepared"), 1);
    // PrepareNewCharacter fills the hc_ variables without making a unit; NewCharacter makes it.
    EXPECT_EQ(runner.text("fresh"), "Eve");
    ASSERT_NE(unit_by_id(runner.integer("made")), nullptr);
    EXPECT_EQ(unit_by_id(runner.integer("made"))->name, "Eve");
    EXPECT_EQ(runner.integer("in_slot0"), 0);
}

TEST_F(CampaignBuiltins, SelectionPanelsAndResult) {
    std::vector<pjednotka> p;
    for (int i = 0; i < 6; ++i) p.push_back(named_person("P" + std::to_string(i), {1, 1, 1, 1}));
    // Starting at 2 leaves room to see a countdown to 1.
    for (pjednotka u : p) u->last_mission = 2;
    const pjednotka car = world.vehicle(20, 20, 0, 1);
    tteamselection seen;
    // The hook runs in the middle of the CharacterSelection call and may edit the panels; the
    // built-in works out its result from them when the hook returns.
    team_selection_hook = [&](tteamselection& screen) {
        // The copy is taken before the change below, so the later checks see the panels as the
        // script's list filled them.
        seen = screen;
        // The player takes the first one left at home along.
        screen.panels[tteamselection::hired_changeable].push_back(screen.panels[tteamselection::not_hired_changeable][0]);
        screen.panels[tteamselection::not_hired_changeable].erase(screen.panels[tteamselection::not_hired_changeable].begin());
    };
    auto id = [&](int i) { return std::to_string(p[static_cast<size_t>(i)]->id); };
    ScriptRunner runner;
    // Markers such as sel_not_hired apply to all units after them until another marker changes the
    // state, which begins as hired. Thus 2 and 3 are not hired but changeable, 4 is not hired and
    // fixed, and 5 is hired and fixed. The numbers -7, 2001 and 0 and the car are passed over.
    run(runner, "chosen",
        "chosen := CharacterSelection('Squad', 2, 3, [sel_changeable, " + id(0) + ", " + id(1) + ", -7, " +
            std::to_string(car->id) + ", sel_not_hired, " + id(2) + ", " + id(3) + ", sel_not_changeable, " + id(4) +
            ", sel_hired, sel_change_class, " + id(5) + ", 2001, 0], [1, [2, 1, 2], [3, 1], 22, [0, 5, 5], 'x']);");
    ASSERT_TRUE(runner.errors().empty()) << runner.errors().front();
    auto units = [](const std::vector<tteamselection::tmember>& panel) {
        std::vector<int32_t> v;
        for (const auto& m : panel) v.push_back(m.unit);
        return v;
    };
    EXPECT_EQ(seen.title, "Squad");
    EXPECT_EQ(std::pair(seen.minimum, seen.maximum), std::pair(2, 3));
    EXPECT_EQ(units(seen.panels[tteamselection::hired_changeable]), (std::vector<int32_t>{p[0]->id, p[1]->id}));
    EXPECT_EQ(units(seen.panels[tteamselection::not_hired_changeable]), (std::vector<int32_t>{p[2]->id, p[3]->id}));
    EXPECT_EQ(units(seen.panels[tteamselection::not_hired_fixed]), (std::vector<int32_t>{p[4]->id}));
    EXPECT_EQ(units(seen.panels[tteamselection::hired_fixed]), (std::vector<int32_t>{p[5]->id}));
    // sel_change_class stands just before unit 5, so it marks that one and none of the earlier
    // units.
    EXPECT_TRUE(seen.panels[tteamselection::hired_fixed][0].change_class);
    EXPECT_FALSE(seen.panels[tteamselection::hired_changeable][0].change_class);
    // Classes: 1 marked alone, 2 with both limits, 3 with its minimum; 22, 0 and a text ignored.
    EXPECT_TRUE(seen.class_marked[1] && seen.class_marked[2] && seen.class_marked[3]);
    EXPECT_FALSE(seen.class_marked[4]);
    EXPECT_EQ(std::pair(seen.class_minimum[2], seen.class_maximum[2]), std::pair(1, 2));
    // A class without a stated maximum gets 1000, and one without a stated minimum gets 0.
    EXPECT_EQ(std::pair(seen.class_minimum[3], seen.class_maximum[3]), std::pair(1, 1000));
    EXPECT_EQ(std::pair(seen.class_minimum[1], seen.class_maximum[1]), std::pair(0, 1000));

    // The result lists the hired changeable panel after the player's change. Unit 5 is hired but
    // fixed and is not returned.
    EXPECT_EQ(runner.text("chosen"), "[" + id(0) + "," + id(1) + "," + id(2) + "]");
    // Those left at home miss a mission; the chosen and the hired keep theirs.
    const std::vector<int> last = {p[0]->last_mission, p[1]->last_mission, p[2]->last_mission,
                                   p[3]->last_mission, p[4]->last_mission, p[5]->last_mission};
    // Units 3 and 4 stay at home and go from 2 to 1. Unit 2 was moved to the hired panel in time
    // and keeps its 2.
    EXPECT_EQ(last, (std::vector<int>{2, 2, 2, 1, 1, 2}));
}

TEST_F(CampaignBuiltins, SelectionWithoutScreenKeepsThePanels) {
    const pjednotka a = named_person("A", {1, 1, 1, 1});
    // Someone left at home has this counted down, so 0 tests the lower end.
    a->last_mission = 0;
    ScriptRunner runner;
    // No hook is set, so the call returns at once with the panels as the list filled them; the
    // only person is not hired.
    run(runner, "chosen", "chosen := CharacterSelection('t', 0, 5, [sel_not_hired, sel_changeable, " + std::to_string(a->id) + "], []);");
    EXPECT_EQ(runner.text("chosen"), "[]");
    EXPECT_EQ(a->last_mission, 0);  // never below 0
}

TEST_F(CampaignBuiltins, RewardFollowsMissionAndMedals) {
    mission_campaign = 1;
    const pjednotka a = named_person("A", {0, 0, 0, 0});
    const pjednotka b = named_person("B", {0, 0, 0, 0});
    const pjednotka car = world.vehicle(20, 20, 0, 1);
    struct Case {
        int32_t mission;
        int32_t medals;
        int32_t expected;  // experience a person gets
    };
    // For mission 3 the points are 600 plus 500 * medals / 3, and 30 times that is stored: two
    // medals give (600 + 333) * 30 = 27990. More than three medals count as three, so nine give
    // 1100 * 30 = 33000. The division drops the fraction before the multiplication.
    for (const Case c : {Case{3, 2, 27990}, Case{3, 0, 18000}, Case{3, 9, 33000}, Case{25, 1, (3400 / 3 + 4700) * 30},
                         Case{0, 3, 0}}) {
        mission_number = static_cast<uint8_t>(c.mission);
        std::string medals = "[";
        for (int i = 0; i < c.medals; ++i) medals += (i ? ", " : "") + std::to_string(i + 1);
        medals += "]";
        // The same two people serve every case, so the experience of the case before must not add
        // up.
        for (pjednotka u : {a, b}) u->experience.fill(0);
        tskillsscreen shown;
        bool active_inside = false;
        bool opened = false;
        // The hook refers to variables of this pass of the loop and is therefore set anew in each
        // pass.
        skills_screen_hook = [&](tskillsscreen& screen) {
            opened = true;
            // The flag has to be set while the screen is open and cleared again when RewardPeople
            // returns, so it is sampled here and checked after the run.
            active_inside = skills_screen_active;
            shown = screen;
            // Only the first person gets a chosen skill; the second keeps none, to cover both ways
            // of sharing out the experience.
            screen.people[0].chosen_skill = 2;
        };
        ScriptRunner runner;
        run(runner, "dummy",
            "gained_medals := " + medals + ";\nRewardPeople([" + std::to_string(a->id) + ", " + std::to_string(car->id) +
                ", 2001, " + std::to_string(b->id) + "]);");
        ASSERT_TRUE(runner.errors().empty()) << runner.errors().front();
        EXPECT_FALSE(skills_screen_active);
        // Mission 0 earns nothing and opens no screen, so there is nothing in shown to compare.
        if (c.mission == 0) {
            EXPECT_FALSE(opened);
            continue;
        }
        EXPECT_TRUE(active_inside);
        EXPECT_EQ(shown.experience, c.expected) << c.mission << " " << c.medals;
        // The car and the number 2001 in the list are left out.
        ASSERT_EQ(shown.people.size(), 2u);
        EXPECT_EQ(a->experience[2], c.expected);
        // Skills that were not chosen get a quarter, rounded down: 27990 / 4 = 6997.
        EXPECT_EQ(a->experience[1], c.expected / 4);
        EXPECT_EQ(b->experience[2], c.expected / 4);  // no skill chosen: a quarter to every skill
    }
}

TEST_F(CampaignBuiltins, RewardScreenText) {
    mission_number = 3;
    const pjednotka a = named_person("A", {0, 0, 0, 0});
    std::string text;
    skills_screen_hook = [&](tskillsscreen& screen) { text = screen.text; };
    ScriptRunner runner;
    run(runner, "dummy", "gained_medals := [1, 2];\nRewardPeople([" + std::to_string(a->id) + "]);");
    // The text names the points before they are multiplied by 30: 933 here, against the 27990
    // stored for the same mission and medals.
    EXPECT_EQ(text,
              "You gained 933 experience points for each of your characters. \r\r"
              "Select a character and then select skill you want to add experience to. Even if the skill does not "
              "increase (no yellow bar appears), experience isn't lost; it makes next level-up closer. \r"
              "When you go through all your characters, click OK.");
}

TEST_F(CampaignBuiltins, CampaignFileOnlyUnderAPlainName) {
    test::TempDir dir(true);
    // The campaign file belongs in the folder that holds the mission folders, so the last part,
    // 01, is dropped from its path.
    mission_path = "__Am\\01";
    std::filesystem::create_directories(dir.path() / "Missions" / "__Am" / "01");
    save_campaign_variable("v", tzuvevalue{}, 0);
    // The refused names are the empty one, the parent folder, and those with either kind of slash
    // or a drive letter, each of which could lead out of the campaign's folder.
    for (const char* bad : {"", "..", "../../escape", "sub\\x", "/abs", "c:x"}) {
        ScriptRunner runner;
        run(runner, "dummy", std::string("SaveCampaignFile('") + bad + "');");
        EXPECT_EQ(runner.errors().size(), 1u) << bad;
    }
    size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) files += e.is_regular_file();
    // The whole tree is searched, not just the expected folder, so a file written under a changed
    // name would be found as well. Folders are not counted.
    EXPECT_EQ(files, 0u);

    ScriptRunner runner;
    // OpenCampaignFile takes a name for which no file exists here and reports no error.
    run(runner, "dummy", "OpenCampaignFile('ignored'); SaveCampaignFile('carry');");
    EXPECT_TRUE(runner.errors().empty()) << runner.errors().front();
    const auto written = dir.path() / "Missions" / "__Am" / "carry.txt";
    ASSERT_TRUE(std::filesystem::exists(written));
    // The state is emptied first, so the variable found below can only come from the file.
    clear_campaign_state(0);
    ASSERT_TRUE(read_campaign_state(written, 0));
    EXPECT_TRUE(campaign_variable_exists("V", 0));
}

}  // namespace
}  // namespace vnta
