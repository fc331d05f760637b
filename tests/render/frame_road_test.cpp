// One map-view frame from restore to screen copy, run over a 320 x 240 object layer with a
// stand-in ground (a pattern of the map pixel) and stand-in objects (registered pictures of one
// small set): which view rectangles each frame copies to the display, and CRCs of the object
// layer after each frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/crc32.hpp"
#include "gfx/change_list.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "gfx/rect_pools.hpp"
#include "render/registered_pictures.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

constexpr int32_t view_w = 320;
constexpr int32_t view_h = 240;

uint16_t ground_colour(int32_t mx, int32_t my) { return static_cast<uint16_t>((mx * 7) ^ (my * 131)); }

struct Object {
    int32_t x = 0, y = 0;
    std::unique_ptr<TRegPic> current = std::make_unique<TRegPic>("object");
    std::unique_ptr<TRegPic> previous = std::make_unique<TRegPic>("object");
    trect dirty = null_rect;
};

struct Overlay {
    bool line = false;
    int32_t x = 0, y = 0, x2 = 0, y2 = 0;  // view pixels
};

class FrameRoad : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        tpic_frame_source f;
        f.width = 6;
        f.height = 4;
        for (int i = 0; i < 24; ++i) {
            tpic_pixel p;
            p.opaque = true;
            p.index = static_cast<uint8_t>(1 + i);
            f.pixels.push_back(p);
        }
        dir_.write("obj.gmx", encode_picset('X', {f}));
        set = std::make_unique<TPicSet>("obj.gmx");
        ASSERT_TRUE(set->loaded);
        for (int i = 0; i < 512; ++i) palette[i] = static_cast<uint16_t>(0xF000 | i);
        layer = create_layer(view_w, view_h, "object layer");
        init_rect_pools();
        init_chlist();
        chlist_reset(view_w, view_h);
    }
    void TearDown() override {
        init_rect_pools();
        init_chlist();
        view_scroll_delta = {};
    }

    // The road of one frame with the view origin at (vx, vy); returns the rectangles copied to
    // the display.
    std::vector<trect> frame(int32_t vx, int32_t vy) {
        const trect view_map{vx, vy, vx + view_w, vy + view_h};
        reset_gr_rects();                                          // 1
        if (first_) add_full_gr_rect(view_map);                    // 2
        view_scroll_delta = {};
        if (!first_ && (vx != last_x_ || vy != last_y_)) {         // 3
            const int32_t dx = last_x_ - vx, dy = last_y_ - vy;
            if (std::abs(dx) * 5 < view_w * 4 && std::abs(dy) * 5 < view_h * 4) {
                scroll_gr_rects(dx, dy, vx, vy, view_w, view_h);
                view_scroll_delta = {dx, dy, true};
            } else {
                add_full_gr_rect(view_map);
            }
        }
        chlist_next_frame();                                       // 4
        back.RestoreBackground();                                  // 6
        optimize_gr_rects(view_map);                               // 7
        trect r;
        while (get_gr_rect(r)) {
            if (rects_overlap(r, view_map)) add_or_rect(r);
        }
        for (Object& o : objects) {                                // 8
            std::swap(o.current, o.previous);
            o.current->Clear();
            o.current->AddPart(o.x, o.y, -1, set.get(), 1, palette);
            o.previous->UpdateBounds();
            if (first_ || !o.current->SameAs(o.previous.get())) {
                o.current->KeepPreviousBounds(*o.previous);
                o.current->GetDirtyRect(o.dirty);
                add_or_rect(o.dirty);
            } else {
                o.current->UpdateBounds();
                o.dirty = o.current->bounds;
            }
        }
        int32_t sdx = 0, sdy = 0;
        if (get_scroll_delta(sdx, sdy)) layer_scroll(layer.get(), sdx, sdy);
        optimize_or_rects(view_map);
        std::vector<trect> drawn;
        while (get_or_rect(r)) {
            trect v = r;
            rect_offset(v, -vx, -vy);
            rect_clip_to(v, trect{0, 0, view_w, view_h});
            if (v.right <= v.left || v.bottom <= v.top) continue;
            set_new_cliper_r(layer.get(), v);
            for (int32_t y = v.top; y < v.bottom; ++y)
                for (int32_t x = v.left; x < v.right; ++x) layer_put_pixel(layer.get(), x, y, ground_colour(x + vx, y + vy));
            for (Object& o : objects) {
                if (rects_overlap(o.current->bounds, r)) o.current->DrawTo(layer.get(), vx, vy);
            }
            drawn.push_back(v);
        }
        kill_old_cliper(layer.get());
        back.Clear();                                              // 9
        back.SetLayer(layer.get());
        for (const trect& d : drawn) chlist_add(d);
        for (const Overlay& ov : overlays) {
            auto item = back.NewItem();
            if (ov.line) {
                item->InitLine(ov.x, ov.y, ov.x2, ov.y2, 0xFFFF);
            } else {
                item->InitPicture(ov.x, ov.y, set.get(), 1, palette);
            }
            back.AddItem(std::move(item));
        }
        back.SaveBackground();
        back.DrawItems();
        if (view_scroll_delta.scrolled) chlist_set_scroll(view_scroll_delta.dx, view_scroll_delta.dy);  // 10
        last_x_ = vx;
        last_y_ = vy;
        first_ = false;
        chlist_prepare();                                          // 11
        std::vector<trect> copied;
        while (chlist_get(r)) copied.push_back(r);
        return copied;
    }

    uint32_t layer_crc() const {
        uint32_t crc = 0xFFFFFFFFu;
        for (int32_t y = 0; y < view_h; ++y) {
            for (int32_t x = 0; x < view_w; ++x) {
                const uint16_t p = layer_get_pixel(layer.get(), x, y);
                crc = crc32_update(crc, &p, sizeof p);
            }
        }
        return ~crc;
    }

    test::TempDir dir_{true};
    std::unique_ptr<TPicSet> set;
    uint16_t palette[512];
    std::unique_ptr<tlayer> layer;
    TRegBack back;
    std::vector<Object> objects;
    std::vector<Overlay> overlays;
    bool first_ = true;
    int32_t last_x_ = 0, last_y_ = 0;
};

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
