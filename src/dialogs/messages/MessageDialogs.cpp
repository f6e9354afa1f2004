/*
 * Opens the message-related dialogs through DialogRoute, calling beforeShowDialog() first in each
 * case. The system messages are awaited until their dialog closes; the update panel and the
 * release notes are pushed and left to themselves.
 */
#include "dialogs/messages/MessageDialogs.h"

#include "dialogs/BeforeShowDialog.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/messages/ReleaseNotesDialog.h"
#include "dialogs/messages/SoftwareUpdateDialog.h"
#include "dialogs/messages/SystemMessagesDialog.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/UserScope.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <stdexcept>

namespace {
// Finds the application model through the main navigator. A missing navigator and a missing model
// both end in the same exception, so callers get a usable reference or none at all.
AppModel &mainModel() {
    RootNavigator *navigator = RootNavigator::main();
    AppModel *model = navigator ? AppModelScope::of(navigator) : nullptr;
    if (!model)
        throw std::logic_error("the main navigator stands outside the application model's scope");
    return *model;
}
} // namespace

QCoro::Task<void> openSystemMessagesDialog() {
    beforeShowDialog();
    std::any closed =
        co_await DialogRoute::show(QStringLiteral("system-messages"), DialogRoute::Kind::general,
                                   guardedDialog([](QWidget *parent) -> QWidget * {
                                       // The user is looked up when the dialog's content is built,
                                       // not when the function is called. If there is none by
                                       // then, an empty widget stands in, because
                                       // SystemMessagesDialog needs a user reference.
                                       User *user = UserScope::of(parent);
                                       if (!user)
                                           return new QWidget;
                                       return new SystemMessagesDialog(*user);
                                   }));
    Q_UNUSED(closed)
}

void openSoftwareUpdateDialog() {
    beforeShowDialog();
    AppModel &model = mainModel();
    DialogRoute::push(QStringLiteral("software-update"), DialogRoute::Kind::general,
                      new SoftwareUpdateDialog(model.softwareUpdate(), model.user()));
}

QCoro::Task<void> openReleaseNotesDialog(QUrl notes, QString version) {
    beforeShowDialog();
    DialogRoute::push(QStringLiteral("release-notes"), DialogRoute::Kind::general,
                      new ReleaseNotesDialog(std::move(notes), std::move(version)));
    // Nothing is awaited, so the task is complete once the dialog has been pushed; awaiting it
    // does not wait for the dialog to close.
    co_return;
}
