#pragma once
// The sound device of the game: an SDL2 audio device whose callback renders the software mixer.
#include <cstdint>
#include <memory>

#include "platform/soft_mixer.hpp"

namespace vnta::backends {

class SdlAudio : public platform::SoftMixer {
public:
    // Opens the default device (or the one SDL's audio driver gives) for 16-bit stereo at `rate`;
    // nullptr when SDL cannot open it.
    static std::unique_ptr<SdlAudio> open(uint32_t rate);
    ~SdlAudio() override;

private:
    SdlAudio(uint32_t rate, uint32_t device) : SoftMixer(rate), device_(device) {}
    static void callback(void* self, uint8_t* stream, int length);
    uint32_t device_ = 0;
};

// Makes platform::open_audio_output open an SdlAudio.
void install_sdl_audio();

}  // namespace vnta::backends
