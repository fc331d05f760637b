#include "ui/frame_timing.hpp"

#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "sim/game_session.hpp"
#include "support/fake_clock.hpp"

namespace vnta {
namespace {

TEST(Clock, TheTimeSourceMovesEveryClock) {
    test::FakeClock clock(5'000'000'000);  // 5 s
    EXPECT_EQ(platform::monotonic_ms(), 5000u);
    EXPECT_EQ(platform::performance_counter(), 5'000'000'000);
    EXPECT_EQ(platform::performance_frequency(), 1'000'000'000);
    EXPECT_EQ(session_clock_ms(), 5000);
    clock.advance_ms(250);
    EXPECT_EQ(session_clock_ms(), 5250);
    // The tick count wraps like the system's; the unsigned difference still measures.
    clock.set_ns((int64_t{1} << 32) * 1'000'000 - 10'000'000);  // 10 ms before the wrap
    const uint32_t before = platform::tick_count();
    EXPECT_EQ(before, 0xFFFFFFF6u);
    clock.advance_ms(25);
    EXPECT_EQ(platform::tick_count(), 15u);
    EXPECT_EQ(platform::tick_count() - before, 25u);
}

TEST(Clock, AnEmptySourceRestoresTheSteadyClock) {
    { test::FakeClock clock(0); }
    const uint64_t a = platform::monotonic_ms();
    platform::sleep_ms(2);
    EXPECT_GE(platform::monotonic_ms() - a, 2u);
    EXPECT_GT(platform::performance_counter(), 1'000'000);
}

TEST(TimerSystem, RatesFromTheIntervals) {
    test::FakeClock clock;
    TTimerSystem timer;
    EXPECT_EQ(timer.AverageFps(), 0);  // before the first update
    EXPECT_EQ(timer.CurrentFps(), 0);
    clock.advance_ms(20);
    EXPECT_EQ(timer.Update(), 1);
    EXPECT_DOUBLE_EQ(timer.LastDelta, 0.02);
    EXPECT_EQ(timer.CurrentFps(), 50);
    clock.advance_ms(30);
    EXPECT_EQ(timer.Update(), 2);
    EXPECT_EQ(timer.CurrentFps(), 33);
    EXPECT_EQ(timer.AverageFps(), 40);  // 1 / 0.025
    // Halves round to even: 1 / 0.4 = 2.5 -> 2.
    clock.advance_ms(400);
    timer.Update();
    EXPECT_EQ(timer.CurrentFps(), 2);
    // Two updates at the same instant: no interval, no rate.
    timer.Update();
    EXPECT_EQ(timer.LastDelta, 0);
    EXPECT_EQ(timer.CurrentFps(), 0);
}

TEST(TimerSystem, AWindowOfZeroTimeHasNoAverage) {
    test::FakeClock clock;
    TTimerSystem timer;
    clock.advance_ms(4000);
    timer.Update();  // window 4 s
    timer.Update();  // restarts the window, adds 0
    EXPECT_GT(timer.Total, 0);
    EXPECT_EQ(timer.WindowTotal, 0);
    EXPECT_EQ(timer.AverageFps(), 0);
}

TEST(TimerSystem, ALongPauseRestartsTheWindowOnTheFollowingUpdate) {
    test::FakeClock clock;
    TTimerSystem timer;
    for (int i = 0; i < 5; ++i) {
        clock.advance_ms(100);
        timer.Update();
    }
    EXPECT_EQ(timer.WindowCount, 5);
    clock.advance_ms(10'000);
    EXPECT_EQ(timer.Update(), 6);  // the pause joins the window
    EXPECT_DOUBLE_EQ(timer.LastDelta, 10.0);
    EXPECT_EQ(timer.AverageFps(), 1);  // 6 updates in 10.5 s
    clock.advance_ms(50);
    EXPECT_EQ(timer.Update(), 1);  // the window restarts
    EXPECT_DOUBLE_EQ(timer.WindowTotal, 0.05);
    EXPECT_EQ(timer.AverageFps(), 20);
    EXPECT_NEAR(timer.Total, 10.55, 1e-9);
}

TEST(TickTimerSystem, CountsTheFramesOfEachSecond) {
    test::FakeClock clock;
    TTickTimerSystem timer;
    // The first interval reaches back to counter 0: no huge count, the backlog dropped.
    EXPECT_EQ(timer.CountFrame(false), 0);
    EXPECT_LE(timer.LastSecondFrames(), 1);
    EXPECT_EQ(timer.SecondAccumulator, 0);
    // 60 frames in one second.
    for (int i = 0; i < 60; ++i) {
        clock.advance_ms(1000.0 / 60);
        timer.CountFrame(false);
    }
    // The 60th frame may land just short of the second by rounding of the sixtieths.
    clock.advance_ms(1);
    timer.CountFrame(true);
    EXPECT_EQ(timer.LastSecondFrames(), 60);
    EXPECT_EQ(timer.Frames, 0);
    // Skipped frames advance the time but count nothing.
    for (int i = 0; i < 10; ++i) {
        clock.advance_ms(100);
        timer.CountFrame(i % 2 == 0);
    }
    EXPECT_EQ(timer.LastSecondFrames(), 5);
    // A pause of several seconds: the next second starts afresh.
    clock.advance_ms(3500);
    timer.CountFrame(false);
    EXPECT_EQ(timer.SecondAccumulator, 0);
    EXPECT_EQ(timer.LastSecondFrames(), 1);
}

TEST(TickTimerSystem, GameStepsCount) {
    const int32_t before = game_steps;
    count_game_step();
    count_game_step();
    EXPECT_EQ(game_steps, before + 2);
}

}  // namespace
}  // namespace vnta
