#include "dialogs/messages/ActionForMesageUrn.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/messages/MessageDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/MessageBuilder.h"

#include <QPushButton>

namespace {
SoftwareUpdateOpener &opener() {
    static SoftwareUpdateOpener installed;
    return installed;
}
} // namespace

QWidget *actionForMesageUrn(const QString &key, QWidget *parent) {
    if (key != MessageBuilder::softwareUpdateKey)
        return nullptr;
    auto *button = new QPushButton(controlCatalogue(parent).install(), parent);
    button->setObjectName(QStringLiteral("message-action"));
    button->setFlat(true);
    QObject::connect(button, &QPushButton::clicked, button,
                     [button] { openSoftwareUpdateDialog(button); });
    return button;
}

void setSoftwareUpdateOpener(SoftwareUpdateOpener installed) {
    opener() = std::move(installed);
}

void openSoftwareUpdateDialog(QWidget *context) {
    if (opener()) {
        opener()(context);
        return;
    }
    ::openSoftwareUpdateDialog();
}
