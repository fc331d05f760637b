// The in-game screen's frame hook on the memory window, with a fake clock and counting stand-ins
// for the tick, the game frame, the view scrolling and the close of the game: how many ticks a
// frame runs at each speed and lateness, the restart of the schedule at a game's start, the
// pause, the end of a mission, and the message lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "gfx/change_list.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/layer.hpp"
#include "net/game_start.hpp"
#include "net/session_client.hpp"
#include "platform/clock.hpp"
#include "save/campaign.hpp"
#include "save/game_start.hpp"
#include "video/video_forms.hpp"
#include "save/saved_game_writer.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/game_starts.hpp"
#include "world/mission_state.hpp"
#include "platform/error.hpp"
#include "screen/game_window.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "sim/hits.hpp"
#include "sim/view_scroll.hpp"
#include "support/fake_clock.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "ui/form.hpp"
#include "ui/modal_loop.hpp"
#include "ui/screen_modes.hpp"
#include "widget_fixture.hpp"
#include "world/game_globals.hpp"
#include "world/input_state.hpp"
#include "world/multi_def.hpp"
#include "world/selection_state.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {
namespace {

// What the stand-ins saw; one per test.
struct tseen {
    test::FakeClock* clock = nullptr;
    int ticks = 0;
    int frames = 0;
    int closes = 0;
    int after_games = 0;
    std::vector<int32_t> scrolls;
    int32_t end_at_tick = -1;  // the tick that ends the mission
    std::vector<uint32_t> hint_shifts;
};
tseen* seen = nullptr;

void counting_tick() {
    ++seen->ticks;
    ++game_tick;
    if (game_tick == seen->end_at_tick) end_of_mission = 1;
}
void counting_frame() { ++seen->frames; }
void counting_scroll(int32_t ms) { seen->scrolls.push_back(ms); }
void counting_close() {
    ++seen->closes;
    game_running = false;
}
void clock_sleep(uint32_t ms) { seen->clock->advance_ms(ms); }
void shift_hints(uint32_t ms) { seen->hint_shifts.push_back(ms); }

class GameScreenTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        screen_modes.modes[3] = {640, 480};
        seen = &seen_;
        seen_.clock = &clock_;
        saved_steps_ = game_screen_steps;
        game_screen_steps.game_tick = counting_tick;
        game_screen_steps.game_frame = counting_frame;
        game_screen_steps.scroll_view = counting_scroll;
        game_screen_steps.close_game = counting_close;
        game_screen_steps.sleep = clock_sleep;
        game_screen_entries = tgamescreenentries{};
        game_screen_entries.shift_hint_lives = shift_hints;
        after_game_hook = [] { ++seen->after_games; };
        form_->Hide();  // the fixture's form would lie over the map
        // The font of the message lines, which the screen's sequence forms take at their creation.
        colour_table.set("GameScreen Vypisy text", TColorParam{});
        screen_ = TDXControl::Create<TGameScreen>(desktop, 0, 0, 640, 480, u"GameScreen");
        screen_->Show();
        game_running = true;
        game_tick = 100;
        game_speed = 4;
        max_undisplayed_ticks = 15;
        end_of_mission = 0;
        user_pause = mp_paused = false;
        frame_schedule = tframeschedule{};
        frame_schedule.next_tick_due = platform::tick_count();
    }
    void TearDown() override {
        if (screen_) {
            screen_->InModal = false;
            screen_->Destroy();
        }
        game_screen_steps = saved_steps_;
        game_screen_entries = tgamescreenentries{};
        after_game_hook = nullptr;
        game_running = false;
        game_tick = 0;
        game_speed = 4;
        max_undisplayed_ticks = 15;
        end_of_mission = 0;
        game_paused = user_pause = mp_paused = false;
        multiplayer = false;
        game_start_pending = false;
        seen = nullptr;
        WidgetTest::TearDown();
    }
    // One frame of the hook; the ticks it ran.
    int frame() {
        const int before = seen_.ticks;
        screen_->FrameTick();
        return seen_.ticks - before;
    }

    test::FakeClock clock_;
    tseen seen_;
    tgamescreensteps saved_steps_{};
    TGameScreen* screen_ = nullptr;
};

TEST_F(GameScreenTest, TicksPerFrameFollowTheSchedule) {
    struct Case {
        int32_t speed;
        int32_t late_ms;  // how far the frame starts behind the due time
        int32_t max_undisplayed;
        int32_t tick_ms;
        int ticks;
    };
    const Case cases[] = {
        {4, 100, 15, 29, 4},    // 100 ms late: due at -100, -71, -42, -13, then ahead
        {0, 100, 15, 50, 3},    // -100, -50, 0 (on time is not ahead), then ahead
        {1, 100, 15, 77, 2},    // -100, -23, then ahead
        {9, 100, 15, 29, 4},    // outside 0..7: as 35 ticks a second
        {4, 1000, 15, 29, 16},  // a second late: 16 ticks, then the backlog is dropped
        {4, 1000, 0, 29, 1},
        {4, 1000, -1, 29, 1},
        {4, 0, 15, 29, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.late_ms << " ms late, max "
                                        << c.max_undisplayed);
        game_speed = c.speed;
        max_undisplayed_ticks = c.max_undisplayed;
        frame_schedule.next_tick_due = platform::tick_count() - uint32_t(c.late_ms);
        EXPECT_EQ(frame(), c.ticks);
        EXPECT_EQ(frame_schedule.tick_ms, c.tick_ms);
        EXPECT_EQ(frame_schedule.ticks_this_frame, 0u);
        // A dropped backlog leaves the schedule at now; otherwise it stays ahead by less than a tick.
        const int32_t ahead = int32_t(frame_schedule.next_tick_due - platform::tick_count());
        if (c.ticks > c.max_undisplayed && c.late_ms > 0 && c.ticks < (c.late_ms / c.tick_ms) + 1)
            EXPECT_EQ(ahead, 0);
        else
            EXPECT_TRUE(ahead > 0 && ahead <= c.tick_ms) << ahead;
        // The next frame waits until one tick before the due time and then runs one tick.
        const uint32_t before = platform::tick_count();
        EXPECT_EQ(frame(), 1);
        EXPECT_GE(int32_t(platform::tick_count() - before), ahead - c.tick_ms);
    }
    EXPECT_EQ(seen_.frames, int(2 * std::size(cases)));
    EXPECT_EQ(seen_.scrolls.size(), size_t(seen_.ticks));  // scroll_view after each tick, with the tick length
}

TEST_F(GameScreenTest, TheFirstFourTicksRestartTheScheduleEveryFrame) {
    game_tick = 0;
    frame_schedule.next_tick_due = platform::tick_count() - 1000;  // far behind
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frame(), 1);  // no catch-up at a game's start
        clock_.advance_ms(200);
    }
    EXPECT_EQ(game_tick, 4);
    // From tick 4 on the 171 ms behind (the restart left the schedule a tick ahead) are caught up:
    // due -171, -142, -113, -84, -55, -26, then ahead.
    EXPECT_EQ(frame(), 6);
}

TEST_F(GameScreenTest, WhilePausedNoTickRunsTheViewScrollsAndHintsStand) {
    game_paused = true;
    user_pause = true;
    frame_schedule.next_tick_due = platform::tick_count() - 500;
    screen_->FrameTick();  // the first frame starts the hints' clock
    for (int k = 0; k < 5; ++k) {
        clock_.advance_ms(150);
        EXPECT_EQ(frame(), 0);
    }
    EXPECT_EQ(seen_.ticks, 0);
    EXPECT_EQ(seen_.scrolls, std::vector<int32_t>(6, 28));
    EXPECT_EQ(seen_.frames, 6);  // the game frame still runs (input, the view)
    // Every 150 ms the hints' lives grow by the time the game stood.
    EXPECT_EQ(seen_.hint_shifts, std::vector<uint32_t>(5, 150));
    EXPECT_EQ(frame_schedule.next_tick_due, platform::tick_count());  // no backlog after the pause
    EXPECT_TRUE(screen_->GamePausedLabel->Visible);
    // Resumed: ticks run again, without catching up the pause; hints age again.
    game_paused = user_pause = false;
    clock_.advance_ms(20);
    EXPECT_EQ(frame(), 1);
    EXPECT_FALSE(screen_->GamePausedLabel->Visible);
    EXPECT_EQ(seen_.hint_shifts.size(), 5u);
}

TEST_F(GameScreenTest, ATickThatEndsTheMissionSkipsThePanelsAndTheNextFrameClosesTheGame) {
    seen_.end_at_tick = 102;
    frame_schedule.next_tick_due = platform::tick_count() - 200;
    EXPECT_EQ(frame(), 2);  // the second tick ended the mission: the frame stops there
    EXPECT_EQ(seen_.frames, 0);  // no game frame, no panels
    EXPECT_EQ(seen_.closes, 0);
    EXPECT_TRUE(screen_->Visible);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(seen_.closes, 1);
    EXPECT_FALSE(screen_->Visible);
    EXPECT_EQ(seen_.after_games, 1);
    // No game: the hook only counts the frame.
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(seen_.closes, 1);
}

TEST_F(GameScreenTest, InMultiplayerAModalFormOverTheScreenIsClosedWith486) {
    multiplayer = true;
    auto* dialog = form(u"Dialog", 100, 100, 200, 100);
    dialog->Show();
    dialog->InModal = true;
    screen_->Enabled = false;  // a form lies over the screen
    active_form = dialog;
    end_of_mission = 1;
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(dialog->ModalResult, 486);
    EXPECT_EQ(seen_.closes, 0);
    dialog->InModal = false;
    screen_->Enabled = true;
}

// The chat form (not modal) lying over the screen at the end of a multiplayer game gets its cancel
// command; another form that is neither modal nor the chat form is left alone.
TEST_F(GameScreenTest, InMultiplayerTheChatFormOverTheScreenIsCancelled) {
    multiplayer = true;
    auto* chat = form(u"ChatForm", 100, 100, 200, 100);
    auto* other = form(u"Other", 100, 100, 200, 100);
    std::vector<int32_t> commands;
    chat->on_command = [&](test::ProbeForm&, int32_t id) { commands.push_back(id); };
    const auto saved = game_screen_forms.in_game_chat_form;
    game_screen_forms.in_game_chat_form = [chat]() -> TDXForm* { return chat; };
    screen_->Enabled = false;
    end_of_mission = 1;
    active_form = other;
    frame();
    EXPECT_TRUE(commands.empty());
    active_form = chat;
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(commands, std::vector<int32_t>{695});
    EXPECT_EQ(seen_.closes, 0);
    game_screen_forms.in_game_chat_form = saved;
    active_form = nullptr;
    screen_->Enabled = true;
}

// The host's pause reaches the screen every frame: the paused label shows while it lasts.
TEST_F(GameScreenTest, InMultiplayerTheSessionsPauseShowsThePausedLabel) {
    multiplayer = true;
    game_screen_steps.mp_tick_gate = [] { return false; };
    multi_paused = true;
    frame();
    EXPECT_TRUE(mp_paused);
    EXPECT_TRUE(screen_->GamePausedLabel->Visible);
    multi_paused = false;
    frame();
    EXPECT_FALSE(mp_paused);
    EXPECT_FALSE(screen_->GamePausedLabel->Visible);
    multiplayer = false;
}

// While the session still loads the game, the screen runs no tick and draws only the cursor.
TEST_F(GameScreenTest, InMultiplayerNoTickRunsUntilTheSessionStartsTheGame) {
    multiplayer = true;
    game_screen_steps.mp_tick_gate = [] { return true; };
    game_screen_steps.mp_ticks_queued = [] { return 0; };
    game_screen_steps.mp_tick_ms = [] { return 50; };
    game_screen_steps.mp_frame = nullptr;
    static int cursor_drawn = 0;
    cursor_drawn = 0;
    const std::function<void()> saved_cursor = draw_cursor_layer;
    draw_cursor_layer = [] { ++cursor_drawn; };
    game_start_pending = true;
    frame_schedule.next_tick_due = platform::tick_count() - 200;
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(seen_.frames, 0);
    EXPECT_EQ(cursor_drawn, 1);
    game_start_pending = false;
    EXPECT_GE(frame(), 1);
    EXPECT_EQ(frame_schedule.tick_ms, 50);  // the host's tick length
    EXPECT_EQ(seen_.frames, 1);
    draw_cursor_layer = saved_cursor;
    multiplayer = false;
}

TEST_F(GameScreenTest, MessageLinesKeepTheFourNewestAndGoAfterFifteenSeconds) {
    for (int k = 1; k <= 5; ++k) {
        screen_->AddMessageLine(u"line " + std::u16string(1, char16_t(u'0' + k)), 20 + k);
        clock_.advance_ms(1000);
    }
    EXPECT_EQ(screen_->ChatLog.count, 4);
    EXPECT_EQ(screen_->ChatLog.lines[0].text, u"line 5");
    EXPECT_EQ(screen_->ChatLog.lines[3].text, u"line 2");  // line 1 was pushed out
    game_paused = true;  // lines expire also while the game stands
    frame();
    for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(screen_->ChatLabel[k]->Visible) << k;
    // The newest lies lowest, the older ones above it.
    EXPECT_GT(screen_->ChatLabel[0]->Top, screen_->ChatLabel[1]->Top);
    EXPECT_EQ(screen_->ChatLabel[0]->TextColor, message_line_colour(25));
    // Line 2 was added at 1 s and goes at 16 s; now is 5 s.
    clock_.advance_ms(11000);
    frame();
    EXPECT_FALSE(screen_->ChatLabel[3]->Visible);
    EXPECT_TRUE(screen_->ChatLog.lines[3].text.empty());
    EXPECT_TRUE(screen_->ChatLabel[2]->Visible);
    clock_.advance_ms(4000);
    frame();
    for (size_t k = 0; k < 4; ++k) EXPECT_FALSE(screen_->ChatLabel[k]->Visible) << k;
}

TEST_F(GameScreenTest, MessageColoursAndTheCommandHint) {
    EXPECT_EQ(message_line_colour(21), 0x4080FF);
    EXPECT_EQ(message_line_colour(28), 0xE0E0E0);
    EXPECT_EQ(message_line_colour(20), 0x8C8663);
    EXPECT_EQ(message_line_colour(29), 0x8C8663);
    show_command_hint(u"Build a depot", 2000);
    EXPECT_TRUE(screen_->HintLabel->Visible);
    EXPECT_EQ(screen_->HintLabel->Caption, u"Build a depot");
    EXPECT_EQ(screen_->HintLabel->TextColor, 0xDFDFDF);
    const TDXFont* font = screen_->HintLabel->Canvas->Font;
    EXPECT_EQ(screen_->HintLabel->Height, 3 * (font ? font->Height : 0) + 2);
    frame();
    EXPECT_TRUE(screen_->HintLabel->Visible);
    clock_.advance_ms(2000);
    frame();
    EXPECT_FALSE(screen_->HintLabel->Visible);
    show_command_hint(u"Stays", 0);  // no time limit
    clock_.advance_ms(60000);
    frame();
    EXPECT_TRUE(screen_->HintLabel->Visible);
    show_command_hint(u"", 0);
    EXPECT_FALSE(screen_->HintLabel->Visible);
}

TEST_F(GameScreenTest, TheSpeedBarHoldsTheSpeedsOneToSeven) {
    ASSERT_NE(screen_->SpeedBar, nullptr);
    EXPECT_EQ(screen_->SpeedBar->Name, u"Speed:|1");
    EXPECT_EQ(screen_->SpeedBar->Parent, screen_);
    set_speed_bar_position(4);
    screen_->SpeedBar->SetPosition(9);
    EXPECT_EQ(screen_->SpeedBar->Position, 7);
    EXPECT_EQ(game_speed, 7);  // the bar moves the game's speed
    screen_->SpeedBar->SetPosition(0);
    EXPECT_EQ(screen_->SpeedBar->Position, 1);
    EXPECT_EQ(game_speed, 1);
    set_speed_bar_position(5);  // the speed keys move the bar
    EXPECT_EQ(screen_->SpeedBar->Position, 5);
    EXPECT_EQ(game_speed, 5);
}

TEST_F(GameScreenTest, TheMousePreviewAndTheMapWindowTellWhetherThePointerIsOverTheMap) {
    mouse_off_map = false;
    tdxevent event;
    event.is_mouse = true;
    EXPECT_FALSE(mark_mouse_off_map(event));  // never consumed
    EXPECT_TRUE(mouse_off_map);
    event.kind = ev_mouse_move;
    EXPECT_FALSE(screen_->GameWindow->HandleEvent(event));
    EXPECT_FALSE(mouse_off_map);
    // A press captures the mouse; a move with no button held ends the capture.
    event.kind = ev_right_down;
    screen_->GameWindow->HandleEvent(event);
    EXPECT_EQ(hot_control, screen_->GameWindow);
    event.kind = ev_mouse_move;
    event.shift = es_right;
    screen_->GameWindow->HandleEvent(event);
    EXPECT_EQ(hot_control, screen_->GameWindow);
    event.shift = 0;
    screen_->GameWindow->HandleEvent(event);
    EXPECT_EQ(hot_control, nullptr);
}

// When the core changed who is selected (units got into or out of vehicles), the screen runs the
// selection's refresh and clears the flag.
TEST_F(GameScreenTest, TheScreenRefreshesTheSelectionTheCoreChanged) {
    install_game_screen();
    ASSERT_TRUE(game_screen_entries.selection_has_changed);
    selection_changed = true;
    frame();
    EXPECT_FALSE(selection_changed);
    clear_game_screen_hooks();
}

// The screen's creation makes the video forms on the desktop, hidden; the sequence and AVI forms
// start their campaigns through the screen once its hooks are in.
TEST_F(GameScreenTest, TheScreenMakesTheVideoFormsAndStartsTheirCampaigns) {
    for (TDXForm* form : std::vector<TDXForm*>{game_video_forms.email, game_video_forms.receiver,
                                               game_video_forms.full_screen, game_video_forms.avi,
                                               game_video_forms.slide, game_video_forms.ascii, game_video_forms.zibx}) {
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Parent, desktop);
        EXPECT_FALSE(form->Visible);
    }
    EXPECT_FALSE(video_form_hooks.start_campaign);
    install_game_screen();
    EXPECT_TRUE(video_form_hooks.start_campaign);
    clear_game_screen_hooks();
    EXPECT_FALSE(video_form_hooks.start_campaign);
}

// A xenorite rocket's impact centres the view on its hex: the screen asks the view's glide there.
TEST_F(GameScreenTest, ARocketImpactCentresTheViewOnItsHex) {
    test::TestWorld world(20, 20);
    install_game_screen();
    ASSERT_TRUE(hit_hooks.centre_view);
    scroll_to_hex = thexpos{-1, -1};
    hit_hooks.centre_view(7, 9);
    EXPECT_EQ(scroll_to_hex.x, 7);
    EXPECT_EQ(scroll_to_hex.y, 9);
    hit_hooks.centre_view(70, 9);  // off the map: no request
    EXPECT_EQ(scroll_to_hex.x, 7);
    clear_game_screen_hooks();
    EXPECT_FALSE(hit_hooks.centre_view);
    scroll_to_hex = thexpos{-1, -1};
}

TEST_F(GameScreenTest, ResetOnCloseClearsThePausesTheSelectionAndTheView) {
    game_paused = user_pause = mp_paused = true;
    tclovek unit{};
    info_unit = &unit;
    std::unique_ptr<tlayer> view_layer = create_layer(16, 8, "test view");
    clear_layer(view_layer.get(), 0x1234);
    map_window_layer_hook = [&view_layer] { return view_layer.get(); };
    reset_game_screen_state();
    map_window_layer_hook = nullptr;
    EXPECT_FALSE(game_paused || user_pause || mp_paused);
    EXPECT_EQ(info_unit, nullptr);
    EXPECT_EQ(layer_get_pixel(view_layer.get(), 3, 5), 0);  // the view the window shows is black
}

TEST_F(GameScreenTest, RestartFromTheTemporarySaveWithoutOneOnlyPreparesTheScreen) {
    std::vector<std::string> shown;
    int hidden = 0;
    game_start_screen_hooks.show_loading = [&](const std::string& key, const std::u16string&, const std::u16string&,
                                              const std::u16string&) { shown.push_back(key); };
    game_start_screen_hooks.hide_loading = [&] { ++hidden; };
    game_set_up = true;  // no game set-up in this test
    game_running = false;
    restart_save_available = false;
    screen_->StartGame(5, "");
    EXPECT_EQ(shown, std::vector<std::string>{""});  // the plain loading form
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(game_running);  // nothing was started
    EXPECT_TRUE(screen_->ClearMapWindowOnce);
    EXPECT_FALSE(multiplayer);
    // A save name that is no plain file name is refused before anything is read.
    EXPECT_THROW(screen_->StartGame(3, "../x"), EPathError);
    game_start_screen_hooks = tgamestartscreenhooks{};
}

// Saves below the profile's GameSaves, the campaign headers and the temporary save, over a
// program folder of the test's own.
class GameStartFolderTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        if (const char* old = std::getenv("VNTA_CONFIG_HOME")) old_home_ = old;
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        old_profiles_ = user_profiles_dir;
        user_profiles_dir = dir_.path() / "UserProfiles";
        select_profile(u"Player");
        old_game_pak_ = std::move(game_pak);
        game_pak = std::make_unique<TPak>("test", dir_.path().string(), "");
        campaign_code.clear();
        game_start_screen_hooks.show_loading = [this](const std::string& key, const std::u16string& name,
                                                      const std::u16string&, const std::u16string&) {
            shown_.push_back(key);
            names_.push_back(name);
        };
        game_set_up = true;  // no game set-up in these tests
    }
    void TearDown() override {
        game_start_screen_hooks = tgamestartscreenhooks{};
        current_campaign_save = nullptr;
        game_pak = std::move(old_game_pak_);
        select_profile(u"");
        user_profiles_dir = old_profiles_;
        if (old_home_)
            ::setenv("VNTA_CONFIG_HOME", old_home_->c_str(), 1);
        else
            ::unsetenv("VNTA_CONFIG_HOME");
        GameScreenTest::TearDown();
    }
    // A line list as the game's .wri files hold it: a byte-order mark, then UTF-16 lines ending
    // in CR LF.
    void write_wri(const std::string& name, std::initializer_list<const char16_t*> lines) {
        std::string bytes = "\xFF\xFE";
        for (const char16_t* line : lines)
            for (const char16_t c : std::u16string(line) + u"\r\n") {
                bytes += static_cast<char>(c & 0xFF);
                bytes += static_cast<char>(c >> 8);
            }
        dir_.write(name, bytes);
    }
    std::filesystem::path game_saves() const { return dir_.path() / "UserProfiles" / "normal" / "Player" / "GameSaves"; }

    test::TempDir dir_{true};
    std::optional<std::string> old_home_;
    std::filesystem::path old_profiles_;
    std::unique_ptr<TPak> old_game_pak_;
    std::vector<std::string> shown_;
    std::vector<std::u16string> names_;
};

TEST_F(GameStartFolderTest, CampaignHeadersComeFromTheHeaderFileAndAMissingKeyGivesNoTexts) {
    write_wri("Campaigns/Headers.wri", {u"__Am\\01", u"Landing", u"x", u"Hold the beach.", u"y", u"Sector 7"});
    const tcampaignheader found = read_campaign_header("__am\\01");
    EXPECT_EQ(found.name, u"Landing");
    EXPECT_EQ(found.briefing, u"Hold the beach.");
    EXPECT_EQ(found.coordinate, u"Sector 7");
    const tcampaignheader missing = read_campaign_header("__Am\\02");
    EXPECT_TRUE(missing.name.empty() && missing.briefing.empty() && missing.coordinate.empty());
    // The campaign's loading form shows the header of its key.
    screen_->ShowCampaignLoading(nullptr, 0, false);
    EXPECT_EQ(shown_, std::vector<std::string>{"Am01"});
    EXPECT_EQ(names_, std::vector<std::u16string>{u"Landing"});
}

// The save's pack and folder are those of the core's start, below "UserProfiles": the pack wins
// over a folder of the same name and is unlinked again once its description is read.
TEST_F(GameStartFolderTest, SavesAreFoundPackedAndLooseBelowUserProfiles) {
    const std::string loose = "MISSION Demo1\nMAP map.bin\nEND_OF_SAVE\n";
    const std::string continued = "MISSION __Am\\01_cont\nMAP map.bin\nEND_OF_SAVE\n";
    dir_.write("UserProfiles/normal/Player/GameSaves/Loose/description.txt", loose);
    dir_.write("packing/description.txt", continued);
    ASSERT_TRUE(pack_save_folder(dir_.path() / "packing", game_saves() / "Packed"));
    dir_.write("UserProfiles/normal/Player/GameSaves/Packed/description.txt", loose);  // the pack wins
    screen_->PrepareSavedGame("Loose");
    screen_->PrepareSavedGame("Packed");
    EXPECT_EQ(shown_, (std::vector<std::string>{"Am01", "Am01_cont"}));
    EXPECT_FALSE(data_file_exists("description.txt"));  // the pack is no longer linked
    for (const char* name : {"Missing", "Cut"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "Cut") dir_.write("UserProfiles/normal/Player/GameSaves/Cut/description.txt", "MISSION x\n");
        try {
            screen_->PrepareSavedGame(name);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Save corrupted!");
        }
    }
    for (const char* name : {"../x", "a\\b", "/abs"}) EXPECT_THROW(screen_->PrepareSavedGame(name), EPathError) << name;
}

// ---- the map window ----

// The map window over a view layer of its own size whose pixel at logical (X, Y) shows the map
// pixel (origin + (X, Y)) of a pattern, drawn as the map view would: the whole layer for each new
// origin, the uncovered strips and the scroll into the change list.
class MapWindowTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        map_ = screen_->GameWindow;
        layer_ = create_layer(map_->Width, map_->Height, "test view");
        map_window_layer_hook = [this] { return layer_.get(); };
        chlist_reset(map_->Width, map_->Height);
        chlist.whole_screen = false;
        mp_paused = false;
        disable_hw_scroll = false;
    }
    void TearDown() override {
        map_window_layer_hook = nullptr;
        layer_.reset();
        mp_paused = false;
        GameScreenTest::TearDown();
    }
    static uint16_t map_pixel(int32_t x, int32_t y) {
        return static_cast<uint16_t>((x * 37) ^ (y * 101) ^ ((x >> 3) * (y >> 2)));
    }
    // The view at origin (ox, oy): the layer wraps, so the map view would have moved its origin;
    // here every logical pixel is written anew.
    void view_at(int32_t ox, int32_t oy) {
        for (int32_t y = 0; y < layer_->height; ++y)
            for (int32_t x = 0; x < layer_->width; ++x)
                layer_put_pixel(layer_.get(), (x + layer_->scroll_x) % layer_->width,
                                (y + layer_->scroll_y) % layer_->height, map_pixel(ox + x, oy + y));
        origin_x_ = ox;
        origin_y_ = oy;
    }
    // The frame after the view moved by (dx, dy) (previous origin minus new origin): the strips
    // it uncovered and the scroll go into the change list.
    void scroll_frame(int32_t dx, int32_t dy) {
        const int32_t w = map_->Width, h = map_->Height;
        layer_->scroll_x = ((layer_->scroll_x - dx) % w + w) % w;
        layer_->scroll_y = ((layer_->scroll_y - dy) % h + h) % h;
        view_at(origin_x_ - dx, origin_y_ - dy);
        chlist_next_frame();
        if (dx > 0) chlist_add(trect{0, 0, dx, h});
        if (dx < 0) chlist_add(trect{w + dx, 0, w, h});
        if (dy > 0) chlist_add(trect{0, 0, w, dy});
        if (dy < 0) chlist_add(trect{0, h + dy, w, h});
        chlist_set_scroll(dx, dy);
    }
    // Pixels of the window that differ from the view.
    int wrong_pixels() {
        const platform::WindowSurface s = window_.back_surface();
        int wrong = 0;
        for (int32_t y = 0; y < map_->Height; ++y)
            for (int32_t x = 0; x < map_->Width; ++x)
                wrong += s.row(map_->Top + y)[map_->Left + x] != map_pixel(origin_x_ + x, origin_y_ + y);
        return wrong;
    }
    test::tgolden_image window_image() {
        const platform::WindowSurface s = window_.back_surface();
        return test::tgolden_image{s.row(map_->Top) + map_->Left, nullptr, map_->Width, map_->Height,
                                   s.pitch, s.is_565};
    }
    void full_paint() {
        chlist_next_frame();
        map_->FullRedrawCount = 1;
        map_->Paint();
    }

    TGameWindow* map_ = nullptr;
    std::unique_ptr<tlayer> layer_;
    int32_t origin_x_ = 0, origin_y_ = 0;
};

TEST_F(MapWindowTest, AScrollCopyAndTheUncoveredStripsEqualAFullRedraw) {
    struct Case {
        int32_t dx, dy;
        const char* golden;
    };
    const Case cases[] = {
        {0, 24, "map_window_scroll_down"},       {0, -24, "map_window_scroll_up"},
        {-40, 0, "map_window_scroll_left"},      {40, 0, "map_window_scroll_right_strips"},
        {150, -30, "map_window_scroll_wide_strips"}, {-7, 13, "map_window_scroll_diagonal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        view_at(500, 300);
        full_paint();
        ASSERT_EQ(wrong_pixels(), 0);
        // Nothing but the strips is drawn from the layer: a mistake in the copy shows.
        scroll_frame(c.dx, c.dy);
        map_->FullRedrawCount = 0;
        map_->Paint();
        EXPECT_EQ(wrong_pixels(), 0);
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, c.golden, window_image()));
    }
}

TEST_F(MapWindowTest, AScrollUnderACoveringFormRedrawsTheWholeView) {
    view_at(100, 100);
    full_paint();
    // Something foreign in the window's picture: a copy would move it, a whole redraw removes it.
    map_->Canvas->FillRect(300, 200, 20, 20, 0xFF00FF);
    ASSERT_GT(wrong_pixels(), 0);
    screen_->Enabled = false;  // a dialog lies over the screen
    scroll_frame(16, 0);
    map_->FullRedrawCount = 0;
    map_->Paint();
    EXPECT_EQ(wrong_pixels(), 0);
    screen_->Enabled = true;
    // The same with the setting that forbids moving the picture.
    map_->Canvas->FillRect(300, 200, 20, 20, 0xFF00FF);
    disable_hw_scroll = true;
    scroll_frame(0, 8);
    map_->FullRedrawCount = 0;
    map_->Paint();
    EXPECT_EQ(wrong_pixels(), 0);
}

TEST_F(MapWindowTest, UnderAHiddenFloatingLabelThePlaceholderKeepsTheMapRedrawnUntilPurged) {
    view_at(0, 0);
    full_paint();
    TDXLabel* label = screen_->HintLabel;
    label->SetBounds(100, 100, 80, 20);
    label->Show();
    map_->Canvas->FillRect(100 - map_->Left, 100 - map_->Top, 80, 20, 0xFFFFFF);  // the label's picture
    label->Hide();  // leaves its placeholder
    TDXControl* placeholder = nullptr;
    for (TDXControl* child : screen_->Children)
        if (dynamic_cast<TFakeControl*>(child)) placeholder = child;
    ASSERT_NE(placeholder, nullptr);
    // No scroll, no change-list rectangle: only the placeholder's spot is repainted.
    chlist_next_frame();
    map_->FullRedrawCount = 0;
    map_->Paint();
    EXPECT_EQ(wrong_pixels(), 0);
    placeholder->Hide();
    screen_->PurgeFakeControls();
    for (TDXControl* child : screen_->Children) EXPECT_EQ(dynamic_cast<TFakeControl*>(child), nullptr);
    // Gone: the spot is no longer repainted.
    map_->Canvas->FillRect(100 - map_->Left, 100 - map_->Top, 80, 20, 0xFFFFFF);
    chlist_next_frame();
    map_->Paint();
    EXPECT_GT(wrong_pixels(), 0);
}

TEST_F(MapWindowTest, BlackDuringAMultiplayerPauseThenTwoFullRedraws) {
    view_at(40, 40);
    full_paint();
    mp_paused = true;
    chlist_next_frame();
    map_->Paint();
    EXPECT_EQ(wrong_pixels(), map_->Width * map_->Height - [this] {
        int zero = 0;  // pattern pixels that happen to be black
        for (int32_t y = 0; y < map_->Height; ++y)
            for (int32_t x = 0; x < map_->Width; ++x) zero += map_pixel(origin_x_ + x, origin_y_ + y) == 0;
        return zero;
    }());
    mp_paused = false;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        map_->Canvas->FillRect(0, 0, map_->Width, map_->Height, 0);
        chlist_next_frame();
        map_->Paint();
        EXPECT_EQ(wrong_pixels(), 0);
    }
    map_->Canvas->FillRect(0, 0, map_->Width, map_->Height, 0);
    chlist_next_frame();
    map_->Paint();
    EXPECT_GT(wrong_pixels(), 0);  // the third paint draws only what changed
}

TEST_F(MapWindowTest, TheDesktopPaintTakesTheWindowSizeIntoTheViewAndClearsOnce) {
    view = tview{};
    screen_->DesktopPaint(desktop);
    EXPECT_EQ(view.width1, map_->Width);
    EXPECT_EQ(view.height1, map_->Height);
    EXPECT_EQ(map_->FullRedrawCount, 2);
    view_at(0, 0);
    screen_->ClearMapWindowOnce = true;
    map_->Paint();
    EXPECT_FALSE(screen_->ClearMapWindowOnce);
    const platform::WindowSurface s = window_.back_surface();
    EXPECT_EQ(s.row(map_->Top + 5)[5], 0);
}

}  // namespace
}  // namespace vnta
