/*
 * Builds small terrain files in memory, loads them into the global grsec and checks the pixels and
 * depths that drawing leaves in a layer. Source sectors go through encode_grsec_file and
 * load_grsec_data, or through a file on disk and load_grsec, and are then drawn by
 * draw_sector_part or, with the global view, by draw_ground_rect. The terrain, the palette
 * register, the water hooks and the animated ground slots are shared state, so the fixture resets
 * them around each test. The last test loads the demo map through the game's own start sequence
 * and compares two views with stored images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/palette_register.hpp"
#include "platform/error.hpp"
#include "render/terrain_sectors.hpp"
#include "save/world_state.hpp"
#include "base/data_files.hpp"
#include "base/save_stream.hpp"
#include "platform/program_dir.hpp"
#include "sim/unit_removal.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "game/game_state_start.hpp"
#include "world/definition_loader.hpp"
#include "world/map_geometry.hpp"
#include "support/tga_fixtures.hpp"
#include "world/game_globals.hpp"

namespace vnta {
namespace {

// Palette entry i is a colour no other index shares, so each pixel names the index drawn.
std::vector<uint16_t> test_palette() {
    // The step of 7 keeps all 256 entries different: they run from 0x1000 to 0x1000 + 255 * 7 =
    // 0x16F9, so 16 bits do not wrap.
    std::vector<uint16_t> p(256);
    for (size_t i = 0; i < 256; ++i) p[i] = uint16_t(0x1000 + i * 7);
    return p;
}

// Indices at full resolution: (x + 3y) mod 256; half resolution: the index's own column.
tgrsec_source_sector full_sector(uint8_t kind = grsec_kind_full, uint8_t extra_base = 0) {
    tgrsec_source_sector s;
    s.kind = kind;
    for (int32_t y = 0; y < sector_height; ++y)
        for (int32_t x = 0; x < sector_width; ++x) s.data += char((x + 3 * y) & 0xFF);
    // The extra plane follows the indices as a second block of sector_pixels bytes. Its values
    // count up by position and wrap at 256, so a wrong row or column shows up as a wrong byte.
    if (kind & grsec_kind_extra)
        for (int32_t i = 0; i < sector_pixels; ++i) s.data += char(uint8_t(extra_base + i));
    return s;
}

tgrsec_source_sector half_sector(uint8_t kind) {
    tgrsec_source_sector s;
    s.kind = kind;
    // A quarter sector stores 28 x 24 indices and a half sector 28 x 48. Odd stored rows add 100,
    // which tells whether a drawn row came from the right stored row.
    const int32_t rows = kind == grsec_kind_quarter ? sector_height / 2 : sector_height;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < sector_width / 2; ++x) s.data += char(x + 100 * (y & 1));
    return s;
}

// The number counts sectors in file order from 0. Such a record carries only these two bytes and
// no pixels of its own.
tgrsec_source_sector reference_to(int16_t n) {
    tgrsec_source_sector s;
    s.kind = grsec_kind_reference;
    s.reference = n;
    return s;
}

class TerrainSectors : public ::testing::Test {
protected:
    // The old ground is freed before the hooks are emptied here, while TearDown does it the other
    // way round.
    void SetUp() override {
        display_565 = true;
        view = tview{};
        free_ground_image();
        ground_water_hooks = {};
    }
    void TearDown() override {
        // The hooks a test installs may hold its locals: they go before the terrain is freed.
        ground_water_hooks = {};
        free_all_animgrounds();
        free_ground_image();
        map_definitions = tmap_definitions{};
        display_565 = true;
        view = tview{};
    }
    // Skips the disk: the file is encoded and parsed in memory. The sectors must number columns
    // times rows, listed row by row.
    bool load(const std::vector<tgrsec_source_sector>& sectors, int32_t columns, int32_t rows,
              std::string_view water = {}) {
        const auto pal = test_palette();
        return load_grsec_data(encode_grsec_file(columns, rows, pal, sectors, water), "test");
    }
    static uint16_t colour(int32_t index) { return test_palette()[size_t(index)]; }

    test::TempDir dir{true};
};

TEST_F(TerrainSectors, FileLayoutAndPalette) {
    const auto pal = test_palette();
    const std::string file = encode_grsec_file(1, 1, pal, std::vector{reference_to(0)}, "W");
    // Header, palette, one kind-4 record with its marker, the end marker and the water table.
    ASSERT_EQ(file.size(), 20u + 512 + 1 + 2 + 4 + 4 + 1);
    // The header is five 32-bit values: version, sector width, sector height, columns and rows,
    // the last at offset 16. The palette fills 20 to 531, so the first record's kind byte is at
    // 532, its reference at 533, its marker 1234 at 535 and the end marker 5678 at 539.
    EXPECT_EQ(load_i32le(file.data() + 16), 1);
    EXPECT_EQ(load_u16le(file.data() + 20 + 2 * 5), pal[5]);
    EXPECT_EQ(uint8_t(file[532]), 4);
    EXPECT_EQ(load_i32le(file.data() + 535), 1234);
    EXPECT_EQ(load_i32le(file.data() + 539), 5678);

    // The file is written below groundbi but loaded by its bare name: load_grsec adds the folder
    // itself.
    dir.write("groundbi/t.gbi", encode_grsec_file(2, 1, pal, std::vector{full_sector(), full_sector()}));
    ASSERT_TRUE(load_grsec("t.gbi"));
    ASSERT_TRUE(grsec_ready());
    EXPECT_EQ(grsec.columns, 2);
    EXPECT_EQ(terrain_palette()[7], pal[7]);
    // The register is searched by pointer, so the entry must refer to the very palette that
    // terrain_palette() returns and not to an equal copy.
    const auto entry = std::find_if(palette_entries.begin(), palette_entries.end(),
                                    [](const tpaletteentry& e) { return e.palette == terrain_palette(); });
    ASSERT_NE(entry, palette_entries.end());
    EXPECT_EQ(entry->name, "Terrain");
    EXPECT_EQ(entry->kind, palette_kind_terrain);

    // A 5-5-5 display: blue kept, red and the upper green bits one place down.
    display_565 = false;
    // The conversion happens while loading, so a change of display format reaches the terrain only
    // through a new load.
    ASSERT_TRUE(load_grsec("t.gbi"));
    EXPECT_EQ(terrain_palette()[0], color565_to_555(pal[0]));
    EXPECT_EQ(color565_to_555(0xFFFF), 0x7FFF);
    // Freeing must also take the entry out of the register, since that entry points at the
    // terrain's palette.
    free_grsec();
    EXPECT_FALSE(grsec_ready());
    EXPECT_TRUE(std::none_of(palette_entries.begin(), palette_entries.end(),
                             [](const tpaletteentry& e) { return e.name == "Terrain"; }));
}

TEST_F(TerrainSectors, WaterTableGoesToTheMapView) {
    std::string seen;
    int frees = 0;
    ground_water_hooks.load_water_image = [&](std::span<const uint8_t> t) { seen.assign(t.begin(), t.end()); };
    // The free hook runs on every free of the terrain, even when nothing was loaded: the first
    // load already counts one, because loading frees the old terrain before it hands over the new
    // water table.
    ground_water_hooks.free_water_animation = [&] { ++frees; };
    ASSERT_TRUE(load(std::vector{full_sector()}, 1, 1, std::string("\x01\x02\x03", 3)));
    EXPECT_EQ(seen, std::string("\x01\x02\x03", 3));
    EXPECT_EQ(frees, 1);  // the load freed the terrain before
    free_grsec();
    EXPECT_EQ(frees, 2);
}

TEST_F(TerrainSectors, DamagedFilesAreRefusedWhole) {
    const auto pal = test_palette();
    const std::string good = encode_grsec_file(1, 1, pal, std::vector{full_sector()});
    // Overwrites four bytes in a copy of the good file, little-endian, so each case differs from a
    // valid file in one field only.
    auto with_int = [&](size_t at, int32_t v) {
        std::string f = good;
        std::string b;
        append_u32le(b, uint32_t(v));
        f.replace(at, 4, b);
        return f;
    };
    // The good file's only record starts at 532 with its kind byte and 2688 indices, so its marker
    // is at 3221 and the end marker at 3225.
    const size_t marker = 532 + 1 + sector_pixels;
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"version 2", with_int(0, 2)},
        {"sector width 28", with_int(4, 28)},
        {"sector height 24", with_int(8, 24)},
        {"no columns", with_int(12, 0)},
        {"negative rows", with_int(16, -1)},
        {"too many sectors", with_int(12, 65537)},
        {"more sectors than the file holds", with_int(12, 2)},
        {"record marker 1235", with_int(marker, 1235)},
        {"end marker 5679", with_int(marker + 4, 5679)},
        {"cut inside the palette", good.substr(0, 300)},
        {"cut inside a record", good.substr(0, 600)},
        {"cut before the end marker", good.substr(0, marker + 4)},
        {"kind 9 without data", [&] {
             std::string f = good;
             // The four bytes after the kind are then the first indices 0, 1, 2, 3, which read as
             // 0x03020100 and not as the marker 1234.
             f[532] = 9;
             return f;
         }()},
        {"header only", good.substr(0, 12)},
    };
    // An unknown kind has no data, so its marker is read right after the kind byte.
    ASSERT_TRUE(load(std::vector{reference_to(0), full_sector()}, 2, 1));
    // The terrain loaded just above has two columns and the good file one, so a count still at 2
    // tells the old grid from one taken out of a one-column file. A loader must therefore check
    // the whole file before it touches grsec.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load_grsec_data(c.file, "bad"));
        EXPECT_TRUE(grsec_ready());
        EXPECT_EQ(grsec.columns, 2);  // the terrain loaded before stays
    }
    EXPECT_FALSE(load_grsec("missing.gbi"));
    EXPECT_EQ(grsec.columns, 2);
    // The encoder checks sizes as well: ten bytes do not make a sector, and it throws instead of
    // writing a record that no loader could follow.
    tgrsec_source_sector short_sector;
    short_sector.data = "ten bytes.";
    EXPECT_THROW(encode_grsec_file(1, 1, pal, std::vector{short_sector}, {}), Exception);
}

TEST_F(TerrainSectors, SectorRanges) {
    struct Case {
        trect r, range;
    } cases[] = {
        {{0, 0, 56, 48}, {0, 0, 1, 1}},
        {{0, 0, 57, 49}, {0, 0, 2, 2}},
        {{55, 47, 56, 48}, {0, 0, 1, 1}},
        {{56, 48, 112, 96}, {1, 1, 2, 2}},
        {{-1, -1, 1, 1}, {-1, -1, 1, 1}},
    };
    // Right and bottom are exclusive on both sides: a rectangle ending at 56 stays in column 0,
    // one ending at 57 reaches into column 1. Negative positions round down, so -1 belongs to
    // sector -1 and not to sector 0, as plain integer division would have it.
    for (const Case& c : cases) {
        trect b;
        sector_range_of_rect(c.r, b);
        EXPECT_EQ(b, c.range) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
    }
    trect r;
    // Column 2 starts at 2 * 56 = 112 and row 3 at 3 * 48 = 144; the rectangle spans one sector
    // from there.
    sector_rect(2, 3, r);
    EXPECT_EQ(r, (trect{112, 144, 168, 192}));
}

TEST_F(TerrainSectors, ReferencedSectorDrawsTheSamePicture) {
    ASSERT_TRUE(load(std::vector{full_sector(), reference_to(0)}, 2, 1));
    auto layer = create_layer_zbuffer(112, 48, "t");
    // The picture's corner lies at world position (-56, -96), so this view origin makes layer and
    // picture coordinates equal.
    view.x = -56;
    view.y = -96;  // view pixel (0, 0) is the picture's corner
    draw_ground_rect(layer.get(), trect{0, 0, 112, 48});
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 56; ++x) {
            ASSERT_EQ(layer_get_pixel(layer.get(), x, y), colour((x + 3 * y) & 0xFF)) << x << "," << y;
            ASSERT_EQ(layer_get_pixel(layer.get(), x + 56, y), layer_get_pixel(layer.get(), x, y)) << x << "," << y;
        }
}

TEST_F(TerrainSectors, HalfResolutionRuns) {
    ASSERT_TRUE(load(std::vector{half_sector(grsec_kind_half), half_sector(grsec_kind_quarter)}, 2, 1));
    auto layer = create_layer_zbuffer(16, 8, "t");
    clear_layer(layer.get(), 0);
    // Kind 2 from source column 5: index 2 first, written twice, then index 3 twice.
    draw_sector_part(layer.get(), 0, 0, trect{0, 0, 4, 1}, trect{5, 0, 9, 1});
    // A run starts its doubling afresh at its first pixel. Source columns 5 to 8 would fall on
    // indices 2, 3, 3, 4 by plain halving, but the run gives 2, 2, 3, 3.
    const uint16_t row0[] = {colour(2), colour(2), colour(3), colour(3)};
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(layer_get_pixel(layer.get(), x, 0), row0[x]) << x;
    EXPECT_EQ(layer_get_pixel(layer.get(), 4, 0), 0);
    // An 8-pixel run reads 4 indices, each twice; rows of kind 2 each have their own indices.
    draw_sector_part(layer.get(), 0, 0, trect{0, 1, 8, 2}, trect{8, 1, 16, 2});
    // Source columns 8 to 15 read stored columns 4 to 7, and row 1 is odd, so the values are 104
    // to 107.
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(layer_get_pixel(layer.get(), x, 1), colour(104 + x / 2)) << x;
    EXPECT_EQ(layer_get_pixel(layer.get(), 8, 1), 0);
    // Kind 3 doubles rows too: source rows 2 and 3 read index row 1, rows 4 and 5 index row 2.
    draw_sector_part(layer.get(), 1, 0, trect{0, 2, 4, 6}, trect{0, 2, 4, 6});
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(layer_get_pixel(layer.get(), x, y), colour(x / 2 + 100 * ((y / 2) & 1))) << x << "," << y;
    // A sector without an extra plane still writes depth, the constant 32.
    EXPECT_EQ(layer_zrow(layer.get(), 2)[0], 32);
}

TEST_F(TerrainSectors, ExtraPlaneGivesDepthAndLookup) {
    // Sector 0 kind 129 (extra byte = position + 0xF0 mod 256), sector 1 kind 1, sector 2 kind 4
    // showing sector 0.
    ASSERT_TRUE(load(std::vector{full_sector(129, 0xF0), full_sector(), reference_to(0)}, 3, 1));
    auto layer = create_layer_zbuffer(56, 48, "t");
    draw_sector_part(layer.get(), 0, 0, trect{0, 0, 56, 48}, trect{0, 0, 56, 48});
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 56; ++x) {
            const uint8_t e = uint8_t(0xF0 + y * 56 + x);
            // Multiplying by 257 puts the byte in both halves of the word. The mask keeps its top
            // two bits in the high half and its low six in the low half, then 32 is added: 0xF0
            // becomes 0xF0F0, 0xC030 and finally 0xC050.
            ASSERT_EQ(layer_zrow(layer.get(), y)[x], uint16_t(((e * 257) & 0xC03F) + 32)) << x << "," << y;
        }
    // 0xFF at the pixel 15 of row 0, 0 at the pixel 16.
    EXPECT_EQ(layer_zrow(layer.get(), 0)[15], 0xC03F + 32);
    EXPECT_EQ(layer_zrow(layer.get(), 0)[16], 32);
    // Drawn over sector 0's depths, the plain sector replaces 0xC05F with 32: the ground
    // overwrites the depth plane and does not compare with it.
    draw_sector_part(layer.get(), 1, 0, trect{0, 0, 56, 48}, trect{0, 0, 56, 48});
    EXPECT_EQ(layer_zrow(layer.get(), 0)[15], 32);

    // The lookup takes world positions, so the picture's first pixel is (-56, -96). Anything
    // outside the picture, a sector without an extra plane, and a freed terrain all answer 0. A
    // reference answers with the byte of the sector it shows: 0xF0 + 2 * 56 + 3 wraps to 99 for
    // both sector 0 and sector 2.
    EXPECT_EQ(terrain_extra_at(-57, 0), 0);
    EXPECT_EQ(terrain_extra_at(-56, -96), 0xF0);
    EXPECT_EQ(terrain_extra_at(-56 + 15, -96), 0xFF);
    EXPECT_EQ(terrain_extra_at(-56 + 3, -96 + 2), uint8_t(0xF0 + 2 * 56 + 3));
    EXPECT_EQ(terrain_extra_at(0 + 5, -96), 0);           // kind 1
    EXPECT_EQ(terrain_extra_at(56 + 3, -96 + 2), uint8_t(0xF0 + 2 * 56 + 3));  // kind 4 showing 129
    EXPECT_EQ(terrain_extra_at(112, -96), 0);             // right of the picture
    EXPECT_EQ(terrain_extra_at(0, -96 + 48), 0);          // below it
    free_grsec();
    EXPECT_EQ(terrain_extra_at(-56 + 15, -96), 0);
}

TEST_F(TerrainSectors, InvalidSectorsDrawNothing) {
    // Half and quarter sectors with the extra bit load, since their sizes are known, but have no
    // drawing. The references are bad in different ways: sectors 3 and 5 name each other, and
    // sector 4 names -1. A reference is not followed to a second reference, so the pair cannot
    // loop.
    tgrsec_source_sector k130 = half_sector(grsec_kind_half), k131 = half_sector(grsec_kind_quarter);
    k130.kind = 130;
    k130.data += std::string(sector_pixels, '\x01');
    k131.kind = 131;
    k131.data += std::string(sector_pixels, '\x01');
    // Sector 2 becomes kind 7, which has no data: its marker follows the kind byte.
    const auto pal = test_palette();
    std::string file = encode_grsec_file(
        7, 1, pal, std::vector{k130, k131, reference_to(0), reference_to(5), reference_to(-1), reference_to(3), full_sector()});
    // Two records lie before sector 2: 1344 indices plus 2688 extra bytes make 4032, and 672 plus
    // 2688 make 3360, each with a kind byte and a marker. Erasing the two reference bytes puts the
    // marker right behind the new kind.
    const size_t third = 532 + (1 + 4032 + 4) + (1 + 3360 + 4);
    ASSERT_EQ(uint8_t(file[third]), grsec_kind_reference);
    file[third] = 7;
    file.erase(third + 1, 2);
    ASSERT_TRUE(load_grsec_data(file, "test"));
    ASSERT_EQ(grsec.grid[2].kind, 7);
    auto layer = create_layer_zbuffer(56, 48, "t");
    for (int32_t c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        // Colour and depth both start from values that no drawing here would leave, so either
        // plane being touched is noticed.
        clear_layer(layer.get(), 0x1234);
        clear_layer_zbuffer(layer.get(), 7);
        draw_sector_part(layer.get(), c, 0, trect{0, 0, 56, 48}, trect{0, 0, 56, 48});
        EXPECT_EQ(layer_get_pixel(layer.get(), 10, 10), 0x1234);
        EXPECT_EQ(layer_zrow(layer.get(), 10)[10], 7);
    }
    // The valid sector shows that the calls above were able to draw: at (10, 10) its index is 10 +
    // 3 * 10 = 40.
    draw_sector_part(layer.get(), 6, 0, trect{0, 0, 56, 48}, trect{0, 0, 56, 48});
    EXPECT_EQ(layer_get_pixel(layer.get(), 10, 10), colour(40));
    // Outside the grid, and a target of another size than the source: nothing.
    clear_layer(layer.get(), 0x1234);
    draw_sector_part(layer.get(), 7, 0, trect{0, 0, 56, 48}, trect{0, 0, 56, 48});
    draw_sector_part(layer.get(), -1, 0, trect{0, 0, 56, 48}, trect{0, 0, 56, 48});
    EXPECT_EQ(layer_get_pixel(layer.get(), 10, 10), 0x1234);
}

TEST_F(TerrainSectors, WrappingLayerMatchesAPlainOne) {
    ASSERT_TRUE(load(std::vector{full_sector(129, 7), half_sector(grsec_kind_half), half_sector(grsec_kind_quarter),
                                 reference_to(0), full_sector(), full_sector(129, 99)},
                     3, 2));
    const int32_t w = 100, h = 70;
    auto plain = create_layer_zbuffer(w, h, "plain");
    auto wrapped = create_float_layer(w, h, "wrapped");
    // The offsets move the wrap to different places. With 37 the layer wraps at view x 63, which
    // is picture column 93 and source column 37 of the half-resolution sector, so a cut through a
    // doubled pair must still give the plain layer's pixels. With 98 and 68 only two columns and
    // two rows lie before the wrap.
    for (auto [sx, sy] : {std::pair{0, 0}, std::pair{37, 21}, std::pair{98, 68}, std::pair{60, 2}}) {
        SCOPED_TRACE(std::to_string(sx) + "," + std::to_string(sy));
        clear_layer(plain.get(), 0);
        clear_layer_zbuffer(plain.get(), 0);
        wrapped->scroll_x = sx;
        wrapped->scroll_y = sy;
        // The scroll is set first, then the old clipper is dropped, then the layer is cleared and
        // drawn; the demo test keeps the same order.
        kill_old_cliper(wrapped.get());
        clear_layer(wrapped.get(), 0);
        clear_layer_zbuffer(wrapped.get(), 0);
        // The view starts 30 columns and 20 rows into the picture, so the 100 x 70 pixels touch
        // all six sectors.
        view.x = -56 + 30;
        view.y = -96 + 20;
        draw_ground_rect(plain.get(), trect{0, 0, w, h});
        draw_ground_rect(wrapped.get(), trect{0, 0, w, h});
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Pixel (x, y) of the view is stored at (x + scroll) modulo the layer size. The
                // pitch counts bytes and the pixels are 16 bits, hence the halving.
                const int32_t rx = (x + sx) % w, ry = (y + sy) % h;
                const uint16_t* wp = wrapped->pixels + size_t(ry) * size_t(wrapped->pitch / 2);
                const uint16_t* wz = wrapped->zplane() + size_t(ry) * size_t(wrapped->pitch / 2);
                ASSERT_EQ(wp[rx], layer_get_pixel(plain.get(), x, y)) << x << "," << y;
                ASSERT_EQ(wz[rx], layer_zrow(plain.get(), y)[x]) << x << "," << y;
            }
    }
    // Drawn at all: the picture's sector 0 shows at view (0, 0) from its pixel (30, 20).
    EXPECT_EQ(layer_get_pixel(plain.get(), 0, 0), colour(30 + 60));
}

TEST_F(TerrainSectors, AnimatedGroundFrames) {
    // The rows are given in the file's order, which for a BMP is bottom row first, so the second
    // string becomes the top row.
    const std::string frame8 = test::bmp_file(3, 2, 8, std::vector<uint32_t>(256), {"\x01\x02\x03", "\x04\x05\x06"});
    const std::string frame8b = test::bmp_file(5, 1, 8, std::vector<uint32_t>(256), {"abcde"});
    // Number 4 is left out on purpose and 1 has another size: the series ends at the first gap
    // although 5 exists, and width and height come from the first frame.
    for (int n : {0, 1, 2, 3, 5}) dir.write("anim/w" + std::string(n < 10 ? "000" : "00") + std::to_string(n) + ".bmp", n == 1 ? frame8b : frame8);
    load_animground(0, "anim\\w0000.bmp", 10, 20);
    ASSERT_TRUE(animgrounds[0]);
    const tanimground& a = *animgrounds[0];
    EXPECT_EQ(a.frame_count, 4);  // 0004 is missing
    EXPECT_EQ(a.width, 3);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 20);
    EXPECT_EQ(a.file_name, "anim\\w0000.bmp");
    EXPECT_EQ(a.frames[1]->width, 5);
    EXPECT_EQ(a.frames[0]->pixels[0], 4);  // the top row first (the file's last)
    EXPECT_EQ(a.frames[0]->pixels[a.frames[0]->pitch + 2], 3);
    EXPECT_FALSE(a.frames[4]);

    // The first frame's own number does not matter: the series starts at 0000; at most 0016.
    for (int n = 0; n <= 17; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "anim/long%04d.bmp", n);
        dir.write(name, frame8);
    }
    // Eighteen files exist, but the count stops at 17, numbers 0000 to 0016. Slot 8 is the last
    // one: 9 and -1 are ignored further down.
    load_animground(8, "anim\\long0007.bmp", 0, 0);
    EXPECT_EQ(animgrounds[8]->frame_count, 17);

    // Small-version positions are scaled to the full grid.
    map_definitions.small_version = true;
    // A name without a dot gives no frames, yet the slot is made and keeps its position. 9 and 8
    // become 14 and 12, which fits a factor of 1.5 with 13.5 rounded up.
    load_animground(1, "nodot", 9, 8);
    EXPECT_EQ(animgrounds[1]->frame_count, 0);
    EXPECT_EQ(animgrounds[1]->x, 14);
    EXPECT_EQ(animgrounds[1]->y, 12);
    map_definitions.small_version = false;

    // Names from world states stay below the data folders.
    load_animground(2, "anim\\..\\anim\\w0000.bmp", 0, 0);
    EXPECT_EQ(animgrounds[2]->frame_count, 0);
    load_animground(9, "anim\\w0000.bmp", 0, 0);  // no such slot
    load_animground(-1, "anim\\w0000.bmp", 0, 0);

    // A 24-bit frame raises and keeps the frames before it.
    dir.write("anim/m0000.bmp", frame8);
    dir.write("anim/m0001.bmp", frame8);
    dir.write("anim/m0002.bmp", test::bmp_file(1, 1, 24, {}, {std::string("\x01\x02\x03", 3)}));
    try {
        load_animground(3, "anim\\m0000.bmp", 0, 0);
        // This records a failure without throwing, so the handler below sees only what the loader
        // raises.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "not 8 bits bmp!");
    }
    // The count grows with each frame loaded, so the slot stays consistent when the third one
    // throws.
    EXPECT_EQ(animgrounds[3]->frame_count, 2);

    free_animground(3);
    EXPECT_FALSE(animgrounds[3]);
    free_all_animgrounds();
    EXPECT_TRUE(std::none_of(animgrounds.begin(), animgrounds.end(), [](const auto& p) { return bool(p); }));
}

// The demo map as the game reads it: its world state names the terrain file and the ripples,
// the installed hooks load both, and its ground drawn into a 640 x 480 wrapping layer at two view
// origins is pinned (pixels and z).
TEST(DemoGround, TheDemoMapLoadsItsGroundAndDrawsTheGoldenFrames) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    display_565 = true;
    init_game_state();
    open_data_paks();
    load_game_definitions();
    // The hooks must be in place before the world state is read, because it is that reading which
    // makes them load the terrain and the ripples. Binary mode is on for this one read only.
    install_terrain_hooks();
    save_binary_mode = true;
    read_world_state("Missions\\Demo1\\", "map.bin");
    save_binary_mode = false;
    EXPECT_TRUE(grsec_ready());
    EXPECT_EQ(ground_image_name(), "demo1.gbi");
    const trect bounds = map_geometry->pixel_bounds;
    // The picture covers the map's pixels from its corner (-56, -96) on.
    EXPECT_GE(grsec.columns * sector_width - terrain_origin_x, bounds.right);
    EXPECT_GE(grsec.rows * sector_height - terrain_origin_y, bounds.bottom);
    int kinds[256] = {};
    for (const tgrsec_entry& e : grsec.grid) ++kinds[e.kind];
    for (int k : {1, 2, 3, 4, 129}) EXPECT_GT(kinds[k], 0) << "kind " << k;
    ASSERT_TRUE(animgrounds[0]);
    EXPECT_EQ(animgrounds[0]->frame_count, 4);
    EXPECT_EQ(animgrounds[0]->width, 24);
    EXPECT_EQ(animgrounds[0]->height, 16);
    // The pond is water: its middle pixel carries a water depth byte.
    EXPECT_GE(terrain_extra_at(animgrounds[0]->x + 12, animgrounds[0]->y + 8), 128);

    auto layer = create_float_layer(640, 480, "ground");
    // The first view starts at the picture's corner without scroll, the second further in with a
    // scroll of (100, 60), so the wrap is in the second image as well.
    const std::pair<int32_t, int32_t> origins[] = {{-56, -96}, {452, 238}};
    int n = 0;
    for (auto [x, y] : origins) {
        view.x = x;
        view.y = y;
        layer->scroll_x = 100 * n;
        layer->scroll_y = 60 * n;
        kill_old_cliper(layer.get());
        clear_layer(layer.get(), 0);
        clear_layer_zbuffer(layer.get(), 0);
        draw_ground_rect(layer.get(), trect{0, 0, 640, 480});
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "demo_ground_" + std::to_string(n), test::golden_image_of(*layer, true)));
        ++n;
    }
    view = tview{};
    free_world();
    free_all_animgrounds();
    free_ground_image();
    // The grounds go before their hooks, and the program folder is put back last, since it is a
    // setting that outlives this test.
    clear_terrain_hooks();
    clear_game_definitions();
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
