// The ZibX player, the ASCII-art player, subtitles and the video front end, over small files the
// tests write into a temporary program folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/settings_tree.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "video/ascii_video.hpp"
#include "video/captions.hpp"
#include "video/uni_video.hpp"
#include "video/zibx_video.hpp"
#include "support/font_file.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "support/tga_fixtures.hpp"
#include "support/video_files.hpp"

namespace vnta {
namespace {

using test::bytes;
using test::u16s;
using test::ZbxFrame;

// Reads a palette index from the decoded picture, not a colour from the target. Rows are stepped
// by pitch, which can exceed the width. The picture must exist, so a frame has to be drawn first;
// a video without frames leaves it null.
uint8_t pic(const TZibVideo& v, int32_t x, int32_t y) { return v.picture->pixels[y * v.picture->pitch + x]; }

std::string filled(size_t n, int value) { return std::string(n, static_cast<char>(value)); }

// ---- ZibX ----

TEST(ZibX, EmptyMissingAndDamagedFiles) {
    test::TempDir dir(true);
    dir.write("Videos/empty.zbx", test::zbx_file({}));
    TZibVideo v;
    v.Open("Videos\\empty.zbx");
    // A file with no frames still counts as loaded, so callers need FrameCount as well as loaded
    // to know whether there is something to draw.
    EXPECT_TRUE(v.loaded);
    EXPECT_EQ(v.FrameCount(), 0);
    auto target = create_layer(4, 4, "t");
    // The 7 is a marker: drawing from a video without frames has to leave the target as it was,
    // neither cleared nor painted.
    clear_layer(target.get(), 7);
    v.DrawFrame(0, target.get());
    EXPECT_EQ(layer_get_pixel(target.get(), 0, 0), 7);
    EXPECT_FALSE(v.picture);

    // The same player is used again, so a failed Open has to take back the loaded state left by
    // the empty file.
    v.Open("Videos\\none.zbx");
    EXPECT_FALSE(v.loaded);
    EXPECT_EQ(v.FrameCount(), 0);

    const ZbxFrame ok{4, 2, zibx_whole, 0, filled(8, 1)};
    struct Case {
        const char* what;
        std::string file;
        int32_t frames;
        bool loaded;
    };
    std::string cut = test::zbx_file({ok, ok}, false);
    cut.resize(cut.size() - 3);  // the second block runs past the end
    std::string lying = test::zbx_file({ok, ok});
    lying[4 + 1024 + 32 + 4 + 16] = 100;  // the second frame claims more data than its block holds
    std::string huge_count = test::zbx_file({ok});
    // Raises the frame count stored at the start of the file far above the single block that
    // follows, so the count alone cannot be used to walk the blocks.
    huge_count[3] = '\x7F';
    // Damage in a frame ends the list before that frame and keeps the earlier ones, and the file
    // still counts as loaded. Just the short header makes loading fail. A side of 2048 is accepted
    // even with no data, while a width of 0 or a height of 2049 drops the frame.
    const std::vector<Case> cases = {
        {"header cut short", std::string(1000, '\0'), 0, false},
        {"block past the end", cut, 1, true},
        {"data longer than its record", lying, 1, true},
        {"count above the blocks", huge_count, 1, true},
        {"width 0", test::zbx_file({ZbxFrame{0, 2, 0, 0, ""}}), 0, true},
        {"height above 2048", test::zbx_file({ZbxFrame{4, 2049, 0, 0, ""}}), 0, true},
        {"largest size", test::zbx_file({ZbxFrame{2048, 2048, 0, 0, ""}}), 1, true},
    };
    for (const Case& c : cases) {
        // One player opens all the cases in turn, so frames or flags surviving from the case
        // before would show up as a wrong count here.
        v.OpenData(c.file);
        EXPECT_EQ(v.FrameCount(), c.frames) << c.what;
        EXPECT_EQ(v.loaded, c.loaded) << c.what;
    }
}

// Frames hold changes to the picture before them, so an earlier frame can be reached just by
// applying the list again from frame 0. The test pins down that the replay writes over the old
// picture instead of starting from a blank one.
TEST(ZibX, GoingBackReplaysFromTheFirstFrameWithoutClearing) {
    // Frame 0 writes only the first four pixels; frames 1..5 set pixel 10 + i to 100 + i.
    std::vector<ZbxFrame> frames{{16, 2, zibx_whole, 0, bytes({1, 1, 1, 1})}};
    // The data given here is a placeholder that the next loop replaces. A pixel item is four
    // bytes: the palette index, then a three-byte offset into the picture with the low byte first.
    for (int i = 1; i <= 5; ++i) frames.push_back({16, 2, zibx_pixels, 1, u16s({0, 0})});
    for (int i = 1; i <= 5; ++i) {
        std::string& d = frames[size_t(i)].data;
        d = std::string(1, static_cast<char>(100 + i)) + bytes({10 + i, 0, 0});
    }
    TZibVideo v;
    v.OpenData(test::zbx_file(frames));
    ASSERT_EQ(v.FrameCount(), 6);
    auto target = create_layer(16, 2, "t");
    v.DrawFrame(5, target.get());
    EXPECT_EQ(v.last_applied, 5);
    // Frame 5 writes 100 + 5 at offset 10 + 5, which is column 15 of the first row.
    EXPECT_EQ(pic(v, 15, 0), 105);
    // Spoiling pixels in the decoded picture shows which frames run again: offset 0 is repaired by
    // frame 0 alone, and offset 11 by frame 1 alone.
    v.picture->pixels[0] = 77;
    v.picture->pixels[11] = 0;
    v.DrawFrame(3, target.get());
    EXPECT_EQ(v.last_applied, 3);
    EXPECT_EQ(pic(v, 0, 0), 1);     // frame 0 applied again
    EXPECT_EQ(pic(v, 11, 0), 101);  // frame 1 applied again
    EXPECT_EQ(pic(v, 15, 0), 105);  // not cleared: frame 5's pixel stays
    // Drawing the same frame applies nothing.
    v.picture->pixels[0] = 77;
    // The spoiled 77 survives because frame 3 is already the last one applied; the picture is
    // copied to the target without decoding.
    v.DrawFrame(3, target.get());
    EXPECT_EQ(pic(v, 0, 0), 77);
    // Outside the frames nothing happens.
    v.DrawFrame(6, target.get());
    // An index past the end or below zero is ignored, not clamped, and last_applied must stay at 3
    // so that a later draw still continues from the right frame.
    v.DrawFrame(-1, target.get());
    EXPECT_EQ(v.last_applied, 3);
}

// A 4x4 item starts with its block column and block row, then sixteen indexes row by row. Here {2,
// 110} means x = 2 * 4 = 8 and y = 110 * 4 = 440, so the block covers columns 8 to 11 and rows 440
// to 443.
TEST(ZibX, BlockRowsAreCountedAtTheFullPitch) {
    std::string item = bytes({2, 110});
    for (int i = 0; i < 16; ++i) item += static_cast<char>(200 + i);
    TZibVideo v;
    v.OpenData(test::zbx_file({{640, 480, zibx_blocks4, 1, item}}));
    auto target = create_layer(640, 480, "t");
    v.DrawFrame(0, target.get());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(pic(v, 8 + c, 440 + r), 200 + r * 4 + c);
    // The four neighbours just above, below, left and right of the block stay 0, which catches a
    // wrong row step or a block that is one pixel too large.
    EXPECT_EQ(pic(v, 8, 439), 0);
    EXPECT_EQ(pic(v, 8, 444), 0);
    EXPECT_EQ(pic(v, 7, 440), 0);
    EXPECT_EQ(pic(v, 12, 440), 0);
    // The target holds 16-bit colours, so the index is looked up in the video's table: (9, 441) is
    // row 1, column 1 of the block, and 200 + 1 * 4 + 1 = 205.
    EXPECT_EQ(layer_get_pixel(target.get(), 9, 441), v.colours[205]);
}

// Each case applies one frame to a 10 x 4 picture (pitch 12) and lists the pixels it must set; all
// others stay 0.
TEST(ZibX, Encodings) {
    struct Px {
        int x, y, value;
    };
    struct Case {
        const char* what;
        ZbxFrame frame;
        std::vector<Px> set;
    };
    std::vector<Case> cases;
    // Every case shares the 10 x 4 size, so an entry names just the encoding, the item count, the
    // raw data and the pixels expected.
    auto add = [&cases](const char* what, uint16_t encoding, int32_t items, std::string data, std::vector<Px> set) {
        cases.push_back(Case{what, ZbxFrame{10, 4, encoding, items, std::move(data)}, std::move(set)});
    };
    // Six bytes make one group of four, since 6 div 4 is 1; the two left over are dropped.
    add("whole: L div 4 x 4 bytes", 0, 0, bytes({1, 2, 3, 4, 5, 6}), {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}});
    add("whole: under 4 bytes", 0, 0, bytes({1, 2, 3}), {});
    // The expected list is left empty because this case fills all 48 bytes, padding included; the
    // loop below checks it on its own. The other 52 bytes of data must not be written.
    add("whole: longer than the picture", 0, 0, filled(100, 9), {});
    add("pixels: offset 13 = (1, 1)", 2, 1, bytes({55, 13, 0, 0}), {{1, 1, 55}});
    // Offset 48 is the first one past the 12 * 4 bytes of the picture, and {0, 0, 1} is offset
    // 65536. Both items are skipped.
    add("pixels: offsets outside skipped", 2, 2, bytes({55, 48, 0, 0, 56, 0, 0, 1}), {});
    add("pixels: count 0", 2, 0, bytes({55, 13, 0, 0}), {});
    // The count promises five items, but the data has one whole item of four bytes and a stray
    // byte, so the data length sets the real limit.
    add("pixels: only whole items", 2, 5, bytes({55, 13, 0, 0, 66}), {{1, 1, 55}});
    add("2x2 at offset 1", 3, 1, bytes({1, 0, 0, 10, 11, 12, 13}), {{1, 0, 10}, {2, 0, 11}, {1, 1, 12}, {2, 1, 13}});
    // Offset 46 is 3 * 12 + 10, the first padding column of the last row. The upper pair lands at
    // 46 and 47; the lower pair would start at 58, past the picture's memory, and is dropped.
    add("2x2 at the memory's end: the padding columns", 3, 1, bytes({46, 0, 0, 10, 11, 12, 13}), {{10, 3, 10}, {11, 3, 11}});
    add("2x2: count -1", 3, -1, bytes({1, 0, 0, 10, 11, 12, 13}), {});
    // Block column 2 covers x = 8 to 11, but the picture is 10 wide, so columns 10 and 11 are cut.
    // This encoding is clipped to the visible width, while the 2x2 one above may write into the
    // padding.
    add("4x4 at the right edge clipped", 4, 1, bytes({2, 0}) + filled(16, 7), {{8, 0, 7}, {9, 0, 7}, {8, 1, 7}, {9, 1, 7}, {8, 2, 7}, {9, 2, 7}, {8, 3, 7}, {9, 3, 7}});
    add("4x4 below the picture", 4, 1, bytes({0, 1}) + filled(16, 7), {});
    // The corners are x0, y0, x1, y1 with the far ones left out: columns 8 to 10 and rows 1 and 2.
    // Each source row is three bytes long even where column 10 is clipped, so 3 and 6 are passed
    // over and the second row starts at 4.
    add("rectangle", 8, 1, u16s({8, 1, 11, 3}) + bytes({1, 2, 3, 4, 5, 6}), {{8, 1, 1}, {9, 1, 2}, {8, 2, 4}, {9, 2, 5}});
    // The far row 1 lies above the near row 3, yet one row is still copied; a loop that tests its
    // end before the first row would draw nothing.
    add("rectangle y1 <= y0 copies row y0", 8, 1, u16s({2, 3, 4, 1}) + bytes({8, 9}), {{2, 3, 8}, {3, 3, 9}});
    add("rectangle with count 0", 8, 0, u16s({2, 3, 4, 1}) + bytes({8, 9}), {});
    // The rectangle needs 2 * 4 = 8 bytes and gets three. The first row is complete; the single
    // byte left for the second row is not drawn.
    add("rectangle cut short", 8, 1, u16s({0, 0, 2, 4}) + bytes({1, 2, 3}), {{0, 0, 1}, {1, 0, 2}});
    // A run is row, column, length, then that many indexes. The second run starts at column 9 with
    // three bytes, so just the 3 is visible; its other bytes are still part of the run.
    add("runs", 9, 2, u16s({3, 7, 2}) + bytes({1, 2}) + u16s({0, 9, 3}) + bytes({3, 4, 5}), {{7, 3, 1}, {8, 3, 2}, {9, 0, 3}});
    add("runs: row outside", 9, 1, u16s({4, 0, 1}) + bytes({1}), {});
    // Nine runs are promised. The second asks for five bytes and one is left, so that run is
    // dropped whole instead of being drawn in part.
    add("runs: count above the data", 9, 9, u16s({1, 1, 1}) + bytes({6}) + u16s({1, 2, 5}) + bytes({1}), {{1, 1, 6}});
    // From here on the encodings have no decoder: the frame must change nothing, although it
    // carries an item count and enough data to do damage.
    add("encoding 1", 1, 1, filled(40, 3), {});
    add("encoding 5", 5, 1, filled(40, 3), {});
    add("encoding 6", 6, 1, filled(40, 3), {});
    add("encoding 7", 7, 1, filled(40, 3), {});
    add("encoding 300", 300, 1, filled(40, 3), {});
    for (const Case& c : cases) {
        auto picture = create_layer256(10, 4, "p");
        // The expected positions below are worked out as y * 12 + x, so a different row padding
        // would make every later comparison meaningless; the test stops here instead.
        ASSERT_EQ(picture->pitch, 12);
        // The frame is filled in by hand and passed straight to the decoder, so odd counts and
        // encodings reach it without going through the file reader.
        TFrame f;
        f.width = c.frame.width;
        f.height = c.frame.height;
        f.encoding = c.frame.encoding;
        f.item_count = c.frame.items;
        f.data = c.frame.data;
        f.data_length = static_cast<uint32_t>(f.data.size());
        apply_zibx_frame(f, *picture);
        if (std::string(c.what) == "whole: longer than the picture") {
            for (int i = 0; i < 48; ++i) EXPECT_EQ(picture->pixels[i], 9) << c.what;
            continue;
        }
        std::vector<int> expected(48, 0);
        for (const Px& p : c.set) expected[size_t(p.y * 12 + p.x)] = p.value;
        // All 48 bytes are compared, padding columns included, so a stray write outside the
        // visible picture is caught too.
        for (int i = 0; i < 48; ++i) EXPECT_EQ(picture->pixels[i], expected[size_t(i)]) << c.what << " at " << i;
    }
}

TEST(ZibX, DrawsOnlyWhereTheTargetOverlapsAndRemakesThePicture) {
    TZibVideo v;
    // The 24 bytes are enough for three rows of 6 pixels padded to 8, so the whole visible picture
    // gets index 5.
    v.OpenData(test::zbx_file({{6, 3, zibx_whole, 0, filled(24, 5)}}));
    auto small = create_layer(4, 2, "s");
    clear_layer(small.get(), 1);
    v.DrawFrame(0, small.get());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(layer_get_pixel(small.get(), x, y), v.colours[5]);
    auto big = create_layer(8, 5, "b");
    clear_layer(big.get(), 1);
    // Frame 0 has already been applied, but a draw into another target still has to copy the whole
    // picture.
    v.DrawFrame(0, big.get());
    // The pixel (5, 2) is the picture's last corner; its neighbours to the right and below keep
    // the 1 they were cleared with, so the rest of a larger target is left alone.
    EXPECT_EQ(layer_get_pixel(big.get(), 5, 2), v.colours[5]);
    EXPECT_EQ(layer_get_pixel(big.get(), 6, 2), 1);
    EXPECT_EQ(layer_get_pixel(big.get(), 0, 3), 1);
    // A new file of another size makes a new picture and applies from the start.
    v.OpenData(test::zbx_file({{2, 2, zibx_whole, 0, filled(8, 6)}}));
    v.DrawFrame(0, big.get());
    // Both files have a frame 0, so remembering just the frame number would wrongly keep the old 6
    // x 3 picture; opening a file has to forget what was applied.
    EXPECT_EQ(v.picture->width, 2);
    EXPECT_EQ(layer_get_pixel(big.get(), 1, 1), v.colours[6]);
}

// The palette goes through the display's pixel format when the file is opened.
TEST(ZibX, GoldenFramesInBothPixelFormats) {
    // A gradient picture, then a block, a rectangle and runs over it.
    std::string whole;
    // The gradient wraps at 256 and touches a wide spread of palette entries. Row data needs no
    // padding here because a width of 32 is already a multiple of four.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) whole += static_cast<char>((x * 8 + y * 3) & 255);
    // Block column 3 and block row 2 put the block's corner at (12, 8); its sixteen values run
    // from 240 to 255.
    std::string block = bytes({3, 2});
    for (int i = 0; i < 16; ++i) block += static_cast<char>(240 + i);
    const std::vector<ZbxFrame> frames = {
        {32, 24, zibx_whole, 0, whole},
        {32, 24, zibx_blocks4, 1, block},
        {32, 24, zibx_rectangle, 1, u16s({2, 2, 10, 6}) + filled(32, 17)},
        {32, 24, zibx_runs, 1, u16s({20, 0, 32}) + filled(32, 250)},
    };
    for (bool is565 : {true, false}) {
        display_565 = is565;
        // A new player is opened for each format because the converted colours belong to the
        // video; changing the switch under an open one would leave the old table in place.
        TZibVideo v;
        v.OpenData(test::zbx_file(frames));
        auto target = create_layer(32, 24, "t");
        for (int f = 0; f < 4; ++f) {
            v.DrawFrame(f, target.get());
            // The frames build on each other, so the image for frame 3 shows the gradient, the
            // block, the rectangle and the run together.
            EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, std::string("zibx_frame") + char('0' + f) +
                                                                        (is565 ? "_565" : "_555"),
                                                   test::golden_image_of(*target, false)));
        }
    }
    // The switch is global and outlives the test. The checks above are EXPECTs, which do not
    // return early, so this line is reached even when an image differs.
    display_565 = true;
}

// ---- ASCII-art videos ----

// The colour of palette index i: distinct for every index in both pixel formats.
uint8_t glyph_red(int i) { return uint8_t((i & 31) << 3); }
// Red carries the low five bits of the index and green the upper three, each in the high bits of
// its channel, so cutting to five bits loses nothing. Index 65 gives red 1 << 3 = 8 and green 2 <<
// 5 = 64.
uint8_t glyph_green(int i) { return uint8_t((i >> 5) << 5); }

// A font picture whose glyph c is filled with palette index c.
std::string grey_font(int width = 128, int height = 210) {
    std::vector<uint32_t> palette;
    // Palette entries are packed as 0xRRGGBB. The steady blue of 64 keeps each glyph colour apart
    // from the small marker values the tests clear layers with.
    for (int i = 0; i < 256; ++i) palette.push_back(uint32_t(glyph_red(i)) << 16 | uint32_t(glyph_green(i)) << 8 | 64u);
    std::vector<std::string> rows;
    for (int y = height - 1; y >= 0; --y) {  // stored bottom-up
        std::string row;
        // Glyphs are 8 x 15 pixels, sixteen to a row, so 128 x 210 holds 16 * 14 = 224 of them.
        // The pixel (8, 60) lies in column 1 of row 4 and gets index 4 * 16 + 1 = 65. The limits
        // keep the index in range for larger pictures.
        for (int x = 0; x < width; ++x) row += static_cast<char>(std::min(y / 15, 13) * 16 + std::min(x / 8, 15));
        rows.push_back(row);
    }
    return test::bmp_file(width, height, 8, palette, rows);
}

// The 16-bit value that a pixel of glyph c should have in a target. It goes through the same
// packing function as the display format, so it must be worked out while that format is in force.
uint16_t grey(int c) { return rgb_to_color16(glyph_red(c), glyph_green(c), 64); }

// Writes the font into the intro folder before each test. The tests then pass the bare file name
// to LoadFont, which looks for it there.
class AsciiVideo : public ::testing::Test {
protected:
    void SetUp() override { dir.write("intro/font.bmp", grey_font()); }
    // The glyph drawn in cell (c, r) of the layer, read from its top-left pixel; -1 when the cell
    // holds the background 1.
    static int cell(tlayer* layer, int c, int r) {
        const uint16_t p = layer_get_pixel(layer, c * 8, r * 15);
        if (p == 1) return -1;
        // Searching by colour works because no two glyphs share one; the index found is the glyph
        // that was drawn.
        for (int g = 0; g < 224; ++g)
            if (grey(g) == p) return g;
        // A colour that is neither background nor glyph gives -2, which no test expects, so a
        // garbled cell fails instead of passing for an empty one.
        return -2;
    }
    test::TempDir dir{true};
};

TEST_F(AsciiVideo, FontGlyphsAndUnusableFonts) {
    TAsciiPlayer player;
    player.LoadFont("font.bmp");
    ASSERT_TRUE(player.has_glyphs());
    // The layer is exactly two cells wide and one high, so x = 8 is the last position where a
    // glyph fits.
    auto layer = create_layer(16, 15, "t");
    clear_layer(layer.get(), 1);
    player.DrawChar(65, 0, layer.get(), 0);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(layer_get_pixel(layer.get(), x, y), grey(65));
    // 254 and the codes without a glyph leave the target; so does a cell that does not fit.
    for (uint8_t code : {uint8_t(254), uint8_t(224), uint8_t(253), uint8_t(255)}) {
        // Glyphs end at 223. Code 224 is the first without a picture, and 253 and 255 must not
        // read past the glyph table either.
        player.DrawChar(code, 8, layer.get(), 0);
        EXPECT_EQ(layer_get_pixel(layer.get(), 8, 0), 1) << int(code);
    }
    // At x = 9 the glyph would need columns 9 to 16 of a layer whose last column is 15. It is left
    // out whole, not clipped.
    player.DrawChar(3, 9, layer.get(), 0);
    EXPECT_EQ(layer_get_pixel(layer.get(), 9, 0), 1);
    // The last glyph in the last cell that fits: checking its bottom-right pixel covers both upper
    // limits at once.
    player.DrawChar(223, 8, layer.get(), 0);
    EXPECT_EQ(layer_get_pixel(layer.get(), 15, 14), grey(223));

    // One row short of the 14 * 15 = 210 needed. The load has to fail and also drop the glyphs of
    // the good font loaded before.
    dir.write("intro/small.bmp", grey_font(128, 209));
    player.LoadFont("small.bmp");
    EXPECT_FALSE(player.has_glyphs());
    player.LoadFont("none.bmp");
    EXPECT_FALSE(player.has_glyphs());
}

TEST_F(AsciiVideo, RunsCrossRowsAndStopAtTheFrame) {
    TAsciiPlayer player;
    player.LoadFont("font.bmp");
    struct Case {
        const char* what;
        test::FrmFrame frame;
        std::vector<std::vector<int>> cells;  // rows of expected glyphs (-1 background)
    };
    // In frame data 255 starts a run and is followed by a count and a code. With {255, 3, 65} on
    // two columns, the cells (0, 0), (1, 0) and (0, 1) get 65. A count of 0 fills the rest of the
    // frame, and a run whose code is missing draws nothing.
    const std::vector<Case> cases = {
        {"run of 3 over 2 columns", {2, 3, bytes({255, 3, 65})}, {{65, 65}, {65, -1}, {-1, -1}}},
        {"count 0 to the end", {2, 2, bytes({7, 255, 0, 9})}, {{7, 9}, {9, 9}}},
        {"run cut at the frame", {2, 1, bytes({255, 200, 5})}, {{5, 5}, {-1, -1}}},
        {"254 keeps the cell", {2, 1, bytes({254, 3})}, {{-1, 3}}},
        {"run cut short by the data", {2, 1, bytes({4, 255, 2})}, {{4, -1}}},
        {"plain codes past the frame", {1, 1, bytes({4, 5, 6})}, {{4, -1}}},
    };
    for (const Case& c : cases) {
        // The font was loaded once before the loop; loading new frames must leave it usable.
        player.LoadFramesData(test::frm_file({c.frame}));
        ASSERT_EQ(player.FrameCount(), 1) << c.what;
        // Two columns by three rows of cells, more than most of the frames cover, so codes that
        // spill past a frame's own size would land in a visible cell.
        auto layer = create_layer(16, 45, "t");
        clear_layer(layer.get(), 1);
        player.DrawFrame(0, layer.get());
        for (size_t r = 0; r < c.cells.size(); ++r)
            for (size_t col = 0; col < c.cells[r].size(); ++col)
                EXPECT_EQ(cell(layer.get(), int(col), int(r)), c.cells[r][col]) << c.what << " cell " << col << "," << r;
    }
}

TEST_F(AsciiVideo, LargeFramesDrawOnlyTheCellsThatFit) {
    TAsciiPlayer player;
    player.LoadFont("font.bmp");
    // A run with count 0 fills a frame of any size from three bytes. The second frame has 60000 *
    // 60000 = 3,600,000,000 cells, more than a signed 32-bit number can hold.
    player.LoadFramesData(test::frm_file({{41, 33, bytes({255, 0, 66})}, {60000, 60000, bytes({255, 0, 67})}}));
    ASSERT_EQ(player.FrameCount(), 2);
    // 327 pixels hold 40 whole columns, 320 pixels, with 7 left over; 480 pixels hold exactly 32
    // rows. Both the 41st column and the 33rd row of the first frame fall away.
    auto layer = create_layer(327, 480, "t");
    clear_layer(layer.get(), 1);
    player.DrawFrame(0, layer.get());
    EXPECT_EQ(cell(layer.get(), 0, 0), 66);
    EXPECT_EQ(cell(layer.get(), 39, 31), 66);
    EXPECT_EQ(layer_get_pixel(layer.get(), 319, 479), grey(66));
    EXPECT_EQ(layer_get_pixel(layer.get(), 320, 0), 1);  // the 41st column does not fit
    EXPECT_EQ(layer_get_pixel(layer.get(), 326, 479), 1);
    // A frame of 3.6e9 cells visits only the visible ones; indexes are clamped.
    player.DrawFrame(99, layer.get());
    EXPECT_EQ(cell(layer.get(), 39, 31), 67);
    player.DrawFrame(-5, layer.get());
    // The 66 replaces the 67 drawn just before, which shows that -5 really drew the first frame
    // and was not simply ignored.
    EXPECT_EQ(cell(layer.get(), 39, 31), 66);
}

TEST_F(AsciiVideo, FrameFilesAreCheckedAgainstTheirSize) {
    TAsciiPlayer player;
    std::string two = test::frm_file({{2, 1, bytes({1, 2})}, {2, 1, bytes({3, 4})}});
    player.LoadFramesData(two.substr(0, two.size() - 6));  // the second frame's closing word is cut
    // The complete first frame is kept when the one after it is damaged, the same rule as for ZibX
    // files.
    EXPECT_EQ(player.FrameCount(), 1);
    std::string lying = test::frm_file({{2, 1, bytes({1, 2})}});
    lying[13] = '\x50';  // data length far beyond the file
    player.LoadFramesData(lying);
    EXPECT_EQ(player.FrameCount(), 0);
    player.LoadFramesData("\x01\x00");
    EXPECT_EQ(player.FrameCount(), 0);

    TAsciiVideo video;
    video.Open("intro\\none.frm");
    EXPECT_FALSE(video.loaded);
    auto layer = create_layer(8, 15, "t");
    clear_layer(layer.get(), 1);
    // With nothing loaded this player clears the target to 0, unlike a ZibX file without frames,
    // which leaves the target alone.
    video.DrawFrame(0, layer.get());
    EXPECT_EQ(layer_get_pixel(layer.get(), 7, 14), 0);
}

// ---- Subtitles ----

std::unique_ptr<TDXFont> caption_font() {
    using test::drawn_glyph;
    // Just the blank and the small letters exist, and every letter has the same drawing, so the
    // subtitle images depend on spacing and wrapping and not on an installed font.
    std::vector<test::FontGlyph> glyphs;
    glyphs.push_back(drawn_glyph(' ', {"....", "....", "....", "....", "...."}));
    for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(drawn_glyph(uint16_t(c), {"###", "#.#", "###", "#..", "###"}));
    return TDXFont::from_bytes(test::font_file_bytes("Msg", 5, 5, glyphs), "caption fixture");
}

class Captions : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = caption_font();
        // The global is a plain pointer into this fixture; font_ owns the font.
        message_font = font_.get();
    }
    void TearDown() override {
        // The pointer has to be cleared here, because font_ is destroyed with the fixture right
        // after and the global would be left pointing at freed memory.
        message_font = nullptr;
        message_colour = 0;
    }
    std::unique_ptr<TDXFont> font_;
    test::TempDir dir{true};
};

TEST_F(Captions, LinesAndFrameRanges) {
    struct Case {
        const char* line;
        int32_t first, end;
        const char16_t* text;
    };
    // A line is first,end:text, split at its first colon, so later colons stay in the text. When
    // either number is missing, malformed or too large for 32 bits, both become 0 and the text is
    // kept. A line with no colon is replaced by ERROR, and negative frames are accepted.
    const std::vector<Case> cases = {
        {"120,200:some text", 120, 200, u"some text"},
        {"0,25:a:b", 0, 25, u"a:b"},
        {"no colon here", 0, 0, u"ERROR"},
        {"x,5:not a number", 0, 0, u"not a number"},
        {"5:no comma", 0, 0, u"no comma"},
        {"1,99999999999:too large", 0, 0, u"too large"},
        {"-3,4:negative", -3, 4, u"negative"},
    };
    for (const Case& c : cases) {
        std::u16string line;
        for (const char* p = c.line; *p; ++p) line += char16_t(*p);
        const tcaption e = TCapVideo::ParseLine(line);
        EXPECT_EQ(e.first, c.first) << c.line;
        EXPECT_EQ(e.end, c.end) << c.line;
        EXPECT_EQ(e.text, c.text) << c.line;
    }
    std::vector<std::string> many;
    // Ten lines more than the 500 entries a subtitle list may hold; the surplus is dropped and the
    // load still succeeds.
    for (int i = 0; i < 510; ++i) many.push_back(std::to_string(i) + "," + std::to_string(i + 1) + ":x");
    TCapVideo cap;
    cap.LoadData(test::wri_lines(many));
    EXPECT_TRUE(cap.loaded);
    EXPECT_EQ(cap.entries.size(), 500u);
    // A failed load must also empty the list, or the subtitles of the previous video would go on
    // showing.
    cap.Load("Videos\\none.wri");
    EXPECT_FALSE(cap.loaded);
    EXPECT_TRUE(cap.entries.empty());
}

TEST_F(Captions, ShownFromTheFirstFrameUpToTheEndFrame) {
    dir.write("Videos/a.wri", test::wri_lines({"0,25:hello", "30,40:bye"}));
    TCapVideo cap;
    cap.Load("Videos\\a.wri");
    ASSERT_EQ(cap.entries.size(), 2u);
    auto target = create_layer(640, 480, "t");
    // Looks for a non-black pixel in the strip at the bottom of the picture, rows 413 to 474,
    // leaving out 70 columns on each side. The target has to be cleared to 0 first.
    auto has_subtitle = [&] {
        for (int y = 480 - 67; y < 480 - 5; ++y)
            for (int x = 70; x < 570; ++x)
                if (layer_get_pixel(target.get(), x, y) != 0) return true;
        return false;
    };
    for (int frame : {0, 24, 25, 29, 30, 40}) {
        clear_layer(target.get(), 0);
        cap.Draw(frame, target.get());
        // The end frame is not included: 0,25 is visible at 24 and gone at 25, and 30,40 is
        // visible at 30 and gone at 40. Frame 29 lies in the gap between them.
        EXPECT_EQ(has_subtitle(), frame < 25 || (frame >= 30 && frame < 40)) << frame;
    }
}

TEST_F(Captions, GoldenStripWithOutline) {
    std::string long_text;
    for (int i = 0; i < 4; ++i)
        long_text += "the words of a long subtitle wrap at the last blank that fits the strip and never take more "
                     "than four lines however long the text grows ";
    TCapVideo cap;
    // The second subtitle starts on the frame where the first ends, so frame 10 must show the
    // short one alone.
    cap.LoadData(test::wri_lines({"0,10:" + long_text, "10,20:short ^0000ffline"}));
    auto target = create_layer(520, 100, "t");
    for (int frame : {0, 10}) {
        kill_old_cliper(target.get());
        // A blue ground differs from both the text and its outline, so the image also shows which
        // parts of the strip stay see-through.
        clear_layer(target.get(), rgb_to_color16(0, 0, 255));
        cap.Draw(frame, target.get());
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "caption_strip_" + std::to_string(frame),
                                               test::golden_image_of(*target, false)));
        // Four lines at most: the last at y = 47, five pixels high, grown by 2.
        if (frame == 0) {
            // Lines are 15 pixels apart starting at y = 2, so the bottom is 45 + 2 + 5 + 2 = 54. A
            // fifth line would push it further down.
            EXPECT_EQ(cap.rect.bottom, 3 * 15 + 2 + 5 + 2);
        }
    }
    // The short line: white text, outlined in grey inside its rectangle grown by 2.
    EXPECT_EQ(cap.rect.top, 0);
    // The text itself ends at 2 + 5 = 7; a larger bottom means there is room left below it for the
    // outline.
    EXPECT_GT(cap.rect.bottom, 2 + 5);
    const uint16_t outline = rgb_to_color16(80, 80, 80);
    bool found = false;
    // The search runs over the subtitle's own layer, not the target, and only inside the rectangle
    // it reports; the outline must lie within that area to be copied.
    for (int y = cap.rect.top; y < cap.rect.bottom && !found; ++y)
        for (int x = cap.rect.left; x < cap.rect.right; ++x)
            if (layer_get_pixel(cap.layer.get(), x, y) == outline) found = true;
    EXPECT_TRUE(found);
}

// ---- The front end ----

class UniVideo : public Captions {
protected:
    // The front end depends on several globals: the message font set by the base class, the
    // settings, the videos folder and the fallback suffix. Each is given a known value here, and
    // TearDown undoes them.
    void SetUp() override {
        Captions::SetUp();
        // A private settings home for the product tree.
        const char* old = std::getenv("VNTA_CONFIG_HOME");
        // Being unset and being empty are different states for an environment variable, so a flag
        // is kept next to the text for TearDown to restore the right one.
        had_home_ = old != nullptr;
        // Copied into a string at once, since the pointer from getenv may no longer be valid after
        // the setenv that follows.
        old_home_ = old ? old : "";
        ::setenv("VNTA_CONFIG_HOME", home_.path().c_str(), 1);
        product_settings.reset();
        saved_suffix_ = videos_folder;
        videos_folder = "Videos\\";
        // Appended to the name of the videos folder, this gives Videos.CZE, the folder written
        // below. The subtitles for movie exist there and nowhere else.
        fallback_language_suffix = ".CZE\\";
        dir.write("intro/font.bmp", grey_font());
        dir.write("Videos/clip.FRM", test::frm_file({{2, 1, bytes({65, 66})}, {2, 1, bytes({67, 68})}}));
        dir.write("Videos/clip.wri", test::wri_lines({"0,1:first"}));
        dir.write("Videos/movie.zbx", test::zbx_file({{4, 4, zibx_whole, 0, filled(16, 3)}}));
        dir.write("Videos.CZE/movie.wri", test::wri_lines({"0,5:fallback"}));
    }
    void TearDown() override {
        videos_folder = saved_suffix_;
        fallback_language_suffix.clear();
        // Dropped while the private home folder still exists; that folder is removed when the
        // fixture is destroyed, after this method.
        product_settings.reset();
        if (had_home_)
            ::setenv("VNTA_CONFIG_HOME", old_home_.c_str(), 1);
        else
            ::unsetenv("VNTA_CONFIG_HOME");
        Captions::TearDown();
    }
    std::string saved_suffix_;
    test::TempDir home_;
    bool had_home_ = false;
    std::string old_home_;
};

TEST_F(UniVideo, KindsAndSubtitleNames) {
    // The last three characters are replaced by wri, so the dot stays. A name shorter than that
    // becomes just wri and must not be cut at a negative position.
    EXPECT_EQ(caption_name_of("Videos\\clip.FRM"), "Videos\\clip.wri");
    EXPECT_EQ(caption_name_of("ab"), "wri");
    // The folder is recognised without regard to case and written back in the form held by
    // videos_folder.
    EXPECT_EQ(resolve_caption_path("videos\\clip.wri"), "Videos\\clip.wri");
    // The main folder is tried first, then the fallback. When neither has the file the main path
    // comes back, and a path outside the videos folder is not changed.
    EXPECT_EQ(resolve_caption_path("Videos\\movie.wri"), "Videos.CZE\\movie.wri");
    EXPECT_EQ(resolve_caption_path("Videos\\none.wri"), "Videos\\none.wri");
    EXPECT_EQ(resolve_caption_path("intro\\x.wri"), "intro\\x.wri");

    TUniVideo frm;
    frm.Open("Videos\\clip.FRM");
    EXPECT_EQ(frm.kind, tvideokind::ascii);
    EXPECT_TRUE(frm.Loaded());
    EXPECT_EQ(frm.FrameCount(), 2);
    EXPECT_TRUE(frm.captions->loaded);
    EXPECT_EQ(frm.captions->entries[0].text, u"first");

    TUniVideo zbx;
    // Both the folder and the extension are in another case than the file on disk; the kind is
    // still found, and the subtitles come from the fallback folder.
    zbx.Open("videos\\movie.ZbX");
    EXPECT_EQ(zbx.kind, tvideokind::zibx);
    EXPECT_EQ(zbx.FrameCount(), 1);
    ASSERT_TRUE(zbx.captions->loaded);
    EXPECT_EQ(zbx.captions->entries[0].text, u"fallback");

    TUniVideo other;
    other.Open("Videos\\movie.avi");
    EXPECT_EQ(other.kind, tvideokind::none);
    EXPECT_FALSE(other.Loaded());
    EXPECT_EQ(other.FrameCount(), 0);
    auto target = create_layer(8, 8, "t");
    clear_layer(target.get(), 5);
    // An unknown kind has no player behind it, yet drawing still clears the target, so an old
    // picture does not stay on screen.
    other.DrawFrame(0, target.get());
    EXPECT_EQ(layer_get_pixel(target.get(), 7, 7), 0);
}

TEST_F(UniVideo, SubtitlesDrawnOnlyWhenTheSettingAsks) {
    auto target = create_layer(520, 100, "t");
    // Counts lit pixels in the bottom 67 rows. The 4 x 4 movie is drawn at the top left and does
    // not reach them, so anything counted is subtitle.
    auto subtitle_pixels = [&] {
        int n = 0;
        for (int y = 100 - 67; y < 100; ++y)
            for (int x = 0; x < 520; ++x) n += layer_get_pixel(target.get(), x, y) != 0;
        return n;
    };
    {
        TUniVideo v;  // no product settings: off
        v.Open("Videos\\movie.zbx");
        // The subtitles are loaded even when they are switched off; the setting decides just
        // whether they are drawn.
        EXPECT_TRUE(v.captions->loaded);
        clear_layer(target.get(), 0);
        v.DrawFrame(0, target.get());
        EXPECT_EQ(subtitle_pixels(), 0);
    }
    open_product_settings();
    ASSERT_TRUE(product_settings);
    product_settings->WriteBool("EO_VidTit", true);
    // The setting already shows in captions_shown before a file is opened, so a new player is made
    // after the value is written.
    TUniVideo v;
    EXPECT_TRUE(v.captions_shown);
    v.Open("Videos\\movie.zbx");
    clear_layer(target.get(), 0);
    v.DrawFrame(0, target.get());
    EXPECT_GT(subtitle_pixels(), 0);
}

}  // namespace
}  // namespace vnta
