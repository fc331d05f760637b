// The display on the memory window: when frames are presented, the frame-rate line, a lost
// presentation, the cursor drawn into each frame and taken out again, and the mouse thread's
// cursor pictures under a fake clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <optional>
#include <string>

#include "backends/headless/memory_window.hpp"
#include "base/main_ini.hpp"
#include "base/thread_error_slots.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/display_gamma.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "platform/clock.hpp"
#include "platform/threads.hpp"
#include "platform/program_profile.hpp"
#include "support/font_file.hpp"
#include "support/temp_dir.hpp"
#include "support/tga_fixtures.hpp"
#include "ui/control.hpp"
#include "ui/display.hpp"
#include "ui/frame_timing.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/screen_modes.hpp"
#include "ui/window_messages.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

std::atomic<int64_t> fake_ns{1'000'000'000};

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_program_profile(ProgramProfile::game);
        platform::set_time_source([] { return fake_ns.load(); });
        backends::install_headless_backend();
        init_surfaces();
        clear_messages();
        thread_error_texts.clear();
        screen_width = 640;
        screen_height = 480;
        windowed_mode = true;
        create_desktop(640, 480);
        ASSERT_EQ(init_display_surfaces(), 0);
        create_cursor_surfaces();
        reset_display_state();
        tick_timer = TTickTimerSystem();
        app_active = true;
        display_ready = true;
        game_steps = 0;
        game_tick = 0;
    }
    void TearDown() override {
        stop_mouse_thread();
        free_cursor_surfaces();
        shutdown_display(true);
        main_window.reset();
        set_message_window(nullptr);
        free_desktop();
        clear_messages();
        thread_error_texts.clear();
        close_surfaces();
        app_active = false;
        display_ready = false;
        fps_counter_on = false;
        busy_cursor = dead_cursor = false;
        cursor_freeze_key_down = false;
        platform::set_time_source(nullptr);
        platform::set_window_backend(nullptr);
    }
    backends::MemoryWindow& window() { return dynamic_cast<backends::MemoryWindow&>(*main_window); }
    static void advance_ms(int64_t ms) { fake_ns += ms * 1'000'000; }
    void move_mouse(int32_t x, int32_t y) {
        platform::InputEvent event;
        event.kind = platform::InputEventKind::mouse_move;
        event.x = x;
        event.y = y;
        window().push_event(event);
        ASSERT_TRUE(window().next_event(event, 0));
    }
    uint16_t frame_pixel(int32_t x, int32_t y) { return window().last_frame()[size_t(y) * 640 + size_t(x)]; }
    uint16_t back_pixel(int32_t x, int32_t y) { return main_window->back_surface().row(y)[x]; }
};

TEST_F(DisplayTest, FramesArePresentedOnlyWhileActiveAndReady) {
    struct Case {
        bool active, ready, presented;
    };
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        app_active = c.active;
        display_ready = c.ready;
        const uint32_t before = window().present_count();
        advance_ms(5);
        EXPECT_EQ(present_frame(), c.presented);
        EXPECT_EQ(window().present_count() - before, c.presented ? 1u : 0u);
        EXPECT_EQ(last_frame_tick, platform::tick_count());  // the mouse thread sees every call
    }
}

TEST_F(DisplayTest, TheOpenedWindowSetsLetterSpacingAndTheFormat) {
    EXPECT_EQ(letter_spacing, 0);  // 640 wide
    EXPECT_TRUE(display_565);
    EXPECT_TRUE(gamma_control);
    EXPECT_TRUE(static_cast<bool>(gamma_ramp_hook));
    EXPECT_EQ(back_surface, display_back_surface);
    screen_width = 800;
    screen_height = 600;
    ASSERT_EQ(init_display_surfaces(), 0);  // a rebuild opens the window again
    EXPECT_EQ(letter_spacing, 1);
    EXPECT_EQ(window().back_surface().width, 800);
    // The desktop follows every switch of the screen's size.
    EXPECT_EQ(desktop->Width, 800);
    EXPECT_EQ(desktop->Height, 600);
    screen_width = 1024;
    screen_height = 768;
    ASSERT_EQ(init_display_surfaces(), 0);
    EXPECT_EQ(desktop->GetBoundsRect(), (trect{0, 0, 1024, 768}));
}

TEST_F(DisplayTest, FrameRateLineUnderTheFakeClock) {
    for (int k = 0; k < 4; ++k) {
        fake_ns += 16'666'667;
        tick_timer.Update();
    }
    game_steps = 30;
    game_tick = 12345;
    EXPECT_EQ(fps_text(1000), "FPS: 0060 AFPS: 0060 TPS: 0000 SPS: 0030 tck: 12345");
    // The steps per second round halves to even.
    game_steps = 5;
    EXPECT_NE(fps_text(2000).find(" SPS: 0002 "), std::string::npos) << fps_text(2000);
    game_steps = 7;
    EXPECT_NE(fps_text(2000).find(" SPS: 0004 "), std::string::npos) << fps_text(2000);
    game_steps = 30;
    multiplayer_status_hook = [] { return std::string(300, 'm'); };
    EXPECT_EQ(fps_text(1000).size(), 255u);
    multiplayer_status_hook = nullptr;

    // The line goes white into the back surface from (3, 3).
    auto font = TDXFont::from_bytes(test::font_file_bytes("T", 5, 5, {test::drawn_glyph('F', {"###", "#..", "##.", "#..", "#.."})}),
                                    "fps font");
    TDXFont* saved_font = display_back_surface->font;
    display_back_surface->font = font.get();
    advance_ms(10);
    draw_fps_text();
    display_back_surface->font = saved_font;
    int white = 0, outside = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            if (back_pixel(x, y) == 0xFFFF) ++(x < 3 || y < 3 ? outside : white);
    EXPECT_GE(white, 8);  // at least the one glyph the font has
    EXPECT_EQ(outside, 0);
    // White on black: the glyph's empty pixels are dark, so the line reads over any picture.
    EXPECT_EQ(back_pixel(3, 4), 0xFFFF);
    EXPECT_LE(back_pixel(4, 4), 1u) << "the box behind the glyph";
    EXPECT_LE(back_pixel(5, 4), 1u);
    EXPECT_FALSE(display_back_surface->pixels) << "left locked";

    // The counters start again once more than 2 s have passed.
    fps_counter_on = true;
    advance_ms(1000);
    draw_fps_text();
    EXPECT_EQ(game_steps, 30);
    advance_ms(1500);
    draw_fps_text();
    EXPECT_EQ(game_steps, 0);
}

TEST_F(DisplayTest, ALostPresentationPostsTheRebuildCommand) {
    window().fail_next_present(platform::PresentResult::lost);
    EXPECT_TRUE(present_frame());
    tmsg msg;
    ASSERT_TRUE(peek_message(msg, true));
    EXPECT_EQ(msg.message, WM_COMMAND);
    EXPECT_EQ(msg.wparam, command_rebuild_display);
    // The rebuild opens the window again and the next frame is presented.
    ASSERT_EQ(init_display_surfaces(), 0);
    const uint32_t before = window().present_count();
    EXPECT_TRUE(present_frame());
    EXPECT_EQ(window().present_count(), before + 1);
    EXPECT_FALSE(peek_message(msg, false));
}

TEST_F(DisplayTest, TheCursorIsDrawnAtTheHotSpotAndTakenOutAfterThePresent) {
    const uint16_t ground = rgb_to_pixel16(0x0000FF);
    const uint16_t arrow = rgb_to_pixel16(0xFFFFFF);
    display_back_surface->FillRect(0, 0, 640, 480, 0x0000FF);
    mouse_surface->FillRect(0, 0, cursor_size, cursor_size, 0);
    mouse_surface->FillRect(0, 0, 4, 4, 0xFFFFFF);  // the picture's top-left corner; the rest is key
    move_mouse(100, 120);
    ASSERT_TRUE(present_frame());
    EXPECT_EQ(frame_pixel(83, 103), arrow);   // mouse - (17, 17)
    EXPECT_EQ(frame_pixel(86, 106), arrow);
    EXPECT_EQ(frame_pixel(82, 103), ground);
    EXPECT_EQ(frame_pixel(87, 107), ground);  // transparent part of the picture
    EXPECT_EQ(back_pixel(83, 103), ground);   // the back surface is whole again

    // While hidden (a video plays) the cursor surface is black, which is transparent.
    hide_mouse_cursor();
    ASSERT_TRUE(present_frame());
    EXPECT_EQ(frame_pixel(83, 103), ground);
    cursor_hidden = false;
}

TEST_F(DisplayTest, MouseThreadPicturesFollowTheTimeSinceTheLastFrame) {
    // Distinct pictures so that "MouseSurf" shows which one was set.
    TSurf pictures[3] = {TSurf("arrow"), TSurf("hourglass"), TSurf("dead")};
    const int32_t colours[3] = {0xFF0000, 0x00FF00, 0xFFFF00};
    TSurf* saved[3];
    for (int k = 0; k < 3; ++k) {
        saved[k] = cursor_pictures[k];
        pictures[k].SetSize(cursor_size, cursor_size, true);
        pictures[k].FillRect(0, 0, cursor_size, cursor_size, colours[k]);
        cursor_pictures[k] = &pictures[k];
    }
    auto shown = [] {
        mouse_surface->Lock();
        const uint16_t pixel = mouse_surface->pixels[0];
        mouse_surface->Unlock();
        return pixel;
    };
    last_frame_tick = platform::tick_count();
    EXPECT_FALSE(mouse_thread_step());
    advance_ms(501);
    EXPECT_TRUE(mouse_thread_step());
    EXPECT_TRUE(busy_cursor);
    EXPECT_EQ(shown(), rgb_to_pixel16(colours[1]));
    EXPECT_FALSE(mouse_thread_step());  // drawn once
    advance_ms(60000);
    EXPECT_TRUE(mouse_thread_step());
    EXPECT_TRUE(dead_cursor);
    EXPECT_FALSE(busy_cursor);
    EXPECT_EQ(shown(), rgb_to_pixel16(colours[2]));

    // The freeze key held keeps the picture; the next frame brings the arrow back.
    cursor_freeze_key_down = true;
    last_frame_tick = platform::tick_count();
    EXPECT_FALSE(mouse_thread_step());
    EXPECT_TRUE(dead_cursor);
    cursor_freeze_key_down = false;
    EXPECT_TRUE(mouse_thread_step());
    EXPECT_FALSE(dead_cursor);
    EXPECT_EQ(shown(), rgb_to_pixel16(colours[0]));

    // The thread runs the same steps and stops on request.
    advance_ms(700);
    start_mouse_thread();
    for (int k = 0; k < 2000 && !busy_cursor; ++k) platform::sleep_ms(1);
    stop_mouse_thread();
    EXPECT_TRUE(busy_cursor);
    EXPECT_FALSE(mouse_thread_running());
    for (int k = 0; k < 3; ++k) cursor_pictures[k] = saved[k];
}

// The hourglass the mouse thread puts up stays in the frames until the thread takes it down: the
// screens' cursor layer does not paint over it.
TEST_F(DisplayTest, TheHourglassIsNotPaintedOverByTheScreensCursorLayer) {
    std::unique_ptr<tlayer> layer = create_layer(cursor_size, cursor_size, "cursor layer");
    clear_layer(layer.get(), rgb_to_pixel16(0x00FFFF));
    cursor_layer_hook = [&layer]() -> const tlayer* { return layer.get(); };
    auto shown = [] {
        mouse_surface->Lock();
        const uint16_t pixel = mouse_surface->pixels[0];
        mouse_surface->Unlock();
        return pixel;
    };
    refresh_cursor_surface();
    EXPECT_EQ(shown(), rgb_to_pixel16(0x00FFFF)) << "the layer, while the arrow shows";
    mouse_surface->FillRect(0, 0, cursor_size, cursor_size, 0x00FF00);  // the hourglass the thread drew
    for (std::atomic<bool>* flag : {&busy_cursor, &dead_cursor}) {
        *flag = true;
        refresh_cursor_surface();
        EXPECT_EQ(shown(), rgb_to_pixel16(0x00FF00));
        *flag = false;
    }
    cursor_layer_hook = nullptr;
    free_layer(layer);
}

// The cursor pictures are made again (after the interface changed) only while the mouse thread
// is not copying from them: the remaking waits for the surface lock that the thread's step holds.
TEST_F(DisplayTest, CursorPicturesAreRemadeOnlyUnderTheSurfaceLock) {
    test::TempDir dir(true);
    for (const char* name : {"sipka2.tga", "sipka_hodiny.tga", "sipka_dead.tga"})
        dir.write(std::string("Interface/") + name,
                  test::tga_true_colour(cursor_size, cursor_size,
                                        std::vector<uint32_t>(cursor_size * cursor_size, 0xFF808080u), 24));
    load_cursor_pictures();
    ASSERT_NE(cursor_pictures[1], nullptr);
    platform::Event locked, release;
    std::thread mouse_step([&] {  // as the mouse thread's step: the lock held while it copies
        std::lock_guard<std::recursive_mutex> guard(surface_mutex);
        locked.set();
        release.wait(10'000);
    });
    ASSERT_TRUE(locked.wait(10'000));
    TSurf* const arrow = cursor_pictures[0];
    auto remaking = std::async(std::launch::async, [] { load_cursor_pictures(); });
    EXPECT_EQ(remaking.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(cursor_pictures[0], arrow) << "a picture was freed under the thread's copy";
    release.set();
    remaking.get();
    mouse_step.join();
    EXPECT_NE(cursor_pictures[1], nullptr);
    free_cursor_surfaces();  // and the pictures, made from this folder
    create_cursor_surfaces();
}

TEST_F(DisplayTest, AFailureOfTheMouseThreadComesUpInTheMainLoop) {
    // The hourglass picture cannot be made when the thread needs it (its file is gone).
    TSurf broken("hourglass");
    broken.SetImage("no_such_cursor.tga");
    TSurf* saved = cursor_pictures[1];
    cursor_pictures[1] = &broken;
    last_frame_tick = platform::tick_count();
    start_mouse_thread();
    advance_ms(501);
    for (int k = 0; k < 5000 && !thread_error_texts.first_error(); ++k) platform::sleep_ms(1);
    const std::optional<std::string> error = thread_error_texts.first_error();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind("Mouse thread error:  ", 0), 0u) << *error;
    EXPECT_NE(error->find("no_such_cursor.tga"), std::string::npos) << *error;
    // The thread ended with its failure; the main loop raises it as the crash it is.
    try {
        ModalLoop(nullptr);
        ADD_FAILURE() << "the loop went on";
    } catch (const Exception& raised) {
        EXPECT_EQ(std::string(raised.what()), *error);
    }
    stop_mouse_thread();
    cursor_pictures[1] = saved;
}

}  // namespace
}  // namespace vnta
