#pragma once
// TMyEditText: the script text control's text, without a window. It keeps a script source as a
// list of line records and edits it through a few line primitives that record every change for
// undo; on them sit the editing commands of a classic programmer's editor: a free cursor, Enter
// with indentation, the unindenting Backspace, Tab to the columns of the lines above, persistent
// or transient blocks with copy, move, delete, indent and case change, bookmarks 0 to 9,
// breakpoint marks and the debugger's execution line. The Qt control TMyEdit (editor/my_edit.hpp)
// adds the keys, the mouse, the scroll bars and the painting; it overrides the view's virtual
// steps below. Tests drive this class alone.
//
// Positions are (column, line) pairs counted from 1. The text is 8-bit (Latin-1), one byte a
// character, as the script compiler reads it.
//
// Undo is exact: undoing every recorded change gives back the text as it was, byte for byte,
// trailing blanks included (an insertion records the blanks it pads with and the blanks it strips
// from the line's end). The modified flag follows a save point, the undo list's length at the last
// load or save: an undo that empties the list clears the flag only when the save point is 0.
//
// Events are delivered when the operation that raised them has finished (one OnChange and one
// OnCursorMove per operation), so a handler may free the control (the Qt control with
// deleteLater): nothing touches it after a handler that did.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vnta::editor {

// One colouring span of a line (the syntax colours fill them).
struct TEdSpan {
    int32_t start = 0;       // column
    int32_t length = 0;
    uint8_t char_class = 0;
    uint8_t pair = 0;        // colour pair of the control's table
};

struct TEdLine {
    std::string text;              // without line break
    std::vector<TEdSpan> spans;
    int32_t comment_close = 0;     // column of a "}" that ends a comment opened earlier, 0 none
    int32_t open_comment = 0;      // the line's length when it ends inside a brace comment, else 0
    bool inside_comment = false;   // the whole line lies inside a comment opened earlier
    bool breakpoint = false;
};

struct TEdPos {
    int32_t column = 1;
    int32_t line = 1;
    friend bool operator==(const TEdPos&, const TEdPos&) = default;
};
// Text order: line first, then column.
inline bool pos_before(const TEdPos& a, const TEdPos& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// One recorded change.
struct TUndoInfo {
    // 0 a single step; 1, 2, 3 ... the steps of a compound change in order; -1 its last step; -2
    // the last step of a compound change chained to the one before it.
    int32_t group = 0;
    uint8_t kind = 0;  // 0 line inserted, 1 line deleted, 2 text inserted, 3 text deleted
    int32_t line = 0;
    int32_t column = 0;       // kinds 2 and 3: where the inserted or deleted characters begin
    int32_t length = 0;       // kind 2: characters inserted (blanks padded before the text counted)
    std::string text;         // kind 1 the deleted line, kind 3 the deleted characters
    int32_t trailing = 0;     // kind 2: blanks cut from the line's end after the insertion
    // Before the change:
    int32_t cursor_column = 1, cursor_line = 1;
    int32_t block_begin_column = 1, block_begin_line = 1;
    int32_t block_end_column = 1, block_end_line = 1;
    int32_t left_column = 1, top_line = 1;
    bool group_start = false;  // the first change of a user action
};

// The search highlight that painting shows (the search commands set it).
struct TSearchHighlight {
    bool on = false;
    int32_t column = 0;
    int32_t line = 0;
    int32_t length = 0;  // -1: the whole line
};

class TMyEditText {
public:
    using NotifyEvent = std::function<void(TMyEditText& sender)>;
    using TBreakPointChanged = std::function<void(TMyEditText& sender, int32_t line, bool state)>;

    TMyEditText();
    virtual ~TMyEditText();
    TMyEditText(const TMyEditText&) = delete;
    TMyEditText& operator=(const TMyEditText&) = delete;

    // Options.
    bool PersistentBlocks = true;
    bool OverwriteBlocks = false;
    bool GroupUndo = true;

    // Events.
    NotifyEvent OnChange;             // after a change of the text
    NotifyEvent OnCursorMove;         // after the cursor was placed
    NotifyEvent OnInsertStateChange;  // after the Insert key switched the mode
    NotifyEvent OnAllChangesRemoved;  // when undo emptied the undo list
    TBreakPointChanged OnBreakPointChanged;

    // Line access.
    int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
    TEdLine* GetLine(int32_t line);  // nil outside 1 .. LineCount
    const TEdLine* GetLine(int32_t line) const;
    std::string LineText(int32_t line) const;
    char CharAt(int32_t column, int32_t line) const;  // 0 beyond either end
    int32_t FirstNonBlank(int32_t line) const;        // 0 for a blank, empty or missing line

    // Line primitives. Undo types: 0 a single step, 1 not recorded (undoing), 2 a step of a
    // compound change, 3 its last step.
    void InsertString(int32_t column, int32_t line, int undo_type, std::string_view text);
    void DeleteText(int32_t column, int32_t line, int undo_type, int32_t count);
    void InsertLine(int32_t index, std::string_view text, int undo_type);  // becomes line index + 1
    void DeleteLine(int32_t line, int undo_type);
    void OverwriteText(int32_t column, int32_t line, std::string_view text);
    void ReplaceText(int32_t column, int32_t line, std::string_view text, int32_t count);
    void Changed();

    // Undo.
    void AddUndo(TUndoInfo record, int undo_type);
    void Undo();
    void ChainUndo();
    const std::vector<TUndoInfo>& undo_list() const { return undo_; }

    void AdjustBlock(int32_t column, int32_t line, int32_t column_delta, int32_t line_delta);
    void ShiftBookmarks(int32_t line, int32_t delta);

    // Cursor and view.
    void SetCursor(int32_t column, int32_t line);
    TEdPos GetCursor() const { return cursor_; }
    TEdPos old_cursor() const { return old_cursor_; }
    void set_old_cursor(TEdPos pos) { old_cursor_ = pos; }
    void ScrollToCursor();
    int32_t left_column() const { return left_column_; }
    int32_t top_line() const { return top_line_; }
    int32_t rows() const { return rows_; }
    int32_t columns() const { return columns_; }
    // The view's size in rows and columns (the Qt control sets it from its size), at least 1 x 1.
    void SetViewSize(int32_t rows, int32_t columns);

    // Editing commands.
    void InsertText(std::string_view text);
    void NewLine();
    void DeleteChar(int32_t column, int32_t line);
    void BackSpace();
    void Tab();
    void LineEnd();
    void WordMove(int direction);  // > 0 right, else left
    void DeleteWord(int32_t column, int32_t line);
    void DeleteCurrentLine();

    // Blocks.
    bool HasBlock() const { return !(block_begin_ == block_end_); }
    bool HasVisibleBlock() const { return HasBlock() && !block_hidden_; }
    bool InBlock(int32_t column, int32_t line) const;
    // The block's first and last positions in text order, clamped to the text's lines.
    void GetBlockBounds(int32_t& first_column, int32_t& first_line, int32_t& last_column, int32_t& last_line) const;
    std::string BlockText() const;
    TEdPos block_begin() const { return block_begin_; }
    TEdPos block_end() const { return block_end_; }
    bool block_hidden() const { return block_hidden_; }
    bool extending() const { return extending_; }
    bool dragging() const { return dragging_; }
    void SetBlockBegin();
    void SetBlockEnd();
    void SetBlock(TEdPos begin, TEdPos end);  // both ends at once, shown
    void CollapseBlock();
    void SetBlockHidden(bool hidden);
    void MarkLine();
    void SelectAll();
    void DeleteBlock();
    void CopyBlock();
    void MoveBlock(int32_t column, int32_t line);
    void IndentBlock(int32_t amount);
    void UpperCaseBlock();
    void LowerCaseBlock();
    void GotoBlockBegin();
    void GotoBlockEnd();
    // The Shift selection step: Shift held or not; true while a selection is being extended.
    bool ExtendBlock(bool shift);

    // Clipboard (platform::clipboard_text, Latin-1 to and from the clipboard's wide text).
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // Marks.
    void SetBookmark(int n);
    void GotoBookmark(int n);
    TEdPos bookmark(int n) const;  // column 0: unset
    void ToggleBreakpoint(int32_t line, bool toggle);
    bool HasBreakpoint(int32_t line) const;
    bool ShowExecutionLine(int32_t line);
    int32_t execution_line() const { return execution_line_; }

    // Words.
    static bool IsWordChar(char c);
    // The word around the column and its start column (its own separator test).
    std::pair<std::string, int32_t> WordAt(int32_t column, int32_t line) const;
    int32_t WordEnd(int32_t column, int32_t line) const;
    // The first two runs of digits within 10 columns from the cursor; -1 for each not found.
    std::pair<int32_t, int32_t> NumbersAtCursor() const;

    // Text and files.
    std::string Text() const;  // lines joined by CR LF
    void SetText(std::string_view text);
    void Clear();
    bool LoadFromFile(const std::string& file_name);
    bool SaveToFile(const std::string& file_name);
    const std::string& FileName() const { return file_name_; }
    void SetFileName(const std::string& name) { file_name_ = name; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    bool InsertMode() const { return insert_mode_; }
    void SetInsertMode(bool on) { insert_mode_ = on; }
    // The Insert key: switches the mode and fires OnInsertStateChange.
    void SwitchInsertMode();
    // The last SetText (or load) stopped at a byte 0.
    bool truncated_at_nul() const { return truncated_at_nul_; }

    // The new-group flag: the next recorded change starts a user action.
    void set_new_group() { new_group_ = true; }
    bool new_group() const { return new_group_; }

    // The search highlight.
    const TSearchHighlight& search_highlight() const { return search_; }
    void set_search_highlight(const TSearchHighlight& highlight);
    void EndSearchHighlight();

    // Recolours lines after a change (the syntax colours fill it in; nothing yet).
    void Rehighlight(int32_t first, int32_t last);

protected:
    // The view's steps, done by the Qt control; the model alone has no window.
    virtual void view_scrolled(int32_t /*old_left*/, int32_t /*old_top*/) {}
    virtual void place_caret() {}
    virtual void update_scroll_bars() {}
    virtual void repaint_all() {}
    virtual void repaint_text() {}

    // Holds events back until the outermost operation has finished.
    class EventScope {
    public:
        explicit EventScope(TMyEditText& edit) : edit_(edit) { ++edit_.depth_; }
        ~EventScope();
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

    private:
        TMyEditText& edit_;
    };

    void set_view_origin(int32_t left, int32_t top);  // from the scroll bars
    void set_extending(bool on) { extending_ = on; }
    void set_dragging(bool on) { dragging_ = on; }
    void set_block_end(TEdPos pos) { block_end_ = pos; }
    void set_block_begin(TEdPos pos) { block_begin_ = pos; }
    void set_cursor_only(TEdPos pos) { cursor_ = pos; }  // ScrollToCursor follows

private:
    enum class EdEvent : uint8_t { change, cursor_move, insert_state, all_removed, breakpoint };
    struct PendingEvent {
        EdEvent kind;
        int32_t line = 0;
        bool state = false;
    };
    void raise(EdEvent kind, int32_t line = 0, bool state = false);
    void deliver();
    void shift_line(int32_t line, int32_t amount, int undo_type);
    void clamp_block_to_text();
    void change_block_case(bool upper);
    void error_box(std::u16string_view text);

    std::vector<TEdLine> lines_;
    std::string file_name_;
    TEdPos cursor_;
    TEdPos old_cursor_;
    TEdPos block_begin_;
    TEdPos block_end_;
    bool block_hidden_ = false;
    bool extending_ = false;
    bool dragging_ = false;
    std::array<TEdPos, 10> bookmarks_{};
    int32_t execution_line_ = 0;
    bool insert_mode_ = true;
    bool modified_ = false;
    bool new_group_ = true;
    std::vector<TUndoInfo> undo_;
    size_t save_point_ = 0;
    bool truncated_at_nul_ = false;
    TSearchHighlight search_;
    int32_t left_column_ = 1;
    int32_t top_line_ = 1;
    int32_t rows_ = 25;
    int32_t columns_ = 80;

    int depth_ = 0;
    bool delivering_ = false;
    std::vector<PendingEvent> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vnta::editor
