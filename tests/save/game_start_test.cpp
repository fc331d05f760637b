// Starting games from mission folders and campaign saves, the restarts, the input/output state
// files, the area sounds of begin_game, and the campaign part of a won mission as the tick's
// end check reaches it.
#include "save/game_start.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign_fixture.hpp"
#include "save/campaign.hpp"
#include "save/mission_loader.hpp"
#include "save/world_state.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/sim_globals.hpp"
#include "sim/sight.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"
#include "sim/mission_end.hpp"
#include "world/mission_state.hpp"
#include "sim/side_statistics.hpp"
#include "support/test_world.hpp"
#include "game/game_state_start.hpp"
#include "game/headless_run.hpp"
#include "world/areas.hpp"
#include "world/side_tables.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Gives the tests a campaign whose eight missions exist as folders, and puts the globals the
// starts change back afterwards. Those globals outlive a test, so a value that SetUp or TearDown
// doesn't reset can reach whichever test runs next.
class GameStart : public test::CampaignFolder {
protected:
    void SetUp() override {
        CampaignFolder::SetUp();
        init_game_state();
        for (int m = 1; m <= 8; ++m) {
            const std::string folder = (m < 10 ? "0" : "") + std::to_string(m);
            campaign.missions[static_cast<size_t>(m)].map = folder;
            // The offset of 10 keeps this number apart from the mission number: mission 3 gets 13,
            // so a check of mission_kind can't pass by reading the wrong field.
            campaign.missions[static_cast<size_t>(m)].subcamp = 10 + m;
            // The path is written with slashes for the file system, while the tests name the same
            // folder with a backslash, as in "__Am\\03". The CAMPAIGN entry repeats the folder's
            // number, and that is where mission_number comes from after a load.
            dir_.write("Missions/__Am/" + folder + "/description.txt",
                       "MISSION\n  CAMPAIGN 1 " + std::to_string(m) + "\nEND_OF_MISSION\n");
        }
        // Both 5 and 6 are listed after mission 4, yet the clamp test gets 5 when it asks for 9,
        // so the second entry doesn't raise the limit.
        campaign.missions[4].next = {0, 5, 6, 0, 0};
        campaign_answer = 1;
    }
    void TearDown() override {
        // The hooks set by the tests capture local variables by reference. They have to go before
        // another start or close could call them, because those variables died with the test body.
        game_start_hooks = {};
        // start_mission acts on a pending map change and takes its save from the name below, so
        // leftovers would turn the next test's plain start into a continuation.
        map_change_pending = false;
        pending_campaign_save_name.clear();
        mission_io_enabled = false;
        mission_campaign = 0;
        mission_number = 0;
        init_game_state();
        CampaignFolder::TearDown();
    }
};

// What one game leaves in the per-game tables is gone when the next game starts or the game
// closes: sight sources (they would take back sight they never gave) and the next mission a
// script chose.
TEST_F(GameStart, NothingOfAGameLivesOnInTheNext) {
    using Step = void (*)();
    const struct {
        const char* what;
        Step step;
    } cases[] = {
        {"start_mission", [] { start_mission("__Am\\03"); }},
        {"restart_mission", [] { restart_mission(); }},
        {"close_game", [] { close_game(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives restart_mission a mission to restart. It comes before the leftovers are planted,
        // because this start would clear them itself and the step under test would have nothing to
        // prove.
        start_mission("__Am\\03");
        test::TestWorld world(8, 8);  // close_game ends a game with a map only
        add_sight_source(1, 3, 3, true, 40, 2);
        pending_answer_flag = true;
        pending_answer = 3;
        c.step();
        EXPECT_TRUE(sight_sources.empty());
        EXPECT_FALSE(pending_answer_flag);
        EXPECT_EQ(pending_answer, 0);
    }
}

TEST_F(GameStart, CampaignMissionIsClampedToTheSave) {
    // The save made for mission 4 lets a start go up to mission 5. Its name is read back from the
    // tree instead of being spelled out, which relies on it being the root's first child.
    insert_campaign_save(4, {0}, 'A');
    const std::string after4 = campaign_save_root->first_child->name;
    struct Case {
        std::string save;
        int32_t mission;
        bool keep;
        int32_t played;      // the mission folder and its CAMPAIGN number
        int32_t remembered;  // campaign_mission_number afterwards
    };
    // Neither 1 nor any other expected result, so the first row shows that the start really wrote
    // the number.
    campaign_mission_number = 2;
    // The rows build on each other. On the first save 0, -3 and 3 all end at mission 1; on the
    // later one 9 drops to 5, while 5 and 3 pass unchanged. The last row plays 7 and still expects
    // 3, which is what the row before it left, so it can't be moved. The save name works with and
    // without ".txt".
    const std::vector<Case> cases = {
        {"Am", 0, false, 1, 1},
        {"Am", -3, false, 1, 1},
        {"Am", 3, false, 1, 1},  // the campaign's first save allows mission 1
        {after4 + ".txt", 9, false, 5, 5},
        {after4, 5, false, 5, 5},
        {after4, 3, false, 3, 3},
        {after4, 7, true, 7, 3},  // kept: the number stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save + " " + std::to_string(c.mission));
        start_campaign(c.save, c.mission, c.keep);
        EXPECT_FALSE(starting_game);
        EXPECT_TRUE(game_running);
        EXPECT_EQ(mission_number, c.played);
        EXPECT_EQ(mission_path, "__Am\\0" + std::to_string(c.played));
        EXPECT_EQ(mission_kind, 10 + c.played);
        EXPECT_EQ(campaign_mission_number, c.remembered);
        ASSERT_TRUE(current_campaign_save);
        if (c.save == "Am") {
            EXPECT_EQ(campaign_state_file, "Campaigns\\Am\\Start.txt");  // a data name
        } else {
            // The file name is kept just as it was passed in, with its extension or without.
            EXPECT_EQ(campaign_state_file, (saves() / c.save).string());
        }
    }
}

TEST_F(GameStart, UnknownCampaignSaveFails) {
    // With another save in the tree, the start has to fail on the name and not because there are
    // no saves at all.
    insert_campaign_save(4, {0}, 'A');
    EXPECT_THROW(start_campaign("Am99-9$A", 1, false), EMissionLoadError);
    // The flag has to drop on the error path too, although the exception leaves start_campaign
    // early.
    EXPECT_FALSE(starting_game);
}

TEST_F(GameStart, RestartKeepsTheCampaignMission) {
    insert_campaign_save(4, {0}, 'A');
    const std::string after4 = campaign_save_root->first_child->name;
    start_campaign(after4 + ".txt", 3, false);
    ASSERT_EQ(mission_path, "__Am\\03");
    // Spoils the path so that the next check passes only if the restart sets it again.
    mission_path = "changed";
    restart_mission();
    EXPECT_EQ(mission_path, "__Am\\03");
    EXPECT_EQ(campaign_mission_number, 3);
    ASSERT_TRUE(current_campaign_save);
    EXPECT_EQ(current_campaign_save->name, after4);

    // A mission played on its own restarts from its folder.
    current_campaign_save = nullptr;
    restart_mission();
    EXPECT_EQ(mission_path, "__Am\\03");
    EXPECT_EQ(current_campaign_save, nullptr);
}

TEST_F(GameStart, StateFilesOfAMissionStart) {
    dir_.write("Missions/Camp/One/description.txt", "MISSION ENABLED_INPUT_OUTPUT in out END_OF_MISSION");
    start_mission("Camp\\One");
    // Both names get ".txt" and are looked up in the parent folder Missions\Camp, not in the
    // folder of the mission One itself.
    EXPECT_EQ(campaign_state_file, local_data_path("Missions\\Camp\\in.txt").string());
    EXPECT_EQ(campaign_output_file, local_data_path("Missions\\Camp\\out.txt").string());

    // A map change continues the campaign save it names from the temporary state file.
    insert_campaign_save(4, {0}, 'A');
    const std::string after4 = campaign_save_root->first_child->name;
    // These three globals together describe a map change. The same mission is started again, so
    // every difference from the first start comes from them.
    map_change_pending = true;
    next_mission_name = "Camp\\One";
    pending_campaign_save_name = after4;
    start_mission("Camp\\One");
    EXPECT_EQ(campaign_state_file, (dir_.path() / "UserProfiles" / "normal" / "Player" / "TempSaves" / "tmp.txt").string());
    // The description still names an output file, but a continued campaign doesn't use it.
    EXPECT_EQ(campaign_output_file, "");
    ASSERT_TRUE(current_campaign_save);
    EXPECT_EQ(current_campaign_save->name, after4);
    // This mission has no CAMPAIGN entry; 14 is 10 + 4, the kind of mission 4 for which the save
    // was made.
    EXPECT_EQ(mission_kind, 14);
    EXPECT_TRUE(pending_campaign_save_name.empty());
    EXPECT_FALSE(map_change_pending);
    EXPECT_TRUE(next_mission_name.empty());

    // A refused name starts nothing.
    EXPECT_THROW(start_mission("..\\Up"), EPathError);
}

// Whatever attitudes a map gave nature, a game begins with nature neutral to every player
// side; the players' attitudes to nature are the map's.
TEST_F(GameStart, NatureIsNeutralToEverySideAtTheBeginning) {
    // One hostile and one friendly side, so a reset that handles just one direction is noticed.
    // The first index is the side that holds the attitude, which is why the third line is the
    // reverse relation and must survive.
    side_attitudes[0][3] = static_cast<uint8_t>(att_enemy);
    side_attitudes[0][8] = static_cast<uint8_t>(att_friend);
    side_attitudes[3][0] = static_cast<uint8_t>(att_enemy);
    begin_game();
    for (size_t s = 1; s <= 8; ++s) EXPECT_EQ(side_attitudes[0][s], att_neutral) << s;
    EXPECT_EQ(side_attitudes[3][0], att_enemy);
}

TEST_F(GameStart, AreaSoundsAtTheBeginning) {
    std::vector<std::string> sounds;
    game_start_hooks.area_sound = [&](int32_t area, const std::string& sound) {
        sounds.push_back(std::to_string(area) + " " + sound);
    };
    // The prefix matches in either case and needs its closing '#': "#SND" alone and "Camp" give no
    // sound. What follows the prefix is appended to Effects\Nature\, so "#snd#Wind" becomes
    // Effects\Nature\Wind.
    for (const char* name : {"#SND#Birds", "#snd#Wind", "#SND", "Camp"}) {
        auto area = std::make_unique<tarea>();
        area->name = name;
        // The count is raised before it is used as the index, so areas are numbered from 1, and
        // the hook reports these same numbers.
        areas[static_cast<size_t>(++area_count)] = std::move(area);
    }
    begin_game();
    delete_all_areas();
    EXPECT_EQ(sounds, (std::vector<std::string>{"1 Effects\\Nature\\Birds", "2 Effects\\Nature\\Wind"}));
}

TEST_F(GameStart, WonCampaignMissionStoresItsMedals) {
    struct Case {
        int32_t medals;
        uint8_t stored;
    };
    // The medals are clamped to 0 to 3 when stored: 7 becomes 3, -2 becomes 0, and 2 stays.
    for (const Case& c : std::vector<Case>{{7, 3}, {-2, 0}, {2, 2}}) {
        SCOPED_TRACE(c.medals);
        // Each round needs an empty tree, otherwise first_child could be a save of the round
        // before.
        free_campaign_saves();
        insert_campaign_save(1, {0}, 'A');
        current_campaign_save = campaign_save_root->first_child;
        campaign.missions[1].next = {0, 2, 0, 0, 0};
        difficulty = 2;
        set_var_int(gained_medals.v, c.medals);
        // Rebuilds the result as a list holding the single value 1. The old content is released
        // first, because the rounds share this variable.
        finalize_var(mission_result.v);
        set_var_empty_list(mission_result.v);
        tzuvelistitem* tail = nullptr;
        list_append_int(mission_result.v, tail, 1);
        int32_t debriefed = 0;
        // The comma counts the call and then returns 701. The counter belongs to this round, so
        // the hook must not be called after the loop.
        mission_end_hooks.debrief = [&] { return ++debriefed, 701; };
        EXPECT_EQ(check_mission_end(), 4);
        EXPECT_EQ(debriefed, 1);
        ASSERT_TRUE(current_campaign_save);
        // 2 is the follower listed for mission 1 above.
        EXPECT_EQ(current_campaign_save->mission, 2);
        EXPECT_EQ(current_campaign_save->medals, c.stored);
        EXPECT_TRUE(fs::exists(saves() / (current_campaign_save->name + ".vtp")));
    }
    // TearDown doesn't reset these hooks, and this one still refers to a counter that no longer
    // exists.
    mission_end_hooks.debrief = nullptr;
    finalize_var(mission_result.v);
    clear_var(mission_result.v);
    clear_var(gained_medals.v);
}

TEST_F(GameStart, CloseGameWithoutAMapDoesNothing) {
    // Set by hand without any map, so the flag staying true shows that close_game returned before
    // changing anything.
    game_running = true;
    close_game();
    EXPECT_TRUE(game_running);
    make_flat_map(4, 4);
    close_game();
    EXPECT_FALSE(game_running);
    EXPECT_FALSE(game_map_loaded());
    close_game();
}

// The editor's new empty map, and the editor's hooks at the ends of the starts and of close_game.
int sector_rebuilds = 0;
// screen_sectors_hook is a plain function pointer and can't hold a capturing lambda, hence the
// counter outside the test.
void count_sector_rebuild() { ++sector_rebuilds; }

TEST_F(GameStart, AnEmptyMapAndTheEditorsHooks) {
    std::vector<std::string> calls;
    game_start_hooks.mission_loaded = [&] { calls.push_back("loaded " + mission_path); };
    // Records whether the map still exists at the moment of the call; "closed none" means it was
    // freed before the hook ran.
    game_start_hooks.game_closed = [&] { calls.push_back(std::string("closed ") + (game_map_loaded() ? "map" : "none")); };
    game_start_hooks.empty_map_started = [&] {
        calls.push_back("empty " + std::to_string(map_geometry->last_hex_row + 1) + " rows, tick " +
                        std::to_string(game_tick) + ", running " + std::to_string(game_running));
    };
    void (*saved_sectors)() = screen_sectors_hook;
    screen_sectors_hook = &count_sector_rebuild;
    sector_rebuilds = 0;
    insert_campaign_save(4, {0}, 'A');
    start_campaign("Am", 0, false);
    start_mission("__Am\\03");
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded __Am\\01", "loaded __Am\\03"}));
    calls.clear();
    // The two mission starts may have rebuilt sectors too, so the count is compared with this
    // value and not with zero.
    const int rebuilds_before = sector_rebuilds;
    // Three values that differ from what an empty map begins with, so that each reset is visible.
    game_tick = 500;
    fog_mode = 0;
    your_side = 3;
    start_empty_map(60, 60);
    ASSERT_TRUE(game_map_loaded());
    EXPECT_EQ(game_tick, 0);
    EXPECT_EQ(fog_mode, 2);
    EXPECT_EQ(your_side, 0);
    EXPECT_FALSE(starting_game);
    EXPECT_EQ(map_geometry->hex_last_col[0] - map_geometry->hex_first_col[0] + 1, 60);
    EXPECT_EQ(sector_rebuilds, rebuilds_before + 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"empty 60 rows, tick 0, running 1"}));
    // A second empty map replaces the first one.
    start_empty_map(20, 10);
    // Columns come first, then rows: 10 rows end at index 9. The square map above couldn't tell
    // the two arguments apart.
    EXPECT_EQ(map_geometry->last_hex_row, 9);
    calls.clear();
    close_game();
    EXPECT_EQ(calls, (std::vector<std::string>{"closed none"}));  // at the very end
    EXPECT_THROW(start_empty_map(0, 10), EMapSizeError);
    EXPECT_FALSE(starting_game);
    screen_sectors_hook = saved_sectors;
}

// After a mission is loaded the ground's dents are levelled (bumps stay) and the new dialog log
// begins with the loading screen's lines when it shows a mission.
TEST(GameStartReset, DentsAreLevelledAndTheLogBeginsWithTheLoadingScreen) {
    test::TestWorld world(8, 8);
    tnode& dent = node_rows[4][4];
    tnode& bump = node_rows[5][5];
    dent.bump = -2;
    bump.bump = 3;
    // An old line that must be gone in both rounds. In the first one the log ends up empty.
    add_dialog_log_line(nullptr, u"old", 1, 0, 0, 0);
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "a mission title" : "no loading screen");
        // The lines are filled in either way; the return value alone decides whether they reach
        // the log.
        game_start_hooks.loading_screen_lines = [shown](std::array<std::u16string, 3>& lines) {
            lines = {u"Title", u"Coordinates", u"Briefing"};
            return shown;
        };
        reset_after_load();
        EXPECT_EQ(dent.bump, 0);
        EXPECT_EQ(bump.bump, 3);
        // Three lines and an empty closing one make 4. It is an ASSERT because the checks below
        // index into the log.
        ASSERT_EQ(dialog_log.size(), shown ? 4u : 0u);
        if (shown) {
            EXPECT_EQ(dialog_log[0].text, u"Title");
            EXPECT_EQ(dialog_log[2].text, u"Briefing");
            EXPECT_EQ(dialog_log[3].text, u"");
            EXPECT_EQ(dialog_log[3].kind, 4);
        }
    }
    game_start_hooks = {};
    clear_dialog_log();
}

}  // namespace
}  // namespace vnta
