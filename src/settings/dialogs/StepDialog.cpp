/*
 * Implements the frame that step-by-step dialogs derive from: a banner, a stack of steps and a
 * button row, plus the guards that keep their order. A subclass shows an identity step; its
 * confirmation sets _identityConfirmed, which saveThenWork requires before it asks for a path and
 * passes the resulting task to startWork. The progress indicator's report, or a cancel, reaches
 * end, which calls conclude once. The flags _saving, _working and _ended decide which calls are
 * ignored at a given moment.
 */
#include "settings/dialogs/StepDialog.h"

#include "controls/AppProgressIndicator.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/CancelOkRow.h"
#include "dialogs/DialogBanner.h"
#include "dialogs/FittingScroll.h"
#include "dialogs/DialogText.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "helpers/QtFileDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/AutoLock.h"
#include "model/GuardFfiCall.h"
#include "model/preferences/AuthPreferences.h"
#include "model/user/User.h"
#include "model/ports/BannerPresenter.h"
#include "navigation/RootNavigator.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// A function-local static, made on first use and kept until the program exits, so the pointer
// stored in Services stays valid for any dialog.
FileDialogs &platformFileDialogs() {
    static QtFileDialogs dialogs;
    return dialogs;
}

AppModel *windowModel() {
    RootNavigator *navigator = RootNavigator::main();
    return navigator ? AppModelScope::of(navigator) : nullptr;
}

// Takes the parent as a QPointer and the name by value, so the coroutine frame holds both for
// itself.
QCoro::Task<std::optional<QString>> askForPath(FileDialogs *dialogs, QPointer<QWidget> parent,
                                               QString suggestedName) {
    QCoro::Task<std::optional<QString>> asking = dialogs->saveFile(parent, QString(), suggestedName);
    std::optional<QString> path = co_await std::move(asking);
    co_return path;
}

} // namespace

StepDialog::StepDialog(User &user, const QString &key, const QString &title, Services services,
                       QWidget *parent)
    : QWidget(parent), _user(&user), _services(services),
      _errorLine(new DialogBanner), _banner(_errorLine->presenter()),
      _column(new QVBoxLayout(this)),
      _title(dialogTitle(title)), _steps(new QStackedLayout), _actions(new QWidget) {
    setObjectName(key);
    setMinimumWidth(320);
    setMaximumWidth(640);
    // Services handed in are kept and only the gaps are filled. File dialogs always have a
    // fallback; the other two stay null when there is no main window model.
    if (!_services.fileDialogs)
        _services.fileDialogs = &platformFileDialogs();
    if (AppModel *model = windowModel()) {
        if (!_services.authPreferences)
            _services.authPreferences = &model->authPreferences();
        if (!_services.device)
            _services.device = &model->deviceAuth();
    }

    _column->setContentsMargins(24, 24, 24, 16);
    _column->setSpacing(16);
    _column->addWidget(_title);
    _column->addWidget(_errorLine);

    auto *content = new QWidget;
    _steps->setContentsMargins(0, 0, 0, 0);
    content->setLayout(_steps);
    auto *scroll = new FittingScroll(content);
    _scroll = scroll;
    scroll->setObjectName(QStringLiteral("dialog-content"));
    _column->addWidget(scroll, 1);

    auto *row = cancelOkRow(
        controlCatalogue(parent), this, [this] { cancel(); }, [this] { submit(); });
    row->setContentsMargins(0, 0, 0, 0);
    // Setting the layout makes the row's buttons children of _actions, which the search by object
    // name below depends on.
    _actions->setLayout(row);
    _submit = _actions->findChild<QPushButton *>(QStringLiteral("dialog-submit"));
    _column->addWidget(_actions);
}

StepDialog::~StepDialog() = default;

User *StepDialog::user() const {
    return _user;
}

void StepDialog::showStep(QWidget *step) {
    // Steps only move forward: the one left goes, so that the dialog fits
    // the step it shows. Later, as its own code may still be on the stack.
    QWidget *left = _steps->currentWidget();
    // A step already in the stack is only brought to the front, not added twice.
    if (_steps->indexOf(step) < 0)
        _steps->addWidget(step);
    _steps->setCurrentWidget(step);
    if (left && left != step) {
        // The identity check is deleted along with the step that contains it, so the raw pointer
        // is dropped first; submitIdentity then does nothing.
        if (_identity && left->isAncestorOf(_identity))
            _identity = nullptr;
        _steps->removeWidget(left);
        left->hide();
        left->deleteLater();
    }
    _scroll->updateGeometry();
}

void StepDialog::setSubmitLabel(const QString &label) {
    _submit->setText(label);
}

void StepDialog::setSubmitEnabled(bool enabled) {
    _submit->setEnabled(enabled);
}

void StepDialog::cancel() {
    if (!_working)
        end(std::nullopt);
}

QCoro::Task<std::optional<QString>> StepDialog::chooseDestination(QString suggestedName) {
    QPointer<StepDialog> self(this);
    FileDialogs *dialogs = _services.fileDialogs;
    QWidget *parent = this;
    // This copy keeps the presenter alive in the frame even if the dialog is deleted while the
    // save dialog is open.
    const std::shared_ptr<BannerPresenter> banner = _banner;
    // Only pointers in the starter; the name lives in this frame.
    const QString *name = &suggestedName;
    auto start = [dialogs, parent, name] { return askForPath(dialogs, parent, *name); };
    // The outer optional is empty when the call failed, the inner one when the person cancelled.
    // Both come out as "no path" below.
    QCoro::Task<std::optional<std::optional<QString>>> asking = guardFfiCall(start, *banner);
    std::optional<std::optional<QString>> chosen = co_await std::move(asking);
    if (!self || !chosen)
        co_return std::nullopt;
    co_return *chosen;
}

ConfirmIdentity *StepDialog::makeIdentityCheck() {
    ConfirmIdentity::Options c;
    c.user = _user;
    c.authPreferences = _services.authPreferences;
    c.device = _services.device;
    c.banner = _banner.get();
    QPointer<StepDialog> self(this);
    c.onConfirmed = [self](const QString &) {
        if (!self || self->_working)
            return;
        // Set before the hook runs, because saveThenWork refuses to start without it.
        self->_identityConfirmed = true;
        self->identityConfirmed();
    };
    _identity = new ConfirmIdentity(std::move(c));
    return _identity;
}

void StepDialog::submitIdentity() {
    if (!_identity || _working)
        return;
    // A message from an earlier attempt would otherwise stay above the new one.
    _banner->remove();
    if (_identity->passwordForm())
        _identity->submit();
    else if (_identityConfirmed)
        identityConfirmed();
}

QCoro::Task<void> StepDialog::saveThenWork(QString suggestedName, QString label,
                                           std::function<ProgressTask(QString path)> work) {
    // One save dialog at a time, and only after a confirmed identity.
    if (_saving || _working || !_identityConfirmed)
        co_return;
    QPointer<StepDialog> self(this);
    _saving = true;
    QCoro::Task<std::optional<QString>> choosing = chooseDestination(std::move(suggestedName));
    std::optional<QString> path = co_await std::move(choosing);
    if (!self)
        co_return;
    // Reset whether or not a path was chosen, so that a cancelled save dialog can be opened again.
    self->_saving = false;
    if (path)
        self->startWork(label, work(*path));
}

// Ignored once the dialog has ended: if cancel() is called while the save dialog is open, a path
// chosen afterwards starts no work under the indicator.
void StepDialog::startWork(const QString &label, ProgressTask task) {
    if (_working || _ended)
        return;
    _working = true;
    _banner->remove();
    _title->hide();
    _actions->hide();
    // The indicator brings its own margins of 16, so the frame gives up its own.
    _column->setContentsMargins(0, 0, 0, 0);
    std::vector<ProgressTask> tasks;
    tasks.push_back(std::move(task));
    QPointer<StepDialog> self(this);
    AutoLock *lock = _services.authPreferences ? &_services.authPreferences->autoLock()
                                               : &AutoLock::instance();
    auto *progress = new AppProgressIndicator(
        std::move(tasks),
        [self](const ProgressRun &run) {
            if (self)
                self->end(run);
        },
        // Long work never lets the inactivity lock expire between steps.
        [lock](const std::any &) { lock->restart(); }, AppProgressIndicator::defaultDelay,
        label, QMargins(16, 16, 16, 16));
    progress->setObjectName(QStringLiteral("app-progress-indicator"));
    showStep(progress);
}

void StepDialog::end(std::optional<ProgressRun> run) {
    if (_ended)
        return;
    // Set before conclude, so that a cancel() or report arriving from inside it cannot conclude a
    // second time.
    _ended = true;
    conclude(std::move(run));
}
