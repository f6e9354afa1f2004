#pragma once

#include <QString>

struct Theme;

// Dresses the whole application in a theme: the Fusion style, the theme's
// palette and its style sheet, and the theme-dependent colours.
class AppTheme {
public:
    // Applies the theme worn for `themeId` (see Themes::forId) and answers it.
    static const Theme &apply(const QString &themeId, bool systemPrefersDark);
    // Applies `theme` under `themeId`; the theme must live for the process.
    static void apply(const QString &themeId, const Theme &theme);
};
