// The software mixer judged by its samples, rendered through the headless device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/headless_audio.hpp"

namespace vnta::platform {
namespace {

// Writes the bytes at the start of the buffer.
void fill(AudioOutput& out, AudioBufferId id, const std::vector<uint8_t>& bytes, uint32_t offset = 0) {
    // A lock that runs past the buffer's end comes back as two spans, so the bytes are copied in
    // two parts. The second part is skipped when it is empty.
    AudioLock lock;
    ASSERT_TRUE(out.lock(id, offset, static_cast<uint32_t>(bytes.size()), lock));
    std::memcpy(lock.first, bytes.data(), lock.first_bytes);
    if (lock.second_bytes) std::memcpy(lock.second, bytes.data() + lock.first_bytes, lock.second_bytes);
    ASSERT_TRUE(out.unlock(id, lock));
}

std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) {
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        // The low byte goes first: -2 is 0xFFFE and becomes FE FF. The cast to unsigned keeps the
        // shift free of sign bits.
        out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF));
    }
    return out;
}

std::vector<int16_t> tone(size_t count, double amplitude = 12000.0) {
    // The i % 7 term adds up to 6 to the sine, so the amplitude must not exceed 32761 or the cast
    // to 16 bits would overflow.
    std::vector<int16_t> s(count);
    for (size_t i = 0; i < count; ++i)
        s[i] = static_cast<int16_t>(std::lrint(amplitude * std::sin(0.07 * static_cast<double>(i)) + (i % 7)));
    return s;
}

int16_t scaled(int16_t v, float gain) {
    // nearbyint follows the current rounding mode, by default half to even, so 500.5 gives 500.
    // The product is formed in float because the tests compare samples for equality.
    return static_cast<int16_t>(std::nearbyint(static_cast<float>(v) * gain));
}

TEST(SoftMixer, SixteenBitToneAtFullVolumePassesUnchangedToBothSides) {
    HeadlessAudio dev(44100);
    const auto samples = tone(400);
    const AudioBufferId id = dev.create_buffer({1, 44100, 16}, 800);
    fill(dev, id, pcm16(samples));
    ASSERT_TRUE(dev.play(id, false));
    // The output interleaves left and right, so frame i lies at 2 * i and 2 * i + 1. The 50 frames
    // beyond the tone's 400 show what follows its end.
    const auto out = dev.render_frames(450);
    for (size_t i = 0; i < 400; ++i) {
        ASSERT_EQ(out[2 * i], samples[i]) << i;
        ASSERT_EQ(out[2 * i + 1], samples[i]) << i;
    }
    for (size_t i = 400; i < 450; ++i) ASSERT_EQ(out[2 * i], 0);  // stopped at its end
    EXPECT_EQ(dev.status(id), 0u);
}

TEST(SoftMixer, VolumeAndPanScaleByPowersOfTenRoundedHalfToEven) {
    // Stereo source: each side checked against its own factor.
    struct Case { int32_t volume, pan; double left, right; };
    // Both values are hundredths of a decibel, so the factor is 10^(value / 2000): -600 gives
    // 10^-0.3, about 0.501. A positive pan weakens the left side, a negative one the right, and
    // the volume multiplies both.
    const Case cases[] = {
        {-600, 0, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
        {0, 800, std::pow(10.0, -0.4), 1.0},
        {0, -800, 1.0, std::pow(10.0, -0.4)},
        {-600, 800, std::pow(10.0, -0.3) * std::pow(10.0, -0.4), std::pow(10.0, -0.3)},
    };
    // 600 samples make 300 stereo frames of 4 bytes, which fill the 1200-byte buffer.
    const auto samples = tone(600, 20000.0);
    for (const Case& c : cases) {
        HeadlessAudio dev(44100);
        const AudioBufferId id = dev.create_buffer({2, 44100, 16}, 1200);
        fill(dev, id, pcm16(samples));
        ASSERT_TRUE(dev.set_volume(id, c.volume));
        ASSERT_TRUE(dev.set_pan(id, c.pan));
        dev.play(id, false);
        const auto out = dev.render_frames(300);
        const float gain = SoftMixer::volume_gain(c.volume);
        float l = 1, r = 1;
        SoftMixer::pan_factors(c.pan, l, r);
        // The mixer's own factors are first checked against the formula within a small tolerance.
        // The samples below can then be compared exactly, using the same float values.
        EXPECT_NEAR(gain * l, c.left, 1e-6);
        EXPECT_NEAR(gain * r, c.right, 1e-6);
        for (size_t i = 0; i < 300; ++i) {
            ASSERT_EQ(out[2 * i], scaled(samples[2 * i], gain * l)) << c.volume << " " << c.pan << " " << i;
            ASSERT_EQ(out[2 * i + 1], scaled(samples[2 * i + 1], gain * r)) << i;
        }
    }
}

TEST(SoftMixer, EightBitMidpointIsSilenceAndMonoFeedsBothSides) {
    HeadlessAudio dev(22050);
    const AudioBufferId id = dev.create_buffer({1, 22050, 8}, 6);
    fill(dev, id, {128, 128, 129, 127, 255, 0});
    dev.play(id, false);
    const auto out = dev.render_frames(6);
    // An 8-bit sample v becomes (v - 128) * 256: 129 gives 256, 255 gives 32512 and 0 gives
    // -32768.
    const int16_t expected[] = {0, 0, 256, -256, 32512, -32768};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    }
}

TEST(SoftMixer, HalfRateSourceIsInterpolatedExactly) {
    HeadlessAudio dev(44100);
    const std::vector<int16_t> s = {0, 1001, -3, 32767, -32768, 7, 8, 9};
    const AudioBufferId id = dev.create_buffer({1, 22050, 16}, 16);
    fill(dev, id, pcm16(s));
    dev.play(id, false);
    const auto out = dev.render_frames(16);
    for (size_t k = 0; k < s.size(); ++k) {
        // At half the device rate every source frame covers two output frames. Source frame k
        // appears unchanged on the left at 4 * k, and the midpoint to its successor follows at 4 *
        // k + 2.
        EXPECT_EQ(out[4 * k], s[k]) << k;
        const int16_t next = k + 1 < s.size() ? s[k + 1] : s[k];  // the last frame is held
        const float mid = static_cast<float>(s[k]) + (static_cast<float>(next) - static_cast<float>(s[k])) * 0.5f;
        EXPECT_EQ(out[4 * k + 2], static_cast<int16_t>(std::nearbyint(mid))) << k;
    }
    // Halfway between 0 and 1001.
    EXPECT_EQ(out[2], 500);   // 500.5 rounds to even
    // Halfway between 1001 and -3.
    EXPECT_EQ(out[6], 499);   // 499.0
}

TEST(SoftMixer, LoopingBufferWrapsWithoutASeam) {
    HeadlessAudio dev(44100);
    const auto samples = tone(100);
    const AudioBufferId id = dev.create_buffer({1, 22050, 16}, 200);
    fill(dev, id, pcm16(samples));
    dev.play(id, true);
    // 100 source frames at half rate last 200 output frames.
    const auto out = dev.render_frames(1000);  // five rounds
    for (size_t i = 0; i < 1000; ++i) {
        // Even output frames hit a source frame, odd ones lie between two. For i = 199, k is 99
        // and the value is the midpoint of samples 99 and 0.
        const size_t k = (i / 2) % 100;
        const int16_t next = samples[(k + 1) % 100];  // across the end: the first frame again
        const float v = i % 2 == 0 ? static_cast<float>(samples[k])
                                   : static_cast<float>(samples[k]) +
                                         (static_cast<float>(next) - static_cast<float>(samples[k])) * 0.5f;
        ASSERT_EQ(out[2 * i], static_cast<int16_t>(std::nearbyint(v))) << i;
    }
    EXPECT_EQ(dev.status(id), audio_status_playing | audio_status_looping);
}

TEST(SoftMixer, SilentVolumeGivesExactZerosAndLoudBuffersSaturate) {
    HeadlessAudio dev(44100);
    const AudioBufferId quiet = dev.create_buffer({2, 44100, 16}, 400);
    fill(dev, quiet, pcm16(tone(200, 30000.0)));
    dev.set_volume(quiet, -10000);
    // This buffer keeps looping under the rest of the test, so the sums checked below also depend
    // on it adding nothing.
    dev.play(quiet, true);
    for (int16_t v : dev.render_frames(300)) ASSERT_EQ(v, 0);

    const AudioBufferId a = dev.create_buffer({1, 44100, 16}, 8);
    const AudioBufferId b = dev.create_buffer({1, 44100, 16}, 8);
    fill(dev, a, pcm16({30000, -30000, 20000, 100}));
    fill(dev, b, pcm16({30000, -30000, 20000, 100}));
    dev.play(a, false);
    dev.play(b, false);
    const auto out = dev.render_frames(4);
    // The sums are 60000, -60000, 40000 and 200. The first three are clamped to the 16-bit range
    // instead of wrapping around, and the last one passes.
    const int16_t expected[] = {32767, -32768, 32767, 200};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
}

TEST(SoftMixer, LockGivesTwoSpansAcrossTheEndAndCursorsFollowTheFrames) {
    HeadlessAudio dev(44100);
    const AudioBufferId id = dev.create_buffer({2, 44100, 16}, 4000);  // 1000 frames
    AudioLock lock;
    // Of the 2000 bytes from offset 3000, 1000 fit before the end at 4000 and the other 1000
    // continue at offset 0.
    ASSERT_TRUE(dev.lock(id, 3000, 2000, lock));
    EXPECT_EQ(lock.first_bytes, 1000u);
    EXPECT_EQ(lock.second_bytes, 1000u);
    std::memset(lock.first, 0x11, lock.first_bytes);
    std::memset(lock.second, 0x22, lock.second_bytes);
    ASSERT_TRUE(dev.unlock(id, lock));
    // The offset must lie below the buffer size and the length must not exceed it; an unknown id
    // is refused as well.
    EXPECT_FALSE(dev.lock(id, 4000, 4, lock));
    EXPECT_FALSE(dev.lock(id, 0, 4001, lock));
    EXPECT_FALSE(dev.lock(id + 1, 0, 4, lock));

    // A frame has 4 bytes, so 3003 falls into frame 750, which starts at byte 3000.
    ASSERT_TRUE(dev.set_position(id, 3003));  // to the start of its frame
    uint32_t play = 0, write = 0;
    dev.get_position(id, play, write);
    EXPECT_EQ(play, 3000u);
    EXPECT_EQ(write, 3000u);  // stopped
    dev.play(id, true);
    dev.get_position(id, play, write);
    // 10 ms are 441 frames or 1764 bytes, so the write cursor stands at 4764 - 4000 = 764. While
    // the buffer is stopped, both cursors are equal.
    EXPECT_EQ(write, (3000u + 441 * 4) % 4000);  // 10 ms ahead, around the ring
    auto out = dev.render_frames(1);
    EXPECT_EQ(out[0], 0x1111);  // frame 750 lies in the first span
    dev.render_frames(250);
    dev.get_position(id, play, write);
    // 251 frames have been rendered since frame 750, which leads to 1001, that is frame 1 of the
    // next round, at byte 4.
    EXPECT_EQ(play, 4u);  // wrapped
    out = dev.render_frames(1);
    // Frame 1 lies in the second span, so its two equal bytes read as 0x2222.
    EXPECT_EQ(out[0], 0x2222);

    // Formats and sizes out of range make no buffer.
    EXPECT_EQ(dev.create_buffer({3, 44100, 16}, 12), 0);
    EXPECT_EQ(dev.create_buffer({1, 999, 16}, 12), 0);
    EXPECT_EQ(dev.create_buffer({1, 192001, 16}, 12), 0);
    EXPECT_EQ(dev.create_buffer({1, 44100, 24}, 12), 0);
    // Three bytes are less than one stereo frame of 4 bytes.
    EXPECT_EQ(dev.create_buffer({2, 44100, 16}, 3), 0);
    EXPECT_EQ(dev.create_buffer({2, 44100, 16}, audio_buffer_limit + 1), 0);
    // The volume can only lower the sound, so values above 0 are refused. A refused pan lies
    // outside the range too.
    EXPECT_FALSE(dev.set_volume(id, 1));
    EXPECT_FALSE(dev.set_pan(id, 10001));
    dev.release(id);
    // A released id is no longer known and reports size 0.
    EXPECT_EQ(dev.buffer_size(id), 0u);
}

}  // namespace
}  // namespace vnta::platform
