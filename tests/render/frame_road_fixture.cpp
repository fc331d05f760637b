/*
 * Runs a map-view frame over a small in-memory layer so that tests can compare the copied
 * rectangles and the pixels. Damage is gathered first in map coordinates, from scrolling and from
 * pictures that changed, then each damaged rectangle gets ground, depth and overlapping pictures
 * again. Overlays go on last and are taken off at the start of the next frame. The view, the
 * rectangle pools and the change list are globals, so two harnesses alive together would disturb
 * each other.
 */
#include "render/frame_road_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "base/crc32.hpp"
#include "gfx/change_list.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/picset_encoder.hpp"
#include "gfx/rect_pools.hpp"
#include "render/object_drawing.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

// The cast keeps the low 16 bits. Map pixel (100, 50) gives 700 ^ 6550 = 6954.
uint16_t road_ground_colour(int32_t mx, int32_t my) { return static_cast<uint16_t>((mx * 7) ^ (my * 131)); }

FrameRoadHarness::FrameRoadHarness(int32_t width, int32_t height)
    : width_(width), height_(height), saved_view_(view), saved_area_(object_draw_area()) {
    display_565 = true;
    tpic_frame_source f;
    f.width = 6;
    f.height = 4;
    // Indices run row by row from 1, so the top left pixel shows palette[1], which is 0xF001.
    for (int i = 0; i < 24; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.index = static_cast<uint8_t>(1 + i);
        f.pixels.push_back(p);
    }
    {
        // The set is read whole; its folder goes again at once.
        TempDir dir(true);
        dir.write("obj.gmx", encode_picset('X', {f}));
        set = std::make_unique<TPicSet>("obj.gmx");
    }
    EXPECT_TRUE(set->loaded);
    for (int i = 0; i < 512; ++i) palette[i] = static_cast<uint16_t>(0xF000 | i);
    layer = create_layer_zbuffer(width, height, "object layer");
    init_rect_pools();
    init_chlist();
    chlist_reset(width, height);
    set_object_draw_area(width, height);
}

FrameRoadHarness::~FrameRoadHarness() {
    init_rect_pools();
    init_chlist();
    view_scroll_delta = {};
    view = saved_view_;
    set_object_draw_area(saved_area_.right, saved_area_.bottom);
}

// Swapping first keeps last frame's picture for the comparison while the other one is rebuilt. The
// listed pointers stay owned by the objects.
void FrameRoadHarness::stand_in_pass(std::vector<TRegPic*>& pictures) {
    for (RoadObject& o : objects) {
        std::swap(o.current, o.previous);
        o.current->Clear();
        o.current->AddPart(o.x, o.y, -1, set.get(), 1, palette);
        o.previous->UpdateBounds();
        o.current->changed = !o.current->SameAs(o.previous.get());
        // The dirty rectangle must also cover the place the object left: a 6 wide picture moved
        // from x 130 to 133 dirties 130 to 139.
        if (o.current->changed) o.current->KeepPreviousBounds(*o.previous);
        pictures.push_back(o.current.get());
    }
}

std::vector<trect> FrameRoadHarness::frame(int32_t vx, int32_t vy) {
    const trect view_map{vx, vy, vx + width_, vy + height_};
    view = tview{vx, vy, static_cast<int16_t>(width_), static_cast<int16_t>(height_), static_cast<int16_t>(width_),
                 static_cast<int16_t>(height_)};
    reset_gr_rects();                                          // 1
    if (first_ || full_redraw_) add_full_gr_rect(view_map);    // 2
    full_redraw_ = false;
    view_scroll_delta = {};
    if (!first_ && (vx != last_x_ || vy != last_y_)) {         // 3
        const int32_t dx = last_x_ - vx, dy = last_y_ - vy;
        // Scrolling pays while the shift is under four fifths of the view on both axes: below 256
        // and 192 pixels for 320 x 240. Otherwise the whole view is redrawn.
        if (std::abs(dx) * 5 < width_ * 4 && std::abs(dy) * 5 < height_ * 4) {
            scroll_gr_rects(dx, dy, vx, vy, width_, height_);
            view_scroll_delta = {dx, dy, true};
        } else {
            add_full_gr_rect(view_map);
        }
    }
    chlist_next_frame();                                       // 4
    // Overlays must come off before the layer scrolls, as their saved pixels belong to the old
    // view positions.
    back.RestoreBackground();                                  // 6
    sync_object_draw_area();
    optimize_gr_rects(view_map);                               // 7
    trect r;
    while (get_gr_rect(r)) {
        if (rects_overlap(r, view_map)) add_or_rect(r);
    }
    pictures_.clear();                                         // 8
    if (object_pass) {
        object_pass(pictures_);
    } else {
        stand_in_pass(pictures_);
    }
    for (TRegPic* pic : pictures_) {
        if (first_ || pic->changed) {
            trect dirty;
            pic->GetDirtyRect(dirty);
            add_or_rect(dirty);
        } else if (pic->bounds_stale) {
            pic->UpdateBounds();
        }
    }
    int32_t sdx = 0, sdy = 0;
    // The old pixels shift before any redraw, or freshly drawn rectangles would be moved too.
    if (get_scroll_delta(sdx, sdy)) layer_scroll(layer.get(), sdx, sdy);
    optimize_or_rects(view_map);
    while (get_or_rect(r)) {
        trect v = r;
        // From map to view pixels: with the origin at (100, 50), map point (130, 70) becomes (30,
        // 20).
        rect_offset(v, -vx, -vy);
        rect_clip_to(v, trect{0, 0, width_, height_});
        if (v.right <= v.left || v.bottom <= v.top) continue;
        set_new_cliper_r(layer.get(), v);
        for (int32_t y = v.top; y < v.bottom; ++y)
            for (int32_t x = v.left; x < v.right; ++x) layer_put_pixel(layer.get(), x, y, ground(x + vx, y + vy));
        clear_layer_zbuffer(layer.get(), ground_depth);
        for (TRegPic* pic : pictures_) {
            // Unchanged pictures are drawn again too, since the ground has just painted over them
            // here.
            if (!rects_overlap(pic->bounds, r)) continue;
            draw_object_picture(layer.get(), pic);
            draw_object_picture_effect(layer.get(), pic);
        }
        add_object_draw_rect(v);
    }
    kill_old_cliper(layer.get());
    back.Clear();                                              // 9
    back.SetLayer(layer.get());
    flush_object_draw_rects(layer.get());
    for (const RoadOverlay& ov : overlays) {
        auto item = back.NewItem();
        if (ov.line) {
            item->InitLine(ov.x, ov.y, ov.x2, ov.y2, 0xFFFF);
        } else {
            item->InitPicture(ov.x, ov.y, set.get(), 1, palette);
        }
        back.AddItem(std::move(item));
    }
    // All backgrounds are saved before any overlay is drawn, so overlapping overlays don't end up
    // in each other's saved pixels.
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

// Rows are fed left to right without the z-plane, so a difference in depth alone doesn't show.
uint32_t FrameRoadHarness::layer_crc() const {
    uint32_t crc = 0xFFFFFFFFu;
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const uint16_t p = layer_get_pixel(layer.get(), x, y);
            crc = crc32_update(crc, &p, sizeof p);
        }
    }
    return ~crc;
}

}  // namespace vnta::test
