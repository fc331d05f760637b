/*
 * Draws for one control on the shared surface: a drawing call drops out when there is no surface,
 * otherwise adds the owner's screen position and hands over to the surface. Draw and StretchDraw
 * also cut their rectangles to the owner's size; the other drawing calls pass sizes on as given.
 * LockLayer is the second way in: it gives out a pixel address that holds until Unlock, so a
 * successful lock must be paired with an Unlock.
 */
#include "ui/canvas.hpp"

#include <algorithm>

#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "ui/control.hpp"

namespace vnta {

namespace {

// Cuts the rectangle (x, y, w, h) to (0, 0, limit_w, limit_h) and moves (ox, oy) and the other
// rectangle's size (ow, oh) by as many pixels as were cut at each side. False when nothing is left.
bool cut_rect(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t limit_w, int32_t limit_h, int32_t& ox,
              int32_t& oy, int32_t& ow, int32_t& oh) {
    // Subtracting the negative x moves the other origin right, adding it shrinks both widths: x =
    // -10, w = 50, ox = 0, ow = 50 become x = 0, w = 40, ox = 10, ow = 40.
    if (x < 0) {
        ox -= x;
        ow += x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        oy -= y;
        oh += y;
        h += y;
        y = 0;
    }
    // The sum is taken in 64 bits so that a huge width cannot wrap around and pass the test. With
    // x = 90, w = 30 and a limit of 100, 20 pixels are cut from both widths.
    if (x + static_cast<int64_t>(w) > limit_w) {
        const int32_t cut = static_cast<int32_t>(x + static_cast<int64_t>(w) - limit_w);
        w -= cut;
        ow -= cut;
    }
    if (y + static_cast<int64_t>(h) > limit_h) {
        const int32_t cut = static_cast<int32_t>(y + static_cast<int64_t>(h) - limit_h);
        h -= cut;
        oh -= cut;
    }
    // Both sizes are tested because they differ in a stretch: a 10 pixel wide destination at x =
    // -5 with a 4 pixel wide source ends at 5 and -1, and nothing is drawn.
    return w > 0 && h > 0 && ow > 0 && oh > 0;
}

// Resets size, clip and address together, so that the layer keeps no pointer into memory that is
// no longer locked.
void clear_layer(tlayer& layer) {
    layer.width = layer.height = layer.scroll_x = layer.scroll_y = 0;
    layer.is_float = false;
    layer.pitch = 0;
    layer.zbuffer_offset = 0;
    layer.pixels = nullptr;
    layer.clip = {};
    layer.is_565 = true;
}

}  // namespace

void TDXCanvas::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    if (!Surface) return;
    Surface->FillRect(x + Owner->ScreenLeft(), y + Owner->ScreenTop(), width, height, colour);
}

void TDXCanvas::FrameRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness, int32_t colour) {
    if (!Surface) return;
    Surface->FrameRect(x + Owner->ScreenLeft(), y + Owner->ScreenTop(), width, height, thickness, colour);
}

void TDXCanvas::Draw(TSurf* source, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height,
                     uint32_t flags) {
    if (!Surface || !source || !source->Activate()) return;
    // The clipping works in control coordinates, so it comes before the screen position is added.
    if (!clip_blit_rects(x, y, sx, sy, width, height, source->width, source->height, Owner->Width, Owner->Height))
        return;
    Surface->Draw(x + Owner->ScreenLeft(), y + Owner->ScreenTop(), source, sx, sy, width, height, flags);
}

void TDXCanvas::StretchDraw(TSurf* source, int32_t x, int32_t y, int32_t dst_width, int32_t dst_height, int32_t sx,
                            int32_t sy, int32_t src_width, int32_t src_height) {
    if (!Surface || !source || !source->Activate()) return;
    if (!cut_rect(x, y, dst_width, dst_height, Owner->Width, Owner->Height, sx, sy, src_width, src_height)) return;
    // The same cut with the roles exchanged: a source part 60 wide at sx = 50 in a 100 wide source
    // loses 10 pixels, and so does the destination width.
    if (!cut_rect(sx, sy, src_width, src_height, source->width, source->height, x, y, dst_width, dst_height)) return;
    Surface->StretchDraw(x + Owner->ScreenLeft(), y + Owner->ScreenTop(), dst_width, dst_height, source, sx, sy,
                         src_width, src_height);
}

void TDXCanvas::DrawLayer(const tlayer* layer, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                          int32_t height, uint32_t flags, int32_t key_colour) {
    if (!Surface) return;
    Surface->DrawLayer(x + Owner->ScreenLeft(), y + Owner->ScreenTop(), layer, sx, sy, width, height, flags,
                       key_colour);
}

void TDXCanvas::TextOut(int32_t x, int32_t y, int32_t right, int32_t box_height, uint32_t flags,
                        std::u16string_view text, int32_t colour, int32_t highlight_colour, int32_t back_colour) {
    if (!Surface) return;
    const int32_t left = Owner->ScreenLeft(), top = Owner->ScreenTop();
    // The font belongs to the surface, which other canvases draw on too, so it is set again before
    // each text.
    Surface->font = Font;
    // A height of 0 must stay 0 to mean no box. With y = 20, top = 100 and a height of 30 the
    // bottom is 150.
    const int32_t bottom = box_height == 0 ? 0 : y + top + box_height;
    Surface->TextOut(x + left, y + top, right + left, bottom, flags, text, colour, highlight_colour, back_colour);
}

void TDXCanvas::DrawGauge(int32_t x, int32_t y, int32_t width, int32_t height, double fraction) {
    if (!Surface) return;
    Surface->DrawGauge(x + Owner->ScreenLeft(), y + Owner->ScreenTop(), width, height, fraction);
}

void TDXCanvas::PutPixel(int32_t x, int32_t y, uint16_t pixel) {
    if (!Surface) return;
    Surface->PutPixel(x + Owner->ScreenLeft(), y + Owner->ScreenTop(), pixel);
}

bool TDXCanvas::Lock() { return Surface && Surface->Lock(); }

void TDXCanvas::Unlock() {
    clear_layer(Layer);  // nothing draws through the layer once the lock is gone
    if (Surface) Surface->Unlock();
}

bool TDXCanvas::LockLayer() {
    // Cleared first, so that after a refused lock the layer has no pixels.
    clear_layer(Layer);
    if (!Surface || !Surface->LockLayer()) return false;
    const int32_t left = Owner->ScreenLeft(), top = Owner->ScreenTop();
    // The width left between the control's left edge and the surface's right edge: a 200 wide
    // control at 700 on an 800 wide surface gets 100. Off the surface it becomes 0.
    const int32_t width = std::min<int64_t>(Owner->Width, int64_t(Surface->width) - left) > 0
                              ? static_cast<int32_t>(std::min<int64_t>(Owner->Width, int64_t(Surface->width) - left))
                              : 0;
    const int32_t height = std::min<int64_t>(Owner->Height, int64_t(Surface->height) - top) > 0
                               ? static_cast<int32_t>(std::min<int64_t>(Owner->Height, int64_t(Surface->height) - top))
                               : 0;
    // The surface is locked by now, so a refusal has to unlock it; after false the caller owes no
    // Unlock.
    if (left < 0 || top < 0 || width <= 0 || height <= 0) {
        Surface->Unlock();
        return false;
    }
    Layer.width = width;
    Layer.height = height;
    Layer.pitch = Surface->pitch;
    // The pitch counts bytes and left counts 16-bit pixels, so the row is added to a byte pointer
    // and the column after the cast back: top = 10, pitch = 1600 and left = 5 give byte 16010.
    Layer.pixels = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(Surface->pixels) +
                                               static_cast<ptrdiff_t>(top) * Surface->pitch) +
                   left;
    Layer.is_565 = display_565;
    Layer.clip = trect{0, 0, width, height};
    return true;
}

int32_t TDXCanvas::TextWidth(std::u16string_view text) const { return Font ? Font->TextWidth(text) : 0; }

}  // namespace vnta
