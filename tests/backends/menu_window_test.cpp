// The game in its SDL2 window under a virtual X server, as a person starts it ("WINDOW SAMERES"
// on the demo data): it opens into the main menu, which the window shows exactly as the headless
// game draws it (the golden images of the menus' test); XTest clicks on "campaign" (the side
// choice) and "American" show the American campaign screen, each pinned the same way; its cancel
// button, then "skirmish" (the list pinned too), the first row and OK start "_skirmish\Duel",
// and when the program ends it reports its in-game screen. Skipped only when Xvfb cannot start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/demo_menu_places.hpp"
#include "support/golden_image.hpp"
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
namespace places = test::demo_menu;

// The pinned CRC of a golden image of the menus' test.
uint32_t menus_golden(const char* name) {
    std::ifstream in(fs::path(__FILE__).parent_path().parent_path() / "menus" / "golden" / (std::string(name) + ".crc"));
    std::string hex;
    in >> hex;
    return hex.empty() ? 0 : static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
}

class MenuWindow {
public:
    MenuWindow() {
        // Windows come and go while the game changes its screen mode: a query about one that is gone
        // is no fault of the test (Xlib's own handler would end the test's process).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (!xvfb_.display().empty()) x = XOpenDisplay(xvfb_.display().c_str());
    }
    ~MenuWindow() {
        stop();
        if (x) XCloseDisplay(x);
    }
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    std::string skip_reason() const {
        if (xvfb_.display().empty()) return "no X server for the menu window test: " + xvfb_.reason();
        return x ? std::string() : "cannot connect to Xvfb";
    }
    bool start() {
        // The pointer away from where the window will be.
        XTestFakeMotionEvent(x, -1, 1270, 1010, 0);
        XSync(x, False);
        test::copy_demo_data(game_);
        pid = test::start_game_under_xvfb(xvfb_, game_, dir_.path() / "config", out_file_, {"WINDOW", "SAMERES"});
        return pid > 0;
    }
    void wait_for(uint64_t ms, const std::function<bool()>& done) {
        const uint64_t end = platform::monotonic_ms() + ms;
        while (platform::monotonic_ms() < end) {
            if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
            if (ended || done()) return;
            ::usleep(50'000);
        }
    }
    // The game's output, and how it ended when it has.
    std::string output() const {
        std::string out = platform::read_file(out_file_).value_or("");
        if (ended) out += "\n(the game ended, status " + std::to_string(status) + ")";
        return out;
    }
    bool find_window() {
        wait_for(120'000, [&] { return (window = viewable_window(1024, 768)) != 0; });
        if (!window) return false;
        Window child;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
        return true;
    }
    void move(places::tpoint p) {
        XTestFakeMotionEvent(x, -1, left + p.x, top + p.y, 0);
        XSync(x, False);
    }
    void click(places::tpoint p) {
        move(p);
        ::usleep(150'000);
        XTestFakeButtonEvent(x, 1, True, 0);
        XSync(x, False);
        ::usleep(100'000);
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
    }
    // The window's picture as 16-bit 5:6:5 pixels (the display widens each channel's bits), the
    // pointer's corner blanked, and its golden CRC; the game is stopped while it is taken, so
    // that it is one whole frame.
    uint32_t picture_crc() {
        ::kill(pid, SIGSTOP);
        ::usleep(100'000);
        XSync(x, False);
        uint32_t crc = 0;
        if (XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, 1024, 768, AllPlanes, ZPixmap)) {
            std::vector<uint16_t> pixels(1024 * 768);
            for (int y = 0; y < 768; ++y)
                for (int xx = 0; xx < 1024; ++xx) {
                    const unsigned long p = XGetPixel(image, xx, y);
                    const bool pointer = xx < places::pointer_corner_width && y < places::pointer_corner_height;
                    pixels[size_t(y) * 1024 + size_t(xx)] =
                        pointer ? 0
                                : static_cast<uint16_t>((((p >> 16) & 0xFF) >> 3) << 11 | (((p >> 8) & 0xFF) >> 2) << 5 |
                                                        ((p & 0xFF) >> 3));
                }
            XDestroyImage(image);
            crc = test::golden_crc(test::tgolden_image{pixels.data(), nullptr, 1024, 768, 1024 * 2, true});
        }
        ::kill(pid, SIGCONT);
        return crc;
    }
    // The CRC of a rectangle of the window (the game stopped meanwhile), as the menus' test pins
    // a form's rectangle.
    uint32_t box_crc(const places::tbox& box) {
        ::kill(pid, SIGSTOP);
        ::usleep(100'000);
        XSync(x, False);
        uint32_t crc = 0;
        if (XImage* image = XGetImage(x, DefaultRootWindow(x), left + box.left, top + box.top, unsigned(box.width),
                                      unsigned(box.height), AllPlanes, ZPixmap)) {
            std::vector<uint16_t> pixels(size_t(box.width) * size_t(box.height));
            for (int y = 0; y < box.height; ++y)
                for (int xx = 0; xx < box.width; ++xx) {
                    const unsigned long p = XGetPixel(image, xx, y);
                    pixels[size_t(y) * size_t(box.width) + size_t(xx)] = static_cast<uint16_t>(
                        (((p >> 16) & 0xFF) >> 3) << 11 | (((p >> 8) & 0xFF) >> 2) << 5 | ((p & 0xFF) >> 3));
                }
            XDestroyImage(image);
            crc = test::golden_crc(test::tgolden_image{pixels.data(), nullptr, box.width, box.height, box.width * 2, true});
        }
        ::kill(pid, SIGCONT);
        return crc;
    }
    // Until the rectangle shows the golden image (the pointer at rest), at most ms.
    bool box_shows(const char* golden, const places::tbox& box, uint64_t ms) {
        const uint32_t wanted = menus_golden(golden);
        move(places::rest);
        bool same = false;
        wait_for(ms, [&] { return same = box_crc(box) == wanted; });
        return same;
    }
    // Until the window shows the golden image (the pointer at rest), at most ms.
    bool shows(const char* golden, uint64_t ms) {
        const uint32_t wanted = menus_golden(golden);
        move(places::rest);
        bool same = false;
        wait_for(ms, [&] { return same = picture_crc() == wanted; });
        return same;
    }
    void key(KeySym sym, KeySym modifier = 0) {
        // A change of screen mode makes the window anew.
        if (Window now = viewable_window(1024, 768)) window = now;
        XSetInputFocus(x, window, RevertToPointerRoot, CurrentTime);
        XSync(x, False);
        ::usleep(200'000);
        if (modifier) XTestFakeKeyEvent(x, XKeysymToKeycode(x, modifier), True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), False, 0);
        if (modifier) XTestFakeKeyEvent(x, XKeysymToKeycode(x, modifier), False, 0);
        XSync(x, False);
    }
    void stop() {
        if (pid <= 0 || ended) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ended = true;
    }

    const fs::path& game() const { return game_; }

    Display* x = nullptr;
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
    Window window = 0;
    int left = 0, top = 0;

private:
    Window viewable_window(int width, int height) {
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

    test::Xvfb xvfb_{"1280x1024x24"};
    test::TempDir dir_;
    fs::path game_ = dir_.path() / "game";
    fs::path out_file_ = dir_.path() / "stdout.txt";
};

TEST(MenuWindowUnderXvfb, TheMainMenuCampaignScreenAndASkirmishGame) {
    MenuWindow g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_NE(menus_golden("main_menu_1024"), 0u);
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.find_window()) << g.output();
    ASSERT_TRUE(g.shows("main_menu_1024", 30'000)) << "the window is not the headless game's main menu\n" << g.output();
    g.click(places::menu_button(1));
    EXPECT_TRUE(g.shows("side_choice_1024", 20'000)) << "no side choice";
    g.click(places::american);
    EXPECT_TRUE(g.shows("campaign_am_1024", 20'000)) << "no campaign screen of Am in the window\n" << g.output();
    g.click(places::campaign_cancel);
    EXPECT_TRUE(g.shows("main_menu_1024", 20'000)) << "cancel did not bring the menu back";
    g.click(places::menu_button(2));
    EXPECT_TRUE(g.shows("skirmish_1024", 20'000)) << "no skirmish list";
    g.click(places::skirmish_first_row);
    EXPECT_TRUE(g.shows("skirmish_duel_1024", 20'000)) << "its first row is not chosen";
    g.click(places::skirmish_ok);
    // The game comes (the window shows none of the menus), runs a while, and Alt+X ends the
    // program, which reports the game's screen.
    const uint32_t list = menus_golden("skirmish_duel_1024"), menu = menus_golden("main_menu_1024");
    g.move(places::rest);
    g.wait_for(60'000, [&] {
        const uint32_t now = g.picture_crc();
        return now != 0 && now != list && now != menu;
    });
    ::usleep(3'000'000);
    ASSERT_FALSE(g.ended) << g.output();
    // A key sent while the game's start makes its window anew goes to the old one: Alt+X again
    // until the program ends.
    for (int tries = 0; tries < 12 && !g.ended; ++tries) {
        g.key(XK_x, XK_Alt_L);
        g.wait_for(5'000, [] { return false; });
    }
    const bool closed = g.ended;
    g.stop();
    EXPECT_TRUE(closed) << g.output();
    EXPECT_TRUE(WIFEXITED(g.status) && WEXITSTATUS(g.status) == 0) << g.status << "\n" << g.output();
    EXPECT_NE(g.output().find("In-game screen: "), std::string::npos) << g.output();
}


// The same road into a skirmish game, then the in-game file keys as a person uses them: F2 shows
// the load form in save mode, a typed name and Enter write the save, F3 lists it (the form's
// rectangle exactly as the headless game draws it) and Enter loads it, F10 shows the file menu
// (pinned the same way) and Escape closes it; Alt+X ends the program.
TEST(MenuWindowUnderXvfb, TheInGameLoadFormAndFileMenu) {
    MenuWindow g;
    if (const std::string why = g.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_NE(menus_golden("load_form_load_1024"), 0u);
    ASSERT_NE(menus_golden("load_form_save_caption_1024"), 0u);
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.find_window()) << g.output();
    ASSERT_TRUE(g.shows("main_menu_1024", 60'000)) << "no main menu\n" << g.output();
    // A click the busy program misses is given again.
    const auto click_until = [&](places::tpoint p, const char* golden) {
        for (int tries = 0; tries < 5; ++tries) {
            g.click(p);
            if (g.shows(golden, 8'000)) return true;
        }
        return false;
    };
    ASSERT_TRUE(click_until(places::menu_button(2), "skirmish_1024")) << "no skirmish list";
    ASSERT_TRUE(click_until(places::skirmish_first_row, "skirmish_duel_1024")) << "its first row is not chosen";
    g.click(places::skirmish_ok);
    const uint32_t list = menus_golden("skirmish_duel_1024"), menu = menus_golden("main_menu_1024");
    g.move(places::rest);
    g.wait_for(60'000, [&] {
        const uint32_t now = g.picture_crc();
        return now != 0 && now != list && now != menu;
    });
    ::usleep(3'000'000);
    ASSERT_FALSE(g.ended) << g.output();
    // The start makes the window anew: F2 again until the save form shows.
    bool form = false;
    for (int tries = 0; tries < 8 && !form; ++tries) {
        g.key(XK_F2);
        form = g.box_shows("load_form_save_caption_1024", places::save_caption_box, 4'000);
    }
    ASSERT_TRUE(form) << "F2 showed no load form\n" << g.output();
    ::usleep(500'000);
    g.key(XK_d, XK_Shift_L);
    for (KeySym k : {XK_u, XK_e, XK_l, XK_space, XK_o, XK_n, XK_e}) g.key(k);
    g.key(XK_Return);
    bool saved = false;
    g.wait_for(30'000, [&] {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(g.game() / "UserProfiles", ec))
            if (e.path().filename() == "Duel one.vtp" || e.path().filename() == "Duel one") return saved = true;
        return false;
    });
    ASSERT_TRUE(saved) << "no save \"Duel one\" under the profile's GameSaves\n" << g.output();
    // Enter answers the notice that the game was saved; F3 until the load form shows.
    bool listed = false;
    for (int tries = 0; tries < 8 && !listed; ++tries) {
        g.key(XK_Return);
        ::usleep(500'000);
        g.key(XK_F3);
        listed = g.box_shows("load_form_load_1024", places::load_form_box, 6'000);
    }
    EXPECT_TRUE(listed) << "the load form of the window is not the headless game's\n" << g.output();
    g.key(XK_Return);
    bool menu_shown = false;
    for (int tries = 0; tries < 8 && !menu_shown; ++tries) {
        ::usleep(1'000'000);
        g.key(XK_F10);
        menu_shown = g.box_shows("file_menu_7_1024", places::file_menu_box, 6'000);
    }
    EXPECT_TRUE(menu_shown) << "the file menu of the window is not the headless game's\n" << g.output();
    g.key(XK_Escape);
    ::usleep(1'000'000);
    for (int tries = 0; tries < 12 && !g.ended; ++tries) {
        g.key(XK_x, XK_Alt_L);
        g.wait_for(5'000, [] { return false; });
    }
    const bool closed = g.ended;
    g.stop();
    EXPECT_TRUE(closed) << g.output();
}

}  // namespace
}  // namespace vnta
