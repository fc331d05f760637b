// The game room in the game's own start-up on the memory window and the demo data: the host
// switch hosts a game and shows the room, a vtnet peer joins it over 127.0.0.1, its choices show
// in the room, and Start (a pushed click) takes both into the mission, which runs in lockstep
// for 600 ticks without a lost synchronisation.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "base/data_files.hpp"
#include "base/language_texts.hpp"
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
#include "menus/menu_forms.hpp"
#include "net/game_start.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/net_socket.hpp"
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
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "ui/dialogs.hpp"
#include "ui/display.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/tooltip.hpp"
#include "ui/program_control.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/skinned_text.hpp"
#include "ui/window_messages.hpp"
#include "video/video_forms.hpp"
#include "world/definition_loader.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

struct Ended {
    int code;
};

// A UDP port of 127.0.0.1 that nothing uses now (the system's choice for a socket bound to port
// 0): the tests of one machine run at once, and each needs ports of its own.
uint16_t free_udp_port() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

class LobbyRoomGame : public ::testing::Test {
protected:
    void SetUp() override {
        test::copy_demo_data(dir_.path());
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        std::vector<std::string> args = arguments_;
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
        // A port of this test's own: other programs of the machine may host games too. The LAN
        // search goes to a port nobody answers on, so the games list shows only what the test
        // gives it.
        server_port = free_udp_port();
        platform::set_broadcast_targets({platform::Ipv4Endpoint{platform::make_ipv4(127, 0, 0, 1), free_udp_port()}});
        load_ui_fonts();
        install_dialog_hooks(false);
        install_palette_hooks();
        install_terrain_hooks();
        install_map_view_hooks();
        install_map_pointer_hooks();
        load_game_definitions();
        install_game_screen();
        // The main menu, which the switches show first as the program does: the room then wears
        // the menus' style, as in the game's window.
        install_menu_forms();
        install_lobby_room();
        // The in-game screen leaves its video forms on the desktop when the program ends; they
        // go here, before the desktop does, with the room's own clean-up.
        const auto stop_client = startup_hooks.stop_multi_client;
        startup_hooks.stop_multi_client = [stop_client] {
            if (stop_client) stop_client();
            tgame_video_forms& f = game_video_forms;
            for (TDXForm* form : std::initializer_list<TDXForm*>{f.full_screen, f.receiver, f.email, f.avi, f.slide,
                                                                 f.ascii, f.zibx})
                if (form) {
                    form->InModal = false;
                    destroy_control_tree(form);
                }
            f = tgame_video_forms{};
        };
    }
    void TearDown() override {
        stop_peer();
        multi.StopClient();
        multi_client_active = false;
        stop_server();
        close_game_at_exit();
        clear_game_screen_hooks();
        clear_menu_forms();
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
        platform::set_broadcast_targets({});
        multiplayer = false;
        host_at_start = host_switch = false;
    }

    std::vector<std::string> arguments_{"WINDOW", "/H"};

    // The vtnet peers: one that joins the room's game, or the host of a game the room joins.
    void start_peer(const std::string& name) {
        const std::string address = "127.0.0.1:" + std::to_string(server_port);
        start_vtnet({"join", address, "--name", name, "--ticks", "600"});
    }
    void start_vtnet(const std::vector<std::string>& words) {
        std::vector<std::string> args{"vtnet", "--program-dir", dir_.path().string()};
        args.insert(args.end(), words.begin(), words.end());
        const size_t k = peers_.size();
        peers_.push_back(test::start_program(test::built_program("vtnet"), args, dir_.path() / "peer_config",
                                             out_file(k), err_file(k)));
    }
    fs::path out_file(size_t k) const { return dir_.path() / ("peer_out" + std::to_string(k) + ".txt"); }
    fs::path err_file(size_t k) const { return dir_.path() / ("peer_err" + std::to_string(k) + ".txt"); }
    int wait_peer(size_t k, uint64_t ms) {
        const uint64_t end = platform::monotonic_ms() + ms;
        while (peers_[k] > 0 && platform::monotonic_ms() < end) {
            int status = 0;
            if (::waitpid(peers_[k], &status, WNOHANG) == peers_[k]) {
                peers_[k] = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(20'000);
        }
        return -2;
    }
    void stop_peer() {
        for (pid_t& pid : peers_)
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                pid = -1;
            }
    }
    // The host holds a player of that name in that team (-1: in any), ready.
    static bool has_participant(const std::string& name, int32_t team) {
        if (!multi_server) return false;
        std::lock_guard guard(multi_server->lock);
        for (const TClientInfo& c : multi_server->participants)
            if (c.name == name && (c.team == team || (team < 0 && c.team != 0)) && c.ready) return true;
        return false;
    }
    std::vector<std::string> checksums(size_t k) const {
        std::vector<std::string> lines;
        for (const std::string& line : test::lines_of(peer_output(k)))
            if (line.size() == 17 && line[6] == ' ') lines.push_back(line);
        return lines;
    }
    ::testing::AssertionResult golden(const std::string& name);
    bool pin_tabs(TOPMultiForm& room, const std::string& prefix);
    backends::MemoryWindow& window() { return dynamic_cast<backends::MemoryWindow&>(*main_window); }
    // The pointer back in the screen's top left corner, where it rests in the pinned pictures.
    void point_at_corner() {
        platform::InputEvent e;
        e.kind = platform::InputEventKind::mouse_move;
        window().push_event(e);
    }
    // The room's copy of the game holds a ready player of that name in that team.
    static bool in_team(const std::string& name, int32_t team) {
        for (int32_t p = 0; p < std::min(MultiDef.player_count, multi_max_players); ++p)
            if (MultiDef.players[size_t(p)].name == name)
                return MultiDef.players[size_t(p)].team == team && MultiDef.players[size_t(p)].ready;
        return false;
    }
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
    std::string peer_output(size_t k) const { return platform::read_file(out_file(k)).value_or(""); }
    std::string peer_errors(size_t k) const {
        return k < peers_.size() ? platform::read_file(err_file(k)).value_or("") : std::string();
    }

    // Runs the start-up with the switches given at SetUp until `step`, called after every
    // presented frame (also inside modal dialogs), answers true or the time is up (long enough for a
    // loaded machine; a run ends at its last step); false then.
    bool run(const std::function<bool()>& step, uint64_t limit_ms = 150'000) {
        const uint64_t deadline = platform::monotonic_ms() + limit_ms;
        bool finished = false, timed_out = false;
        // The first screen is the program's main menu; the steps follow each frame from then on.
        const std::function<void()> show_menu = startup_hooks.show_main_menu;
        bool stepping = false;
        startup_hooks.show_main_menu = [&, show_menu] {
            if (show_menu) show_menu();
            if (std::exchange(stepping, true)) return;
            const auto present = frame_routine;
            frame_routine = [&, present] {
                const bool shown = present ? present() : false;
                if (!finished && !timed_out) {
                    if (step()) {
                        finished = true;
                        request_program_exit();
                    } else if (platform::monotonic_ms() > deadline) {
                        timed_out = true;
                        request_program_exit();
                    }
                }
                return shown;
            };
        };
        try {
            StartUp();
        } catch (const Ended&) {
            return false;
        }
        return finished;
    }
    // The query dialog shown now: its message, closed with its first answer; empty when none.
    static std::string close_query_dialog() {
        auto* dialog = dynamic_cast<TDialogForm*>(active_form);
        if (!dialog || !dialog->InModal) return {};
        dialog->ModalResult = 1;
        return dialog->MessageLabel ? platform::utf16_to_utf8(dialog->MessageLabel->Caption) : std::string("?");
    }

    test::TempDir dir_{true};
    std::vector<std::string> boxes_;
    std::vector<pid_t> peers_;
    int32_t tab_ = 1, tab_frames_ = 0;
};

// The switches of the join: the game at the address of a vtnet host.
class LobbyRoomGuest : public LobbyRoomGame {
protected:
    void SetUp() override {
        host_port_ = free_udp_port();
        arguments_ = {"WINDOW", "/J", "X", "127.0.0.1:" + std::to_string(host_port_)};
        LobbyRoomGame::SetUp();
    }
    int32_t host_port_ = 0;
};

// The row of the players panel that shows a name; nil when none is shown.
const TStrana* row_of(const TOPMultiForm& room, const std::string& name) {
    for (const TStrana* row : room.PlayersPanel->Rows)
        if (row && row->Visible && row->TeamName->Caption == platform::utf8_to_utf16(name)) return row;
    return nullptr;
}

// The whole screen as the memory window presented it last, against its pinned CRC. The cursor's
// corner is blanked: the pointer chooses its picture on the wall clock.
::testing::AssertionResult LobbyRoomGame::golden(const std::string& name) {
    std::vector<uint16_t> frame = window().last_frame();
    if (frame.size() != size_t(screen_width) * size_t(screen_height))
        return ::testing::AssertionFailure() << "no frame of the screen's size";
    int32_t px = 0, py = 0;
    window().mouse_position(px, py);
    for (int32_t y = std::max(py, 0); y < py + 40 && y < screen_height; ++y)
        for (int32_t x = std::max(px, 0); x < px + 32 && x < screen_width; ++x)
            frame[size_t(y) * size_t(screen_width) + size_t(x)] = 0;
    const test::tgolden_image image{.pixels = frame.data(),
                                    .width = screen_width,
                                    .height = screen_height,
                                    .pitch = screen_width * 2};
    return test::matches_golden_image(VNTA_GOLDEN_DIR, name, image);
}

// Shows tab n of the room and, two frames later, pins the screen; false while it waits.
bool LobbyRoomGame::pin_tabs(TOPMultiForm& room, const std::string& prefix) {
    if (tab_ > 5) return true;
    if (tab_frames_ == 0) {
        room.RememberedEdit = nullptr;
        TDXControl::SetFocus(nullptr);
        hide_tooltip();
        room.Tabs[size_t(tab_)]->SetChecked(true);
        room.SelectTab(tab_);
    }
    if (++tab_frames_ < 3) return false;
    EXPECT_TRUE(golden(prefix + "_tab" + std::to_string(tab_)));
    tab_frames_ = 0;
    ++tab_;
    return tab_ > 5;
}

// The host's room with two vtnet peers in two teams, pinned on its five tabs; then Start takes
// the three programs into the mission, which runs in lockstep for 600 ticks.
TEST_F(LobbyRoomGame, HostSwitchRoomPeersJoinAndStartRunsTheMissionInLockstep) {
    enum class phase { hosting, map_chosen, first_joined, second_joined, host_in_team, pinned, started, done };
    phase at = phase::hosting;
    uint64_t peer_team_seen = 0, peer_row_seen = 0, last_click = 0;
    bool started_game = false;
    int32_t sync_lost_at = -1;
    int32_t last_tick = 0;
    const bool finished = run(
        [&]() -> bool {
            TOPMultiForm* room = lobby_room;
            const uint64_t now = platform::monotonic_ms();
            switch (at) {
            case phase::hosting:
                // The room is shown once the own host took the join; the host hosts the first
                // map that has a plain game and then chooses Two Rivers.
                if (room && room->Visible && multi.Joined && !MultiDef.MapName.empty()) {
                    EXPECT_TRUE(multi.IsHost());
                    EXPECT_EQ(room->SelectedTab, 3);
                    EXPECT_EQ(MultiDef.MapName, "OpenField\\Skirmish");
                    room->MapPanel->MapBox->List->ItemIndex = 2;
                    room->MapPanel->MapBox->ListSelect(nullptr);
                    at = phase::map_chosen;
                }
                return false;
            case phase::map_chosen:
                if (MultiDef.MapName == "TwoRivers\\Duel" && room->BuiltMap == MultiDef.MapName) {
                    EXPECT_EQ(room->Description.team_count, 2);
                    EXPECT_EQ(room->CaptionLabel->Caption.empty(), false);
                    room->SelectTab(1);
                    start_peer("Alice");
                    at = phase::first_joined;
                }
                return false;
            case phase::first_joined: {
                // The peer takes a side of team 2 and is ready: the room shows it within one
                // status period of the host having it.
                if (!peer_team_seen && has_participant("Alice", 2)) peer_team_seen = now;
                const TStrana* row = row_of(*room, "Alice");
                if (peer_team_seen && row && row->Status->State == 2 && room->PlayersPanel->Teams[2]->Visible) {
                    peer_row_seen = now;
                    start_peer("Bob");
                    at = phase::second_joined;
                }
                return false;
            }
            case phase::second_joined:
                if (row_of(*room, "Bob") && in_team("Bob", 1)) {
                    click(room->PlayersPanel->Teams[1]->JoinButton);
                    point_at_corner();
                    at = phase::host_in_team;
                }
                return false;
            case phase::host_in_team:
                // Every player has seen the newest player list: the host can start now.
                if (room->Sides.ok && MultiDef.players[0].team == 1 && room->StartButton->Visible && settled()) {
                    EXPECT_TRUE(row_of(*room, "Commander"));  // the demo data's profile
                    EXPECT_TRUE(row_of(*room, "Bob"));
                    // Start shows only while no start request is pending.
                    multi.start_requested = true;
                    room->FrameTick();
                    EXPECT_FALSE(room->StartButton->Visible);
                    multi.start_requested = false;
                    room->FrameTick();
                    EXPECT_TRUE(room->StartButton->Visible);
                    at = phase::pinned;
                }
                return false;
            case phase::pinned:
                if (!pin_tabs(*room, "room_host")) return false;
                click(room->StartButton);
                last_click = now;
                at = phase::started;
                return false;
            case phase::started:
                if (game_screen && game_screen->Visible && multiplayer) started_game = true;
                // A start the host could not take yet shows the button again: it is clicked again.
                if (!started_game && room->Visible && room->StartButton->Visible && now - last_click > 2000) {
                    click(room->StartButton);
                    last_click = now;
                }
                if (sync_loss && sync_lost_at < 0) sync_lost_at = sync_loss->tick;
                last_tick = game_tick;
                return started_game && game_tick >= 600;
            case phase::done: return true;
            }
            return false;
        },
        150'000);
    EXPECT_TRUE(finished) << "stopped at phase " << int(at) << "\npeer: " << peer_errors(0);
    ASSERT_NE(peer_row_seen, 0u);
    // Within one status period of the session knowing the peer, and the frames a loaded machine
    // takes to get there.
    EXPECT_LE(peer_row_seen - peer_team_seen, status_period_ms + 3000);
    EXPECT_TRUE(started_game);
    EXPECT_GE(last_tick, 600);
    EXPECT_EQ(sync_lost_at, -1);
    // The peers ran the same 600 ticks and ended.
    for (size_t k = 0; k < peers_.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(wait_peer(k, 60'000), 0) << peer_errors(k);
        int ticks = 0;
        for (const std::string& line : test::lines_of(peer_output(k)))
            if (line.size() == 17 && line[6] == ' ') ++ticks;
        EXPECT_EQ(ticks, 600);
        EXPECT_NE(peer_output(k).find("end state 0"), std::string::npos);
        EXPECT_EQ(peer_errors(k).find("sync lost"), std::string::npos);
    }
    // Both peers computed the same checksums.
    if (peers_.size() == 2) EXPECT_EQ(checksums(0), checksums(1));
}

// The room right after the host switch, with a vtnet player in it: the first map that has a
// plain game on the map tab; the game window under Xvfb shows the same picture
// (tests/backends/game_window_test.cpp). Leave then brings the main menu back.
TEST_F(LobbyRoomGame, TheHostedRoomWithAPeerOnTheMapTab) {
    int frames = 0;
    bool left = false;
    const bool done = run([&]() -> bool {
        TOPMultiForm* room = lobby_room;
        TDXForm* menu = top_forms[size_t(top_form::main_menu)];
        if (left) {
            // Leave: the room goes and the main menu is back.
            if (!room || room->Visible || !menu || !menu->Visible) return false;
            EXPECT_FALSE(multi.Joined);
            return true;
        }
        if (!room || !room->Visible || !multi.Joined || room->BuiltMap.empty()) return false;
        if (peers_.empty()) {
            EXPECT_EQ(MultiDef.MapName, "OpenField\\Skirmish");
            start_peer("Alice");
            return false;
        }
        // On a map without teams the peer keeps its side of team 0 and asks for a position.
        if (MultiDef.player_count != 2 || MultiDef.players[1].position == 0 || !MultiDef.players[1].ready) return false;
        if (++frames < 3) return false;
        EXPECT_EQ(room->SelectedTab, 3);
        EXPECT_TRUE(golden("room_host_peer_map_tab"));
        // The main menu the switches showed first has left the screen to the room.
        EXPECT_TRUE(menu && !menu->Visible);
        click(room->LeaveButton);
        left = true;
        return false;
    });
    EXPECT_TRUE(done) << peer_errors(0);
}

// The host's room: a selected tab cannot be unchecked, the two league refusals, and command 839
// without and with a selected game.
TEST_F(LobbyRoomGame, HostTabsLeagueRefusalsAndJoiningAListedGame) {
    int step = 0;
    std::vector<std::string> queries;
    std::string failure;
    const bool done = run([&]() -> bool {
        TOPMultiForm* room = lobby_room;
        if (std::string q = close_query_dialog(); !q.empty()) {
            queries.push_back(q);
            return false;
        }
        if (!room || !room->Visible || !multi.Joined) return step == 100;
        switch (step) {
        case 0:
            if (MultiDef.MapName.empty()) return false;
            EXPECT_TRUE(room->Tabs[3]->Checked);
            // Clicking the selected tab leaves it checked; another tab takes the selection.
            room->Tabs[3]->HandleEvent(tdxevent{});
            EXPECT_TRUE(room->Tabs[3]->Checked);
            EXPECT_EQ(room->SelectedTab, 3);
            EXPECT_TRUE(room->MapPanel->Visible);
            room->Tabs[1]->SetChecked(true);
            EXPECT_EQ(room->SelectedTab, 1);
            EXPECT_FALSE(room->Tabs[3]->Checked);
            EXPECT_TRUE(room->PlayersPanel->Visible);
            EXPECT_FALSE(room->MapPanel->Visible);
            // The host's lock box is the lock.
            EXPECT_EQ(room->LockBox->Caption, get_lang_text(817));
            EXPECT_TRUE(room->StartButton->Visible);
            step = 2;
            return false;
        case 2: {
            EXPECT_TRUE(room->StartButton->Visible);
            // A league game with a player on a private address, then one who has not logged in
            // (the room takes the session's definition every frame, the dialog's too: set anew).
            auto league_game = [](uint8_t first_address_byte) {
                MultiDef.league = 1;
                MultiDef.player_count = 2;
                MultiDef.players[1].name = "Zed";
                MultiDef.players[1].address = {2, 0, 0, 0, first_address_byte, 168, 1, 5};
                MultiDef.players[0].league_session_id = "S1";
                MultiDef.players[1].league_session_id = "NOID";
            };
            league_game(192);
            room->Command(804);
            league_game(8);
            const int32_t lines = room->ChatList->Items.Count();
            room->Command(804);
            EXPECT_EQ(room->ChatList->Items.Count(), lines + 1);
            if (room->ChatList->Items.Count() > lines)
                EXPECT_EQ(room->ChatList->Items.GetString(lines), u"Player \"Zed\" Needs to login");
            EXPECT_FALSE(multi.start_requested);
            step = 3;
            return false;
        }
        case 3: {
            // 839 without a selection does nothing; with one it leaves this game and joins the
            // listed one, which does not answer: the join's text is shown and the room goes.
            room->Command(839);
            EXPECT_TRUE(multi.Joined);
            EXPECT_TRUE(room->Visible);
            tlanserver lan;
            lan.address = make_ipv4_address(platform::Ipv4Endpoint{platform::make_ipv4(127, 0, 0, 1), free_udp_port()});
            lan.name = "Elsewhere";
            lan.seed = 4242;
            lan.players = 1;
            lan.most_players = 4;
            lan.expiry = net_clock_ms() + 600'000;
            {
                std::lock_guard guard(multi.ListLock);
                multi.lan_servers.push_back(lan);
            }
            step = 4;
            return false;
        }
        case 4: {
            TDXImageColourServerListBox* list = room->GamesPanel->Servers;
            if (list->Items.Count() == 0) return false;
            EXPECT_EQ(list->Items.GetString(0), u"TCP/IP    Elsewhere  1/4");
            list->ItemIndex = 0;
            list->UpdateSelection();
            step = 100;
            room->Command(839);
            return false;
        }
        default: return step == 100;
        }
    });
    EXPECT_TRUE(done) << "stopped at step " << step;
    // (The failed join's status text is a language text the demo data leaves empty: no dialog.)
    ASSERT_GE(queries.size(), 2u);
    EXPECT_EQ(queries[0], "You can not do a lan match with Clanbase");
    EXPECT_EQ(queries[1], "Not all players have Logged In");
    EXPECT_FALSE(multi.Joined);
}

// A guest's room in the game of a vtnet host: the settings are read-only, the lock box is the
// ready mark (checking it makes the guest ready at the host), there is no Start button; pinned on
// its five tabs with three players in two teams. Once ready, the host starts and the guest plays
// the mission in lockstep.
TEST_F(LobbyRoomGuest, ReadOnlySettingsTheReadyMarkAndTheGameTheHostStarts) {
    // A host of three players, which starts once all are ready.
    start_vtnet({"host", "--map", "TwoRivers\\Duel", "--players", "3", "--port", std::to_string(host_port_),
                 "--ticks", "300", "--name", "Hal"});
    // The host's port is open once it printed it.
    const uint64_t until = platform::monotonic_ms() + 20'000;
    while (peer_output(0).find("port ") == std::string::npos && platform::monotonic_ms() < until) ::usleep(20'000);
    ASSERT_NE(peer_output(0).find("port "), std::string::npos) << peer_errors(0);
    int step = 0;
    int32_t own_colour = -1;
    bool synchronised = true;
    const bool done = run([&]() -> bool {
        // Once every player is ready the host starts: the guest's room hands over to the game,
        // which runs in lockstep with the two vtnet players.
        if (step == 5) {
            if (!multiplayer || !game_screen || !game_screen->Visible) return false;
            own_colour = MultiDef.players[size_t(MultiDef.own_player)].colour;
            if (sync_loss) synchronised = false;
            return game_tick >= 200;
        }
        TOPMultiForm* room = lobby_room;
        if (!room || !room->Visible || !multi.Joined) return false;
        if (MultiDef.MapName != "TwoRivers\\Duel" || room->BuiltMap != MultiDef.MapName) return false;
        switch (step) {
        case 0:
            // The room joins the second team; a vtnet player joins the host's first.
            room->Command(100002);
            start_vtnet({"join", "127.0.0.1:" + std::to_string(host_port_), "--name", "Bob", "--ticks", "300"});
            step = 1;
            return false;
        case 1: {
            // Everyone in a team: the vtnet player ready in the first, the room in the second.
            bool bob_ready = false;
            for (int32_t p = 0; p < MultiDef.player_count; ++p)
                if (MultiDef.players[size_t(p)].name == "Bob")
                    bob_ready = MultiDef.players[size_t(p)].team == 1 && MultiDef.players[size_t(p)].ready;
            if (MultiDef.player_count < 3 || MultiDef.players[size_t(MultiDef.own_player)].team != 2 || !bob_ready ||
                !row_of(*room, "Bob") || !row_of(*room, "Hal") || room->BuiltMap != MultiDef.MapName)
                return false;
            step = 2;
            return false;
        }
        case 2: {
            EXPECT_FALSE(multi.IsHost());
            EXPECT_EQ(room->SelectedTab, 1);
            EXPECT_FALSE(room->StartButton->Visible);
            EXPECT_EQ(room->LockBox->Caption, get_lang_text(818));
            EXPECT_FALSE(room->RandomPositionsBox->Enabled);
            EXPECT_FALSE(room->SharedSidesBox->Enabled);
            EXPECT_TRUE(room->MapPanel->MapBox->ReadOnly);
            EXPECT_TRUE(room->MapPanel->GameTypeBox->ReadOnly);
            EXPECT_FALSE(room->Tabs[4]->Visible);
            EXPECT_TRUE(room->KickFrame->Visible);
            int shown = 0;
            for (TDXImageComboBox* box : room->OptionsPanel->Boxes)
                if (box && box->Visible) {
                    ++shown;
                    EXPECT_TRUE(box->ReadOnly);
                }
            EXPECT_EQ(shown, 5);  // the description's five settings
            // The host's random colours (setting 28) show in the guest's box.
            EXPECT_EQ(MultiDef.settings[28], 1);
            EXPECT_TRUE(room->RandomColoursBox->Checked);
            step = 3;
            return false;
        }
        case 3:
            if (!pin_tabs(*room, "room_guest")) return false;
            room->LockBox->SetChecked(true);
            step = 4;
            return false;
        case 4: {
            const int32_t own = MultiDef.own_player;
            if (own > 0 && MultiDef.players[size_t(own)].ready != 0) step = 5;
            return false;
        }
        default: return false;
        }
    });
    EXPECT_TRUE(done) << "stopped at step " << step << "; host: " << peer_errors(0);
    // The guest commands a side of its own, set up as the host set it up.
    EXPECT_GE(own_colour, 1);
    EXPECT_LE(own_colour, 8);
    EXPECT_TRUE(synchronised);
}

}  // namespace
}  // namespace vnta
