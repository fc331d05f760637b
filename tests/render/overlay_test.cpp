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
#include "support/font_file.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/areas.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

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
    for (int32_t kind : {14, 127, -128, -102}) {
        tmarkpicture p;
        EXPECT_FALSE(map_mark_picture(kind, 0, 4, p)) << kind;
    }
}

// Letters 3 pixels wide and blanks 4: a letter adds 4 pixels to a text's width, a blank 5.
std::unique_ptr<TDXFont> message_fixture_font() {
    using test::drawn_glyph;
    std::vector<test::FontGlyph> glyphs;
    glyphs.push_back(drawn_glyph(' ', {"....", "....", "....", "....", "...."}));
    for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(drawn_glyph(uint16_t(c), {"###", "#.#", "###", "#..", "###"}));
    return TDXFont::from_bytes(test::font_file_bytes("Msg", 5, 5, glyphs), "message fixture");
}

TEST(OverlaySetUp, TheTickMeterTakesItsColours) {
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
    message_font = font.get();
    const std::u16string w401 = std::u16string(50, u'a') + u" " + std::u16string(49, u'b');  // 4 * 99 + 5
    const std::u16string w400 = std::u16string(100, u'c');
    trect r;
    measure_coloured_text(0, 0, w401, r);
    ASSERT_EQ(r.right - r.left, 401);
    EXPECT_EQ(lay_out_text_layers({w400}, u"", 400, 15)[1], u"") << "400 pixels fit one layer";
    const auto two = lay_out_text_layers({w401, u"", u"next"}, u"^FFFFFF", 400, 15);
    EXPECT_EQ(two[0], u"^FFFFFF" + std::u16string(50, u'a'));
    EXPECT_EQ(two[1], std::u16string(49, u'b'));
    EXPECT_EQ(two[2], u"") << "an empty line hides one layer";
    EXPECT_EQ(two[3], u"^FFFFFFnext");
    EXPECT_EQ(two[4], u"");
    // The script's lines through the layers' hook: 15 long lines fill the 15 layers, no more.
    std::vector<std::tuple<int32_t, int32_t, bool, std::u16string>> written;
    overlay_text_layer_hook = [&](int32_t group, int32_t layer, bool shown, const std::u16string& text) {
        written.emplace_back(group, layer, shown, text);
    };
    display_line_count = 15;
    for (auto& line : display_lines) line = w401;
    draw_text_layers();
    ASSERT_EQ(written.size(), static_cast<size_t>(title_text_layers + script_text_layers));
    for (int32_t i = 0; i < title_text_layers; ++i) EXPECT_FALSE(std::get<2>(written[static_cast<size_t>(i)]));
    for (int32_t i = 0; i < script_text_layers; ++i) {
        const auto& [group, layer, shown, text] = written[static_cast<size_t>(title_text_layers + i)];
        EXPECT_EQ(group, 0);
        EXPECT_EQ(layer, i);
        EXPECT_TRUE(shown);
        EXPECT_EQ(text, i % 2 == 0 ? u"^FFFFFF" + std::u16string(50, u'a') : std::u16string(49, u'b'));
    }
    overlay_text_layer_hook = nullptr;
    for (auto& line : display_lines) line.clear();
    display_line_count = 0;
    message_font = nullptr;
}

class OverlayWorld : public ::testing::Test {
protected:
    OverlayWorld() {
        dir_.write("logo.gmz", encode_picset('Z', {solid(4, 4), solid(4, 4), solid(4, 4)}));
        for (const char* name : {"misc\\loga\\logo_area_0", "misc\\loga\\logo_area_1", "misc\\loga\\logo_ropa",
                                 "misc\\loga\\logo_sib", "misc\\loga\\logo_mina", "misc\\selekce\\hp_lidi",
                                 "misc\\selekce\\ramecky", "misc\\selekce\\hp_auta", "people\\sada",
                                 "efects\\ohen\\obl1", "efects\\ohen\\obl2"}) {
            tgraphicset& s = shared_sets[name];
            s.set = std::make_unique<TPicSet>("logo.gmz");
        }
        layer_ = create_layer(2000, 1200, "overlay test");
        init_overlay();
        overlay_register->SetLayer(layer_.get());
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
    // The hexes (from their screen points) of the registered pictures.
    std::set<std::pair<int32_t, int32_t>> registered_points() const {
        std::set<std::pair<int32_t, int32_t>> out;
        for (const auto& item : overlay_register->items()) out.insert({item->x, item->y});
        return out;
    }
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
    ASSERT_TRUE(add_map_mark(30, 10, mark_xenorium, 1));
    draw_map_marks();
    EXPECT_EQ(registered_points(), (std::set<std::pair<int32_t, int32_t>>{point_of(30, 10)}));
}

TEST_F(OverlayWorld, AreaStyleTwoMarksEveryHexStyleOneTheEdge) {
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
    trect all{0, 0, 4000, 4000};
    make_area(2);
    draw_area_markers(all);
    EXPECT_EQ(overlay_item_count(), 25);
    overlay_register->Clear();
    make_area(1);
    draw_area_markers(all);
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
    ASSERT_EQ(overlay_item_count(), 2) << "the one selected person in the scan range";
    const auto& items = overlay_register->items();
    EXPECT_EQ(items[0]->x, 200);
    EXPECT_EQ(items[0]->y, 150);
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
    clear_unit_smoke();
    for (game_tick = 1; game_tick <= 8; ++game_tick) overlay_effects_step();
    EXPECT_NE(unit_smoke(v->id).head, unit_smoke(v->id).tail);
    EXPECT_EQ(unit_smoke(whole->id).head, unit_smoke(whole->id).tail) << "no damage, no smoke";
    draw_unit_extras_in_view();
    ASSERT_GE(overlay_item_count(), 1);
    for (const auto& item : overlay_register->items()) EXPECT_LT(item->y, 200 - 23 + 1) << "above the vehicle";
    begin_overlay();
    EXPECT_EQ(unit_smoke(v->id).head, unit_smoke(v->id).tail) << "a new game's vehicles start without smoke";
}

TEST_F(OverlayWorld, TheWaterStepsOnlyWhileItsOptionIsOn) {
    std::vector<uint8_t> block = {1, 0, 0, 0};
    for (int32_t v : {0, 0, 60, 0})
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    block.resize(block.size() + 60, 0x52);
    load_water_image(block);
    water_wave_count = 3;
    effect_options[eo_water_animations] = false;
    overlay_effects_step();
    EXPECT_EQ(water_running_waves, 0);
    effect_options[eo_water_animations] = true;
    overlay_effects_step();
    EXPECT_EQ(water_running_waves, 3);
    clear_overlay_effects();
    EXPECT_EQ(water_running_waves, 0);
    init_effect_options();
    free_water_animation();
}

}  // namespace
}  // namespace vnta
