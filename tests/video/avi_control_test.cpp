// TAVIControl on the memory window's toolkit, with a fake clock, a fake decoder (or the FFmpeg one)
// and the companion sound's calls recorded.
#include <gtest/gtest.h>

#include <chrono>

#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "base/mod_state.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/surface.hpp"
#include "support/demo_data.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"
#include "ui/toolkit_fixture.hpp"
#include "video/avi_control.hpp"
#include "video/video_files_fixture.hpp"

namespace vnta {
namespace {

// Frames of one colour each: frame i is (i, 2i, 3i) mod 256.
class FakeDecoder : public platform::VideoDecoder {
public:
    // Kept outside the decoder, because the decoder belongs to whoever called the factory and may
    // be gone when the test looks at the log.
    struct Log {
        std::vector<int32_t> reads;
        int opens = 0;
    };
    FakeDecoder(Log& log, int32_t count, int32_t num, int32_t den) : log_(log), count_(count), num_(num), den_(den) {}
    // Succeeds for whatever path it gets; only the count of opens is kept.
    bool open(const std::filesystem::path&) override {
        ++log_.opens;
        open_ = true;
        return true;
    }
    // The size is 0 until open has run and again after close, while rate and frame count are
    // always there.
    int32_t width() const override { return open_ ? 4 : 0; }
    int32_t height() const override { return open_ ? 2 : 0; }
    int32_t rate_num() const override { return num_; }
    int32_t rate_den() const override { return den_; }
    int32_t frame_count() const override { return count_; }
    bool read_frame(int32_t index, std::vector<uint8_t>& rgb) override {
        // Logged before the range check, so a request past the end shows up in reads even though
        // it fails.
        log_.reads.push_back(index);
        if (index < 0 || index >= count_) return false;
        rgb.assign(4 * 2 * 3, 0);
        // The casts wrap at 256: frame 100 gives 100, 200 and 300 - 256 = 44.
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = static_cast<uint8_t>(index);
            rgb[i + 1] = static_cast<uint8_t>(index * 2);
            rgb[i + 2] = static_cast<uint8_t>(index * 3);
        }
        return true;
    }
    void close() override { open_ = false; }

private:
    Log& log_;
    int32_t count_, num_, den_;
    bool open_ = false;
};

// The vectors record what the control asked of the sound hooks; the two flags steer what the hooks
// answer.
struct SoundLog {
    std::vector<std::string> played;
    std::vector<bool> looped;
    std::vector<int32_t> stopped, toggled;
    bool thread = true;          // the mixing thread runs
    bool plays_at_once = true;   // a started sound reports playing
};

class AviControlTest : public test::ToolkitTest {
protected:
    void SetUp() override {
        test::ToolkitTest::SetUp();
        // The decoder factory is a global, so the old one is kept for TearDown.
        saved_factory_ = platform::make_video_decoder;
        // 100 frames at 15 a second: a frame lasts 66.7 ms and the whole clip 6666.7 ms. The times
        // in the tests below are worked out from this.
        use_fake(100, 15, 1);
        // Each started sound gets the id 7, which is why the tests look for 7 among the stopped
        // and toggled ids.
        avi_sound_hooks.play = [this](const std::string& name, bool loop) {
            sounds.played.push_back(name);
            sounds.looped.push_back(loop);
            return 7;
        };
        avi_sound_hooks.is_playing = [this](int32_t) { return sounds.plays_at_once; };
        avi_sound_hooks.toggle_pause = [this](int32_t id) { sounds.toggled.push_back(id); };
        avi_sound_hooks.stop = [this](int32_t id) { sounds.stopped.push_back(id); };
        avi_sound_hooks.waits = [this] { return sounds.thread; };
        dir.write("clip.avi", "fake");  // the fake decoder reads nothing; the file must exist
        parent = form(u"Holder", 0, 0, 320, 240);
        avi = control<TAVIControl>(parent, u"AVI", 0, 0, 160, 120);
    }
    // The factory and the hooks capture this fixture, so they are put back before it goes, and
    // before the toolkit is taken down.
    void TearDown() override {
        platform::make_video_decoder = saved_factory_;
        reset_avi_sound_hooks();
        test::ToolkitTest::TearDown();
    }
    // Counts for decoders made from now on; one that already exists keeps its numbers. Call it
    // before Open.
    void use_fake(int32_t count, int32_t num, int32_t den) {
        platform::make_video_decoder = [this, count, num, den] {
            return std::make_unique<FakeDecoder>(log, count, num, den);
        };
    }
    // The end callback counts its calls and checks it gets the parent.
    tavi_end_callback counter() {
        // parent is read when the callback runs, not when it is made, so the check follows the
        // member's value at that time.
        return [this](TDXControl* p) {
            ++ends;
            EXPECT_EQ(p, parent);
        };
    }
    // Runs a single frame step however much time has passed, so a long jump skips frames instead
    // of playing them.
    void tick_after(double ms) {
        clock.advance_ms(ms);
        avi->FrameTick();
    }

    test::FakeClock clock;
    test::TempDir dir{true};
    std::function<std::unique_ptr<platform::VideoDecoder>()> saved_factory_;
    FakeDecoder::Log log;
    SoundLog sounds;
    int ends = 0;
    TDXForm* parent = nullptr;
    TAVIControl* avi = nullptr;
};

TEST_F(AviControlTest, FrameFollowsTheClockAndStandsStillWhilePaused) {
    // The name has no extension, yet clip.avi is found, and video_name keeps the name as given.
    avi->Open("clip", false, false, counter());
    ASSERT_TRUE(avi->IsReady());
    EXPECT_EQ(avi->video_name, "clip");
    tick_after(0);
    EXPECT_EQ(avi->current_frame, 0);
    // 1000 ms at 15 a second is frame 15; the frames between are skipped.
    tick_after(1000);
    EXPECT_EQ(avi->current_frame, 15);
    EXPECT_EQ(log.reads.back(), 15);
    // A tick at the same frame asks for nothing.
    const size_t reads = log.reads.size();
    // 1010 ms is 15.15 frames, still frame 15, so the decoder is not asked again.
    tick_after(10);
    EXPECT_EQ(avi->current_frame, 15);
    EXPECT_EQ(log.reads.size(), reads);

    avi->TogglePause(false);  // runs the frame step at once
    EXPECT_TRUE(avi->paused);
    // The five seconds spent paused must not count as playing time.
    tick_after(5000);
    EXPECT_EQ(avi->current_frame, 15);
    avi->TogglePause(true);
    EXPECT_FALSE(avi->paused);
    // Play goes on from 1010 ms. With no time added the frame is still 15, and one frame's time
    // later 16.15 rounds down to 16.
    tick_after(0);
    EXPECT_EQ(avi->current_frame, 15);
    tick_after(1000.0 / 15);
    EXPECT_EQ(avi->current_frame, 16);
    EXPECT_EQ(ends, 0);
}

TEST_F(AviControlTest, RateIsRoundedToWholeFramesPerSecond) {
    // Two seconds at 30 a second make frame 60; at the exact 29.97 it would be 59.94 and show
    // frame 59.
    use_fake(1000, 30000, 1001);  // 29.97 plays as 30
    avi->Open("clip", false, false, counter());
    tick_after(2000);
    EXPECT_EQ(avi->current_frame, 60);
}

TEST_F(AviControlTest, EndCallsBackOnceAndLoopStartsOver) {
    avi->Open("clip", false, false, counter());
    // 99 frame times reach the last frame, index 99. The video ends only one frame time later,
    // when the index equals the count of 100.
    tick_after(99 * 1000.0 / 15);
    EXPECT_EQ(avi->current_frame, 99);
    EXPECT_EQ(ends, 0);
    tick_after(1000.0 / 15);
    EXPECT_EQ(avi->current_frame, 100);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(avi->stopped);
    EXPECT_FALSE(avi->busy);
    // Ticks after the end must not call back again.
    tick_after(1000);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log.reads.back(), 99);  // the end frame was never asked for

    avi->Open("clip", false, true, counter());
    // With loop set, reaching the end neither stops the video nor calls back.
    tick_after(100 * 1000.0 / 15);
    EXPECT_FALSE(avi->stopped);
    EXPECT_EQ(ends, 1);
    // The next tick shows frame 0. One frame time after that it is frame 1, so time is counted
    // from the restart and not from Open.
    tick_after(1);
    EXPECT_EQ(avi->current_frame, 0);
    EXPECT_EQ(log.reads.back(), 0);
    tick_after(1000.0 / 15);
    EXPECT_EQ(log.reads.back(), 1);
}

TEST_F(AviControlTest, FinishCallsBackOnceAndCloses) {
    // Sound is asked for but no clip.wav exists in this test; the video opens all the same.
    avi->Open("clip", true, false, counter());
    avi->Finish();
    // The second call finds the video closed and must not reach the callback.
    avi->Finish();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(avi->open);
    EXPECT_FALSE(avi->IsReady());
    avi->TogglePause(true);  // nothing to pause
    EXPECT_FALSE(avi->paused);
}

TEST_F(AviControlTest, CompanionSoundOfTheNameWithoutAvi) {
    // intro.wav is left out on purpose: "intro.avi" must then fall back to intro.avi.wav.
    dir.write("clip.wav", "RIFF");
    dir.write("intro.avi.wav", "RIFF");
    dir.write("intro.avi", "fake");
    struct Case {
        const char* name;
        const char* companion;
    };
    // ".avi" in the name: the name less ".avi" + ".wav" where that exists, else name + ".wav".
    const Case cases[] = {{"clip.avi", "clip.wav"}, {"clip", "clip.wav"}, {"intro.avi", "intro.avi.wav"}};
    for (const Case& c : cases) {
        // Both logs are emptied for each case, so the checks see only the calls of this Open and
        // Close.
        sounds.played.clear();
        sounds.stopped.clear();
        avi->Open(c.name, true, true, counter());
        ASSERT_EQ(sounds.played.size(), 1u) << c.name;
        // The file found is played by its path, not looked up again by name.
        EXPECT_EQ(sounds.played[0], (dir.path() / c.companion).string());
        EXPECT_TRUE(sounds.looped[0]);
        // Close has to stop the sound by the id that play returned, and just once.
        avi->Close();
        EXPECT_EQ(sounds.stopped, std::vector<int32_t>{7}) << c.name;
    }
    // Without sound, or without the file, nothing plays.
    sounds.played.clear();
    // clip.wav exists here, so the silence comes from the sound argument alone; "other" below asks
    // for sound but has no file.
    avi->Open("clip", false, false, counter());
    dir.write("other.avi", "fake");
    avi->Open("other", true, false, counter());
    EXPECT_TRUE(sounds.played.empty());
    // The end of a video without loop stops its sound.
    avi->Open("clip", true, false, counter());
    // Emptied after Open, so the stop found below can only come from the video's end.
    sounds.stopped.clear();
    tick_after(100 * 1000.0 / 15);
    EXPECT_EQ(sounds.stopped, std::vector<int32_t>{7});
}

TEST_F(AviControlTest, PauseTogglesTheCompanionSound) {
    dir.write("clip.wav", "RIFF");
    avi->Open("clip", true, false, counter());
    // Pausing and resuming go through the same hook, which gets only the id; two calls therefore
    // leave two entries.
    avi->TogglePause(false);
    avi->TogglePause(true);
    EXPECT_EQ(sounds.toggled, (std::vector<int32_t>{7, 7}));
}

TEST_F(AviControlTest, UnplayableVideosEndAtOnce) {
    // The end callback runs inside Open, so a caller waiting for the end is not left hanging. The
    // decoder is not even opened for a file that does not exist.
    avi->Open("missing", true, false, counter());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log.opens, 0);
    // Names that leave the program folder count as missing.
    avi->Open("..\\clip", true, false, counter());
    EXPECT_EQ(ends, 2);
    // No decoder installed.
    platform::make_video_decoder = [] { return std::unique_ptr<platform::VideoDecoder>(); };
    // The file is there but the factory returns null; this too counts as an end, not as an error.
    avi->Open("clip", true, false, counter());
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(avi->IsReady());
    // A tick on a control whose Open failed does nothing and calls back no second time.
    avi->FrameTick();
    EXPECT_EQ(ends, 3);
    // A decoder that cannot read the file.
    platform::make_video_decoder = make_ffmpeg_video_decoder;
    // clip.avi holds only the text "fake", which FFmpeg cannot open as a video.
    avi->Open("clip", true, false, counter());
    EXPECT_EQ(ends, 4);
}

TEST_F(AviControlTest, SoundWaitsEndWithoutSoundOutputAndAreBounded) {
    dir.write("clip.wav", "RIFF");
    // Open waits for the sound to report playing, but only while the waits hook returns true. Both
    // flags are off here, so it has to return at once and still leave the video ready.
    sounds.plays_at_once = false;
    sounds.thread = false;  // sound output off: the start is never reported
    // Real time, not the fake clock: the wait in Open is measured as it happens.
    const auto start = std::chrono::steady_clock::now();
    avi->Open("clip", true, false, counter());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_TRUE(avi->IsReady());
    // With a thread that never reports the sound, the wait gives up after about a second.
    sounds.thread = true;
    const auto bounded = std::chrono::steady_clock::now();
    avi->Open("clip", true, false, counter());
    const auto waited = std::chrono::steady_clock::now() - bounded;
    // The bounds are loose around one second, to leave room for timer steps and a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
}

TEST_F(AviControlTest, FramesReachTheSurfaceAndTheScreenInTheDisplayFormat) {
    platform::make_video_decoder = make_ffmpeg_video_decoder;
    const auto frames = test::generated_frames(8, 6, 4);
    dir.write("real.avi", make_uncompressed_avi(8, 6, 15, 1, frames));
    const bool saved_565 = display_565;
    // The video is opened anew for each format, after display_565 is set, and the surface must
    // hold pixels packed that way.
    for (const bool is_565 : {true, false}) {
        display_565 = is_565;
        avi->Open("real", false, false, counter());
        // One frame time in, so the pixels are compared with frames[1].
        tick_after(1000.0 / 15);
        ASSERT_TRUE(avi->surface);
        ASSERT_EQ(avi->surface->width, 8);
        std::vector<uint16_t> expected(8);
        ASSERT_TRUE(avi->surface->Lock());
        for (int32_t y = 0; y < 6; ++y) {
            // The source rows are packed 24-bit without padding: row 2 starts at byte 2 * 8 * 3 =
            // 48.
            pack_rgb24_row(frames[1].data() + y * 8 * 3, expected.data(), 8, is_565);
            // The pitch is in bytes, so the row is found through a byte pointer and only then read
            // as 16-bit pixels.
            const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(avi->surface->pixels) +
                                                                y * avi->surface->pitch);
            for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(row[x], expected[static_cast<size_t>(x)]) << x << "," << y;
        }
        avi->surface->Unlock();
    }
    // display_565 is shared by the whole program, so it goes back to what it was before the loop.
    display_565 = saved_565;
    // Painted stretched over the control: 160 x 120 from 8 x 6, 20 pixels a source pixel.
    parent->Show();
    avi->Show();
    desktop->Render();
    std::vector<uint16_t> expected(8);
    // The last pass opened the video with display_565 false, so the expected row is packed the
    // same way.
    pack_rgb24_row(frames[1].data() + 2 * 8 * 3, expected.data(), 8, false);
    const platform::WindowSurface s = window_.back_surface();
    const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s.pixels) + 45 * s.pitch);
    // Screen pixel 65, 45 falls inside the block of source pixel 3, 2 (columns 60 to 79, rows 40
    // to 59), away from its edges.
    EXPECT_EQ(row[65], expected[3]);
}

TEST_F(AviControlTest, CloseAllClosesEveryRegisteredControl) {
    // Registers itself beside the first control; both take their decoders from the same factory
    // and write to the same log.
    auto* second = control<TAVIControl>(parent, u"AVI2", 0, 0, 10, 10);
    avi->Open("clip", false, false, counter());
    second->Open("clip", false, false, counter());
    ASSERT_GE(avi_system.controls.size(), 2u);
    // Also empties the list, so closing must not depend on the controls staying registered.
    avi_system.CloseAll();
    EXPECT_TRUE(avi_system.controls.empty());
    EXPECT_FALSE(avi->open);
    EXPECT_FALSE(second->open);
    EXPECT_EQ(ends, 0);  // closing is no end
}

TEST_F(AviControlTest, TheDemoModVideoPlaysWithItsCompanionSound) {
    platform::make_video_decoder = make_ffmpeg_video_decoder;
    // The name carries no ".avi", so the companion is simply the name plus ".wav".
    const std::string name = (test::demo_data_folder() / "mods" / "testmod" / "intro").string();
    avi->Open(name, true, false, counter());
    ASSERT_TRUE(avi->IsReady());
    EXPECT_EQ(avi->length, 8);
    EXPECT_EQ(avi->rate / avi->scale, 15);
    EXPECT_EQ(sounds.played, std::vector<std::string>{name + ".wav"});
    tick_after(0);
    ASSERT_TRUE(avi->surface);
    EXPECT_EQ(avi->surface->width, 64);
    EXPECT_EQ(avi->surface->height, 48);
    // Eight frame times, 533 ms, bring the index to the length of 8, which is the end.
    tick_after(8 * 1000.0 / 15);
    EXPECT_EQ(ends, 1);
}

TEST(ModVideoName, OnlyPlainRelativeNames) {
    const std::string saved = mod_folder_name;
    mod_folder_name = "TestMod";
    EXPECT_EQ(mod_video_name("intro"), "mods\\TestMod\\intro");
    EXPECT_EQ(mod_video_name("videos\\a.avi"), "mods\\TestMod\\videos\\a.avi");
    // Refused by an exception: an empty name, an absolute path, and names that climb out, even
    // where the ".." comes after a folder of their own.
    for (const char* bad : {"", "..\\..\\x", "/etc/passwd", "a\\..\\..\\b"}) EXPECT_ANY_THROW(mod_video_name(bad)) << bad;
    mod_folder_name = saved;
}

}  // namespace
}  // namespace vnta
