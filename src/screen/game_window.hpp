#pragma once
// The map window: the child of the in-game screen that shows the map view. It does not draw the
// map itself: the map view frame (run by the core's game_frame) renders the view into its wrapping
// layers, and the window copies the finished picture into the back surface, reusing last frame's
// picture when the view scrolled (a copy within the surface plus the rectangles of the change
// list). It also hands every mouse event that reaches it to the map input of the core. There is
// no flip chain, so the scroll delta is always that of the frame just rendered. Main thread only.
#include <cstdint>
#include <functional>

#include "gfx/layer.hpp"
#include "ui/control.hpp"

namespace vnta {

class TGameScreen;

class TGameWindow : public TDXControl {
public:
    // While above 0 every paint draws the whole view and lowers it by one; the frame hook, the
    // screen's desktop paint and a finished multiplayer pause set it to 2.
    int32_t FullRedrawCount = 0;
    // The multiplayer game was paused at the last paint (the window was black).
    bool MpPausedAtLastPaint = false;

    void Paint() override;
    // Kinds 0-4 and 11 go to the map input; never consumed.
    bool HandleEvent(const tdxevent& event) override;
    void PaintView();

    TGameScreen* Screen() const;
};

// The registry setting "DisableHWScroll": a scroll redraws the whole view instead of moving the
// picture. Read by the in-game screen's creation.
extern bool disable_hw_scroll;

// The finished picture of the map view: the object layer, or the ground layer while no objects
// pass is installed. Tests replace it; empty: the default.
extern std::function<tlayer*()> map_window_layer_hook;
tlayer* map_window_view_layer();

// Copies the logical rectangle (x, y, w, h) of the wrapping view layer, read at (x + sx, y + sy),
// into the raw rectangle (x, y, w, h) of the destination (the window's locked surface); the part
// whose source lies outside the layer's logical size is left alone.
void draw_view_layer_rect(const tlayer* view_layer, tlayer* destination, int32_t x, int32_t y, int32_t w, int32_t h,
                          int32_t sx = 0, int32_t sy = 0);

// Before the picture moves by (dx, dy): every control or form lying over the map window gets the
// map pixels that belong under it in last frame's picture, so that no pixel of a control travels
// with the picture. With no scroll only floating controls (and the placeholders of hidden ones)
// are repainted.
void repaint_map_under_controls(TGameWindow* window, const tlayer* view_layer, int32_t dx, int32_t dy);

// Moves the picture of the locked window surface by (dx, dy) within itself: the unchanged area
// is (W - |dx|) x (H - |dy|). For dx > 0 in vertical strips of at most dx columns from the right
// end, so that no strip's source overlaps its destination; otherwise one copy.
void move_window_picture(tlayer* surface, int32_t width, int32_t height, int32_t dx, int32_t dy);

}  // namespace vnta
