/*
 * Draws a radio mark either as a widget of its own or straight into another widget's painter. Both
 * ways end in the static paint(), which takes its state as arguments and restores the painter
 * afterwards; paintEvent() merely hands it the widget's colour and checked flag.
 */
#include "controls/RadioMark.h"

#include <QPainter>

namespace {
constexpr qreal ringWidth = 2;
constexpr qreal dotRadius = 5;
} // namespace

RadioMark::RadioMark(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(markSize, markSize);
}

void RadioMark::setChecked(bool checked) {
    if (_checked == checked)
        return;
    _checked = checked;
    update();
}

void RadioMark::setColors(const QColor &unchecked, const QColor &checked) {
    _uncheckedColor = unchecked;
    _checkedColor = checked;
    update();
}

void RadioMark::paint(QPainter &painter, const QRectF &area, const QColor &color, bool checked) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the outline, 1 on each side, so the ellipse is 20 - 2 = 18 across and the
    // drawn ring spans the full 20.
    QRectF ring(0, 0, markSize - ringWidth, markSize - ringWidth);
    ring.moveCenter(area.center());
    painter.setPen(QPen(color, ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(ring.center(), dotRadius, dotRadius);
    }
    painter.restore();
}

void RadioMark::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), color(), _checked);
}
