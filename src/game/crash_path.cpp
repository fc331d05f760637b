/*
 * Turns an exception that escapes a piece of work into crash log lines, an error report and a
 * fatal exit, with the log lines written before the report is tried.
 */
#include "game/crash_path.hpp"

#include <exception>
#include <string>

#include "base/error_report.hpp"
#include "base/log_channels.hpp"

namespace vnta {

void report_crash(std::string_view message) {
    log_write(log_channel_crash, "Crash:");
    log_write(log_channel_crash, "-> " + std::string(message));
    log_write(log_channel_crash, "Entering CleanUp sequnce.");
    try {
        WriteErrorLog(message, true);
    } catch (const std::exception& e) {
        log_write(log_channel_crash, std::string("Error report failed: ") + e.what());
    }
}

void run_guarded(const std::function<void()>& body) {
    // Declared outside the try because fatal_exit runs after the handlers have ended, when the
    // exception object may be gone.
    std::string message;
    try {
        body();
        return;
    } catch (const std::exception& e) {
        message = e.what();
        report_crash(message);  // inside the handler, so the report names the exception
    } catch (...) {
        message = "Unknown exception";
        report_crash(message);
    }
    fatal_exit(message, fatal_exit_code);
}

}  // namespace vnta
