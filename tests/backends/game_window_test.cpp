// The game program in its SDL2 window under a virtual X server: started on the demo data with
// "SKIP WINDOW ENABLEFPSCOUNTER", it shows the white frame-rate line at (3, 3), and Alt+X sent
// through XTest ends it with exit code 0; started with "--start-mission Demo1", its window shows
// the mission's map, the same screen the headless game draws, a player can use its panels, and the
// mission's end or a termination signal (also under a question) ends it. Skipped only when Xvfb
// cannot start.
// The headless game's whole screen of that mission at two sizes is pinned by golden CRCs here too.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"
#include "ui/display.hpp"

#include <png.h>

// Last: the X headers define macros (None, Bool, True, ...) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vnta {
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

// The game in a virtual X server of 1024 x 768 on a copy of the demo data: started with the
// switches given, its output, a wait that notices its end and its window's place. A test skips
// when no X server can start.
class GameUnderXvfb {
public:
    GameUnderXvfb() {
        // Windows come and go while the game changes its screen mode: a query about one that is gone
        // is no fault of the test (Xlib's own handler would end the test's process).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (!xvfb_.display().empty()) x = XOpenDisplay(xvfb_.display().c_str());
    }
    ~GameUnderXvfb() {
        stop();
        if (x) XCloseDisplay(x);
    }
    GameUnderXvfb(const GameUnderXvfb&) = delete;
    GameUnderXvfb& operator=(const GameUnderXvfb&) = delete;

    // Why the test cannot run; empty when it can.
    std::string skip_reason() const {
        if (xvfb_.display().empty()) return "no X server for the game window test: " + xvfb_.reason();
        return x ? std::string() : "cannot connect to Xvfb";
    }
    bool start(std::initializer_list<const char*> switches, const std::function<void(const fs::path&)>& prepare = {}) {
        test::copy_demo_data(game_);
        if (prepare) prepare(game_);
        pid = test::start_game_under_xvfb(xvfb_, game_, dir_.path() / "config", out_file_, switches);
        return pid > 0;
    }
    // Until done() or the game's end, at most ms.
    void wait_for(uint64_t ms, const std::function<bool()>& done) {
        const uint64_t end = platform::monotonic_ms() + ms;
        while (platform::monotonic_ms() < end) {
            if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
            if (ended || done()) return;
            ::usleep(20'000);
        }
    }
    void wait(uint64_t ms) {
        wait_for(ms, [] { return false; });
    }
    std::string output() const { return platform::read_file(out_file_).value_or(""); }
    // Waits for the game's viewable window of that size and takes its place on the screen.
    bool find_window(int width, int height) {
        wait_for(10'000, [&] { return (window = window_of_size(x, width, height)) != 0; });
        if (!window) return false;
        Window child;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
        return true;
    }
    // Ends the game unless it has ended.
    void stop() {
        if (pid <= 0 || ended) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ended = true;
    }
    const fs::path& game() const { return game_; }
    const fs::path& folder() const { return dir_.path(); }

    Display* x = nullptr;
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
    Window window = 0;
    int left = 0, top = 0;

private:
    test::Xvfb xvfb_{"1024x768x24"};
    test::TempDir dir_;
    fs::path game_ = dir_.path() / "game";
    fs::path out_file_ = dir_.path() / "stdout.txt";
};

TEST(GameWindowUnderXvfb, ShowsTheFrameRateLineAndAltXEndsIt) {
    GameUnderXvfb g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    Display* x = g.x;
    ASSERT_TRUE(g.start({"SKIP", "WINDOW", "ENABLEFPSCOUNTER"}));
    // The window opens after the data start-up and the program's two seconds.
    g.wait_for(120'000, [&] { return g.output().find("Display: 800x600 window") != std::string::npos; });
    ASSERT_FALSE(g.ended) << g.output();
    ASSERT_TRUE(g.find_window(800, 600)) << g.output();
    const int left = g.left, top = g.top;
    // The pointer away from the line, so that the cursor does not cover it.
    XTestFakeMotionEvent(x, -1, left + 700, top + 500, 0);
    XSync(x, False);

    // The line: white pixels from (3, 3), none left of or above it (white as the 16-bit display
    // widens it: every channel at least 0xF8).
    auto is_white = [](unsigned long p) { return (p & 0xF8F8F8) == 0xF8F8F8; };
    int white = 0, outside = 0;
    g.wait_for(10'000, [&] {
        XSync(x, False);
        XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, 400, 20, AllPlanes, ZPixmap);
        if (!image) return false;
        white = outside = 0;
        for (int y = 0; y < 20; ++y)
            for (int xx = 0; xx < 400; ++xx)
                if (is_white(XGetPixel(image, xx, y))) {
                    if (xx < 3 || y < 3) ++outside;
                    else ++white;
                }
        XDestroyImage(image);
        return white > 50;
    });
    EXPECT_GT(white, 50) << "no frame-rate line in the window";
    EXPECT_EQ(outside, 0);

    // Alt+X closes the game.
    XSetInputFocus(x, g.window, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    ::usleep(200'000);
    const uint64_t sent = platform::monotonic_ms();
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Alt_L), True, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_x), True, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_x), False, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Alt_L), False, 0);
    XSync(x, False);
    g.wait(5'000);
    const uint64_t took = platform::monotonic_ms() - sent;
    const bool closed = g.ended;
    g.stop();
    EXPECT_TRUE(closed) << "still running 5 s after Alt+X\n" << g.output();
    if (closed) {
        EXPECT_TRUE(WIFEXITED(g.status) && WEXITSTATUS(g.status) == 0) << g.status << "\n" << g.output();
        EXPECT_LE(took, 5'000u);
    }
}

// The game's connection to the X server cut under a running mission (as a window manager's
// "kill client" does): the game writes the fatal display error and ends with its exit code at
// once, where the exit handlers spun on the dead connection.
TEST(GameWindowUnderXvfb, ALostDisplayEndsTheGameWithTheFatalDisplayError) {
    GameUnderXvfb g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(g.start({"WINDOW", "--start-mission", "Demo1"}));
    g.wait_for(120'000,
               [&] { return g.output().find("Mission Demo1 started in the in-game screen") != std::string::npos; });
    ASSERT_FALSE(g.ended) << g.output();
    ASSERT_TRUE(g.find_window(1024, 768)) << g.output();
    XKillClient(g.x, g.window);
    XSync(g.x, False);
    g.wait(10'000);
    const bool ended = g.ended;
    g.stop();
    ASSERT_TRUE(ended) << "still running 10 s after its display was lost\n" << g.output();
    EXPECT_TRUE(WIFEXITED(g.status) && WEXITSTATUS(g.status) == fatal_display_exit_code) << g.status;
    EXPECT_NE(g.output().find("Fatal display error: the connection to the display was lost."), std::string::npos)
        << g.output();
}

// A start-up failure with a display: the fatal message is on standard error as well as in its
// box, written before the box waits for its button.
TEST(GameWindowUnderXvfb, AFatalStartUpMessageReachesStandardError) {
    GameUnderXvfb g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(g.start({"WINDOW", "--start-mission", "NoSuch"}));
    const std::string message = "--start-mission NoSuch: Missions\\NoSuch\\description.txt is empty";
    g.wait_for(120'000, [&] { return g.output().find(message) != std::string::npos; });
    EXPECT_NE(g.output().find("Fatal Application Exit: " + message), std::string::npos) << g.output();
    g.stop();
}

// The view of a started mission reaches the window: the ground under the top bar is drawn (most
// of it not black, in many colours), as the map view's frame hook paints it every frame.
TEST(GameWindowUnderXvfb, ShowsTheMapOfAStartedMission) {
    GameUnderXvfb g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    Display* x = g.x;
    ASSERT_TRUE(g.start({"WINDOW", "--start-mission", "Demo1"}));
    g.wait_for(120'000,
               [&] { return g.output().find("Mission Demo1 started in the in-game screen") != std::string::npos; });
    ASSERT_FALSE(g.ended) << g.output();
    // The in-game screen takes the game's size, 1024 x 768 by default.
    ASSERT_TRUE(g.find_window(1024, 768)) << g.output();
    const int left = g.left, top = g.top;
    XTestFakeMotionEvent(x, -1, left + 1000, top + 10, 0);  // the cursor away from the sample
    XSync(x, False);
    // A band of the map below the top bar.
    constexpr int band_top = 100, band_w = 1024, band_h = 400;
    int lit = 0;
    size_t colours = 0;
    g.wait_for(20'000, [&] {
        XSync(x, False);
        XImage* image = XGetImage(x, DefaultRootWindow(x), left, top + band_top, band_w, band_h, AllPlanes, ZPixmap);
        if (!image) return false;
        std::set<unsigned long> seen;
        lit = 0;
        for (int y = 0; y < band_h; y += 2)
            for (int xx = 0; xx < band_w; xx += 2) {
                const unsigned long p = XGetPixel(image, xx, y) & 0xFFFFFF;
                if (p != 0) ++lit;
                seen.insert(p);
            }
        XDestroyImage(image);
        colours = seen.size();
        return lit > band_w * band_h / 4 / 2 && colours > 50;
    });
    EXPECT_GT(lit, band_w * band_h / 4 / 2) << "the map is mostly black\n" << g.output();
    EXPECT_GT(colours, 50u) << "the map has hardly any colours\n" << g.output();
}

// ---- the screen a player meets ----

// A part of the screen as 24-bit pixels.
struct tshot {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<unsigned long> pixels;
    unsigned long at(int x, int y) const { return pixels[static_cast<size_t>(y - top) * width + (x - left)]; }
    // Pixels that differ from another shot of the same place.
    int differing(const tshot& other) const {
        int n = 0;
        for (size_t k = 0; k < pixels.size() && k < other.pixels.size(); ++k) n += pixels[k] != other.pixels[k];
        return n;
    }
    // Pixels whose channels are each within 12 of the colour (the 16-bit display widens them).
    int near(unsigned long colour) const {
        int n = 0;
        for (unsigned long p : pixels) {
            bool close = true;
            for (int shift : {16, 8, 0}) {
                const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
                close = close && std::abs(a - b) <= 12;
            }
            n += close;
        }
        return n;
    }
};
tshot shot(Display* x, int wleft, int wtop, int left, int top, int width, int height) {
    XSync(x, False);
    tshot s{left, top, width, height, {}};
    if (XImage* image = XGetImage(x, DefaultRootWindow(x), wleft + left, wtop + top, width, height, AllPlanes, ZPixmap)) {
        for (int y = 0; y < height; ++y)
            for (int xx = 0; xx < width; ++xx) s.pixels.push_back(XGetPixel(image, xx, y) & 0xFFFFFF);
        XDestroyImage(image);
    }
    return s;
}

// Demo1 in the game's window at 1024 x 768, played as a person would, each step checked in a
// picture of the window: the frame-rate line reads white on black; the toolbar's buttons carry
// their captions and a hovered one its tooltip; Space shows the paused label; the factory's first
// box opens its list below it (the desktop has the screen's size), a row of it beyond 640 x 480
// is chosen and a click on the map closes the list; the speed bar's arrow moves its slider; a
// person chosen from the face panel shows its icons inside the panel and the hot key H gives the
// hold command (the icon's checked look moves from Free to Hold); the question of Ctrl+F3 shows
// its text and answers; and under that modal question a termination signal ends the game with
// exit code 0.
TEST(GameWindowUnderXvfb, TheDemoAsAPlayerMeetsItAndATerminationSignalUnderAQuestion) {
    GameUnderXvfb g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    Display* x = g.x;
    ASSERT_TRUE(g.start({"WINDOW", "SKIP", "ENABLEFPSCOUNTER", "--start-mission", "Demo1"}));
    g.wait_for(120'000,
               [&] { return g.output().find("Mission Demo1 started in the in-game screen") != std::string::npos; });
    ASSERT_FALSE(g.ended) << g.output();
    ASSERT_TRUE(g.find_window(1024, 768)) << g.output();
    const int wl = g.left, wt = g.top;
    XSetInputFocus(x, g.window, RevertToPointerRoot, CurrentTime);
    auto move = [&](int px, int py) {
        XTestFakeMotionEvent(x, -1, wl + px, wt + py, 0);
        XSync(x, False);
    };
    auto click = [&](int px, int py) {
        move(px, py);
        ::usleep(100'000);
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
        g.wait(600);
    };
    auto key = [&](KeySym sym, bool ctrl = false) {
        if (ctrl) XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Control_L), True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), False, 0);
        if (ctrl) XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Control_L), False, 0);
        XSync(x, False);
        g.wait(600);
    };
    auto grab = [&](int left, int top, int width, int height) { return shot(x, wl, wt, left, top, width, height); };
    move(1000, 300);  // the pointer over the map's far side, away from what is looked at
    g.wait(1'000);

    // The frame-rate line: white glyphs on their dark box (before, the box was white too).
    {
        const tshot line = grab(3, 3, 200, 7);
        const int white = line.near(0xFFFFFF), dark = line.near(0x000000);
        EXPECT_GT(white, 60) << "no frame-rate line";
        EXPECT_GT(dark, white / 2) << "the line's box is not dark";
    }
    // The toolbar's captions (the buttons' pictures) and a hovered button's tooltip.
    for (int k = 0; k < 5; ++k) EXPECT_GT(grab(4 + k * 100, 4, 96, 24).near(0xE8F0D0), 15) << "toolbar button " << k;
    const tshot below_team = grab(104, 28, 96, 14);
    move(150, 15);
    g.wait(1'500);
    EXPECT_GT(grab(104, 28, 96, 14).differing(below_team), 40) << "no tooltip under the Team button";
    move(1000, 300);
    // Space: the paused label over the map; Space again goes on.
    const tshot map_band = grab(300, 250, 420, 40);
    key(XK_space);
    EXPECT_GT(grab(300, 250, 420, 40).differing(map_band), 30) << "no paused label";
    key(XK_space);

    // The factory (the grey building): its first box opens downwards, a row below 480 is taken,
    // and a click on the map closes the list.
    click(447, 160);
    move(1000, 300);
    g.wait(500);
    const tshot boxes = grab(440, 570, 200, 140), above = grab(440, 470, 200, 95);
    const tshot first_box = grab(444, 576, 140, 24);
    click(560, 588);
    EXPECT_GT(grab(440, 570, 200, 140).differing(boxes), 500) << "the list did not open below its box";
    EXPECT_LT(grab(440, 470, 200, 95).differing(above), 300) << "the list opened upwards";
    click(470, 620);  // its second row, below 480
    move(1000, 300);  // the cursor, drawn into the frames, away from what is compared
    g.wait(400);
    EXPECT_GT(grab(444, 576, 140, 24).differing(first_box), 20) << "the row was not taken";
    const tshot closed = grab(440, 600, 156, 100);
    click(560, 588);
    EXPECT_GT(grab(440, 600, 156, 100).differing(closed), 500) << "the list did not open again";
    click(500, 300);  // beside the list, on the map
    move(1000, 300);
    g.wait(500);
    EXPECT_LT(grab(440, 600, 156, 100).differing(closed), 50) << "a click on the map did not close the list";

    // The depot (the brown building): the speed bar's right arrow moves its slider.
    click(225, 160);
    move(1000, 300);
    g.wait(500);
    const tshot depot_grid = grab(288, 576, 144, 192);
    const tshot bar = grab(456, 636, 88, 16);
    click(551, 643);
    click(551, 643);
    move(1000, 300);
    g.wait(500);
    EXPECT_GT(grab(456, 636, 88, 16).differing(bar), 20) << "the speed bar's slider did not move";

    // A person from the face panel: its icons in the panel's grid; H holds.
    click(624, 595);
    move(1000, 300);
    g.wait(500);
    EXPECT_GT(grab(288, 576, 144, 192).differing(depot_grid), 20) << "no icons of the person";
    const tshot hold_cell = grab(384, 624, 48, 48);
    key(XK_h);
    EXPECT_GT(grab(384, 624, 48, 48).differing(hold_cell), 8) << "the hot key H did not give the hold command";

    // Ctrl+F3: the question whether to restart, with its text and its two answers.
    const tshot centre = grab(312, 250, 400, 200);
    key(XK_F3, true);
    g.wait(500);
    const tshot dialog = grab(312, 250, 400, 200);
    EXPECT_GT(dialog.differing(centre), 2000) << "no question";
    ASSERT_FALSE(g.ended) << g.output();

    // Under the modal question, a termination signal ends the game.
    const uint64_t sent = platform::monotonic_ms();
    ::kill(g.pid, SIGTERM);
    g.wait(20'000);
    const bool closed_in_time = g.ended;
    g.stop();
    EXPECT_TRUE(closed_in_time) << "still running 20 s after the termination signal\n" << g.output();
    if (closed_in_time)
        EXPECT_TRUE(WIFEXITED(g.status) && WEXITSTATUS(g.status) == 0) << g.status << "\n" << g.output();
    EXPECT_LE(platform::monotonic_ms() - sent, 20'000u);
}

// A won mission ends the game: Demo1 in its time-demo mode in the window is won at tick 2520,
// the game is closed, the window goes and the program ends with exit code 0 and one line
// naming the result.
TEST(GameWindowUnderXvfb, AWonMissionEndsTheProgramWithItsResult) {
    GameUnderXvfb g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(g.start({"WINDOW", "SKIP", "TIMEDEMO", "--start-mission", "Demo1"}));
    g.wait_for(120'000,
               [&] { return g.output().find("Mission Demo1 started in the in-game screen") != std::string::npos; });
    ASSERT_FALSE(g.ended) << g.output();
    ASSERT_TRUE(g.find_window(1024, 768)) << g.output();
    g.wait(300'000);
    const bool ended = g.ended;
    g.stop();
    ASSERT_TRUE(ended) << "still running after 300 s\n" << g.output();
    EXPECT_TRUE(WIFEXITED(g.status) && WEXITSTATUS(g.status) == 0) << g.status << "\n" << g.output();
    EXPECT_NE(g.output().find("Mission Demo1 won at tick 2520"), std::string::npos) << g.output();
    EXPECT_EQ(window_of_size(g.x, 1024, 768), 0u) << "the window is still there";
}

// ---- the window's picture against the headless game's ----

// A picture as 5-bit channels (r, g, b packed in 15 bits): the 16-bit pixel the game drew, however
// the display or the PNG writer widened it.
struct tpicture {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
uint16_t five_bits(unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// The game's window as the X server shows it, taken while the game is stopped, so that the picture
// is one whole frame.
tpicture window_picture(Display* x, pid_t game, int left, int top, int width, int height) {
    ::kill(game, SIGSTOP);
    ::usleep(150'000);
    XSync(x, False);
    tpicture picture;
    if (XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, width, height, AllPlanes, ZPixmap)) {
        picture.width = width;
        picture.height = height;
        picture.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int xx = 0; xx < width; ++xx) {
                const unsigned long p = XGetPixel(image, xx, y);
                picture.pixels[static_cast<size_t>(y) * width + xx] =
                    five_bits((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(image);
    }
    ::kill(game, SIGCONT);
    return picture;
}

// A frame the headless game dumped (VNTA_DUMP_FRAMES).
tpicture png_picture(const fs::path& file) {
    tpicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t k = 0; k < picture.pixels.size(); ++k)
        picture.pixels[k] = five_bits(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
    return picture;
}

// The rows of the map compared: below the top bar and the cursor over it, above the hint and
// message lines and the unit information panel (168 rows at the bottom of a 600-row screen),
// which stays in its place when the map scrolls.
constexpr int map_rows_top = 64, map_rows_bottom = 424;

// Rows top..bottom of `shown` equal the rows top + dy.. of `drawn` (the view `drawn` shows, moved
// down by dy), where both lie in the compared rows, but for the vehicles: their bumps come from
// stream 17, which is the drawing's own and which each program seeds from its clock, so a vehicle
// may shake by a pixel differently. The pixels that differ must fit into at most two squares of a
// vehicle's size.
struct tbox {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
// The same over the rows from..to, the pixels in `skipped` left out.
bool same_rows(const tpicture& shown, const tpicture& drawn, int dy, int from, int to, const tbox& skipped) {
    if (shown.width != drawn.width || shown.height < to || drawn.height < to) return false;
    const int top = std::max(from, from - dy), bottom = std::min(to, to - dy);
    if (bottom - top < 100) return false;
    constexpr int vehicle_size = 64, most_vehicles = 2;
    std::vector<tbox> boxes;
    for (int y = top; y < bottom; ++y)
        for (int xx = 0; xx < shown.width; ++xx) {
            if (shown.at(xx, y) == drawn.at(xx, y + dy) || skipped.holds(xx, y)) continue;
            bool placed = false;
            for (tbox& b : boxes) {
                const tbox grown{std::min(b.left, xx), std::min(b.top, y), std::max(b.right, xx + 1), std::max(b.bottom, y + 1)};
                if (grown.right - grown.left <= vehicle_size && grown.bottom - grown.top <= vehicle_size) {
                    b = grown;
                    placed = true;
                    break;
                }
            }
            if (placed) continue;
            if (static_cast<int>(boxes.size()) == most_vehicles) return false;
            boxes.push_back(tbox{xx, y, xx + 1, y + 1});
        }
    return true;
}
bool same_map(const tpicture& shown, const tpicture& drawn, int dy) {
    return same_rows(shown, drawn, dy, map_rows_top, map_rows_bottom, tbox{0, 0, 0, 0});
}
// The whole screen below the top bar (where the cursors are), the minimap aside: it is redrawn
// on a period of the wall clock, not of the ticks.
constexpr tbox minimap_1024{808, 588, 1024, 768};
bool same_screen(const tpicture& shown, const tpicture& drawn) {
    return same_rows(shown, drawn, 0, map_rows_top, 768, minimap_1024);
}

// The mission's frames do not depend on the window: what the window shows at a tick is what the
// headless game draws at that tick (its time-demo mode draws every tick: TIMEDEMO runs one tick
// per frame), vehicles aside (see same_map), the whole screen below the top bar too (the panels,
// the face tiles, the decorations; the minimap aside), and after two wheel notches sent through
// XTest the window shows the same map moved up, the view scrolled down.
TEST(GameWindowUnderXvfb, TheMapIsTheHeadlessGamesAndTheWheelScrollsIt) {
    GameUnderXvfb g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    Display* x = g.x;
    ASSERT_TRUE(g.start({"WINDOW", "SKIP", "--start-mission", "Demo1"}));
    g.wait_for(120'000,
               [&] { return g.output().find("Mission Demo1 started in the in-game screen") != std::string::npos; });
    ASSERT_FALSE(g.ended) << g.output();
    const uint64_t started = platform::monotonic_ms();
    ASSERT_TRUE(g.find_window(1024, 768)) << g.output();
    const int left = g.left, top = g.top;
    // The pointer over the top bar, away from every edge (no edge scrolling).
    XTestFakeMotionEvent(x, -1, left + 512, top + 16, 0);
    XSync(x, False);
    g.wait(1'000);
    // Three pictures before the wheel, two after it: a picture the X server took in the middle of
    // a present would match no frame, the others must.
    std::vector<tpicture> before, after;
    for (int k = 0; k < 3 && !g.ended; ++k) {
        before.push_back(window_picture(x, g.pid, left, top, 1024, 768));
        g.wait(300);
    }
    // Two notches down over the middle of the map: the view scrolls 84 pixels a notch, 28 a
    // tick, until the map's lower edge.
    XTestFakeMotionEvent(x, -1, left + 512, top + 300, 0);
    XSync(x, False);
    g.wait(200);
    for (int k = 0; k < 2; ++k) {
        XTestFakeButtonEvent(x, 5, True, 0);
        XTestFakeButtonEvent(x, 5, False, 0);
    }
    XSync(x, False);
    g.wait(1'000);
    for (int k = 0; k < 2 && !g.ended; ++k) {
        after.push_back(window_picture(x, g.pid, left, top, 1024, 768));
        g.wait(300);
    }
    const uint64_t ran_ms = platform::monotonic_ms() - started;
    ASSERT_FALSE(g.ended) << g.output();
    g.stop();

    // The headless game of the same mission, every frame dumped. Its frames are compared as they
    // come (each removed once read), until every picture has found its frame or the game has run
    // more ticks than the window's game could (one per 29 ms at most) and a margin.
    const fs::path frames = g.folder() / "frames";
    fs::create_directories(frames);
    const size_t most_frames = static_cast<size_t>(ran_ms / 29) + 60;
    ::setenv("VNTA_DUMP_FRAMES", frames.c_str(), 1);
    const fs::path headless_out = g.folder() / "headless.txt", headless_err = g.folder() / "headless_err.txt";
    const pid_t headless = test::start_program(
        test::built_program("VntaFull"),
        {test::built_program("VntaFull").string(), "--program-dir", g.game().string(), "--headless", "TIMEDEMO", "SKIP",
         "--start-mission", "Demo1"},
        g.folder() / "config_headless", headless_out, headless_err);
    ::unsetenv("VNTA_DUMP_FRAMES");
    ASSERT_GT(headless, 0);
    // Before the wheel: the same frame, unmoved. After it: the map of a frame moved up by the
    // scroll (two notches ask 168 pixels, the map's lower edge may stop the view sooner; nothing
    // else scrolls, and the view moves in even pixels).
    std::vector<bool> before_matched(before.size(), false), whole_matched(before.size(), false);
    std::vector<int> after_scroll(after.size(), 0);
    size_t read = 0;
    int headless_status = 0;
    bool headless_ended = false;
    auto all_matched = [&] {
        return std::all_of(before_matched.begin(), before_matched.end(), [](bool m) { return m; }) &&
               std::any_of(whole_matched.begin(), whole_matched.end(), [](bool m) { return m; }) &&
               std::all_of(after_scroll.begin(), after_scroll.end(), [](int dy) { return dy != 0; });
    };
    for (uint64_t end = platform::monotonic_ms() + 240'000;
         platform::monotonic_ms() < end && read < most_frames && !all_matched();) {
        if (::waitpid(headless, &headless_status, WNOHANG) == headless) {
            headless_ended = true;
            break;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(frames)) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.size() < 2) {
            ::usleep(20'000);
            continue;
        }
        files.pop_back();  // the newest may be half written
        for (const fs::path& file : files) {
            const tpicture drawn = png_picture(file);
            fs::remove(file);
            ++read;
            for (size_t k = 0; k < before.size(); ++k) {
                const bool map = same_map(before[k], drawn, 0);
                if (!before_matched[k]) before_matched[k] = map;
                if (map && !whole_matched[k]) whole_matched[k] = same_screen(before[k], drawn);
            }
            for (size_t k = 0; k < after.size(); ++k)
                for (int dy = 2; dy <= 336 && after_scroll[k] == 0; dy += 2)
                    if (same_map(after[k], drawn, dy)) after_scroll[k] = dy;
        }
    }
    if (!headless_ended) {
        ::kill(headless, SIGKILL);
        ::waitpid(headless, &headless_status, 0);
    }
    EXPECT_FALSE(headless_ended) << platform::read_file(headless_out).value_or("")
                                 << platform::read_file(headless_err).value_or("");
    EXPECT_GT(read, 0u) << "the headless game dumped no frame";
    const int matched_before = static_cast<int>(std::count(before_matched.begin(), before_matched.end(), true));
    EXPECT_GE(matched_before, 2) << "the window's map is not the headless game's (" << read << " frames read)";
    // The panels, the face tiles and the decorations too: the window shows the headless screen.
    EXPECT_GE(std::count(whole_matched.begin(), whole_matched.end(), true), 1)
        << "the window's screen below the top bar is not the headless game's";
    int matched_after = 0, scrolled = 0;
    for (int dy : after_scroll)
        if (dy != 0) {
            ++matched_after;
            scrolled = dy;
        }
    EXPECT_GE(matched_after, 1) << "after the wheel the window shows no scrolled map of the headless game";
    std::printf("The wheel scrolled the view by %d pixels\n", scrolled);
}

// ---- the whole screen, headless ----

// The in-game screen of the demo mission as the headless game draws it at 1024 x 768 and at
// 800 x 600 (DEMO800): the 20th frame of a time-demo run (one tick a frame) after the loading
// screen's 52 (13 presentations of its 4 back buffers: its showing and each loading phase), pinned
// by a golden CRC.
// Three parts do not follow the ticks alone and are blanked first: the vehicle's bumps come from
// the drawing's stream 17, which the program seeds from its clock, the minimap is redrawn on a
// period of the wall clock, and so is the cursor's picture (every 50 ms the pointer chooses what
// it shows; the pointer rests in the top left corner).
TEST(GameScreenGolden, TheDemoMissionsWholeScreenAtTwoSizes) {
    struct tcase {
        const char* name;
        std::vector<std::string> switches;
        int width, height;
        tbox minimap;
    };
    const tbox vehicle{340, 340, 440, 440}, cursor{0, 0, 32, 40};
    const tcase cases[] = {
        {"game_screen_demo1_1024", {}, 1024, 768, minimap_1024},
        {"game_screen_demo1_800", {"DEMO800"}, 800, 600, tbox{624, 452, 800, 600}},
    };
    constexpr int frame = 52 + 20;
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path game = dir.path() / "game", frames = dir.path() / "frames";
        test::copy_demo_data(game);
        fs::create_directories(frames);
        std::vector<std::string> args = {test::built_program("VntaFull").string(), "--program-dir", game.string(),
                                         "--headless", "TIMEDEMO", "SKIP"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        args.insert(args.end(), {"--start-mission", "Demo1"});
        ::setenv("VNTA_DUMP_FRAMES", frames.c_str(), 1);
        const pid_t pid = test::start_program(test::built_program("VntaFull"), args, dir.path() / "config",
                                              dir.path() / "out.txt", dir.path() / "err.txt");
        ::unsetenv("VNTA_DUMP_FRAMES");
        ASSERT_GT(pid, 0);
        // The frame is whole once the next one is being written.
        char next[32];
        std::snprintf(next, sizeof next, "frame_%06d.png", frame + 2);
        int status = 0;
        bool ended = false;
        for (uint64_t end = platform::monotonic_ms() + 120'000; platform::monotonic_ms() < end && !fs::exists(frames / next);) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            ::usleep(20'000);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        tpicture picture = png_picture(frames / name);
        ASSERT_EQ(picture.width, c.width) << platform::read_file(dir.path() / "err.txt").value_or("");
        ASSERT_EQ(picture.height, c.height);
        for (int y = 0; y < picture.height; ++y)
            for (int xx = 0; xx < picture.width; ++xx)
                if (vehicle.holds(xx, y) || cursor.holds(xx, y) || c.minimap.holds(xx, y)) picture.pixels[static_cast<size_t>(y) * picture.width + xx] = 0;
        const test::tgolden_image image{picture.pixels.data(), nullptr, picture.width, picture.height,
                                        picture.width * 2, false};
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, c.name, image));
    }
}

// The game room as a person gets there: the host switch hosts a game and shows the room, a vtnet
// player joins it; the window shows the picture the headless game's room pins with the same
// player in it (tests/game/golden/room_host_peer_map_tab.png), the cursor's corner aside. Both
// show the main menu first, so the room wears the menus' style in either.
TEST(GameWindowUnderXvfb, TheHostedRoomIsTheHeadlessRoom) {
    GameUnderXvfb g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    Display* x = g.x;
    // A port nothing uses now (the tests of one machine run at once).
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port = ntohs(a.sin_port);
        if (fd >= 0) ::close(fd);
    }
    ASSERT_GT(port, 0);
    ASSERT_TRUE(g.start({"WINDOW", "/H"}, [port](const fs::path& game) {
        std::string ini = platform::read_file(game / "vnta.ini").value_or("");
        const size_t at = ini.find("ServerPort=-1");
        ASSERT_NE(at, std::string::npos);
        ini.replace(at, 13, "ServerPort=" + std::to_string(port));
        platform::write_file_atomic(game / "vnta.ini", ini);
    }));
    g.wait_for(120'000, [&] { return g.output().find("Display: 800x600 window") != std::string::npos; });
    ASSERT_FALSE(g.ended) << g.output();
    ASSERT_TRUE(g.find_window(800, 600)) << g.output();
    const int left = g.left, top = g.top;
    // The pointer where the headless game has it: the screen's top left corner.
    XTestFakeMotionEvent(x, -1, left, top, 0);
    XSync(x, False);
    const fs::path peer_out = g.folder() / "peer_out.txt", peer_err = g.folder() / "peer_err.txt";
    const pid_t peer = test::start_program(
        test::built_program("vtnet"),
        {"vtnet", "--program-dir", g.game().string(), "join", "127.0.0.1:" + std::to_string(port), "--name", "Alice"},
        g.folder() / "peer_config", peer_out, peer_err);
    ASSERT_GT(peer, 0);
    const tpicture golden =
        png_picture(fs::path(__FILE__).parent_path().parent_path() / "game" / "golden" / "room_host_peer_map_tab.png");
    ASSERT_EQ(golden.width, 800);
    bool same = false;
    tpicture shown;
    // Until the room shows the peer: slow under a loaded machine, the wait ends at the match.
    g.wait_for(90'000, [&] {
        shown = window_picture(x, g.pid, left, top, 800, 600);
        // The cursor's corner, blanked in the headless picture too.
        for (int y = 0; y < 40 && y < shown.height; ++y)
            for (int xx = 0; xx < 32 && xx < shown.width; ++xx) shown.pixels[size_t(y) * size_t(shown.width) + size_t(xx)] = 0;
        same = shown.pixels == golden.pixels;
        if (!same) g.wait(300);
        return same;
    });
    ::kill(peer, SIGKILL);
    ::waitpid(peer, nullptr, 0);
    ASSERT_FALSE(g.ended) << "the game ended (" << (WIFEXITED(g.status) ? "exit code " : "signal ")
                          << (WIFEXITED(g.status) ? WEXITSTATUS(g.status) : WTERMSIG(g.status)) << ")\n"
                          << g.output() << platform::read_file(peer_err).value_or("");
    int differ = 0;
    for (size_t k = 0; k < shown.pixels.size() && k < golden.pixels.size(); ++k) differ += shown.pixels[k] != golden.pixels[k];
    EXPECT_TRUE(same) << differ << " pixels differ\n" << g.output() << platform::read_file(peer_err).value_or("");
}

}  // namespace
}  // namespace vnta
