#pragma once

#include <QSizeF>

// The radii of the four corners, each with an x and a y.
struct BorderRadii {
    QSizeF topLeft;
    QSizeF topRight;
    QSizeF bottomLeft;
    QSizeF bottomRight;

    static BorderRadii all(qreal radius) {
        const QSizeF r(radius, radius);
        return {r, r, r, r};
    }
    BorderRadii scaled(qreal t) const;
    // Every radius reduced by `amount`, never below 0.
    BorderRadii shrunk(qreal amount) const;
    static BorderRadii lerp(const BorderRadii &a, const BorderRadii &b, qreal t);

    bool operator==(const BorderRadii &other) const = default;
};
