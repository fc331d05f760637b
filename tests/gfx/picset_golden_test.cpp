// The golden sheet: a frame of every type letter, loaded from files, drawn by every drawing entry
// into a 256 x 256 z-layer, in both pixel formats; pixels and z-plane are pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "gfx/picset_encoder.hpp"
#include "gfx/span_decoders_z.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// Columns and rows lie 40 pixels apart, so a 24-pixel frame leaves a gap of 16 to its neighbour
// and the 30-pixel shadow one of 10.
constexpr int32_t cell = 40, size = 24;

// This gives 565 words whatever display_565 says, so callers that write to a 555 layer must
// convert the result.
uint16_t pack565(int r, int g, int b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// A shape per letter, 24 x 24 (the shadow 30 x 14), hot spot at its foot.
tpic_frame_source shape(char letter) {
    tpic_frame_source f;
    f.width = letter == 'S' ? 30 : size;
    f.height = letter == 'S' ? 14 : size;
    // The hot spot is added to the drawing position. A 24 x 24 frame drawn at (60, 36) covers
    // columns 48 to 71 and rows 12 to 35.
    f.hot_x = static_cast<int16_t>(-f.width / 2);
    f.hot_y = static_cast<int16_t>(-f.height);
    f.anchors = {1, -4, 2};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // Pixel centres are mapped into -1 to 1, so r < 1 cuts out the ellipse that just fits
            // the frame, whatever its width and height.
            const double dx = (x + 0.5) / f.width * 2 - 1, dy = (y + 0.5) / f.height * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            tpic_pixel p;
            switch (letter) {
                case 'A': {
                    p.opaque = r < 1;
                    // The level stays within 1 to 8: r = 0.5 gives 6, and near the centre values
                    // up to 11 are cut to 8. The colour darkens with it.
                    p.level = static_cast<uint8_t>(std::max(1, std::min(8, int((1 - r) * 12))));
                    p.colour = pack565(250 * p.level / 8, 200 * p.level / 8, 40 * p.level / 8);
                    break;
                }
                case 'E':
                    p.opaque = r < 1;
                    p.index = static_cast<uint8_t>(std::clamp(int((1 - r) * 300), 1, 255));
                    break;
                case 'S':
                    p.opaque = r < 1;
                    break;
                case 'X':
                    p.opaque = std::abs(dx) < 0.8 && std::abs(dy) < 0.8;
                    // The upper half is one index and gives long fill runs; below, neighbouring
                    // pixels differ, which brings in literal runs.
                    p.index = static_cast<uint8_t>(y < 12 ? 40 : 1 + (x * 7 + y) % 250);
                    break;
                case 'Z':
                    p.opaque = r < 1;
                    p.index = static_cast<uint8_t>(1 + int((1 - r) * 250));
                    // The depth bulges like a half sphere, 16 at r = 0.6. The test of r keeps the
                    // square root from a negative argument, whose NaN could not be converted to an
                    // integer.
                    p.depth = static_cast<uint8_t>(r < 1 ? 20 * std::sqrt(1 - r * r) : 0);
                    break;
                case 'T':
                    p.opaque = r < 1;
                    // For 'T' the word is a pixel offset within the frame, not a colour. It
                    // mirrors each row: x = 0 in row 0 points to 23. The largest is 575, below 24
                    // x 24 as the data check demands.
                    p.colour = static_cast<uint16_t>(y * f.width + (f.width - 1 - x));
                    break;
            }
            f.pixels.push_back(p);
        }
    return f;
}

void fill_background(tlayer& l, bool is565) {
    for (int32_t y = 0; y < l.height; ++y)
        for (int32_t x = 0; x < l.width; ++x) {
            const uint16_t p = pack565(60 + x / 3, 90 + y / 4, 110 + ((x / 8 + y / 8) % 2) * 30);
            layer_put_pixel(&l, x, y, is565 ? p : color565_to_555(p));
            // Depths of 20, 30, 40 and 50 change every 8 columns, so one frame meets several of
            // them.
            uint16_t z = static_cast<uint16_t>(20 + (x / 8 % 4) * 10);
            if ((y / 10) % 3 == 2) z |= 0xC000;  // water stripes
            // The pitch is in bytes and the z-plane has 16-bit words, hence the halving.
            l.zplane()[y * (l.pitch / 2) + x] = z;
        }
}

void draw_sheet(bool is565, const std::string& golden) {
    // The format must be set before the loads, which convert palettes and 'A' colours to it.
    display_565 = is565;
    init_software_gamma(100, 0);
    test::TempDir dir(true);
    std::vector<uint16_t> colours(256);
    for (int i = 0; i < 256; ++i) colours[i] = pack565(i, 255 - i, (i * 5) & 255);
    dir.write("ramp.p16", encode_palette16(colours));
    tpalette16 palette = load_palette16("ramp.p16");
    ASSERT_NE(palette, nullptr);
    const char letters[] = {'A', 'E', 'S', 'X', 'Z', 'T'};
    std::vector<std::unique_ptr<TPicSet>> sets;
    for (char letter : letters) {
        const std::string name = std::string("sheet_") + letter + ".gmx";
        dir.write(name, encode_picset(letter, {shape(letter)}));
        sets.push_back(std::make_unique<TPicSet>(name));
        ASSERT_TRUE(sets.back()->GetPic(1)->Loaded()) << letter;
    }
    auto layer = create_layer_zbuffer(256, 256, "sheet");
    fill_background(*layer, is565);
    water_colour = is565 ? pack565(40, 90, 200) : color565_to_555(pack565(40, 90, 200));
    const uint16_t* pal = palette.get();
    int32_t measured = 0;
    for (int i = 0; i < 6; ++i) {
        const TPicSet& s = *sets[i];
        const int32_t x = 20 + cell * i;
        auto at = [&](int row) { return 36 + cell * row; };
        set_water_see_through(false);
        s.Draw(layer.get(), x, at(0), 1, pal);
        s.DrawZ(layer.get(), x, at(1), 1, pal, 30);
        s.DrawZ(layer.get(), x, at(2), 1, pal, -30);
        set_water_see_through(true);
        s.DrawZ(layer.get(), x, at(3), 1, pal, 10);
        set_water_see_through(false);
        const TPic* p = s.GetPic(1);
        s.DrawZEffect(layer.get(), x, at(4), 1, pal, 25, 5, 1 + i % 3);
        // Both start at -1 so that a call that sets neither is noticed: six such columns would add
        // up to -12 and fail the check after the loop.
        int32_t drawn = -1, hidden = -1;
        s.MeasureZ(layer.get(), x + 12, at(4) + 10, 1, pal, 5, drawn, hidden);
        measured += drawn + hidden;
        p->DrawHalfTransparent(layer.get(), x, at(5), pal);
        p->DrawWithBackup(layer.get(), x + 10, at(5) - 8);
        // A wrap-around layer: the frames cross the stored image's right and bottom edges.
        layer->is_float = true;
        layer->scroll_x = 200;
        layer->scroll_y = 230;
        s.DrawZ(layer.get(), x + 30, 12, 1, pal, 50);
        set_water_see_through(true);
        p->DrawZWrapped(layer.get(), x + 10, 30, pal, 60);
        // DrawZWrapped must switch see-through water off itself; it was switched on just before so
        // that this can be seen.
        EXPECT_FALSE(water_see_through);
        // Back to a plain layer, or the next letter's cells would be drawn scrolled.
        layer->is_float = false;
        layer->scroll_x = layer->scroll_y = 0;
    }
    EXPECT_GT(measured, 0);
    // Drawing is clipped to the layer's clip rectangle.
    set_new_cliper_r(layer.get(), trect{10, 10, 60, 250});
    // The frame covers columns 50 to 73, so the clip edge at 60 cuts through it.
    sets[0]->Draw(layer.get(), 62, 100, 1, pal);
    kill_old_cliper(layer.get());
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, golden, test::golden_image_of(*layer, true)));
    // Both settings are global, and later tests expect the 565 state.
    display_565 = true;
    init_software_gamma(100, 0);
}

TEST(PicSetGolden, SheetOfEveryLetterAndEntry565) { draw_sheet(true, "picset_sheet_565"); }
TEST(PicSetGolden, SheetOfEveryLetterAndEntry555) { draw_sheet(false, "picset_sheet_555"); }

}  // namespace
}  // namespace vnta
