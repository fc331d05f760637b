/*
 * Draws a text editor on a fixed grid of character cells and turns Qt's key, mouse, timer and
 * scroll bar events into calls on the editing methods. Key events pass through KeyDown for
 * commands and then KeyPress for typed characters, with key_consumed_ telling the second to drop
 * what the first has used. Lines, columns and the view origin count from 1, while the scroll bars
 * count from 0. Painting composes one line at a time in line_image_ and copies it to the widget,
 * with the caret inverted on top. SetFont fixes the cell size that the layout, the mouse and the
 * painting all divide or multiply by.
 */
#include "editor/my_edit.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

#include "editor/editor_main.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"

namespace vnta::editor {

tmyedit_hooks my_edit_hooks;

namespace {

// The font file of the program folder, registered once when Qt can load it (a Windows bitmap font
// mostly cannot; none is shipped).
void register_font_file() {
    static bool registered = false;
    if (registered) return;
    // Set before the attempt, so a missing or unreadable file is not tried again for each new
    // editor.
    registered = true;
    const std::filesystem::path file = platform::program_dir() / "Mujfont.fon";
    if (platform::file_exists(file)) QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
}

// Takes over only the family and the point size; weight, slant and the rest are dropped. A font
// sized in pixels reports a point size of -1 and gets 10 points instead.
QFont editor_font(const QFont& font) {
    QFont fixed(font.family(), font.pointSize() > 0 ? font.pointSize() : 10);
    fixed.setFixedPitch(true);
    fixed.setStyleHint(QFont::TypeWriter);
    return fixed;
}

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int round_half_even(double value) { return static_cast<int>(std::nearbyint(value)); }

// An empty hook is skipped, so a command such as find does nothing until its hook is installed.
void run_hook(const std::function<void(TMyEdit&)>& hook, TMyEdit& edit) {
    if (hook) hook(edit);
}

}  // namespace

TMyEdit::TMyEdit(QWidget* parent) : QWidget(parent) {
    register_font_file();
    setAttribute(Qt::WA_OpaquePaintEvent);  // no background erasing: every pixel is painted
    setFocusPolicy(Qt::StrongFocus);
    QWidget::setCursor(Qt::IBeamCursor);
    setMouseTracking(true);
    vert_bar_ = new QScrollBar(Qt::Vertical, this);
    horz_bar_ = new QScrollBar(Qt::Horizontal, this);
    vert_bar_->setObjectName("VertScrollBar");
    horz_bar_->setObjectName("HorzScrollBar");
    corner_ = new QWidget(this);
    corner_->setAutoFillBackground(true);
    for (QWidget* child : {static_cast<QWidget*>(vert_bar_), static_cast<QWidget*>(horz_bar_), corner_}) {
        // Clicking a scroll bar must not take the keyboard focus from the text, or the caret would
        // vanish and typing would stop.
        child->setFocusPolicy(Qt::NoFocus);
        child->setCursor(Qt::ArrowCursor);
    }
    connect(vert_bar_, &QScrollBar::valueChanged, this, [this](int value) { on_vertical_bar(value); });
    connect(horz_bar_, &QScrollBar::valueChanged, this, [this](int value) { on_horizontal_bar(value); });
    autoscroll_ = new QTimer(this);
    autoscroll_->setInterval(50);
    connect(autoscroll_, &QTimer::timeout, this, [this] { run_handler([this] { AutoScrollStep(); }); });
    blink_ = new QTimer(this);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers a full on and off cycle, so 1000 ms gives a toggle every 500 ms. Zero
    // means no blinking; focusInEvent then leaves the timer stopped, since a timer with interval 0
    // would fire continuously.
    blink_->setInterval(flash > 0 ? flash / 2 : 0);
    connect(blink_, &QTimer::timeout, this, [this] {
        caret_on_ = !caret_on_;
        const QPoint at = caret_position();
        // Only the caret's rectangle is repainted on a blink, which keeps an idle editor cheap.
        update(at.x(), at.y(), caret_width, caret_height);
    });
    resize(300, 200);
    DefaultColours();
    SetFont(QFont("Courier New", 10));
    Loaded();
}

TMyEdit::~TMyEdit() = default;

// The rows are read by index through the pair constants (pair_normal, pair_block and so on), so
// their order has to match those constants. The gutter's background is taken from the palette at
// the time of the call and does not follow later palette changes by itself.
void TMyEdit::DefaultColours() {
    const QColor yellow(0xFF, 0xFF, 0x00), navy(0x00, 0x00, 0x80), silver(0xC0, 0xC0, 0xC0), white(0xFF, 0xFF, 0xFF),
        aqua(0x00, 0xFF, 0xFF), lime(0x00, 0xFF, 0x00), black(0x00, 0x00, 0x00), maroon(0x80, 0x00, 0x00),
        teal(0x00, 0x80, 0x80), red(0xFF, 0x00, 0x00);
    colours = {{
        {yellow, navy},   // normal text, blanks
        {silver, navy},   // comments
        {white, navy},    // keywords
        {yellow, navy},   // identifiers
        {aqua, navy},     // symbols
        {lime, navy},     // strings
        {aqua, navy},     // numbers
        {black, silver},  // block
        {yellow, navy},   // other character classes
        {black, silver},  // search match
        {white, maroon},  // not used
        {teal, palette().color(QPalette::Button)},  // gutter
        {white, red},     // breakpoint line
        {black, aqua},    // execution line
    }};
}

// View.

void TMyEdit::Resize() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int w = width(), h = height();
    // Counts whole cells only: with a height of 200, a bar of 16 and lines of 16 pixels, 184 / 16
    // gives 11 rows. It comes before update_scroll_bars, which works from rows() and columns().
    SetViewSize((h - bar) / line_height_, (w - gutter_width - bar) / char_width_);
    vert_bar_->setGeometry(w - bar, 0, bar, std::max(h - bar, 0));
    horz_bar_->setGeometry(0, h - bar, std::max(w - bar, 0), bar);
    corner_->setGeometry(w - bar, h - bar, bar, bar);
    update_scroll_bars();
    update();
}

void TMyEdit::Loaded() {
    Resize();
    ScrollToCursor();
}

// Measures the cell and then lays the view out again. Both sizes are kept at 1 or more because
// they are divisors in Resize and in the mouse code. line_image_ is remade because its height must
// equal the line height.
void TMyEdit::SetFont(const QFont& font) {
    const QFont fixed = editor_font(font);
    QWidget::setFont(fixed);
    const QFontMetrics metrics(fixed);
    char_width_ = std::max(metrics.horizontalAdvance(QLatin1Char('W')), 1);
    line_height_ = std::max(metrics.size(0, QStringLiteral("H")).height(), 1);
    ascent_ = metrics.ascent();
    line_image_ = QImage(std::max(primary_screen_width(), 1), line_height_, QImage::Format_RGB32);
    Resize();
}

// Gives the point just below the character, on the top edge of the next line, so something placed
// there does not cover the text. With cells 8 pixels wide and left_column() 1, column 5 lies 32
// pixels right of the text's start.
QPoint TMyEdit::CursorScreenPoint(int32_t column, int32_t line) const {
    return mapToGlobal(QPoint((column - left_column()) * char_width_ + gutter_width + 3,
                              (line - top_line() + 1) * line_height_));
}

void TMyEdit::InvalidateText() { update(QRect(gutter_width, 0, std::max(width() - gutter_width, 0), height())); }

// A cursor left of the view gets a point outside the widget, so the caret is neither drawn over
// the gutter nor needs a case of its own in the callers. The offset of 2 puts the caret one pixel
// before the character, whose cell starts at 3.
QPoint TMyEdit::caret_position() const {
    const TEdPos cursor = GetCursor();
    if (cursor.column < left_column()) return {-100, -100};
    return {gutter_width + (cursor.column - left_column()) * char_width_ + 2, (cursor.line - top_line()) * line_height_};
}

void TMyEdit::view_scrolled(int32_t, int32_t) { update(); }

void TMyEdit::place_caret() {
    caret_on_ = true;
    // Restarting the timer also gives the caret a full interval before it next goes out, so it
    // stays visible while it is being moved.
    if (blink_->isActive()) blink_->start();  // a moved caret shows at once
    update();
}

void TMyEdit::update_scroll_bars() {
    if (!vert_bar_) return;
    const QSignalBlocker vertical(vert_bar_), horizontal(horz_bar_);
    // The bars end where the last page begins, as a bar with a page size does.
    vert_bar_->setRange(0, std::max({LineCount() - rows(), top_line() - 1, 0}));
    vert_bar_->setPageStep(rows());
    vert_bar_->setValue(top_line() - 1);
    // 513 is the last column the bar reaches: with 80 columns in view the range ends at 433, which
    // makes column 434 the left one and 513 the right one.
    horz_bar_->setRange(0, std::max({513 - columns(), left_column() - 1, 0}));
    horz_bar_->setPageStep(columns());
    horz_bar_->setValue(left_column() - 1);
}

void TMyEdit::repaint_all() { update(); }
void TMyEdit::repaint_text() { InvalidateText(); }

void TMyEdit::on_vertical_bar(int value) {
    set_view_origin(left_column(), value + 1);
    repaint();
    place_caret();
}

void TMyEdit::on_horizontal_bar(int value) {
    set_view_origin(value + 1, top_line());
    repaint();
    place_caret();
}

void TMyEdit::resizeEvent(QResizeEvent*) { Resize(); }

void TMyEdit::focusInEvent(QFocusEvent*) {
    caret_on_ = true;
    if (blink_->interval() > 0) blink_->start();
    update();
}

// paintEvent draws the caret only with the focus, so the update removes it.
void TMyEdit::focusOutEvent(QFocusEvent*) {
    blink_->stop();
    update();
}

// Refusing the focus change makes Qt deliver Tab to keyPressEvent, where it edits the text.
bool TMyEdit::focusNextPrevChild(bool) { return false; }

// Keys.

void TMyEdit::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    run_handler([&] {
        EventScope scope(*this);
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        taken = KeyDown(event->key(), modifiers);
        // The text of the same event stands for the character message that follows the key. With
        // Ctrl (and no Alt) a letter's message is its control code, whatever text the platform
        // gives, and only Space has a character besides.
        const bool control = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
        for (const QChar c : event->text()) {
            char16_t character = c.unicode();
            // Ctrl+C, for example, becomes 0x43 & 0x1F = 3, and other characters become 0.
            // KeyPress refuses both as control codes, so a Ctrl combination that KeyDown did not
            // know inserts nothing.
            if (control && character != u' ') character = c.isLetter() ? static_cast<char16_t>(c.toUpper().unicode() & 0x1F) : 0;
            // KeyPress stands on the left so that it runs even when taken is already true; it has
            // to run to insert the character or to clear key_consumed_.
            taken = KeyPress(character) || taken;
        }
    });
    event->setAccepted(taken);
}

// Runs the second key of Ctrl+K or Ctrl+Q and returns false when the pair has no meaning. After K
// a digit sets the bookmark of that number, after Q it jumps to it. A prefix other than 'K' is
// treated as 'Q'.
bool TMyEdit::prefix_command(char prefix, int key) {
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    if (prefix == 'K') {
        if (digit) {
            SetBookmark(key - Qt::Key_0);
            return true;
        }
        switch (key) {
            case Qt::Key_B: SetBlockBegin(); return true;
            case Qt::Key_K: SetBlockEnd(); return true;
            case Qt::Key_C: CopyBlock(); return true;
            case Qt::Key_V: MoveBlock(GetCursor().column, GetCursor().line); return true;
            case Qt::Key_Y: DeleteBlock(); return true;
            case Qt::Key_H: SetBlockHidden(!block_hidden()); return true;
            case Qt::Key_I: IndentBlock(2); return true;
            case Qt::Key_U: IndentBlock(-2); return true;
            case Qt::Key_L: MarkLine(); return true;
            case Qt::Key_N: UpperCaseBlock(); return true;
            case Qt::Key_O: LowerCaseBlock(); return true;
            default: return false;
        }
    }
    if (digit) {
        GotoBookmark(key - Qt::Key_0);
        return true;
    }
    switch (key) {
        case Qt::Key_A: run_hook(my_edit_hooks.replace, *this); return true;
        case Qt::Key_B: GotoBlockBegin(); return true;
        case Qt::Key_K: GotoBlockEnd(); return true;
        default: return false;
    }
}

// Tries the key in numbered stages, from a pending prefix to the exact modifier combinations. Most
// stages set handled first and take it back in the default case, and a handled key skips the later
// ones. The order matters: after Ctrl+K, Ctrl+C copies the block in stage 1 and never reaches the
// clipboard command in stage 5.
bool TMyEdit::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // A modifier key alone is no key here: Ctrl pressed again after Ctrl+K keeps the prefix.
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock: return false;
        default: break;
    }
    // Cleared for each key, since a consumed key that brought no text would otherwise swallow the
    // next typed character.
    key_consumed_ = false;
    set_old_cursor(GetCursor());
    const Qt::KeyboardModifiers m =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
    TEdPos cursor = GetCursor();
    bool handled = false;

    // 1. The second key of a two-key command.
    if (prefix_ != 0) {
        const char prefix = prefix_;
        // Cleared before the command runs, so a prefix lasts for one key only. If the pair is
        // unknown, the key goes on through the later stages as an ordinary one.
        prefix_ = 0;
        if (prefix_command(prefix, key)) {
            handled = true;
            // With exactly Ctrl held the character is a control code that KeyPress refuses anyway.
            // In the other cases, such as Ctrl+K followed by a plain B, the letter would be
            // inserted into the text.
            if (m != Qt::ControlModifier) key_consumed_ = true;  // the letter is not typed
        }
    }
    // 2. No modifier.
    if (!handled && m == Qt::NoModifier) {
        handled = true;
        switch (key) {
            case Qt::Key_Tab: Tab(); break;
            case Qt::Key_Insert: SwitchInsertMode(); break;
            case Qt::Key_Delete: DeleteChar(cursor.column, cursor.line); break;
            default: handled = false;
        }
    }
    // 3. Neither Ctrl nor Alt.
    if (!handled && !ctrl && !alt) {
        handled = true;
        switch (key) {
            case Qt::Key_Backspace: BackSpace(); break;
            case Qt::Key_Return:
            case Qt::Key_Enter: NewLine(); break;
            case Qt::Key_PageUp: set_cursor_only({cursor.column, cursor.line - rows()}); break;
            case Qt::Key_PageDown: set_cursor_only({cursor.column, cursor.line + rows()}); break;
            case Qt::Key_End: LineEnd(); break;
            case Qt::Key_Home: set_cursor_only({1, cursor.line}); break;
            case Qt::Key_Left: set_cursor_only({cursor.column - 1, cursor.line}); break;
            case Qt::Key_Right: set_cursor_only({cursor.column + 1, cursor.line}); break;
            case Qt::Key_Up: set_cursor_only({cursor.column, cursor.line - 1}); break;
            case Qt::Key_Down: set_cursor_only({cursor.column, cursor.line + 1}); break;
            default: handled = false;
        }
        if (handled) {
            ScrollToCursor();
            ExtendBlock(shift);
        }
    }
    // 4. Ctrl without Alt.
    if (!handled && ctrl && !alt) {
        handled = true;
        switch (key) {
            case Qt::Key_PageUp:
                if (cursor.line > 1) set_cursor_only({cursor.column, 1});
                break;
            case Qt::Key_PageDown:
                if (cursor.line < LineCount()) set_cursor_only({cursor.column, LineCount()});
                break;
            case Qt::Key_End: set_cursor_only({cursor.column, top_line() + rows() - 1}); break;
            case Qt::Key_Home: set_cursor_only({cursor.column, top_line()}); break;
            case Qt::Key_Left: WordMove(-1); break;
            case Qt::Key_Right: WordMove(+1); break;
            case Qt::Key_Up:
                // The view and the cursor move by the same one line, so the cursor keeps its place
                // on the screen.
                if (top_line() > 1) {
                    set_view_origin(left_column(), top_line() - 1);
                    set_cursor_only({cursor.column, cursor.line - 1});
                    update();
                }
                break;
            case Qt::Key_Down:
                if (cursor.line < LineCount()) {
                    set_view_origin(left_column(), top_line() + 1);
                    set_cursor_only({cursor.column, cursor.line + 1});
                    update();
                }
                break;
            default: handled = false;
        }
        if (handled) {
            ExtendBlock(shift);
            ScrollToCursor();
        }
    }
    // 5. Exactly Ctrl.
    if (!handled && m == Qt::ControlModifier) {
        handled = true;
        switch (key) {
            case Qt::Key_Insert:
            case Qt::Key_C: CopyToClipboard(); break;
            case Qt::Key_Delete: DeleteBlock(); break;
            case Qt::Key_A: SelectAll(); break;
            case Qt::Key_I: IndentBlock(2); break;
            case Qt::Key_U: IndentBlock(-2); break;
            case Qt::Key_K: prefix_ = 'K'; break;
            case Qt::Key_Q: prefix_ = 'Q'; break;
            case Qt::Key_T: DeleteWord(cursor.column, cursor.line); break;
            case Qt::Key_V: PasteFromClipboard(); break;
            case Qt::Key_X: CutToClipboard(); break;
            case Qt::Key_Y: DeleteCurrentLine(); break;
            case Qt::Key_Space:
                // Consuming the key also keeps the search highlight, as the test near the end of
                // KeyDown ends it only for keys that are not consumed. A match marked by the find
                // or search_again hook thus survives the key that started it.
                key_consumed_ = true;
                run_hook(my_edit_hooks.code_insight, *this);
                break;
            case Qt::Key_F:
                key_consumed_ = true;
                run_hook(my_edit_hooks.find, *this);
                break;
            case Qt::Key_L:
                key_consumed_ = true;
                run_hook(my_edit_hooks.search_again, *this);
                break;
            case Qt::Key_R:
                key_consumed_ = true;
                run_hook(my_edit_hooks.replace, *this);
                break;
            default: handled = false;
        }
    }
    // 6. Exactly Alt: every key's character is dropped.
    if (!handled && m == Qt::AltModifier) {
        key_consumed_ = true;
        if (key == Qt::Key_Backspace) {
            Undo();
            handled = true;
        }
    }
    // 7. Exactly Shift.
    if (!handled && m == Qt::ShiftModifier) {
        handled = true;
        switch (key) {
            case Qt::Key_Insert: PasteFromClipboard(); break;
            case Qt::Key_Delete: CutToClipboard(); break;
            default: handled = false;
        }
    }

    // A plain cursor movement hides the block, unless blocks are persistent or the movement is
    // extending the block.
    if (!(GetCursor() == old_cursor()) && !PersistentBlocks && !extending()) SetBlockHidden(true);
    if (search_highlight().on && handled && !key_consumed_) EndSearchHighlight();
    if (handled && !key_consumed_) set_new_group();
    return handled;
}

// Inserts or overwrites one character at the cursor. A character whose key was consumed is dropped
// but reported as taken, so the key event is still accepted.
bool TMyEdit::KeyPress(char16_t character) {
    if (key_consumed_) {
        key_consumed_ = false;
        return true;
    }
    if (character < 32 || character == 127) return false;
    const TEdPos cursor = GetCursor();
    if (!GetLine(cursor.line)) return false;
    if (OverwriteBlocks && HasVisibleBlock()) DeleteBlock();
    // Read again because deleting the block may have moved the cursor.
    const TEdPos at = GetCursor();
    // The text holds one byte per character: U+00E9 is stored as 0xE9, while U+20AC lies above 255
    // and becomes '?'.
    const std::string typed(1, character > 255 ? '?' : static_cast<char>(character));
    if (InsertMode()) InsertString(at.column, at.line, 0, typed);
    else OverwriteText(at.column, at.line, typed);
    SetCursor(at.column + 1, at.line);
    InvalidateText();
    return true;
}

// Mouse.

int32_t TMyEdit::line_at(int y) const { return y / line_height_ + top_line(); }

TEdPos TMyEdit::position_at(QPoint point) const {
    // Rounding places the cursor at the nearer edge of a character. With cells of 8 pixels and
    // left column 1, a click 13 pixels into the text gives 2.625, which is column 3.
    const double column = static_cast<double>(point.x() - gutter_width - 3) / char_width_ + left_column();
    return {round_half_even(column), line_at(point.y())};
}

void TMyEdit::update_mouse_cursor(QPoint point) {
    const TEdPos at = position_at(point);
    if (dragging()) QWidget::setCursor(Qt::DragMoveCursor);
    else if (point.x() < gutter_width || InBlock(at.column, at.line)) QWidget::setCursor(Qt::ArrowCursor);
    else QWidget::setCursor(Qt::IBeamCursor);
}

void TMyEdit::mousePressEvent(QMouseEvent* event) {
    run_handler([&] {
        EventScope scope(*this);
        const QPoint point = event->position().toPoint();
        press_button_ = event->button();
        press_modifiers_ = event->modifiers();
        last_mouse_ = point;
        set_old_cursor(GetCursor());
        if (event->button() != Qt::LeftButton) return;
        left_down_ = true;
        if (point.x() < gutter_width) {
            // A click in the gutter toggles the breakpoint and leaves the cursor and the block
            // alone.
            ToggleBreakpoint(line_at(point.y()), true);
            return;
        }
        set_cursor_only(position_at(point));
        EndSearchHighlight();
        ScrollToCursor();
        if (ExtendBlock(event->modifiers() & Qt::ShiftModifier)) return;
        const TEdPos cursor = GetCursor();
        // A press inside the block starts to drag it; anywhere else it begins a new block, whose
        // end follows the mouse in mouseMoveEvent.
        if (InBlock(cursor.column, cursor.line)) {
            set_dragging(true);
        } else {
            set_block_begin(cursor);
            InvalidateText();
        }
    });
}

void TMyEdit::mouseMoveEvent(QMouseEvent* event) {
    run_handler([&] {
        EventScope scope(*this);
        const QPoint point = event->position().toPoint();
        last_mouse_ = point;
        // The gutter is left out, but positions left of the widget count, so that dragging past
        // the left edge can scroll.
        if (left_down_ && (point.x() >= gutter_width || point.x() < 0)) {
            const TEdPos at = position_at(point);
            TEdPos cursor = GetCursor();
            // Each axis follows the mouse only while it is inside the view. Beyond an edge
            // AutoScrollStep moves the cursor, at the timer's pace and not at the rate of the
            // mouse events.
            if (at.column >= left_column() && at.column < left_column() + columns()) cursor.column = at.column;
            if (at.line >= top_line() && at.line < top_line() + rows()) cursor.line = at.line;
            set_cursor_only(cursor);
            set_extending(true);
            SetBlockHidden(false);
            ScrollToCursor();
            // While the block is being dragged its bounds stay put, because the release still has
            // to move exactly that text.
            if (!dragging() && !(block_end() == GetCursor())) {
                set_block_end(GetCursor());
                InvalidateText();
            }
            if (!autoscroll_->isActive()) autoscroll_->start();
        }
        update_mouse_cursor(point);
    });
}

// Scrolls while the button is held with the mouse outside the text area. It works from
// last_mouse_, since a mouse held still sends no move events. The distance sets the speed: 24
// pixels beyond the right edge with cells of 8 pixels move the cursor 3 columns per tick.
void TMyEdit::AutoScrollStep() {
    EventScope scope(*this);
    const QPoint point = last_mouse_;
    const int right = width() - vert_bar_->width(), bottom = height() - horz_bar_->height();
    const int dx = point.x() < 0 ? point.x() : (point.x() > right ? point.x() - right : 0);
    const int dy = point.y() < 0 ? point.y() : (point.y() > bottom ? point.y() - bottom : 0);
    if (dx == 0 && dy == 0) return;
    TEdPos cursor = GetCursor();
    cursor.column += round_half_even(static_cast<double>(dx) / char_width_);
    cursor.line = line_at(point.y()) + round_half_even(static_cast<double>(dy) / line_height_);
    set_cursor_only(cursor);
    ScrollToCursor();
    if (!dragging()) set_block_end(GetCursor());
    update();
}

void TMyEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button acts, as only its press does.
    if (event->button() != Qt::LeftButton || !left_down_) return;
    run_handler([&] {
        EventScope scope(*this);
        const QPoint point = event->position().toPoint();
        last_mouse_ = point;
        left_down_ = false;
        // A release in the gutter keeps the cursor where the press or the last move left it.
        if (point.x() >= gutter_width || point.x() < 0) {
            set_cursor_only(position_at(point));
            ScrollToCursor();
        }
        set_old_cursor(GetCursor());
        ExtendBlock(event->modifiers() & Qt::ShiftModifier);
        if (dragging()) {
            set_dragging(false);
            MoveBlock(GetCursor().column, GetCursor().line);
            QWidget::setCursor(InBlock(GetCursor().column, GetCursor().line) ? Qt::ArrowCursor : Qt::IBeamCursor);
        } else if (!(block_end() == GetCursor()) && !autoscroll_->isActive()) {
            CollapseBlock();  // a plain click
        }
        // Stopped last because the test above reads it: the first move over the text with the
        // button held starts the timer, so an inactive one there marks a click without a drag.
        autoscroll_->stop();
    });
}

// Painting.

void TMyEdit::draw_run(QPainter& painter, int& x, std::string_view text, int pair) const {
    if (text.empty()) return;
    const int w = static_cast<int>(text.size()) * char_width_;
    if (x + w > 0 && x < line_image_.width()) {
        const TEdColours& c = colours[static_cast<size_t>(pair)];
        painter.fillRect(x, 0, w, line_height_, c.background);
        painter.setPen(c.text);
        // Each character in its own cell: the font's own advance may be a fraction off the cell
        // width, and a whole string drawn at once would drift away from the caret, the block and
        // the mouse's columns along a long line.
        QString glyph(1, QChar());
        for (size_t k = 0; k < text.size(); ++k) {
            const auto ch = static_cast<unsigned char>(text[k]);
            if (ch == ' ') continue;
            const int at = x + static_cast<int>(k) * char_width_;
            // Cells left of the image are skipped, while the first one beyond the right edge ends
            // the loop, so a long line costs little more than its visible part.
            if (at + char_width_ <= 0) continue;
            if (at >= line_image_.width()) break;
            // The byte is used directly as a code point, which reads the text as Latin-1 and
            // matches how KeyPress stores it.
            glyph[0] = QChar(static_cast<char16_t>(ch));
            painter.drawText(at, ascent_, glyph);
        }
    }
    x += w;
}

// first counts from 1, and smaller values are taken as 1. A count that runs past the end is cut by
// substr, and one of zero or less draws nothing, so paint_line can pass empty parts unchecked.
void TMyEdit::draw_syntax_text(QPainter& painter, int& x, const TEdLine& line, int32_t first, int32_t count) const {
    const auto from = static_cast<size_t>(std::max(first, 1) - 1);
    if (count <= 0 || from >= line.text.size()) return;
    draw_run(painter, x, std::string_view(line.text).substr(from, static_cast<size_t>(count)), pair_normal);
}

// Composes one line in the image, whose top is y = 0. Text comes first, then a search match over
// it, then the gutter and the strip beside it. The last two must follow the text, because a view
// scrolled to the right draws its hidden columns underneath them.
void TMyEdit::paint_line(QPainter& p, int32_t line, const QRect& row) {
    const int w = row.width();
    const QColor& normal = colours[pair_normal].background;
    const TEdLine* l = GetLine(line);
    if (!l) {
        p.fillRect(0, 0, w, line_height_, normal);
        return;
    }
    // Column 1 is placed left of the view when scrolled: with left column 5 and cells of 8 pixels
    // the start moves back by 32, so column 5 lands on the first text position.
    const int start = gutter_width + 3 - (left_column() - 1) * char_width_;
    const auto length = static_cast<int32_t>(l->text.size());
    int x = start;
    // The image is reused for every line, so whatever is not filled up to the right edge would
    // show the line painted before.
    const auto fill_rest = [&](const QColor& colour) {
        if (x < w) p.fillRect(std::max(x, 0), 0, w - std::max(x, 0), line_height_, colour);
    };
    const TSearchHighlight& search = search_highlight();
    const bool searched = search.on && search.line == line;
    if (line == execution_line() || l->breakpoint) {
        // Execution wins over a breakpoint on the same line, and either colour hides the block and
        // the search match there.
        const int pair = line == execution_line() ? pair_execution : pair_breakpoint;
        draw_run(p, x, l->text, pair);
        fill_rest(colours[static_cast<size_t>(pair)].background);
    } else {
        // A search length of -1 marks the whole line, which is then drawn below in one run, so the
        // normal text is not needed.
        if (!(searched && search.length == -1)) {
            int32_t fc = 0, fl = 0, lc = 0, ll = 0;
            GetBlockBounds(fc, fl, lc, ll);
            if (!HasVisibleBlock() || line < fl || line > ll) {
                draw_syntax_text(p, x, *l, 1, length);
                fill_rest(normal);
            } else {
                // The end column is exclusive. For a block from column 3 to 6 within one line of
                // 10 characters, columns 1 and 2 are normal, 3 to 5 are in block colours, and the
                // remaining 5 characters from column 6 are normal again. Both ends are limited to
                // one past the text, since block columns may lie beyond it.
                const int32_t from = line == fl ? std::min(fc, length + 1) : 1;  // the block's first column here
                const int32_t to = line == ll ? std::min(lc, length + 1) : length + 1;  // and the column after it
                draw_syntax_text(p, x, *l, 1, from - 1);
                if (to > from)
                    draw_run(p, x, std::string_view(l->text).substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from)),
                             pair_block);
                if (line == ll) draw_syntax_text(p, x, *l, to, length - to + 1);
                // On lines before the block's last one its colour runs to the right edge, as the
                // line break belongs to the block.
                fill_rest(line < ll ? colours[pair_block].background : normal);
            }
        }
        if (searched) {
            if (search.length == -1) {
                x = start;
                draw_run(p, x, l->text, pair_search);
                fill_rest(normal);
            } else if (search.column >= 1 && search.column <= length) {
                // A separate position, because the match is painted over text that is already
                // complete.
                int at = start + (search.column - 1) * char_width_;
                draw_run(p, at,
                         std::string_view(l->text).substr(static_cast<size_t>(search.column - 1),
                                                          static_cast<size_t>(std::max(search.length, 0))),
                         pair_search);
            }
        }
    }
    // The gutter: the first bookmark's digit, the breakpoint dot, the raised separator.
    if (gutter_width > 0) {
        p.fillRect(0, 0, gutter_width, line_height_, colours[pair_gutter].background);
        for (int n = 0; n <= 9; ++n) {
            const TEdPos mark = bookmark(n);
            // Column 0 marks a bookmark that is not set. If several stand on one line, the lowest
            // digit is shown.
            if (mark.column == 0 || mark.line != line) continue;
            p.setPen(colours[pair_gutter].text);
            p.drawText(2, ascent_, QString::number(n));
            break;
        }
        if (l->breakpoint) {
            const int radius = static_cast<int>(0.3 * line_height_);
            p.setPen(Qt::NoPen);
            p.setBrush(colours[pair_breakpoint].background);
            p.drawEllipse(QPoint(gutter_width / 2, line_height_ / 2), radius, radius);
            p.setBrush(Qt::NoBrush);
        }
        p.fillRect(gutter_width - 2, 0, 1, line_height_, palette().color(QPalette::Light));
        p.fillRect(gutter_width - 1, 0, 1, line_height_, palette().color(QPalette::Dark));
    }
    // The strip between the gutter and the text.
    p.fillRect(gutter_width, 0, 3, line_height_, normal);
}

void TMyEdit::paintEvent(QPaintEvent* event) {
    // SetFont sizes the image for the primary screen; a widget wider than that needs a larger one.
    if (line_image_.width() < width()) line_image_ = QImage(width(), line_height_, QImage::Format_RGB32);
    QPainter widget(this);
    const QRect area = event->rect();
    // Runs one line past the whole rows to paint the one cut off by the bottom edge, which the
    // height test ends early if there is no room for it.
    for (int32_t line = top_line(); line <= top_line() + rows(); ++line) {
        const QRect row(0, (line - top_line()) * line_height_, width(), line_height_);
        if (row.top() >= height()) break;
        if (!row.intersects(area)) continue;
        {
            // The inner block ends this painter before the image is copied to the widget. A new
            // painter on an image starts with a default font, so the widget's font is set each
            // time.
            QPainter p(&line_image_);
            p.setFont(font());
            paint_line(p, line, row);
        }
        widget.drawImage(row.topLeft(), line_image_, QRect(0, 0, row.width(), line_height_));
    }
    if (hasFocus() && caret_on_) {
        const QPoint at = caret_position();
        // XOR with white inverts what is below, so the caret shows on any of the backgrounds: navy
        // 000080 becomes FFFF7F. The lines in the updated area have just been redrawn, so an
        // earlier caret is never inverted twice.
        widget.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        widget.fillRect(at.x(), at.y(), caret_width, caret_height, Qt::white);
    }
}

}  // namespace vnta::editor
