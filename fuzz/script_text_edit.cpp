// Fuzzes the script text control's text: the first two bytes give the length of a starting text
// (any bytes: line breaks of every kind, tabs, a byte 0), which SetText takes; every later group
// of three bytes is one operation with two arguments: typing, cursor moves, inserts, Enter,
// Delete, Backspace, Tab, the insert mode, words, lines, every block command, bookmarks,
// breakpoints, the clipboard, the options, Shift selection and undo. After every step the text
// has a line and the cursor and the block's ends lie in it; undoing everything at the end gives
// back the starting text byte for byte and clears the modified flag.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/core/my_edit_text.hpp"
#include "platform/dialogs.hpp"

namespace {

using vnta::editor::TEdPos;
using vnta::editor::TMyEditText;

std::u16string clipboard;

constexpr std::string_view inserts[] = {"x", "\r\n", "a\nb", "  \t", "one\r\ntwo\r\n", "\n\n\n", " trailing  ", "\r", "", "\n\r "};
// Growing operations stop at these sizes, so that a step stays cheap (an insertion of n lines
// into m lines moves m lines n times).
constexpr size_t max_text = 16 * 1024;
constexpr int32_t max_lines = 400;
constexpr size_t max_steps = 1000;

size_t text_size(const TMyEditText& e) {
    size_t size = 0;
    for (int32_t line = 1; line <= e.LineCount(); ++line) size += e.GetLine(line)->text.size() + 2;
    return size;
}

bool in_text(const TMyEditText& e, TEdPos pos) { return pos.column >= 1 && pos.line >= 1 && pos.line <= e.LineCount(); }

void check(const TMyEditText& e) {
    if (e.LineCount() < 1) std::abort();
    if (!in_text(e, e.GetCursor()) || !in_text(e, e.block_begin()) || !in_text(e, e.block_end())) std::abort();
    int32_t fc = 0, fl = 0, lc = 0, ll = 0;
    e.GetBlockBounds(fc, fl, lc, ll);
    if (fl > ll || (fl == ll && fc > lc)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        vnta::platform::set_clipboard_hooks([] { return clipboard; }, [](std::u16string_view text) { clipboard = text; });
        vnta::platform::set_message_box_hook([](std::u16string_view, std::u16string_view, vnta::platform::BoxKind) {});
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const size_t length = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string_view start(reinterpret_cast<const char*>(data) + 2, length);
    clipboard = u"clip\r\nboard";

    TMyEditText e;
    e.SetViewSize(10, 20);
    e.SetText(start);
    const std::string before = e.Text();
    check(e);
    size_t steps = 0;
    for (size_t at = 2 + length; at + 3 <= size && steps < max_steps; at += 3, ++steps) {
        const uint8_t op = data[at] % 41, a = data[at + 1], b = data[at + 2];
        const TEdPos cursor = e.GetCursor();
        const int32_t count = e.LineCount();
        const bool room = count < max_lines && text_size(e) < max_text;
        e.set_old_cursor(cursor);
        switch (op) {
            case 0:  // a typed character
                if (room && a >= 32) {
                    if (e.InsertMode()) e.InsertString(cursor.column, cursor.line, 0, std::string(1, static_cast<char>(a)));
                    else e.OverwriteText(cursor.column, cursor.line, std::string(1, static_cast<char>(a)));
                    e.SetCursor(cursor.column + 1, cursor.line);
                }
                break;
            case 1: e.SetCursor(a + 1, b % (count + 2)); break;
            case 2:
                if (room) e.InsertText(inserts[a % std::size(inserts)]);
                break;
            case 3: e.NewLine(); break;
            case 4: e.DeleteChar(cursor.column, cursor.line); break;
            case 5: e.BackSpace(); break;
            case 6: e.Tab(); break;
            case 7: e.SwitchInsertMode(); break;
            case 8: e.WordMove(a & 1 ? 1 : -1); break;
            case 9: e.DeleteWord(cursor.column, cursor.line); break;
            case 10: e.DeleteCurrentLine(); break;
            case 11: e.SetBlockBegin(); break;
            case 12: e.SetBlockEnd(); break;
            case 13: e.MarkLine(); break;
            case 14: e.SelectAll(); break;
            case 15: e.DeleteBlock(); break;
            case 16:
                if (room) e.CopyBlock();
                break;
            case 17:
                if (room) e.MoveBlock(a + 1, b % (count + 1) + 1);
                break;
            case 18: e.IndentBlock(a & 1 ? 2 : -2); break;
            case 19: e.UpperCaseBlock(); break;
            case 20: e.LowerCaseBlock(); break;
            case 21: e.SetBookmark(a % 10); break;
            case 22: e.GotoBookmark(a % 10); break;
            case 23: e.ToggleBreakpoint(b % (count + 1) + 1, a & 1); break;
            case 24: e.Undo(); break;
            case 25: e.PersistentBlocks = !e.PersistentBlocks; break;
            case 26: e.OverwriteBlocks = !e.OverwriteBlocks; break;
            case 27: e.GroupUndo = !e.GroupUndo; break;
            case 28: e.CutToClipboard(); break;
            case 29: e.CopyToClipboard(); break;
            case 30:
                if (room) e.PasteFromClipboard();
                break;
            case 31:  // Shift with an arrow
                e.SetCursor(cursor.column + a % 3 - 1, cursor.line + b % 3 - 1);
                e.ExtendBlock(true);
                break;
            case 32: e.SetBlockHidden(a & 1); break;
            case 33: e.CollapseBlock(); break;
            case 34: e.set_new_group(); break;
            case 35: e.LineEnd(); break;
            case 36: e.ShowExecutionLine(b % (count + 2)); break;
            case 37: {
                const auto numbers = e.NumbersAtCursor();
                const auto word = e.WordAt(a, cursor.line);
                const int32_t end = e.WordEnd(a, cursor.line);
                if (numbers.first < -1 || word.second < 0 || end < 0) std::abort();
                break;
            }
            case 38:
                if (room) {
                    const std::string_view text = inserts[a % std::size(inserts)];
                    if (text.find_first_of("\r\n") != std::string_view::npos) break;
                    if (b & 1) e.ReplaceText(cursor.column, cursor.line, text, b >> 1);
                    else e.OverwriteText(cursor.column, cursor.line, text);
                }
                break;
            case 39:
                if (a & 1) e.GotoBlockBegin();
                else e.GotoBlockEnd();
                break;
            default:  // a plain cursor move that ends a Shift selection
                e.SetCursor(cursor.column + a % 3 - 1, cursor.line + b % 3 - 1);
                e.ExtendBlock(false);
                break;
        }
        check(e);
    }
    for (size_t undo = e.undo_list().size(); !e.undo_list().empty() && undo > 0; --undo) {
        e.Undo();
        check(e);
    }
    if (!e.undo_list().empty() || e.Text() != before || e.Modified()) std::abort();
    return 0;
}
