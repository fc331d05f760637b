// BMP files written by the editor's exports: each kind reads back through the BMP reader to the
// same pixels; the depth conversions; the file beside a pak.
#include "gfx/bmp_writer.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "base/pak.hpp"
#include "gfx/image_files.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// A bitmap whose bytes count up from 1 (padding included, as the writer copies whole rows).
Bitmap counted(int32_t width, int32_t height, int32_t depth, std::array<uint32_t, 3> masks = {}) {
    Bitmap b(width, height, depth);
    b.masks = masks;
    for (int32_t y = 0; y < height; ++y)
        for (size_t i = 0; i < b.stride(); ++i) b.scan_line(y)[i] = static_cast<uint8_t>(y * 31 + i + 1);
    if (depth == 8) {
        b.palette.resize(256);
        for (size_t i = 0; i < 256; ++i) b.palette[i] = static_cast<uint32_t>(i * 0x010203) & 0xFFFFFFu;
    }
    return b;
}

// The pixel bytes of every row (the padding left out).
std::vector<uint8_t> pixel_bytes(const Bitmap& b) {
    std::vector<uint8_t> out;
    const size_t used = size_t(b.width()) * size_t(b.bits_per_pixel()) / 8;
    for (int32_t y = 0; y < b.height(); ++y) out.insert(out.end(), b.scan_line(y), b.scan_line(y) + used);
    return out;
}

TEST(BmpWriter, EveryKindReadsBackToTheSamePixels) {
    const struct {
        const char* what;
        Bitmap bitmap;
        uint32_t compression;
    } kinds[] = {
        {"8 bits with palette", counted(5, 3, 8), 0},
        {"16 bits 5-5-5 plain", counted(3, 4, 16, {0x7C00, 0x03E0, 0x001F}), 0},
        {"16 bits 5-6-5 with masks", counted(3, 4, 16, {0xF800, 0x07E0, 0x001F}), 3},
        {"24 bits", counted(3, 2, 24), 0},
    };
    for (const auto& k : kinds) {
        const std::string file = encode_bitmap_file(k.bitmap);
        uint32_t compression = 0, offset = 0;
        std::memcpy(&compression, file.data() + 30, 4);
        std::memcpy(&offset, file.data() + 10, 4);
        EXPECT_EQ(compression, k.compression) << k.what;
        EXPECT_EQ(file.size(), offset + k.bitmap.stride() * size_t(k.bitmap.height())) << k.what;
        auto back = decode_bitmap_file(file);
        ASSERT_TRUE(back) << k.what;
        EXPECT_EQ(back->bits_per_pixel(), k.bitmap.bits_per_pixel()) << k.what;
        EXPECT_EQ(back->width(), k.bitmap.width()) << k.what;
        EXPECT_EQ(pixel_bytes(*back), pixel_bytes(k.bitmap)) << k.what;
        if (k.bitmap.bits_per_pixel() == 16) EXPECT_EQ(back->masks, k.bitmap.masks) << k.what;
        if (k.bitmap.bits_per_pixel() == 8) EXPECT_EQ(back->palette, k.bitmap.palette) << k.what;
    }
    EXPECT_THROW(encode_bitmap_file(Bitmap(2, 2, 32)), Exception);
    // The screenshots' form keeps its masks whatever the bitmap says.
    const std::string shot = encode_bitmap16_file(counted(2, 2, 16), false);
    EXPECT_EQ(shot[30], 3);
    EXPECT_EQ(decode_bitmap_file(shot)->masks, (std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}));
}

TEST(BmpWriter, DepthConversions) {
    Bitmap b16(3, 1, 16);
    b16.masks = {0xF800, 0x07E0, 0x001F};
    const uint16_t p565[3] = {0xFFFF, 0xF800, 0x07E0};
    std::memcpy(b16.scan_line(0), p565, 6);
    Bitmap wide = to_24_bit(b16);
    const uint8_t* row = wide.scan_line(0);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 9), (std::vector<uint8_t>{248, 252, 248, 0, 0, 248, 0, 252, 0}));
    b16.masks = {0x7C00, 0x03E0, 0x001F};  // the same words as 5-5-5
    row = (wide = to_24_bit(b16)).scan_line(0);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 3), (std::vector<uint8_t>{248, 248, 248}));
    EXPECT_EQ(row[5], 240) << "0xF800 is red 30 in 5-5-5";

    Bitmap b8(2, 1, 8);
    b8.palette = {0x00102030, 0x00FFFFFF};
    b8.scan_line(0)[0] = 0;
    b8.scan_line(0)[1] = 1;
    row = (wide = to_24_bit(b8)).scan_line(0);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t>{0x30, 0x20, 0x10, 255, 255, 255}));

    // The fixed cube: white stays white, black black, a colour goes to its nearest levels.
    Bitmap b24(3, 1, 24);
    const uint8_t bgr[9] = {255, 255, 255, 0, 0, 0, 250, 40, 200};
    std::memcpy(b24.scan_line(0), bgr, 9);
    const Bitmap cube = to_8_bit(b24);
    EXPECT_EQ(cube.scan_line(0)[0], 255);
    EXPECT_EQ(cube.palette[255], 0x00FFFFFFu);
    EXPECT_EQ(cube.scan_line(0)[1], 0);
    EXPECT_EQ(cube.palette[0], 0u);
    EXPECT_EQ(cube.scan_line(0)[2], (5 << 5) | (1 << 2) | 3);  // red 200 -> 5, green 40 -> 1, blue 250 -> 3
    EXPECT_EQ(colour_cube_entry((5 << 5) | (1 << 2) | 3), 0x00B624FFu);
}

TEST(BmpWriter, SavedBesideThePakAtomically) {
    test::TempDir dir;
    TPak pak("t", dir.path().string(), "");
    const Bitmap b = counted(4, 2, 24);
    save_bitmap_beside_pak(pak, b, "Export\\map_info.bmp");
    const auto file = platform::read_file(pak.LocalPath("Export\\map_info.bmp"));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, encode_bitmap_file(b));
    EXPECT_EQ(pak.LocalPath("Export\\map_info.bmp").parent_path().parent_path(), dir.path());
    // A file that cannot be written raises and leaves nothing.
    dir.write("blocked", "a file where a folder should be");
    EXPECT_THROW(save_bitmap_file(dir.path() / "blocked" / "x.bmp", b), EInOutError);
}

}  // namespace
}  // namespace vnta
