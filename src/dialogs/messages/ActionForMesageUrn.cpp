/*
 * Maps a message key to the flat button that acts on it, and keeps the two replaceable openers
 * those buttons use. An opener is looked up when the button is clicked, not when it is built, so
 * one installed later still takes effect on existing buttons.
 */
#include "dialogs/messages/ActionForMesageUrn.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/messages/MessageDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/MessageBuilder.h"
#include "model/UserScope.h"
#include "model/user/User.h"

#include <QPushButton>

namespace {
// A function-local static is built on first use, so a setter may run at any point of start-up. It
// begins as an empty function, which openSoftwareUpdateDialog() tests for.
SoftwareUpdateOpener &opener() {
    static SoftwareUpdateOpener installed;
    return installed;
}
KeptVersionOpener &versionOpener() {
    static KeptVersionOpener installed;
    return installed;
}

QWidget *keptVersionAction(const QString &key, const MessageBuilder::KeptVersion &version,
                           QWidget *parent) {
    auto *button = new QPushButton(controlCatalogue(parent).openOtherVersion(), parent);
    button->setObjectName(QStringLiteral("message-action"));
    button->setFlat(true);
    // Key and version are captured by value because the click comes long after this call has
    // returned.
    QObject::connect(button, &QPushButton::clicked, button, [button, key, version] {
        // Without a user in scope the message is not counted as seen, but the version is still
        // passed to the opener.
        if (User *user = UserScope::of(button))
            detached(MessageBuilder::versionSeen(user->messages(), key),
                     QStringLiteral("count a kept version as seen"));
        if (versionOpener())
            versionOpener()(button, version.folderId, version.secretId, version.commit);
    });
    return button;
}

} // namespace

void setKeptVersionOpener(KeptVersionOpener opener) {
    versionOpener() = std::move(opener);
}

QWidget *actionForMesageUrn(const QString &key, QWidget *parent) {
    if (const std::optional<MessageBuilder::KeptVersion> version = MessageBuilder::keptVersion(key))
        return keptVersionAction(key, *version, parent);
    // Any other key carries no action, so callers must expect nullptr.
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
    // With no opener installed, the call goes on to the overload without parameters, and context
    // is not used.
    if (opener()) {
        opener()(context);
        return;
    }
    ::openSoftwareUpdateDialog();
}
