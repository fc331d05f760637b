#include "platform/clock.hpp"

#include <chrono>
#include <thread>

namespace vnta::platform {

uint64_t monotonic_ms() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t milliseconds_since_midnight_utc() {
    using namespace std::chrono;
    auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(now % (24LL * 60 * 60 * 1000));
}

std::time_t wall_clock_seconds() { return std::time(nullptr); }

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace vnta::platform
