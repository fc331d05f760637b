// The demo data's videos (made by vtvideo): the ZibX video pinned frame by frame in both pixel
// formats, the ASCII-art video with its font and subtitles, and the demo sequence script run to
// its end against a driven clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/data_files.hpp"
#include "gfx/colour_packing.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "video/uni_video.hpp"
#include "video/video_sequence.hpp"
#include "video/zibx_video.hpp"

namespace vnta {
namespace {

class DemoVideos : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path data = test::demo_data_folder();
        // Checked before any global is changed, so missing demo data gives a clear message instead
        // of failures further on.
        ASSERT_TRUE(std::filesystem::exists(data / "Data1.vtp")) << "no demo data at " << data;
        previous_ = platform::program_dir();
        // The program folder is switched before the paks are opened, and the old one is kept for
        // TearDown.
        platform::set_program_dir(data);
        open_data_paks();
        saved_folder_ = videos_folder;
        videos_folder = "Videos\\";
    }
    // Lets go of the paks while the program folder still points at the demo data, then resets
    // display_565 and sequence_result, which the tests change.
    void TearDown() override {
        videos_folder = saved_folder_;
        free_data_files();
        platform::set_program_dir(previous_);
        display_565 = true;
        sequence_result = 0;
    }
    std::filesystem::path previous_;
    std::string saved_folder_;
};

TEST_F(DemoVideos, ZibXFramesInBothPixelFormats) {
    for (bool is565 : {true, false}) {
        // Set before Open and create_layer, so video and target are made under the same pixel
        // format.
        display_565 = is565;
        TZibVideo video;
        video.Open("Videos\\demo.zbx");
        ASSERT_TRUE(video.loaded);
        ASSERT_EQ(video.FrameCount(), 40);
        EXPECT_EQ(video.width, 640);
        EXPECT_EQ(video.height, 480);
        auto target = create_layer(640, 480, "t");
        // All 40 frames are drawn in order, as in playback, but only the first, the sixth and the
        // last are compared. The format is part of the picture's name, such as demo_zbx_5_565.
        for (int32_t f = 0; f < video.FrameCount(); ++f) {
            video.DrawFrame(f, target.get());
            if (f == 0 || f == 5 || f == 39) {
                EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR,
                                                       "demo_zbx_" + std::to_string(f) + (is565 ? "_565" : "_555"),
                                                       test::golden_image_of(*target, false)));
            }
        }
    }
}

TEST_F(DemoVideos, AsciiVideoWithFontAndSubtitles) {
    TUniVideo video;
    video.Open("Videos\\terminal.frm");
    ASSERT_EQ(video.kind, tvideokind::ascii);
    EXPECT_EQ(video.FrameCount(), 2);
    EXPECT_TRUE(video.ascii->player.has_glyphs());
    ASSERT_TRUE(video.captions->loaded);
    EXPECT_EQ(video.captions->entries.size(), 2u);
    auto target = create_layer(320, 135, "t");
    // Draws the second and last frame directly, without frame 0 before it.
    video.DrawFrame(1, target.get());
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "demo_terminal_1", test::golden_image_of(*target, false)));
}

TEST_F(DemoVideos, TheDemoSequenceRunsToItsEnd) {
    TZibXSeq seq;
    uint64_t now = 1000;
    // The sequence reads now through the reference, so time moves only when the loop below adds to
    // it.
    seq.clock = [&now] { return now; };
    std::map<int32_t, std::string> playing;
    // Ids start at 1, because the sequence uses 0 for no sound.
    int32_t next = 1;
    seq.sound.play = [&](std::string_view name) {
        playing[next] = std::string(name);
        return next++;
    };
    // A sound counts as playing for as long as its id is in the map, so stopping it is just an
    // erase.
    seq.sound.stop = [&](int32_t id) { playing.erase(id); };
    seq.sound.is_playing = [&](int32_t id) { return playing.count(id) > 0; };
    seq.LoadScript("Videos\\demo.seq");
    ASSERT_EQ(seq.script.size(), 22u);
    auto target = create_layer(640, 480, "t");
    int32_t updates = 0;
    // The limit keeps a sequence that never finishes from hanging the test: 500 updates of 40 ms
    // are 20 seconds of its time.
    for (; updates < 500 && !seq.finished; ++updates) {
        seq.Update();
        seq.Draw(target.get());
        now += 40;
        // Only the speech is dropped from the map; the background sound goes on until the sequence
        // stops it itself.
        if (seq.sound_id) playing.erase(seq.sound_id);  // the speech ends at once
        // Without this key the script would stay at its first wait and use up all the updates.
        if (seq.waiting_for_key) seq.KeyPress(seq_key_enter);
    }
    EXPECT_TRUE(seq.finished);
    EXPECT_EQ(sequence_result, 1);
    EXPECT_EQ(seq.messages, std::vector<std::string>{});
    // An id of 0 again means that no background sound is held.
    EXPECT_EQ(seq.bg_sound_id, 0);  // freeall stopped it
}

}  // namespace
}  // namespace vnta
