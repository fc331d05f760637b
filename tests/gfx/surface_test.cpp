/*
 * Checks drawing, locking, loading, loss and caching of 16-bit surfaces by drawing small known
 * patterns and reading the resulting pixels straight from memory. Most tests run inside a fixture
 * that resets the global state they share: pixel format, program profile, closing flag and log. A
 * typical test sizes or loads a surface, draws on it, then compares the visible pixels, the backup
 * copy or the text in the log. Software drawing has to happen between a lock and an unlock, and a
 * surface has to exist before its pixels are read. The last test draws a whole sheet in both pixel
 * formats and compares it with stored images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log_channels.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/surface.hpp"
#include "gfx/view_colour_tables.hpp"
#include "platform/program_profile.hpp"
#include "platform/threads.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "support/tga_fixtures.hpp"

namespace vnta {
namespace {

// Flushes first, so that lines still buffered are in the file when it is read. Binary mode keeps
// the "\r\n" endings that the expected texts spell out.
std::string read_log(uint8_t channel) {
    log_flush_all();
    std::ifstream in(log_file_path(channel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool log_has(const std::string& text) { return read_log(log_channel_dx).find(text) != std::string::npos; }

// The pitch counts bytes and the words are 16 bits, hence the division by two. There is no bounds
// or null check, so the surface must already exist and the point lie inside it.
uint16_t pixel(TSurf& s, int32_t x, int32_t y) { return s.surface->bits[int64_t(y) * (s.surface->pitch / 2) + x]; }
// Only for surfaces that keep a backup. In these tests those are the ones sized without the third
// argument, under the game profile.
uint16_t backup_pixel(TSurf& s, int32_t x, int32_t y) { return s.backup->bits[int64_t(y) * (s.backup->pitch / 2) + x]; }

// Fills a drawn surface with pixel = f(x, y) through a lock.
template <class F>
void paint(TSurf& s, F f) {
    // A failed ASSERT leaves only this helper, not the calling test, and it needs the helper to
    // return void.
    ASSERT_TRUE(s.Lock());
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) s.PutPixel(x, y, f(x, y));
    s.Unlock();
}

// Globals outlive a test, so both ends of the fixture set them. The directory member is built
// before SetUp and destroyed after TearDown, so it is still there while the surfaces are closed.
class Surfaces : public ::testing::Test {
protected:
    void SetUp() override {
        log_switch = true;
        log_init();
        // The format is chosen before the surfaces are set up, so the blank surface starts out
        // under 5-6-5.
        use_format(true);
        set_program_profile(ProgramProfile::game);
        window_closing = false;
        init_surfaces();
    }
    void TearDown() override {
        close_surfaces();
        window_closing = false;
        set_program_profile(ProgramProfile::game);
        use_format(true);
        log_switch = false;
    }
    // Also called in the middle of tests that loop over both formats. Surfaces made under the
    // earlier format are not converted here, so those loops make new ones on each pass.
    static void use_format(bool is_565) {
        display_565 = is_565;
        init_software_gamma(0, 0);
    }
    // Pictures written under interface/ in this directory are found by SetImage and the cache by
    // their bare file name.
    test::TempDir dir_{true};
};

TEST_F(Surfaces, UnitStart) {
    ASSERT_NE(blank_surface, nullptr);
    EXPECT_EQ(blank_surface->name, "BlankSurf");
    EXPECT_EQ(blank_surface->colour_key, -1);
    EXPECT_EQ(interface_style, 1);
    EXPECT_NE(std::find(global_surface_list.begin(), global_surface_list.end(), blank_surface), global_surface_list.end());
    // An owned surface goes to its owner, not to the global list.
    std::vector<std::pair<TSurf*, bool>> calls;
    // The hook captures a local vector by reference, so it has to be cleared before the test
    // returns. Otherwise a later surface with an owner would write to a dead object.
    surface_registration_hook = [&](TSurf& s, void*, bool add) { calls.emplace_back(&s, add); };
    int owner = 0;
    {
        // The inner block ends the surface's life before the calls are counted: one call with true
        // from the constructor, one with false from the destructor.
        TSurf owned("owned", &owner);
        EXPECT_EQ(std::find(global_surface_list.begin(), global_surface_list.end(), &owned), global_surface_list.end());
    }
    surface_registration_hook = nullptr;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].second);
    EXPECT_FALSE(calls[1].second);
}

// A surface destroyed at the program's exit, after the statics made before it, still unlists
// itself (under the address checker a freed list would end the child with an error).
TEST(SurfaceLifetime, ASurfaceFreedAtExitFindsItsLists) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no surface made before
    // The static pointer is initialised before the surface is made, and statics die in reverse
    // order. A static first made inside the surface's constructor is therefore already gone when
    // the pointer frees the surface, which is the order under test.
    EXPECT_EXIT(
        {
            static std::unique_ptr<TSurf> kept;
            kept = std::make_unique<TSurf>("kept");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Surfaces, ClipBlitRects) {
    struct Case {
        int32_t x, y, sx, sy, w, h;
        // The values expected afterwards, in the same order as the inputs, since the call changes
        // its first six arguments in place.
        int32_t ex, ey, esx, esy, ew, eh;
    } cases[] = {
        {-20, 10, 0, 0, 100, 100, 0, 10, 20, 0, 80, 100},  // off the left of the destination
        {50, 300, -5, 0, 20, 20, 55, 300, 0, 0, 15, 20},   // source starting at -5
        {600, 470, 0, 0, 100, 100, 600, 470, 0, 0, 40, 10},
        {0, 0, 150, 190, 100, 100, 0, 0, 150, 190, 50, 10},  // past the source's end
        {700, 0, 0, 0, 10, 10, 700, 0, 0, 0, 0, 10},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y, sx = c.sx, sy = c.sy, w = c.w, h = c.h;
        // The source is 200x200 and the destination 640x480. In the first case x = -20 moves to 0,
        // the source column advances to 20 and the width drops from 100 to 80. In the last, x =
        // 700 lies beyond 640, so the width ends at 0 rather than -60, with the point left alone.
        clip_blit_rects(x, y, sx, sy, w, h, 200, 200, 640, 480);
        EXPECT_EQ((std::vector<int32_t>{x, y, sx, sy, w, h}), (std::vector<int32_t>{c.ex, c.ey, c.esx, c.esy, c.ew, c.eh}))
            << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
    }
}

TEST_F(Surfaces, DrawClipsBothRectangles) {
    TSurf src("src"), dst("dst");
    src.SetSize(200, 200, true);
    dst.SetSize(640, 480, true);
    // Values run from 1 to 40000, so they fit 16 bits, differ at each point and are never 0. A 0
    // in the destination therefore means nothing was drawn there.
    paint(src, [](int32_t x, int32_t y) { return uint16_t(1 + x + 200 * y); });
    dst.Draw(-20, 10, &src, 0, 0, 100, 100, 0);
    EXPECT_EQ(pixel(dst, 0, 10), pixel(src, 20, 0));
    EXPECT_EQ(pixel(dst, 79, 109), pixel(src, 99, 99));
    EXPECT_EQ(pixel(dst, 80, 10), 0);
    EXPECT_EQ(pixel(dst, 0, 110), 0);
    // Five missing source columns shift the destination from 50 to 55 and leave 15 columns, so 55
    // to 69 are written and both neighbours stay 0.
    dst.Draw(50, 300, &src, -5, 0, 20, 20, 0);
    EXPECT_EQ(pixel(dst, 54, 300), 0);
    EXPECT_EQ(pixel(dst, 55, 300), pixel(src, 0, 0));
    EXPECT_EQ(pixel(dst, 69, 300), pixel(src, 14, 0));
    EXPECT_EQ(pixel(dst, 70, 300), 0);
    // Nothing escapes at the far corner.
    dst.Draw(630, 470, &src, 190, 190, 100, 100, 0);
    EXPECT_EQ(pixel(dst, 639, 479), pixel(src, 199, 199));
}

TEST_F(Surfaces, HalfBlendSkipsKeyPixelsAndTheBackupGetsTheCopy) {
    for (bool is_565 : {true, false}) {
        use_format(is_565);
        TSurf src("src"), dst("dst");
        src.SetSize(4, 1, true);
        src.colour_key = 0xFF0000;
        dst.SetSize(4, 1);
        // Activation makes the surface whose packed key is read next, so the 24-bit key colour is
        // set before it.
        ASSERT_TRUE(src.Activate());
        const uint16_t key = is_565 ? 0xF800 : 0x7C00;
        EXPECT_EQ(src.surface->key, key);
        const uint16_t s[4] = {0xFFFF, key, 0x07E0, 0x001F};
        paint(src, [&](int32_t x, int32_t) { return s[x]; });
        ASSERT_EQ(dst.FillRect(0, 0, 4, 1, 0x0000FF), dd_ok);
        dst.Draw(0, 0, &src, 0, 0, 4, 1, surface_blend_half);
        // Clears the lowest bit of each channel, so that shifting right by one cannot push a bit
        // into the channel below. White over blue in 5-6-5 gives 0x7BEF + 0x000F = 0x7BFE.
        const uint16_t m = is_565 ? 0xF7DE : 0x7BDE;
        for (int32_t x = 0; x < 4; ++x) {
            const uint16_t expected = x == 1 ? 0x001F : uint16_t(((s[x] & m) >> 1) + ((0x001F & m) >> 1));
            EXPECT_EQ(pixel(dst, x, 0), expected) << x << " 565 " << is_565;
            // The backup holds the source unblended. Its key pixel is 0 and not blue, because
            // FillRect changes the visible surface without touching the backup.
            EXPECT_EQ(backup_pixel(dst, x, 0), x == 1 ? 0 : s[x]) << x;
        }
        if (is_565) {
            EXPECT_EQ(pixel(dst, 0, 0), 0x7BFE);
        }
    }
}

TEST_F(Surfaces, DrawLayerFlags) {
    auto layer = create_layer_zbuffer(4, 1, "layer");
    const uint16_t src[4] = {0x0000, 0xFFFF, 0x1234, 0x0000};
    for (int32_t x = 0; x < 4; ++x) {
        // The four source pixels include both key candidates, 0x0000 and 0xFFFF. Depths 0 to 3
        // pick the table entries 0xA000 to 0xA003, which match none of the source colours.
        layer_put_pixel(layer.get(), x, 0, src[x]);
        layer_zrow(layer.get(), 0)[x] = static_cast<uint16_t>(x);
        false_colour_table[x] = static_cast<uint16_t>(0xA000 + x);
    }
    // A quarter of the destination plus three quarters of the source, with the two low bits of
    // each channel masked off first. For 0x1111 and 0xFFFF that is 0x0044 + 0xAD55 = 0xAD99.
    auto q = [](uint16_t d, uint16_t s) { return uint16_t(((d & 0xE71C) >> 2) + 3 * ((s & 0xE71C) >> 2)); };
    // This mask drops two low bits of green, not one, so white over black gives 0x7BCF here, where
    // the mask of the surface blend would give 0x7BEF.
    auto h = [](uint16_t d, uint16_t s) { return uint16_t(((d & 0xF79E) >> 1) + ((s & 0xF79E) >> 1)); };
    // The rows also fix which flag wins. Depth view overrides blending and the key, so a source
    // pixel of 0 is still written as 0xA000, and half wins over three quarters when both are set.
    struct Case {
        uint32_t flags;
        int32_t colour;
        uint16_t before;
        std::vector<uint16_t> after;
    } cases[] = {
        {0, 0, 0x1111, {0x0000, 0xFFFF, 0x1234, 0x0000}},
        {surface_key, 0x000000, 0x1111, {0x1111, 0xFFFF, 0x1234, 0x1111}},
        {surface_key, 0xFFFFFF, 0x1111, {0x0000, 0x1111, 0x1234, 0x0000}},
        {surface_depth_view | surface_blend_3_4 | surface_blend_half | surface_key, 0, 0x1111,
         {0xA000, 0xA001, 0xA002, 0xA003}},
        {surface_blend_3_4, 0, 0x1111, {q(0x1111, 0), q(0x1111, 0xFFFF), q(0x1111, 0x1234), q(0x1111, 0)}},
        {surface_blend_half, 0, 0x0000, {0x0000, 0x7BCF, h(0, 0x1234), 0x0000}},
        {surface_blend_half | surface_blend_3_4, 0, 0x1111, {h(0x1111, 0), h(0x1111, 0xFFFF), h(0x1111, 0x1234), h(0x1111, 0)}},
    };
    EXPECT_EQ(q(0x1111, 0xFFFF), 0xAD99);
    for (const Case& c : cases) {
        TSurf s("s");
        s.SetSize(4, 1);
        // The lock spans both the background fill and the layer draw, as both are software
        // operations.
        ASSERT_TRUE(s.Lock());
        for (int32_t x = 0; x < 4; ++x) s.PutPixel(x, 0, c.before);
        s.DrawLayer(0, 0, layer.get(), 0, 0, 4, 1, c.flags, c.colour);
        s.Unlock();
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(pixel(s, x, 0), c.after[size_t(x)]) << "flags " << c.flags << " pixel " << x;
            // The backup gets the rows with the key and depth choice, never blended.
            uint16_t copied = c.flags & surface_depth_view ? c.after[size_t(x)]
                              : (c.flags & surface_key) && src[x] == (c.colour ? 0xFFFF : 0) ? 0
                                                                                                : src[x];
            EXPECT_EQ(backup_pixel(s, x, 0), copied) << "flags " << c.flags << " backup " << x;
        }
    }
    // The table is global and the fixture does not reset it, so the test clears the entries it
    // set.
    for (int32_t x = 0; x < 4; ++x) false_colour_table[x] = 0;
}

// The keyed copy of long rows: whole blocks of the key, blocks without it and mixed ones, at every
// offset, keep the destination exactly where the source holds the key.
TEST_F(Surfaces, KeyedRowsKeepTheDestinationUnderTheKey) {
    // 61 is not a multiple of 8, so each row ends in a short tail after its groups of eight.
    constexpr int32_t w = 61, h = 4;
    auto layer = create_layer_zbuffer(w, h, "keyed");
    std::vector<uint16_t> src(size_t(w) * h);
    uint32_t seed = 152;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // A fixed seed and wrapping unsigned arithmetic give the same pattern on each run.
            seed = seed * 1103515245u + 12345u;
            // Groups of eight pixels cycle through all key, random mix and no key. Adding y * 3
            // moves the group borders from row to row, so they fall at different columns.
            const int32_t block = (x + y * 3) / 8;
            const bool key = block % 3 == 0 || (block % 3 == 1 && (seed >> 16) % 2 == 0);
            // Pixels that are not the key land in 1 to 0xFFFE, so none becomes the key value 0 by
            // chance.
            uint16_t v = key ? 0 : uint16_t(1 + (seed >> 8) % 0xFFFE);
            src[size_t(y) * w + x] = v;
            layer_put_pixel(layer.get(), x, y, v);
        }
    // The surface is eight columns wider than the layer, so even offset 7 ends at column 68 of 69
    // and nothing is clipped.
    for (const int32_t offset : {0, 1, 3, 7}) {
        TSurf s("s");
        s.SetSize(w + 8, h);
        ASSERT_TRUE(s.Lock());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w + 8; ++x) s.PutPixel(x, y, uint16_t(0x1000 + x + y));
        s.DrawLayer(offset, 0, layer.get(), 0, 0, w, h, surface_key, 0);
        s.Unlock();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w + 8; ++x) {
                const int32_t sx = x - offset;
                // The row and its surroundings are checked together: columns left and right of the
                // layer must keep the background just as keyed ones do.
                const bool covered = sx >= 0 && sx < w && src[size_t(y) * w + sx] != 0;
                EXPECT_EQ(pixel(s, x, y), covered ? src[size_t(y) * w + sx] : uint16_t(0x1000 + x + y))
                    << "offset " << offset << " at " << x << "," << y;
            }
    }
}

TEST_F(Surfaces, SoftwareOperationsNeedALock) {
    TSurf s("Panel");
    s.SetSize(8, 8, true);
    auto layer = create_layer(4, 4, "l");
    // Without a lock the draw returns after logging the surface's name, with no exception.
    s.DrawLayer(0, 0, layer.get(), 0, 0, 4, 4, 0, 0);
    EXPECT_TRUE(log_has("Panel not locked !!!!!!!!!!!!!!!!!!!!!!!!!!\r\n"));
    ASSERT_TRUE(s.LockLayer());
    EXPECT_EQ(s.layer.width, 8);
    // The layer is a view of the locked pixels, not a copy, so it is valid only until Unlock,
    // which clears its pointer.
    EXPECT_EQ(s.layer.pixels, s.pixels);
    EXPECT_EQ(s.layer.clip, (trect{0, 0, 8, 8}));
    s.PutPixel(8, 0, 0xFFFF);   // off the surface: ignored
    s.PutPixel(-1, 0, 0xFFFF);
    // Reaches past the 8x8 surface, so just the corner pixels from (6,6) to (7,7) are set.
    s.FillRectSoft(6, 6, 10, 10, 0xFFFFFF);
    s.Unlock();
    EXPECT_EQ(s.layer.pixels, nullptr);
    EXPECT_EQ(pixel(s, 0, 0), 0);
    EXPECT_EQ(pixel(s, 7, 7), 0xFFFF);
    EXPECT_EQ(pixel(s, 5, 7), 0);
}

TEST_F(Surfaces, FrameRectBands) {
    TSurf s("frame");
    s.SetSize(120, 70, true);
    s.FrameRect(10, 10, 100, 50, 2, 0xFFFFFF);
    auto in = [](int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b) {
        return x >= l && x < r && y >= t && y < b;
    };
    // Mismatches are counted and checked once, so a broken frame gives one failure rather than up
    // to 8400.
    int32_t wrong = 0;
    for (int32_t y = 0; y < 70; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            // The bands lie inside the rectangle: x runs from 10 to 110, y from 10 to 60, and each
            // band takes two pixels inward from its edge.
            const bool set = in(x, y, 10, 10, 110, 12) || in(x, y, 10, 10, 12, 60) || in(x, y, 108, 10, 110, 60) ||
                             in(x, y, 10, 58, 110, 60);
            wrong += pixel(s, x, y) != (set ? 0xFFFF : 0);
        }
    EXPECT_EQ(wrong, 0);
    // A fill reaching outside is clipped.
    EXPECT_EQ(s.FillRect(-10, -10, 15, 15, 0x00FF00), dd_ok);
    // The rectangle starts at -10 and is 15 long, so it covers columns and rows 0 to 4 and stops
    // before 5.
    EXPECT_EQ(pixel(s, 4, 4), 0x07E0);
    EXPECT_EQ(pixel(s, 5, 5), 0);
}

TEST_F(Surfaces, ActivatingALockedSurfaceRaisesAndFreesTheMutex) {
    TSurf s("Locked"), other("Other");
    s.SetSize(4, 4, true);
    other.SetSize(4, 4, true);
    ASSERT_TRUE(s.Lock());
    try {
        s.Activate();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Surface Locked locked, cannot activate it");
    }
    // Runs on a second thread, which can finish only if the failed activation left nothing held
    // that it has to wait for. The first surface is still locked here; the exception does not undo
    // its lock.
    auto done = std::async(std::launch::async, [&] { return other.Activate(); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(done.get());
    s.Unlock();
    EXPECT_TRUE(s.Activate());
}

TEST_F(Surfaces, ImageSurfacesTakeTheirSizeFromTheFile) {
    dir_.write("interface/a.tga", test::tga_true_colour(3, 2, std::vector<uint32_t>(6, 0xFF0000), 24));
    dir_.write("interface/b.tga",
               test::tga_true_colour(5, 4, std::vector<uint32_t>(20, 0x800000FF), 32));
    TSurf s("Picture");
    // Setting the file does not give the size; it is known after activation, which reads the
    // picture.
    s.SetImage("a.tga");
    ASSERT_TRUE(s.Activate());
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(pixel(s, 2, 1), 0xF800);
    EXPECT_EQ(s.alpha, nullptr);
    EXPECT_TRUE(log_has("Created \"Picture\" ,3x2 created in SYSTEM memory (00000840)\r\n"));
    // A new file drops the old surface at once, so the size is 0 until the next activation.
    s.SetImage("b.tga");
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.surface, nullptr);
    ASSERT_TRUE(s.Activate());
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 4);
    EXPECT_EQ(pixel(s, 4, 3), 0x001F);
    ASSERT_NE(s.alpha, nullptr);
    // Index 19 is the last of 5 * 4 pixels, and 0x80 is the top byte of the colour written to the
    // file. The 24-bit picture above has no alpha array at all.
    EXPECT_EQ(s.alpha[19], 0x80);
    s.Deactivate();
    EXPECT_TRUE(log_has("Deactivating: Picture\r\n"));
    EXPECT_EQ(s.alpha, nullptr);

    // Missing and refused files have no size.
    dir_.write("interface/rle.tga", test::tga_file(10, 24, 2, 2, std::string(12, '\0')));
    for (const char* name : {"none.tga", "rle.tga"}) {
        TSurf m("Missing");
        m.SetImage(name);
        try {
            m.Activate();
            FAIL() << name;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Cannot create image(") + name + "). Invalid dimensions: 0x0");
        }
    }
}

TEST_F(Surfaces, CacheSharesAndFrees) {
    dir_.write("interface/a.tga", test::tga_true_colour(1, 1, {0}, 24));
    TSurfCache cache;
    TSurf* first = cache.Get("a.tga", -1);
    TSurf* second = cache.Get("a.tga", -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name, "a.tga/CacheImSurf");
    EXPECT_TRUE(first->system_memory);
    EXPECT_EQ(first->image_file, "a.tga");
    // The key colour is part of an entry's identity, so the same file with another key gets a
    // surface of its own.
    TSurf* keyed = cache.Get("a.tga", 0xFF00FF);
    EXPECT_NE(keyed, first);
    EXPECT_EQ(cache.Find("A.tga", -1), nullptr) << "the file is compared as it stands";
    ASSERT_NE(cache.Find("a.tga", -1), nullptr);
    EXPECT_EQ(cache.Find("a.tga", -1)->count, 2);
    // Release takes the pointer by reference and clears it only when the last use ends. The count
    // goes from 2 to 1 here, so this pointer stays set and the surface lives on.
    cache.Release(first);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(cache.size(), 2u);
    cache.Release(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(cache.Find("a.tga", -1), nullptr);
    EXPECT_EQ(cache.size(), 1u);
    TSurf own("own");
    TSurf* foreign = &own;
    // A surface the cache did not hand out is left alone: neither the pointer nor the number of
    // entries changes.
    cache.Release(foreign);
    EXPECT_EQ(foreign, &own);
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(Surfaces, LostSurfacesAreMadeAgainOnTheMainThread) {
    dir_.write("interface/a.tga", test::tga_true_colour(2, 1, {0x00FF00, 0x0000FF}, 24));
    // Three sources for a restored picture: the first has a file, the second a backup, the third
    // neither, so the third comes back black.
    TSurf image("Img"), drawn("Drawn"), bare("Bare");
    image.SetImage("a.tga");
    drawn.SetSize(2, 1);
    bare.SetSize(2, 1, true);
    ASSERT_TRUE(image.Activate());
    drawn.Draw(0, 0, &image, 0, 0, 2, 1, 0);
    bare.Draw(0, 0, &image, 0, 0, 2, 1, 0);
    ASSERT_EQ(pixel(bare, 0, 0), 0x07E0);
    image.Lock();
    image.PutPixel(0, 0, 0x1234);  // scribbled on: the file's picture comes back
    image.Unlock();

    mark_all_surfaces_lost();
    // The attempt on another thread fails and leaves the surface lost, so the main thread can
    // still remake it below and log the loss.
    auto elsewhere = std::async(std::launch::async, [&] { return drawn.Activate(); });
    EXPECT_FALSE(elsewhere.get());
    EXPECT_TRUE(read_log(log_channel_dx).find(" - Unable to activate: Drawn\r\n") != std::string::npos);
    // The refusal must carry the other thread's id, not that of the thread running the test.
    EXPECT_FALSE(log_has("ThreadID:" + std::to_string(platform::current_thread_id()) + " - Unable"));

    for (TSurf* s : {&image, &drawn, &bare}) {
        ASSERT_TRUE(s->Activate()) << s->name;
        EXPECT_TRUE(log_has("Lost: " + s->name + "\r\nRestore failed with 00000001, recreating " + s->name + "\r\n"));
    }
    EXPECT_EQ(pixel(image, 0, 0), 0x07E0);
    EXPECT_EQ(pixel(drawn, 0, 0), 0x07E0);
    EXPECT_EQ(pixel(drawn, 1, 0), 0x001F);
    EXPECT_EQ(pixel(bare, 0, 0), 0);
}

TEST_F(Surfaces, DisplaySurfacesAreCutToTheScreenAndNeverRemade) {
    std::vector<uint16_t> window(100 * 50);
    for (size_t i = 0; i < window.size(); ++i) window[i] = static_cast<uint16_t>(i + 1);
    TSurf back("BackSurf"), target("target");
    // The buffer is used in place: later draws show up in the vector, which is declared first and
    // so outlives the wrapper. The pitch of 200 is 100 pixels of two bytes.
    back.WrapDisplaySurface(window.data(), 100, 50, 200, tsurface_role::back);
    EXPECT_EQ(surface_screen_width(), 100);
    target.SetSize(200, 200, true);
    ASSERT_TRUE(target.Activate());
    // From the back surface: the rectangle is cut at the screen's right edge.
    blt_surface_rect(target.surface.get(), 0, 0, back.surface.get(), 90, 0, 30, 1, 0);
    EXPECT_EQ(pixel(target, 9, 0), 100);
    EXPECT_EQ(pixel(target, 10, 0), 0);
    // Onto it: a negative point moves the source along.
    target.FillRect(0, 0, 200, 200, 0xFFFFFF);
    // Three columns fall off the left, so two of the five are drawn and the third pixel keeps its
    // first value, 3.
    blt_surface_rect(back.surface.get(), -3, 0, target.surface.get(), 0, 0, 5, 1, 0);
    EXPECT_EQ(window[0], 0xFFFF);
    EXPECT_EQ(window[1], 0xFFFF);
    EXPECT_EQ(window[2], 3);
    mark_all_surfaces_lost();
    // A lost display surface is not recreated from here; wrapping the buffer again is what makes
    // it usable.
    EXPECT_FALSE(back.Activate());
    EXPECT_FALSE(log_has("Lost: BackSurf"));
    back.WrapDisplaySurface(window.data(), 100, 50, 200, tsurface_role::back);
    EXPECT_TRUE(back.Activate());
}

TEST_F(Surfaces, StretchDrawIsNearestNeighbourAndClipped) {
    TSurf src("src"), dst("dst");
    src.SetSize(2, 2, true);
    dst.SetSize(4, 4, true);
    paint(src, [](int32_t x, int32_t y) { return uint16_t(1 + x + 2 * y); });
    // The scale is two, so destination column x reads source column (x + 1) / 2: columns 0, 1 and
    // 2 read 0, 1 and 1. The rectangle ends before column 3, which stays 0.
    ASSERT_EQ(dst.StretchDraw(-1, -1, 4, 4, &src, 0, 0, 2, 2), dd_ok);
    const uint16_t expected[4][4] = {{1, 2, 2, 0}, {3, 4, 4, 0}, {3, 4, 4, 0}, {0, 0, 0, 0}};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixel(dst, x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(dst.backup, nullptr);
    // A source rectangle reaching outside the source reads only what is there.
    EXPECT_EQ(dst.StretchDraw(0, 0, 4, 4, &src, 1, 1, 4, 4), dd_ok);
    EXPECT_EQ(pixel(dst, 0, 0), 4);
    EXPECT_EQ(pixel(dst, 1, 0), 2) << "mapped outside the source: left as it was";
    // An empty destination rectangle returns an error code.
    EXPECT_EQ(dst.StretchDraw(0, 0, 0, 4, &src, 0, 0, 2, 2), dderr_invalidrect);
}

TEST_F(Surfaces, ClosingWindowAndServerDrawNothing) {
    TSurf s("s");
    s.SetSize(2, 2, true);
    window_closing = true;
    EXPECT_FALSE(s.Activate());
    EXPECT_FALSE(s.Lock());
    window_closing = false;
    set_program_profile(ProgramProfile::server);
    EXPECT_FALSE(s.Activate());
    EXPECT_FALSE(s.Lock());
    EXPECT_EQ(s.surface, nullptr);
    TSurfCache cache;
    EXPECT_EQ(cache.Get("a.tga", -1), nullptr);
    TSurf t("t");
    t.SetSize(2, 2);
    // Sized without the third argument, which would normally give a backup, but the server profile
    // makes none.
    EXPECT_EQ(t.backup, nullptr);
}

TEST_F(Surfaces, GoldenSheetInBothFormats) {
    std::vector<uint32_t> gradient(16 * 12);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x) gradient[size_t(y) * 16 + x] = uint32_t(x * 16) << 16 | uint32_t(y * 20) << 8 | 0x40;
    dir_.write("interface/gradient.tga", test::tga_true_colour(16, 12, gradient, 24));
    std::string palette, indices;
    for (int i = 0; i < 256; ++i) palette += std::string{char(i), char(255 - i), char((i * 7) & 255)};
    for (int i = 0; i < 10 * 10; ++i) indices += char((i * 13) % 256);
    dir_.write("interface/mapped.tga", test::tga_file(1, 8, 10, 10, palette + indices));
    std::string p16;
    // The largest value is 63 * 517 = 32571, so the top bit of each 16-bit pixel stays clear.
    for (int i = 0; i < 8 * 8; ++i) append_u16le(p16, static_cast<uint16_t>(i * 517));
    dir_.write("interface/high.tga", test::tga_file(2, 16, 8, 8, p16));
    std::vector<uint32_t> ring(12 * 12);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            // Squared distance from the centre: values from 9 to 29 form the ring, and the middle
            // and corners take the key colour.
            const int32_t d = (x - 6) * (x - 6) + (y - 6) * (y - 6);
            ring[size_t(y) * 12 + x] = d < 30 && d > 8 ? 0xFFFFC020u : 0xFF00FF;  // magenta: the key
        }
    dir_.write("interface/ring.tga", test::tga_true_colour(12, 12, ring, 32));

    for (bool is_565 : {true, false}) {
        use_format(is_565);
        // New surfaces on each pass, so that the pictures are loaded again in the format just
        // chosen.
        TSurf sheet("sheet"), gradient_s("g"), mapped("m"), high("h"), keyed("k");
        sheet.SetSize(64, 48);
        gradient_s.SetImage("gradient.tga");
        mapped.SetImage("mapped.tga");
        high.SetImage("high.tga");
        keyed.SetImage("ring.tga");
        keyed.colour_key = 0xFF00FF;
        sheet.FillRect(0, 0, 64, 48, 0x203040);
        sheet.Draw(2, 2, &gradient_s, 0, 0, 16, 12, 0);
        sheet.Draw(20, 2, &mapped, 0, 0, 10, 10, 0);
        sheet.Draw(32, 2, &high, 0, 0, 8, 8, 0);
        sheet.Draw(4, 6, &keyed, 0, 0, 12, 12, 0);           // keyed copy over the gradient
        sheet.Draw(22, 4, &keyed, 0, 0, 12, 12, surface_blend_half);  // keyed blend
        auto layer = create_layer_zbuffer(12, 8, "l");
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                // The sums stay below 65536, and only the pixel at (0,0) is 0, so the keyed draw
                // leaves out just that one.
                layer_put_pixel(layer.get(), x, y, static_cast<uint16_t>((x * 2731 + y * 977) & 0xFFFF));
                layer_zrow(layer.get(), y)[x] = static_cast<uint16_t>(x + y);
            }
        // Depths run from 0 to 11 + 7 = 18, so 20 entries cover them all.
        for (int32_t i = 0; i < 20; ++i) false_colour_table[i] = static_cast<uint16_t>(i * 3000);
        ASSERT_TRUE(sheet.LockLayer());
        const uint32_t flag_sets[] = {0, surface_key, surface_depth_view, surface_blend_3_4, surface_blend_half};
        // Five copies 12 wide start at column 2 and end at 62, inside the 64 of the sheet.
        for (int32_t i = 0; i < 5; ++i)
            sheet.DrawLayer(2 + 12 * i, 18, layer.get(), 0, 0, 12, 8, flag_sets[i], 0x000000);
        sheet.Unlock();
        sheet.FrameRect(1, 28, 30, 18, 2, 0xE0E000);
        sheet.StretchDraw(34, 28, 28, 18, &gradient_s, 2, 2, 10, 6);
        sheet.Draw(56, 40, &mapped, 0, 0, 10, 10, 0);  // cut at the corner
        for (int32_t i = 0; i < 20; ++i) false_colour_table[i] = 0;

        test::tgolden_image image{sheet.surface->bits, nullptr, 64, 48, sheet.surface->pitch, is_565};
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, is_565 ? "surface_sheet_565" : "surface_sheet_555", image));
        // The backup has its own stored image, as it holds unblended copies and lacks the fills.
        test::tgolden_image kept{sheet.backup->bits, nullptr, 64, 48, sheet.backup->pitch, is_565};
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, is_565 ? "surface_backup_565" : "surface_backup_555", kept));
    }
}

}  // namespace
}  // namespace vnta
