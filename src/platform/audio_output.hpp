#pragma once
// Sound output: secondary buffers of PCM data that a device mixes into its stream.
//
// A buffer holds PCM frames of its own format (8-bit unsigned or 16-bit signed, one or two
// channels, 1,000 to 192,000 frames per second) and plays once or as a ring. Its owner writes it
// through lock and unlock, which hand out at most two spans (a range that runs over the end goes
// on at the start); it steers it with play, stop, the cursors, the volume and the pan, both in
// hundredths of a decibel. The device renders 16-bit stereo at its own rate.
//
// Every operation may be called from any thread; an implementation guards its buffers against
// the device's own thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vnta::platform {

struct PcmFormat {
    uint16_t channels = 2;
    uint32_t samples_per_sec = 44100;
    uint16_t bits_per_sample = 16;

    uint16_t block_align() const { return static_cast<uint16_t>(channels * (bits_per_sample / 8)); }
    uint32_t bytes_per_sec() const { return samples_per_sec * block_align(); }
};

// True for the formats a buffer may have.
bool pcm_format_supported(const PcmFormat& format);

using AudioBufferId = int32_t;  // from 1 upward; 0 stands for no buffer

// Status bits of a buffer.
inline constexpr uint32_t audio_status_playing = 1;
inline constexpr uint32_t audio_status_looping = 4;

inline constexpr int32_t audio_volume_silent = -10000;  // mB
inline constexpr int32_t audio_pan_limit = 10000;       // mB either way
// The largest buffer a device creates.
inline constexpr uint32_t audio_buffer_limit = 64u << 20;

// A locked range: up to two spans of a staging copy of the buffer's bytes, written back by unlock.
struct AudioLock {
    uint8_t* first = nullptr;
    uint32_t first_bytes = 0;
    uint8_t* second = nullptr;
    uint32_t second_bytes = 0;

    uint32_t offset = 0;  // where the first span begins in the buffer
    std::vector<uint8_t> staging;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Frames per second of the device's output (16-bit stereo).
    virtual uint32_t device_rate() const = 0;

    // A stopped buffer of `bytes` bytes (at least one frame, at most audio_buffer_limit; the size is
    // cut down to whole frames) filled with the format's silence, its cursor at 0, volume and pan 0.
    // 0 for a format that is not supported or a size out of range.
    virtual AudioBufferId create_buffer(const PcmFormat& format, uint32_t bytes) = 0;
    virtual void release(AudioBufferId buffer) = 0;
    virtual uint32_t buffer_size(AudioBufferId buffer) const = 0;  // 0 for no such buffer

    // `bytes` from `offset` (below the size; at most the size; both whole frames are not needed).
    // False, with nothing locked, for no such buffer or a range out of bounds.
    virtual bool lock(AudioBufferId buffer, uint32_t offset, uint32_t bytes, AudioLock& lock) = 0;
    virtual bool unlock(AudioBufferId buffer, AudioLock& lock) = 0;

    virtual bool play(AudioBufferId buffer, bool looping) = 0;
    virtual bool stop(AudioBufferId buffer) = 0;
    virtual uint32_t status(AudioBufferId buffer) const = 0;  // audio_status_* bits
    // The play cursor and the write cursor (10 ms of the buffer's data ahead while playing, at
    // the play cursor while stopped), bytes from the start. False for no such buffer.
    virtual bool get_position(AudioBufferId buffer, uint32_t& play, uint32_t& write) const = 0;
    // Moves the play cursor to the frame holding `play`; false for no such buffer or past the end.
    virtual bool set_position(AudioBufferId buffer, uint32_t play) = 0;
    virtual bool set_volume(AudioBufferId buffer, int32_t millibels) = 0;  // 0 .. -10000
    virtual bool set_pan(AudioBufferId buffer, int32_t millibels) = 0;     // -10000 .. 10000
};

// Opens the program's sound device at `rate` frames per second; nullptr when there is none. Empty
// (no sound device) until a front end or a test installs one.
extern std::function<std::unique_ptr<AudioOutput>(uint32_t rate)> open_audio_output;

}  // namespace vnta::platform
