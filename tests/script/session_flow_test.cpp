// The session queries in single player and against a fake multiplayer session, the script's own
// event, the follow-up mission and the fog switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_world.hpp"
#include "save/campaign.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// Runs scripts that ask about the current session and compares the answers with a single-player
// state and with a made-up session of six slots. One script serves both cases and puts its answers
// into the list q, so their position in the expected text is the order of the calls here. Session
// state sits in the globals MultiDef and multiplayer, and session_hooks stands in for the network,
// with sent chat lines caught in a vector. The last test covers the script's own event, the next
// mission and the fog.
const char* const session_script = R"(
var q;
starting
begin
  q := [IAmServer, IAmSpec, PlayerCount, EnemyCount, FriendsCount, TeamsCount,
        Multiplayer_GetPlayerSideNum(3), Multiplayer_GetPlayerSideNum(8),
        Multiplayer_GetPlayerSex(3), Multiplayer_GetPlayerSex(8),
        Multiplayer_GetPlayerIsSpec(4), Multiplayer_GetPlayerIsComp(3), Multiplayer_GetPlayerIsComp(8),
        GetMultiplayerSetting(29), GetMultiplayerSetting(30), GetMultiplayerSetting(-1)];
  Multiplayer_Loose_Message;
end;
)";

// At namespace scope, so the chat hook can reach it without a capture. SetUp empties it for each
// test.
std::vector<std::string> chats;

class SessionBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        chats.clear();
        // The host hook says yes even in single player, so the 0 for IAmServer there comes from
        // the missing session, not from the hook.
        session_hooks.is_host = [] { return true; };
        session_hooks.send_chat_to_all = [](const std::string& text) { chats.push_back(text); };
    }
    // These globals outlive the fixture; a session left in place would turn the next single-player
    // test into a multiplayer one.
    void TearDown() override {
        session_hooks = {};
        MultiDef = {};
        multiplayer = false;
    }

    // Six players: the local one (team 1), a friend, a computer enemy, an excluded spectator, an
    // empty slot of team 4 and a player of a team outside 1..8.
    static void make_session() {
        struct Slot {
            int32_t colour, team;
            uint8_t present, computer, spectator, excluded, sex;
        };
        const Slot slots[] = {{1, 1, 1, 0, 0, 0, 0}, {2, 1, 1, 0, 0, 0, 0}, {3, 2, 1, 1, 0, 0, 1},
                              {4, 3, 1, 0, 1, 1, 0}, {5, 4, 0, 0, 0, 0, 0}, {6, 9, 1, 0, 0, 0, 0}};
        MultiDef = {};
        MultiDef.player_count = 6;
        // The own player is an index from 0, so this is the first slot.
        MultiDef.own_player = 0;
        for (size_t i = 0; i < std::size(slots); ++i) {
            tmultiplayer& p = MultiDef.players[i];
            p.colour = slots[i].colour;
            p.team = slots[i].team;
            p.present = slots[i].present;
            p.computer = slots[i].computer;
            p.spectator = slots[i].spectator;
            p.excluded = slots[i].excluded;
            p.avatar_sex = slots[i].sex;
        }
        // Longer than the defeat message keeps: 27 of the 30 letters arrive.
        MultiDef.players[0].name = std::string(30, 'A');
        MultiDef.settings[29] = 77;
        multiplayer = true;
    }

    test::TestWorld world;
};

TEST_F(SessionBuiltinsTest, SinglePlayerAnswers) {
    ScriptRunner runner;
    runner.load(session_script);
    runner.run_ticks(1);
    // Without a session the side and sex queries hand back their argument, 3 and 8, and the other
    // answers are 0.
    EXPECT_EQ(runner.text("q"), "[0,0,0,0,0,0,3,8,3,8,0,0,0,0,0,0]");
    EXPECT_TRUE(chats.empty());
}

TEST_F(SessionBuiltinsTest, CountsAndLookupsOfAMultiplayerSession) {
    make_session();
    ScriptRunner runner;
    runner.load(session_script);
    runner.run_ticks(1);
    // Three players count: the excluded one, the empty slot and team 9 drop out. The stored sex 1
    // is reported as 2. Number 8 fits no slot and gives side 1, but 0 for sex and computer.
    // Settings 30 and -1 give 0.
    EXPECT_EQ(runner.text("q"), "[1,0,3,2,1,2,3,1,2,0,1,1,0,77,0,0]");
    EXPECT_EQ(chats, std::vector<std::string>{"Player " + std::string(27, 'A') + " was defeated"});

    // A spectator is told so and sends no defeat message.
    MultiDef.players[0].spectator = 1;
    chats.clear();
    ScriptRunner spectator;
    spectator.load(session_script);
    spectator.run_ticks(1);
    // Just the first three answers are compared: the spectator flag changes, while the player
    // count stays at 3.
    EXPECT_EQ(spectator.text("q").substr(0, 6), "[1,1,3");
    EXPECT_TRUE(chats.empty());
}

TEST_F(SessionBuiltinsTest, EventNextMissionAndFog) {
    pending_answer_flag = false;
    pending_answer = 0;
    fog_mode = 0;
    ScriptRunner runner;
    runner.load(R"(
var got, r1, r2;
on ZuveEvent(n) do begin got := n; end;
starting
begin
  RaiseZuveEvent(5);
  SetNextMission(4);
  r1 := mission_result;
  SetNextMission(-1);
  SetNextMission(2);
  r2 := mission_result;
  TurnFogOff;
end;
)");
    runner.run_ticks(2);
    EXPECT_EQ(runner.integer("got"), 5);
    // After SetNextMission(4) there is still no mission result; it is there by the time r2 is
    // read.
    EXPECT_EQ(runner.text("r1"), "");
    const tzuvevalue& r2 = runner.variable("r2");
    // Checked first, because the payload may be read as a list only when the type says so.
    ASSERT_EQ(r2.type, zuve_list);
    ASSERT_NE(r2.payload.first, nullptr);
    EXPECT_EQ(get_var_int(r2.payload.first->value), 1);
    ASSERT_NE(r2.payload.first->next, nullptr);
    EXPECT_EQ(var_to_text(r2.payload.first->next->value), "");
    EXPECT_EQ(r2.payload.first->next->next, nullptr);
    EXPECT_TRUE(pending_answer_flag);
    EXPECT_EQ(pending_answer, 3);
    EXPECT_EQ(fog_mode, 2);
    // TearDown does not reset these two, so the test clears them itself.
    pending_answer_flag = false;
    pending_answer = 0;
}

}  // namespace
}  // namespace vnta
