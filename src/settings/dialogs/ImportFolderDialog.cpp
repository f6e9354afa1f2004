/*
 * Imports a folder file in four steps: pick the file, enter its password, confirm the identity,
 * import. readFile() reads the folder's summary before a password is asked for, so toPassword()
 * can name the folder and offer the overwrite switch when the account already lists its id. Form
 * callbacks answer true when they have moved the dialog on and false when it stayed where it was.
 * _path, _folder, _password and _overwrite carry the answers between steps, as the widgets are
 * replaced. The import itself is the static importFolder(), which needs only a user and no dialog.
 */
#include "settings/dialogs/ImportFolderDialog.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "controls/LabeledSwitch.h"
#include "controls/TitledBox.h"
#include "controls/TitledBoxContent.h"
#include "controls/TitledBoxHeading.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/FileImportForm.h"
#include "forms/FormKeys.h"
#include "forms/PassphraseForm.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "l10n/AppLocalizations.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/errors/ImportRefusals.h"
#include "model/ports/BannerPresenter.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QCoro::Task<Summary> readVaultSummary(const QString &path) {
    return withImportRefusalsWorded(CoreCalls::instance().readVaultSummary(path));
}

// Wraps importFolder() for the progress runner, whose tasks answer with std::any; conclude() names
// the same Summary type.
QCoro::Task<std::any> importFolderTask(QPointer<User> user, QString path, QString password,
                                       bool overwrite) {
    QCoro::Task<Summary> importing =
        ImportFolderDialog::importFolder(user, path, password, overwrite);
    Summary folder = co_await std::move(importing);
    co_return std::any(std::move(folder));
}

// Gives the file callback a task of the same type as readFile() to return once the dialog has
// gone.
QCoro::Task<std::optional<bool>> notTaken() {
    co_return false;
}

bool hasFolder(const User &user, const QUuid &id) {
    for (const Summary &folder : user.folders().list())
        if (folder.id == id)
            return true;
    return false;
}

// Callers cast this widget's layout back to QVBoxLayout for addStretch(), which QLayout lacks, so
// the layout must stay that type.
QWidget *folderColumn() {
    auto *step = new QWidget;
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    return step;
}

} // namespace

QCoro::Task<Summary> ImportFolderDialog::importFolder(QPointer<User> user, QString path,
                                                      QString password, bool overwrite) {
    if (!user)
        throw std::runtime_error("The account was signed out before the import.");
    // Keeps the core account object alive while the import runs, even if the User is destroyed
    // meanwhile.
    const std::shared_ptr<AccountUser> account = user->accountHandle();
    QCoro::Task<Summary> importing =
        withImportRefusalsWorded(account->importFolder(path, password, overwrite));
    // A failed import throws here, before the folder list is touched.
    Summary folder = co_await std::move(importing);
    // If the user has gone by now there is no list to update, but the imported folder is still
    // returned.
    if (user) {
        // Never two entries with one id, whatever the overwrite choice.
        UserFolders &folders = user->folders();
        // With A and B listed, importing B updates its entry and the list keeps two; importing C
        // adds a third.
        if (hasFolder(*user, folder.id))
            folders.updateFolderSummary(folder, folder);
        else
            folders.addFolder(folder);
        inBackground(user, user->loadDocumentCount(),
                     QStringLiteral("document counts after folder import"));
    }
    co_return folder;
}

ImportFolderDialog::ImportFolderDialog(User &user, Services services, QWidget *parent)
    : StepDialog(user, QStringLiteral("import-folder-dialog"),
                 controlCatalogue(parent).importFolderTitle(), services, parent) {
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *step = folderColumn();
    FormWidgetState::Options options;
    options.formKey = &FormKeys::fileImportFormKey();
    options.key = &FormKeys::folderImportForm();
    options.showActions = false;
    auto *notice = new Alert(texts.importFolderExtensionNotice(), AlertKind::info);
    notice->setObjectName(QStringLiteral("import-folder:notice"));
    options.children = {notice};
    QPointer<ImportFolderDialog> self(this);
    _fileForm = new FileImportForm(
        std::move(options), std::nullopt,
        [self](FileImportFormState state) {
            return self ? self->readFile(std::move(state.file)) : notTaken();
        },
        this->services().fileDialogs);
    _fileForm->setObjectName(QStringLiteral("folderImportForm"));
    step->layout()->addWidget(_fileForm);
    static_cast<QVBoxLayout *>(step->layout())->addStretch(1);
    showStep(step);
    setSubmitLabel(texts.next());
}

void ImportFolderDialog::submit() {
    switch (_step) {
    case Step::file:
        // Clears a message left by an earlier failed read before the file is tried again.
        banner().remove();
        detached(this, _fileForm->submit(), QStringLiteral("folder file"));
        break;
    case Step::password:
        detached(this, _passwordForm->submit(), QStringLiteral("folder password"));
        break;
    case Step::identity:
        submitIdentity();
        break;
    case Step::importing:
        break;
    }
}

QCoro::Task<std::optional<bool>> ImportFolderDialog::readFile(QString path) {
    QPointer<ImportFolderDialog> self(this);
    // Points to this coroutine's own copy of the path, which stays valid while the read is
    // awaited.
    const QString *chosen = &path;
    // Shared ownership keeps the presenter alive for guardFfiCall() even if the dialog is
    // destroyed during the read.
    const std::shared_ptr<BannerPresenter> banner = sharedBanner();
    auto start = [chosen] { return readVaultSummary(*chosen); };
    QCoro::Task<std::optional<Summary>> reading = guardFfiCall(start, *banner);
    std::optional<Summary> folder = co_await std::move(reading);
    // Drops the answer when the dialog has gone, the read gave no summary, or an earlier read
    // already moved past the file step. Two quick submits thus build one password step.
    if (!self || !folder || self->_step != Step::file)
        co_return false;
    self->_path = path;
    // Must come before toPassword(), which dereferences _folder.
    self->_folder = std::move(folder);
    self->toPassword();
    co_return true;
}

void ImportFolderDialog::toPassword() {
    _step = Step::password;
    const AppLocalizations &texts = controlCatalogue(this);
    auto *step = folderColumn();
    auto *column = static_cast<QVBoxLayout *>(step->layout());

    auto *about = new QWidget;
    auto *lines = new QVBoxLayout(about);
    lines->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(_folder->name);
    name->setObjectName(QStringLiteral("import-folder:name"));
    // The name comes from the file; plain text stops QLabel from rendering markup in it.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    lines->addWidget(name);
    auto *id = dialogDetail(_folder->id.toString(QUuid::WithoutBraces));
    id->setObjectName(QStringLiteral("import-folder:id"));
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(id);
    column->addWidget(new TitledBox(new TitledBoxHeading(texts.folder()),
                                    new TitledBoxContent(about)));
    column->addWidget(dialogDetail(texts.importFolderEnterPassword()));

    FormWidgetState::Options options;
    options.formKey = &FormKeys::passphraseFormKey();
    options.key = &FormKeys::folderPassphraseForm();
    options.autofocusField = QStringLiteral("passphrase");
    options.showActions = false;
    // The list is checked once, as the step is built. Without a match there is no switch and
    // _overwrite stays false, so the core import is called without overwrite.
    if (user() && hasFolder(*user(), _folder->id)) {
        auto *warning = new Alert(texts.importFolderOverwriteText(), AlertKind::warn);
        warning->setObjectName(QStringLiteral("import-folder:overwrite-notice"));
        _overwriteSwitch = new LabeledSwitch(texts.importFolderOverwriteConfirm(), false,
                                             [this](bool on) {
                                                 _overwrite = on;
                                                 _overwriteSwitch->setValue(on);
                                             });
        _overwriteSwitch->setObjectName(QStringLiteral("import-folder:overwrite"));
        options.children = {warning, _overwriteSwitch};
    }
    QPointer<ImportFolderDialog> self(this);
    _passwordForm = new PassphraseForm(
        std::move(options), {}, std::nullopt,
        [self](PassphraseFormState state) -> QCoro::Task<std::optional<bool>> {
            // A late submit must not replace the password or open the identity step twice.
            if (!self || self->_step != Step::password)
                co_return false;
            self->_password = state.passphrase;
            self->toIdentity();
            co_return true;
        });
    _passwordForm->setObjectName(QStringLiteral("folderPassphraseForm"));
    column->addWidget(_passwordForm);
    column->addStretch(1);
    showStep(step);
    // fileForm() answers null once its step is replaced; submit() no longer uses it, as _step has
    // moved on.
    _fileForm = nullptr;
}

void ImportFolderDialog::toIdentity() {
    _step = Step::identity;
    auto *step = folderColumn();
    step->layout()->addWidget(makeIdentityCheck());
    static_cast<QVBoxLayout *>(step->layout())->addStretch(1);
    showStep(step);
    _passwordForm = nullptr;
    _overwriteSwitch = nullptr;
    setSubmitLabel(controlCatalogue(this).import_());
}

void ImportFolderDialog::identityConfirmed() {
    // The move to importing comes before the work starts, so a second confirmation returns here
    // and one import runs.
    if (_step != Step::identity)
        return;
    _step = Step::importing;
    QPointer<User> account(user());
    const QString path = _path;
    const QString password = _password;
    const bool overwrite = _overwrite;
    // Starts directly, since the path was chosen in the first step. The task holds copies and a
    // QPointer, so it does not depend on the dialog's lifetime.
    startWork(controlCatalogue(this).importingFolder(),
              [account, path, password, overwrite](const ProgressCallback &,
                                                   const std::vector<std::any> &) {
                  return importFolderTask(account, path, password, overwrite);
              });
}

void ImportFolderDialog::conclude(std::optional<ProgressRun> run) {
    emit finished(outcome<Summary>(run));
}

QCoro::Task<std::optional<Result<Summary>>> openImportFolderDialog(User &user,
                                                                   StepDialog::Services services) {
    return showGuardedHostedDialog<Result<Summary>, ImportFolderDialog>(
        QStringLiteral("import-folder"),
        [owner = QPointer<User>(&user), services](QWidget *scope) -> ImportFolderDialog * {
            return owner ? new ImportFolderDialog(*owner, services, scope) : nullptr;
        });
}
