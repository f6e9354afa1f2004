#include "onboarding/SwitchAccountButton.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

SwitchAccountButton::SwitchAccountButton(std::function<void()> onPressed, QWidget *parent)
    : QPushButton(controlCatalogue(parent).manageAccounts(), parent) {
    setObjectName(QStringLiteral("account:manage"));
    setProperty("variant", QStringLiteral("text"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
}
