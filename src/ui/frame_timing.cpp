/*
 * Measures frame intervals, counts frames per second and spaces frames out, all on the performance
 * counter. Update feeds the current and average rates, while CountFrame keeps its own time stamp,
 * so the two can be called independently. The pacer's wait_ms tells how long to wait, and
 * presented moves the due time on.
 */
#include "ui/frame_timing.hpp"

#include <cmath>
#include <limits>

#include "platform/clock.hpp"

namespace vnta {

TTickTimerSystem tick_timer;
int32_t game_steps = 0;

namespace {

// Rounds halves to even and keeps the result inside int32 (a tiny interval gives a huge rate).
int32_t round_rate(double value) {
    const double rounded = std::nearbyint(value);
    // The negated test also catches NaN, which would otherwise reach the cast.
    if (!(rounded < static_cast<double>(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

}  // namespace

TTimerSystem::TTimerSystem()
    : Frequency(platform::performance_frequency()), LastCount(platform::performance_counter()) {}

int32_t TTimerSystem::Update() {
    const int64_t now = platform::performance_counter();
    LastDelta = static_cast<double>(now - LastCount) / static_cast<double>(Frequency);
    Total += LastDelta;
    // Emptied before the new interval is added, so the window holds at least one update
    // afterwards.
    if (WindowTotal > 3.0) {
        WindowTotal = 0;
        WindowCount = 0;
    }
    WindowTotal += LastDelta;
    LastCount = now;
    return ++WindowCount;
}

int32_t TTimerSystem::CurrentFps() const {
    // Two updates at the same instant leave no interval to divide by.
    if (!(LastDelta > 0)) return 0;
    return round_rate(1.0 / LastDelta);
}

int32_t TTimerSystem::AverageFps() const {
    if (!(Total > 0) || WindowCount <= 0) return 0;
    const double mean = WindowTotal / WindowCount;
    if (!(mean > 0)) return 0;
    return round_rate(1.0 / mean);
}

int32_t TTickTimerSystem::CountFrame(bool Skip) {
    const int64_t now = platform::performance_counter();
    SecondAccumulator += static_cast<double>(now - LastTickCount) / static_cast<double>(Frequency);
    LastTickCount = now;
    // Counted before the check below, so the frame that crosses the boundary belongs to the second
    // it ends. From 0.98, a step of 0.03 closes the second and carries 0.01 over.
    if (!Skip) ++Frames;
    if (SecondAccumulator >= 1.0) {
        SecondAccumulator -= 1.0;
        last_second_frames_ = Frames;
        Frames = 0;
        if (SecondAccumulator >= 1.0) SecondAccumulator = 0;
    }
    return Frames;
}

void count_game_step() { ++game_steps; }

tframe_pacer frame_pacer;

void tframe_pacer::start(int32_t refresh_hz) {
    refresh_hz_ = refresh_hz > 0 && refresh_hz <= 1000 ? refresh_hz : default_refresh_hz;
    // In counter units: a frequency of 1000000000 at 60 Hz gives 16666666.
    period_ns_ = platform::performance_frequency() / refresh_hz_;
    next_due_ = platform::performance_counter();
    running_ = true;
}

void tframe_pacer::stop() { running_ = false; }

uint32_t tframe_pacer::wait_ms() const {
    if (!running_) return 0;
    const int64_t left = next_due_ - platform::performance_counter();
    if (left <= 0) return 0;
    const int64_t per_ms = platform::performance_frequency() / 1000;
    // Rounds up so that the wait does not end early: 1.2 ms left gives 2.
    return static_cast<uint32_t>((left + per_ms - 1) / per_ms);
}

void tframe_pacer::presented() {
    if (!running_) return;
    const int64_t now = platform::performance_counter();
    next_due_ += period_ns_;
    // With period 16 and due time 100, a frame at 110 makes 116 the next due time, so small delays
    // do not add up. A frame at 140 is 24 past 116 and restarts from now, at 156.
    if (now - next_due_ > period_ns_) next_due_ = now + period_ns_;
}

}  // namespace vnta
