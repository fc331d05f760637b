#pragma once
// TMyEdit: the script text control as a Qt widget, on its text model TMyEditText
// (editor/core/my_edit_text.hpp). It adds the view: the left column and top line, the two scroll
// bars, the caret it draws itself, the keys in the manner of the classic programmer's editors
// (Ctrl+K and Ctrl+Q two-key commands beside the common shortcuts), mouse selection with block
// dragging and autoscroll, and the painting of every visible line through a one-line image with a
// gutter for bookmark digits and breakpoint dots. Free it with deleteLater from its own events.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

#include "editor/core/my_edit_text.hpp"

class QPainter;

namespace vnta::editor {

class TMyEdit;

// The commands of the search and the code insight, which the syntax-colouring and insight work
// installs; an empty hook does nothing.
struct tmyedit_hooks {
    std::function<void(TMyEdit&)> code_insight;  // Ctrl+Space
    std::function<void(TMyEdit&)> find;          // Ctrl+F
    std::function<void(TMyEdit&)> search_again;  // Ctrl+L
    std::function<void(TMyEdit&)> replace;       // Ctrl+R, Ctrl+Q A
};
extern tmyedit_hooks my_edit_hooks;

// A colour pair of the table: text and background.
struct TEdColours {
    QColor text;
    QColor background;
};

// The colour pairs by use.
enum : int {
    pair_normal = 0,
    pair_comment = 1,
    pair_keyword = 2,
    pair_identifier = 3,
    pair_symbol = 4,
    pair_string = 5,
    pair_number = 6,
    pair_block = 7,
    pair_other = 8,
    pair_search = 9,
    pair_unused = 10,
    pair_gutter = 11,
    pair_breakpoint = 12,
    pair_execution = 13,
};

class TMyEdit : public QWidget, public TMyEditText {
    Q_OBJECT
public:
    static constexpr int gutter_width = 30;
    static constexpr int caret_width = 2;
    static constexpr int caret_height = 14;

    // Creation: the font file "Mujfont.fon" of the program folder registered, 300 x 200, the
    // editor font ("Courier New" 10, fixed pitch), the bars, the line image, the timers, the
    // default colours, an empty text.
    explicit TMyEdit(QWidget* parent = nullptr);
    ~TMyEdit() override;

    // Recomputes rows and columns and places the bars.
    void Resize();
    // Resize, then the cursor placed.
    void Loaded();
    // Takes a font's name and size for the control (fixed pitch).
    void SetFont(const QFont& font);
    // The screen point of the bottom left of a position.
    QPoint CursorScreenPoint(int32_t column, int32_t line) const;
    // Marks the area right of the gutter for repainting.
    void InvalidateText();

    int char_width() const { return char_width_; }
    int line_height() const { return line_height_; }
    // Where the caret is drawn: (-100, -100) when the cursor lies left of the view.
    QPoint caret_position() const;
    // The caret exists while the control has the focus.
    bool caret_shown() const { return hasFocus(); }
    // The pending two-key prefix: 0, 'K' or 'Q'.
    char pending_prefix() const { return prefix_; }
    QScrollBar* VertScrollBar() const { return vert_bar_; }
    QScrollBar* HorzScrollBar() const { return horz_bar_; }
    QTimer* autoscroll_timer() const { return autoscroll_; }
    QTimer* caret_timer() const { return blink_; }
    // The autoscroll timer's step (tests call it in place of the timer).
    void AutoScrollStep();

    // The colour table.
    std::array<TEdColours, 14> colours;
    // The default table; the gutter's background is the widget palette's button colour.
    void DefaultColours();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab stays in the control.
    bool focusNextPrevChild(bool next) override;

    void view_scrolled(int32_t old_left, int32_t old_top) override;
    void place_caret() override;
    void update_scroll_bars() override;
    void repaint_all() override;
    void repaint_text() override;

private:
    // The key groups; true when the control handled the key.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool prefix_command(char prefix, int key);
    // The character that the key delivered; true when it was taken (typed or dropped).
    bool KeyPress(char16_t character);
    // Column and line under a point of the control.
    TEdPos position_at(QPoint point) const;
    int32_t line_at(int y) const;
    void update_mouse_cursor(QPoint point);
    void paint_line(QPainter& painter, int32_t line, const QRect& row);
    // Writes characters at x in a colour pair; x advances by their width.
    void draw_run(QPainter& painter, int& x, std::string_view text, int pair) const;
    // A stretch of a line (columns from first, count of them) in its syntax colours.
    void draw_syntax_text(QPainter& painter, int& x, const TEdLine& line, int32_t first, int32_t count) const;
    void on_vertical_bar(int value);
    void on_horizontal_bar(int value);

    QScrollBar* vert_bar_ = nullptr;
    QScrollBar* horz_bar_ = nullptr;
    QWidget* corner_ = nullptr;
    QTimer* autoscroll_ = nullptr;
    QTimer* blink_ = nullptr;
    QImage line_image_;
    int char_width_ = 8;
    int line_height_ = 16;
    int ascent_ = 12;
    char prefix_ = 0;
    bool key_consumed_ = false;
    bool caret_on_ = true;
    bool left_down_ = false;
    Qt::MouseButton press_button_ = Qt::NoButton;
    Qt::KeyboardModifiers press_modifiers_;
    QPoint last_mouse_;
};

}  // namespace vnta::editor
