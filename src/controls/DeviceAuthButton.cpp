/*
 * Lays an icon and a label inside a push button that has no text of its own. The button supplies
 * the click, hover and pressed states, the layout supplies the size, and the colours are read once
 * at construction.
 */
#include "controls/DeviceAuthButton.h"

#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "controls/DeviceSecurityIcon.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>
#include <QVBoxLayout>

DeviceAuthButton::DeviceAuthButton(DeviceSecurityType type, std::function<void()> onPressed,
                                   QWidget *parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("device:unlock"));
    setCursor(Qt::PointingHandCursor);
    const ThemeColors colors = ThemeColors::current();
    // The colon in the object name must be escaped in the selectors, so a rename has to change
    // both.
    setStyleSheet(QStringLiteral("QPushButton#device\\:unlock { background: %1; border: none; "
                                 "border-radius: 16px; padding: 16px; }"
                                 "QPushButton#device\\:unlock:hover { background: %2; }"
                                 "QPushButton#device\\:unlock:pressed { background: %3; }")
                      .arg(colors.surface1().name(QColor::HexArgb),
                           colors.focusColor().name(QColor::HexArgb),
                           colors.surface3().name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    const QColor light = QColor::fromRgba(lightColor);
    auto *icon = new DeviceSecurityIcon(type, light, this);
    // The icon and the label let the mouse through, so a press on either one reaches the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(controlCatalogue(this).unlockAccount(), this);
    text->setObjectName(QStringLiteral("device:unlock-text"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(light.name(QColor::HexArgb)));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
        // Without an action the button stays enabled and a click does nothing; calling an empty
        // std::function would throw.
        if (onPressed)
            onPressed();
    });
}

// A push button's own hint comes from its text and icon, which are unset here, so the layout is
// asked instead.
QSize DeviceAuthButton::sizeHint() const {
    return layout()->sizeHint();
}
