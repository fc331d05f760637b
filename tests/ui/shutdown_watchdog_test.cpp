#include "ui/shutdown_watchdog.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "base/thread_error_slots.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/threads.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"
#include "gfx/surface.hpp"
#include "ui/mouse_cursor.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

struct ExitCalled {};

// A watchdog run on a fake clock in a fresh program folder; the exit hook records the code and
// throws, so the process goes on.
class Watchdog : public ::testing::Test {
protected:
    void SetUp() override {
        platform::set_exit_hook([this](int code) {
            exit_code = code;
            exited.set();
            throw ExitCalled{};
        });
        set_closing_thread_name("");
        thread_error_texts.clear();
    }
    void TearDown() override {
        stop_shutdown_watchdog();
        platform::set_exit_hook({});
        restore_desktop_colour_depth_hook = nullptr;
        set_closing_thread_name("");
    }
    fs::path report() const { return dir.path() / "Error_Logs" / "ErrorLog0000.txt"; }
    // Lets the watchdog thread run a few of its 1-ms steps at the clock's time.
    static void let_run() { platform::sleep_ms(30); }

    test::TempDir dir{true};
    test::FakeClock clock;
    std::atomic<int> exit_code{-1};
    platform::Event exited;
};

TEST_F(Watchdog, FiresAfterFiveSecondsNamingTheClosingThread) {
    bool restored_before_report = false;
    restore_desktop_colour_depth_hook = [&] { restored_before_report = !fs::exists(report()); };
    start_shutdown_watchdog();
    set_closing_thread_name("IRCThread");
    clock.advance_ms(4990);
    let_run();
    EXPECT_FALSE(exited.is_set());
    clock.advance_ms(10);
    ASSERT_TRUE(exited.wait(5000));
    EXPECT_EQ(exit_code, watchdog_exit_code);
    EXPECT_TRUE(restored_before_report);
    const std::string text = platform::read_file(report()).value_or("");
    EXPECT_NE(text.find("AutoShutdown: Vantorra has taken too long to shutdown. Last thread was IRCThread"),
              std::string::npos)
        << text;
}

TEST_F(Watchdog, NoThreadNameLeavesTheTextBare) {
    start_shutdown_watchdog();
    clock.advance_ms(6000);
    ASSERT_TRUE(exited.wait(5000));
    const std::string text = platform::read_file(report()).value_or("");
    EXPECT_NE(text.find("AutoShutdown: Vantorra has taken too long to shutdown. \r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Last thread was"), std::string::npos);
}

TEST_F(Watchdog, StoppingItInTimeWritesNoReport) {
    start_shutdown_watchdog();
    clock.advance_ms(4000);
    let_run();
    stop_shutdown_watchdog();
    EXPECT_EQ(shutdown_watchdog, nullptr);
    clock.advance_ms(10'000);
    let_run();
    EXPECT_FALSE(exited.is_set());
    EXPECT_FALSE(fs::exists(dir.path() / "Error_Logs"));
    stop_shutdown_watchdog();  // nothing runs: nothing happens
}

TEST_F(Watchdog, ASecondExitRequestKeepsTheRunningWatchdog) {
    start_shutdown_watchdog();
    TAutoShutdown* first = shutdown_watchdog.get();
    ASSERT_NE(first, nullptr);
    clock.advance_ms(3000);
    let_run();
    start_shutdown_watchdog();
    EXPECT_EQ(shutdown_watchdog.get(), first);
    // The deadline stays the first request's: 5 s after it, not after the second.
    clock.advance_ms(2000);
    ASSERT_TRUE(exited.wait(5000));
    EXPECT_EQ(exit_code, watchdog_exit_code);
}

// The forced end while the main thread is stuck joining a hung mouse thread (it waits for the
// surface lock the main thread holds): the process ends at once with exit code 3, without the
// static destructors that would join the same thread a second time (and hang).
TEST(WatchdogForcedEnd, EndsAtOnceWhileTheMainThreadIsStuckInAJoin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir(true);
    EXPECT_EXIT(
        {
            ::alarm(60);  // a process that does not end fails the test instead of hanging it
            test::FakeClock clock;
            surface_mutex.lock();
            start_mouse_thread();  // its first step waits for the lock
            platform::sleep_ms(100);
            start_shutdown_watchdog();
            std::thread([&clock] {
                platform::sleep_ms(50);
                clock.advance_ms(6000);
            }).detach();
            stop_mouse_thread();  // never returns: the thread waits for the lock this thread holds
        },
        ::testing::ExitedWithCode(watchdog_exit_code), "");
}

TEST(ThreadErrorSlots, AWorkerSlotSurfacesWithItsPrefix) {
    thread_error_texts.clear();
    EXPECT_EQ(thread_error_texts.first_error(), std::nullopt);
    std::thread([] { thread_error_texts.set(ErrorSlot::sound_thread, "buffer lost"); }).join();
    std::thread([] { thread_error_texts.set(ErrorSlot::multiplayer, "peer gone"); }).join();
    EXPECT_EQ(thread_error_texts.first_error(), "Sound thread error:  buffer lost");
    std::thread([] { thread_error_texts.set(ErrorSlot::mouse_thread, "no cursor"); }).join();
    EXPECT_EQ(thread_error_texts.first_error(), "Mouse thread error:  no cursor");
    thread_error_texts.clear();
}

}  // namespace
}  // namespace vnta
