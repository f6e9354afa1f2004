/*
 * Imports an account from an archive in two steps, shown one at a time in the same column.
 * ImportArchive holds the archive and the folder options, and rebuild picks the step: the file
 * choice while no archive is held, the review once read has stored one. The review works on its
 * own copies and reports option changes through a callback. Its submit starts runImport, which
 * runs importTask as the single task of a progress overlay.
 */
#include "onboarding/ImportArchive.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/OpenDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "onboarding/ArchiveInventory.h"
#include "onboarding/SelectArchiveFile.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Plain functions, so that each frame holds its own copies.
QCoro::Task<std::any> importTask(RestoreArchiveState state, RestoreOptions options,
                                 QPointer<QWidget> context) {
    // Arguments of an awaited call are built in a statement of their own:
    // GCC 12 destroys the temporaries of an awaited expression twice.
    QCoro::Task<bool> importing = importArchive(std::move(state), std::move(options), context);
    // The task returns an empty value whether the import answered true or false.
    const bool imported = co_await std::move(importing);
    Q_UNUSED(imported)
    co_return std::any();
}

QCoro::Task<void> runImport(RestoreArchiveState state, RestoreOptions options,
                            QPointer<QWidget> context) {
    std::vector<ProgressTask> tasks;
    tasks.push_back(
        [state, options, context](const ProgressCallback &, const std::vector<std::any> &) {
            // The captures are copied again on each call, so every run of the task starts from the
            // same state and options.
            return importTask(state, options, context);
        });
    // Fetched before the first co_await, while the widget that started the import still exists.
    const QString heading = controlCatalogue(context).importingAccount();
    QCoro::Task<ProgressRun> running = openProgressOverlayDialog(std::move(tasks), heading);
    ProgressRun run = co_await std::move(running);
    Q_UNUSED(run)
}
} // namespace

ReviewArchiveInventory::ReviewArchiveInventory(
    RestoreArchiveState state, RestoreOptions options, std::function<void()> onCancel,
    std::function<void(const RestoreOptions &)> onOptionsChanged, QWidget *parent)
    : QWidget(parent), _state(std::move(state)), _options(std::move(options)),
      _onOptionsChanged(std::move(onOptionsChanged)) {
    setObjectName(QStringLiteral("review-archive-inventory"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (_state.inventory.exists) {
        auto *notice = new Alert(texts.restoreSignInNotice(), AlertKind::warn);
        notice->setObjectName(QStringLiteral("restore-archive:sign-in-notice"));
        column->addWidget(notice);
        auto *signIn = new QPushButton(texts.signIn());
        signIn->setObjectName(QStringLiteral("dialog-submit"));
        signIn->setDefault(true);
        connect(signIn, &QPushButton::clicked, this, [this] {
            AppContext::go(QStringLiteral("/"));
            DialogRoute::closeFrom(this);
        });
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(signIn);
        column->addLayout(row);
        // On this path _inventory stays null and onCancel is not used.
        return;
    }
    // An account imported here is a new device: the others take nothing it
    // writes until one of them pairs it.
    auto *connect = new Alert(texts.importArchiveConnectNotice(), AlertKind::info);
    // From here on the local name connect hides QObject::connect, so a signal connected further
    // down needs the qualified call.
    connect->setObjectName(QStringLiteral("restore-archive:connect-notice"));
    column->addWidget(connect);
    ArchiveInventory::Options o;
    o.state = _state;
    o.options = _options;
    o.signedIn = AppContext::user() != nullptr;
    o.showActions = true;
    o.showCopy = false;
    o.onCancel = std::move(onCancel);
    o.onSubmit = [this] { startImport(); };
    o.onSelected = [this](const SelectedState &choice) {
        // The choice is applied to the current options and stored first, so that the inventory,
        // the owner and a later startImport all work with the same selection.
        _options = chooseFolder(_options, choice);
        _inventory->setOptions(_options);
        if (_onOptionsChanged)
            _onOptionsChanged(_options);
    };
    _inventory = new ArchiveInventory(std::move(o), this);
    column->addWidget(_inventory);
}

void ReviewArchiveInventory::startImport() {
    // The coroutine gets copies, so the import does not depend on this widget's members once it
    // has started.
    detached(runImport(_state, _options, QPointer<QWidget>(this)),
             QStringLiteral("import account archive"));
}

ImportArchive::ImportArchive(FileDialogs *fileDialogs, QWidget *parent)
    : QWidget(parent), _fileDialogs(fileDialogs), _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("import-archive"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(16);
    // Emits stepChanged before a caller can connect to it; the first step is therefore not
    // announced to outside listeners.
    rebuild();
}

QCoro::Task<bool> ImportArchive::read(QPointer<ImportArchive> self, QString path) {
    QCoro::Task<std::optional<RestoreArchiveState>> reading =
        readArchive(std::move(path), QPointer<QWidget>(self.data()));
    std::optional<RestoreArchiveState> archive = co_await std::move(reading);
    // With no archive, or when the page went during the reading, the current step is left as it
    // is.
    if (!archive || !self)
        co_return false;
    // The folders must be taken from the inventory before the archive is moved away, and rebuild
    // needs both members set.
    self->_options = allFolders(archive->inventory);
    self->_archive = std::move(archive);
    self->rebuild();
    co_return true;
}

void ImportArchive::rebuild() {
    if (_shown) {
        // The step being replaced may be the one whose callback is running, as with Cancel. It is
        // hidden at once but deleted from the event loop, because deleting it here would destroy
        // that callback during its own call.
        _shown->hide();
        _shown->deleteLater();
    }
    QPointer<ImportArchive> self(this);
    if (!_archive) {
        _shown = new SelectArchiveFile([self](QString path) { return read(self, std::move(path)); },
                                       true, {}, _fileDialogs, this);
    } else {
        _shown = new ReviewArchiveInventory(
            *_archive, _options,
            [self] {
                if (!self)
                    return;
                // Must be cleared before rebuild, which would otherwise show the review again.
                self->_archive.reset();
                self->_options = {};
                self->rebuild();
            },
            [self](const RestoreOptions &options) {
                // Stored without a rebuild, since the review has already updated its own
                // inventory.
                if (self)
                    self->_options = options;
            },
            this);
    }
    _column->addWidget(_shown);
    emit stepChanged();
}

ImportArchiveBody::ImportArchiveBody(FileDialogs *fileDialogs, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("import-archive-body"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _import = new ImportArchive(fileDialogs);
    _import->setMaximumWidth(640);
    // The import takes all the width up to its maximum, and the two stretches share the rest: a
    // row 1000 wide leaves 180 on each side.
    row->addStretch(0);
    row->addWidget(_import, 1);
    row->addStretch(0);
}
