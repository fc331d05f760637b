// The canvas of a control on the memory window's back surface: positions relative to the control,
// the clipping of copies to the control and the source, the locking rule and the layer view.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/colour_packing.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/dx_font.hpp"
#include "support/font_file.hpp"
#include "support/golden_image.hpp"
#include "toolkit_fixture.hpp"
#include "ui/canvas.hpp"
#include "ui/ui_fonts.hpp"

namespace vnta::test {
namespace {

// Checks what drawing through a control's canvas leaves on the window's back surface, read back as
// raw 16-bit pixels. Each test starts from a form at (100, 50) holding a 20 x 20 control at (30,
// 40), so canvas point (0, 0) is screen point (130, 90). Drawing calls take positions relative to
// the control, while the pixel readers take screen positions, and the tests convert between the
// two by hand. The surface is blanked after the form is shown, and again between drawing steps
// whose ink is counted separately.
class CanvasTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        owner_form_ = form(u"Owner", 100, 50, 300, 200);
        target_ = control(owner_form_, u"Target", 30, 40, 20, 20);  // screen (130, 90)
        owner_form_->Show();
        clear_back();
    }
    void clear_back() {
        ASSERT_TRUE(back_->Lock());
        for (int32_t y = 0; y < back_->height; ++y)
            for (int32_t x = 0; x < back_->width; ++x) back_->PutPixel(x, y, 0);
        back_->Unlock();
    }
    uint16_t at(int32_t x, int32_t y) const {
        // Read straight from the window, without locking back_, so it works after a canvas has
        // unlocked. Both coordinates must lie on the surface.
        const platform::WindowSurface s = const_cast<backends::MemoryWindow&>(window_).back_surface();
        return s.row(y)[x];
    }
    // Non-zero pixels of the screen rectangle.
    int count_ink(int32_t left, int32_t top, int32_t width, int32_t height) const {
        int ink = 0;
        for (int32_t y = top; y < top + height; ++y)
            for (int32_t x = left; x < left + width; ++x) ink += at(x, y) != 0;
        return ink;
    }

    ProbeForm* owner_form_ = nullptr;
    TDXControl* target_ = nullptr;
};

// The top bit keeps every value apart from the cleared 0, and x below 32 never reaches the bits of
// y, so each source position has its own value: (28, 28) gives 0x871C.
uint16_t source_pixel(int32_t x, int32_t y) { return static_cast<uint16_t>(0x8000 | (y << 6) | x); }

TEST_F(CanvasTest, DrawClipsToTheControlAndMovesTheSourceAlong) {
    TSurf source("Source");
    source.SetSize(32, 32, true);
    ASSERT_TRUE(source.Lock());
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) source.PutPixel(x, y, source_pixel(x, y));
    source.Unlock();

    // Ten columns fall off the left edge, so control column 0 shows source column 10 and column 19
    // shows 29; rows 20 to 31 are cut at the bottom.
    target_->Canvas->Draw(&source, -10, 0, 0, 0, 32, 32);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(at(130 + x, 90 + y), source_pixel(10 + x, y)) << x << "," << y;
    // Nothing outside the control's 20 x 20.
    EXPECT_EQ(count_ink(0, 0, 640, 90) + count_ink(0, 110, 640, 370) + count_ink(0, 90, 130, 20) +
                  count_ink(150, 90, 490, 20),
              0);
    const platform::WindowSurface s = window_.back_surface();
    tgolden_image image{.pixels = s.row(90) + 130, .width = 20, .height = 20, .pitch = s.pitch, .is_565 = s.is_565};
    EXPECT_TRUE(matches_golden_image(VNTA_GOLDEN_DIR, "canvas_draw_clipped", image));

    // A source rectangle running past the source is cut there, the destination moving along.
    clear_back();
    // Columns and rows 28 to 31 are all the source has left, so 4 x 4 = 16 pixels arrive.
    target_->Canvas->Draw(&source, 5, 5, 28, 28, 10, 10);
    EXPECT_EQ(at(135, 95), source_pixel(28, 28));
    EXPECT_EQ(count_ink(130, 90, 20, 20), 16);

    // Stretched: the destination cut at the control's left edge moves the source by as much.
    clear_back();
    // Equal sizes make the scale 1: four of the eight columns survive over eight rows, 32 pixels.
    target_->Canvas->StretchDraw(&source, -4, 0, 8, 8, 0, 0, 8, 8);
    EXPECT_EQ(at(130, 90), source_pixel(4, 0));
    EXPECT_EQ(count_ink(130, 90, 20, 20), 32);

    clear_back();
    target_->Canvas->FillRect(0, 0, 5, 5, 0xFFFFFF);
    EXPECT_EQ(count_ink(130, 90, 5, 5), 25);
    EXPECT_EQ(count_ink(0, 0, 640, 480), 25);
}

TEST_F(CanvasTest, TextIsDrawnOnlyWhileLocked) {
    auto font = TDXFont::from_bytes(
        font_file_bytes("T", 5, 5, {drawn_glyph('A', {"###", "#.#", "###", "#.#", "#.#"})}), "canvas font");
    TDXCanvas& canvas = *target_->Canvas;
    canvas.Font = font.get();
    canvas.TextOut(2, 2, 20, 0, 0, u"AA", 0xFFFFFF, 0xFFFFFF, 0);
    EXPECT_EQ(count_ink(0, 0, 640, 480), 0) << "unlocked: no text";
    ASSERT_TRUE(canvas.Lock());
    canvas.TextOut(2, 2, 20, 0, 0, u"AA", 0xFFFFFF, 0xFFFFFF, 0);
    canvas.Unlock();
    // The glyph has 3 + 2 + 3 + 2 + 2 = 12 set pixels, so two letters give 24.
    EXPECT_EQ(count_ink(132, 92, 8, 5), 24);
    EXPECT_EQ(count_ink(0, 0, 640, 480), 24);
    // The spacing after the last letter counts towards the width too.
    EXPECT_EQ(canvas.TextWidth(u"AA"), 2 * (3 + letter_spacing));
    EXPECT_EQ(back_->font, font.get()) << "the text is drawn with the canvas's font";
}

TEST_F(CanvasTest, TheLayerCoversTheOwnersRectangleOnly) {
    TDXCanvas& canvas = *target_->Canvas;
    ASSERT_TRUE(canvas.LockLayer());
    const platform::WindowSurface s = window_.back_surface();
    // The layer is a view into the back surface, not a copy: it starts at the control's corner and
    // keeps the whole surface's pitch.
    EXPECT_EQ(canvas.Layer.pixels, s.row(90) + 130);
    EXPECT_EQ(canvas.Layer.width, 20);
    EXPECT_EQ(canvas.Layer.height, 20);
    EXPECT_EQ(canvas.Layer.pitch, s.pitch);
    EXPECT_EQ(canvas.Layer.clip, (trect{0, 0, 20, 20}));
    EXPECT_EQ(canvas.Layer.is_565, display_565);
    canvas.PutPixel(1, 2, 0x1234);
    canvas.Unlock();
    EXPECT_EQ(at(131, 92), 0x1234);
    EXPECT_EQ(canvas.Layer.pixels, nullptr);

    // Hanging over the right edge the layer stops at the surface; left of it there is none.
    TDXControl* edge = control(owner_form_, u"Edge", 530, 0, 20, 10);  // screen 630..650
    // The owner form ends at screen x 400, so it is the surface's edge at 640 that cuts the layer,
    // not the form's.
    ASSERT_TRUE(edge->Canvas->LockLayer());
    EXPECT_EQ(edge->Canvas->Layer.width, 10);
    EXPECT_EQ(edge->Canvas->Layer.clip, (trect{0, 0, 10, 10}));
    edge->Canvas->Unlock();
    TDXControl* left = control(owner_form_, u"Left", -110, 0, 20, 10);
    // The control spans screen x -10 to 10, yet a start left of the surface refuses the layer
    // outright instead of narrowing it.
    EXPECT_FALSE(left->Canvas->LockLayer());
    EXPECT_EQ(back_->pixels, nullptr) << "a refused layer leaves the surface unlocked";
}

TEST_F(CanvasTest, TheMessageFontIsTheColourEntrysFontInRed) {
    colour_table.set("GameScreen Vypisy text", TColorParam{});
    // Cleared first, so the values checked below can only come from init_message_font.
    message_font = nullptr;
    message_colour = 0;
    init_message_font();
    EXPECT_NE(message_font, nullptr);
    EXPECT_EQ(message_colour, rgb_to_color16(255, 0, 0));
    message_font = nullptr;
    colour_table.clear();
}

}  // namespace
}  // namespace vnta::test
