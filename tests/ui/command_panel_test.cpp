// The command panel on the memory window: the buttons' places on the icon grid, the pages, the
// clicks and keys, the picture sheet's halves, the factory boxes of a workshop page, and pinned
// pictures of a vehicle page, a factory page and a research sub-menu; the behaviour-option
// buttons, hidden for every unit, and the option order a cell of one queues.
#include "screen/command_panel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/program_dir.hpp"
#include "screen/command_icon_rules.hpp"
#include "screen/command_icons.hpp"
#include "screen/side_panels.hpp"
#include "sim/game_strings.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/selection.hpp"
#include "skin_fixture.hpp"
#include "support/demo_data.hpp"
#include "support/test_world.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_text.hpp"
#include "ui/ui_templates.hpp"
#include "world/game_globals.hpp"
#include "world/input_state.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> sounds;
std::vector<uint16_t> core_keys;

void record_sound(std::string_view file) { sounds.emplace_back(file); }
bool record_key(uint16_t key, uint32_t) {
    core_keys.push_back(key);
    return false;
}

// Sheet cells of A = 8 by Hb = 8: the left half five columns of two rows, the right half the same.
constexpr int32_t cell = 8;

class CommandPanelTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        saved_table_ = icon_table;
        for (ticondef& row : icon_table) {
            row.left = row.top = row.width = row.height = 0;
            row.state = TIconState{};
        }
        saved_style_ = interface_style;
        interface_style = 1;
        layout_table.set("CommButtons", entry(10, 20, 48, 48));
        layout_table.set("CommButtonsSize", entry(0, 0, cell, cell));
        sounds.clear();
        core_keys.clear();
        command_panel_sound_hook = record_sound;
        saved_key_down_ = presentation_hooks.map_key_down;
        presentation_hooks.map_key_down = record_key;
        init_input_state();
    }
    void TearDown() override {
        icon_table = saved_table_;
        interface_style = saved_style_;
        command_panel_sound_hook = nullptr;
        command_panel_display_width = nullptr;
        presentation_hooks.map_key_down = saved_key_down_;
        layout_table.clear();
        init_input_state();
        SkinTest::TearDown();
    }
    static tlayout_entry entry(int32_t left, int32_t top, int32_t width, int32_t height) {
        tlayout_entry e;
        e.StyleCount = 1;
        for (tlayout_slot& s : e.Slots) s = {left, top, width, height, true};
        return e;
    }
    static ticondef& row(int32_t code) { return icon_table[static_cast<size_t>(find_icon(code))]; }
    // The icon in grid cell (cx, cy), the right half when `right_half`.
    static void place(int32_t code, int32_t cx, int32_t cy, bool half = false, bool right_half = false,
                      int32_t picture = 0) {
        ticondef& r = row(code);
        r.left = cx * 36 + (right_half ? 18 : 0);
        r.top = cy * 36;
        r.width = half ? 18 : 36;
        r.height = 36;
        r.picture = picture;
    }
    TCommPanel* make_panel(int32_t width = 200, int32_t height = 130) {
        auto* panel = TDXControl::Create<TCommPanel>(form_, 20, 30, width, height, u"CommPanel");
        panel->BuildButtons();
        return panel;
    }
    std::array<ticondef, icon_count> saved_table_;
    int32_t saved_style_ = 0;
    decltype(presentation_hooks.map_key_down) saved_key_down_{};
};

TEST_F(CommandPanelTest, ButtonsTakeTheirCellsOnTheGrid) {
    place(18, 1, 1, true, false);  // Walk, the left half of cell (1, 1)
    place(19, 1, 1, true, true);   // Crawl, its right half
    place(2, 0, 0);
    TCommPanel* panel = make_panel();
    TCommButton* crawl = panel->ButtonFor(19);
    ASSERT_NE(crawl, nullptr);
    EXPECT_EQ(crawl->GetBoundsRect(), (trect{10 + 48 + 18, 20 + 48, 10 + 48 + 18 + 24, 20 + 96}));
    EXPECT_EQ(panel->ButtonFor(18)->GetBoundsRect(), (trect{58, 68, 82, 116}));
    EXPECT_EQ(panel->ButtonFor(2)->GetBoundsRect(), (trect{10, 20, 58, 68}));
    EXPECT_EQ(panel->ButtonFor(3), nullptr) << "an icon without a place has no button";
    EXPECT_EQ(crawl->Name, u"CommBtn_Crawl");
    EXPECT_EQ(crawl->KeyCode, int16_t(0xBB00 + 19));
    EXPECT_FALSE(crawl->Visible);
}

// ShowPage: a button shows for its page's set in states 1..3; the upper levels of a chain in
// state 2 are hidden; the button's state copy follows the row.
TEST_F(CommandPanelTest, PagesShowTheirIconsInTheirStates) {
    for (int32_t code : {75, 126, 127, 128, 2, 0}) place(code, code % 4, code % 3);
    TCommPanel* panel = make_panel();
    row(75).state.state = 1;
    row(126).state.state = 3;
    row(127).state.state = 2;
    row(128).state.state = 0;
    row(2).state.state = 1;
    row(0).state.state = 1;
    panel->ShowPage(56);  // IG_BasicResearch
    EXPECT_EQ(panel->BuiltPage, 56);
    EXPECT_TRUE(panel->ButtonFor(75)->Visible);
    EXPECT_TRUE(panel->ButtonFor(126)->Visible) << "done";
    EXPECT_FALSE(panel->ButtonFor(127)->Visible) << "an upper level disabled is hidden";
    EXPECT_EQ(row(127).state.state, 0);
    EXPECT_FALSE(panel->ButtonFor(128)->Visible);
    EXPECT_FALSE(panel->ButtonFor(2)->Visible) << "not offered by the page";
    EXPECT_TRUE(panel->ButtonFor(0)->Visible);
    EXPECT_EQ(panel->ButtonFor(126)->State.state, 3);
    panel->LayoutRebuilding = true;
    panel->ShowPage(2);
    EXPECT_EQ(panel->BuiltPage, 56) << "no page is built during a layout rebuild";
}

TEST_F(CommandPanelTest, ClicksPlayTheirSoundAndPassTheCommandOn) {
    place(2, 0, 0);   // Move
    place(3, 1, 0);   // Stop
    place(200, 2, 0); // Build: opens IG_Build
    place(0, 3, 0);   // IconGroupCancel
    TCommPanel* panel = make_panel();
    panel->RequestedPage = 2;
    for (int32_t code : {2, 3, 200, 0}) row(code).state.state = 1;
    row(2).state.state = 2;
    panel->ShowPage(2);
    // Disabled: the sound only.
    panel->ButtonFor(2)->Click(0);
    EXPECT_EQ(sounds, std::vector<std::string>{"Effects\\Interface\\funkce.wav"});
    EXPECT_TRUE(core_keys.empty());
    // Enabled: the command key goes to the core, the requested page is built again.
    panel->ButtonFor(3)->Click(0);
    EXPECT_EQ(sounds.back(), "Effects\\Interface\\cancel.wav");
    EXPECT_EQ(core_keys, std::vector<uint16_t>{uint16_t(0xBB03)});
    // A group opens its page, held by Shift when Shift is down.
    panel->ButtonFor(200)->Click(es_shift);
    EXPECT_EQ(panel->BuiltPage, 51);
    EXPECT_TRUE(panel->HeldByShift);
    // Held by Shift: a plain command without Shift does nothing beyond the sound.
    core_keys.clear();
    panel->ShowPage(2);
    panel->ButtonFor(3)->Click(0);
    EXPECT_TRUE(core_keys.empty());
    panel->ButtonFor(3)->Click(es_shift);
    EXPECT_EQ(core_keys.size(), 1u);
    // The cancel icon goes back: from IG_Build to the page offering Build.
    panel->ShowPage(51);
    panel->ButtonFor(0)->Click(0);
    EXPECT_EQ(sounds.back(), "Effects\\Interface\\cancel.wav");
    EXPECT_NE(panel->BuiltPage, 51);
    EXPECT_TRUE(group_icon_set(panel->BuiltPage).has(200));
}

TEST_F(CommandPanelTest, EscapeClicksCancelAndCtrlENeverClicks) {
    place(0, 0, 0);
    place(50, 1, 0);  // SelfDestruction
    TCommPanel* panel = make_panel();
    row(0).state.state = 1;
    row(50).state.state = 1;
    panel->RequestedPage = 51;
    panel->ShowPage(51);
    TCommButton* button = panel->ButtonFor(50);
    button->HotKey = u'E';
    EXPECT_FALSE(button->HandleEvent(tdxevent{.kind = ev_key_down, .key = 69, .shift = es_ctrl}));
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(button->HandleEvent(tdxevent{.kind = ev_key_down, .key = 69}));
    EXPECT_EQ(sounds, std::vector<std::string>{"Effects\\Interface\\funkce.wav"});
    sounds.clear();
    EXPECT_TRUE(button->HandleEvent(tdxevent{.kind = ev_key_down, .key = 27}));
    EXPECT_EQ(sounds, std::vector<std::string>{"Effects\\Interface\\cancel.wav"});
    // Without a cancel icon on the page Escape is not the panel's: it goes on to the map's keys,
    // which cancel a pending command.
    sounds.clear();
    row(0).state.state = 0;
    panel->ShowPage(51);
    ASSERT_FALSE(panel->ButtonFor(0)->Visible);
    EXPECT_FALSE(button->HandleEvent(tdxevent{.kind = ev_key_down, .key = 27}));
    EXPECT_TRUE(sounds.empty());
}

// A press and release inside the button clicks it; the release outside does not.
TEST_F(CommandPanelTest, PressAndReleaseClick) {
    place(3, 0, 0);
    TCommPanel* panel = make_panel();
    row(3).state.state = 1;
    panel->ShowPage(2);
    TCommButton* stop = panel->ButtonFor(3);
    stop->HandleEvent(tdxevent{.kind = ev_left_down, .is_mouse = true, .X = 5, .Y = 5});
    EXPECT_TRUE(stop->PressedLook);
    stop->HandleEvent(tdxevent{.kind = ev_left_up, .is_mouse = true, .X = 5, .Y = 5});
    EXPECT_EQ(core_keys.size(), 1u);
    EXPECT_FALSE(stop->PressedLook);
    stop->HandleEvent(tdxevent{.kind = ev_left_down, .is_mouse = true, .X = 5, .Y = 5});
    stop->HandleEvent(tdxevent{.kind = ev_left_up, .is_mouse = true, .X = 500, .Y = 5});
    EXPECT_EQ(core_keys.size(), 1u);
}

// The sheet: column by state, picture rows past the sheet's height from its right half.
void fill_sheet(TSurf& sheet) {
    sheet.SetSize(10 * cell, 2 * cell, true);
    ASSERT_TRUE(sheet.Activate());
    for (int32_t half = 0; half < 2; ++half)
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 5; ++c)
                sheet.FillRect(half * 5 * cell + c * cell, r * cell, cell, cell,
                               0x101010 * (1 + c) + 0x400000 * r + 0x008000 * half);
}

TEST_F(CommandPanelTest, PictureRowsBeyondTheSheetComeFromItsRightHalf) {
    layout_table.set("CommButtons", entry(0, 0, cell, cell));
    place(2, 0, 0, false, false, 3);  // row 3 = row 1 of the right half
    place(3, 1, 0, false, false, 1);
    TCommPanel* panel = make_panel(40, 20);
    fill_sheet(*panel->ButtonSheet);
    row(2).state.state = 1;
    row(3).state = TIconState{3, {}, 0};
    panel->ShowPage(2);
    render();
    const TCommButton* move = panel->ButtonFor(2);
    EXPECT_EQ(count_in(0x101010 * 2 + 0x400000 + 0x008000, *move), cell * cell) << "column 1, right half row 1";
    EXPECT_EQ(count_in(0x101010 * 4 + 0x400000, *panel->ButtonFor(3)), cell * cell) << "column 3 for done";
}

// Picture -1: a frame of thickness 2 inset by 5, green when enabled, grey when disabled.
TEST_F(CommandPanelTest, FrameDrawnIcons) {
    layout_table.set("CommButtons", entry(0, 0, 30, 30));
    place(238, 0, 0, false, false, -1);  // Maintenance
    TCommPanel* panel = make_panel(60, 30);
    for (const auto& [state, frame] : {std::pair{1, 0x008000}, std::pair{2, 0x404040}}) {
        row(238).state.state = uint8_t(state);
        panel->ShowPage(9);
        render();
        EXPECT_EQ(count_in(frame, *panel->ButtonFor(238)), 20 * 20 - 16 * 16) << state;
    }
}

// Pinned pictures: icons of a vehicle page, a factory page with its construct icon and a research
// sub-menu, drawn from the sheet, plus one frame-drawn icon.
TEST_F(CommandPanelTest, GoldenPages) {
    layout_table.set("CommButtons", entry(2, 2, cell + 2, cell + 2));
    const std::vector<std::pair<uint8_t, std::vector<int32_t>>> pages = {
        {9, {2, 3, 5, 9, 51, 238}}, {15, {47, 208, 209, 210, 43}}, {56, {0, 75, 76, 126, 127}}};
    int32_t k = 0;
    for (const auto& [page, codes] : pages)
        for (int32_t code : codes) place(code, k % 6, k / 6, false, false, k % 4), ++k;
    row(238).picture = -1;
    TCommPanel* panel = make_panel(80, 50);
    fill_sheet(*panel->ButtonSheet);
    const std::array<uint8_t, 4> states = {1, 2, 3, 1};
    k = 0;
    for (const auto& [page, codes] : pages)
        for (int32_t code : codes) row(code).state = TIconState{states[size_t(k++ % 4)], {}, uint8_t(k % 5 == 0)};
    const fs::path golden_dir = fs::path(__FILE__).parent_path() / "golden";
    for (const auto& [page, codes] : pages) {
        panel->ShowPage(page);
        render();
        EXPECT_TRUE(golden("command_panel_page_" + std::to_string(page), *panel, golden_dir));
    }
}

// The boxes' size word follows the in-game screen's mode, not the display's: at a game start the
// display can still be in the menus' smaller mode.
TEST_F(CommandPanelTest, FactoryBoxesTakeTheGameModesWidth) {
    const fs::path data = test::demo_data_folder();
    ASSERT_TRUE(fs::exists(data / "Data1.vtp")) << "no demo data at " << data;
    platform::set_program_dir(data);
    open_data_paks();
    load_ui_skin_tables();
    const tscreen_mode saved_mode = screen_modes.modes[3];
    screen_modes.modes[3] = {1024, 768};
    ASSERT_NE(desktop->Width, 1024);
    TCommPanel* panel = make_panel();
    ASSERT_NE(panel->FactoryBoxes[0], nullptr);
    EXPECT_EQ(panel->FactoryBoxes[0]->Name, u"1024_Factory combobox:combobox|0");
    destroy_control_tree(panel);
    screen_modes.modes[3] = saved_mode;
    free_data_files();
}

// The demo skin's factory boxes on a workshop page: filled from the construction lists, the
// chosen entry shown; hidden on another page.
TEST_F(CommandPanelTest, FactoryBoxesFillOnAWorkshopPage) {
    const fs::path data = test::demo_data_folder();
    ASSERT_TRUE(fs::exists(data / "Data1.vtp")) << "no demo data at " << data;
    platform::set_program_dir(data);
    open_data_paks();
    load_ui_skin_tables();
    command_panel_display_width = [] { return 1280; };
    layout_table.set("CommPanelCombos", entry(4, 6, 100, 20));
    layout_table.set("CommPanelTurretComboBox", entry(4, 6, 100, 20));
    TCommPanel* panel = make_panel();
    for (TDXImageComboBox* box : panel->FactoryBoxes) ASSERT_NE(box, nullptr);
    EXPECT_EQ(panel->FactoryBoxes[0]->Name, u"1024_Factory combobox:combobox|0");
    EXPECT_EQ(panel->FactoryBoxes[1]->GetBoundsRect(), (trect{4, 3 * 20 + 6, 104, 3 * 20 + 6 + 19}));
    EXPECT_EQ(panel->FactoryBoxes[4]->Tag, 5);
    factory_choices.lists[1] = {{u"Light", 1}, {u"Medium", 2}};
    factory_choices.lists[2] = {{u"Oil", 1}};
    factory_choices.chosen[1] = 2;
    factory_choices.chosen[2] = 1;
    row(47).state.state = 1;
    panel->ShowPage(14);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(panel->FactoryBoxes[i]->Visible) << i;
    EXPECT_FALSE(panel->FactoryBoxes[4]->Visible);
    EXPECT_EQ(panel->FactoryBoxes[0]->List->Items.Count(), 2);
    EXPECT_EQ(panel->FactoryBoxes[0]->Text, u"Medium");
    EXPECT_EQ(panel->FactoryBoxes[0]->ItemIndex, 1);
    EXPECT_EQ(panel->FactoryBoxes[1]->Text, u"Oil");
    EXPECT_EQ(panel->FactoryBoxes[2]->Text, u"");
    panel->ShowPage(2);
    EXPECT_FALSE(panel->FactoryBoxes[0]->Visible);
    destroy_control_tree(panel);  // the panel with its boxes and their pieces
    free_data_files();
}

// The eleven option buttons and the check box: made with the panel, 50 narrower than it, and
// hidden on the page of a person, a vehicle and a building alike (the command icons of the page
// show). A press on a cell of a button queues its option for the selection with the cell as the
// value, which the interpreter writes into the unit's option byte.
TEST_F(CommandPanelTest, OptionButtonsStayHiddenAndQueueTheirOption) {
    test::TestWorld world{30, 30};
    your_side = 1;
    const pjednotka soldier = world.person(5, 5, 1);
    const pjednotka vehicle = world.vehicle(10, 10, 0, 1);
    world.driver_for(vehicle);
    const pjednotka depot = world.building(20, 20, 0, 1, b_depot);
    for (int32_t code = 0; code < icon_count; ++code) place(code, code % 4, (code / 4) % 2);
    TCommPanel* panel = make_panel(200, 130);
    for (size_t k = 0; k < panel->OptionButtons.size(); ++k) {
        const TOptButton* b = panel->OptionButtons[k];
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Parent, panel);
        const std::string number = std::to_string(k + 1);
        EXPECT_EQ(b->Name, u"CommPanelOptButton" + std::u16string(number.begin(), number.end()));
        EXPECT_EQ(int(b->Order), int(k + 1));
        EXPECT_EQ(b->Width, 150);
    }
    ASSERT_NE(panel->CheckBox, nullptr);
    EXPECT_EQ(panel->CheckBox->Caption, u"Global");
    EXPECT_EQ(panel->CheckBox->Width, 150);
    command_icons_shift_held = [] { return false; };
    for (pjednotka unit : {soldier, vehicle, depot}) {
        SCOPED_TRACE(int(unit->kind));
        deselect_all();
        select_unit(unit, 0, false);
        update_command_icons();
        panel->ShowPage(command_category);
        EXPECT_EQ(panel->BuiltPage, command_category);
        EXPECT_TRUE(std::any_of(panel->Buttons.begin(), panel->Buttons.end(),
                                [](const TCommButton* b) { return b && b->Visible; }));
        for (const TOptButton* b : panel->OptionButtons) EXPECT_FALSE(b->Visible) << int(b->Order);
        EXPECT_FALSE(panel->CheckBox->Visible);
    }
    panel->SetBounds(0, 0, 300, 130);
    panel->BuildButtons();
    EXPECT_EQ(panel->OptionButtons[10]->Width, 250) << "the skin's layout gives the new width";

    deselect_all();
    select_unit(soldier, 0, false);
    clear_game_strings();
    const int32_t saved_tick = game_tick;
    game_tick = 1234567;
    TOptButton* fourth = panel->OptionButtons[3];
    tdxevent press{.kind = ev_left_down, .is_mouse = true, .X = 25, .Y = 5};
    EXPECT_FALSE(fourth->HandleEvent(press));
    press.X = 35;
    fourth->HandleEvent(press);  // beside the cells: nothing
    std::vector<std::string> queued;
    for (const tgamestringitem* item = order_queue_head; item; item = item->next) queued.emplace_back(item->text);
    char id[8];
    std::snprintf(id, sizeof id, "%04d", int(soldier->id));
    EXPECT_EQ(queued, (std::vector<std::string>{std::string("234567>o0001:") + id + " on:0004,0002 "}));
    EXPECT_EQ(fourth->Chosen, 2);
    execute_queued_game_strings();
    EXPECT_EQ(soldier->own_options[4], 2);
    game_tick = saved_tick;
    command_icons_shift_held = nullptr;
    deselect_all();
    destroy_control_tree(panel);
}

}  // namespace
}  // namespace vnta
