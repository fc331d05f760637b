#pragma once
// One map-view frame from restore to screen copy, run over an object layer with a z-plane: a
// stand-in ground (a pattern of the map pixel, its depth one value) and either stand-in objects
// (registered pictures of one small set) or the objects an object-pass callback draws, plus
// overlays of the background register. A frame returns the view rectangles it copies to the
// display.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "gfx/rect.hpp"
#include "render/registered_pictures.hpp"
#include "world/game_globals.hpp"

namespace vnta::test {

// The stand-in ground's colour at a map pixel.
uint16_t road_ground_colour(int32_t mx, int32_t my);

// A stand-in object: frame 1 of the harness's set at a map point, without depth test.
struct RoadObject {
    int32_t x = 0, y = 0;
    std::unique_ptr<TRegPic> current = std::make_unique<TRegPic>("object");
    std::unique_ptr<TRegPic> previous = std::make_unique<TRegPic>("object");
};

// An overlay of the background register: frame 1 of the harness's set, or a white line.
struct RoadOverlay {
    bool line = false;
    int32_t x = 0, y = 0, x2 = 0, y2 = 0;  // view pixels
};

class FrameRoadHarness {
public:
    // A view of width x height pixels. The shared view record, the view scroll delta and the
    // object drawing area are put back when the harness goes; the rectangle pools and the change
    // list are reset at both ends.
    explicit FrameRoadHarness(int32_t width = 320, int32_t height = 240);
    ~FrameRoadHarness();
    FrameRoadHarness(const FrameRoadHarness&) = delete;
    FrameRoadHarness& operator=(const FrameRoadHarness&) = delete;

    // The road of one frame with the view origin at (vx, vy); returns the rectangles copied to
    // the display.
    std::vector<trect> frame(int32_t vx, int32_t vy);
    // The next frame redraws the whole view, as the map view asks after a change of its options.
    void request_full_redraw() { full_redraw_ = true; }
    // CRC-32 of the layer's pixels.
    uint32_t layer_crc() const;

    // The object pass: rebuilds each object's current registered picture for the view in `view`
    // (a changed one marked changed, keeping its previous bounds, as the object drawing entries
    // do) and lists them in painter's order. Nil: the stand-in objects.
    std::function<void(std::vector<TRegPic*>& pictures)> object_pass;
    // The ground's colour at a map pixel.
    uint16_t (*ground)(int32_t mx, int32_t my) = road_ground_colour;
    // The depth the ground leaves in the z-plane of every redrawn rectangle.
    uint16_t ground_depth = 0;

    std::unique_ptr<TPicSet> set;  // one 6 x 4 frame, colours 1..24 of the palette
    uint16_t palette[512];
    std::unique_ptr<tlayer> layer;
    TRegBack back;
    std::vector<RoadObject> objects;
    std::vector<RoadOverlay> overlays;

private:
    void stand_in_pass(std::vector<TRegPic*>& pictures);

    int32_t width_, height_;
    bool first_ = true;
    bool full_redraw_ = false;
    int32_t last_x_ = 0, last_y_ = 0;
    std::vector<TRegPic*> pictures_;
    tview saved_view_;
    trect saved_area_;
};

}  // namespace vnta::test
