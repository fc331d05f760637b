// Fuzzes the sound channels: a hostile WAV is opened by the mixing thread and played through the
// headless mixer. The first byte chooses how the rest is stored in the sound pak and played:
//   bits 0..1: 0 a WAV file converted by pak_convert_wav (bit 7: as an "\Effects\" path),
//              1 a WAV file stored as it is, 2 and 3 the bytes of a sound entry;
//   bit 6: played looping (its cue points asked for); bit 5: positional with fade-in, and then
//          paused, resumed and ended gently on the way.
// The thread runs a bounded number of passes with rendering in between. A damaged sound may be
// dropped or end the thread with an error in its slot; it must never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/pak_test_support.hpp"
#include "base/thread_error_slots.hpp"
#include "fuzz_support.hpp"
#include "platform/headless_audio.hpp"
#include "platform/program_dir.hpp"
#include "sound/sound_system.hpp"

namespace {

uint32_t fixed_tick() { return 1000; }

void play(std::string stored, uint8_t kind, uint8_t flags) {
    namespace fuzz = vnta::fuzz;
    fuzz::write_temp_file("Data2.vtp", vnta::test::raw_pak({{"a.wav", std::move(stored), kind}}));
    fuzz::write_temp_file("data5.vtp", vnta::test::raw_pak({}));
    vnta::platform::HeadlessAudio* device = nullptr;
    vnta::platform::install_headless_audio(&device);
    vnta::init_sound_system();
    vnta::sound_system->Init();
    vnta::sound_system->SetActive(true);
    const bool loop = flags & 0x40;
    const bool positional = flags & 0x20;
    const int32_t id = vnta::sound_system->Play("a.wav", positional, 10, -20, loop, -300, positional);
    for (int pass = 0; pass < 24 && vnta::sound_system->thread_running.load(); ++pass) {
        vnta::sound_system->thread->step();
        device->render_frames(2205);
        if (positional && pass == 3) vnta::sound_system->TogglePauseSound(id);
        if (positional && pass == 5) vnta::sound_system->TogglePauseSound(id);
        if (pass == 8) vnta::sound_system->FadeOutSound(id);
    }
    vnta::free_sound_system();  // the device with it
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const bool once = [] {
        vnta::platform::set_program_dir(vnta::fuzz::temp_folder());
        vnta::sfx_thread_stepped = true;
        vnta::sound_tick_count = fixed_tick;
        return true;
    }();
    (void)once;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] & 3) {
            case 0: {
                std::string stored;
                const char* path = data[0] & 0x80 ? "Sounds\\Effects\\a.wav" : "Sounds\\a.wav";
                if (vnta::pak_convert_wav(bytes, path, stored)) play(std::move(stored), vnta::pak_kind_sound, data[0]);
                break;
            }
            case 1: play(std::string(bytes), vnta::pak_kind_stored, data[0]); break;
            default: play(std::string(bytes), vnta::pak_kind_sound, data[0]); break;
        }
    } catch (const vnta::Exception&) {
        vnta::free_sound_system();
    }
    vnta::thread_error_texts.clear();
    return 0;
}
