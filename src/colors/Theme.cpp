/*
 * Assembles a theme in a fixed order: the colours and the default flag go in first, because the
 * palette and style sheet builders read them back from the half-filled theme, partly through the
 * colour methods defined here.
 */
#include "colors/Theme.h"

#include "colors/ColorAlpha.h"
#include "colors/ThemePalette.h"
#include "colors/ThemeStyleSheet.h"

Theme Theme::fromThemeData(const ColorScheme &scheme, const ColorVariants &variants,
                           bool isDefaultTheme) {
    Theme theme;
    theme.scheme = scheme;
    theme.variants = variants;
    theme.isDefaultTheme = isDefaultTheme;
    theme.palette = ThemePalette::build(theme);
    theme.styleSheet = ThemeStyleSheet::build(theme);
    return theme;
}

QColor Theme::raisedButtonBackground() const {
    return isDefaultTheme ? variants.chipColor : variants.accentColor;
}

QColor Theme::disabledFill() const {
    // Alpha runs to 255, so 30 is about 12 % and 80 about 31 %.
    return withAlpha(scheme.secondary, isDark() ? 30 : 80);
}

QColor Theme::raisedButtonDisabledForeground() const {
    return withAlpha(variants.buttonForegroundColor, 80);
}
