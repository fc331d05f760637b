// The script text control's text without a window: the editing commands as one table, words,
// numbers, blocks and the clipboard, undo and its groups, the modified flag and the save point,
// loading and saving, and events that free the control.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/my_edit_text.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"

namespace vnta::editor {

// gtest finds this by argument-dependent lookup, which does not look into an unnamed namespace, so
// it has to stand outside the one below. Without it a failed comparison would not show readable
// positions.
void PrintTo(const TEdPos& pos, std::ostream* out) { *out << "(" << pos.column << ", " << pos.line << ")"; }

namespace {

// Lines and columns count from 1, so the loop includes LineCount() itself. The lines come as
// stored, so blanks at their ends show up in a comparison.
std::vector<std::string> lines_of(const TMyEditText& e) {
    std::vector<std::string> lines;
    for (int32_t line = 1; line <= e.LineCount(); ++line) lines.push_back(e.LineText(line));
    return lines;
}

// Characters typed as the control's character handler types them: inserted at the cursor, the
// cursor one column on, no new undo group.
void type(TMyEditText& e, std::string_view text) {
    for (const char c : text) {
        // Read before the insert, so the final position is one column past the typed character
        // whatever InsertString does to the cursor.
        const TEdPos at = e.GetCursor();
        e.InsertString(at.column, at.line, 0, std::string(1, c));
        e.SetCursor(at.column + 1, at.line);
    }
}

// A key the control handles itself: the command, then the new undo group.
void key(TMyEditText& e, const std::function<void()>& command) {
    // Handed over before the command runs, because the command may move the cursor and the
    // starting position would then be lost.
    e.set_old_cursor(e.GetCursor());
    command();
    e.set_new_group();
}

// One row of the table: text and cursor are set, the operation runs, then all lines and the cursor
// are compared. A row without a block or bookmarks leaves these unchecked; it does not claim that
// there are none.
struct EditCase {
    const char* name;
    const char* text;
    TEdPos cursor;
    std::function<void(TMyEditText&)> operation;
    std::vector<std::string> lines;
    TEdPos cursor_after;
    std::optional<std::pair<TEdPos, TEdPos>> block{};  // begin and end afterwards
    std::map<int, TEdPos> bookmarks{};
};

TEST(MyEditText, EditingCommands) {
    // Column 20 has 19 characters before it: the 5 letters and 14 blanks.
    const std::string padded = "abcde" + std::string(14, ' ') + "x";
    const EditCase cases[] = {
        {"typing at column 20 of a 5-character line pads 14 blanks", "abcde", {20, 1},
         [](TMyEditText& e) { e.InsertText("x"); }, {padded}, {21, 1}, std::pair{TEdPos{20, 1}, TEdPos{21, 1}}},
        {"a three-line insert in mid-line keeps the rest after the last line; the block covers it",
         "hello world\nnext", {7, 1}, [](TMyEditText& e) { e.InsertText("one\r\ntwo\r\nthree"); },
         {"hello one", "two", "threeworld", "next"}, {6, 3}, std::pair{TEdPos{7, 1}, TEdPos{6, 3}}},
        {"an insert at column 1 puts whole lines before the cursor line", "tail", {1, 1},
         [](TMyEditText& e) { e.InsertText("a\nb\n"); }, {"a", "b", "tail"}, {1, 3},
         std::pair{TEdPos{1, 1}, TEdPos{1, 3}}},
        {"without persistent blocks an insert leaves an empty block", "x", {2, 1},
         [](TMyEditText& e) {
             // Begin and end both land behind the inserted text: column 2 plus 2 characters is 4.
             e.PersistentBlocks = false;
             e.InsertText("yz");
         },
         {"xyz"}, {4, 1}, std::pair{TEdPos{4, 1}, TEdPos{4, 1}}},
        {"Enter in an indented line indents the rest like the line", "    abc def", {9, 1},
         [](TMyEditText& e) { e.NewLine(); }, {"    abc", "    def"}, {5, 2}},
        {"Enter left of the indentation indents the new line to the cursor", "    abc", {3, 1},
         [](TMyEditText& e) { e.NewLine(); }, {"", "    abc"}, {3, 2}},
        {"Enter in overwrite mode only moves the cursor", "  ab\ncd", {4, 1},
         [](TMyEditText& e) {
             // The text stays as it is. Column 3 is the first non-blank column of "  ab", the line
             // being left; "cd" itself has no indentation.
             e.SetInsertMode(false);
             e.NewLine();
         },
         {"  ab", "cd"}, {3, 2}},
        {"Backspace on an 8-indented line below a 4-indented one removes 4", "    if\n        x", {9, 2},
         [](TMyEditText& e) { e.BackSpace(); }, {"    if", "    x"}, {5, 2}},
        {"Backspace inside a line removes the character before the cursor", "    if x", {8, 1},
         [](TMyEditText& e) { e.BackSpace(); }, {"    ifx"}, {7, 1}},
        {"Backspace at column 1 joins the line to the one above", "ab\ncd", {1, 2},
         [](TMyEditText& e) { e.BackSpace(); }, {"abcd"}, {3, 1}},
        {"Tab goes to the column after the next blank run of the line above", "    alpha beta\n  x\nabcdefghij", {8, 3},
         [](TMyEditText& e) { e.Tab(); }, {"    alpha beta", "  x", "abcdefg   hij"}, {11, 3}},
        {"Tab goes to the first non-blank column of the line above", "    begin\nx", {1, 2},
         [](TMyEditText& e) { e.Tab(); }, {"    begin", "    x"}, {5, 2}},
        {"Tab without a target does nothing", "ab\nx", {5, 2}, [](TMyEditText& e) { e.Tab(); }, {"ab", "x"}, {5, 2}},
        {"Tab in overwrite mode: column - (column mod 8) + 8", "abc", {3, 1},
         [](TMyEditText& e) {
             // 3 - 3 + 8 = 8. No blanks are inserted, so the cursor ends up beyond the three
             // characters of the line.
             e.SetInsertMode(false);
             e.Tab();
         },
         {"abc"}, {8, 1}},
        {"Tab in overwrite mode from column 8 goes to 16", "abc", {8, 1},
         [](TMyEditText& e) {
             // 8 mod 8 is 0, so a cursor already on a multiple of 8 moves on by a full 8 columns
             // and does not stay.
             e.SetInsertMode(false);
             e.Tab();
         },
         {"abc"}, {16, 1}},
        {"deleting a line moves bookmark 3 up, and those below it", "a\nb\nc\nd", {1, 3},
         [](TMyEditText& e) {
             e.SetCursor(1, 2);
             e.SetBookmark(1);
             e.SetCursor(2, 4);
             e.SetBookmark(5);
             e.SetCursor(1, 3);
             e.SetBookmark(3);
             e.DeleteCurrentLine();
         },
         {"a", "b", "d"}, {1, 3}, std::nullopt, {{1, {1, 2}}, {3, {1, 2}}, {5, {2, 3}}, {0, {0, 0}}}},
        {"a new line below a bookmark leaves it on its line", "a\nb", {2, 1},
         [](TMyEditText& e) {
             // The bookmark sits exactly where the line is split, and it stays at (2, 1) instead
             // of moving down with the cursor.
             e.SetBookmark(2);
             e.NewLine();
         },
         {"a", "", "b"}, {1, 2}, std::nullopt, {{2, {2, 1}}}},
        {"Delete at the line's end pads and joins the next line", "ab\ncd", {5, 1},
         [](TMyEditText& e) { e.DeleteChar(5, 1); }, {"ab  cd"}, {5, 1}},
        {"deleting the only line empties it", "only", {3, 1}, [](TMyEditText& e) { e.DeleteCurrentLine(); }, {""},
         {1, 1}},
        {"Ctrl+T deletes the word from the cursor", "foo bar", {1, 1}, [](TMyEditText& e) { e.DeleteWord(1, 1); },
         {" bar"}, {1, 1}},
        {"Ctrl+T on blanks deletes the blanks", "foo   bar", {4, 1}, [](TMyEditText& e) { e.DeleteWord(4, 1); },
         {"foobar"}, {4, 1}},
        {"Ctrl+T on a symbol deletes it alone", "a:=b", {2, 1}, [](TMyEditText& e) { e.DeleteWord(2, 1); },
         {"a=b"}, {2, 1}},
        {"a block over three lines is deleted to its first position", "one\ntwo\nthree", {1, 1},
         [](TMyEditText& e) {
             // The end is exclusive, so "o" of the first line and "ree" of the third remain and
             // are joined.
             e.SetBlock({2, 1}, {3, 3});
             e.DeleteBlock();
         },
         {"oree"}, {2, 1}, std::pair{TEdPos{2, 1}, TEdPos{2, 1}}},
        {"a block moved to the end of its line", "one two three", {1, 1},
         [](TMyEditText& e) {
             // The block is "two " with its blank, four characters, so target column 14 becomes 14
             // - 4 = 10 once it is taken out. The blank is then at the line's end and is dropped,
             // leaving 12 characters, while the cursor still goes to column 14.
             e.SetBlock({5, 1}, {9, 1});
             e.MoveBlock(14, 1);
         },
         {"one threetwo"}, {14, 1}, std::pair{TEdPos{10, 1}, TEdPos{13, 1}}},  // the end cut to the line
        {"a block of whole lines moved below the next line", "a1\na2\na3\na4", {1, 1},
         [](TMyEditText& e) {
             e.SetBlock({1, 2}, {1, 3});
             e.MoveBlock(1, 4);
         },
         {"a1", "a3", "a2", "a4"}, {1, 4}, std::pair{TEdPos{1, 3}, TEdPos{1, 4}}},
        {"a block moved inside itself collapses and nothing moves", "abcdef", {1, 1},
         [](TMyEditText& e) {
             // Column 3 lies between the bounds 2 and 5. The block collapses to (1, 1), not to the
             // target or to one of its old bounds.
             e.SetBlock({2, 1}, {5, 1});
             e.MoveBlock(3, 1);
         },
         {"abcdef"}, {1, 1}, std::pair{TEdPos{1, 1}, TEdPos{1, 1}}},
        {"a block copied to the cursor", "ab\ncd", {3, 2},
         [](TMyEditText& e) {
             e.SetBlock({1, 1}, {3, 1});
             e.CopyBlock();
         },
         {"ab", "cdab"}, {5, 2}, std::pair{TEdPos{3, 2}, TEdPos{5, 2}}},
        {"indent by 2 leaves the last line when the block ends at its column 1", "a\nb\nc", {1, 1},
         [](TMyEditText& e) {
             e.SetBlock({1, 1}, {1, 3});
             e.IndentBlock(2);
         },
         {"  a", "  b", "c"}, {1, 1}},
        {"unindent never removes a non-blank", " a\n    b", {1, 1},
         [](TMyEditText& e) {
             // The first line has a single blank to give and loses just that one; the second loses
             // the full two.
             e.SetBlock({1, 1}, {3, 2});
             e.IndentBlock(-2);
         },
         {"a", "  b"}, {1, 1}},
        {"upper case of a block keeps the block on the converted text", "abc def", {1, 1},
         [](TMyEditText& e) {
             // The cursor is left at the block's end, column 4, although it started in column 1.
             e.SetBlock({1, 1}, {4, 1});
             e.UpperCaseBlock();
         },
         {"ABC def"}, {4, 1}, std::pair{TEdPos{1, 1}, TEdPos{4, 1}}},
        {"lower case over two lines", "ABC\nDEF", {1, 1},
         [](TMyEditText& e) {
             // The block holds "BC", the line break and "D"; "A" before it and "EF" behind it must
             // keep their case.
             e.SetBlock({2, 1}, {2, 2});
             e.LowerCaseBlock();
         },
         {"Abc", "dEF"}, {2, 2}, std::pair{TEdPos{2, 1}, TEdPos{2, 2}}},
        {"mark line and go to the block's begin", "first\nsecond", {3, 2},
         [](TMyEditText& e) {
             // The marked block ends at column 7, behind the six characters of "second", so it
             // leaves out the line break.
             e.MarkLine();
             e.GotoBlockBegin();
         },
         {"first", "second"}, {1, 2}, std::pair{TEdPos{1, 2}, TEdPos{7, 2}}},
        {"word right goes over the word and the blanks after it", "foo  bar", {2, 1},
         [](TMyEditText& e) { e.WordMove(+1); }, {"foo  bar"}, {6, 1}},
        {"word right at the line's end goes to the next line", "foo\nbar", {4, 1},
         [](TMyEditText& e) { e.WordMove(+1); }, {"foo", "bar"}, {1, 2}},
        {"word left goes to the start of the word before", "foo  bar", {8, 1},
         [](TMyEditText& e) { e.WordMove(-1); }, {"foo  bar"}, {6, 1}},
        {"word left at column 1 goes to the end of the line above", "foo\nbar", {1, 2},
         [](TMyEditText& e) { e.WordMove(-1); }, {"foo", "bar"}, {4, 1}},
        {"End goes behind the line's last character", "foo  ", {1, 1}, [](TMyEditText& e) { e.LineEnd(); },
         {"foo  "}, {6, 1}},
    };
    // Each row gets a new control, so blocks, bookmarks, insert mode and options set by one row
    // cannot reach the next.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMyEditText e;
        e.SetText(c.text);
        e.SetCursor(c.cursor.column, c.cursor.line);
        c.operation(e);
        EXPECT_EQ(lines_of(e), c.lines);
        EXPECT_EQ(e.GetCursor(), c.cursor_after);
        if (c.block) {
            EXPECT_EQ(e.block_begin(), c.block->first);
            EXPECT_EQ(e.block_end(), c.block->second);
        }
        for (const auto& [n, mark] : c.bookmarks) EXPECT_EQ(e.bookmark(n), mark) << "bookmark " << n;
    }
}

TEST(MyEditText, BlocksAndTheClipboard) {
    TMyEditText e;
    e.SetText("first\r\nsecond\r\nlast");
    EXPECT_EQ(e.LineCount(), 3);
    // The block's first character is not in the block; its end is exclusive.
    e.SetBlock({3, 1}, {6, 1});
    EXPECT_FALSE(e.InBlock(3, 1));
    EXPECT_TRUE(e.InBlock(4, 1));
    EXPECT_TRUE(e.InBlock(5, 1));
    EXPECT_FALSE(e.InBlock(6, 1));
    // BlockText takes the begin column in, unlike InBlock: columns 3 to 5 of "first" are "rst".
    EXPECT_EQ(e.BlockText(), "rst");
    // Ends in either order; the bounds are clamped to the text's lines.
    e.SetBlock({2, 9}, {4, 2});
    int32_t fc = 0, fl = 0, lc = 0, ll = 0;
    e.GetBlockBounds(fc, fl, lc, ll);
    EXPECT_EQ(std::vector<int32_t>({fc, fl, lc, ll}), std::vector<int32_t>({4, 2, 2, 3}));
    // Select all, then copy: the whole text, the last character included.
    e.SelectAll();
    e.CopyToClipboard();
    EXPECT_EQ(platform::wide_to_ansi(platform::clipboard_text()), "first\r\nsecond\r\nlast");
    // A hidden block still copies; cut removes it; paste puts it back at the cursor.
    e.SetBlock({1, 2}, {1, 3});
    e.SetBlockHidden(true);
    EXPECT_FALSE(e.HasVisibleBlock());
    e.CutToClipboard();
    // The block ran to column 1 of the next line, so the line break goes along and the cut leaves
    // no empty line behind.
    EXPECT_EQ(platform::wide_to_ansi(platform::clipboard_text()), "second\r\n");
    EXPECT_EQ(lines_of(e), (std::vector<std::string>{"first", "last"}));
    // Pasted at column 1, the text brings its own line break and becomes a line before "first".
    e.SetCursor(1, 1);
    e.PasteFromClipboard();
    EXPECT_EQ(lines_of(e), (std::vector<std::string>{"second", "first", "last"}));
    // With OverwriteBlocks a visible block is replaced by the paste and deleted by Delete.
    e.OverwriteBlocks = true;
    e.SetBlock({1, 2}, {6, 2});
    e.SetCursor(1, 2);
    platform::set_clipboard_text(u"FIRST");
    e.PasteFromClipboard();
    EXPECT_EQ(e.LineText(2), "FIRST");
    e.SetBlock({1, 3}, {3, 3});
    e.DeleteChar(1, 1);
    EXPECT_EQ(lines_of(e), (std::vector<std::string>{"second", "FIRST", "st"}));
}

TEST(MyEditText, WordsAndNumbers) {
    TMyEditText e;
    // Columns: "foo_1" 1 to 5, a blank at 6, "x" 7, "+" 8, the accented word 9 to 11, a blank at
    // 12, code 128 at 13 and "y" at 14.
    e.SetText("foo_1 x+\xE9t\xE9 \x80y");
    EXPECT_TRUE(TMyEditText::IsWordChar('_'));
    EXPECT_TRUE(TMyEditText::IsWordChar('\xE9'));
    EXPECT_FALSE(TMyEditText::IsWordChar('+'));
    // D7 is the multiplication sign in Latin-1, so not every code above 128 belongs to a word.
    EXPECT_FALSE(TMyEditText::IsWordChar('\xD7'));
    // The word and start are what WordAt returns; end is what WordEnd returns for the same column.
    // Where WordAt finds nothing it gives an empty word and the asked column as start; WordEnd
    // gives 0 when no further word follows on the line.
    struct WordCase {
        int32_t column;
        std::string word;
        int32_t start;
        int32_t end;
    };
    const WordCase words[] = {
        {1, "foo_1", 1, 6},       // inside a word: the column after it
        {3, "foo_1", 1, 6},
        {6, "foo_1", 1, 7},       // behind a word: WordAt still finds it; WordEnd the next word's start
        {8, "x", 7, 9},           // a separator behind a word; WordEnd the next column
        {9, "\xE9t\xE9", 9, 12},  // characters above 128 are word characters
        {13, "", 13, 14},         // code 128 is a separator
        {14, "y", 14, 15},
        {15, "y", 14, 0},         // the line ends before another word
        {17, "", 17, 0},          // beyond the end + 1
    };
    for (const WordCase& w : words) {
        SCOPED_TRACE(w.column);
        const auto [word, start] = e.WordAt(w.column, 1);
        EXPECT_EQ(word, w.word);
        EXPECT_EQ(start, w.start);
        EXPECT_EQ(e.WordEnd(w.column, 1), w.end);
    }
    // The pair holds the first two numbers found from the cursor on, with -1 for one that is
    // missing.
    struct NumberCase {
        const char* line;
        int32_t column;
        std::pair<int32_t, int32_t> numbers;
    };
    // The scan starts at the cursor even inside a number: from column 4 of "x 12, 34" only the "2"
    // of 12 is read. In "x 1234567 89" the ten columns end at the blank in column 10, so 89 is not
    // seen. A number too large for 32 bits becomes the largest int32_t.
    const NumberCase numbers[] = {
        {"x 12, 34", 1, {12, 34}},
        {"x 12, 34", 4, {2, 34}},
        {"abc", 1, {-1, -1}},
        {"a7", 1, {7, -1}},
        {"x 1234567 89", 1, {1234567, -1}},  // ten columns from the cursor
        {"99999999999", 1, {2147483647, -1}},
        {"12", 5, {-1, -1}},
    };
    for (const NumberCase& n : numbers) {
        SCOPED_TRACE(n.line);
        e.SetText(n.line);
        e.SetCursor(n.column, 1);
        EXPECT_EQ(e.NumbersAtCursor(), n.numbers);
    }
}

TEST(MyEditText, SetTextSplitsLinesExpandsTabsAndStopsAtByteZero) {
    TMyEditText e;
    // The length is given because a plain literal would end at the zero byte. "\r\n" and "\n\r"
    // each count as one line break, but "\r\r" as two, which gives the empty line between "e" and
    // "f".
    e.SetText(std::string("a\r\nb\nc\rd\n\re\r\rf\0g\r\nh", 20));
    EXPECT_EQ(lines_of(e), (std::vector<std::string>{"a", "b", "c", "d", "e", "", "f"}));
    EXPECT_TRUE(e.truncated_at_nul());
    EXPECT_EQ(e.Text(), "a\r\nb\r\nc\r\nd\r\ne\r\n\r\nf");
    // Tab stops lie every eight columns, at 9, 17 and 25. After "1234567" a tab is therefore a
    // single blank, and the two blanks after "y" are part of the way to column 25.
    e.SetText("\tx\ty  \t|\n1234567\t8");
    // The flag belongs to the latest text: loading one without a zero byte clears it.
    EXPECT_FALSE(e.truncated_at_nul());
    EXPECT_EQ(lines_of(e), (std::vector<std::string>{"        x       y       |", "1234567 8"}));
    e.SetText("");
    EXPECT_EQ(e.LineCount(), 1);
    EXPECT_EQ(e.Text(), "");
}

TEST(MyEditText, MarksAndTheExecutionLine) {
    TMyEditText e;
    e.SetText("a\nb\nc");
    std::vector<std::pair<int32_t, bool>> changes;
    e.OnBreakPointChanged = [&](TMyEditText&, int32_t line, bool state) { changes.emplace_back(line, state); };
    e.ToggleBreakpoint(2, true);
    e.ToggleBreakpoint(2, true);
    e.ToggleBreakpoint(3, false);
    e.ToggleBreakpoint(3, false);
    e.ToggleBreakpoint(4, true);  // no such line
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>>{{2, true}, {2, false}, {3, true}, {3, true}}));
    EXPECT_FALSE(e.HasBreakpoint(2));
    EXPECT_TRUE(e.HasBreakpoint(3));
    EXPECT_FALSE(e.ShowExecutionLine(9));
    EXPECT_TRUE(e.ShowExecutionLine(2));
    EXPECT_EQ(e.GetCursor(), (TEdPos{1, 2}));
    EXPECT_EQ(e.execution_line(), 2);
    e.InsertText("x");  // every change clears it
    EXPECT_EQ(e.execution_line(), 0);
    e.SetCursor(1, 3);
    e.GotoBookmark(4);  // unset
    EXPECT_EQ(e.GetCursor(), (TEdPos{1, 3}));
    e.SetBookmark(4);
    e.SetCursor(1, 1);
    e.GotoBookmark(4);
    EXPECT_EQ(e.GetCursor(), (TEdPos{1, 3}));
}

// Undo.

TEST(MyEditText, TypingAndABackspaceAreOneUndoStepWithGroupUndoAndFourWithout) {
    for (const bool group : {true, false}) {
        SCOPED_TRACE(group);
        TMyEditText e;
        e.GroupUndo = group;
        e.SetText("xy");
        e.SetCursor(2, 1);
        // Closes the undo group and records (2, 1) as the old cursor, so the typing starts in a
        // group of its own.
        key(e, [&] { e.SetCursor(2, 1); });  // a handled key before the typing
        type(e, "abc");
        key(e, [&] { e.BackSpace(); });
        EXPECT_EQ(e.Text(), "xaby");
        int steps = 0;
        while (!e.undo_list().empty()) {
            e.Undo();
            ++steps;
            if (steps == 1 && !group) {
                EXPECT_EQ(e.Text(), "xabcy");
            }
        }
        // Typing through type() opens no new group, and key() opens one only after the backspace,
        // so with GroupUndo all four changes share a group. Without it, three inserts and one
        // delete are undone singly, the first undo bringing back the "c".
        EXPECT_EQ(steps, group ? 1 : 4);
        EXPECT_EQ(e.Text(), "xy");
        EXPECT_EQ(e.GetCursor(), (TEdPos{2, 1}));
    }
}

TEST(MyEditText, CompoundChangesUndoInOneStep) {
    struct UndoCase {
        const char* name;
        const char* text;
        std::function<void(TMyEditText&)> operation;
    };
    const UndoCase cases[] = {
        {"a block moved on its line", "one two three",
         [](TMyEditText& e) {
             // A move is a removal and an insertion; undoing only one of them would lose the text
             // or leave it twice.
             e.SetBlock({5, 1}, {9, 1});
             e.MoveBlock(14, 1);
         }},
        {"a block of lines moved down", "a1\na2\na3\na4\na5",
         [](TMyEditText& e) {
             e.SetBlock({2, 1}, {2, 3});
             e.MoveBlock(3, 5);
         }},
        {"a block moved up into the middle of a line", "head\na1\na2\na3",
         [](TMyEditText& e) {
             // Here the target lies above the block, so the removal does not shift it; "head" is
             // split after "he".
             e.SetBlock({1, 3}, {3, 4});
             e.MoveBlock(3, 1);
         }},
        {"the upper case of a block over lines", "abc\ndef\nghi",
         [](TMyEditText& e) {
             e.SetBlock({2, 1}, {2, 3});
             e.UpperCaseBlock();
         }},
        {"the lower case of a block in a line", "ABC DEF",
         [](TMyEditText& e) {
             e.SetBlock({2, 1}, {6, 1});
             e.LowerCaseBlock();
         }},
        {"an indent of three lines", "a\nb\nc",
         [](TMyEditText& e) {
             e.SetBlock({1, 1}, {2, 3});
             e.IndentBlock(2);
         }},
        {"an unindent of two lines", "    a\n  b",
         [](TMyEditText& e) {
             e.SetBlock({1, 1}, {1, 2});
             e.IndentBlock(-2);
         }},
        {"an indent of one line of a two-line block", "a\nb",
         [](TMyEditText& e) {
             e.SetBlock({1, 1}, {1, 2});
             e.IndentBlock(2);
         }},
        {"a paste of three lines", "xy", [](TMyEditText& e) {
             // The cursor stands between "x" and "y", so undo must remove two line breaks and join
             // the halves again.
             e.SetCursor(2, 1);
             platform::set_clipboard_text(u"1\r\n2\r\n3");
             e.PasteFromClipboard();
         }},
    };
    for (const UndoCase& c : cases) {
        // Both settings must give the same result: GroupUndo may not merge the operation with the
        // "#" before it, and without GroupUndo the operation may not fall apart into its parts. No
        // call to set_new_group() separates the two here.
        for (const bool group : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (group ? " with GroupUndo" : " without GroupUndo"));
            TMyEditText e;
            e.GroupUndo = group;
            e.SetText(c.text);
            const std::string before = e.Text();
            // An earlier change that must survive the one undo step.
            e.SetCursor(static_cast<int32_t>(e.LineText(e.LineCount()).size()) + 1, e.LineCount());
            e.InsertText("#");
            const std::string changed = e.Text();
            c.operation(e);
            // Makes sure the operation changed something; otherwise the first undo would take back
            // the "#" and the next check would mislead.
            EXPECT_NE(e.Text(), changed);
            e.Undo();
            EXPECT_EQ(e.Text(), changed);
            e.Undo();
            EXPECT_EQ(e.Text(), before);
            EXPECT_TRUE(e.undo_list().empty());
        }
    }
}

TEST(MyEditText, UndoIsExactAboutBlanks) {
    TMyEditText e;
    e.SetText("ab  \ncd");
    // Includes the two blanks behind "ab", which the edits below drop and undo has to bring back.
    const std::string before = e.Text();
    e.SetCursor(1, 1);
    type(e, "x");          // strips the loaded trailing blanks
    // Nine blanks are needed between "cd" and column 12.
    e.SetCursor(12, 2);
    type(e, "y");          // pads
    e.SetCursor(2, 1);
    e.NewLine();           // splits, stripping the cursor line
    e.SetCursor(9, 1);
    e.DeleteChar(9, 1);    // joins with padding
    EXPECT_NE(e.Text(), before);
    while (!e.undo_list().empty()) e.Undo();
    EXPECT_EQ(e.Text(), before);
}

TEST(MyEditText, TheModifiedFlagFollowsTheSavePoint) {
    test::TempDir dir;
    const std::string file = (dir.path() / "main.src").string();
    TMyEditText e;
    int removed = 0;
    // Counts how often undo empties the list, which is not the same as the text being unmodified;
    // the save below shows the difference.
    e.OnAllChangesRemoved = [&](TMyEditText&) { ++removed; };
    e.SetText("text");
    // An emptied list clears the flag.
    e.InsertText("a");
    EXPECT_TRUE(e.Modified());
    e.Undo();
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(removed, 1);
    // Type, save, undo all: the text differs from the file, so it stays modified.
    e.InsertText("b");
    ASSERT_TRUE(e.SaveToFile(file));
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(e.FileName(), file);
    // The file holds "btext", the control "text" again. An empty undo list means "unmodified" only
    // as long as no save came after the changes, yet the event is still raised.
    e.Undo();
    EXPECT_TRUE(e.undo_list().empty());
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(removed, 2);
    // A load is a save point again.
    ASSERT_TRUE(e.LoadFromFile(file));
    EXPECT_EQ(e.Text(), "btext");
    EXPECT_FALSE(e.Modified());
    // The load made the file's text the starting point again, so an emptied list once more means
    // no difference from the file.
    e.InsertText("c");
    e.Undo();
    EXPECT_FALSE(e.Modified());
}

TEST(MyEditText, LoadStopsAtAByteZeroAndASaveThatFailsKeepsTheOldFile) {
    test::TempDir dir;
    // The length of 21 carries the text past the zero byte into the file; without it the literal
    // would end at "sec".
    const auto file = dir.write("lib.src", std::string("first\r\nsec\0ond\r\nthird", 21));
    TMyEditText e;
    EXPECT_FALSE(e.LoadFromFile((dir.path() / "missing.src").string()));
    EXPECT_FALSE(e.LoadFromFile(dir.path().string()));  // a folder
    ASSERT_TRUE(e.LoadFromFile(file.string()));
    EXPECT_EQ(lines_of(e), (std::vector<std::string>{"first", "sec"}));
    EXPECT_TRUE(e.truncated_at_nul());
    const auto old_file = dir.write("old.src", "the old text, whole");
    e.SetText("a longer new text that the disk cannot take");
    // Set by hand so that the check after the failed save can show that the flag was not cleared.
    e.SetModified(true);
    // A folder that cannot take the file: a full disk, as the file size limit below the text.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write beyond the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that SaveToFile can report.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, to 8 bytes, less than the new text needs. The hard limit
    // stays, so the old value can be put back without special rights.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for the whole process and
    // would also hit test output that goes to a file.
    const bool saved_ok = e.SaveToFile(old_file.string());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(platform::read_file(old_file).value_or(""), "the old text, whole");
    EXPECT_TRUE(e.Modified());
    // The name is still that of the loaded file: a save takes on the new name only when it
    // succeeds.
    EXPECT_EQ(e.FileName(), file.string());
    // Nor does a save below a file pass for a success.
    EXPECT_FALSE(e.SaveToFile((old_file / "x.src").string()));
}

TEST(MyEditText, EventsComeOncePerOperationAndAHandlerMayFreeTheControl) {
    // Created with new because the handler below deletes it; the test itself must neither delete
    // nor use it after that.
    auto* e = new TMyEditText();
    e->SetText("a\nb\nc");
    int changes = 0, moves = 0;
    e->OnChange = [&](TMyEditText&) { ++changes; };
    e->OnCursorMove = [&](TMyEditText&) { ++moves; };
    e->SetCursor(2, 1);
    e->InsertText("x\ny\nz");  // many primitives, one event of each
    EXPECT_EQ(changes, 1);
    // One move comes from SetCursor and one from the whole three-line insert.
    EXPECT_EQ(moves, 2);
    // A handler that frees the control in the middle of a compound change.
    e->OnChange = [&](TMyEditText& sender) { delete &sender; };
    // Two whole lines, so the delete is a compound change. When OnChange fires the control is
    // gone, and DeleteBlock must return without reading or writing a member.
    e->SetBlock({1, 1}, {1, 3});
    e->DeleteBlock();  // the sanitizers see any touch after the handler
}

}  // namespace
}  // namespace vnta::editor
