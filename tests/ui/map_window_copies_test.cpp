// The in-game screen's map window over the real map view: the demo mission Demo1 drawn by the
// view's passes, the frame hook run as the game runs it, and the map window painted on the memory
// window. A frame in which one unit moves copies only the rectangles the unit changed (the
// change list the objects pass fills), and the window still shows the view layer in every
// pixel; the whole window is copied only after a full redraw of the view.
#include <gtest/gtest.h>

#include <vector>

#include "base/data_files.hpp"
#include "game/game_state_start.hpp"
#include "gfx/change_list.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_view.hpp"
#include "render/palettes.hpp"
#include "render/terrain_sectors.hpp"
#include "save/game_start.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_window.hpp"
#include "sim/game_session.hpp"
#include "sim/object_moves.hpp"
#include "support/demo_data.hpp"
#include "widget_fixture.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

class MapWindowCopies : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        fonts_dir_ = platform::program_dir();
        platform::set_program_dir(test::demo_data_folder());
        screen_modes.modes[3] = {640, 480};
        colour_table.set("GameScreen Vypisy text", TColorParam{});
        form_->Hide();
        saved_steps_ = game_screen_steps;
        // The frame hook's steps: no tick runs (nothing moves but what the test moves); the game
        // frame is the view's frame.
        game_screen_steps.game_tick = [] {};
        game_screen_steps.game_frame = [] { render_map_view(); };
        game_screen_steps.scroll_view = [](int32_t) {};
        screen_ = TDXControl::Create<TGameScreen>(desktop, 0, 0, 640, 480, u"GameScreen");
        screen_->Show();
        map_ = screen_->GameWindow;
        open_data_paks();
        load_game_definitions();
        install_palette_hooks();
        install_terrain_hooks();
        install_map_view_hooks();
        view = tview{};
        view.width1 = view.width2 = static_cast<int16_t>(map_->Width);
        view.height1 = view.height2 = static_cast<int16_t>(map_->Height);
        if (game_start_hooks.init_presentation) game_start_hooks.init_presentation();
        start_mission("Demo1");
        game_running = true;
        game_paused = true;  // the idle animations stand: only the moved unit changes
        chlist_reset(map_->Width, map_->Height);
    }
    void TearDown() override {
        game_running = false;
        game_paused = false;
        close_game();
        clear_map_view_hooks();
        clear_terrain_hooks();
        clear_palette_hooks();
        free_game_graphics();
        free_all_animgrounds();
        free_ground_image();
        init_game_state();
        clear_game_definitions();
        free_data_files();
        game_screen_steps = saved_steps_;
        if (screen_) screen_->Destroy();
        screen_ = nullptr;
        platform::set_program_dir(fonts_dir_);
        WidgetTest::TearDown();
    }
    // One frame as the game runs it: the frame hook (which draws the view), then the map window's
    // paint. Returns the area the change list copied.
    int64_t frame() {
        screen_->FrameTick();
        chlist_prepare();
        int64_t area = 0;
        rects_.clear();
        for (int32_t i = 0; i < chlist.output.count; ++i) {
            const trect& r = chlist.output.items[i].rect;
            rects_.push_back(r);
            area += int64_t(r.right - r.left) * (r.bottom - r.top);
        }
        whole_ = map_->FullRedrawCount > 0 || chlist.whole_screen;
        map_->Paint();
        return area;
    }
    // Pixels of the map window that differ from the view layer.
    int wrong_pixels() {
        const tlayer* layer = map_window_view_layer();
        const platform::WindowSurface s = window_.back_surface();
        int wrong = 0;
        for (int32_t y = 0; y < map_->Height && y < layer->height; ++y)
            for (int32_t x = 0; x < map_->Width && x < layer->width; ++x)
                wrong += s.row(map_->Top + y)[map_->Left + x] != layer_get_pixel(layer, x, y);
        return wrong;
    }

    std::filesystem::path fonts_dir_;
    tgamescreensteps saved_steps_;
    TGameScreen* screen_ = nullptr;
    TGameWindow* map_ = nullptr;
    std::vector<trect> rects_;
    bool whole_ = false;
};

TEST_F(MapWindowCopies, AMovingUnitCopiesOnlyWhatItChanged) {
    // The first frames draw the whole view and copy it whole.
    frame();
    frame();
    ASSERT_EQ(wrong_pixels(), 0);
    // A frame without change copies nothing.
    EXPECT_EQ(frame(), 0);
    EXPECT_FALSE(whole_);
    EXPECT_EQ(wrong_pixels(), 0);
    // One person in the view takes two pixels of a step to the right.
    pjednotka mover = nullptr;
    for (int32_t id = 1; id <= jednotky_max_id && !mover; ++id) {
        const pjednotka u = unit_by_id(id);
        if (u && u->placed && u->kind == kind_person && u->screen_x > view.x + 40 && u->screen_x < view.x + view.width2 - 40 &&
            u->screen_y > view.y + 60 && u->screen_y < view.y + view.height2 - 20)
            mover = u;
    }
    ASSERT_NE(mover, nullptr) << "a person in the view";
    mover->screen_x += 2;
    const int64_t copied = frame();
    EXPECT_FALSE(whole_) << "no whole copy of the window";
    EXPECT_GT(copied, 0);
    trect changed;
    mover->picture->GetDirtyRect(changed);
    rect_offset(changed, -view.x, -view.y);
    for (const trect& r : rects_) {
        EXPECT_TRUE(r.left >= changed.left && r.top >= changed.top && r.right <= changed.right && r.bottom <= changed.bottom)
            << "copied " << r.left << "," << r.top << " - " << r.right << "," << r.bottom << " outside the unit's "
            << changed.left << "," << changed.top << " - " << changed.right << "," << changed.bottom;
    }
    EXPECT_LE(copied, int64_t(changed.right - changed.left) * (changed.bottom - changed.top));
    EXPECT_LT(copied * 20, int64_t(map_->Width) * map_->Height) << "a small part of the window";
    EXPECT_EQ(wrong_pixels(), 0) << "the window shows the view";
    // The next frame copies the same rectangles once more (the frame before's, for a flipping
    // display) and nothing else changes.
    frame();
    EXPECT_EQ(wrong_pixels(), 0);
    // A full redraw of the view copies it all.
    request_view_redraw();
    frame();
    EXPECT_GE(static_cast<int64_t>(rects_.size()), 1);
    EXPECT_EQ(wrong_pixels(), 0);
}

}  // namespace
}  // namespace vnta
