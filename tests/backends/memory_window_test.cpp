/*
 * Drives MemoryWindow as a game would: pixels are drawn on the back surface, present() shows them,
 * and the result is read back as a CRC, a pixel list or a PNG file. Expected frames are written
 * out as rows of raw 16-bit values, which the same helpers draw and checksum. Input takes the
 * other path: events are pushed, sometimes from a second thread, and come out through
 * next_event(), which also moves the key, mouse and activation state. The PNG and backend tests
 * change state of the whole process, an environment variable and the installed window backend, and
 * clear it at their end.
 */
#include "backends/headless/memory_window.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "backends/pixel16.hpp"
#include "base/crc32.hpp"
#include "platform/clock.hpp"
#include "support/temp_dir.hpp"

namespace vnta::backends {
namespace {

using platform::InputEvent;
using platform::InputEventKind;
using platform::PresentResult;

// A refused open is reported with its error text but does not stop the calling test, which still
// gets the window object.
std::unique_ptr<MemoryWindow> open_window(int32_t w, int32_t h, MemoryWindowOptions options = {}) {
    auto window = std::make_unique<MemoryWindow>(options);
    std::string error;
    EXPECT_TRUE(window->open({w, h}, error)) << error;
    return window;
}

// The CRC of a frame given row by row, two bytes a pixel, low byte first, built by hand.
uint32_t frame_crc(const std::vector<std::vector<uint16_t>>& rows) {
    // Only pixels go in, with no row padding, so a match also shows that the window leaves any
    // spare pitch out of its CRC.
    std::string bytes;
    for (const auto& row : rows)
        for (uint16_t p : row) {
            bytes += static_cast<char>(p & 0xFF);
            bytes += static_cast<char>(p >> 8);
        }
    return crc32_of(bytes);
}

// Needs at least s.height rows of s.width values, as nothing is bounds-checked. Rows are reached
// through s.row(), because the pitch may be wider than the pixels.
void fill(const platform::WindowSurface& s, const std::vector<std::vector<uint16_t>>& rows) {
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) s.row(y)[x] = rows[y][x];
}

TEST(MemoryWindow, PresentRecordsTheFrameAndItsCrcInBothFormats) {
    const std::vector<std::vector<uint16_t>> rows = {
        {0xF800, 0x07E0, 0x001F},
        {0xFFFF, 0x0000, 0x1234},
    };
    // The expected values are the same in both passes: the CRC and the recorded frame hold raw
    // pixels, unconverted by format.
    for (bool is_565 : {true, false}) {
        SCOPED_TRACE(is_565 ? "5-6-5" : "5-5-5");
        auto window = open_window(3, 2, {is_565, true});
        const platform::WindowSurface s = window->back_surface();
        EXPECT_EQ(s.is_565, is_565);
        // The pitch counts bytes: three pixels of two bytes need 6, and a padded row may have
        // more.
        EXPECT_GE(s.pitch, 3 * 2);
        fill(s, rows);
        EXPECT_EQ(window->present(), PresentResult::ok);
        EXPECT_EQ(window->last_crc(), frame_crc(rows));
        EXPECT_EQ(window->last_frame(), (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x1234}));
    }
}

TEST(MemoryWindow, RectanglesPresentOnlyTheirPixels) {
    auto window = open_window(4, 3);
    const platform::WindowSurface s = window->back_surface();
    fill(s, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
    ASSERT_EQ(window->present(), PresentResult::ok);
    // The shown frame is still all 1, so each 2 in the result marks a pixel that a rectangle
    // carried over.
    fill(s, {{2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}});
    // One rectangle inside, one reaching past the right and bottom edges, one empty, one outside.
    const platform::PresentRect rects[] = {{0, 0, 1, 1}, {2, 1, 9, 9}, {1, 1, 1, 3}, {-5, -5, 0, 0}};
    ASSERT_EQ(window->present(rects), PresentResult::ok);
    // Rectangles are left, top, right, bottom, with the last two exclusive: {0, 0, 1, 1} is one
    // pixel, {2, 1, 9, 9} is cut to columns 2-3 of rows 1-2, and {1, 1, 1, 3} has no width.
    const std::vector<std::vector<uint16_t>> expected = {{2, 1, 1, 1}, {1, 1, 2, 2}, {1, 1, 2, 2}};
    EXPECT_EQ(window->last_crc(), frame_crc(expected));
}

TEST(MemoryWindow, AFailedPresentShowsNothing) {
    auto window = open_window(2, 1);
    fill(window->back_surface(), {{5, 6}});
    ASSERT_EQ(window->present(), PresentResult::ok);
    const uint32_t crc = window->last_crc();
    fill(window->back_surface(), {{7, 8}});
    // The forced result serves one call only. The next present succeeds without a redraw, so the
    // back surface must keep its pixels through the failure.
    window->fail_next_present(PresentResult::lost);
    EXPECT_EQ(window->present(), PresentResult::lost);
    EXPECT_EQ(window->last_crc(), crc);
    EXPECT_EQ(window->present(), PresentResult::ok);
    EXPECT_EQ(window->last_crc(), frame_crc({{7, 8}}));
    window->close();
    EXPECT_EQ(window->present(), PresentResult::failed);
    EXPECT_EQ(window->back_surface().pixels, nullptr);
}

TEST(MemoryWindow, OpensAgainAtANewSizeAndRefusesImpossibleSizes) {
    auto window = open_window(640, 480);
    std::string error;
    EXPECT_TRUE(window->open({1024, 768, false}, error));
    EXPECT_EQ(window->back_surface().width, 1024);
    EXPECT_EQ(window->back_surface().height, 768);
    for (auto [w, h] : {std::pair{0, 480}, {640, -1}, {100000, 10}}) {
        // Cleared on each pass, so that a message left by the previous size cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(window->open({w, h}, error)) << w << " x " << h;
        EXPECT_FALSE(error.empty());
    }
}

TEST(MemoryWindow, EventsComeOutInOrderAndMoveTheInputState) {
    auto window = open_window(640, 480);
    const InputEvent pushed[] = {
        {.kind = InputEventKind::key_down, .vk = 65},
        {.kind = InputEventKind::character, .ch = u'a'},
        {.kind = InputEventKind::mouse_move, .x = 10, .y = 20},
        {.kind = InputEventKind::button_down, .x = 11, .y = 21, .button = 1, .double_click = true},
        {.kind = InputEventKind::key_up, .vk = 65},
        {.kind = InputEventKind::deactivated},
    };
    for (const InputEvent& e : pushed) window->push_event(e);
    InputEvent e;
    ASSERT_TRUE(window->next_event(e, 0));
    EXPECT_EQ(e.kind, InputEventKind::key_down);
    // The key_up for 65 is already queued, yet the key reads as down: state follows the events
    // taken out, not those pushed.
    EXPECT_TRUE(window->key_state(65).down);
    EXPECT_TRUE(window->key_state(65).toggled);
    for (size_t i = 1; i < std::size(pushed); ++i) {
        ASSERT_TRUE(window->next_event(e, 0)) << i;
        EXPECT_EQ(e.kind, pushed[i].kind) << i;
        EXPECT_EQ(e.vk, pushed[i].vk) << i;
        EXPECT_EQ(e.ch, pushed[i].ch) << i;
        EXPECT_EQ(e.double_click, pushed[i].double_click) << i;
    }
    EXPECT_FALSE(window->next_event(e, 0));
    EXPECT_FALSE(window->key_state(65).down);
    int32_t x, y;
    window->mouse_position(x, y);
    // The button event's own position counts too: 11, 21 replaces the 10, 20 of the earlier move.
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 21);
    EXPECT_FALSE(window->is_active());
}

TEST(MemoryWindow, WakeEndsAWaitFromAnotherThread) {
    auto window = open_window(64, 64);
    const uint64_t start = platform::monotonic_ms();
    std::thread waker([&] {
        platform::sleep_ms(50);
        window->wake();
    });
    InputEvent e;
    // Only wake() can end this wait, and it returns false because no event came with it.
    EXPECT_FALSE(window->next_event(e, platform::Window::wait_forever));
    waker.join();
    // Shows that the wait really blocked; 40 rather than 50 leaves room for timer rounding.
    EXPECT_GE(platform::monotonic_ms() - start, 40u);
    // An event pushed from another thread also ends a wait, and comes out.
    std::thread pusher([&] {
        platform::sleep_ms(20);
        window->push_event({.kind = InputEventKind::close_request});
    });
    // The 10 seconds are only a limit; the pushed event ends the wait early.
    EXPECT_TRUE(window->next_event(e, 10'000));
    EXPECT_EQ(e.kind, InputEventKind::close_request);
    pusher.join();
    // A timed wait with nothing coming ends after its time.
    EXPECT_FALSE(window->next_event(e, 20));
}

TEST(MemoryWindow, DisplayModesAndGammaAreSettable) {
    auto window = open_window(64, 64);
    EXPECT_FALSE(window->display_modes().empty());
    const std::vector<platform::DisplayMode> modes = {{800, 600, 16}, {640, 480, 32}};
    window->set_display_modes(modes);
    EXPECT_EQ(window->display_modes(), modes);
    std::array<uint16_t, 768> ramp{};
    ramp[5] = 0x1234;
    window->set_gamma_ramp(ramp.data());
    EXPECT_EQ(window->gamma_ramp(), ramp);
    window->set_gamma_ramp(nullptr);
    // A null ramp brings back the linear one, where entry i of each 256-entry channel is i * 257:
    // entry 255 gives 65535, and index 256 + 1 is entry 1 of the second channel.
    EXPECT_EQ(window->gamma_ramp()[255], 0xFFFF);
    EXPECT_EQ(window->gamma_ramp()[256 + 1], 257);
}

// Reads an 8-bit RGB PNG back as $00RRGGBB values.
std::vector<uint32_t> read_png(const std::filesystem::path& file, int32_t& w, int32_t& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the loop below relies on. On failure the
    // result is empty, and w and h keep the caller's values.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    w = static_cast<int32_t>(image.width);
    h = static_cast<int32_t>(image.height);
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    return pixels;
}

TEST(MemoryWindow, DumpsFramesAsPngWhenAsked) {
    test::TempDir dir;
    ::setenv("VNTA_DUMP_FRAMES", dir.path().c_str(), 1);
    for (bool is_565 : {true, false}) {
        SCOPED_TRACE(is_565 ? "5-6-5" : "5-5-5");
        // Each window numbers its frames from zero, so the second pass writes over the first one's
        // file.
        auto window = open_window(2, 2, {is_565, true});
        fill(window->back_surface(), {{0x0000, 0x7FFF}, {0xF81F, 0x4210}});
        ASSERT_EQ(window->present(), PresentResult::ok);
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> pixels = read_png(dir.path() / "frame_000000.png", w, h);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        const std::vector<uint32_t> expected = {pixel16_to_rgb32(0x0000, is_565), pixel16_to_rgb32(0x7FFF, is_565),
                                                pixel16_to_rgb32(0xF81F, is_565), pixel16_to_rgb32(0x4210, is_565)};
        EXPECT_EQ(pixels, expected);
    }
    ::unsetenv("VNTA_DUMP_FRAMES");
    // The expected pixels above come from pixel16_to_rgb32 itself, so fixed values pin it here.
    // The low bits a channel lacks are filled with ones: black in 5-6-5 becomes 7, 3, 7.
    EXPECT_EQ(pixel16_to_rgb32(0x0000, true), 0x070307u);
    EXPECT_EQ(pixel16_to_rgb32(0x7FFF, false), 0xFFFFFFu);
    EXPECT_EQ(pixel16_to_rgb32(0xFFFF, true), 0xFFFFFFu);
}

TEST(MemoryWindow, TheBackendMakesMemoryWindows) {
    // The backend is shared by the whole process, so the test first clears it to see the state
    // with none installed.
    platform::set_window_backend(nullptr);
    EXPECT_FALSE(platform::has_window_backend());
    EXPECT_THROW(platform::window_backend(), platform::EWindowError);
    install_headless_backend({false, false});
    std::unique_ptr<platform::Window> window = platform::window_backend().create_window();
    std::string error;
    ASSERT_TRUE(window->open({320, 200}, error));
    // The options given at installation reach windows made later through the platform interface.
    EXPECT_FALSE(window->back_surface().is_565);
    EXPECT_FALSE(window->has_gamma());
    platform::set_window_backend(nullptr);
}

}  // namespace
}  // namespace vnta::backends
