// The skinned scroll bar (layout from its pieces, track clicks, buttons with their repeat, drags,
// the 48-pixel and no-track bars, paging), the list box (rows, keys, mouse, letter search,
// Clear), the combo box (drop-down, selection, upward opening, errors) and the picture's scroll
// bars, with golden pictures.
#include "ui/skinned_lists.hpp"

#include <gtest/gtest.h>

#include "list_skin_fixture.hpp"
#include "platform/error.hpp"
#include "base/data_files.hpp"
#include "gfx/surface.hpp"
#include "support/demo_data.hpp"
#include "ui/picture_controls.hpp"

namespace vnta::test {
namespace {

// Tests of the bar alone. bar() builds one at the element's own place and size, and the tests then
// send it events directly or paint the form and read pixels back.
class ScrollBarTest : public ListSkinTest {
protected:
    // Leaves OnChange unset, so a test that counts changes hooks it afterwards and starts from
    // zero.
    TDXImageScrollBar* bar(const std::u16string& element, int32_t max, int32_t position = 0) {
        auto* b = control<TDXImageScrollBar>(form_, u"Bars:" + element + u"|t", 0, 0, 0, 0);
        // Max comes before the position because SetPosition clamps to it.
        b->Max = max;
        b->SetPosition(position);
        // The slider's state is settled by a paint, so the bar is painted once before a test looks
        // at SliderShown or at pixels.
        render();
        return b;
    }
    int changes_ = 0;
};

TEST_F(ScrollBarTest, LayoutFollowsThePieces) {
    auto* v = bar(u"v10", 10);
    EXPECT_FALSE(v->Horizontal);
    EXPECT_EQ(v->GetBoundsRect(), (trect{5, 6, 17, 70})) << "12 + 10 x 4 + 12 high, at the element";
    EXPECT_EQ(v->TrackStart, 12);
    // TrackEnd is the slider's last start, not the edge of the down button: 64 high - 12 for the
    // button - 10 for the slider = 42. The slider therefore travels 30 pixels, the number the
    // tests below divide by.
    EXPECT_EQ(v->TrackEnd, 42);
    EXPECT_EQ(v->Step, 1);
    auto* h = bar(u"h10", 10);
    EXPECT_TRUE(h->Horizontal);
    EXPECT_EQ(h->Width, 64);
    EXPECT_EQ(h->Height, 12);
    // A wanted length grows the tiles until the bar is longer than it.
    OElement e;
    get_template_element("Bars", "h10", e);
    h->ApplyElement(e, 100);
    // Nineteen tiles give exactly 100, which does not count as longer, so a twentieth is added and
    // the bar becomes 104 wide.
    EXPECT_EQ(h->Width, 12 + 4 * 20 + 12) << "the smallest n with 24 + 4n > 100";
    // Without an image the bar is disabled and hidden.
    auto* none = control<TDXImageScrollBar>(form_, u"Bars", 0, 0, 0, 0);
    none->ApplyElement(OElement{}, 0);
    EXPECT_FALSE(none->Enabled);
    EXPECT_FALSE(none->Visible);
}

TEST_F(ScrollBarTest, SetPositionClampsMinLast) {
    auto* v = bar(u"v10", 10);
    v->OnChange = [this](TDXControl*) { ++changes_; };
    // 40 is cut to 10. That is a change from 0 and gives the one report; setting 10 again gives
    // none.
    v->SetPosition(40);
    EXPECT_EQ(v->Position, 10);
    v->SetPosition(10);
    EXPECT_EQ(changes_, 1) << "no change, no report";
    // The limits cross on purpose: 5 is first lowered to Max 3 and then raised to Min 8. Clamping
    // in the other order would end at 3.
    v->Min = 8;
    v->Max = 3;
    v->SetPosition(5);
    EXPECT_EQ(v->Position, 8) << "Min wins over Max";
}

TEST_F(ScrollBarTest, TrackClickAtTheMiddleGivesTheMiddleValue) {
    auto* v = bar(u"v10", 10);
    ASSERT_TRUE(v->SliderShown);
    // The track runs 12..42; its middle 27 lies below the slider (12..22).
    EXPECT_TRUE(mouse(*v, ev_left_down, 6, 27));
    // 27 is 15 pixels into the 30 the slider can travel, so the click gives half of Max 10.
    EXPECT_EQ(v->Position, 5);
    mouse(*v, ev_left_up, 6, 27);
    // The slider followed: Offset = round(5 x 30 / 10).
    render();
    EXPECT_EQ(v->Slider.Y, 12 + 15);
    // The bar stands at (5, 6), so the probe is bar pixel (11 - 5, 35 - 6) = (6, 29), inside the
    // slider that now covers 27..36.
    EXPECT_EQ(at(5 + 6, 6 + 27 + 2), list_colour("vsl"));
}

TEST_F(ScrollBarTest, HeldButtonMovesOneAtThePressThenStepPerRepeat) {
    auto* v = bar(u"v10", 20, 10);
    // Step differs from 1 so that the press, which moves by one whatever Step is, can be told from
    // the repeats, which move by Step.
    v->Step = 3;
    // The down button lies at 52..63.
    mouse(*v, ev_left_down, 6, 56);
    EXPECT_EQ(v->Position, 11);
    // The interval is global and is set only while a button is held; the release below must put it
    // back to 0 or the repeats would go on.
    EXPECT_EQ(mouse_repeat_interval, 50);
    EXPECT_EQ(hot_control, v);
    EXPECT_TRUE(v->ButtonPressedShown);
    render();
    EXPECT_EQ(at(5 + 6, 6 + 56), list_colour("vdbc")) << "the pressed look";
    // A move event at an unchanged point stands for one repeat. Two of them take 11 to 14 and then
    // to 17.
    mouse(*v, ev_mouse_move, 6, 56);
    mouse(*v, ev_mouse_move, 6, 56);
    EXPECT_EQ(v->Position, 17);
    mouse(*v, ev_left_up, 6, 56);
    EXPECT_EQ(mouse_repeat_interval, 0);
    EXPECT_EQ(hot_control, nullptr);
    render();
    EXPECT_EQ(at(5 + 6, 6 + 56), list_colour("vdb"));
    // The up button the other way.
    mouse(*v, ev_left_down, 6, 3);
    // The press takes 17 to 16 and the one repeat takes off Step: 16 - 3 = 13.
    mouse(*v, ev_mouse_move, 6, 3);
    EXPECT_EQ(v->Position, 13);
    mouse(*v, ev_left_up, 6, 3);
}

TEST_F(ScrollBarTest, SliderDragFollowsThePointer) {
    // With Max 40 over 30 pixels of travel one pixel is worth 4/3 positions, so a wrong scale
    // would show in the result.
    auto* h = bar(u"h10", 40);
    // The slider lies at 12..21 at position 0; GrabReference = 0 + 10.
    ASSERT_EQ(h->GrabReference, 10);
    mouse(*h, ev_left_down, 15, 5);
    EXPECT_EQ(h->DragMode, 3);
    // The offset is the press point less GrabReference, 15 - 10. Keeping it makes the slider move
    // with the pointer from where it was gripped instead of jumping to it.
    EXPECT_EQ(h->GrabOffset, 5);
    // round(40 / 30 x (30 - 10 - 5)) = 20.
    EXPECT_TRUE(mouse(*h, ev_mouse_move, 30, 5));
    // Only the distance from the press counts: 30 - 15 = 15 pixels, times 4/3, is 20.
    EXPECT_EQ(h->Position, 20);
    mouse(*h, ev_left_up, 30, 5);
    EXPECT_EQ(h->DragMode, 0);
}

// A drag scales by the range over the slider's travel. For hflat that travel is 0, so the bar must
// leave track presses and drags alone before it gets to such a division.
TEST_F(ScrollBarTest, BarsWithoutAUsableTrackIgnoreTrackAndDrag) {
    for (const char16_t* element : {u"h6", u"hflat"}) {
        SCOPED_TRACE(platform::utf16_to_utf8(element));
        auto* h = bar(element, 10, 5);
        // 48 wide (h6), or a slider as long as its back (hflat: TrackEnd = TrackStart).
        EXPECT_TRUE(h->Width == 48 || h->TrackEnd == h->TrackStart);
        // Sweeps the space between the two 12-pixel buttons. The release ends every round, so no
        // grip or capture carries over to the next x.
        for (int32_t x = 12; x < h->Width - 12; x += 3) {
            mouse(*h, ev_left_down, x, 5);
            mouse(*h, ev_mouse_move, x + 7, 5);
            mouse(*h, ev_left_up, x + 7, 5);
            EXPECT_EQ(h->Position, 5) << x;
        }
        // The buttons still work.
        mouse(*h, ev_left_down, 3, 5);
        mouse(*h, ev_left_up, 3, 5);
        EXPECT_EQ(h->Position, 4);
        mouse(*h, ev_left_down, h->Width - 3, 5);
        mouse(*h, ev_left_up, h->Width - 3, 5);
        EXPECT_EQ(h->Position, 5);
    }
}

TEST_F(ScrollBarTest, PendingScrollStepsAndPagesByTheTrackLength) {
    // Pending 1 adds one and 2 takes off Step (50 - 4 = 46); 3 and 4 page forward and back by the
    // 30 pixels of travel (80 and 20). A range of 20 is shorter than a page, so paging leaves 10
    // as it is, and -1 means nothing is pending.
    struct Row {
        int32_t max, position, pending, step, expected;
    };
    // The track is 30 pixels long: a page is 30 positions, and nothing when the range fits.
    const Row rows[] = {
        {100, 50, 1, 1, 51}, {100, 50, 2, 4, 46}, {100, 50, 3, 1, 80},
        {100, 50, 4, 1, 20}, {20, 10, 3, 1, 10},  {100, 50, -1, 1, 50},
    };
    for (const Row& r : rows) {
        auto* v = bar(u"v10", r.max, r.position);
        v->Step = r.step;
        v->PendingScroll = r.pending;
        // The tick carries out the pending scroll and resets it to -1, so one request scrolls
        // once.
        v->FrameTick();
        EXPECT_EQ(v->Position, r.expected) << r.pending;
        EXPECT_EQ(v->PendingScroll, -1);
        // The next row builds a bar with the same name and suffix, and the groups are found by
        // those, so this one goes first.
        v->Destroy();
    }
}

TEST_F(ScrollBarTest, EqualRangeHidesTheSlider) {
    // Max 0 leaves the position nowhere to go, and the slider is hidden. Raising Max later brings
    // it back at the next paint, without a call to SetPosition.
    auto* v = bar(u"v10", 0);
    EXPECT_FALSE(v->SliderShown);
    EXPECT_NE(at(5 + 6, 6 + 14), list_colour("vsl"));
    v->Max = 3;
    render();
    EXPECT_TRUE(v->SliderShown);
    EXPECT_EQ(at(5 + 6, 6 + 14), list_colour("vsl"));
}

TEST_F(ScrollBarTest, Goldens) {
    auto* v = bar(u"v10", 10, 7);
    auto* h = bar(u"h10", 10, 3);
    // Moved clear of the vertical bar, which covers x 5..16, so that neither picture contains the
    // other bar.
    h->Left = 40;
    // The press itself moves the bar from 3 to 4, so the picture shows the slider at 4 together
    // with the pressed button.
    mouse(*h, ev_left_down, 60, 5);  // the down (right) button held
    render();
    EXPECT_TRUE(golden("skinned_scroll_bar_vertical", *v, VNTA_GOLDEN_DIR));
    EXPECT_TRUE(golden("skinned_scroll_bar_horizontal_pressed", *h, VNTA_GOLDEN_DIR));
    // Capture and repeat interval are global, so the button is released before the test ends.
    mouse(*h, ev_left_up, 60, 5);
}

TEST_F(ScrollBarTest, DestroyingTheBarFreesItsGroups) {
    // Counted relative to the groups already there; the bar must add its six and take away just
    // those.
    const size_t before = group_count();
    auto* v = bar(u"v10", 10);
    EXPECT_EQ(group_count(), before + 6);
    destroy_tree(v);
    EXPECT_EQ(group_count(), before);
}

// Tests of the list box with its own scroll bar. list() fills it and makes the first selection,
// and changes_ counts the reports from then on.
class ListBoxTest : public ListSkinTest {
protected:
    TDXImageListBox* list(std::initializer_list<const char16_t*> items) {
        auto* l = control<TDXImageListBox>(form_, u"Lists:list|a", 0, 0, 0, 0);
        for (const char16_t* item : items) l->Items.Add(item);
        // Hooked before UpdateSelection, so the first selection, from -1 to 0, is already counted
        // as one change.
        l->OnChange = [this](TDXControl*) { ++changes_; };
        l->UpdateSelection();
        return l;
    }
    int changes_ = 0;
};

TEST_F(ListBoxTest, LayoutRowsAndColours) {
    auto* l = list({});
    EXPECT_EQ(l->GetBoundsRect(), (trect{10, 20, 10 + 60 + 12, 20 + 68}));
    EXPECT_EQ(l->ScrollBar->Left, 60);
    // The bar's name keeps the list's template, has no element and adds Vsc to the list's suffix,
    // so its groups are told apart from those of another list's bar.
    EXPECT_EQ(l->ScrollBar->Name, u"Lists:|aVsc");
    EXPECT_EQ(l->RowHeight, 12);
    // Five rows of 12 starting at y 2 end at 62; a sixth would end at 74, beyond the height of 68.
    EXPECT_EQ(l->VisibleRows, 5);
    ASSERT_EQ(l->Rows.size(), 5u);
    EXPECT_EQ(l->Rows[1]->GetBoundsRect(), (trect{2, 14, 58, 26}));
    EXPECT_EQ(l->Rows[1]->Name, u"Lists:list|a TDXImageTEXT");
    EXPECT_TRUE(l->Rows[1]->Markup);
    EXPECT_EQ(l->TextColour, 0xFFFF00u);
    EXPECT_EQ(l->HighlightColour, 0x000040u) << "\"Listbox text\" without \" text\", and \" back\"";
}

TEST_F(ListBoxTest, ThreeItemsInFiveRows) {
    auto* l = list({u"one", u"two", u"three"});
    render();
    EXPECT_EQ(l->ItemIndex, 0);
    // Three items fit in five rows, so there is nothing to scroll and the bar hides its slider.
    EXPECT_EQ(l->ScrollBar->Max, 0);
    EXPECT_FALSE(l->ScrollBar->SliderShown);
    TDXControl::SetFocus(l);
    EXPECT_FALSE(key_event(*l, ev_key_down, vk_next)) << "paging is not reported as handled";
    // A page is one row less than the visible five, so 0 + 4 = 4 is cut to the last index, 2.
    EXPECT_EQ(l->ItemIndex, 2) << "0 + 4 clamped to the last";
    key_event(*l, ev_key_down, vk_up);
    EXPECT_EQ(l->ItemIndex, 1);
    key_event(*l, ev_key_down, vk_home);
    EXPECT_EQ(l->ItemIndex, 0);
    key_event(*l, ev_key_down, vk_end);
    EXPECT_EQ(l->ItemIndex, 2);
    // Keys reach only the focused list.
    TDXControl::SetFocus(nullptr);
    key_event(*l, ev_key_down, vk_home);
    EXPECT_EQ(l->ItemIndex, 2);
}

TEST_F(ListBoxTest, ClearReportsOnlyALostSelection) {
    auto* l = list({u"a", u"b"});
    EXPECT_EQ(changes_, 1) << "-1 to 0";
    l->Clear();
    EXPECT_EQ(l->ItemIndex, -1);
    EXPECT_EQ(changes_, 2);
    l->Clear();
    EXPECT_EQ(changes_, 2) << "already -1";
    for (TDXImageText* row : l->Rows) EXPECT_TRUE(row->Text.empty());
}

TEST_F(ListBoxTest, LetterSearchSelectsTheFirstMatch) {
    auto* l = list({u"alpha", u"", u"Beta", u"brick"});
    TDXControl::SetFocus(l);
    EXPECT_FALSE(key_event(*l, ev_key_down, 'B')) << "off: not handled";
    EXPECT_EQ(l->ItemIndex, 0);
    l->LetterSearch = true;
    struct Row {
        int32_t key, expected;
    };
    // The rows run in order on one list. Case does not matter, the empty item is passed over, and
    // Beta wins over brick because it comes first. Z matches nothing: the selection stays at 2,
    // yet the key still counts as handled.
    for (const Row r : {Row{'B', 2}, Row{'a', 0}, Row{'b', 2}, Row{'Z', 2}}) {
        EXPECT_TRUE(key_event(*l, ev_key_down, r.key));
        EXPECT_EQ(l->ItemIndex, r.expected) << char(r.key);
    }
}

TEST_F(ListBoxTest, MouseSelectsTheRowAndReportsSelectAndDoubleClick) {
    // Seven items in five rows leave the bar a range of 2, which the scrolling at the end needs.
    auto* l = list({u"a", u"b", u"c", u"d", u"e", u"f", u"g"});
    int selects = 0, doubles = 0;
    l->OnSelect = [&](TDXControl*) { ++selects; };
    l->OnDblClick = [&](TDXControl*) { ++doubles; };
    // The row is (y - 2) / 12 rounded down: y is 31, and 29 / 12 gives 2.
    EXPECT_TRUE(mouse(*l, ev_left_down, 10, 2 + 2 * 12 + 5));
    EXPECT_EQ(l->ItemIndex, 2);
    EXPECT_EQ(focused_control, l);
    // Dragging while held follows the pointer.
    mouse(*l, ev_mouse_move, 10, 2 + 4 * 12 + 1);
    EXPECT_EQ(l->ItemIndex, 4);
    mouse(*l, ev_left_up, 10, 2 + 4 * 12 + 1);
    // One select for the whole press, drag and release, although the selected row changed on the
    // way.
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(hot_control, nullptr);
    mouse(*l, ev_left_down, 10, 3, es_double);
    EXPECT_EQ(doubles, 1);
    mouse(*l, ev_left_up, 10, 3);
    // Hover selection follows the pointer over the rows only.
    l->HoverSelect = true;
    EXPECT_TRUE(mouse(*l, ev_mouse_move, 10, 2 + 3 * 12));
    EXPECT_EQ(l->ItemIndex, 3);
    // y is 65, and (65 - 2) / 12 = 5 lies past the last visible row, 4. The move is not handled
    // and the selection stays.
    EXPECT_FALSE(mouse(*l, ev_mouse_move, 10, 2 + 5 * 12 + 3));
    EXPECT_EQ(l->ItemIndex, 3);
    // Enter selects, Escape cancels, each handled only when set.
    TDXControl::SetFocus(l);
    EXPECT_TRUE(key_event(*l, ev_key_down, vk_return));
    // One select from the first click, one from the double click and one from Enter.
    EXPECT_EQ(selects, 3);
    EXPECT_FALSE(key_event(*l, ev_key_down, vk_escape));
    // The bar scrolls the rows; its position is the top row.
    l->ScrollBar->SetPosition(2);
    // Two is the furthest the bar goes, 7 items less 5 rows, and puts item 2, "c", into the first
    // row.
    EXPECT_EQ(l->TopIndex, 2);
    render();
    EXPECT_EQ(l->Rows[0]->Text, u"c");
}

TEST_F(ListBoxTest, SelectedTextLosesItsMarkup) {
    auto* l = list({u"#255{Cpl.} Smith"});
    std::u16string text;
    // The colour mark and its braces go, the words between them stay. With nothing selected the
    // text comes back empty, even though the string held the old one.
    l->GetSelectedText(text);
    EXPECT_EQ(text, u"Cpl. Smith");
    l->Clear();
    l->GetSelectedText(text);
    EXPECT_TRUE(text.empty());
}

TEST_F(ListBoxTest, Golden) {
    auto* l = list({u"first", u"#65280second", u"third", u"fourth", u"fifth", u"sixth"});
    l->ItemIndex = 1;
    // Writing ItemIndex only stores the number; this call makes the list act on it.
    l->UpdateSelection();
    render();
    render();
    // Row 1 covers x 2..57 and y 14..25 of the list, so the probe at (52, 15) lies inside it.
    EXPECT_EQ(at(10 + 2 + 50, 20 + 2 + 12 + 1), pixel(0x000040)) << "the selected row's background";
    EXPECT_TRUE(golden("skinned_list_box", *l, VNTA_GOLDEN_DIR));
}

// Tests of the combo box, whose list sits in a drop-down form under the desktop and not inside the
// combo. Events therefore go to the combo or to its list separately.
class ComboBoxTest : public ListSkinTest {
protected:
    TDXImageComboBox* combo(int32_t left, int32_t top) {
        auto* c = control<TDXImageComboBox>(form_, u"Pick combobox:pick|1", 0, 0, 0, 0);
        c->Left = left;
        c->Top = top;
        for (const char16_t* item : {u"red", u"green", u"blue"}) c->List->Items.Add(item);
        // Called after the move and the filling, so that the drop-down list is placed by the
        // combo's final position.
        c->Changed();
        return c;
    }
};

TEST_F(ComboBoxTest, LayoutAndItsList) {
    auto* c = combo(100, 50);
    EXPECT_EQ(c->Width, 64);
    EXPECT_EQ(c->Height, 14);
    ASSERT_NE(c->List, nullptr);
    // The list's skin name comes from the combo's: combobox turns into listbox, the element is
    // window, and the suffix is kept.
    EXPECT_EQ(c->List->Name, u"Pick listbox:window|1");
    EXPECT_TRUE(c->List->HoverSelect);
    EXPECT_EQ(c->List->Combo, c);
    EXPECT_EQ(c->DropForm->Name, u"DropForm of Pick combobox:pick|1");
    EXPECT_EQ(c->DropForm->Parent, desktop);
    EXPECT_EQ(c->List->Left, 100);
    EXPECT_EQ(c->List->Top, 64) << "below the combo";
    EXPECT_EQ(c->CaptionText->Name, u"Pick combobox:pick|1 Combo caption");
}

TEST_F(ComboBoxTest, NearTheBottomTheListOpensUpwards) {
    auto* c = combo(100, 460);
    // Below the combo the list would start at 460 + 14 = 474, too low to fit, so its bottom edge
    // meets the combo's top instead.
    EXPECT_EQ(c->List->Top, 460 - c->List->Height);
}

TEST_F(ComboBoxTest, Errors) {
    // A name with only a template applies no element, so the combo has no caption control and
    // SetText has to throw.
    auto* c = control<TDXImageComboBox>(form_, u"Nothing", 0, 0, 0, 0);
    try {
        c->SetText(u"x");
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "no caption yet";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "ComboBox Without Caption!!!");
    }
    OElement e;
    e.ImageName = "cbase";
    auto* untemplated = control<TDXImageComboBox>(form_, u"", 0, 0, 0, 0);
    try {
        untemplated->ApplyElement(e);
        ADD_FAILURE() << "no template";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Failed to create Combo box! - cbase ");
    }
}

TEST_F(ComboBoxTest, ChoosingFromTheDropDown) {
    auto* c = combo(100, 50);
    int changes = 0;
    // Hooked after combo() has filled the list, so only the user's choice is counted.
    c->OnChange = [&](TDXControl*) { ++changes; };
    // The drop button: pressed look, then the drop-down opens on release over it.
    mouse(*c, ev_left_down, 55, 5);
    EXPECT_TRUE(c->ButtonPressed);
    EXPECT_EQ(hot_control, c);
    render();
    EXPECT_EQ(at(100 + 55, 50 + 5), list_colour("cdbc"));
    mouse(*c, ev_left_up, 55, 5);
    EXPECT_FALSE(c->ButtonPressed);
    EXPECT_TRUE(c->DropForm->Visible);
    render();
    EXPECT_TRUE(golden("skinned_combo_box_open", *c->List, VNTA_GOLDEN_DIR));
    // A click on the second row of the list.
    TDXImageListBox& l = *c->List;
    // y is 18, and (18 - 2) / 12 gives row 1. The list selects on hover, so this move already
    // marks the row; the click then confirms it.
    mouse(l, ev_mouse_move, 10, 2 + 12 + 4);
    mouse(l, ev_left_down, 10, 2 + 12 + 4);
    mouse(l, ev_left_up, 10, 2 + 12 + 4);
    EXPECT_EQ(c->Text, u"green");
    EXPECT_EQ(c->ItemIndex, 1);
    EXPECT_EQ(c->CaptionText->Text, u"green");
    EXPECT_FALSE(c->DropForm->Visible);
    EXPECT_EQ(focused_control, c);
    // Hovering, pressing and releasing add up to a single report from the combo.
    EXPECT_EQ(changes, 1);
    render();
    EXPECT_TRUE(golden("skinned_combo_box_closed", *c, VNTA_GOLDEN_DIR));
    // The base toggles the drop-down; a click beside the list closes it.
    mouse(*c, ev_left_down, 10, 5);
    EXPECT_TRUE(c->DropForm->Visible);
    // Sent to the form itself and not to the list, which is how a press beside the list arrives.
    c->DropForm->HandleEvent(tdxevent{.kind = ev_left_down, .is_mouse = true});
    EXPECT_FALSE(c->DropForm->Visible);
    // Read-only: no events, and the drop button hides.
    c->SetReadOnly(true);
    render();
    mouse(*c, ev_left_down, 10, 5);
    EXPECT_FALSE(c->DropForm->Visible);
    EXPECT_NE(at(100 + 55, 50 + 5), list_colour("cdb"));
    c->SetReadOnly(false);
    render();
    EXPECT_EQ(at(100 + 55, 50 + 5), list_colour("cdb"));
}

TEST_F(ComboBoxTest, DestroyingTheComboFreesItsDropDown) {
    auto* c = combo(100, 50);
    const size_t forms = desktop->Children.size();
    destroy_tree(c);
    // The drop-down form is a child of the desktop, so destroying the combo's own tree would not
    // reach it; the combo has to take it along.
    EXPECT_EQ(desktop->Children.size(), forms - 1);
}

using PictureScrollBars = ListSkinTest;

TEST_F(PictureScrollBars, ScrolledPictureShowsOnlyTheNeededBar) {
    // A picture whose red counts its columns and whose blue counts its rows.
    std::vector<uint32_t> pixels;
    // The colours tell where a pixel came from, so a screen pixel shows which part of the picture
    // is in view. Both counts stay within a byte: 199 at most for x and 2 x 99 = 198 for y.
    for (uint32_t y = 0; y < 100; ++y)
        for (uint32_t x = 0; x < 200; ++x) pixels.push_back(0xFF000000u | (x << 16) | (y * 2));
    dir_.write("Interface/wide.tga", tga_true_colour(200, 100, pixels, 24));
    auto place = [](int32_t x, int32_t y) { return pixel((x << 16) | (y * 2)); };
    auto* image = control<TDXImage>(form_, u"Wide", 10, 10, 150, 150);
    image->LoadImage("wide.tga", -1);
    image->CreateScrollBars(true, true);
    ASSERT_NE(image->HScrollBar, nullptr);
    EXPECT_EQ(image->HScrollBar->Name, u"Wide tree:|ImageHsc");
    EXPECT_EQ(image->VScrollBar->Name, u"Wide tree:|ImageVsc");
    EXPECT_FALSE(image->HScrollBar->Visible);
    // The bars are created hidden; this call compares the picture with the control and shows the
    // ones needed.
    image->Changed();
    EXPECT_TRUE(image->HScrollBar->Visible);
    // The height of 100 still fits in the 138 pixels that the horizontal bar leaves.
    EXPECT_FALSE(image->VScrollBar->Visible);
    EXPECT_TRUE(image->HScrollBar->Horizontal);
    // The skin's tiles grow past the length: 24 + 4n > 150.
    EXPECT_EQ(image->HScrollBar->GetBoundsRect(), (trect{0, 138, 12 + 4 * 32 + 12, 150}));
    // The picture is 200 wide in a control of 150, so 50 columns can be scrolled to.
    EXPECT_EQ(image->HScrollBar->Max, 50);
    image->HScrollBar->SetPosition(30);
    EXPECT_EQ(image->ScrollX, 30);
    render();
    EXPECT_EQ(at(10, 10), place(30, 0));
    // Control pixel (100, 99) shows picture column 100 + 30, in the picture's last row.
    EXPECT_EQ(at(10 + 100, 10 + 99), place(130, 99));
    EXPECT_EQ(at(10 + 100, 10 + 110), pixel(0x0000FF)) << "filled under the bars, below the picture";
    EXPECT_EQ(at(10 + 3, 10 + 140), list_colour("hub")) << "the bar's left button";
    // Not allowed: needed but hidden.
    image->CreateScrollBars(true, false);
    image->Changed();
    EXPECT_FALSE(image->HScrollBar->Visible);
}

}  // namespace
}  // namespace vnta::test

namespace vnta::test {
namespace {

using DemoSkin = SkinTest;

// The demo skin of the American side holds every widget of these files, with its pictures.
TEST_F(DemoSkin, BuildsEveryWidget) {
    const std::filesystem::path data = demo_data_folder();
    // A failed assertion leaves the test here, before any pak is opened that would have to be
    // freed.
    ASSERT_TRUE(std::filesystem::exists(data / "Data1.vtp")) << "no demo data at " << data;
    // The order matters: the folder tells where the paks are, and the skin tables are read from
    // the opened paks.
    platform::set_program_dir(data);
    open_data_paks();
    load_ui_skin_tables();
    // Gives the width of a child's picture, or 0 if the child is no picture piece or its picture
    // can't be activated, so a missing picture fails the comparison with a real width.
    auto picture_of = [](TDXControl& widget, size_t child) {
        auto* piece = dynamic_cast<TDXImage2*>(widget.Children.at(child));
        return piece && activate_picture(piece->Cached) ? piece->Cached->width : 0;
    };
    auto* vertical = control<TDXImageScrollBar>(form_, u"Bars:vertical|d", 0, 0, 0, 0);
    EXPECT_EQ(vertical->GetBoundsRect(), (trect{0, 0, 16, 16 + 40 + 16}));
    EXPECT_EQ(picture_of(*vertical, 1), 16) << "the up button's picture";
    auto* horizontal = control<TDXImageScrollBar>(form_, u"Bars:horizontal|d", 0, 0, 0, 0);
    EXPECT_TRUE(horizontal->Horizontal);
    EXPECT_EQ(horizontal->Width, 16 + 40 + 16);
    auto* list = control<TDXImageListBox>(form_, u"List:list|d", 0, 0, 0, 0);
    EXPECT_EQ(list->Width, 200 + 16);
    EXPECT_GT(list->VisibleRows, 5);
    auto* edit = control<TDXImageEdit>(form_, u"Edit:edit|d", 0, 0, 0, 0);
    EXPECT_EQ(edit->Width, 160);
    EXPECT_EQ(edit->TextControl->Width, 152);
    for (const char16_t* name : {u"Pick combobox:combo|d", u"1024_Factory combobox:combo|d",
                                 u"800_Factory combobox:combo|d"}) {
        // The three combos share the suffix d and differ only in their template, which keeps their
        // names apart.
        auto* combo = control<TDXImageComboBox>(form_, name, 0, 0, 0, 0);
        EXPECT_EQ(combo->Width, 120 + 20);
        EXPECT_EQ(combo->List->Width, 200 + 16) << "its list box";
        // 120 is the base alone; the other 20 of the combo's 140 belong to the drop button.
        EXPECT_EQ(picture_of(*combo, 0), 120);
    }
    auto* image = control<TDXImage>(form_, u"Tree image", 0, 0, 100, 100);
    image->CreateScrollBars(true, true);
    OElement tree;
    get_template_element("Tree", "Vscroll", tree);
    EXPECT_EQ(tree.ImageName, "vscroll");
    get_template_element("Tree", "Hscroll", tree);
    EXPECT_EQ(tree.ImageName, "hscroll");
    free_data_files();
}

}  // namespace
}  // namespace vnta::test
