// The game program in its SDL2 window under a virtual X server, with an intro file in its program
// folder: the intro form shows the video's first frame stretched over the window, and the window's
// pixels match that frame (packed to 16 bits and widened again) within a small tolerance. Skipped
// only when Xvfb cannot start.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"
#include "video/avi_writer.hpp"

// Last: the X headers define macros (None, Bool, True, ...) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vnta {
namespace {

namespace fs = std::filesystem;

// The golden frame: 4 x 3 blocks of one colour each, so that stretching keeps each block whole.
constexpr int blocks_x = 4, blocks_y = 3;
uint32_t block_colour(int bx, int by) {
    const uint8_t r = static_cast<uint8_t>(40 + bx * 60), g = static_cast<uint8_t>(200 - by * 70),
                  b = static_cast<uint8_t>(30 + (bx ^ by) * 50);
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}
std::vector<uint8_t> golden_frame(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = block_colour(x * blocks_x / w, y * blocks_y / h);
            uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    return rgb;
}

// Windows come and go while the game changes its screen mode: a query about one that is gone is
// no fault of the test.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// The viewable top-level X window of at least 640 x 480, or 0.
Window game_window_of(Display* x, int& width, int& height) {
    Window root_return, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.width >= 640 &&
            a.height >= 480) {
            found = children[i];
            width = a.width;
            height = a.height;
        }
    }
    if (children) XFree(children);
    return found;
}

TEST(IntroWindowUnderXvfb, ShowsTheFirstIntroFrame) {
    test::Xvfb xvfb("1024x768x24");
    if (xvfb.display().empty()) GTEST_SKIP() << "no X server for the intro window test: " << xvfb.reason();
    Display* x = XOpenDisplay(xvfb.display().c_str());
    if (!x) GTEST_SKIP() << "cannot connect to Xvfb";
    XSetErrorHandler(ignore_x_errors);
    test::TempDir dir;
    const fs::path game = dir.path() / "game";
    test::copy_demo_data(game);
    // 40 frames at 2 a second, all the golden frame: it stays up for 20 seconds.
    constexpr int fw = 64, fh = 48;
    const std::vector<std::vector<uint8_t>> frames(40, golden_frame(fw, fh));
    platform::write_file_atomic(game / "data4.vtp", make_uncompressed_avi(fw, fh, 2, 1, frames));
    const fs::path out_file = dir.path() / "stdout.txt";
    const pid_t pid = test::start_game_under_xvfb(xvfb, game, dir.path() / "config", out_file, {"WINDOW"});
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    auto wait_for = [&](uint64_t ms, const std::function<bool()>& done) {
        const uint64_t end = platform::monotonic_ms() + ms;
        while (platform::monotonic_ms() < end) {
            if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
            if (ended || done()) return;
            ::usleep(50'000);
        }
    };
    auto output = [&] { return platform::read_file(out_file).value_or(""); };
    int width = 0, height = 0;
    Window window = 0;
    wait_for(120'000, [&] { return (window = game_window_of(x, width, height)) != 0; });
    ASSERT_NE(window, 0u) << output();
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    // The centre of every block, widened from 16 bits: each channel within 8 of the golden one.
    int matching = 0, worst = 0;
    wait_for(20'000, [&] {
        XSync(x, False);
        XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, width, height, AllPlanes, ZPixmap);
        if (!image) return false;
        matching = 0;
        worst = 0;
        for (int by = 0; by < blocks_y; ++by)
            for (int bx = 0; bx < blocks_x; ++bx) {
                const unsigned long p = XGetPixel(image, (2 * bx + 1) * width / (2 * blocks_x),
                                                  (2 * by + 1) * height / (2 * blocks_y));
                const uint32_t want = block_colour(bx, by);
                int diff = 0;
                for (int shift : {0, 8, 16})
                    diff = std::max(diff, std::abs(static_cast<int>(p >> shift & 255) -
                                                   static_cast<int>(want >> shift & 255)));
                worst = std::max(worst, diff);
                if (diff <= 8) ++matching;
            }
        XDestroyImage(image);
        return matching == blocks_x * blocks_y;
    });
    EXPECT_EQ(matching, blocks_x * blocks_y) << "largest channel difference " << worst << "\n" << output();
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    XCloseDisplay(x);
}

}  // namespace
}  // namespace vnta
