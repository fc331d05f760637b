#pragma once
// A sound device without hardware: the mixer renders only when asked, and what it rendered can be
// kept. Tests, the server and machines without sound use it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/soft_mixer.hpp"

namespace vnta::platform {

class HeadlessAudio : public SoftMixer {
public:
    explicit HeadlessAudio(uint32_t device_rate) : SoftMixer(device_rate) {}

    // Renders `frames` frames (left, right, ...); kept in captured() while capturing is on.
    std::vector<int16_t> render_frames(uint32_t frames);
    bool capturing = false;
    const std::vector<int16_t>& captured() const { return captured_; }
    void clear_captured() { captured_.clear(); }

private:
    std::vector<int16_t> captured_;
};

// Installs open_audio_output with a factory of headless devices; `opened` (may be null) gets the
// last device opened, which stays owned by its opener.
void install_headless_audio(HeadlessAudio** opened = nullptr);

}  // namespace vnta::platform
