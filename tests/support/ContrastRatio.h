/*
 * Linearises and weighs each colour's channels into a luminance, then compares the two.
 */
#pragma once

#include <QColor>
#include <QtGlobal>

#include <cmath>

namespace tvmtest {

// The contrast ratio of two colours, 1 to 21.
inline qreal contrastRatio(QColor a, QColor b) {
    const auto luminance = [](QColor c) {
        const auto channel = [](qreal v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        // Alpha plays no part, so blend translucent colours beforehand.
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const qreal x = luminance(a);
    const qreal y = luminance(b);
    // Larger on top, so argument order is irrelevant: black and white give 1.05 / 0.05 = 21.
    return (qMax(x, y) + 0.05) / (qMin(x, y) + 0.05);
}

} // namespace tvmtest
