#pragma once

#include <QColor>

class QPainter;
class QRectF;

// Splits a rectangle along the line from its bottom-left to its top-right
// corner: the upper-left triangle in the first colour, the lower-right one in
// the second.
class DiagonalDividerPainter {
public:
    DiagonalDividerPainter(QColor first, QColor second);

    void paint(QPainter &painter, const QRectF &area) const;
    // Only a change of either colour needs a repaint.
    bool shouldRepaint(const DiagonalDividerPainter &previous) const;

    const QColor &first() const { return _first; }
    const QColor &second() const { return _second; }

private:
    QColor _first;
    QColor _second;
};
