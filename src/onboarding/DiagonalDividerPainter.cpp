/*
 * Fills a rectangle with two triangles that share one diagonal, and compares colours to tell
 * whether a repaint is due.
 */
#include "onboarding/DiagonalDividerPainter.h"

#include <QPainter>
#include <QPolygonF>

DiagonalDividerPainter::DiagonalDividerPainter(QColor first, QColor second)
    : _first(std::move(first)), _second(std::move(second)) {}

void DiagonalDividerPainter::paint(QPainter &painter, const QRectF &area) const {
    const QPointF bottomLeft = area.bottomLeft();
    const QPointF topRight = area.topRight();
    painter.save();
    // No pen, so that no outline runs along the shared edge. The surrounding save and restore give
    // the caller back its own pen and brush.
    painter.setPen(Qt::NoPen);
    painter.setBrush(_first);
    painter.drawPolygon(QPolygonF({bottomLeft, area.topLeft(), topRight}));
    painter.setBrush(_second);
    painter.drawPolygon(QPolygonF({bottomLeft, area.bottomRight(), topRight}));
    painter.restore();
}

bool DiagonalDividerPainter::shouldRepaint(const DiagonalDividerPainter &previous) const {
    return previous._first != _first || previous._second != _second;
}
