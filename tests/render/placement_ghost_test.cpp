// The placement ghost's items: order, tints, footprint markers, the laboratory extras, the dummy.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/palette_register.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/graphics_sets.hpp"
#include "render/placement_ghost.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/def_buildings.hpp"
#include "world/environment_objects.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "world/input_state.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

// The ghost is driven by globals, so the fixture resets them before and after each test. The
// cursor starts at hex (20, 20) with direction 0, the origin for the expected hexes below.
class Ghost : public ::testing::Test {
protected:
    Ghost() {
        view = {};
        ghost_state = {};
        ghost_lab_extras = {};
        ghost_exit_free = false;
        placement_cursor = {20, 20, 0, true};
    }
    ~Ghost() override {
        ghost_state = {};
        ghost_lab_extras = {};
        free_ghost_pictures();
        shared_sets.clear();
    }
    // The hexes of the markers, in order, with their tint.
    struct Marker {
        int32_t x, y;
        bool green;
        friend bool operator==(const Marker&, const Marker&) = default;
    };
    // Keeps the order of the items, since the tests check the order as well as the places.
    // Building pictures are left out because their `marker` is not set.
    static std::vector<Marker> markers(const std::vector<tghostitem>& items) {
        std::vector<Marker> out;
        for (const tghostitem& g : items)
            if (g.marker) out.push_back({g.hex_x, g.hex_y, g.green});
        return out;
    }
    test::TempDir dir_{true};
    test::TestWorld world_;
};

TEST_F(Ghost, DirectionThreeMirrorsTheFootprintAndATreeIsRedUnderAGreenGhost) {
    const int32_t def = test::test_btype(b_bunker);
    tdefbuilding& d = def_buildings.buildings[static_cast<size_t>(def)];
    d.shape.items = {{0, 0}, {1, 0}, {0, -1}, {1, 1}};
    ghost_state.def = def;
    ghost_state.state = 1;
    placement_cursor.dir = 3;
    tenvironment_object tree;
    // Rows come first in this array: [20][19] is the hex x 19, y 20. The tree is a local object,
    // so the pointer is taken off the map again before it goes out of scope.
    hex_rows[20][19].env_object = &tree;  // (20, 20) + turned (1, 0)
    std::vector<tghostitem> items;
    placement_ghost_items(items);
    hex_rows[20][19].env_object = nullptr;
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(items[0].marker);
    EXPECT_EQ(items[0].frame, 4) << "frame = direction + 1";
    EXPECT_TRUE(items[0].green);
    // Direction 3 negates each offset: (1, 0) becomes (19, 20), (0, -1) becomes (20, 21) and (1,
    // 1) becomes (19, 19). The tree turns just its own hex red and leaves the building green.
    EXPECT_EQ(markers(items), (std::vector<Marker>{{20, 20, true}, {19, 20, false}, {20, 21, true}, {19, 19, true}}));
    ghost_state.state = 2;
    // Emptied before each call, so what is checked afterwards comes from that call alone.
    items.clear();
    placement_ghost_items(items);
    EXPECT_FALSE(items[0].green) << "refused: the red tint";
    ghost_state.state = 0;
    items.clear();
    placement_ghost_items(items);
    EXPECT_TRUE(items.empty());
}

TEST_F(Ghost, ALabWithAnExtraOffTheMapShowsNothing) {
    const int32_t lab = test::test_btype(b_lab);
    ghost_state.def = lab;
    ghost_state.state = 1;
    ghost_lab_extras[0] = {lab, 21, 20, 3};
    ghost_lab_extras[1] = {lab, 19, 19, 0};
    std::vector<tghostitem> items;
    placement_ghost_items(items);
    ASSERT_GE(items.size(), 3u);
    // Direction 0: the second extra lies behind, then the main ghost, then the first.
    EXPECT_EQ(items[0].hex_x, 19);
    EXPECT_EQ(items[1].hex_x, 20);
    EXPECT_EQ(items[2].hex_x, 21);
    // Direction 4 puts the extra at x 21 first, so the drawing order depends on the direction and
    // not on the order of the extras.
    placement_cursor.dir = 4;
    items.clear();
    placement_ghost_items(items);
    EXPECT_EQ(items[0].hex_x, 21);
    // Column -3 lies off the map. One such extra suppresses the whole ghost, including the main
    // building, whose own place is still valid.
    ghost_lab_extras[1] = {lab, -3, 19, 0};
    items.clear();
    placement_ghost_items(items);
    EXPECT_TRUE(items.empty());
}

TEST_F(Ghost, AFactoryShowsItsExitAreaAndExtensionPlaces) {
    ghost_state.def = test::test_btype(b_factory);
    def_buildings.buildings[static_cast<size_t>(ghost_state.def)].shape.items = {{0, 0}};
    ghost_state.state = 1;
    ghost_exit_free = true;
    // The first two values are the hex and the last one is the tint: the first slot gives a green
    // marker, the other a red one. Slot 1 stays empty and adds no marker.
    ghost_state.slots[0] = {22, 21, true, true};
    ghost_state.slots[2] = {18, 19, true, false};
    std::vector<tghostitem> items;
    placement_ghost_items(items);
    const std::vector<Marker> m = markers(items);
    // One footprint hex, seven hexes around C, two more of the exit area and two slots, in this
    // order, which fixes the indices checked below.
    ASSERT_EQ(m.size(), 1u + 7u + 2u + 2u);
    EXPECT_EQ(m[1], (Marker{20, 15, true})) << "C = main hex + (0, -5)";
    EXPECT_EQ(m[8], (Marker{21, 17, true}));
    EXPECT_EQ(m[9], (Marker{19, 16, true}));
    EXPECT_EQ(m[10], (Marker{22, 21, true}));
    EXPECT_EQ(m[11], (Marker{18, 19, false}));
}

TEST_F(Ghost, AMissingPictureShowsTheDummyInTheTint) {
    std::vector<uint16_t> colours(256);
    for (size_t i = 0; i < 256; ++i) colours[i] = rgb_to_color16(90, 120, 150);
    tpic_frame_source f;
    f.width = 2;
    f.height = 2;
    for (int i = 0; i < 4; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.index = 7;
        f.pixels.push_back(p);
    }
    // The dummy files have to exist before the first ghost_picture call, because a later call
    // returns the same set without loading again.
    dir_.write("misc/b-dummy.gmz", encode_picset('Z', {f, f, f, f, f, f}));
    dir_.write("misc/b-dummy.p16", encode_palette16(colours));
    ghost_state.def = test::test_btype(b_bunker);
    const tgraphicset* s = ghost_picture(ghost_state.def);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->set->loaded);
    uint8_t r = 0, g = 0, b = 0;
    // The colour is read back from its packed form, since 16 bits cannot hold 90, 120 and 150
    // exactly. The grey level has to come from what the palette file really contains.
    color16_to_rgb(colours[7], r, g, b);
    const auto grey = static_cast<uint8_t>((r + g + b) / 3);
    EXPECT_EQ(s->palette[7], rgb_to_color16(grey, 0, 0)) << "red: the grey level in the red channel";
    // The palette holds two tints of 256 colours each, red first and green after it, so colour 7
    // is found at 7 and at 263.
    EXPECT_EQ(s->palette[256 + 7], rgb_to_color16(0, grey, 0));
    EXPECT_EQ(ghost_picture(ghost_state.def), s) << "loaded once";
}

}  // namespace
}  // namespace vnta
