/*
 * Answers colour questions for one pair of theme id and theme, and keeps the pair in force in a
 * function-local static that setCurrent replaces. Most colours go through pick, which chooses
 * among three literals; the others read the scheme of the active theme. An object from current()
 * is a snapshot: it keeps its id and theme when setCurrent is called later, so callers ask again
 * after a theme change.
 */
#include "colors/ThemeColors.h"

#include "colors/Theme.h"
#include "colors/Themes.h"

namespace {
struct CurrentTheme {
    QString id = QStringLiteral("default");
    // Null until the first setCurrent; current() then falls back to Themes::defaultTheme().
    const Theme *theme = nullptr;
};

CurrentTheme &current() {
    static CurrentTheme value;
    return value;
}
} // namespace

ThemeColors::ThemeColors(const QString &themeId, const Theme &active)
    : _themeId(themeId), _active(&active) {}

ThemeColors ThemeColors::current() {
    // The leading :: selects the file's own helper; a bare current() would name this static member
    // and recurse.
    const CurrentTheme &c = ::current();
    return ThemeColors(c.id, c.theme ? *c.theme : Themes::defaultTheme());
}

// Only the address of the theme is kept, so it must stay valid until another theme replaces it.
void ThemeColors::setCurrent(const QString &themeId, const Theme &active) {
    ::current() = CurrentTheme{themeId, &active};
}

bool ThemeColors::isDefaultTheme() const {
    return _themeId == QLatin1String("default");
}

bool ThemeColors::isDarkTheme() const {
    return _active->isDark();
}

QColor ThemeColors::pick(QRgb defaultTheme, QRgb dark, QRgb light) const {
    // The id goes first because the default theme is dark too and would otherwise receive the dark
    // literal.
    if (isDefaultTheme())
        return QColor::fromRgba(defaultTheme);
    return QColor::fromRgba(isDarkTheme() ? dark : light);
}

QColor ThemeColors::focusColor() const {
    return pick(0xFF0040A2, 0xFF272931, 0xFFE7EEFA);
}

QColor ThemeColors::focusRingColor() const {
    // The dark themes' primary falls short of 3:1 against their lighter
    // surfaces; their text colour does not.
    return isDarkTheme() ? _active->scheme.onSurface : _active->scheme.primary;
}

QColor ThemeColors::borderColor() const {
    return pick(0xFF001848, 0xFF272931, 0xFFE7EEFA);
}

QColor ThemeColors::surface0() const {
    return pick(0xFF00143C, 0xFF1F1F25, 0xFFF5F8FD);
}

QColor ThemeColors::surface1() const {
    return pick(0xFF002B74, 0xFF23232A, 0xFFEEF3FC);
}

QColor ThemeColors::surface3() const {
    return pick(0xFF1056CF, 0xFF2C2E38, 0xFFE0E9F9);
}

QColor ThemeColors::appBarBackgroundColor(bool smallScreen) const {
    if (isDefaultTheme() || !smallScreen)
        return _active->scheme.surface;
    // The 0 is a filler: the default theme has already returned above.
    return pick(0, 0xFF23232A, 0xFFEEF3FC);
}

QColor ThemeColors::textSecondary() const {
    // A QColor that was never assigned is invalid; a scheme without this role uses its main text
    // colour.
    const QColor &variant = _active->scheme.onSurfaceVariant;
    return variant.isValid() ? variant : _active->scheme.onSurface;
}

QString ThemeColors::resolveThemeAsset() const {
    return isDarkTheme() ? QStringLiteral(":/images/dark/nav_drawer_tvm_logo.png")
                         : QStringLiteral(":/images/light/nav_drawer_tvm_logo.png");
}
