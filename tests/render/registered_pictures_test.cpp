// Registered pictures (comparison, bounds, palette modes, silhouettes), the background register
// (item limits, backup layer, restore reports, text boxes) and the line tracer.
#include "render/registered_pictures.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "base/log_channels.hpp"

#include "gfx/change_list.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// Builds a frame whose pixels are all opaque and alike, so one pixel tells a test whether the
// frame was drawn there.
tpic_frame_source solid(uint16_t w, uint16_t h, uint8_t index = 5, uint8_t depth = 10) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    for (int i = 0; i < w * h; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.index = index;
        p.colour = 0x0841;
        p.level = 8;
        p.depth = depth;
        f.pixels.push_back(p);
    }
    return f;
}

class RegPic : public ::testing::Test {
protected:
    // The sets are opened by bare file name, so the encoded files have to be written first. Frame
    // numbers start at 1: frame 1 of the 'X' set is the 4 x 3 one, frame 2 the 2 x 2 one.
    void SetUp() override {
        display_565 = true;
        init_effect_options();
        dir_.write("x.gmx", encode_picset('X', {solid(4, 3), solid(2, 2)}));
        dir_.write("a.gma", encode_picset('A', {solid(6, 6), solid(7, 7)}));
        dir_.write("s.gms", encode_picset('S', {solid(3, 3)}));
        xset = std::make_unique<TPicSet>("x.gmx");
        aset = std::make_unique<TPicSet>("a.gma");
        sset = std::make_unique<TPicSet>("s.gms");
        ASSERT_TRUE(xset->loaded && aset->loaded && sset->loaded);
        // Each entry has its own value, so a drawn pixel tells which entry it came from: index 5
        // gives 0x1005 in the first half and 0x1105 in the second.
        for (int i = 0; i < 512; ++i) palette[i] = static_cast<uint16_t>(0x1000 + i);
    }
    // Tests switch shadows off and set a scroll delta. Both are globals and would carry over into
    // the next test if they were not put back.
    void TearDown() override {
        init_effect_options();
        view_scroll_delta = {};
    }
    test::TempDir dir_{true};
    std::unique_ptr<TPicSet> xset, aset, sset;
    uint16_t palette[512];
};

TEST_F(RegPic, ComparisonAndBounds) {
    TRegPic a("first"), b("second");
    for (TRegPic* p : {&a, &b}) {
        p->AddPart(10, 20, 5, xset.get(), 1, palette);
        p->AddPart(12, 22, -1, aset.get(), 1, nullptr);
    }
    b.water_see_through_flag = true;
    EXPECT_TRUE(a.SameAs(&b));  // names and water flags are not compared
    EXPECT_FALSE(a.SameAs(nullptr));

    // Differing only in an 'A' part: equal under leave-out-alpha, which also keeps it out of
    // the bounds.
    b.Clear();
    b.AddPart(10, 20, 5, xset.get(), 1, palette);
    b.AddPart(40, 40, -1, aset.get(), 2, nullptr);
    EXPECT_FALSE(a.SameAs(&b));
    // Setting the flag on the calling picture is enough here: b still has it off when the two
    // compare equal.
    a.leave_out_alpha = true;
    EXPECT_TRUE(a.SameAs(&b));
    b.leave_out_alpha = true;
    b.UpdateBounds();
    // The 4 x 3 'X' frame alone gives 10 + 4 and 20 + 3. With the 'A' part back in, its 7 x 7
    // frame at (40, 40) stretches the box to 47.
    EXPECT_EQ(b.bounds, (trect{10, 20, 14, 23}));
    b.leave_out_alpha = false;
    b.UpdateBounds();
    EXPECT_EQ(b.bounds, (trect{10, 20, 47, 47}));

    struct Change {
        const char* what;
        void (*apply)(TRegPic&);
    };
    const Change changes[] = {
        {"palette mode", [](TRegPic& p) { p.palette_mode = 1; }},
        {"silhouette", [](TRegPic& p) { p.silhouette = true; }},
        {"effect mode", [](TRegPic& p) { p.effect_mode = 3; }},
        {"depth", [](TRegPic& p) { p.parts[0]->depth = 6; }},
        {"x", [](TRegPic& p) { p.parts[0]->x = 11; }},
        {"frame", [](TRegPic& p) { p.parts[0]->frame = 2; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        TRegPic p("p"), q("q");
        for (TRegPic* r : {&p, &q}) r->AddPart(10, 20, 5, xset.get(), 1, palette);
        // Equality is checked before the change too, so a later mismatch can come from the one
        // altered field and nothing else.
        EXPECT_TRUE(p.SameAs(&q));
        c.apply(q);
        EXPECT_FALSE(p.SameAs(&q));
    }

    // Clear sends the parts back to the pool and marks the picture changed and stale.
    a.changed = false;
    // The pool is a global and may already hold items, so the check is relative: a's two parts
    // must add two.
    const size_t pooled = regpic_item_pool.Size();
    a.Clear();
    EXPECT_EQ(regpic_item_pool.Size(), pooled + 2);
    EXPECT_TRUE(a.changed && a.bounds_stale);
    EXPECT_FALSE(a.leave_out_alpha);
    // The dirty rectangle: the new bounds (recomputed while stale) with the previous ones.
    a.previous_bounds = trect{1, 2, 3, 4};
    // The part gives new bounds of {10, 20, 14, 23}; joined with {1, 2, 3, 4} they make {1, 2, 14,
    // 23}.
    a.AddPart(10, 20, 5, xset.get(), 1, palette);
    trect dirty;
    a.GetDirtyRect(dirty);
    EXPECT_EQ(dirty, (trect{1, 2, 14, 23}));
    TRegPic empty("empty");
    // The rectangle still holds the last result, so the call has to overwrite it with a null one
    // when there are neither parts nor previous bounds.
    empty.GetDirtyRect(dirty);
    EXPECT_TRUE(rect_is_null(dirty));
}

// AddPart drops a part without a set, one whose set did not load and, while shadows are off, one
// from an 'S' set. The count staying at 1 shows it.
TEST_F(RegPic, PartsLeftOut) {
    TRegPic p("p");
    p.AddPart(0, 0, 0, nullptr, 1, palette);
    TPicSet unloaded("missing.gmx");
    p.AddPart(0, 0, 0, &unloaded, 1, palette);
    p.AddPart(0, 0, 0, sset.get(), 1, palette);
    EXPECT_EQ(p.Count(), 1);
    effect_options[eo_shadows] = false;
    p.AddPart(0, 0, 0, sset.get(), 1, palette);
    EXPECT_EQ(p.Count(), 1);
}

TEST_F(RegPic, PaletteModeTwoDrawsValueZeroAndSkipsPartsWithoutPalette) {
    auto layer = create_layer(40, 30, "t");
    clear_layer(layer.get(), 0x7777);
    TRegPic p("p");
    p.palette_mode = 2;
    p.AddPart(105, 52, -1, xset.get(), 1, palette);   // drawn at (5, 2) with the view at (100, 50)
    p.AddPart(120, 60, -1, aset.get(), 1, nullptr);   // no palette: skipped in mode 2
    p.AddPart(110, 65, -1, xset.get(), 2, nullptr);   // no palette: skipped in mode 2
    p.DrawTo(layer.get(), 100, 50);
    // The whole layer is compared, so a part that should be skipped would show up: the 'A' part at
    // (20, 10) or the small 'X' part at (10, 15).
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The 4 x 3 frame lands at (105 - 100, 52 - 50). Its index 5 would give 0x1005 through
            // the palette, but mode 2 writes 0.
            const bool inside = x >= 5 && x < 9 && y >= 2 && y < 5;
            EXPECT_EQ(layer_get_pixel(layer.get(), x, y), inside ? 0 : 0x7777) << x << "," << y;
        }
    }
    // Mode 1 draws the dimmed half of the palette and still draws a paletteless 'X' part.
    clear_layer(layer.get(), 0x7777);
    p.palette_mode = 1;
    p.DrawTo(layer.get(), 100, 50);
    EXPECT_EQ(layer_get_pixel(layer.get(), 5, 2), palette[256 + 5]);
    EXPECT_EQ(layer_get_pixel(layer.get(), 20, 10), 0x7777);  // the paletteless 'A' part
}

TEST_F(RegPic, SilhouetteOnlyWhenLessThanAThirdIsVisible) {
    dir_.write("z.gmz", encode_picset('Z', {solid(4, 4, 5, 10)}));
    TPicSet zset("z.gmz");
    ASSERT_TRUE(zset.loaded);
    struct Case {
        int32_t drawn, hidden;
        bool silhouette;
    };
    // The share is drawn against drawn plus hidden: 10 of 35 is about 29 percent and gets a
    // silhouette, 13 of 38 is about 34 percent and gets none.
    for (const Case c : {Case{10, 25, true}, Case{13, 25, false}}) {
        auto layer = create_layer_zbuffer(16, 16, "z");
        clear_layer(layer.get(), 0x1111);
        clear_layer_zbuffer(layer.get(), 0);  // the effect passes the depth test everywhere
        TRegPic p("p");
        p.silhouette = true;
        p.AddPart(4, 4, 20, &zset, 1, palette);
        // The counts are set by hand in place of a real drawing pass, and DrawEffects decides from
        // them.
        p.drawn_count = c.drawn;
        p.hidden_count = c.hidden;
        p.DrawEffects(layer.get(), 0, 0, 130);
        bool changed = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) changed |= layer_get_pixel(layer.get(), x, y) != 0x1111;
        EXPECT_EQ(changed, c.silhouette) << c.drawn << "/" << c.hidden;
    }
}

TEST_F(RegPic, LiveLogsNameTheirSurvivors) {
    log_switch = true;
    log_init();
    {
        TRegPic tank(std::string(120, 't'));
        EXPECT_EQ(tank.name.size(), 100u);
        TRegBackItem item;
        ASSERT_NE(regpic_log, nullptr);
        ASSERT_NE(regback_item_log, nullptr);
        // Both objects must still be alive here: the logs list live objects, and the end of this
        // block removes them.
        regpic_log->LogAll();
        regback_item_log->LogAll();
    }
    log_flush_all();
    std::ifstream in(log_file_path(log_channel_objects), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    log_switch = false;
    const std::string line = "TRegPic: " + std::string(100, 't');
    const size_t at = text.str().find(line);
    ASSERT_NE(at, std::string::npos);
    // A search for 100 letters would also succeed inside a longer run, so the next character
    // proves that the logged name was cut.
    EXPECT_NE(text.str()[at + line.size()], 't');
    EXPECT_NE(text.str().find("TBackReg: unknow item"), std::string::npos);
    // Gone objects leave the logs.
    EXPECT_TRUE(regpic_log->objects().empty());
    EXPECT_TRUE(regback_item_log->objects().empty());
}

// The dirty pieces that trace_line hands over in registering mode.
std::vector<trect> pieces(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width = 1) {
    // Registering needs no layer, and the clip is wide enough to leave the lines of these tests
    // whole. Returning true accepts the piece.
    std::vector<trect> out;
    trace_line(nullptr, x1, y1, x2, y2, 0, width, trect{-1000, -1000, 1000, 1000}, false, [&](const trect& r) {
        out.push_back(r);
        return true;
    });
    return out;
}

TEST(TraceLine, Pieces) {
    EXPECT_EQ(pieces(10, 5, 30, 5), (std::vector<trect>{{10, 5, 31, 6}}));
    EXPECT_EQ(pieces(30, 5, 10, 5), (std::vector<trect>{{10, 5, 31, 6}}));  // ends swapped
    // 45 degrees: the box passes 400 pixels at the 21st point (21 x 21).
    const auto diagonal = pieces(0, 0, 30, 30);
    ASSERT_EQ(diagonal.size(), 2u);
    // A box of 20 x 20 is exactly 400 and does not close the piece; 21 x 21 is 441 and does. The
    // ten points left over form the second piece.
    EXPECT_EQ(diagonal[0], (trect{0, 0, 21, 21}));
    EXPECT_EQ(diagonal[1], (trect{21, 21, 31, 31}));
    // A steep line walks upwards in y after the swap; a tie is x-major.
    EXPECT_EQ(pieces(3, 10, 0, 0), (std::vector<trect>{{0, 0, 4, 11}}));
    // Width 2 plots four points per step, the first point alone.
    EXPECT_EQ(pieces(5, 5, 8, 5, 2), (std::vector<trect>{{5, 4, 9, 6}}));
    // A refused piece makes the result false; the walk goes on.
    int calls = 0;
    EXPECT_FALSE(trace_line(nullptr, 0, 0, 30, 30, 0, 1, trect{0, 0, 100, 100}, false, [&](const trect&) {
        ++calls;
        return false;
    }));
    // The diagonal has two pieces, so a second call shows that the first refusal did not end the
    // walk.
    EXPECT_GE(calls, 2);
    // Drawing mode writes exactly the points inside the clip.
    auto layer = create_layer(8, 8, "line");
    clear_layer(layer.get(), 0);
    // The line runs on to (9, 9), so its last two points fall outside the 8 x 8 clip and are
    // dropped. Nothing is registered, so the callback may be empty.
    EXPECT_TRUE(trace_line(layer.get(), 0, 0, 9, 9, 0x00FF, 1, trect{0, 0, 8, 8}, true, {}));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(layer_get_pixel(layer.get(), x, y), x == y ? 0x00FF : 0) << x << y;
}

class RegBack : public RegPic {
protected:
    // The change list is sized like the layer, and its first entry is taken out, so that copied()
    // later returns what the test itself caused.
    void SetUp() override {
        RegPic::SetUp();
        init_chlist();
        chlist_reset(64, 48);
        trect r;
        chlist_get(r);  // the start-up copy of the whole screen
        layer = create_layer(64, 48, "object layer");
    }
    void TearDown() override {
        // The hooks hold lambdas that capture locals of a test by reference, so they must not
        // outlive it.
        regback_hooks = {};
        init_chlist();
        RegPic::TearDown();
    }
    std::vector<trect> copied() {
        chlist_prepare();
        std::vector<trect> out;
        trect r;
        while (chlist_get(r)) out.push_back(r);
        return out;
    }
    std::unique_ptr<tlayer> layer;
};

TEST_F(RegBack, ItemLimitAndRecycling) {
    TRegBack reg;
    reg.SetLayer(layer.get());
    for (int i = 0; i < regback_max_items; ++i) {
        auto item = reg.NewItem();
        item->InitAnimation(i, trect{1, 1, 5, 5});
        reg.AddItem(std::move(item));
    }
    EXPECT_EQ(reg.items().size(), 1000u);
    EXPECT_EQ(reg.dirty_rects().size(), 1u);  // equal areas merge
    auto extra = reg.NewItem();
    extra->InitAnimation(1000, trect{1, 1, 5, 5});
    // The register is full, so the item is refused and goes into the pool, whose size becomes 1.
    reg.AddItem(std::move(extra));
    EXPECT_EQ(reg.items().size(), 1000u);
    EXPECT_EQ(reg.pool_size(), 1u);  // refused and recycled
    // Outside the layer, or of no kind: recycled too.
    auto outside = reg.NewItem();
    outside->InitLine(100, 100, 120, 100, 1);
    // Its bounds lie inside the layer, so the missing kind is the reason it is refused.
    auto unset = std::make_unique<TRegBackItem>();
    unset->bounds = trect{0, 0, 4, 4};
    // Clear fills the pool with the thousand registered items before the two refused ones arrive,
    // so there is no room for either.
    reg.Clear();
    reg.AddItem(std::move(outside));
    reg.AddItem(std::move(unset));
    EXPECT_TRUE(reg.items().empty());
    EXPECT_EQ(reg.pool_size(), 1000u);  // the pool holds at most 1,000; the rest are freed

    std::vector<int32_t> drawn;
    regback_hooks.draw_animation = [&](tlayer*, int32_t n) { drawn.push_back(n); };
    for (int n : {7, 8}) {
        auto item = reg.NewItem();
        // With a thousand used items in the pool, 7 and 8 also show that no old animation number
        // comes through. Drawing follows the order of adding.
        item->InitAnimation(n, trect{n, 0, n + 1, 1});
        reg.AddItem(std::move(item));
    }
    reg.DrawItems();
    EXPECT_EQ(drawn, (std::vector<int32_t>{7, 8}));
}

TEST_F(RegBack, DirtyRectanglesAreClippedAndMerged) {
    TRegBack reg;
    reg.SetLayer(layer.get());
    EXPECT_FALSE(reg.AddDirtyRect(trect{64, 0, 70, 10}));  // beyond the right edge
    // Clipped to the 64 x 48 layer as {60, 0, 64, 10}. The next two share the edge at x = 10 and
    // join into one; the gap up to x = 60 keeps them apart from this one.
    EXPECT_TRUE(reg.AddDirtyRect(trect{60, -5, 70, 10}));
    EXPECT_TRUE(reg.AddDirtyRect(trect{0, 0, 10, 10}));
    EXPECT_TRUE(reg.AddDirtyRect(trect{10, 0, 20, 10}));
    EXPECT_EQ(reg.dirty_rects(), (std::vector<trect>{{60, 0, 64, 10}, {0, 0, 20, 10}}));
    // A line registers its pieces only.
    reg.Clear();
    auto line = reg.NewItem();
    line->InitLine(10, 5, 30, 5, 0x1234);
    EXPECT_EQ(line->bounds, (trect{10, 5, 31, 6}));
    reg.AddItem(std::move(line));
    EXPECT_EQ(reg.dirty_rects(), (std::vector<trect>{{10, 5, 31, 6}}));
}

TEST_F(RegBack, SaveDrawRestore) {
    clear_layer(layer.get(), 0x0101);
    TRegBack reg;
    reg.SetLayer(layer.get());
    auto line = reg.NewItem();
    line->InitLine(2, 3, 12, 3, 0xF800);
    reg.AddItem(std::move(line));
    // Adding the item has marked its area, and that area is what gets saved. Saving has to come
    // before drawing, or the line itself would be in the backup and come back on restore.
    reg.SaveBackground();
    reg.DrawItems();
    EXPECT_EQ(layer_get_pixel(layer.get(), 7, 3), 0xF800);
    EXPECT_EQ(copied(), (std::vector<trect>{{2, 3, 13, 4}}));
    chlist_next_frame();
    reg.RestoreBackground();
    EXPECT_EQ(layer_get_pixel(layer.get(), 7, 3), 0x0101);

    // After a scroll of (4, 0) the restored area is reported where it will be after the scroll.
    reg.Clear();
    chlist_next_frame();
    chlist_next_frame();
    ASSERT_TRUE(reg.AddDirtyRect(trect{10, 10, 20, 20}));
    reg.SaveBackground();
    chlist_next_frame();
    chlist_next_frame();
    view_scroll_delta = {4, 0, true};
    reg.RestoreBackground();
    EXPECT_EQ(copied(), (std::vector<trect>{{14, 10, 24, 20}}));
}

TEST_F(RegBack, SetLayerKeepsOrRemakesTheBackup) {
    TRegBack reg;
    reg.SetLayer(layer.get());
    tlayer* backup = reg.backup();
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->width, 64);
    clear_layer(layer.get(), 0x2222);
    ASSERT_TRUE(reg.AddDirtyRect(trect{0, 0, 4, 4}));
    reg.SaveBackground();
    auto same = create_layer(64, 48, "same size");
    reg.SetLayer(same.get());
    EXPECT_EQ(reg.backup(), backup);
    // The saved pixels survive the change of layer: the backup still holds the 0x2222 taken from
    // the first one.
    EXPECT_EQ(layer_get_pixel(reg.backup(), 1, 1), 0x2222);
    EXPECT_EQ(reg.dirty_rects().size(), 1u);
    auto other = create_layer(32, 24, "other size");
    // A different size remakes the backup and drops the dirty rectangles, so the old backup
    // pointer must not be used from here on.
    reg.SetLayer(other.get());
    EXPECT_EQ(reg.backup()->width, 32);
    EXPECT_EQ(reg.backup()->height, 24);
    EXPECT_TRUE(reg.dirty_rects().empty());
    EXPECT_EQ(reg.layer_rect(), (trect{0, 0, 32, 24}));
}

TEST_F(RegBack, TextBoxIsTwoPixelsLargerAndCentred) {
    // InitText measures through this hook, so it has to be set first. Three letters give 9 x 5.
    regback_hooks.measure_text = [](int32_t x, int32_t y, std::u16string_view text, trect& r) {
        r = trect{x, y, x + int32_t(text.size()) * 3, y + 5};
    };
    std::vector<int32_t> at;
    regback_hooks.draw_text = [&](tlayer*, int32_t x, int32_t y, std::u16string_view, uint16_t) {
        at = {x, y};
    };
    TRegBackItem item;
    item.InitText(30, 20, 0xFFFF, u"abc");  // 9 x 5, grown to 13 x 9
    EXPECT_EQ(item.kind, rb_text);
    // The text starts at 30 - 6 and 20 - 4; the box begins two pixels further out at (22, 14) and
    // spans 13 x 9.
    EXPECT_EQ(item.bounds, (trect{22, 14, 35, 23}));  // halves -6 and -4, truncated toward zero
    EXPECT_EQ(item.x, 24);
    EXPECT_EQ(item.y, 16);
    clear_layer(layer.get(), 0x7BEF);
    item.Draw(layer.get());
    EXPECT_EQ(layer_get_pixel(layer.get(), 22, 14), halve_pixels_565(0x7BEF));
    EXPECT_EQ(layer_get_pixel(layer.get(), 34, 22), halve_pixels_565(0x7BEF));
    // Column 34 is the last inside the box, so 35 keeps its colour while the pixels inside are
    // halved.
    EXPECT_EQ(layer_get_pixel(layer.get(), 35, 22), 0x7BEF);
    EXPECT_EQ(at, (std::vector<int32_t>{24, 16}));
}

}  // namespace
}  // namespace vnta
