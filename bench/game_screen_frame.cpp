// The whole frame of the in-game screen: the game program itself, in this process on the memory
// window, plays the demo mission Demo1 from the built demo data in its time-demo mode (one tick a
// frame, no wait for the schedule), so one pass of the main loop is one whole frame: the frame
// routine (the desktop rendered, the frame-rate line, the cursor, the presentation), the frame
// step of the forms with the in-game screen's frame hook (the tick, the game frame with the map
// view, the panels). At 1024 x 768 and at 800 x 600 (DEMO800), and the crowd mission
// (bench/crowd_mod.hpp: 600 idle soldiers and Battle's units, all drawn) at 1024 x 768: ms per
// frame and the share of a 60 Hz frame (16.7 ms) of the frames after the first ones. Reports only.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "crowd_mod.hpp"
#include "game/program_start.hpp"
#include "platform/clock.hpp"
#include "platform/program_profile.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "ui/display.hpp"
#include "ui/window_messages.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

// The frames measured, after the ones that warm the caches up.
constexpr size_t warm_up_frames = 60;
constexpr size_t measured_frames = 600;

void whole_frame(benchmark::State& state, std::vector<std::string> size_switches, bool crowd = false) {
    for (auto _ : state) {
        test::TempDir dir;
        test::copy_demo_data(dir.path() / "game");
        if (crowd) {
            if (const std::string error = bench::make_crowd_mod(dir.path() / "game"); !error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
            size_switches.insert(size_switches.end(), {"mod", "crowd"});
        }
        const std::string config = (dir.path() / "config").string();
        ::setenv("VNTA_CONFIG_HOME", config.c_str(), 1);
        std::vector<std::string> args = {"VntaFull", "--program-dir", (dir.path() / "game").string(), "--headless",
                                         "--start-mission", crowd ? "Crowd" : "Demo1", "TIMEDEMO", "SKIP"};
        args.insert(args.end(), size_switches.begin(), size_switches.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // The end of every frame routine's call: the frames of the running mission are timed from
        // one to the next, then the program is asked to end.
        std::vector<int64_t> ends;
        ends.reserve(warm_up_frames + measured_frames + 1);
        achievements_frame_hook = [&ends] {
            if (!game_running || ends.size() > warm_up_frames + measured_frames) return;
            ends.push_back(platform::performance_counter());
            if (ends.size() == warm_up_frames + measured_frames + 1) post_termination_request();
        };
        tfront_end front_end;
        front_end.install_backends = [](bool) { backends::install_headless_backend(); };
        const int code = run_program(ProgramProfile::game, static_cast<int>(argv.size()), argv.data(), front_end);
        achievements_frame_hook = nullptr;
        clear_termination_request();
        if (code != 0 || ends.size() < warm_up_frames + 2) {
            state.SkipWithError("the game did not run its mission");
            return;
        }
        const double seconds = static_cast<double>(ends.back() - ends[warm_up_frames]) /
                               static_cast<double>(platform::performance_frequency());
        const double frames = static_cast<double>(ends.size() - 1 - warm_up_frames);
        state.SetIterationTime(seconds / frames);
        state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
        state.counters["share_of_60hz_frame"] = seconds / frames / (1.0 / 60.0);
    }
}

void game_screen_whole_frame_1024x768(benchmark::State& state) { whole_frame(state, {}); }
void game_screen_whole_frame_800x600(benchmark::State& state) { whole_frame(state, {"DEMO800"}); }
void game_screen_whole_frame_crowd_1024x768(benchmark::State& state) { whole_frame(state, {}, true); }
BENCHMARK(game_screen_whole_frame_1024x768)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(game_screen_whole_frame_800x600)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(game_screen_whole_frame_crowd_1024x768)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
