// The in-game screen's commands and keys on the memory window, with the forms and the core's key
// handler replaced by recorders: which keys the screen keeps and which reach game_key_down, single
// player against multiplayer, the pause, the speed bar's rule, the Tab selection, the factory
// combo boxes, and the save and load names.
#include "screen/game_screen_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/screen_sectors.hpp"
#include "save/game_start.hpp"
#include "sim/game_strings.hpp"
#include "world/screen_geometry.hpp"
#include "screen/command_icon_rules.hpp"
#include "world/unit_predicates.hpp"
#include "screen/command_panel.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_window.hpp"
#include "sim/view_scroll.hpp"
#include "screen/map_keys.hpp"
#include "screen/map_pointer.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/selection.hpp"
#include "support/test_world.hpp"
#include "widget_fixture.hpp"
#include "world/game_globals.hpp"
#include "world/input_state.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"
#include "world/selection_state.hpp"
#include "world/sim_globals.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

namespace {

// What the recorders saw.
struct tcalls {
    std::vector<uint16_t> core_keys;  // keys that reached game_key_down's input side
    std::vector<std::string> forms;
    std::vector<int32_t> questions;
    int32_t answer = 1;  // the second button: no
    int32_t load_result = 486;
    std::string load_name;
    int32_t menu_result = 0;
    int closes = 0;
};
tcalls* calls = nullptr;

bool record_key(uint16_t key, uint32_t) {
    calls->core_keys.push_back(key);
    return false;
}

class GameScreenCommandsTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        calls = &calls_;
        saved_key_down_ = presentation_hooks.map_key_down;
        presentation_hooks.map_key_down = record_key;
        game_screen_forms = tgamescreenforms{};
        auto form = [](const char* name) { return [name] { calls->forms.push_back(name); }; };
        game_screen_forms.menu_form = [] {
            calls->forms.push_back("menu");
            return calls->menu_result;
        };
        game_screen_forms.load_form = [](bool save_mode, std::string& name) {
            calls->forms.push_back(save_mode ? "save" : "load");
            name = calls->load_name;
            return calls->load_result;
        };
        game_screen_forms.review_form = form("review");
        game_screen_forms.chat_form = form("chat");
        game_screen_forms.mp_pause = form("pause");
        game_screen_forms.mp_unpause = form("unpause");
        game_screen_forms.toggle_minimap_video_pause = form("video");
        game_screen_forms.show_log = [](bool toggle) { calls->forms.push_back(toggle ? "log toggle" : "log"); };
        game_screen_forms.query = [](int32_t text, bool) {
            calls->questions.push_back(text);
            return calls->answer;
        };
        saved_close_ = game_start_hooks.close_presentation;
        game_start_hooks.close_presentation = [] { ++calls->closes; };
        form_->Hide();
        // The font of the message lines, which the screen's sequence forms take at their creation.
        colour_table.set("GameScreen Vypisy text", TColorParam{});
        screen_ = TDXControl::Create<TGameScreen>(desktop, 0, 0, 640, 480, u"GameScreen");
        multiplayer = false;
        game_paused = user_pause = mp_paused = false;
        game_tick = 100;
        game_speed = 4;
        speed_bar_position = 4;
    }
    void TearDown() override {
        screen_->Destroy();
        presentation_hooks.map_key_down = saved_key_down_;
        game_start_hooks.close_presentation = saved_close_;
        game_screen_forms = default_game_screen_forms();
        multiplayer = false;
        game_paused = user_pause = mp_paused = false;
        game_tick = 0;
        game_speed = 4;
        speed_bar_position = 4;
        restart_save_available = false;
        calls = nullptr;
        WidgetTest::TearDown();
    }
    void key(uint16_t k, uint8_t mods = 0) { screen_->KeyDown(k, mods); }
    // The map input over the units: their screen places and sectors, an 800 x 600 view, fresh
    // selection groups, input state and order queue, the map keys and the map pointer.
    static void start_map_input(std::initializer_list<pjednotka> units) {
        for (pjednotka u : units) hex_screen_xy(u->x, u->y, u->screen_x, u->screen_y);
        rebuild_screen_sectors();
        view = tview{};
        view.width2 = 800;
        view.height2 = 600;
        init_selection_groups();
        init_input_state();
        clear_game_strings();
        presentation_hooks.map_key_down = nullptr;
        install_map_keys();
        install_map_pointer_hooks();
    }

    tcalls calls_;
    bool (*saved_key_down_)(uint16_t, uint32_t) = nullptr;
    std::function<void()> saved_close_;
    TGameScreen* screen_ = nullptr;
};

TEST_F(GameScreenCommandsTest, LettersStayWithTheScreenAndTheRestReachTheCore) {
    for (uint16_t k = 65; k <= 89; ++k) key(k);
    for (uint16_t k = 97; k <= 122; ++k) key(k);
    EXPECT_EQ(calls_.core_keys, (std::vector<uint16_t>{88}));  // X
    calls_.core_keys.clear();
    key(69, 4);          // Ctrl+E
    key(88, 2);          // Alt+X: not passed
    key(90);             // Z
    key(96);             // numeric pad 0
    key(37);             // an arrow
    key(command_key_code(2));
    EXPECT_EQ(calls_.core_keys, (std::vector<uint16_t>{69, 90, 96, 37, command_key_code(2)}));
}

TEST_F(GameScreenCommandsTest, SinglePlayerKeysAndTheirMultiplayerForms) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multiplayer" : "single player");
        multiplayer = multi;
        calls_ = tcalls{};
        calls = &calls_;
        game_speed = 4;
        speed_bar_position = 4;
        key(113);     // F2: save
        key(114);     // F3: load
        key(114, 4);  // Ctrl+F3: restart
        key(114, 5);  // Ctrl+Shift+F3: restart from the temporary save
        key(107);
        key(107);
        EXPECT_EQ(game_speed, multi ? 4 : 6);
        key(109);
        EXPECT_EQ(game_speed, multi ? 4 : 5);
        key(111);
        EXPECT_EQ(game_speed, 4);
        key(76);  // L: the log
        key(121);  // F10: the menu
        key(13);   // Enter: the chat
        if (multi) {
            EXPECT_EQ(calls_.forms, (std::vector<std::string>{"menu", "chat"}));
            EXPECT_TRUE(calls_.questions.empty());
        } else {
            EXPECT_EQ(calls_.forms, (std::vector<std::string>{"save", "load", "log", "menu"}));
            EXPECT_EQ(calls_.questions, (std::vector<int32_t>{599, 598}));
        }
    }
}

TEST_F(GameScreenCommandsTest, SpacePausesHereOrAsksTheSession) {
    key(32);
    EXPECT_TRUE(game_paused);
    EXPECT_TRUE(user_pause);
    key(32, 1);
    EXPECT_FALSE(game_paused);
    EXPECT_FALSE(user_pause);
    EXPECT_EQ(calls_.forms, (std::vector<std::string>{"video", "video"}));
    calls_.forms.clear();
    multiplayer = true;
    key(32);
    mp_paused = true;
    key(32);
    EXPECT_FALSE(game_paused);
    EXPECT_FALSE(user_pause);
    EXPECT_EQ(calls_.forms, (std::vector<std::string>{"pause", "unpause"}));
}

TEST_F(GameScreenCommandsTest, TheSpeedBarsRule) {
    struct Row {
        int32_t speed, tick, position;
        bool multi;
        int32_t expected;
    };
    const std::vector<Row> rows = {
        {4, 100, 6, false, 6}, {4, 0, 6, false, 4},  {4, 100, 6, true, 4},
        {0, 100, 1, false, 0}, {0, 100, 2, false, 2}, {3, 100, 1, false, 1},
    };
    for (const Row& r : rows) {
        game_speed = r.speed;
        game_tick = r.tick;
        multiplayer = r.multi;
        speed_bar_position = r.position == 1 ? 2 : 1;
        set_speed_bar_position(r.position);
        EXPECT_EQ(game_speed, r.expected) << r.speed << " " << r.tick << " " << r.position;
    }
    set_speed_bar_position(12);
    EXPECT_EQ(speed_bar_position, 7);
    set_speed_bar_position(-3);
    EXPECT_EQ(speed_bar_position, 1);
}

TEST_F(GameScreenCommandsTest, QuestionsAndSaves) {
    // 595 without a temporary save asks, then nothing is restarted.
    calls_.answer = 0;
    restart_save_available = false;
    screen_->Command(595);
    EXPECT_EQ(calls_.questions, (std::vector<int32_t>{598}));
    EXPECT_EQ(calls_.closes, 0);
    // A save name that is no plain file name is refused and says so; Cancel saves nothing.
    calls_.questions.clear();
    calls_.load_result = 485;
    for (const char* name : {"../x", "a/b", "c:\\x", "\\x", "..", ""}) {
        calls_.load_name = name;
        screen_->Command(591);
        screen_->Command(590);
    }
    EXPECT_EQ(calls_.questions, (std::vector<int32_t>{623, 623, 623, 623, 623, 623, 623, 623, 623, 623, 623}));
    EXPECT_EQ(calls_.closes, 0);
    calls_.questions.clear();
    calls_.load_result = 486;
    calls_.load_name = "fine";
    screen_->Command(591);
    screen_->Command(590);
    EXPECT_TRUE(calls_.questions.empty());
    EXPECT_TRUE(plain_save_name("My game 2"));
    // Quit declined: the waiting dialog may show again; nothing closes.
    int allowed = 0;
    game_screen_forms.allow_waiting_dialog = [&] { ++allowed; };
    calls_.answer = 1;
    screen_->Command(592);
    EXPECT_EQ(allowed, 1);
    EXPECT_EQ(calls_.closes, 0);
    // The menu's result comes back as a command; 712 toggles the log.
    calls_.forms.clear();
    calls_.menu_result = 712;
    screen_->Command(791);
    EXPECT_EQ(calls_.forms, (std::vector<std::string>{"menu", "log toggle"}));
    screen_->Command(701);  // ignored
}

// The fifth toolbar button: without a help form the screen stays up (hiding it ended the
// mission); with one the screen comes back after it.
TEST_F(GameScreenCommandsTest, HelpButtonWithoutAHelpFormKeepsTheScreen) {
    screen_->Show();
    ASSERT_FALSE(game_screen_forms.help_form);
    screen_->Command(796);
    EXPECT_TRUE(screen_->Visible);
    EXPECT_TRUE(calls_.forms.empty());
    bool hidden_during = false;
    game_screen_forms.help_form = [&] {
        hidden_during = !screen_->Visible;
        calls->forms.push_back("help");
    };
    screen_->Command(796);
    EXPECT_TRUE(hidden_during);
    EXPECT_TRUE(screen_->Visible);
    EXPECT_EQ(calls_.forms, (std::vector<std::string>{"help"}));
}

TEST_F(GameScreenCommandsTest, TheSelectionButtonsSendTheirCommandKeys) {
    screen_->Command(355);
    screen_->Command(356);
    EXPECT_EQ(calls_.core_keys, (std::vector<uint16_t>{command_key_code(55), command_key_code(56)}));
}

TEST_F(GameScreenCommandsTest, TabSelectsTheNextOwnPerson) {
    test::TestWorld world;
    your_side = 1;
    init_input_state();
    key(9);  // nobody on the map
    EXPECT_EQ(info_unit, nullptr);
    const pjednotka a = world.person(5, 5, 1, class_soldier);
    key(9, 1);  // Shift+Tab without an info unit: like Tab
    EXPECT_EQ(info_unit, a);
    key(9);  // one own person: reselected
    EXPECT_EQ(info_unit, a);
    deselect_all();
    key(9, 4);  // Ctrl+Tab without an info unit
    EXPECT_EQ(info_unit, nullptr);

    world.person(8, 5, 2, class_soldier);  // another side's
    const pjednotka b = world.person(9, 9, 1, class_engineer);
    const pjednotka c = world.person(12, 12, 1, class_soldier);
    world.vehicle(20, 20, 0, 1);
    key(9);
    EXPECT_EQ(info_unit, a);
    key(9);
    EXPECT_EQ(info_unit, b);
    key(9);
    EXPECT_EQ(info_unit, c);
    key(9);
    EXPECT_EQ(info_unit, a);  // round to the first
    key(9, 1);                // Shift: the info unit's class only
    EXPECT_EQ(info_unit, c);
    multiplayer = true;       // Tab works in multiplayer too
    key(9);
    EXPECT_EQ(info_unit, a);
    key(9, 1);
    EXPECT_EQ(info_unit, c);
    multiplayer = false;
    // Ctrl: the next of the selected leads, the selection stays.
    select_unit(b, input_shift, false);
    ASSERT_TRUE(b->selected & 1);
    key(9, 4);
    EXPECT_EQ(info_unit, b);
    EXPECT_TRUE(c->selected & 1);
    key(9, 4);
    EXPECT_EQ(info_unit, c);
    deselect_all();
}

// The command panel's road: the frame's icon pass and page for the selected soldier, a click on
// the Move button, then on a hex of the map window, queues the move; an engineer's depot button
// starts the building's ghost.
TEST_F(GameScreenCommandsTest, PanelButtonsGiveTheirCommands) {
    test::TestWorld world{50, 40};
    your_side = 1;
    const pjednotka soldier = world.person(10, 10, 1);
    const pjednotka engineer = world.person(14, 10, 1, class_engineer);
    start_map_input({soldier, engineer});
    const auto saved_table = icon_table;
    for (ticondef& row : icon_table) row.width = 0;
    for (auto [code, cell] : {std::pair{2, 0}, std::pair{200, 1}, std::pair{57, 2}}) {
        ticondef& row = icon_table[size_t(find_icon(code))];
        row.left = cell * 36;
        row.width = row.height = 36;
    }
    tlayout_entry grid;
    for (tlayout_slot& slot : grid.Slots) slot = {0, 0, 40, 40, true};
    layout_table.set("CommButtons", grid);
    TCommPanel* panel = screen_->CommPanel;
    ASSERT_NE(panel, nullptr);
    panel->SetBounds(0, 300, 200, 100);
    panel->BuildButtons();
    command_icons_shift_held = [] { return false; };
    const auto frame = [&] {
        update_command_icons();
        update_command_panel(panel, nullptr, nullptr, nullptr, false);
    };
    const auto press = [](TCommButton* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->Visible);
        b->HandleEvent(tdxevent{.kind = ev_left_down, .is_mouse = true, .X = 2, .Y = 2});
        b->HandleEvent(tdxevent{.kind = ev_left_up, .is_mouse = true, .X = 2, .Y = 2});
    };
    select_unit(soldier, 0, false);
    frame();
    EXPECT_EQ(panel->BuiltPage, 2);
    press(panel->ButtonFor(2));
    EXPECT_EQ(input_mode, input_mode_target);
    int32_t px = 0, py = 0;
    hex_screen_xy(12, 12, px, py);
    tdxevent event{.kind = ev_left_down, .is_mouse = true, .X = px, .Y = py, .shift = es_left};
    screen_->GameWindow->HandleEvent(event);
    event.kind = ev_left_up;
    event.shift = 0;
    screen_->GameWindow->HandleEvent(event);
    std::vector<std::string> queued;
    for (const tgamestringitem* item = order_queue_head; item; item = item->next) queued.push_back(item->text.substr(6));
    EXPECT_EQ(queued, (std::vector<std::string>{">M0001:0001 to:0012,0012 "}));

    select_unit(engineer, 0, false);
    frame();
    EXPECT_EQ(panel->BuiltPage, 7);
    press(panel->ButtonFor(200));
    EXPECT_EQ(panel->BuiltPage, 51);
    frame();
    EXPECT_EQ(panel->BuiltPage, 51) << "the opened page stays while the category does";
    press(panel->ButtonFor(57));
    EXPECT_EQ(ghost_state.def, building_def_index(b_depot, 1));
    ASSERT_NE(ghost_state.builder, nullptr);
    EXPECT_EQ(ghost_state.builder->id, engineer->id) << "the imagined engineer builds";
    EXPECT_EQ(pending_target_kind, 5);

    command_icons_shift_held = nullptr;
    icon_table = saved_table;
    layout_table.clear();
    clear_map_pointer_hooks();
    clear_map_keys();
    clear_game_strings();
    free_screen_sectors();
    init_input_state();
    deselect_all();
}

// The main road on the memory window: the Move command key through the core's key entry, then a
// press and release of the left button on a hex of the map window queue the move; the digits
// select the groups that Ctrl and a digit made.
TEST_F(GameScreenCommandsTest, TheMoveKeyAndAClickOnTheMapWindowQueueTheMove) {
    test::TestWorld world{50, 40};
    your_side = 1;
    const pjednotka a = world.person(10, 10, 1);
    const pjednotka b = world.person(14, 10, 1);
    start_map_input({a, b});
    select_unit(a, 0, false);
    select_unit(b, input_shift, false);

    uint16_t key = command_key_code(2);
    game_key_down(key, 0);
    int32_t px = 0, py = 0;
    hex_screen_xy(12, 12, px, py);
    tdxevent event;
    event.is_mouse = true;
    event.X = px;
    event.Y = py;
    event.kind = ev_left_down;
    event.shift = es_left;
    screen_->GameWindow->HandleEvent(event);
    event.kind = ev_left_up;
    event.shift = 0;
    screen_->GameWindow->HandleEvent(event);
    std::vector<std::string> queued;
    for (const tgamestringitem* item = order_queue_head; item; item = item->next) queued.push_back(item->text.substr(6));
    EXPECT_EQ(queued, (std::vector<std::string>{">M0002:0001,0002 to:0012,0012 "}));

    screen_->KeyDown(55, 4);  // Ctrl+7: group 7
    deselect_all();
    screen_->KeyDown(55, 0);
    EXPECT_EQ(selection_count, 2);
    EXPECT_EQ(info_unit, a);
    clear_map_pointer_hooks();
    clear_map_keys();
    clear_game_strings();
    free_screen_sectors();
    init_input_state();
}

TEST_F(GameScreenCommandsTest, FactoryComboBoxesSetTheChoice) {
    command_panel_dirty = false;
    factory_choices = tfactorychoices{};
    factory_combo_changed(3, 1);
    EXPECT_EQ(factory_choices.chosen[3], 2);
    EXPECT_TRUE(command_panel_dirty);
    factory_combo_changed(6, 1);
    factory_combo_changed(0, 1);
    EXPECT_EQ(factory_choices.chosen, (std::array<int32_t, 6>{0, 0, 0, 2, 0, 0}));
    command_panel_dirty = false;
}

}  // namespace
}  // namespace vnta
