#pragma once
// A program without a window (the game's "--headless") is closed by the system through a
// termination signal: SIGTERM and SIGINT become a call of a handler on a thread of their own,
// where the program may post its close request. A second signal ends the process at once, as the
// signal would have without a handler.
#include <functional>

namespace vnta::platform {

// Blocks the two signals in the calling thread, and so in every thread made after it: call it
// before any other thread starts. The handler runs once, on the watching thread.
void watch_termination_signals(std::function<void()> handler);

}  // namespace vnta::platform
