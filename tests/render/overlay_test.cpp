// The overlay pass's registrations: the map marks' pictures, the mine rule, the area markers.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/graphics_sets.hpp"
#include "render/overlay.hpp"
#include "render/water.hpp"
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

class OverlayWorld : public ::testing::Test {
protected:
    OverlayWorld() {
        dir_.write("logo.gmz", encode_picset('Z', {solid(4, 4), solid(4, 4), solid(4, 4)}));
        for (const char* name : {"misc\\loga\\logo_area_0", "misc\\loga\\logo_area_1", "misc\\loga\\logo_ropa",
                                 "misc\\loga\\logo_sib", "misc\\loga\\logo_mina"}) {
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
