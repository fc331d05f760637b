// The game program in its SDL2 window under a virtual X server: started on the demo data with
// "SKIP WINDOW ENABLEFPSCOUNTER", it shows the white frame-rate line at (3, 3), and Alt+X sent
// through XTest ends it with exit code 0; started with "--start-mission Demo1", its window shows
// the mission's map. Skipped only when Xvfb cannot start.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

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

TEST(GameWindowUnderXvfb, ShowsTheFrameRateLineAndAltXEndsIt) {
    test::Xvfb xvfb("1024x768x24");
    if (xvfb.display().empty()) GTEST_SKIP() << "no X server for the game window test: " << xvfb.reason();
    Display* x = XOpenDisplay(xvfb.display().c_str());
    if (!x) GTEST_SKIP() << "cannot connect to Xvfb";
    test::TempDir dir;
    const fs::path game = dir.path() / "game";
    test::copy_demo_data(game);
    const fs::path out_file = dir.path() / "stdout.txt";
    const pid_t pid = test::start_game_under_xvfb(xvfb, game, dir.path() / "config", out_file,
                                                  {"SKIP", "WINDOW", "ENABLEFPSCOUNTER"});
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    auto wait_for = [&](uint64_t ms, const std::function<bool()>& done) {
        const uint64_t end = platform::monotonic_ms() + ms;
        while (platform::monotonic_ms() < end) {
            if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
            if (ended || done()) return;
            ::usleep(20'000);
        }
    };
    auto output = [&] { return platform::read_file(out_file).value_or(""); };
    // The window opens after the data start-up and the program's two seconds.
    wait_for(120'000, [&] { return output().find("Display: 800x600 window") != std::string::npos; });
    ASSERT_FALSE(ended) << output();
    Window game_window = 0;
    wait_for(10'000, [&] { return (game_window = window_of_size(x, 800, 600)) != 0; });
    ASSERT_NE(game_window, 0u) << output();
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(x, game_window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    // The pointer away from the line, so that the cursor does not cover it.
    XTestFakeMotionEvent(x, -1, left + 700, top + 500, 0);
    XSync(x, False);

    // The line: white pixels from (3, 3), none left of or above it (white as the 16-bit display
    // widens it: every channel at least 0xF8).
    auto is_white = [](unsigned long p) { return (p & 0xF8F8F8) == 0xF8F8F8; };
    int white = 0, outside = 0;
    wait_for(10'000, [&] {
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
    XSetInputFocus(x, game_window, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    ::usleep(200'000);
    const uint64_t sent = platform::monotonic_ms();
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Alt_L), True, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_x), True, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_x), False, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Alt_L), False, 0);
    XSync(x, False);
    wait_for(5'000, [] { return false; });
    const uint64_t took = platform::monotonic_ms() - sent;
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "still running 5 s after Alt+X\n" << output();
    if (ended) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output();
        EXPECT_LE(took, 5'000u);
    }
    XCloseDisplay(x);
}

// The view of a started mission reaches the window: the ground under the top bar is drawn (most
// of it not black, in many colours), as the map view's frame hook paints it every frame.
TEST(GameWindowUnderXvfb, ShowsTheMapOfAStartedMission) {
    test::Xvfb xvfb("1024x768x24");
    if (xvfb.display().empty()) GTEST_SKIP() << "no X server for the game window test: " << xvfb.reason();
    Display* x = XOpenDisplay(xvfb.display().c_str());
    if (!x) GTEST_SKIP() << "cannot connect to Xvfb";
    test::TempDir dir;
    const fs::path game = dir.path() / "game";
    test::copy_demo_data(game);
    const fs::path out_file = dir.path() / "stdout.txt";
    const pid_t pid =
        test::start_game_under_xvfb(xvfb, game, dir.path() / "config", out_file, {"WINDOW", "--start-mission", "Demo1"});
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    auto wait_for = [&](uint64_t ms, const std::function<bool()>& done) {
        const uint64_t end = platform::monotonic_ms() + ms;
        while (platform::monotonic_ms() < end) {
            if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
            if (ended || done()) return;
            ::usleep(20'000);
        }
    };
    auto output = [&] { return platform::read_file(out_file).value_or(""); };
    wait_for(120'000, [&] { return output().find("Mission Demo1 started in the in-game screen") != std::string::npos; });
    ASSERT_FALSE(ended) << output();
    // The in-game screen takes the game's size, 1024 x 768 by default.
    Window game_window = 0;
    wait_for(10'000, [&] { return (game_window = window_of_size(x, 1024, 768)) != 0; });
    ASSERT_NE(game_window, 0u) << output();
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(x, game_window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    XTestFakeMotionEvent(x, -1, left + 1000, top + 10, 0);  // the cursor away from the sample
    XSync(x, False);
    // A band of the map below the top bar.
    constexpr int band_top = 100, band_w = 1024, band_h = 400;
    int lit = 0;
    size_t colours = 0;
    wait_for(20'000, [&] {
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
    EXPECT_GT(lit, band_w * band_h / 4 / 2) << "the map is mostly black\n" << output();
    EXPECT_GT(colours, 50u) << "the map has hardly any colours\n" << output();
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    XCloseDisplay(x);
}

}  // namespace
}  // namespace vnta
