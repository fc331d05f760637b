/*
 * Builds the wizard's window by hand and turns its two radio choices, an action and a nation, into
 * a call of create_wizard_mission. Construction lays out the widgets, connects the two push
 * buttons and then sets the starting choices. "Ok" sets confirmed and either closes at once for
 * "Load a map" or creates the mission first and closes if that succeeded. The caller finds the
 * outcome in the dialog result, confirmed and the checked radio buttons.
 */
#include "editor/wizard.hpp"

#include <QButtonGroup>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "editor/core/file_commands.hpp"
#include "editor/editor_glyphs.hpp"
#include "editor/editor_main.hpp"

namespace vnta::editor {

namespace {

QLabel* text(QWidget* parent, const char* line, int x, int y, int w) {
    auto* l = new QLabel(QString::fromUtf8(line), parent);
    l->setGeometry(x, y, w, 18);
    return l;
}

QRadioButton* radio(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(name);
    r->move(x, y);
    r->adjustSize();  // a click on the button's text or mark chooses it
    return r;
}

// The column on the left: the top bar's colours from top to bottom with a trail of hexes.
QPixmap picture_column(int width, int height) {
    // A new pixmap's content is undefined, so the fill below has to cover all of it before the
    // hexes are drawn.
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient shade(0, 0, 0, height);
    shade.setColorAt(0, QColor(24, 48, 32));
    shade.setColorAt(1, QColor(92, 124, 68));
    p.fillRect(pixmap.rect(), shade);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(180, 200, 140, 160), 1.2));
    // Rows lie 18 pixels apart. At a height of 330 they run from 0 to 18, since 18 * 18 = 324 is
    // still inside and 19 * 18 = 342 is not.
    for (int row = 0; row * 18 < height; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Odd rows shift right by half the column step of 21: row 1, column 2 has its centre
            // at x = 14 + 42 + 10.5 = 66.5 and y = 10 + 18 = 28.
            const double cx = 14 + col * 21 + (row % 2) * 10.5, cy = 10 + row * 18, r = 10;
            QPolygonF hex;
            hex << QPointF(cx - r, cy) << QPointF(cx - r / 2, cy - r * 0.85) << QPointF(cx + r / 2, cy - r * 0.85)
                << QPointF(cx + r, cy) << QPointF(cx + r / 2, cy + r * 0.85) << QPointF(cx - r / 2, cy + r * 0.85);
            // Leaves gaps that move with the row: row 0 lacks columns 0 and 3, row 1 lacks column
            // 2.
            if ((row + col) % 3 != 0) p.drawPolygon(hex);
        }
    }
    return pixmap;
}

}  // namespace

TFrmWizard::TFrmWizard(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName("FrmWizard");
    setWindowTitle("Wizard");
    setFixedSize(560, 330);
    TopBarImage = new QLabel(this);
    TopBarImage->setObjectName("TopBarImage");
    TopBarImage->setGeometry(0, 0, 400, 56);
    TopBarImage->setPixmap(top_bar_image(400, 56));
    TopBarImage->hide();
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(0, 0, 100, 330);
    Image2->setPixmap(picture_column(100, 330));
    const int x = 116;
    text(this, "Welcome to the Vantorra Editor. With this program you can make single", x, 14, 430);
    text(this, "player missions and multiplayer maps.", x, 32, 430);
    text(this, "If you are new to this program you should try the tutorials at:", x, 58, 430);
    LinkLabel = new QLabel(this);
    LinkLabel->setObjectName("LinkLabel");
    LinkLabel->setGeometry(x, 76, 430, 18);
    LinkLabel->setStyleSheet("color: blue;");
    LinkLabel->setCursor(Qt::PointingHandCursor);
    auto* heading = text(this, "Select an Action", x, 108, 300);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    RadioButton2 = radio(this, "RadioButton2", "Start a new Singleplayer mission", x + 8, 132);
    RadioButton4 = radio(this, "RadioButton4", "American", x + 32, 156);
    RadioButton5 = radio(this, "RadioButton5", "Arabian", x + 32, 178);
    RadioButton6 = radio(this, "RadioButton6", "Russian", x + 32, 200);
    RadioButton3 = radio(this, "RadioButton3", "Start a new Multiplayer map", x + 8, 226);
    RadioButton1 = radio(this, "RadioButton1", "Load a map", x + 8, 250);
    // Radio buttons with the same parent exclude one another by default. Two groups separate the
    // action from the nation, so that one of each can be checked at the same time.
    auto* actions = new QButtonGroup(this);
    for (QRadioButton* r : {RadioButton2, RadioButton3, RadioButton1}) actions->addButton(r);
    auto* nations = new QButtonGroup(this);
    for (QRadioButton* r : {RadioButton4, RadioButton5, RadioButton6}) nations->addButton(r);
    Button2 = new QPushButton("Ok", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(352, 290, 90, 28);
    Button2->setDefault(true);
    Button4 = new QPushButton("Close", this);
    Button4->setObjectName("Button4");
    Button4->setGeometry(452, 290, 90, 28);
    Button4->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &TFrmWizard::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmWizard::Button4Click);
    // This checks two of the radio buttons, so it has to come after they are created.
    FormCreate();
}

void TFrmWizard::FormCreate() {
    confirmed = false;
    RadioButton2->setChecked(true);
    RadioButton4->setChecked(true);
}

void TFrmWizard::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// The radio buttons are not reset here, so a later showing of the same object starts with the
// choices last made.
void TFrmWizard::FormShow() { confirmed = false; }

void TFrmWizard::Button2Click() {
    confirmed = true;
    if (RadioButton1->isChecked()) {
        accept();
        return;
    }
    const char* group = "_Multiplayer\\";
    uint8_t campaign = 0;
    if (RadioButton2->isChecked()) {
        if (RadioButton5->isChecked()) {
            group = "__AR\\";
            campaign = 2;
        } else if (RadioButton6->isChecked()) {
            group = "__RU\\";
            campaign = 3;
        } else {
            // "American" needs no test of its own: it is what remains when the other two nations
            // are unchecked.
            group = "__AM\\";
            campaign = 1;
        }
    }
    // A failure is shown and the wizard stays open.
    run_handler([&] {
        create_wizard_mission(group, campaign);
        // Kept inside the handler and after the creation, so that an exception from
        // create_wizard_mission skips it.
        accept();
    });
}

void TFrmWizard::Button4Click() { reject(); }

}  // namespace vnta::editor
