/*
 * Fills an interleaved stereo buffer through render on request, and supplies a factory that makes
 * such devices.
 */
#include "platform/headless_audio.hpp"

namespace vnta::platform {

std::vector<int16_t> HeadlessAudio::render_frames(uint32_t frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    render(out.data(), frames);
    if (capturing) captured_.insert(captured_.end(), out.begin(), out.end());
    return out;
}

void install_headless_audio(HeadlessAudio** opened) {
    // The factory keeps the pointer itself, so the variable behind it must outlive every later
    // open.
    open_audio_output = [opened](uint32_t rate) -> std::unique_ptr<AudioOutput> {
        auto device = std::make_unique<HeadlessAudio>(rate);
        if (opened) *opened = device.get();
        return device;
    };
}

}  // namespace vnta::platform
