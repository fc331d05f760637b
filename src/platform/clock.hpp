#pragma once
// Clocks. The simulation never reads them; they serve timing, logs and seeding.
//
// monotonic_ms, tick_count and the performance counter read one time source: the steady clock,
// unless a test replaces it. Replacing it also moves every clock built on monotonic_ms (the
// session clock of the meters and the input step among them).
#include <cstdint>
#include <ctime>
#include <functional>

namespace vnta::platform {

uint64_t monotonic_ms();                // milliseconds since an arbitrary start, never going back
uint32_t milliseconds_since_midnight_utc();
std::time_t wall_clock_seconds();       // seconds since the epoch
void sleep_ms(uint32_t ms);

// The system's millisecond tick count: the low 32 bits of monotonic_ms, wrapping after about 49.7
// days. Two tick counts are compared only by their unsigned difference (`now - then`), never by
// `<`, so that the wrap does no harm.
uint32_t tick_count();

// The high-resolution counter: nanoseconds of the time source, performance_frequency counts per
// second.
int64_t performance_counter();
int64_t performance_frequency();  // 1,000,000,000

// Replaces the time source with a function giving nanoseconds that never go back (tests only; any
// thread may read it, so the function must be safe to call from several threads). An empty
// function restores the steady clock.
using TimeSource = std::function<int64_t()>;
void set_time_source(TimeSource source);

}  // namespace vnta::platform
