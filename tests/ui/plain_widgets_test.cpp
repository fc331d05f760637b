// The plain widgets on the memory window: list box, edit box, combo box, scroll bar, buttons,
// label, check box and colour panel, driven through the window's events and pinned by golden
// pictures.
#include "ui/plain_widgets.hpp"

#include <gtest/gtest.h>

#include "support/fake_clock.hpp"
#include "support/tga_fixtures.hpp"
#include "widget_fixture.hpp"

namespace vnta::test {
namespace {

using K = platform::InputEventKind;

// Adds nothing to the fixture; it gives these tests their own suite name. The test at the end of
// the file uses it too, from a reopened unnamed namespace, which is the same one within a single
// source file.
class PlainWidgets : public WidgetTest {};

// One list goes through filling, keys, mouse, scroll bar and Clear, and the count of changes runs
// on through all of it, so a new step in the middle shifts the later totals.
TEST_F(PlainWidgets, ListBoxSelectsTheFirstItemAndPagesByVisibleRows) {
    auto* list = control<TDXListBox>(form_, u"List", 10, 10, 200, 120);
    EXPECT_EQ(list->ItemHeight, 12) << "font height + 2";
    EXPECT_EQ(list->VisibleRows, 10);
    EXPECT_EQ(list->ScrollBar->Name, u"ScrollBar(Listbox)");
    // The bar's place is relative to the list, not the window: it takes the last 16 of the 200
    // pixels, from 184 on, over the full height.
    EXPECT_EQ(list->ScrollBar->GetBoundsRect(), (trect{184, 0, 200, 120}));
    EXPECT_EQ(list->ItemIndex, -1);
    int changes = 0;
    list->OnChange = [&](TDXControl*) { ++changes; };
    for (int i = 0; i < 30; ++i) list->Items.Add(u"Item " + std::u16string(1, char16_t(u'A' + i % 26)));
    // Settles the selection after the items were added: the index goes from -1 to 0 with one
    // report. The bar's Max becomes 30 - 10 = 20, the highest TopIndex that still fills all ten
    // rows.
    list->ClampSelection();
    EXPECT_EQ(list->ItemIndex, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->ScrollBar->Max, 20);

    TDXControl::SetFocus(list);
    // Each key starts from where the one before left the list. Page Down moves by 9, one less than
    // the visible rows, so a row stays in sight: 0, 9, 18. End puts item 29 on the last row, top
    // 29 - 9 = 20. Page Up from there goes to the first visible row, and Up then scrolls by one.
    const struct {
        uint16_t key;
        int32_t index, top;
    } keys[] = {
        {vk_next, 9, 0}, {vk_next, 18, 9}, {vk_end, 29, 20}, {vk_prior, 20, 20}, {vk_up, 19, 19},
        {vk_home, 0, 0}, {vk_up, 0, 0},    {vk_down, 1, 0},
    };
    for (const auto& k : keys) {
        key(k.key);
        EXPECT_EQ(list->ItemIndex, k.index) << k.key;
        EXPECT_EQ(list->TopIndex, k.top) << k.key;
        EXPECT_EQ(list->ScrollBar->Position, k.top) << k.key;
    }
    EXPECT_EQ(changes, 8) << "Up at 0 changes nothing";

    // A click picks the row under the pointer; a double click also reports it.
    int clicks = 0, double_clicks = 0;
    list->OnClick = [&](TDXControl*) { ++clicks; };
    list->OnDblClick = [&](TDXControl*) { ++double_clicks; };
    // The list starts at Y 10 with rows 12 high, and TopIndex is 0 after the keys: Y 51 lies 41
    // pixels down, which is row 3.
    click(20, 10 + 3 * 12 + 5);
    EXPECT_EQ(list->ItemIndex, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(hot_control, nullptr);
    // Y 58 is the first pixel of row 4 (48 / 12). The button stays down until the release pushed
    // further below, so the scroll bar is moved while the list is still pressed.
    push({.kind = K::button_down, .x = 20, .y = 10 + 4 * 12, .button = 0, .double_click = true});
    pump();
    EXPECT_EQ(double_clicks, 1);
    EXPECT_EQ(list->ItemIndex, 4);
    // The scroll bar moves the rows without changing the selection.
    list->ScrollBar->SetPosition(7);
    EXPECT_EQ(list->TopIndex, 7);
    EXPECT_EQ(list->ItemIndex, 4);
    push({.kind = K::button_up, .x = 20, .y = 10 + 4 * 12, .button = 0});
    pump();

    // With TopIndex 2 the selected item 4 lies on row 2, at Y 10 + 24. The counted strip is 184
    // wide, since the scroll bar covers the rest, and the yellow text pixels are taken off the bar
    // of colour.
    list->ScrollBar->SetPosition(2);
    render();
    EXPECT_TRUE(golden("list_box_focused", *list, VNTA_GOLDEN_DIR));
    EXPECT_EQ(count(0x0000C0, 10, 10 + 2 * 12, 184, 12), 184 * 12 - count(0xFFFF00, 10, 10 + 2 * 12, 184, 12))
        << "the selected row (item 4, row 2) in the active colour";

    // Emptying the list reports one change: 8 after the keys, one for the click on row 3, one for
    // the double click on row 4, and this one make 11.
    list->Clear();
    EXPECT_EQ(list->ItemIndex, -1);
    EXPECT_EQ(list->TopIndex, 0);
    EXPECT_EQ(changes, 11);
}

TEST_F(PlainWidgets, ListBoxRowsDrawnByTheOwnerSurviveAFailingRow) {
    // Five rows of 12 fit in 60 pixels. The four items need no scroll bar, so each row gets the
    // full width of 100, and the owner isn't asked for the empty fifth row.
    auto* list = control<TDXListBox>(form_, u"List", 0, 0, 100, 60);
    for (const char16_t* text : {u"a", u"b", u"c", u"d"}) list->Items.Add(text);
    std::vector<int32_t> drawn;
    list->OnDrawItem = [&](TDXControl*, int32_t index, int32_t, int32_t y, int32_t width, int32_t height) {
        EXPECT_EQ(y, index * 12);
        EXPECT_EQ(width, 100);
        EXPECT_EQ(height, 12);
        // Thrown before the row is noted, so index 1 is missing from the list. The exception must
        // end with its own row: rows 2 and 3 are still drawn and the render goes on.
        if (index == 1) throw Exception("broken row");
        drawn.push_back(index);
    };
    render();
    EXPECT_EQ(drawn, (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(PlainWidgets, EditBoxReportsTypingOncePerFrame) {
    FakeClock clock;
    auto* edit = control<TDXEdit>(form_, u"Edit", 20, 20, 150, 20);
    int changes = 0, enters = 0;
    edit->OnChange = [&](TDXControl*) { ++changes; };
    edit->OnEnter = [&](TDXControl*) { ++enters; };
    click(30, 25);
    EXPECT_EQ(focused_control, edit);

    // The edit box reports changes from FrameTick, not from the typed character, so a test has to
    // run a frame before it looks at the count.
    auto frame = [&] {
        clock.advance_ms(16);
        edit->FrameTick();
    };
    // Character 8 is the backspace. The text ends the frame as it began, and it is the text that
    // counts, not the number of keys.
    typed(u'a');
    typed(8);
    frame();
    EXPECT_EQ(changes, 0) << "a character and a backspace within one frame";
    typed(u'h');
    typed(u'i');
    EXPECT_EQ(changes, 0);
    frame();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text, u"hi");
    frame();
    EXPECT_EQ(changes, 1);

    // Tab, the grave accent and the control characters after Enter and Escape are no text.
    for (char16_t c : {char16_t(9), char16_t(96), char16_t(13), char16_t(27)}) typed(c);
    EXPECT_EQ(edit->Text, u"hi");
    // OnEnter comes from the key press. The count is 1 in all, so the character 13 typed above did
    // not call it.
    key(vk_return);
    EXPECT_EQ(enters, 1);

    edit->SetText(u"set");
    frame();
    EXPECT_EQ(changes, 1) << "SetText reports nothing";
    // A change delay holds the report back.
    edit->ChangeDelay = 100;
    // Brings the time since the last report to 100 ms or more, so "!" is reported in the very next
    // frame. The "?" comes only 16 ms after that report and is held, not lost: it is reported once
    // another 100 ms have passed.
    clock.advance_ms(100);
    typed(u'!');
    frame();
    EXPECT_EQ(changes, 2) << "100 ms and more since the last report";
    typed(u'?');
    frame();
    EXPECT_EQ(changes, 2);
    clock.advance_ms(100);
    frame();
    EXPECT_EQ(changes, 3);

    // The caret blinks every 200 ms while focused.
    edit->CaretShown = false;
    clock.advance_ms(201);
    edit->FrameTick();
    EXPECT_TRUE(edit->CaretShown);
    render();
    EXPECT_TRUE(golden("edit_box_focused_caret", *edit, VNTA_GOLDEN_DIR));
    // Top and bottom lines are 150 pixels each, the sides 18 each since the corners belong to
    // those lines, and the caret adds 30: 366 in all.
    EXPECT_EQ(count_in(0xFF8000, *edit), 2 * 150 + 2 * 18 + 30) << "frame and the 10 x 3 caret";
}

TEST_F(PlainWidgets, ComboBoxDropsItsListAndTakesTheClickedItem) {
    // The drop-down is a form of its own with the list on it, and the list's bounds are in screen
    // coordinates: it starts under the combo box at 100 + 20 and is as wide as the box.
    auto* combo = control<TDXComboBox>(form_, u"Combo", 50, 100, 120, 20);
    ASSERT_NE(combo->DropForm, nullptr);
    EXPECT_EQ(combo->DropForm->Name, u"DropForm of Combo");
    EXPECT_EQ(combo->List->Name, u"DropList of Combo");
    EXPECT_EQ(combo->List->GetBoundsRect(), (trect{50, 120, 170, 270})) << "150 high at most";
    // The box now ends at Y 420, and the screen is 480 high, so only 60 of the usual 150 pixels
    // are left for the list. The list's new bounds are looked at after Changed, which follows each
    // SetBounds here.
    combo->SetBounds(50, 400, 120, 20);
    combo->Changed();
    EXPECT_EQ(combo->List->Height, 60) << "down to the bottom of the screen";
    combo->SetBounds(50, 100, 120, 20);
    combo->Changed();

    // Only its own text in the list: no arrow, but it still opens.
    combo->List->Items.Add(u"One");
    combo->SetText(u"One");
    render();
    EXPECT_EQ(count_in(cell_down, *combo), 0);
    EXPECT_TRUE(golden("combo_box_own_text", *combo, VNTA_GOLDEN_DIR));
    // Opening makes the drop-down the active form. That is why a click far from the list reaches
    // it and can close it.
    click(60, 110);
    EXPECT_TRUE(combo->DropForm->Visible);
    EXPECT_EQ(active_form, combo->DropForm);

    // A click beside the list closes the drop-down and gives the focus back.
    click(400, 400);
    EXPECT_FALSE(combo->DropForm->Visible);
    EXPECT_EQ(focused_control, combo);

    // With items other than its own text there is something to choose, and the arrow appears: one
    // cell of 16 x 16 = 256 pixels.
    combo->List->Items.Add(u"Two");
    combo->List->Items.Add(u"Three");
    render();
    EXPECT_EQ(count_in(cell_down, *combo), 256);
    int changes = 0;
    combo->OnChange = [&](TDXControl*) { ++changes; };
    click(60, 110);
    ASSERT_TRUE(combo->DropForm->Visible);
    // The list starts at Y 120: two rows of 12 and 3 pixels more hit row 2, "Three". Taking an
    // item sets text and index, closes the list, reports once and gives the focus back to the box.
    click(60, 120 + 2 * 12 + 3);
    EXPECT_FALSE(combo->DropForm->Visible);
    EXPECT_EQ(combo->Text, u"Three");
    EXPECT_EQ(combo->ItemIndex, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(focused_control, combo);

    // Read-only: no arrow and no drop-down.
    combo->ReadOnly = true;
    click(60, 110);
    EXPECT_FALSE(combo->DropForm->Visible);
    render();
    EXPECT_EQ(count_in(cell_down, *combo), 0);
}

TEST_F(PlainWidgets, ScrollBarSliderPlace) {
    auto* bar = control<TDXScrollBar>(form_, u"Bar", 0, 0, 16, 148);
    bar->Vertical = true;
    // Two arrows and the slider take 48 pixels; the rest is the way the slider moves, from 16 on.
    // Length 148 leaves 100, so position 5 of 0 to 10 gives 16 + 50 = 66. Halves go to the even
    // number. A length under 48 or an empty range gives 0, which means no slider.
    const struct {
        int32_t length, min, max, position, slider;
    } cases[] = {
        {148, 0, 10, 0, 16},  {148, 0, 10, 10, 116}, {148, 0, 10, 5, 66},
        {58, 0, 4, 1, 18},    // 2.5 goes to 2
        {58, 0, 4, 3, 24},    // 7.5 goes to 8
        {48, 0, 10, 5, 16},   // a slider on the 16-pixel track, which no drag moves
        {47, 0, 10, 5, 0},    {148, 3, 3, 3, 0},     // an empty range
        {148, 10, 20, 10, 16}, {148, 10, 20, 20, 116},  // measured from Min
    };
    // The fields are written directly, past the clamping of SetPosition, and SliderAt works from
    // them without a render.
    for (const auto& c : cases) {
        bar->Height = c.length;
        bar->Min = c.min;
        bar->Max = c.max;
        bar->Position = c.position;
        EXPECT_EQ(bar->SliderAt(), c.slider) << c.length << " " << c.min << ".." << c.max << " @" << c.position;
    }
    bar->Min = 0;
    bar->Max = 10;
    // SetPosition keeps the value within Min and Max: -5 becomes 0 and 15 becomes 10.
    for (const auto& [value, position] : std::vector<std::pair<int32_t, int32_t>>{{-5, 0}, {15, 10}, {4, 4}}) {
        bar->SetPosition(value);
        EXPECT_EQ(bar->Position, position) << value;
    }
}

TEST_F(PlainWidgets, ScrollBarArrowsAndDragging) {
    auto* bar = control<TDXScrollBar>(form_, u"Bar", 100, 50, 16, 148);
    bar->Vertical = true;
    bar->Max = 10;
    int changes = 0;
    bar->OnChange = [&](TDXControl*) { ++changes; };
    render();
    EXPECT_EQ(bar->SliderOffset, 16);
    EXPECT_TRUE(golden("scroll_bar_vertical", *bar, VNTA_GOLDEN_DIR));

    // The second arrow: one step, the mouse repeat on while held, each repeated move one more.
    move_to(105, 50 + 140);
    // The second arrow covers the last 16 pixels, 132 to 147 of the bar, so 140 hits it. While it
    // is held the bar keeps the pointer and sets the shared repeat interval, which the release
    // must put back to 0.
    push({.kind = K::button_down, .x = 105, .y = 50 + 140, .button = 0});
    pump();
    EXPECT_EQ(bar->Position, 1);
    EXPECT_EQ(mouse_repeat_interval, 50);
    EXPECT_EQ(hot_control, bar);
    move_to(105, 50 + 141);
    move_to(105, 50 + 142);
    pump();
    EXPECT_EQ(bar->Position, 3);
    push({.kind = K::button_up, .x = 105, .y = 50 + 142, .button = 0});
    pump();
    EXPECT_EQ(mouse_repeat_interval, 0);
    EXPECT_EQ(hot_control, nullptr);
    EXPECT_EQ(bar->DragMode, 0);

    // The track moves nothing.
    click(105, 50 + 100);
    EXPECT_EQ(bar->Position, 3);

    // The slider: position 3 puts it at 46; grabbed 4 pixels in, the position follows
    // 10 / 100 x (coordinate - 16 - 4).
    render();
    EXPECT_EQ(bar->SliderOffset, 46);
    push({.kind = K::button_down, .x = 105, .y = 50 + 50, .button = 0});
    pump();
    EXPECT_EQ(bar->DragMode, 3);
    EXPECT_EQ(bar->GrabOffset, 4);
    // Less the bar's top at 50, the arrow and the grab, Y 115 gives 45, or 4.5, which goes to 4; Y
    // 125 gives 5.5, which goes to 6; Y 135 gives 6.5, also 6. Beyond the ends the position stays
    // at 10 or 0, and the drag goes on outside the bar.
    const struct {
        int32_t y, position;
    } drags[] = {{50 + 20 + 45, 4}, {50 + 20 + 55, 6}, {50 + 20 + 65, 6}, {50 + 20 + 300, 10},
                 {-40, 0},  // held above the window: a point above the screen, not 65496 below it
                 {50 - 40, 0}};
    for (const auto& d : drags) {
        move_to(105, d.y);
        pump();
        EXPECT_EQ(bar->Position, d.position) << d.y;
    }
    push({.kind = K::button_up, .x = 105, .y = 10, .button = 0});
    pump();
    // Three steps of the arrow and four of the six drags: the third drag stays at 6 and the last
    // at 0, and a position that stays the same is not reported.
    EXPECT_EQ(changes, 7);

    // Horizontal: arrows at both ends, track and bottom line.
    auto* across = control<TDXScrollBar>(form_, u"Across", 200, 300, 120, 16);
    across->Horizontal = true;
    across->Max = 4;
    across->Position = 2;
    render();
    EXPECT_EQ(count_in(cell_left, *across), 256);
    EXPECT_EQ(count_in(cell_right, *across), 256);
    EXPECT_EQ(count_in(cell_slider, *across), 256);
    // The same sum as for the vertical bar, taken from the width: 120 - 48 = 72, and position 2 of
    // 4 is half of it, 36.
    EXPECT_EQ(across->SliderOffset, 16 + 36);
    EXPECT_TRUE(golden("scroll_bar_horizontal", *across, VNTA_GOLDEN_DIR));
}

// Keeps the command numbers in the order they arrive, so a test can tell which button clicked and
// how often.
class ButtonForm : public ProbeForm {
public:
    std::vector<int32_t> commands;
    void Command(int32_t id) override { commands.push_back(id); }
};

TEST_F(PlainWidgets, ButtonsClickOnReleaseInsideOnly) {
    auto* buttons = form<ButtonForm>(u"Buttons", 0, 0, 640, 480);
    buttons->Show();
    auto* button = control<TDXGenericButton>(buttons, u"Ok", 100, 100, 80, 24);
    button->CommandId = 7;
    EXPECT_EQ(button->Picture->name, "OkImSurf");

    // Pressed, dragged out and released outside: no click.
    move_to(110, 110);
    // The press alone sends no command. Dragging out clears Over but not Pressed, and the release
    // asks for both: outside the button it only ends the press and lets the pointer go.
    push({.kind = K::button_down, .x = 110, .y = 110, .button = 0});
    move_to(300, 300);
    pump();
    EXPECT_TRUE(button->Pressed);
    EXPECT_FALSE(button->Over);
    EXPECT_EQ(hot_control, button) << "a pressed button keeps the pointer";
    push({.kind = K::button_up, .x = 300, .y = 300, .button = 0});
    pump();
    EXPECT_TRUE(buttons->commands.empty());
    EXPECT_FALSE(button->Pressed);
    EXPECT_EQ(hot_control, nullptr);

    // Released inside: a click; the hot state goes, unless KeepHot.
    for (const bool keep_hot : {false, true}) {
        button->KeepHot = keep_hot;
        click(120, 110);
        EXPECT_EQ(hot_control, keep_hot ? button : nullptr) << keep_hot;
        EXPECT_EQ(button->Over, keep_hot);
    }
    EXPECT_EQ(buttons->commands, (std::vector<int32_t>{7, 7}));
    // After the second round KeepHot still holds the button hot; moving the pointer away lets it
    // go all the same.
    move_to(400, 400);
    pump();
    EXPECT_EQ(hot_control, nullptr);

    // A button with a hint number clears the command hint when the pointer leaves or releases.
    std::vector<std::u16string> hints;
    // The hook is global and holds a reference to the local list of hints, so it is set back to
    // null before the test ends; a later call would write to a list that is gone.
    game_screen_hint_hook = [&](std::u16string_view text, int32_t duration, bool console) {
        EXPECT_EQ(duration, 0);
        EXPECT_FALSE(console);
        hints.emplace_back(text);
    };
    button->HintId = 5;
    button->KeepHot = false;
    click(120, 110);
    EXPECT_EQ(hints.size(), 1u);
    game_screen_hint_hook = nullptr;
}

TEST_F(PlainWidgets, ButtonHotKeysAndDialogKeys) {
    lang_overrides.items.push_back({480, u"E|xit"});
    auto* buttons = form<ButtonForm>(u"Buttons", 0, 0, 640, 480);
    buttons->Show();
    auto* button = control<TDXGenericButton>(buttons, u"Exit", 10, 10, 80, 24);
    // One call sets three things from the text's number: the caption, the hot key (the letter
    // after the bar, in upper case) and the command number.
    button->SetTextId(480);
    EXPECT_EQ(button->Caption, u"E|xit");
    EXPECT_EQ(button->HotKey, u'X');
    EXPECT_EQ(button->CommandId, 480);
    key('X');
    EXPECT_EQ(buttons->commands.size(), 1u);
    // Pushed without its release, so Ctrl is still held when X arrives. The key_up below ends that
    // before the next keys are tried.
    push({.kind = K::key_down, .vk = vk_control});
    pump();
    key('X');
    EXPECT_EQ(buttons->commands.size(), 1u) << "not with Ctrl held";
    push({.kind = K::key_up, .vk = vk_control});
    pump();
    // None of the three is a click yet: Y is not the hot key, and Escape and Enter count only for
    // a button marked IsCancel or IsDefault.
    key('Y');
    key(vk_escape);
    key(vk_return);
    EXPECT_EQ(buttons->commands.size(), 1u);
    button->IsCancel = true;
    key(vk_escape);
    button->IsCancel = false;
    button->IsDefault = true;
    key(vk_return);
    EXPECT_EQ(buttons->commands, (std::vector<int32_t>{480, 480, 480}));

    // A caption without a bar has no hot key.
    lang_overrides.items.push_back({481, u"Plain"});
    button->SetTextId(481);
    // '#' is the value that stands for no hot key; it also replaces the X left by the caption
    // before.
    EXPECT_EQ(button->HotKey, u'#');
}

TEST_F(PlainWidgets, ButtonTooltipAfterHalfASecondOfHovering) {
    FakeClock clock;
    lang_overrides.items.push_back({482, u"Leave the game"});
    auto* button = control<TDXGenericButton>(form_, u"Quit", 200, 200, 80, 24);
    // The command number is set directly, so the button has no caption, and the tooltip finds its
    // text through that number.
    button->CommandId = 482;
    move_to(210, 210);
    pump();
    EXPECT_EQ(hot_control, button);
    // Exactly 500 ms is not enough; the tooltip needs more than that and comes at 501. HoverStart
    // then goes to 0, which stops the wait until the pointer enters anew.
    clock.advance_ms(500);
    button->FrameTick();
    EXPECT_EQ(current_tooltip, nullptr);
    clock.advance_ms(1);
    button->FrameTick();
    ASSERT_NE(current_tooltip, nullptr);
    EXPECT_EQ(current_tooltip->Owner, button);
    EXPECT_EQ(current_tooltip->Text, u"Leave the game");
    EXPECT_EQ(button->HoverStart, 0u) << "once per hover";
}

TEST_F(PlainWidgets, ButtonPictures) {
    auto* button = control<TDXGenericButton>(form_, u"Plain", 20, 20, 80, 24);
    button->SetCaption(u"Go|od");
    render();
    EXPECT_TRUE(golden("button_plain", *button, VNTA_GOLDEN_DIR));
    // The frame alone is 2 * 80 + 2 * 22 = 204 pixels. More than that means the letter after the
    // bar, "o", is drawn in the same colour; a disabled button shows neither.
    EXPECT_EQ(count_in(0xFFFF80, *button) > 2 * 80 + 2 * 22, true) << "the frame and the hot-key letter";
    button->Enabled = false;
    render();
    EXPECT_TRUE(golden("button_plain_disabled", *button, VNTA_GOLDEN_DIR));
    EXPECT_EQ(count_in(0xFFFF80, *button), 0);

    // A three-state picture: normal, over, pressed side by side or stacked.
    const int32_t states[] = {0x800000, 0x008000, 0x000080};
    // The same three colours in two layouts: side by side in 240 x 24, changing every 80 columns,
    // and stacked in 80 x 72, changing every 24 rows.
    std::vector<uint32_t> strip, stack;
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 240; ++x) strip.push_back(0xFF000000u | uint32_t(states[x / 80]));
    for (int32_t y = 0; y < 72; ++y)
        for (int32_t x = 0; x < 80; ++x) stack.push_back(0xFF000000u | uint32_t(states[y / 24]));
    dir_.write("interface/strip.tga", tga_true_colour(240, 24, strip, 24));
    dir_.write("interface/stack.tga", tga_true_colour(80, 72, stack, 24));
    button->Enabled = true;
    for (const bool horizontal : {true, false}) {
        button->HorizontalStrip = horizontal;
        button->Picture->SetImage(horizontal ? "strip.tga" : "stack.tga");
        // Pressed counts only together with Over: a button pressed and dragged out of shows its
        // normal picture, as it would not click on release. The count covers all 80 x 24 pixels,
        // so no frame or caption is drawn over a picture.
        const struct {
            bool over, pressed;
            int32_t colour;
        } cases[] = {{false, false, states[0]}, {true, false, states[1]}, {true, true, states[2]},
                     {false, true, states[0]}};
        for (const auto& c : cases) {
            button->Over = c.over;
            button->Pressed = c.pressed;
            render();
            EXPECT_EQ(count_in(c.colour, *button), 80 * 24) << horizontal << c.over << c.pressed;
        }
    }
}

TEST_F(PlainWidgets, LabelsSizeThemselvesAndRepaintEveryFrame) {
    auto* label = control<TDXLabel>(form_, u"Label", 30, 30, 0, 0);
    label->AutoSize = true;
    label->SetCaption(u"Hello");
    const int32_t width = widget_font()->TextWidth(u"Hello");
    label->SetCaption(u"Hello");  // the size follows the caption already there
    EXPECT_EQ(label->Width, width);
    EXPECT_EQ(label->Height, 10);
    render();
    EXPECT_EQ(label->RepaintCount, 1) << "a label invalidates itself in its Paint";
    EXPECT_TRUE(golden("label_auto_size", *label, VNTA_GOLDEN_DIR));

    auto* wrapped = control<TDXLabel>(form_, u"Wrapped", 30, 60, 60, 10);
    // Flag 4 wraps the text at the label's width. The height grows with it in whole lines of 10,
    // so it stays a multiple of 10.
    wrapped->Flags = 4;
    wrapped->SetCaption(u"one two three four");
    EXPECT_GT(wrapped->Height, 10);
    EXPECT_EQ(wrapped->Height % 10, 0);

    // Bottom-aligned text (flag 128) in a taller label.
    auto* bottom = control<TDXLabel>(form_, u"Bottom", 30, 120, 60, 30);
    bottom->Flags = 128;
    bottom->SetCaption(u"low");
    render();
    // One line of 10 at the bottom of a label 30 high takes rows 140 to 149; the 20 rows above
    // must stay free of text.
    EXPECT_EQ(count(0xFFFFFF, 30, 120, 60, 20), 0);
    EXPECT_GT(count(0xFFFFFF, 30, 140, 60, 10), 0);

    // A label that holds the pointer lets it go once the pointer is outside.
    hot_control = bottom;
    move_to(35, 125);
    pump();
    EXPECT_EQ(hot_control, bottom);
    move_to(300, 300);
    pump();
    EXPECT_EQ(hot_control, nullptr);
}

TEST_F(PlainWidgets, CheckBoxAndColourPanel) {
    auto* box = control<TDXCheckBox>(form_, u"Check", 300, 50, 120, 20);
    box->Caption = u"Sound";
    int changes = 0;
    box->OnChange = [&](TDXControl*) { ++changes; };
    // The click checks the box and also gives it the focus, without which the space key would not
    // reach it. Click and two spaces are three changes and leave it checked, with a mark of 8 x 8.
    click(305, 55);
    EXPECT_TRUE(box->Checked);
    EXPECT_EQ(focused_control, box);
    key(vk_space);
    EXPECT_FALSE(box->Checked);
    key(vk_space);
    EXPECT_EQ(changes, 3);
    render();
    EXPECT_EQ(count_in(0x00E000, *box), 8 * 8);
    EXPECT_TRUE(golden("check_box_checked", *box, VNTA_GOLDEN_DIR));

    // A blocking panel over a button swallows its clicks.
    auto* buttons = form<ButtonForm>(u"Buttons", 0, 0, 640, 480);
    buttons->Show();
    auto* button = control<TDXGenericButton>(buttons, u"Under", 10, 10, 50, 20);
    // Created after the button, so it lies on top and covers it fully. BlockMouse decides only
    // about clicks: without it the click at (20, 20) goes through to the button, though the panel
    // still hides it in the picture.
    auto* panel = control<TDXColorPanel>(buttons, u"Panel", 0, 0, 100, 100);
    panel->Colour = 0x336699;
    panel->BlockMouse = true;
    click(20, 20);
    EXPECT_TRUE(buttons->commands.empty());
    panel->BlockMouse = false;
    click(20, 20);
    EXPECT_EQ(buttons->commands.size(), 1u);
    render();
    EXPECT_EQ(count_in(0x336699, *panel), 100 * 100);
    (void)button;
}

}  // namespace
}  // namespace vnta::test

namespace vnta::test {
namespace {

// Every plain widget in the states the tests above do not pin, one picture each.
TEST_F(PlainWidgets, PinnedPicturesOfTheOtherStates) {
    // Each entry names its golden picture and builds one widget in the wanted state. The name is
    // also the key to the stored picture, so changing it needs a picture under the new name.
    const struct {
        const char* name;
        std::function<TDXControl*(TDXControl* parent)> make;
    } cases[] = {
        {"list_box_unfocused",
         [](TDXControl* parent) {
             // Five rows of 12 fit in 60 pixels and there are six items, so this picture holds a
             // scroll bar as well as a selected row without the focus.
             auto* list = TDXControl::Create<TDXListBox>(parent, 10, 10, 120, 60, u"List");
             for (const char16_t* text : {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon", u"Zeta"})
                 list->Items.Add(text);
             list->ItemIndex = 1;
             list->ClampSelection();
             return list;
         }},
        {"list_box_empty", [](TDXControl* parent) { return TDXControl::Create<TDXListBox>(parent, 10, 10, 120, 60, u"List"); }},
        {"edit_box_unfocused",
         [](TDXControl* parent) {
             auto* edit = TDXControl::Create<TDXEdit>(parent, 10, 10, 120, 20, u"Edit");
             edit->SetText(u"Name 1");
             return edit;
         }},
        {"combo_box_with_arrow_focused",
         [](TDXControl* parent) {
             auto* combo = TDXControl::Create<TDXComboBox>(parent, 10, 10, 120, 20, u"Combo");
             combo->List->Items.Add(u"Easy");
             combo->List->Items.Add(u"Hard");
             combo->SetText(u"Easy");
             TDXControl::SetFocus(combo);
             return combo;
         }},
        {"combo_box_read_only",
         [](TDXControl* parent) {
             auto* combo = TDXControl::Create<TDXComboBox>(parent, 10, 10, 120, 20, u"Combo");
             combo->List->Items.Add(u"Easy");
             combo->List->Items.Add(u"Hard");
             combo->SetText(u"Hard");
             // The list holds another choice besides the box's own text, which would bring the
             // arrow; ReadOnly takes it away.
             combo->ReadOnly = true;
             return combo;
         }},
        {"check_box_unchecked",
         [](TDXControl* parent) {
             auto* box = TDXControl::Create<TDXCheckBox>(parent, 10, 10, 120, 20, u"Check");
             box->Caption = u"Music";
             return box;
         }},
        {"label_wrapped",
         [](TDXControl* parent) {
             auto* label = TDXControl::Create<TDXLabel>(parent, 10, 10, 70, 10, u"Label");
             label->Flags = 4;
             label->SetCaption(u"two words and more");
             return label;
         }},
        {"button_wrapped_centred",
         [](TDXControl* parent) {
             auto* button = TDXControl::Create<TDXGenericButton>(parent, 10, 10, 60, 20, u"Button");
             button->Flags = 4;
             // The bar stands before the first letter, so the hot key is L.
             button->SetCaption(u"|Long caption text");
             return button;
         }},
        {"scroll_bar_no_slider",
         [](TDXControl* parent) {
             // Min and Max stay as they were created. The length is not what leaves the slider
             // out: 60 is above the 48 that two arrows and a slider need.
             auto* bar = TDXControl::Create<TDXScrollBar>(parent, 10, 10, 16, 60, u"Bar");
             bar->Vertical = true;
             return bar;
         }},
        {"color_panel", [](TDXControl* parent) {
             auto* panel = TDXControl::Create<TDXColorPanel>(parent, 10, 10, 30, 20, u"Panel");
             panel->Colour = 0xC08040;
             return panel;
         }},
    };
    // One widget exists at a time, since they all stand at the same place on the form and the next
    // would be drawn over the last.
    for (const auto& c : cases) {
        TDXControl* widget = c.make(form_);
        render();
        EXPECT_TRUE(golden(c.name, *widget, VNTA_GOLDEN_DIR));
        // The focus goes before the widget does, so that focused_control is not left pointing at a
        // destroyed control when the next one is built.
        TDXControl::SetFocus(nullptr);
        destroy_tree(widget);
    }
}

}  // namespace
}  // namespace vnta::test
