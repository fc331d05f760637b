#pragma once
// Frame timing: TTimerSystem measures the time between successive updates on the performance
// counter and keeps a running average over about the last three seconds; TTickTimerSystem counts
// the frames of each whole second. `tick_timer` serves the frame-rate line and the frame counting
// of the toolkit loop and the in-game screen; other users (the shutdown watchdog, video controls)
// make their own TTimerSystem. Not thread-safe: each object belongs to one thread.
#include <cstdint>

namespace vnta {

class TTimerSystem {
public:
    TTimerSystem();  // Frequency and LastCount from the counter now; the sums at 0

    int32_t Update();            // measures the time since the last update; the new WindowCount
    int32_t CurrentFps() const;  // round(1 / LastDelta); 0 when LastDelta is 0
    // round(1 / (WindowTotal / WindowCount)) once Total > 0; 0 before that or for a quotient of 0.
    int32_t AverageFps() const;

    int64_t Frequency;   // counts per second
    int64_t LastCount;   // the counter at the last update (at creation: the counter then)
    double Total = 0;    // seconds of all updates
    double LastDelta = 0;  // seconds between the last two updates
    double WindowTotal = 0;  // seconds in the averaging window
    int32_t WindowCount = 0;  // updates in the averaging window
};

class TTickTimerSystem : public TTimerSystem {
public:
    TTickTimerSystem() = default;

    // Adds the time since the last call to the second under way; unless `Skip`, counts a frame.
    // When a whole second is full, its frame count becomes LastSecondFrames and a new second
    // starts; a backlog of more than one more second (a long pause, or the first call, whose
    // interval reaches back to counter 0) is dropped. Returns the frames of the second under way.
    int32_t CountFrame(bool Skip);
    int32_t LastSecondFrames() const { return last_second_frames_; }

    int64_t LastTickCount = 0;  // the counter at the last CountFrame (0 at creation)
    int32_t Frames = 0;         // frames of the second under way
    double SecondAccumulator = 0;

private:
    int32_t last_second_frames_ = 0;
};

// The frame-rate timer of the display, the toolkit loop and the in-game screen (main thread).
extern TTickTimerSystem tick_timer;

// Frame pacing: a display without vsync would take as many frames as the loop can draw, so the
// toolkit loop presents at most one frame per refresh period of the display (60 Hz when the
// display does not say) and waits for messages in between. The in-game screen's ticks keep their
// own schedule (its frame hook waits for the next tick within the frame). Off until started: the
// program starts it for a display without vsync; tests that run the loop on a clock of their own
// leave it off. Main thread only.
class tframe_pacer {
public:
    static constexpr int32_t default_refresh_hz = 60;

    // Paces from now on at refresh_hz (default_refresh_hz when 0 or less, or above 1000).
    void start(int32_t refresh_hz);
    void stop();
    bool running() const { return running_; }
    int32_t refresh_hz() const { return refresh_hz_; }
    // Milliseconds until the next frame is due (rounded up); 0 when it is due or pacing is off.
    uint32_t wait_ms() const;
    // A frame was presented: the next one is due a period after the last due time, or a period
    // from now when the loop fell more than a period behind (no burst of frames to catch up).
    void presented();

private:
    bool running_ = false;
    int32_t refresh_hz_ = 0;
    int64_t period_ns_ = 0;
    int64_t next_due_ = 0;  // performance counter
};
extern tframe_pacer frame_pacer;

// Game steps counted so far: once per game tick, by the in-game screen and the multiplayer
// debug form's frame hook.
extern int32_t game_steps;
void count_game_step();

}  // namespace vnta
