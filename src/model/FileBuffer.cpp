/*
 * Loads a file secret's decrypted bytes and, for a download, exports them to a place the user
 * picks. downloadFileBuffer() validates the secret and starts saveFileBuffer() detached, which
 * awaits loadFileBuffer() and then the export. The coroutines take their arguments by value, so
 * each frame keeps its own copies across suspensions.
 */
#include "model/FileBuffer.h"

#include "ffi/api/user/AccountUser.h"
#include "helpers/AccountContext.h"
#include "helpers/FileStorage.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/BannerPresenter.h"
#include "model/ports/DialogOpeners.h"
#include "model/ports/ToastPresenter.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>

#include <stdexcept>

namespace {

// The reference points into `secret`, which must outlive it. Passing this check also means that
// secret.id may be dereferenced.
const Secret_File &fileOf(const SecretData &secret) {
    const auto *file = secret.secret.as<Secret_File>();
    if (!file)
        throw std::invalid_argument("secret must be a file variant");
    if (!secret.id)
        throw std::invalid_argument("secret has no id");
    return *file;
}

// The bytes travel as std::any, the type a progress task answers; loadFileBuffer() casts them
// back, so both places must name QByteArray.
QCoro::Task<std::any> decryptFile(std::shared_ptr<AccountUser> account, QUuid folderId,
                                  QUuid secretId, QString fileName) {
    QFuture<QByteArray> decrypted = account->downloadFile(folderId, secretId, fileName);
    QByteArray bytes = co_await decrypted;
    co_return std::any(std::move(bytes));
}

QCoro::Task<void> saveFileBuffer(AccountContext context, Summary folder, SecretData secret) {
    const QString name = fileOf(secret).name;
    std::exception_ptr failure;
    try {
        const std::optional<QByteArray> bytes = co_await loadFileBuffer(context, folder, secret);
        // Without bytes there is nothing to export, and an export that wrote nothing gets no
        // success toast.
        if (bytes) {
            const bool written =
                co_await exportBuffer(context.fileDialogs, context.parent, *bytes, name);
            if (written)
                context.toast.showSuccessMessage(context.texts().fileSaved());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        context.banner.showErrorMessage(getExceptionMessage(failure));
}

} // namespace

QCoro::Task<std::optional<QByteArray>> loadFileBuffer(AccountContext context, Summary folder,
                                                      SecretData secret) {
    const Secret_File &file = fileOf(secret);
    const QString name = file.name;
    const QUuid secretId = *secret.id;
    // The stored file is named by the checksum's hexadecimal form.
    const QString fileName = QString::fromLatin1(file.checksum.toHex());

    QFuture<QString> located = context.account->fileLocation(folder.id, secretId, fileName);
    const QString path = co_await located;
    if (!QFileInfo::exists(path)) {
        co_await context.dialogs.openFileMissingDialog(path, name);
        co_return std::nullopt;
    }

    std::shared_ptr<AccountUser> account = context.account;
    const QUuid folderId = folder.id;
    std::vector<ProgressTask> tasks;
    // The dialog runs this later, so everything is captured by value, and the shared pointer keeps
    // the account alive. decryptFile() copies its arguments into its own frame and does not depend
    // on the lambda's captures.
    tasks.push_back([account, folderId, secretId, fileName](const ProgressCallback &,
                                                            const std::vector<std::any> &) {
        return decryptFile(account, folderId, secretId, fileName);
    });
    const ProgressRun run = co_await context.dialogs.openProgressOverlayDialog(
        std::move(tasks), QStringLiteral("Decrypting %1...").arg(name));
    // The failure is thrown on to whoever awaits this; in a download that is saveFileBuffer(),
    // which shows the banner.
    if (run.hasError())
        std::rethrow_exception(run.error());
    // A run can end with neither an error nor a result, and front() on an empty list would be
    // undefined.
    if (run.value().empty())
        co_return std::nullopt;
    co_return std::any_cast<QByteArray>(run.value().front());
}

void downloadFileBuffer(AccountContext context, Summary folder, SecretData secret) {
    // Called only for its checks, so that a wrong secret throws straight to the caller. Inside
    // saveFileBuffer() the same throw would come before the try and miss the banner.
    fileOf(secret);
    detached(saveFileBuffer(std::move(context), std::move(folder), std::move(secret)),
             QStringLiteral("save a file secret's contents"));
}
