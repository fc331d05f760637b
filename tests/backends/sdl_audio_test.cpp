// The SDL2 sound device, through SDL's "disk" audio driver: the game's sound system plays a demo
// sound and the file the driver writes holds what the mixer makes of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "backends/sdl2/sdl_audio.hpp"
#include "base/byte_order.hpp"
#include "base/pak.hpp"
#include "base/wav_file.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/headless_audio.hpp"
#include "platform/program_dir.hpp"
#include "sound/sound_system.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Reads the bytes as little-endian 16-bit samples. A last byte without a partner is dropped, so 5
// bytes give 2 samples, and empty input gives an empty vector.
std::vector<int16_t> samples_of(const std::string& bytes, size_t from = 0) {
    std::vector<int16_t> out;
    for (size_t i = from; i + 1 < bytes.size(); i += 2) out.push_back(load_i16le(bytes.data() + i));
    return out;
}

TEST(SdlAudio, DiskDriverWritesTheDemoClickAsTheMixerRendersIt) {
    test::TempDir dir;
    // SDL takes its driver and output file from the environment, so both variables have to be set
    // before Init below opens the device.
    const fs::path raw = dir.path() / "sdlaudio.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // The program folder and the audio hook outlive this test, so the skip branch and the normal
    // path both put them back.
    const fs::path previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    backends::install_sdl_audio();
    init_sound_system();
    sound_system->Init();
    if (!sound_system->initialized()) {
        free_sound_system();
        platform::open_audio_output = nullptr;
        platform::set_program_dir(previous);
        GTEST_SKIP() << "SDL cannot open its disk audio driver here";
    }
    ASSERT_EQ(sound_system->device_rate, 44100u);
    // What the mixer makes of the sound, rendered on demand.
    const std::string wav = decode_wav_file(*sound_pak, "Effects\\Interface\\bclick.wav").value();
    // Steps over the four-letter tag and the four-byte length after it; the length itself is read
    // below at data_at - 4.
    const auto data_at = wav.find("data") + 8;
    platform::HeadlessAudio reference(44100);
    // Offsets 22, 24 and 34 are the channels, sample rate and bits per sample of a RIFF header
    // whose format chunk comes first.
    const platform::PcmFormat format{load_u16le(wav.data() + 22), load_u32le(wav.data() + 24), load_u16le(wav.data() + 34)};
    const auto bytes = static_cast<uint32_t>(load_u32le(wav.data() + data_at - 4));
    const platform::AudioBufferId id = reference.create_buffer(format, bytes);
    platform::AudioLock lock;
    ASSERT_TRUE(reference.lock(id, 0, bytes, lock));
    std::memcpy(lock.first, wav.data() + data_at, bytes);
    reference.unlock(id, lock);
    reference.play(id, false);
    // The sound at 44.1 kHz and a little silence after it.
    const auto expected = reference.render_frames(bytes / format.block_align() * 44100 / format.samples_per_sec + 100);

    sound_system->SetActive(true);
    const int32_t sound = sound_system->PlaySound("Effects\\Interface\\bclick.wav", false, 0, false);
    ASSERT_GT(sound, 0);
    // The deadline turns a sound that never ends into a failed check instead of a hung test.
    const uint64_t until = platform::monotonic_ms() + 5000;
    while (sound_system->IsPlaying(sound) && platform::monotonic_ms() < until) platform::sleep_ms(5);
    EXPECT_FALSE(sound_system->IsPlaying(sound));
    platform::sleep_ms(300);  // the driver writes in real time
    free_sound_system();  // closes the device, which ends the file
    platform::open_audio_output = nullptr;
    platform::set_program_dir(previous);

    const auto written = samples_of(platform::read_file(raw).value_or(""));
    // Returns the size when all samples are zero, so the two checks below catch silence as well as
    // a file that could not be read.
    auto first_sound = [](const std::vector<int16_t>& s) {
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] != 0) return i;
        return s.size();
    };
    const size_t e = first_sound(expected), w = first_sound(written);
    ASSERT_LT(e, expected.size());
    ASSERT_LT(w, written.size()) << "the file holds no sound";
    // Left and right samples alternate, so an odd shift between the two streams would compare one
    // channel with the other.
    ASSERT_EQ(w % 2, e % 2);  // the same side
    // Keeps the unsigned subtraction below from wrapping. With w = 2001 and e = 1 the comparison
    // starts at sample 2000.
    ASSERT_GE(w, e);
    const size_t start = w - e;
    ASSERT_GE(written.size(), start + expected.size());
    size_t heard = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(written[start + i], expected[i]) << i;
        heard += expected[i] != 0;
    }
    // Two nearly silent streams would also match, so a good number of the equal samples must be
    // non-zero.
    EXPECT_GT(heard, 1000u);
}

}  // namespace
}  // namespace vnta
