#pragma once
// The shutdown watchdog: started by the first exit request, it ends the process when the clean-up
// takes longer than 5 seconds. Then it names the thread the clean-up was stopping, restores the
// desktop's display settings, writes the error report, flushes the logs and ends the process at
// once with exit code 3 (no static destructor runs: the stuck main thread may hold what they free).
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "ui/frame_timing.hpp"

namespace vnta {

inline constexpr int watchdog_exit_code = 3;
inline constexpr double watchdog_seconds = 5.0;

// The worker thread the clean-up is stopping ("IRCThread", ...), empty when none; set by the main
// thread, read by the watchdog.
void set_closing_thread_name(std::string_view name);
std::string closing_thread_name();

// Restores the desktop's display settings before the forced end; installed by the display, empty
// (nothing to restore) until then.
extern std::function<void()> restore_desktop_colour_depth_hook;

class TAutoShutdown {
public:
    TAutoShutdown();   // starts the thread, its timer running from now
    ~TAutoShutdown();  // cancels and waits for the thread
    TAutoShutdown(const TAutoShutdown&) = delete;
    TAutoShutdown& operator=(const TAutoShutdown&) = delete;

    std::atomic<bool> Cancel{false};
    void WaitFor();  // waits for the thread to end

private:
    void Execute();

    TTimerSystem timer_;
    std::thread thread_;
};

// The running watchdog, or null (main thread only).
extern std::unique_ptr<TAutoShutdown> shutdown_watchdog;

// Starts the watchdog; while one runs, a further exit request keeps it (and its deadline).
void start_shutdown_watchdog();
// Cancels the running watchdog and waits for its thread; nothing when none runs.
void stop_shutdown_watchdog();

}  // namespace vnta
