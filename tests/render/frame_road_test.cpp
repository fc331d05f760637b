// The road of one map-view frame (tests/render/frame_road_fixture.hpp) over a 320 x 240 object
// layer with stand-in objects: which view rectangles each frame copies to the display, and CRCs
// of the object layer after each frame.
#include <gtest/gtest.h>

#include <vector>

#include "render/frame_road_fixture.hpp"

namespace vnta {
namespace {

class FrameRoad : public ::testing::Test, protected test::FrameRoadHarness {};
using Overlay = test::RoadOverlay;
uint16_t ground_colour(int32_t mx, int32_t my) { return test::road_ground_colour(mx, my); }

using Rects = std::vector<trect>;

TEST_F(FrameRoad, StillMovedAndScrolledFrames) {
    objects.resize(2);
    objects[0].x = 130;
    objects[0].y = 70;
    objects[1].x = 300;
    objects[1].y = 200;
    std::vector<uint32_t> crcs;

    EXPECT_EQ(frame(100, 50), (Rects{{0, 0, 320, 240}}));  // the first frame copies everything
    crcs.push_back(layer_crc());
    EXPECT_EQ(layer_get_pixel(layer.get(), 30, 20), palette[1]);  // object 0 at view (30, 20)
    EXPECT_EQ(layer_get_pixel(layer.get(), 0, 0), ground_colour(100, 50));
    EXPECT_EQ(frame(100, 50), (Rects{{0, 0, 320, 240}}));  // the first frame's redraw, carried
    EXPECT_EQ(frame(100, 50), (Rects{}));                   // still: nothing
    crcs.push_back(layer_crc());

    // Object 0 moves 3 pixels right: the union of its old and new bounds, this frame and next.
    objects[0].x = 133;
    EXPECT_EQ(frame(100, 50), (Rects{{30, 20, 39, 24}}));
    EXPECT_EQ(layer_get_pixel(layer.get(), 30, 20), ground_colour(130, 70));
    EXPECT_EQ(layer_get_pixel(layer.get(), 33, 20), palette[1]);
    crcs.push_back(layer_crc());
    EXPECT_EQ(frame(100, 50), (Rects{{30, 20, 39, 24}}));
    EXPECT_EQ(frame(100, 50), (Rects{}));

    // A (4, 0) scroll with one overlay on the view.
    overlays.push_back(Overlay{false, 50, 50});
    EXPECT_EQ(frame(100, 50), (Rects{{50, 50, 56, 54}}));  // the overlay saved and drawn
    // The overlay's restore is reported moved by the scroll, (54, 50, 60, 54), and merges with
    // its new save and with last frame's copy moved by the scroll; then the scrolled-in strip.
    EXPECT_EQ(frame(96, 50), (Rects{{50, 50, 60, 54}, {0, 0, 5, 240}}));
    EXPECT_EQ(layer_get_pixel(layer.get(), 37, 20), palette[1]);  // object 0 moved with the view
    EXPECT_EQ(layer_get_pixel(layer.get(), 50, 50), palette[1]);  // the overlay stays in view pixels
    EXPECT_EQ(layer_get_pixel(layer.get(), 2, 100), ground_colour(98, 150));
    crcs.push_back(layer_crc());

    const std::vector<uint32_t> golden{1180417631u, 1180417631u, 1593153161u, 3071320743u};
    EXPECT_EQ(crcs, golden);
}

TEST_F(FrameRoad, OverlayLineRestoresExactlyItsPieces) {
    EXPECT_EQ(frame(0, 0), (Rects{{0, 0, 320, 240}}));
    frame(0, 0);
    EXPECT_EQ(frame(0, 0), (Rects{}));
    const uint32_t before = layer_crc();
    overlays.push_back(Overlay{true, 10, 10, 40, 40});
    const Rects drawn = frame(0, 0);
    EXPECT_EQ(drawn, (Rects{{10, 10, 31, 31}, {31, 31, 41, 41}}));
    EXPECT_EQ(layer_get_pixel(layer.get(), 20, 20), 0xFFFF);
    const uint32_t with_line = layer_crc();
    overlays.clear();
    EXPECT_EQ(frame(0, 0), (Rects{{10, 10, 31, 31}, {31, 31, 41, 41}}));  // restored, and carried
    EXPECT_EQ(layer_crc(), before);
    EXPECT_EQ(frame(0, 0), (Rects{{10, 10, 31, 31}, {31, 31, 41, 41}}));  // the restore carried
    EXPECT_EQ(frame(0, 0), (Rects{}));
    EXPECT_EQ((std::vector<uint32_t>{before, with_line}), (std::vector<uint32_t>{3310800786u, 1302068062u}));
}

}  // namespace
}  // namespace vnta
