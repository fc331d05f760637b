// The in-game screen's side panels on the memory window: the resource panel's rows and tooltips,
// the hint panel's icons and clicks, the option button.
#include "screen/side_panels.hpp"

#include <cmath>

#include "render/minimap.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/hint_messages.hpp"
#include "script/script_presentation.hpp"
#include "support/test_world.hpp"
#include "world/local_fog.hpp"
#include "support/fake_clock.hpp"
#include "support/tga_fixtures.hpp"
#include "ui/dialogs.hpp"
#include "widget_fixture.hpp"
#include "world/bases.hpp"
#include "world/game_globals.hpp"
#include "world/selection_state.hpp"

namespace vnta {
namespace {

// One colour per 16-pixel frame of the resource bar, top to bottom, so a single pixel tells which
// frame was drawn. The tests expect frame 2 for an empty panel, 1 for the first of two rows, 4 for
// the last, and 3 for the last when it is selected.
constexpr int32_t frame_colours[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};

// The picture is 100 x 80, so y / 16 runs from 0 to 4 and stays inside frame_colours. Its width
// matters too: the panel's expected Left is 640 - 100.
std::string resource_bar() {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 100; ++x) pixels.push_back(0xFF000000u | uint32_t(frame_colours[y / 16]));
    return test::tga_true_colour(100, 80, pixels, 24);
}

// Fills every slot with the same rectangle, so the result does not depend on which slot the code
// picks.
void set_slot(const char* name, int32_t left, int32_t top, int32_t width, int32_t height) {
    tlayout_entry e;
    e.StyleCount = 1;
    for (auto& s : e.Slots) s = tlayout_slot{left, top, width, height, true};
    layout_table.set(name, e);
}

// Adds the resource bar picture and an empty set of bases and hints to the widget fixture, with
// side 1 as the player.
class SidePanels : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        dir_.write("Interface/Amer/1024/GameScreen/ResourceBar.tga", resource_bar());
        your_side = 1;
        clear_bases();
        clear_hint_messages();
    }
    // Panels, hints and tables go before the base fixture is torn down. hint_query gets its dialog
    // call back because a test replaces it with a lambda that refers to its own locals.
    void TearDown() override {
        clear_hint_messages();
        free_hint_definitions();
        clear_bases();
        layout_table.clear();
        side_panels = tsidepanels{};
        hint_query = [](std::u16string_view text, const TUnicodeStringList& answers, bool escape) {
            return show_query_dialog(text, answers, escape);
        };
        WidgetTest::TearDown();
    }
    // Pools are numbered from 1, since the counter is raised before it is used as an index.
    int32_t add_pool(uint8_t side) {
        const int32_t n = ++pool_count;
        pools[size_t(n)] = std::make_unique<tpool>();
        pools[size_t(n)]->side = side;
        return n;
    }
};

TEST_F(SidePanels, ResourcePanelHasARowPerPoolOfThePlayer) {
    auto* panel = TDXControl::Create<TResourcePanel>(form_, 0, 0, 0, 0, u"ResourcePanel");
    side_panels.ResourcePanel = panel;
    refresh_resource_panel();
    EXPECT_EQ(panel->RowCount, 0);
    // The height is 16 per row but never below one frame, so no rows still give 16 and two rows
    // give 32.
    EXPECT_EQ(panel->Height, 16) << "one frame without bases";
    EXPECT_EQ(panel->Left, 640 - 100);
    render();
    EXPECT_EQ(at(560, 8), pixel(frame_colours[2])) << "the empty frame";

    add_pool(1);
    add_pool(2);
    add_pool(1);
    refresh_resource_panel();
    EXPECT_EQ(panel->RowCount, 2);
    // Rows hold pool numbers, not positions: pool 2 belongs to side 2 and is skipped, so the
    // second row is pool 3.
    EXPECT_EQ(panel->Rows[0], 1);
    EXPECT_EQ(panel->Rows[1], 3);
    EXPECT_EQ(panel->Height, 32);
    EXPECT_EQ(panel->SelectedRow, -1);
    render();
    // The panel covers x 540 to 639, and y 8 and 24 are the middles of its two rows.
    EXPECT_EQ(at(560, 8), pixel(frame_colours[1]));
    EXPECT_EQ(at(560, 24), pixel(frame_colours[4]));

    // The info unit's base pool is the selected row.
    ++base_count;
    bases[size_t(base_count)] = std::make_unique<tbase>();
    bases[size_t(base_count)]->side = 1;
    // The selection is found through a chain: the info unit's base number leads to the base, its
    // pool is pool 3, and pool 3 is shown in row 1.
    bases[size_t(base_count)]->pool = pools[3].get();
    tclovek building;
    building.kind = kind_building;
    building.side = 1;
    building.base = int16_t(base_count);
    info_unit = &building;
    refresh_resource_panel();
    // The unit is a local, so the global pointer is cleared at once. The panel keeps SelectedRow
    // itself, which is why the later render still shows the selection.
    info_unit = nullptr;
    EXPECT_EQ(panel->SelectedRow, 1);
    render();
    EXPECT_EQ(at(560, 24), pixel(frame_colours[3]));
}

TEST_F(SidePanels, ResourceColumnsGiveTheirTooltips) {
    set_slot("ResourcePanelMaterial1", 10, 2, 20, 10);
    set_slot("ResourcePanelMaterial2", 40, 2, 20, 10);
    set_slot("ResourcePanelMaterial3", 70, 2, 20, 10);
    set_slot("ResourcePanelEnergy", 100, 2, 40, 10);
    // Each pair tests the last x of one column and the first of the next. The changes fall at 25,
    // 55 and 85, here halfway between the slots' left edges 10, 40, 70 and 100. There are no gaps:
    // x 0 and x 300 still give the outer columns' tooltips.
    struct Case {
        int32_t x, id;
    } cases[] = {{0, 799}, {24, 799}, {25, 798}, {54, 798}, {55, 797}, {84, 797}, {85, 800}, {300, 800}};
    for (const Case& c : cases) EXPECT_EQ(resource_panel_tooltip_at(c.x), c.id) << c.x;
}

TEST_F(SidePanels, HintIconsAndTheirFrames) {
    // The step is ms x speed / 1000, and the expected frames fit rounding to the nearest with ties
    // to even: 250 ms gives 2.5 and step 2, 550 ms gives 5.5 and step 6. With loop 1 the frames
    // wrap, so step 4 of 4 is frame 0. With loop 0 they run 0 1 2 3 3 2 1 0, so step 4 is frame 3
    // and step 6 is frame 1. A speed or count of zero gives frame 0.
    struct Case {
        int32_t count, speed, loop;
        uint32_t ms;
        int32_t frame;
    } cases[] = {{4, 0, 1, 5000, 0}, {4, 10, 1, 0, 0},  {4, 10, 1, 250, 2}, {4, 10, 1, 450, 0},
                 {4, 10, 0, 450, 3}, {4, 10, 0, 550, 1}, {4, 10, 0, 800, 0}, {0, 10, 1, 900, 0}};
    for (const Case& c : cases) EXPECT_EQ(hint_icon_frame(c.count, c.speed, c.loop, c.ms), c.frame) << c.ms;
    // Leading line breaks are skipped, so a text that starts with blank lines still yields its
    // first real line.
    EXPECT_EQ(first_text_line(u"\r\n\nFirst line\r\nsecond"), u"First line");
    EXPECT_EQ(first_text_line(u""), u"");
}

TEST_F(SidePanels, AMissingHintPictureGivesTheDefaultIcon) {
    test::FakeClock clock;
    dir_.write("Interface/Amer/1024/GameScreen/Shown.tga",
               test::tga_true_colour(20, 40, std::vector<uint32_t>(800, 0xFF00C000u), 24));
    // Missing.tga is never written. Shown.tga is 20 x 40 with animcount 2, which makes two frames
    // of 20 x 20.
    read_hint_definitions("fileformat 2 id 1 filename Missing.tga animcount 2 speed 0 loop 1 "
                          "id 2 filename Shown.tga animcount 2 speed 0 loop 1");
    auto* panel = TDXControl::Create<THintPanel>(form_, 0, 400, 300, 20, u"HintPanel");
    hint_icon_start = 0;
    add_hint_message(u"one", 0, 1, -1, -1);
    add_hint_message(u"two", 0, 2, -1, -1);
    update_hint_messages();
    render();
    EXPECT_TRUE(hint_definitions[1].Picture.empty()) << "from now on the default icon";
    EXPECT_EQ(at(5, 405), pixel(0xC0C0C0));
    // The second icon is drawn from its own picture, so one failed load does not affect the other
    // hints.
    EXPECT_EQ(at(27, 405), pixel(0x00C000));
    (void)panel;
}

TEST_F(SidePanels, ClicksOnHints) {
    auto* panel = TDXControl::Create<THintPanel>(form_, 0, 400, 300, 20, u"HintPanel");
    // Keeps the address of the list passed in, so the checks below can tell which answer list was
    // chosen and not just its contents.
    std::vector<const TUnicodeStringList*> asked;
    int32_t answer = 0;
    hint_query = [&](std::u16string_view, const TUnicodeStringList& answers, bool) {
        asked.push_back(&answers);
        return answer;
    };
    hint_icon_start = 0;
    // The last two arguments give the target: both -1 for none, -1 and a number for a unit, two
    // coordinates for a hex. No unit 77 exists in this test.
    add_hint_message(u"discarded", 0, 1, -1, -1);
    add_hint_message(u"dead unit", 0, 1, -1, 77);
    add_hint_message(u"at a hex", 0, 1, 5, 6);
    update_hint_messages();
    tdxevent press;
    press.is_mouse = true;
    press.inside = true;
    press.kind = ev_right_down;
    press.X = 3;
    press.Y = 3;
    EXPECT_TRUE(panel->HandleEvent(press));
    EXPECT_TRUE(asked.empty()) << "a right click deletes the hint unread";
    ASSERT_EQ(hint_messages.size(), 2u);
    EXPECT_EQ(hint_messages[0].Text, u"dead unit");
    // Run again after each removal, so that the next press at x 3 meets the hint that has moved up
    // to the first place.
    update_hint_messages();
    press.kind = ev_left_down;
    EXPECT_TRUE(panel->HandleEvent(press));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], &answers_485) << "a unit that is gone: OK only";
    const tview before = view;
    press.X = 3;
    update_hint_messages();
    EXPECT_TRUE(panel->HandleEvent(press));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], &answers_485_487);
    EXPECT_EQ(view.x, before.x) << "the first answer keeps the view";
    // Both left clicks removed their hints once the question was answered.
    EXPECT_TRUE(hint_messages.empty());
    press.X = 100;
    EXPECT_FALSE(panel->HandleEvent(press)) << "no icon there";
}

TEST_F(SidePanels, OptionButtonCells) {
    auto* button = TDXControl::Create<TOptButton>(form_, 100, 100, 80, 12, u"OptButton");
    button->Chosen = 1;
    render();
    EXPECT_EQ(at(101, 101), pixel(0xFF0000));
    EXPECT_EQ(at(121, 101), pixel(0x00FF00));
    EXPECT_EQ(at(114, 104), pixel(0x000000)) << "the mark of cell 1";
    EXPECT_EQ(at(100, 100), pixel(0x00C000));
    tdxevent press;
    press.is_mouse = true;
    press.kind = ev_left_down;
    // Event coordinates are relative to the button. With cells 10 wide, 25 lies in cell 2 and 35
    // lies past the last cell, so the choice stays.
    press.X = 25;
    press.Y = 5;
    EXPECT_FALSE(button->HandleEvent(press)) << "never consumed";
    EXPECT_EQ(button->Chosen, 2);
    press.X = 35;
    button->HandleEvent(press);
    EXPECT_EQ(button->Chosen, 2) << "outside the cells";
}

TEST_F(SidePanels, MiniMapShowsTheImageFramedWithTheViewsCorners) {
    test::TestWorld world(40, 40);
    for_each_map_hex([](thex& h) { h.fog = fog_open; });
    set_slot("Minimap", 10, 20, 160, 120);
    // All four entries are equal, so the mark's colour is the same whichever one is used.
    colour_table.set("Minimap Frame", TColorParam{{0xFFFF00, 0xFFFF00, 0xFFFF00, 0xFFFF00}, {}});
    init_minimap();
    reset_minimap();
    // Cleared before plotting, so that only the pixels plotted below determine the image's extent.
    minimap.bounds = {};
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 140; ++x) minimap_plot(x, y, rgb_to_color16(0, 0, 0x80));
    auto* m = TDXControl::Create<TMiniMap>(form_, 100, 50, 180, 160, u"MiniMap");
    // The two halves are stacked at y 0 and y 80. The image spans y 30 to 129 and so crosses from
    // one into the other.
    m->SubMiniMap1 = TDXControl::Create<TSubMiniMap>(m, 0, 0, 180, 80, u"SubMiniMap1");
    m->SubMiniMap2 = TDXControl::Create<TSubMiniMap>(m, 0, 80, 180, 80, u"SubMiniMap2");
    view.x = map_geometry->pixel_bounds.left;
    view.y = map_geometry->pixel_bounds.top;
    const trect pb = map_geometry->pixel_bounds;
    // The view covers half the map from its top-left corner, which puts its right edge near the
    // middle of the image, clear of the frame.
    view.width2 = int16_t((pb.right - pb.left) / 2);
    view.height2 = int16_t((pb.bottom - pb.top) / 2);
    // The view's right edge in image pixels: 139 x its share of the map's width.
    const int32_t right = int32_t(std::nearbyint(139.0 * view.width2 / (pb.right - pb.left)));
    render();
    // The image of 139 x 99 is centred in the area: origin (10 + 10, 20 + 10).
    EXPECT_EQ(m->OriginX, 20);
    EXPECT_EQ(m->OriginY, 30);
    EXPECT_EQ(at(100 + 19, 50 + 60), pixel(0x475702)) << "the frame";
    EXPECT_EQ(at(100 + 60, 50 + 60), pixel(0x000080)) << "the image";
    EXPECT_EQ(at(100 + 20, 50 + 30), pixel(0xFFFF00)) << "the view's top-left corner mark";
    // A mark is 6 pixels long: offsets 0 to 5 have its colour and offset 6 shows the image again.
    // The top-right mark mirrors this leftwards.
    EXPECT_EQ(at(100 + 25, 50 + 30), pixel(0xFFFF00));
    EXPECT_EQ(at(100 + 26, 50 + 30), pixel(0x000080));
    EXPECT_EQ(at(100 + 20 + right, 50 + 30), pixel(0xFFFF00)) << "the top-right mark";
    EXPECT_EQ(at(100 + 20 + right - 5, 50 + 30), pixel(0xFFFF00));
    EXPECT_EQ(at(100 + 20 + right - 6, 50 + 30), pixel(0x000080));
    // A press inside the image moves the view; the video in the map's place stops that.
    tdxevent press;
    press.is_mouse = true;
    press.kind = ev_left_down;
    // Relative to the control: the image's origin plus 70 and 50, about its middle.
    press.X = 20 + 70;
    press.Y = 30 + 50;
    EXPECT_TRUE(m->HandleEvent(press));
    EXPECT_NE(view.x, map_geometry->pixel_bounds.left);
    minimap_video.active = true;
    minimap_video.minimap = false;
    EXPECT_FALSE(m->HandleEvent(press));
    // TearDown does not reset these two globals, so the test does it here.
    minimap_video = tminimapvideo{};
    minimap.scale = 0;
}

// The pause key reaches the scripts' minimap video while the panels' hooks are in.
TEST_F(SidePanels, ThePanelsHooksTakeThePauseKeysVideoToggleAndGiveItBack) {
    bool earlier = false;
    // Stands for a routine set before the panels' hooks; installing must put it aside and clearing
    // must bring it back.
    game_screen_forms.toggle_minimap_video_pause = [&] { earlier = true; };
    install_side_panel_hooks();
    ASSERT_TRUE(game_screen_forms.toggle_minimap_video_pause);
    game_screen_forms.toggle_minimap_video_pause();  // no minimap: nothing happens
    EXPECT_FALSE(earlier);
    clear_side_panel_hooks();
    ASSERT_TRUE(game_screen_forms.toggle_minimap_video_pause);
    game_screen_forms.toggle_minimap_video_pause();
    EXPECT_TRUE(earlier);
    // The lambda refers to a local of this test, so it must not stay installed.
    game_screen_forms.toggle_minimap_video_pause = nullptr;
}

}  // namespace
}  // namespace vnta
