#include "onboarding/dialogs/ImportSecretsDialog.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/FittingScroll.h"

#include "controls/Alert.h"
#include "controls/AppProgressIndicator.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/FileImportForm.h"
#include "forms/FormKeys.h"
#include "l10n/AppLocalizations.h"
#include "model/ConvertFirstResult.h"
#include "model/Detached.h"
#include "model/errors/ImportRefusals.h"
#include "model/ports/BannerPresenter.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "onboarding/dialogs/ChooseImportFormat.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// Plain functions, so that each frame holds its own copies.
QCoro::Task<std::optional<bool>> refuse() {
    co_return false;
}

QCoro::Task<std::any> importTask(QPointer<User> user, ImportTarget target) {
    QCoro::Task<ImportResult> importing =
        ImportSecretsDialog::importSecrets(user, std::move(target));
    ImportResult imported = co_await std::move(importing);
    co_return std::any(std::move(imported));
}
} // namespace

QString ImportSecretsDialog::folderNameFor(const QString &path) {
    const QFileInfo file(path);
    const QString base = file.completeBaseName();
    // ".csv" has no name before its extension: the whole name will do.
    return base.isEmpty() ? file.fileName() : base;
}

QCoro::Task<ImportResult> ImportSecretsDialog::importSecrets(QPointer<User> user,
                                                             ImportTarget target) {
    if (!user)
        throw std::runtime_error("The account was signed out before the import.");
    const std::shared_ptr<AccountUser> account = user->accountHandle();
    // Refusals said in the person's language, with the program's name as
    // the format list shows it.
    QCoro::Task<ImportResult> importing = withImportRefusalsWorded(
        account->importFile(target), ChooseImportFormat::getTitleForType(target.format));
    ImportResult imported = co_await std::move(importing);
    if (user) {
        user->folders().addFolder(imported.folder);
        detached(user->loadDocumentCount(), QStringLiteral("document counts after import"));
    }
    co_return imported;
}

ImportSecretsDialog::ImportSecretsDialog(User &user, FileDialogs *fileDialogs, QWidget *parent)
    : QWidget(parent), _user(&user), _steps(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("import-secrets-dialog"));
    const AppLocalizations &texts = controlCatalogue(parent);

    auto *choosing = new QWidget;
    auto *column = new QVBoxLayout(choosing);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(texts.importSecretsTitle()));

    auto *content = new QWidget;
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(16);
    _chooser = new ChooseImportFormat(
        _format, [this](ImportFormat format) { _format = format; }, content);
    fields->addWidget(_chooser);

    FormWidgetState::Options options;
    options.formKey = &FormKeys::fileImportFormKey();
    options.key = &FormKeys::fileImportForm();
    options.showActions = false;
    auto *notice = new Alert(texts.importSecretsNotice(), AlertKind::info);
    options.children = {notice};
    QPointer<ImportSecretsDialog> self(this);
    _form = new FileImportForm(
        std::move(options), std::nullopt,
        [self](FileImportFormState state) {
            return self ? self->startImport(std::move(state.name), std::move(state.file))
                        : refuse();
        },
        fileDialogs, content);
    _form->setObjectName(QStringLiteral("fileImportForm"));
    fields->addWidget(_form);
    fields->addStretch(1);

    // The dialog grows with its text (a format with a longer notice) and
    // scrolls only where the window is too short.
    auto *scroll = new FittingScroll(content);
    scroll->setObjectName(QStringLiteral("import-secrets:body"));
    column->addWidget(scroll, 1);

    column->addLayout(cancelOkRow(
        texts, this, [this] { cancel(); },
        [this] { detached(_form->submit(), QStringLiteral("import secrets file")); }));
    _steps->addWidget(choosing);
}

QCoro::Task<std::optional<bool>> ImportSecretsDialog::startImport(std::optional<QString> name,
                                                                  QString path) {
    ImportTarget target;
    target.format = _format;
    target.path = path;
    target.folderName = name && !name->trimmed().isEmpty() ? *name : folderNameFor(path);
    _target = target;

    std::vector<ProgressTask> tasks;
    tasks.push_back(
        [user = _user, target](const ProgressCallback &, const std::vector<std::any> &) {
            return importTask(user, target);
        });
    QPointer<ImportSecretsDialog> self(this);
    auto *progress = new AppProgressIndicator(
        std::move(tasks),
        [self](const ProgressRun &run) {
            if (self)
                self->finish(convertFirstResult<ImportResult>(run));
        },
        {}, AppProgressIndicator::defaultDelay, controlCatalogue(this).importingSecrets(),
        QMargins(16, 16, 16, 16));
    progress->setObjectName(QStringLiteral("app-progress-indicator"));
    _steps->addWidget(progress);
    _steps->setCurrentWidget(progress);
    co_return true;
}

void ImportSecretsDialog::cancel() {
    // Dismissed while importing, the import goes on in the core library and
    // the dialog answers nothing.
    finish(std::nullopt);
}

void ImportSecretsDialog::finish(std::optional<Result<ImportResult>> result) {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::move(result));
}

QCoro::Task<std::optional<Result<ImportResult>>> openImportSecretsDialog(User &user,
                                                                         FileDialogs *fileDialogs) {
    return showGuardedHostedDialog<Result<ImportResult>, ImportSecretsDialog>(
        QStringLiteral("import-secrets"),
        [owner = QPointer<User>(&user), fileDialogs](QWidget *scope) -> ImportSecretsDialog * {
            if (!owner)
                return nullptr;
            auto *body = new ImportSecretsDialog(*owner, fileDialogs, scope);
            body->setMinimumWidth(320);
            body->setMaximumWidth(640);
            return body;
        });
}

void showImportNotice(const ImportResult &result, BannerPresenter &banner) {
    // Which rows of the file were not imported, by line, in the person's
    // language; the core library's reasons are in its log.
    if (result.skipped.empty())
        return;
    constexpr size_t shownLines = 10;
    QStringList lines;
    for (size_t i = 0; i < result.skipped.size() && i < shownLines; ++i) {
        const ImportSkippedRow &row = result.skipped[i];
        lines << (row.file.isEmpty() ? QString::number(row.line)
                                     : row.file + u' ' + QString::number(row.line));
    }
    if (result.skipped.size() > shownLines)
        lines << QStringLiteral("...");
    banner.showErrorMessage(AppLocalizations::current().importRowsLeftOut(
        int(result.skipped.size()), lines.join(QStringLiteral(", "))));
}
