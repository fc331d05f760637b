// The game room in the game's own start-up on the memory window and the demo data: the host
// switch hosts a game and shows the room, a vtnet peer joins it over 127.0.0.1, its choices show
// in the room, and Start (a pushed click) takes both into the mission, which runs in lockstep
// for 600 ticks without a lost synchronisation.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "base/main_ini.hpp"
#include "base/pak.hpp"
#include "base/random_streams.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "base/thread_error_slots.hpp"
#include "game/game_state_start.hpp"
#include "game/installed_language_file.hpp"
#include "game/program_start.hpp"
#include "game/startup.hpp"
#include "gfx/surface.hpp"
#include "lobby/lobby_room.hpp"
#include "net/game_start.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_view.hpp"
#include "render/palettes.hpp"
#include "render/terrain_sectors.hpp"
#include "screen/game_screen.hpp"
#include "screen/map_pointer.hpp"
#include "sim/sync_check.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "ui/dialogs.hpp"
#include "ui/display.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/program_control.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/window_messages.hpp"
#include "world/definition_loader.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

struct Ended {
    int code;
};

class LobbyRoomGame : public ::testing::Test {
protected:
    void SetUp() override {
        test::copy_demo_data(dir_.path());
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        std::vector<std::string> args{"WINDOW", "/H"};
        ASSERT_EQ(handle_common_switches(ProgramProfile::game, args), -1);
        backends::install_headless_backend();
        platform::set_exit_hook([](int code) { throw Ended{code}; });
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view, platform::BoxKind) {
            boxes_.push_back(platform::utf16_to_utf8(text));
        });
        // The game's start-up as the program runs it, without sound.
        init_game_state();
        log_init();
        init_pak_module();
        init_base_services(u"Vantorra");
        init_random_streams(1);
        open_product_settings();
        read_language_dat();
        init_data_files();
        // A port of this test's own: other programs of the machine may host games too.
        server_port = 20000 + int32_t(::getpid() % 20000);
        load_ui_fonts();
        install_dialog_hooks(false);
        install_palette_hooks();
        install_terrain_hooks();
        install_map_view_hooks();
        install_map_pointer_hooks();
        load_game_definitions();
        install_game_screen();
        install_lobby_room();
    }
    void TearDown() override {
        stop_peer();
        multi.StopClient();
        multi_client_active = false;
        stop_server();
        close_game_at_exit();
        clear_game_screen_hooks();
        clear_lobby_room();
        clear_dialog_hooks();
        free_ui_fonts();
        free_game_graphics();
        clear_map_pointer_hooks();
        clear_map_view_hooks();
        clear_terrain_hooks();
        clear_palette_hooks();
        free_data_files();
        stop_shutdown_watchdog();
        stop_mouse_thread();
        for (TDXForm*& form : top_forms) form = nullptr;
        if (display_back_surface) shutdown_display(true);
        destroy_main_window();
        free_desktop();
        close_surfaces();
        clear_messages();
        thread_error_texts.clear();
        startup_hooks = {};
        main_window_hooks = {};
        window_closing = false;
        app_active = false;
        display_ready = false;
        set_program_arguments({});
        platform::set_exit_hook({});
        platform::set_message_box_hook({});
        platform::set_window_backend(nullptr);
        multiplayer = false;
        host_at_start = host_switch = false;
    }

    // The vtnet peer that joins the room's game.
    void start_peer() {
        const std::string address = "127.0.0.1:" + std::to_string(server_port);
        peer_ = test::start_program(test::built_program("vtnet"),
                                    {"vtnet", "--program-dir", dir_.path().string(), "join", address, "--name",
                                     "Alice", "--ticks", "600"},
                                    dir_.path() / "peer_config", dir_.path() / "peer_out.txt",
                                    dir_.path() / "peer_err.txt");
    }
    int wait_peer(uint64_t ms) {
        const uint64_t end = platform::monotonic_ms() + ms;
        while (peer_ > 0 && platform::monotonic_ms() < end) {
            int status = 0;
            if (::waitpid(peer_, &status, WNOHANG) == peer_) {
                peer_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(20'000);
        }
        return -2;
    }
    void stop_peer() {
        if (peer_ <= 0) return;
        ::kill(peer_, SIGKILL);
        ::waitpid(peer_, nullptr, 0);
        peer_ = -1;
    }
    backends::MemoryWindow& window() { return dynamic_cast<backends::MemoryWindow&>(*main_window); }
    void click(const TDXControl* c) {
        platform::InputEvent e;
        e.x = c->ScreenLeft() + c->Width / 2;
        e.y = c->ScreenTop() + c->Height / 2;
        e.kind = platform::InputEventKind::mouse_move;
        window().push_event(e);
        e.kind = platform::InputEventKind::button_down;
        window().push_event(e);
        e.kind = platform::InputEventKind::button_up;
        window().push_event(e);
    }
    // Every player of the host has taken and shown its newest lists.
    static bool settled() {
        if (!multi_server) return false;
        std::lock_guard guard(multi_server->lock);
        for (const TClientInfo& c : multi_server->participants)
            if (c.players_version_held != multi_server->players_version ||
                c.players_version_shown != multi_server->players_version ||
                c.settings_version_held != multi_server->settings_version)
                return false;
        return true;
    }
    std::string peer_output() const { return platform::read_file(dir_.path() / "peer_out.txt").value_or(""); }
    std::string peer_errors() const { return platform::read_file(dir_.path() / "peer_err.txt").value_or(""); }

    test::TempDir dir_{true};
    std::vector<std::string> boxes_;
    pid_t peer_ = -1;
};

// The row of the players panel that shows a name; nil when none is shown.
const TStrana* row_of(const TOPMultiForm& room, const std::string& name) {
    for (const TStrana* row : room.PlayersPanel->Rows)
        if (row && row->Visible && row->TeamName->Caption == platform::utf8_to_utf16(name)) return row;
    return nullptr;
}

TEST_F(LobbyRoomGame, HostSwitchRoomPeerJoinsAndStartRunsTheMissionInLockstep) {
    enum class phase { hosting, map_chosen, peer_joined, host_in_team, started, done } at = phase::hosting;
    uint64_t deadline = platform::monotonic_ms() + 150'000;
    uint64_t peer_team_seen = 0, peer_row_seen = 0, last_click = 0;
    std::string failure;
    bool started_game = false;
    int32_t sync_lost_at = -1;
    int32_t last_tick = 0;
    startup_hooks.show_main_menu = [&] {
        const auto present = frame_routine;
        frame_routine = [&, present] {
            const bool shown = present ? present() : false;
            TOPMultiForm* room = lobby_room;
            const uint64_t now = platform::monotonic_ms();
            if (now > deadline && at != phase::done) {
                failure = "stopped at phase " + std::to_string(int(at));
                at = phase::done;
                request_program_exit();
            }
            switch (at) {
            case phase::hosting:
                // The room is shown once the own host took the join; the host hosts the first map
                // that has a plain game and then chooses Two Rivers.
                if (room && room->Visible && multi.Joined && !MultiDef.MapName.empty()) {
                    EXPECT_TRUE(multi.IsHost());
                    EXPECT_EQ(room->SelectedTab, 3);
                    EXPECT_EQ(MultiDef.MapName, "OpenField\\Skirmish");
                    room->MapPanel->MapBox->List->ItemIndex = 2;
                    room->MapPanel->MapBox->ListSelect(nullptr);
                    at = phase::map_chosen;
                }
                break;
            case phase::map_chosen:
                if (MultiDef.MapName == "TwoRivers\\Duel" && room->BuiltMap == MultiDef.MapName) {
                    EXPECT_EQ(room->Description.team_count, 2);
                    EXPECT_EQ(room->CaptionLabel->Caption.empty(), false);
                    room->SelectTab(1);
                    start_peer();
                    at = phase::peer_joined;
                }
                break;
            case phase::peer_joined: {
                // The peer takes a side of team 2 and is ready: the room shows it within one
                // status period of the host having it.
                if (!peer_team_seen && multi_server) {
                    std::lock_guard guard(multi_server->lock);
                    for (const TClientInfo& c : multi_server->participants)
                        if (c.name == "Alice" && c.team == 2 && c.ready) peer_team_seen = now;
                }
                const TStrana* row = row_of(*room, "Alice");
                if (peer_team_seen && row && row->Status->State == 2 && room->PlayersPanel->Teams[2]->Visible) {
                    peer_row_seen = now;
                    click(room->PlayersPanel->Teams[1]->JoinButton);
                    at = phase::host_in_team;
                }
                break;
            }
            case phase::host_in_team:
                // Start once every player has seen the newest player list (the host starts only
                // then, as the player sees from the notice).
                if (room->Sides.ok && MultiDef.players[0].team == 1 && room->StartButton->Visible && settled()) {
                    EXPECT_TRUE(row_of(*room, "Player") || row_of(*room, "Commander"));
                    click(room->StartButton);
                    last_click = now;
                    at = phase::started;
                }
                break;
            case phase::started:
                if (game_screen && game_screen->Visible && multiplayer) started_game = true;
                // A start the host could not take yet shows the button again: it is clicked again.
                if (!started_game && room->Visible && room->StartButton->Visible && now - last_click > 2000) {
                    click(room->StartButton);
                    last_click = now;
                }
                if (sync_loss && sync_lost_at < 0) sync_lost_at = sync_loss->tick;
                last_tick = game_tick;
                if (started_game && game_tick >= 600) {
                    at = phase::done;
                    request_program_exit();
                }
                break;
            case phase::done: break;
            }
            return shown;
        };
    };
    int code = -1;
    try {
        StartUp();
    } catch (const Ended& ended) {
        code = ended.code;
    }
    EXPECT_EQ(code, -1);
    EXPECT_EQ(failure, "") << "boxes: " << (boxes_.empty() ? "" : boxes_.front()) << "\npeer: " << peer_errors();
    ASSERT_NE(peer_row_seen, 0u);
    EXPECT_LE(peer_row_seen - peer_team_seen, status_period_ms + 500);
    EXPECT_TRUE(started_game);
    EXPECT_GE(last_tick, 600);
    EXPECT_EQ(sync_lost_at, -1);
    // The peer ran the same 600 ticks and ended.
    EXPECT_EQ(wait_peer(60'000), 0) << peer_errors();
    const std::vector<std::string> lines = test::lines_of(peer_output());
    int ticks = 0;
    for (const std::string& line : lines)
        if (line.size() == 17 && line[6] == ' ') ++ticks;
    EXPECT_EQ(ticks, 600);
    EXPECT_NE(peer_output().find("end state 0"), std::string::npos);
    EXPECT_EQ(peer_errors().find("sync lost"), std::string::npos);
}

}  // namespace
}  // namespace vnta
