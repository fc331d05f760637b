// The overlay pass's registrations: the map marks' pictures, the mine rule, the area markers.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/time_meter.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/graphics_sets.hpp"
#include "render/overlay.hpp"
#include "render/smoke_wind.hpp"
#include "render/water.hpp"
#include "sim/game_session.hpp"
#include "support/fake_clock.hpp"
#include "support/font_file.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "base/random_streams.hpp"
#include "platform/clock.hpp"
#include "render/draw_people.hpp"
#include "render/palettes.hpp"
#include "render/registered_pictures.hpp"
#include "screen/map_pointer.hpp"
#include "sim/unit_info_texts.hpp"
#include "sound/game_sounds.hpp"
#include "render/map_view.hpp"
#include "world/areas.hpp"
#include "world/input_state.hpp"
#include "world/side_tables.hpp"
#include "zuve/mission_variables.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// One source frame carries an index, a colour and a level in each pixel, so the tests can encode
// it under different set letters ('Z' and 'A' below).
tpic_frame_source solid(uint16_t w, uint16_t h) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    for (int i = 0; i < w * h; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.index = 5;
        p.colour = 0x0841;
        p.level = 8;
        f.pixels.push_back(p);
    }
    return f;
}

TEST(MapMarkPictures, ByKind) {
    // Expected frames count from 1. Kinds -100 to 0 spread over the frames as a gauge and do not
    // follow the tick. The logos step once in 4 ticks from an offset of 20: kind 2 at tick 8 with
    // 5 frames gives 28 div 4 = 7, 7 mod 5 + 1 = 3. The power logos step once in 8 ticks without
    // the offset: tick 64 with 4 frames gives 8 mod 4 + 1 = 1.
    struct Case {
        int32_t kind, tick, frames;
        std::string_view name;
        int32_t frame, raise;
    } cases[] = {
        {-50, 0, 16, "logo_mina", 8, 0},          // the charge gauge
        {-100, 7, 16, "logo_mina", 1, 0},
        {0, 7, 16, "logo_mina", 16, 0},
        {-101, 12, 4, "logo_mina_remote", 1, 0},  // (12 + 20) div 4 = 8, mod 4 + 1
        {1, 4, 3, "logo_ropa", 1, 0},             // 6 mod 3 + 1
        {2, 8, 5, "logo_sib", 3, 0},
        {3, 17, 4, "logo_power_0", 3, 30},        // 17 div 8 = 2
        {6, 64, 4, "logo_power_3", 1, 30},
        {7, 0, 2, "logo_lab", 2, 30},
        {10, 0, 2, "logo_teleportexit", 2, 0},
        {13, 0, 2, "logo_ape", 2, 30},
    };
    for (const Case& c : cases) {
        tmarkpicture p;
        ASSERT_TRUE(map_mark_picture(c.kind, c.tick, c.frames, p)) << c.kind;
        EXPECT_EQ(p.name, c.name) << c.kind;
        EXPECT_EQ(p.frame, c.frame) << c.kind;
        EXPECT_EQ(p.raise, c.raise) << c.kind;
    }
    // 14 and -102 lie just outside the known kinds, 127 and -128 are the ends of a signed byte.
    // For these the function must return false, and the picture is not looked at.
    for (int32_t kind : {14, 127, -128, -102}) {
        tmarkpicture p;
        EXPECT_FALSE(map_mark_picture(kind, 0, 4, p)) << kind;
    }
}

// Letters 3 pixels wide and blanks 4: a letter adds 4 pixels to a text's width, a blank 5.
std::unique_ptr<TDXFont> message_fixture_font() {
    using test::drawn_glyph;
    // Only small letters and the blank have glyphs, so texts measured with this font have to keep
    // to them.
    std::vector<test::FontGlyph> glyphs;
    glyphs.push_back(drawn_glyph(' ', {"....", "....", "....", "....", "...."}));
    for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(drawn_glyph(uint16_t(c), {"###", "#.#", "###", "#..", "###"}));
    return TDXFont::from_bytes(test::font_file_bytes("Msg", 5, 5, glyphs), "message fixture");
}

TEST(OverlaySetUp, TheTickMeterTakesItsColours) {
    // The meter has to exist before init_overlay, which hands it its colours. Both globals are
    // released at the end so that the next test starts without them.
    tick_meter = std::make_unique<TMeter>(150, 5, 50);
    init_overlay();
    EXPECT_EQ(tick_meter->colour(0), rgb_to_color16(255, 255, 255));
    EXPECT_EQ(tick_meter->colour(1), rgb_to_color16(0, 180, 20));
    EXPECT_EQ(tick_meter->colour(2), rgb_to_color16(210, 20, 100));
    EXPECT_EQ(tick_meter->colour(3), rgb_to_color16(0, 100, 250));
    tick_meter.reset();
    overlay_register.reset();
}

TEST(TextLayers, LinesSplitAtTheirWidthOverAtMostTheLayers) {
    std::unique_ptr<TDXFont> font = message_fixture_font();
    // message_font is a plain pointer to the local font, and measuring reads it. It has to be
    // cleared before the test ends.
    message_font = font.get();
    const std::u16string w401 = std::u16string(50, u'a') + u" " + std::u16string(49, u'b');  // 4 * 99 + 5
    const std::u16string w400 = std::u16string(100, u'c');
    trect r;
    measure_coloured_text(0, 0, w401, r);
    // This checks the fixture itself: 99 letters and a blank are exactly one pixel wider than a
    // layer. Without it, a change to the font could make the split below pass or fail for the
    // wrong reason.
    ASSERT_EQ(r.right - r.left, 401);
    EXPECT_EQ(lay_out_text_layers({w400}, u"", 400, 15)[1], u"") << "400 pixels fit one layer";
    // The colour prefix goes only on the first layer of a line, and the blank at the split is
    // dropped. The empty line still uses up layer 2, so the next text lands on layer 3, and layers
    // beyond the lines are empty.
    const auto two = lay_out_text_layers({w401, u"", u"next"}, u"^FFFFFF", 400, 15);
    EXPECT_EQ(two[0], u"^FFFFFF" + std::u16string(50, u'a'));
    EXPECT_EQ(two[1], std::u16string(49, u'b'));
    EXPECT_EQ(two[2], u"") << "an empty line hides one layer";
    EXPECT_EQ(two[3], u"^FFFFFFnext");
    EXPECT_EQ(two[4], u"");
    // The script's lines through the layers' hook: 15 long lines fill the 15 layers, no more.
    std::vector<std::tuple<int32_t, int32_t, bool, std::u16string>> written;
    // The hook records the calls in order: title layers first, then the script's, then the hints'.
    // The index arithmetic below relies on that order.
    overlay_text_layer_hook = [&](int32_t group, int32_t layer, bool shown, const std::u16string& text) {
        written.emplace_back(group, layer, shown, text);
    };
    // Fifteen lines of two layers each would need thirty. The layers run out after the first half
    // of the eighth line, and the rest is not written.
    display_line_count = 15;
    for (auto& line : display_lines) line = w401;
    draw_text_layers();
    // Layers without text are reported too, with shown false, so a receiver learns that it has to
    // hide them. That is why the count is the sum of the three groups.
    ASSERT_EQ(written.size(), static_cast<size_t>(title_text_layers + script_text_layers + hint_text_layers));
    for (int32_t i = 0; i < title_text_layers; ++i) EXPECT_FALSE(std::get<2>(written[static_cast<size_t>(i)]));
    for (int32_t i = 0; i < hint_text_layers; ++i) {
        const auto& [group, layer, shown, text] = written[written.size() - hint_text_layers + static_cast<size_t>(i)];
        EXPECT_EQ(group, 2);
        EXPECT_EQ(layer, i);
        EXPECT_FALSE(shown) << "no hint line set";
    }
    for (int32_t i = 0; i < script_text_layers; ++i) {
        const auto& [group, layer, shown, text] = written[static_cast<size_t>(title_text_layers + i)];
        EXPECT_EQ(group, 0);
        EXPECT_EQ(layer, i);
        EXPECT_TRUE(shown);
        // Even layers hold the first half of a line with its colour prefix, odd layers the rest
        // without one.
        EXPECT_EQ(text, i % 2 == 0 ? u"^FFFFFF" + std::u16string(50, u'a') : std::u16string(49, u'b'));
    }
    // The hook captures the local vector by reference, so it must not outlive this test.
    overlay_text_layer_hook = nullptr;
    for (auto& line : display_lines) line.clear();
    display_line_count = 0;
    message_font = nullptr;
}

// Tests on this fixture check what gets registered, not pixels: they call a drawing function and
// then read overlay_register's items. Register and view are set up anew for each test.
class OverlayWorld : public ::testing::Test {
protected:
    OverlayWorld() {
        // The sets share one file of three frames, so animations here run modulo 3. A registered
        // bar frame such as 41 lies far beyond that; it is only compared as a number, not drawn.
        dir_.write("logo.gmz", encode_picset('Z', {solid(4, 4), solid(4, 4), solid(4, 4)}));
        for (const char* name : {"misc\\loga\\logo_area_0", "misc\\loga\\logo_area_1", "misc\\loga\\logo_ropa",
                                 "misc\\loga\\logo_sib", "misc\\loga\\logo_mina", "misc\\selekce\\hp_lidi",
                                 "misc\\selekce\\ramecky", "misc\\selekce\\hp_auta", "people\\sada",
                                 "efects\\ohen\\obl1", "efects\\ohen\\obl2", "misc\\selekce\\hp_budovy",
                                 "misc\\loga\\logo_weapon", "misc\\loga\\logo_remote", "misc\\loga\\logo_benzin",
                                 "misc\\loga\\logo_power_3", "misc\\loga\\logo_sibdetect",
                                 "misc\\loga\\logo_biodetect", "efects\\ohen\\plamen", "misc\\vlajka",
                                 "misc\\textiky", "misc\\selekce\\partner"}) {
            tgraphicset& s = shared_sets[name];
            s.set = std::make_unique<TPicSet>("logo.gmz");
        }
        layer_ = create_layer(2000, 1200, "overlay test");
        init_overlay();
        overlay_register->SetLayer(layer_.get());
        // An empty view has its origin at (0, 0), so an item's position equals the unit's screen
        // position until a test moves the view.
        view = {};
        fog_mode = 1;
        game_tick = 0;
    }
    ~OverlayWorld() override {
        shared_sets.clear();
        delete_all_areas();
        map_mark_count = 0;
        clear_overlay_hooks();
        overlay_register.reset();
        free_layer(layer_);
    }
    // The registered items as (set name, frame, x, y); texts and lines as ("text" / "line", colour).
    struct Item {
        // Holds a set's name, "text", "line", or "?" for an item whose set is not among the shared
        // ones.
        std::string what;
        int32_t frame = 0;
        int32_t x = 0;
        int32_t y = 0;
        friend bool operator==(const Item&, const Item&) = default;
        friend std::ostream& operator<<(std::ostream& o, const Item& i) {
            return o << i.what << " " << i.frame << " (" << i.x << ", " << i.y << ")";
        }
    };
    // Flattens the register, in registration order, into values that compare and print easily. The
    // order matters, since several tests compare the whole list.
    std::vector<Item> items() const {
        std::vector<Item> out;
        for (const auto& item : overlay_register->items()) {
            std::string name = item->kind == rb_text ? "text" : item->kind == rb_line ? "line" : "?";
            // An item knows only its set's address, so the name is found by searching the shared
            // sets for the one that owns it.
            for (const auto& [n, set] : shared_sets)
                if (set.set.get() == item->set) name = n;
            // For texts and lines the frame field carries the colour instead.
            out.push_back({name, item->kind == rb_text || item->kind == rb_line ? item->colour : item->frame, item->x,
                           item->y});
        }
        return out;
    }
    // The hexes (from their screen points) of the registered pictures.
    std::set<std::pair<int32_t, int32_t>> registered_points() const {
        // A set drops duplicates and order: several pictures on one point count once here, so
        // tests of the number use overlay_item_count.
        std::set<std::pair<int32_t, int32_t>> out;
        for (const auto& item : overlay_register->items()) out.insert({item->x, item->y});
        return out;
    }
    // Screen y grows downward, so raising a picture subtracts from it.
    static std::pair<int32_t, int32_t> point_of(int32_t x, int32_t y, int32_t raise = 0) {
        int32_t sx = 0, sy = 0;
        hex_screen_xy(x, y, sx, sy);
        return {sx, sy - raise};
    }
    test::TempDir dir_{true};
    test::TestWorld world_;
    std::unique_ptr<tlayer> layer_;
};

TEST_F(OverlayWorld, DepositsUnderAMineShowNoLogo) {
    your_side = 1;
    // The last argument is the side that knows the deposit. Side 3 is not the local side, which
    // makes no difference while fog_mode is 1 but hides the mark once it is 0.
    ASSERT_TRUE(add_map_mark(10, 10, mark_oil, 3));
    ASSERT_TRUE(add_map_mark(20, 10, mark_oil, 3));
    world_.building(20, 10, 0, 1, 29);  // an oil mine on the second deposit
    draw_map_marks();
    EXPECT_EQ(registered_points(), (std::set<std::pair<int32_t, int32_t>>{point_of(10, 10)}));
    // With fog only what the local fog side saw shows.
    overlay_register->Clear();
    fog_mode = 0;
    draw_map_marks();
    EXPECT_EQ(overlay_item_count(), 0);
    // This mark belongs to side 1, the local one, and is the only one of the three left to see.
    ASSERT_TRUE(add_map_mark(30, 10, mark_xenorium, 1));
    draw_map_marks();
    EXPECT_EQ(registered_points(), (std::set<std::pair<int32_t, int32_t>>{point_of(30, 10)}));
}

TEST_F(OverlayWorld, AreaStyleTwoMarksEveryHexStyleOneTheEdge) {
    // Replaces area 1 with a fresh 5 x 5 block at (10, 10), every hex set, that differs only in
    // its style. Areas count from 1, so slot 0 stays unused.
    auto make_area = [](uint8_t style) {
        area_count = 1;
        areas[1] = std::make_unique<tarea>();
        areas[1]->minimap = style;
        areas[1]->bitmap = std::make_unique<thexmask>();
        thexmask& m = *areas[1]->bitmap;
        m.left = 10;
        m.top = 10;
        m.width = 5;
        m.height = 5;
        m.data.assign(25, 1);
        update_area_bounds(1);
    };
    // The rectangle is far larger than the area, so clipping has no part in the counts below.
    trect all{0, 0, 4000, 4000};
    make_area(2);
    draw_area_markers(all);
    EXPECT_EQ(overlay_item_count(), 25);
    overlay_register->Clear();
    make_area(1);
    draw_area_markers(all);
    // 25 hexes less the 3 x 3 inside leaves 16.
    EXPECT_EQ(overlay_item_count(), 16) << "the 3 x 3 inside has all six neighbours in the area";
    for (const auto& item : overlay_register->items()) EXPECT_EQ(item->y % 2, 0) << "y made even";
    EXPECT_FALSE(registered_points().count(point_of(12, 12)));
    overlay_register->Clear();
    make_area(0);
    draw_area_markers(all);
    EXPECT_EQ(overlay_item_count(), 0);
}

TEST_F(OverlayWorld, SelectedUnitsInTheViewGetTheirBars) {
    pjednotka a = world_.person(10, 10, 1);
    pjednotka b = world_.person(12, 10, 1);
    // Selected like the first person, but at (39, 39), outside the scanned part of the map. The
    // second person lies in range but is not selected, so each condition is tested on its own.
    pjednotka far = world_.person(39, 39, 1);
    a->selected = 1;
    far->selected = 1;
    a->max_hp = 1000;
    a->hp = 1000;
    a->screen_x = 300;
    a->screen_y = 200;
    view = {100, 50, 0, 0, 400, 300};
    your_side = 1;
    draw_status_bars_in_view();
    // One person gives two items: the health bar first, then the selection frame.
    ASSERT_EQ(overlay_item_count(), 2) << "the one selected person in the scan range";
    const auto& items = overlay_register->items();
    // The position is relative to the view: 300 - 100 = 200 and 200 - 50 = 150.
    EXPECT_EQ(items[0]->x, 200);
    EXPECT_EQ(items[0]->y, 150);
    // A person's bar has 20 steps and frame 1 is the empty one, so full health is frame 21.
    EXPECT_EQ(items[0]->frame, 21);
    EXPECT_EQ(items[1]->frame, 2) << "not the info unit";
    (void)b;
}

TEST_F(OverlayWorld, ADamagedVehicleSmokes) {
    pjednotka v = world_.vehicle(10, 10, 0, 1);
    v->max_hp = 1000;
    v->hp = 400;  // q = 2: level 4
    v->screen_x = 300;
    v->screen_y = 200;
    pjednotka whole = world_.vehicle(14, 10, 0, 1);
    whole->max_hp = 1000;
    whole->hp = 1000;
    view = {0, 0, 0, 0, 800, 600};
    // Smoke is kept by unit id outside the world, so puffs left under the same ids would spoil the
    // comparison with the undamaged vehicle.
    clear_unit_smoke();
    // The loop counts with the global tick itself, because the effects read it. It stands at 9
    // when the drawing below runs.
    for (game_tick = 1; game_tick <= 8; ++game_tick) overlay_effects_step();
    // Unequal head and tail mean that the unit's queue of puffs holds something, equal ones that
    // it is empty.
    EXPECT_NE(unit_smoke(v->id).head, unit_smoke(v->id).tail);
    EXPECT_EQ(unit_smoke(whole->id).head, unit_smoke(whole->id).tail) << "no damage, no smoke";
    draw_unit_extras_in_view();
    ASSERT_GE(overlay_item_count(), 1);
    // The limit is 178, so the lowest puff allowed is at y = 177, 23 pixels above the vehicle's
    // point.
    for (const auto& item : overlay_register->items()) EXPECT_LT(item->y, 200 - 23 + 1) << "above the vehicle";
    // The two calls differ on purpose: begin_overlay leaves the puffs alone, while prepare_overlay
    // empties them. Moving the clearing into begin_overlay would wipe the smoke of a loaded game.
    begin_overlay();
    EXPECT_NE(unit_smoke(v->id).head, unit_smoke(v->id).tail) << "a loaded game's smoke outlives its start";
    prepare_overlay();
    EXPECT_EQ(unit_smoke(v->id).head, unit_smoke(v->id).tail) << "a new game's vehicles start without smoke";
}

TEST_F(OverlayWorld, TheWaterStepsOnlyWhileItsOptionIsOn) {
    // A minimal water image: a 4-byte 1, four 32-bit values with the low byte first, then 60 data
    // bytes, matching the third value.
    std::vector<uint8_t> block = {1, 0, 0, 0};
    for (int32_t v : {0, 0, 60, 0})
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    block.resize(block.size() + 60, 0x52);
    load_water_image(block);
    // This is the number of waves wanted. The number running stays 0 until an effects step with
    // the option on starts them.
    water_wave_count = 3;
    effect_options[eo_water_animations] = false;
    overlay_effects_step();
    EXPECT_EQ(water_running_waves, 0);
    effect_options[eo_water_animations] = true;
    overlay_effects_step();
    EXPECT_EQ(water_running_waves, 3);
    clear_overlay_effects();
    EXPECT_EQ(water_running_waves, 0);
    // The option table is global, so its defaults are put back for the tests that follow.
    init_effect_options();
    free_water_animation();
}

TEST_F(OverlayWorld, AHitShowsAnEnemysBarsOnlyWhenAFriendHitIt) {
    test::FakeClock clock;
    your_side = 1;
    side_attitudes[1][2] = 2;  // 2 is the enemy
    side_attitudes[1][3] = 0;  // 3 neutral
    pjednotka tank = world_.vehicle(10, 10, 0, 2);
    tank->max_hp = 1000;
    tank->hp = 400;
    tank->screen_x = 300;
    tank->screen_y = 200;
    // With a capacity above 0 an energy bar would be registered as well, and the counts of two
    // below would be wrong.
    tank->fuel_capacity = 0;  // no energy bar
    // The stamp is taken once. Each case moves the clock forward from it and back again
    // afterwards, so later_ms is always the age of the hit.
    tank->hit_stamp = platform::tick_count();
    // The bars show while the hit is younger than 2000 ms: at 1999 they are there, at 2000 gone.
    // The last case is fresh, but its attacker is the neutral side 3, so nothing shows.
    struct Case {
        int8_t attacker;
        double later_ms;
        size_t items;
    } cases[] = {{1, 0, 2}, {1, 1999, 2}, {1, 2000, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        overlay_register->Clear();
        tank->hit_side = c.attacker;
        clock.advance_ms(c.later_ms);
        draw_unit_status_bars(tank);
        ASSERT_EQ(items().size(), c.items) << int(c.attacker) << " after " << c.later_ms;
        if (c.items) {
            // The 22 moves the frame number from the ordinary frames to the enemy's half of the
            // set.
            EXPECT_EQ(items()[0], (Item{"misc\\selekce\\ramecky", 3 + 1 + 22, 301, 191})) << "the enemy frames";
            // A vehicle's bar has 40 steps: 400 of 1000 fills 16 of them, and with the empty frame
            // counted first that is frame 17.
            EXPECT_EQ(items()[1], (Item{"misc\\selekce\\hp_auta", 17, 300, 200}));
        }
        clock.advance_ms(-c.later_ms);
    }
    // The attitudes are a global table that the fixture's destructor does not reset.
    side_attitudes = {};
}

TEST_F(OverlayWorld, BarsSitAtTheDefinitionsOffsetsAndARiddenMountHigher) {
    your_side = 1;
    pjednotka p = world_.person(10, 10, 1);
    def_human.classes[p->class_].sel_x = 3;
    def_human.classes[p->class_].sel_y = -30;
    p->selected = 1;
    p->max_hp = p->hp = 1000;
    p->screen_x = 100;
    p->screen_y = 100;
    draw_unit_status_bars(p);
    // The person's offset (3, -30) moves the bar from (100, 100) to (103, 70). A person's bar is
    // registered before its selection frame, hence index 0.
    EXPECT_EQ(items()[0], (Item{"misc\\selekce\\hp_lidi", 21, 103, 70}));
    overlay_register->Clear();
    pjednotka v = world_.vehicle(14, 10, 0, 1, {.chassis = 2, .weapon = 4});
    def_vehicles.chassis[2].sel_y = -20;
    def_vehicles.weapons[4].sel_x = -2;
    def_vehicles.weapons[4].sel_y = -5;
    v->selected = 1;
    v->max_hp = v->hp = 1000;
    v->screen_x = 200;
    v->screen_y = 100;
    draw_unit_status_bars(v);
    // The offsets of chassis and weapon add up: 200 - 2 = 198 and 100 - 20 - 5 = 75. For a vehicle
    // the selection frame comes first, so the bar is at index 1. Frame 41 is the full bar of 40
    // steps.
    EXPECT_EQ(items()[1], (Item{"misc\\selekce\\hp_auta", 41, 198, 75}));
    overlay_register->Clear();
    v->vehicle_type = 3;  // an animal
    // The mount needs a driver to count as ridden; the bar then moves from y = 75 to 60.
    world_.driver_for(v);
    draw_unit_status_bars(v);
    EXPECT_EQ(items()[1], (Item{"misc\\selekce\\hp_auta", 41, 198, 60})) << "a ridden mount: 15 pixels higher";
}

TEST_F(OverlayWorld, VehicleLogosNumbersAndPartners) {
    your_side = 1;
    game_tick = 8;  // (8 + 20) div 4 = 7: frame 7 mod 3 + 1 = 2; 8 div 8 = 1: frame 2
    pjednotka v = world_.vehicle(10, 10, 0, 1);
    v->screen_x = 100;
    v->screen_y = 100;
    v->engine = 2;
    v->out_of_fuel = 1;
    v->control = 2;  // remote, no operator
    v->display_number = 7;
    v->replay_selected = 1;  // a partner has it selected, this player not
    draw_unit_status_bars(v);
    // The vehicle is not selected here, so there is no health bar among the items. The number 7
    // shows as frame 8, because the digits start with 0 at frame 1, and both it and the partner's
    // mark sit 10 pixels above the vehicle's point.
    EXPECT_EQ(items(), (std::vector<Item>{{"misc\\loga\\logo_power_3", 2, 100, 100},
                                          {"misc\\loga\\logo_remote", 2, 100, 100},
                                          {"people\\sada", 8, 100, 90},
                                          {"misc\\selekce\\partner", 1, 100, 90}}));
    overlay_register->Clear();
    v->engine = 1;
    // A remote vehicle shows its logo only while nobody operates it, so giving it a driver removes
    // the logo.
    v->remote_driver = world_.person(12, 12, 1);
    v->side = 2;  // another side's: no fuel logo
    v->display_number = 0;
    v->replay_selected = 0;
    draw_unit_status_bars(v);
    EXPECT_TRUE(items().empty());
    // Back on the local side the fuel logo returns. Engine 1 picks a different picture from engine
    // 2, but the frame is again 8 div 8 + 1 = 2.
    v->side = 1;
    draw_unit_status_bars(v);
    EXPECT_EQ(items(), (std::vector<Item>{{"misc\\loga\\logo_benzin", 2, 100, 100}}));
}

TEST_F(OverlayWorld, BuildingWeaponLogoNameAndOccupants) {
    your_side = 1;
    pjednotka turret = world_.building(10, 10, 0, 1, 33);
    turret->screen_x = 100;
    turret->screen_y = 100;
    turret->action = 18;  // under construction: no logo
    draw_unit_status_bars(turret);
    EXPECT_TRUE(items().empty());
    turret->action = 0;
    draw_unit_status_bars(turret);
    EXPECT_EQ(items(), (std::vector<Item>{{"misc\\loga\\logo_weapon", 3, 100, 100}}));  // (0 + 20) div 4 mod 3 + 1
    overlay_register->Clear();
    // An armed turret has no weapon logo, so the name is the only item left.
    turret->turret_weapon = 3;
    turret->advantage = "Gate";
    draw_unit_status_bars(turret);
    ASSERT_EQ(overlay_register->items().size(), 1u);
    // The name is stored as a byte string, while the item carries it as UTF-16, in the colour of
    // the owner's side.
    EXPECT_EQ(overlay_register->items()[0]->text, u"Gate");
    EXPECT_EQ(overlay_register->items()[0]->colour, tcolor_to_color16(side_colour(1)));
    // Five selected occupants in the pass: rows of 3 and 2, by ascending id.
    overlay_register->Clear();
    turret->advantage.clear();
    turret->selected = 1;
    turret->max_hp = turret->hp = 1000;
    std::vector<pjednotka> people;
    for (int i = 0; i < 6; ++i) {
        people.push_back(world_.occupant_for(turret));
        people.back()->max_hp = people.back()->hp = 1000;
        // The third of the six is left out, so five bars are expected. This shows that the rows
        // are filled from the selected occupants alone.
        people.back()->selected = i == 2 ? 0 : 1;
    }
    draw_unit_status_bars(turret);
    int32_t rows[2] = {0, 0};
    // Only health bars are counted, since selection frames are registered too. The first row sits
    // 9 pixels above the turret's point; a bar at another height counts as the second row.
    for (const Item& i : items())
        if (i.what == "misc\\selekce\\hp_lidi") ++rows[i.y == 100 - 9 ? 0 : 1];
    EXPECT_EQ(rows[0], 3);
    EXPECT_EQ(rows[1], 2);
}

TEST_F(OverlayWorld, AXenoriteDepositOutOfSightNeedsTheDetection) {
    your_side = 1;
    fog_mode = 0;
    // Side 0 as the finder means that the local side saw none of the three deposits, so with fog
    // on only the detection can show them.
    ASSERT_TRUE(add_map_mark(10, 10, mark_xenorium, 0));
    ASSERT_TRUE(add_map_mark(12, 10, mark_oil, 0));
    ASSERT_TRUE(add_map_mark(20, 10, mark_xenorium, 0));
    world_.building(20, 10, 0, 1, 30);  // a xenorite mine on the second
    draw_map_marks();
    EXPECT_EQ(overlay_item_count(), 0);
    // The table is indexed by technology first and side second.
    side_techs[19][1].researched = 1;
    draw_map_marks();
    EXPECT_EQ(overlay_item_count(), 0) << "technology 19 alone";
    // Detection takes both the technology and the laboratory. Even then the oil deposit stays
    // hidden, and so does the xenorite one under a mine.
    side_state[1].has_xenorium_lab = 1;
    draw_map_marks();
    // The detection mark sits 10 pixels above the hex's point. Its frame at tick 0 is 20 div 4 =
    // 5, 5 mod 3 + 1 = 3.
    const auto [x, y] = point_of(10, 10, 10);
    EXPECT_EQ(items(), (std::vector<Item>{{"misc\\loga\\logo_sibdetect", 3, x, y}}));
    // Technologies and side state are global, so the detection is switched off again for later
    // tests.
    side_techs[19][1].researched = 0;
    side_state[1].has_xenorium_lab = 0;
}

TEST_F(OverlayWorld, TaskPathColoursAndFlags) {
    pjednotka commander = world_.person(10, 10, 1);
    pjednotka other = world_.person(14, 10, 1);
    other->screen_x = 500;
    other->screen_y = 300;
    animation_frame_counter = 4;  // flag frame 2
    // A negative first value marks an entry that names a unit by its id instead of giving a hex.
    // The hexes after it belong to that unit's run until the next such entry.
    task_path[0] = {-1, commander->id};
    task_path[1] = {12, 10};                // the command unit's own
    task_path[2] = {-2, other->id};         // a selected unit's run
    task_path[3] = {14, 12};
    task_path[4] = {-3, 1999};              // a unit that is gone: its positions left out
    task_path[5] = {-1, other->id};
    task_path[6] = {16, 12};
    task_path_count = 6;
    // Entries up to this index are the command unit's own path. The count above is the last index
    // in use, here 6, although seven entries are filled.
    task_path_own_count = 1;
    draw_task_path();
    const uint16_t green = rgb_to_color16(0, 255, 0), grey = rgb_to_color16(127, 127, 127),
                   white = rgb_to_color16(255, 255, 255);
    const auto a = point_of(14, 12), b = point_of(16, 12), c = point_of(12, 10), d = point_of(10, 10);
    // A line item keeps its first point.
    EXPECT_EQ(items(), (std::vector<Item>{{"line", green, 500, 300},
                                          {"misc\\vlajka", 2, a.first, a.second},
                                          {"line", green, a.first, a.second},
                                          {"misc\\vlajka", 2, b.first, b.second},
                                          {"line", white, d.first, d.second},
                                          {"misc\\vlajka", 2, c.first, c.second}}));
    // A grey run from an unselected unit.
    overlay_register->Clear();
    // Only the mark changes, from -2 to -3, and the line from the same unit turns from green to
    // grey.
    task_path[2] = {-3, other->id};
    task_path_count = 3;
    // With no own part, entry 0 gives the hex in entry 1 no starting point, so that hex gets a
    // flag and no line.
    task_path_own_count = 0;
    draw_task_path();
    ASSERT_EQ(overlay_item_count(), 3) << "a first point without a previous one: its flag only";
    EXPECT_EQ(items()[1], (Item{"line", grey, 500, 300}));
    task_path_count = task_path_own_count = 0;
    animation_frame_counter = 0;
}

TEST_F(OverlayWorld, TheInputEchoRisesAndSpellsItsLetters) {
    // The second argument is the frame of the letter handled before, which is returned for a
    // letter without a picture of its own.
    EXPECT_EQ(input_echo_frame('L', 0), 1);
    EXPECT_EQ(input_echo_frame('a', 1), 6);
    EXPECT_EQ(input_echo_frame('x', 5), 5) << "another letter repeats the previous frame";
    install_overlay_hooks();
    pointer_state.map_x = 300;
    pointer_state.map_y = 200;
    // The 2 is the number of frames the echo lives. Each draw_input_echo call uses up one, so the
    // third draws nothing.
    map_pointer_hooks.show_debug_text("sxL", 2);
    for (int frame = 0; frame < 3; ++frame) {
        overlay_register->Clear();
        draw_input_echo();
        if (frame == 2) {
            EXPECT_EQ(overlay_item_count(), 0) << "two frames only";
            continue;
        }
        // From the pointer at (300, 200) the echo moves one pixel right and two up per frame:
        // (301, 198), then (302, 196).
        const int32_t x = 301 + frame, y = 198 - 2 * frame;
        // The text is walked from its end, with the last letter lowest and each further one 10
        // pixels higher. L gives frame 1, x repeats it and s gives 4.
        EXPECT_EQ(items(), (std::vector<Item>{{"misc\\textiky", 1, x, y}, {"misc\\textiky", 1, x, y - 10},
                                              {"misc\\textiky", 4, x, y - 20}}));
    }
    pointer_state = {};
}

TEST_F(OverlayWorld, UnitExtrasDetectionFlamesAndAnimationItems) {
    your_side = 1;
    fog_mode = 0;
    game_tick = 0;
    pjednotka spy = world_.person(10, 10, 2);
    spy->screen_x = 100;
    spy->screen_y = 100;
    // The mark is for a unit that is detected but not seen. fog_mode is 0 and seen_by is not yet
    // set for side 1, so it shows, 10 pixels above the unit.
    spy->detection = 2;
    draw_unit_extras(*spy);
    EXPECT_EQ(items(), (std::vector<Item>{{"misc\\loga\\logo_sibdetect", 3, 100, 90}}));
    overlay_register->Clear();
    spy->seen_by[1] = 1;
    draw_unit_extras(*spy);
    EXPECT_EQ(overlay_item_count(), 0) << "a seen unit needs no detection mark";
    pjednotka v = world_.vehicle(14, 10, 0, 1);
    v->seen_by[1] = 1;
    v->screen_x = 200;
    v->screen_y = 100;
    v->hp = 200;
    // The flame comes out at frame 3, 45 pixels above the vehicle's point.
    v->dying = -7;  // |-7| div 3 = 2: frame 2 mod 3 + 1
    draw_unit_extras(*v);
    EXPECT_EQ(items(), (std::vector<Item>{{"efects\\ohen\\plamen", 3, 200, 55}}));
    overlay_register->Clear();
    v->vehicle_type = 3;
    draw_unit_extras(*v);
    EXPECT_EQ(overlay_item_count(), 0) << "chassis class 3 does not burn";
    // A building's 'A' parts left out of the objects pass.
    pjednotka b = world_.building(20, 10, 0, 1, 1);
    TRegPic pic("budova");
    // The picture is a local object that the building only points to, so the pointer is cleared
    // again before the test ends.
    b->picture = &pic;
    // Tells the objects pass to skip the 'A' parts, which leaves them to the overlay.
    pic.leave_out_alpha = true;
    dir_.write("alpha.gmz", encode_picset('A', {solid(4, 4)}));
    TPicSet alpha("alpha.gmz");
    ASSERT_TRUE(alpha.loaded);
    // The two parts share position and depth and differ only in their set's format, so the format
    // alone decides which one is registered.
    pic.AddPart(400, 300, 77, &alpha, 1, nullptr);
    pic.AddPart(400, 300, 77, shared_sets["misc\\vlajka"].set.get(), 1, nullptr);
    view = {50, 20, 0, 0, 800, 600};
    draw_unit_extras(*b);
    ASSERT_EQ(overlay_item_count(), 1) << "only the 'A' part";
    EXPECT_EQ(overlay_register->items()[0]->kind, rb_z_picture);
    // Parts hold map positions, and the view's origin is taken off: 400 - 50 = 350 and 300 - 20 =
    // 280. The depth is passed on unchanged.
    EXPECT_EQ(overlay_register->items()[0]->x, 350);
    EXPECT_EQ(overlay_register->items()[0]->y, 280);
    EXPECT_EQ(overlay_register->items()[0]->depth, 77);
    pic.Clear();
    b->picture = nullptr;
}

TEST_F(OverlayWorld, HintLinesMeterLayersAndTheFaceLayer) {
    // The hint line goes through a hook as well, so the hooks have to be installed before
    // hint_line_hook is called.
    install_overlay_hooks();
    std::vector<std::tuple<int32_t, int32_t, bool, std::u16string>> written;
    // Keeps only the hint layers, group 2, so the records can be indexed by layer.
    overlay_text_layer_hook = [&](int32_t group, int32_t layer, bool shown, const std::u16string& text) {
        if (group == 2) written.emplace_back(group, layer, shown, text);
    };
    hint_line_hook(1, true, "^FFFFFFGo");
    draw_text_layers();
    // All four hint layers are written although just one has a text; the others come with shown
    // false.
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[1], std::make_tuple(2, 1, true, std::u16string(u"^FFFFFFGo")));
    EXPECT_FALSE(std::get<2>(written[0]));
    std::vector<tfacelayer> faces;
    overlay_face_layer_hook = [&](const tfacelayer& f) { faces.push_back(f); };
    pjednotka p = world_.person(10, 10, 1);
    // A unit id other than 0 shows the face layer. With 0 the hook is still called, so the
    // receiver can take the face away.
    speaking_unit = p->id;
    face_state_a = 2;
    face_mouth = 3;
    last_title_radio = true;
    draw_text_layers();
    speaking_unit = 0;
    draw_text_layers();
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_TRUE(faces[0].shown);
    EXPECT_EQ(faces[0].unit, p->id);
    EXPECT_EQ(faces[0].face_a, 2);
    EXPECT_EQ(faces[0].mouth, 3);
    EXPECT_TRUE(faces[0].radio);
    EXPECT_FALSE(faces[1].shown);
    last_title_radio = false;
    face_state_a = face_mouth = 0;
    // The hooks refer to local vectors and are dropped before those go out of scope.
    overlay_face_layer_hook = nullptr;
    overlay_text_layer_hook = nullptr;
    std::vector<bool> meters;
    overlay_meter_layers_hook = [&](bool shown) { meters.push_back(shown); };
    meters_hidden = true;
    // Each pass reports the meters' state once, also when nothing has changed, and as shown, the
    // opposite of meters_hidden.
    overlay_pass();
    meters_hidden = false;
    overlay_pass();
    EXPECT_EQ(meters, (std::vector<bool>{false, true}));
    overlay_meter_layers_hook = nullptr;
}

TEST(RadioNoise, DrawsOnlyStreamEighteenAndLaysRunsOfGrey) {
    init_random_streams(5);
    // 0x1234 is no grey that the noise can lay, so a pixel that still holds it was not touched. b
    // copies the field before any noise is added.
    std::vector<uint16_t> a(40 * 30, 0x1234), b = a;
    add_radio_noise(a.data(), 40, 30, 40);
    int32_t noisy = 0;
    for (uint16_t px : a) {
        if (px == 0x1234) continue;
        ++noisy;
        uint8_t r = 0, g = 0, bl = 0;
        color16_to_rgb(px, r, g, bl);
        // Packing into 16 bits drops the low bits of a channel, so a level of 80 can read back up
        // to 8 lower.
        EXPECT_GE(std::min({r, g, bl}), 80 - 8) << "a noise pixel is a light grey";
        EXPECT_LE(std::max({r, g, bl}), 158);
    }
    // The bounds are loose, more than 12 and fewer than 600 of the 1200 pixels. They catch noise
    // that is missing or covers the picture without pinning the exact pattern.
    EXPECT_GT(noisy, 40 * 30 / 100);
    EXPECT_LT(noisy, 40 * 30 / 2);
    // Another stream's draws do not change it; the same seed gives the same noise.
    init_random_streams(5);
    // A draw from stream 2 between seeding and noise would shift the result if the noise shared
    // that stream. Equal buffers show that it does not.
    random_stream_2(100);
    add_radio_noise(b.data(), 40, 30, 40);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace vnta
