// The real editor under Xvfb, as a person uses it: the mod picker's window appears, a click on
// "Select Mod" brings the maximised main window with its caption, Alt+X ends the program with exit
// code 0 and the main window's settings written. "&Open" of Editor1 through its dialog by keys,
// "Save &As" into a new folder, which the game then plays and whose checksums are Editor1's.
#include <X11/XKBlib.h>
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
#include "platform/text_encoding.hpp"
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
    // A key with the modifier keys held (left Shift, Control and Alt keysyms).
    void key(KeySym sym, std::initializer_list<KeySym> held = {}) {
        for (KeySym h : held) XTestFakeKeyEvent(x, XKeysymToKeycode(x, h), True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), False, 0);
        for (KeySym h : held) XTestFakeKeyEvent(x, XKeysymToKeycode(x, h), False, 0);
        XSync(x, False);
        ::usleep(30'000);
    }
    // Types ASCII text, with Shift for the characters that need it.
    void type(std::string_view text) {
        for (char c : text) {
            const KeySym sym = static_cast<unsigned char>(c);
            const KeyCode code = XKeysymToKeycode(x, sym);
            if (XkbKeycodeToKeysym(x, code, 0, 0) == sym)
                key(sym);
            else
                key(sym, {XK_Shift_L});
        }
    }
    void focus(Window w) {
        XSetInputFocus(x, w, RevertToPointerRoot, CurrentTime);
        XSync(x, False);
        ::usleep(200'000);
    }
    // Waits until the window's title passes the test.
    bool wait_for_title(Window w, uint64_t ms, const std::function<bool(const std::string&)>& wanted) {
        bool seen = false;
        wait_for(ms, [&] {
            XSync(x, False);
            return seen = wanted(window_name(x, w));
        });
        return seen;
    }
    // The colour of the pixel at (left, top) of the screen once it is not black.
    unsigned long pixel_at(int left, int top) {
        unsigned long pixel = 0;
        wait_for(10'000, [&] {
            XSync(x, False);
            XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, 1, 1, AllPlanes, ZPixmap);
            if (!image) return false;
            pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
            return pixel != 0;
        });
        return pixel;
    }
    const fs::path& game() const { return game_; }
    const fs::path& folder() const { return dir_.path(); }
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


// "&Open" by keys: the dialog (caption " ", our top bar in its header) at the groups, "_default"
// entered, Editor1 opened; "Save &As" with a name the filter changes (refused, the field then
// shows what is left) and again: the caption names the copy. The game plays the copy from the
// mod, and the copy runs tick for tick as Editor1 does.
TEST(EditorUnderXvfb, OpenEditor1SaveItAsCopy1AndTheGamePlaysTheCopy) {
    EditorUnderXvfb e;
    if (const std::string why = e.skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(e.start());
    const Window picker = e.wait_for_window(120'000, [](const std::string& name) { return name == "Vantorra Ed"; });
    ASSERT_NE(picker, 0u) << e.output();
    int left = 0, top = 0, width = 0, height = 0;
    e.place_of(picker, left, top, width, height);
    e.pixel_at(left + 4, top + 4);  // painted
    e.click(left + 20 + 52, top + 396 + 14);
    const auto main_caption = [](const std::string& name) { return name.starts_with(" Vantorra Ed v"); };
    const Window main = e.wait_for_window(60'000, main_caption);
    ASSERT_NE(main, 0u) << e.output();

    e.focus(main);
    e.key(XK_o, {XK_Control_L});
    const Window open = e.wait_for_window(20'000, [](const std::string& name) { return name == " "; });
    ASSERT_NE(open, 0u) << e.output();
    e.place_of(open, left, top, width, height);
    EXPECT_EQ(width, 420);
    const unsigned long header = e.pixel_at(left + 4, top + 4);
    EXPECT_GT((header >> 8) & 0xFF, (header >> 16) & 0xFF) << std::hex << header;  // our green top bar
    e.type("_d");
    e.key(XK_Return);
    ::usleep(700'000);  // the list's search starts afresh
    e.type("E");
    e.key(XK_Return);
    EXPECT_TRUE(e.wait_for_title(main, 60'000, [](const std::string& name) {
        return name.ends_with("/mods/testmod/Missions/_default\\Editor1]");
    })) << window_name(e.x, main) << "\n" << e.output();

    e.focus(main);
    e.key(XK_s, {XK_Shift_L, XK_Control_L});
    const Window save_as = e.wait_for_window(20'000, [](const std::string& name) { return name == "FSaveAs"; });
    ASSERT_NE(save_as, 0u) << e.output();
    e.place_of(save_as, left, top, width, height);
    e.click(left + 132 + 60, top + 270 + 46 + 12);  // the name field
    e.type("..\\Copy1");
    e.key(XK_Return);  // refused: the field keeps "Copy1"
    ::usleep(300'000);
    EXPECT_TRUE(window_name(e.x, main).ends_with("\\Editor1]"));
    e.key(XK_Return);
    EXPECT_TRUE(e.wait_for_title(main, 60'000, [](const std::string& name) {
        return name.ends_with("/mods/testmod/Missions/_default\\Copy1]");
    })) << window_name(e.x, main) << "\n" << e.output();

    e.focus(main);
    e.key(XK_x, {XK_Alt_L});
    e.wait_for(20'000, [] { return false; });
    const bool closed = e.ended;
    e.stop();
    ASSERT_TRUE(closed) << "still running 20 s after Alt+X\n" << e.output();
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status << "\n" << e.output();
    const fs::path copy = e.game() / "mods" / "testmod" / "Missions" / "_default" / "Copy1";
    for (const char* file : {"description.txt", "map.txt", "map.bin", "nodes.bin", "sources.txt", "libarysources.txt"})
        EXPECT_TRUE(fs::exists(copy / file)) << file;
    EXPECT_NE(e.settings().find("last_map=_default\\Copy1\n"), std::string::npos) << e.settings();

    // The game plays the copy from the mod.
    const std::string program_dir = e.game().string();
    const test::ProgramRun game =
        test::run_built_program("VntaFull", {"--program-dir", program_dir, "--headless", "--start-mission",
                                             "_default\\Copy1", "mod", "testmod"},
                                e.folder() / "game_config", e.folder(), "started in the in-game screen");
    EXPECT_EQ(game.exit_code, 0) << game.out << game.err;
    EXPECT_NE(game.out.find("Mission _default\\Copy1 started in the in-game screen"), std::string::npos) << game.out;
    // Tick for tick the copy is Editor1: the mod's copies and the program folder's original.
    const auto checksums = [&](const std::string& folder, const std::string& mission) {
        return test::run_built_program("vtsim", {"--program-dir", folder, "--mod", "testmod", "--mission",
                                                 "_default\\" + mission, "--ticks", "200"},
                                       e.folder() / "sim_config", e.folder());
    };
    const test::ProgramRun copied = checksums(program_dir, "Copy1");
    ASSERT_EQ(copied.exit_code, 0) << copied.err;
    EXPECT_EQ(test::lines_of(copied.out).size(), 200u);
    EXPECT_EQ(checksums(program_dir, "Editor1").out, copied.out);
    EXPECT_EQ(checksums(test::demo_data_folder().string(), "Editor1").out, copied.out);
}

}  // namespace
}  // namespace vnta
