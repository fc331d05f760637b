// The network statistics window: what it draws with and without a host in this program (a golden
// image with fixed counters), the host's player shown silent 3 s after command 930 (fake clock,
// the session driven through a scripted transport), F9 with nobody joined, Leave back to the
// remembered room, the test commands' text, and a late start on loopback, where the window takes
// the host's ticks and its test commands come back in later ticks.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "lobby_fixture.hpp"
#include "gfx/colour_packing.hpp"
#include "net/game_start.hpp"
#include "net/host_change.hpp"
#include "net/messages.hpp"
#include "net/session_host.hpp"
#include "platform/net_socket.hpp"
#include "sim/sender_rule.hpp"
#include "support/fake_clock.hpp"
#include "ui/plain_widgets.hpp"
#include "world/sim_globals.hpp"
#include "zuve/engine_variables.hpp"

namespace vnta::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the window on the program's own client session while the test plays the host: a datagram
// the session sends can trigger a scripted reply, and replies enter through the session's datagram
// handler. The fixture joins first, then delivers a player list and a status that agree with each
// other. Tests count white pixels in fixed rectangles to learn which text was drawn. Session,
// hooks and memory line are globals shared between tests, so they are reset after use. The last
// test uses a real host instead and runs frames until a command has made the round trip.
tipv4address addr(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
    return make_ipv4_address({platform::make_ipv4(a, b, c, d), port});
}
// The player list in join_game gives its entry 0 this same address and port, so change both
// together.
const tipv4address host_addr = addr(10, 0, 0, 1, 27963);

// The session's sends, answered by the test; the waits of a join move the fake clock.
class Transport : public TClientTransport {
public:
    explicit Transport(FakeClock& clock) : clock_(clock) {}
    void send(const tipv4address&, tmultidatagram& record) override {
        // A failed seal returns from here, so a record that could not be sealed gets no scripted
        // answer.
        ASSERT_TRUE(seal_datagram(record));
        // The answer is handled inside this call, before send returns to the session. With on_send
        // empty the host stays silent.
        if (on_send) on_send(record.type());
    }
    void broadcast(tmultidatagram& record) override { ASSERT_TRUE(seal_datagram(record)); }
    void wait_ms(uint32_t ms) override { clock_.advance_ms(ms); }
    std::function<void(uint8_t type)> on_send;

private:
    // A reference, so the clock must outlive the last wait the session makes.
    FakeClock& clock_;
};

class Statistics : public LobbyFormsTest {
protected:
    void TearDown() override {
        // Set by join_game only. A test that did not join has no scripted session to stop.
        if (transport_) {
            multi.StopClient();
            // The session lets go of the transport before the clock is reset, because the
            // transport still refers to that clock.
            multi.SetTransport(nullptr);
        }
        clock_.reset();
        multi_paused = false;
        statistics_memory_text.clear();
        statistics_memory_time = 0;
        // The F9 test's hook refers to a vector local to that test, so it must not stay installed.
        multi_key_hook = nullptr;
        LobbyFormsTest::TearDown();
    }

    // The window as the late start makes it, its memory line fixed.
    TMultiDebugForm& window() {
        // Fixed before the window is shown, because the golden images include this line and must
        // not vary between runs.
        statistics_memory_text = "TotAlloc: 1  HeapSize: 2 (TA-HS= 1)";
        statistics_memory_time = platform::tick_count();
        show_statistics_window();
        TMultiDebugForm* w = statistics_window();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(w && w->Visible);
        return *w;
    }
    // White pixels in the screen rectangle.
    int white_in(int32_t left, int32_t top, int32_t width, int32_t height) {
        render();
        const platform::WindowSurface s = window_.back_surface();
        // Compared in the surface's 16-bit format, so only pixels with exactly this packed value
        // count.
        const uint16_t white = rgb_to_pixel16(0xFFFFFF);
        int n = 0;
        // The right and bottom edges are excluded. Nothing clips the rectangle, so callers keep it
        // inside the screen.
        for (int32_t y = top; y < top + height; ++y)
            for (int32_t x = left; x < left + width; ++x) n += s.row(y)[x] == white;
        return n;
    }
    void from_host(tmultidatagram& record) {
        ASSERT_TRUE(seal_datagram(record));
        multi.HandleDatagram(host_addr, record.wire_size(), record.bytes.data());
    }
    // Joined to the scripted host as player 1 beside its player 0, in the game.
    void join_game() {
        clock_ = std::make_unique<FakeClock>();
        transport_ = std::make_unique<Transport>(*clock_);
        // Installed before StartClient, so that the client starts on the scripted transport.
        multi.SetTransport(transport_.get());
        multi.StartClient();
        transport_->on_send = [this](uint8_t type) {
            if (type != uint8_t(msg::join_request)) return;
            tmultidatagram r;
            encode_join_answer({0, {}}, r);
            from_host(r);
        };
        multi.Join(host_addr);
        // The automatic reply ends with the join. From here on a test decides what the host says
        // and when.
        transport_->on_send = nullptr;
        ASSERT_TRUE(multi.Joined);
        tplayerlist list;
        list.version = 1;
        // Index 1 is the guest, the second entry below. The list's version 1 equals
        // players_version in game_status, so the status announces no newer list.
        list.own_index = 1;
        list.entries = {{addr(10, 0, 0, 1, 27963), "host"}, {addr(10, 0, 0, 7, 4000), "guest"}};
        tmultidatagram players;
        encode_player_list(list, players);
        from_host(players);
        game_status();
    }
    void game_status() {
        tstatusanswer a;
        a.code = 1;
        a.state = host_game;
        a.players_version = 1;
        a.settings_version = 1;
        a.tick_ms = 30;
        // Binary 11: bits 0 and 1 mark both listed players as present.
        a.active_mask = 3;
        tmultidatagram r;
        encode_status_answer(a, r);
        from_host(r);
    }

    std::unique_ptr<FakeClock> clock_;  // the scripted session's time
    std::unique_ptr<Transport> transport_;
};

TEST_F(Statistics, TheHostsLinesOnlyWithALocalHost) {
    join_game();
    TMultiDebugForm& w = window();
    EXPECT_EQ(w.Left, 0);
    EXPECT_EQ(w.Width, screen_width);
    EXPECT_EQ(w.Height, screen_height);
    EXPECT_EQ(w.LeaveButton->CommandId, statistics_leave);
    EXPECT_EQ(w.CutButton->CommandId, statistics_cut_host);
    EXPECT_GT(white_in(600, 20, 40, 10), 0) << "the host's address";
    // The same rectangle is counted again once multi_server exists, so this zero shows that the
    // text depends on the host.
    EXPECT_EQ(white_in(600, 40, 40, 70), 0) << "no server counters";
    EXPECT_GT(white_in(400, 40, 40, 70), 0) << "the client's counters";
    EXPECT_GT(white_in(10, 40, 40, 30), 0) << "the two players";
    EXPECT_EQ(white_in(300, 40, 60, 30), 0) << "both answer and are present";
    EXPECT_TRUE(golden("statistics_window", w));
    // Only constructed, with no start call, so the counters keep the values set here and the
    // golden image is repeatable.
    multi_server = std::make_unique<TServer>();
    multi_server->packets_received = 12;
    multi_server->packets_sent = 34;
    multi_server->bytes_received = 5600;
    multi_server->bytes_sent = 7800;
    EXPECT_GT(white_in(600, 40, 40, 70), 0);
    EXPECT_TRUE(golden("statistics_window_with_host", w));
    multi_server.reset();
}

TEST_F(Statistics, AfterCuttingTheHostItsPlayerIsSilentThreeSecondsLater) {
    join_game();
    TMultiDebugForm& w = window();
    multi.ClientTick();
    EXPECT_EQ(white_in(300, 40, 60, 10), 0);
    click(*w.CutButton);
    // With the host's address gone from the session, the statuses sent below no longer match it
    // and are dropped.
    EXPECT_FALSE(address_is_ipv4(multi.ServerAddress()));
    // Steps of 100 ms: k = 28 checks at 2900 ms after the cut, and k = 29 lands on exactly 3000
    // ms, where the result is left open. The step after the loop reaches 3100 ms, when the flag
    // must be set.
    for (int k = 0; k < 30; ++k) {
        clock_->advance_ms(100);
        game_status();  // no longer taken
        multi.ClientTick();
        std::lock_guard guard(multi.PlayerLock);
        if (k < 29) EXPECT_EQ(multi.def.players[0].NoResponse, 0) << k;
    }
    clock_->advance_ms(100);
    multi.ClientTick();
    {
        // The inner scope gives the lock back before white_in renders the window.
        std::lock_guard guard(multi.PlayerLock);
        EXPECT_EQ(multi.def.players[0].NoResponse, 1);
    }
    EXPECT_TRUE(multi.WaitNoResponse);
    EXPECT_GT(white_in(300, 40, 60, 10), 0) << "NoResponse in the host's row";
    EXPECT_GT(white_in(400, 140, 60, 10), 0) << "WaitNoResponse";
}

TEST_F(Statistics, F9SendsTheTimeAndTheKeyGoesToTheSessionFirst) {
    std::vector<std::string> order;
    multi_key_hook = [&](uint16_t key) { order.push_back("hook " + std::to_string(key)); };
    TMultiDebugForm& w = window();
    MultiDef.player_count = 0;
    w.KeyDown(statistics_time_key, 0);
    // The hook does not swallow the key: the time is still sent, as the string below shows.
    EXPECT_EQ(order, std::vector<std::string>{"hook 120"});
    const std::vector<std::string> sent = strings();
    ASSERT_EQ(sent.size(), 1u);
    // One leading byte and eight characters of time. Two hour digits at indexes 1 and 2 put the
    // first colon at index 3.
    ASSERT_EQ(sent[0].size(), 9u);
    EXPECT_EQ(sent[0][0], '\x01') << "nobody to send to";
    EXPECT_EQ(sent[0][3], ':');
    w.KeyDown(65, 0);
    EXPECT_EQ(strings().size(), 1u) << "only F9";
}

TEST_F(Statistics, LeaveReturnsToTheRoomItCameFrom) {
    ProbeForm* room = form(u"Room", 0, 0, 640, 480);
    // Shown before the window opens, because the window hides the room it finds and keeps it in
    // Room for Leave.
    room->Show();
    TMultiDebugForm& w = window();
    EXPECT_FALSE(room->Visible);
    EXPECT_EQ(w.Room, room);
    w.Command(statistics_leave);
    EXPECT_FALSE(w.Visible);
    EXPECT_TRUE(room->Visible);
    EXPECT_EQ(w.Room, nullptr);
}

TEST_F(Statistics, TestCommands) {
    EXPECT_EQ(statistics_test_command(7, 0), "qwertyqwertyqw7");
    const std::string one = "qwertyqwertyqw7";
    // A second argument of 2 gives four copies, where 0 gave one.
    EXPECT_EQ(statistics_test_command(7, 2), one + one + one + one);
    std::string long_tick = statistics_test_command(1234567, 2);
    // 14 letters and 7 digits make 21 characters, and four copies make 84.
    EXPECT_EQ(long_tick.size(), 84u);
    EXPECT_LE(statistics_test_command(2000000000, 5).size(), game_string_max);
}

// A late start on loopback: this program hosts, the room asks for start parameter 1, and the
// statistics window takes the ticks. The commands it sends come back in the ticks that follow.
TEST_F(Statistics, ALateStartRunsTheTicksAndItsTestCommandsComeBack) {
    multi.player_name = "host";
    multi.StartClient();
    // Port 0 lets the system pick a free port, so a port already in use cannot fail the test.
    ASSERT_TRUE(create_server_on_port(0));
    multi.Host = true;
    multi.Join(server_loopback_address);
    ASSERT_TRUE(multi.Joined);
    // Waits up to 400 times 25 ms, about 10 s. The condition is evaluated again for the return
    // value, so its side effects must bear repeating.
    auto until = [](const std::function<bool()>& done) {
        for (int k = 0; k < 400 && !done(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return done();
    };
    ASSERT_TRUE(until([] {
        multi.TakeDefinition();
        // Marks the current player list as shown, which the host has to hear before the start is
        // requested.
        multi.shown_version = multi.PlayersVersion.load();
        return MultiDef.player_count == 1 && multi.PlayersVersion > 0;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the host hears the version shown
    ASSERT_TRUE(until([] {
        multi.RequestStart(1);
        return multi.GameState == multi_state::Game;
    }));
    ProbeForm* room = form(u"Room", 0, 0, 640, 480);
    room->Show();
    statistics_memory_time = platform::tick_count();
    start_multiplayer_game(true, 1);
    TMultiDebugForm* w = statistics_window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible);
    EXPECT_FALSE(room->Visible);
    EXPECT_EQ(w->Room, room);
    // Every string fetched, with the tick the window had reached.
    std::multimap<int32_t, std::string> fetched;
    // A copy, because the next statement replaces the hook that the wrapper still has to call.
    const auto fetch = fetch_game_string_hook;
    fetch_game_string_hook = [&](std::string& text, size_t max, int32_t& sender) {
        if (!fetch(text, max, sender)) return false;
        // The first six characters are cut off, so a test command begins with its own text.
        // Several strings may share one tick.
        if (!text.empty()) fetched.emplace(game_tick, text.substr(6));
        return true;
    };
    int32_t sent_at = -1, back_at = -1;
    for (int frame = 0; frame < 2000 && back_at < 0; ++frame) {
        w->FrameTick();
        for (const auto& [tick, text] : fetched) {
            const size_t n = std::string(statistics_test_text).size();
            if (text.compare(0, n, statistics_test_text) != 0) continue;
            // The digits between the text and the next copy's q are the tick of sending:
            // "qwertyqwertyqw42qwerty" gives 42. With a single copy, find returns npos and the
            // rest of the string is taken.
            sent_at = std::stoi(text.substr(n, text.find('q', n) - n));
            back_at = tick;
            break;
        }
    }
    EXPECT_GT(game_tick, 0);
    ASSERT_GE(back_at, 0) << "no test command came back in " << game_tick << " ticks";
    EXPECT_GT(back_at, sent_at);
    w->Command(statistics_leave);
    EXPECT_TRUE(room->Visible);
    // TearDown stops the client only when a scripted transport was made, so this test stops client
    // and host itself.
    multi.StopClient();
    stop_server();
    multi_client_active = false;
    // The wrapper refers to locals of this test, so it must go before they do. The lines after it
    // clear the other session globals for the next test.
    fetch_game_string_hook = nullptr;
    wait_for_tick_hook = nullptr;
    multi_frame_hook = nullptr;
    after_game_hook = nullptr;
    multi_key_hook = nullptr;
    sender_side_rule = nullptr;
    session_hooks = tsessionhooks{};
    zuve_engine_variable_hooks.multiplayer_setup = nullptr;
    client_hooks = {};
    game_tick = 0;
}

}  // namespace
}  // namespace vnta::test
