#include "icons/AppTheme.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "colors/Themes.h"
#include "icons/FocusFrameStyle.h"

#include <QApplication>
#include <QStyle>

const Theme &AppTheme::apply(const QString &themeId, bool systemPrefersDark) {
    const Theme &theme = Themes::forId(themeId, systemPrefersDark);
    apply(themeId, theme);
    return theme;
}

void AppTheme::apply(const QString &themeId, const Theme &theme) {
    // Once a style sheet is set the application's style is a wrapper around
    // Fusion, so the base style is chosen only the first time.
    static const bool fusion = [] {
        QApplication::setStyle(new FocusFrameStyle);
        return true;
    }();
    Q_UNUSED(fusion);
    ThemeColors::setCurrent(themeId, theme);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}
