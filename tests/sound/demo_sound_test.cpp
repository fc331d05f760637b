// The demo mission Demo1 played with every game sound installed and the mixer stepped by the test:
// two runs mix the same output, and the sync checksums of every tick equal those of a run without
// sound, since sounds draw only from the streams the checksum leaves out (7 and 18).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/headless_run.hpp"
#include "platform/headless_audio.hpp"
#include "platform/program_dir.hpp"
#include "sim/presentation_hooks.hpp"
#include "sound/environment_sounds.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "support/demo_data.hpp"

namespace vnta {
namespace {

constexpr int32_t ticks = 600;

uint32_t now_ms = 0;
uint32_t driven_clock() { return now_ms; }

class DemoSound : public ::testing::Test {
protected:
    DemoSound() : previous_(platform::program_dir()) { platform::set_program_dir(test::demo_data_folder()); }
    ~DemoSound() override { platform::set_program_dir(previous_); }

    struct Run {
        std::vector<theadlesstick> ticks;
        uint64_t output = 0;  // a hash of every mixed sample
        int32_t sounds = 0;   // sound ids handed out
    };

    Run play(bool with_sound) {
        Run run;
        platform::HeadlessAudio* device = nullptr;
        if (with_sound) {
            now_ms = 1000;
            sound_tick_count = driven_clock;
            sfx_thread_stepped = true;
            platform::install_headless_audio(&device);
            init_sound_system();
            sound_system->Init();
            sound_system->SetActive(true);
            install_sound_hooks();
        }
        const tpresentationhooks sound_hooks = presentation_hooks;
        const int32_t first_id = last_sound_id;
        theadlessoptions options;
        options.ticks = ticks;
        options.seed = 4;
        // The run starts with empty presentation hooks; the sound's go back in before each tick.
        options.before_tick = [&](int32_t) {
            if (with_sound) presentation_hooks = sound_hooks;
        };
        run_headless(*find_headless_scenario("demo1"), options,
                     [&](int32_t tick, int32_t checksum, const std::vector<std::string>&) {
                         run.ticks.push_back({tick, checksum, {}});
                         if (!with_sound) return;
                         now_ms += 100;
                         update_music(false);
                         update_sound_listener(false);
                         sound_system->thread->step();
                         for (int16_t s : device->render_frames(441)) run.output = run.output * 1099511628211ull + uint16_t(s);
                     });
        if (with_sound) {
            run.sounds = last_sound_id - first_id;
            clear_sound_hooks();
            reset_game_music();
            free_sound_system();
            platform::open_audio_output = nullptr;
            sfx_thread_stepped = false;
            load_environment_sounds("");
        }
        return run;
    }

    std::filesystem::path previous_;
};

TEST_F(DemoSound, TwoRunsMixTheSameAndSoundLeavesTheChecksumsAlone) {
    ASSERT_TRUE(find_headless_scenario("demo1"));
    const Run silent = play(false);
    const Run first = play(true);
    const Run second = play(true);
    EXPECT_GT(first.sounds, 0);
    EXPECT_NE(first.output, 0u);
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(first.sounds, second.sounds);
    EXPECT_EQ(compare_headless_runs(silent.ticks, first.ticks), "");
}

}  // namespace
}  // namespace vnta
