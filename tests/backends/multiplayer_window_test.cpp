// The game program in its SDL2 window under a virtual X server, joined to a vtnet host on
// 127.0.0.1 (the test room standing in for the create-and-join form), played through XTest as a
// person plays it: Enter, a typed line and Enter send the line, which the host's log shows; the
// toolbar's diplomacy button shows the dialog, whose picture in the window equals the dialog the
// headless toolkit draws for the same game; Neutral and then Enemy chosen with the mouse for the
// host's side reach the host, the demo script's event 62 handler writes its lines and the host's
// Friend reaches the their-attitude box; the host's pause shows the paused label and Space
// resumes; no peer loses the sync. Skipped only when Xvfb cannot start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "backends/headless/memory_window.hpp"
#include "backends/sdl2/sdl_audio.hpp"
#include "backends/sdl2/sdl_dialogs.hpp"
#include "backends/sdl2/sdl_window.hpp"
#include "lobby/lobby_fixture.hpp"
#include "support/golden_image.hpp"
#include "support/multiplayer_run.hpp"
#include "support/xvfb.hpp"

// Last: the X headers define macros (None, Bool, True, ...) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vnta::test {
namespace {

namespace fs = std::filesystem;

// The viewable top-level X window of the given size, or 0.
Window window_of_size(Display* x, int width, int height) {
    Window root_return, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.width == width &&
            a.height == height)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// A picture as 5-bit channels packed in 15 bits, however the display widened the 16-bit pixels.
struct tpicture {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    uint16_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
uint16_t five_bits(unsigned r, unsigned g, unsigned b) { return uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); }

// The rectangle of the window as the X server shows it, taken while the game is stopped.
tpicture window_picture(Display* x, pid_t game, int left, int top, int width, int height) {
    ::kill(game, SIGSTOP);
    ::usleep(150'000);
    XSync(x, False);
    tpicture picture;
    if (XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, width, height, AllPlanes, ZPixmap)) {
        picture.width = width;
        picture.height = height;
        picture.pixels.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int xx = 0; xx < width; ++xx) {
                const unsigned long p = XGetPixel(image, xx, y);
                picture.pixels[size_t(y) * size_t(width) + size_t(xx)] = five_bits((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(image);
    }
    ::kill(game, SIGCONT);
    return picture;
}

// The picture as a PNG (to look at).
void write_picture(const fs::path& file, const tpicture& p) {
    std::vector<uint16_t> rgb565(p.pixels.size());
    for (size_t k = 0; k < p.pixels.size(); ++k) {
        const uint16_t v = p.pixels[k];
        rgb565[k] = uint16_t(((v >> 10) & 31) << 11 | ((v >> 5) & 31) << 6 | (v & 31));
    }
    write_golden_png(file, tgolden_image{rgb565.data(), nullptr, p.width, p.height, p.width * 2, true});
}

// The dialog the headless toolkit draws for the game the script reported, on the demo data: its
// rectangle on two backgrounds, so that the frame's transparent pixels are known.
class DialogReference : public LobbyFormsTest {
public:
    void TestBody() override {}
    void start() { SetUp(); }
    void stop() { TearDown(); }

    // "game runs; your side S; map M; side s team t players p... names N; ..."
    void define(const std::string& line) {
        std::vector<tside> sides;
        int32_t own_player = 0;
        std::string map;
        std::stringstream parts(line);
        for (std::string part; std::getline(parts, part, ';');) {
            std::stringstream words(part);
            std::string word;
            words >> word;
            if (word == "map") words >> map;
            if (word != "side") continue;
            tside s;
            words >> s.side >> word >> s.team >> word;
            while (words >> word && word != "names") s.players.push_back(std::stoi(word));
            std::getline(words >> std::ws, s.names);
            sides.push_back(s);
        }
        const int32_t own = std::stoi(line.substr(line.find("your side ") + 10));
        for (const tside& s : sides)
            if (s.side == own) own_player = s.players.at(0);
        define_game(sides, own_player, map);
    }
    tpicture dialog(int32_t background, int32_t& left, int32_t& top) {
        TDiplomacyForm* form = diplomacy_form();
        form->Show();
        form->FrameTick();
        desktop->Invalidate();
        back_surface->FillRect(0, 0, screen_width, screen_height, background);
        desktop->Render();
        left = form->Left;
        top = form->Top;
        tpicture p;
        p.width = form->Width;
        p.height = form->Height;
        const platform::WindowSurface s = window_.back_surface();
        for (int y = 0; y < p.height; ++y)
            for (int xx = 0; xx < p.width; ++xx) {
                const uint16_t v = s.row(top + y)[left + xx];
                p.pixels.push_back(s.is_565 ? five_bits((v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3)
                                            : five_bits(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3));
            }
        form->Hide();
        return p;
    }
};

// The X keys of a line of small letters and blanks.
void type_line(Display* x, const std::string& text) {
    for (char c : text) {
        const KeySym sym = c == ' ' ? XK_space : KeySym(c);
        const KeyCode code = XKeysymToKeycode(x, sym);
        XTestFakeKeyEvent(x, code, True, 0);
        XTestFakeKeyEvent(x, code, False, 0);
        XSync(x, False);
        ::usleep(20'000);
    }
}
void press(Display* x, KeySym sym) {
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), True, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), False, 0);
    XSync(x, False);
}

TEST(MultiplayerWindowUnderXvfb, ChatDiplomacyAndPauseThroughTheWindow) {
    Xvfb xvfb("1024x768x24");
    if (xvfb.display().empty()) GTEST_SKIP() << "no X server for the window test: " << xvfb.reason();
    Display* x = XOpenDisplay(xvfb.display().c_str());
    if (!x) GTEST_SKIP() << "cannot connect to Xvfb";
    // Windows come and go while the game changes its screen mode: a query about one that is gone is
    // no fault of the test (Xlib's own handler would end the test's process).
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    MultiplayerRun run;
    std::string error;
    ASSERT_TRUE(run.start_host(error)) << error;
    tfront_end front_end;
    front_end.install_backends = [](bool) {
        backends::install_sdl2_backend();
        backends::install_sdl_audio();
        backends::install_sdl_dialog_hooks();
    };
    run.start_game(front_end, {"WINDOW"}, false,
                   {{"DISPLAY", xvfb.display()},
                    {"SDL_VIDEODRIVER", "x11"},
                    {"SDL_RENDER_DRIVER", "software"},
                    {"SDL_AUDIODRIVER", "dummy"}});
    auto wait = [&](const std::string& line, int ms = 60'000) {
        const bool seen = run.wait_for("script: " + line, ms);
        EXPECT_TRUE(seen) << "no \"" << line << "\"\n" << run.game_output() << "\n--- host ---\n" << run.host_errors();
        return seen;
    };
    // The position "X Y" at the end of the script's line that begins so.
    auto point = [&](const std::string& line) {
        const std::string found = run.script_line(line);
        std::stringstream words(found.substr(found.rfind(" at ") + 4));
        int px = 0, py = 0;
        words >> px >> py;
        return std::pair<int, int>{px, py};
    };
    if (!wait("game runs", 120'000)) return;
    Window window = 0;
    for (int k = 0; k < 500 && !(window = window_of_size(x, 1024, 768)); ++k) ::usleep(20'000);
    ASSERT_NE(window, 0u) << run.game_output();
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    auto click = [&](std::pair<int, int> at) {
        XTestFakeMotionEvent(x, -1, left + at.first, top + at.second, 0);
        XSync(x, False);
        ::usleep(100'000);
        XTestFakeButtonEvent(x, 1, True, 0);
        XSync(x, False);
        ::usleep(50'000);
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
    };
    XSetInputFocus(x, window, RevertToPointerRoot, CurrentTime);
    XTestFakeMotionEvent(x, -1, left + 1000, top + 740, 0);
    XSync(x, False);
    ::usleep(300'000);

    press(x, XK_Return);
    if (!wait("chat form shown")) return;
    const tpicture chat = window_picture(x, run.game_pid(), left, top, 1024, 768);
    write_picture(run.folder() / "window_chat.png", chat);
    type_line(x, game_chat_text);
    press(x, XK_Return);
    if (!wait("chat sent")) return;
    if (!wait("host line seen")) return;
    click(point("host line seen"));
    if (!wait("diplomacy shown")) return;
    XTestFakeMotionEvent(x, -1, left + 1000, top + 740, 0);  // the pointer off the dialog
    XSync(x, False);
    ::usleep(300'000);
    const std::string shown = run.script_line("diplomacy shown");
    std::stringstream rect(shown.substr(std::string("diplomacy shown ").size()));
    int dx = 0, dy = 0, dw = 0, dh = 0;
    rect >> dx >> dy >> dw >> dh;
    const tpicture whole = window_picture(x, run.game_pid(), left, top, 1024, 768);
    write_picture(run.folder() / "window_diplomacy.png", whole);
    const tpicture captured = window_picture(x, run.game_pid(), left + dx, top + dy, dw, dh);
    click(point("diplomacy shown"));
    if (!wait("attitude list open, neutral")) return;
    const tpicture list = window_picture(x, run.game_pid(), left, top, 1024, 768);
    write_picture(run.folder() / "window_attitude_list.png", list);
    click(point("attitude list open, neutral"));
    if (!wait("neutral chosen")) return;
    click(point("neutral chosen"));
    if (!wait("attitude list open, enemy")) return;
    click(point("attitude list open, enemy"));
    if (!wait("enemy chosen")) return;
    if (!wait("their attitude friend")) return;
    const tpicture friendly = window_picture(x, run.game_pid(), left, top, 1024, 768);
    write_picture(run.folder() / "window_their_friend.png", friendly);
    click(point("their attitude friend"));
    if (!wait("diplomacy closed")) return;
    if (!wait("paused label shown")) return;
    XTestFakeMotionEvent(x, -1, left + 1000, top + 740, 0);
    XSync(x, False);
    const tpicture paused = window_picture(x, run.game_pid(), left, top, 1024, 768);
    write_picture(run.folder() / "window_paused.png", paused);
    press(x, XK_space);
    if (!wait("paused label hidden")) return;
    EXPECT_EQ(run.finish_game(30'000), 0) << run.game_output();
    run.stop_host();
    XCloseDisplay(x);
    if (const char* keep = std::getenv("VNTA_KEEP_WINDOW_PICTURES"); keep && *keep)
        for (const char* name : {"window_chat.png", "window_diplomacy.png", "window_attitude_list.png",
                                 "window_their_friend.png", "window_paused.png"})
            fs::copy_file(run.folder() / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);

    const std::string host = run.host_errors();
    EXPECT_NE(host.find(std::string("message [guest]  ") + game_chat_text), std::string::npos) << host;
    const std::string game = run.script_line("game runs");
    const int own = std::stoi(game.substr(game.find("your side ") + 10));
    const size_t peer_at = game.find("players 0");
    ASSERT_NE(peer_at, std::string::npos) << game;
    const int peer = std::stoi(game.substr(game.rfind("side ", peer_at) + 5));
    for (int value : {0, 2}) {
        char order[64];
        std::snprintf(order, sizeof order, " 1 >+%04d %04d %04d ", own, peer, value);
        EXPECT_NE(host.find(order), std::string::npos) << order << "\n" << host;
    }
    EXPECT_EQ(run.script_log_lines("\"diplomacy\"").size(), 2u);
    EXPECT_FALSE(run.script_line("paused label hidden; sync kept").empty()) << run.game_output();
    EXPECT_EQ(host.find("sync lost"), std::string::npos) << host;

    // The window's dialog is the headless toolkit's dialog of the same game (both sides at war, as
    // the duel starts), but where its frame lets the map show through.
    DialogReference reference;
    reference.start();
    reference.define(game);
    side_attitudes[size_t(own)][size_t(peer)] = side_attitudes[size_t(peer)][size_t(own)] = att_enemy;
    int32_t rx = 0, ry = 0;
    const tpicture on_black = reference.dialog(0x000000, rx, ry);
    const tpicture on_white = reference.dialog(0xFFFFFF, rx, ry);
    reference.stop();
    EXPECT_EQ(rx, dx);
    EXPECT_EQ(ry, dy);
    ASSERT_EQ(on_black.width, captured.width);
    ASSERT_EQ(on_black.height, captured.height);
    int differing = 0, compared = 0;
    for (int y = 0; y < captured.height; ++y)
        for (int xx = 0; xx < captured.width; ++xx) {
            if (on_black.at(xx, y) != on_white.at(xx, y)) continue;  // the map shows through
            ++compared;
            differing += captured.at(xx, y) != on_black.at(xx, y);
        }
    EXPECT_GT(compared, captured.width * captured.height * 9 / 10);
    EXPECT_EQ(differing, 0);
    if (differing) {
        write_picture(run.folder() / "reference.png", on_black);
        write_picture(fs::temp_directory_path() / "golden_failures" / "window_dialog_reference.png", on_black);
        write_picture(fs::temp_directory_path() / "golden_failures" / "window_dialog_captured.png", captured);
    }
}

}  // namespace
}  // namespace vnta::test
