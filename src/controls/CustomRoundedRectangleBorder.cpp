/*
 * Turns a border's sides and radii into geometry and strokes it. pieces() yields centre lines and
 * arc ovals set in by half of their own stroke, and paint() draws them in that order, passing over
 * those that would not show. The outer and inner paths come from one shared builder, the inner one
 * inset by the widest side. Piece angles are radians growing clockwise from the right-hand point
 * of the oval, and paint() converts them to Qt's degrees.
 */
#include "controls/CustomRoundedRectangleBorder.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

QPainterPath roundedRect(const QRectF &r, const BorderRadii &radii) {
    // Each corner's radii are capped at half the box so opposite arcs never cross.
    auto cap = [&r](QSizeF s) {
        // In a 40 by 20 box a 15 by 15 radius becomes 15 by 10, since the limits are 20 across and
        // 10 down.
        return QSizeF(std::min(s.width(), r.width() / 2), std::min(s.height(), r.height() / 2));
    };
    const QSizeF tl = cap(radii.topLeft), tr = cap(radii.topRight), bl = cap(radii.bottomLeft),
                 br = cap(radii.bottomRight);
    // The path runs clockwise from the end of the top-left arc. For Qt 90 degrees is the top of an
    // oval and a negative sweep turns clockwise, so each arc begins where the line before it
    // ended.
    QPainterPath path;
    path.moveTo(r.left() + tl.width(), r.top());
    path.lineTo(r.right() - tr.width(), r.top());
    path.arcTo(QRectF(r.right() - 2 * tr.width(), r.top(), 2 * tr.width(), 2 * tr.height()), 90,
               -90);
    path.lineTo(r.right(), r.bottom() - br.height());
    path.arcTo(QRectF(r.right() - 2 * br.width(), r.bottom() - 2 * br.height(), 2 * br.width(),
                      2 * br.height()),
               0, -90);
    path.lineTo(r.left() + bl.width(), r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl.height(), 2 * bl.width(), 2 * bl.height()), 270,
               -90);
    path.lineTo(r.left(), r.top() + tl.height());
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl.width(), 2 * tl.height()), 180, -90);
    path.closeSubpath();
    return path;
}

BorderPiece line(const BorderSide &side, QPointF from, QPointF to) {
    BorderPiece piece;
    piece.kind = BorderPiece::Kind::Line;
    piece.side = side;
    piece.from = from;
    piece.to = to;
    return piece;
}

// Each corner is a quarter turn, so the start alone tells them apart: pi runs from left to top, 3
// pi / 2 from top to right, 0 from right to bottom and pi / 2 from bottom to left.
BorderPiece arc(const BorderSide &side, QRectF oval, qreal start) {
    BorderPiece piece;
    piece.kind = BorderPiece::Kind::Arc;
    piece.side = side;
    piece.oval = oval;
    piece.startAngle = start;
    piece.sweepAngle = M_PI / 2;
    return piece;
}

// Tests the whole value, not the alpha alone: a colour with zero alpha but another channel set
// does not count as transparent.
bool isTransparent(const QColor &color) {
    return color.rgba() == 0x00000000u;
}

} // namespace

CustomRoundedRectangleBorder CustomRoundedRectangleBorder::uniform(const BorderSide &side,
                                                                   qreal radius) {
    // Filled by position in the order the members are declared, as in scale() and lerpFrom(). All
    // eight sides share one type, so reordering the members without these lists would still
    // compile and swap sides.
    return {side, side, side, side, side, side, side, side, BorderRadii::all(radius)};
}

qreal CustomRoundedRectangleBorder::biggestWidth() const {
    // Transparent sides count too, so hiding a side by its colour leaves the insets unchanged.
    return std::max({leftSide.width, rightSide.width, topSide.width, bottomSide.width,
                     topLeftCornerSide.width, topRightCornerSide.width, bottomLeftCornerSide.width,
                     bottomRightCornerSide.width});
}

QMarginsF CustomRoundedRectangleBorder::dimensions() const {
    const qreal w = biggestWidth();
    return {w, w, w, w};
}

QPainterPath CustomRoundedRectangleBorder::outerPath(const QRectF &rect) const {
    return roundedRect(rect, borderRadius);
}

QPainterPath CustomRoundedRectangleBorder::innerPath(const QRectF &rect) const {
    const qreal w = biggestWidth();
    // With a widest side of 2, a 100 by 50 box becomes 96 by 46.
    return roundedRect(rect.adjusted(w, w, -w, -w), borderRadius.shrunk(w));
}

QRectF CustomRoundedRectangleBorder::rectForCorner(QPointF corner, QSizeF radius, int signX,
                                                   int signY, qreal strokeWidth) {
    // For corner (0, 0), radius 10 by 10, signs +1 and stroke 2, h is 1 and the points are (1, 1)
    // and (19, 19). The arc then has radius 9 about (10, 10), and its stroke covers radii 8 to 10.
    const qreal h = strokeWidth / 2;
    const QPointF a(corner.x() + signX * h, corner.y() + signY * h);
    const QPointF b(corner.x() + signX * h + 2 * signX * (radius.width() - h),
                    corner.y() + signY * h + 2 * signY * (radius.height() - h));
    // With a negative sign b lies left of or above a, so the points are put in order to give a
    // positive size.
    return QRectF(a, b).normalized();
}

QList<BorderPiece> CustomRoundedRectangleBorder::pieces(const QRectF &rect) const {
    const qreal L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    const QSizeF tl = borderRadius.topLeft, tr = borderRadius.topRight,
                 bl = borderRadius.bottomLeft, br = borderRadius.bottomRight;
    QList<BorderPiece> out;

    if (tl.width() != 0)
        out << arc(topLeftCornerSide, rectForCorner({L, T}, tl, +1, +1, topLeftCornerSide.width),
                   M_PI);
    // A square corner lets the top edge start past an opaque left edge.
    const qreal a = (tl.width() == 0 && !isTransparent(leftSide.color)) ? leftSide.width : 0;
    out << line(topSide, {L + tl.width() + a, T + topSide.width / 2},
                {R - tr.width(), T + topSide.width / 2});

    if (tr.width() != 0)
        out << arc(topRightCornerSide, rectForCorner({R, T}, tr, -1, +1, topRightCornerSide.width),
                   3 * M_PI / 2);
    const qreal b = (tr.width() == 0 && tr.height() != 0) ? topSide.width : 0;
    out << line(rightSide, {R - rightSide.width / 2, T + tr.height() + b},
                {R - rightSide.width / 2, B - br.height()});

    if (br.width() != 0)
        out << arc(bottomRightCornerSide,
                   rectForCorner({R, B}, br, -1, -1, bottomRightCornerSide.width), 0);
    // A square corner belongs to the right edge, which runs down to B. With R = 100 and a right
    // side 2 wide the bottom edge starts at 98, so the strokes do not overlap.
    const qreal c = br.width() == 0 ? rightSide.width : 0;
    out << line(bottomSide, {R - br.width() - c, B - bottomSide.width / 2},
                {L + bl.width(), B - bottomSide.width / 2});

    if (bl.width() != 0)
        out << arc(bottomLeftCornerSide,
                   rectForCorner({L, B}, bl, +1, -1, bottomLeftCornerSide.width), M_PI / 2);
    // Likewise the bottom edge runs out to L at a square corner, and the left edge starts above
    // it.
    const qreal d = bl.width() == 0 ? bottomSide.width : 0;
    out << line(leftSide, {L + leftSide.width / 2, B - bl.height() - d},
                {L + leftSide.width / 2, T + tl.height()});
    return out;
}

void CustomRoundedRectangleBorder::paint(QPainter &painter, const QRectF &rect) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const BorderPiece &piece : pieces(rect)) {
        // The width test matters because Qt draws a pen of width 0 as a one-pixel line.
        if (piece.side.width <= 0 || isTransparent(piece.side.color))
            continue;
        QPen pen(piece.side.color, piece.side.width);
        // Qt's default square cap would run half a stroke past each end, into a neighbour that may
        // have another colour.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        if (piece.kind == BorderPiece::Kind::Line) {
            painter.drawLine(piece.from, piece.to);
        } else {
            // Qt counts degrees anticlockwise; ours grow clockwise.
            QPainterPath path;
            // Moving to the arc's start first keeps arcTo from adding a line from the path's
            // origin. The top-left arc starts at -180 degrees and sweeps -90, ending at the top.
            path.arcMoveTo(piece.oval, -qRadiansToDegrees(piece.startAngle));
            path.arcTo(piece.oval, -qRadiansToDegrees(piece.startAngle),
                       -qRadiansToDegrees(piece.sweepAngle));
            painter.drawPath(path);
        }
    }
    painter.restore();
}

CustomRoundedRectangleBorder CustomRoundedRectangleBorder::scale(qreal t) const {
    return {leftSide.scaled(t),
            rightSide.scaled(t),
            topSide.scaled(t),
            bottomSide.scaled(t),
            topLeftCornerSide.scaled(t),
            topRightCornerSide.scaled(t),
            bottomLeftCornerSide.scaled(t),
            bottomRightCornerSide.scaled(t),
            borderRadius.scaled(t)};
}

CustomRoundedRectangleBorder
CustomRoundedRectangleBorder::lerpFrom(const std::optional<CustomRoundedRectangleBorder> &a,
                                       qreal t) const {
    if (!a)
        return scale(t);
    return {BorderSide::lerp(a->leftSide, leftSide, t),
            BorderSide::lerp(a->rightSide, rightSide, t),
            BorderSide::lerp(a->topSide, topSide, t),
            BorderSide::lerp(a->bottomSide, bottomSide, t),
            BorderSide::lerp(a->topLeftCornerSide, topLeftCornerSide, t),
            BorderSide::lerp(a->topRightCornerSide, topRightCornerSide, t),
            BorderSide::lerp(a->bottomLeftCornerSide, bottomLeftCornerSide, t),
            BorderSide::lerp(a->bottomRightCornerSide, bottomRightCornerSide, t),
            BorderRadii::lerp(a->borderRadius, borderRadius, t)};
}

CustomRoundedRectangleBorder
CustomRoundedRectangleBorder::lerpTo(const std::optional<CustomRoundedRectangleBorder> &b,
                                     qreal t) const {
    // At t = 0.25 this scales by 0.75, so the border fades out as t grows.
    if (!b)
        return scale(1 - t);
    // The target does the work with this border as its start, so t keeps its direction: 0 is this
    // border, 1 is b.
    return b->lerpFrom(*this, t);
}
