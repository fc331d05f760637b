// DrawFrame of the 640 x 480 demo ZibX video (every frame in turn, each applied to the picture and
// drawn through the palette into a 16-bit layer), against the 25 frames per second a sequence
// plays it at: the counter "frames_per_second" is the rate reached, "budget_share" the part of a
// 40 ms frame one DrawFrame uses. Reports only.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/data_files.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "video/zibx_video.hpp"

namespace {

using namespace vnta;

void BM_DemoZibXFrames(benchmark::State& state) {
    const std::filesystem::path previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    open_data_paks();
    TZibVideo video;
    video.Open("Videos\\demo.zbx");
    if (video.FrameCount() == 0) {
        state.SkipWithError("no demo video: build the demo data first");
        free_data_files();
        platform::set_program_dir(previous);
        return;
    }
    auto target = create_layer(640, 480, "bench target");
    int32_t frame = 0;
    for (auto _ : state) {
        video.DrawFrame(frame, target.get());
        benchmark::DoNotOptimize(target->pixels);
        frame = (frame + 1) % video.FrameCount();  // the wrap replays from the whole picture
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 25.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    free_data_files();
    platform::set_program_dir(previous);
}
BENCHMARK(BM_DemoZibXFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
