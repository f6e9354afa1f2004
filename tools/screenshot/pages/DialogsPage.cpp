// The about page of the application with one dialog open over it.
#include "DialogsPage.h"

#include "Shot.h"

#include "controls/StartAlignment.h"
#include "dialogs/AccountLockedDialog.h"
#include "dialogs/ConfirmWithWarning.h"
#include "dialogs/FolderInfoDialog.h"
#include "dialogs/GenericAlertDialog.h"
#include "dialogs/ProgressOverlayDialog.h"
#include "model/Detached.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QTimer>

namespace {

// A step that reports once and then waits for longer than the picture takes.
QCoro::Task<std::any> slowStep(ProgressCallback step) {
    step(ProgressStep{QStringLiteral("Saving secret \"Bank of Example\"..."), std::nullopt, 0.4});
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(60 * 60 * 1000);
    co_await timer;
    co_return std::any();
}

void openDialog(const QString &which) {
    if (which == QLatin1String("progress")) {
        ProgressTask task = [](const ProgressCallback &step, const std::vector<std::any> &) {
            return slowStep(step);
        };
        DialogRoute::push(
            QStringLiteral("progress-overlay"), DialogRoute::Kind::modal,
            new ProgressOverlayDialog({task}, std::chrono::milliseconds(0), std::nullopt, nullptr));
        return;
    }
    if (which == QLatin1String("folder-info")) {
        Summary folder;
        folder.id = QUuid::fromString(QStringLiteral("6f1c2a9e-4b7d-4e0a-9c3b-2d8e5f7a1b64"));
        folder.name = QStringLiteral("Documents");
        detached(openFolderInfo(folder), QStringLiteral("folder info"));
        return;
    }
    if (which == QLatin1String("revoke")) {
        detached(confirmRevokeDevice(RootNavigator::main()), QStringLiteral("revoke device"));
        return;
    }
    if (which == QLatin1String("locked")) {
        DialogRoute::push(QStringLiteral("account-locked"), DialogRoute::Kind::modal,
                          new AccountLockedDialog);
        return;
    }
    auto *content = new QLabel(QStringLiteral(
        "The inactivity lock signs the account out after the chosen number of minutes "
        "without a key press or a click in the window."));
    content->setWordWrap(true);
    StartAlignment::apply(content);
    DialogRoute::push(QStringLiteral("alert"), DialogRoute::Kind::modal,
                      new GenericAlertDialog(QStringLiteral("Help"), content));
}

QCoro::Task<void> takeDialogs(Shot &shot) {
    // Settings need an account: without one the route has no page.
    TolvenMarrisca *window = co_await shot.startApplication();
    co_await Shot::signUp(QStringLiteral("Ada"));
    shot.applyGivenTheme();
    window->resize(shot.width(), shot.height(640));
    AppContext::go(QStringLiteral("/settings/about"));
    co_await Shot::settle(500);
    const QString dialog = shot.value(QStringLiteral("dialog"));
    if (dialog != QLatin1String("none"))
        openDialog(dialog);
    co_await Shot::settle(700);
    shot.finish(window);
}

} // namespace

Page dialogsPage() {
    return {"dialogs",
            "the about page of a new account with one dialog open over it",
            {{QStringLiteral("dialog"),
              QStringLiteral("alert, progress, locked, folder-info, revoke or none"),
              QStringLiteral("dialog"), QStringLiteral("alert")}},
            takeDialogs};
}
