// vtpic: a manifest of PNG frames becomes a picture set the reader loads as drawn; a scene becomes
// PNG frames and a manifest; errors end with one line and exit code 2.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/colour_packing.hpp"
#include "gfx/image_files.hpp"
#include "gfx/picset.hpp"
#include "platform/files.hpp"
#include "gfx/span_decoders.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

test::ProgramRun vtpic(const test::TempDir& dir, const std::vector<std::string>& args) {
    return test::run_built_program("vtpic", args, dir.path() / "config", dir.path());
}

TEST(Vtpic, ManifestFramesBecomeTheirSet) {
    test::TempDir dir(true);
    // A 3 x 2 RGB picture: palette colours 2, 5, 9 and a colour nearest to 5.
    const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0x07E0, 0x07C0, 0xF800};
    test::tgolden_image image{pixels, nullptr, 3, 2, 6, true};
    ASSERT_TRUE(test::write_golden_png(dir.path() / "src" / "f.png", image));
    dir.write("src/x.manifest",
              "set flag.gmx\nletter X\npalette flag.p16\ncolour 2 f80000\ncolour 5 00fc00\ncolour 9 0000f8\n"
              "frame f.png hot -1 -2 anchors 7 8 9\nframe f.png\nalias 2 1\n");
    test::ProgramRun run = vtpic(dir, {"build", (dir.path() / "src" / "x.manifest").string(), dir.path().string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    TPicSet set("flag.gmx", "flag.fst");
    ASSERT_TRUE(set.loaded);
    EXPECT_EQ(set.type_letter, 'X');
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.GetPic(2), &set.frames[1]);
    const TPic& f = set.frames[1];
    EXPECT_EQ(f.hot_x, -1);
    EXPECT_EQ(f.hot_y, -2);
    tanchor_cursor c = pic_anchor_points(f);
    f.SkipAnchor(c);
    int16_t a, b, d;
    f.NextAnchor3(c, a, b, d);
    EXPECT_EQ(a * 100 + b * 10 + d, 789);
    // Drawn with a palette of the indexes themselves, the frame shows the indexes.
    uint16_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i);
    uint16_t out[6] = {};
    span_x(f.data.get(), out, 6, palette, 1, 2, 3, 2, -1, -2, 0, 0, 3, 2);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 6), (std::vector<uint16_t>{2, 5, 9, 5, 5, 2}));
    tpalette16 p = load_palette16("flag.p16");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[5], 0x07E0);

    // Errors: one line, exit code 2.
    dir.write("src/bad.manifest", "set a.gmx\nletter X\nframe missing.png\n");
    run = vtpic(dir, {"build", (dir.path() / "src" / "bad.manifest").string(), dir.path().string()});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("vtpic: "), std::string::npos);
}

TEST(Vtpic, SceneFramesPerFacingWithDepthAndAnchors) {
    test::TempDir dir(true);
    dir.write("s.scene",
              "name man.gmz\nletter Z\nsize 16 20\nhot -8 -18\nfacings 3\nramp 1 8 101010 f0f0f0\n"
              "ellipse 0 -8 5 8 6 10\nbox -2 -4 2 0 3 2\nanchor 4 -10\n");
    test::ProgramRun run = vtpic(dir, {"scene", (dir.path() / "s.scene").string(), (dir.path() / "png").string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    run = vtpic(dir, {"build", (dir.path() / "png" / "s.manifest").string(), dir.path().string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The manifest is named after the scene: a shadow companion of the same set name, from a scene
    // of its own into the same folder, leaves the first set's manifest alone.
    dir.write("s-shadow.scene", "name man.gms\nletter S\nsize 16 6\nhot -4 -3\nfacings 3\nellipse 2 0 6 2 1 0\n");
    run = vtpic(dir, {"scene", (dir.path() / "s-shadow.scene").string(), (dir.path() / "png").string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    run = vtpic(dir, {"build", (dir.path() / "png" / "s-shadow.manifest").string(), dir.path().string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    run = vtpic(dir, {"build", (dir.path() / "png" / "s.manifest").string(), dir.path().string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    TPicSet shadow("man.gms");
    ASSERT_TRUE(shadow.loaded);
    EXPECT_EQ(shadow.Count(), 3);
    EXPECT_EQ(shadow.GetPic(1)->width, 16);
    TPicSet set("man.gmz");
    ASSERT_TRUE(set.loaded);
    EXPECT_EQ(set.Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        const TPic* p = set.GetPic(static_cast<uint16_t>(i));
        ASSERT_TRUE(p->Loaded()) << i;
        EXPECT_EQ(p->width, 16);
        EXPECT_EQ(p->hot_y, -18);
        EXPECT_EQ(p->anchor_length, 8);
    }
    // Facing 1 is the scene as written: the anchor unturned.
    tanchor_cursor c = pic_anchor_points(*set.GetPic(1));
    set.GetPic(1)->SkipAnchor(c);
    int16_t x, y;
    set.GetPic(1)->NextAnchor(c, x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, -10);
}

// Poses per facing (facing-major), shapes and anchor triples of some poses only, and a repeat.
TEST(Vtpic, ScenePosesAnchorTriplesAndRepeat) {
    test::TempDir dir(true);
    dir.write("p.scene",
              "name walker.gmz\nletter Z\nsize 12 12\nhot -6 -10\nfacings 2\nposes 3\nrepeat 2\n"
              "ramp 1 4 101010 f0f0f0\nbox -2 -6 2 0 2 4\nanchor3 0 -8 5\n"
              "pose 2 3\nbox -5 -2 -3 0 3 6\nanchor3 4 -1 2\npose all\nanchor 1 1\n");
    test::ProgramRun run = vtpic(dir, {"scene", (dir.path() / "p.scene").string(), (dir.path() / "png").string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    run = vtpic(dir, {"build", (dir.path() / "png" / "p.manifest").string(), dir.path().string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    TPicSet set("walker.gmz");
    ASSERT_TRUE(set.loaded);
    EXPECT_EQ(set.Count(), 2 * 3 * 2);
    // Pose 1 of facing 0: one triple and the pair; pose 2: two triples and the pair.
    EXPECT_EQ(set.GetPic(1)->anchor_length, 2 * (2 + 3 + 2));
    EXPECT_EQ(set.GetPic(2)->anchor_length, 2 * (2 + 3 + 3 + 2));
    tanchor_cursor c = pic_anchor_points(*set.GetPic(2));
    set.GetPic(2)->SkipAnchor(c);
    int16_t a, b, d;
    set.GetPic(2)->NextAnchor3(c, a, b, d);
    EXPECT_EQ(std::vector<int16_t>({a, b, d}), (std::vector<int16_t>{0, -8, 5}));
    set.GetPic(2)->NextAnchor3(c, a, b, d);
    EXPECT_EQ(std::vector<int16_t>({a, b, d}), (std::vector<int16_t>{4, -1, 2}));
    // Facing 1 (half a turn): frame 4 is its pose 1, the triple's point turned, the depth kept.
    c = pic_anchor_points(*set.GetPic(4));
    set.GetPic(4)->SkipAnchor(c);
    set.GetPic(4)->NextAnchor3(c, a, b, d);
    EXPECT_EQ(std::vector<int16_t>({a, b, d}), (std::vector<int16_t>{0, 8, 5}));
    EXPECT_EQ(set.GetPic(4)->anchor_length, set.GetPic(1)->anchor_length);
    // The repeat writes the same frames again.
    EXPECT_EQ(set.GetPic(7)->data_size, set.GetPic(1)->data_size);
    EXPECT_EQ(set.GetPic(8)->anchor_length, set.GetPic(2)->anchor_length);
}

// Shapes and anchors scoped to some repeats: the animation blocks of a vehicle part differ.
TEST(Vtpic, SceneShapesOfSomeRepeatsOnly) {
    test::TempDir dir(true);
    dir.write("e.scene",
              "name engine.gmz\nletter Z\nsize 12 12\nhot -6 -6\nrepeat 3\nbox -2 -2 2 2 2 4\n"
              "rep 2 2\nbox 3 -1 5 1 3 6\nanchor3 4 0 6\nrep all\nanchor3 0 0 4\n");
    test::ProgramRun run = vtpic(dir, {"scene", (dir.path() / "e.scene").string(), (dir.path() / "png").string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    run = vtpic(dir, {"build", (dir.path() / "png" / "e.manifest").string(), dir.path().string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    TPicSet set("engine.gmz");
    ASSERT_TRUE(set.loaded);
    ASSERT_EQ(set.Count(), 3);
    EXPECT_EQ(set.GetPic(1)->data_size, set.GetPic(3)->data_size);
    EXPECT_NE(set.GetPic(1)->data_size, set.GetPic(2)->data_size);
    EXPECT_EQ(set.GetPic(1)->anchor_length, 2 * (2 + 3));
    EXPECT_EQ(set.GetPic(2)->anchor_length, 2 * (2 + 3 + 3));
    tanchor_cursor c = pic_anchor_points(*set.GetPic(2));
    set.GetPic(2)->SkipAnchor(c);
    int16_t a, b, d;
    set.GetPic(2)->NextAnchor3(c, a, b, d);
    EXPECT_EQ(std::vector<int16_t>({a, b, d}), (std::vector<int16_t>{4, 0, 6}));
    dir.write("bad.scene", "name bad.gmz\nletter Z\nsize 4 4\nrep 2 1\n");
    EXPECT_NE(vtpic(dir, {"scene", (dir.path() / "bad.scene").string(), (dir.path() / "png2").string()}).exit_code, 0);
}

// The palette indexes of frame i of a 24 x 40 'X' set with hot spot (-12, -36), row by row.
std::vector<uint16_t> frame_indexes(TPicSet& set, int32_t i) {
    uint16_t palette[256];
    for (int k = 0; k < 256; ++k) palette[k] = static_cast<uint16_t>(k);
    std::vector<uint16_t> out(24 * 40, 0);
    const TPic* f = set.GetPic(static_cast<uint16_t>(i));
    if (f && f->data) span_x(f->data.get(), out.data(), 48, palette, 12, 36, f->width, f->height, f->hot_x, f->hot_y, 0, 0, 24, 40);
    return out;
}

// Upright facings: a standing figure keeps its height and its feet on the anchor in every facing,
// inside its frame, its anchors upright with it; turned in the picture plane half a turn, the same
// figure stands on its head and its frame cuts it off.
TEST(Vtpic, UprightFacingsStandInTheirFramesWithTheAnchorAtTheFeet) {
    test::TempDir dir(true);
    const std::string figure = "letter X\nsize 24 40\nhot -12 -36\nfacings 6\nramp 1 4 101010 f0f0f0\n"
                               "box -3 -30 3 0 2 8\nbox 3 -22 9 -18 3 8\nanchor 0 -28\n";
    dir.write("up.scene", "name up.gmx\nturn upright\n" + figure);
    dir.write("flat.scene", "name flat.gmx\n" + figure);
    dir.write("still.scene", "name still.gmx\nturn none\n" + figure);
    for (const char* scene : {"up", "flat", "still"}) {
        const std::string name = scene;
        test::ProgramRun run = vtpic(dir, {"scene", (dir.path() / (name + ".scene")).string(), (dir.path() / "png").string()});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        run = vtpic(dir, {"build", (dir.path() / "png" / (name + ".manifest")).string(), dir.path().string()});
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }
    TPicSet up("up.gmx");
    ASSERT_EQ(up.Count(), 6);
    for (int32_t f = 1; f <= 6; ++f) {
        SCOPED_TRACE(f);
        const std::vector<uint16_t> px = frame_indexes(up, f);
        int32_t top = 40, bottom = -1, left = 24, right = -1;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 24; ++x) {
                if (!px[size_t(y * 24 + x)]) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        EXPECT_EQ(top, 36 - 30) << "as tall as drawn";
        EXPECT_EQ(bottom, 35) << "the feet on the anchor's row";
        EXPECT_GT(left, 0) << "inside its frame";
        EXPECT_LT(right, 23);
        tanchor_cursor c = pic_anchor_points(*up.GetPic(static_cast<uint16_t>(f)));
        up.GetPic(static_cast<uint16_t>(f))->SkipAnchor(c);
        int16_t ax, ay;
        up.GetPic(static_cast<uint16_t>(f))->NextAnchor(c, ax, ay);
        EXPECT_EQ(ax, 0);
        EXPECT_EQ(ay, -28) << "the head's anchor stays above the feet";
    }
    // Seen from the other side the arm is on the other side.
    const auto arm_column = [](const std::vector<uint16_t>& px) {
        for (int32_t y = 8; y < 24; ++y)
            for (int32_t x = 0; x < 24; ++x)
                if (px[size_t(y * 24 + x)] == 3) return x;
        return -1;
    };
    const int32_t near_side = arm_column(frame_indexes(up, 1)), far_side = arm_column(frame_indexes(up, 4));
    EXPECT_GE(near_side, 0);
    EXPECT_LT(near_side, 12);
    EXPECT_GT(far_side, 12);
    TPicSet flat("flat.gmx");
    const auto drawn = [](const std::vector<uint16_t>& px) { return std::count_if(px.begin(), px.end(), [](uint16_t v) { return v != 0; }); };
    EXPECT_LT(drawn(frame_indexes(flat, 4)) * 4, drawn(frame_indexes(flat, 1))) << "upside down and cut off";
    TPicSet still("still.gmx");
    for (int32_t f = 2; f <= 6; ++f) EXPECT_EQ(frame_indexes(still, f), frame_indexes(still, 1)) << f;
}

TEST(Vtpic, TgaFilesOfEveryDepthDecodeToThePicture) {
    test::TempDir dir(true);
    display_565 = true;
    init_software_gamma(0, 0);
    const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF81F};
    test::tgolden_image image{pixels, nullptr, 3, 2, 6, true};
    ASSERT_TRUE(test::write_golden_png(dir.path() / "f.png", image));
    for (const char* depth : {"8", "16", "24", "32"}) {
        const fs::path out = dir.path() / (std::string("f") + depth + ".tga");
        test::ProgramRun run = vtpic(dir, {"tga", (dir.path() / "f.png").string(), out.string(), depth});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string file = platform::read_file(out).value_or("");
        ttga_info info;
        ASSERT_TRUE(read_tga_info(file, info)) << depth;
        EXPECT_EQ(info.depth, std::atoi(depth));
        EXPECT_EQ(file[2], depth[0] == '8' ? 1 : 2);
        uint16_t decoded[6] = {};
        uint8_t alpha[6] = {};
        ASSERT_TRUE(tga_to_color16(file, decoded, 6, alpha));
        for (int i = 0; i < 6; ++i) {
            // 5-5-5 files lose the lowest green bit.
            const uint16_t expected = depth[0] == '1' ? uint16_t(pixels[i] & ~0x0020) : pixels[i];
            EXPECT_EQ(decoded[i], expected) << depth << " bits, pixel " << i;
            if (depth[0] == '3') {
                EXPECT_EQ(alpha[i], 255);
            }
        }
    }
    test::ProgramRun run = vtpic(dir, {"tga", (dir.path() / "f.png").string(), (dir.path() / "x.tga").string(), "15"});
    EXPECT_EQ(run.exit_code, 2);
}

}  // namespace
}  // namespace vnta
