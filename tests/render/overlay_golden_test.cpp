// A frame of the overlay pass over a small scene, pinned as a golden image: selection frames and
// bars of a person, a vehicle with its driver and a building with its occupants and name, an enemy
// tank the local side hit, a placement ghost (the dummy picture in the green tint, a tree's red
// marker), map marks, an area's border, the task path, a water wave and the input echo.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "platform/clock.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_view.hpp"
#include "gfx/palette_register.hpp"
#include "render/overlay.hpp"
#include "render/placement_ghost.hpp"
#include "render/water.hpp"
#include "screen/map_pointer.hpp"
#include "support/fake_clock.hpp"
#include "support/font_file.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/areas.hpp"
#include "world/environment_objects.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/input_state.hpp"
#include "world/map_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/screen_geometry.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

// Palette indexes of the fixture pictures.
enum : uint8_t { white = 1, green = 2, dark = 3, red = 4, yellow = 5, blue = 6, orange = 7, cyan = 8 };

// Index 0 is the one transparent value: the painters return 0 where the layer below must show
// through.
tpic_pixel px(uint8_t index) {
    tpic_pixel p;
    p.opaque = index != 0;
    p.index = index;
    return p;
}

// A frame of w x h, centred on its anchor, painted by f(x, y) (0 transparent).
template <typename F>
tpic_frame_source frame_of(uint16_t w, uint16_t h, F f) {
    // The hot spot is minus half the size, and C++ division drops the fraction: a 5 x 3 frame gets
    // (-2, -1), a 20 x 16 frame (-10, -8). Pixels are pushed row by row, so the painter's x must
    // stay the inner loop.
    tpic_frame_source s;
    s.width = w;
    s.height = h;
    s.hot_x = static_cast<int16_t>(-w / 2);
    s.hot_y = static_cast<int16_t>(-h / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.pixels.push_back(px(f(x, y)));
    return s;
}

// A bar of `steps` steps: frames 1.. hold (f - first) filled steps of the series' colour.
void bar_frames(std::vector<tpic_frame_source>& out, int steps, int frames, const std::vector<std::pair<int, uint8_t>>& series) {
    // Frames count from 1 and the last series whose start is not above f wins, so the series must
    // be listed in ascending order. With {1, green}, {23, blue} frame 30 gives first = 23 and fill
    // = 7: columns 1 to 7 are blue, the rest dark. Frame 23 itself is an empty blue bar.
    for (int f = 1; f <= frames; ++f) {
        int first = 1;
        uint8_t colour = green;
        for (const auto& [start, c] : series)
            if (f >= start) first = start, colour = c;
        const int fill = f - first;
        out.push_back(frame_of(static_cast<uint16_t>(steps + 2), 3, [&](int x, int) -> uint8_t {
            // The two end columns stay dark at any fill, which is why a bar is steps + 2 wide. A
            // fill above `steps`, such as 21 in a bar of 20, looks the same as a full one.
            if (x == 0 || x == steps + 1) return dark;
            return x <= fill ? colour : dark;
        }));
    }
}

// The glyph range runs from 'A' through 'z' without a gap, so it takes in the signs between 'Z'
// and 'a' but no digits. The letters share one shape: the image pins where text lands and its
// colour, not which letter is which.
std::unique_ptr<TDXFont> golden_font() {
    using test::drawn_glyph;
    std::vector<test::FontGlyph> glyphs;
    glyphs.push_back(drawn_glyph(' ', {"....", "....", "....", "....", "...."}));
    for (char c = 'A'; c <= 'z'; ++c) glyphs.push_back(drawn_glyph(uint16_t(c), {"###", "#.#", "###", "#..", "###"}));
    return TDXFont::from_bytes(test::font_file_bytes("Msg", 5, 5, glyphs), "golden font");
}

// The fixture fills process-wide state (picture sets, hooks, the message font, the view) that the
// overlay reads, and its destructor undoes this by hand. A test that sets another global has to
// put it back too.
class OverlayGolden : public ::testing::Test {
protected:
    OverlayGolden() {
        // The order follows the palette enum, so colours[red] is the red entry. The values are
        // TColors with blue in the high byte and red in the low one: 0x2020E0 is red, 0xE04020 is
        // blue.
        std::array<uint32_t, 9> colours = {0, 0xFFFFFF, 0x20D020, 0x303030, 0x2020E0, 0x20E0E0, 0xE04020, 0x2080F0, 0xE0E020};
        // Encodes the frames into a numbered file, loads it back as a picture set and registers it
        // under the name the renderer looks up. count_ keeps the file names distinct. The array of
        // 512 colours starts zeroed, and its first nine entries are then filled.
        auto add = [&](const std::string& name, const std::vector<tpic_frame_source>& frames, char letter = 'X') {
            const std::string file = "set" + std::to_string(count_++) + (letter == 'E' ? ".gmq" : ".gmx");
            dir_.write(file, encode_picset(letter, frames));
            tgraphicset& s = shared_sets[name];
            s.set = std::make_unique<TPicSet>(file);
            s.palette = std::make_unique<uint16_t[]>(512);
            for (size_t i = 0; i < colours.size(); ++i) s.palette[i] = tcolor_to_color16(colours[i]);
        };
        std::vector<tpic_frame_source> f;
        // A series needs one frame more than the bar has steps, for the empty bar. Here blue runs
        // from frame 23 to 43, fills 0 to 20; the vehicles' 123 frames are three series of 41, the
        // buildings' 162 two of 81.
        bar_frames(f, 20, 43, {{1, green}, {23, blue}});
        add("misc\\selekce\\hp_lidi", f);
        f.clear();
        bar_frames(f, 40, 123, {{1, green}, {42, orange}, {83, yellow}});
        add("misc\\selekce\\hp_auta", f);
        f.clear();
        bar_frames(f, 80, 162, {{1, green}, {82, yellow}});
        add("misc\\selekce\\hp_budovy", f);
        f.clear();
        for (int n = 1; n <= 44; ++n) {
            // Frames 23 to 44 are the enemy's, 22 above their counterparts, hence red. Below that,
            // odd and even frames differ in colour, so picking a neighbouring frame changes the
            // image.
            const uint8_t c = n > 22 ? red : n % 2 ? white : cyan;
            f.push_back(frame_of(20, 16, [&](int x, int y) -> uint8_t {
                // The two conditions together draw four corner brackets: strokes 4 pixels wide on
                // the top and bottom two rows, and strokes 2 pixels wide on the two rows next to
                // them.
                const bool corner = (x < 4 || x > 15) && (y < 2 || y > 13);
                const bool side = (y < 2 || y > 13) ? (x < 4 || x > 15) : (x < 2 || x > 17) && (y < 4 || y > 11);
                return corner || side ? c : 0;
            }));
        }
        add("misc\\selekce\\ramecky", f);
        f.clear();
        for (uint8_t c : {white, orange, yellow, cyan}) f.push_back(frame_of(2, 2, [&](int, int) { return c; }));
        add("misc\\selekce\\naklad", f);
        add("misc\\selekce\\partner", {frame_of(5, 3, [](int, int) -> uint8_t { return yellow; })});
        for (int d = 0; d < 10; ++d) f.push_back(frame_of(5, 7, [&](int x, int y) -> uint8_t { return x + y * 5 <= d * 3 ? white : 0; }));
        add("people\\sada", f);
        f.clear();
        auto logo = [&](const std::string& name, uint8_t c) {
            std::vector<tpic_frame_source> l;
            // Each of the three frames shifts the diagonal stripes by one pixel, so a wrong
            // animation frame shows up in the image.
            for (int n = 0; n < 3; ++n) l.push_back(frame_of(8, 8, [&](int x, int y) -> uint8_t { return (x + y + n) % 3 ? c : 0; }));
            add("misc\\loga\\" + name, l);
        };
        logo("logo_ropa", orange);
        logo("logo_sib", cyan);
        logo("logo_mina", red);
        logo("logo_weapon", red);
        logo("logo_area_0", yellow);
        add("misc\\vlajka", {frame_of(5, 8, [](int x, int y) -> uint8_t { return x == 0 ? white : y < 4 ? red : 0; })});
        for (int n = 1; n <= 6; ++n) f.push_back(frame_of(7, 7, [&](int x, int y) -> uint8_t { return x == n || y == n ? yellow : 0; }));
        add("misc\\textiky", f);
        f.clear();
        for (int d = 0; d < 6; ++d) f.push_back(frame_of(40, 24, [&](int x, int y) -> uint8_t { return (x / 4 + y / 4 + d) % 2 ? white : dark; }));
        // The ghost's dummy is read from its files; the markers' palette gets its tints.
        dir_.write("misc/b-dummy.gmz", encode_picset('X', f));
        // 1024 bytes hold 512 colours of 16 bits, low byte first. Entries past the nine fixture
        // colours stay zero.
        std::string palette(1024, '\0');
        for (size_t i = 0; i < colours.size(); ++i) {
            const uint16_t c = tcolor_to_color16(colours[i]);
            palette[2 * i] = static_cast<char>(c & 0xFF);
            palette[2 * i + 1] = static_cast<char>(c >> 8);
        }
        dir_.write("misc/b-dummy.p16", palette);
        f.clear();
        add("misc\\b-enter", {frame_of(12, 6, [](int x, int y) -> uint8_t { return x == 0 || y == 0 || x == 11 || y == 5 ? white : 0; })});
        // This writes into the palette that the add call just above allocated, so it has to come
        // after it.
        build_entrance_palette(shared_sets["misc\\b-enter"].palette.get());
        for (int v = 1; v <= 6; ++v)
            f.push_back(frame_of(16, 10, [&](int x, int y) -> uint8_t {
                // d grows from the centre (8, 5) and counts a row double, which gives a flat
                // diamond. With d at most 7 and v at most 6 the values run from 41 to 186, so they
                // fit a byte and never meet the transparent 0.
                const int d = std::abs(x - 8) + 2 * std::abs(y - 5);
                return d < 8 ? static_cast<uint8_t>(40 + d * 20 + v) : 0;
            }));
        add("misc\\vlnky\\vlnka_3.gmq", f, 'E');
        f.clear();
        font_ = golden_font();
        message_font = font_.get();
        layer_ = create_layer_zbuffer(320, 240, "overlay golden");
        for (int32_t y = 0; y < 240; ++y) {
            uint16_t* row = layer_row(layer_.get(), y);
            uint16_t* z = layer_zrow(layer_.get(), y);
            for (int32_t x = 0; x < 320; ++x) {
                const bool water = x >= 200 && y >= 150;
                // The ground is a checkerboard of 16-pixel tiles whose red is 60 or 72. The test's
                // last check repeats this formula, so both have to change together.
                row[x] = water ? rgb_to_color16(20, 40, 110) : rgb_to_color16(60 + (x / 16 + y / 16) % 2 * 12, 90, 50);
                // Water and ground share the depth 50; the water pixels carry the top bit of the z
                // value as well.
                z[x] = water ? 0x8000 | 50 : 50;
            }
        }
        init_overlay();
        saved_object_layer_ = map_view_passes.object_layer;
        golden_layer = layer_.get();
        // The hook takes no captures, so it reaches the layer through the static golden_layer.
        map_view_passes.object_layer = [] { return golden_layer; };
        // With the view's origin at (0, 0), units' screen points are layer pixels. Tick 0 fixes
        // the frame of pictures that animate by the game tick.
        view = {0, 0, 0, 0, 320, 240};
        fog_mode = 1;
        game_tick = 0;
        your_side = 1;
    }
    ~OverlayGolden() override {
        // The saved hook goes back before the layer is freed, so nothing can fetch a dead layer
        // through it. message_font is cleared here because font_, which it points to, dies with
        // the fixture.
        map_view_passes.object_layer = saved_object_layer_;
        golden_layer = nullptr;
        clear_overlay_hooks();
        free_ghost_pictures();
        shared_sets.clear();
        delete_all_areas();
        map_mark_count = 0;
        task_path_count = task_path_own_count = 0;
        ghost_state = {};
        side_attitudes = {};
        message_font = nullptr;
        free_water_animation();
        reset_water_waves();
        init_effect_options();
        free_layer(layer_);
    }
    static inline tlayer* golden_layer = nullptr;
    test::TempDir dir_{true};
    test::TestWorld world_;
    std::unique_ptr<tlayer> layer_;
    std::unique_ptr<TDXFont> font_;
    decltype(map_view_passes.object_layer) saved_object_layer_ = nullptr;
    int count_ = 0;
};

TEST_F(OverlayGolden, ASceneWithBarsFramesAGhostMarksAPathAndAWave) {
    test::FakeClock clock;
    // A selected person (the info unit), a selected vehicle with a driver and cargo.
    pjednotka soldier = world_.person(5, 3, 1);
    soldier->selected = 1;
    soldier->max_hp = 1000;
    soldier->hp = 600;
    hex_screen_xy(5, 3, soldier->screen_x, soldier->screen_y);
    info_unit = soldier;
    pjednotka truck = world_.vehicle(8, 3, 0, 1, {.weapon = 12});
    truck->selected = 1;
    truck->max_hp = 1000;
    truck->hp = 800;
    truck->fuel = 40000;
    truck->cargo = {40, 20, 0, 0, 0};
    truck->display_number = 7;
    pjednotka driver = world_.driver_for(truck);
    driver->max_hp = 1000;
    driver->hp = 300;
    hex_screen_xy(8, 3, truck->screen_x, truck->screen_y);
    // An enemy tank the local side just hit.
    side_attitudes[1][2] = 2;
    pjednotka tank = world_.vehicle(10, 2, 0, 2);
    tank->max_hp = 1000;
    tank->hp = 350;
    tank->fuel_capacity = 0;
    tank->hit_side = 1;
    // The stamp comes from the fake clock, which stands still, so the hit has age 0 during the
    // pass. An unselected enemy shows its bars only for 2000 ms after a hit.
    tank->hit_stamp = platform::tick_count();
    hex_screen_xy(10, 2, tank->screen_x, tank->screen_y);
    // A selected depot under construction with a name and three selected occupants.
    pjednotka depot = world_.building(6, 7, 0, 1, b_depot);
    depot->selected = 1;
    depot->max_hp = 1000;
    depot->hp = 900;
    depot->action = 18;
    // 30 of 120 puts the construction at a quarter.
    depot->action_progress = 30;
    depot->action_duration = 120;
    depot->advantage = "Base";
    for (int i = 0; i < 3; ++i) {
        pjednotka p = world_.occupant_for(depot);
        p->selected = 1;
        p->max_hp = 1000;
        // The occupants get 400, 600 and 800 of 1000, so their three bars differ in length.
        p->hp = 400 + 200 * i;
    }
    hex_screen_xy(6, 7, depot->screen_x, depot->screen_y);
    // An unarmed own turret.
    pjednotka turret = world_.building(12, 7, 0, 1, b_turret);
    hex_screen_xy(12, 7, turret->screen_x, turret->screen_y);
    // Marks, an area's border, the task path, the ghost, a wave and the echo.
    ASSERT_TRUE(add_map_mark(8, 12, mark_oil, -1));
    ASSERT_TRUE(add_map_mark(10, 12, mark_xenorium, -1));
    area_count = 1;
    areas[1] = std::make_unique<tarea>();
    // Style 1 marks the border only: of the nine hexes set below, just the middle one has all its
    // neighbours inside the area.
    areas[1]->minimap = 1;
    areas[1]->bitmap = std::make_unique<thexmask>();
    thexmask& m = *areas[1]->bitmap;
    m.left = 13;
    m.top = 9;
    m.width = 3;
    m.height = 3;
    m.data.assign(9, 1);
    update_area_bounds(1);
    // Entry 0 names the unit the path starts from, and the hexes follow from entry 1. The count is
    // therefore the last index, 2, not the number of entries.
    task_path[0] = {-1, soldier->id};
    task_path[1] = {5, 5};
    task_path[2] = {7, 5};
    task_path_count = 2;
    task_path_own_count = 2;
    const int32_t def = test::test_btype(b_bunker);
    // The bunker covers the cursor's hex and two neighbours. From the cursor at (10, 5) the offset
    // (1, 0) gives (11, 5), which is hex_rows[5][11], where the tree stands.
    def_buildings.buildings[static_cast<size_t>(def)].shape.items = {{0, 0}, {1, 0}, {0, 1}};
    ghost_state.def = def;
    ghost_state.state = 1;
    placement_cursor = {10, 5, 0, true};
    tenvironment_object tree;
    hex_rows[5][11].env_object = &tree;
    // The block is a 4-byte 1, then four 32-bit values, low byte first, then 60 bytes of data, as
    // many as the third value says.
    std::vector<uint8_t> block = {1, 0, 0, 0};
    for (int32_t v : {250, 190, 60, 1})
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    block.resize(block.size() + 60, 0x02);
    load_water_image(block);
    water_waves.assign(1, {});
    water_running_waves = 1;
    water_waves[0] = {1, 0, 59, 10, 0, 260, 190, 5, 20, 0, 4};
    water_wave_colour = 0xF0F0F0;
    water_wave_divisor = 2;
    effect_options[eo_water_animations] = true;
    // The hooks have to be in place before show_debug_text is called, since the call goes through
    // them.
    install_overlay_hooks();
    pointer_state.map_x = 40;
    pointer_state.map_y = 220;
    map_pointer_hooks.show_debug_text("sL", 10);

    overlay_pass();
    // tree is a local, so the hex must let go of it before the test returns. A fatal assertion
    // between setting and clearing it would leave a dangling pointer in the map.
    hex_rows[5][11].env_object = nullptr;
    pointer_state = {};
    info_unit = nullptr;
    EXPECT_GT(overlay_item_count(), 40);
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "overlay_scene", test::golden_image_of(*layer_, false)));
    // The next frame's restore puts the ground back where the items were.
    restore_overlay_background();
    // The soldier's point was covered by its overlay items, so finding the plain ground colour
    // there shows that the saved background came back.
    EXPECT_EQ(layer_get_pixel(layer_.get(), soldier->screen_x, soldier->screen_y),
              rgb_to_color16(60 + (soldier->screen_x / 16 + soldier->screen_y / 16) % 2 * 12, 90, 50));
}

}  // namespace
}  // namespace vnta
