/*
 * Builds a push button whose look comes from a style sheet filled with the current theme's
 * colours, and whose click runs the given callback. Everything is set in the constructor, so the
 * colours are those of the theme at that moment.
 */
#include "onboarding/LargeButton.h"

#include "colors/ThemeColors.h"
#include "icons/GlyphIconEngine.h"

LargeButton::LargeButton(const QString &key, const QString &label, char32_t icon,
                         std::function<void()> onPressed, QWidget *parent)
    : QPushButton(label, parent) {
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    const ThemeColors colors = ThemeColors::current();
    setIcon(GlyphIconEngine::icon(icon, palette().color(QPalette::ButtonText)));
    setIconSize(QSize(24, 24));
    // HexArgb writes the alpha too, as in #80ffffff, so a translucent theme colour stays
    // translucent in the style sheet.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; padding: 24px; "
                                 "border-radius: 8px; border: none; }"
                                 "QPushButton:hover { background: %2; }"
                                 "QPushButton:disabled { color: %3; }")
                      .arg(colors.surface1().name(QColor::HexArgb),
                           colors.focusColor().name(QColor::HexArgb),
                           colors.textSecondary().name(QColor::HexArgb)));
    // Calling an empty std::function throws, so a button without a callback gets no connection.
    if (onPressed)
        connect(this, &QPushButton::clicked, this, [onPressed] { onPressed(); });
}
