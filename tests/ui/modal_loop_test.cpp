// Forms and the modal loop on the memory window, driven by scripts of posted messages: results,
// nesting, focus cycling, screen modes, placement, worker errors, the pause flag, the
// accelerators and the mouse repeat timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/view_scroll.hpp"
#include "support/fake_clock.hpp"
#include "toolkit_fixture.hpp"

namespace vnta::test {
namespace {

using K = platform::InputEventKind;

tmsg command(int32_t id) { return tmsg{WM_COMMAND, id, 0}; }

TEST_F(ToolkitTest, AResultSetInFormShowReturnsAtOnce) {
    ProbeForm* a = form(u"A");
    a->Tag = 7;
    a->on_show = [](ProbeForm& f) { f.ModalResult = 5; };
    EXPECT_EQ(a->ShowModal(), 5);
    EXPECT_FALSE(a->Visible);
    EXPECT_FALSE(a->InModal);
    EXPECT_EQ(frames_, 0) << "no loop ran";
    EXPECT_EQ(active_form, nullptr);
}

TEST_F(ToolkitTest, NestedModalLoopsReturnInOrder) {
    ProbeForm* a = form(u"A");
    ProbeForm* b = form(u"B");
    ProbeForm* c = form(u"C");
    a->Tag = 1;
    b->Tag = 2;
    c->Tag = 3;
    std::vector<std::pair<char, int32_t>> returns;
    a->on_command = [&](ProbeForm&, int32_t id) {
        if (id == 10) returns.push_back({'B', b->ShowModal()});
    };
    b->on_command = [&](ProbeForm&, int32_t id) {
        if (id == 20) returns.push_back({'C', c->ShowModal()});
    };
    std::vector<bool> modal_seen;
    pending_frame_callback = [&](TDXForm* f) { modal_seen.push_back(f->InModal); };
    script_ = {command(10), command(20), command(1), command(1), command(1)};
    returns.push_back({'A', a->ShowModal()});
    EXPECT_EQ(returns, (std::vector<std::pair<char, int32_t>>{{'C', 3}, {'B', 2}, {'A', 1}}));
    EXPECT_FALSE(a->Visible || b->Visible || c->Visible);
    EXPECT_EQ(active_form, nullptr);
    EXPECT_TRUE(covered_forms.empty());
    EXPECT_FALSE(modal_seen.empty()) << "the pending callback became A's OnModalFrame";
    EXPECT_FALSE(pending_frame_callback);
}

TEST_F(ToolkitTest, TabCyclesTheTabStopsOfTheForm) {
    ProbeForm* a = form(u"A");
    TDXControl* stop0 = control(a, u"Stop0", 0, 0, 5, 5);
    TDXControl* panel = control(a, u"Panel", 0, 0, 100, 100);
    TDXControl* stop1 = control(panel, u"Stop1", 0, 0, 5, 5);
    TDXControl* stop2 = control(a, u"Stop2", 0, 0, 5, 5);
    const std::vector<TDXControl*> stops = {stop0, stop1, stop2};
    for (TDXControl* c : stops) c->TabStop = true;
    // Hidden or disabled controls (and what lies below them) take no part.
    TDXControl* hidden = control(a, u"Hidden", 0, 0, 5, 5);
    hidden->TabStop = true;
    hidden->Visible = false;
    TDXControl* off = control(a, u"Off", 0, 0, 5, 5);
    off->Enabled = false;
    control(off, u"BelowOff", 0, 0, 5, 5)->TabStop = true;

    a->Show();
    // Pre-order: Stop0 (on the form), then the panel's Stop1, then Stop2.
    EXPECT_EQ(focused_control, stops[0]);
    const std::vector<TDXControl*> expected = {stops[1], stops[2], stops[0], stops[1]};
    for (TDXControl* next : expected) {
        push({.kind = K::key_down, .vk = vk_tab});
        pump();
        EXPECT_EQ(focused_control, next);
    }

    // A form without tab stops leaves the focus where it was.
    ProbeForm* empty = form(u"Empty");
    control(empty, u"Label", 0, 0, 5, 5);
    empty->Show();
    EXPECT_EQ(focused_control, stops[1]);
    push({.kind = K::key_down, .vk = vk_tab});
    pump();
    EXPECT_EQ(focused_control, stops[1]);
}

TEST_F(ToolkitTest, ScreenModesOfVisibleFormsMustAgree) {
    ProbeForm* menu = form(u"Menu");
    menu->ScreenMode = 1;
    ProbeForm* game = form(u"Game Screen");
    game->ScreenMode = 3;
    menu->Show();
    try {
        game->Show();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "Unable to show form \"Game Screen\" because another visible form \"Menu\" uses different screen mode");
    }
    EXPECT_EQ(game->shows, 0) << "FormShow is cut short";
    EXPECT_EQ(screen_modes.current, 1);
    game->Hide();

    // Beside forms that take any mode, the display switches.
    menu->Hide();
    menu->ScreenMode = 0;
    menu->Show();
    game->Show();
    EXPECT_EQ(screen_modes.current, 3);
    EXPECT_EQ(screen_width, 1024);
    EXPECT_EQ(screen_height, 768);
    EXPECT_EQ(desktop->Children.back(), game) << "a shown form comes to the front";
}

TEST_F(ToolkitTest, CenterInViewUsesTheBandOfTheSide) {
    struct Row {
        int32_t style;  // 0 alien, 1 first side, 2 second, 3 third
        int32_t screen_h;
        int32_t form_h;
        int32_t top;
    };
    const Row rows[] = {
        {1, 768, 200, 199},  // 24 + (551 - 200) div 2
        {1, 480, 200, 87},   // 15 + (345 - 200) div 2
        {2, 600, 100, 184},  // 19 + (431 - 100) div 2
        {0, 768, 200, 334},  // 100 + (668 - 200) div 2
        {0, 480, 100, 240},
        {3, 600, 200, 200},  // the whole screen
        {1, 600, 500, 50},   // above the top: centred on the screen instead
    };
    ProbeForm* f = form(u"Dialog", 0, 0, 300, 100);
    for (const Row& row : rows) {
        interface_style = row.style;
        screen_width = 1024;
        screen_height = row.screen_h;
        f->Height = row.form_h;
        f->CenterInView();
        EXPECT_EQ(f->Top, row.top) << "style " << row.style << " height " << row.screen_h;
        EXPECT_EQ(f->Left, 362);
    }
    screen_width = 100;
    screen_height = 50;
    f->Width = 107;
    f->Height = 57;
    f->CenterOnScreen();
    EXPECT_EQ(f->Left, -3) << "div toward zero";
    EXPECT_EQ(f->Top, -3);
}

TEST_F(ToolkitTest, AWorkerErrorIsRaisedOnTheNextPass) {
    thread_error_texts.set(ErrorSlot::music_thread, "late");
    thread_error_texts.set(ErrorSlot::sound_thread, "device gone");
    try {
        ModalLoop(nullptr);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Sound thread error:  device gone");
    }
    EXPECT_EQ(thread_error_texts.text(ErrorSlot::sound_thread), "device gone") << "the slot is not cleared";
}

TEST_F(ToolkitTest, TheLoopHandlesAllMessagesBeforeAFrameAndEndsOnQuit) {
    ProbeForm* a = form(u"A");
    a->Show();
    post_message(WM_COMMAND, 50);
    post_message(WM_COMMAND, 51);
    std::vector<std::pair<int32_t, int>> seen;  // command, frames so far
    a->on_command = [&](ProbeForm&, int32_t id) { seen.push_back({id, frames_}); };
    script_ = {command(52), tmsg{WM_CLOSE, 0, 0}};
    ModalLoop(nullptr);  // WM_CLOSE becomes WM_DESTROY, which posts WM_QUIT
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int>>{{50, 0}, {51, 0}, {52, 1}}));
    EXPECT_EQ(frames_, 2);
}

TEST_F(ToolkitTest, ShowModalPausesASinglePlayerGameAndGivesThePauseBack) {
    ProbeForm* a = form(u"A");
    a->Tag = 1;
    struct Row {
        bool multiplayer, paused_before, paused_inside;
    };
    for (const Row row : {Row{false, false, true}, Row{false, true, true}, Row{true, true, false}}) {
        multiplayer = row.multiplayer;
        game_paused = row.paused_before;
        scroll_keys_x = 1;
        scroll_keys_y = -1;
        bool inside = !row.paused_inside;
        a->on_show = [&](ProbeForm&) {
            inside = game_paused;
            EXPECT_EQ(scroll_keys_x, 0);
            EXPECT_EQ(scroll_keys_y, 0);
        };
        script_ = {command(1)};
        EXPECT_EQ(a->ShowModal(), 1);
        EXPECT_EQ(inside, row.paused_inside);
        EXPECT_EQ(game_paused, row.paused_before);
    }
}

TEST_F(ToolkitTest, AnErrorInTheModalLoopEndsTheModalStateAndPassesOn) {
    ProbeForm* a = form(u"A");
    ProbeForm* below = form(u"Below");
    below->Show();
    multiplayer = false;
    game_paused = false;
    pending_frame_callback = [](TDXForm*) { thread_error_texts.set(ErrorSlot::unnamed, "worker failed"); };
    try {
        a->ShowModal();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "worker failed");
    }
    EXPECT_FALSE(a->InModal);
    EXPECT_FALSE(a->Visible);
    EXPECT_FALSE(game_paused);
    EXPECT_EQ(active_form, below);
    EXPECT_TRUE(below->Enabled);
}

// A modal form that hides itself from its handler breaks the rule that a modal form ends by its
// result: the error goes on, but the form stack is whole again (the form below active and
// enabled) and the form's hide handler ran.
TEST_F(ToolkitTest, AModalFormThatHidesItselfLeavesTheFormStackWhole) {
    ProbeForm* below = form(u"Below");
    below->Show();
    ProbeForm* a = form(u"A");
    a->on_command = [](ProbeForm& f, int32_t id) {
        if (id == 30) f.Hide();
    };
    script_ = {command(30)};
    EXPECT_THROW(a->ShowModal(), Exception);
    EXPECT_FALSE(a->Visible);
    EXPECT_FALSE(a->InModal);
    EXPECT_EQ(a->hides, 1);
    EXPECT_EQ(active_form, below);
    EXPECT_TRUE(below->Enabled);
    EXPECT_TRUE(covered_forms.empty());
}

// A close request waits for the modal form's result; a termination request (a termination
// signal) does not: it closes the window, and every loop, the nested modal one and the main one
// around it, ends on the WM_QUIT that follows.
TEST_F(ToolkitTest, ATerminationRequestEndsEveryLoopAlsoUnderAModalForm) {
    ProbeForm* a = form(u"A");
    ProbeForm* b = form(u"B");
    b->Tag = 9;
    int32_t inner = -1;
    bool inner_ran = false;
    a->on_command = [&](ProbeForm&, int32_t id) {
        if (id == 10) {
            inner = b->ShowModal();
            inner_ran = true;
        }
    };
    b->on_command = [](ProbeForm&, int32_t id) {
        if (id == 11) post_termination_request();
    };
    a->Show();
    script_ = {command(10), tmsg{WM_CLOSE, 0, 0}, command(11), command(1)};
    ModalLoop(nullptr);
    EXPECT_TRUE(inner_ran);
    EXPECT_EQ(inner, 0) << "B ended without a result";
    EXPECT_FALSE(b->Visible);
    EXPECT_FALSE(b->InModal);
    EXPECT_EQ(script_.size(), 1u) << "the loops ended at the termination request";
    EXPECT_TRUE(termination_requested());
}

// Frames paced to a refresh rate: one frame is due at the start, the next a period after the last
// due time, and a loop that fell far behind starts over from now instead of catching up.
TEST(FramePacer, DueTimesFollowTheRefreshPeriod) {
    FakeClock clock;
    tframe_pacer pacer;
    EXPECT_EQ(pacer.wait_ms(), 0u) << "off: never waits";
    pacer.start(0);
    EXPECT_EQ(pacer.refresh_hz(), tframe_pacer::default_refresh_hz) << "an unknown rate is 60 Hz";
    EXPECT_EQ(pacer.wait_ms(), 0u);
    pacer.presented();
    EXPECT_EQ(pacer.wait_ms(), 17u) << "16.7 ms, rounded up";
    clock.advance_ms(10);
    EXPECT_EQ(pacer.wait_ms(), 7u);
    clock.advance_ms(7);
    EXPECT_EQ(pacer.wait_ms(), 0u);
    pacer.presented();  // due at 33.3 ms: the period counts from the due time, not from now
    EXPECT_EQ(pacer.wait_ms(), 17u);
    clock.advance_ms(1000);
    pacer.presented();
    EXPECT_EQ(pacer.wait_ms(), 17u) << "after a long frame: a period from now, no burst";
    pacer.start(75);
    EXPECT_EQ(pacer.refresh_hz(), 75);
    pacer.presented();
    EXPECT_EQ(pacer.wait_ms(), 14u);  // 13.3 ms
    pacer.start(5000);
    EXPECT_EQ(pacer.refresh_hz(), tframe_pacer::default_refresh_hz);
    pacer.stop();
    EXPECT_EQ(pacer.wait_ms(), 0u);
}

// The paced loop presents no faster than the refresh rate (on the real clock: 8 frames at 100 Hz
// take at least 7 periods) and handles a message that comes while it waits for the next frame
// before that frame.
TEST_F(ToolkitTest, ThePacedLoopPresentsOneFrameAPeriodAndHandlesMessagesMeanwhile) {
    ProbeForm* a = form(u"A");
    a->Show();
    std::vector<int> command_at_frame;
    a->on_command = [&](ProbeForm&, int32_t id) {
        if (id == 40) command_at_frame.push_back(frames_);
    };
    script_ = {command(40), command(40), command(40), command(40), command(40), command(40), command(40),
               tmsg{WM_CLOSE, 0, 0}};
    frame_pacer.start(100);
    const uint64_t start = platform::monotonic_ms();
    ModalLoop(nullptr);
    const uint64_t took = platform::monotonic_ms() - start;
    EXPECT_EQ(frames_, 8);
    EXPECT_GE(took, 70u) << "8 frames at 100 Hz";
    // Each command, posted by a frame, was handled before the next frame.
    EXPECT_EQ(command_at_frame, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ToolkitTest, AcceleratorsAndCloseRequests) {
    std::vector<int32_t> commands;
    static std::vector<int32_t>* recorded = nullptr;
    recorded = &commands;
    window_procedure = [](uint32_t message, int32_t wparam, int32_t lparam) {
        if (message == WM_COMMAND) recorded->push_back(wparam);
        default_window_procedure(message, wparam, lparam);
    };
    push({.kind = K::key_down, .vk = 'X', .alt = true});
    push({.kind = K::key_down, .vk = vk_return, .alt = true});
    push({.kind = K::key_down, .vk = 'X'});  // no Alt: an ordinary key
    push({.kind = K::surface_lost});
    pump();
    EXPECT_EQ(commands, (std::vector<int32_t>{command_close, command_switch_display, command_rebuild_display}));

    // While a modal form is active, a close request is ignored; otherwise it ends the loop.
    ProbeForm* a = form(u"A");
    a->Tag = 4;
    script_ = {tmsg{WM_CLOSE, 0, 0}, command(1)};
    window_procedure = command_window_procedure;
    EXPECT_EQ(a->ShowModal(), 4);
    push({.kind = K::close_request});
    ModalLoop(nullptr);
    recorded = nullptr;
}

TEST_F(ToolkitTest, WindowEventsBecomeMessages) {
    struct Row {
        platform::InputEvent event;
        tmsg msg;
    };
    const Row rows[] = {
        {{.kind = K::key_down, .vk = 65}, {WM_KEYDOWN, 65, 0}},
        {{.kind = K::key_down, .vk = 65, .alt = true}, {WM_SYSKEYDOWN, 65, key_alt_context}},
        {{.kind = K::key_up, .vk = 66, .alt = true}, {WM_SYSKEYUP, 66, key_alt_context}},
        {{.kind = K::character, .ch = u'\u00e9'}, {WM_CHAR, 0xE9, 0}},
        {{.kind = K::mouse_move, .x = 3, .y = 4, .shift = ss_shift | ss_middle}, {WM_MOUSEMOVE, MK_SHIFT | MK_MBUTTON, 0x40003}},
        {{.kind = K::button_down, .x = 1, .y = 2, .button = 1, .double_click = true, .shift = ss_right},
         {WM_RBUTTONDBLCLK, MK_RBUTTON, 0x20001}},
        {{.kind = K::button_down, .x = 1, .y = 2, .button = 0, .shift = ss_left | ss_ctrl},
         {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 0x20001}},
        {{.kind = K::button_up, .x = 1, .y = 2, .button = 0}, {WM_LBUTTONUP, 0, 0x20001}},
        {{.kind = K::wheel, .x = 5, .y = 6, .wheel = -120}, {WM_MOUSEWHEEL, static_cast<int32_t>(0xFF880000u), 0x60005}},
        {{.kind = K::close_request}, {WM_CLOSE, 0, 0}},
        {{.kind = K::activated}, {WM_ACTIVATEAPP, 1, 0}},
        {{.kind = K::deactivated}, {WM_ACTIVATEAPP, 0, 0}},
        {{.kind = K::minimised}, {WM_SIZE, size_minimized, 0}},
        {{.kind = K::surface_lost}, {WM_COMMAND, command_rebuild_display, 0}},
    };
    for (const Row& row : rows) {
        const tmsg msg = message_of_event(row.event);
        EXPECT_EQ(msg.message, row.msg.message) << int(row.event.kind);
        EXPECT_EQ(msg.wparam, row.msg.wparam) << int(row.event.kind);
        EXPECT_EQ(msg.lparam, row.msg.lparam) << int(row.event.kind);
    }
    // Posted messages come before the window's events.
    push({.kind = K::activated});
    post_message(WM_COMMAND, 9);
    tmsg msg;
    ASSERT_TRUE(peek_message(msg, false));
    EXPECT_EQ(msg.message, WM_COMMAND);
    ASSERT_TRUE(get_message(msg));
    ASSERT_TRUE(get_message(msg));
    EXPECT_EQ(msg.message, WM_ACTIVATEAPP);
    EXPECT_FALSE(peek_message(msg, false));
}

TEST_F(ToolkitTest, AHeldArrowGetsTheMouseMoveRepeatedEveryInterval) {
    FakeClock clock;
    ProbeForm* a = form(u"A");
    TDXControl* arrow = control(a, u"Arrow", 10, 10, 16, 16);
    int moves = 0;
    arrow->OnMouse = [&](TDXControl*, tdxevent& e) {
        if (e.kind == ev_left_down) mouse_repeat_interval = 50;
        if (e.kind == ev_left_up) mouse_repeat_interval = 0;
        if (e.kind == ev_mouse_move) ++moves;
    };
    a->Show();
    move_to(12, 12);  // enters
    push({.kind = K::button_down, .x = 12, .y = 12, .button = 0, .shift = ss_left});
    pump();
    EXPECT_EQ(moves, 0);
    clock.advance_ms(49);
    pump();
    EXPECT_EQ(moves, 0);
    for (int step = 1; step <= 3; ++step) {
        clock.advance_ms(step == 1 ? 1 : 50);
        pump();
        EXPECT_EQ(moves, step) << "after " << 49 + 1 + (step - 1) * 50 << " ms";
    }
    push({.kind = K::button_up, .x = 12, .y = 12, .button = 0});
    pump();
    clock.advance_ms(200);
    pump();
    pump();
    EXPECT_EQ(moves, 3) << "released: no more repeats";
}

}  // namespace
}  // namespace vnta::test
