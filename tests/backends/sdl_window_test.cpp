// The SDL2 window under a virtual X server: what it presents is read back from the X root window,
// and keys and clicks are sent through XTest. Skipped only when Xvfb cannot start.
#include "backends/sdl2/sdl_window.hpp"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include "backends/pixel16.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "support/xvfb.hpp"

// Last: the X headers define macros (None, Bool, True, ...) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// The session bus library keeps a buffer for the life of the process, which SDL cannot free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace vnta::backends {
namespace {

using platform::InputEvent;
using platform::InputEventKind;
using platform::PresentResult;

class SdlUnderXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        xvfb = new test::Xvfb("1024x768x24");
        if (xvfb->display().empty()) return;
        ::setenv("DISPLAY", xvfb->display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // SDL's own software renderer: the picture is the same, and the GL drivers of the virtual
        // server leave allocations behind that the leak checker would report.
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        x = XOpenDisplay(xvfb->display().c_str());
        // The video output stays started for the whole program: stopping it unloads the X
        // extension libraries SDL opened, and their allocations would then count as leaks.
        if (x && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            XCloseDisplay(x);
            x = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (x) XCloseDisplay(x);
        x = nullptr;
        delete xvfb;
        xvfb = nullptr;
    }
    void SetUp() override {
        if (!x)
            GTEST_SKIP() << "no X server for the SDL window test: "
                         << (xvfb->reason().empty() ? "cannot connect to Xvfb" : xvfb->reason());
    }

    std::unique_ptr<SdlWindow> open_window(platform::DisplayRequest request) {
        auto window = std::make_unique<SdlWindow>();
        std::string error;
        EXPECT_TRUE(window->open(request, error)) << error;
        settle(*window);
        return window;
    }

    // Takes the window's events for a while, so that it is mapped and placed; returns them.
    static std::vector<InputEvent> settle(SdlWindow& window, uint32_t ms = 300) {
        std::vector<InputEvent> events;
        const uint64_t end = platform::monotonic_ms() + ms;
        InputEvent e;
        while (platform::monotonic_ms() < end)
            if (window.next_event(e, 10)) events.push_back(e);
        return events;
    }

    // The root window's pixels in a rectangle, as $00RRGGBB.
    static std::vector<uint32_t> capture(int32_t left, int32_t top, int32_t w, int32_t h) {
        XSync(x, False);
        XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, w, h, AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (!image) return pixels;
        pixels.reserve(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t xx = 0; xx < w; ++xx) pixels.push_back(XGetPixel(image, xx, y) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // Presents until the screen shows `expected` at the rectangle (the server may lag a frame).
    static std::vector<uint32_t> present_and_capture(SdlWindow& window, int32_t left, int32_t top, int32_t w,
                                                     int32_t h, const std::vector<uint32_t>& expected) {
        std::vector<uint32_t> seen;
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(window.present(), PresentResult::ok);
            settle(window, 30);
            seen = capture(left, top, w, h);
            if (seen == expected) break;
        }
        return seen;
    }

    // The top-level X window titled "Vantorra", or 0.
    static Window game_window() {
        Window root_return, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(x, children[i], &name) && name) {
                if (std::string(name) == "Vantorra") found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }

    static size_t first_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) return i;
        return std::min(a.size(), b.size());
    }

    static inline test::Xvfb* xvfb = nullptr;
    static inline Display* x = nullptr;
};

// A 640 x 480 frame that holds every 16-bit value.
void fill_every_value(const platform::WindowSurface& s) {
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t xx = 0; xx < s.width; ++xx)
            s.row(y)[xx] = static_cast<uint16_t>((static_cast<uint32_t>(y * s.width + xx) * 7919u) & 0xFFFF);
}

// The game's size is chosen from the display's modes before its window opens.
TEST_F(SdlUnderXvfb, ListsTheDisplayModesBeforeTheWindowOpens) {
    SdlWindow window;
    const std::vector<platform::DisplayMode> modes = window.display_modes();
    ASSERT_FALSE(modes.empty());
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(),
                            [](const platform::DisplayMode& m) { return m.width == 1024 && m.height == 768; }));
}

TEST_F(SdlUnderXvfb, PresentsTheFrameAndFollowsTheGammaRamp) {
    auto window = open_window({640, 480, true, false});
    ASSERT_TRUE(window->is_open());
    EXPECT_NE(game_window(), 0u) << "no window titled Vantorra";
    // The clipboard hooks are the X server's clipboard while the window exists.
    platform::set_clipboard_text(u"Vantorra \u00e9\u4e2d");
    settle(*window, 50);  // SDL sends its requests to the server while it takes events
    EXPECT_NE(XGetSelectionOwner(x, XInternAtom(x, "CLIPBOARD", False)), 0u);
    EXPECT_EQ(platform::clipboard_text(), u"Vantorra \u00e9\u4e2d");
    window->move_to(0, 0);
    settle(*window);
    int32_t left, top;
    window->position(left, top);
    const platform::WindowSurface s = window->back_surface();
    ASSERT_EQ(s.width, 640);
    ASSERT_EQ(s.height, 480);
    EXPECT_TRUE(s.is_565);
    fill_every_value(s);
    std::vector<uint32_t> expected;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t xx = 0; xx < 640; ++xx) expected.push_back(pixel16_to_rgb32(s.row(y)[xx], true));
    std::vector<uint32_t> seen = present_and_capture(*window, left, top, 640, 480, expected);
    const size_t at = first_difference(seen, expected);
    ASSERT_EQ(seen, expected) << "first difference at pixel " << at << " of " << seen.size();

    // A ramp per channel: red inverted, green halved, blue straight.
    EXPECT_TRUE(window->has_gamma());
    std::array<uint16_t, 768> ramp{};
    for (int i = 0; i < 256; ++i) {
        ramp[i] = static_cast<uint16_t>((255 - i) << 8);
        ramp[256 + i] = static_cast<uint16_t>((i / 2) << 8 | 0xFF);
        ramp[512 + i] = static_cast<uint16_t>(i << 8);
    }
    window->set_gamma_ramp(ramp.data());
    for (uint32_t& c : expected)
        c = uint32_t{255 - ((c >> 16) & 0xFF)} << 16 | uint32_t{((c >> 8) & 0xFF) / 2} << 8 | (c & 0xFF);
    seen = present_and_capture(*window, left, top, 640, 480, expected);
    EXPECT_EQ(first_difference(seen, expected), expected.size());

    // Rectangles: only they change on the screen.
    window->set_gamma_ramp(nullptr);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t xx = 0; xx < 640; ++xx) s.row(y)[xx] = 0xF800;
    const platform::PresentRect rect{10, 20, 30, 25};
    EXPECT_EQ(window->present(std::span(&rect, 1)), PresentResult::ok);
    settle(*window, 100);
    seen = capture(left, top, 640, 480);
    ASSERT_EQ(seen.size(), 640u * 480u);
    EXPECT_EQ(seen[22 * 640 + 15], 0xFF0307u);
    EXPECT_EQ(seen[22 * 640 + 35], expected[22 * 640 + 35]);  // outside: the frame before
    EXPECT_EQ(seen[19 * 640 + 15], expected[19 * 640 + 15]);
}

// The events of the kinds that keys give, as (kind, key or character).
std::vector<std::pair<InputEventKind, int>> key_events(const std::vector<InputEvent>& events) {
    std::vector<std::pair<InputEventKind, int>> out;
    for (const InputEvent& e : events) {
        if (e.kind == InputEventKind::key_down || e.kind == InputEventKind::key_up)
            out.emplace_back(e.kind, e.vk);
        else if (e.kind == InputEventKind::character)
            out.emplace_back(e.kind, e.ch);
    }
    return out;
}

TEST_F(SdlUnderXvfb, KeysAndClicksArriveAsVirtualKeysAndCharacters) {
    auto window = open_window({640, 480, true, false});
    window->move_to(0, 0);
    settle(*window);
    int32_t left, top;
    window->position(left, top);
    const Window xw = game_window();
    ASSERT_NE(xw, 0u);
    XTestFakeMotionEvent(x, -1, left + 100, top + 100, 0);
    XSetInputFocus(x, xw, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    settle(*window);

    auto key = [&](KeySym sym, bool down) {
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), down ? True : False, 0);
    };
    auto tap = [&](KeySym sym) {
        key(sym, true);
        key(sym, false);
    };
    using K = InputEventKind;
    const K d = K::key_down, u = K::key_up, c = K::character;
    tap(XK_a);
    key(XK_Shift_L, true);
    tap(XK_b);
    key(XK_Shift_L, false);
    tap(XK_Return);
    key(XK_Control_L, true);
    tap(XK_c);
    tap(XK_v);
    key(XK_Control_L, false);
    tap(XK_F5);
    tap(XK_KP_Add);
    tap(XK_period);
    tap(XK_grave);
    tap(XK_1);
    tap(XK_Escape);
    tap(XK_BackSpace);
    tap(XK_Tab);
    tap(XK_Left);
    XSync(x, False);
    const std::vector<std::pair<K, int>> expected = {
        {d, 65},  {c, 'a'}, {u, 65},  {d, 16},  {d, 66},  {c, 'B'}, {u, 66},  {u, 16},  {d, 13},
        {c, 13},  {u, 13},  {d, 17},  {d, 67},  {c, 3},   {u, 67},  {d, 86},  {c, 22},  {u, 86},
        {u, 17},  {d, 116}, {u, 116}, {d, 107}, {c, '+'}, {u, 107}, {d, 190}, {c, '.'}, {u, 190},
        {d, 192}, {c, '`'}, {u, 192}, {d, 49},  {c, '1'}, {u, 49},  {d, 27},  {c, 27},  {u, 27},
        {d, 8},   {c, 8},   {u, 8},   {d, 9},   {c, 9},   {u, 9},   {d, 37},  {u, 37},
    };
    std::vector<std::pair<K, int>> seen;
    const uint64_t end = platform::monotonic_ms() + 3000;
    InputEvent e;
    std::vector<InputEvent> all;
    while (seen.size() < expected.size() && platform::monotonic_ms() < end) {
        if (window->next_event(e, 20)) all.push_back(e);
        seen = key_events(all);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(window->key_state(65).down);

    // Two quick clicks: a press, then a double-click press; a right click; a wheel notch.
    all = settle(*window, 100);
    XTestFakeMotionEvent(x, -1, left + 50, top + 60, 0);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
    }
    XTestFakeButtonEvent(x, 3, True, 0);
    XTestFakeButtonEvent(x, 3, False, 0);
    XTestFakeButtonEvent(x, 4, True, 0);
    XTestFakeButtonEvent(x, 4, False, 0);
    XSync(x, False);
    all = settle(*window, 500);
    std::vector<InputEvent> mouse;
    for (const InputEvent& m : all)
        if (m.kind == K::button_down || m.kind == K::button_up || m.kind == K::wheel) mouse.push_back(m);
    ASSERT_EQ(mouse.size(), 7u);
    const struct {
        K kind;
        uint8_t button;
        bool double_click;
    } clicks[] = {{K::button_down, 0, false}, {K::button_up, 0, false}, {K::button_down, 0, true},
                  {K::button_up, 0, false},   {K::button_down, 1, false}, {K::button_up, 1, false}};
    for (size_t i = 0; i < std::size(clicks); ++i) {
        EXPECT_EQ(mouse[i].kind, clicks[i].kind) << i;
        EXPECT_EQ(mouse[i].button, clicks[i].button) << i;
        EXPECT_EQ(mouse[i].double_click, clicks[i].double_click) << i;
        EXPECT_EQ(mouse[i].x, 50) << i;
        EXPECT_EQ(mouse[i].y, 60) << i;
    }
    EXPECT_EQ(mouse[6].kind, K::wheel);
    EXPECT_EQ(mouse[6].wheel, 120);
    int32_t mx, my;
    window->mouse_position(mx, my);
    EXPECT_EQ(mx, 50);
    EXPECT_EQ(my, 60);
}

TEST_F(SdlUnderXvfb, FullScreenScalesThePictureKeepingItsShape) {
    // 4 x 4 blocks of distinct colours; each screen block's centre shows its colour.
    const struct {
        int32_t w, h;
        int32_t shown_w, shown_h;  // the picture's size on the 1024 x 768 screen
    } cases[] = {{640, 480, 1024, 768}, {800, 480, 1024, 614}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        auto window = open_window({c.w, c.h, false});
        const platform::WindowSurface s = window->back_surface();
        auto colour = [](int bx, int by) { return static_cast<uint16_t>(0x0841 * (bx * 4 + by + 1)); };
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t xx = 0; xx < s.width; ++xx) s.row(y)[xx] = colour(xx * 4 / s.width, y * 4 / s.height);
        const int32_t off_x = (1024 - c.shown_w) / 2, off_y = (768 - c.shown_h) / 2;
        std::vector<uint32_t> expected, seen;
        std::vector<std::pair<int32_t, int32_t>> points;
        for (int by = 0; by < 4; ++by)
            for (int bx = 0; bx < 4; ++bx) {
                points.emplace_back(off_x + (2 * bx + 1) * c.shown_w / 8, off_y + (2 * by + 1) * c.shown_h / 8);
                expected.push_back(pixel16_to_rgb32(colour(bx, by), true));
            }
        // The bars above and below a picture wider than the screen's shape stay black.
        if (off_y > 4) {
            points.emplace_back(512, off_y / 2);
            points.emplace_back(512, 767 - off_y / 2);
            expected.push_back(0);
            expected.push_back(0);
        }
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(window->present(), PresentResult::ok);
            settle(*window, 30);
            const std::vector<uint32_t> screen = capture(0, 0, 1024, 768);
            ASSERT_EQ(screen.size(), 1024u * 768u);
            seen.clear();
            for (auto [px, py] : points) seen.push_back(screen[static_cast<size_t>(py) * 1024 + px]);
            if (seen == expected) break;
        }
        EXPECT_EQ(seen, expected);
    }
}

}  // namespace
}  // namespace vnta::backends
