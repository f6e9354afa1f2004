/*
 * Scales, shrinks and interpolates corner radii, treating each corner and each axis separately.
 * Every operation returns a new value and leaves its inputs alone.
 */
#include "controls/BorderRadii.h"

#include <algorithm>

namespace {
// t is not clamped: from 4 to 8, 0.25 gives 5 and 1.5 gives 10.
QSizeF mix(QSizeF a, QSizeF b, qreal t) {
    return {a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t};
}
QSizeF shrink(QSizeF r, qreal amount) {
    // Each axis stops at 0 by itself: (4, 1) shrunk by 2 gives (2, 0).
    return {std::max<qreal>(0, r.width() - amount), std::max<qreal>(0, r.height() - amount)};
}
} // namespace

BorderRadii BorderRadii::scaled(qreal t) const {
    return {topLeft * t, topRight * t, bottomLeft * t, bottomRight * t};
}

BorderRadii BorderRadii::shrunk(qreal amount) const {
    return {shrink(topLeft, amount), shrink(topRight, amount), shrink(bottomLeft, amount),
            shrink(bottomRight, amount)};
}

BorderRadii BorderRadii::lerp(const BorderRadii &a, const BorderRadii &b, qreal t) {
    return {mix(a.topLeft, b.topLeft, t), mix(a.topRight, b.topRight, t),
            mix(a.bottomLeft, b.bottomLeft, t), mix(a.bottomRight, b.bottomRight, t)};
}
