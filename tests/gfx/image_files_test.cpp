/*
 * The tests build TGA and BMP data in memory or write it to a temporary folder, decode it, and
 * compare pixels, alpha and sizes with values worked out by hand. Decoded 16-bit colours depend on
 * the global format flag, so the fixture sets it, with an identity gamma, before and after each
 * test. TGA data passes a header check and is then unpacked into a buffer whose pitch the caller
 * gives in bytes; layer loading adds the rule that turns a picture name into a path. BMP data goes
 * through one decoder that keeps the file's row order and answers positions from the top. The
 * refusal tests damage one valid file field by field, and the last test reads real pictures from
 * the demo data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/image_files.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "support/tga_fixtures.hpp"

namespace vnta {
namespace {

using test::bmp_file;
using test::tga_file;
using test::tga_true_colour;

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override { use_format(true); }
    void TearDown() override { use_format(true); }
    // The flag is set before the gamma is initialised, so anything that step reads from the flag
    // already belongs to the new format. Tests that loop over both formats call this again inside
    // the loop; TearDown goes back to 565 because the flag outlives the test.
    static void use_format(bool is_565) {
        display_565 = is_565;
        init_software_gamma(0, 0);  // the identity: tests see the packed pixels
    }
};

// A leading bar is removed and the rest is used unchanged; drive and network paths also stay as
// they are. Other names are put under the interface folder, and an empty name gives just that
// folder.
TEST_F(ImageFiles, ImagePathRule) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"|C:\\pics\\a.tga", "C:\\pics\\a.tga"},
        {"C:\\pics\\a.tga", "C:\\pics\\a.tga"},
        {"\\\\host\\share\\a.tga", "\\\\host\\share\\a.tga"},
        {"menu\\back.tga", "interface\\menu\\back.tga"},
        {"", "interface\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(image_path(c.name), c.path) << c.name;
    // The name has 301 characters, 300 after the bar is dropped, and the result is cut to 254.
    EXPECT_EQ(image_path("|" + std::string(300, 'a')).size(), 254u);
}

TEST_F(ImageFiles, TrueColourRowsComeOutTopDown) {
    // File rows: blue first (the bottom), then red (the top).
    std::string body;
    // The explicit length 3 is needed because the pixel contains zero bytes: without it the string
    // would end after the 0xFF. The bytes are in the order blue, green, red.
    for (int i = 0; i < 2; ++i) body += std::string("\xFF\x00\x00", 3);
    for (int i = 0; i < 2; ++i) body += std::string("\x00\x00\xFF", 3);
    const std::string file = tga_file(2, 24, 2, 2, body);
    for (bool is_565 : {true, false}) {
        use_format(is_565);
        // Each row has room for three pixels although the picture is two wide, which matches the
        // pitch of 6 bytes passed below. The 0xAB filling makes the third column show whether the
        // decoder wrote there.
        uint16_t out[2][3];
        std::memset(out, 0xAB, sizeof out);
        ASSERT_TRUE(tga_to_color16(file, &out[0][0], 6, nullptr));
        // Red fills the top five bits in 565; in 555 it sits one bit lower because green has only
        // five bits. Blue is 0x001F in both.
        const uint16_t red = is_565 ? 0xF800 : 0x7C00;
        EXPECT_EQ(out[0][0], red);
        EXPECT_EQ(out[0][1], red);
        EXPECT_EQ(out[1][0], 0x001F);
        EXPECT_EQ(out[1][1], 0x001F);
        EXPECT_EQ(out[0][2], 0) << "the row is cleared over the whole pitch";
    }
}

// Worked for 565: 0x8F >> 3 = 0x11, 0x47 >> 2 = 0x11 and 0x27 >> 3 = 4, so 0x8800 + 0x0220 + 4 =
// 0x8A24. In 555 green is 0x47 >> 3 = 8, so 0x4400 + 0x0100 + 4 = 0x4504. Rounding instead of
// cutting would change these values.
TEST_F(ImageFiles, EachDepthPacksByTruncation) {
    // One pixel: colour (r, g, b) = (0x8F, 0x47, 0x27) in every depth that carries it.
    std::string palette(768, '\0');
    // Entry 5 starts at byte 15 and is stored as blue, green, red; the single pixel byte 0x05
    // selects it.
    palette[3 * 5 + 0] = 0x27;
    palette[3 * 5 + 1] = 0x47;
    palette[3 * 5 + 2] = static_cast<char>(0x8F);
    // The 16-bit files already hold 555 pixels. For 565 the five green bits move up and the new
    // lowest bit stays 0, so white becomes 0xFFDF and not 0xFFFF. For 555 the value passes through
    // whole, top bit included, which is why 0xFFFF stays 0xFFFF.
    struct Case {
        std::string file;
        uint16_t p565, p555;
    } cases[] = {
        {tga_file(1, 8, 1, 1, palette + "\x05"), 0x8A24, 0x4504},
        {tga_true_colour(1, 1, {0x008F4727}, 24), 0x8A24, 0x4504},
        {tga_true_colour(1, 1, {0x7F8F4727}, 32), 0x8A24, 0x4504},
        {tga_file(2, 16, 1, 1, std::string("\xFF\x7F", 2)), 0xFFDF, 0x7FFF},
        {tga_file(2, 16, 1, 1, std::string("\xFF\xFF", 2)), 0xFFDF, 0xFFFF},
    };
    for (const Case& c : cases)
        for (bool is_565 : {true, false}) {
            use_format(is_565);
            uint16_t p = 0;
            ASSERT_TRUE(tga_to_color16(c.file, &p, 2, nullptr));
            // Byte 16 of a TGA header is the depth, so a failure names the case by it. The casts
            // make it print as a number and not as a character.
            EXPECT_EQ(p, is_565 ? c.p565 : c.p555) << int(uint8_t(c.file[16])) << " bits, 565 " << is_565;
        }
}

// Alpha is the top byte of each value. The alpha block has one byte per pixel and no padding, so
// the second row starts at alpha[2], which must be 0x33.
TEST_F(ImageFiles, AlphaPlaneIsFilledTopDown) {
    const std::string file = tga_true_colour(2, 2, {0x11000000, 0x22000000, 0x33000000, 0x44000000}, 32);
    uint16_t out[4];
    uint8_t alpha[4] = {};
    ASSERT_TRUE(tga_to_color16(file, out, 4, alpha));
    EXPECT_EQ(std::vector<uint8_t>(alpha, alpha + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_TRUE(tga_to_color16(file, out, 4, nullptr));  // no block: the alpha bytes are dropped
}

// A depth the decoder does not know is still a success: the header is accepted even with no pixel
// data behind it, and the rows are cleared to 0. A caller gets a black picture of the right size,
// unlike the refused headers below.
TEST_F(ImageFiles, UnknownDepthsGiveEmptyRowsOfTheImageSize) {
    for (uint8_t depth : {15, 4}) {
        const std::string file = tga_file(2, depth, 3, 2, "");
        ttga_info info;
        ASSERT_TRUE(read_tga_info(file, info)) << int(depth);
        EXPECT_EQ(info.width, 3);
        EXPECT_EQ(info.height, 2);
        uint16_t out[6];
        std::memset(out, 0xAB, sizeof out);
        ASSERT_TRUE(tga_to_color16(file, out, 6, nullptr));
        for (uint16_t p : out) EXPECT_EQ(p, 0);
    }
}

TEST_F(ImageFiles, RefusedHeadersCountAsMissing) {
    const std::string good = tga_true_colour(2, 2, {1, 2, 3, 4}, 24);
    // The body holds one ID byte and 2 * 2 * 3 = 12 pixel bytes, so it is long enough and the ID
    // itself must be the ground for refusal.
    std::string with_id = tga_file(2, 24, 2, 2, std::string(1 + 12, 'x'), 1);
    std::string rle = good;
    // Byte 2 is the image type, and 10 means run-length coded true colour. Below, byte 1 says
    // whether there is a colour map, bytes 5 and 6 hold its entry count with the low byte first,
    // and byte 7 the bits per entry.
    rle[2] = 10;
    std::string short_map = tga_file(1, 8, 1, 1, std::string(768, '\0') + "\x01");
    short_map[5] = 16;  // a map of 16 entries
    short_map[6] = 0;
    std::string map_of_16_bits = tga_file(1, 8, 1, 1, std::string(768, '\0') + "\x01");
    map_of_16_bits[7] = 16;
    std::string coloured_map_in_true_colour = good;
    coloured_map_in_true_colour[1] = 1;
    // The row is complete with its 2 * 8193 bytes, so missing pixels cannot be what refuses it.
    std::string wide = tga_file(2, 16, 8193, 1, std::string(2 * 8193, '\0'));
    std::string zero_height = tga_file(2, 24, 2, 0, "");
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"image ID", with_id},
        {"RLE type", rle},
        {"short colour map", short_map},
        {"16-bit map entries", map_of_16_bits},
        {"colour map in a true-colour file", coloured_map_in_true_colour},
        {"truncated pixels", good.substr(0, good.size() - 1)},
        {"truncated palette", tga_file(1, 8, 1, 1, std::string(700, '\0'))},
        {"width 8193", wide},
        {"height 0", zero_height},
        {"header only", good.substr(0, 17)},
    };
    for (const auto& c : cases) {
        ttga_info info;
        EXPECT_FALSE(read_tga_info(c.file, info)) << c.what;
        // The marker shows that a refusal comes before the first write, so a caller's buffer keeps
        // its content.
        uint16_t out[8] = {0x1234};
        EXPECT_FALSE(tga_to_color16(c.file, out, 4, nullptr)) << c.what;
        EXPECT_EQ(out[0], 0x1234) << c.what << ": nothing written";
    }
    // The undamaged file must pass; otherwise the refusals above could come from the shared base
    // and prove nothing about the changed field.
    ttga_info info;
    EXPECT_TRUE(read_tga_info(good, info));
}

TEST_F(ImageFiles, ImageLayerFromTheInterfaceFolder) {
    test::TempDir dir(true);
    // The file is written with forward slashes and asked for with a backslash, so the lookup has
    // to translate the separator.
    dir.write("interface/menu/back.tga", tga_true_colour(3, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF, 0xFF, 0xFF}, 24));
    auto layer = load_image_layer("menu\\back.tga");
    ASSERT_TRUE(layer && layer->pixels);
    EXPECT_EQ(layer->width, 3);
    EXPECT_EQ(layer->height, 2);
    EXPECT_EQ(layer->pitch, 6) << "width * 2, not rounded up";
    EXPECT_TRUE(layer->is_565);
    EXPECT_EQ(layer->zbuffer_offset, 0);
    EXPECT_EQ(layer->clip, trect{});
    EXPECT_FALSE(layer->logged);
    EXPECT_EQ(layer->pixels[0], 0xF800);
    // With a pitch of 6 bytes the second row begins at pixel 3; a pitch rounded up to 8 would put
    // it at pixel 4.
    EXPECT_EQ(layer->pixels[3], 0x001F);

    // Missing and refused files give an empty layer.
    dir.write("interface/bad.tga", std::string("\x01\x00\x02", 3));
    // The returned pointer is set even when loading fails, so callers must look at pixels or the
    // size to tell whether there is a picture.
    for (const char* name : {"menu\\none.tga", "bad.tga"}) {
        auto empty = load_image_layer(name);
        ASSERT_TRUE(empty) << name;
        EXPECT_EQ(empty->width, 0);
        EXPECT_EQ(empty->height, 0);
        EXPECT_EQ(empty->pixels, nullptr);
    }
}

TEST_F(ImageFiles, BitmapsOfEachDepth) {
    test::TempDir dir(true);
    // 8 bits, 3 x 2, bottom row first in the file.
    dir.write("ground/a.bmp", bmp_file(3, 2, 8, {0x000000, 0xFF0000, 0x00FF00}, {"\x01\x01\x01", "\x02\x00\x02"}));
    auto b8 = load_data_bitmap("ground\\a.bmp");
    ASSERT_TRUE(b8);
    EXPECT_EQ(b8->bits_per_pixel(), 8);
    EXPECT_TRUE(b8->bottom_up());
    // The file defines three colours, but the palette is filled up to 256 entries, so any pixel
    // byte is a valid index.
    ASSERT_EQ(b8->palette.size(), 256u);
    EXPECT_EQ(b8->palette[1], 0xFF0000u);
    EXPECT_EQ(b8->scan_line(0)[0], 2);  // the top row is the file's last
    EXPECT_EQ(b8->scan_line(1)[0], 1);

    // 24 bits, top-down (negative height).
    std::string bmp24 = bmp_file(1, 2, 24, {}, {std::string("\x01\x02\x03", 3), std::string("\x04\x05\x06", 3)});
    const int32_t minus_two = -2;
    std::memcpy(bmp24.data() + 22, &minus_two, 4);
    auto b24 = decode_bitmap_file(bmp24);
    ASSERT_TRUE(b24);
    EXPECT_FALSE(b24->bottom_up());
    EXPECT_EQ(b24->scan_line(0)[2], 3);
    EXPECT_EQ(b24->scan_line(1)[0], 4);

    auto b32 = decode_bitmap_file(bmp_file(2, 1, 32, {}, {std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)}));
    ASSERT_TRUE(b32);
    EXPECT_EQ(b32->scan_line(0)[7], 8);
    EXPECT_FALSE(load_data_bitmap("ground\\none.bmp"));
}

TEST_F(ImageFiles, RefusedBitmaps) {
    const std::string good = bmp_file(2, 2, 24, {}, {"ab", "cd"});
    ASSERT_TRUE(decode_bitmap_file(good));
    // Overwrites one header field in a copy of the valid file. It copies the lowest bytes of the
    // value, which relies on a little-endian host. The offsets used are 10 pixel start, 14
    // information header size, 18 width, 22 height, 26 planes, 28 depth and 30 compression.
    auto patched = [&](size_t at, uint32_t value, int bytes = 4) {
        std::string f = good;
        std::memcpy(f.data() + at, &value, size_t(bytes));
        return f;
    };
    // Two values aim at arithmetic: 0xFFFFFFF0 plus 16 wraps to 0 in 32 bits, so a sum could look
    // small enough, and -2^31 has no positive counterpart in int32, so it cannot simply be negated
    // into a row count.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"not BM", "XM" + good.substr(2)},
        {"truncated rows", good.substr(0, good.size() - 1)},
        {"offset past the end", patched(10, 0xFFFFFFF0u)},
        {"offset inside the header", patched(10, 20)},
        {"huge information header", patched(14, 0x7FFFFFFFu)},
        {"width 0", patched(18, 0)},
        {"width 9000", patched(18, 9000)},
        {"height -2^31", patched(22, 0x80000000u)},
        {"RLE", patched(30, 1)},
        {"16 bits run-length coded", [&] {
             std::string f = patched(28, 16, 2);
             const uint32_t rle = 1;
             std::memcpy(f.data() + 30, &rle, 4);
             return f;
         }()},
        {"two planes", patched(26, 2, 2)},
        {"palette of 300", bmp_file(1, 1, 8, std::vector<uint32_t>(300), {"x"})},
        {"palette past the pixels", [] {
             std::string f = bmp_file(1, 1, 8, {1, 2}, {"x"});
             // 200 entries of 4 bytes need 800 bytes, though the file was built with two colours.
             uint32_t many = 200;
             std::memcpy(f.data() + 46, &many, 4);
             return f;
         }()},
    };
    for (const auto& c : cases) EXPECT_FALSE(decode_bitmap_file(c.file)) << c.what;
}

// The peak of the process's resident memory in kB since the last reset_peak_memory (VmHWM), or -1.
int64_t peak_memory_kb() {
    // The number follows the six characters of the label; stoll skips the blanks before it and
    // stops at the unit. Without this file the loop never runs and the result is -1.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}
// Writing 5 to this file makes Linux set the peak back to the present usage. The flush forces the
// buffered write out, so a refusal by the system shows in the return value.
bool reset_peak_memory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

TEST_F(ImageFiles, AShortBitmapClaimingALargePictureCostsNoMemory) {
    // 60 bytes that claim 8192 x 8192 pixels of 32 bits: refused before 256 MB are taken for it.
    std::string file = bmp_file(1, 1, 32, {}, {std::string("\x01\x02\x03\x04", 4)});
    const uint32_t side = 8192;
    std::memcpy(file.data() + 18, &side, 4);
    std::memcpy(file.data() + 22, &side, 4);
    file.resize(60);
    if (!reset_peak_memory() || peak_memory_kb() < 0) GTEST_SKIP() << "no peak memory figures here";
    // Read after the reset, so a high peak left by an earlier test cannot hide the growth. The
    // limit of 64 MB leaves room for noise and is still a quarter of what the claimed picture
    // would take.
    const int64_t before = peak_memory_kb();
    EXPECT_FALSE(decode_bitmap_file(file));
    EXPECT_LT(peak_memory_kb() - before, 64 * 1024);
}

// The demo data's interface pictures: the missing-face picture and a 32-bit one with soft alpha.
TEST_F(ImageFiles, DemoInterfacePictures) {
    const std::filesystem::path data = test::demo_data_folder();
    ASSERT_TRUE(std::filesystem::exists(data / "Data1.vtp")) << "no demo data at " << data;
    // The program folder is global, so it is saved here and put back at the end. It is set before
    // open_data_paks, which takes no path of its own.
    const std::filesystem::path previous = platform::program_dir();
    platform::set_program_dir(data);
    open_data_paks();
    auto face = load_image_layer("MissingFace.TGA");
    EXPECT_EQ(face->width, 40);
    EXPECT_EQ(face->height, 50);
    const auto glow = load_data_buffer(image_path("Glow.TGA"));
    ttga_info info;
    ASSERT_TRUE(glow && read_tga_info(*glow, info));
    EXPECT_EQ(info.depth, 32);
    std::vector<uint16_t> pixels(size_t(info.width) * size_t(info.height));
    std::vector<uint8_t> alpha(pixels.size());
    // The pitch is in bytes, two per pixel with no padding, to match the tightly sized vector. The
    // alpha block needs one byte per pixel.
    ASSERT_TRUE(tga_to_color16(*glow, pixels.data(), info.width * 2, alpha.data()));
    EXPECT_EQ(alpha[0], 0) << "the corner lies outside the light";
    const size_t centre = size_t(info.height / 2) * size_t(info.width) + size_t(info.width / 2);
    EXPECT_GT(alpha[centre], 200);
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
