/*
 * Shows live figures of the multiplayer session on a form and, while it is open, keeps taking the
 * host's ticks and sending random test strings instead of playing the game. show_statistics_window
 * finds or creates the window, remembers the active form in Room and hides it; the leave command
 * quits the session and brings that form back. Every frame, FrameTick advances game_tick and asks
 * for a repaint, and Paint then reads the session through short locked copies. The form is created
 * by its registered name, so install_statistics_window belongs before the first show.
 */
#include "lobby/net_statistics.hpp"

#include <algorithm>
#include <array>
#include <ctime>
#include <mutex>
#include <vector>

#include "base/random_streams.hpp"
#include "base/services.hpp"
#include "gfx/surface.hpp"
#include "net/game_start.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "net/sock_thread.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "sim/game_strings.hpp"
#include "ui/canvas.hpp"
#include "ui/form_registry.hpp"
#include "ui/frame_timing.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/screen_modes.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

std::string statistics_memory_text;
// Tick count of the last memory reading; 0 means that none was taken yet.
uint32_t statistics_memory_time = 0;

namespace {

constexpr int32_t grey = 0x808080, white = 0xFFFFFF;
constexpr int32_t row_step = 20;
constexpr uint32_t memory_period_ms = 1000;

std::u16string wide(std::string_view text) { return platform::ansi_to_wide(text); }

// What the window shows of one player, copied under the session's player lock.
struct tshownplayer {
    std::string name;
    std::string address;
    bool no_response = false;
    bool present = false;
};

std::string counters_text(const char* what, int32_t value) { return std::string(what) + std::to_string(value); }

// "HH:MM:SS" of the local time.
std::string time_of_day() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted time takes 8 characters and a terminating zero, so 16 bytes hold it.
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace

// Puts the tick's number behind the fixed text, then repeats the whole with each doubling: tick 7
// with 2 doublings gives four copies of the text and "7". Growth stops once game_string_max is
// reached and the excess is cut off, so the last copy may be partial. With 0 doublings one copy
// remains.
std::string statistics_test_command(int32_t tick, int32_t doublings) {
    std::string text = std::string(statistics_test_text) + std::to_string(tick);
    for (int32_t k = 0; k < doublings; ++k) {
        text += text;
        if (text.size() >= game_string_max) break;
    }
    if (text.size() > game_string_max) text.resize(game_string_max);
    return text;
}

void TMultiDebugForm::FormCreate() {
    LeaveButton = TDXControl::Create<TDXGenericButton>(this, 50, 550, 200, 25, u"Bt1");
    // The text id is the same constant that Command switches on for this button; change both
    // together.
    LeaveButton->SetTextId(statistics_leave);
    LeaveButton->Show();
    CutButton = TDXControl::Create<TDXGenericButton>(this, 300, 550, 200, 25, u"Bt2");
    CutButton->SetTextId(statistics_cut_host);
    CutButton->Show();
}

void TMultiDebugForm::Paint() {
    Canvas->FillRect(0, 0, Width, Height, grey);
    std::vector<tshownplayer> players;
    {
        // The lock covers just the copying; all drawing works on the copies, so the session's
        // players are not held up by it.
        std::lock_guard guard(multi.PlayerLock);
        // A count outside the range is pulled back before it is used as an index: -1 gives no
        // rows.
        const int32_t count = std::clamp(multi.def.player_count, 0, multi_max_players);
        for (int32_t i = 0; i < count; ++i) {
            const tmultiplayer& p = multi.def.players[size_t(i)];
            tipv4address address;
            address.bytes = p.address;
            players.push_back({p.name, address_to_text(address, true), p.NoResponse != 0, p.present != 0});
        }
    }
    const uint32_t now = platform::tick_count();
    // The heap text is renewed at most once per period and reused in between. The unsigned
    // difference stays right when the clock wraps: from 0xFFFFFF00 to 0x300 it is 1024 ms, so the
    // text is renewed.
    if (statistics_memory_time == 0 || now - statistics_memory_time >= memory_period_ms) {
        statistics_memory_text = TM().HeapStatusText();
        // A clock reading of 0 is stored as 1, because 0 stands for "never taken".
        statistics_memory_time = now == 0 ? 1 : now;
    }
    if (!Canvas->Lock()) return;
    auto text = [this](int32_t x, int32_t y, std::string_view line) {
        Canvas->TextOut(x, y, Width, 0, 0, wide(line), white, white, grey);
    };
    for (size_t i = 0; i < players.size(); ++i) {
        const int32_t y = 40 + row_step * int32_t(i);
        text(10, y, players[i].name);
        text(120, y, players[i].address);
        if (players[i].no_response) text(300, y, "NoResponse");
        if (!players[i].present) text(300, y, "<Dead>");
    }
    if (multi.ServerLost)
        text(600, 20, "SERVER LOST . Best server:" + std::to_string(multi.BestServer.load()));
    else
        text(600, 20, "Server addr:  " + address_to_text(multi.ServerAddress(), true));
    // These four lines appear only where multi_server holds a server, that is on the hosting
    // machine.
    if (const TServer* host = multi_server.get()) {
        const tsocktraffic t = host->traffic();
        text(600, 40, counters_text("Server: Packets recv:  ", t.packets_received));
        text(600, 60, counters_text("Server: Packets send:  ", t.packets_sent));
        text(600, 80, counters_text("Server: Bytes recv:  ", t.bytes_received));
        text(600, 100, counters_text("Server: Bytes send:  ", t.bytes_sent));
    }
    text(10, 580, "MemStat: " + statistics_memory_text);
    int32_t last_added = 0;
    {
        std::lock_guard guard(multi.CommandLock);
        last_added = multi.LastAddedTick;
    }
    text(400, 20, "LastAddedTick: " + std::to_string(last_added));
    const tsocktraffic client = multi.ClientTraffic();
    text(400, 40, counters_text("Client: Packets recv:  ", client.packets_received));
    text(400, 60, counters_text("Client: Packets send:  ", client.packets_sent));
    text(400, 80, counters_text("Client: Bytes recv:  ", client.bytes_received));
    text(400, 100, counters_text("Client: Bytes send:  ", client.bytes_sent));
    if (multi.WaitNoResponse) text(400, 140, "WaitNoResponse");
    Canvas->Unlock();
}

void TMultiDebugForm::FrameTick() {
    Invalidate();
    ++Frames;
    tick_timer.CountFrame(false);
    if (multi_frame_hook) multi_frame_hook();
    // The ticks the host published, as the game screen would take them, without executing their
    // strings; each tick adds up to one test command. A refused wait ends the frame.
    while (wait_for_tick_hook && wait_for_tick_hook()) {
        // Each fetched string overwrites the one before, so the tick's strings are used up and
        // dropped.
        std::string taken;
        int32_t sender = 0;
        if (fetch_game_string_hook) {
            while (fetch_game_string_hook(taken, game_string_max, sender)) {
            }
            if (tick_commands.Count() > 0) fetch_game_string_hook(taken, game_string_max, sender);
        }
        // Counted up before the test strings are built, so they carry the number of the tick just
        // taken.
        ++game_tick;
        count_game_step();
        // The first draw sets how many strings go out, then each string draws its own number of
        // doublings; another order of draws would change what the stream yields.
        const int32_t n = random_stream_20(2);
        for (int32_t k = 0; k < n; ++k) multi.SendGameString(statistics_test_command(game_tick, random_stream_20(3)));
        // One tick per frame is the normal pace; the loop goes on only while at least
        // tick_catch_up_queue ticks are waiting.
        if (tick_queue_length < tick_catch_up_queue) break;
    }
}

void TMultiDebugForm::KeyDown(uint16_t key, uint8_t) {
    if (multi_key_hook) multi_key_hook(key);
    if (key == statistics_time_key) multi.SendChatToAll(time_of_day());
}

void TMultiDebugForm::Command(int32_t id) {
    switch (id) {
        case statistics_leave: {
            multi.Leave();
            Hide();
            TDXForm* room = Room;
            // Cleared before the form is shown again, and the pointer is only compared with the
            // desktop's children until it is found there: the room may have been freed while this
            // window was open.
            Room = nullptr;
            if (room && desktop &&
                std::find(desktop->Children.begin(), desktop->Children.end(), room) != desktop->Children.end())
                room->Show();
            return;
        }
        // Puts an empty address in place of the host's; the window stays open and Leave is not
        // called.
        case statistics_cut_host: multi.SetServerAddress({}); return;
        default: return;
    }
}

// Searches the desktop by type on each call instead of keeping a pointer, so a freed window leaves
// nothing stale behind.
TMultiDebugForm* statistics_window() {
    if (!desktop) return nullptr;
    for (TDXControl* c : desktop->Children)
        if (auto* form = dynamic_cast<TMultiDebugForm*>(c)) return form;
    return nullptr;
}

void show_statistics_window() {
    if (!desktop) return;
    TMultiDebugForm* window = statistics_window();
    if (!window)
        window = dynamic_cast<TMultiDebugForm*>(
            create_registered_form("TMultiDebugForm", desktop, 0, 0, screen_width, screen_height, u"MultiDebugForm"));
    if (!window) return;
    TDXForm* room = active_form != window ? active_form : nullptr;
    window->Room = room;
    // A form with InModal set stays visible, though Room still remembers it.
    if (room && !room->InModal) room->Hide();
    window->Show();
}

void install_statistics_window() {
    register_form_factory("TMultiDebugForm", [](TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                                 int32_t height, const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TMultiDebugForm>(parent, left, top, width, height, name);
    });
}

// Empties the factory under the same name that install_statistics_window registers.
void clear_statistics_window() { register_form_factory("TMultiDebugForm", nullptr); }

}  // namespace vnta
