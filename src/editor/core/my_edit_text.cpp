/*
 * Holds a text as a list of lines and edits it, with undo, a marked block, bookmarks and a
 * scrolled view. The editing commands are built from InsertString, DeleteText, InsertLine and
 * DeleteLine, which record undo data and adjust the block. Their `undo_type` is 0 for a step of
 * its own, 1 for no record (Undo itself), 2 for a part of a compound change and 3 for its last
 * part. Lines and columns count from 1, and the cursor's column may lie beyond the line's end.
 * Events are queued until the outermost EventScope closes, so handlers see the finished state.
 */
#include "editor/core/my_edit_text.hpp"

#include <algorithm>
#include <climits>
#include <new>

#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"

namespace vnta::editor {

namespace {

constexpr std::u16string_view set_text_error = u"Critical Error during Add line data in function SetText.";
constexpr std::u16string_view add_undo_error = u"Critical Error during Add Undo data into Undo Buffer in function AddUndo.";

// For a text of blanks only, the whole length counts as trailing.
size_t trailing_blanks(const std::string& text) {
    const size_t keep = text.find_last_not_of(' ');
    return keep == std::string::npos ? text.size() : text.size() - keep - 1;
}

std::string without_trailing_blanks(std::string_view text) {
    const size_t keep = text.find_last_not_of(' ');
    return std::string(keep == std::string_view::npos ? std::string_view() : text.substr(0, keep + 1));
}

// The lines of a text: a carriage return, a line feed, or either pair of the two is one break.
std::vector<std::string> split_lines(std::string_view text) {
    // Starting with one line means the result is never empty: "" gives one empty line, and
    // "a\r\nb\n" gives "a", "b" and a last empty line.
    std::vector<std::string> lines(1);
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c != '\r' && c != '\n') {
            lines.back() += c;
            continue;
        }
        // Only a differing partner is swallowed, so "\r\n" is one break while "\n\n" is two with
        // an empty line between them.
        if (k + 1 < text.size() && (text[k + 1] == '\r' || text[k + 1] == '\n') && text[k + 1] != c) ++k;
        lines.emplace_back();
    }
    return lines;
}

// WordAt's separators: everything but the letters A to Z in either case, the digits, "_" and the
// characters above code 128.
bool word_at_separator(char c) {
    // Code 128 itself separates. Above it this test accepts more characters than IsWordChar does,
    // so WordAt and WordMove can see different word ends in the same text.
    const auto u = static_cast<unsigned char>(c);
    return !((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u > 128);
}

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

TMyEditText::TMyEditText() {
    // The order matters: Clear empties the line list, and ScrollToCursor then puts in the one line
    // the control keeps.
    Clear();
    ScrollToCursor();  // one empty line
}

// A running deliver holds its own reference to this flag and reads it after each handler, when the
// control's members may be gone.
TMyEditText::~TMyEditText() { *alive_ = false; }

// Events.

TMyEditText::EventScope::~EventScope() {
    if (--edit_.depth_ == 0) edit_.deliver();
}

// Queues an event. A kind that is already waiting is not queued twice, so a command made of many
// primitives reports one change. Breakpoint events are exempt because each carries its own line
// and state.
void TMyEditText::raise(EdEvent kind, int32_t line, bool state) {
    if (kind != EdEvent::breakpoint)
        for (const PendingEvent& pending : pending_)
            if (pending.kind == kind) return;
    pending_.push_back({kind, line, state});
    if (depth_ == 0) deliver();
}

// Runs the handlers in the order their events were raised. When a handler edits the text, the
// scope of that edit calls deliver again; the nested call returns at once and the loop below picks
// up the new events.
void TMyEditText::deliver() {
    if (delivering_) return;  // the outer delivery takes what a handler raised
    const std::shared_ptr<bool> alive = alive_;
    delivering_ = true;
    while (!pending_.empty()) {
        const PendingEvent event = pending_.front();
        // The event leaves the queue before its handler runs; otherwise the same kind raised
        // inside the handler would be taken as already waiting and get lost.
        pending_.erase(pending_.begin());
        switch (event.kind) {
            case EdEvent::change:
                // The handler is called through a local copy, so it may reassign the event it is
                // running from. The other cases do the same.
                if (NotifyEvent handler = OnChange) handler(*this);
                break;
            case EdEvent::cursor_move:
                if (NotifyEvent handler = OnCursorMove) handler(*this);
                break;
            case EdEvent::insert_state:
                if (NotifyEvent handler = OnInsertStateChange) handler(*this);
                break;
            case EdEvent::all_removed:
                if (NotifyEvent handler = OnAllChangesRemoved) handler(*this);
                break;
            case EdEvent::breakpoint:
                if (TBreakPointChanged handler = OnBreakPointChanged) handler(*this, event.line, event.state);
                break;
        }
        // No member may be touched after this point, not even to reset `delivering_`.
        if (!*alive) return;  // the handler freed the control
    }
    delivering_ = false;
}

void TMyEditText::error_box(std::u16string_view text) {
    platform::show_message_box(text, u"Error", platform::BoxKind::error);
}

// Line access.

TEdLine* TMyEditText::GetLine(int32_t line) {
    // The pointer leads into the line list, so it must not be used after a line has been added or
    // removed.
    if (line < 1 || line > LineCount()) return nullptr;
    return &lines_[static_cast<size_t>(line - 1)];
}

const TEdLine* TMyEditText::GetLine(int32_t line) const {
    if (line < 1 || line > LineCount()) return nullptr;
    return &lines_[static_cast<size_t>(line - 1)];
}

std::string TMyEditText::LineText(int32_t line) const {
    const TEdLine* l = GetLine(line);
    return l ? l->text : std::string();
}

char TMyEditText::CharAt(int32_t column, int32_t line) const {
    const TEdLine* l = GetLine(line);
    // 0 stands for "no character": it is returned outside the line as well as for a line that does
    // not exist.
    if (!l || column < 1 || static_cast<size_t>(column) > l->text.size()) return 0;
    return l->text[static_cast<size_t>(column - 1)];
}

int32_t TMyEditText::FirstNonBlank(int32_t line) const {
    const TEdLine* l = GetLine(line);
    if (!l) return 0;
    // 0 means that the line is missing, empty or all blanks. Callers rely on it being smaller than
    // any real column.
    const size_t at = l->text.find_first_not_of(' ');
    return at == std::string::npos ? 0 : static_cast<int32_t>(at + 1);
}

// Line primitives.

void TMyEditText::InsertString(int32_t column, int32_t line, int undo_type, std::string_view text) {
    // Inserts text within one line; the text must hold no line breaks, as nothing here splits it.
    // Undo record kinds are 0 for an added line, 1 for a removed line, 2 for inserted text and 3
    // for deleted text.
    EventScope scope(*this);
    TEdLine* l = GetLine(line);
    if (!l) {
        InsertLine(line - 1, text, undo_type);  // the text becomes that line
        return;
    }
    column = std::max(column, 1);
    std::string& t = l->text;
    const size_t at = static_cast<size_t>(column - 1);
    TUndoInfo record;
    record.kind = 2;
    record.line = line;
    if (t.size() < at) {
        // The padding counts as inserted, so that undo takes it away again.
        record.column = static_cast<int32_t>(t.size() + 1);
        // Inserting "x" at column 5 of "ab" gives "ab  x" with column 3 and length 3 recorded: two
        // blanks of padding and the text.
        record.length = static_cast<int32_t>(at - t.size() + text.size());
        t.append(at - t.size(), ' ');
        t.append(text);
    } else {
        record.column = column;
        record.length = static_cast<int32_t>(text.size());
        t.insert(at, text);
        if (undo_type != 1) {  // undo puts the text back as it was
            // Edited lines keep no trailing blanks. Typing a blank after "ab" therefore leaves
            // "ab", but the cursor goes on to column 4, and a "c" typed there pads the line to "ab
            // c". The number of blanks cut is recorded because undo must restore them before it
            // can delete the full inserted length.
            const size_t cut = trailing_blanks(t);
            record.trailing = static_cast<int32_t>(cut);
            t.resize(t.size() - cut);
        }
    }
    // The record has to be made before AdjustBlock runs, since AddUndo stores the block as it was
    // before the change. The other primitives keep the same order.
    AddUndo(std::move(record), undo_type);
    Changed();
    AdjustBlock(column, line, static_cast<int32_t>(text.size()), 0);
    Rehighlight(line, line);
}

void TMyEditText::DeleteText(int32_t column, int32_t line, int undo_type, int32_t count) {
    EventScope scope(*this);
    TEdLine* l = GetLine(line);
    if (!l) return;
    column = std::max(column, 1);
    count = std::max(count, 0);
    std::string& t = l->text;
    const size_t at = static_cast<size_t>(column - 1);
    TUndoInfo record;
    record.kind = 3;
    record.line = line;
    record.column = column;
    // Beyond the line's end the recorded text stays empty. The record is still added, because it
    // may be the one that opens or closes a compound change.
    if (at < t.size()) record.text = t.substr(at, static_cast<size_t>(count));
    const size_t removed = record.text.size();
    AddUndo(std::move(record), undo_type);
    if (removed) t.erase(at, removed);
    Changed();
    // The requested count is passed, not the number of characters removed; AdjustBlock stops the
    // block's ends at `column`, so a large count cannot push them further left.
    AdjustBlock(column, line, -count, 0);
    Rehighlight(line, line);
}

void TMyEditText::InsertLine(int32_t index, std::string_view text, int undo_type) {
    EventScope scope(*this);
    // `index` is the number of lines before the new one: 0 puts it at the top. An index beyond the
    // end is reached by adding empty lines first.
    index = std::max(index, 0);
    while (LineCount() < index) lines_.emplace_back();
    TEdLine added;
    // Undo passes 1 and gets a removed line back exactly as it was, trailing blanks included.
    added.text = undo_type == 1 ? std::string(text) : without_trailing_blanks(text);
    lines_.insert(lines_.begin() + index, std::move(added));
    TUndoInfo record;
    record.kind = 0;
    record.line = index + 1;
    AddUndo(std::move(record), undo_type);
    Changed();
    // Within a command the cursor still stands where the line is being split, so its column tells
    // which block ends on the line above belong to the part that moves down.
    AdjustBlock(cursor_.column, index, 0, +1);
    // Bookmarks below the new line move down; one on the line before it stays.
    ShiftBookmarks(index + 1, +1);
    Rehighlight(index + 1, index + 1);
}

void TMyEditText::DeleteLine(int32_t line, int undo_type) {
    EventScope scope(*this);
    const TEdLine* l = GetLine(line);
    if (!l) return;
    if (LineCount() == 1) {
        // The control keeps one line: the last one is emptied, not removed.
        DeleteText(1, line, undo_type, static_cast<int32_t>(l->text.size()));
        return;
    }
    TUndoInfo record;
    record.kind = 1;
    record.line = line;
    record.text = l->text;
    AddUndo(std::move(record), undo_type);
    Changed();
    AdjustBlock(cursor_.column, line, 0, -1);
    ShiftBookmarks(line, -1);
    lines_.erase(lines_.begin() + (line - 1));
    // Needed when the last line was removed, as an end of the block may then lie below the text.
    clamp_block_to_text();
    Rehighlight(line, line);
}

void TMyEditText::OverwriteText(int32_t column, int32_t line, std::string_view text) {
    EventScope scope(*this);
    // Types 2 and 3 tie the two changes together, so one Undo takes back both. ReplaceText works
    // the same way, but with a count of its own.
    DeleteText(column, line, 2, static_cast<int32_t>(text.size()));
    InsertString(column, line, 3, text);
}

void TMyEditText::ReplaceText(int32_t column, int32_t line, std::string_view text, int32_t count) {
    EventScope scope(*this);
    DeleteText(column, line, 2, count);
    InsertString(column, line, 3, text);
}

void TMyEditText::Changed() {
    modified_ = true;
    // Any edit takes the execution mark away, and so does an Undo, since it runs through the same
    // primitives.
    execution_line_ = 0;
    repaint_text();
    raise(EdEvent::change);
}

// Undo.

void TMyEditText::AddUndo(TUndoInfo record, int undo_type) {
    if (undo_type == 1) return;
    // The cursor, block and view are stored as they stand when the primitive runs. Commands
    // therefore move the cursor after their primitives, so that Undo returns it to where it was
    // before the command.
    record.cursor_column = cursor_.column;
    record.cursor_line = cursor_.line;
    record.block_begin_column = block_begin_.column;
    record.block_begin_line = block_begin_.line;
    record.block_end_column = block_end_.column;
    record.block_end_line = block_end_.line;
    record.left_column = left_column_;
    record.top_line = top_line_;
    // Only the first record after `new_group_` was set carries the mark. With GroupUndo, Undo goes
    // back as far as the record that has it.
    record.group_start = new_group_;
    new_group_ = false;
    if (undo_type == 0) {
        record.group = 0;
    } else if (undo_type == 2) {
        // The parts of a compound change count up from 1 and its last part gets -1: pasting three
        // lines into the middle of a line records 1, 2, 3, 4, -1. Going backwards, Undo stops at
        // the 1.
        record.group = !undo_.empty() && undo_.back().group > 0 ? undo_.back().group + 1 : 1;
    } else {
        record.group = -1;
    }
    try {
        undo_.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        error_box(add_undo_error);
    }
}

void TMyEditText::Undo() {
    EventScope scope(*this);
    if (undo_.empty()) return;
    int open_chains = 0;
    // Takes records from the newest back until a step is complete. Markers 0 and 1 begin a step,
    // while -1 and numbers above 1 mean that older records belong to it. A -2, set by ChainUndo,
    // lets the loop run through the next 0 or 1 into the step before.
    for (;;) {
        const TUndoInfo record = std::move(undo_.back());
        undo_.pop_back();
        switch (record.kind) {
            case 0: DeleteLine(record.line, 1); break;
            case 1: InsertLine(record.line - 1, record.text, 1); break;
            case 2:
                // Puts back the blanks the insertion trimmed, so that the recorded length fits.
                // With "ab" and "c  " inserted at column 3, the line held "abc"; it becomes "abc
                // " again, and deleting 3 characters leaves "ab".
                if (TEdLine* l = GetLine(record.line)) l->text.append(static_cast<size_t>(record.trailing), ' ');
                DeleteText(record.column, record.line, 1, record.length);
                break;
            default:
                // A deletion beyond the line's end took nothing; putting nothing back must not pad.
                if (!record.text.empty()) InsertString(record.column, record.line, 1, record.text);
                break;
        }
        // The primitive has just moved the block, so the stored positions are set after it. The
        // oldest record of the step is applied last and decides the final state.
        cursor_ = {record.cursor_column, record.cursor_line};
        block_begin_ = {record.block_begin_column, record.block_begin_line};
        block_end_ = {record.block_end_column, record.block_end_line};
        left_column_ = record.left_column;
        top_line_ = record.top_line;
        int32_t marker = record.group;
        if (marker == -2) {
            ++open_chains;
        } else if ((marker == 0 || marker == 1) && open_chains > 0) {
            --open_chains;
            marker = -2;
        }
        if (undo_.empty()) break;
        // The step goes on for any marker other than 0 and 1, whatever GroupUndo says, so a
        // compound change is never left half undone.
        if (marker != 0 && marker != 1) continue;
        if (GroupUndo && !record.group_start) continue;
        break;
    }
    const int32_t left = left_column_, top = top_line_;
    ScrollToCursor();
    if (left_column_ == left && top_line_ == top) update_scroll_bars();
    repaint_all();
    if (undo_.empty()) {
        // Only at the save point does the text equal the file again.
        if (save_point_ == 0) modified_ = false;
        raise(EdEvent::all_removed);
    }
}

void TMyEditText::ChainUndo() {
    if (undo_.empty()) return;
    // Joins the newest step to the one before it. A single step (0) becomes -1, which simply
    // continues backwards. A compound step already ends in -1 and becomes -2, because its own 1
    // would otherwise stop Undo between the two steps.
    undo_.back().group = undo_.back().group != 0 ? -2 : -1;
}

// Block adjustment after a primitive. A change within a line moves the block's ends on that line
// that lie at or after it; a line inserted after `line` (split at `column`) moves the ends below
// it; a removed line moves the ends below it up, and an end on it to column 1.
void TMyEditText::AdjustBlock(int32_t column, int32_t line, int32_t column_delta, int32_t line_delta) {
    if (!HasBlock()) return;
    int32_t fc = 0, fl = 0, lc = 0, ll = 0;
    GetBlockBounds(fc, fl, lc, ll);
    TEdPos begin{fc, fl}, end{lc, ll};
    if (line_delta == 0) {
        // An insertion exactly at the block's begin pushes the block right, and one exactly at its
        // end does not widen it. Deleting 3 characters at column 6 moves a begin at column 8 to 6,
        // not to 5, because the change's own column is the limit.
        if (line == fl && column <= fc) begin.column = std::max(fc + column_delta, column);
        if (line == ll && column < lc) end.column = std::max(lc + column_delta, column);
    } else if (line_delta > 0) {
        if (fl > line || (fl == line && fc >= column)) begin.line += line_delta;
        if (ll > line || (ll == line && lc > column)) end.line += line_delta;
    } else {
        if (fl == line && ll == line) {
            // The whole block lay on the removed line, so it collapses to the cursor.
            block_begin_ = block_end_ = cursor_;
            return;
        }
        if (fl > line) begin.line += line_delta;
        else if (fl == line) begin.column = 1;
        if (ll > line) end.line += line_delta;
        else if (ll == line) end = {1, line};
    }
    // The ends are written back in text order, even when the block was extended backwards before.
    block_begin_ = begin;
    block_end_ = end;
}

void TMyEditText::clamp_block_to_text() {
    const auto clamp = [this](TEdPos& pos) {
        // An end below the text moves to just after the last character of the last line.
        if (pos.line > LineCount()) pos = {static_cast<int32_t>(LineText(LineCount()).size()) + 1, LineCount()};
        pos.line = std::max(pos.line, 1);
        pos.column = std::max(pos.column, 1);
    };
    clamp(block_begin_);
    clamp(block_end_);
}

void TMyEditText::ShiftBookmarks(int32_t line, int32_t delta) {
    // Column 0 marks a bookmark that is not set; such entries must not be shifted.
    for (TEdPos& mark : bookmarks_)
        if (mark.column != 0 && mark.line >= line) mark.line = std::max(mark.line + delta, 1);
}

// Cursor and view.

void TMyEditText::SetCursor(int32_t column, int32_t line) {
    EventScope scope(*this);
    cursor_ = {column, line};
    ScrollToCursor();
}

void TMyEditText::SetViewSize(int32_t rows, int32_t columns) {
    // At least one row and one column, because ScrollToCursor subtracts these sizes to place the
    // view.
    rows_ = std::max(rows, 1);
    columns_ = std::max(columns, 1);
}

void TMyEditText::set_view_origin(int32_t left, int32_t top) {
    left_column_ = std::max(left, 1);
    top_line_ = std::max(top, 1);
}

void TMyEditText::ScrollToCursor() {
    EventScope scope(*this);
    // Brings the cursor and view into range after a command and restores the rule that there is at
    // least one line. The cursor's line is held to the text but its column has no upper limit.
    // With 80 columns and the cursor at column 100, the left column becomes 21, so the cursor
    // stands in the last visible column.
    if (lines_.empty()) lines_.emplace_back();
    const int32_t old_left = left_column_, old_top = top_line_;
    cursor_.column = std::max(cursor_.column, 1);
    if (cursor_.column < left_column_) left_column_ = cursor_.column;
    else if (cursor_.column >= left_column_ + columns_) left_column_ = cursor_.column - columns_ + 1;
    left_column_ = std::max(left_column_, 1);
    cursor_.line = std::clamp(cursor_.line, 1, LineCount());
    if (cursor_.line < top_line_) top_line_ = cursor_.line;
    else if (cursor_.line > top_line_ + rows_ - 1) top_line_ = cursor_.line - rows_ + 1;
    top_line_ = std::max(top_line_, 1);
    if (left_column_ != old_left || top_line_ != old_top) view_scrolled(old_left, old_top);
    place_caret();
    if (cursor_.line == block_end_.line)
        block_end_.column = std::min(block_end_.column, static_cast<int32_t>(LineText(cursor_.line).size()) + 1);
    update_scroll_bars();
    // Raised even when the cursor ended up where it was.
    raise(EdEvent::cursor_move);
}

// Editing commands.

void TMyEditText::InsertText(std::string_view text) {
    if (text.empty()) return;
    EventScope scope(*this);
    new_group_ = true;
    // The loop handles all pieces but the last. With the cursor at column 3 of "hello" and the
    // text "A", "B", "C", the first round leaves "heA" and puts "llo" on the next line, the second
    // inserts "B" above it, and the final InsertString makes "Cllo". The cursor ends at column 2
    // of that third line.
    const std::vector<std::string> pieces = split_lines(text);
    // The block covers the insertion, from where it starts.
    const TEdPos start = cursor_;
    TEdPos end;
    if (pieces.size() == 1) {
        InsertString(cursor_.column, cursor_.line, 0, pieces[0]);
        end = {cursor_.column + static_cast<int32_t>(pieces[0].size()), cursor_.line};
    } else {
        int32_t line = cursor_.line;
        int32_t column = cursor_.column;
        for (size_t k = 0; k + 1 < pieces.size(); ++k) {
            // At column 1 nothing has to be split: the piece becomes a line of its own above the
            // current one.
            if (column < 2) {
                InsertLine(line - 1, pieces[k], 2);
            } else {
                const std::string t = LineText(line);
                const std::string rest = static_cast<size_t>(column - 1) < t.size() ? t.substr(static_cast<size_t>(column - 1)) : "";
                DeleteText(column, line, 2, static_cast<int32_t>(rest.size()));
                InsertString(column, line, 2, pieces[k]);
                InsertLine(line, rest, 2);
                column = 1;
            }
            ++line;
        }
        InsertString(1, line, 3, pieces.back());
        end = {static_cast<int32_t>(pieces.back().size()) + 1, line};
    }
    // Set only after the primitives have run, since they adjust the old block. Without
    // PersistentBlocks the block collapses at the end of the insertion.
    block_begin_ = PersistentBlocks ? start : end;
    block_end_ = end;
    block_hidden_ = false;
    cursor_ = end;
    ScrollToCursor();
    repaint_text();
}

void TMyEditText::NewLine() {
    EventScope scope(*this);
    const int32_t line = cursor_.line;
    if (!GetLine(line)) return;
    const std::string t = LineText(line);
    const int32_t first = FirstNonBlank(line);
    // The new line takes over the indent, but not beyond the cursor: with the first character at
    // column 5 and the cursor at 8 it gets 4 blanks and the cursor goes to column 5. A blank line
    // gives no indent.
    const int32_t indent = first == 0 ? 0 : std::min(first, cursor_.column);
    const size_t at = static_cast<size_t>(cursor_.column - 1);
    const std::string rest = at < t.size() ? t.substr(at) : "";
    // In overwrite mode no line is added; the cursor merely goes to the next line, and on the last
    // line ScrollToCursor keeps it there.
    if (insert_mode_) {
        InsertLine(line, std::string(static_cast<size_t>(std::max(indent - 1, 0)), ' ') + rest, 2);
        // The cursor line loses the text from the cursor on and then its trailing blanks: one
        // deletion from the end of what stays.
        size_t keep = std::min(at, t.size());
        while (keep > 0 && t[keep - 1] == ' ') --keep;
        // Called even when nothing is left to delete, because its record closes the compound
        // change that InsertLine opened.
        DeleteText(static_cast<int32_t>(keep + 1), line, 3, static_cast<int32_t>(t.size() - keep));
    }
    SetCursor(std::max(indent, 1), line + 1);
}

void TMyEditText::DeleteChar(int32_t column, int32_t line) {
    EventScope scope(*this);
    const TEdLine* l = GetLine(line);
    if (!l) return;
    if (OverwriteBlocks && HasVisibleBlock()) {
        DeleteBlock();
        return;
    }
    // On a character this is a single step. Past the line's end the next line is drawn up instead,
    // with InsertString padding the gap when the column lies further out; on the last line nothing
    // happens.
    if (column >= 1 && static_cast<size_t>(column) <= l->text.size()) {
        DeleteText(column, line, 0, 1);
    } else if (GetLine(line + 1)) {
        InsertString(column, line, 2, LineText(line + 1));
        DeleteLine(line + 1, 3);
    }
    ScrollToCursor();
}

void TMyEditText::BackSpace() {
    EventScope scope(*this);
    const int32_t line = cursor_.line;
    const int32_t column = cursor_.column;
    if (!GetLine(line)) return;
    if (column > 1) {
        const char under = CharAt(column, line);
        // On the first character of an indented line, the step goes back to the nearest smaller
        // indent above: from column 9, with lines above starting at 9 and 5, it removes 4 blanks
        // and lands on column 5. Without such a line it goes to column 1.
        if (under != ' ' && under != 0 && column == FirstNonBlank(line)) {
            int32_t target = 1;
            for (int32_t above = line - 1; above >= 1; --above) {
                const int32_t first = FirstNonBlank(above);
                if (first > 0 && first < column) {
                    target = first;
                    break;
                }
            }
            DeleteText(target, line, 0, column - target);
            cursor_.column = target;
        } else {
            // Beyond the line's end this deletes nothing, and the cursor still moves one column
            // left.
            DeleteText(column - 1, line, 0, 1);
            cursor_.column = column - 1;
        }
    } else if (line > 1) {
        // Taken before the lines are joined, as this column is where the two texts meet and where
        // the cursor belongs afterwards.
        const int32_t end = static_cast<int32_t>(LineText(line - 1).size()) + 1;
        InsertString(end, line - 1, 2, LineText(line));
        DeleteLine(line, 3);
        cursor_ = {end, line - 1};
    }
    ScrollToCursor();
}

void TMyEditText::Tab() {
    EventScope scope(*this);
    const int32_t column = cursor_.column;
    if (!insert_mode_) {
        // Only moves the cursor, to the next multiple of 8: from column 5 to 8, and from 8 to 16.
        SetCursor(column - column % 8 + 8, cursor_.line);
        return;
    }
    int32_t target = 0;
    // Searches upwards for a line that offers a stop to the right of the cursor; lines too short
    // for that are passed over. Under "int  count" a tab at column 1 goes to column 6, the start
    // of the second word.
    for (int32_t above = cursor_.line - 1; above >= 1 && target == 0; --above) {
        const std::string t = LineText(above);
        const int32_t first = FirstNonBlank(above);
        if (first > column) {
            target = first;
        } else if (t.size() >= static_cast<size_t>(column)) {
            const size_t blank = t.find(' ', static_cast<size_t>(column - 1));
            if (blank == std::string::npos) {
                target = static_cast<int32_t>(t.size()) + 1;
            } else {
                const size_t after = t.find_first_not_of(' ', blank);
                target = after == std::string::npos ? static_cast<int32_t>(t.size()) + 1 : static_cast<int32_t>(after) + 1;
            }
        }
    }
    // Without a stop the target is still 0 and nothing is inserted. At the end of a line the
    // inserted blanks are trimmed again, so the cursor is set to the target explicitly.
    if (target > column) {
        InsertString(column, cursor_.line, 0, std::string(static_cast<size_t>(target - column), ' '));
        cursor_.column = target;
    }
    ScrollToCursor();
}

void TMyEditText::LineEnd() { SetCursor(static_cast<int32_t>(LineText(cursor_.line).size()) + 1, cursor_.line); }

void TMyEditText::WordMove(int direction) {
    EventScope scope(*this);
    const int32_t line = cursor_.line;
    const std::string t = LineText(line);
    const auto n = static_cast<int32_t>(t.size());
    int32_t column = cursor_.column;
    const auto word = [&t](int32_t at) { return IsWordChar(t[static_cast<size_t>(at - 1)]); };
    if (direction > 0) {
        if (column > n) {
            if (line < LineCount()) {
                SetCursor(1, line + 1);
                return;
            }
        } else {
            // Skips the run the cursor is in, then whatever separates it from the next word. In
            // "foo  bar" both column 1 and column 4 lead to column 6.
            const bool kind = word(column);
            while (column <= n && word(column) == kind) ++column;
            while (column <= n && !word(column)) ++column;
        }
    } else {
        if (column == 1) {
            if (line > 1) {
                SetCursor(static_cast<int32_t>(LineText(line - 1).size()) + 1, line - 1);
                return;
            }
        } else if (column > n + 1) {
            column = n + 1;
        } else {
            // Looks at the character before the cursor first, so that from the start of a word the
            // move goes to the word before: in "foo  bar" from column 6 to column 1.
            int32_t at = column - 1;
            while (at >= 1 && !word(at)) --at;
            while (at >= 1 && word(at)) --at;
            column = at + 1;
        }
    }
    SetCursor(column, line);
}

void TMyEditText::DeleteWord(int32_t column, int32_t line) {
    EventScope scope(*this);
    const TEdLine* l = GetLine(line);
    if (!l) return;
    // On a blank the whole run of blanks goes, and the word after it stays.
    if (CharAt(column, line) == ' ') {
        const size_t after = l->text.find_first_not_of(' ', static_cast<size_t>(column - 1));
        const int32_t end = after == std::string::npos ? static_cast<int32_t>(l->text.size()) + 1 : static_cast<int32_t>(after) + 1;
        DeleteText(column, line, 0, end - column);
    } else {
        const int32_t end = WordEnd(column, line);
        // 0 comes back on a separator that ends the line and beyond the line's end. DeleteChar
        // then removes that character or joins the next line.
        if (end == 0) DeleteChar(column, line);
        else DeleteText(column, line, 0, end - column);
    }
    ScrollToCursor();
}

void TMyEditText::DeleteCurrentLine() {
    EventScope scope(*this);
    new_group_ = true;
    const int32_t line = cursor_.line;
    DeleteLine(line, 0);
    SetCursor(1, line);
}

// Blocks.

void TMyEditText::GetBlockBounds(int32_t& first_column, int32_t& first_line, int32_t& last_column,
                                 int32_t& last_line) const {
    TEdPos first = block_begin_, last = block_end_;
    // Marking backwards leaves the end before the begin, so code that walks through the block has
    // to take its bounds from here and not from the members.
    if (pos_before(last, first)) std::swap(first, last);
    const int32_t count = std::max(LineCount(), 1);
    first_column = std::max(first.column, 1);
    first_line = std::clamp(first.line, 1, count);
    last_column = std::max(last.column, 1);
    last_line = std::clamp(last.line, 1, count);
}

bool TMyEditText::InBlock(int32_t column, int32_t line) const {
    if (!HasBlock()) return false;
    int32_t fc = 0, fl = 0, lc = 0, ll = 0;
    GetBlockBounds(fc, fl, lc, ll);
    if (line < fl || line > ll) return false;
    // Both edges count as outside: for a block from column 3 to 6 on one line, columns 4 and 5 are
    // inside.
    if (line == fl && column <= fc) return false;
    if (line == ll && column >= lc) return false;
    return true;
}

std::string TMyEditText::BlockText() const {
    if (!HasBlock()) return {};
    int32_t fc = 0, fl = 0, lc = 0, ll = 0;
    GetBlockBounds(fc, fl, lc, ll);
    const auto part = [](const std::string& t, int32_t from, int32_t to) {  // columns from .. to - 1
        const auto a = static_cast<size_t>(from - 1);
        if (a >= t.size() || to <= from) return std::string();
        return t.substr(a, static_cast<size_t>(to - from));
    };
    if (fl == ll) return part(LineText(fl), fc, lc);
    // The first line is taken to its end, the lines between whole and the last one up to but not
    // including its last column. A bound beyond a line's end adds no blanks.
    std::string text = part(LineText(fl), fc, INT32_MAX);
    for (int32_t line = fl + 1; line < ll; ++line) text += "\r\n" + LineText(line);
    text += "\r\n" + part(LineText(ll), 1, lc);
    return text;
}

void TMyEditText::SetBlockBegin() {
    block_begin_ = cursor_;
    block_hidden_ = false;
    repaint_text();
}

void TMyEditText::SetBlockEnd() {
    block_end_ = cursor_;
    block_hidden_ = false;
    repaint_text();
}

void TMyEditText::SetBlock(TEdPos begin, TEdPos end) {
    block_begin_ = begin;
    block_end_ = end;
    block_hidden_ = false;
    repaint_text();
}

void TMyEditText::CollapseBlock() {
    block_begin_ = block_end_ = cursor_;
    repaint_text();
}

void TMyEditText::SetBlockHidden(bool hidden) {
    block_hidden_ = hidden;
    repaint_text();
}

void TMyEditText::MarkLine() {
    SetBlock({1, cursor_.line}, {static_cast<int32_t>(LineText(cursor_.line).size()) + 1, cursor_.line});
}

void TMyEditText::SelectAll() {
    SetBlock({1, 1}, {static_cast<int32_t>(LineText(LineCount()).size()) + 1, std::max(LineCount(), 1)});
}

void TMyEditText::DeleteBlock() {
    if (!HasBlock()) return;
    EventScope scope(*this);
    new_group_ = true;
    // The bounds are copied first, because each primitive below adjusts the block members while
    // the deletion is under way.
    int32_t fc = 0, fl = 0, lc = 0, ll = 0;
    GetBlockBounds(fc, fl, lc, ll);
    if (fl == ll) {
        DeleteText(fc, fl, 0, lc - fc);
    } else {
        // Works from the bottom up, so that the line numbers still to be used stay valid. With
        // "abcd", "xx", "yz" marked from column 3 of the first line to column 2 of the last, "yz"
        // becomes "z", "xx" goes, "abcd" becomes "ab", and joining the rest gives "abz".
        DeleteText(1, ll, 2, lc - 1);
        for (int32_t line = ll - 1; line > fl; --line) DeleteLine(line, 2);
        DeleteText(fc, fl, 2, std::max(static_cast<int32_t>(LineText(fl).size()) - fc + 1, 0));
        InsertString(fc, fl, 2, LineText(fl + 1));
        DeleteLine(fl + 1, 3);
    }
    cursor_ = {fc, fl};
    block_begin_ = block_end_ = cursor_;
    ScrollToCursor();
    repaint_text();
}

void TMyEditText::CopyBlock() {
    if (!HasBlock()) return;
    InsertText(BlockText());
}

void TMyEditText::MoveBlock(int32_t column, int32_t line) {
    if (!HasBlock()) return;
    EventScope scope(*this);
    // Dropping a block into itself only takes the marking away.
    if (InBlock(column, line)) {
        CollapseBlock();
        return;
    }
    int32_t fc = 0, fl = 0, lc = 0, ll = 0;
    GetBlockBounds(fc, fl, lc, ll);
    // The target as it lies once the block is gone.
    if (line == ll && (fl < ll || column >= lc)) column += fc - lc;
    if (line >= ll) line -= ll - fl;
    // The text has to be read before DeleteBlock removes it.
    const std::string text = BlockText();
    DeleteBlock();
    cursor_ = {std::max(column, 1), line};
    ScrollToCursor();
    const size_t recorded = undo_.size();
    InsertText(text);
    // The check makes sure that the newest record belongs to the insertion; otherwise the deletion
    // would be chained to the step before it. Joined this way, one Undo moves the block back.
    if (undo_.size() > recorded) ChainUndo();
}

void TMyEditText::shift_line(int32_t line, int32_t amount, int undo_type) {
    if (amount > 0) {
        InsertString(1, line, undo_type, std::string(static_cast<size_t>(amount), ' '));
    } else {
        // Only leading blanks can be taken away: shifting "  x" by -4 removes 2. On a line of
        // blanks the whole length is available.
        const int32_t first = FirstNonBlank(line);
        const int32_t room = first == 0 ? static_cast<int32_t>(LineText(line).size()) : first - 1;
        DeleteText(1, line, undo_type, std::min(-amount, room));
    }
}

void TMyEditText::IndentBlock(int32_t amount) {
    if (!HasBlock()) return;
    EventScope scope(*this);
    new_group_ = true;
    int32_t fc = 0, fl = 0, lc = 0, ll = 0;
    GetBlockBounds(fc, fl, lc, ll);
    // The last line shifts only when the block reaches into it. The last shifted line closes the
    // compound change; a lone line is a single step.
    const int32_t last = fl == ll || lc > 1 ? ll : ll - 1;
    for (int32_t line = fl; line <= last; ++line)
        shift_line(line, amount, fl == last ? 0 : (line == last ? 3 : 2));
    repaint_text();
}

void TMyEditText::change_block_case(bool upper) {
    if (!HasBlock()) return;
    EventScope scope(*this);
    new_group_ = true;
    std::string text = BlockText();
    // Only ASCII letters change, one for one, so the length and line breaks stay as they were.
    // Deletion and insertion are then chained into one undo step, as in MoveBlock.
    for (char& c : text) c = upper ? upper_ascii(c) : lower_ascii(c);
    DeleteBlock();
    const size_t recorded = undo_.size();
    InsertText(text);
    if (undo_.size() > recorded) ChainUndo();
}

void TMyEditText::UpperCaseBlock() { change_block_case(true); }
void TMyEditText::LowerCaseBlock() { change_block_case(false); }

void TMyEditText::GotoBlockBegin() {
    if (HasBlock()) SetCursor(block_begin_.column, block_begin_.line);
}

void TMyEditText::GotoBlockEnd() {
    if (HasBlock()) SetCursor(block_end_.column, block_end_.line);
}

bool TMyEditText::ExtendBlock(bool shift) {
    // Call it after the cursor has moved, with `old_cursor_` still holding the earlier position.
    // The first shifted move picks the fixed end: with PersistentBlocks, starting on an edge of
    // the block keeps the opposite edge; otherwise the block starts at the old position. For a
    // block from 3 to 8, moving from 3 to 2 fixes 8 and gives 2 to 8.
    if (shift) {
        block_hidden_ = false;
        if (!extending_) {
            if (PersistentBlocks && old_cursor_ == block_begin_) block_begin_ = block_end_;
            else if (!(PersistentBlocks && old_cursor_ == block_end_)) block_begin_ = old_cursor_;
            extending_ = true;
        }
        block_end_ = cursor_;
        repaint_text();
    } else if (!(cursor_ == old_cursor_)) {
        extending_ = false;
    }
    return extending_;
}

// Clipboard.

void TMyEditText::CopyToClipboard() {
    if (HasBlock()) platform::set_clipboard_text(platform::ansi_to_wide(BlockText()));
}

void TMyEditText::CutToClipboard() {
    EventScope scope(*this);
    CopyToClipboard();
    DeleteBlock();
}

void TMyEditText::PasteFromClipboard() {
    const std::string text = platform::wide_to_ansi(platform::clipboard_text());
    // Checked before the block is deleted, so pasting an empty clipboard does not cost the marked
    // text.
    if (text.empty()) return;
    EventScope scope(*this);
    if (OverwriteBlocks && HasVisibleBlock()) DeleteBlock();
    InsertText(text);
}

// Marks.

void TMyEditText::SetBookmark(int n) {
    if (n < 0 || n > 9) return;
    bookmarks_[static_cast<size_t>(n)] = cursor_;
    repaint_all();
}

void TMyEditText::GotoBookmark(int n) {
    if (n < 0 || n > 9) return;
    const TEdPos mark = bookmarks_[static_cast<size_t>(n)];
    // The stored position may lie below the text by now; SetCursor brings the line back into
    // range.
    if (mark.column != 0) SetCursor(mark.column, mark.line);
}

TEdPos TMyEditText::bookmark(int n) const {
    if (n < 0 || n > 9) return {0, 0};
    return bookmarks_[static_cast<size_t>(n)];
}

void TMyEditText::ToggleBreakpoint(int32_t line, bool toggle) {
    TEdLine* l = GetLine(line);
    if (!l) return;
    // With `toggle` false the breakpoint is set, never cleared. The flag is part of the line, so
    // it moves along when lines are added or removed above it.
    l->breakpoint = toggle ? !l->breakpoint : true;
    repaint_all();
    raise(EdEvent::breakpoint, line, l->breakpoint);
}

bool TMyEditText::HasBreakpoint(int32_t line) const {
    const TEdLine* l = GetLine(line);
    return l && l->breakpoint;
}

bool TMyEditText::ShowExecutionLine(int32_t line) {
    if (!GetLine(line)) return false;
    EventScope scope(*this);
    cursor_ = {1, line};
    // The mark lasts until the next edit, as Changed clears it.
    execution_line_ = line;
    ScrollToCursor();
    repaint_all();
    return true;
}

// Words.

bool TMyEditText::IsWordChar(char c) {
    // The character is read as unsigned, since codes above 127 may be negative in a plain char.
    // The two codes left out of the upper range are the multiplication and division signs.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_') return true;
    // The letters of Latin-1.
    return u == 0xAA || u == 0xB5 || u == 0xBA || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

std::pair<std::string, int32_t> TMyEditText::WordAt(int32_t column, int32_t line) const {
    const std::string t = LineText(line);
    const auto n = static_cast<int32_t>(t.size());
    // The column just after a word still finds it: in "foo bar" column 4 gives "foo" with start 1.
    // Between two separators the word is empty and the start is the column itself.
    if (column < 1 || column > n + 1) return {std::string(), column};
    int32_t start = column;
    while (start > 1 && !word_at_separator(t[static_cast<size_t>(start - 2)])) --start;
    int32_t end = column;
    while (end <= n && !word_at_separator(t[static_cast<size_t>(end - 1)])) ++end;
    return {t.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start)), start};
}

int32_t TMyEditText::WordEnd(int32_t column, int32_t line) const {
    const std::string t = LineText(line);
    const auto n = static_cast<int32_t>(t.size());
    if (column >= 1 && column <= n && !word_at_separator(t[static_cast<size_t>(column - 1)])) {
        const auto [word, start] = WordAt(column, line);
        return start + static_cast<int32_t>(word.size());
    }
    // From a separator inside the line, this gives the very next column, as a word cannot start
    // further left. DeleteWord thus removes "+=" one character at a time.
    for (int32_t next = std::max(column + 1, 1); next <= n; ++next) {
        const int32_t start = WordAt(next, line).second;
        if (start > column) return start;
    }
    return 0;
}

std::pair<int32_t, int32_t> TMyEditText::NumbersAtCursor() const {
    std::pair<int32_t, int32_t> numbers{-1, -1};
    const std::string t = LineText(cursor_.line);
    const auto at = static_cast<size_t>(std::max(cursor_.column, 1) - 1);
    if (at >= t.size()) return numbers;
    // Reads the first two numbers within 10 characters from the cursor on; "12, 34" gives 12 and
    // 34. A number not found stays -1, and a minus sign is passed over like any other character.
    const std::string scan = t.substr(at, 10);
    int found = 0;
    for (size_t k = 0; k < scan.size() && found < 2;) {
        if (scan[k] < '0' || scan[k] > '9') {
            ++k;
            continue;
        }
        // Counted in 64 bits and capped at each digit, so ten digits cannot overflow the 32-bit
        // result.
        int64_t value = 0;
        for (; k < scan.size() && scan[k] >= '0' && scan[k] <= '9'; ++k)
            value = std::min<int64_t>(value * 10 + (scan[k] - '0'), INT32_MAX);
        (found == 0 ? numbers.first : numbers.second) = static_cast<int32_t>(value);
        ++found;
    }
    return numbers;
}

// Text and files.

std::string TMyEditText::Text() const {
    try {
        std::string text;
        // Breaks stand between lines only. A text that ended in a break has an empty last line,
        // which brings that break back.
        for (size_t k = 0; k < lines_.size(); ++k) {
            if (k) text += "\r\n";
            text += lines_[k].text;
        }
        return text;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void TMyEditText::Clear() {
    EventScope scope(*this);
    // Leaves no line at all, so a caller has to fill the list or run ScrollToCursor before the
    // text is used. The modified flag and file name are not touched.
    lines_.clear();
    undo_.clear();
    save_point_ = 0;
    cursor_ = old_cursor_ = block_begin_ = block_end_ = {1, 1};
    block_hidden_ = extending_ = dragging_ = false;
    for (TEdPos& mark : bookmarks_) mark = {0, 0};
    execution_line_ = 0;
    search_ = {};
    left_column_ = top_line_ = 1;
    new_group_ = true;
    repaint_all();
}

void TMyEditText::SetText(std::string_view text) {
    EventScope scope(*this);
    Clear();
    // The text ends at the first zero character, and the flag records that something was cut off.
    const size_t nul = text.find('\0');
    truncated_at_nul_ = nul != std::string_view::npos;
    if (truncated_at_nul_) text = text.substr(0, nul);
    try {
        std::vector<std::string> pieces = split_lines(text);
        lines_.reserve(pieces.size());
        for (std::string& piece : pieces) {
            TEdLine line;
            if (piece.find('\t') == std::string::npos) {
                line.text = std::move(piece);
            } else {
                for (const char c : piece) {
                    // Fills up to the next stop of 8 characters: in "ab\tc" six blanks are added
                    // and "c" stands at column 9. No tab is left in the stored lines.
                    if (c == '\t') line.text.append(8 - line.text.size() % 8, ' ');
                    else line.text += c;
                }
            }
            lines_.push_back(std::move(line));
        }
    } catch (const std::bad_alloc&) {
        error_box(set_text_error);
    }
    Rehighlight(1, LineCount());
    repaint_all();
    ScrollToCursor();
}

bool TMyEditText::LoadFromFile(const std::string& file_name) {
    try {
        // Read before anything is cleared, so a file that cannot be read leaves the current text
        // in place.
        const std::optional<std::string> data = platform::read_file(file_name);
        if (!data) return false;
        // Holds the events back until the modified flag and save point are set as well.
        EventScope scope(*this);
        Clear();
        file_name_ = file_name;
        SetText(*data);
        modified_ = false;
        save_point_ = 0;
        ScrollToCursor();
        repaint_all();
        return true;
    } catch (...) {
        return false;
    }
}

bool TMyEditText::SaveToFile(const std::string& file_name) {
    try {
        // Through a temporary file: a failed write leaves the old file whole.
        platform::write_file_atomic(file_name, Text());
    } catch (...) {
        return false;
    }
    // Reached only after the write has succeeded; a failed save keeps the old name and the
    // modified flag.
    file_name_ = file_name;
    modified_ = false;
    // After saving with 5 records, undoing them all leads to a text that differs from the file.
    // The 5 stored here then keeps Undo from clearing the modified flag.
    save_point_ = undo_.size();
    return true;
}

void TMyEditText::SwitchInsertMode() {
    insert_mode_ = !insert_mode_;
    raise(EdEvent::insert_state);
}

void TMyEditText::set_search_highlight(const TSearchHighlight& highlight) {
    search_ = highlight;
    repaint_text();
}

void TMyEditText::EndSearchHighlight() {
    if (!search_.on) return;
    search_.on = false;
    repaint_text();
}

// The primitives call this after the text has changed, and SetText calls it for all lines. After
// the last line has been removed, the line passed lies one below the text.
void TMyEditText::Rehighlight(int32_t /*first*/, int32_t /*last*/) {}

}  // namespace vnta::editor
