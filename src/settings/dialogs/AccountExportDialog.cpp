#include "settings/dialogs/AccountExportDialog.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "helpers/SuggestedFileName.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QCoro::Task<std::any> exportArchiveTask(QPointer<User> user, QString path) {
    if (!user)
        throw std::runtime_error("The account was signed out before the export.");
    const std::shared_ptr<AccountUser> account = user->accountHandle();
    QFuture<void> written = account->exportArchiveFile(path);
    co_await written;
    co_return std::any(path);
}

} // namespace

QString AccountExportDialog::suggestedName(const QString &address) {
    return suggestedFileName(address, QStringLiteral("zip"));
}

AccountExportDialog::AccountExportDialog(User &user, Services services, QWidget *parent)
    : StepDialog(user, QStringLiteral("account-export-dialog"),
                 controlCatalogue(parent).exportArchive(), services, parent),
      _address(user.address()) {
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *step = new QWidget;
    step->setObjectName(QStringLiteral("account-export:access"));
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(dialogDetail(texts.exportArchiveCopy1()));
    column->addWidget(makeIdentityCheck());
    column->addStretch(1);
    showStep(step);
    setSubmitLabel(texts.export_());
}

void AccountExportDialog::submit() {
    submitIdentity();
}

void AccountExportDialog::identityConfirmed() {
    QPointer<User> account(user());
    auto work = [account](QString path) -> ProgressTask {
        return [account, path](const ProgressCallback &, const std::vector<std::any> &) {
            return exportArchiveTask(account, path);
        };
    };
    detached(this,
             saveThenWork(suggestedName(_address), controlCatalogue(this).exportingArchive(), work),
             QStringLiteral("export archive"));
}

void AccountExportDialog::conclude(std::optional<ProgressRun> run) {
    emit finished(outcome<QString>(run));
}

QCoro::Task<std::optional<Result<QString>>> openExportAccountDialog(User &user,
                                                                    StepDialog::Services services) {
    return showGuardedHostedDialog<Result<QString>, AccountExportDialog>(
        QStringLiteral("export-account"),
        [owner = QPointer<User>(&user), services](QWidget *scope) -> AccountExportDialog * {
            return owner ? new AccountExportDialog(*owner, services, scope) : nullptr;
        });
}
