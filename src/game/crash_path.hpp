#pragma once
// The end of a program after an error escaped its start-up or main loop: the crash log, the error
// report and the fatal exit.
#include <functional>
#include <string_view>

namespace vnta {

// Writes "Crash:", "-> " + message and "Entering CleanUp sequnce." to the crash log (channel 16)
// and the error report (shown to the user). A failure of the report is logged there too; the
// crash path goes on.
void report_crash(std::string_view message);

// Runs `body`; an exception that escapes it takes the crash path and ends the process through the
// fatal exit with the message (exit code 2).
void run_guarded(const std::function<void()>& body);

}  // namespace vnta
