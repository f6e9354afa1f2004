#pragma once

#include "controls/BorderPiece.h"
#include "controls/BorderRadii.h"
#include "controls/BorderSide.h"

#include <QList>
#include <QMarginsF>
#include <QPainterPath>

#include <optional>

class QPainter;

// A rounded-rectangle border whose four edges and four corner arcs each have
// their own colour and width: form cells leave a side transparent where they
// join a neighbour. It paints eight pieces, computed by pieces() so that
// tests can read the geometry instead of pixels.
struct CustomRoundedRectangleBorder {
    BorderSide leftSide;
    BorderSide rightSide;
    BorderSide topSide;
    BorderSide bottomSide;
    BorderSide topLeftCornerSide;
    BorderSide topRightCornerSide;
    BorderSide bottomLeftCornerSide;
    BorderSide bottomRightCornerSide;
    BorderRadii borderRadius;

    // One side everywhere and one radius on every corner.
    static CustomRoundedRectangleBorder uniform(const BorderSide &side, qreal radius);

    // The widest of the eight sides.
    qreal biggestWidth() const;
    // Equal insets of biggestWidth on all four edges.
    QMarginsF dimensions() const;
    QPainterPath outerPath(const QRectF &rect) const;
    // The outer path shrunk by biggestWidth, its radii reduced alike (never below 0).
    QPainterPath innerPath(const QRectF &rect) const;

    // The pieces in painting order: top-left arc, top edge, top-right arc,
    // right edge, bottom-right arc, bottom edge, bottom-left arc, left edge;
    // an arc only where its corner's x radius is not 0.
    QList<BorderPiece> pieces(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect) const;

    CustomRoundedRectangleBorder scale(qreal t) const;
    // From `a` to this border at t; scale(t) when there is no `a`.
    CustomRoundedRectangleBorder lerpFrom(const std::optional<CustomRoundedRectangleBorder> &a,
                                          qreal t) const;
    // From this border to `b` at t; scale(1 - t) when there is no `b`.
    CustomRoundedRectangleBorder lerpTo(const std::optional<CustomRoundedRectangleBorder> &b,
                                        qreal t) const;

    // The bounding rectangle of a corner's arc: the corner's oval moved
    // inwards by half the stroke, so the stroke lies inside the box.
    static QRectF rectForCorner(QPointF corner, QSizeF radius, int signX, int signY,
                                qreal strokeWidth);

    bool operator==(const CustomRoundedRectangleBorder &other) const = default;
};
