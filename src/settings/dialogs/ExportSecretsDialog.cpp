/*
 * Exports secrets unencrypted in three stages: an acknowledgement switch, an identity check, then
 * the save and the write. One flag, _authenticator, set at construction, picks the dialog's name,
 * the suggested file name and the core call, while the steps are the same for both exports.
 * submit() acts on the current step, toAccess() swaps in the identity check, and
 * identityConfirmed() passes the work to saveThenWork(). conclude() reports the result through
 * finished(), with the path as its value on success.
 */
#include "settings/dialogs/ExportSecretsDialog.h"

#include "controls/ControlCatalogue.h"
#include "controls/LabeledSwitch.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "settings/dialogs/ExportConfirmAccess.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QCoro::Task<std::any> exportSecrets(QPointer<User> user, bool authenticator, QString path) {
    if (!user)
        throw std::runtime_error("The account was signed out before the export.");
    // Held so the core account object survives the await even if the User goes away first.
    const std::shared_ptr<AccountUser> account = user->accountHandle();
    // The core library writes the file in place, all or nothing.
    QFuture<void> written = authenticator ? account->exportAuthenticatorFolder(path, true)
                                          : account->exportUnsafeArchive(path);
    co_await written;
    co_return std::any(path);
}

// Frames both steps alike: the same explanatory text stays on top while only the widget below it
// changes.
QWidget *exportSecretsStep(const AppLocalizations &texts, QWidget *below) {
    auto *step = new QWidget;
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(dialogDetail(texts.exportSecretsText()));
    column->addWidget(below);
    column->addStretch(1);
    return step;
}

QCoro::Task<std::optional<Result<QString>>> showExportSecrets(User &user, bool authenticator,
                                                               StepDialog::Services services) {
    return showGuardedHostedDialog<Result<QString>, ExportSecretsDialog>(
        authenticator ? QStringLiteral("export-authenticator") : QStringLiteral("export-secrets"),
        [owner = QPointer<User>(&user), authenticator,
         services](QWidget *scope) -> ExportSecretsDialog * {
            // No dialog is built when the user went before the host asked for one.
            return owner ? new ExportSecretsDialog(*owner, authenticator, services, scope)
                         : nullptr;
        });
}

} // namespace

QString ExportSecretsDialog::suggestedName(bool authenticator) {
    return authenticator ? QStringLiteral("authenticator-export.zip")
                         : QStringLiteral("tolvenmarrisca-export.zip");
}

ExportSecretsDialog::ExportSecretsDialog(User &user, bool authenticator, Services services,
                                         QWidget *parent)
    : StepDialog(user,
                 authenticator ? QStringLiteral("export-authenticator-dialog")
                               : QStringLiteral("export-secrets-dialog"),
                 controlCatalogue(parent).exportSecretsTitle(), services, parent),
      _authenticator(authenticator) {
    const AppLocalizations &texts = controlCatalogue(parent);
    _switch = new LabeledSwitch(texts.exportSecretsAcknowledge(), false,
                                [this](bool on) { acknowledge(on); });
    _switch->setObjectName(QStringLiteral("migrate:export:acknowledge"));
    showStep(exportSecretsStep(texts, _switch));
    setSubmitLabel(texts.next());
    // The button stays disabled until acknowledge(true), in line with the switch and _acknowledged
    // both starting false.
    setSubmitEnabled(false);
}

// Called by the switch itself, which gets the value written back so that it shows what
// _acknowledged holds. The button follows the switch only in the first step, as the access step
// uses it for the export.
void ExportSecretsDialog::acknowledge(bool on) {
    _acknowledged = on;
    if (_switch)
        _switch->setValue(on);
    if (_step == Step::acknowledge)
        setSubmitEnabled(on);
}

void ExportSecretsDialog::submit() {
    switch (_step) {
    case Step::acknowledge:
        // submit() is a public slot and can be called without the button, so the flag is checked
        // here too.
        if (_acknowledged)
            toAccess();
        break;
    case Step::access:
        submitIdentity();
        break;
    case Step::exporting:
        break;
    }
}

void ExportSecretsDialog::toAccess() {
    _step = Step::access;
    const AppLocalizations &texts = controlCatalogue(this);
    _access = new ExportConfirmAccess(makeIdentityCheck());
    showStep(exportSecretsStep(texts, _access));
    // Cleared so acknowledge() and acknowledgement() no longer reach the switch of the replaced
    // step.
    _switch = nullptr;
    setSubmitLabel(texts.export_());
    setSubmitEnabled(true);
}

void ExportSecretsDialog::identityConfirmed() {
    const bool authenticator = _authenticator;
    QPointer<User> account(user());
    // Captures copies instead of the dialog, which may close before the work ends. The path
    // arrives with the outer call, and the inner task starts the export when run.
    auto work = [authenticator, account](QString path) -> ProgressTask {
        return [authenticator, account, path](const ProgressCallback &,
                                              const std::vector<std::any> &) {
            return exportSecrets(account, authenticator, path);
        };
    };
    detached(this,
             saveThenWork(suggestedName(_authenticator), controlCatalogue(this).exportingSecrets(),
                          work),
             QStringLiteral("export secrets"));
}

void ExportSecretsDialog::conclude(std::optional<ProgressRun> run) {
    emit finished(outcome<QString>(run));
}

QCoro::Task<std::optional<Result<QString>>> openExportSecretsDialog(User &user,
                                                                    StepDialog::Services services) {
    return showExportSecrets(user, false, services);
}

QCoro::Task<std::optional<Result<QString>>>
openExportAuthenticatorDialog(User &user, StepDialog::Services services) {
    return showExportSecrets(user, true, services);
}
