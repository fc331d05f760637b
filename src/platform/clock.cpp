/*
 * Reads the clocks through one replaceable source. source_ns feeds the monotonic milliseconds, the
 * tick count and the performance counter, while the time of day and the wall clock ask the system
 * directly and so ignore a replaced source. One mutex guards the shared pointer to that source.
 */
#include "platform/clock.hpp"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace vnta::platform {

namespace {

std::mutex source_mutex;
std::shared_ptr<const TimeSource> time_source;  // null: the steady clock

// The pointer is copied under the lock and the function called outside it, so a source replaced
// meanwhile stays alive until this call returns.
int64_t source_ns() {
    std::shared_ptr<const TimeSource> source;
    {
        std::lock_guard lock(source_mutex);
        source = time_source;
    }
    if (source) return (*source)();
    using namespace std::chrono;
    return static_cast<int64_t>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void set_time_source(TimeSource source) {
    std::shared_ptr<const TimeSource> next;
    if (source) next = std::make_shared<const TimeSource>(std::move(source));
    std::lock_guard lock(source_mutex);
    time_source = std::move(next);
}

uint64_t monotonic_ms() { return static_cast<uint64_t>(source_ns() / 1'000'000); }

uint32_t tick_count() { return static_cast<uint32_t>(monotonic_ms()); }

int64_t performance_counter() { return source_ns(); }

int64_t performance_frequency() { return 1'000'000'000; }

uint32_t milliseconds_since_midnight_utc() {
    using namespace std::chrono;
    // The remainder drops whole days: 90,000,000 ms gives 3,600,000, which is 01:00.
    auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(now % (24LL * 60 * 60 * 1000));
}

std::time_t wall_clock_seconds() { return std::time(nullptr); }

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace vnta::platform
