// The map window's top layers on the in-game screen: the text setter's measuring, hiding and
// right alignment, the layout after a move or a change of screen width, the half-brightness
// backdrop in both pixel formats, the overlay's hooks into the layers, and the picture of a
// script line and a title line over a map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/change_list.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/layer.hpp"
#include "render/overlay.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_window.hpp"
#include "screen/top_layers.hpp"
#include "sim/game_session.hpp"
#include "sim/unit_info_texts.hpp"
#include "support/golden_image.hpp"
#include "support/test_world.hpp"
#include "ui/screen_modes.hpp"
#include "ui/ui_fonts.hpp"
#include "widget_fixture.hpp"
#include "world/faces/portrait.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

// Builds an in-game screen of 640 by 480 for each fixture test and checks the text, face and meter
// layers that the screen puts over its map window. The tests reach them in two ways: directly,
// through set_layer_text and layout_top_layers, or as the overlay pass does, through the hooks
// that the screen installs and removes when it is destroyed. The layers sit in the global
// game_top_layers, and the screen size, mode 3 and the message font are globals too, so TearDown
// has to undo what SetUp changed. The backdrop test needs no screen and works on bare pixel
// layers.
class TopLayersTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Saved before the lines below overwrite them, since later tests read the same globals.
        saved_mode_ = screen_modes.modes[3];
        saved_width_ = screen_width;
        saved_height_ = screen_height;
        screen_modes.modes[3] = {640, 480};
        screen_width = 640;
        screen_height = 480;
        colour_table.set("GameScreen Vypisy text",
                         TColorParam{{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
                                     {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10"}});
        init_message_font();
        form_->Hide();  // the fixture's form would lie over the map
        screen_ = TDXControl::Create<TGameScreen>(desktop, 0, 0, 640, 480, u"GameScreen");
        screen_->Show();
        map_ = screen_->GameWindow;
    }
    void TearDown() override {
        // The script line test installs a hook that refers to a local layer, which is already gone
        // by now, so the hook is dropped before the screen is taken down.
        map_window_layer_hook = nullptr;
        // Null when a test has destroyed the screen itself.
        if (screen_) screen_->Destroy();
        the_game_screen = nullptr;
        message_font = nullptr;
        screen_modes.modes[3] = saved_mode_;
        screen_width = saved_width_;
        screen_height = saved_height_;
        WidgetTest::TearDown();
    }
    // Lines are counted from 1 as in their names, so right(15) is element 14; 0 would index far
    // outside the array.
    TTextLayer* right(int n) const { return game_top_layers.right[size_t(n - 1)]; }
    TTextLayer* left(int n) const { return game_top_layers.left[size_t(n - 1)]; }
    // Hiding a floating layer leaves a placeholder among the children, so this count reveals a
    // hide that should not have happened.
    size_t window_children() const { return map_->Children.size(); }

    TGameScreen* screen_ = nullptr;
    TGameWindow* map_ = nullptr;
    tscreen_mode saved_mode_{};
    int32_t saved_width_ = 0, saved_height_ = 0;
};

TEST_F(TopLayersTest, TheScreenMakesTheLayersOverTheMapAndInstallsTheOverlaysHooksUntilItGoes) {
    ASSERT_NE(game_top_layers.face, nullptr);
    EXPECT_EQ(game_top_layers.face->Parent, map_);
    EXPECT_EQ(game_top_layers.face->Face->width, 80);
    EXPECT_EQ(game_top_layers.face->Face->height, 100);
    for (TTextLayer* layer : game_top_layers.right) {
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->Parent, map_);
        EXPECT_TRUE(layer->Floating);
        EXPECT_TRUE(layer->RightAligned);
        EXPECT_FALSE(layer->Visible);
    }
    EXPECT_EQ(right(15)->Top, 275);
    EXPECT_EQ(right(15)->Name, u"RTextLayer 15");
    EXPECT_EQ(left(7)->Top, 275);
    EXPECT_FALSE(left(7)->RightAligned);
    EXPECT_EQ(game_top_layers.meters[2]->Left, 320);
    EXPECT_FALSE(game_top_layers.meters[2]->Visible);
    EXPECT_TRUE(overlay_text_layer_hook && overlay_face_layer_hook && overlay_meter_layers_hook);
    // The meter switch of the overlay pass reaches the layers.
    overlay_meter_layers_hook(true);
    for (TMeterLayer* meter : game_top_layers.meters) EXPECT_TRUE(meter->Visible);
    screen_->Destroy();
    // Keeps TearDown from destroying the screen a second time.
    screen_ = nullptr;
    // The condition is false only if all three hooks are empty. One left behind would reach for
    // layers that no longer exist.
    EXPECT_FALSE(overlay_text_layer_hook || overlay_face_layer_hook || overlay_meter_layers_hook);
    EXPECT_EQ(game_top_layers.face, nullptr);
    EXPECT_EQ(game_top_layers.right[0], nullptr);
}

TEST_F(TopLayersTest, ATextIsMeasuredOnceAndOnlyATextWithInkIsShown) {
    struct Case {
        std::u16string text;
        bool shown;
    };
    const Case cases[] = {
        {u"^FFFFFFHello", true},
        {u"", false},
        {u"^FF0000^00FF00", false},  // codes take no room: zero height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // Another text goes in first so that each case is a real change. The empty text might
        // otherwise equal the one already there and test nothing.
        set_layer_text(right(3), u"something else first");
        set_layer_text(right(3), c.text);
        EXPECT_EQ(right(3)->Text, c.text);
        EXPECT_EQ(right(3)->Visible, c.shown);
    }
    set_layer_text(right(3), u"^FFFFFFHello");
    const trect measured = right(3)->TextRect;
    EXPECT_EQ(measured.right - measured.left, 5 * 7) << "five glyphs of 6 pixels and 1 between";
    // The layer is 10 pixels wider than its text: 35 + 10 = 45.
    EXPECT_EQ(right(3)->Width, 5 * 7 + 10);
    // A right line ends 10 pixels before the map's right edge; on a map 640 wide, a layer of 45
    // starts at 585.
    EXPECT_EQ(right(3)->Left, map_->Width - right(3)->Width - 10);
    // The same text again: no measuring, no move, no hiding (which would leave a placeholder).
    right(3)->TextRect = trect{1, 2, 3, 4};
    // Neither this place nor the rectangle above would come out of measuring, so if both survive,
    // the setter has left the layer alone.
    right(3)->Left = 7;
    const size_t children = window_children();
    set_layer_text(right(3), u"^FFFFFFHello");
    EXPECT_EQ(right(3)->TextRect, (trect{1, 2, 3, 4}));
    EXPECT_EQ(right(3)->Left, 7);
    EXPECT_TRUE(right(3)->Visible);
    EXPECT_EQ(window_children(), children);
    // A left line keeps its place.
    set_layer_text(left(2), u"^FFFFFFSpeaker:");
    // Left lines start at a fixed 10 whatever the width of their text.
    EXPECT_EQ(left(2)->Left, 10);
    EXPECT_TRUE(left(2)->Visible);
}

TEST_F(TopLayersTest, ANewScreenWidthRealignsTheRightLinesAndANewOffsetMovesThemKeepingTextAndVisibility) {
    layout_top_layers(0);
    set_layer_text(right(1), u"^FFFFFFShort");
    set_layer_text(right(2), u"^FFFFFFA longer line");
    // Visibility cannot be worked out from the text here, so a layout that shows each line with a
    // text would fail below.
    right(2)->Hide();  // hidden with its text
    // Taken before the layout, as a move must not change the measured widths.
    const int32_t width1 = right(1)->Width, width2 = right(2)->Width;
    // The window grows with the screen.
    screen_width = 800;
    map_->Width = 800;
    layout_top_layers(0);
    EXPECT_EQ(right(1)->Left, 800 - width1 - 10);
    EXPECT_EQ(right(2)->Left, 800 - width2 - 10);
    EXPECT_EQ(right(1)->Text, u"^FFFFFFShort");
    EXPECT_EQ(right(2)->Text, u"^FFFFFFA longer line");
    EXPECT_TRUE(right(1)->Visible);
    EXPECT_FALSE(right(2)->Visible);
    EXPECT_EQ(right(3)->Text, u"");
    EXPECT_FALSE(right(3)->Visible);
    EXPECT_EQ(right(1)->Top, 10) << "the offset did not change";
    // Below a resource panel 40 pixels high.
    layout_top_layers(40);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(right(n)->Top, 15 * n + 35) << n;
    EXPECT_TRUE(right(1)->Visible);
    EXPECT_FALSE(right(2)->Visible);
    EXPECT_FALSE(right(3)->Visible);
    // Nothing changed: nothing is touched.
    right(1)->Left = 3;
    // Offset and screen width are the same as in the last call, so the layout returns without
    // putting the line back.
    layout_top_layers(40);
    EXPECT_EQ(right(1)->Left, 3);
}

TEST(TextLayerBackdrop, TheMapUnderTheLineIsHalvedInBothPixelFormats) {
    struct Case {
        // Selects the pixel format: 565 has six bits of green, 555 has five.
        bool is_565;
        uint16_t white, red, green, low;  // a low bit that halving drops
        uint16_t half_white, half_red, half_green;
    };
    // Each channel is halved by itself. White in 565 is 31, 63, 31 and becomes 15, 31, 15, or
    // 0x7BEF. The low value has 1 in each channel and must become 0; a plain shift would let those
    // bits run into the next channel (0x0821 to 0x0410).
    const Case cases[] = {
        {true, 0xFFFF, 0xF800, 0x07E0, 0x0821, 0x7BEF, 0x7800, 0x03E0},
        {false, 0x7FFF, 0x7C00, 0x03E0, 0x0421, 0x3DEF, 0x3C00, 0x01E0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.is_565 ? "565" : "555");
        // A 6 x 2 view that wraps: logical column 0 lies at raw column 2.
        std::unique_ptr<tlayer> view = create_layer(6, 2, "view");
        view->scroll_x = 2;
        const uint16_t logical[2][6] = {{c.white, c.red, c.green, c.low, c.white, c.red},
                                        {c.green, c.white, c.low, c.red, c.green, c.white}};
        // Undoes the scroll while writing: logical column 3 goes to raw column 5 and column 4 to
        // raw column 0, so the line drawn below has to read across the wrap.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 6; ++x) layer_put_pixel(view.get(), (x + 2) % 6, y, logical[y][x]);
        std::unique_ptr<tlayer> target = create_layer(4, 3, "line");
        target->is_565 = c.is_565;
        // A marker value: where it is still found afterwards, nothing was drawn.
        clear_layer(target.get(), 0x1234);
        // The line at view column 3, row 0: its last column and row have no view pixel.
        draw_text_layer_backdrop(view.get(), target.get(), 3, 0);
        // Target column 0 is view column 3, so row 0 reads low, white, red. Column 3 would be view
        // column 6 and row 2 view row 2, both outside the 6 by 2 view, so the marker stays.
        const uint16_t expected[3][4] = {{0, c.half_white, c.half_red, 0x1234},
                                         {c.half_red, c.half_green, c.half_white, 0x1234},
                                         {0x1234, 0x1234, 0x1234, 0x1234}};
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(layer_get_pixel(target.get(), x, y), expected[y][x]) << x << "," << y;
    }
}

TEST_F(TopLayersTest, TheFaceLayerShowsTheSpeakersPortraitWithRadioNoiseAndHidesWithoutASpeaker) {
    test::TestWorld world;
    pjednotka speaker = world.person(3, 3, 1);
    TXichtPortret portrait;
    portrait.picture = create_layer(80, 100, "portrait");
    // One flat colour, so that a pixel with another value can only be noise.
    clear_layer(portrait.picture.get(), 0x4321);
    speaker->portrait = &portrait;
    TXichtLayer* face = game_top_layers.face;
    // The first value asks for the face, the second names the speaker by id and the last turns the
    // noise on.
    overlay_face_layer_hook(tfacelayer{true, speaker->id, 0, 0, 1, false});
    EXPECT_TRUE(face->Visible);
    int plain = 0;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 80; ++x) plain += layer_get_pixel(face->Face.get(), x, y) == 0x4321;
    EXPECT_EQ(plain, 80 * 100);
    overlay_face_layer_hook(tfacelayer{true, speaker->id, 0, 0, 1, true});
    int noisy = 0;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 80; ++x) noisy += layer_get_pixel(face->Face.get(), x, y) != 0x4321;
    EXPECT_GT(noisy, 0);
    // The noise has to leave more than half of the picture as it was.
    EXPECT_LT(noisy, 80 * 100 / 2);
    overlay_face_layer_hook(tfacelayer{});
    EXPECT_FALSE(face->Visible);
    // The face is asked for, but no unit has this id, so the layer stays hidden.
    overlay_face_layer_hook(tfacelayer{true, speaker->id + 100, 0, 0, 1, false});  // no such unit
    EXPECT_FALSE(face->Visible);
    // The portrait is a local declared after the world and goes first, so the unit must not keep
    // pointing at it.
    speaker->portrait = nullptr;
}

TEST_F(TopLayersTest, AScriptLineAndATitleLineOverTheMap) {
    // The "map": a pattern of tiles in the window's view layer.
    std::unique_ptr<tlayer> view = create_layer(map_->Width, map_->Height, "test view");
    // Squares of 16 pixels in two colours, so a backdrop taken from the wrong place can show up in
    // the picture.
    for (int32_t y = 0; y < view->height; ++y)
        for (int32_t x = 0; x < view->width; ++x)
            layer_put_pixel(view.get(), x, y,
                            (x / 16 + y / 16) % 2 ? rgb_to_color16(40, 160, 60) : rgb_to_color16(200, 180, 90));
    // The hook refers to the local view, so the map may be drawn only while this test runs.
    map_window_layer_hook = [&view] { return view.get(); };
    chlist_reset(map_->Width, map_->Height);
    chlist.whole_screen = false;
    // What the overlay pass writes in a frame.
    display_lines[0] = u"Hold the bridge";
    display_line_count = 1;
    subtitle_name = u"^00C0FFKowalski:";
    subtitle_text = u"";
    speaking_unit = 0;
    // Hands the globals above to the layers through the screen's hooks.
    draw_text_layers();
    // The layers hold their own texts by now, so the globals can be emptied for later tests before
    // the checks.
    display_lines[0].clear();
    display_line_count = 0;
    subtitle_name.clear();
    EXPECT_TRUE(right(1)->Visible);
    // A script line without a colour code gets white in front, while the title line below keeps
    // the code it came with.
    EXPECT_EQ(right(1)->Text, u"^FFFFFFHold the bridge");
    EXPECT_FALSE(right(2)->Visible);
    EXPECT_TRUE(left(1)->Visible);
    EXPECT_EQ(left(1)->Text, u"^00C0FFKowalski:");
    EXPECT_FALSE(left(2)->Visible);
    // No unit is speaking (speaking_unit is 0), so the title line comes without a face.
    EXPECT_FALSE(game_top_layers.face->Visible);
    chlist_next_frame();
    map_->FullRedrawCount = 1;
    map_->Invalidate();
    map_->Render();
    const platform::WindowSurface s = window_.back_surface();
    // A view into the back surface, not a copy: it starts at the map's corner and keeps the
    // surface's pitch. Top and Left serve directly as surface coordinates because the screen
    // stands at 0, 0.
    const test::tgolden_image picture{s.row(map_->Top) + map_->Left, nullptr, map_->Width, 210, s.pitch, s.is_565};
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "top_layers_script_and_title_lines", picture));
    // The backdrop is the map under the line at half brightness.
    const int32_t x = right(1)->Left + 1, y = right(1)->Top + 1;
    // One pixel in from the layer's corner, where the margin around the text leaves the backdrop
    // uncovered.
    const uint16_t under = layer_get_pixel(view.get(), x, y);
    EXPECT_EQ(s.row(map_->Top + y)[map_->Left + x], s.is_565 ? halve_pixels_565(under) : halve_pixels_555(under));
}

}  // namespace
}  // namespace vnta
