#pragma once
// A small hilly world for the editor's view pictures (the textured ground and the hex overlay):
// the edit world's map with heights, slopes and two ground types, the ground textures prepared
// from the demo data's texture files and every hex's centre node given the texture of its ground
// type and slope (as the map operations' node textures give it), the view over the whole map,
// and the demo data's smallest interface font. Everything it sets is restored when it goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "base/pak.hpp"
#include "edit_world.hpp"
#include "editor/core/texture_bank.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "sim/terrain_heights.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "world/def_sides.hpp"
#include "world/game_globals.hpp"

namespace vnta::editor::test {

// Height h(x, y) of the hilly map: ridges that give every slope class.
inline uint8_t hilly_height(int32_t x, int32_t y) { return static_cast<uint8_t>((x * 3 + y * 2) % 7 + (x == y ? 2 : 0)); }

class ViewWorld {
public:
    explicit ViewWorld(int32_t width = 5, int32_t height = 5, bool is_565 = false)
        : saved_grounds_(def_grounds), saved_grounds_max_(def_grounds_max), saved_565_(display_565),
          saved_view_(view), world_(width, height) {
        display_565 = is_565;
        def_grounds_max = 2;
        def_grounds.grounds[1].dummy_color = default_dummy_color;
        def_grounds.grounds[2].dummy_color = 0x3CA050;
        for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
            h.height = hilly_height(x, y);
            h.ground_type = (x + 2 * y) % 3 == 0 ? 2 : 1;
        });
        compute_node_heights();
        compute_hex_slopes();
        compute_slope_directions();
        TPak pak("GamePak", "", "|" + (vnta::test::demo_data_folder() / "Data1").string());
        const auto masks = pak.LoadFile("textures\\dummy.dat");
        EXPECT_TRUE(masks) << "demo textures";
        build_ground_textures(masks.value_or(""), "textures\\dummy.dat");
        set_node_textures();
        if (const auto font = pak.LoadFile("fonts\\tahoma_bold_10")) {
            saved_font_ = std::move(ui_fonts[1]);
            ui_fonts[1] = TDXFont::from_bytes(*font, "tahoma_bold_10");
        }
        view_whole_map();
    }
    ~ViewWorld() {
        free_texture_bank();
        ground_texture_table.fill(0);
        ui_fonts[1] = std::move(saved_font_);
        def_grounds = saved_grounds_;
        def_grounds_max = saved_grounds_max_;
        display_565 = saved_565_;
        view = saved_view_;
    }
    ViewWorld(const ViewWorld&) = delete;
    ViewWorld& operator=(const ViewWorld&) = delete;

    EditWorld& edit() { return world_; }

    // Every hex's centre node: the flat texture of its ground type, or the slope texture of its
    // slope class (at most 6) and direction.
    static void set_node_textures() {
        for_each_hex_xy([](int32_t x, int32_t y, thex& h) {
            int32_t c = 0, r = 0;
            hex_to_node(x, y, c, r);
            const int32_t slope_class = std::min(h.slope / 8, 6), direction = h.slope % 8 % 6;
            node_rows[r][c].texture = ground_texture_table[size_t(ground_texture_index(h.ground_type, slope_class, direction))];
        });
    }
    // The view over the map's pixel bounds.
    static void view_whole_map() {
        const trect& b = map_geometry->pixel_bounds;
        view.x = b.left;
        view.y = b.top;
        view.width1 = view.width2 = static_cast<int16_t>(b.right - b.left);
        view.height1 = view.height2 = static_cast<int16_t>(b.bottom - b.top);
    }

private:
    tdefgrounds saved_grounds_;
    int32_t saved_grounds_max_;
    bool saved_565_;
    tview saved_view_;
    std::unique_ptr<TDXFont> saved_font_;
    EditWorld world_;
};

// A golden image of a window's pixels (rows as the window has them, one after another).
inline vnta::test::tgolden_image golden_of_window(const twindow& w, std::vector<uint16_t>& copy) {
    copy.clear();
    for (int32_t y = 0; y < w.height; ++y) copy.insert(copy.end(), w.rows[size_t(y)], w.rows[size_t(y)] + w.width);
    return {copy.data(), nullptr, w.width, w.height, w.width * 2, display_565};
}

}  // namespace vnta::editor::test
