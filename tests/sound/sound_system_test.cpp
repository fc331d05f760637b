// The sound system with a driven clock and a stepped mixing thread, judged by the mixer's samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "sound/sound_fixture.hpp"
#include "base/mod_state.hpp"
#include "platform/clock.hpp"

namespace vnta {
namespace {

using test::make_wav;
using test::RawEntry;
using test::SoundTest;

// Walks interleaved stereo two samples at a time, so entry i of the result is frame i. Tests of
// mono sounds compare only this side, because an unpanned mono sound comes out the same on both.
std::vector<int16_t> left_of(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> out;
    for (size_t i = 0; i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

// Real silence in the output is exactly 0, so a signal without zeros lets a test drop every 0 it
// captured and compare the rest with the source sample for sample. Turning each 0 into 1 keeps the
// length, so data sizes worked out from the count stay right.
std::vector<int16_t> nonzero_signal(size_t count, uint32_t seed = 1) {
    auto s = test::test_signal(count, seed);
    for (auto& v : s)
        if (v == 0) v = 1;
    return s;
}

// 500 ms of speech at 22050 Hz mono, 16 bits (22050 data bytes).
const std::string kSpeech = make_wav(nonzero_signal(11025), 1, 22050);

// The false passed to start leaves the mixing thread out, so nothing is mixed and a play is
// settled at once in its return value: a positive id for speech whose length is known, 0 for
// everything else. The length comes from the header as data bytes over bytes per second, here
// 22050 / 44100 = 500 ms.
TEST_F(SoundTest, WithoutAThreadSpeechIsATimedPseudoSoundAndOtherSoundsGiveZero) {
    std::string no_rate = make_wav(nonzero_signal(100), 1, 22050);
    // Offset 28 of a plain 44-byte WAV header holds the bytes per second. With 0 there no length
    // can be worked out, and the play below gives 0 although the file exists.
    std::memset(no_rate.data() + 28, 0, 4);  // bytes per second 0
    std::string slow_wav = make_wav(nonzero_signal(1100000), 1, 22050);
    const uint32_t one = 1;
    std::memcpy(slow_wav.data() + 28, &one, 4);  // bytes per second 1
    start({{"Dialogs\\Line.wav", kSpeech}, {"Effects\\Click.wav", kSpeech}, {"Dialogs\\NoRate.wav", no_rate},
           {"Dialogs\\Slow.wav", slow_wav}},
          false);
    ASSERT_FALSE(sound_system->thread_running.load());
    const int32_t speech = sound_system->PlaySound("DIALOGS\\line.wav", false, 0, false);
    ASSERT_GT(speech, 0);
    // The end time itself still counts as playing: at start + 500 the sound is on, at start + 501
    // it is over. IsPlaying is also what removes the expired entry, so the list is checked only
    // after that call.
    test::fake_tick() += 500;
    EXPECT_TRUE(sound_system->IsPlaying(speech));
    test::fake_tick() += 1;
    EXPECT_FALSE(sound_system->IsPlaying(speech));
    EXPECT_TRUE(timed_sound_ids.empty());  // dropped once past

    EXPECT_EQ(sound_system->PlaySound("Effects\\Click.wav", false, 0, false), 0);
    EXPECT_EQ(sound_system->PlaySound("Dialogs\\Missing.wav", false, 0, false), 0);
    EXPECT_EQ(sound_system->PlaySound("Dialogs\\NoRate.wav", false, 0, false), 0);
    // 2.2 MB at one byte a second: longer than a time in milliseconds holds, so held to the
    // longest one.
    const int32_t slow = sound_system->PlaySound("Dialogs\\Slow.wav", false, 0, false);
    ASSERT_GT(slow, 0);
    // 1100000 samples are 2200000 bytes, at one byte a second 2200000000 ms, which is more than
    // the 2147483647 a signed 32-bit value holds. 2000000000 ms later the sound must still be on;
    // a length that had wrapped to a negative number would have ended it long before.
    test::fake_tick() += 2000000000u;
    EXPECT_TRUE(sound_system->IsPlaying(slow));
    sound_system->StopSound(slow, false);

    // StopAll cancels pseudo-sounds, StopSound and TogglePauseSound remove one.
    const int32_t a = sound_system->PlaySound("Dialogs\\Line.wav", false, 0, false);
    const int32_t b = sound_system->AddTimedSound(-5);  // a negative length counts as 0
    // A length of 0 ends at the current tick, and the end tick is inclusive, so the sound counts
    // as playing until the clock moves. It has not moved here, which leaves b alive for StopAll to
    // cancel.
    EXPECT_TRUE(sound_system->IsPlaying(b));
    const int32_t c = sound_system->AddTimedSound(100);
    sound_system->StopSound(c, false);
    EXPECT_FALSE(sound_system->IsPlaying(c));
    sound_system->StopAll();
    EXPECT_FALSE(sound_system->IsPlaying(a));
    EXPECT_FALSE(sound_system->IsPlaying(b));
}

// Runs without a thread so that each lookup shows directly in the return value: above 0 when the
// file was found, 0 when not. The mod state has to be set before start, which is when the loose
// folder of the mod is taken up.
TEST_F(SoundTest, ModSoundsComeFromTheModFolderAndNamesNeverLeaveIt) {
    mod_active = true;
    mod_folder_name = "m";
    dir_.write("mods/m/sound/Dialogs/Own.wav", kSpeech);
    dir_.write("mods/m/Dialogs/Outside.wav", kSpeech);
    start({}, false);
    // Read while the mod state is still the one start saw. The state is cleared right after, and
    // only the active flag is set again, so the lookups below work from the folder already stored
    // in sound_mod_pak and not from the mod's name.
    const bool loose = sound_mod_pak->loose_folder().find("sound") != std::string::npos;
    clear_mod_state();
    mod_active = true;  // for the lookups below
    EXPECT_TRUE(loose);
    EXPECT_GT(sound_system->PlaySound("Dialogs\\Own.wav", false, 0, false), 0);
    // Seen from mods/m/sound this path leads to mods/m/Dialogs/Outside.wav, a file that was
    // written above. The 0 therefore means that the name was refused, not that nothing lies there.
    // The next line asks the same with a leading backslash.
    EXPECT_EQ(sound_system->PlaySound("Dialogs\\..\\..\\Dialogs\\Outside.wav", false, 0, false), 0);
    EXPECT_EQ(sound_system->PlaySound("\\Dialogs\\..\\..\\Dialogs\\Outside.wav", false, 0, false), 0);
    clear_mod_state();
}

TEST_F(SoundTest, AFileTheProgramFoundPlaysByItsPathNamesDoNot) {
    // A video's companion sound lies beside the video, outside the sound paks.
    const auto path = dir_.write("mods/m/clip.wav", make_wav(nonzero_signal(2205), 1, 22050));
    start({});
    const int32_t id = sound_system->PlaySoundFile(path.string(), false, 0, false);
    ASSERT_GT(id, 0);
    pass();
    // The channel appears only in the pass, when the mixing thread takes the queued command. The
    // id itself is handed out earlier and proves nothing about the file.
    EXPECT_NE(channel(id), nullptr);
    EXPECT_TRUE(sound_system->IsPlaying(id));
    // Only absolute paths: the same file by a relative name is refused, and the plain play finds
    // no file by a path.
    EXPECT_EQ(sound_system->PlaySoundFile("mods\\m\\clip.wav", false, 0, false), -1);
    // Unlike the relative path above, this request is not judged by its return value. The name is
    // looked up during the pass, so the failure shows as an id that never gets a channel.
    const int32_t by_name = sound_system->PlaySound(path.string(), false, 0, false);
    pass();
    EXPECT_EQ(channel(by_name), nullptr);
}

// The limits are inclusive, so 1000 and -1000 still play while 1001 and -1001 do not. A refused
// position must not leave a pending id behind, or IsPlaying would report a sound that was never
// queued; hence exactly one pending id after three calls.
TEST_F(SoundTest, PositionsOutsideTheMapGiveMinusOne) {
    start({{"Effects\\Click.wav", kSpeech}});
    EXPECT_GT(sound_system->PlayAt("Effects\\Click.wav", 1000, -1000, false, 0, false), 0);
    EXPECT_EQ(sound_system->PlayAt("Effects\\Click.wav", 1001, 0, false, 0, false), -1);
    EXPECT_EQ(sound_system->PlayAt("Effects\\Click.wav", 0, -1001, false, 0, false), -1);
    EXPECT_EQ(pending_sound_ids.size(), 1u);
}

// The two files differ by a single byte, 325760 against 325761, which pins the threshold itself
// and not just a region around it. At 8 bits mono one frame is one byte, so frame counts and data
// sizes are the same number here.
TEST_F(SoundTest, DataUpToTheThresholdPlaysStaticLongerDataIsStreamed) {
    auto bytes = [](size_t n) {
        std::vector<uint8_t> b(n);
        // The values run from 1 to 250 and then start over, so no byte is 0.
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(1 + i % 250);
        return test::bytes_as_8bit(b);
    };
    start({{"Effects\\Even.wav", make_wav(bytes(325760), 1, 22050, {}, 8)},
           {"Effects\\Longer.wav", make_wav(bytes(325761), 1, 22050, {}, 8)}});
    const int32_t even = sound_system->PlaySound("Effects\\Even.wav", false, 0, false);
    const int32_t longer = sound_system->PlaySound("Effects\\Longer.wav", false, 0, false);
    // No pass has run yet, so there is no channel. An id counts as playing from the moment it is
    // queued, and callers may poll it straight away.
    EXPECT_TRUE(sound_system->IsPlaying(even));  // pending
    pass();
    ASSERT_NE(channel(even), nullptr);
    ASSERT_NE(channel(longer), nullptr);
    EXPECT_TRUE(channel(even)->is_static);
    EXPECT_EQ(channel(even)->buffer_size, 325760);
    EXPECT_FALSE(channel(longer)->is_static);
    // Two seconds are 44100 bytes; 44100 / 8 is 5512.5, so the size is rounded down to 5512 * 8 =
    // 44096.
    EXPECT_EQ(channel(longer)->buffer_size, 44096);  // two seconds of 22050 bytes, to a multiple of 8
    EXPECT_EQ(channel(longer)->silence, 128);  // silent, as 8-bit data has its zero at 128
}

// 308700 samples are 617400 bytes, well over the static threshold, while the ring holds about two
// seconds of the 3.5. Each half must therefore be refilled while the other one plays, and a refill
// that came late, early or at the wrong offset would show as a wrong sample.
TEST_F(SoundTest, StreamedSoundComesOutWholeAcrossEveryHalfRefill) {
    // 3.5 s of 44.1 kHz stereo: streamed through a ring of two seconds.
    const auto samples = nonzero_signal(44100 * 7, 5);
    start({{"Effects\\Long.wav", make_wav(samples, 2, 44100)}});
    const int32_t id = sound_system->PlaySound("Effects\\Long.wav", false, 0, false);
    pass();
    ASSERT_NE(channel(id), nullptr);
    EXPECT_FALSE(channel(id)->is_static);
    // Capturing is switched on after the pass that starts the sound but before any frame is
    // rendered, so captured sample 0 is source sample 0. The comparison by index below depends on
    // this.
    device->capturing = true;
    // The count bounds the loop at 60 seconds of output, so a sound that never ends fails the next
    // check and does not hang the test.
    for (int i = 0; i < 600 && sound_system->IsPlaying(id); ++i) run(4410);
    EXPECT_FALSE(sound_system->IsPlaying(id));
    const auto& out = device->captured();
    ASSERT_GE(out.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(out[i], samples[i]) << i;
    // Once the data is used up the rest of the ring has to be silent. Old contents left in it
    // would be heard here as a repeat of an earlier part.
    for (size_t i = samples.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_TRUE(sound_channels.empty());
}

// Intro of 0.25 s, loop region of 0.5 s, tail of 0.25 s at 22050 Hz mono 8 bits.
std::vector<uint8_t> looped_bytes() {
    std::vector<uint8_t> b(22050);
    // The three parts use separate value ranges, 60, 140 to 189 and 250, so an output sample tells
    // by itself which part it came from. The bounds are 0.25 and 0.75 of 22050, cut to whole
    // frames: 5512 and 16537.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i < 5512 ? 60 : i < 16537 ? 140 + i % 50 : 250);
    return b;
}

// With two cues the region between them repeats, and a fade-out request lets the sound run on past
// the second cue to its end. With one cue there is no end of a region to leave through, so the
// volume is lowered step by step instead.
TEST_F(SoundTest, FadeOutOfALoopWithTwoCuesPlaysThroughTheTailWithOneCueItFades) {
    const auto b = looped_bytes();
    start({{"Effects\\Two.wav", make_wav(test::bytes_as_8bit(b), 1, 22050, {5512, 16537}, 8)},
           {"Effects\\One.wav", make_wav(test::bytes_as_8bit(b), 1, 22050, {5512}, 8)}});
    const int32_t two = sound_system->PlaySound("Effects\\Two.wav", true, 0, false);
    pass();
    ASSERT_NE(channel(two), nullptr);
    EXPECT_TRUE(channel(two)->looping);
    EXPECT_FALSE(channel(two)->tail_after_loop);
    EXPECT_EQ(channel(two)->buffer_size, 22048);  // at least one second
    // Three seconds are three times the whole file, so a sound still playing afterwards must have
    // looped.
    run(44100 * 3);  // loops
    EXPECT_TRUE(sound_system->IsPlaying(two));
    sound_system->FadeOutSound(two);
    device->capturing = true;
    for (int i = 0; i < 100 && sound_system->IsPlaying(two); ++i) run(4410);
    EXPECT_FALSE(sound_system->IsPlaying(two));
    // The tail came out at full volume: 250 -> (250 - 128) * 256, each frame twice (22050 -> 44100).
    const auto left = left_of(device->captured());
    // The tail is 22050 - 16537 = 5513 frames. The loudest loop value, 189, gives only 61 * 256,
    // so nothing but tail samples at full volume is counted; a tail turned down by even one step
    // would drop out of the count.
    EXPECT_EQ(std::count(left.begin(), left.end(), int16_t{122 * 256}), 2 * 5513 - 1);

    device->clear_captured();
    const int32_t one = sound_system->PlaySound("Effects\\One.wav", true, 0, false);
    pass();
    ASSERT_NE(channel(one), nullptr);
    EXPECT_TRUE(channel(one)->tail_after_loop);
    run(44100);
    sound_system->FadeOutSound(one);
    pass();
    EXPECT_TRUE(channel(one)->fading_out);
    // Starts at 1 because the pass above already took the first step, to -1000. The fifth pass
    // reaches -5000, which is not yet below the limit, and the sixth reaches -6000 and ends the
    // sound.
    int passes = 1;
    while (sound_system->IsPlaying(one) && passes < 50) {
        run(441);
        ++passes;
    }
    EXPECT_EQ(passes, 6);  // -1000 per pass, stopped below -5000
}

// A region much shorter than a refill is the costly case: read from the file, it would take one
// read for each frame. The test checks both that the copy is used and that the output is still
// right.
TEST_F(SoundTest, ALoopRegionOfOneFrameIsCopiedInBlocks) {
    // 22050 Hz mono 8 bits: an intro of 1000 frames, a loop region of the one frame 1000, a tail.
    std::vector<uint8_t> b(3000, 250);
    std::fill(b.begin(), b.begin() + 1000, uint8_t{60});
    b[1000] = 200;
    // The second cue is exclusive: 1000 and 1001 enclose just the frame with value 200. The 250s
    // after it must never be heard while the sound loops.
    start({{"Effects\\Hum.wav", make_wav(test::bytes_as_8bit(b), 1, 22050, {1000, 1001}, 8)}});
    const int32_t id = sound_system->PlaySound("Effects\\Hum.wav", true, 0, false);
    pass();
    ASSERT_NE(channel(id), nullptr);
    ASSERT_TRUE(channel(id)->looping);
    device->capturing = true;
    run(44100 * 2);
    ASSERT_NE(channel(id), nullptr);
    // Read once, then filled from the copy: one read of the region, none per frame.
    EXPECT_TRUE(channel(id)->in_region_copy);
    EXPECT_EQ(channel(id)->region_copy, std::string(1, char(200)));
    // What came out: the intro, then the one frame over and over, nothing of the tail.
    const auto left = left_of(device->captured());
    // The mixer's 16-bit form of an 8-bit value v is (v - 128) * 256, so the intro is -17408 and
    // the region 18432. The different signs make the border between them easy to find.
    const int16_t intro = (60 - 128) * 256, region = (200 - 128) * 256;
    const auto first_region = std::find(left.begin(), left.end(), region);
    ASSERT_NE(first_region, left.end());
    EXPECT_NEAR(std::count(left.begin(), first_region, intro), 2 * 1000, 2);  // each frame twice (22050 -> 44100)
    EXPECT_TRUE(std::all_of(first_region, left.end(), [&](int16_t v) { return v == region; }));
    // Of the 88200 rendered frames about 2000 are intro, so the region has to fill far more than
    // one second without a gap.
    EXPECT_GT(left.end() - first_region, 44100);
}

TEST_F(SoundTest, SilentListenerKeepsPositionalSoundsPlaying) {
    const auto samples = nonzero_signal(4410, 3);
    start({{"Effects\\Tone.wav", make_wav(samples, 1, 44100)}});
    // With the listener this far away everything positional is mixed at zero volume. Such a sound
    // must still advance and keep its channel, so that it can be heard again when the listener
    // returns.
    sound_listener_x = -9999;
    const int32_t id = sound_system->PlayAt("Effects\\Tone.wav", 10, 10, true, 0, false);
    pass();
    for (int16_t v : run(4410)) ASSERT_EQ(v, 0);
    EXPECT_TRUE(sound_system->IsPlaying(id));
    // Back at the sound: unchanged on both sides; beside it: panned and quieter.
    sound_listener_x = 10;
    sound_listener_y = 10;
    pass();
    auto out = run(441);
    EXPECT_NE(out[0], 0);
    sound_listener_x = 0;  // dx = 10, dy = 0: pan 500, volume -200
    pass();
    EXPECT_EQ(channel(id)->positional, true);
    uint32_t play = 0, write = 0;
    // The play position is read before the next frame is rendered, so it names the sample that
    // frame will use. It counts bytes, and at 16 bits mono play / 2 is the index into the source.
    // The sound has the output's rate, so one frame out is one sample in.
    device->get_position(channel(id)->buffer, play, write);
    out = device->render_frames(1);
    const int16_t s = samples[play / 2];
    float l = 1, r = 1;
    platform::SoftMixer::pan_factors(500, l, r);
    const float gain = platform::SoftMixer::volume_gain(-200);
    // The expected value is built from the mixer's own gain and pan functions and rounded to the
    // nearest integer, so the comparison can be exact. Gain and pan are multiplied with each other
    // before the sample.
    EXPECT_EQ(out[0], static_cast<int16_t>(std::nearbyint(s * (gain * l))));
    EXPECT_EQ(out[1], static_cast<int16_t>(std::nearbyint(s * (gain * r))));
}

TEST_F(SoundTest, PausedSoundStaysPlayingAndResumesWhereItStopped) {
    const auto samples = nonzero_signal(22050, 9);
    start({{"Effects\\Tone.wav", make_wav(samples, 1, 44100)}});
    const int32_t id = sound_system->PlaySound("Effects\\Tone.wav", false, 0, false);
    pass();
    device->capturing = true;
    run(4410);
    // The toggle is only queued here; it takes effect in the following pass. No frames are
    // rendered in between, so the pause falls exactly after the 4410 frames already heard.
    sound_system->TogglePauseSound(id);
    pass();
    EXPECT_TRUE(channel(id)->paused);
    // One second of pause is longer than the 0.4 s the sound has left. A sound that merely ran on
    // muted would be over by the end of it, and the IsPlaying check below would fail.
    for (int16_t v : run(44100)) ASSERT_EQ(v, 0);
    EXPECT_TRUE(sound_system->IsPlaying(id));
    sound_system->TogglePauseSound(id);
    pass();
    for (int i = 0; i < 20 && sound_system->IsPlaying(id); ++i) run(4410);
    EXPECT_FALSE(sound_system->IsPlaying(id));
    std::vector<int16_t> heard;
    for (int16_t v : left_of(device->captured()))
        if (v != 0) heard.push_back(v);
    EXPECT_EQ(heard, samples);  // nothing lost, nothing twice
}

// Channels read from the paks, so every mount and unmount ends them first. Queued commands hold
// only a name, which is looked up when a pass takes them, so they survive and are resolved against
// the paks mounted by then.
TEST_F(SoundTest, MountingStopsTheSoundsAndQueuedPlaysPlayAfter) {
    const auto samples = nonzero_signal(44100, 2);
    start({{"Effects\\Tone.wav", make_wav(samples, 1, 44100)}});
    dir_.write("extra.vtp", test::raw_pak({{"Effects\\Extra.wav", make_wav(samples, 1, 44100)}}));
    const int32_t first = sound_system->PlaySound("Effects\\Tone.wav", true, 0, false);
    pass();
    ASSERT_NE(channel(first), nullptr);
    // No pass runs between this call and the mount, and Extra.wav is not in any pak yet. Had the
    // name been looked up here, the sound would be missing.
    const int32_t queued = sound_system->PlaySound("Effects\\Extra.wav", false, 0, false);
    mount_sound_pak("extra", true);
    EXPECT_TRUE(sound_channels.empty());
    EXPECT_FALSE(sound_system->IsPlaying(first));
    EXPECT_EQ(sound_system->commands.size(), 1u);  // still queued
    sound_system->signal_command();
    pass();
    ASSERT_NE(channel(queued), nullptr);  // found in the pak mounted meanwhile
    EXPECT_TRUE(sound_system->IsPlaying(queued));
    mount_sound_pak("extra", false);
    EXPECT_FALSE(sound_system->IsPlaying(queued));
}

TEST_F(SoundTest, LoopingCompressedSoundLoopsFromMemoryWithoutAThreadError) {
    const auto samples = nonzero_signal(22050, 4);  // 1 s at 22050 Hz mono
    // Both are byte offsets into the decoded 16-bit data: the loop runs from frame 4000 up to, not
    // including, frame 15000.
    const int32_t loop_start = 8000, loop_end = 30000;
    start({{"Sounds\\Loop.wav", test::compressed_entry(samples, 1, 22050, loop_start, loop_end), pak_kind_sound}});
    // The expectation is taken from the decoder's output and not from the samples that went in, so
    // the test judges the looping and does not depend on how exactly the compression keeps a
    // sample.
    const std::string decoded = decode_wav_file(*sound_pak, "Sounds\\Loop.wav").value();
    std::vector<int16_t> pcm;
    // Skips the 44-byte header and reads 44100 data bytes, which are 22050 samples.
    for (size_t i = 44; i + 1 < 44 + 44100; i += 2) pcm.push_back(load_i16le(decoded.data() + i));
    const int32_t id = sound_system->PlaySound("Sounds\\Loop.wav", true, 0, false);
    pass();
    ASSERT_NE(channel(id), nullptr);
    EXPECT_FALSE(channel(id)->memory.empty());
    device->capturing = true;
    run(44100 * 4);
    EXPECT_EQ(thread_error_texts.text(ErrorSlot::sound_thread), "");
    EXPECT_TRUE(sound_system->IsPlaying(id));
    // 22050 -> 44100: every even output frame is a source frame: the intro, then the loop again and again.
    const auto left = left_of(device->captured());
    std::vector<int16_t> expected;
    for (int32_t k = 0; expected.size() < left.size() / 2; ++k) {
        // Up to frame 14999 the position is k itself; from then on it repeats every 11000 frames.
        // For example k = 15000 gives 4000, k = 25999 gives 14999 and k = 26000 gives 4000 again.
        const int32_t frame = k < loop_end / 2 ? k : loop_start / 2 + (k - loop_end / 2) % ((loop_end - loop_start) / 2);
        expected.push_back(pcm[static_cast<size_t>(frame)]);
    }
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(left[2 * k], expected[k]) << k;
}

TEST_F(SoundTest, UnplayableFormatsAreDroppedLikeMissingFiles) {
    std::string wide = make_wav(nonzero_signal(300), 1, 22050);
    wide[34] = 24;  // 24 bits
    std::string no_align = make_wav(nonzero_signal(300), 1, 22050);
    // Offset 32 is the block align, 2 for 16-bit mono. Its high byte is already 0, so clearing the
    // low one makes the field 0.
    no_align[32] = 0;
    std::string odd_rate = make_wav(nonzero_signal(300), 1, 22050);
    // The right value is 44100, or 0xAC44. Setting the low byte to 1 makes it 44033, which no
    // longer equals the sample rate times the block align.
    odd_rate[28] = 1;  // bytes per second that disagree
    std::string slow = make_wav(nonzero_signal(300), 1, 999);
    start({{"A.wav", wide}, {"B.wav", no_align}, {"C.wav", odd_rate}, {"D.wav", slow}});
    std::vector<int32_t> ids;
    for (const char* name : {"A.wav", "B.wav", "C.wav", "D.wav", "Missing.wav"})
        ids.push_back(sound_system->PlaySound(name, false, 0, false));
    pass();
    for (int32_t id : ids) EXPECT_FALSE(sound_system->IsPlaying(id)) << id;
    EXPECT_TRUE(pending_sound_ids.empty());
    // None of the five may leave a device buffer behind, not even one created before its format
    // was refused.
    EXPECT_EQ(device->buffer_count(), 0u);
}

TEST_F(SoundTest, StopAllFlushAndStopEndEveryChannel) {
    const auto samples = nonzero_signal(44100, 6);
    start({{"Effects\\Tone.wav", make_wav(samples, 1, 44100)}});
    const int32_t a = sound_system->PlaySound("Effects\\Tone.wav", true, 0, false);
    const int32_t b = sound_system->PlaySound("Effects\\Tone.wav", false, 0, true);
    pass();
    EXPECT_EQ(channel(b)->fade_level, -4000 + 1000);  // fade-in from -4 steps, one pass done
    sound_system->StopAll();
    pass();
    EXPECT_FALSE(sound_system->IsPlaying(a));
    EXPECT_FALSE(sound_system->IsPlaying(b));
    EXPECT_EQ(device->buffer_count(), 0u);

    sound_system->PlaySound("Effects\\Tone.wav", true, 0, false);
    pass();
    // Unlike StopAll, whose effect is seen after a pass, this returns with the channels already
    // gone and the FlushAll request cleared.
    flush_all_sounds();
    EXPECT_TRUE(sound_channels.empty());
    EXPECT_FALSE(sound_system->FlushAll.load());

    sound_system->SetActive(false);  // without a thread nothing waits
    flush_all_sounds();
    EXPECT_EQ(sound_system->PlaySound("Effects\\Tone.wav", false, 0, false), 0);
}

// A compressed entry whose data size claims more PCM than its blocks hold (up to four times the
// stored bytes, which the pak reader accepts).
std::string overstated_entry(size_t samples) {
    auto entry = test::compressed_entry(nonzero_signal(samples), 1, 44100);
    std::string size;
    // Four times the stored block bytes, so 10000 stored bytes would claim 40000 bytes of PCM. The
    // new field replaces the four bytes at offset 40, so the entry keeps its length and its blocks
    // are untouched.
    append_u32le(size, static_cast<uint32_t>(entry.size() - sound_header_size) * 4);
    entry.replace(40, 4, size);
    return entry;
}

// The same fault surfaces at two different times. A short sound is decoded in full when it starts,
// so it never gets a channel; a long one starts normally and fails in a later refill. Neither may
// end the mixing thread or disturb the tone beside them.
TEST_F(SoundTest, ASoundThatCannotBeDecodedIsDroppedAndTheThreadGoesOn) {
    // One that would be held whole and one long enough to be streamed, each running out of
    // blocks before its size; beside them a looping tone.
    start({{"Sounds\\Short.wav", overstated_entry(20000), pak_kind_sound},
           {"Sounds\\Long.wav", overstated_entry(44100 * 6), pak_kind_sound},
           {"Effects\\Tone.wav", make_wav(nonzero_signal(4410, 2), 1, 44100)}});
    const int32_t tone = sound_system->PlaySound("Effects\\Tone.wav", true, 0, false);
    const int32_t held = sound_system->PlaySound("Sounds\\Short.wav", false, 0, false);
    const int32_t streamed = sound_system->PlaySound("Sounds\\Long.wav", false, 0, false);
    ASSERT_TRUE(pass());
    EXPECT_EQ(channel(held), nullptr) << "dropped like a missing file";
    EXPECT_FALSE(sound_system->IsPlaying(held));
    ASSERT_NE(channel(streamed), nullptr);
    EXPECT_FALSE(channel(streamed)->is_static);
    for (int i = 0; i < 200 && sound_system->IsPlaying(streamed); ++i) {
        // Rendering and passing are done separately so that the result of each pass can be
        // checked; a false means the thread stopped, and its error text is printed.
        device->render_frames(4410);
        ASSERT_TRUE(pass()) << thread_error_texts.text(ErrorSlot::sound_thread);
    }
    EXPECT_FALSE(sound_system->IsPlaying(streamed)) << "it ends where its data broke";
    EXPECT_TRUE(sound_system->thread_running.load());
    EXPECT_EQ(thread_error_texts.text(ErrorSlot::sound_thread), "");
    // The thread still takes commands: the looping tone stops with StopAll, a new sound plays.
    EXPECT_TRUE(sound_system->IsPlaying(tone));
    sound_system->StopAll();
    pass();
    EXPECT_FALSE(sound_system->IsPlaying(tone));
    EXPECT_EQ(device->buffer_count(), 0u);
    const int32_t again = sound_system->PlaySound("Effects\\Tone.wav", false, 0, false);
    pass();
    EXPECT_TRUE(sound_system->IsPlaying(again));
}

// The other tests step the mixing thread by hand; here it runs freely, while a second thread takes
// the part of the device and pulls the samples. The order init, Init, SetActive is what brings the
// thread up.
TEST(SoundThread, RunsOnItsOwnThreadBesideTheDevice) {
    test::TempDir dir(true);
    const auto samples = nonzero_signal(4410, 7);
    dir.write("Data2.vtp", test::raw_pak({{"Effects\\Tone.wav", make_wav(samples, 1, 44100)}}));
    dir.write("data5.vtp", test::raw_pak({}));
    platform::HeadlessAudio* device = nullptr;
    platform::install_headless_audio(&device);
    init_sound_system();
    sound_system->Init();
    sound_system->SetActive(true);
    ASSERT_TRUE(sound_system->thread_running.load());
    device->capturing = true;
    std::atomic<bool> rendering{true};
    // Renders 10 ms of sound for each millisecond slept, so output is pulled faster than real
    // time. The flag is atomic because this thread reads it while the test thread clears it.
    std::thread renderer([&] {
        while (rendering.load()) {
            device->render_frames(441);
            platform::sleep_ms(1);
        }
    });
    const int32_t id = sound_system->PlaySound("Effects\\Tone.wav", false, 0, false);
    const uint64_t until = platform::monotonic_ms() + 5000;
    while (sound_system->IsPlaying(id) && platform::monotonic_ms() < until) platform::sleep_ms(5);
    EXPECT_FALSE(sound_system->IsPlaying(id));
    rendering = false;
    // The renderer has to be joined before the captured samples are read, since it is the one
    // adding to them, and before the sound system is freed.
    renderer.join();
    std::vector<int16_t> heard;
    for (int16_t v : left_of(device->captured()))
        if (v != 0) heard.push_back(v);
    EXPECT_EQ(heard, samples);
    free_sound_system();
    // Clears the global hook so that the headless device of this test is not carried over into the
    // next one.
    platform::open_audio_output = nullptr;
}

}  // namespace
}  // namespace vnta
