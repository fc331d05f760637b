#include "ui/shutdown_watchdog.hpp"

#include <mutex>

#include "base/error_report.hpp"
#include "base/log_channels.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"

namespace vnta {

std::function<void()> restore_desktop_colour_depth_hook;
std::unique_ptr<TAutoShutdown> shutdown_watchdog;

namespace {
std::mutex name_mutex;
std::string closing_name;
}  // namespace

void set_closing_thread_name(std::string_view name) {
    std::lock_guard lock(name_mutex);
    closing_name = name;
}

std::string closing_thread_name() {
    std::lock_guard lock(name_mutex);
    return closing_name;
}

// The timer and Cancel are set before the thread runs, so that a stop right after the start is
// never lost and the 5 seconds count from the exit request.
TAutoShutdown::TAutoShutdown() : thread_([this] { Execute(); }) {}

TAutoShutdown::~TAutoShutdown() {
    Cancel = true;
    WaitFor();
}

void TAutoShutdown::WaitFor() {
    if (!thread_.joinable()) return;
    // The process may end from the watchdog's own thread, whose exit then destroys the watchdog.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void TAutoShutdown::Execute() {
    double elapsed = 0;
    do {
        timer_.Update();
        elapsed += timer_.LastDelta;
        platform::sleep_ms(1);
    } while (elapsed < watchdog_seconds && !Cancel);
    if (Cancel) return;
    // Nothing may escape the thread: each step swallows its errors, so that the process ends
    // whatever fails before; an exit hook that throws (as the tests' do) just ends the thread.
    std::string text;
    const std::string name = closing_thread_name();
    if (!name.empty()) text = "Last thread was " + name;
    try {
        if (restore_desktop_colour_depth_hook) restore_desktop_colour_depth_hook();
    } catch (...) {
    }
    try {
        WriteErrorLog("AutoShutdown: Vantorra has taken too long to shutdown. " + text, false);
    } catch (...) {
        // The process ends all the same; the report is lost.
    }
    // At once: std::exit would run the static destructors on this thread while the main thread
    // is stuck, and they join threads the main thread may be joining.
    try {
        log_flush_all();
    } catch (...) {
    }
    try {
        platform::end_process_now(watchdog_exit_code);
    } catch (...) {
    }
}

void start_shutdown_watchdog() {
    if (shutdown_watchdog) return;
    shutdown_watchdog = std::make_unique<TAutoShutdown>();
}

void stop_shutdown_watchdog() {
    if (!shutdown_watchdog) return;
    shutdown_watchdog->Cancel = true;
    shutdown_watchdog->WaitFor();
    shutdown_watchdog.reset();
}

}  // namespace vnta
