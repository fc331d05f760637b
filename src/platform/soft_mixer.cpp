/*
 * Plays PCM buffers by adding them into float sums, which render() then turns into 16-bit output.
 * Callers create a buffer, fill it through lock() and unlock(), and start it with play(); render()
 * moves the positions forward. The public buffer calls take the mutex themselves, while find(),
 * update_gains() and mix() rely on their caller holding it. Calls that look up an unknown id
 * return false or 0.
 */
#include "platform/soft_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vnta::platform {

// Empty until a factory is assigned; calling an empty std::function throws std::bad_function_call,
// so test it first.
std::function<std::unique_ptr<AudioOutput>(uint32_t rate)> open_audio_output;

bool pcm_format_supported(const PcmFormat& f) {
    return (f.bits_per_sample == 8 || f.bits_per_sample == 16) && (f.channels == 1 || f.channels == 2) &&
           f.samples_per_sec >= 1000 && f.samples_per_sec <= 192000;
}

// A rate of 0 becomes 1 because create_buffer() divides by it.
SoftMixer::SoftMixer(uint32_t device_rate) : device_rate_(std::max<uint32_t>(device_rate, 1)) {}

SoftMixer::Buffer* SoftMixer::find(AudioBufferId id) {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : &it->second;
}

const SoftMixer::Buffer* SoftMixer::find(AudioBufferId id) const {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : &it->second;
}

// Volumes are hundredths of a decibel: -600 gives 10^(-0.3), about 0.5. The silent limit is cut to
// an exact 0, where the power would still leave a small remainder.
float SoftMixer::volume_gain(int32_t millibels) {
    if (millibels <= audio_volume_silent) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(millibels) / 2000.0));
}

void SoftMixer::pan_factors(int32_t millibels, float& left, float& right) {
    left = right = 1.0f;
    if (millibels > 0) left = static_cast<float>(std::pow(10.0, -static_cast<double>(millibels) / 2000.0));
    if (millibels < 0) right = static_cast<float>(std::pow(10.0, static_cast<double>(millibels) / 2000.0));
}

// Keeps the powers out of render(): run it after each change of volume or pan, or mixing goes on
// with the old factors.
void SoftMixer::update_gains(Buffer& b) {
    b.gain = volume_gain(b.volume);
    pan_factors(b.pan, b.left, b.right);
}

AudioBufferId SoftMixer::create_buffer(const PcmFormat& format, uint32_t bytes) {
    if (!pcm_format_supported(format)) return 0;
    const uint32_t align = format.block_align();
    if (bytes < align || bytes > audio_buffer_limit) return 0;
    Buffer b;
    b.format = format;
    // A partial frame at the end is dropped: 10 bytes of 16-bit stereo give 2 frames, and
    // buffer_size() reports 8.
    b.frames = bytes / align;
    // Silence is the midpoint 128 for unsigned 8-bit samples and 0 for signed 16-bit ones.
    b.data.assign(static_cast<size_t>(b.frames) * align, format.bits_per_sample == 8 ? 128 : 0);
    // 22050 Hz on a 44100 Hz device gives 0x80000000, half a source frame per output frame.
    b.step = (static_cast<uint64_t>(format.samples_per_sec) << 32) / device_rate_;
    std::lock_guard lock(mutex_);
    if (next_id_ <= 0) return 0;  // every id used
    const AudioBufferId id = next_id_++;
    buffers_.emplace(id, std::move(b));
    return id;
}

void SoftMixer::release(AudioBufferId buffer) {
    std::lock_guard lock(mutex_);
    buffers_.erase(buffer);
}

uint32_t SoftMixer::buffer_size(AudioBufferId buffer) const {
    std::lock_guard lock(mutex_);
    const Buffer* b = find(buffer);
    return b ? static_cast<uint32_t>(b->data.size()) : 0;
}

size_t SoftMixer::buffer_count() const {
    std::lock_guard lock(mutex_);
    return buffers_.size();
}

// Hands out a copy, so rendering goes on with the old sound until unlock() writes it back. A range
// past the end wraps: in a buffer of 100 bytes, offset 80 with 40 bytes gives 20 from the end and
// 20 from the start.
bool SoftMixer::lock(AudioBufferId buffer, uint32_t offset, uint32_t bytes, AudioLock& out) {
    out = AudioLock{};
    std::lock_guard lock(mutex_);
    const Buffer* b = find(buffer);
    if (!b) return false;
    const auto size = static_cast<uint32_t>(b->data.size());
    if (offset >= size || bytes == 0 || bytes > size) return false;
    out.offset = offset;
    out.staging.resize(bytes);
    const uint32_t first = std::min(bytes, size - offset);
    std::memcpy(out.staging.data(), b->data.data() + offset, first);
    if (bytes > first) std::memcpy(out.staging.data() + first, b->data.data(), bytes - first);
    out.first = out.staging.data();
    out.first_bytes = first;
    if (bytes > first) {
        out.second = out.staging.data() + first;
        out.second_bytes = bytes - first;
    }
    return true;
}

// Checks the sizes against the buffer again, since the record was in the caller's hands and the
// buffer may have been released. The wrapped part may not reach past the offset where the first
// part began. The record is cleared on success and on failure.
bool SoftMixer::unlock(AudioBufferId buffer, AudioLock& in) {
    std::lock_guard lock(mutex_);
    Buffer* b = find(buffer);
    const uint64_t total = static_cast<uint64_t>(in.first_bytes) + in.second_bytes;
    if (!b || in.first == nullptr || total != in.staging.size() || in.offset >= b->data.size() ||
        in.first_bytes > b->data.size() - in.offset || in.second_bytes > in.offset) {
        in = AudioLock{};
        return false;
    }
    std::memcpy(b->data.data() + in.offset, in.staging.data(), in.first_bytes);
    if (in.second_bytes) std::memcpy(b->data.data(), in.staging.data() + in.first_bytes, in.second_bytes);
    in = AudioLock{};
    return true;
}

// Leaves the position alone: a stopped buffer resumes where it was, and a playing one only changes
// its looping.
bool SoftMixer::play(AudioBufferId buffer, bool looping) {
    std::lock_guard lock(mutex_);
    Buffer* b = find(buffer);
    if (!b) return false;
    b->playing = true;
    b->looping = looping;
    return true;
}

bool SoftMixer::stop(AudioBufferId buffer) {
    std::lock_guard lock(mutex_);
    Buffer* b = find(buffer);
    if (!b) return false;
    b->playing = false;
    return true;
}

uint32_t SoftMixer::status(AudioBufferId buffer) const {
    std::lock_guard lock(mutex_);
    const Buffer* b = find(buffer);
    if (!b || !b->playing) return 0;
    return audio_status_playing | (b->looping ? audio_status_looping : 0);
}

bool SoftMixer::get_position(AudioBufferId buffer, uint32_t& play, uint32_t& write) const {
    std::lock_guard lock(mutex_);
    const Buffer* b = find(buffer);
    if (!b) return false;
    const uint32_t align = b->format.block_align();
    const auto frame = static_cast<uint32_t>(b->position >> 32);
    play = frame * align;
    write = play;
    if (b->playing) {
        // The write cursor runs about 10 ms ahead, 220 frames at 22050 Hz, and wraps at the
        // buffer's end.
        const uint32_t ahead = std::max<uint32_t>(b->format.samples_per_sec / 100, 1);
        write = static_cast<uint32_t>((static_cast<uint64_t>(frame) + ahead) % b->frames) * align;
    }
    return true;
}

bool SoftMixer::set_position(AudioBufferId buffer, uint32_t play) {
    std::lock_guard lock(mutex_);
    Buffer* b = find(buffer);
    if (!b || play >= b->data.size()) return false;
    // Rounds down to a whole frame and clears the fraction: byte 10 with 4-byte frames gives frame
    // 2.
    b->position = static_cast<uint64_t>(play / b->format.block_align()) << 32;
    return true;
}

bool SoftMixer::set_volume(AudioBufferId buffer, int32_t millibels) {
    std::lock_guard lock(mutex_);
    Buffer* b = find(buffer);
    if (!b || millibels > 0 || millibels < audio_volume_silent) return false;
    b->volume = millibels;
    update_gains(*b);
    return true;
}

bool SoftMixer::set_pan(AudioBufferId buffer, int32_t millibels) {
    std::lock_guard lock(mutex_);
    Buffer* b = find(buffer);
    if (!b || millibels > audio_pan_limit || millibels < -audio_pan_limit) return false;
    b->pan = millibels;
    update_gains(*b);
    return true;
}

namespace {

inline float sample_at(const uint8_t* frame, bool eight_bit, int channel) {
    if (eight_bit) return static_cast<float>((static_cast<int32_t>(frame[channel]) - 128) * 256);
    // Joins the bytes low first, which works on a host of either byte order and at odd addresses.
    const auto v = static_cast<int16_t>(static_cast<uint16_t>(frame[2 * channel] | (frame[2 * channel + 1] << 8)));
    return static_cast<float>(v);
}

}  // namespace

void SoftMixer::mix(Buffer& b, uint32_t frames) {
    const bool eight_bit = b.format.bits_per_sample == 8;
    const bool stereo = b.format.channels == 2;
    const uint32_t align = b.format.block_align();
    const float left_gain = b.gain * b.left;
    const float right_gain = b.gain * b.right;
    const uint64_t end = static_cast<uint64_t>(b.frames) << 32;
    for (uint32_t i = 0; i < frames; ++i) {
        const auto index = static_cast<uint32_t>(b.position >> 32);
        uint32_t next = index + 1;
        // The last frame has no successor in the data; reading one would run past the end.
        if (next >= b.frames) next = b.looping ? 0 : index;
        // The low 32 bits are the fraction: 0x80000000 becomes 0.5.
        const float t = static_cast<float>(static_cast<uint32_t>(b.position)) * (1.0f / 4294967296.0f);
        const uint8_t* p0 = b.data.data() + static_cast<size_t>(index) * align;
        const uint8_t* p1 = b.data.data() + static_cast<size_t>(next) * align;
        const float l0 = sample_at(p0, eight_bit, 0), l1 = sample_at(p1, eight_bit, 0);
        const float r0 = stereo ? sample_at(p0, eight_bit, 1) : l0;
        const float r1 = stereo ? sample_at(p1, eight_bit, 1) : l1;
        const float l = t == 0.0f ? l0 : l0 + (l1 - l0) * t;
        const float r = t == 0.0f ? r0 : r0 + (r1 - r0) * t;
        sums_[2 * i] += l * left_gain;
        sums_[2 * i + 1] += r * right_gain;
        b.position += b.step;
        if (b.position >= end) {
            if (b.looping) {
                // A remainder, not one subtraction, since a step can span a short loop more than
                // once: position 7 in 3 frames goes to 1.
                b.position %= end;
            } else {
                b.position = 0;
                b.playing = false;
                return;
            }
        }
    }
}

void SoftMixer::render(int16_t* out, uint32_t frames) {
    std::lock_guard lock(mutex_);
    // Starts from zero, since mix() adds to what is there.
    sums_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    for (auto& [id, b] : buffers_)
        if (b.playing) mix(b, frames);
    for (size_t i = 0; i < sums_.size(); ++i) {
        const float v = std::nearbyint(sums_[i]);
        // Clamps before the cast, as converting a float outside the int16 range is undefined: two
        // samples of 20000 sum to 40000 and give 32767.
        out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
}

}  // namespace vnta::platform
