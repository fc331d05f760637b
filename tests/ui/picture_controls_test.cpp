// The picture controls on the memory window: tiled, column and scrolled pictures with the need of
// their scroll bars, face pictures with their ends, layer pictures and the animation panel.
#include "ui/picture_controls.hpp"

#include <gtest/gtest.h>

#include "gfx/shrink.hpp"
#include "support/fake_clock.hpp"
#include "support/tga_fixtures.hpp"
#include "ui/plain_widgets.hpp"
#include "widget_fixture.hpp"

namespace vnta::test {
namespace {

// A picture whose every pixel tells its place: red the column, green the row (steps of 4).
uint32_t place_colour(int32_t x, int32_t y) { return 0xFF000000u | uint32_t((x * 4) & 0xFF) << 16 | uint32_t((y * 4) & 0xFF) << 8; }

// The pixels run row by row from the top. place_colour repeats after 64 columns or rows, since (64
// * 4) & 0xFF is 0, so in a picture up to 64 x 64 no two places share a colour.
std::string place_picture(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixels.push_back(place_colour(x, y));
    return tga_true_colour(static_cast<uint16_t>(width), static_cast<uint16_t>(height), pixels, 24);
}

std::string plain_picture(int32_t width, int32_t height, uint32_t colour) {
    return tga_true_colour(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                           std::vector<uint32_t>(size_t(width) * size_t(height), 0xFF000000u | colour), 24);
}

class PictureControls : public WidgetTest {
protected:
    // The mask drops the alpha byte that place_colour sets, leaving a plain red-green-blue number
    // for pixel(), whose 16-bit result compares directly with what at() reads from the window.
    uint16_t place(int32_t x, int32_t y) { return pixel(static_cast<int32_t>(place_colour(x, y) & 0xFFFFFF)); }
};

// Follows one image control through its ways of drawing: tiled, one column of a strip,
// translucent, Blit and a missing file. Each stage keeps the settings of the stage before unless
// it resets them, so the order matters.
TEST_F(PictureControls, TiledPictureIsCutAtTheEdges) {
    dir_.write("interface/tile.tga", place_picture(64, 64));
    auto* image = control<TDXImage>(form_, u"Tiles", 40, 40, 100, 30);
    EXPECT_EQ(image->Surface->name, "Tiles/ImSurf");
    EXPECT_TRUE(image->ClearUnderScrollBars);
    render();
    EXPECT_EQ(count_in(0x102030, *image), 100 * 30) << "nothing before a picture is set";
    image->Tiled = true;
    image->LoadImage("tile.tga", -1);
    render();
    // Two pieces: 64 x 30 at X 0 and 36 x 30 at X 64, each from the picture's top-left.
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(at(40 + x, 40 + y), place(x % 64, y)) << x << "," << y;
    // Row 70 is the first below the control (40 + 30). The picture is 64 high, so a tile that was
    // not cut would reach down to row 103 and cover this line.
    EXPECT_EQ(count(0x102030, 40, 70, 100, 1), 100) << "nothing below the control";
    EXPECT_TRUE(golden("image_tiled", *image, VNTA_GOLDEN_DIR));

    // A column of a strip of same-sized pictures; the translucent one is blended half.
    image->Tiled = false;
    // The control's own width is the width of one column: at 16 pixels, column 2 starts at 2 * 16
    // = 32, so the top-left pixel shows place(32, 0) and the bottom-right one place(47, 15).
    image->SetBounds(40, 40, 16, 16);
    image->Column = 2;
    render();
    EXPECT_EQ(at(40, 40), place(32, 0));
    EXPECT_EQ(at(55, 55), place(47, 15));
    image->Translucent = true;
    render();
    EXPECT_NE(at(55, 55), place(47, 15));
    // Blit copies through the stretching path at the same size.
    image->Translucent = false;
    image->Blit = true;
    render();
    EXPECT_EQ(at(55, 55), place(47, 15));

    // A missing picture draws nothing and raises nothing.
    image->LoadImage("missing.tga", -1);
    // All 256 pixels show the colour behind the control again, so the failed load also takes away
    // the picture drawn before it.
    EXPECT_NO_THROW(render());
    EXPECT_EQ(count_in(0x102030, *image), 16 * 16);
}

// A bar appears where the picture is larger than the control, and it takes 16 pixels from the
// other direction, which can call for the second bar. With 140 x 200 in 150 x 150, 200 > 150 needs
// the vertical bar; the width left is 134, less than 140, so the horizontal one is needed too.
TEST_F(PictureControls, ScrollBarNeed) {
    const struct {
        int32_t width, height, pw, ph;
        bool horizontal, vertical;
    } cases[] = {
        {150, 150, 200, 100, true, false},  // 150 - 16 < 100 is false
        {150, 150, 100, 200, false, true},
        {150, 150, 140, 145, false, false},
        {150, 150, 140, 200, true, true},   // 150 - 16 < 140
        {150, 150, 200, 140, true, true},
        {150, 150, 134, 200, false, true},  // 134 < 134 is false
        {150, 150, 200, 200, true, true},
    };
    for (const auto& c : cases) {
        bool h = false, v = false;
        scroll_need(c.width, c.height, c.pw, c.ph, h, v);
        EXPECT_EQ(h, c.horizontal) << c.pw << "x" << c.ph;
        EXPECT_EQ(v, c.vertical) << c.pw << "x" << c.ph;
    }
}

// The L or R goes before the last dot of the file name itself. A dot earlier in the name stays
// where it is, and a dot in a folder name is no extension: "dir.x\face" gets its letter at the
// very end.
TEST_F(PictureControls, FaceEndNames) {
    const struct {
        const char* file;
        const char* left;
        const char* right;
    } cases[] = {
        {"panel.tga", "panelL.tga", "panelR.tga"},
        {"Amer\\bar.top.tga", "Amer\\bar.topL.tga", "Amer\\bar.topR.tga"},
        {"dir.x\\face", "dir.x\\faceL", "dir.x\\faceR"},
        {"", "L", "R"},
    };
    for (const auto& c : cases) {
        std::string left, right;
        split_face_names(c.file, left, right);
        EXPECT_EQ(left, c.left) << c.file;
        EXPECT_EQ(right, c.right) << c.file;
    }
}

// LoadImage is given the middle's name alone; the ends are found through the names with L and R.
// In a control 30 wide at X 20, the left end takes 20 to 23, the right end 47 to 49, and the 23
// pixels between hold two whole tiles of 8 and 7 pixels of a third.
TEST_F(PictureControls, FacePictureTilesTheMiddleBetweenItsEnds) {
    dir_.write("interface/face.tga", plain_picture(8, 8, 0x00C000));
    dir_.write("interface/faceL.tga", plain_picture(4, 8, 0xC00000));
    dir_.write("interface/faceR.tga", plain_picture(3, 8, 0x0000C0));
    auto* face = control<TDXImageFace>(form_, u"Face", 20, 300, 30, 8);
    face->LoadImage("face.tga", -1);
    render();
    EXPECT_EQ(count(0xC00000, 20, 300, 4, 8), 32);
    EXPECT_EQ(count(0x00C000, 24, 300, 23, 8), 23 * 8) << "the middle tiled over 30 - 4 - 3 pixels";
    EXPECT_EQ(count(0x0000C0, 47, 300, 3, 8), 24);
    EXPECT_TRUE(golden("image_face", *face, VNTA_GOLDEN_DIR));

    // Without end pictures the middle covers all.
    auto* plain = control<TDXImageFace>(form_, u"Plain", 20, 320, 30, 8);
    // No middleL or middleR is written, so no room is kept for ends and the tiles run over all 30
    // pixels.
    dir_.write("interface/middle.tga", plain_picture(8, 8, 0x00C000));
    plain->LoadImage("middle.tga", -1);
    render();
    EXPECT_EQ(count_in(0x00C000, *plain), 30 * 8);
}

TEST_F(PictureControls, LayerPictureCopiesOrShrinks) {
    auto source = create_layer(40, 20, "source");
    // The left half is pure red and the right half pure blue in 16-bit colour. The empty control's
    // background is the same blue, so the cases below count red alone.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) layer_put_pixel(source.get(), x, y, static_cast<uint16_t>(x < 20 ? 0xF800 : 0x001F));
    auto* image = control<TDXLayerImage>(form_, u"Layer", 100, 100, 40, 20);
    EXPECT_EQ(image->ConversionMode, 5);
    EXPECT_TRUE(image->ClearBackground);
    render();
    EXPECT_EQ(count_in(0x0000FF, *image), 40 * 20) << "the background before a layer";
    EXPECT_EQ(image->RepaintCount, 1) << "repaints every frame";

    // Modes 1, 0 and -3 copy the layer pixel for pixel, which leaves the red half at 20 x 20 =
    // 400. Mode 2 halves both sides to 20 x 10, and its red half is 10 x 10 = 100.
    const struct {
        int32_t mode;
        int32_t red;  // pixels of the left half's colour
    } cases[] = {{1, 400}, {0, 400}, {-3, 400}, {2, 100}};
    for (const auto& c : cases) {
        image->ConversionMode = c.mode;
        image->SetLayer(source.get());
        ASSERT_TRUE(image->HasLayer);
        render();
        EXPECT_EQ(count(0xFF0000, 100, 100, 40, 20), c.red) << c.mode;
    }
    image->SetLayer(nullptr);
    EXPECT_TRUE(image->HasLayer) << "nil changes nothing";

    std::vector<int32_t> downs;
    image->OnLeftDown = [&](tdxevent& event) { downs.push_back(event.X); };
    move_to(105, 105);
    push({.kind = platform::InputEventKind::button_down, .x = 105, .y = 105, .button = 0});
    pump();
    EXPECT_TRUE(image->MouseDown);
    // The event's X is measured from the control's left edge: 105 - 100 = 5.
    EXPECT_EQ(downs, std::vector<int32_t>{5});
    push({.kind = platform::InputEventKind::button_up, .x = 105, .y = 105, .button = 0});
    pump();
    EXPECT_FALSE(image->MouseDown);
}

// The result holds the starting frame and then one entry for each step, steps + 1 in all. Step is
// called only while the rate is not 0; a stopped animation repeats its frame to the end of the
// list, which is how a stop shows in the expected orders.
std::vector<int32_t> run_frames(TDXAnimPanel& panel, int steps) {
    std::vector<int32_t> shown{panel.CurrentFrame};
    for (int i = 0; i < steps; ++i) {
        if (panel.FramesPerSecond != 0) panel.Step();
        shown.push_back(panel.CurrentFrame);
    }
    return shown;
}

// No pictures are loaded here: the order follows from FrameCount and the flags. PingPong shows the
// last frame twice while it turns (3, 3) but frame 0 only once (1, 0, 1).
TEST_F(PictureControls, AnimationOrders) {
    auto* panel = control<TDXAnimPanel>(form_, u"Anim", 0, 0, 0, 0);
    EXPECT_EQ(panel->ColourKey, -1);
    const struct {
        bool ping_pong, one_shot;
        std::vector<int32_t> frames;
        bool stopped;
    } cases[] = {
        {true, false, {0, 1, 2, 3, 3, 2, 1, 0, 1, 2, 3, 3}, false},
        {true, true, {0, 1, 2, 3, 3, 3, 3}, true},
        {false, false, {0, 1, 2, 3, 0, 1, 2}, false},
        {false, true, {0, 1, 2, 3, 3, 3}, true},
    };
    for (const auto& c : cases) {
        panel->FrameCount = 4;
        panel->PingPong = c.ping_pong;
        panel->OneShot = c.one_shot;
        panel->Forward = false;
        panel->Rewind();
        // Set again in every case, because a OneShot run ends by putting the rate to 0 and the
        // next case would otherwise stand still.
        panel->FramesPerSecond = 10;
        EXPECT_EQ(run_frames(*panel, static_cast<int>(c.frames.size()) - 1), c.frames) << c.ping_pong << c.one_shot;
        EXPECT_EQ(panel->FramesPerSecond == 0, c.stopped);
    }
    // Running back with OneShot stops on frame 0.
    panel->PingPong = true;
    panel->OneShot = true;
    panel->Forward = false;
    panel->CurrentFrame = 2;
    panel->FramesPerSecond = 10;
    EXPECT_EQ(run_frames(*panel, 3), (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(panel->FramesPerSecond, 0);
}

TEST_F(PictureControls, AnimationTimingAndFrames) {
    FakeClock clock;
    for (int n = 0; n < 3; ++n) {
        char name[64];
        // Frame files carry the prefix and a four-digit number that starts at 0. FilePrefix below
        // names the folder with a backslash, and the pictures written here with a slash are still
        // found.
        std::snprintf(name, sizeof name, "interface/anim/walk%04d.tga", n);
        dir_.write(name, plain_picture(12, 10, n == 0 ? 0x400000u : n == 1 ? 0x004000u : 0x000040u));
    }
    auto* holder = control<PaintProbe>(form_, u"Holder", 100, 100, 50, 50);
    auto* panel = control<TDXAnimPanel>(holder, u"Anim", 5, 5, 0, 0);
    panel->FilePrefix = "anim\\walk";
    panel->FrameCount = 3;
    panel->LoadFrames();
    ASSERT_NE(panel->Frames[2], nullptr);
    EXPECT_EQ(panel->Frames[2]->name, "AnimImage2");
    EXPECT_EQ(panel->Frames[2]->image_file, "anim\\walk0002.tga");
    EXPECT_EQ(panel->Frames[3], nullptr);
    // The panel was created 0 x 0 and takes its size from the loaded pictures here, not in
    // LoadFrames's caller.
    panel->ActivateFrames();
    EXPECT_EQ(panel->Width, 12);
    EXPECT_EQ(panel->Height, 10);

    // 0 frames per second never moves; at 10 a step takes 100 ms.
    for (int i = 0; i < 5; ++i) {
        clock.advance_ms(500);
        panel->FrameTick();
    }
    EXPECT_EQ(panel->CurrentFrame, 0);
    panel->FramesPerSecond = 10;
    // Starts the wait from now, so the 2500 ms that passed at rate 0 can't count towards the first
    // step. At 10 frames per second the step is due after 1000 / 10 = 100 ms: not at 99, but at
    // 100.
    panel->LastTick = platform::tick_count();
    clock.advance_ms(99);
    panel->FrameTick();
    EXPECT_EQ(panel->CurrentFrame, 0);
    clock.advance_ms(1);
    panel->FrameTick();
    EXPECT_EQ(panel->CurrentFrame, 1);

    // A running animation repaints its parent under every frame.
    render();
    EXPECT_EQ(count_in(0x004000, *panel), 12 * 10);
    EXPECT_EQ(holder->RepaintCount, 1);
    // At rate 0 the panel stops asking its parent for a repaint, so the holder's count falls from
    // 1 to 0.
    panel->FramesPerSecond = 0;
    render();
    EXPECT_EQ(holder->RepaintCount, 0);

    panel->GoToLast();
    EXPECT_EQ(panel->CurrentFrame, 2);
    // No frames: nothing to show, nothing to step.
    panel->FrameCount = 0;
    panel->LoadFrames();
    panel->ActivateFrames();
    EXPECT_EQ(panel->Width, 0);
    panel->FramesPerSecond = 10;
    panel->Rewind();
    EXPECT_EQ(run_frames(*panel, 3), (std::vector<int32_t>{0, 0, 0, 0}));
}

// A count of 300 is cut to 256, so the last index is 255 and GoToLast lands there, not on 299. A
// frame gets its entry and file name even when no such picture exists.
TEST_F(PictureControls, AnimationFrameCountIsClampedTo256) {
    auto* panel = control<TDXAnimPanel>(form_, u"Long", 0, 0, 0, 0);
    panel->FilePrefix = "none";
    panel->FrameCount = 300;
    panel->LoadFrames();
    EXPECT_NE(panel->Frames[255], nullptr);
    EXPECT_EQ(panel->Frames[255]->image_file, "none0255.tga");
    // Frames whose pictures are missing have no size and draw nothing.
    panel->ActivateFrames();
    EXPECT_EQ(panel->Width, 0);
    // The missing pictures left the panel without a size; this gives it an area, so that the
    // render really reaches frames that have nothing to draw.
    panel->SetBounds(0, 0, 8, 8);
    EXPECT_NO_THROW(render());
    panel->GoToLast();
    EXPECT_EQ(panel->CurrentFrame, 255);
    panel->FramesPerSecond = 25;
    panel->Step();
    EXPECT_EQ(panel->CurrentFrame, 0) << "loops at the 256th frame";
    // A negative count acts as no frames at all, and the entries of the earlier load are cleared.
    panel->FrameCount = -4;
    panel->LoadFrames();
    EXPECT_EQ(panel->Frames[0], nullptr);
}

}  // namespace
}  // namespace vnta::test
