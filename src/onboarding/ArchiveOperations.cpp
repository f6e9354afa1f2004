/*
 * Reads archives and brings their content onto this device, as a new account or into one that is
 * signed in. Reading and importing go through guardFfiCall with a PageBanner, so a failure comes
 * back as an empty optional; restoreArchive has no such guard and throws to its caller. The
 * RestoreArchiveState from readArchive carries the path along with the inventory, and the import
 * and the restore use only that path. In between, allFolders and chooseFolder work out the folder
 * choice as plain values, with no shared state.
 */
#include "onboarding/ArchiveOperations.h"

#include "controls/ControlCatalogue.h"
#include "controls/Toast.h"
#include "corelib_abi.h"
#include "ffi/CoreLibError.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/FileStorageError.h"
#include "l10n/AppLocalizations.h"
#include "model/AccountNotifier.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/CoreCalls.h"
#include "model/GuardFfiCall.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "onboarding/PageBanner.h"

#include <QCoro/QCoroFuture>
#include <QFile>

#include <algorithm>
#include <stdexcept>

QCoro::Task<Inventory> readArchiveFile(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileStorageError(FileStorageError::Kind::NotRead, file.errorString());
    const QByteArray bytes = file.readAll();
    // The bytes are already in memory, so the file need not stay open while the core library
    // works.
    file.close();
    QFuture<Inventory> reading = CoreCalls::instance().restoreArchiveInventory(bytes);
    Inventory inventory = co_await reading;
    co_return inventory;
}

QCoro::Task<std::optional<RestoreArchiveState>> readArchive(QString path,
                                                            QPointer<QWidget> context) {
    PageBanner banner(context);
    // The lambda itself is no coroutine. It calls one that takes the path by value, so the
    // suspended frame owns its copy and does not depend on the lambda's captures.
    auto start = [path] { return readArchiveFile(path); };
    QCoro::Task<std::optional<Inventory>> reading = guardFfiCall(start, banner);
    std::optional<Inventory> inventory = co_await std::move(reading);
    if (!inventory)
        co_return std::nullopt;
    co_return RestoreArchiveState{path, std::move(*inventory)};
}

RestoreOptions allFolders(const Inventory &inventory) {
    return RestoreOptions{inventory.folders};
}

RestoreOptions chooseFolder(const RestoreOptions &options, const SelectedState &choice) {
    RestoreOptions next = options;
    auto &folders = next.selectedFolders;
    // Folders match by id alone, whatever their other fields say. With ids [a, b], ticking b
    // changes nothing, ticking c gives [a, b, c], and unticking a gives [b].
    const auto found = std::find_if(folders.begin(), folders.end(), [&](const Summary &folder) {
        return folder.id == choice.folder.id;
    });
    if (choice.selected && found == folders.end())
        folders.push_back(choice.folder);
    else if (!choice.selected && found != folders.end())
        folders.erase(found);
    return next;
}

namespace {
QCoro::Task<AccountInfo> importBackup(QString path, RestoreOptions options) {
    QFuture<AccountInfo> importing = CoreCalls::instance().importBackupArchive(path, options);
    AccountInfo account = co_await importing;
    co_return account;
}
} // namespace

QCoro::Task<bool> importArchive(RestoreArchiveState state, RestoreOptions options,
                                QPointer<QWidget> context) {
    PageBanner banner(context);
    const QString path = state.archivePath;
    auto start = [path, options] { return importBackup(path, options); };
    QCoro::Task<std::optional<AccountInfo>> importing = guardFfiCall(start, banner);
    std::optional<AccountInfo> account = co_await std::move(importing);
    if (!account)
        co_return false;
    // The widget may be destroyed while the import runs. The model is reached through it, so this
    // step is skipped when it is gone.
    if (AppModel *model = context ? AppModelScope::of(context) : nullptr)
        model->accounts().addAccount(*account);
    Toast::showSuccessMessage(controlCatalogue(context).importArchiveSuccess());
    AppContext::go(QStringLiteral("/"));
    // The navigation just before may take the widget down, so the pointer is tested again.
    if (context)
        DialogRoute::closeFrom(context);
    co_return true;
}

QCoro::Task<void> restoreArchive(QPointer<User> user, RestoreArchiveState state,
                                 RestoreOptions options, QString password,
                                 std::optional<QString> archivePassword) {
    if (!user)
        throw std::runtime_error("The account was signed out before the restore.");
    // The shared handle keeps the account object alive through the restore, even if the User is
    // destroyed meanwhile.
    const std::shared_ptr<AccountUser> account = user->accountHandle();
    QFuture<AccountInfo> restoring =
        account->restoreBackupArchive(state.archivePath, options, password, archivePassword);
    co_await restoring;
    // Each wait gives a sign-out the chance to destroy the User, so the pointer is tested after it
    // and before the next call on it. Here the restore itself has already succeeded; the exception
    // stops the reloads and the success toast.
    if (!user)
        throw std::runtime_error("The account was signed out during the restore.");
    QCoro::Task<void> folders = user->listFolders();
    co_await std::move(folders);
    if (!user)
        throw std::runtime_error("The account was signed out during the restore.");
    QCoro::Task<void> counts = user->loadDocumentCount();
    co_await std::move(counts);
    Toast::showSuccessMessage(controlCatalogue(RootNavigator::main()).restoreArchiveSuccess());
    AppContext::go(QStringLiteral("/"));
}

bool archivePasswordRefused(std::exception_ptr error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so no error has to be answered
    // before the try.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const CoreLibError &refused) {
        // The refusal is told apart by its exact message, so the constant must stay equal to the
        // text the core library sends. A CoreLibError with another message gives false, as does an
        // exception of another type.
        return refused.message() == QLatin1String(CORELIB_ARCHIVE_PASSWORD_REFUSED);
    } catch (...) {
        return false;
    }
}
