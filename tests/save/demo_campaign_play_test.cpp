// The demo campaign played headless from the built demo data: mission 01 makes its squad from the
// campaign's starting characters and a recruit, shows its objectives and a hint and is won when
// the squad reaches the ridge; mission 02 starts from the campaign save it left, brings the same
// people back (names, skills, experience, faces), rewards them and ends the campaign. Mission 02
// lost after its quick-restart save starts again from that save. The map change writes its state
// file and the next map loads with it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "base/random_streams.hpp"
#include "campaign_fixture.hpp"
#include "platform/program_dir.hpp"
#include "save/campaign_state.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "script/campaign_screens.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_records.hpp"
#include "script/script_runner.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "sim/mission_end.hpp"
#include "world/mission_state.hpp"
#include "world/sim_globals.hpp"
#include "support/demo_data.hpp"
#include "game/game_state_start.hpp"
#include "world/definition_loader.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// What a person of the squad carries from one mission to the next.
struct tcarried {
    std::array<uint8_t, 5> skills{};
    std::array<uint8_t, 5> basic{};
    std::array<int32_t, 5> experience{};
    uint8_t gallery_mode = 0;
    std::string gallery;
    int32_t face = 0;
    int32_t face_seed = 0;
    bool operator==(const tcarried&) const = default;
};

// What a restart from a saved game must bring back: the tick, every unit, every script variable and
// the campaign state of slot 0 (as its file text).
struct tplaystate {
    int32_t tick = 0;
    std::vector<std::string> units;
    std::vector<std::string> variables;
    std::string campaign;
    bool operator==(const tplaystate&) const = default;
};

std::string numbers(const auto& values) {
    std::string out;
    for (const auto v : values) out += " " + std::to_string(v);
    return out;
}

tplaystate play_state() {
    tplaystate s;
    s.tick = game_tick;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u) continue;
        s.units.push_back(std::to_string(id) + " " + u->name +
                          numbers(std::array<int32_t, 7>{u->kind, u->side, u->placed, u->x, u->y, u->dir, u->hp}) +
                          numbers(u->skills) + numbers(u->experience));
    }
    for (const auto* area : {&zuve_variable_areas.global, &zuve_variable_areas.exported}) {
        for (const tzuvevalue& v : *area) s.variables.push_back(var_to_text(v));
    }
    s.campaign = campaign_state_text(0);
    return s;
}

std::map<std::string, tcarried> squad_of_side_1() {
    std::map<std::string, tcarried> out;
    for (int32_t id = 1; id <= max_units; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || u->kind != kind_person || u->side != 1) continue;
        out[u->name] = {u->skills, u->base_skills, u->experience, u->gallery_mode, u->gallery, u->face, u->face_seed};
    }
    return out;
}

class DemoCampaignPlay : public test::DemoCampaignFolder {
protected:
    void SetUp() override {
        DemoCampaignFolder::SetUp();
        hooks_ = mission_end_hooks;
        init_game_state();
        init_random_streams(1);
        clear_game_definitions();
        load_game_definitions();
        load_campaign_missions("Am");
        list_campaign_saves();
    }
    void TearDown() override {
        close_game();
        free_script_runtime();
        clear_game_definitions();
        mission_end_hooks = hooks_;
        team_selection_hook = nullptr;
        skills_screen_hook = nullptr;
        objectives_dialog_hook = nullptr;
        script_hint_hook = nullptr;
        runtime_error_hook = nullptr;
        map_change_pending = false;
        next_mission_name.clear();
        init_game_state();
        DemoCampaignFolder::TearDown();
    }

    // Sends every person of side 1 to its own hex of the ridge, then runs ticks until the mission
    // ends (at most `limit`); the end state.
    static int32_t play_to_the_ridge(int32_t limit) {
        for (int32_t n = 0; n < limit && end_of_mission == 0; ++n) {
            if (game_tick == 5) {
                int32_t row = 18;
                for (int32_t id = 1; id <= max_units; ++id) {
                    const pjednotka u = Jednotky[static_cast<size_t>(id)];
                    if (!u || u->kind != kind_person || u->side != 1 || !u->placed) continue;
                    const int32_t x = map_geometry->hex_first_col[static_cast<size_t>(row)] + 43;
                    queue_game_string(int_to_6digits(game_tick) + ">M0001:" + int_to_4digits(id) + " to:" +
                                      int_to_4digits(x) + "," + int_to_4digits(row));
                    row += 2;
                }
            }
            GameTick();
        }
        return end_of_mission;
    }

    tmissionendhooks hooks_;
};

TEST_F(DemoCampaignPlay, SquadCarriesFromTheLandingToTheRidge) {
    std::vector<std::vector<std::u16string>> dialogs;
    std::vector<std::u16string> hints;
    objectives_dialog_hook = [&](const std::vector<std::u16string>& lines) { dialogs.push_back(lines); };
    script_hint_hook = [&](const std::u16string& text, int32_t) { hints.push_back(text); };

    game_options[0] = 1;  // the player's setting: objectives shown when they change
    std::vector<std::string> errors;
    runtime_error_hook = [&](const std::string& e) { errors.push_back(e); };
    // Mission 01 from the campaign's start.
    start_campaign("Am", 1, false);
    ASSERT_EQ(mission_path, "__Am\\01");
    EXPECT_EQ(play_to_the_ridge(6000), 1);
    const auto landing = squad_of_side_1();
    for (const auto& e : errors) ADD_FAILURE() << e;
    errors.clear();
    ASSERT_EQ(landing.size(), 3u);
    EXPECT_TRUE(landing.count("Arlen Voss") && landing.count("Mira Tal") && landing.count("Dale Rook"));
    EXPECT_EQ(landing.at("Arlen Voss").gallery_mode, 1);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].size(), 4u);  // two headings, two objectives
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].substr(0, 14), u"Select the who");
    EXPECT_EQ(mission_objectives.front().state, 'X');

    // The campaign save of the won mission, leading on to mission 02.
    ASSERT_TRUE(current_campaign_save);
    EXPECT_EQ(current_campaign_save->mission, 1);
    const std::string save = current_campaign_save->name;
    EXPECT_TRUE(fs::exists(saves() / (save + ".snm")));
    close_game();

    // Mission 02 from that save: the same people, then the reward for the landing.
    std::map<std::string, tcarried> before_reward;
    int32_t reward = 0;
    skills_screen_hook = [&](tskillsscreen& screen) {
        reward = screen.experience;
        before_reward = squad_of_side_1();
        for (auto& p : screen.people) p.chosen_skill = 1;
    };
    list_campaign_saves();
    start_campaign(save + ".txt", 2, false);
    ASSERT_EQ(mission_path, "__Am\\02");
    restart_save_available = false;
    GameTick();
    // The starting block saved the quick-restart state.
    EXPECT_TRUE(restart_save_available);
    EXPECT_EQ(before_reward, landing);
    EXPECT_EQ(reward, (0 * (900 - 500) / 3 + 500) * 30);
    const auto rewarded = squad_of_side_1();
    for (const auto& [name, p] : landing) EXPECT_EQ(rewarded.at(name).experience[1], p.experience[1] + reward) << name;

    EXPECT_EQ(play_to_the_ridge(6000), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(current_campaign_save);
    EXPECT_EQ(current_campaign_save->mission, 2);
    EXPECT_EQ(campaign.missions[2].next_count, 0);
}

// The first mission of a campaign reads slot 0 from the campaign's start definitions in the
// game data (a pak here, no loose file).
TEST_F(DemoCampaignPlay, FirstMissionStartsFromTheCampaignsStartDefinitions) {
    ASSERT_TRUE(data_file_origin("Campaigns\\Am\\Start.txt").ends_with("Data1.vtp"));
    start_campaign("Am", 1, false);
    EXPECT_EQ(campaign_state_file, "Campaigns\\Am\\Start.txt");
    EXPECT_TRUE(campaign_variable_exists("DemoStarted", 0));
    EXPECT_TRUE(campaign_character_exists("Hero", 0));
    EXPECT_EQ(campaign_character_count("Scout", 0), 1);
    // The slot that NewCharacter reads holds the same definitions.
    EXPECT_TRUE(campaign_character_exists("Hero", 1));
}

TEST_F(DemoCampaignPlay, LostMissionRestartsFromTheQuickRestartSave) {
    std::vector<std::string> errors;
    runtime_error_hook = [&](const std::string& e) { errors.push_back(e); };
    start_campaign("Am", 1, false);
    ASSERT_EQ(play_to_the_ridge(6000), 1);
    ASSERT_TRUE(current_campaign_save);
    const std::string save = current_campaign_save->name;
    close_game();
    list_campaign_saves();

    // Mission 02 writes its quick-restart save in the tick that starts it.
    start_campaign(save + ".txt", 2, false);
    restart_save_available = false;
    GameTick();
    ASSERT_TRUE(restart_save_available);
    const tplaystate saved = play_state();
    ASSERT_EQ(saved.units.size(), 3u);

    // The squad sets off and falls on the way: the mission is lost, and the question after it
    // offers the restart; the player takes it.
    EXPECT_EQ(play_to_the_ridge(40), 0);
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->kind == kind_person && u->side == 1) u->hp = 0;
    }
    std::u16string message;
    std::vector<std::u16string> offered;
    std::vector<int32_t> commands;
    mission_end_hooks.query = [&](const std::u16string& m, const std::vector<std::u16string>& lines) {
        message = m;
        offered = lines;
        return 1;
    };
    mission_end_hooks.screen_command = [&](int32_t c) { commands.push_back(c); };
    for (int32_t n = 0; n < 100 && end_of_mission == 0; ++n) GameTick();
    ASSERT_EQ(end_of_mission, -2);
    EXPECT_EQ(commands, std::vector<int32_t>{595});
    EXPECT_EQ(message.substr(0, 27), u"The squad did not make it. ");
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[1], get_lang_text(595));

    // What the game screen does on that command: the game closes and starts from "___tmp", at
    // the point inside the tick where the save was written.
    close_game();
    restart_from_temp_save();
    EXPECT_EQ(mission_path, "__Am\\02");
    EXPECT_EQ(end_of_mission, 0);
    EXPECT_TRUE(restart_save_available);
    EXPECT_FALSE(saved_and_loaded);
    ASSERT_TRUE(current_campaign_save);
    EXPECT_EQ(current_campaign_save->name, save);
    const tplaystate restored = play_state();
    EXPECT_EQ(restored.tick, saved.tick - 1);
    EXPECT_EQ(restored.units, saved.units);
    EXPECT_EQ(restored.variables, saved.variables);
    EXPECT_EQ(restored.campaign, saved.campaign);
    // The rest of that tick gives the state it gave the first time.
    GameTick();
    EXPECT_EQ(play_state(), saved);

    // Play goes on from there to the end of the campaign.
    EXPECT_EQ(play_to_the_ridge(6000), 1);
    for (const auto& e : errors) ADD_FAILURE() << e;
    ASSERT_TRUE(current_campaign_save);
    EXPECT_EQ(current_campaign_save->mission, 2);
}

TEST_F(DemoCampaignPlay, MapChangeLoadsTheNextMapWithTheState) {
    start_campaign("Am", 1, false);
    GameTick();
    ZuveValueHolder v;
    set_var_int(v.v, 11);
    save_campaign_variable("Carried", v.v, 0);
    {
        ScriptRunner runner;
        runner.load("starting\nbegin\nChangeMap('', '__Am\\02');\nend;\n");
        runner.run_ticks(1);
        ASSERT_TRUE(runner.errors().empty()) << runner.errors().front();
    }
    ASSERT_TRUE(map_change_pending);
    EXPECT_TRUE(fs::exists(dir_.path() / "UserProfiles" / "normal" / "Player" / "TempSaves" / "tmp.vtp"));
    close_game();
    start_mission(next_mission_name);
    EXPECT_EQ(mission_path, "__Am\\02");
    EXPECT_TRUE(campaign_variable_exists("carried", 0));
}

}  // namespace
}  // namespace vnta
