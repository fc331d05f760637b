/*
 * Puts Qt dialogs and the Qt clipboard behind plain function hooks, so callers can ask the user
 * without touching Qt. The dialogs are modal: the call blocks until the user answers, with the
 * application's active window as parent. Text goes in through qt_text and comes back through
 * engine_text. A cancelled input, file, folder or colour dialog returns nullopt, while a query
 * closed without an answer returns its default.
 */
#include "editor/qt_dialogs.hpp"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

#include "editor/core/editor_dialogs.hpp"
#include "editor/qt_text.hpp"
#include "platform/dialogs.hpp"

namespace vnta::editor {

namespace {

QMessageBox::Icon icon_of(platform::BoxKind kind) {
    switch (kind) {
        case platform::BoxKind::information: return QMessageBox::Information;
        case platform::BoxKind::warning: return QMessageBox::Warning;
        case platform::BoxKind::error: return QMessageBox::Critical;
        case platform::BoxKind::question: return QMessageBox::Question;
    }
    // Reached for a value outside the enumerators above; the switch has no default case, so a
    // compiler can warn about a new kind left out.
    return QMessageBox::NoIcon;
}

void message_box(std::u16string_view text, std::u16string_view caption, platform::BoxKind kind) {
    QMessageBox box(icon_of(kind), qt_text(caption), qt_text(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// Returns the index of the clicked button in answers: with Yes, No and Cancel, a click on No gives
// 1.
int query(std::u16string_view text, std::u16string_view caption, const std::vector<std::u16string>& answers,
          int default_answer) {
    QMessageBox box(QMessageBox::Question, qt_text(caption), qt_text(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<QPushButton*> buttons;
    for (const std::u16string& answer : answers) buttons.push_back(box.addButton(qt_text(answer), QMessageBox::ActionRole));
    // A default outside the list, such as -1, marks no button; the sign is tested before the cast,
    // which would turn -1 into a huge index.
    if (default_answer >= 0 && static_cast<size_t>(default_answer) < buttons.size())
        box.setDefaultButton(buttons[static_cast<size_t>(default_answer)]);
    box.exec();
    for (size_t k = 0; k < buttons.size(); ++k)
        if (box.clickedButton() == buttons[k]) return static_cast<int>(k);
    return default_answer;  // closed without an answer
}

// Qt's file dialogs return an empty string on cancel, so an empty path means no choice.
std::optional<std::u16string> chosen(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return engine_text(text);
}

}  // namespace

void install_qt_dialog_hooks() {
    platform::set_message_box_hook(message_box);
    platform::set_query_hook(query);
    platform::set_clipboard_hooks([] { return engine_text(QGuiApplication::clipboard()->text()); },
                                  [](std::u16string_view text) { QGuiApplication::clipboard()->setText(qt_text(text)); });
    editor_dialog_hooks.input_box = [](const std::u16string& caption, const std::u16string& prompt,
                                       const std::u16string& value) -> std::optional<std::u16string> {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), qt_text(caption), qt_text(prompt),
                                                   QLineEdit::Normal, qt_text(value), &ok);
        // The flag tells a cancel from an accepted empty text, which counts as an answer here;
        // chosen() would merge the two.
        if (!ok) return std::nullopt;
        return engine_text(text);
    };
    editor_dialog_hooks.open_file_name = [](const tfilechoice& c) {
        // With a name, the start path also preselects that file; without one the dialog just opens
        // in the folder.
        const QString start = c.name.empty() ? qt_text(c.folder) : qt_text(c.folder) + "/" + qt_text(c.name);
        return chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), qt_text(c.title), start, qt_text(c.filter)));
    };
    editor_dialog_hooks.save_file_name = [](const tfilechoice& c) {
        const QString start = c.name.empty() ? qt_text(c.folder) : qt_text(c.folder) + "/" + qt_text(c.name);
        return chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), qt_text(c.title), start, qt_text(c.filter)));
    };
    editor_dialog_hooks.folder = [](const std::u16string& caption, const std::u16string& folder) {
        return chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(), qt_text(caption), qt_text(folder)));
    };
    editor_dialog_hooks.colour = [](uint32_t colour) -> std::optional<uint32_t> {
        const QColor picked = QColorDialog::getColor(QColor::fromRgb(colour & 0xFFFFFF), QApplication::activeWindow());
        if (!picked.isValid()) return std::nullopt;
        // rgb() carries alpha in its top byte: opaque red is 0xFFFF0000 and leaves as 0xFF0000.
        // Black leaves as 0, which is still an answer and not nullopt.
        return static_cast<uint32_t>(picked.rgb() & 0xFFFFFF);
    };
}

void clear_qt_dialog_hooks() {
    platform::set_message_box_hook({});
    platform::set_query_hook({});
    platform::set_clipboard_hooks({}, {});
    editor_dialog_hooks = {};
}

}  // namespace vnta::editor
