// The skinned text (the colour markup, its plain text and its drawing) and the skinned edit box
// (its children, the typing tests, the paste through those tests, the clipboard, the keys, the
// caret, the multi-line undo, the password mask and the change reports).
#include "ui/skinned_text.hpp"

#include <gtest/gtest.h>

#include "base/language_state.hpp"
#include "list_skin_fixture.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"

namespace vnta::test {
namespace {

// Drives the markup parser, the control that draws its runs, and the skinned edit box. The parser
// tests compare runs and plain text with tables, while the drawing tests read pixels back, two of
// them against controls that show the same picture without the code under test. The edit tests
// share a fixture that gives the box the focus, a clipboard held in a string and a clock that
// moves only when a test adds to now_. Input goes in as key and character events. The caret's
// blinking and the delayed change reports depend on FrameTick, so those tests advance the clock
// first and tick afterwards.
TEST(SkinnedMarkup, RunsAndPlainText) {
    struct Row {
        const char16_t* text;
        std::vector<tmarkup_run> runs;
        // This is not the runs joined together: a lone # stays in the runs but not in the plain
        // text, and a braced word appears only in the plain text.
        const char16_t* plain;
    };
    // A 7 stands where no code has set a colour; it is the default passed to markup_runs below.
    // Codes are decimal, so 16711680 is 0xFF0000. The letter C does not end a number (#C12c3 reads
    // as 123), but it keeps the number a colour: "#60 " is a position, "#C60 " is the colour 60
    // with the blank left in the text.
    const Row rows[] = {
        {u"#255Blue#16711680Red", {{u"Blue", 0x0000FF}, {u"Red", 0xFF0000}}, u"BlueRed"},
        {u"{Sgt.} Smith", {{u" Smith", 7}}, u"Sgt. Smith"},
        {u"a#b", {{u"a", 7}, {u"#b", 7}}, u"ab"},
        {u"#Cx", {{u"Cx", 7}}, u"Cx"},
        {u"#C12c3X", {{u"X", 123}}, u"X"},
        {u"#99999999999X", {{u"X", 0}}, u"X"},     // 10 digits beyond 32 bits: 0; the 11th is read too
        {u"#2147483647Y", {{u"Y", 0x7FFFFFFF}}, u"Y"},
        {u"end#", {{u"end", 7}, {u"#", 7}}, u"end"},
        {u"open{never closed", {{u"open", 7}}, u"opennever closed"},
        {u"", {}, u""},
        // Digits and a blank place the rest; any other digits stay a colour.
        {u"#60 x", {{u"x", 7, 60}}, u"x"},
        {u"Ru 07 #60 {Ru07 }Base", {{u"Ru 07 ", 7}, {u"Base", 7, 60}}, u"Ru 07 Ru07 Base"},
        {u"     #60 ___interrupt", {{u"     ", 7}, {u"___interrupt", 7, 60}}, u"     ___interrupt"},
        {u"#20 #255tree", {{u"tree", 0x0000FF, 20}}, u"tree"},      // the place passes a colour switch
        {u"a#20 #30 b", {{u"a", 7}, {u"b", 7, 30}}, u"ab"},          // the last of two places
        {u"#0] said", {{u"] said", 0}}, u"] said"},
        {u"#C60 x", {{u" x", 60}}, u" x"},
        {u"#6C0 x", {{u" x", 60}}, u" x"},
        {u"#60", {}, u""},
        {u"#60  two", {{u" two", 7, 60}}, u" two"},                // one blank belongs to the code
        {u"#99999999999 x", {{u"x", 7, 0}}, u"x"},
        {u"end #", {{u"end ", 7}, {u"#", 7}}, u"end "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::utf16_to_utf8(r.text));
        const std::vector<tmarkup_run> runs = markup_runs(r.text, 7);
        // Fatal because the loop below indexes both vectors: with different lengths it would read
        // past the shorter one.
        ASSERT_EQ(runs.size(), r.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, r.runs[i].text);
            EXPECT_EQ(runs[i].colour, r.runs[i].colour);
            // Rows that give only a text and a colour leave x at the member's default, so this
            // also checks that a run without a position code keeps it.
            EXPECT_EQ(runs[i].x, r.runs[i].x);
        }
        EXPECT_EQ(markup_plain_text(r.text), r.plain);
    }
}

// For truncate_text a limit of 0 or below means no limit, and a limit beyond the length leaves the
// text whole.
TEST(SkinnedMarkup, StringProcedures) {
    EXPECT_EQ(make_password_mask(3), u"***");
    EXPECT_EQ(make_password_mask(0), u"");
    EXPECT_EQ(truncate_text(u"abcdef", 3), u"abc");
    EXPECT_EQ(truncate_text(u"abcdef", 0), u"abcdef");
    EXPECT_EQ(truncate_text(u"abcdef", -1), u"abcdef");
    EXPECT_EQ(truncate_text(u"ab", 5), u"ab");
}

using SkinnedText = ListSkinTest;

TEST_F(SkinnedText, MarkupDrawsEachRunInItsColour) {
    auto* text = control<TDXImageText>(form_, u"Markup", 20, 20, 120, 12);
    text->Font = widget_font();
    text->TextColor = 0xFFFFFF;
    text->Markup = true;
    text->SetText(u"#255Blue#16711680Red");
    render();
    // The second word starts where the first ends, so this width splits the box into a part that
    // must hold blue and no red, and a part that must hold red.
    const int32_t blue_width = widget_font()->TextWidth(u"Blue");
    EXPECT_GT(count(0x0000FF, 20, 20, blue_width, 12), 0);
    EXPECT_EQ(count(0xFF0000, 20, 20, blue_width, 12), 0);
    EXPECT_GT(count(0xFF0000, 20 + blue_width, 20, 100, 12), 0);
    EXPECT_EQ(count(0xFFFFFF, 20, 20, 120, 12), 0) << "no character in the text colour";
    EXPECT_TRUE(golden("skinned_text_markup", *text, VNTA_GOLDEN_DIR));
    std::u16string plain;
    text->PlainText(plain);
    EXPECT_EQ(plain, u"BlueRed");
    // Without markup the text is drawn as it stands.
    text->Markup = false;
    // Only the flag has changed and the text was not set again, so PlainText goes by Markup at the
    // time of the call.
    text->PlainText(plain);
    EXPECT_EQ(plain, u"#255Blue#16711680Red");
}

// The braced word must not leave a gap either: both controls share their left edge, so Smith has
// to start at the same x with and without {Cpl.} before it.
TEST_F(SkinnedText, BracedWordIsNotDrawnButStaysInThePlainText) {
    auto* braced = control<TDXImageText>(form_, u"Braced", 20, 20, 100, 12);
    auto* bare = control<TDXImageText>(form_, u"Bare", 20, 40, 100, 12);
    for (TDXImageText* t : {braced, bare}) {
        t->Font = widget_font();
        t->TextColor = 0xFFFFFF;
        t->Markup = true;
    }
    braced->SetText(u"{Cpl.}Smith");
    bare->SetText(u"Smith");
    render();
    // The two rows lie 20 pixels apart. The fatal check stops at the first difference instead of
    // reporting up to 1200 pixels.
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(at(20 + x, 20 + y), at(20 + x, 40 + y)) << x << "," << y;
    std::u16string plain;
    braced->PlainText(plain);
    EXPECT_EQ(plain, u"Cpl.Smith");
}

// A position code draws the rest at its x: "#60 x" as "x" 60 pixels to the right, the key of a
// save row in its first column and the description at 60 pixels.
TEST_F(SkinnedText, APositionCodePlacesTheRestAtItsX) {
    // Each marked text is rebuilt from two parts without a position code. In the third case a
    // second colour follows the position, so red has to replace the earlier blue in the placed
    // part.
    struct Case {
        const char16_t* marked;
        const char16_t* first;   // drawn at 0
        const char16_t* second;  // drawn at 60
        const char16_t* plain;
    };
    const Case cases[] = {
        {u"#60 x", u"", u"x", u"x"},
        {u"Ru 07 #60 {Ru07 }Base", u"Ru 07 ", u"Base", u"Ru 07 Ru07 Base"},
        {u"#255#60 #16711680Red", u"", u"#16711680Red", u"Red"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::utf16_to_utf8(c.marked));
        auto* marked = control<TDXImageText>(form_, u"Marked", 20, 20, 120, 12);
        auto* first = control<TDXImageText>(form_, u"First", 20, 40, 120, 12);
        // The left edge 80 is 20 plus the place 60, and the width 60 ends at 140, the right edge
        // of the marked control.
        auto* second = control<TDXImageText>(form_, u"Second", 80, 40, 60, 12);
        for (TDXImageText* t : {marked, first, second}) {
            t->Font = widget_font();
            t->TextColor = 0xFFFFFF;
            t->Markup = true;
        }
        marked->SetText(c.marked);
        first->SetText(c.first);
        second->SetText(c.second);
        render();
        int32_t drawn = 0;
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 120; ++x) {
                ASSERT_EQ(at(20 + x, 20 + y), at(20 + x, 40 + y)) << x << "," << y;
                // This test puts no control at y 60, so a difference from that row is ink. Without
                // the count, two blank rows would match and the case would pass.
                drawn += at(20 + x, 20 + y) != at(20 + x, 60 + y) ? 1 : 0;
            }
        EXPECT_GT(drawn, 0) << "nothing drawn";
        std::u16string plain;
        marked->PlainText(plain);
        EXPECT_EQ(plain, c.plain);
        // The next case puts its controls at the same places, where the old ones would still be
        // drawn.
        for (TDXImageText* t : {marked, first, second}) t->Destroy();
    }
}

TEST_F(SkinnedText, BackgroundFillOrFrame) {
    auto* text = control<TDXImageText>(form_, u"Back", 20, 20, 30, 12);
    text->SetColor(0x00FF00);
    render();
    EXPECT_EQ(count(0x00FF00, 20, 20, 30, 12), 30 * 12);
    text->FrameBack = true;
    render();
    // The frame is one pixel thick: two rows of 30 and two columns of 10, as the corners already
    // belong to the rows. That makes 80 pixels instead of the filled 360.
    EXPECT_EQ(count(0x00FF00, 20, 20, 30, 12), 2 * 30 + 2 * 10);
}

class EditTest : public ListSkinTest {
protected:
    void SetUp() override {
        ListSkinTest::SetUp();
        platform::set_clipboard_hooks([this] { return clipboard_; },
                                      [this](std::u16string_view text) { clipboard_ = text; });
        // now_ counts milliseconds and the factor turns them into nanoseconds.
        platform::set_time_source([this] { return now_ * 1'000'000; });
        // Width and height are passed as 0, and the box takes its 80 by 16 from the skin's
        // template.
        edit_ = control<TDXImageEdit>(form_, u"Edits:edit|e", 30, 40, 0, 0);
        edit_->OnChange = [this](TDXControl*) { ++changes_; };
        // Only a focused box takes keys and characters, so the typing tests depend on this.
        TDXControl::SetFocus(edit_);
    }
    void TearDown() override {
        // Both hooks capture the fixture and would outlive it, so they have to be removed before
        // the object goes.
        platform::set_clipboard_hooks(nullptr, nullptr);
        platform::set_time_source(nullptr);
        japanese_texts = false;
        ListSkinTest::TearDown();
    }
    // Sends one character event for each UTF-16 unit and no key-down. Backspace, Ctrl+C and Ctrl+V
    // also arrive as characters (8, 3 and 22), but Home, End, Delete and the arrows need key_event
    // with ev_key_down.
    void type(std::u16string_view text, uint8_t shift = 0) {
        for (const char16_t c : text) key_event(*edit_, ev_char, c, shift);
    }
    std::u16string clipboard_;
    int64_t now_ = 1000;
    TDXImageEdit* edit_ = nullptr;
    int changes_ = 0;
};

TEST_F(EditTest, ChildrenFromTheTemplate) {
    EXPECT_EQ(edit_->Width, 80);
    EXPECT_EQ(edit_->Height, 16);
    ASSERT_NE(edit_->Frame, nullptr);
    EXPECT_EQ(edit_->Frame->Name, u"Edits:|edite");
    ASSERT_NE(edit_->TextControl, nullptr);
    EXPECT_EQ(edit_->TextControl->Name, u"Edits:edit|e caption");
    // The caption is inset by 2 pixels at the sides and 3 above and below, which leaves 76 by 10
    // of the 80 by 16.
    EXPECT_EQ(edit_->TextControl->GetBoundsRect(), (trect{2, 3, 78, 13}));
    EXPECT_TRUE(edit_->TextControl->VCentre);
    EXPECT_EQ(edit_->Caret->Name, u"Edits:edit|e kurzor");
    EXPECT_EQ(edit_->Caret->Text, u"_");
    EXPECT_EQ(edit_->Caret->Width, 25);
    EXPECT_FALSE(edit_->Caret->Visible);
    EXPECT_EQ(edit_->MaxLength, -1);
    // The box already has the focus, but that alone neither places the caret (-2 is "not placed")
    // nor shows it.
    EXPECT_EQ(edit_->CaretPos, -2);
}

TEST_F(EditTest, BlanksAreRefusedAtTheStartAndAfterABlank) {
    type(u" ");
    EXPECT_EQ(edit_->Text, u"");
    type(u"a  b");
    // The second blank is dropped and the b after it is still taken: a refused character does not
    // end the input.
    EXPECT_EQ(edit_->Text, u"a b");
    EXPECT_EQ(edit_->CaretPos, 3);
    // The text as it was before the last accepted character, the b.
    EXPECT_EQ(edit_->PreviousText, u"a ");
}

TEST_F(EditTest, MaxLengthLimitsTypingAndPasting) {
    edit_->MaxLength = 3;
    type(u"abcd");
    EXPECT_EQ(edit_->Text, u"abc");
    clipboard_ = u"uvwxyz";
    type(u"\x16", es_ctrl);
    // A paste replaces the whole text instead of adding to it: abc is gone, and the first three
    // pasted characters fill the limit.
    EXPECT_EQ(edit_->Text, u"uvw");
    EXPECT_EQ(edit_->CaretPos, 3);
    // Character 22 without Ctrl is a control character: never text.
    edit_->MaxLength = 10;
    // The limit was raised first, so a full box cannot be the reason for the refusal.
    type(u"\x16");
    EXPECT_EQ(edit_->Text, u"uvw");
}

TEST_F(EditTest, WithoutMaxLengthTheWidthLimits) {
    TDXFont* font = edit_->TextControl->Font;
    ASSERT_NE(font, nullptr);
    for (int i = 0; i < 40; ++i) type(u"m");
    const std::u16string text = edit_->Text;
    // An empty text would meet the upper bound below although the box had accepted nothing.
    ASSERT_FALSE(text.empty());
    EXPECT_LE(font->TextWidth(text + u"__"), 80) << "the last accepted one fitted with \"__\"";
    EXPECT_GT(font->TextWidth(text + u"m__"), 80) << "the next one does not";
}

TEST_F(EditTest, PasteFiltersLikeTyping) {
    edit_->ForbiddenChars = u"x;";
    clipboard_ = u"  ax\tb\x01;c  d\r\ne";
    type(u"\x16", es_ctrl);
    // The leading blanks go, x and ; are forbidden, the tab, character 1 and the line break are
    // control characters, and the second blank after c follows a blank. What is left is abc, one
    // blank and de, six characters.
    EXPECT_EQ(edit_->Text, u"abc de");
    EXPECT_EQ(edit_->CaretPos, 6);
    // The width stops a long paste at the first character that does not fit.
    edit_->ForbiddenChars.clear();
    clipboard_ = std::u16string(100, u'w') + u"x";
    type(u"\x16", es_ctrl);
    EXPECT_LT(edit_->Text.size(), 100u);
    // The first w that does not fit ends the paste. Had it only been skipped, the x at the end
    // might still have found room, and the filter no longer forbids it.
    EXPECT_EQ(edit_->Text.find(u'x'), std::u16string::npos);
    // Typed control characters never reach the text either.
    edit_->SetText(u"");
    type(u"\x01\x1F\x7Fz");
    // Characters 1 and 31 are dropped while 127 is taken as text. The box was emptied first
    // because the long paste had filled it.
    EXPECT_EQ(edit_->Text, u"\x7Fz");
}

TEST_F(EditTest, CopyAndThePasswordMask) {
    type(u"abc");
    type(u"\x03", es_ctrl);
    EXPECT_EQ(clipboard_, u"abc");
    edit_->Password = true;
    // A known other value, so that a copy would show.
    clipboard_ = u"old";
    type(u"\x03", es_ctrl);
    EXPECT_EQ(clipboard_, u"old") << "a password is never copied";
    render();
    EXPECT_EQ(edit_->TextControl->Text, u"***");
    // This equals the typed text, and a text equal to the placeholder is shown without the mask;
    // the test does not set PlaceholderShown.
    edit_->Placeholder = u"abc";
    render();
    EXPECT_EQ(edit_->TextControl->Text, u"abc") << "the placeholder is shown as it stands";
}

TEST_F(EditTest, KeysMoveTheCaretAndEdit) {
    type(u"abcd");
    int enters = 0, escapes = 0;
    edit_->OnEnter = [&](TDXControl*) { ++enters; };
    edit_->OnEscape = [&](TDXControl*) { ++escapes; };
    key_event(*edit_, ev_key_down, vk_home);
    EXPECT_EQ(edit_->CaretPos, 0);
    key_event(*edit_, ev_key_down, 39);  // Right
    // The caret stands at 1, so Delete takes the b after it: abcd becomes acd.
    key_event(*edit_, ev_key_down, 46);  // Delete
    EXPECT_EQ(edit_->Text, u"acd");
    key_event(*edit_, ev_key_down, vk_end);
    // Backspace comes as a character, not as a key-down, and takes the d before the caret.
    key_event(*edit_, ev_char, 8);
    EXPECT_EQ(edit_->Text, u"ac");
    EXPECT_EQ(edit_->CaretPos, 2);
    key_event(*edit_, ev_key_down, 37);  // Left
    type(u"b");
    EXPECT_EQ(edit_->Text, u"abc");
    // From 2 three steps left: -1, clamped by the frame tick (-2 would be "not placed": the end).
    for (int i = 0; i < 3; ++i) key_event(*edit_, ev_key_down, 37);
    edit_->FrameTick();
    EXPECT_EQ(edit_->CaretPos, 0);
    // Enter is answered on its key-down and Escape on its character. The character 13 must
    // therefore do nothing more, which the loop below checks.
    EXPECT_TRUE(key_event(*edit_, ev_key_down, vk_return));
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(key_event(*edit_, ev_char, 27));
    EXPECT_EQ(escapes, 1);
    for (int32_t ignored : {13, 9, 96}) key_event(*edit_, ev_char, ignored);
    EXPECT_EQ(edit_->Text, u"abc");
    // Without the focus neither keys nor characters edit.
    TDXControl::SetFocus(nullptr);
    type(u"z");
    key_event(*edit_, ev_key_down, vk_home);
    EXPECT_EQ(edit_->Text, u"abc");
}

TEST_F(EditTest, CaretFollowsTheTextAndBlinks) {
    type(u"ab");
    edit_->FrameTick();
    const int32_t width = edit_->TextControl->Font->TextWidth(u"ab");
    // The caption's left edge, 2, plus the width of the text before the caret.
    EXPECT_EQ(edit_->Caret->Left, 2 + width);
    EXPECT_EQ(edit_->Caret->Top, 3);
    // The blink phase after typing is not assumed; the checks below are relative to it.
    const bool shown = edit_->Caret->Visible;
    now_ += 201;
    edit_->FrameTick();
    EXPECT_NE(edit_->Caret->Visible, shown);
    // The clock goes to 1301 and the last switch was at 1201, so only 100 ms have passed.
    now_ += 100;
    edit_->FrameTick();
    EXPECT_NE(edit_->Caret->Visible, shown) << "not yet 200 ms";
    TDXControl::SetFocus(nullptr);
    edit_->FrameTick();
    EXPECT_FALSE(edit_->Caret->Visible);
    EXPECT_EQ(edit_->CaretPos, -2);
}

TEST_F(EditTest, TypingReportsThroughTheFrameTickAtMostOncePerDelay) {
    edit_->ChangeDelay = 500;
    changes_ = 0;
    type(u"a");
    EXPECT_EQ(changes_, 1) << "the insertion's own frame tick";
    // The b arrives at the same moment as the report for the a and is held back. At 1100 it still
    // waits; at 1600, 600 ms after that report, the tick delivers it.
    type(u"b");
    now_ += 100;
    edit_->FrameTick();
    EXPECT_EQ(changes_, 1);
    now_ += 500;
    edit_->FrameTick();
    EXPECT_EQ(changes_, 2);
    EXPECT_EQ(edit_->NotifiedText, u"ab");
    edit_->SetText(u"set");
    EXPECT_EQ(changes_, 3) << "SetText reports at once";
}

TEST_F(EditTest, ClickClearsThePlaceholder) {
    edit_->SetText(u"name");
    edit_->Placeholder = u"name";
    edit_->PlaceholderShown = true;
    TDXControl::SetFocus(nullptr);
    mouse(*edit_, ev_left_down, 5, 5);
    EXPECT_EQ(focused_control, edit_);
    EXPECT_EQ(edit_->Text, u"");
    EXPECT_FALSE(edit_->PlaceholderShown);
    // The box is 80 pixels wide, so this click lies outside it and takes the focus away.
    mouse(*edit_, ev_left_down, 500, 5);
    EXPECT_EQ(focused_control, nullptr);
}

TEST_F(EditTest, JapaneseLeadBytesAndPrintableRange) {
    japanese_texts = true;
    // The literal is split so that A and B are not read as further hex digits of \x82. That byte
    // takes the A with it and \x00E5 takes the C, which leaves B, D and the closing brace.
    type(u"\x82" u"AB\x00E5" u"CD ~}");
    EXPECT_EQ(edit_->Text, u"BD}") << "each lead byte drops itself and the next; blanks and ~ are refused";
}

TEST_F(EditTest, MultiLineUndoesTheCharacterThatStartsAThirdLine) {
    auto* memo = control<TDXImageEdit>(form_, u"Memo:memo|m", 30, 100, 0, 0);
    memo->SetMultiLine(true);
    memo->MaxLines = 2;
    // Far more than the 48 characters typed, so only the line limit can refuse one.
    memo->MaxLength = 200;
    TDXControl::SetFocus(memo);
    const TDXFont* font = memo->TextControl->Font;
    const std::u16string typed = u"one two three four five six seven eight nine ten";
    std::u16string expected;
    for (const char16_t c : typed) {
        key_event(*memo, ev_char, c);
        // What the box should hold: the character stays while Text + " m" wraps into two lines.
        std::u16string candidate = expected + c;
        // The model needs the box's blank rule too, or it would keep a blank that the box refuses.
        if (c == u' ' && (expected.empty() || expected.back() == u' ')) continue;
        int32_t lines = 0, widest = 0;
        font->WrapText(candidate + u" m", memo->TextControl->Width, nullptr, lines, widest);
        // A character that does not fit is skipped, and the following ones are still tried against
        // the text kept so far.
        if (lines <= 2) expected = candidate;
    }
    EXPECT_EQ(memo->Text, expected);
    EXPECT_LT(memo->Text.size(), typed.size()) << "some were undone";
    int32_t lines = 0, widest = 0;
    font->WrapText(memo->Text + u" m", memo->TextControl->Width, nullptr, lines, widest);
    EXPECT_EQ(lines, 2);
    memo->FrameTick();
    // Lines are one font height plus 1 pixel apart.
    EXPECT_EQ(memo->Caret->Top, memo->TextControl->Top + font->Height + 1) << "the caret on the second line";
}

TEST_F(EditTest, Golden) {
    type(u"Hello");
    // The tick places the caret before the picture is taken, and as the test clock stands still,
    // its blink phase does not vary between runs.
    edit_->FrameTick();
    render();
    EXPECT_TRUE(golden("skinned_edit_box", *edit_, VNTA_GOLDEN_DIR));
}

}  // namespace
}  // namespace vnta::test
