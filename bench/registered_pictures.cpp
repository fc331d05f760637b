// The map view's redraw bookkeeping against the 16.7 ms frame budget: a steady frame of 2,000
// unchanged registered pictures (rebuilt and compared with the frame before) and 200 overlay
// items (restored, registered, saved and drawn) with the change list's copy, and
// optimize_or_rects over 500 scattered rectangles. Time per call in ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gfx/change_list.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "gfx/rect_pools.hpp"
#include "render/registered_pictures.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace vnta;

// Times two parts of screen redrawing on made-up scenes. The frame benchmark sets up its picture
// set, layer and change list once; each round then puts the background back, rebuilds every object
// next to its copy from the round before, registers rectangles just for those that differ, and
// saves and draws the overlay before reading the change list out. The rectangle benchmark refills
// the shared pools each round with the clock stopped, because the timed call works on them in
// place.
void BM_frame_road_steady(benchmark::State& state) {
    display_565 = true;
    test::TempDir dir(true);
    tpic_frame_source f;
    f.width = 16;
    f.height = 16;
    for (int i = 0; i < 256; ++i) {
        tpic_pixel p;
        p.opaque = (i % 5) != 0;
        p.index = static_cast<uint8_t>(1 + i % 200);
        f.pixels.push_back(p);
    }
    dir.write("b.gmx", encode_picset('X', {f}));
    TPicSet set("b.gmx");
    std::vector<uint16_t> palette(512, 0x1234);
    auto layer = create_layer(1024, 768, "object layer");
    TRegBack back;
    struct Object {
        std::unique_ptr<TRegPic> current = std::make_unique<TRegPic>("o");
        std::unique_ptr<TRegPic> previous = std::make_unique<TRegPic>("o");
    };
    std::vector<Object> objects(2000);
    init_chlist();
    chlist_reset(1024, 768);
    trect r;
    chlist_get(r);
    for (auto _ : state) {
        chlist_next_frame();
        back.RestoreBackground();
        for (size_t i = 0; i < objects.size(); ++i) {
            Object& o = objects[i];
            // Last round's picture becomes the previous one and the older one is cleared for
            // reuse, so the loop allocates no TRegPic. On the first round the previous picture
            // still has no parts.
            std::swap(o.current, o.previous);
            o.current->Clear();
            o.current->AddPart(int32_t(i % 60) * 17, int32_t(i / 60) * 23, -1, &set, 1, palette.data());
            o.current->AddPart(int32_t(i % 60) * 17 + 4, int32_t(i / 60) * 23 + 2, 40, &set, 1, palette.data());
            if (!o.current->SameAs(o.previous.get())) {
                o.current->KeepPreviousBounds(*o.previous);
                o.current->GetDirtyRect(r);
                add_or_rect(r);
            }
        }
        while (get_or_rect(r)) {
        }
        back.Clear();
        back.SetLayer(layer.get());
        for (int i = 0; i < 200; ++i) {
            auto item = back.NewItem();
            if (i % 2) {
                item->InitLine(i * 5, 10, i * 5 + 40, 60, 0xFFFF);
            } else {
                item->InitPicture((i * 37) % 1000, (i * 53) % 740, &set, 1, palette.data());
            }
            back.AddItem(std::move(item));
        }
        // Saving has to come before drawing, since the pixels put back next round must be those
        // without the items.
        back.SaveBackground();
        back.DrawItems();
        chlist_prepare();
        while (chlist_get(r)) {
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_frame_road_steady)->Unit(benchmark::kMillisecond);

void BM_optimize_or_rects_500(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        init_rect_pools();
        for (int32_t i = 0; i < 500; ++i) {
            const int32_t x = (i * 97) % 1000;
            const int32_t y = (i * 61) % 740;
            // Item 11 gives x 67, y 671, width 19 and height 6. Right edges end at 1019 or less
            // and bottom edges at 755 or less, so none passes the 1024 by 768 bounds.
            add_or_rect(trect{x, y, x + 8 + i % 13, y + 6 + i % 11});
        }
        state.ResumeTiming();
        optimize_or_rects(trect{0, 0, 1024, 768});
        benchmark::ClobberMemory();
    }
    init_rect_pools();
}
BENCHMARK(BM_optimize_or_rects_500)->Unit(benchmark::kMillisecond);

}  // namespace
