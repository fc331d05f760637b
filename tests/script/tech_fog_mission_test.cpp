// The technology, fog and mission built-ins: technology states and progress, work progress,
// the area fog bias, the fog switch, objective blocks and the objectives dialog, hints, and the
// map change with its state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../save/campaign_fixture.hpp"
#include "../support/box_area.hpp"
#include "../support/script_cases.hpp"
#include "../support/test_world.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "script/builtin_families.hpp"
#include "script/campaign_screens.hpp"
#include "script/mission_objectives.hpp"
#include "script/script_runner.hpp"
#include "world/game_globals.hpp"
#include "sim/game_session.hpp"
#include "world/mission_state.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "world/sim_globals.hpp"
#include "sim/value_previews.hpp"
#include "world/areas.hpp"
#include "world/def_techs.hpp"
#include "world/hex_mask.hpp"
#include "world/map_geometry.hpp"
#include "platform/text_encoding.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

using test::expect_script_cases;
using test::TestWorld;

// Wraps the body in a minimal program and runs it for one tick. The vars text goes straight behind
// "var", so it needs at least one name; tests that store nothing pass "dummy". The caller owns the
// runner because it reads the script's variables from it afterwards.
std::vector<std::string> run_script(const std::string& vars, const std::string& body, ScriptRunner& runner) {
    runner.load("var " + vars + ";\nstarting\nbegin\n" + body + "\nend;\n");
    runner.run_ticks(1);
    return runner.errors();
}

// The built-ins work on process-wide tables and globals, so the fixture copies the technology
// table before a test and puts it back afterwards, along with clearing areas, texts, hooks and the
// campaign position. A test that changes another global must reset it here, or later tests in the
// same process see it.
class TechFogMission : public ::testing::Test {
protected:
    void SetUp() override { saved_techs_ = def_techs; }
    void TearDown() override {
        def_techs = saved_techs_;
        delete_all_areas();
        mission_objectives.clear();
        objective_lines.clear();
        mission_texts.Clear();
        // Tests install lambdas that capture their own local variables by reference. A hook left
        // in place would be called by a later test after those variables are gone.
        objectives_dialog_hook = nullptr;
        script_hint_hook = nullptr;
        clear_fog_objects_hook = nullptr;
        hints_text.Clear();
        hints_text_loaded = false;
        mission_campaign = 0;
        mission_number = 0;
        // Option 0 goes back to 1 while the other values are zeroed: with it at 0
        // ChangeMissionObjectives opens no dialog, which would spoil any later dialog test.
        game_options[0] = 1;
        clear_dialog_log();
    }
    static void texts(TUnicodeStringList& list, const std::vector<std::u16string>& lines) {
        list.Clear();
        for (const auto& l : lines) list.Add(l);
    }

    TestWorld world;
    decltype(def_techs) saved_techs_;
};

TEST_F(TechFogMission, TechnologyStatesAndProgress) {
    // The time is what progress is scaled by, so 40 gives technology 7 a real range and 0 gives
    // technology 9 none.
    def_techs[7].time = 40;
    def_techs[9].time = 0;
    // A state outside 0..2 is refused with 0 and leaves the old state: after SetTech(7, 2, 3) the
    // technology still reads 2. Technologies 0 and 73 and sides 9 and -1 are refused the same way.
    // A progress of 250 is accepted but held at 100.
    expect_script_cases({
        {"[SetTech(7, 2, 1), GetTech(7, 2), Researched(2, 7), SetTech(7, 2, 2), GetTech(7, 2), Researched(2, 7)]",
         "[1,1,0,1,2,1]"},
        {"[SetTech(7, 2, 3), GetTech(7, 2), SetTech(7, 2, 0), GetTech(7, 2)]", "[0,2,1,0]"},
        {"[SetTech(0, 1, 1), SetTech(73, 1, 1), SetTech(7, 9, 1), SetTech(7, -1, 1), GetTech(73, 1), Researched(7, 2)]",
         "[0,0,0,0,0,0]"},
        {"[SetTechProgress(7, 2, 50), GetTechProgress(7, 2), SetTechProgress(7, 2, 250), GetTechProgress(7, 2)]",
         "[1,50,1,100]"},
        // A technology without a cost reads its progress against 1.
        {"[SetTechProgress(9, 1, 60), GetTechProgress(9, 1), GetTechProgress(73, 1)]", "[1,0,0]"},
        {"[SetRestrict(40, 8, false), GetRestrict(40, 8), SetRestrict(41, 1, true), GetRestrict(41, 1), GetRestrict(3, 9)]",
         "[1,0,0,0,0]"},
    });
    // The last write to technology 7 of side 2 is the 250, which reads back as 100. The stored
    // 2000 is therefore the full value, 50 points for each unit of the time 40, and not a half-way
    // mark.
    EXPECT_EQ(side_techs[7][2].progress, 50 * 40);
}

TEST_F(TechFogMission, DrugsHoldTheSideAtOnce) {
    const pjednotka p = world.person(5, 5, 3, class_soldier, 2);
    p->hp = 100;
    update_human_stats(p);
    // The soldier has to start with -1, otherwise the comparison after the script would pass
    // without the technology having done anything.
    ASSERT_EQ(p->sight_range, -1);
    ScriptRunner runner;
    EXPECT_TRUE(run_script("ok", "ok := SetTech(5, 3, 2);", runner).empty());
    // No tick of the simulation and no call of update_human_stats stands between the script and
    // these checks, so SetTech itself has to bring the units of the side up to date.
    EXPECT_TRUE(stim_keeps_up(p));
    EXPECT_NE(p->sight_range, -1);
}

TEST_F(TechFogMission, WorkProgressOfUnits) {
    const pjednotka a = world.person(5, 5, 1);
    const pjednotka b = world.person(7, 5, 1);
    const pjednotka idle = world.person(9, 5, 1);
    // Unit 1 is at 50 of 200, which is 25 percent, and unit 2 at 3 of 3, which is 100. The mean
    // 62.5 reads as 62. Unit 3 is given no action, so it and the unknown id 2001 are left out of
    // the mean instead of pulling it down.
    a->action = 26;
    a->action_duration = 200;
    a->action_progress = 50;
    b->action = 27;
    b->action_duration = 3;
    b->action_progress = 3;
    idle->action_progress = 7;
    expect_script_cases({
        {"[GetWorkingProgress([1, 2, 3, 2001]), GetWorkingProgress([3]), GetWorkingProgress([])]", "[62,0,0]"},
        {"SetWorkingProgress([1, 2], 0)", "1"},
        {"[GetWorkingProgress([1]), SetWorkingProgress([3], 50)]", "[0,0]"},
        {"SetWorkingProgress([1, 2], 50)", "1"},
    });
    // 50 percent of the duration 200. The value is written as a share of each unit's own duration,
    // so one call gives different numbers to units 1 and 2.
    EXPECT_EQ(a->action_progress, 100);
    EXPECT_EQ(b->action_progress, 2);  // 1.5 rounds to 2
    // A unit without work keeps its counter, even though the script named it in a
    // SetWorkingProgress call.
    EXPECT_EQ(idle->action_progress, 7);
}

// Every hex of the map, row by row.
template <class Op>
void each_hex(Op op) {
    // Each row has its own first and last column, so a plain rectangle would miss hexes or run
    // outside the map. Callers pair the visits with an index into a vector, which works only
    // because the order is the same on every pass.
    const tmapgeometry* m = map_geometry;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y)
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) op(x, y);
}

// Area 1 (columns 4..6, rows 4..5) and a person of side 2 seeing it; side 2's counters of every
// hex, row by row.
std::vector<int32_t> seen_area_of_side_2(TestWorld& world) {
    test::make_box_area(4, 4, 3, 2);
    fog_mode = 0;
    world.person(5, 5, 2);
    // The person was placed after the world was built, so the counters are rebuilt before they are
    // copied. The copy is the unbiased state that the tests compare with later.
    recompute_sight();
    std::vector<int32_t> counts;
    each_hex([&](int32_t x, int32_t y) { counts.push_back(hex_sight_count(x, y, 2)); });
    return counts;
}

TEST_F(TechFogMission, HideThenShowRestoresTheCounts) {
    const std::vector<int32_t> before = seen_area_of_side_2(world);
    ASSERT_GT(hex_sight_count(5, 5, 2), 0);
    ScriptRunner runner;
    // Only the first call may have an effect: area 7 does not exist and 0 names no area. If
    // ShowArea(2, 0) acted on area 1 it would undo the hiding, and the next check would fail.
    EXPECT_TRUE(run_script("dummy", "HideArea(2, 1); HideArea(2, 7); ShowArea(2, 0);", runner).empty());
    // Hiding subtracts 16384 from the counter instead of setting it to zero. The limit of -8000
    // leaves room for the sight that the person still adds on top.
    EXPECT_LT(hex_sight_count(5, 5, 2), -8000);
    // The explored bit of side 2 goes as well, so the hidden hexes do not remain as known ground.
    EXPECT_EQ(hex_explored(5, 5) & explored_mask(2), 0);
    ScriptRunner again;
    EXPECT_TRUE(run_script("dummy", "ShowArea(2, 1);", again).empty());
    size_t i = 0;
    each_hex([&](int32_t x, int32_t y) {
        // Exact equality on every hex shows that the bias is added and taken away again, with
        // nothing clipped on the way, and that hexes outside the area were not touched.
        EXPECT_EQ(hex_sight_count(x, y, 2), before[i]) << x << "," << y;
        ++i;
    });
}

// Each call's bias stays on the area's counters through every later rebuild of the sight, in
// whichever order the calls come; the hexes outside the area keep their counts.
TEST_F(TechFogMission, AreaBiasOutlastsRecompute) {
    const std::vector<int32_t> before = seen_area_of_side_2(world);
    struct tcase {
        const char* call;
        int32_t bias;  // on the area's counters afterwards
    };
    // The rows build on one another and cannot be reordered alone: each call moves the bias by
    // 16384 from where the previous one left it, so it runs 16384, 0, -16384, -32768, -16384, 0.
    // Hiding twice therefore takes two ShowArea calls to undo.
    const std::vector<tcase> calls{
        {"ShowArea(2, 1)", 16384}, {"HideArea(2, 1)", 0},      {"HideArea(2, 1)", -16384},
        {"HideArea(2, 1)", -32768}, {"ShowArea(2, 1)", -16384}, {"ShowArea(2, 1)", 0},
    };
    for (const tcase& c : calls) {
        ScriptRunner runner;
        EXPECT_TRUE(run_script("dummy", std::string(c.call) + ";", runner).empty());
        // The first pass checks the counters straight after the call, the second after a full
        // rebuild. A bias written only into the counters would pass the first and be lost in the
        // second.
        for (int pass = 0; pass < 2; ++pass) {
            size_t i = 0;
            each_hex([&](int32_t x, int32_t y) {
                const bool inside = x >= 4 && x < 7 && y >= 4 && y < 6;
                EXPECT_EQ(hex_sight_count(x, y, 2), before[i] + (inside ? c.bias : 0)) << c.call << " " << x << "," << y;
                ++i;
            });
            recompute_sight();  // as after placing an environment object
        }
    }
}

TEST_F(TechFogMission, FogSwitchRedrawsOncePerChange) {
    // A static can be used by a lambda without captures. It also outlives the test, so it is set
    // to zero again before use in case the test is repeated in one process.
    static int redraws = 0;
    redraws = 0;
    clear_fog_objects_hook = [] { ++redraws; };
    fog_mode = 0;
    ScriptRunner runner;
    EXPECT_TRUE(run_script("dummy", "FogOff(true); FogOff(true);", runner).empty());
    EXPECT_EQ(fog_mode, 2);
    EXPECT_EQ(redraws, 1);
    ScriptRunner on;
    // The fog starts switched off by the first script. The first false is a change, the second is
    // not, and the final true is another, which brings the count from 1 to 3.
    EXPECT_TRUE(run_script("dummy", "FogOff(false); FogOff(false); FogOff(true);", on).empty());
    EXPECT_EQ(redraws, 3);
}

TEST_F(TechFogMission, SideFogAndExploring) {
    test::make_box_area(2, 2, 2, 2);
    // A side starts with its own number as its fog side, while 0 and 9 are not sides with a fog
    // and read 0. In the second group only ChangeSideFog(3, 5) is valid; a target of 9 or 0, or a
    // source of 0, leaves the old value.
    expect_script_cases({{"[GetSideFog(3), GetSideFog(0), GetSideFog(9)]", "[3,0,0]"}});
    expect_script_cases({{"[GetSideFog(3), GetSideFog(4), GetSideFog(0)]", "[5,4,0]"}},
                        "ChangeSideFog(3, 5); ChangeSideFog(3, 9); ChangeSideFog(4, 0); ChangeSideFog(0, 2);");
    ScriptRunner runner;
    EXPECT_TRUE(run_script("dummy", "RevealFogArea(4, 1); RevealFogArea(4, 9);", runner).empty());
    // Area 1 covers columns 2..3 and rows 2..3, so (3, 3) is its last corner and (6, 6) lies well
    // outside. The call with area 9 must not reveal anything.
    EXPECT_NE(hex_explored(3, 3) & explored_mask(4), 0);
    EXPECT_EQ(hex_explored(6, 6) & explored_mask(4), 0);
    ScriptRunner all;
    EXPECT_TRUE(run_script("dummy", "ClearAllFogForSide(6);", all).empty());
    each_hex([](int32_t x, int32_t y) { ASSERT_NE(hex_explored(x, y) & explored_mask(6), 0) << x << "," << y; });
}

TEST_F(TechFogMission, SightSourcesOfScripts) {
    clear_sight_sources();
    ScriptRunner runner;
    EXPECT_TRUE(run_script("dummy",
                           "PlaceSeeing(6, 6, 3, 4); PlaceSeeing(8, 8, 9, 4); PlaceSeeing(-50, 6, 3, 4);\n"
                           "PlaceSeeing(10, 10, 5, -2000000000);",
                           runner)
                    .empty());
    // Two of the four calls are refused: side 9 is out of range and column -50 is off the map. The
    // huge negative last argument at (10, 10) is accepted and must not break the sight
    // calculation.
    ASSERT_EQ(sight_sources.size(), 2u);
    EXPECT_EQ(sight_sources[1].side, 3);
    EXPECT_EQ(sight_sources[1].duration, 0);  // never expires
    EXPECT_EQ(sight_sources[1].fixed, 1);
    EXPECT_GT(hex_sight_count(6, 6, 3), 0);
    ScriptRunner other;
    // The side has to match: the source at (6, 6) belongs to side 3, so asking for side 4 removes
    // nothing. A side of -1 matches whatever side is there, so the source at (10, 10) goes and one
    // remains.
    EXPECT_TRUE(run_script("dummy", "RemoveSeeing(6, 6, 4); RemoveSeeing(10, 10, -1);", other).empty());
    EXPECT_EQ(sight_sources.size(), 1u);
    ScriptRunner all;
    EXPECT_TRUE(run_script("dummy", "RemoveSeeing(6, 6, -1);", all).empty());
    EXPECT_TRUE(sight_sources.empty());
    EXPECT_EQ(hex_sight_count(6, 6, 3), 0);
}

TEST_F(TechFogMission, ClassesAndBuildingSites) {
    world.person(5, 5, 1);
    world.person(7, 5, 1);
    const pjednotka site = world.building(20, 20, 0, 2, b_depot);
    site->action = 18;
    // Class 22 is refused and an empty list gives 0. In SetClass([1, 3], 4) unit 3 is a building,
    // so the call answers 0, yet unit 1 has already been changed, as the check of class 4 below
    // shows.
    expect_script_cases({
        {"[SetClass([1, 2], 3), SetClass([1], 22), SetClass([1, 3], 4), SetClass([], 0)]", "[1,0,0,0]"},
        {"[BuildingsInProgress(2), BuildingsInProgress(1)]", "[1,0]"},
    });
    EXPECT_EQ(unit_by_id(1)->class_, 4);
    EXPECT_EQ(unit_by_id(2)->class_, 3);
}

// ---- Objective blocks ----

std::vector<std::string> describe(const std::vector<tobjective>& list) {
    // Packs an objective into one comparable string: kind, state, parameter, a colon and the text.
    // "1XM1:Hold the ridge" is an objective of kind 1 in state X with the parameter M1.
    std::vector<std::string> out;
    for (const tobjective& o : list)
        out.push_back(std::to_string(o.kind) + o.state + o.param + ":" + platform::wide_to_ansi(o.text));
    return out;
}

TEST_F(TechFogMission, ObjectiveBlocksAsATable) {
    TUnicodeStringList list;
    // "# name" opens a block and a bare "#" closes it. ADD and CHG take the following line as
    // their text; OUT, DEL and DND stand alone. Case does not matter, MAIN and PRIMARY give the
    // same kind, and so do OPTIONAL and OPTIONALY. The last block ends with the list itself, so
    // its objective gets an empty text.
    texts(list, {u"# Start", u"add secondary s1", u"Find the cache", u"ADD MAIN m1", u"Hold the ridge",
                 u"ADD OPTIONALY o1", u"Scout the river", u"ADD OPTIONAL o2", u"Save the scouts", u"ADD PRIMARY m2",
                 u"Keep the depot", u"#", u"# Later", u"OUT m1", u"CHG s1", u"Find both caches", u"DEL o1", u"DND",
                 u"#", u"# Bad", u"ADD EXTRA e1", u"Something", u"OUT nobody", u"#", u"# Open", u"ADD MAIN m3"});
    struct Case {
        std::u16string_view block;
        bool found, show;
        std::vector<std::string> expected;
        std::vector<std::string> errors;
    };
    // The objectives come out ordered by kind, not as written: s1 is added first but stands last
    // as kind 3. An unknown type is kept as kind 0 with an error and does not ask for the dialog,
    // while OUT on an unknown parameter passes silently.
    const std::vector<Case> cases = {
        {u"start", true, true,
         {"1NM1:Hold the ridge", "1NM2:Keep the depot", "2NO1:Scout the river", "2NO2:Save the scouts",
          "3NS1:Find the cache"},
         {}},
        {u"LATER", true, false, {"1XM1:Hold the ridge", "1NM2:Keep the depot", "2NO2:Save the scouts", "3NS1:Find both caches"}, {}},
        {u"missing", false, false, {}, {}},
        {u"bad", true, false, {"0NE1:Something"}, {"Unknown objective type 'EXTRA'"}},
        {u"open", true, true, {"1NM3:"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<tobjective> objectives;
        // LATER only marks, changes and deletes, so it needs the objectives of the start block in
        // the list first. The other cases begin with an empty list.
        if (c.block == u"LATER") apply_objective_block(list, "start", objectives, nullptr);
        std::vector<std::string> errors;
        const auto r = apply_objective_block(list, platform::wide_to_ansi(c.block), objectives,
                                             [&](const std::string& e) { errors.push_back(e); });
        const std::string name = platform::wide_to_ansi(c.block);
        EXPECT_EQ(r.found, c.found) << name;
        EXPECT_EQ(r.show, c.show) << name;
        EXPECT_EQ(describe(objectives), c.expected) << name;
        EXPECT_EQ(errors, c.errors) << name;
    }
}

TEST_F(TechFogMission, DialogOpensOnlyForAddingBlocks) {
    texts(mission_texts, {u"# First", u"ADD MAIN a", u"Reach the ridge", u"#", u"# Cross", u"OUT A", u"#", u"# Quiet",
                          u"ADD SECONDARY b", u"Find the cache", u"DND", u"#"});
    std::vector<std::vector<std::u16string>> dialogs;
    objectives_dialog_hook = [&](const std::vector<std::u16string>& lines) { dialogs.push_back(lines); };
    ScriptRunner runner;
    EXPECT_TRUE(run_script("a, b, c, d", "a := ChangeMissionObjectives('first'); b := ChangeMissionObjectives('cross');\n"
                           "c := ChangeMissionObjectives('quiet'); d := ChangeMissionObjectives('none');",
                           runner)
                    .empty());
    EXPECT_EQ(runner.text("a") + runner.text("b") + runner.text("c") + runner.text("d"), "1110");
    // Three blocks are found but only one opens the dialog: "cross" adds nothing and "quiet"
    // carries DND. The last call names no block and answers 0.
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(dialogs[0].size(), 2u);
    EXPECT_EQ(dialogs[0][0], u"T" + get_lang_text(625));
    EXPECT_EQ(dialogs[0][1], u"NReach the ridge");
    // After the dialog the new objectives read as shown.
    EXPECT_EQ(objective_lines, (std::vector<std::u16string>{u"T" + get_lang_text(625), u"XReach the ridge",
                                                            u"T" + get_lang_text(626), u"OFind the cache"}));
    // With the option at 0 the same block that opened the dialog before has to be applied without
    // it, so the count of dialogs stays at 1.
    game_options[0] = 0;
    ScriptRunner off;
    EXPECT_TRUE(run_script("a", "a := ChangeMissionObjectives('first');", off).empty());
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(TechFogMission, HintsInsideACampaignOnly) {
    // A header line, matched without regard to case or outer spaces, starts an entry and "---"
    // ends it. The jump entry holds only a line with "//" and the header of the depot entry, and
    // so shows that entry's text.
    texts(hints_text, {u"Am03 HINT X DEPOT", u"[picture]", u"Build a depot.", u"", u"$ note", u"Then wait.", u"---",
                       u"  am03 hint x jump  ", u"// xxx Am03 HINT X DEPOT", u"---"});
    hints_text_loaded = true;
    std::vector<std::pair<std::u16string, int32_t>> shown;
    script_hint_hook = [&](const std::u16string& text, int32_t value) { shown.emplace_back(text, value); };
    ScriptRunner outside;
    EXPECT_TRUE(run_script("r", "r := HintSpec('depot', 5);", outside).empty());
    // Outside a campaign the built-in gives an empty value, not 0, and reports no error, which a
    // script can tell apart from a hint that was not found.
    EXPECT_EQ(outside.variable("r").type, zuve_empty);
    EXPECT_TRUE(shown.empty());

    // Campaign 1 and mission 3 make up the prefix AM03 of the header that is searched for.
    mission_campaign = 1;
    mission_number = 3;
    ScriptRunner inside;
    const auto errors = run_script("a, b, c", "a := HintSpec('depot', 5); b := Hint('jump'); c := Hint('missing');", inside);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Hint not found: AM03 HINT X MISSING"), std::string::npos) << errors[0];
    EXPECT_EQ(inside.text("a") + inside.text("b") + inside.text("c"), "110");
    // The lines are joined by carriage returns. Neither the picture line nor the words of the "$"
    // line reach the player.
    const std::u16string text = u"Build a depot.\r\r \rThen wait.";
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::pair(text, 5));
    // Hint has no value argument and hands 0 to the hook, where HintSpec passes on its second
    // argument.
    EXPECT_EQ(shown[1], std::pair(text, 0));
    ASSERT_FALSE(dialog_log.empty());
    EXPECT_EQ(dialog_log.back().text, get_lang_text(379) + u": " + text);
}

// ---- The map change ----

class MapChange : public test::CampaignFolder {
protected:
    void TearDown() override {
        map_change_pending = false;
        next_mission_name.clear();
        pending_campaign_save_name.clear();
        mission_path.clear();
        CampaignFolder::TearDown();
    }
    std::filesystem::path temp_saves() const { return dir_.path() / "UserProfiles" / "normal" / "Player" / "TempSaves"; }
};

TEST_F(MapChange, UnsafeNamesAreRefused) {
    mission_path = "__Am\\01";
    // The names climb upwards, do so behind the "%" that stands for the current mission path,
    // start at the root, or are empty. Each must give exactly one script error and leave no change
    // pending.
    for (const char* bad : {"..\\..\\x", "%\\..\\..\\x", "/root", ""}) {
        ScriptRunner runner;
        EXPECT_EQ(run_script("d", std::string("ChangeMap('', '") + bad + "');", runner).size(), 1u) << bad;
        EXPECT_FALSE(map_change_pending) << bad;
    }
    // The refusal has to come before the state is written, so not even the folder may appear.
    EXPECT_FALSE(std::filesystem::exists(temp_saves()));
}

TEST_F(MapChange, StateGoesToTheTempSaves) {
    mission_path = "__Am\\01";
    tzuvevalue seven;
    clear_var(seven);
    set_var_int(seven, 7);
    save_campaign_variable("carried", seven, 0);
    insert_campaign_save(1, {0}, 'A');
    current_campaign_save = campaign_save_root->first_child;
    ScriptRunner runner;
    EXPECT_TRUE(run_script("d", "ChangeMap(0, '%b');", runner).empty());
    EXPECT_TRUE(map_change_pending);
    // "%" is replaced by the current mission path, so "%b" turns "__Am\01" into "__Am\01b".
    EXPECT_EQ(next_mission_name, "__Am\\01b");
    EXPECT_EQ(pending_campaign_save_name, current_campaign_save->name);
    // The variable is still in memory at this point. Clearing it first makes the check below prove
    // that the value came back from the file.
    clear_campaign_state(0);
    ASSERT_TRUE(read_campaign_state(temp_saves() / "tmp.txt", 0));
    EXPECT_TRUE(campaign_variable_exists("carried", 0));
}

}  // namespace
}  // namespace vnta
