// The game program on its headless window joined to a vtnet host on 127.0.0.1, playing TwoRivers
// as a person would (the multiplayer script gives the input): the chat form on Enter sends a
// typed line, which the host's log shows; the host's chat line shows in the message lines in its
// side's colour; the diplomacy dialog of the toolbar shows the two sides of the duel, Neutral and
// then Enemy for the host's side reach the host as "+" orders and the demo script's event 62
// handler writes its log lines, the host's own Friend reaches the their-attitude box once its
// string ran; the host's
// pause shows the paused label and Space sends the resume request; no peer loses the sync.
#include <gtest/gtest.h>

#include "backends/headless/memory_window.hpp"
#include "support/multiplayer_run.hpp"

namespace vnta::test {
namespace {

TEST(MultiplayerGame, ChatDiplomacyHintsAndPauseAgainstAVtnetHost) {
    MultiplayerRun run;
    std::string error;
    ASSERT_TRUE(run.start_host(error)) << error;
    tfront_end front_end;
    front_end.install_backends = [](bool) { backends::install_headless_backend(); };
    run.start_game(front_end, {"--headless"}, true);
    const bool ended = run.wait_for("script: paused label hidden", 150'000);
    const int code = run.finish_game(30'000);
    run.stop_host();
    const std::string host = run.host_errors();
    ASSERT_TRUE(ended) << run.game_output() << "\n--- host ---\n" << host;
    EXPECT_EQ(code, 0) << run.game_output();

    // The duel: the host's player 0 and this game's player 1 on their own sides and teams.
    const std::string game = run.script_line("game runs");
    ASSERT_FALSE(game.empty());
    const int own = std::stoi(game.substr(game.find("your side ") + 10));
    const size_t peer_at = game.find("players 0");
    ASSERT_NE(peer_at, std::string::npos) << game;
    const int peer = std::stoi(game.substr(game.rfind("side ", peer_at) + 5));
    EXPECT_NE(own, peer);
    EXPECT_NE(game.find("map TwoRivers\\Duel"), std::string::npos) << game;

    // The chat line reached the host.
    EXPECT_FALSE(run.script_line("chat sent").empty());
    EXPECT_NE(host.find(std::string("message [guest]  ") + game_chat_text), std::string::npos) << host;
    // The host's line in its side's colour.
    bool host_line = false;
    for (const std::string& line : run.script_lines()) {
        if (line.rfind("message line", 0) != 0 || line.find(host_chat_text) == std::string::npos) continue;
        host_line = true;
        char colour[16];
        std::snprintf(colour, sizeof colour, "%06X", unsigned(message_line_colour(peer + 20)));
        EXPECT_NE(line.find("kind " + std::to_string(peer + 20) + " colour " + colour), std::string::npos) << line;
    }
    EXPECT_TRUE(host_line) << run.game_output();

    // The dialog: both sides, the own one without boxes; the duel's teams start as enemies.
    const std::string dialog = run.script_line("diplomacy shown");
    EXPECT_NE(dialog.find(" " + std::to_string(own) + ":/"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find(" " + std::to_string(peer) + "+boxes:Enemy/Enemy"), std::string::npos) << dialog;
    // Neutral, then Enemy for the host's side: each sent at once and run by the host as this
    // player's (1) order; Enemy shows in its colour; the demo script wrote both events' values.
    for (int value : {0, 2}) {
        char order[64];
        std::snprintf(order, sizeof order, " 1 >+%04d %04d %04d ", own, peer, value);
        EXPECT_NE(host.find(order), std::string::npos) << order << "\n" << host;
    }
    char enemy[16];
    std::snprintf(enemy, sizeof enemy, "%06X", 0xFF4040u);
    EXPECT_FALSE(run.script_line(std::string("enemy chosen in ") + enemy + "; their attitude Enemy").empty())
        << run.game_output();
    const std::vector<std::string> logged = run.script_log_lines("\"diplomacy\"");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("[\"diplomacy\"," + std::to_string(own) + "," + std::to_string(peer) + ",0]"),
              std::string::npos)
        << logged[0];
    EXPECT_NE(logged[1].find("[\"diplomacy\"," + std::to_string(own) + "," + std::to_string(peer) + ",2]"),
              std::string::npos)
        << logged[1];
    // The host's Friend (its order of tick 300) reaches the their-attitude box once it ran.
    const std::string friendly = run.script_line("their attitude friend at tick ");
    ASSERT_FALSE(friendly.empty()) << run.game_output();
    EXPECT_GE(std::stoi(friendly.substr(std::string("their attitude friend at tick ").size())), 300);
    // The pause and the resume.
    EXPECT_FALSE(run.script_line("paused label shown").empty());
    EXPECT_FALSE(run.script_line("resume requested").empty());
    EXPECT_FALSE(run.script_line("paused label hidden; sync kept").empty()) << run.game_output();
    EXPECT_EQ(host.find("sync lost"), std::string::npos) << host;
}

}  // namespace
}  // namespace vnta::test
