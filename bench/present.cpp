// The SDL window's presentation of a 1024 x 768 frame (the table conversion and the texture upload)
// against a plain copy of the same 16-bit frame, under a virtual X server started here. Reports only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "backends/sdl2/sdl_window.hpp"
#include "support/xvfb.hpp"

namespace {

// Shared by the window and the plain copies, so both handle 1024 * 768 * 2 = 1,572,864 bytes of
// pixels per frame.
constexpr int32_t width = 1024, height = 768;

void fill(const vnta::platform::WindowSurface& s) {
    // The cast keeps the low 16 bits: x 1023, y 767 gives 1,578,752, stored as 5888. Each row is
    // reached through row(y), so no row spacing is assumed.
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) s.row(y)[x] = static_cast<uint16_t>(x * 31 + y * 2017);
}

void BM_FrameCopy(benchmark::State& state) {
    // Both vectors are written when constructed, so the first touch of their memory falls outside
    // the timed loop.
    std::vector<uint16_t> from(static_cast<size_t>(width) * height, 0x1234), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

void BM_Present(benchmark::State& state) {
    // Static, so that repeated calls of this function by the library reuse one server. Its screen
    // is larger than the window.
    static vnta::test::Xvfb xvfb("1280x1024x24");
    if (xvfb.display().empty()) {
        state.SkipWithError(("no X server: " + xvfb.reason()).c_str());
        return;
    }
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // Opened only after DISPLAY and SDL_VIDEODRIVER are set, since SDL reads them when its video
    // part starts.
    vnta::backends::SdlWindow window;
    std::string error;
    if (!window.open({width, height, true, false}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Filled once: every iteration presents the same picture, and the drawing of it is not timed.
    fill(window.back_surface());
    // The copy's time per frame, as the measure of the ratio.
    std::vector<uint16_t> from(static_cast<size_t>(width) * height, 0x1234), to(from.size());
    using clock = std::chrono::steady_clock;
    // The mean of 200 copies smooths out the jitter of a single short one.
    const int copies = 200;
    auto start = clock::now();
    for (int i = 0; i < copies; ++i) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    const double copy_ns = std::chrono::duration<double, std::nano>(clock::now() - start).count() / copies;
    vnta::platform::InputEvent e;
    // Restarted right before the loop, so that the copies above do not count as presentation time.
    start = clock::now();
    for (auto _ : state) {
        if (window.present() != vnta::platform::PresentResult::ok) {
            state.SkipWithError("present failed");
            break;
        }
        // Empties the event queue after each frame so that it cannot build up over the run; this
        // time is part of the measured figure.
        while (window.next_event(e, 0)) {
        }
    }
    const double present_ns =
        std::chrono::duration<double, std::nano>(clock::now() - start).count() / static_cast<double>(state.iterations());
    // Both times are nanoseconds per frame: 3 ms against a copy of 0.1 ms gives 30.
    state.counters["ratio_to_memcpy"] = present_ns / copy_ns;
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

}  // namespace
