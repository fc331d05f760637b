// The real editor under Xvfb, as a person uses it: the mod picker's window appears, a click on
// "Select Mod" brings the maximised main window with its caption, Alt+X ends the program with exit
// code 0 and the main window's settings written.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// The window's title as the program set it (_NET_WM_NAME, else WM_NAME).
std::string window_name(Display* x, Window w) {
    std::string name;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom net_name = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    if (XGetWindowProperty(x, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!name.empty()) return name;
    }
    char* plain = nullptr;
    if (XFetchName(x, w, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

// The first viewable window below the root whose name passes the test.
Window find_window(Display* x, const std::function<bool(const std::string&)>& wanted) {
    std::vector<Window> pending{DefaultRootWindow(x)};
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        XWindowAttributes attributes;
        if (w != DefaultRootWindow(x) && XGetWindowAttributes(x, w, &attributes) &&
            attributes.map_state == IsViewable && wanted(window_name(x, w)))
            return w;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x, w, &root, &parent, &children, &count)) {
            for (unsigned int k = 0; k < count; ++k) pending.push_back(children[k]);
            if (children) XFree(children);
        }
    }
    return 0;
}

class EditorUnderXvfb {
public:
    EditorUnderXvfb() {
        if (!xvfb_.display().empty()) x = XOpenDisplay(xvfb_.display().c_str());
    }
    ~EditorUnderXvfb() {
        stop();
        if (x) XCloseDisplay(x);
    }
    EditorUnderXvfb(const EditorUnderXvfb&) = delete;
    EditorUnderXvfb& operator=(const EditorUnderXvfb&) = delete;

    std::string skip_reason() const {
        if (xvfb_.display().empty()) return "no X server for the editor's window test: " + xvfb_.reason();
        return x ? std::string() : "cannot connect to Xvfb";
    }
    bool start() {
        test::copy_demo_data(game_);
        fs::create_directories(dir_.path() / "runtime");
        fs::permissions(dir_.path() / "runtime", fs::perms::owner_all);
        const fs::path exe = test::built_program("vtedit");
        pid = ::fork();
        if (pid != 0) return pid > 0;
        const int out = ::open(out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::setenv("DISPLAY", xvfb_.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("XDG_RUNTIME_DIR", (dir_.path() / "runtime").c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);  // the X libraries keep theirs to the end
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        ::execl(exe.c_str(), exe.c_str(), "--program-dir", game_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    void wait_for(uint64_t ms, const std::function<bool()>& done) {
        const uint64_t end = platform::monotonic_ms() + ms;
        while (platform::monotonic_ms() < end) {
            if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
            if (ended || done()) return;
            ::usleep(20'000);
        }
    }
    Window wait_for_window(uint64_t ms, const std::function<bool(const std::string&)>& wanted) {
        Window w = 0;
        wait_for(ms, [&] {
            XSync(x, False);
            return (w = find_window(x, wanted)) != 0;
        });
        return w;
    }
    // The window's place on the screen and its size.
    void place_of(Window w, int& left, int& top, int& width, int& height) {
        Window child;
        XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child);
        XWindowAttributes attributes;
        XGetWindowAttributes(x, w, &attributes);
        width = attributes.width;
        height = attributes.height;
    }
    void click(int at_x, int at_y) {
        XTestFakeMotionEvent(x, -1, at_x, at_y, 0);
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
    }
    std::string output() const { return platform::read_file(out_file_).value_or(""); }
    std::string settings() const { return platform::read_file(dir_.path() / "config" / "quorvel" / "editor.txt").value_or(""); }
    void stop() {
        if (pid <= 0 || ended) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ended = true;
    }

    Display* x = nullptr;
    pid_t pid = -1;
    int status = 0;
    bool ended = false;

private:
    test::Xvfb xvfb_{"1024x768x24"};
    test::TempDir dir_;
    fs::path game_ = dir_.path() / "game";
    fs::path out_file_ = dir_.path() / "output.txt";
};

TEST(EditorUnderXvfb, PickTheTestModWorkInTheMainWindowAndLeaveWithAltX) {
    EditorUnderXvfb e;
    if (const std::string why = e.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(e.start());
    // The picker, titled with the program's name.
    const Window picker = e.wait_for_window(120'000, [](const std::string& name) { return name == "Vantorra Ed"; });
    ASSERT_NE(picker, 0u) << e.output();
    int left = 0, top = 0, width = 0, height = 0;
    e.place_of(picker, left, top, width, height);
    EXPECT_EQ(width, 373);
    EXPECT_EQ(height, 440);
    // Its header is our top bar, dark green at its left end, once the window is painted.
    unsigned long pixel = 0;
    e.wait_for(10'000, [&] {
        XSync(e.x, False);
        XImage* header = XGetImage(e.x, DefaultRootWindow(e.x), left + 2, top + 2, 8, 8, AllPlanes, ZPixmap);
        if (!header) return false;
        pixel = XGetPixel(header, 4, 4) & 0xFFFFFF;
        XDestroyImage(header);
        return pixel != 0;
    });
    EXPECT_GT((pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF) << std::hex << pixel;  // more green than red
    EXPECT_GT((pixel >> 8) & 0xFF, pixel & 0xFF) << std::hex << pixel;
    // "Test Mod" is the only mod and chosen; "Select Mod" at its place in the form.
    e.click(left + 20 + 52, top + 396 + 14);
    const Window main = e.wait_for_window(60'000, [](const std::string& name) {
        return name.starts_with(" Vantorra Ed v") && name.ends_with("]");
    });
    ASSERT_NE(main, 0u) << e.output();
    const std::string caption = window_name(e.x, main);
    EXPECT_NE(caption.find(" - [Mod: testmod Profile: "), std::string::npos) << caption;
    EXPECT_TRUE(caption.ends_with(" - Am medium: No Map Loaded]")) << caption;
    e.place_of(main, left, top, width, height);
    EXPECT_EQ(width, 1024) << "the main window is maximised";
    // Alt+X closes it and ends the program.
    XSetInputFocus(e.x, main, RevertToPointerRoot, CurrentTime);
    XSync(e.x, False);
    ::usleep(200'000);
    XTestFakeKeyEvent(e.x, XKeysymToKeycode(e.x, XK_Alt_L), True, 0);
    XTestFakeKeyEvent(e.x, XKeysymToKeycode(e.x, XK_x), True, 0);
    XTestFakeKeyEvent(e.x, XKeysymToKeycode(e.x, XK_x), False, 0);
    XTestFakeKeyEvent(e.x, XKeysymToKeycode(e.x, XK_Alt_L), False, 0);
    XSync(e.x, False);
    e.wait_for(20'000, [] { return false; });
    const bool closed = e.ended;
    e.stop();
    ASSERT_TRUE(closed) << "still running 20 s after Alt+X\n" << e.output();
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status << "\n" << e.output();
    const std::string settings = e.settings();
    for (const char* line : {"export_bitmaps_path=\n", "last_map=\n", "game_difficulty=2\n", "akt_camp=Am\n",
                             "profile=Test Mod\\Commander"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
}

}  // namespace
}  // namespace vnta
