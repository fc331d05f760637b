// The script text control as a widget on the offscreen platform: a table of keys, a table of mouse
// gestures, autoscroll driven step by step, the caret's place, the scroll bars, and the painting
// read back from grab() at the rows' centres.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "editor/my_edit.hpp"
#include "platform/dialogs.hpp"
#include "platform/text_encoding.hpp"

namespace vnta::editor {

// Drives the control with synthetic keys and mouse events and checks its text, cursor, block, view
// and pixels. Positions are (column, line) pairs counted from 1, and this printer makes failed
// comparisons of them readable. The key table feeds a control that is never shown, while the
// mouse, scroll and painting tests use Shown, whose at() turns a position into a pixel through the
// current view. Expected places are computed from the control's own character width, line height
// and row count, so the tests do not depend on one font. The hooks and the clipboard are shared by
// the process, so the key test resets them itself.
void PrintTo(const TEdPos& pos, std::ostream* out) { *out << "(" << pos.column << ", " << pos.line << ")"; }

namespace {

// Lines count from 1 up to and including LineCount(). Comparing whole vectors also catches a line
// too many or too few.
std::vector<std::string> lines_of(const TMyEditText& e) {
    std::vector<std::string> lines;
    for (int32_t line = 1; line <= e.LineCount(); ++line) lines.push_back(e.LineText(line));
    return lines;
}

std::string numbered_lines(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) text += (k > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(k);
    return text;
}

// A control of 400 x 300 on the screen.
struct Shown {
    // EXPECT rather than ASSERT, since googletest's fatal checks return from the function and
    // cannot be used in a constructor.
    Shown() {
        edit.resize(400, 300);
        edit.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }
    // The point of a column and line in the control (the left edge of the column's cell).
    QPoint at(int32_t column, int32_t line) const {
        return {TMyEdit::gutter_width + 3 + (column - edit.left_column()) * edit.char_width(),
                (line - edit.top_line()) * edit.line_height() + edit.line_height() / 2};
    }
    TMyEdit edit;
};

// One keystroke, or a run of characters when typed is set; typed wins, and key and modifiers are
// then ignored.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* typed = nullptr;  // characters typed instead of a key
};

// A start state, the keys, and the state they must leave. setup runs after the text and cursor are
// set and before the first key; check runs last, for what lines and cursor_after cannot show. Both
// may be empty.
struct KeyCase {
    const char* name;
    std::string text;
    TEdPos cursor;
    std::vector<Key> keys;
    std::vector<std::string> lines;
    TEdPos cursor_after;
    std::function<void(TMyEdit&)> setup{};
    std::function<void(TMyEdit&)> check{};
};

TEST(MyEdit, Keys) {
    constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    // Both counters are captured by reference in the table's checks, so they have to be declared
    // before it. Only insert_events is cleared for every case; insight_calls runs through the
    // table, so its check also proves that no earlier case asked for insight.
    int insert_events = 0, insight_calls = 0;
    my_edit_hooks.code_insight = [&](TMyEdit&) { ++insight_calls; };
    const KeyCase cases[] = {
        {"Ctrl+K, then B without Ctrl, marks the block begin and types nothing", "hello", {3, 1},
         {{Qt::Key_K, ctrl}, {Qt::Key_B}}, {"hello"}, {3, 1}, {},
         [](TMyEdit& e) {
             EXPECT_EQ(e.block_begin(), (TEdPos{3, 1}));
             // The second key has used up the prefix; a leftover would swallow or change the next
             // key.
             EXPECT_EQ(e.pending_prefix(), 0);
         }},
        {"Ctrl+K, then Ctrl+K, marks the block end", "hello", {4, 1}, {{Qt::Key_K, ctrl}, {Qt::Key_K, ctrl}}, {"hello"},
         {4, 1}, {}, [](TMyEdit& e) { EXPECT_EQ(e.block_end(), (TEdPos{4, 1})); }},
        {"Ctrl+K and an unassigned letter types it", "hello", {3, 1}, {{Qt::Key_K, ctrl}, {Qt::Key_X, Qt::NoModifier, "x"}},
         {"hexllo"}, {4, 1}},
        {"Ctrl+K and Down moves down", "a\nb", {1, 1}, {{Qt::Key_K, ctrl}, {Qt::Key_Down}}, {"a", "b"}, {1, 2}},
        {"Ctrl+K 3 sets bookmark 3, Ctrl+Q 3 goes back to it", "ab\ncd", {2, 1},
         {{Qt::Key_K, ctrl}, {Qt::Key_3}, {Qt::Key_Down}, {Qt::Key_Q, ctrl}, {Qt::Key_3}}, {"ab", "cd"}, {2, 1}, {},
         [](TMyEdit& e) { EXPECT_EQ(e.bookmark(3), (TEdPos{2, 1})); }},
        {"Ctrl+K C copies the block, Ctrl+K Y deletes it", "abcd", {5, 1},
         {{Qt::Key_K, ctrl}, {Qt::Key_C}, {Qt::Key_Home}, {Qt::Key_K, ctrl}, {Qt::Key_Y}}, {"abcd"}, {5, 1},
         [](TMyEdit& e) { e.SetBlock({2, 1}, {4, 1}); }},
        {"Shift+Down three times from line 5 selects to line 8", numbered_lines(12), {3, 5},
         {{Qt::Key_Down, shift}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift}},
         {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9", "line 10", "line 11",
          "line 12"},
         {3, 8}, {},
         [](TMyEdit& e) {
             EXPECT_EQ(e.block_begin(), (TEdPos{3, 5}));
             EXPECT_EQ(e.block_end(), (TEdPos{3, 8}));
             EXPECT_TRUE(e.HasVisibleBlock());
         }},
        {"with PersistentBlocks off a plain Down hides the block", "a\nb\nc\nd\ne", {1, 1},
         {{Qt::Key_Down, shift}, {Qt::Key_Down, shift}, {Qt::Key_Down}}, {"a", "b", "c", "d", "e"}, {1, 4},
         [](TMyEdit& e) { e.PersistentBlocks = false; },
         [](TMyEdit& e) {
             EXPECT_TRUE(e.HasBlock());
             EXPECT_FALSE(e.HasVisibleBlock());
         }},
        {"Alt+Backspace undoes the typing", "x", {2, 1},
         {{0, Qt::NoModifier, "abc"}, {Qt::Key_Backspace, alt}}, {"x"}, {2, 1}},
        {"Ctrl+Y deletes the line", "a\nb\nc", {2, 2}, {{Qt::Key_Y, ctrl}}, {"a", "c"}, {1, 2}},
        {"Ctrl+T deletes the word", "foo bar", {1, 1}, {{Qt::Key_T, ctrl}}, {" bar"}, {1, 1}},
        {"Tab stays in the control and goes to the column above", "    x\ny", {1, 2}, {{Qt::Key_Tab}}, {"    x", "    y"},
         {5, 2}},
        {"Insert switches to overwrite", "abc", {1, 1}, {{Qt::Key_Insert}, {0, Qt::NoModifier, "X"}}, {"Xbc"}, {2, 1}, {},
         [&](TMyEdit& e) {
             EXPECT_FALSE(e.InsertMode());
             // One event for the key itself; typing the X in overwrite mode adds none.
             EXPECT_EQ(insert_events, 1);
         }},
        {"Enter keeps the indentation, Backspace at column 1 joins the indented rest", "  ab", {4, 1},
         {{Qt::Key_Return}, {Qt::Key_Home}, {Qt::Key_Backspace}}, {"  a  b"}, {4, 1}},
        {"Delete removes the character under the cursor", "abc", {2, 1}, {{Qt::Key_Delete}}, {"ac"}, {2, 1}},
        {"End, Home and the arrows", "abc\ndef", {2, 1}, {{Qt::Key_End}, {Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_Home}},
         {"abc", "def"}, {1, 2}},
        {"Ctrl+Right and Ctrl+Left go by words", "foo bar baz", {1, 1},
         {{Qt::Key_Right, ctrl}, {Qt::Key_Right, ctrl}, {Qt::Key_Left, ctrl}}, {"foo bar baz"}, {5, 1}},
        {"Ctrl+A, Ctrl+C, End and Ctrl+V doubles the text", "ab", {1, 1},
         {{Qt::Key_A, ctrl}, {Qt::Key_C, ctrl}, {Qt::Key_End}, {Qt::Key_V, ctrl}}, {"abab"}, {5, 1}},
        {"Shift+Delete cuts and Shift+Insert pastes", "abcd", {1, 1},
         {{Qt::Key_Delete, shift}, {Qt::Key_End}, {Qt::Key_Insert, shift}}, {"adbc"}, {5, 1},
         [](TMyEdit& e) { e.SetBlock({2, 1}, {4, 1}); }},
        {"Ctrl+Space asks for code insight and types no blank", "a", {2, 1}, {{Qt::Key_Space, ctrl, nullptr}}, {"a"},
         {2, 1}, {}, [&](TMyEdit&) { EXPECT_EQ(insight_calls, 1); }},
        {"Alt with a letter types nothing", "a", {2, 1}, {{Qt::Key_X, alt}}, {"a"}, {2, 1}},
        {"Ctrl+I indents the block, Ctrl+U unindents it", "a\nb", {1, 1},
         {{Qt::Key_I, ctrl}, {Qt::Key_I, ctrl}, {Qt::Key_U, ctrl}}, {"  a", "  b"}, {1, 1},
         [](TMyEdit& e) { e.SetBlock({1, 1}, {2, 2}); }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard outlives a case, so without this a paste could succeed with text from an
        // earlier one.
        platform::set_clipboard_text(u"");
        insert_events = 0;
        TMyEdit e;
        e.resize(400, 300);
        e.OnInsertStateChange = [&](TMyEditText&) { ++insert_events; };
        e.SetText(c.text);
        // Positions refer to the text, so it goes in first; setup comes after the cursor, so the
        // block it sets is the last thing done before the keys.
        e.SetCursor(c.cursor.column, c.cursor.line);
        if (c.setup) c.setup(e);
        for (const Key& k : c.keys) {
            if (k.typed) QTest::keyClicks(&e, k.typed);
            else if (k.key == Qt::Key_Space) QTest::keyClick(&e, Qt::Key_Space, k.modifiers);
            else QTest::keyClick(&e, static_cast<Qt::Key>(k.key), k.modifiers);
        }
        EXPECT_EQ(lines_of(e), c.lines);
        EXPECT_EQ(e.GetCursor(), c.cursor_after);
        if (c.check) c.check(e);
    }
    // The hook holds a reference to this function's local counter and must be gone before the
    // function returns. The checks above are non-fatal, so a failed case still gets here.
    my_edit_hooks = {};
}

TEST(MyEdit, AGutterClickTogglesTheBreakpointAndLeavesTheCursor) {
    Shown s;
    s.edit.SetText("a\nb\nc\nd");
    s.edit.SetCursor(2, 1);
    std::vector<std::pair<int32_t, bool>> changes;
    s.edit.OnBreakPointChanged = [&](TMyEditText&, int32_t line, bool state) { changes.emplace_back(line, state); };
    const QPoint gutter(10, s.at(1, 3).y());
    QTest::mouseClick(&s.edit, Qt::LeftButton, Qt::NoModifier, gutter);
    EXPECT_TRUE(s.edit.HasBreakpoint(3));
    EXPECT_EQ(s.edit.GetCursor(), (TEdPos{2, 1}));
    QTest::mouseClick(&s.edit, Qt::LeftButton, Qt::NoModifier, gutter);
    EXPECT_FALSE(s.edit.HasBreakpoint(3));
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>>{{3, true}, {3, false}}));
    // A click right of the gutter places the cursor (a column rounded to the nearest).
    QTest::mouseClick(&s.edit, Qt::LeftButton, Qt::NoModifier, s.at(3, 2) + QPoint(s.edit.char_width() / 2 - 1, 0));
    EXPECT_EQ(s.edit.GetCursor(), (TEdPos{3, 2}));
    // The turning point is the middle of the cell. With cells 8 pixels wide, the click before
    // landed 3 pixels into column 3 and stayed there; this one lands 5 pixels in and goes to
    // column 4.
    QTest::mouseClick(&s.edit, Qt::LeftButton, Qt::NoModifier, s.at(3, 2) + QPoint(s.edit.char_width() / 2 + 1, 0));
    EXPECT_EQ(s.edit.GetCursor(), (TEdPos{4, 2}));
}

TEST(MyEdit, MouseSelectionAndBlockDragging) {
    // Press, move and release are text positions, turned into pixels by at(). Blocks are begin and
    // end pairs with the end column excluded, and an empty block has both the same.
    struct Gesture {
        const char* name;
        const char* text;
        std::pair<TEdPos, TEdPos> block;  // before
        TEdPos press, move, release;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> lines;
        std::pair<TEdPos, TEdPos> block_after;
    };
    // The drop position counts in the text before the move. Dragging "abc" (1 to 4) to column 9
    // takes three characters out in front of it, so the block lands at 9 - 3 = 6 and ends at 9:
    // "defgh", "abc", "ij". A drop strictly inside the block collapses it at the drop position,
    // while a drop on its first character keeps it selected.
    const Gesture gestures[] = {
        {"a block dropped inside itself leaves the text and collapses", "abcdefghij", {{3, 1}, {8, 1}}, {5, 1}, {6, 1},
         {6, 1}, Qt::NoModifier, {"abcdefghij"}, {{6, 1}, {6, 1}}},
        {"a block dragged to the right moves there", "abcdefghij", {{1, 1}, {4, 1}}, {2, 1}, {8, 1}, {9, 1},
         Qt::NoModifier, {"defghabcij"}, {{6, 1}, {9, 1}}},
        {"a block dropped on its first character moves onto itself", "abcdef\nxy", {{2, 1}, {4, 1}}, {3, 1}, {2, 1},
         {2, 1}, Qt::NoModifier, {"abcdef", "xy"}, {{2, 1}, {4, 1}}},
        {"a drag outside a block selects from the press", "abcdef\nghijkl", {{1, 1}, {1, 1}}, {2, 1}, {4, 2}, {4, 2},
         Qt::NoModifier, {"abcdef", "ghijkl"}, {{2, 1}, {4, 2}}},
        {"a plain click collapses the block at the cursor", "abcdef", {{1, 1}, {4, 1}}, {6, 1}, {6, 1}, {6, 1},
         Qt::NoModifier, {"abcdef"}, {{6, 1}, {6, 1}}},
        {"a Shift click extends from the cursor", "abcdef", {{1, 1}, {1, 1}}, {5, 1}, {5, 1}, {5, 1},
         Qt::ShiftModifier, {"abcdef"}, {{1, 1}, {5, 1}}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        Shown s;
        s.edit.SetText(g.text);
        // The Shift click extends from here, which is why its block begins at (1, 1).
        s.edit.SetCursor(1, 1);
        s.edit.SetBlock(g.block.first, g.block.second);
        QTest::mousePress(&s.edit, Qt::LeftButton, g.modifiers, s.at(g.press.column, g.press.line));
        // With equal positions no move is sent, so the gesture stays a plain click and the timer
        // is not expected to run.
        if (!(g.move == g.press)) {
            QTest::mouseMove(&s.edit, s.at(g.move.column, g.move.line));
            // A move with the button down starts the timer even while the mouse is still inside
            // the text; the step itself decides whether there is anything to scroll.
            EXPECT_TRUE(s.edit.autoscroll_timer()->isActive());
        }
        QTest::mouseRelease(&s.edit, Qt::LeftButton, g.modifiers, s.at(g.release.column, g.release.line));
        EXPECT_FALSE(s.edit.autoscroll_timer()->isActive());
        EXPECT_FALSE(s.edit.dragging());
        EXPECT_EQ(lines_of(s.edit), g.lines);
        EXPECT_EQ(s.edit.block_begin(), g.block_after.first);
        EXPECT_EQ(s.edit.block_end(), g.block_after.second);
    }
}

TEST(MyEdit, TheMouseCursorShowsWhatAPressWouldDo) {
    Shown s;
    s.edit.SetText("abcdef");
    s.edit.SetBlock({2, 1}, {5, 1});
    QTest::mouseMove(&s.edit, s.at(3, 1));
    EXPECT_EQ(s.edit.cursor().shape(), Qt::ArrowCursor);  // over the block
    QTest::mouseMove(&s.edit, QPoint(5, 5));
    EXPECT_EQ(s.edit.cursor().shape(), Qt::ArrowCursor);  // the gutter
    QTest::mouseMove(&s.edit, s.at(6, 1));
    EXPECT_EQ(s.edit.cursor().shape(), Qt::IBeamCursor);
    // The press falls inside the block, columns 2 to 4, so the move that follows drags the block
    // instead of selecting.
    QTest::mousePress(&s.edit, Qt::LeftButton, Qt::NoModifier, s.at(3, 1));
    QTest::mouseMove(&s.edit, s.at(6, 1));
    EXPECT_EQ(s.edit.cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(&s.edit, Qt::LeftButton, Qt::NoModifier, s.at(6, 1));
}

TEST(MyEdit, HoldingTheButtonBelowTheControlScrollsByTheOvershootOnEveryStep) {
    Shown s;
    // Long enough that the end of the text does not limit the three steps, as the expected line
    // below has no upper bound.
    s.edit.SetText(numbered_lines(200));
    const int lh = s.edit.line_height();
    const int32_t rows = s.edit.rows();
    QTest::mousePress(&s.edit, Qt::LeftButton, Qt::NoModifier, s.at(3, 2));
    // The text area ends above the horizontal bar, so the overshoot is measured from there and
    // includes the bar's height.
    const int bottom = s.edit.height() - s.edit.HorzScrollBar()->height();
    const int below = s.edit.height() + 2 * lh + 3;  // the overshoot: 2 lines and some pixels past the text
    QTest::mouseMove(&s.edit, QPoint(s.at(3, 2).x(), below));
    EXPECT_TRUE(s.edit.autoscroll_timer()->isActive());
    EXPECT_EQ(s.edit.autoscroll_timer()->interval(), 50);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // Read before the step, which changes it.
        const int32_t top = s.edit.top_line();
        // Called directly, so the result does not depend on how often the timer fires.
        s.edit.AutoScrollStep();
        // The line under the mouse plus the overshoot in lines, rounded, then followed by the view.
        const int32_t expected = below / lh + top + static_cast<int32_t>(std::nearbyint(double(below - bottom) / lh));
        EXPECT_EQ(s.edit.GetCursor().line, expected);
        // The cursor's line becomes the last full row of the view.
        EXPECT_EQ(s.edit.top_line(), expected - rows + 1);
        EXPECT_EQ(s.edit.block_end(), s.edit.GetCursor());
    }
    // The press position stays the fixed end of the selection, though it has long scrolled out of
    // view.
    EXPECT_EQ(s.edit.block_begin(), (TEdPos{3, 2}));
    QTest::mouseRelease(&s.edit, Qt::LeftButton, Qt::NoModifier, QPoint(s.at(3, 2).x(), below));
    EXPECT_FALSE(s.edit.autoscroll_timer()->isActive());
    // Inside the text the timer's step does nothing.
    const TEdPos cursor = s.edit.GetCursor();
    QTest::mouseMove(&s.edit, s.at(2, s.edit.top_line() + 1));
    s.edit.AutoScrollStep();
    EXPECT_EQ(s.edit.GetCursor(), cursor);
}

TEST(MyEdit, TheCaretAndTheScrollBars) {
    Shown s;
    // The long first line gives the horizontal bar its range, the hundred lines after it the
    // vertical one.
    s.edit.SetText(std::string(300, 'x') + "\r\n" + numbered_lines(100));
    s.edit.SetCursor(4, 3);
    EXPECT_EQ(s.edit.caret_position(), QPoint(TMyEdit::gutter_width + 3 * s.edit.char_width() + 2, 2 * s.edit.line_height()));
    // The bars move the view, not the cursor; a cursor left of the view puts the caret off-screen.
    s.edit.HorzScrollBar()->setValue(20);
    // Bar values count from 0, columns and lines from 1, hence the difference of one here and for
    // the top line below.
    EXPECT_EQ(s.edit.left_column(), 21);
    EXPECT_EQ(s.edit.GetCursor(), (TEdPos{4, 3}));
    EXPECT_EQ(s.edit.caret_position(), QPoint(-100, -100));
    s.edit.VertScrollBar()->setValue(10);
    EXPECT_EQ(s.edit.top_line(), 11);
    // The cursor's next move brings it back into view.
    s.edit.SetCursor(250, 1);
    EXPECT_EQ(s.edit.top_line(), 1);
    // The view scrolls just far enough to make column 250 the last one visible: with 40 columns
    // the left one is 211 and the bar stands at 210.
    EXPECT_EQ(s.edit.left_column(), 250 - s.edit.columns() + 1);
    EXPECT_EQ(s.edit.HorzScrollBar()->value(), s.edit.left_column() - 1);
    EXPECT_EQ(s.edit.VertScrollBar()->pageStep(), s.edit.rows());
    // The furthest scroll puts the last line on the last row: 101 lines and 17 rows give 84, so
    // the top line is 85.
    EXPECT_EQ(s.edit.VertScrollBar()->maximum(), s.edit.LineCount() - s.edit.rows());
    // Using a bar must not take the keyboard focus, and with it the caret, from the text.
    EXPECT_EQ(s.edit.VertScrollBar()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(s.edit.HorzScrollBar()->focusPolicy(), Qt::NoFocus);
    // The caret exists with the focus and blinks at the platform's rate.
    s.edit.clearFocus();
    EXPECT_FALSE(s.edit.caret_shown());
    EXPECT_FALSE(s.edit.caret_timer()->isActive());
    s.edit.activateWindow();
    s.edit.setFocus();
    // A platform may refuse to activate the window; the checks that need the focus are then
    // skipped instead of failing.
    if (QTest::qWaitForWindowActive(&s.edit) && s.edit.hasFocus()) {
        EXPECT_TRUE(s.edit.caret_shown());
        // A flash time of 0 means a caret that does not blink: it is shown, but no timer runs.
        EXPECT_EQ(s.edit.caret_timer()->isActive(), QGuiApplication::styleHints()->cursorFlashTime() > 0);
    }
    // One flash is a full on and off cycle, so the timer fires at half of it: 1000 ms gives 500.
    EXPECT_EQ(s.edit.caret_timer()->interval(), std::max(QGuiApplication::styleHints()->cursorFlashTime() / 2, 0));
    // The code-insight list goes below the cursor's cell.
    s.edit.SetCursor(1, 1);
    EXPECT_EQ(s.edit.CursorScreenPoint(s.edit.left_column() + 2, 2),
              s.edit.mapToGlobal(QPoint(TMyEdit::gutter_width + 3 + 2 * s.edit.char_width(), 2 * s.edit.line_height())));
}

TEST(MyEdit, PaintsTheRowsTheGutterAndTheMarks) {
    Shown s;
    s.edit.SetText("begin\r\n  x := 1;\r\n  y := 2;\r\nz\r\n w\r\nend.");
    s.edit.SetCursor(1, 6);
    s.edit.SetBookmark(7);
    s.edit.ToggleBreakpoint(3, true);
    // Covers "z", the line break after it and the blank in front of "w", which gives one line
    // selected past its text and one selected only in part.
    s.edit.SetBlock({1, 4}, {2, 5});
    s.edit.ShowExecutionLine(2);  // also the cursor
    const QImage image = s.edit.grab().toImage();
    const int lh = s.edit.line_height();
    const auto pixel = [&](int x, int32_t line) {
        return QColor(image.pixel(x, (line - 1) * lh + lh / 2)).rgb() & 0xFFFFFF;
    };
    const int past_text = 300;  // right of every line's text
    EXPECT_EQ(pixel(past_text, 1), 0x000080u) << "a plain line's rest in navy";
    EXPECT_EQ(pixel(past_text, 2), 0x00FFFFu) << "the execution line in aqua";
    EXPECT_EQ(pixel(past_text, 3), 0xFF0000u) << "the breakpoint line in red";
    EXPECT_EQ(pixel(TMyEdit::gutter_width / 2, 3), 0xFF0000u) << "the breakpoint dot";
    EXPECT_EQ(pixel(past_text, 4), 0xC0C0C0u) << "a block going on past the line in silver";
    // The middle of column 1, the only selected cell on this line; being a blank, it has no letter
    // to hide the background.
    EXPECT_EQ(pixel(TMyEdit::gutter_width + 3 + s.edit.char_width() / 2, 5), 0xC0C0C0u) << "the block's blank";
    EXPECT_EQ(pixel(past_text, 5), 0x000080u) << "after the block's end";
    EXPECT_EQ(pixel(past_text, 7), 0x000080u) << "past the end of the text";
    EXPECT_EQ(pixel(5, 7), 0x000080u) << "past the end the gutter too";
    EXPECT_EQ(pixel(TMyEdit::gutter_width + 1, 1), 0x000080u) << "the strip right of the gutter";
    const QRgb face = s.edit.palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    EXPECT_EQ(pixel(TMyEdit::gutter_width - 6, 1), face) << "the gutter";
    // The bookmark's digit: teal pixels in the gutter of its line, none in another line's.
    const auto teal_pixels = [&](int32_t line) {
        int count = 0;
        for (int y = (line - 1) * lh; y < line * lh; ++y)
            for (int x = 0; x < TMyEdit::gutter_width - 2; ++x) {
                const QColor c(image.pixel(x, y));
                // Teal has little red, and green and blue at about the same middling level. Ranges
                // instead of one exact value let smoothed edges of the digit count too.
                if (c.red() < 0x40 && c.green() > 0x50 && c.green() < 0xB0 && std::abs(c.green() - c.blue()) < 0x20) ++count;
            }
        return count;
    };
    EXPECT_GT(teal_pixels(6), 0);
    EXPECT_EQ(teal_pixels(5), 0);
    // Yellow letters on a plain line.
    bool yellow = false;
    for (int x = TMyEdit::gutter_width + 3; x < TMyEdit::gutter_width + 3 + 5 * s.edit.char_width(); ++x)
        for (int y = 0; y < lh; ++y) {
            const QColor c(image.pixel(x, y));
            yellow = yellow || (c.red() > 0xC0 && c.green() > 0xC0 && c.blue() < 0x40);
        }
    EXPECT_TRUE(yellow);
}

TEST(MyEdit, EveryCharacterSitsInItsColumnsCell) {
    // A bar far along a line, and one at its start: each is drawn inside the cell of its column,
    // where the caret, the block and the mouse place that column, whatever the font's own advance.
    Shown s;
    // Leaves two whole cells in view to the right of the far bar, which the last check of the loop
    // needs.
    const int32_t far = s.edit.columns() - 2;
    // The first bar and far - 2 blanks fill the columns before far: for far = 40 that is 1 + 38,
    // and the second bar is character 40.
    s.edit.SetText("|" + std::string(static_cast<size_t>(far - 2), ' ') + "|");
    const QImage image = s.edit.grab().toImage();
    const int cw = s.edit.char_width(), lh = s.edit.line_height();
    const auto yellow_in = [&](int from, int to) {
        int count = 0;
        for (int y = 0; y < lh; ++y)
            for (int x = std::max(from, 0); x < to; ++x) {
                const QColor c(image.pixel(x, y));
                // Looser limits than a pure yellow, so that a faint smoothed edge leaking into a
                // neighbouring cell is counted as well.
                if (c.red() > 0x80 && c.green() > 0x80 && c.blue() < 0x60) ++count;
            }
        return count;
    };
    const int text = TMyEdit::gutter_width + 3;
    for (const int32_t column : {1, far}) {
        SCOPED_TRACE(column);
        // The same arithmetic that at() uses with left column 1. A font advance differing from the
        // cell width by a fraction of a pixel would add up over the blanks and push the far bar
        // out of this range, while the bar at column 1 would still pass.
        const int cell = text + (column - 1) * cw;
        EXPECT_GT(yellow_in(cell, cell + cw), 0);
        EXPECT_EQ(yellow_in(cell - 2 * cw, cell), 0) << "nothing in the two cells before";
        EXPECT_EQ(yellow_in(cell + cw, cell + 3 * cw), 0) << "nor in the two after";
    }
}

}  // namespace
}  // namespace vnta::editor
