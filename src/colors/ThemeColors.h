#pragma once

#include <QColor>
#include <QString>

struct Theme;

// The theme-dependent colours used outside the themes. Each asks first whether
// the theme id is "default" (the signed-out theme has colours of its own even
// though it is dark) and only then whether the theme in force is dark.
class ThemeColors {
public:
    // `active` must outlive this object; the themes of Themes live for the
    // whole process.
    ThemeColors(const QString &themeId, const Theme &active);

    // The colours of the theme in force, as last set by setCurrent; the
    // default theme until then.
    static ThemeColors current();
    static void setCurrent(const QString &themeId, const Theme &active);

    const QString &themeId() const { return _themeId; }
    const Theme &theme() const { return *_active; }

    bool isDefaultTheme() const;
    bool isDarkTheme() const;

    QColor focusColor() const;
    // The ring around the control that has the keyboard focus: it stands out
    // at 3:1 at least from every surface and hover fill of the theme, where
    // the focus colour above is only a faint fill.
    QColor focusRingColor() const;
    QColor borderColor() const;
    QColor surface0() const;
    QColor surface1() const;
    QColor surface3() const;
    QColor appBarBackgroundColor(bool smallScreen) const;
    QColor textSecondary() const;

    // The drawer logo that suits the theme's brightness, as a resource path
    // (the assets folder is the resource root).
    QString resolveThemeAsset() const;

private:
    QColor pick(QRgb defaultTheme, QRgb dark, QRgb light) const;

    QString _themeId;
    const Theme *_active;
};
