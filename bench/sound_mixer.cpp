// The mixing thread and the mixer with 32 streamed channels for 10 s of output, against the 10 s
// of real time they stand for (the counter "real_time_share" is the part of real time used).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/pak_test_support.hpp"
#include "platform/headless_audio.hpp"
#include "sound/sound_system.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace vnta;

void BM_ThirtyTwoStreamedChannels(benchmark::State& state) {
    test::TempDir dir(true);
    std::vector<test::RawEntry> entries;
    for (int i = 0; i < 32; ++i)  // 12 s of 22050 Hz stereo each: longer than the threshold
        entries.push_back({"Effects\\S" + std::to_string(i) + ".wav",
                           test::make_wav(test::test_signal(22050 * 2 * 12, static_cast<uint32_t>(i + 1)), 2, 22050)});
    dir.write("Data2.vtp", test::raw_pak(entries));
    dir.write("data5.vtp", test::raw_pak({}));
    sfx_thread_stepped = true;
    platform::HeadlessAudio* device = nullptr;
    platform::install_headless_audio(&device);
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        init_sound_system();
        sound_system->Init();
        sound_system->SetActive(true);
        for (int i = 0; i < 32; ++i)
            sound_system->PlayAt("Effects\\S" + std::to_string(i) + ".wav", i * 10, -i * 5, false, -300, false);
        // 10 s at 44.1 kHz: a pass every 10 ms of output.
        for (int chunk = 0; chunk < 1000; ++chunk) {
            sound_system->thread->step();
            benchmark::DoNotOptimize(device->render_frames(441).data());
        }
        free_sound_system();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["real_time_share"] = seconds / (static_cast<double>(state.iterations()) * 10.0);
    platform::open_audio_output = nullptr;
    sfx_thread_stepped = false;
}
BENCHMARK(BM_ThirtyTwoStreamedChannels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
