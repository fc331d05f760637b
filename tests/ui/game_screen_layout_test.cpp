// The in-game screen's skin: the bounds LoadSkin gives every control for two styles, the alien
// style, the screens above 1024 pixels and the Arabian offsets, and the speed bar made anew.
#include "screen/game_screen_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/command_panel.hpp"
#include "screen/face_panel.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/game_window.hpp"
#include "screen/hint_messages.hpp"
#include "screen/side_panels.hpp"
#include "support/tga_fixtures.hpp"
#include "gfx/surface.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/ui_templates.hpp"
#include "widget_fixture.hpp"
#include "world/faces/face_choice.hpp"
#include "world/unit_record.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

// Third and fourth values are a size, not a right and bottom edge. The defaulted comparison lets
// whole vectors of named bounds be compared in one EXPECT_EQ, and the stream operator below makes
// a mismatch readable in the test's output.
struct trect {
    int32_t left, top, width, height;
    friend bool operator==(const trect&, const trect&) = default;
};
std::ostream& operator<<(std::ostream& os, const trect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}
trect bounds(const TDXControl* c) { return {c->Left, c->Top, c->Width, c->Height}; }

// A plain grey TGA; the tests read nothing but the sizes LoadSkin derives from it, so the pixels
// don't matter.
std::string picture(int32_t width, int32_t height) {
    return test::tga_true_colour(uint16_t(width), uint16_t(height),
                                 std::vector<uint32_t>(size_t(width) * size_t(height), 0xFF808080u), 24);
}

// One layout entry with a slot for style 1 and one for style 4 (and style 3 as style 1).
void set_entry(const char* name, tlayout_slot style1, tlayout_slot style4) {
    tlayout_entry e;
    e.StyleCount = 10;
    // Every slot first gets the style 1 place, so styles 0 and 3 have it too, and then slot 4
    // alone is replaced. A test that loads any other style gets the style 1 place.
    for (auto& s : e.Slots) s = style1;
    e.Slots[4] = style4;
    layout_table.set(name, e);
}

// Builds a screen over generated pictures and layout entries whose numbers differ between style 1
// and style 4, so a bound taken from the wrong folder or slot shows. LoadSkin writes to globals,
// which TearDown puts back for the next test.
class GameScreenLayout : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Must be there before the screen is created: its sequence forms take the font of this
        // entry at their creation.
        colour_table.set("GameScreen Vypisy text", TColorParam{});
        // The pictures of the two folders; the 800 ones are smaller.
        for (const auto& [folder, k] : {std::pair{"Amer/1024", 4}, std::pair{"Arab/1024", 4}, std::pair{"Amer/800", 3}}) {
            const std::string dir = std::string("Interface/") + folder + "/GameScreen/";
            dir_.write(dir + "toolbar.tga", picture(k * 200, 8 * k));
            // Pictures hold several frames, so a control is smaller than its file. With k = 4 this
            // one is 160 x 72 and the button 40 x 24, a quarter of the width and a third of the
            // height.
            dir_.write(dir + "ToolBar_button_pause.tga", picture(40 * k, 18 * k));
            for (int32_t b = 1; b <= 5; ++b)
                dir_.write(dir + "ToolBtn" + std::to_string(b) + ".tga", picture(20 * k + b, 18 * k));
            // 200 x 48 with k = 4, of which the panel shows a third of the height: 200 x 16.
            dir_.write(dir + "ResourceBar.tga", picture(50 * k, 12 * k));
            dir_.write(dir + "MiniMap.tga", picture(64 * k, 50 * k));
            // The frames of the two selection buttons lie side by side: 96 x 20 gives a button of
            // 32 x 20, and 108 x 20 below gives 36 x 20. The log button's lie one above the other,
            // 40 x 60 giving 40 x 20.
            dir_.write(dir + "SelectionUndo.tga", picture(24 * k, 5 * k));
            dir_.write(dir + "SelectionRedo.tga", picture(27 * k, 5 * k));
            dir_.write(dir + "LogButton.tga", picture(10 * k, 15 * k));
            dir_.write(dir + "CommPanel.tga", picture(60 * k, 40 * k));
            dir_.write(dir + "Panel1.tga", picture(30 * k, 3 * k));
        }
        // Top is the height left free above the map window and Height the strip left free below
        // it: at 768 lines the map window gets 768 - 32 - 200 = 536.
        set_entry("gamescreen", {0, 32, 0, 200}, {0, 24, 0, 150});
        for (int32_t b = 1; b <= 5; ++b)
            set_entry(("ToolBarButton" + std::to_string(b)).c_str(), {10 + 100 * b, 4, 0, 0}, {8 + 80 * b, 3, 0, 0});
        // Zero width and height, as for the other buttons: their size comes from the picture. The
        // hint panel below takes its size from the entry instead.
        set_entry("PauseBtn", {900, 4, 0, 0}, {700, 3, 0, 0});
        set_entry("Speed", {300, 700, 0, 0}, {240, 550, 0, 0});
        set_entry("SelectionUndo", {10, 740, 0, 0}, {8, 575, 0, 0});
        set_entry("SelectionRedo", {50, 740, 0, 0}, {40, 575, 0, 0});
        set_entry("LogButton", {90, 740, 0, 0}, {72, 575, 0, 0});
        set_entry("HintPanel", {10, 720, 400, 20}, {8, 560, 320, 20});
        form_->Hide();
        // No test loads a skin for 640 x 480, so bounds that match the expected ones can't be left
        // over from the creation.
        screen_ = TDXControl::Create<TGameScreen>(desktop, 0, 0, 640, 480, u"GameScreen");
    }
    void TearDown() override {
        // Null if SetUp stopped before the screen was made.
        if (screen_) screen_->Destroy();
        the_game_screen = nullptr;
        layout_table.clear();
        remembered_skin_style = -1;
        screen_modes.modes[3] = game_mode_;
        interface_style = 1;
        // Drops the pointers to this screen's panels, which would otherwise dangle into the next
        // test.
        side_panels = tsidepanels{};
        WidgetTest::TearDown();
    }
    // Sets the display size and the game's mode (entry 3) to the same value. A test where the two
    // must differ has to call LoadSkin itself.
    void load(int32_t style, int32_t width, int32_t height) {
        screen_width = width;
        screen_height = height;
        screen_modes.modes[3] = {width, height};
        screen_->LoadSkin(style);
    }
    // Every control's bounds, named.
    std::vector<std::pair<std::string, trect>> controls() const {
        // The order matters: the result is compared element by element with the expected lists, so
        // a control added here needs its entry at the same place in each of them.
        std::vector<std::pair<std::string, trect>> out;
        const TGameScreen& s = *screen_;
        out.emplace_back("screen", bounds(&s));
        out.emplace_back("TopBar", bounds(s.TopBar));
        out.emplace_back("PauseBtn", bounds(s.PauseBtn));
        for (size_t k = 0; k < s.ToolBtn.size(); ++k) out.emplace_back("ToolBtn" + std::to_string(k + 1), bounds(s.ToolBtn[k]));
        out.emplace_back("ResourcePanel", bounds(side_panels.ResourcePanel));
        out.emplace_back("GameWindow", bounds(s.GameWindow));
        out.emplace_back("MiniMap", bounds(side_panels.MiniMap));
        out.emplace_back("SubMiniMap1", bounds(side_panels.MiniMap->SubMiniMap1));
        out.emplace_back("SubMiniMap2", bounds(side_panels.MiniMap->SubMiniMap2));
        out.emplace_back("HintPanel", bounds(side_panels.HintPanel));
        out.emplace_back("CommPanel", bounds(s.CommPanel));
        out.emplace_back("SelectionUndo", bounds(s.SelectionUndo));
        out.emplace_back("SelectionRedo", bounds(s.SelectionRedo));
        out.emplace_back("LogButton", bounds(s.LogButton));
        // The size is left at zero, so the comparison covers the bar's position and not its size.
        out.emplace_back("SpeedBar", trect{s.SpeedBar->Left, s.SpeedBar->Top, 0, 0});
        out.emplace_back("FilmOverlay1", bounds(s.FilmOverlay[0]));
        out.emplace_back("FilmOverlay2", bounds(s.FilmOverlay[1]));
        return out;
    }
    // Looks at the direct children, not at deeper levels.
    static int named(const TDXControl* parent, std::u16string_view prefix) {
        int n = 0;
        for (const TDXControl* c : parent->Children) n += c->Name.starts_with(prefix);
        return n;
    }
    // The bar starts on the screen and moves to the command panel with the first skin, so both
    // parents are searched; a bar left behind on either would raise the count.
    int speed_bars() const { return named(screen_, u"Speed:") + named(screen_->CommPanel, u"Speed:"); }
    TGameScreen* screen_ = nullptr;
    // Taken when the fixture is constructed, before a test's load() overwrites the entry.
    const tscreen_mode game_mode_ = screen_modes.modes[3];
};

// Styles 1 to 9 run through the three sides within each of the three widths. Style 6, for example,
// has side 5 % 3 = 2 and width 5 / 3 = 1, which gives Arab\800\.
TEST_F(GameScreenLayout, StylesFolders) {
    EXPECT_EQ(interface_style_folders(0).side, "Alien\\");
    EXPECT_EQ(interface_style_folders(0).pictures, "");
    const char* sides[3] = {"Amer\\", "Rus\\", "Arab\\"};
    const char* widths[3] = {"1024\\", "800\\", "640\\"};
    for (int32_t style = 1; style <= 9; ++style) {
        const tstylefolders f = interface_style_folders(style);
        EXPECT_EQ(f.side, sides[(style - 1) % 3]) << style;
        EXPECT_EQ(std::string(f.pictures), std::string(sides[(style - 1) % 3]) + widths[(style - 1) / 3]) << style;
        // hint_picture_folder takes no argument and goes by this global, so it has to be set
        // first.
        interface_style = style;
        EXPECT_EQ(hint_picture_folder(), f.pictures) << "the hint pictures lie in the same folder";
    }
    // A number past 9 falls back to the folder of style 1. The arithmetic above would give width
    // 11 / 3 = 3, past the end of the table.
    EXPECT_EQ(interface_style_folders(12).pictures, "Amer\\1024\\");
}

TEST_F(GameScreenLayout, BoundsOfEveryControlForTwoStyles) {
    struct tcase {
        int32_t style, width, height;
        std::vector<std::pair<std::string, trect>> expected;
    };
    // Places not in the layout entries follow from the screen's edges. At 1024 x 768 the resource
    // panel starts at 1024 - 200 = 824, the minimap at 1024 - 256 = 768 and 768 - 200 = 568, and
    // the command panel at 768 - 160 = 608. The second minimap part takes what the first one's 80
    // lines leave.
    const std::vector<tcase> cases = {
        {1, 1024, 768,
         {{"screen", {0, 0, 1024, 768}},
          {"TopBar", {0, 0, 800, 32}},
          {"PauseBtn", {900, 4, 40, 24}},
          {"ToolBtn1", {110, 4, 81, 24}},
          {"ToolBtn2", {210, 4, 82, 24}},
          {"ToolBtn3", {310, 4, 83, 24}},
          {"ToolBtn4", {410, 4, 84, 24}},
          {"ToolBtn5", {510, 4, 85, 24}},
          {"ResourcePanel", {824, 0, 200, 16}},
          {"GameWindow", {0, 32, 1024, 536}},
          {"MiniMap", {768, 568, 256, 200}},
          {"SubMiniMap1", {0, 0, 256, 80}},
          {"SubMiniMap2", {0, 80, 256, 120}},
          {"HintPanel", {10, 720, 400, 20}},
          {"CommPanel", {0, 608, 120, 160}},
          {"SelectionUndo", {10, 740, 32, 20}},
          {"SelectionRedo", {50, 740, 36, 20}},
          {"LogButton", {90, 740, 40, 20}},
          {"SpeedBar", {300, 700, 0, 0}},
          {"FilmOverlay1", {0, 568, 1024, 200}},
          {"FilmOverlay2", {0, 0, 1024, 32}}}},
        {4, 800, 600,
         {{"screen", {0, 0, 800, 600}},
          {"TopBar", {0, 0, 600, 24}},
          {"PauseBtn", {700, 3, 30, 18}},
          {"ToolBtn1", {88, 3, 61, 18}},
          {"ToolBtn2", {168, 3, 62, 18}},
          {"ToolBtn3", {248, 3, 63, 18}},
          {"ToolBtn4", {328, 3, 64, 18}},
          {"ToolBtn5", {408, 3, 65, 18}},
          {"ResourcePanel", {650, 0, 150, 12}},
          {"GameWindow", {0, 24, 800, 426}},
          {"MiniMap", {608, 450, 192, 150}},
          {"SubMiniMap1", {0, 0, 192, 80}},
          {"SubMiniMap2", {0, 80, 192, 70}},
          {"HintPanel", {8, 560, 320, 20}},
          {"CommPanel", {0, 480, 90, 120}},
          {"SelectionUndo", {8, 575, 24, 15}},
          {"SelectionRedo", {40, 575, 27, 15}},
          {"LogButton", {72, 575, 30, 15}},
          {"SpeedBar", {240, 550, 0, 0}},
          {"FilmOverlay1", {0, 450, 800, 150}},
          {"FilmOverlay2", {0, 0, 800, 24}}}},
    };
    // Both cases run on the same screen, so the second also shows that nothing of the first skin's
    // layout remains.
    for (const tcase& c : cases) {
        load(c.style, c.width, c.height);
        EXPECT_EQ(interface_style, c.style);
        EXPECT_EQ(remembered_skin_style, c.style);
        EXPECT_EQ(controls(), c.expected) << "style " << c.style;
        // 400 for style 1 and 320 for style 4, the widths in the HintPanel entry.
        EXPECT_EQ(hint_icon_start, side_panels.HintPanel->Width);
        EXPECT_TRUE(screen_->TopBar->Visible);
        EXPECT_FALSE(screen_->GamePausedLabel->Visible);
        EXPECT_EQ(screen_->GamePausedLabel->Top, screen_->GameWindow->Height / 2);
    }
}

TEST_F(GameScreenLayout, AlienStyleChangesOnlyTheStyle) {
    load(4, 800, 600);
    const auto before = controls();
    // Slot 0 of the entries holds the style 1 places, so a layout made from them would show: the
    // pause button would go from 700 to 900.
    load(0, 800, 600);
    EXPECT_EQ(interface_style, 0);
    EXPECT_EQ(remembered_skin_style, 0);
    // The plain side name, without the backslash that the folder name carries.
    EXPECT_EQ(get_interface_side_name(interface_style), "Alien");
    EXPECT_EQ(controls(), before);
}

TEST_F(GameScreenLayout, BottomControlsFollowHighScreens) {
    // Above 1024 pixels the 1024 pictures serve and the log button and hint panel keep their
    // distance from the bottom; the Arabian styles sit 7 and 9 pixels lower at 1024 or more.
    struct tcase {
        int32_t style, width, height, log_top, hint_top;
    };
    // The shift is the height beyond 768, here 1024 - 768 = 256. The Arabian offsets are added to
    // it: 740 + 256 + 7 = 1003 for the log button.
    for (const tcase& c : {tcase{1, 1280, 1024, 740 + 256, 720 + 256}, tcase{1, 1024, 768, 740, 720},
                           tcase{3, 1024, 768, 747, 729}, tcase{3, 1280, 1024, 740 + 256 + 7, 720 + 256 + 9}}) {
        load(c.style, c.width, c.height);
        EXPECT_EQ(screen_->LogButton->Top, c.log_top) << c.style << " at " << c.width;
        EXPECT_EQ(side_panels.HintPanel->Top, c.hint_top) << c.style << " at " << c.width;
        EXPECT_EQ(screen_->SelectionUndo->Top, 740) << "the selection buttons stay";
        EXPECT_EQ(screen_->TopBar->Width, 800) << "the 1024 toolbar";
        // The map window takes up the extra height: 1024 - 32 - 200 = 792 instead of 536.
        EXPECT_EQ(screen_->GameWindow->Height, c.height - 32 - 200);
    }
}

TEST_F(GameScreenLayout, EachSwitchMakesTheSpeedBarAnew) {
    EXPECT_EQ(screen_->SpeedBar->Name, u"Speed:|1");
    // A value other than the bar's minimum or maximum, to see that the new bars take over the
    // position.
    set_speed_bar_position(5);
    load(1, 1024, 768);
    load(4, 800, 600);
    // After two switches a bar that wasn't removed would make this 2 or more.
    EXPECT_EQ(speed_bars(), 1);
    EXPECT_EQ(screen_->SpeedBar->Name, u"Speed:scroll|1");
    EXPECT_EQ(screen_->SpeedBar->Min, 1);
    EXPECT_EQ(screen_->SpeedBar->Max, 7);
    EXPECT_EQ(screen_->SpeedBar->Position, 5);
    EXPECT_EQ(screen_->SpeedBar->Left, 240);
    // The bar also sets the game's speed, a global that outlives this test, so it goes back to 4.
    set_speed_bar_position(4);
}

TEST_F(GameScreenLayout, FacePanelLiesBetweenTheCommandPanelAndTheMinimapWithItsSplitters) {
    dir_.write("Interface/Amer/1024/GameScreen/FacePanel.tga", picture(500, 100));
    dir_.write("Interface/Amer/1024/GameScreen/sliders.tga", picture(40, 60));
    // For this panel the entry gives margins: 4 to the left, 8 from the top and 6 to the right,
    // with boxes 60 high.
    set_entry("FacePanel", {4, 8, 6, 60}, {4, 8, 6, 60});
    load(1, 1024, 768);
    // The command panel ends at 120, the minimap begins at 768.
    EXPECT_EQ(bounds(face_panel.panel), (trect{120, 668, 648, 100}));
    // The splitters stand at half and three quarters of 648 and are 10 wide, a quarter of the 40
    // pixel picture. The boxes fill what lies between: 4 to 324, 334 to 486, and 496 to the right
    // margin at 642.
    EXPECT_EQ(bounds(face_panel.splitters[0]), (trect{324, 8, 10, 60}));
    EXPECT_EQ(bounds(face_panel.splitters[1]), (trect{486, 8, 10, 60}));
    EXPECT_EQ(bounds(face_panel.boxes[0]), (trect{4, 8, 320, 60}));
    EXPECT_EQ(bounds(face_panel.boxes[1]), (trect{334, 8, 152, 60}));
    EXPECT_EQ(bounds(face_panel.boxes[2]), (trect{496, 8, 648 - 496 - 6, 60}));
    EXPECT_TRUE(face_panel.panel->Visible);
    load(4, 576, 432);
    EXPECT_FALSE(face_panel.panel->Visible) << "hidden with the toolbar";
}

TEST_F(GameScreenLayout, ScreenOf576HidesTheToolbar) {
    load(4, 576, 432);
    EXPECT_FALSE(screen_->TopBar->Visible);
    // A wider screen has to bring the bar back; the hiding must not stick.
    load(4, 800, 600);
    EXPECT_TRUE(screen_->TopBar->Visible);
}

TEST_F(GameScreenLayout, TheCommandPanelHoldsTheSpeedBarAndTheSelectionButtons) {
    struct tcase {
        int32_t style;
        trect panel;
    };
    // The American picture holds two frames side by side, the others three.
    for (const tcase& c : {tcase{1, {0, 608, 120, 160}}, tcase{3, {0, 608, 80, 160}}}) {
        load(c.style, 1024, 768);
        EXPECT_EQ(bounds(screen_->CommPanel), c.panel) << c.style;
        EXPECT_EQ(screen_->SpeedBar->Parent, screen_->CommPanel);
        EXPECT_EQ(screen_->SelectionUndo->Parent, screen_->CommPanel);
        EXPECT_EQ(screen_->SelectionRedo->Parent, screen_->CommPanel);
        EXPECT_TRUE(screen_->CommPanel->Visible);
        for (TDXControl* option : screen_->CommPanel->OptionButtons) {
            // The options follow the panel's width: 70 for style 1 and 30 for style 3. They stay
            // hidden after the load.
            EXPECT_EQ(option->Width, c.panel.width - 50);
            EXPECT_FALSE(option->Visible);
        }
        TSurf* stretch = side_panels.MiniMap->MiniMapStretchSurf.get();
        EXPECT_EQ(stretch->width, 256);
        EXPECT_EQ(stretch->height, 200);
    }
    // The factory boxes are never doubled by a switch.
    load(4, 800, 600);
    int boxes = 0;
    for (const TDXControl* child : screen_->CommPanel->Children)
        boxes += child->Name.find(u"_Factory combobox:combobox|") != std::u16string::npos;
    // Counts the boxes the panel still points to. If a switch made new boxes without removing the
    // old ones, the children counted above would outnumber them.
    const auto made = std::count_if(screen_->CommPanel->FactoryBoxes.begin(), screen_->CommPanel->FactoryBoxes.end(),
                                    [](const TDXImageComboBox* box) { return box != nullptr; });
    EXPECT_EQ(boxes, made);
    EXPECT_LE(boxes, 5);
}

TEST_F(GameScreenLayout, ThePanelsLineUpRightOfTheInfoPanelAndOnlyTheSidesDecorationShows) {
    dir_.write("Interface/Amer/1024/GameScreen/FacePanel.tga", picture(500, 100));
    dir_.write("Interface/Arab/1024/GameScreen/FacePanel.tga", picture(500, 100));
    // The info panel, where the skin found one; a stand-in of that name otherwise.
    TDXControl* info = nullptr;
    for (TDXControl* child : screen_->Children)
        if (child->Name == u"InfoPanel") info = child;
    if (!info) info = TDXControl::Create<TDXControl>(screen_, 0, 548, 200, 220, u"InfoPanel");
    for (const int32_t style : {1, 3}) {
        load(style, 1024, 768);
        const int32_t info_right = info->Left + info->Width;
        EXPECT_EQ(screen_->CommPanel->Left, info->Width) << style;
        EXPECT_EQ(face_panel.panel->Left, screen_->CommPanel->Left + screen_->CommPanel->Width) << style;
        // The decorations stand in the order of the sides: American 0, Russian 1, Arabian 2.
        const size_t side = style == 1 ? 0 : 2;
        for (size_t k = 0; k < screen_->SidePanel.size(); ++k)
            EXPECT_EQ(screen_->SidePanel[k]->Visible, k == side) << style << " " << k;
        // The decoration sits directly on top of the face panel. Its 120 x 12 is the whole Panel1
        // picture with k = 4.
        EXPECT_EQ(bounds(screen_->SidePanel[side]), (trect{info_right, face_panel.panel->Top - 12, 120, 12})) << style;
        const int32_t bottom = std::max(info->Height, side_panels.MiniMap->Height);
        EXPECT_EQ(bounds(screen_->FilmOverlay[0]), (trect{0, 768 - bottom, 1024, bottom})) << style;
    }
    EXPECT_EQ(screen_->SidePanel[0]->Name, u"USPanel1");
    EXPECT_EQ(screen_->SidePanel[1]->Name, u"RusPanel1");
    EXPECT_EQ(screen_->SidePanel[2]->Name, u"ArabPanel1");
}

TEST_F(GameScreenLayout, ASwitchRestylesThePortraitsAndFreesTheFaces) {
    test::TestWorld world(20, 20);
    pjednotka person = world.person(2, 2, 1);
    pjednotka vehicle = world.vehicle(4, 4, 0, 1);
    person->portrait = new TXichtPortret();
    // Static, so the lambdas below can use them without a capture; they are cleared because their
    // values would survive a repeated run.
    static std::vector<int32_t> freed;
    static int32_t composed = 0;
    freed.clear();
    composed = 0;
    const auto free_before = unit_hooks.free_unit_image;
    const auto compose_before = portrait_picture_hook;
    unit_hooks.free_unit_image = [](int32_t id) { freed.push_back(id); };
    portrait_picture_hook = [](TXichtPortret&, bool) { ++composed; };
    // Cleared first, so that a true value afterwards can only come from the load.
    face_tiles_dirty = false;
    load(1, 1024, 768);
    EXPECT_TRUE(face_tiles_dirty) << "the tiles are made anew";
    EXPECT_EQ(freed, (std::vector<int32_t>{person->id, vehicle->id}));
    // One call for two units, since the vehicle has no portrait.
    EXPECT_EQ(composed, 1) << "the person's portrait is composed in the new style";
    freed.clear();
    load(0, 1024, 768);
    EXPECT_TRUE(freed.empty()) << "the alien style keeps the faces";
    // The checks above are EXPECT and not ASSERT, so a failed one still reaches this clean-up and
    // the hooks don't leak into other tests.
    unit_hooks.free_unit_image = free_before;
    portrait_picture_hook = compose_before;
    face_tiles_dirty = false;
    delete person->portrait;
    // The world still holds this unit until the end of the test, so it must not keep the deleted
    // portrait.
    person->portrait = nullptr;
}

TEST_F(GameScreenLayout, AGameStartLaysTheScreenOutForTheGamesModeNotTheMenus) {
    // The start loads the skin while the display still shows the menus at 800 x 600; the screen
    // will be shown in the game's mode of 1024 x 768.
    screen_modes.modes[3] = {1024, 768};
    // Set by hand because load() would make the display and the game's mode equal, and the test
    // needs them to differ.
    screen_width = 800;
    screen_height = 600;
    screen_->LoadSkin(1);
    EXPECT_EQ(bounds(screen_), (trect{0, 0, 1024, 768}));
    EXPECT_EQ(bounds(screen_->GameWindow), (trect{0, 32, 1024, 536}));
    EXPECT_EQ(bounds(side_panels.MiniMap), (trect{768, 568, 256, 200}));
    EXPECT_EQ(bounds(screen_->CommPanel), (trect{0, 608, 120, 160}));
    // Showing a form applies the layout entries again: the skin's places stand.
    set_entry("CommPanel", {0, 0, 10, 10}, {0, 0, 10, 10});
    // From here the panel has an entry of its own, which would put it at 0, 0 with 10 x 10 if it
    // were applied over the skin's place.
    screen_->CommPanel->BindLayout(u"CommPanel");
    load(1, 1280, 1024);
    screen_->ApplyLayoutTree();
    // 1024 - 160 = 864: the skin's place at the bottom edge, not the entry's.
    EXPECT_EQ(bounds(screen_->CommPanel), (trect{0, 864, 120, 160}));
    EXPECT_EQ(side_panels.HintPanel->Top, 720 + 256) << "still moved down by H - 768";
}

}  // namespace
}  // namespace vnta
