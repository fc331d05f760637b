#pragma once
// The buffers of AudioOutput kept in memory and mixed in software.
//
// render() mixes every playing buffer into 16-bit stereo at the device rate:
// - each buffer keeps a 32.32 fixed-point frame position that advances by its rate / the device
//   rate per output frame, with linear interpolation between a frame and the next one (the first
//   again for a looping buffer at its end, the last one held for a one-shot buffer);
// - 8-bit samples count as (v - 128) * 256; a mono buffer feeds both sides;
// - the gain is 10^(volume / 2000), exactly 0 at -10000 mB; a pan above 0 scales the left side by
//   10^(-pan / 2000), a pan below 0 the right side by 10^(pan / 2000);
// - the sums are floats, rounded half to even and saturated to int16;
// - a one-shot buffer stops at its end (cursor back at 0); a looping one wraps without a seam.
// One mutex guards the buffers against the thread that renders.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/audio_output.hpp"

namespace vnta::platform {

class SoftMixer : public AudioOutput {
public:
    explicit SoftMixer(uint32_t device_rate);

    uint32_t device_rate() const override { return device_rate_; }
    AudioBufferId create_buffer(const PcmFormat& format, uint32_t bytes) override;
    void release(AudioBufferId buffer) override;
    uint32_t buffer_size(AudioBufferId buffer) const override;
    bool lock(AudioBufferId buffer, uint32_t offset, uint32_t bytes, AudioLock& lock) override;
    bool unlock(AudioBufferId buffer, AudioLock& lock) override;
    bool play(AudioBufferId buffer, bool looping) override;
    bool stop(AudioBufferId buffer) override;
    uint32_t status(AudioBufferId buffer) const override;
    bool get_position(AudioBufferId buffer, uint32_t& play, uint32_t& write) const override;
    bool set_position(AudioBufferId buffer, uint32_t play) override;
    bool set_volume(AudioBufferId buffer, int32_t millibels) override;
    bool set_pan(AudioBufferId buffer, int32_t millibels) override;

    // Mixes `frames` frames of 16-bit stereo (left, right) into `out` and advances the buffers.
    void render(int16_t* out, uint32_t frames);

    size_t buffer_count() const;

    // The gain of a volume and the side factors of a pan, as render uses them.
    static float volume_gain(int32_t millibels);
    static void pan_factors(int32_t millibels, float& left, float& right);

private:
    struct Buffer {
        PcmFormat format;
        std::vector<uint8_t> data;
        uint32_t frames = 0;
        uint64_t position = 0;  // 32.32 frames
        uint64_t step = 0;      // 32.32 frames per output frame
        bool playing = false;
        bool looping = false;
        int32_t volume = 0;
        int32_t pan = 0;
        float gain = 1.0f, left = 1.0f, right = 1.0f;
    };
    Buffer* find(AudioBufferId id);
    const Buffer* find(AudioBufferId id) const;
    static void update_gains(Buffer& b);
    void mix(Buffer& b, uint32_t frames);

    const uint32_t device_rate_;
    mutable std::mutex mutex_;
    std::map<AudioBufferId, Buffer> buffers_;
    AudioBufferId next_id_ = 1;
    std::vector<float> sums_;
};

}  // namespace vnta::platform
