#include "backends/sdl2/sdl_audio.hpp"

#include <SDL.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vnta::backends {

namespace {

// The sound libraries below SDL write every device they fail to probe to stderr (a machine without
// a sound card gives a page of them); the program's own output stays clean while the device opens.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(uint32_t rate) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;  // counted: each open quits once
    std::unique_ptr<SdlAudio> audio(new SdlAudio(rate, 0));
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::callback;
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    // SDL converts whatever the hardware wants from our 16-bit stereo at our rate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->device_ = device;
    SDL_PauseAudioDevice(device, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::callback(void* self, uint8_t* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    const auto frames = static_cast<uint32_t>(length / 4);
    audio->render(reinterpret_cast<int16_t*>(stream), frames);
}

void install_sdl_audio() {
    platform::open_audio_output = [](uint32_t rate) -> std::unique_ptr<platform::AudioOutput> {
        return SdlAudio::open(rate);
    };
}

}  // namespace vnta::backends
