/*
 * Makes a button that navigates to /accounts/new, in one of two looks fixed at construction. The
 * large one gets an icon and its own style sheet, with the theme colours as they are at that
 * moment; the other only sets a property.
 */
#include "onboarding/AddAccountButton.h"

#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "icons/GlyphIconEngine.h"
#include "l10n/AppLocalizations.h"
#include "model/ports/AppNavigator.h"

AddAccountButton::AddAccountButton(bool large, QWidget *parent)
    : QPushButton(controlCatalogue(parent).addAccount(), parent) {
    setObjectName(QStringLiteral("account:add"));
    setCursor(Qt::PointingHandCursor);
    if (large) {
        const ThemeColors colors = ThemeColors::current();
        setIcon(GlyphIconEngine::icon(addGlyph, palette().color(QPalette::ButtonText)));
        setIconSize(QSize(24, 24));
        // HexArgb keeps the alpha of the theme colours, which the default form of name() would
        // drop.
        setStyleSheet(QStringLiteral("QPushButton { background: %1; padding: 24px; "
                                     "border-radius: 8px; border: none; }"
                                     "QPushButton:hover { background: %2; }")
                          .arg(colors.surface1().name(QColor::HexArgb),
                               colors.focusColor().name(QColor::HexArgb)));
    } else {
        // No style sheet is set here, so the look is left to whatever styles the variant property.
        setProperty("variant", QStringLiteral("text"));
    }
    connect(this, &QPushButton::clicked, this,
            [this] { AppNavigator::navigate(this, QStringLiteral("/accounts/new")); });
}
