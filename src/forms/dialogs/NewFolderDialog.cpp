/*
 * Asks for a folder name and creates the folder, as two pages of one stacked layout. A valid
 * submission of the name form calls startCreating, which switches to the progress page and leaves
 * create running detached. Success, failure and cancelling all go through finish, which emits the
 * result once. _creating is never reset, because a failure closes the dialog too instead of
 * returning to the naming page.
 */
#include "forms/dialogs/NewFolderDialog.h"
#include "dialogs/CancelOkRow.h"

#include "controls/ControlCatalogue.h"
#include "dialogs/DialogText.h"
#include "dialogs/HostedDialog.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

// Lower-cases both sides and compares whole names: with a folder "Work", the name "work" is taken,
// while "Work " with a trailing space is free. An account without folders accepts any name.
bool NewFolderDialog::isAvailable(const User &user, const QString &name) {
    const QString wanted = name.toLower();
    for (const Summary &folder : user.folders().list())
        if (folder.name.toLower() == wanted)
            return false;
    return true;
}

NewFolderDialog::NewFolderDialog(User &user, QWidget *parent)
    : QWidget(parent), _user(user), _steps(new QStackedLayout(this)), _naming(new QWidget),
      _progress(new QWidget) {
    setObjectName(QStringLiteral("new-folder-dialog"));
    const AppLocalizations &messages = controlCatalogue(parent);

    // Naming step.
    auto *naming = new QVBoxLayout(_naming);
    naming->setContentsMargins(24, 24, 24, 16);
    naming->setSpacing(16);
    auto *title = dialogTitle(messages.newFolderTitle());
    naming->addWidget(title);

    FormWidgetState::Options o;
    o.formKey = &FormKeys::nameFormKey();
    o.key = &FormKeys::newFolderForm();
    o.autofocusField = QStringLiteral("name");
    NameForm::NameOptions n;
    n.label = messages.folderName();
    QPointer<NewFolderDialog> self(this);
    n.checkAvailability = [self](QString name) -> QCoro::Task<bool> {
        // With the dialog gone there is no account to ask, so the name counts as available; the
        // submit callback below then answers false and creates nothing.
        co_return !self || isAvailable(self->_user, name);
    };
    _form = new NameForm(o, n, std::nullopt, [self](NameFormState state) {
        // This lambda is not a coroutine itself, so the fallback needs a small one to produce a
        // task. It captures nothing, so the temporary lambda leaves nothing dangling.
        return self ? self->startCreating(state.name)
                    : []() -> QCoro::Task<std::optional<bool>> { co_return false; }();
    });
    _form->setObjectName(QStringLiteral("newFolderForm"));
    naming->addWidget(_form);

    naming->addLayout(cancelOkRow(
        messages, this, [this] { cancel(); },
        [this] { detached(_form->submit(), QStringLiteral("new folder name")); }));

    // Creating step: no title, no actions.
    auto *progress = new QVBoxLayout(_progress);
    progress->setContentsMargins(16, 16, 16, 16);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("app-progress-indicator"));
    // An equal minimum and maximum of 0 makes Qt show a busy bar without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    auto *creating = new QLabel(messages.creatingFolder());
    creating->setObjectName(QStringLiteral("creating-folder"));
    creating->setTextFormat(Qt::PlainText);
    progress->addWidget(bar);
    progress->addWidget(creating);
    progress->addStretch(1);

    // The first page added to an empty stacked layout becomes the current one, so naming has to
    // come before progress.
    _steps->addWidget(_naming);
    _steps->addWidget(_progress);
}

QString NewFolderDialog::title() const {
    return _creating ? QString() : controlCatalogue(this).newFolderTitle();
}

// Ignored once creation has begun, so the outcome of a running core call still reaches the caller.
void NewFolderDialog::cancel() {
    if (!_creating)
        finish(std::nullopt);
}

// Answers true as soon as creation is started, not when it is done, so the form's submission does
// not wait for the core call. _creating is set first, which blocks cancel from then on.
QCoro::Task<std::optional<bool>> NewFolderDialog::startCreating(QString name) {
    _creating = true;
    _steps->setCurrentWidget(_progress);
    detached(create(std::move(name)), QStringLiteral("create folder"));
    co_return true;
}

QCoro::Task<void> NewFolderDialog::create(QString name) {
    QPointer<NewFolderDialog> self(this);
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(createDelayMilliseconds);
    co_await pause;
    if (!self)
        co_return;
    User *user = &self->_user;
    // Only a placeholder to give the variable a value; both the try and the catch replace it.
    Result<Summary> result = Result<Summary>::ofError(nullptr);
    try {
        Summary created = co_await user->createFolder(name);
        result = Result<Summary>::ofValue(std::move(created));
    } catch (...) {
        // Keeps the exception as a result, so a failure closes the dialog and reaches the opener
        // instead of ending in the detached task.
        result = Result<Summary>::ofError(std::current_exception());
    }
    if (self)
        self->finish(std::move(result));
}

void NewFolderDialog::finish(std::optional<Result<Summary>> result) {
    if (_finished)
        return;
    _finished = true;
    emit finished(std::move(result));
}

QCoro::Task<std::optional<Result<Summary>>> openNewFolderDialog(QWidget *parent, User &user) {
    Q_UNUSED(parent)
    return showGuardedHostedDialog<Result<Summary>, NewFolderDialog>(
        QStringLiteral("new-folder"),
        [owner = QPointer<User>(&user)](QWidget *scope) -> NewFolderDialog * {
            // The account may be destroyed before the builder is called; no dialog is made then.
            if (!owner)
                return nullptr;
            auto *body = new NewFolderDialog(*owner, scope);
            body->setMinimumWidth(320);
            body->setMaximumWidth(640);
            return body;
        });
}
