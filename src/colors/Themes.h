#pragma once

#include "colors/Theme.h"

#include <QString>

// The application's three themes. The create functions build a fresh theme;
// the accessors hand out process-wide ones, each built once on first use.
class Themes {
public:
    // The signed-out theme: a dark blue scheme.
    static Theme createDefaultTheme();
    static Theme createDarkTheme();
    static Theme createLightTheme();

    static const Theme &defaultTheme();
    static const Theme &darkTheme();
    static const Theme &lightTheme();

    // The theme worn for a theme id: "light" and "dark" give their themes,
    // "system" the one matching the operating system's preference, and
    // "default" or any other id the default theme.
    static const Theme &forId(const QString &themeId, bool systemPrefersDark);
};
