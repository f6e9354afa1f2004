/*
 * Holds the literal colours of the three themes and hands out the shared instances. Each create
 * function fills a scheme and its variants, then passes both to Theme::fromThemeData, which
 * derives the palette and style sheet. The accessors wrap these functions in function-local
 * statics, and forId maps a stored id to one of the accessors.
 */
#include "colors/Themes.h"

namespace {
// The top byte is the alpha and must be written out: 0xFF3970E9 is opaque, while 0x3970E9 would be
// fully transparent.
QColor c(QRgb argb) {
    return QColor::fromRgba(argb);
}
} // namespace

Theme Themes::createDefaultTheme() {
    ColorScheme s;
    // Being dark matters beyond the name: it gives disabled fills the lower alpha of 30 and makes
    // the focus ring use onSurface instead of primary.
    s.brightness = ColorScheme::Brightness::Dark;
    s.primary = c(0xFF3970E9);
    s.onPrimary = c(0xFFFFFFFF);
    s.primaryContainer = c(0xFF001848);
    s.onPrimaryContainer = c(0xFFFFFFFF);
    s.secondary = c(0xFF1056CF);
    s.onSecondary = c(0xFFFFFFFF);
    s.secondaryContainer = c(0xFF00358B);
    s.onSecondaryContainer = c(0xFFFFFFFF);
    s.tertiary = c(0xFFE1BBDC);
    s.onTertiary = c(0xFF422741);
    s.tertiaryContainer = c(0xFF5A3D59);
    s.onTertiaryContainer = c(0xFFFED6F9);
    s.error = c(0xFFFFB4AB);
    s.onError = c(0xFF690005);
    s.errorContainer = c(0xFF93000A);
    s.onErrorContainer = c(0xFFFFDAD6);
    s.surface = c(0xFF001030);
    s.onSurface = c(0xFFFFFFFF);
    s.surfaceContainerHighest = c(0xFF002B74);
    // The same white as onSurface, so secondary text and placeholders are as bright as main text
    // in this theme.
    s.onSurfaceVariant = c(0xFFFFFFFF);
    s.outline = c(0xFF001848);
    s.outlineVariant = c(0xFF0040A2);

    ColorVariants v;
    v.splashColor = c(0xFF0040A2);
    v.primaryColor = c(0xFF001030);
    v.indicatorColor = c(0xFFFFFFFF);
    // Raised buttons use this colour here, because the default flag is set below. It repeats the
    // default literal of ThemeColors::surface1, as the chip colours of the other two themes repeat
    // theirs; nothing links them, so change both places together.
    v.chipColor = c(0xFF002B74);
    v.dividerColor = c(0xFF0040A2);
    // Not the raised button fill in this theme, but still the fill of checked check boxes and
    // checked chips.
    v.accentColor = c(0xFF001848);
    v.buttonForegroundColor = c(0xFFFFFFFF);
    // The flag makes Theme::raisedButtonBackground choose chipColor over accentColor.
    return Theme::fromThemeData(s, v, true);
}

Theme Themes::createDarkTheme() {
    ColorScheme s;
    s.brightness = ColorScheme::Brightness::Dark;
    s.primary = c(0xFF3970E9);
    s.onPrimary = c(0xFFFFFFFF);
    s.primaryContainer = c(0xFF0040A2);
    s.onPrimaryContainer = c(0xFFDAE2FF);
    // Also the source of the disabled fill, which is this colour at alpha 30.
    s.secondary = c(0xFFC0C6DD);
    s.onSecondary = c(0xFF2A3042);
    s.secondaryContainer = c(0xFF404659);
    s.onSecondaryContainer = c(0xFFDCE2F9);
    s.tertiary = c(0xFFE1BBDC);
    s.onTertiary = c(0xFF422741);
    s.tertiaryContainer = c(0xFF5A3D59);
    s.onTertiaryContainer = c(0xFFFED6F9);
    s.error = c(0xFFFFB4AB);
    s.onError = c(0xFF690005);
    s.errorContainer = c(0xFF93000A);
    s.onErrorContainer = c(0xFFFFDAD6);
    s.surface = c(0xFF1B1B1F);
    s.onSurface = c(0xFFE4E2E6);
    s.surfaceContainerHighest = c(0xFF45464F);
    s.onSurfaceVariant = c(0xFFC5C6D0);
    s.outline = c(0xFF8F909A);
    s.outlineVariant = c(0xFF45464F);

    ColorVariants v;
    v.splashColor = c(0xFF272931);
    v.primaryColor = c(0xFF1B1B1F);
    v.indicatorColor = c(0xFFE4E2E6);
    v.chipColor = c(0xFF23232A);
    // Splash and divider match the dark literal of ThemeColors::focusColor; the default and light
    // themes repeat their own focus literals in the same way.
    v.dividerColor = c(0xFF272931);
    // The fill of raised buttons in this theme, with buttonForegroundColor as their text; the two
    // have to contrast.
    v.accentColor = c(0xFF0040A2);
    v.buttonForegroundColor = c(0xFFDAE2FF);
    return Theme::fromThemeData(s, v);
}

Theme Themes::createLightTheme() {
    ColorScheme s;
    // Selects the light branches: disabled fills at alpha 80 and a focus ring in the primary
    // colour.
    s.brightness = ColorScheme::Brightness::Light;
    s.primary = c(0xFF1056CF);
    s.onPrimary = c(0xFFFFFFFF);
    s.primaryContainer = c(0xFFDAE2FF);
    s.onPrimaryContainer = c(0xFF001848);
    s.secondary = c(0xFF585E71);
    s.onSecondary = c(0xFFFFFFFF);
    s.secondaryContainer = c(0xFFDCE2F9);
    s.onSecondaryContainer = c(0xFF151B2C);
    s.tertiary = c(0xFF735471);
    s.onTertiary = c(0xFFFFFFFF);
    s.tertiaryContainer = c(0xFFFED6F9);
    s.onTertiaryContainer = c(0xFF2B122B);
    s.error = c(0xFFBA1A1A);
    s.onError = c(0xFFFFFFFF);
    s.errorContainer = c(0xFFFFDAD6);
    s.onErrorContainer = c(0xFF410002);
    s.surface = c(0xFFFAFBFE);
    s.onSurface = c(0xFF1B1B1F);
    s.surfaceContainerHighest = c(0xFFE1E2EC);
    s.onSurfaceVariant = c(0xFF45464F);
    s.outline = c(0xFF757780);
    s.outlineVariant = c(0xFFC5C6D0);

    ColorVariants v;
    v.splashColor = c(0xFFE7EEFA);
    v.primaryColor = c(0xFF1056CF);
    v.indicatorColor = c(0xFFFFFFFF);
    v.chipColor = c(0xFFEEF3FC);
    v.dividerColor = c(0xFFE7EEFA);
    v.accentColor = c(0xFF1056CF);
    v.buttonForegroundColor = c(0xFFFFFFFF);
    return Theme::fromThemeData(s, v);
}

const Theme &Themes::defaultTheme() {
    // Built on the first call, once even if several threads arrive together, and at the same
    // address from then on. ThemeColors::setCurrent keeps only a pointer, so it relies on that.
    static const Theme theme = createDefaultTheme();
    return theme;
}

const Theme &Themes::darkTheme() {
    static const Theme theme = createDarkTheme();
    return theme;
}

const Theme &Themes::lightTheme() {
    static const Theme theme = createLightTheme();
    return theme;
}

const Theme &Themes::forId(const QString &themeId, bool systemPrefersDark) {
    // Ids are compared exactly, including case: "Light" matches nothing here and ends at the
    // default theme. The system preference counts only for "system"; an explicit "light" or "dark"
    // overrides it.
    if (themeId == QLatin1String("light"))
        return lightTheme();
    if (themeId == QLatin1String("dark"))
        return darkTheme();
    if (themeId == QLatin1String("system"))
        return systemPrefersDark ? darkTheme() : lightTheme();
    return defaultTheme();
}
