/*
 * Paints a fixed-size dot in one colour.
 */
#include "controls/FilledCircle.h"

#include <QPainter>

FilledCircle::FilledCircle(const QColor &color, QWidget *parent) : QWidget(parent), _color(color) {
    setFixedSize(8, 8);
}

void FilledCircle::setColor(const QColor &color) {
    // Compares the 8-bit channel values, so a finer difference is ignored.
    if (color.rgba() == _color.rgba())
        return;
    _color = color;
    update();
}

void FilledCircle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    // Centre 4 and radius 4 span 0 to 8, the full widget.
    painter.drawEllipse(QPointF(4, 4), 4, 4);
}
