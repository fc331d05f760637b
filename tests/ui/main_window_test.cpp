// The main window on the memory window: the window procedure's keys and commands, the close
// sequence with its workers and watchdog, and a crash of the window procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "base/key_translation.hpp"
#include "base/thread_error_slots.hpp"
#include "gfx/screenshots.hpp"
#include "gfx/surface.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "platform/threads.hpp"
#include "support/fake_clock.hpp"
#include "platform/program_profile.hpp"
#include "ui/control.hpp"
#include "ui/display.hpp"
#include "ui/form.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/screen_modes.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "game/startup.hpp"
#include "ui/window_messages.hpp"

namespace vnta {
namespace {

// Each test gets a real main window on the headless backend, with a temporary folder as the
// program directory. The window, the message queue, the mode flags and the hooks are globals, so
// SetUp puts them in a known state and TearDown undoes them for the next test.
class MainWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        set_program_profile(ProgramProfile::game);
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("vnta_main_window_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        previous_dir_ = platform::program_dir();
        platform::set_program_dir(folder_);
        backends::install_headless_backend();
        init_surfaces();
        clear_messages();
        thread_error_texts.clear();
        screen_width = 640;
        screen_height = 480;
        windowed_mode = true;
        bordered = true;
        dev_mode = false;
        // The hook records the key and leaves it unchanged, so hooked_keys_ shows which keys got
        // that far.
        create_main_window([this](uint16_t& key, uint16_t) { hooked_keys_.push_back(key); }, nullptr);
        ASSERT_TRUE(display_ready);
        ASSERT_TRUE(app_active);
        ASSERT_EQ(window_procedure, &MainWndProc);
        form_ = TDXControl::Create<TDXForm>(desktop, 0, 0, 100, 100, u"Probe");
    }
    void TearDown() override {
        // A failed assertion in SetUp skips the form's creation but not TearDown, so the pointer
        // may still be null. A test that stopped early may have left InModal set.
        if (form_) {
            form_->InModal = false;
            form_->Destroy();
        }
        stop_shutdown_watchdog();
        shutdown_display(true);
        destroy_main_window();
        free_desktop();
        // Hooks set by a test refer to local variables of its body, so none may stay for the next
        // test.
        main_window_hooks = {};
        clear_messages();
        thread_error_texts.clear();
        close_surfaces();
        window_closing = false;
        app_active = false;
        display_ready = false;
        platform::set_window_backend(nullptr);
        platform::set_program_dir(previous_dir_);
        std::filesystem::remove_all(folder_);
    }
    // Looks the window up on every call, because a mode switch opens it again. The reference cast
    // throws if another backend made the window.
    backends::MemoryWindow& window() { return dynamic_cast<backends::MemoryWindow&>(*main_window); }
    // Sends a key through the window as the player presses it, and handles every message.
    void press(uint16_t vk, bool alt = false) {
        // Only the key-down is sent. A key that must stay down while others are pressed goes
        // through hold.
        platform::InputEvent event;
        event.kind = platform::InputEventKind::key_down;
        event.vk = vk;
        event.alt = alt;
        window().push_event(event);
        pump();
    }
    void hold(uint16_t vk, bool down) {
        platform::InputEvent event;
        event.kind = down ? platform::InputEventKind::key_down : platform::InputEventKind::key_up;
        event.vk = vk;
        window().push_event(event);
        pump();
    }
    // Handles the waiting messages as the modal loop does; returns the ones the procedure posted
    // for the loop itself (WM_QUIT).
    std::vector<uint32_t> pump() {
        std::vector<uint32_t> seen;
        tmsg msg;
        // The limit ends the loop even if handling a message keeps posting new ones.
        for (int k = 0; k < 64 && peek_message(msg, true); ++k) {
            seen.push_back(msg.message);
            // WM_QUIT is recorded but not dispatched, and the loop goes on, so messages queued
            // behind it are handled too.
            if (msg.message == WM_QUIT) continue;
            if (!translate_accelerator(msg)) dispatch_message(msg);
        }
        return seen;
    }
    std::filesystem::path folder_, previous_dir_;
    std::vector<uint16_t> hooked_keys_;
    TDXForm* form_ = nullptr;
};

TEST_F(MainWindowTest, AltEnterF6AndMaximiseToggleTheWindow) {
    struct Case {
        const char* name;
        std::function<void(MainWindowTest&)> send;
    };
    const Case cases[] = {
        {"Alt+Enter", [](MainWindowTest& t) { t.press(vk_return, true); }},
        {"F6", [](MainWindowTest& t) { t.press(117); }},
        {"maximise", [](MainWindowTest& t) {
             // This case calls the procedure directly instead of queueing an input event; the pump
             // then handles whatever that call posted.
             MainWndProc(274, 0xF030, 0);
             t.pump();
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from the mode the last one left: windowed to full screen, back to
        // windowed, then full screen again. Comparing with the value before the case covers both
        // directions.
        const bool before = windowed_mode;
        c.send(*this);
        EXPECT_NE(windowed_mode, before) << c.name;
        EXPECT_EQ(window().request().windowed, windowed_mode) << c.name;  // the window was opened again
        EXPECT_TRUE(display_ready) << c.name;
    }
}

// Alt+X under a modal dialog (the objectives at a mission's start, the lost-mission question)
// ends the program as a termination signal does: the window closes and every loop ends.
TEST_F(MainWindowTest, AltXUnderAModalDialogEndsTheProgram) {
    // No modal loop runs here: the flag alone makes the form count as modal, and pump takes the
    // loop's place.
    form_->InModal = true;
    form_->Show();
    ASSERT_EQ(active_form, form_);
    // The event is built by hand because press drops the list of messages that pump returns, and
    // WM_QUIT has to be found in it.
    platform::InputEvent event;
    event.kind = platform::InputEventKind::key_down;
    event.vk = 'X';
    event.alt = true;
    window().push_event(event);
    std::vector<uint32_t> seen = pump();
    EXPECT_TRUE(termination_requested());
    EXPECT_TRUE(window_closing);
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_QUIT), seen.end());
    form_->InModal = false;
    // The request outlives the window and TearDown does not reset it, so it would still be set in
    // the next test.
    clear_termination_request();
}

TEST_F(MainWindowTest, AltXClosesAndAltF4DoesNothing) {
    form_->Show();
    press(115, true);  // Alt+F4
    EXPECT_FALSE(window_closing);
    EXPECT_TRUE(mouse_thread_running());

    std::vector<std::string> stopped;
    // Each hook notes the closing thread's name at the moment it is called, so the list checks the
    // order of the two stops and also that the name is set before each wait begins.
    main_window_hooks.stop_master_server_thread = [&] { stopped.push_back(closing_thread_name()); };
    main_window_hooks.stop_irc_thread = [&] {
        stopped.push_back(closing_thread_name());
        EXPECT_TRUE(shutdown_watchdog != nullptr);  // running while the workers are waited for
    };
    platform::InputEvent event;
    event.kind = platform::InputEventKind::key_down;
    event.vk = 'X';
    event.alt = true;
    window().push_event(event);
    std::vector<uint32_t> seen = pump();
    EXPECT_TRUE(window_closing);
    EXPECT_FALSE(mouse_thread_running());
    EXPECT_EQ(stopped, (std::vector<std::string>{"MSThread", "IRCThread"}));
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_QUIT), seen.end());
}

TEST_F(MainWindowTest, TabWithAnArrowMovesTheWindowAndTheArrowStaysThere) {
    int32_t x0 = 0, y0 = 0, x = 0, y = 0;
    main_window->position(x0, y0);
    hold(vk_tab, true);
    // Drops anything recorded for Tab itself, so that the later check concerns the arrows alone.
    hooked_keys_.clear();
    press(39);  // Right
    press(40);  // Down
    main_window->position(x, y);
    // One press moves the window by 8 pixels along one axis: Right adds 8 to x, Down adds 8 to y.
    EXPECT_EQ(x, x0 + 8);
    EXPECT_EQ(y, y0 + 8);
    EXPECT_TRUE(hooked_keys_.empty());  // neither the hook nor the toolkit saw the arrows
    hold(vk_tab, false);
    // With Tab released the same arrow reaches the hook and the window keeps its place.
    press(39);
    main_window->position(x, y);
    EXPECT_EQ(x, x0 + 8);
    EXPECT_EQ(hooked_keys_, (std::vector<uint16_t>{39}));
}

TEST_F(MainWindowTest, CtrlF12WithoutDevModeSavesABitmap) {
    hold(vk_control, true);
    press(123);
    hold(vk_control, false);
    size_t bitmaps = 0, targas = 0;
    // The search is recursive, so the test does not depend on the subfolder the picture is saved
    // in.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
        bitmaps += entry.path().extension() == ".bmp";
        targas += entry.path().extension() == ".tga";
    }
    EXPECT_EQ(bitmaps, 1u);
    EXPECT_EQ(targas, 0u);
}

TEST_F(MainWindowTest, DeactivatingPostsAltUpAndAWindowKeepsPresenting) {
    MainWndProc(WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(app_active);  // a window keeps presenting while inactive
    tmsg msg;
    // The message is taken from the queue directly, since pump would return its number without the
    // wparam that names the key.
    ASSERT_TRUE(peek_message(msg, true));
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_EQ(msg.wparam, vk_menu);
    windowed_mode = false;
    MainWndProc(WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(app_active);
    EXPECT_FALSE(present_frame());
    // The second deactivation, in full screen, leaves the queue empty.
    EXPECT_FALSE(peek_message(msg, false));
    windowed_mode = true;
}

TEST_F(MainWindowTest, ExceptionsGoToTheWindowProcedureSlotExceptSocketErrors) {
    key_down_hook = nullptr;  // hook failures are swallowed; the toolkit's are not
    form_->Show();
    // Both failures have the same exception type and differ only in their text, so it is the text
    // that decides whether the slot is filled.
    struct Thrower : TDXForm {
        std::string text;
        void KeyDown(uint16_t, uint8_t) override { throw std::runtime_error(text); }
    };
    auto* thrower = TDXControl::Create<Thrower>(desktop, 0, 0, 50, 50, u"Thrower");
    thrower->Show();
    thrower->text = "socket closed";
    press('A');
    EXPECT_EQ(thread_error_texts.text(ErrorSlot::window_procedure), "");
    thrower->text = "broken";
    press('A');
    EXPECT_EQ(thread_error_texts.first_error().value_or(""), "WndProc: broken");
    thrower->Destroy();
}

TEST_F(MainWindowTest, RequestProgramExitStartsTheWatchdogAndEndsTheLoop) {
    std::vector<std::string> stopped;
    main_window_hooks.stop_master_server_thread = [&] { stopped.push_back(closing_thread_name()); };
    main_window_hooks.stop_irc_thread = [&] { stopped.push_back(closing_thread_name()); };
    request_program_exit();
    // Checked before pump, so the request itself has to start the watchdog, not the handling of
    // the messages it posts.
    EXPECT_TRUE(shutdown_watchdog != nullptr);
    const std::vector<uint32_t> seen = pump();
    EXPECT_FALSE(mouse_thread_running());
    EXPECT_EQ(stopped, (std::vector<std::string>{"MSThread", "IRCThread"}));
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_QUIT), seen.end());
    stop_shutdown_watchdog();
    EXPECT_TRUE(shutdown_watchdog == nullptr);
}

TEST_F(MainWindowTest, AWorkerThatHangsAtCloseIsNamedInTheWatchdogReport) {
    test::FakeClock clock;
    platform::Event released;
    // Atomic because the test's own thread is blocked inside the close when the exit hook writes
    // the code.
    std::atomic<int> exit_code{-1};
    struct Ended {};
    platform::set_exit_hook([&](int code) {
        exit_code = code;
        released.set();  // the hung worker gives up, so that the test goes on
        // A real exit does not return to its caller; throwing keeps that true without ending the
        // test process.
        throw Ended{};
    });
    std::vector<std::string> stopped;
    main_window_hooks.stop_master_server_thread = [&] { stopped.push_back(closing_thread_name()); };
    main_window_hooks.stop_irc_thread = [&] {
        stopped.push_back(closing_thread_name());
        // The limit keeps a watchdog that never fires from blocking the test for good: exit_code
        // would then still be -1 and the check below fails.
        released.wait(20000);
    };
    // The clock runs on while the close waits for the worker.
    std::thread time([&] {
        // At most 200 steps of 100 ms move the fake clock by 20 seconds in about 2 seconds of real
        // time. The loop stops early once the worker is released.
        for (int k = 0; k < 200 && !released.is_set(); ++k) {
            platform::sleep_ms(10);
            clock.advance_ms(100);
        }
    });
    // This call blocks until both hooks have returned, which is why the clock has to be advanced
    // from another thread.
    MainWndProc(WM_CLOSE, 0, 0);
    time.join();
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    platform::set_exit_hook({});
    EXPECT_EQ(exit_code, watchdog_exit_code);
    EXPECT_EQ(stopped, (std::vector<std::string>{"MSThread", "IRCThread"}));
    // A missing report reads as empty text, so the search below fails instead of the read.
    const std::string report = platform::read_file(folder_ / "Error_Logs" / "ErrorLog0000.txt").value_or("");
    EXPECT_NE(report.find("Last thread was IRCThread"), std::string::npos) << report;
    // Once the hung worker gives up, the close still runs to its end and posts WM_QUIT.
    const std::vector<uint32_t> seen = pump();
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_QUIT), seen.end());
}

}  // namespace
}  // namespace vnta
