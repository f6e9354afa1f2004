// The about page of the application with one dialog open over it.
#include "DialogsPage.h"

#include "Shot.h"

#include "controls/StartAlignment.h"
#include "dialogs/AccountLockedDialog.h"
#include "dialogs/ConfirmWithWarning.h"
#include "dialogs/FolderInfoDialog.h"
#include "dialogs/GenericAlertDialog.h"
#include "dialogs/ProgressOverlayDialog.h"
#include "controls/LabeledSwitch.h"
#include "forms/dialogs/ConfirmDelete.h"
#include "forms/dialogs/ConfirmDeleteFolderDialog.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "onboarding/dialogs/RestoreAccountDialog.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"
#include "secret_forms/fields/CustomField.h"
#include "settings/dialogs/AccountExportDialog.h"
#include "settings/dialogs/ExportSecretsDialog.h"
#include "model/Detached.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"

#include <QCoro/QCoroTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// Detaches an opener whose answer the picture does not need.
template <typename T> void showDetached(QCoro::Task<T> task, const QString &what) {
    detached(
        [](QCoro::Task<T> running) -> QCoro::Task<void> {
            auto answer = co_await std::move(running);
            Q_UNUSED(answer)
        }(std::move(task)),
        what);
}

// Opens the dialogs that need the signed-in account; true when `which`
// named one of them.
bool openAccountDialog(const QString &which) {
    User *user = AppContext::user();
    if (!user)
        return false;
    QWidget *context = RootNavigator::main();
    if (which == QLatin1String("export-secrets"))
        showDetached(openExportSecretsDialog(*user), QStringLiteral("export secrets"));
    else if (which == QLatin1String("export-authenticator"))
        showDetached(openExportAuthenticatorDialog(*user), QStringLiteral("export codes"));
    else if (which == QLatin1String("export-account"))
        showDetached(openExportAccountDialog(*user), QStringLiteral("export account"));
    else if (which == QLatin1String("restore"))
        showDetached(openRestoreAccountDialog(*user), QStringLiteral("restore account"));
    else if (which == QLatin1String("delete-folder"))
        showDetached(openDeleteFolderDialog(context, *user, user->folders().findDefaultSummary()),
                     QStringLiteral("delete folder"));
    else if (which == QLatin1String("secret-type"))
        showDetached(openSecretTypeDialog(context), QStringLiteral("secret type"));
    else if (which == QLatin1String("contact-type"))
        showDetached(openContactTypeDialog(context), QStringLiteral("contact type"));
    else if (which == QLatin1String("field-type"))
        showDetached(openFieldTypeDialog(context), QStringLiteral("field type"));
    else
        return false;
    return true;
}

// Moves an opened dialog on to its password step, where there is one.
QCoro::Task<void> toPasswordStep(QString which) {
    QWidget *window = RootNavigator::main()->window();
    if (which.startsWith(QLatin1String("export-")) && which != QLatin1String("export-account")) {
        if (auto *dialog = window->findChild<ExportSecretsDialog *>()) {
            // A key on the switch, as a person would toggle it.
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog->acknowledgement(), &space);
            co_await Shot::settle(100);
            dialog->submitButton()->click();
        }
    } else if (which == QLatin1String("delete-folder")) {
        if (auto *dialog = window->findChild<ConfirmDelete *>()) {
            if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("name-input"))) {
                field->setText(AppContext::user()->folders().findDefaultSummary().name);
                dialog->submit();
            }
        }
    }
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
    if (dialog != QLatin1String("none") && !openAccountDialog(dialog))
        openDialog(dialog);
    co_await Shot::settle(700);
    co_await toPasswordStep(dialog);
    co_await Shot::settle(900);
    shot.finish(window);
}

} // namespace

Page dialogsPage() {
    return {"dialogs",
            "the about page of a new account with one dialog open over it",
            {{QStringLiteral("dialog"),
              QStringLiteral("alert, progress, locked, folder-info, revoke, export-secrets, "
                             "export-authenticator, export-account, restore, delete-folder, "
                             "secret-type, contact-type, field-type or none"),
              QStringLiteral("dialog"), QStringLiteral("alert")}},
            takeDialogs};
}
