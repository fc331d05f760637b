#pragma once
// Clocks. The simulation never reads them; they serve timing, logs and seeding.
#include <cstdint>
#include <ctime>

namespace vnta::platform {

uint64_t monotonic_ms();                // milliseconds since an arbitrary start, never going back
uint32_t milliseconds_since_midnight_utc();
std::time_t wall_clock_seconds();       // seconds since the epoch
void sleep_ms(uint32_t ms);

}  // namespace vnta::platform
