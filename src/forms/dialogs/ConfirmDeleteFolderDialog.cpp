/*
 * Two confirmations based on ConfirmDelete, with the coroutines that open them. Each dialog only
 * fills in Options: texts from the catalogue, the name to type, and a deletion for the base class.
 * The open functions give a builder to the guarded host and await an optional result, in which no
 * answer, an error and a value stay three separate outcomes. The host deals in QVariant, so each
 * open function converts the result to its own type.
 */
#include "forms/dialogs/ConfirmDeleteFolderDialog.h"
#include "dialogs/HostedDialog.h"

#include "controls/ControlCatalogue.h"
#include "forms/FormKeys.h"
#include "l10n/AppLocalizations.h"
#include "model/user/User.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Both parameters live by value in the coroutine's frame, so the summary is still there after the
// await. A throw from the account's deletion skips the co_return and reaches whoever awaits the
// task.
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
    // The lambda holds its own copy of the summary, because the reference is only sure to last for
    // this call. Progress is not reported, so the callback stays unnamed.
    o.deletion = [u, folder](ProgressCallback) { return deleteFolder(u, folder); };
    o.progressText = messages.deletingFolder();
    o.user = &user;
    o.authPreferences = auth;
    o.device = device;
    return o;
}

// The confirmation, built inside the user guard by build.
template <typename Build>
QCoro::Task<std::optional<Result<QVariant>>> run(QString name, Build build) {
    return showGuardedHostedDialog<Result<QVariant>, ConfirmDelete>(std::move(name),
                                                                    std::move(build));
}
} // namespace

ConfirmDeleteFolderDialog::ConfirmDeleteFolderDialog(User &user, const Summary &folder,
                                                     QWidget *parent, AuthPreferences *auth,
                                                     DeviceAuth *device)
    : ConfirmDelete(folderOptions(user, folder, parent, auth, device), parent) {}

ConfirmDeleteSecretDialog::ConfirmDeleteSecretDialog(const QString &name, Deletion deletion,
                                                     QWidget *parent, User *user)
    : ConfirmDelete(
          [&] {
              // The base class needs finished options before its constructor runs, hence a lambda
              // called on the spot in the initialiser list.
              const AppLocalizations &messages = controlCatalogue(parent);
              Options o;
              o.formKey = &FormKeys::confirmSecretNameFormKey();
              o.name = name;
              o.title = messages.confirmDeleteSecretTitle();
              o.text = messages.confirmDeleteSecretText();
              o.fieldTitle = messages.confirmDeleteSecretFieldTitle();
              o.deletion = std::move(deletion);
              o.user = user;
              o.progressText = messages.deletingSecret();
              return o;
          }(),
          parent) {}

QCoro::Task<std::optional<Result<Summary>>> openDeleteFolderDialog(QWidget *parent, User &user,
                                                                   Summary folder) {
    Q_UNUSED(parent)
    QCoro::Task<std::optional<Result<QVariant>>> asking =
        run(QStringLiteral("delete-folder"),
            [owner = QPointer<User>(&user), folder](QWidget *scope) -> ConfirmDelete * {
                // The pointer turns null once the account is destroyed, so a builder called after
                // that gives no dialog instead of binding a dead reference.
                return owner ? new ConfirmDeleteFolderDialog(*owner, folder, scope) : nullptr;
            });
    const std::optional<Result<QVariant>> result = co_await std::move(asking);
    if (!result)
        co_return std::nullopt;
    if (result->hasError())
        co_return Result<Summary>::ofError(result->error());
    // Must ask for the type that deleteFolder wrapped: QVariant answers a default-constructed
    // value when it holds something it cannot convert.
    co_return Result<Summary>::ofValue(result->value().value<Summary>());
}

QCoro::Task<std::optional<Result<QString>>> openDeleteSecretDialog(QWidget *parent, QString name,
                                                                   ConfirmDelete::Deletion deletion,
                                                                   User *user) {
    Q_UNUSED(parent)
    QCoro::Task<std::optional<Result<QVariant>>> asking =
        run(QStringLiteral("delete-secret"),
            [name, deletion = std::move(deletion), owner = QPointer<User>(user)](
                QWidget *scope) -> ConfirmDelete * {
                // The lambda is not mutable, so deletion is const here and the dialog receives a
                // copy. A null owner still builds the dialog, since the user is optional on this
                // road.
                return new ConfirmDeleteSecretDialog(name, deletion, scope, owner.data());
            });
    const std::optional<Result<QVariant>> result = co_await std::move(asking);
    if (!result)
        co_return std::nullopt;
    if (result->hasError())
        co_return Result<QString>::ofError(result->error());
    // Whatever value the deletion produced is ignored; the answer is the name the caller passed
    // in.
    co_return Result<QString>::ofValue(name);
}
