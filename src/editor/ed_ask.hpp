#pragma once
// TFEdAsk: a modal question with up to three answer buttons; the caller prepares it with
// SetQuestion, shows it and reads the number of the answer chosen (1 to 3). Components keep their
// names as object names, handlers are slots of their names.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <string>

namespace vnta::editor {

class TFEdAsk : public QDialog {
    Q_OBJECT
public:
    explicit TFEdAsk(QWidget* parent = nullptr);

    // The answer chosen, 1 to 3.
    int answer = 1;

    QLabel* PanQuestion;
    QPushButton* ButAnswer1;
    QPushButton* ButAnswer2;
    QPushButton* ButAnswer3;

    // The answer becomes 1; the panel shows the question; buttons 1 to `count` show the answers,
    // the others are hidden.
    void SetQuestion(const std::u16string& question, int count, const std::u16string& answer1,
                     const std::u16string& answer2, const std::u16string& answer3);

public slots:
    void ButAnswerClick();

private:
    std::array<QPushButton*, 3> buttons_{};
};

}  // namespace vnta::editor
