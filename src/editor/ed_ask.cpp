/*
 * Asks a question in a fixed-size dialog: SetQuestion fills three reused buttons, and a click
 * stores the button's tag in answer and closes the dialog.
 */
#include "editor/ed_ask.hpp"

#include "editor/qt_text.hpp"

namespace vnta::editor {

TFEdAsk::TFEdAsk(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FEdAsk");
    setWindowTitle("FEdAsk");
    setFixedSize(321, 250);
    PanQuestion = new QLabel(this);
    PanQuestion->setObjectName("PanQuestion");
    PanQuestion->setGeometry(16, 12, 289, 96);
    PanQuestion->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanQuestion->setWordWrap(true);
    PanQuestion->setAlignment(Qt::AlignCenter);
    for (int k = 0; k < 3; ++k) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("ButAnswer%1").arg(k + 1));
        b->setProperty("tag", k + 1);
        b->setGeometry(16, 122 + 40 * k, 289, 30);
        // Keeps Enter from pressing an answer button that the user did not pick.
        b->setAutoDefault(false);
        b->hide();
        connect(b, &QPushButton::clicked, this, &TFEdAsk::ButAnswerClick);
        buttons_[static_cast<size_t>(k)] = b;
    }
    ButAnswer1 = buttons_[0];
    ButAnswer2 = buttons_[1];
    ButAnswer3 = buttons_[2];
}

void TFEdAsk::SetQuestion(const std::u16string& question, int count, const std::u16string& answer1,
                          const std::u16string& answer2, const std::u16string& answer3) {
    // Set before each question, so closing the dialog by its title bar leaves 1 and not the
    // previous answer.
    answer = 1;
    PanQuestion->setText(qt_text(question));
    const std::array<const std::u16string*, 3> texts = {&answer1, &answer2, &answer3};
    for (int k = 0; k < 3; ++k) {
        QPushButton* b = buttons_[static_cast<size_t>(k)];
        b->setText(qt_text(*texts[static_cast<size_t>(k)]));
        // With a count of 2, k = 0 and 1 are shown and the third button is hidden.
        b->setVisible(k < count);
    }
}

void TFEdAsk::ButAnswerClick() {
    // A direct call has no sender and counts as answer 1.
    answer = sender() ? sender()->property("tag").toInt() : 1;
    accept();
}

}  // namespace vnta::editor
