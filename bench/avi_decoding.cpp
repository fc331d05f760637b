// Decoding and packing of a 640 x 480 uncompressed AVI (every frame in turn through the FFmpeg
// decoder, then packed to 5-6-5 as the AVI control does), against the stream's 15 frames per
// second: "frames_per_second" is the rate reached, "rate_ratio" that rate over the stream's.
// Reports only.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "platform/files.hpp"
#include "video/avi_control.hpp"
#include "video/avi_writer.hpp"

namespace {

using namespace vnta;

constexpr int32_t width = 640, height = 480, frames = 8, stream_rate = 15;

void BM_AviDecodeAndPack(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> pictures;
    for (int32_t i = 0; i < frames; ++i) pictures.push_back(generated_video_frame(width, height, i));
    const auto path = std::filesystem::temp_directory_path() / "vnta_bench_avi_decoding.avi";
    platform::write_file_atomic(path, make_uncompressed_avi(width, height, stream_rate, 1, pictures));
    auto decoder = make_ffmpeg_video_decoder();
    if (!decoder->open(path)) {
        state.SkipWithError("the decoder cannot open the benchmark video");
        std::filesystem::remove(path);
        return;
    }
    std::vector<uint8_t> rgb;
    std::vector<uint16_t> packed(static_cast<size_t>(width) * height);
    int32_t index = 0;
    for (auto _ : state) {
        if (!decoder->read_frame(index, rgb)) {
            state.SkipWithError("a frame failed to decode");
            break;
        }
        pack_rgb24_row(rgb.data(), packed.data(), packed.size(), true);
        benchmark::DoNotOptimize(packed.data());
        index = (index + 1) % frames;  // the wrap restarts the decoder, as a looping video does
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rate_ratio"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / stream_rate, benchmark::Counter::kIsRate);
    decoder->close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_AviDecodeAndPack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
