#pragma once

#include <QColor>

// The colour and width of one side of a border.
struct BorderSide {
    QColor color = QColor(Qt::black);
    qreal width = 1.0;

    static BorderSide none() { return {QColor(Qt::transparent), 0.0}; }
    // Width scaled by t, never below 0.
    BorderSide scaled(qreal t) const;
    static BorderSide lerp(const BorderSide &a, const BorderSide &b, qreal t);

    bool operator==(const BorderSide &other) const {
        return color.rgba() == other.color.rgba() && width == other.width;
    }
};
