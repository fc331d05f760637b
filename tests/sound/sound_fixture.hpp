#pragma once
// A sound system over a headless device and a sound pak made by the test, with the mixing thread
// stepped by hand and the pseudo-sounds' clock driven by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/pak.hpp"
#include "base/pak_test_support.hpp"
#include "base/thread_error_slots.hpp"
#include "base/wav_file.hpp"
#include "platform/headless_audio.hpp"
#include "sound/sound_system.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

inline uint32_t& fake_tick() {
    static uint32_t now = 1000;
    return now;
}
inline uint32_t fake_tick_count() { return fake_tick(); }

// 8-bit samples as make_wav wants them (it keeps the high byte).
inline std::vector<int16_t> bytes_as_8bit(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out;
    for (uint8_t b : bytes) out.push_back(static_cast<int16_t>((static_cast<int>(b) - 128) * 256));
    return out;
}

// A sound entry of the pak compressed from 16-bit samples, its loop points set by hand.
inline std::string compressed_entry(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                                    int32_t loop_start = -1, int32_t loop_end = -1, bool defaulted = false) {
    std::string stored;
    EXPECT_TRUE(pak_convert_wav(make_wav(samples, channels, rate), "Sounds\\x.wav", stored));
    EXPECT_EQ(stored[44], 1);  // compressed
    std::string loops;
    append_u32le(loops, static_cast<uint32_t>(loop_start));
    append_u32le(loops, static_cast<uint32_t>(loop_end));
    stored.replace(45, 8, loops);
    stored[53] = defaulted ? 1 : 0;
    return stored;
}

class SoundTest : public ::testing::Test {
protected:
    // Entries of Data2 as (name, stored bytes, kind).
    void start(const std::vector<RawEntry>& entries, bool with_device = true) {
        dir_.write("Data2.vtp", raw_pak(entries));
        dir_.write("data5.vtp", raw_pak({}));
        fake_tick() = 1000;
        sound_tick_count = fake_tick_count;
        sfx_thread_stepped = true;
        thread_error_texts.clear();
        device = nullptr;
        if (with_device) platform::install_headless_audio(&device);
        init_sound_system();
        sound_system->Init();
        sound_system->SetActive(true);
    }
    void TearDown() override {
        free_sound_system();
        platform::open_audio_output = nullptr;
        sfx_thread_stepped = false;
        sound_listener_x = 0;
        sound_listener_y = 0;
        thread_error_texts.clear();
    }
    bool pass() { return sound_system->thread && sound_system->thread->step(); }
    // Renders `frames` frames with a thread pass after every `chunk` frames.
    std::vector<int16_t> run(uint32_t frames, uint32_t chunk = 441) {
        std::vector<int16_t> out;
        for (uint32_t done = 0; done < frames; done += chunk) {
            auto part = device->render_frames(std::min(chunk, frames - done));
            out.insert(out.end(), part.begin(), part.end());
            pass();
        }
        return out;
    }
    TKanal* channel(int32_t id) {
        for (auto& ch : sound_channels)
            if (ch->id == id) return ch.get();
        return nullptr;
    }

    TempDir dir_{true};
    platform::HeadlessAudio* device = nullptr;
};

}  // namespace vnta::test
