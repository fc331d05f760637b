// The FFmpeg video decoder over our own uncompressed AVI files, and the packing of its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "support/temp_dir.hpp"
#include "video/avi_control.hpp"
#include "video/video_files_fixture.hpp"

namespace vnta {
namespace {

// The two 16-bit forms spelled out, independent of the packer under test.
uint16_t pack565(const uint8_t* p) { return static_cast<uint16_t>((p[0] & 0xF8) << 8 | (p[1] & 0xFC) << 3 | p[2] >> 3); }
uint16_t pack555(const uint8_t* p) { return static_cast<uint16_t>((p[0] & 0xF8) << 7 | (p[1] & 0xF8) << 2 | p[2] >> 3); }

class VideoDecoderTest : public ::testing::Test {
protected:
    // The 4-frame 15 fps fixture, 12 x 6 (rows of 36 bytes, padded in the file) and 10 x 3 (rows
    // of 30 bytes padded to 32), so both the aligned and the padded row forms are read.
    test::TempDir dir;
    std::unique_ptr<platform::VideoDecoder> decoder = make_ffmpeg_video_decoder();
};

TEST_F(VideoDecoderTest, FourFrameFixtureDecodesPixelExactInBothFormats) {
    for (const auto& [w, h] : {std::pair{12, 6}, std::pair{10, 3}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const auto frames = test::generated_frames(w, h, 4);
        const auto path = dir.write("clip.avi", make_uncompressed_avi(w, h, 15, 1, frames));
        ASSERT_TRUE(decoder->open(path));
        EXPECT_EQ(decoder->width(), w);
        EXPECT_EQ(decoder->height(), h);
        EXPECT_EQ(decoder->frame_count(), 4);
        EXPECT_EQ(static_cast<double>(decoder->rate_num()) / decoder->rate_den(), 15.0);
        std::vector<uint8_t> rgb;
        std::vector<uint16_t> packed(static_cast<size_t>(w * h));
        for (int32_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(decoder->read_frame(i, rgb)) << i;
            ASSERT_EQ(rgb, frames[static_cast<size_t>(i)]) << "frame " << i;
            for (const bool is_565 : {true, false}) {
                pack_rgb24_row(rgb.data(), packed.data(), packed.size(), is_565);
                for (size_t p = 0; p < packed.size(); ++p)
                    ASSERT_EQ(packed[p], is_565 ? pack565(&rgb[p * 3]) : pack555(&rgb[p * 3]))
                        << "frame " << i << " pixel " << p << (is_565 ? " 5-6-5" : " 5-5-5");
            }
        }
        EXPECT_FALSE(decoder->read_frame(4, rgb));
        decoder->close();
        EXPECT_EQ(decoder->width(), 0);
    }
}

TEST_F(VideoDecoderTest, PackingTruncatesEveryChannel) {
    struct Case {
        uint8_t r, g, b;
        uint16_t p565, p555;
    };
    const Case cases[] = {
        {0, 0, 0, 0x0000, 0x0000},       {255, 255, 255, 0xFFFF, 0x7FFF}, {7, 3, 7, 0x0000, 0x0000},
        {8, 4, 8, 0x0821, 0x0401},       {255, 0, 0, 0xF800, 0x7C00},     {0, 255, 0, 0x07E0, 0x03E0},
        {0, 0, 255, 0x001F, 0x001F},     {0x87, 0x46, 0x13, 0x8222, 0x4102},
    };
    for (const Case& c : cases) {
        const uint8_t rgb[3] = {c.r, c.g, c.b};
        uint16_t out = 0;
        pack_rgb24_row(rgb, &out, 1, true);
        EXPECT_EQ(out, c.p565) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        pack_rgb24_row(rgb, &out, 1, false);
        EXPECT_EQ(out, c.p555) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(VideoDecoderTest, BackwardIndexRestartsAndSkipsForward) {
    const auto frames = test::generated_frames(8, 4, 6);
    ASSERT_TRUE(decoder->open(dir.write("six.avi", make_uncompressed_avi(8, 4, 25, 2, frames))));
    EXPECT_EQ(static_cast<double>(decoder->rate_num()) / decoder->rate_den(), 12.5);
    std::vector<uint8_t> rgb;
    for (const int32_t index : {4, 1, 1, 5, 0, 3}) {
        ASSERT_TRUE(decoder->read_frame(index, rgb)) << index;
        EXPECT_EQ(rgb, frames[static_cast<size_t>(index)]) << index;
    }
    std::vector<uint8_t> kept = rgb;
    EXPECT_FALSE(decoder->read_frame(-1, rgb));
    EXPECT_FALSE(decoder->read_frame(6, rgb));
    EXPECT_EQ(rgb, kept);  // a failed read leaves the buffer alone
}

TEST_F(VideoDecoderTest, ContentDecidesNotTheName) {
    // The intro files are AVIs under pak-like names.
    ASSERT_TRUE(decoder->open(dir.write("data4.vtp", test::small_avi(4, 2, 2, 15))));
    EXPECT_EQ(decoder->frame_count(), 2);
    // Other content is refused, whatever the name.
    const std::string avi = test::small_avi(4, 2, 2, 15);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty.avi", ""},
        {"text.avi", "just some text, no video in it"},
        {"riff_only.avi", avi.substr(0, 12)},
        {"wav.avi", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(40, '\0')},
    };
    for (const Case& c : cases) EXPECT_FALSE(decoder->open(dir.write(c.name, c.bytes))) << c.name;
    EXPECT_FALSE(decoder->open(dir.path() / "missing.avi"));
    // A name is a file's, never a protocol's: these would join or fetch other data.
    const std::string clip = dir.write("clip.avi", avi).string();
    for (const std::string& name : std::vector<std::string>{"concat:" + clip + "|" + clip,
                                                             "subfile,,start,0,end,0,,:" + clip, "pipe:0"})
        EXPECT_FALSE(decoder->open(name)) << name;
    ASSERT_TRUE(decoder->open(clip));
    EXPECT_FALSE(decoder->open(dir.path() / "missing.avi"));
    EXPECT_EQ(decoder->width(), 0);
    std::vector<uint8_t> rgb;
    EXPECT_FALSE(decoder->read_frame(0, rgb));
}

TEST_F(VideoDecoderTest, TruncatedFileEndsWhereItsFramesEnd) {
    const std::string avi = test::small_avi(8, 4, 5, 15);
    // Cut inside the third frame's data: the index is gone, two frames are whole.
    const size_t header = avi.find("movi") + 4;
    const size_t frame_chunk = 8 + 8 * 4 * 3;
    const std::string cut = avi.substr(0, header + 2 * frame_chunk + 20);
    if (!decoder->open(dir.write("cut.avi", cut))) GTEST_SKIP() << "the container refuses the cut file";
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(decoder->read_frame(0, rgb));
    EXPECT_TRUE(decoder->read_frame(1, rgb));
    EXPECT_FALSE(decoder->read_frame(4, rgb));
}

// The fuzz target's seeds: each is refused cleanly or opens with a sane size and rate and gives
// frames of exactly that size, forward, after a restart and never past its end; the seeds made to
// reach the decoder's other paths open and decode.
TEST_F(VideoDecoderTest, FuzzSeedsOpenOrFailCleanly) {
    const std::filesystem::path corpus = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                                         "fuzz" / "corpus" / "video_decoder";
    struct Expect {
        int32_t frames_read;
        int32_t frame_count;
    };
    const std::map<std::string, Expect> playable = {
        {"four_frames.avi", {4, 4}},       {"no_index_unknown_length.avi", {3, -1}}, {"rgb555_frames.avi", {3, 3}},
        {"palette8_frames.avi", {3, 3}},   {"with_audio_stream.avi", {3, 3}},
    };
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    ASSERT_GE(seeds.size(), playable.size());
    for (const auto& seed : seeds) {
        const std::string name = seed.filename().string();
        SCOPED_TRACE(name);
        const auto found = playable.find(name);
        if (!decoder->open(seed)) {
            EXPECT_EQ(decoder->width(), 0);
            EXPECT_EQ(found, playable.end()) << "a playable seed was refused";
            continue;
        }
        const int32_t w = decoder->width(), h = decoder->height();
        ASSERT_GE(w, 1);
        ASSERT_GE(h, 1);
        ASSERT_LE(w, platform::video_max_side);
        ASSERT_LE(h, platform::video_max_side);
        ASSERT_GT(decoder->rate_num(), 0);
        ASSERT_GT(decoder->rate_den(), 0);
        std::vector<uint8_t> rgb;
        int32_t read = 0;
        while (read < 8 && decoder->read_frame(read, rgb)) {
            ASSERT_EQ(rgb.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
            ++read;
        }
        if (read > 1) EXPECT_TRUE(decoder->read_frame(0, rgb));
        if (decoder->frame_count() >= 0) EXPECT_FALSE(decoder->read_frame(decoder->frame_count(), rgb));
        if (found != playable.end()) {
            EXPECT_EQ(read, found->second.frames_read);
            EXPECT_EQ(decoder->frame_count(), found->second.frame_count);
        }
        decoder->close();
    }
}

}  // namespace
}  // namespace vnta
