/*
 * Paints the editor's bar, tool, layer and mod pictures with QPainter at fixed coordinates, so no
 * image files are read here. The small glyphs start from a transparent pixmap made by blank, while
 * the top bar covers its whole area with a gradient. hex_shape gives the outline that the bar,
 * several tool glyphs and the mod icon share. Each call paints a new picture and keeps no state.
 */
#include "editor/editor_glyphs.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vnta::editor {

namespace {

// A new QPixmap has undefined contents, so it must be filled before a glyph that leaves parts of
// it unpainted is drawn.
QPixmap blank(int w, int h) {
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// One hex of the map, centred in a square of `size`.
QPolygonF hex_shape(double cx, double cy, double r) {
    // The r is half the width from point to point, and the flat sides lie 0.85 r above and below
    // the centre. For (12, 12, 8) x runs from 4 to 20 and y from 5.2 to 18.8.
    QPolygonF hex;
    hex << QPointF(cx - r, cy) << QPointF(cx - r / 2, cy - r * 0.85) << QPointF(cx + r / 2, cy - r * 0.85)
        << QPointF(cx + r, cy) << QPointF(cx + r / 2, cy + r * 0.85) << QPointF(cx - r / 2, cy + r * 0.85);
    return hex;
}

}  // namespace

// The hexes have fixed sizes and are placed from the right edge, while the title's size follows
// the height.
QPixmap top_bar_image(int width, int height) {
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient sky(0, 0, width, 0);
    sky.setColorAt(0, QColor(24, 48, 32));
    sky.setColorAt(1, QColor(92, 124, 68));
    p.fillRect(pixmap.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A band of hexes along the right end.
    p.setPen(QPen(QColor(180, 200, 140, 160), 1.2));
    // Odd rows shift by half a column. At width 400 the last hex of row 1 is centred at 270 + 105
    // + 10.5 = 385.5 and ends at 395.5. Row 2 spans y 37.5 to 54.5, so a bar 40 high cuts off most
    // of it.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col)
            p.drawPolygon(hex_shape(width - 130 + col * 21 + (row % 2) * 10.5, 10 + row * 18, 10));
    QFont font = p.font();
    font.setBold(true);
    // Gives 28 pixels for the default height of 56 and 20 for the dialogs' bar of 40.
    font.setPixelSize(height / 2);
    p.setFont(font);
    p.setPen(QColor(236, 232, 200));
    p.drawText(QRect(14, 0, width - 28, height), Qt::AlignVCenter | Qt::AlignLeft, "Vantorra Ed");
    return pixmap;
}

// The case numbers are the tool numbers that the main window uses as button tags, so both must
// change together.
QIcon tool_glyph(int tool) {
    QPixmap pixmap = blank(24, 24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(32, 32, 32);
    p.setPen(QPen(ink, 1.6));
    const QPolygonF hex = hex_shape(12, 12, 8);
    // Marks the delete tools in the lower right corner, from 15 to 22. It changes the pen, so it
    // is called last, after the picture it lies over.
    auto cross = [&] {
        p.setPen(QPen(QColor(200, 30, 30), 2.2));
        p.drawLine(15, 15, 22, 22);
        p.drawLine(22, 15, 15, 22);
    };
    switch (tool) {
        case 1:  // selection: a hex with a pointer
            p.drawPolygon(hex);
            // Set after the hex is drawn, so the hex stays an outline and just the pointer is
            // filled.
            p.setBrush(ink);
            p.drawPolygon(QPolygonF() << QPointF(13, 9) << QPointF(13, 21) << QPointF(16, 18) << QPointF(19, 22)
                                      << QPointF(20, 21) << QPointF(17, 17) << QPointF(21, 17));
            break;
        case 2: {  // lasso
            p.setPen(QPen(ink, 1.4, Qt::DashLine));
            p.drawEllipse(QRectF(3, 4, 18, 12));
            p.setPen(QPen(ink, 1.6));
            p.drawLine(8, 15, 6, 22);
            break;
        }
        case 3:  // move selection: four arrows
            p.drawLine(12, 3, 12, 21);
            p.drawLine(3, 12, 21, 12);
            p.drawLine(12, 3, 9, 6), p.drawLine(12, 3, 15, 6);
            p.drawLine(12, 21, 9, 18), p.drawLine(12, 21, 15, 18);
            p.drawLine(3, 12, 6, 9), p.drawLine(3, 12, 6, 15);
            p.drawLine(21, 12, 18, 9), p.drawLine(21, 12, 18, 15);
            break;
        case 4:  // magic wand
            p.setPen(QPen(ink, 2.4));
            p.drawLine(4, 20, 15, 9);
            p.setPen(QPen(QColor(230, 180, 20), 1.4));
            p.drawLine(18, 3, 18, 9), p.drawLine(15, 6, 21, 6);
            break;
        case 5:  // create unit: a figure
            p.setBrush(QColor(60, 110, 60));
            p.drawEllipse(QRectF(9, 3, 6, 6));
            p.drawRect(QRectF(8, 10, 8, 8));
            p.drawLine(10, 18, 9, 22), p.drawLine(14, 18, 15, 22);
            break;
        case 6:  // environment: a tree
            p.setBrush(QColor(40, 130, 40));
            p.drawEllipse(QRectF(5, 2, 14, 13));
            p.setBrush(QColor(110, 70, 30));
            p.drawRect(QRectF(10, 15, 4, 7));
            break;
        case 7:  // grass tool: blades
            p.setPen(QPen(QColor(40, 140, 40), 1.6));
            // Blades at x = 4, 8, 12, 16 and 20 lean right where x divides by 8 and left
            // elsewhere. For x = 8 the tip is at (10, 12), for x = 12 at (10, 8).
            for (int x = 4; x <= 20; x += 4) p.drawLine(x, 21, x + (x % 8 == 0 ? 2 : -2), 8 + (x % 3) * 2);
            break;
        case 8:  // wood
            p.setBrush(QColor(40, 110, 40));
            p.drawEllipse(QRectF(2, 6, 10, 10)), p.drawEllipse(QRectF(12, 4, 10, 12));
            break;
        case 9:  // way
            p.setPen(QPen(QColor(140, 100, 50), 3));
            p.drawLine(3, 21, 21, 3);
            break;
        case 10:  // raise hex
            p.drawPolygon(hex);
            p.setBrush(ink);
            p.drawPolygon(QPolygonF() << QPointF(12, 6) << QPointF(7, 13) << QPointF(17, 13));
            break;
        case 11:  // lower hex
            p.drawPolygon(hex);
            p.setBrush(ink);
            p.drawPolygon(QPolygonF() << QPointF(12, 18) << QPointF(7, 11) << QPointF(17, 11));
            break;
        case 12:  // delete unit
            p.setBrush(QColor(60, 110, 60));
            p.drawEllipse(QRectF(6, 3, 6, 6));
            p.drawRect(QRectF(5, 10, 8, 8));
            cross();
            break;
        case 13:  // delete environment
            p.setBrush(QColor(40, 130, 40));
            p.drawEllipse(QRectF(3, 2, 12, 11));
            cross();
            break;
        case 14:  // delete grass
            p.setPen(QPen(QColor(40, 140, 40), 1.6));
            // Four blades, at x = 3, 6, 9 and 12, leave the right side free for the cross.
            for (int x = 3; x <= 13; x += 3) p.drawLine(x, 20, x + 1, 8);
            cross();
            break;
        case 15:  // delete water
            p.setBrush(QColor(40, 100, 220));
            p.drawPath([] {
                QPainterPath drop;
                drop.moveTo(9, 2);
                drop.cubicTo(16, 12, 16, 17, 9, 17);
                drop.cubicTo(2, 17, 2, 12, 9, 2);
                return drop;
            }());
            cross();
            break;
        case 16:  // delete source
            p.setBrush(QColor(230, 180, 20));
            p.drawEllipse(QRectF(4, 4, 10, 10));
            cross();
            break;
        // An unknown number gives a fully transparent icon and no error.
        default: break;
    }
    return QIcon(pixmap);
}

QPixmap eye_glyph(bool open) {
    QPixmap pixmap = blank(20, 14);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1.4));
    QPainterPath lid;
    lid.moveTo(1, 7);
    // A quadratic curve goes halfway to its control point: the lids reach y = 2.5 and 11.5, inside
    // the 14 pixels, although the control points lie outside.
    lid.quadTo(10, -2, 19, 7);
    lid.quadTo(10, 16, 1, 7);
    p.drawPath(lid);
    if (open) {
        // The brush is set after the lid is drawn, so the pupil alone is filled.
        p.setBrush(QColor(30, 60, 140));
        p.drawEllipse(QPointF(10, 7), 3, 3);
    } else {
        p.setPen(QPen(QColor(190, 30, 30), 1.8));
        p.drawLine(3, 13, 17, 1);
    }
    return pixmap;
}

// A triangle pointing right; its 12 pixels match the fixed size the main window gives ImActive.
QPixmap active_layer_glyph() {
    QPixmap pixmap = blank(12, 12);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 140, 20));
    p.drawPolygon(QPolygonF() << QPointF(1, 1) << QPointF(11, 6) << QPointF(1, 11));
    return pixmap;
}

QIcon mod_glyph() {
    QPixmap pixmap = blank(16, 16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 40), 1.2));
    p.setBrush(QColor(120, 170, 90));
    // With radius 7 around 8 the hex spans x 1 to 15, which leaves room for the pen in 16 pixels.
    p.drawPolygon(hex_shape(8, 8, 7));
    return QIcon(pixmap);
}

}  // namespace vnta::editor
