#include "model/ContactsTransfer.h"

#include "ffi/api/user/AccountUser.h"
#include "helpers/AccountContext.h"
#include "helpers/CoreExport.h"
#include "helpers/FileDialogs.h"
#include "helpers/FileStorage.h"
#include "helpers/SuggestedFileName.h"
#include "l10n/AppLocalizations.h"
#include "model/Clock.h"
#include "model/NavigateWithToast.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/BannerPresenter.h"
#include "model/ports/DialogOpeners.h"
#include "model/ports/ToastPresenter.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

#include <stdexcept>

namespace {

using Texts = std::function<const AppLocalizations &()>;
using Writer = std::function<QFuture<void>(const QString &path)>;

// Reads the import's stream to its end, reporting one step per card.
QCoro::Task<std::any> readImport(std::shared_ptr<AccountUser> account, QString path, Summary folder,
                                 ProgressCallback step, Texts texts) {
    struct Reading {
        std::optional<uint64_t> total;
        QPromise<void> finished;
        bool over = false;

        void finish(std::exception_ptr error = nullptr) {
            if (over)
                return;
            over = true;
            if (error)
                finished.setException(error);
            finished.finish();
        }
    };
    auto reading = std::make_shared<Reading>();
    reading->finished.start();
    QFuture<void> ended = reading->finished.future();

    CoreStream<ContactImportProgress> stream = account->importVcardFile(path, folder);
    const Subscription subscription = stream.listen(
        [reading, step, texts](const ContactImportProgress &event) {
            if (const auto *ready = event.as<ContactImportProgress_Ready>()) {
                reading->total = ready->total;
                return;
            }
            const auto &item = *event.as<ContactImportProgress_Item>();
            ProgressStep report;
            report.text = texts().importing(item.label);
            if (reading->total)
                report.amount = double(*reading->total);
            report.value = contactImportFraction(reading->total, item);
            step(report);
        },
        [reading](std::exception_ptr error) { reading->finish(error); },
        [reading] { reading->finish(); });
    // A failure ends the wait by throwing; the subscription then goes and
    // cancels whatever the stream still had.
    co_await ended;
    co_return std::any();
}

void showFailure(BannerPresenter &banner, std::exception_ptr failure) {
    banner.showErrorMessage(getExceptionMessage(failure));
}

// Exports through the core library into the chosen file; the person hears
// of the outcome by a toast or the error banner.
QCoro::Task<void> runExport(AccountContext context, std::optional<QString> path, Writer write) {
    if (!path)
        co_return;
    std::exception_ptr failure;
    try {
        co_await exportAtomically(*path, std::move(write));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showFailure(context.banner, failure);
        co_return;
    }
    context.toast.showSuccessMessage(context.texts().vcardExportComplete());
}

} // namespace

QCoro::Task<std::optional<bool>> importVcard(AccountContext context, Summary folder,
                                             bool navigate) {
    const std::optional<QString> path = co_await openAnyFile(context.fileDialogs, context.parent);
    if (!path)
        co_return std::nullopt;

    std::vector<ProgressTask> tasks;
    tasks.push_back([account = context.account, file = *path, folder, texts = context.texts](
                        const ProgressCallback &step, const std::vector<std::any> &) {
        return readImport(account, file, folder, step, texts);
    });
    const ProgressRun run = co_await context.dialogs.openProgressOverlayDialog(
        std::move(tasks), context.texts().importingVcard());
    if (run.hasError()) {
        showFailure(context.banner, importRefusal(run.error(), QString(), context.texts()));
        co_return false;
    }
    if (navigate) {
        if (context.loadDocumentCount)
            context.loadDocumentCount();
        // A page of the folder that is open already stays, and the cards
        // were written outside the edits its list follows: that list loads
        // again. A page opened here loads its own.
        const QString location = QStringLiteral("/folders/%1?now=%2")
                                     .arg(folder.id.toString(QUuid::WithoutBraces))
                                     .arg(context.clock.now().toMSecsSinceEpoch());
        navigateWithToast(context.navigator, context.toast, location,
                          context.texts().vcardImportComplete());
        if (context.reloadList)
            context.reloadList(location);
    }
    co_return true;
}

QCoro::Task<void> exportAllVcards(AccountContext context) {
    const std::optional<QString> path = co_await context.fileDialogs.saveFile(
        context.parent, QString(), QStringLiteral("Contacts.vcf"));
    std::shared_ptr<AccountUser> account = context.account;
    // Named first: a lambda inside a co_await expression is destroyed twice
    // by GCC 12.
    Writer write = [account](const QString &file) { return account->exportAllVcards(file); };
    co_await runExport(std::move(context), path, std::move(write));
}

QCoro::Task<void> exportVcard(AccountContext context, Summary folder, SecretData contact) {
    if (!contact.id)
        throw std::invalid_argument("secret has no id");
    const std::optional<QString> path = co_await context.fileDialogs.saveFile(
        context.parent, QString(), suggestedFileName(contact.meta.label, QStringLiteral("vcf")));
    std::shared_ptr<AccountUser> account = context.account;
    const QUuid secretId = *contact.id;
    Writer write = [account, folder, secretId](const QString &file) {
        return account->exportVcardFile(file, folder, secretId);
    };
    co_await runExport(std::move(context), path, std::move(write));
}
