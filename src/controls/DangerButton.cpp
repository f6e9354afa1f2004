/*
 * Styles a push button from the current scheme's error colours and ties its enabled state to
 * having an action.
 */
#include "controls/DangerButton.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"

DangerButton::DangerButton(const QString &text, std::function<void()> onPressed, QWidget *parent)
    : QPushButton(text, parent) {
    setCursor(Qt::PointingHandCursor);
    // The sheet is fixed at construction, while background() and foreground() read the current
    // scheme at each call. HexArgb keeps the alpha in the colour names.
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                      .arg(background().name(QColor::HexArgb), foreground().name(QColor::HexArgb)));
    if (onPressed)
        connect(this, &QPushButton::clicked, this, [onPressed] { onPressed(); });
    else
        setEnabled(false);
}

// A dark scheme fills with onError, a light one with error.
QColor DangerButton::background() const {
    const ColorScheme &scheme = ThemeColors::current().theme().scheme;
    return scheme.isDark() ? scheme.onError : scheme.error;
}

QColor DangerButton::foreground() const {
    const ColorScheme &scheme = ThemeColors::current().theme().scheme;
    if (!scheme.isDark())
        return scheme.onError;
    return scheme.onErrorContainer.isValid() ? scheme.onErrorContainer : scheme.onError;
}
