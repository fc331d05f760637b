#pragma once
// Two small modal dialogs that other commands show: TFNewMap asks for the size of a new map and,
// when its caller enables the field, a short name; TFQuery asks for one line of text under a
// caption its caller sets. The size rules are editor/core/new_map_rules'. Components keep their
// names as object names, handlers are slots of their names.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vnta::editor {

// The size preview: a press, and moves while the left button is held, pick a size.
class TSizeImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void picked(int x, int y, bool shift);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

class TFNewMap : public QDialog {
    Q_OBJECT
public:
    explicit TFNewMap(QWidget* parent = nullptr);

    QLineEdit* EdName;  // "Name": disabled unless the caller enables it
    QSpinBox* SEdDX;    // "x size": 40 to 160 in steps of 2, 60
    QSpinBox* SEdDY;    // "y size": 60 to 200 in steps of 2, 80
    QWidget* PanSize;
    TSizeImage* ImSize;  // 160 x 160
    QPushButton* ButOK;
    QPushButton* ButCancel;

    // The preview from the spin edits' values, with clamping into their limits when asked.
    void UpdateSizePreview(bool clamp);

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void SEdDXChange();
    void SEdDYChange();
    void SEdDXExit();
    void ImSizeMouseDown(int x, int y, bool shift);
    void ButOKClick();
    void ButCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

class TFQuery : public QDialog {
    Q_OBJECT
public:
    explicit TFQuery(QWidget* parent = nullptr);

    QLineEdit* EdQuery;
    QPushButton* ButOk;
    QPushButton* ButCancel;

public slots:
    void ButOkClick();
    void ButCancelClick();
};

}  // namespace vnta::editor
