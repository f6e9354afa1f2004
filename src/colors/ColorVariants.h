#pragma once

#include <QColor>

// The theme colours that do not come from the scheme.
struct ColorVariants {
    QColor splashColor;
    QColor primaryColor;
    QColor indicatorColor;
    QColor chipColor;
    QColor dividerColor;
    QColor accentColor;
    QColor buttonForegroundColor;
};
