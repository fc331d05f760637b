/*
 * The tests run the drawing and copying routines on small layers and compare each pixel with a
 * simple model computed beside them. Positions come in two kinds: raw ones index the memory
 * through the pitch, while logical ones have the layer's scroll origin added and wrap at its
 * edges; much of the arithmetic here converts between the two. A layer may carry a depth plane of
 * the same shape behind its pixels, and the tests give the planes different values to show which
 * one was written. Creation and freeing are checked against the global layer registers, and wrong
 * arguments against the exact text of the exception. The colour tables and the palette hook are
 * global too, so tests fill or reset them.
 */
#include "gfx/layer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/view_colour_tables.hpp"

namespace vnta {
namespace {

// A distinct value for every raw pixel: row in the high byte, column + 1 in the low byte.
uint16_t tag(int64_t x, int64_t y) { return static_cast<uint16_t>(y * 256 + x + 1); }

// The pitch is in bytes and the plane holds 16-bit values, hence the division by 2. The offset
// marks the depth plane: with 0x4000 the depth at (2, 1) is 0x4103 while the pixel is 0x0103. In
// the small layers a tag is never 0, so 0 always means cleared or not written.
void fill_tags(tlayer& l, uint16_t* plane, uint16_t offset = 0) {
    for (int32_t y = 0; y < l.height; ++y)
        for (int32_t x = 0; x < l.width; ++x) plane[y * l.pitch / 2 + x] = static_cast<uint16_t>(tag(x, y) + offset);
}

// Takes a raw position and checks no limits, so callers wrap logical positions with mod first.
uint16_t& at(tlayer& l, uint16_t* plane, int64_t x, int64_t y) { return plane[y * l.pitch / 2 + x]; }

// The % operator keeps the sign of its left side, so -1 % 8 is -1; adding 8 and reducing again
// gives 7. m must be positive.
int64_t mod(int64_t v, int64_t m) { return ((v % m) + m) % m; }

// The text is compared exactly, so a change of wording in the code needs the same change here.
// Only ELayerException is caught; another type leaves the helper and fails the test.
void expect_message(const std::function<void()>& call, const char* message) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const ELayerException& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

// Rows are rounded up to a multiple of 4 bytes: 5 pixels take 10 bytes and get a pitch of 12,
// while 4 pixels fill 8 exactly. Three rows of 12 give the 36 bytes added to the size, and they
// make 18 pixels with the padding.
TEST(LayerCreation, PitchPlanesSizesAndRegistry) {
    auto five = create_layer(5, 3, "ground");
    auto four = create_layer(4, 3, "ground");
    EXPECT_EQ(five->pitch, 12);
    EXPECT_EQ(four->pitch, 8);
    EXPECT_EQ(five->zbuffer_offset, 0);
    EXPECT_EQ(five->clip, (trect{0, 0, 5, 3}));
    EXPECT_EQ(five->size, int32_t(sizeof(tlayer)) + 36);
    EXPECT_TRUE(std::all_of(five->pixels, five->pixels + 18, [](uint16_t p) { return p == 0; }));

    // A pitch of 20 bytes times 4 rows is 80, so the depth plane starts right after the pixels and
    // the size counts both, 160. A float layer has the same offset, but its size covers only the
    // structure.
    auto z = create_layer_zbuffer(10, 4, "obj");
    EXPECT_EQ(z->zbuffer_offset, 80);
    EXPECT_EQ(z->size, int32_t(sizeof(tlayer)) + 160);
    auto fl = create_float_layer(10, 4, "ground");
    EXPECT_TRUE(fl->is_float);
    EXPECT_EQ(fl->zbuffer_offset, 80);
    EXPECT_EQ(fl->size, int32_t(sizeof(tlayer)));
    auto header = create_layer_header(3, 3, "h");
    EXPECT_EQ(header->pixels, nullptr);
    auto l256 = create_layer256(5, 2, "grass");
    // One byte per pixel here, so 5 bytes are rounded up to 8.
    EXPECT_EQ(l256->pitch, 8);

    // Held by reference, so the second search sees the register after the layer has been freed.
    const auto& live = layer_log->objects();
    EXPECT_NE(std::find(live.begin(), live.end(), z.get()), live.end());
    // free_layer empties the variable, so the address is kept beforehand. It is only compared
    // afterwards and never followed.
    const tlayer* gone = z.get();
    free_layer(z);
    EXPECT_EQ(z, nullptr);
    EXPECT_EQ(std::find(live.begin(), live.end(), gone), live.end());
    free_layer(z);  // nothing for an empty variable
    EXPECT_NE(std::find(layer256_log->objects().begin(), layer256_log->objects().end(), l256.get()),
              layer256_log->objects().end());
    free_layer256(l256);
    EXPECT_TRUE(layer256_log->objects().empty());

    // The last two sizes are positive but too large in bytes: a row of INT_MAX pixels needs almost
    // 2^32 bytes, and 40000 x 40000 takes 80000 * 40000 = 3.2 billion, more than an int32 size can
    // hold although the pixel count of 1.6 billion would fit.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {INT_MAX, 2}, {40000, 40000}})
        EXPECT_THROW(create_layer(w, h, "bad"), ELayerException) << w << "x" << h;
}

// An 8-bit layer's palette leaves through the palette register's unregister_palette.
TEST(LayerCreation, FreeingAnEightBitLayerUnregistersItsPalette) {
    // Statics can be used in the hook without a capture. They are set again on entry because they
    // keep their values if the test is repeated in one process.
    static const uint16_t* handed = nullptr;
    static int calls = 0;
    handed = nullptr;
    calls = 0;
    // The hook gets the owning pointer by reference and so decides when the block is released;
    // this one notes the address first, since it is gone after the reset.
    unregister_palette_hook = [](std::unique_ptr<uint16_t[]>& palette) {
        handed = palette.get();
        ++calls;
        palette.reset();
    };
    auto with = create_layer256(4, 4, "terrain");
    with->palette = std::make_unique<uint16_t[]>(256);
    const uint16_t* block = with->palette.get();
    free_layer256(with);
    EXPECT_EQ(with, nullptr);
    EXPECT_EQ(handed, block);
    EXPECT_EQ(calls, 1);
    auto without = create_layer256(4, 4, "video");  // no palette: nothing to unregister
    free_layer256(without);
    free_layer256(without);
    EXPECT_EQ(calls, 1);
    // The hook is global and must not stay set for later tests. Clearing it also sets up the last
    // case, where free_layer256 has no hook to call.
    unregister_palette_hook = nullptr;
    auto unhooked = create_layer256(2, 2, "terrain");  // no register: the palette is simply freed
    unhooked->palette = std::make_unique<uint16_t[]>(256);
    free_layer256(unhooked);
    EXPECT_EQ(unhooked, nullptr);
    EXPECT_TRUE(layer256_log->objects().empty());
}

TEST(LayerAccess, PixelsRowsAndClipLimits) {
    auto l = create_layer_zbuffer(6, 4, "obj");
    layer_put_pixel(l.get(), 5, 3, 7);
    layer_put_pixel(l.get(), 6, 0, 9);  // outside: ignored
    layer_put_pixel(l.get(), -1, 0, 9);
    EXPECT_EQ(layer_get_pixel(l.get(), 5, 3), 7);
    EXPECT_EQ(layer_get_pixel(l.get(), 6, 3), 0);
    EXPECT_EQ(layer_get_pixel(nullptr, 0, 0), 0);
    EXPECT_EQ(layer_row(l.get(), 3)[5], 7);
    EXPECT_EQ(layer_row(l.get(), 4), nullptr);
    EXPECT_EQ(layer_row(nullptr, 0), nullptr);
    // A row is 12 bytes, so row 1 of the depth plane starts six values in. Without a depth plane
    // the answer is a null pointer, not an error.
    EXPECT_EQ(layer_zrow(l.get(), 1), l->zplane() + 6);
    auto plain = create_layer(6, 4, "x");
    EXPECT_EQ(layer_zrow(plain.get(), 1), nullptr);
    auto fl = create_float_layer(6, 4, "ground");
    // For a float layer the row call throws, whereas a row outside the layer or a null layer only
    // gives a null pointer.
    expect_message([&] { layer_row(fl.get(), 0); }, "set ground_fast_scroll:=false!!");

    auto big = create_layer(640, 480, "v");
    // The limits are stored as given, so the clip does not count as full yet.
    // layer_cliper_is_valid does more than answer: it also cuts the stored clip to the layer, and
    // from then on the clip is full. The order of the next checks depends on that.
    set_new_cliper_r(big.get(), {-5, -5, 1000, 1000});
    EXPECT_FALSE(layer_clip_is_full(big.get()));
    EXPECT_TRUE(layer_cliper_is_valid(big.get()));
    EXPECT_EQ(big->clip, (trect{0, 0, 640, 480}));
    EXPECT_TRUE(layer_clip_is_full(big.get()));
    // Left equals right, so the rectangle is empty and not valid; kill_old_cliper then opens the
    // clip to the whole layer again.
    set_new_cliper_r(big.get(), {10, 10, 10, 20});
    EXPECT_FALSE(layer_cliper_is_valid(big.get()));
    kill_old_cliper(big.get());
    EXPECT_TRUE(layer_clip_is_full(big.get()));
    expect_message([] { kill_old_cliper(nullptr); }, "kill_old_cliper: layer=nil");
    expect_message([] { set_new_cliper_r(nullptr, {}); }, "set_new_cliper_r: layer=nil");
    expect_message([] { layer_cliper_is_valid(nullptr); }, "layer_cliper_is_valid: layer=nil");
}

// Wrapped fills against a per-pixel model: logical (x, y) of the rectangle, at most one turn
// of the layer, lands at raw ((x + scroll x) mod width, (y + scroll y) mod height).
TEST(LayerFill, WrappedFillsHonourClipAndScrollWithAnyRectangle) {
    const int32_t W = 8, H = 5;
    // Besides plain rectangles there are empty, inverted and very large ones. {-17, 11, -12, 13}
    // lies wholly outside, yet without scroll it lands on raw columns 7, 0, 1, 2, 3 and rows 1 and
    // 2, because -17 mod 8 = 7 and 11 mod 5 = 1.
    const trect rects[] = {
        {0, 0, 4, 1},           {-3, -2, 2, 1},          {5, 3, 20, 30},        {2, 2, 2, 4},  // empty
        {4, 4, 1, 1},           {-1000000, -7, 1000000, 40}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {-17, 11, -12, 13},     {0, 0, W, H},
    };
    for (auto [sx, sy] : {std::pair{0, 0}, {6, 0}, {3, 4}}) {
        for (const trect& r : rects) {
            auto l = create_layer_zbuffer(W, H, "obj");
            l->scroll_x = sx;
            l->scroll_y = sy;
            set_new_cliper_r(l.get(), r);
            // The two clears write different values, so a fill that strays into the other plane is
            // noticed. Both are held against the same model.
            clear_layer(l.get(), 0xAAAA);
            clear_layer_zbuffer(l.get(), 0x5555);
            std::vector<uint16_t> model(size_t(W * H), 0);
            // The difference is taken in 64 bits because INT_MAX - INT_MIN does not fit in 32. At
            // most one turn counts: from 5 to 20 is 15 columns, cut to 8. An inverted rectangle
            // gives a negative width and the loops below do nothing.
            const int64_t w = std::min<int64_t>(int64_t(r.right) - r.left, W);
            const int64_t h = std::min<int64_t>(int64_t(r.bottom) - r.top, H);
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x)
                    model[size_t(mod(r.top + y + sy, H) * W + mod(r.left + x + sx, W))] = 1;
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) {
                    const bool in = model[size_t(y * W + x)];
                    ASSERT_EQ(at(*l, l->pixels, x, y), in ? 0xAAAA : 0) << "scroll " << sx << "," << sy << " rect "
                        << r.left << "," << r.top << "," << r.right << "," << r.bottom << " at " << x << "," << y;
                    ASSERT_EQ(at(*l, l->zplane(), x, y), in ? 0x5555 : 0);
                }
        }
    }
    // The documented case: scroll (6, 0), width 8, clip (0, 0, 4, 1) fills raw columns 6, 7, 0, 1.
    auto l = create_layer(8, 2, "g");
    l->scroll_x = 6;
    clear_layer_rect({0, 0, 4, 1}, l.get(), 3);
    EXPECT_EQ(std::vector<uint16_t>(l->pixels, l->pixels + 8), (std::vector<uint16_t>{3, 3, 0, 0, 0, 0, 3, 3}));
}

TEST(LayerFill, FullClipFillsTheWholeZPlaneAndErrorsAreNamed) {
    auto odd = create_layer_zbuffer(5, 3, "obj");
    clear_layer_zbuffer(odd.get(), 0x1234);
    // 18 values are 3 rows of 6, one of them padding, so with the clip at full size the fill
    // covers the padding too. The pixel plane in front of it must stay 0.
    EXPECT_TRUE(std::all_of(odd->zplane(), odd->zplane() + 18, [](uint16_t z) { return z == 0x1234; }));
    EXPECT_TRUE(std::all_of(odd->pixels, odd->pixels + 18, [](uint16_t p) { return p == 0; }));
    auto plain = create_layer(10, 4, "x");
    expect_message([&] { clear_layer_zbuffer(plain.get(), 0); }, "clear_layer_zbuffer: no zbuffer");
    expect_message([] { clear_layer_zbuffer(nullptr, 0); }, "clear_layer_zbuffer: layer=nil");
    expect_message([] { clear_layer(nullptr, 0); }, "clear_layer: layer=nil");
}

TEST(LayerCopy, WholeLayerCopyFollowsBothScrollOrigins) {
    // Logical positions of both layers are matched, and a larger destination repeats the source.
    // In the 13 x 9 case logical column 8 is written at raw (8 + 5) mod 13 = 0 and read from raw
    // (8 + 3) mod 7 = 4.
    for (auto [dw, dh] : {std::pair{7, 5}, {13, 9}}) {  // equal sizes, and a destination wider than the source
        auto src = create_layer_zbuffer(7, 5, "a");
        auto dst = create_layer_zbuffer(dw, dh, "b");
        fill_tags(*src, src->pixels);
        fill_tags(*src, src->zplane(), 0x4000);
        src->scroll_x = 3;
        src->scroll_y = 4;
        dst->scroll_x = 5;
        dst->scroll_y = 2;
        paste_layer2layer(src.get(), dst.get());
        for (int32_t y = 0; y < dh; ++y)
            for (int32_t x = 0; x < dw; ++x) {
                const auto d = at(*dst, dst->pixels, mod(x + 5, dw), mod(y + 2, dh));
                ASSERT_EQ(d, tag(mod(x + 3, 7), mod(y + 4, 5))) << x << "," << y;
                // The depth plane must follow the same path as the pixels, so each depth is the
                // pixel tag just checked plus 0x4000.
                ASSERT_EQ(at(*dst, dst->zplane(), mod(x + 5, dw), mod(y + 2, dh)), d + 0x4000);
            }
    }
    // A large copy without scroll, compared position by position. At this width tags repeat, for
    // example (256, 0) and (0, 1) are both 257, so it checks a straight copy and not the wrapping.
    auto a = create_layer(1024, 768, "a"), b = create_layer(1024, 768, "b");
    fill_tags(*a, a->pixels);
    paste_layer2layer(a.get(), b.get());
    EXPECT_TRUE(std::equal(a->pixels, a->pixels + 1024 * 768, b->pixels));
    expect_message([&] { paste_layer2layer(nullptr, b.get()); }, "paste_layer2layer: layer1=nil");
    expect_message([&] { paste_layer2layer(a.get(), nullptr); }, "paste_layer2layer: layer2=nil");
    auto header = create_layer_header(4, 4, "h");
    EXPECT_THROW(paste_layer2layer(header.get(), b.get()), ELayerException);
}

TEST(LayerCopy, RectangleModes) {
    // Dimming is replaced by setting the top bit. The tags here stay below 0x8000, so a dimmed
    // pixel is easy to tell from a copied one and still shows where it came from.
    for (int v = 0; v < 65536; ++v) dim_table[v] = static_cast<uint16_t>(v | 0x8000);
    auto src = create_layer_zbuffer(6, 4, "ground");
    fill_tags(*src, src->pixels);
    fill_tags(*src, src->zplane(), 0x4000);
    src->scroll_x = 4;  // logical column 0 is raw column 4: the 3-wide rectangle wraps
    // Both rectangles are 3 x 2, and the mask has one byte per pixel of them, row after row
    // without padding.
    const trect s{1, 1, 4, 3}, d{2, 0, 5, 2};
    const std::vector<uint8_t> mask = {0, 1, 2, 3, 0, 1};
    struct Case {
        uint32_t mode;
        char pixel;  // 's' source, 'd' dimmed, 'm' masked, 'c' colour, '-' unchanged
        bool z;
    };
    // The lowest of the bits 1, 2 and 4 decides the pixel: 3 acts like 1, and 6 like 2. Bit 8 adds
    // the depth copy and works alone. Colour fill needs the mode to be exactly 16: 24 and 32
    // change neither plane.
    const Case cases[] = {{1, 's', false}, {3, 's', false}, {2, 'd', false}, {6, 'd', false}, {4, 'm', false},
                          {9, 's', true},  {10, 'd', true}, {12, 'm', true}, {8, '-', true},   {16, 'c', false},
                          {24, '-', false}, {0, '-', false}, {32, '-', false}};
    for (const Case& c : cases) {
        auto dst = create_layer_zbuffer(6, 3, "obj");
        paste_layer2layer_rect(s, src.get(), d, dst.get(), c.mode, 0x0777, mask);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                const bool in = x >= 2 && x < 5 && y < 2;
                const int64_t i = x - 2, j = y;
                // The three columns come from raw 5, 0 and 1: 1 + 4 = 5, then 6 and 7 wrap in a
                // width of 6. Rows have no scroll, so the source row is just 1 + j.
                const uint16_t source = tag(mod(1 + i + 4, 6), 1 + j);
                uint16_t want = 0;
                if (in) {
                    const uint8_t m = mask[size_t(j * 3 + i)];
                    switch (c.pixel) {
                        case 's': want = source; break;
                        case 'd': want = dim_table[source]; break;
                        // Bit 1 of the mask wins over bit 0, so 2 and 3 both give the colour, 1
                        // gives the dimmed source and 0 the plain source.
                        case 'm': want = (m & 2) ? 0x0777 : (m & 1) ? dim_table[source] : source; break;
                        case 'c': want = 0x0777; break;
                        default: break;
                    }
                }
                ASSERT_EQ(at(*dst, dst->pixels, x, y), want) << "mode " << c.mode << " at " << x << "," << y;
                // In the modes with bit 8 the depth is copied for the whole rectangle, whatever
                // the mask says about the pixel.
                ASSERT_EQ(at(*dst, dst->zplane(), x, y), in && c.z ? source + 0x4000 : 0) << "mode " << c.mode;
            }
    }
    // Mode 16 never reads the source, which may have no pixels at all.
    auto header = create_layer_header(6, 4, "h");
    auto dst = create_layer(6, 3, "obj");
    paste_layer2layer_rect(s, header.get(), d, dst.get(), 16, 5);
    EXPECT_EQ(at(*dst, dst->pixels, 2, 0), 5);
}

TEST(LayerCopy, RectangleCopiesStayInsideTheLayers) {
    auto src = create_layer(6, 4, "a");
    fill_tags(*src, src->pixels);
    // The mask must cover the rectangle before it is cut to the layer: the last case is 2000000
    // wide and 2 high, which needs 4000000 bytes. The value 2 selects the fill colour for each
    // pixel.
    const std::vector<uint8_t> mask(4000000, 2);
    struct Case {
        trect s, d;
    };
    // Destinations reaching past each edge, wholly outside, empty or inverted, and huge.
    const Case cases[] = {{{0, 0, 4, 3}, {-2, -1, 2, 2}}, {{1, 1, 5, 4}, {4, 2, 8, 5}},  {{0, 0, 3, 3}, {10, 0, 13, 3}},
                          {{0, 0, 0, 3}, {0, 0, 0, 3}},   {{3, 3, 1, 1}, {3, 3, 1, 1}},  {{0, 0, 6, 4}, {-100000, 0, -99994, 4}},
                          {{-1000000, 0, 1000000, 2}, {-1000000, 0, 1000000, 2}}};
    for (const Case& c : cases) {
        // Four ways to copy share the cases: a plain mode copy, a masked one, the raw copy and the
        // copy with a key colour. The destination starts at 0, so 0 means left alone.
        for (int kind = 0; kind < 4; ++kind) {
            auto dst = create_layer_zbuffer(6, 4, "b");
            switch (kind) {
                case 0: paste_layer2layer_rect(c.s, src.get(), c.d, dst.get(), 1, 0); break;
                case 1: paste_layer2layer_rect(c.s, src.get(), c.d, dst.get(), 4, 9, mask); break;
                case 2: paste_layer2layer_rect_copy(c.s, src.get(), c.d, dst.get()); break;
                case 3: paste_layer2layer_rect_key(c.s, src.get(), c.d, dst.get(), tag(1, 1)); break;
            }
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 6; ++x) {
                    // The position inside the rectangle counts from its uncut corner, so cutting
                    // the left edge must skip the same number of source columns. With the
                    // destination {-2, -1, 2, 2}, pixel (0, 0) has i = 2 and j = 1 and takes
                    // source (2, 1).
                    const int64_t i = x - int64_t(c.d.left), j = y - int64_t(c.d.top);
                    const bool in = x >= c.d.left && x < c.d.right && y >= c.d.top && y < c.d.bottom;
                    uint16_t want = 0;
                    if (in && kind == 1) want = 9;
                    else if (in && kind == 0) want = tag(mod(c.s.left + i, 6), mod(c.s.top + j, 4));
                    else if (in) {
                        const int64_t sx = c.s.left + i, sy = c.s.top + j;  // raw copies need the source inside
                        // The key is the tag of source pixel (1, 1), which is 258. A source pixel
                        // of that value is skipped, so in the second case destination (4, 2) stays
                        // 0.
                        if (sx >= 0 && sx < 6 && sy >= 0 && sy < 4 && !(kind == 3 && tag(sx, sy) == tag(1, 1)))
                            want = tag(sx, sy);
                    }
                    ASSERT_EQ(at(*dst, dst->pixels, x, y), want) << "kind " << kind << " dest " << c.d.left << ","
                                                                 << c.d.top << " at " << x << "," << y;
                }
        }
    }
}

TEST(LayerCopy, RectangleCopyErrors) {
    auto a = create_layer_zbuffer(4, 4, "a");
    auto b = create_layer(4, 4, "b");
    auto fl = create_float_layer(4, 4, "f");
    const trect r{0, 0, 2, 2};
    expect_message([&] { paste_layer2layer_rect(r, nullptr, r, b.get(), 1, 0); }, "paste_layer2layer_rect: srclayer=nil");
    expect_message([&] { paste_layer2layer_rect(r, a.get(), r, nullptr, 1, 0); }, "paste_layer2layer_rect: destlayer=nil");
    expect_message([&] { paste_layer2layer_rect(r, a.get(), r, fl.get(), 1, 0); },
                   "paste_layer2layer_rect: destlayer is floatign!");
    // The two rectangles must have the same size, since the copy does not scale; 2 x 2 against 2 x
    // 3 is an error.
    expect_message([&] { paste_layer2layer_rect(r, a.get(), {0, 0, 2, 3}, b.get(), 1, 0); },
                   "!!!!!!!! a ze prej to nemuze nastat");
    expect_message([&] { paste_layer2layer_rect_copy(r, a.get(), {0, 0, 3, 2}, b.get()); },
                   "!!!!!!!! a ze prej to nemuze nastat");
    // The key copy reports a null source under the name paste_layer2layer_rect, and the text is
    // compared as it stands.
    expect_message([&] { paste_layer2layer_rect_key(r, nullptr, r, b.get(), 0); }, "paste_layer2layer_rect: srclayer=nil");
    expect_message([&] { paste_layer2layer_rect(r, a.get(), r, b.get(), 4, 0); }, "paste_layer2layer_rect: mask=nil");
    // Three bytes for a rectangle of 2 x 2 pixels: a mask that is too short gives the same error
    // as none at all.
    const uint8_t short_mask[3] = {};
    expect_message([&] { paste_layer2layer_rect(r, a.get(), r, b.get(), 4, 0, short_mask); },
                   "paste_layer2layer_rect: mask=nil");
    // Mode 9 is 8 + 1 and needs a depth plane on both sides; here only the source has one.
    expect_message([&] { paste_layer2layer_rect(r, a.get(), r, b.get(), 9, 0); }, "paste_layer2layer_rect: no zbuffer");
    EXPECT_NO_THROW(paste_layer2layer_rect(r, a.get(), r, b.get(), 5, 0));  // bit 0 wins: no mask needed
}

TEST(LayerCopy, LinearBackupAndWindows) {
    auto l = create_layer(7, 3, "obj");
    fill_tags(*l, l->pixels);
    std::vector<uint16_t> backup(12, 0xFFFF);
    // The backup is laid out for the uncut rectangle, 4 values a row. Row -1 and columns 7 and 8
    // lie outside the layer, so their places keep 0xFFFF, and pixel (5, 0) goes to index 4, the
    // start of the second row.
    paste_layer2linear_clip(l.get(), {5, -1, 9, 2}, backup);  // 4 x 3, partly outside
    EXPECT_EQ(backup, (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, tag(5, 0), tag(6, 0), 0xFFFF, 0xFFFF,
                                             tag(5, 1), tag(6, 1), 0xFFFF, 0xFFFF}));
    // 5 x 3 needs 15 values and the backup has 12.
    expect_message([&] { paste_layer2linear_clip(l.get(), {0, 0, 5, 3}, backup); },
                   "paste_layer2linear_clip: backup too small");
    expect_message([&] { paste_layer2linear_clip(nullptr, {}, backup); }, "paste_layer2linear_clip: layer=nil");
    expect_message([&] { paste_layer2linear_clip(l.get(), {}, {}); }, "paste_layer2linear_clip: backup=nil");
    auto fl = create_float_layer(4, 4, "f");
    expect_message([&] { paste_layer2linear_clip(fl.get(), {}, backup); },
                   "paste_layer2linear_manclip: float begin not implemented!");

    auto win = create_window(9, 2);
    // Rows are copied in pairs of pixels, so an odd last column is left out in both directions.
    // That is why window column 6 stays 0 here, and why the mark put there below does not reach
    // the layer.
    paste_layer2win(l.get(), win.get());  // 7 wide: 3 pairs, 6 pixels a row, 2 rows
    EXPECT_EQ(win->rows[1][5], tag(5, 1));
    EXPECT_EQ(win->rows[1][6], 0);
    win->rows[0][0] = 0xBEEF;
    win->rows[0][6] = 0xBEEF;
    paste_win2layer(win.get(), l.get());
    EXPECT_EQ(layer_get_pixel(l.get(), 0, 0), 0xBEEF);
    EXPECT_EQ(layer_get_pixel(l.get(), 6, 0), tag(6, 0));
    // One pixel is half a pair, which rounds down to a length of 0 and is reported as an error,
    // not ignored.
    auto narrow = create_window(1, 4);
    expect_message([&] { paste_layer2win(l.get(), narrow.get()); }, "paste_layer2win: len=0");
    expect_message([&] { paste_win2layer(narrow.get(), l.get()); }, "paste_win2layer: len=0");
    // With both arguments null the layer is named, so it is checked before the window.
    expect_message([&] { paste_layer2win(nullptr, nullptr); }, "paste_layer2win: layer=nil");
    expect_message([&] { paste_layer2win(l.get(), nullptr); }, "paste_layer2win: win=nil");
    expect_message([&] { paste_win2layer(nullptr, nullptr); }, "paste_winlayer2: layer=nil");
    expect_message([&] { paste_win2layer(nullptr, l.get()); }, "paste_win2layer: win=nil");
}

TEST(LayerCopy, EightBitLayersThroughAPalette) {
    auto src = create_layer256(4, 3, "terrain");
    // The value is the source row in the high digit and the column in the low one, and the palette
    // adds 0x1000, so a copied pixel shows its origin. Pixels are bytes here, so the pitch is used
    // without halving.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) src->pixels[y * src->pitch + x] = static_cast<uint8_t>(y * 16 + x);
    std::vector<uint16_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = static_cast<uint16_t>(0x1000 + i);

    auto dst = create_layer(5, 4, "ground");
    fill_tags(*dst, dst->pixels);
    dst->scroll_x = 3;
    set_new_cliper_r(dst.get(), {0, 1, 4, 3});
    // The offset is added to the logical position, not to the corner of the clip: row 1 reads
    // source row 1 although the clip starts there. Logical column 0 would read source column -1
    // and keeps its old pixel; this copy does not repeat the source.
    paste_layer2562layer_clipxy(-1, 0, src.get(), dst.get(), palette.data());  // source columns -1..2
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            const int64_t lx = mod(x - 3, 5);  // logical column of raw column x
            const bool in = y >= 1 && y < 3 && lx < 4 && lx - 1 >= 0;
            ASSERT_EQ(at(*dst, dst->pixels, x, y), in ? 0x1000 + y * 16 + (lx - 1) : tag(x, y)) << x << "," << y;
        }
    paste_layer2562layer_clipxy(0, 0, nullptr, dst.get(), palette.data());  // nil: nothing
    // The offset puts the source far away from the clip, so the call only has to return without an
    // error.
    paste_layer2562layer_clipxy(1000, -1000, src.get(), dst.get(), palette.data());

    auto small = create_layer(3, 5, "s");
    // Only the common part of 4 x 3 and 3 x 5 is copied, so row 3 stays 0 while (2, 2) holds entry
    // 0x22.
    paste_layer2562layer(src.get(), small.get(), palette.data());
    EXPECT_EQ(layer_get_pixel(small.get(), 2, 2), 0x1000 + 0x22);
    EXPECT_EQ(layer_get_pixel(small.get(), 2, 3), 0);
    expect_message([&] { paste_layer2562layer(nullptr, small.get(), palette.data()); },
                   "paste_layer2562layer_clipxy: layer1=nil");
    expect_message([&] { paste_layer2562layer(src.get(), nullptr, palette.data()); },
                   "paste_layer2562layer_clipxy: layer2=nil");
}

TEST(LayerCopy, DepthBytesIntoTheZBuffer) {
    // The top two bits of the byte become the top two bits of the result, and the low six get 32
    // added: 0xC1 gives 0xC000 + 1 + 32 = 0xC021, and 0x3F gives 63 + 32 = 0x5F.
    EXPECT_EQ(depth_byte_to_z(0xC1), 0xC021);
    EXPECT_EQ(depth_byte_to_z(0x3F), 0x005F);
    auto src = create_layer(3, 2, "depth");  // 6 depth bytes a row
    // The source is an ordinary 16-bit layer whose memory is read as bytes, so 3 pixels hold 6
    // depth values. Rows are still a pitch of 8 bytes apart.
    auto* bytes = reinterpret_cast<uint8_t*>(src->pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) bytes[y * src->pitch + x] = static_cast<uint8_t>(y * 0x40 + x);
    auto dst = create_layer_zbuffer(4, 3, "obj");
    dst->scroll_y = 1;
    // The clip is cut to the layer's width but keeps its left end, so logical columns -2, -1, 0, 1
    // go to raw 2, 3, 0, 1.
    set_new_cliper_r(dst.get(), {-2, 0, 100, 2});  // wider than the layer: one turn
    paste_layer2layer_clipxy_zbuffer(5, 1, src.get(), dst.get());
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const int64_t lx = -2 + x;  // logical columns -2..1 land at raw mod 4
            // Unlike the palette copy, this one repeats its source: columns 5 + lx give 3, 4, 5
            // and then 0, and rows 1 + y give 1 and then 0.
            const uint8_t b = static_cast<uint8_t>(mod(1 + y, 2) * 0x40 + mod(5 + lx, 6));
            ASSERT_EQ(at(*dst, dst->zplane(), mod(lx, 4), mod(y + 1, 3)), depth_byte_to_z(b)) << x << "," << y;
        }
    EXPECT_EQ(at(*dst, dst->zplane(), 0, 0), 0);  // logical row 2 is outside the clip
    auto plain = create_layer(4, 3, "p");
    expect_message([&] { paste_layer2layer_clipxy_zbuffer(0, 0, src.get(), plain.get()); },
                   "paste_layer2layer_clipxy_zbuffer: layer2 no zbuffer");
    expect_message([&] { paste_layer2layer_clipxy_zbuffer(0, 0, nullptr, dst.get()); },
                   "paste_layer2layer_clipxy_zbuffer: layer1=nil");
    expect_message([&] { paste_layer2layer_clipxy_zbuffer(0, 0, src.get(), nullptr); },
                   "paste_layer2layer_clipxy_zbuffer: layer2=nil");
}

TEST(LayerScroll, FloatLayersMoveTheOriginPlainLayersMovePixels) {
    auto fl = create_float_layer(100, 10, "ground");
    fl->scroll_x = 5;
    // The origin moves against the shift: 5 - 10 = -5 wraps to 95. A shift of a full width changes
    // nothing, and -250 gives 95 + 250 = 345, so 45. The pixels themselves stay where they are.
    layer_scroll(fl.get(), 10, 0);
    EXPECT_EQ(fl->scroll_x, 95);
    layer_scroll(fl.get(), 100, 0);
    layer_scroll(fl.get(), -100, 0);
    EXPECT_EQ(fl->scroll_x, 95);
    layer_scroll(fl.get(), -250, 23);
    EXPECT_EQ(fl->scroll_x, mod(95 + 50, 100));
    EXPECT_EQ(fl->scroll_y, mod(-3, 10));
    EXPECT_EQ(fl->pixels[0], 0);

    struct Case {
        int32_t dx, dy;
    };
    for (const Case c : {Case{0, 2}, Case{2, 0}, Case{-2, 1}, Case{4, -3}, Case{-6, -1}, Case{13, 9}}) {
        auto l = create_layer_zbuffer(6, 5, "obj");
        fill_tags(*l, l->pixels);
        fill_tags(*l, l->zplane(), 0x4000);
        layer_scroll(l.get(), c.dx, c.dy);
        // Shifts that reach the size are reduced first.
        auto reduce = [](int64_t v, int64_t n) { return v >= n ? v % n : v <= -n ? -((-v) % n) : v; };
        const int64_t dx = reduce(c.dx, 6), dy = reduce(c.dy, 5);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                const int64_t fy = y - dy, fx = x - dx;
                uint16_t want;
                if (fy < 0 || fy >= 5) want = tag(x, y);  // rows without a source keep their content
                else if (fx < 0 || fx >= 6) want = 0;     // uncovered columns of moved rows become 0
                else want = tag(fx, fy);
                ASSERT_EQ(at(*l, l->pixels, x, y), want) << c.dx << "," << c.dy << " at " << x << "," << y;
                // A tag is never 0 at this size, so 0 stands for a cleared column, and the depth
                // plane must be cleared in the same places.
                ASSERT_EQ(at(*l, l->zplane(), x, y), want ? want + 0x4000 : 0);
            }
    }
    expect_message([] { layer_scroll(nullptr, 0, 0); }, "layer_scroll: layer=nil");
}

TEST(LayerDrawing, LinesOutlinesTablesAndFormatConversion) {
    auto l = create_layer(6, 6, "x");
    layer_line_hv(l.get(), 1, 3, 0, 3, 5);  // rows 0..4 of column 3
    layer_line_hv(l.get(), 2, 0, 2, 0, 2);  // equal ends: nothing
    layer_line_hv(l.get(), 3, 0, 0, 5, 5);  // diagonal: nothing
    // The ends may come in either order. They are limited to 0 and 5 first and the far end is then
    // left out, so column 5 stays 0 although the line reaches beyond it.
    layer_line_hv(l.get(), 4, 9, 5, -4, 5);  // clamped to columns 0..4 of row 5
    layer_line_hv(l.get(), 5, 6, 0, 6, 5);   // column outside: nothing
    layer_line_hv(l.get(), 6, 1, -9, 1, 99);  // clamped to rows 0..4
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            uint16_t want = 0;
            if (x == 3 && y < 5) want = 1;
            if (y == 5 && x < 5) want = 4;
            if (x == 1 && y < 5) want = 6;
            ASSERT_EQ(layer_get_pixel(l.get(), x, y), want) << x << "," << y;
        }

    // A 3 x 3 block of colour a in a field of 0: its rim becomes b, its centre stays a.
    auto o = create_layer(7, 7, "o");
    for (int32_t y = 2; y < 5; ++y)
        for (int32_t x = 2; x < 5; ++x) layer_put_pixel(o.get(), x, y, 7);
    // The centre has only neighbours of colour 7 in the original picture, but those become 9 in
    // the same call. A pixel already recoloured must therefore not count as a foreign neighbour,
    // or the centre would change too.
    layer_outline_color(o.get(), 7, 9, {-100, -100, 100, 100});
    EXPECT_EQ(layer_get_pixel(o.get(), 3, 3), 7);
    EXPECT_EQ(layer_get_pixel(o.get(), 2, 2), 9);
    EXPECT_EQ(layer_get_pixel(o.get(), 4, 3), 9);
    auto edge = create_layer(3, 3, "e");
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) layer_put_pixel(edge.get(), x, y, 7);
    layer_outline_color(edge.get(), 7, 9, {0, 0, 3, 3});  // only (1, 1) is inside the border
    EXPECT_EQ(layer_get_pixel(edge.get(), 1, 1), 7);
    layer_outline_color(edge.get(), 7, 9, {-1, -1, 4, 4});  // outside the layer reads as 0
    EXPECT_EQ(layer_get_pixel(edge.get(), 0, 0), 9);

    // The table is replaced by the bitwise complement, so 0 turns into 0xFFFF and a pixel the call
    // skipped can be told from one it converted.
    for (int v = 0; v < 65536; ++v) grey_table[v] = static_cast<uint16_t>(~v);
    auto g = create_layer(3, 2, "g");
    layer_put_pixel(g.get(), 2, 1, 0x00FF);
    layer_apply_table(g.get());
    EXPECT_EQ(layer_get_pixel(g.get(), 2, 1), 0xFF00);
    EXPECT_EQ(layer_get_pixel(g.get(), 0, 0), 0xFFFF);
    EXPECT_EQ(g->pixels[3], 0);  // the padding pixel of the odd row is left alone

    // Red and green move down one bit and green loses its lowest: 0x07E0 becomes 0x03E0, and
    // 0x0020, which is only that lowest bit, becomes 0. Blue stays, and the top bit ends up 0.
    std::vector<uint16_t> px = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0020};
    convert_565_to_555(px);
    EXPECT_EQ(px, (std::vector<uint16_t>{0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x0000}));
}

TEST(LayerLoops, InnerLoopsDoNothingForZero) {
    uint32_t pairs[2] = {1, 2};
    fill_pixel_pairs(pairs, 0, 7);
    // A count of 0 must return before the source is touched, since it is null here.
    copy_pixel_pairs(pairs, nullptr, 0);
    EXPECT_EQ(pairs[0], 1u);
    // The count is in pairs, so 2 covers both 32-bit values, each with the colour in its upper and
    // lower half.
    fill_pixel_pairs(pairs, 2, 0xABCD);
    EXPECT_EQ(pairs[1], 0xABCDABCDu);
    uint16_t z[2] = {};
    const uint8_t b[2] = {0x00, 0xFF};
    // The count is in depth bytes, and the mapping is that of depth_byte_to_z: 0xFF keeps 0xC000
    // and its low bits give 63 + 32.
    expand_zbytes(z, b, 2);
    EXPECT_EQ(z[1], 0xC000 | (0x3F + 32));
}

}  // namespace
}  // namespace vnta
