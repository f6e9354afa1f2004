#pragma once

#include "colors/ColorScheme.h"
#include "colors/ColorVariants.h"

#include <QPalette>
#include <QString>
#include <QtGui/qrgb.h>

// One of the application's themes: its colours, the palette that carries them
// to the Fusion style, and the style sheet for what a palette cannot express
// (button variants, chips, check boxes, progress bars, dialog corners).
struct Theme {
    // Corner radius of dialogs, in logical pixels.
    static constexpr int dialogBorderRadius = 8;

    // Colours that are the same in every theme.
    static constexpr QRgb outlinedButtonColor = 0xFF71768B;
    static constexpr QRgb textButtonColor = 0xFF3970E9;
    static constexpr QRgb progressIndicatorColor = 0xFF1056CF;

    ColorScheme scheme;
    ColorVariants variants;
    // The signed-out theme draws its raised buttons in the chip colour.
    bool isDefaultTheme = false;
    QPalette palette;
    QString styleSheet;

    static Theme fromThemeData(const ColorScheme &scheme, const ColorVariants &variants,
                               bool isDefaultTheme = false);

    bool isDark() const { return scheme.isDark(); }
    QColor raisedButtonBackground() const;
    // The fill of disabled check boxes and the background of disabled raised
    // buttons: the secondary colour, fainter on dark backgrounds.
    QColor disabledFill() const;
    QColor raisedButtonDisabledForeground() const;
};
