// Screenshots of the back surface: numbering, bitmap files in both formats, TGA templates of the
// screen's size, reduced, and for the preview, and the failures that leave no file.
#include "gfx/screenshots.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/surface.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "platform/program_profile.hpp"
#include "support/temp_dir.hpp"
#include "support/tga_fixtures.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// The casts through uint8_t keep a char of 0x80 or more from being sign-extended and flooding the
// high byte. Both bytes must lie inside f, since nothing is checked here.
uint16_t u16_of(const std::string& f, size_t at) { return uint16_t(uint8_t(f[at]) | uint8_t(f[at + 1]) << 8); }
uint32_t u32_of(const std::string& f, size_t at) { return u16_of(f, at) | uint32_t(u16_of(f, at + 2)) << 16; }

// A 16-bit template of that size, its pixels a mark, with a few bytes after the pixels.
std::string template_file(uint16_t width, uint16_t height) {
    std::string body;
    for (size_t i = 0; i < size_t(width) * height; ++i) append_u16le(body, 0x5A5A);
    // The four bytes of "tail" let a test see that whatever follows the pixels survives when the
    // pixels are replaced. They sit in the last four bytes of the file, where the tests look for
    // them.
    return test::tga_file(2, 16, width, height, body + "tail");
}

// The global back_surface borrows the surface owned by back_, which in turn wraps the pixels held
// in memory_. Tests can therefore compare a saved file with memory_ directly. back_ is declared
// after memory_, so it is destroyed first and does not outlive the pixels it points to.
class Screenshots : public ::testing::Test {
protected:
    // These are globals shared with other tests in the same program, so each test starts by
    // setting them instead of relying on what ran before.
    void SetUp() override {
        set_program_profile(ProgramProfile::game);
        display_565 = true;
        window_closing = false;
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so clearing the pointer here
        // keeps the global from dangling once back_ is gone.
        back_surface = nullptr;
        display_565 = true;
    }
    // Makes the back surface width x height with pixel = f(x, y).
    template <class F>
    void screen(int32_t width, int32_t height, F f) {
        // The resize may move the pixels while an earlier surface still wraps the old ones. That
        // surface must not be used until the new one is wrapped and back_surface points to it,
        // below.
        memory_.assign(size_t(width) * size_t(height), 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) memory_[size_t(y) * size_t(width) + size_t(x)] = f(x, y);
        back_ = std::make_unique<TSurf>("BackSurf");
        // The pitch is width * 2 bytes, so rows have no padding and pixel (x, y) is memory_[y *
        // width + x].
        back_->WrapDisplaySurface(memory_.data(), width, height, width * 2, tsurface_role::back);
        back_surface = back_.get();
    }
    // The template's pixel (x, y), counted from the top of the picture.
    static uint16_t tga_pixel(const std::string& f, int32_t x, int32_t y) {
        // A TGA header is 18 bytes, with the width at 12 and the height at 14, and these templates
        // keep the bottom row first. For an 800 x 600 file, pixel (0, 0) is therefore read at 18 +
        // 599 * 800 * 2 = 958418.
        const int32_t w = u16_of(f, 12), h = u16_of(f, 14);
        return u16_of(f, 18 + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 2);
    }
    // A file that cannot be read comes back as an empty string, which a size check catches before
    // any indexing.
    static std::string read(const fs::path& p) { return platform::read_file(p).value_or(""); }

    // The saves in these tests write below this folder and take their templates from its Interface
    // folder.
    test::TempDir dir_{true};
    std::vector<uint16_t> memory_;
    std::unique_ptr<TSurf> back_;
};

// The next number is one above the highest found for the wanted extension; gaps are not filled.
TEST_F(Screenshots, Numbering) {
    // In the second row 7 and 12 count but the 99 belongs to bmp, so 13 follows. Three digits are
    // a minimum width, so 999 leads to 1000, and 1000 beats 999 because numbers are compared, not
    // text. In the fifth row the case of the name does not matter, while a stray letter, a missing
    // number and a number too big for 32 bits are passed over, leaving 20 + 1. In the last row the
    // minus sign, the extra suffix and the other prefix all disqualify, so numbering starts at 1.
    const struct {
        std::vector<const char*> present;
        const char* extension;
        const char* next;
    } cases[] = {
        {{}, "bmp", "ScreenShot001.bmp"},
        {{"ScreenShot007.tga", "ScreenShot012.tga", "ScreenShot099.bmp"}, "tga", "ScreenShot013.tga"},
        {{"ScreenShot999.tga"}, "tga", "ScreenShot1000.tga"},
        {{"ScreenShot1000.tga", "ScreenShot999.tga"}, "tga", "ScreenShot1001.tga"},
        {{"screenshot020.TGA", "ScreenShot1x.tga", "ScreenShot.tga", "ScreenShot9999999999.tga"}, "tga",
         "ScreenShot021.tga"},
        {{"ScreenShot-5.bmp", "ScreenShot003.bmp.old", "Shot050.bmp"}, "bmp", "ScreenShot001.bmp"},
    };
    for (const auto& c : cases) {
        // A fresh folder per row keeps the files of one case from raising the number in the next.
        test::TempDir folder;
        for (const char* name : c.present) folder.write(name, "x");
        EXPECT_EQ(screenshot_file_name(next_screenshot_number(folder.path(), c.extension), c.extension), c.next);
    }
    // Leading zeros are read as decimal, whatever their count; read as octal, 0123 would give 83.
    EXPECT_EQ(screenshot_name_number("ScreenShot000123.bmp", "bmp"), 123);
    EXPECT_EQ(screenshot_name_number("ScreenShot12a.bmp", "bmp"), -1);
    // A folder that does not exist counts as an empty one, so the first screenshot can be numbered
    // before its folder is made.
    EXPECT_EQ(next_screenshot_number(dir_.path() / "none", "bmp"), 1);
}

// Both passes save into the same folder, so the second finds the first file and gets number 002.
// The check after the loop relies on 001 being the 5-6-5 file.
TEST_F(Screenshots, BitmapsInBothFormats) {
    for (const bool is_565 : {true, false}) {
        SCOPED_TRACE(is_565 ? "5-6-5" : "5-5-5");
        display_565 = is_565;
        // The 24 values all differ, so a swapped row or column shows. The largest is 0x6186, which
        // leaves the top bit clear and fits 5-5-5 as well.
        screen(6, 4, [](int32_t x, int32_t y) { return uint16_t(0x0841 * (x + 1) + 0x1000 * y); });
        const auto first = save_screenshot_bmp();
        ASSERT_TRUE(first);
        const fs::path folder = dir_.path() / "Screenshots";
        EXPECT_EQ(*first, folder / (is_565 ? "ScreenShot001.bmp" : "ScreenShot002.bmp"));
        const std::string f = read(*first);
        // File header 14, info header 40, three masks of 4 bytes, then 4 rows of 12 bytes: 114 in
        // all. A 12-byte row is already a multiple of 4, so no row padding is added. The pixels
        // start at 14 + 40 + 12 = 66.
        ASSERT_EQ(f.size(), 14u + 40 + 12 + 6 * 2 * 4);
        EXPECT_EQ(f.substr(0, 2), "BM");
        EXPECT_EQ(u32_of(f, 2), f.size());
        EXPECT_EQ(u32_of(f, 10), 66u);
        EXPECT_EQ(u32_of(f, 14), 40u);
        // A positive height marks rows stored from the bottom up; a negative one would mean
        // top-down.
        EXPECT_EQ(int32_t(u32_of(f, 22)), 4) << "bottom-up";
        EXPECT_EQ(u16_of(f, 28), 16);
        EXPECT_EQ(u32_of(f, 30), 3u) << "bit fields";
        EXPECT_EQ(u32_of(f, 54), is_565 ? 0xF800u : 0x7C00u);
        EXPECT_EQ(u32_of(f, 58), is_565 ? 0x07E0u : 0x03E0u);
        EXPECT_EQ(u32_of(f, 62), 0x001Fu);
        EXPECT_EQ(u16_of(f, 66), memory_[3 * 6]) << "the bottom row first";
        EXPECT_EQ(back_surface->pixels, nullptr) << "unlocked again";

        auto bitmap = decode_bitmap_file(f);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->bits_per_pixel(), 16);
        EXPECT_EQ(bitmap->masks[0], is_565 ? 0xF800u : 0x7C00u);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                // scan_line counts from the top of the picture although the file is stored from
                // the bottom, so y matches the row in memory_.
                const uint8_t* p = bitmap->scan_line(y) + x * 2;
                ASSERT_EQ(uint16_t(p[0] | p[1] << 8), memory_[size_t(y) * 6 + size_t(x)]) << x << "," << y;
            }
    }
    // Other masks are refused by the reader.
    std::string f = read(dir_.path() / "Screenshots" / "ScreenShot001.bmp");
    // Byte 54 is the low byte of the red mask, which turns 0xF800 into 0xF801, neither of the two
    // layouts.
    f[54] = 0x01;
    EXPECT_FALSE(decode_bitmap_file(f));
}

TEST_F(Screenshots, TgaOfTheTemplatesSizeIsCopiedRowForRow) {
    dir_.write("Interface/SaveTemplate800.tga", template_file(800, 600));
    for (const bool is_565 : {true, false}) {
        display_565 = is_565;
        // The product wraps at 16 bits and so uses the top bit too, which the 5-5-5 pass must
        // carry through unchanged.
        screen(800, 600, [](int32_t x, int32_t y) { return uint16_t(x * 37 + y * 1031); });
        const auto file = save_screenshot_tga(false);
        ASSERT_TRUE(file);
        // TGA files go straight into the program's folder, unlike the bitmaps, which have a folder
        // of their own.
        EXPECT_EQ(*file, dir_.path() / (is_565 ? "ScreenShot001.tga" : "ScreenShot002.tga"));
        const std::string f = read(*file);
        const std::string t = template_file(800, 600);
        ASSERT_EQ(f.size(), t.size());
        // The header and the trailing bytes stay the template's; only the pixels between them are
        // replaced.
        EXPECT_EQ(f.substr(0, 18), t.substr(0, 18));
        EXPECT_EQ(f.substr(f.size() - 4), "tail");
        for (int32_t y : {0, 1, 299, 599})
            for (int32_t x : {0, 1, 400, 799}) {
                const uint16_t p = memory_[size_t(y) * 800 + size_t(x)];
                // 16-bit TGA pixels are 5-5-5, so a 5-6-5 screen is converted pixel by pixel while
                // a 5-5-5 one is copied as it is.
                ASSERT_EQ(tga_pixel(f, x, y), is_565 ? pixel_565_to_555(p) : p) << x << "," << y;
            }
    }
}

TEST_F(Screenshots, LargerScreenIsReducedIntoThe1024Template) {
    dir_.write("Interface/SaveTemplate1024.tga", template_file(1024, 768));
    // Red on the left half, blue on the right, a green band of the bottom quarter.
    screen(1280, 1024, [](int32_t x, int32_t y) -> uint16_t { return y >= 768 ? 0x07E0 : x < 640 ? 0xF800 : 0x001F; });
    const auto file = save_screenshot_tga(false);
    ASSERT_TRUE(file);
    const std::string f = read(*file);
    ASSERT_EQ(f.size(), template_file(1024, 768).size());
    // The samples lie well away from the colour edges, so mixing along an edge cannot disturb
    // them. Columns 10 and 1000 come from about 12 and 1250, either side of 640. Row 760 comes
    // from about 1013, inside the green that starts at 768. The mask ignores the top bit, which
    // holds no colour.
    EXPECT_EQ(tga_pixel(f, 10, 10) & 0x7FFF, 0x7C00);
    EXPECT_EQ(tga_pixel(f, 1000, 10) & 0x7FFF, 0x001F);
    EXPECT_EQ(tga_pixel(f, 500, 760) & 0x7FFF, 0x03E0);
    EXPECT_EQ(f.substr(f.size() - 4), "tail");
}

// The preview template is the only one in the folder, so success at all four widths shows that the
// screen's width plays no part in the choice. The height of 240 also makes most of the reductions
// change the proportions.
TEST_F(Screenshots, PreviewTemplateWhateverTheSize) {
    dir_.write("Interface/SaveTemplate.tga", template_file(160, 120));
    for (const int32_t width : {640, 800, 1024, 320}) {
        screen(width, 240, [](int32_t, int32_t) -> uint16_t { return 0xFFFF; });
        const auto file = save_screenshot_tga(true);
        ASSERT_TRUE(file) << width;
        const std::string f = read(*file);
        EXPECT_EQ(u16_of(f, 12), 160);
        // White must stay fully white, so any rounding loss in the reduction has to stay below the
        // five bits that are kept.
        EXPECT_EQ(tga_pixel(f, 80, 60) & 0x7FFF, 0x7FFF);
        EXPECT_EQ(template_file(160, 120).size(), f.size());
    }
    EXPECT_EQ(screenshot_template_name(false, 640), "Interface\\SaveTemplate640.tga");
    // Widths above 1024 fall back to the 1024 template. The names use a backslash while the tests
    // write the files with a slash, and the loader finds them all the same.
    EXPECT_EQ(screenshot_template_name(false, 1280), "Interface\\SaveTemplate1024.tga");
}

TEST_F(Screenshots, FailuresGiveNoNameAndLeaveNoFile) {
    // The search is case-sensitive, so an entry called "Screenshots" is not counted as a
    // "ScreenShot" file.
    auto tga_files = [&] {
        int n = 0;
        for (const auto& e : platform::list_folder(dir_.path()))
            if (e.name.find("ScreenShot") == 0) ++n;
        return n;
    };
    EXPECT_FALSE(save_screenshot_tga(false)) << "no back surface";
    EXPECT_FALSE(save_screenshot_bmp());
    screen(640, 480, [](int32_t, int32_t) -> uint16_t { return 1; });
    EXPECT_FALSE(save_screenshot_tga(false)) << "no template";

    // The damaged files carry a body of the right length for their header where they can, so that
    // the header alone is the reason for refusal: 24 bits gets half as much again, and the
    // colour-mapped one gets 256 * 3 bytes of map and one byte per pixel.
    std::string body(size_t(640) * 480 * 2, '\0');
    const std::string good = test::tga_file(2, 16, 640, 480, body);
    std::string with_map = good;
    // Byte 1 of a TGA header says whether a colour map follows, here contradicting the image type.
    with_map[1] = 1;
    const struct {
        const char* what;
        std::string file;
    } damaged[] = {
        {"compressed", test::tga_file(10, 16, 640, 480, body)},
        {"24 bits", test::tga_file(2, 24, 640, 480, body + body.substr(0, body.size() / 2))},
        {"colour-mapped", test::tga_file(1, 8, 640, 480, std::string(768, '\0') + body.substr(0, 640 * 480))},
        {"colour map given", with_map},
        {"image ID", test::tga_file(2, 16, 640, 480, "ab" + body, 2)},
        {"rows cut short", good.substr(0, good.size() - 1)},
        {"header only", good.substr(0, 18)},
        {"width 0", test::tga_file(2, 16, 0, 480, body)},
    };
    // The whole save, the check on its own and the row writer must all refuse. The writer has to
    // decide before touching a row, as the copy must come back unchanged.
    for (const auto& d : damaged) {
        dir_.write("Interface/SaveTemplate640.tga", d.file);
        EXPECT_FALSE(save_screenshot_tga(false)) << d.what;
        ttga_info info;
        EXPECT_FALSE(check_screenshot_template(d.file, info)) << d.what;
        std::string copy = d.file;
        EXPECT_FALSE(write_screenshot_rows(copy, memory_.data(), 640, 480, 1280, true)) << d.what;
        EXPECT_EQ(copy, d.file) << d.what;
    }
    EXPECT_EQ(tga_files(), 0);

    // A write that stops short (a file size limit, which holds even for the superuser) leaves
    // neither the file nor its temporary.
    dir_.write("Interface/SaveTemplate640.tga", good);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write fails with an error instead.
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so an ordinary process may raise it again afterwards. 4096
    // bytes is far below the 614418 the file needs.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto cut = save_screenshot_tga(false);
    // The limit and the handler are put back before the result is judged, so that reporting a
    // failure does not run under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(cut);
    EXPECT_EQ(tga_files(), 0);

    // A folder that cannot be made ("Screenshots" is a file) gives no bitmap.
    dir_.write("Screenshots", "a file");
    EXPECT_FALSE(save_screenshot_bmp());
    // Neither does a surface that cannot be locked.
    dir_.write("Interface/SaveTemplate640.tga", good);
    // The template is good again at this point, so the lost surface is the only thing left that
    // can stop the save.
    back_->surface->lost = true;
    EXPECT_FALSE(save_screenshot_tga(false));
    EXPECT_EQ(tga_files(), 0);
}

// The demo data's four templates pass the check at their sizes.
TEST(ScreenshotTemplates, DemoData) {
    const fs::path data = test::demo_data_folder();
    ASSERT_TRUE(fs::exists(data / "Data1.vtp")) << "no demo data at " << data;
    // The program folder is global, so the old one is kept and put back at the end. The folder is
    // set before the paks are opened, and the data files are freed before it changes back.
    const fs::path previous = platform::program_dir();
    platform::set_program_dir(data);
    open_data_paks();
    const struct {
        bool preview;
        int32_t screen_width, width, height;
    } cases[] = {{true, 1024, 160, 120}, {false, 640, 640, 480}, {false, 800, 800, 600}, {false, 1024, 1024, 768}};
    // The first row asks for a width of 1024 and still expects 160 x 120, as the preview flag
    // outranks the width.
    for (const auto& c : cases) {
        const auto file = load_data_file(screenshot_template_name(c.preview, c.screen_width));
        ASSERT_TRUE(file) << c.width;
        ttga_info info;
        ASSERT_TRUE(check_screenshot_template(*file, info)) << c.width;
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
    }
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
