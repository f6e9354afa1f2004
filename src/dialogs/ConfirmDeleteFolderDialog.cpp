/*
 * Sets up the confirmations for deleting a folder or a secret, and runs them as awaitable modal
 * dialogs. The open functions build a ConfirmDelete body, run() hosts it in a DeleteHost and waits
 * for its finished signal, and the outcome is then converted from a QVariant result to the
 * caller's type. An empty result stays empty and an error is passed on as an error. The User is
 * held by pointer or reference throughout, so it has to outlive the dialog and the deletion.
 */
#include "dialogs/ConfirmDeleteFolderDialog.h"

#include "controls/ControlCatalogue.h"
#include "forms/FormKeys.h"
#include "l10n/AppLocalizations.h"
#include "model/user/User.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Both arguments are kept in the coroutine's frame: the folder as a copy, which stays valid across
// the wait, the user as a bare pointer. The folder itself is the result, which
// openDeleteFolderDialog() unpacks again.
QCoro::Task<QVariant> deleteFolder(User *user, Summary folder) {
    co_await user->deleteFolder(folder);
    co_return QVariant::fromValue(folder);
}

ConfirmDelete::Options folderOptions(User &user, const Summary &folder, QWidget *parent,
                                     AuthPreferences *auth, DeviceAuth *device) {
    const AppLocalizations &messages = controlCatalogue(parent);
    ConfirmDelete::Options o;
    o.formKey = &FormKeys::confirmVaultNameFormKey();
    o.name = folder.name;
    o.title = messages.confirmDeleteVaultTitle();
    o.text = messages.confirmDeleteVaultText();
    o.fieldTitle = messages.confirmDeleteVaultFieldTitle();
    o.notice = messages.confirmDeleteVaultNotice();
    User *u = &user;
    o.deletion = [u, folder] { return deleteFolder(u, folder); };
    o.user = &user;
    o.authPreferences = auth;
    o.device = device;
    return o;
}

// Holds a confirmation until the shared dialog frame takes it over; Escape
// and the close button cancel, except while the deletion runs.
class DeleteHost : public QDialog {
public:
    DeleteHost(QWidget *parent, ConfirmDelete *body) : QDialog(parent), body(body) {
        setWindowTitle(body->titleLabel()->text());
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        body->setParent(this);
        layout->addWidget(body);
    }
    // QDialog sends both Escape and the close button here. The base reject() is not called, so the
    // window stays open until the body's finished signal lets run() hide it; while the body is not
    // dismissible the request is dropped.
    void reject() override {
        if (body->isDismissible())
            body->cancel();
    }
    ConfirmDelete *body;
};

QCoro::Task<std::optional<Result<QVariant>>> run(QWidget *parent, ConfirmDelete *body) {
    QPointer<DeleteHost> host = new DeleteHost(parent, body);
    host->setModal(true);
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->show();
    const std::optional<Result<QVariant>> result =
        co_await qCoro(host->body, &ConfirmDelete::finished);
    // The host may have been destroyed during the wait, for example along with its parent. Hiding
    // takes effect at once, while deleteLater() leaves the destruction of host and body to the
    // event loop.
    if (host) {
        host->hide();
        host->deleteLater();
    }
    co_return result;
}
} // namespace

ConfirmDeleteFolderDialog::ConfirmDeleteFolderDialog(User &user, const Summary &folder,
                                                     QWidget *parent, AuthPreferences *auth,
                                                     DeviceAuth *device)
    : ConfirmDelete(folderOptions(user, folder, parent, auth, device), parent) {}

ConfirmDeleteSecretDialog::ConfirmDeleteSecretDialog(const QString &name, Deletion deletion,
                                                     QWidget *parent)
    : ConfirmDelete(
          [&] {
              // The options have to exist before the base class is constructed, so a lambda called
              // on the spot builds them in the initializer list.
              const AppLocalizations &messages = controlCatalogue(parent);
              Options o;
              o.formKey = &FormKeys::confirmSecretNameFormKey();
              o.name = name;
              o.title = messages.confirmDeleteSecretTitle();
              o.text = messages.confirmDeleteSecretText();
              o.fieldTitle = messages.confirmDeleteSecretFieldTitle();
              o.deletion = std::move(deletion);
              return o;
          }(),
          parent) {}

QCoro::Task<std::optional<Result<Summary>>> openDeleteFolderDialog(QWidget *parent, User &user,
                                                                   Summary folder) {
    const std::optional<Result<QVariant>> result =
        co_await run(parent, new ConfirmDeleteFolderDialog(user, folder, parent));
    if (!result)
        co_return std::nullopt;
    if (result->hasError())
        co_return Result<Summary>::ofError(result->error());
    co_return Result<Summary>::ofValue(result->value().value<Summary>());
}

QCoro::Task<std::optional<Result<QString>>>
openDeleteSecretDialog(QWidget *parent, QString name, ConfirmDelete::Deletion deletion) {
    const std::optional<Result<QVariant>> result =
        co_await run(parent, new ConfirmDeleteSecretDialog(name, std::move(deletion), parent));
    if (!result)
        co_return std::nullopt;
    if (result->hasError())
        co_return Result<QString>::ofError(result->error());
    // The value that the deletion itself returned is dropped; the answer is the name that was
    // passed in, kept by value across the wait.
    co_return Result<QString>::ofValue(name);
}
