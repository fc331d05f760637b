// vtskin: a skin description becomes a PNG that vtpic turns into the interface's TGA; errors name
// the file and line and end with exit code 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// Takes the tool's name because the shape test chains two programs: vtskin writes the PNG and
// vtpic turns it into an uncompressed TGA whose bytes can be read directly.
test::ProgramRun run(const char* tool, const test::TempDir& dir, const std::vector<std::string>& args) {
    return test::run_built_program(tool, args, dir.path() / "config", dir.path());
}

TEST(Vtskin, ShapesLandOnTheTransparentBlue) {
    test::TempDir dir;
    // The shapes overlap on purpose: rectangle and polygon share the inside, and the frame runs
    // round the edge, so the pixels below also prove that later lines paint over earlier ones.
    const std::string skin = dir.write("a.txt",
                                       "# a test picture\n"
                                       "size 5 4\n"
                                       "rect 1 1 4 3 ff8000\n"
                                       "frame 0 0 5 4 00ff00\n"
                                       "polygon 102030 1 1 4 1 4 3 1 3\n")
                                 .string();
    const std::string png = (dir.path() / "a.png").string(), tga = (dir.path() / "a.tga").string();
    test::ProgramRun r = run("vtskin", dir, {skin, png});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = run("vtpic", dir, {"tga", png, tga, "24"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string bytes = platform::read_file(tga).value_or("");
    // An 18-byte header and 5 x 4 pixels of 3 bytes give 78, with no padding at the row ends. The
    // exact size also keeps the indexing below in range.
    ASSERT_EQ(bytes.size(), 18u + 5 * 4 * 3);
    // Rows bottom first, blue green red.
    auto pixel = [&](int x, int y) {
        // y counts from the top while the file starts with the bottom row, hence 3 - y. Pixel (0,
        // 0) is at 18 + 15 * 3 = 63 and pixel (4, 3) at 18 + 4 * 3 = 30.
        const size_t at = 18 + (static_cast<size_t>(3 - y) * 5 + x) * 3;
        // The casts to uint8_t matter where char is signed: 0xFF would otherwise widen to -1 and
        // fill the upper bits of the colour.
        return (uint8_t(bytes[at + 2]) << 16) | (uint8_t(bytes[at + 1]) << 8) | uint8_t(bytes[at]);
    };
    EXPECT_EQ(pixel(0, 0), 0x00FF00);
    EXPECT_EQ(pixel(4, 3), 0x00FF00);
    EXPECT_EQ(pixel(1, 1), 0x102030);  // the polygon over the rectangle
    EXPECT_EQ(pixel(3, 2), 0x102030);

    // A description with a size and no shapes leaves the background untouched, so any pixel shows
    // it.
    const std::string empty = dir.write("e.txt", "size 2 2\n").string();
    ASSERT_EQ(run("vtskin", dir, {empty, png}).exit_code, 0);
    ASSERT_EQ(run("vtpic", dir, {"tga", png, tga, "24"}).exit_code, 0);
    const std::string blue = platform::read_file(tga).value_or("");
    ASSERT_EQ(blue.size(), 18u + 12);
    // The length 3 is needed because the literal holds zero bytes; without it the string would end
    // after the first byte.
    EXPECT_EQ(blue.substr(18, 3), std::string("\xff\x00\x00", 3));  // 0000FF, the colour key
}

TEST(Vtskin, ErrorsNameTheLine) {
    test::TempDir dir;
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"fill 000000\n", "a.txt:1: size must come first"},
        {"size 4 4\nrect 0 0 2 2 12345\n", "a.txt:2: bad colour 12345"},
        {"size 4 4\n\nblur 1\n", "a.txt:3: unknown word blur"},
        {"size 0 4\n", "a.txt:1: bad size"},
        {"size 4 4\nrect 0 0 2 x ffffff\n", "a.txt:2: bad number x"},
        {"size 4 4\npolygon ffffff 0 0 1 1\n", "a.txt:2: a polygon needs three points or more"},
        {"size 4 4\nfill ffffff 1\n", "a.txt:2: too many words"},
        {"# nothing\n", "a.txt: no size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file name is written over for each row, which is why all the expected messages
        // begin with a.txt.
        const std::string skin = dir.write("a.txt", c.text).string();
        const test::ProgramRun r = run("vtskin", dir, {skin, (dir.path() / "a.png").string()});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // A single argument leaves out the output file, and this usage error ends with the same code
    // 2.
    EXPECT_EQ(run("vtskin", dir, {"only-one"}).exit_code, 2);
}

}  // namespace
}  // namespace vnta
