#pragma once

#include <QColor>

// A colour at another opacity, shared by the theme, its palette and its style
// sheet so that disabled content looks the same everywhere.
inline QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// Disabled content follows the usual 38 % opacity of inactive controls.
constexpr int kDisabledTextAlpha = 97;
