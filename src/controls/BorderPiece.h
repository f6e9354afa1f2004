#pragma once

#include "controls/BorderSide.h"

#include <QPointF>
#include <QRectF>

// One computed piece of a painted border: a straight line or a corner arc,
// with the side it is drawn in. Angles are in radians, 0 pointing right and
// growing clockwise.
struct BorderPiece {
    enum class Kind { Line, Arc };

    Kind kind = Kind::Line;
    BorderSide side;
    // For a line.
    QPointF from;
    QPointF to;
    // For an arc: the bounding rectangle of its oval and its angles.
    QRectF oval;
    qreal startAngle = 0;
    qreal sweepAngle = 0;
};
