#include "onboarding/dialogs/AcceptChooseDeviceMessage.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

AcceptChooseDeviceMessage::AcceptChooseDeviceMessage(QWidget *parent)
    : Alert(controlCatalogue(parent).acceptChooseNotice(), AlertKind::info, parent) {
    setObjectName(QStringLiteral("accept-choose-device-message"));
}
