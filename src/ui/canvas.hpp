#pragma once
// The drawing object of a control: it knows the control, the surface drawn on (the back surface)
// and the font, and turns control-relative positions into surface positions (adding the control's
// ScreenLeft and ScreenTop) before it calls the surface. Colours are $RRGGBB, pixels 16-bit in
// the display's format.
//
// Locking: text, pixels and layers write into the surface memory and need the canvas locked
// (Lock or LockLayer); the blits (FillRect, FrameRect, Draw, StretchDraw, DrawGauge) need it
// unlocked. Widgets paint their rectangles first, then lock, draw their text, and unlock; a
// failed lock skips the text. Main thread only.
#include <cstdint>
#include <string_view>

#include "gfx/layer.hpp"

namespace vnta {

class TDXControl;
class TDXFont;
class TSurf;

class TDXCanvas {
public:
    TDXCanvas(TDXControl* owner, TSurf* surface, TDXFont* font) : Surface(surface), Owner(owner), Font(font) {}

    TSurf* Surface = nullptr;
    TDXControl* Owner = nullptr;
    TDXFont* Font = nullptr;
    tlayer Layer;  // filled by LockLayer

    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
    void FrameRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness, int32_t colour);
    // Copies the width x height rectangle at (sx, sy) of the source, clipped to the owner's
    // rectangle and the source's size; flags 8 blends 50 %.
    void Draw(TSurf* source, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height,
              uint32_t flags = 0);
    // Scaled copy; the destination is clipped to the owner's rectangle and the source rectangle to
    // the source's size, each cut moving the other rectangle's origin by as many pixels.
    void StretchDraw(TSurf* source, int32_t x, int32_t y, int32_t dst_width, int32_t dst_height, int32_t sx,
                     int32_t sy, int32_t src_width, int32_t src_height);
    // A rectangle of a software layer (flags of TSurf::DrawLayer); needs the lock.
    void DrawLayer(const tlayer* layer, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height,
                   uint32_t flags, int32_t key_colour);
    // The text with Font (TSurf::TextOut); `right` is control-relative, `box_height` measured from y
    // gives the bottom edge for vertical centring (0: none). Needs the lock.
    void TextOut(int32_t x, int32_t y, int32_t right, int32_t box_height, uint32_t flags, std::u16string_view text,
                 int32_t colour, int32_t highlight_colour, int32_t back_colour);
    void DrawGauge(int32_t x, int32_t y, int32_t width, int32_t height, double fraction);
    void PutPixel(int32_t x, int32_t y, uint16_t pixel);  // needs the lock

    bool Lock();
    void Unlock();
    // Locks the surface and fills Layer for the owner's rectangle: its size, the surface's pitch,
    // the address of the owner's top-left pixel, display_565 and the clip (0, 0, Width, Height).
    // The layer never reaches past the surface: a rectangle running over the right or bottom edge
    // is cut there, and one starting left of or above the surface (or lying off it) is refused
    // (false, unlocked), since its top-left pixel has no address.
    bool LockLayer();
    int32_t TextWidth(std::u16string_view text) const;
};

}  // namespace vnta
