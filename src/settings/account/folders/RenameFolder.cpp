/*
 * Lets a person type a new name for a folder and carries out the rename through the user's
 * account. Each change of the name decides whether the Update button is on; pressing it submits
 * the form, whose submit callback is rename(), and a success replaces the stored folder that later
 * comparisons use. An EditExit watches for the typed name being abandoned, and a new one is made
 * each time the old one has been used. The callbacks hold guarded pointers, since the widget or
 * the user may be gone when they run.
 */
#include "settings/account/folders/RenameFolder.h"

#include "controls/AppBannerPresenter.h"
#include "controls/Toast.h"
#include "forms/EditExit.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>

namespace {

// Core call 109; the folder's new summary.
QCoro::Task<Summary> renameInCore(QPointer<User> user, Summary folder, QString name) {
    if (!user)
        throw TaskCancelled();
    Summary renamed = co_await user->renameFolder(std::move(folder), std::move(name));
    co_return renamed;
}

} // namespace

RenameFolder::RenameFolder(User &user, Summary folder, QWidget *parent)
    : QWidget(parent), _user(&user), _folder(std::move(folder)) {
    setObjectName(QStringLiteral("folder:rename-block"));
    const AppLocalizations &texts = AppContext::intlOf(this);
    QPointer<RenameFolder> self(this);

    FormWidgetState::Options o;
    o.formKey = &FormKeys::editFolderNameFormKey();
    o.key = &FormKeys::editFolderForm();
    NameForm::NameOptions n;
    n.label = texts.nameInput();
    n.checkAvailability = [self](QString name) -> QCoro::Task<bool> {
        if (!self || !self->_user)
            co_return false;
        // The folder's own id is passed along so that its present name does not count as taken.
        co_return isAvailable(self->_user->folders().list(), self->_folder.id, name);
    };
    // An empty name is never a rename.
    n.onNameChanged = [self](const NameChangeEvent &event) {
        // Trimming is only for the test of emptiness: " Work" still counts as different from
        // "Work".
        if (self)
            self->setCanUpdate(!event.name.trimmed().isEmpty() &&
                               event.name != self->_folder.name && event.available);
    };
    // The typed name becomes the form's starting point only once the core
    // library took it: a rename that failed is still an edit, asked about
    // when it is left.
    _form = new NameForm(o, n, NameFormState{_folder.name},
                         [self](NameFormState state) { return rename(self, state.name); });
    _form->setObjectName(QStringLiteral("editFolderForm"));

    _update = new QPushButton(texts.update());
    _update->setObjectName(QStringLiteral("folder:rename"));
    _update->setEnabled(false);
    connect(_update, &QPushButton::clicked, this, [self] {
        // Checks the flag as well as the button's state; submitting leads to rename() through the
        // form's callback.
        if (self && self->_canUpdate)
            detached(self->_form->submit(), QStringLiteral("rename folder"));
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_form, 1);
    row->addWidget(_update, 0, Qt::AlignBottom);
    watchLeaving();
}

// Replaces the EditExit. Its callback calls this method again, so the object being replaced can be
// the one still running; deleteLater() lets it finish first.
void RenameFolder::watchLeaving() {
    if (_exit)
        _exit->deleteLater();
    _exit = new EditExit(this, [this] {
        putNameBack();
        watchLeaving();
    });
}

void RenameFolder::putNameBack() {
    SingleLineField *field = _form->cell()->lineField();
    if (field->text() != _folder.name)
        field->setText(_folder.name);
}

void RenameFolder::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // Left by another road (a page over this one, another part of the
    // application) after the person chose to discard: what was typed goes,
    // and the next typing asks again when it is left.
    if (!event->spontaneous() && _exit && !_exit->isOpen()) {
        putNameBack();
        watchLeaving();
    }
}

bool RenameFolder::isAvailable(const QList<Summary> &folders, const QUuid &self,
                               const QString &name) {
    // With this folder named "Work" and another named "Home", "work" is available, since this
    // folder is skipped by id, while "HOME" is taken.
    const QString wanted = name.toLower();
    for (const Summary &folder : folders) {
        if (folder.id != self && folder.name.toLower() == wanted)
            return false;
    }
    return true;
}

void RenameFolder::setCanUpdate(bool value) {
    _canUpdate = value;
    _update->setEnabled(value);
}

// Static and given a guarded pointer because the widget can be destroyed while the core call is
// awaited. The result goes back to the form: true also for an unchanged name, which needs no call.
QCoro::Task<std::optional<bool>> RenameFolder::rename(QPointer<RenameFolder> self, QString name) {
    if (!self || !self->_user)
        co_return false;
    if (name == self->_folder.name)
        co_return true;
    QPointer<User> user = self->_user;
    // Copied before the wait, so that the call does not depend on the widget staying alive.
    const Summary current = self->_folder;
    AppBannerPresenter banner;
    auto start = [user, current, name] { return renameInCore(user, current, name); };
    const std::optional<Summary> renamed = co_await guardFfiCall(start, banner);
    // From here on members may only be touched if the widget survived; the outcome is still
    // returned.
    if (!self)
        co_return renamed.has_value();
    if (renamed) {
        // Updated before settled() is emitted, so a listener that reads folder() gets the new
        // name. The signal follows success and failure, but not the early returns above.
        self->_folder = *renamed;
        self->setCanUpdate(false);
        Toast::showSuccessMessage(AppContext::intlOf(self).folderRenameSuccess());
    }
    emit self->settled();
    co_return renamed.has_value();
}
