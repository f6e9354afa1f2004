/*
 * Walks the user through exporting one folder: a password step, an identity step, then the save
 * and export. submit() drives whichever step is current; the password form's callback moves on to
 * toIdentity(), and a confirmed identity reaches identityConfirmed(), which hands the work to
 * saveThenWork(). Choices are copied into _password and _savePassword as they are made, so they
 * outlast the widgets of the first step. The work runs on copies of these values and a QPointer to
 * the user, and conclude() turns its result into finished().
 */
#include "settings/dialogs/ExportFolderDialog.h"

#include "controls/Alert.h"
#include "controls/CheckboxLabel.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/ChoosePassphraseForm.h"
#include "forms/FormKeys.h"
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

QCoro::Task<std::any> exportFolderTask(QPointer<User> user, QString path, Summary folder,
                                       QString password, bool savePassword) {
    if (!user)
        throw std::runtime_error("The account was signed out before the export.");
    // The shared handle keeps the core account object alive across the await even if the User is
    // destroyed meanwhile, so the user is checked again before the counts are reloaded.
    const std::shared_ptr<AccountUser> account = user->accountHandle();
    // The core library writes the file in place, all or nothing; a saved
    // password stays encrypted in the account.
    QFuture<void> written = account->exportFolder(path, folder, password, savePassword);
    co_await written;
    if (user)
        inBackground(user, user->loadDocumentCount(),
                     QStringLiteral("document counts after folder export"));
    co_return std::any(std::move(folder));
}

} // namespace

QString ExportFolderDialog::suggestedName(const Summary &folder) {
    return suggestedFileName(folder.name, QStringLiteral("vault"));
}

ExportFolderDialog::ExportFolderDialog(User &user, Summary folder, Services services,
                                       QWidget *parent)
    : StepDialog(user, QStringLiteral("export-folder-dialog"),
                 controlCatalogue(parent).exportFolderTitle(), services, parent),
      _folder(std::move(folder)) {
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *step = new QWidget;
    step->setObjectName(QStringLiteral("export-folder:password"));
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *intro = dialogDetail(texts.exportFolderText1());
    intro->setForegroundRole(QPalette::WindowText);
    column->addWidget(intro);
    column->addWidget(dialogDetail(texts.exportFolderText2()));

    FormWidgetState::Options options;
    options.formKey = &FormKeys::chooseGeneratedPassphraseFormKey();
    options.key = &FormKeys::chooseGeneratedPassphraseForm();
    options.autofocusField = QStringLiteral("passphrase");
    options.showActions = false;
    QPointer<ExportFolderDialog> self(this);
    _passwordForm = new ChoosePassphraseForm(
        std::move(options), true,
        [self](const std::optional<GeneratedPassword> &password) {
            // Keeps each generated password as it is reported; an empty optional leaves the last
            // one in place.
            if (self && password)
                self->_password = password->password;
        },
        std::nullopt,
        [self](ChoosePassphraseFormState state) -> QCoro::Task<std::optional<bool>> {
            // A submit that completes after the step has changed must not build a second identity
            // step.
            if (!self || self->_step != Step::password)
                co_return false;
            // A passphrase in the form wins over the generated one. With "abc" generated and an
            // empty field, _password stays "abc" and the step goes on; with neither, it stays
            // empty and is refused below.
            if (!state.passphrase.isEmpty())
                self->_password = state.passphrase;
            // No folder file without a password.
            if (self->_password.isEmpty())
                co_return false;
            self->toIdentity();
            co_return true;
        });
    _passwordForm->setObjectName(QStringLiteral("chooseGeneratedPassphraseForm"));
    column->addWidget(_passwordForm);
    auto *notice = new Alert(texts.exportFolderNotice(), AlertKind::info);
    notice->setObjectName(QStringLiteral("export-folder:notice"));
    column->addWidget(notice);
    // The box starts ticked because _savePassword starts true; change one default and the other
    // must follow, or an untouched box could show the wrong choice.
    _savePasswordBox =
        new CheckboxLabel(QStringLiteral("export-folder:save-password"),
                          texts.exportFolderSavePassword(), true, [self](bool on) {
                              if (self)
                                  self->_savePassword = on;
                          });
    column->addWidget(_savePasswordBox);
    column->addStretch(1);
    showStep(step);
    setSubmitLabel(texts.next());
}

void ExportFolderDialog::submit() {
    switch (_step) {
    case Step::password:
        detached(this, _passwordForm->submit(), QStringLiteral("folder export password"));
        break;
    case Step::identity:
        submitIdentity();
        break;
    case Step::exporting:
        break;
    }
}

void ExportFolderDialog::toIdentity() {
    _step = Step::identity;
    auto *step = new QWidget;
    step->setObjectName(QStringLiteral("export-folder:identity"));
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makeIdentityCheck());
    column->addStretch(1);
    showStep(step);
    // passwordForm() and savePasswordBox() answer null from here on, so callers do not reach for
    // widgets of the replaced step.
    _passwordForm = nullptr;
    _savePasswordBox = nullptr;
    setSubmitLabel(controlCatalogue(this).export_());
}

void ExportFolderDialog::identityConfirmed() {
    // The work may outlive the dialog, so it captures copies and not the dialog pointer. The outer
    // lambda takes the chosen path and returns the task that does the export.
    QPointer<User> account(user());
    const Summary folder = _folder;
    const QString password = _password;
    const bool savePassword = _savePassword;
    auto work = [account, folder, password, savePassword](QString path) -> ProgressTask {
        return [account, folder, password, savePassword,
                path](const ProgressCallback &, const std::vector<std::any> &) {
            return exportFolderTask(account, path, folder, password, savePassword);
        };
    };
    detached(this,
             saveThenWork(suggestedName(_folder), controlCatalogue(this).exportingFolder(), work),
             QStringLiteral("export folder"));
}

void ExportFolderDialog::conclude(std::optional<ProgressRun> run) {
    emit finished(outcome<Summary>(run));
}

QCoro::Task<std::optional<Result<Summary>>>
openExportFolderDialog(User &user, Summary folder, StepDialog::Services services) {
    return showGuardedHostedDialog<Result<Summary>, ExportFolderDialog>(
        QStringLiteral("export-folder"),
        [owner = QPointer<User>(&user), folder = std::move(folder),
         services](QWidget *scope) -> ExportFolderDialog * {
            // The user may be gone by the time the host asks for the dialog; null then means none
            // is built.
            return owner ? new ExportFolderDialog(*owner, folder, services, scope) : nullptr;
        });
}
