// The intro binding's five operations over the FFmpeg decoder: sizes, pacing by the clock, the
// frame loop, and the fatal end of a run without a decoder.
#include <gtest/gtest.h>

#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"
#include "video/avi_control.hpp"
#include "video/vid_util.hpp"
#include "video/video_files_fixture.hpp"

namespace vnta {
namespace {

// Drives the Vid* calls against real decoding of small AVI files written to a temporary directory.
// The calls share one open video in global state, so each fixture test starts with VidInit, and
// teardown runs VidDone before it puts back the decoder factory that setup replaced. Pixels are
// compared with the generated frames packed by pack_rgb24_row. The last two tests use no fixture
// and set the factory and vid_library_bound themselves.
class VidUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = platform::make_video_decoder;
        install_ffmpeg_video();
    }
    void TearDown() override {
        VidDone();
        platform::make_video_decoder = saved_;
    }
    test::TempDir dir;
    std::function<std::unique_ptr<platform::VideoDecoder>()> saved_;
};

TEST_F(VidUtilTest, InitGivesTheSizeOrZero) {
    const auto path = dir.write("data4.vtp", test::small_avi(12, 6, 4, 15)).string();
    int32_t w = -1, h = -1;
    EXPECT_EQ(VidInit(path.c_str(), 0, &w, &h), 0);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 6);
    const auto bad = dir.write("bad.vtp", "not a video").string();
    // w and h still hold 12 and 6 from the first file, so the zeros show that a failed init writes
    // both. The calls below show that the earlier video can no longer be read either.
    EXPECT_EQ(VidInit(bad.c_str(), 0, &w, &h), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(VidReady(), 0);
    EXPECT_EQ(VidNextFrame(), 0);
    uint16_t pixel = 0;
    EXPECT_EQ(VidGetVideoFrame(0, 0, 1, 1, &pixel, 2, -1), 0);
}

TEST_F(VidUtilTest, FramesAreDueAtTheStreamRateAndPackedAsAsked) {
    test::FakeClock clock;
    const auto frames = test::generated_frames(8, 4, 4);
    const auto path = dir.write("clip.vtp", make_uncompressed_avi(8, 4, 15, 1, frames)).string();
    int32_t w = 0, h = 0;
    VidInit(path.c_str(), 0, &w, &h);
    // A pitch wider than the row: the bytes past the frame stay.
    constexpr int32_t pitch = 20;
    // The pitch is in bytes: 20 make 10 words a row, 8 for pixels and 2 that must keep 0xABCD, so
    // row y starts at word y * 10.
    std::vector<uint16_t> memory(pitch / 2 * 4, 0xABCD);
    std::vector<uint16_t> expected(8);
    for (int32_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        // Due at start + index * 1000 * 1 / 15 ms (whole milliseconds): 0, 66, 133, 200.
        EXPECT_EQ(VidReady(), 1);
        // -1 asks for 5-6-5 and 0 for 5-5-5; alternating them shows that the format is chosen per
        // call.
        const int32_t format = index % 2 ? 0 : -1;
        ASSERT_EQ(VidGetVideoFrame(0, 0, w, h, memory.data(), pitch, format), 1);
        for (int32_t y = 0; y < 4; ++y) {
            pack_rgb24_row(frames[size_t(index)].data() + y * 8 * 3, expected.data(), 8, format == -1);
            for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(memory[size_t(y * 10 + x)], expected[size_t(x)]) << x << "," << y;
            EXPECT_EQ(memory[size_t(y * 10 + 8)], 0xABCD);
        }
        if (index == 3) {
            EXPECT_EQ(VidNextFrame(), 0);
            break;
        }
        EXPECT_EQ(VidNextFrame(), 1);
        const int64_t due_ms = int64_t{index + 1} * 1000 / 15;
        const int64_t now_ms = int64_t{index} * 1000 / 15;
        // At index 1 the next frame is due at 133 and the time is 66, so this moves 66 ms to 132,
        // one short. The last millisecond lands on the due time that the next pass checks.
        clock.advance_ms(static_cast<double>(due_ms - now_ms - 1));
        EXPECT_EQ(VidReady(), 0);
        clock.advance_ms(1);
    }
}

TEST_F(VidUtilTest, FrameLoopWritesOneFramePerPaintUntilTheEnd) {
    const auto frames = test::generated_frames(4, 2, 4);
    const auto path = dir.write("clip.vtp", make_uncompressed_avi(4, 2, 50, 1, frames)).string();
    int32_t w = 0, h = 0;
    VidInit(path.c_str(), 0, &w, &h);
    std::vector<uint16_t> memory(8);
    std::vector<uint16_t> expected(8);
    // The counter runs on across tests, so only its difference counts; the second VidDone below
    // must add nothing.
    const int32_t done_before = vid_done_count;
    for (int32_t paint = 0; paint < 4; ++paint) {
        bool ended = false;
        ASSERT_TRUE(vid_frame_loop(memory.data(), 8, 4, 2, true, ended)) << paint;
        pack_rgb24_row(frames[size_t(paint)].data(), expected.data(), 8, true);
        EXPECT_EQ(memory, expected) << paint;
        EXPECT_EQ(ended, paint == 3) << paint;
    }
    VidDone();
    VidDone();
    EXPECT_EQ(vid_done_count, done_before + 1);
}

TEST(VidUtilDeathTest, NoDecoderEndsTheRunWithTheFatalText) {
    // The statement runs in a child process, so the emptied factory and the cleared flag do not
    // reach the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::make_video_decoder = [] { return std::unique_ptr<platform::VideoDecoder>(); };
            vid_library_bound = false;
            bind_vid_library();
        },
        ::testing::ExitedWithCode(2), "Cannot load VidUtil\\.dll or 4xm_sdk\\.dll");
}

TEST(VidUtilBinding, BindsOncePerRun) {
    const auto saved = platform::make_video_decoder;
    int made = 0;
    platform::make_video_decoder = [&made] {
        ++made;
        return make_ffmpeg_video_decoder();
    };
    vid_library_bound = false;
    bind_vid_library();
    bind_vid_library();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(vid_library_bound);
    // The factory refers to the local variable made, so it must not stay installed after this
    // test.
    platform::make_video_decoder = saved;
}

}  // namespace
}  // namespace vnta
